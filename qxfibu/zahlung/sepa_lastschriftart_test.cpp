// The debit kinds of a direct-debit order on the demo company: the item
// selection of a recurring core debit (kind 2) does not offer the item of a
// debtor whose core mandate was never used, but says in a line under the
// total why and under which kind its first debit is made (kind 3 offers it).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

class SepaLastschriftart : public SepaDemo {
 protected:
  std::string read(const std::string& rel) {
    return std::filesystem::exists(path(rel)) ? datei(rel) : std::string();
  }
  // An LD order of kind zart and a debit item of 10000 (its core mandate
  // used before) and one of 10001 (its core mandate never used).
  std::vector<std::string> start(int zart, const std::string& nr, const std::string& vorn) {
    std::vector<std::string> t = {
        std::string(kSepaTabellen) + ", " + kLD + ", opendbf('QXRECH', 'RECH'), opendbf('QXBANK', 'BANK')",
        "aSepaDBI := INIReadDBF('QxSepa_' + cQXFirma + '.DBI')"};
    for (const std::string& p : {"'" + vorn + "-1', '10000'", "'" + vorn + "-2', '10001'"})
      t.push_back("AEVAL({{" + p +
                  "}}, {|a| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := a[1], "
                  "RECH->KONTONR := a[2], RECH->BETRAG := 100, RECH->ZKODE := 'LS2', RECH->FRIST := '20240320', "
                  "RECH->DATUM := '20240301', RECH->PERIODE := '202403', RECH->(DBUNLOCK())})");
    t.push_back("cAuftragsnummer := '" + nr + "', " + kopf(nr, "LD", zart, "20240320", ", SEPAKOPF->KONTONR := '1200'"));
    t.push_back("SEPAKOPF->(DBSETORDER(2), DBSEEK('" + nr + "'))");
    // the items offered, the line's text as the form shows it
    t.push_back(
        "GuiTestScript({{'EVAL', \"cO := '', SEPAOP->(DBGOTOP(), DBEVAL({|| IF(LEFT(NUMMER, 3) == '" + vorn +
        "-', cO := cO + TRIM(NUMMER) + ';', nil)})), QxStrfile(cO, 'R:\\O.TXT', .F.), QxStrfile(GuiTestDump(), 'R:\\F.TXT', .F.)\"}, "
        "27}), QxSepa_ZahlungDef()");
    return t;
  }
};

TEST_F(SepaLastschriftart, TheRecurringCoreDebitSaysWhyAFirstDebitIsNotOffered) {
  struct Fall {
    int zart;
    const char *nr, *vorn, *angeboten;
    bool zeile;
  } faelle[] = {{2, "24010001", "LS", "LS-1;", true}, {3, "24010002", "LT", "LT-2;", false}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zart);
    const auto t = start(f.zart, f.nr, f.vorn);
    const auto r = eval(t);
    ASSERT_EQ(r.size(), t.size()) << output_;
    EXPECT_EQ(read("O.TXT"), f.angeboten) << output_;
    const std::string form = read("F.TXT");
    // the count holds the demo's own items of debtors without a debit yet
    const std::string zeile = " Posten nicht angeboten: Mandat ohne Lastschrift, erste mit Art 3 \"1.Basislastschrift\"";
    EXPECT_EQ(form.find(zeile) != std::string::npos, f.zeile) << form;
    EXPECT_EQ(form.find("nicht angeboten") != std::string::npos, f.zeile) << form;
  }
}

// The same selection as the clerk sees it under Qt (offscreen): the line
// under the total is legible, nothing cut or covered (the screen check),
// and Esc leaves the form; the picture is kept beside the build's others.
TEST_F(SepaLastschriftart, TheLineStandsLegibleUnderTheTotalOnTheScreen) {
  namespace fs = std::filesystem;
  if (!fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  fs::create_directories(path("SHOT"));
  auto t = start(2, "24010003", "LQ");
  t.back() =
      "GuiTestScript({{'EVAL', \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\AUSWAHL.PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', "
      "Variable2Text(aF), '{}'), 'R:\\SHOT\\AUSWAHL.TXT', .F.)\"}, 27}), QxSepa_ZahlungDef()";
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // the list's own width is the browser's business; the line and the total fit
  const std::string fehler = read("SHOT/AUSWAHL.TXT");
  EXPECT_FALSE(fehler.empty()) << output_;
  EXPECT_EQ(fehler.find("NICHTANGEBOTEN"), std::string::npos) << fehler;
  EXPECT_EQ(fehler.find("SUMME"), std::string::npos) << fehler;
  const char* png = std::getenv("QX_GUI_PNG_DIR");
  const fs::path keep = fs::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / "sepa_auftrag";
  fs::create_directories(keep);
  if (fs::exists(path("SHOT/AUSWAHL.PNG")))
    fs::copy_file(path("SHOT/AUSWAHL.PNG"), keep / "AUSWAHL.PNG", fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace qx::fibu::test
