// The report frame: the entries count the variants of their report INI
// file and run the shared selection form over them; the form's buttons
// reach the report's run function with the key and the chosen row as the
// variant number; the dispatcher switches IniMacroAufruf off for the
// designer and the spreadsheet only and always puts it back.
#include <gtest/gtest.h>

#include <fstream>

#include "basics/function/ini/ini.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/listen/rahmen.h"

namespace qx::fibu::listen {
namespace {

using lang::Value;

std::string sektionen(const char* praefix, const std::vector<std::string>& namen) {
  std::string t;
  for (std::size_t i = 0; i < namen.size(); ++i)
    t += std::string("[") + praefix + (i < 9 ? "0" : "") + std::to_string(i + 1) + "]\r\nNAME = \"" + namen[i] +
         "\"\r\n";
  return t;
}

TEST(ListenRahmen, VariantsCountUpToTheFirstEmptyNameAndTheLimit) {
  struct Fall {
    std::vector<std::string> namen;
    int hoechstens;
    int erwartet;
  } faelle[] = {
      {{"Alle", "Sachkonten", "Debitoren", "", "Nie"}, 10, 3},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 10, 10},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}, 14, 14},
      {{"", "Zweite"}, 10, 0},
      {{}, 10, 0},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(variantenZahl(INIRead(sektionen("SUSA-", f.namen) + "[X]\r\n"), "SUSA-", f.hoechstens), f.erwartet)
        << f.namen.size();
  // A NAME of blanks counts as empty.
  EXPECT_EQ(variantenZahl(INIRead("[PERVER-01]\r\nNAME = \"A\"\r\n[PERVER-02]\r\nNAME = \"   \"\r\n"), "PERVER-", 10), 1);
}

// What the run function saw: its key and IniMacroAufruf.
Value gGesehen;
Value merkeLauf(lang::Args& a) {
  Value m;
  lang::tryGetVariable("IniMacroAufruf", m);
  gGesehen = Value::array({a[0], m});
  return Value(0);
}
Value scheitere(lang::Args&) {
  lang::raiseError(lang::kGenArg, "kaputt");
}

TEST(ListenRahmen, TheDispatcherSwitchesIniMacroAufrufOffForDesignerAndSpreadsheetOnly) {
  os::test::inFreshProcess([] {
    lang::test::standIn("ListeSuSa", &merkeLauf);
    lang::test::standIn("ListePerVer", &scheitere);
    lang::declarePublic("IniMacroAufruf", Value(true));
    lang::PrivateScope scope;
    lang::declarePrivate("cArt", Value("SUSA"));
    for (int key : {-2, -3, -5, 7}) {
      gGesehen = Value();
      QxListe_NachEingabe(Value(key));
      ASSERT_TRUE(gGesehen.isArray()) << key;
      EXPECT_EQ(gGesehen.arr().items[0].asInt(), key);
      EXPECT_EQ(gGesehen.arr().items[1].isTrue(), key != -2 && key != -3) << key;
      EXPECT_TRUE(lang::getVariable("IniMacroAufruf").isTrue()) << key;
    }
    // Put back also when the run function fails.
    lang::setVariable("cArt", Value("PV"));
    EXPECT_THROW(QxListe_NachEingabe(Value(-3)), lang::RuntimeError);
    EXPECT_TRUE(lang::getVariable("IniMacroAufruf").isTrue());
    // A kind the dispatcher does not know does nothing.
    lang::setVariable("cArt", Value("XY"));
    gGesehen = Value();
    const Value r = QxListe_NachEingabe(Value(-5));
    ASSERT_TRUE(r.isNumber());
    EXPECT_EQ(r.asInt(), 0);
    EXPECT_TRUE(gGesehen.isNil());
  });
}

class ListenForm : public fibu::test::FibuDemo {
 protected:
  void schreibe(const std::string& datei, const std::string& text) {
    std::ofstream(path("QX5/FIRMA1/" + datei), std::ios::binary) << text;
  }
};

TEST_F(ListenForm, TheFormListsTheCountedVariantsAndHandsTheChosenRowToTheReport) {
  schreibe("QXLISTESUSA.INI", sektionen("SUSA-", {"Alle Konten", "Sachkonten", "Debitoren", "", "Nie"}));
  // Three rows however far the cursor goes; Return prints the row it stands
  // on: the print run's selection mask opens (Esc there, Esc in the form).
  const auto l = eval(
      {"aZeilen := {}",
       "GuiTestScript({{'EVAL', 'AADD(aZeilen, cTitel), ZWIPOS->(DBEVAL({|| AADD(aZeilen, &cNamenfeld)}))'}, 65576, "
       "65576, 65576, 65576, 65574, 13, {'EVAL', 'AADD(aZeilen, cSuSaNr), AADD(aZeilen, nSuSaWahl)'}, 27, 27})",
       "QxListeSuSa()", "aZeilen", "GuiTestLog()", "ZWIPOS->(DBFILTER())"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], "0") << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"Summen & Salden - Liste\",\"Alle Konten\",\"Sachkonten\",\"Debitoren\",\"02\",-5}")
      << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"Summen & Salden - Liste\",\"Summen & Saldenliste\"}")
      << output_;
  EXPECT_EQ(l.back(), "\"\"") << output_;
}

TEST_F(ListenForm, EachEntryShowsItsTitleAndAReportWithoutVariantsSaysSo) {
  schreibe("QXLISTEPERVER.INI", sektionen("PERVER-", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  schreibe("QXLISTEADRESSE.INI", sektionen("ADR-", {"Sachkonten"}));
  schreibe("QXLISTESUSA.INI", "[SUSA-01]\r\nNAME = \"\"\r\n[SUSA-02]\r\nNAME = \"Zweite\"\r\n");
  const auto l = eval({"nFirma := SELECT('FIRMA')", "aZeilen := {}",
                       "GuiTestScript({{'EVAL', 'AADD(aZeilen, cTitel), AADD(aZeilen, nMax)'}, 27, "
                       "{'EVAL', 'AADD(aZeilen, cTitel), AADD(aZeilen, nMax)'}, 27})",
                       "QxListePerVer()", "QxListeAdresse()", "QxListeSuSa()", "aZeilen", "GuiTestLog()",
                       "SELECT('FIRMA') == nFirma"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"Periodenvergleich\",10,\"Konten- / Adress- / Bank-Daten\",1}") << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"Periodenvergleich\",\"Konten- / Adress- / Bank-Daten\",\"QxMsgBox: QXListeSuSa.INI  fehlt/falsch\"}")
      << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
