// The delete run of the Quarn transfer and the system-password mask on the
// demo company through qxeval: the mask "SYSTEMPASSWORT" answered by the
// script, the date box and the question answered or escaped.  The demo's
// QxQuarn.INI has the access code 123.  The company copy has no connect
// client, which the connect library says and the run reports as a failure
// (the delete run against a database: quarn_loeschlauf_pg_test.cpp).
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

using QuarnLoeschlauf = QuarnDemo;

// The password mask: the right code passes, a wrong, an empty entry, Esc
// and an empty code refuse.
TEST_F(QuarnLoeschlauf, TheSystemPasswordPassesOnlyTheRightCode) {
  struct Fall {
    const char* tasten;
    const char* code;
    const char* ergebnis;
  };
  const Fall faelle[] = {
      {"'123', 13", "123", "0"}, {"'124', 13", "123", "1"}, {"'12', 13", "123", "1"}, {"13", "123", "1"},
      {"27", "123", "1"},        {"'123', 13", "", "1"},    {"13", "", "1"},
  };
  std::vector<std::string> texte;
  for (const Fall& f : faelle)
    texte.push_back(std::string("GuiTestScript({") + f.tasten + "}), QXSysPw('" + f.code + "')");
  auto r = evalM(texte);
  ASSERT_EQ(r.size(), std::size(faelle)) << output_;
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].tasten << " " << faelle[i].code;
}

// A refused code ends the run with 1 before the date box; without the key
// LOESCH-ZUGANGSCODE every entry is refused.  Esc in the date box and No to
// the question end it with 0 and nothing else.  Confirmed, the run reaches
// the connect library; without the client there, that is said and the run
// reports 1, never "Löschlauf durchgeführt".
TEST_F(QuarnLoeschlauf, TheDeleteRunAsksCodeDateAndQuestion) {
  const std::string vorher = "aExcINI := INIRead('QxQuarn.INI'), cp_datum := '31.03.2024', ";
  struct Fall {
    const char* tasten;
    const char* ergebnis;
    const char* meldungen;
  };
  const Fall faelle[] = {
      {"'999', 13", "1", ""},
      {"27", "1", ""},
      {"'123', 13, 27", "0", "InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\n"},
      {"'123', 13, 13, 27", "0", "InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\n"},
      {"'123', 13, 13, 'J', 13", "1",
       "InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\n"
       "Konfiguration: Mandantennummer ung\xc3\xbcltig\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tasten);
    auto r = evalM({vorher + "GuiTestScript({" + f.tasten + "}), QxQuarn_BuchungsLoeschLauf()"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], f.ergebnis);
    EXPECT_EQ(meldungen_, f.meldungen);
  }
  // Without an access code in the definition the right old code is refused.
  auto r = evalM({"aExcINI := INIDelItem(INIRead('QxQuarn.INI'), 'PARAMETER', 'LOESCH-ZUGANGSCODE'), "
                  "GuiTestScript({'123', 13}), QxQuarn_BuchungsLoeschLauf()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(meldungen_, "");
}

// From the run's form: the button Löschlauf asks for the code and the date
// (Esc there), and the form goes on to its own Esc; nothing is written.
TEST_F(QuarnLoeschlauf, TheFormsButtonStartsTheDeleteRun) {
  auto r = evalM({"cp_datum := '31.03.2024', c_hwahl := 'W/7', GuiTestScript({{'CLICK', 'LOESCHLAUF'}, '123', 13, 27, 27}), "
                  "QxVerarbeitungSchnittstelleQuarn()"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(meldungen_, "InputBox: L\xc3\xb6schen wenn \xc3\xa4lter als\n");
  EXPECT_FALSE(da("QuarnTransfer.log"));
}

}  // namespace
}  // namespace qx::fibu::test
