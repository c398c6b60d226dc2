// The clerk's sound settings and the transfer window's texts.
#include "monitor/verwaltung/einstellungen.h"

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "monitor/kern/monitor_testutil.h"

namespace qx::monitor::test {
namespace {

TEST(SocketAnzeige, TheProgressTextShowsAmountsOrTheWait) {
  struct Fall {
    double gesamt, aktuell;
    bool whg;
    double bis;
    const char* text;
  };
  // The quotients keep the decimals of the number-to-text conversion.
  const Fall faelle[] = {{2500000, 1250000, false, 0, "1.25/2.50 MB"}, {800000, 200000, false, 0, "200.00/800.00kB"},
                         {1000000, 500000, false, 0, "500.00/1000.00kB"}, {0, 0, false, 125, "2:05"},
                         {0, 0, false, 59, "0:59"},                   {0, 0, true, 59, ""}};
  for (const Fall& f : faelle) EXPECT_EQ(socketBytes(f.gesamt, f.aktuell, f.whg, f.bis), f.text) << f.text;
}

class Einstellungen : public MonitorInstallation {};

TEST_F(Einstellungen, ConfirmingSavesBothKeysOrRefusesAMissingSound) {
  befehle("QxMoTest_Lauf = 'x' [START]\r\n");
  const Value m = geladen();
  lang::PrivateScope scope;
  lang::declarePrivate("cEingabeWavDatei", Value("K:\\QX5\\FEHLT.WAV  "));
  lang::declarePrivate("cEingabeWavAktiv", Value("J"));
  lang::declarePrivate("oProjekt", Value());
  lang::callFunction("QxMo_Einstellungen_");
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Benachrichtigungs-WAV-Datei nicht vorhanden!");
  EXPECT_TRUE(INIFind(get(m, "aUserDBI"), Value("PARAMETER"), "WAIT-WAVAKTIV").text().empty());
  // Switched off, the missing file is accepted and stored.
  lang::setVariable("cEingabeWavAktiv", Value("N"));
  lang::callFunction("QxMo_Einstellungen_");
  lang::callFunction("opendbf", {Value("QXMO_DBI")});
  lang::callFunction("opendbf", {Value("QXMO_DBI_")});
  const Value stored = INIReadDBF("QXMONITOR-U-007.DBI", {}, "MO_DBI", "DBTMO_DBI");
  EXPECT_EQ(INIFind(stored, Value("PARAMETER"), "WAIT-WAVDATEI").text(), "K:\\QX5\\FEHLT.WAV");
  EXPECT_EQ(INIFind(stored, Value("PARAMETER"), "WAIT-WAVAKTIV").text(), "N");
}

}  // namespace
}  // namespace qx::monitor::test
