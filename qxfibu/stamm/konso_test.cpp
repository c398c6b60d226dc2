// Consolidation numbers on the demo company: the account field accepts a
// number of the catalogue itself (not one that only begins with it), the
// catalogue refuses a new number that is taken, and the import sets number
// and area of the accounts it names, the same when run twice.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

class Konso : public DefinitionDemo {
 protected:
  std::vector<std::string> letzte(const std::vector<std::string>& texts, std::size_t n) {
    std::vector<std::string> r = evalM(texts);
    if (r.size() > n) r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(n));
    return r;
  }
};

const char* kNummern =
    "c_hwahl := '', opendbf('QXKTO', 'DKTO'), AEVAL({{'ABCD', 'Konzern Nord'}, {'K1', 'Konzern Sued'}}, {|a| "
    "INFO->(DBAPPEND()), INFO->ART := 'SO', INFO->KEY1 := a[1], INFO->TEXT1 := a[2], INFO->(DBUNLOCK())}), "
    "QXSEEK('DKTO', 1, '10000')";

TEST_F(Konso, TheAccountFieldTakesOnlyANumberOfTheCatalogue) {
  struct Fall {
    const char *nr, *ergebnis;
  } faelle[] = {{"", "0"}, {"ABCD", "0"}, {"ABC", "1"}, {"K1", "0"}, {"K", "1"}, {"XYZ", "1"}};
  std::vector<std::string> texts = {kNummern};
  for (const Fall& f : faelle)
    texts.push_back(std::string("n_lkey := 13, DKTO->(RLOCK()), DKTO->KONSONR := '") + f.nr +
                    "', DKTO->(DBUNLOCK()), Verw_NRKonsoNr('D')");
  // F7: the list of numbers, Enter takes the one the cursor stands on.
  texts.push_back("n_lkey := -6, DKTO->(RLOCK()), GuiTestScript({13}), Verw_NRKonsoNr('D'), DKTO->(DBUNLOCK()), DKTO->KONSONR");
  auto r = letzte(texts, std::size(faelle) + 1);
  ASSERT_EQ(r.size(), std::size(faelle) + 1) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].nr;
  EXPECT_EQ(r.back(), "\"ABCD      \"") << output_;
}

TEST_F(Konso, NewNumbersChangedTextsAndDeletion) {
  const char* liste = "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + '=' + TRIM(INFO->TEXT1) + ';'}, {|| "
                      "INFO->ART == 'SO'})), cZ";
  auto r = letzte({kNummern,
                   "GuiTestScript({\"K200\", 13, \"Tochter\", 13, {\"CLICK\", \"Speichern\"}}), Verw_KonsoNrNeu()",
                   // a number that is the beginning of one in use: refused, the form stays until Esc
                   "GuiTestScript({\"AB\", 13, \"Doppelt\", 13, {\"CLICK\", \"Speichern\"}, 13, 27}), Verw_KonsoNrNeu()",
                   "QXSEEK('INFO', 1, 'SOK1'), GuiTestScript({13, 1, \"Neu\", 13, {\"CLICK\", \"Speichern\"}}), "
                   "Verw_KonsoNrAendern()",
                   "QXSEEK('INFO', 1, 'SOK200'), GuiTestScript({\"j\"}), Verw_KonsoNrLoeschen()", liste},
                  5);
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(meldungen_.find("Konsolidierungsnummer bereits in Verwendung"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[4].substr(0, 18), "\"ABCD=Konzern Nord") << r[4];
  EXPECT_NE(r[4].find(";K1="), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("K200"), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("AB="), std::string::npos) << r[4];
}

TEST_F(Konso, ImportSetsNumberAndAreaOnceForAll) {
  std::filesystem::create_directories(path("QXFIBU/UPDATE/KONZERN"));
  const char* anlegen =
      "cQXLaufwerk := 'R:', DBCREATE('R:\\QXFIBU\\UPDATE\\KONZERN\\KTODEF.DBF', {{'KONTONR', 'C', 7, 0}, {'KONSONR', "
      "'C', 10, 0}, {'KONSOBER', 'C', 10, 0}}), DBUSEAREA(.T., , 'R:\\QXFIBU\\UPDATE\\KONZERN\\KTODEF.DBF', 'NEU'), "
      "AEVAL({{'10000', 'ABCD', 'NORD'}, {'99999', 'K1', 'SUED'}, {'70000', 'K1', 'SUED'}}, {|a| NEU->(DBAPPEND()), "
      "NEU->KONTONR := a[1], NEU->KONSONR := a[2], NEU->KONSOBER := a[3]}), NEU->(DBCLOSEAREA())";
  const char* konten = "cZ := '', AEVAL({'10000', '70000', '10001'}, {|k| QXSEEK('KTO', 1, k), cZ := cZ + TRIM(KTO->KONSONR) "
                       "+ '/' + TRIM(KTO->KONSOBER) + ';'}), cZ";
  auto r = letzte({anlegen, "QxZusatzpaketeKonzern_KonsoImport('KONZERN')", konten,
                   "QxZusatzpaketeKonzern_KonsoImport('KONZERN')", konten, "nN := KTO->(LASTREC())",
                   "GuiTestScript({13}), QxZusatzpaketeKonzern_KonsoImport('FEHLT'), KTO->(LASTREC()) - nN"},
                  7);
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "0");
  // 10001, not in the file, keeps the demo's own group company number
  EXPECT_EQ(r[2], "\"ABCD/NORD;K1/SUED;N1/;\"") << output_;
  EXPECT_EQ(r[4], r[2]) << "twice is once";
  EXPECT_EQ(r[6], "0") << "an account of the file that is not in the chart is skipped, nothing added";
  EXPECT_NE(meldungen_.find("Datei " + path("QXFIBU/UPDATE/FEHLT/KTODEF.DBF").string() + " nicht vorhanden"), std::string::npos)
      << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
