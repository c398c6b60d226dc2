// The mail accounts' stored forms (size texts, passwords) and the write of
// a settings text that keeps what another instance stored meanwhile.
#include "monitor/verwaltung/konten.h"

#include <gtest/gtest.h>

#include "basics/function/rights/passwort.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/verwaltung/einstellungstext.h"

namespace qx::monitor::test {
namespace {

TEST(Konten, SizeTextsShownAndEntered) {
  struct Zeigen {
    double bytes;
    const char* text;
  };
  for (const Zeigen& z : {Zeigen{50000000, "50 MB"}, {250000, "250 KB"}, {1234567, "50 MB"}, {0, "0 MB"},
                          {2000000, "2 MB"}, {1500000, "1500 KB"}})
    EXPECT_EQ(konten::groesseText(z.bytes), z.text) << z.bytes;
  struct Eingabe {
    const char* text;
    double bytes;
    bool einheit;
  };
  for (const Eingabe& e : {Eingabe{"2 mb", 2000000, true}, {"512KB", 512000, true}, {"50 MB", 50000000, true},
                           {"  1.5 MB  ", 1500000, true}, {"0 MB", 0, true}, {"MB", 0, true}, {"100", 1000, false},
                           {"x KB", 0, true}, {"", 0, false}, {"12 GB", 12000, false}})
    EXPECT_EQ(konten::groesseBytes(e.text), e.bytes) << e.text;
  for (const Eingabe& e : {Eingabe{"2 mb", 0, true}, {"512KB ", 0, true}, {"100", 0, false}, {"", 0, false},
                           {"B", 0, false}, {"5 GB", 0, false}})
    EXPECT_EQ(konten::groesseMitEinheit(e.text), e.einheit) << e.text;
}

TEST(Konten, PasswordsAreStoredConvertedAndShownBack) {
  const std::string s = konten::passwortSpeichern("GeHeim7  ");
  EXPECT_EQ(s, "..\\" + qxkonvert("GeHeim7", 1));
  EXPECT_EQ(konten::passwortAnzeigen(s), "GeHeim7");
  EXPECT_EQ(konten::passwortSpeichern("   "), "");
  // A value without the marker is shown as it stands.
  EXPECT_EQ(konten::passwortAnzeigen("klar"), "klar");
  EXPECT_EQ(konten::passwortAnzeigen(""), "");
}

class Einstellungstext : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    lang::callFunction("opendbf", {Value("QXMO_DBI")});
    lang::callFunction("opendbf", {Value("QXMO_DBI_")});
  }
  std::string wert(const Value& ini, const char* s, const char* k) {
    const Value v = INIFind(ini, Value(s), k);
    return v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asInt()) : "(nil)";
  }
};

// The editor loaded the file, another instance then changed it; the
// editor's write applies only its own changes.
TEST_F(Einstellungstext, AWriteKeepsWhatAnotherInstanceStoredMeanwhile) {
  const std::string datei = "QxMKonten.DBI";
  INIWriteDBF(INIRead("[DEFAULT]\r\n[A]\r\nSMTPSERVERNAME = \"a\"\r\nUSER = \"ua\"\r\n[B]\r\nUSER = \"ub\"\r\n"), datei, {},
              "MO_DBI", "DBTMO_DBI");
  const Value geladen = einstellungstext::lesen(datei);
  Value edit = einstellungstext::kopie(geladen);
  // Meanwhile: another instance sets A's POP3 server, adds C and changes B.
  INIWriteDBF(INIRead("[DEFAULT]\r\n[A]\r\nSMTPSERVERNAME = \"a\"\r\nUSER = \"ua\"\r\nPOP3SERVERNAME = \"p\"\r\n"
                      "[B]\r\nUSER = \"fremd\"\r\n[C]\r\nUSER = \"uc\"\r\n"),
              datei, {}, "MO_DBI", "DBTMO_DBI");
  // The editor changes A's SMTP server, removes A's USER and adds D.
  edit = INISet(edit, Value("A"), "SMTPSERVERNAME", Value("neu"));
  edit = INIDelItem(edit, Value("A"), "USER");
  edit = INISet(edit, Value("D"), "USER", Value("ud"));
  EXPECT_EQ(wert(geladen, "A", "SMTPSERVERNAME"), "a");  // the loaded copy is not touched
  einstellungstext::schreibeAenderungen(datei, geladen, edit);
  const Value jetzt = einstellungstext::lesen(datei);
  EXPECT_EQ(wert(jetzt, "A", "SMTPSERVERNAME"), "neu");
  EXPECT_EQ(INIText(jetzt).find("\"ua\""), std::string::npos) << INIText(jetzt);
  EXPECT_EQ(wert(jetzt, "A", "POP3SERVERNAME"), "p");
  EXPECT_EQ(wert(jetzt, "B", "USER"), "fremd");
  EXPECT_EQ(wert(jetzt, "C", "USER"), "uc");
  EXPECT_EQ(wert(jetzt, "D", "USER"), "ud");
  // A removed section goes; DEFAULT inserted at the front stays first.
  const Value geladen2 = einstellungstext::lesen(datei);
  Value edit2 = einstellungstext::kopie(geladen2);
  edit2 = INIDel(edit2, "C");
  einstellungstext::schreibeAenderungen(datei, geladen2, edit2);
  const Value danach = einstellungstext::lesen(datei);
  EXPECT_EQ(einstellungstext::finde(danach, "C"), 0u);
  EXPECT_EQ(einstellungstext::finde(danach, "b "), 3u);
  Value ohne = INIRead("[X]\r\nA = 1\r\n");
  EXPECT_TRUE(einstellungstext::defaultVorne(ohne));
  EXPECT_EQ(einstellungstext::name(ohne, 1), "DEFAULT");
  EXPECT_FALSE(einstellungstext::defaultVorne(ohne));
  einstellungstext::schreibeAenderungen("QXNEU.DBI", Value::newArray(), ohne);
  EXPECT_EQ(einstellungstext::name(einstellungstext::lesen("QXNEU.DBI"), 1), "DEFAULT");
}

}  // namespace
}  // namespace qx::monitor::test
