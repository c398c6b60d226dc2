// The period folder's runs on a company on the database server whose
// period folders hold no table files: the commitment (its copy made on the
// server, the template read from there), its check run, the open-item
// repair run on a copy of the tables on the server, and the retro-dated
// open-item log.  The folder copy of the demo runs the same steps as before.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/perioden/server_firma_pg_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// The server company with the tests' stand-in of the record transfer
// writer and importer loaded into the program instance.
class ServerFestschreibung : public ServerFirma {
 protected:
  std::vector<std::string> evalMitUebertragung(const std::vector<std::string>& texts) {
    std::vector<std::string> argv = {"timeout", "60", "env",
                                     "LD_PRELOAD=" + std::string(QX_BINARY_DIR) + "/bin/libqxfibu_uebertragung_test.so",
                                     std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval", "/D=R:", "/TEMP=R:\\QX5\\TEMP\\",
                                     "qxopen(\"QXOPEN.INI\", \"\")"};
    argv.insert(argv.end(), texts.begin(), texts.end());
    output_.clear();
    os::test::runProgram(argv, output_, false);
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());  // the opening's result
    return lines;
  }
};

// The company INI names the journal's rubric for the record transfer.
void mitUebertragung(const std::string& firma) {
  const fs::path ini = fs::path(firma) / "QX5/FIRMA1/QXFIRMA.INI";
  std::string t = os::test::readFile(ini);
  const std::size_t p = t.find("[PARAMETER]\r\n");
  ASSERT_NE(p, std::string::npos) << t;
  t.insert(p + 13, "QXTRANSFER={'QXBUCH'}\r\n");
  os::test::writeFile(ini, t);
}

bool datei(const std::string& firma, const std::string& rel) { return fs::exists(fs::path(firma) / "QX5/FIRMA1" / rel); }

// November committed, a second commitment (note cleared) refused by the
// copy alone, then the last line's amount changed and November checked.
std::vector<std::string> festschreiben() {
  return {"ISFUNCTION('QxTransfer_ImportTextToDBF')",
          buchungen("202411"),
          "QXSEEK('INFO', 1, 'P0202411'), GuiTestScript({'j'}), STR(VerwPer_FestSchreiben(), 1) + "
          "IF(LEN(TRIM(INFO->TEXT2)) >= 18, '+', '-')",
          "GuiTestLog()",
          // the copy, by its catalogue name, beside the journal
          "OPENPERIODE(0, 0, '202411'), nB := BUCH->(LASTREC()), CLOSEPERIODE(), "
          "cDirPeriode := 'R:\\QX5\\FIRMA1\\202411\\', opendbf('QXBUCH_TRA', 'BUCH_TRA'), BUCH_TRA->(DBGOTOP()), "
          "cT := BUCH_TRA->TRADATEI, nT := BUCH_TRA->(LASTREC()), BUCH_TRA->(DBCLOSEAREA()), "
          "STR(nB - nT, 1) + LEFT(cT, 8) + IF(nB > 5, '+', '-') + "
          "IF(Qxfile('R:\\QX5\\FIRMA1\\202411\\QXBUCH_TRA.DBF', .T.), 'K', 'k')",
          "QXSEEK('INFO', 1, 'P0202411'), INFO->(RLOCK()), INFO->TEXT2 := '', INFO->(DBUNLOCK()), "
          "GuiTestScript({13}), VerwPer_FestSchreiben(), INFO->(RLOCK()), "
          "INFO->TEXT2 := '2024113012:00:0001Muster', INFO->(DBUNLOCK()), GuiTestLog()",
          "OPENPERIODE(0, 0, '202411'), BUCH->(DBSETORDER(0), DBGOBOTTOM(), RLOCK()), "
          "BUCH->BETRAG := BUCH->BETRAG + 1, BUCH->(DBUNLOCK()), nR := BUCH->(RECNO()), CLOSEPERIODE(), "
          "STRZERO(nR, 5)",
          "QXSEEK('INFO', 1, 'P0202411'), GuiTestScript({'2024/11', 13, '2024/11', 13, {'CLICK', 'OK'}}), "
          "VerwPer_FestSchreibenPruefLauf(), 'gelaufen'",
          "STRTRAN(QxMemoRead(cQXTemp + 'QxFestschreibung.LOG'), CHR(13) + CHR(10), '|')"};
}

TEST_F(ServerFestschreibung, TheCommitmentAndItsCheckRunWorkOnTheServer) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  // (the template of the installation stays in the company folder)
  ASSERT_TRUE(datei(srv_.path(), "QXBUCH_TRA.DBF"));
  mitUebertragung(ntx_);
  mitUebertragung(srv_.path());
  std::pair<std::vector<std::string>, std::vector<std::string>> r;
  r.first = evalMitUebertragung(festschreiben());
  ntxAusgabe_ = output_;
  aufServer([&] { r.second = evalMitUebertragung(festschreiben()); });
  for (const auto* l : {&r.first, &r.second}) {
    const std::string& aus = l == &r.first ? ntxAusgabe_ : output_;
    ASSERT_EQ(l->size(), 9u) << aus;
    const auto& z = *l;
    EXPECT_EQ(z[0], ".t.") << aus;
    EXPECT_EQ(z[1], "\"gebucht\"") << aus;
    EXPECT_EQ(z[2], "\"0+\"") << z[3] << aus;
    // one copy record per journal record, each a scrambled transfer record
    EXPECT_EQ(z[4], "\"0[/CRYPT=+K\"") << aus;
    EXPECT_NE(z[5].find("Periode bereits festgeschrieben!"), std::string::npos) << z[5];
    // exactly the changed amount is reported
    const std::string log = z[8];
    ASSERT_EQ(z[6].size(), 7u) << aus;
    EXPECT_NE(log.find("|Datensatz " + z[6].substr(1, 5) + ": BETRAG "), std::string::npos) << log;
    EXPECT_EQ(log.find("Datensatz "), log.rfind("Datensatz ")) << log;
    EXPECT_EQ(log.find("nicht gepr"), std::string::npos) << log;
  }
  // the folder keeps its copy with the memo file beside it; the server
  // company's folder holds neither the copy nor the work copy
  EXPECT_TRUE(datei(ntx_, "202411/QXBUCH_TRA.DBF"));
  EXPECT_TRUE(datei(ntx_, "202411/QXBUCH_TRA.DBT"));
  EXPECT_FALSE(datei(ntx_, "202411/QXBUCH_TRN.DBF"));
  EXPECT_FALSE(datei(ntx_, "202411/QXBUCH_TRN.DBT"));
  for (const char* f : {"QXBUCH_TRA.DBF", "QXBUCH_TRA.DBT", "QXBUCH_TRN.DBF", "QXBUCH_TRN.DBT"})
    EXPECT_FALSE(datei(srv_.path(), std::string("202411/") + f)) << f;
}

// The repair run's copy of the tables (open items, their settled history
// and a period journal), made in a folder and then uploaded to the server:
// the run works on the server's tables.
const char* kKopie =
    "cK := 'R:\\QX5\\KOPIE\\', QxIsDirCreate(cK), QxIsDirCreate(cK + '202411\\'), QxFibuTabelle('QXALTR', cK), "
    "QxFibuTabelle('QXRECH', cK), QxFibuTabelle('QXBUCH', cK + '202411\\'), "
    "DBUSEAREA(.T., 'DBFNTX', cK + 'QXALTR.DBF', 'A1', .F.), "
    "AEVAL({{'R-1', 100}, {'R-1', -500}, {'R-2', 100}}, {|a| A1->(DBAPPEND()), A1->ART := 'D', A1->FART := 'R', "
    "A1->KONTONR := '10000', A1->NUMMER := a[1], A1->BETRAG := a[2], A1->BIS_ZAHL := ABS(a[2])}), A1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', cK + '202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', 'SA ', 'R-1', 500}, {'DR', 'SA ', 'R-2', 99}, {'DR', 'SA ', 'R-9', 10}, {'DZ', 'SA ', 'R-1', 500}, "
    "{'  ', 'KAS', '', 20}, {'DU', 'SA ', 'R-1', 5}}, {|a| B1->(DBAPPEND()), B1->ART := a[1], B1->BUCH_ART := a[2], "
    "B1->RECH_NR := a[3], B1->BETRAG := a[4], B1->PERIODE := '202411'}), B1->(DBCLOSEAREA()), 'ok'";
const char* kHochladen =
    "cK := 'R:\\QX5\\KOPIE\\', nN := 0, AEVAL({cK + 'QXALTR.DBF', cK + 'QXRECH.DBF', cK + '202411\\QXBUCH.DBF'}, "
    "{|f| nN := nN + QxADSUpload(f, {}, .T.)}), STR(nN, 2)";

const char* kErgebnis =
    "cE := '', DBUSEAREA(.T., 'ADSDBE', 'R:\\QX5\\KOPIE\\QXRECH.DBF', 'E1', .T., .T.), E1->(DBEVAL({|| cE := cE + "
    "TRIM(E1->NUMMER) + STR(E1->BETRAG, 8, 2) + '/' + LTRIM(STR(E1->BIS_ZAHL, 8, 2)) + ';'})), E1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'ADSDBE', 'R:\\QX5\\KOPIE\\202411\\QXBUCH.DBF', 'E2', .T., .T.), E2->(DBEVAL({|| cE := cE + "
    "IF(EMPTY(E2->ART + E2->BUCH_ART), '-', E2->ART)})), E2->(DBCLOSEAREA()), cE";

TEST_F(ServerFirma, TheRepairRunWorksOnACopyOnTheServer) {
  // the copy made by the folder company, its files then put beside the
  // server company and uploaded
  const auto a = eval({kKopie});
  ASSERT_EQ(a.size(), 1u) << output_;
  ASSERT_EQ(a[0], "\"ok\"") << output_;
  fs::copy(fs::path(ntx_) / "QX5/KOPIE", fs::path(srv_.path()) / "QX5/KOPIE", fs::copy_options::recursive);
  aufServer([&] {
    const auto k = eval({kHochladen});
    ASSERT_EQ(k.size(), 1u) << output_;
    EXPECT_EQ(k[0], "\" 9\"") << output_;
    // the copy's files gone from its folder: only the server has it
    for (const auto& f : fs::recursive_directory_iterator(fs::path(srv_.path()) / "QX5/KOPIE"))
      if (f.is_regular_file()) fs::remove(f.path());
    const auto r = eval({"QxPeriodeAufbereitungslauf('202411', 'R:\\QX5\\KOPIE\\')",
                         "ZWIALTR->(DBCLOSEAREA()), ZWIRECH->(DBCLOSEAREA()), ZWIBUCH->(DBCLOSEAREA()), 'zu'", kErgebnis,
                         "QxMemoRead(QxGetDir('', 'LOG') + 'QxAufbereitung.LOG')"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[0], "0");
    // as in the folder: R-1 open again, the payment line blanked, the
    // cash-book and DU lines kept
    EXPECT_EQ(r[2], "\"R-1 -500.00/0.00;DRDRDR-  DU\"") << output_;
    EXPECT_EQ(r[3].find("Tabellen fehlen"), std::string::npos) << r[3];
    EXPECT_NE(r[3].find("R-2            : OP falsch!"), std::string::npos) << r[3];
  });
}

// The retro-dated open-item log built on both copies gives the same yearly
// log.  On the server the journals have no file date, so a second build
// cannot tell them unchanged and starts again from the first period; the
// folder's build has nothing left to do.
TEST_F(ServerFirma, TheOpenItemLogIsBuiltFromTheServersJournals) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  const std::vector<std::string> bau = {
      "cNachtlaufText := '', okNachtlaufRot := .F., BLOG_Create('2024'), cNachtlaufText + IF(okNachtlaufRot, '!', '')",
      "QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXBLOG.LOG')",
      "BLOG_Get_AbPeriode('2024')",
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXBLOG24.DBF', 'L1', .T., .T.), " + satzliste("L1"),
      "L1->(DBCLOSEAREA()), STR(BLOG_CreateOp('202411', '202412', 'D', ' '), 1)",
      "QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXBLOG.LOG')"};
  auto r = beide(bau);
  ASSERT_EQ(r.first.size(), bau.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), bau.size()) << output_;
  for (const auto* l : {&r.first, &r.second}) {
    EXPECT_EQ((*l)[0], "\"R\xc3\xbc" "ck-OP Werte ermitteln:  ab 2024 ok\"") << (*l)[1];
    EXPECT_EQ((*l)[1].find("kann nicht"), std::string::npos) << (*l)[1];
    EXPECT_EQ((*l)[4], "\"0\"") << (*l)[5];
    EXPECT_EQ((*l)[5].find("Falsch oder Alt"), std::string::npos) << (*l)[5];
  }
  EXPECT_EQ(r.first[2], "\"XXXXXXX\"");
  EXPECT_EQ(r.second[2], "\"202401\"");
  EXPECT_GT(r.first[3].size(), 50u) << ntxAusgabe_;
  gleicheSaetze("QXBLOG24", r.first[3], r.second[3]);
}

}  // namespace
}  // namespace qx::fibu::test
