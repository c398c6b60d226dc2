// The period folder's runs on a company on the database server whose
// period folders hold no table files: the commitment (its copy made on the
// server, the template read from there), its check run, the open-item
// repair run on a copy of the tables on the server, and the retro-dated
// open-item log.  The folder copy of the demo runs the same steps as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/server/names.h"
#include "qxfibu/perioden/server_firma_pg_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// The server company; the commitment runs on the record transfer writer.
using ServerFestschreibung = ServerFirma;

// The company INI names the journal's rubric and its key field for the
// record transfer again (the server switches rewrite its [PARAMETER]).
void mitUebertragung(const std::string& firma) {
  const fs::path ini = fs::path(firma) / "QX5/FIRMA1/QXFIRMA.INI";
  std::string t = os::test::readFile(ini);
  const std::size_t p = t.find("[PARAMETER]\r\n");
  ASSERT_NE(p, std::string::npos) << t;
  t.insert(p + 13, "QXTRANSFER={'QXBUCH'}\r\nQXTRANSFER_KENNUNG=\"ART\"\r\n");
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
  r.first = eval(festschreiben());
  ntxAusgabe_ = output_;
  aufServer([&] { r.second = eval(festschreiben()); });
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

// The journal lines of the year 2024, all periods (a text number).
const char* kJahresZeilen =
    "nN := 0, AEVAL(ARRAY(12), {|x, i| OPENPERIODE(0, 0, '2024' + STRZERO(i, 2)), nN := nN + BUCH->(LASTREC()), "
    "CLOSEPERIODE()}), LTRIM(STR(nN))";

// November grown by 300 lines (60 times the postings), then the journal's
// lines of November and of the year.
std::vector<std::string> novemberGewachsen() {
  return {"AEVAL(ARRAY(60), {|| " + buchungen("202411") + "}), 'gebucht'",
          "OPENPERIODE(0, 0, '202411'), nB := BUCH->(LASTREC()), CLOSEPERIODE(), LTRIM(STR(nB))", kJahresZeilen};
}

// The commitment of November and its check run over its journal grown to
// a few hundred lines, and the retro-dated open-item log of the year: the
// round trips and statements the programs sent the server for each, their
// starts' (the commitment refused at its question, the check run left at
// its mask, for the log a bare start) taken off.
TEST_F(ServerFestschreibung, TheCommitmentsTheCheckRunsAndTheLogsRoundTripsAreCounted) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  mitUebertragung(srv_.path());
  aufServer([&] {
    auto r = eval(novemberGewachsen(), 300);
    ASSERT_EQ(r.size(), 3u) << output_;
    ASSERT_EQ(r[0], "\"gebucht\"") << output_;
    const long long november = std::atoll(r[1].c_str() + 1), jahr = std::atoll(r[2].c_str() + 1);
    ASSERT_GE(november, 300) << output_;
    const std::string info = "cp_sbnr := '001', cp_sbname := 'Anna', QXSEEK('INFO', 1, 'P0202411'), ";
    Gesendet start = gesendet([&] { r = eval({info + "GuiTestScript({'n'}), STR(VerwPer_FestSchreiben(), 1)"}); });
    ASSERT_EQ(r.size(), 1u) << output_;
    Gesendet g = gesendet([&] {
      r = eval({info + "GuiTestScript({'j'}), STR(VerwPer_FestSchreiben(), 1) + IF(LEN(TRIM(INFO->TEXT2)) >= 18, "
                       "'+', '-')"},
               300);
    });
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], "\"0+\"") << output_;
    const long long festschreibung = gemeldet("the commitment of November", start, g, november);
    // in sets: the journal is read some thousands a statement, not a line a
    // round trip (a line each before)
    EXPECT_LT(festschreibung, november / 2) << g.anweisungen << " statements";

    start = gesendet([&] { r = eval({info + "GuiTestScript({27}), VerwPer_FestSchreibenPruefLauf(), 'gelaufen'"}); });
    ASSERT_EQ(r.size(), 1u) << output_;
    g = gesendet([&] {
      r = eval({info + "GuiTestScript({'2024/11', 13, '2024/11', 13, {'CLICK', 'OK'}}), "
                       "VerwPer_FestSchreibenPruefLauf(), 'gelaufen'",
                "STRTRAN(QxMemoRead(cQXTemp + 'QxFestschreibung.LOG'), CHR(13) + CHR(10), '|')"},
               300);
    });
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[1].find("Datensatz "), std::string::npos) << "an unchanged journal reported changed: " << r[1];
    EXPECT_EQ(r[1].find("nicht gepr"), std::string::npos) << r[1];
    const long long pruefung = gemeldet("the commitment's check run of November", start, g, november);
    // in sets: the check reads the journal a part at a time, not a line at a time
    EXPECT_LT(pruefung, november / 2) << g.anweisungen << " statements";

    start = gesendet([&] { r = eval({"'da'"}); });
    g = gesendet([&] {
      r = eval({"cNachtlaufText := '', okNachtlaufRot := .F., BLOG_Create('2024'), cNachtlaufText + "
                "IF(okNachtlaufRot, '!', '')"},
               300);
    });
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0].find("ok"), r[0].size() - 3) << output_;
    gemeldet("the open-item log of 2024", start, g, jahr);
  });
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

// The orders the server keeps for the period journals (QXBUCH), schema by
// schema, as the catalogue lists them.
std::string journalOrdnungen(server::ConnectSettings s, const std::string& datenbank) {
  s.database = datenbank;
  server::PgConnection c(s);
  const server::PgResult r =
      c.exec("SELECT table_schema FROM information_schema.tables WHERE table_name = 'qx_tables' ORDER BY 1", "test");
  std::string aus;
  for (int i = 0; i < r.rows(); ++i) {
    const std::string schema(r.get(i, 0));
    const server::PgResult o =
        c.exec("SELECT orders FROM " + c.identifier(schema) + ".qx_tables WHERE tab = 'QXBUCH'", "test");
    if (o.rows()) aus += schema + ": " + std::string(o.get(0, 0)) + "\n";
  }
  return aus;
}

// "DD.MM.YYYY HH:MM" of a time, local, as the period window shows it; and
// back (-1 when the text is no such time).
std::string alsDatum(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[64];
  std::snprintf(b, sizeof b, "\"%02d.%02d.%04d %02d:%02d\"", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min);
  return b;
}
std::time_t ausDatum(const std::string& s) {
  std::tm tm{};
  if (std::sscanf(s.c_str(), "\"%d.%d.%d %d:%d\"", &tm.tm_mday, &tm.tm_mon, &tm.tm_year, &tm.tm_hour, &tm.tm_min) !=
      5)
    return -1;
  tm.tm_mon -= 1;
  tm.tm_year -= 1900;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The period window's last change of a journal on the server: the server
// table's change stamp, moved by a clerk's write and by postings; a table
// without a stamp, or in a catalogue from before the stamp, says "auf dem
// Server" until it is next written.  (Before, the date was blank: no file.)
TEST_F(ServerFirma, ThePeriodWindowShowsTheLastChangeOfAJournalOnTheServer) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  const std::time_t alt = 1577934240;  // 2020-01-02 03:04 UTC
  {
    server::ConnectSettings s = settings_;
    s.database = database_;
    server::PgConnection c(s);
    auto katalog = [&](const char* periode) {
      return c.identifier(server::schemaOf(std::string("R:\\QX5\\FIRMA1\\") + periode + "\\QXBUCH.DBF")) +
             ".qx_tables";
    };
    for (const char* p : {"202411", "202410"})
      c.exec("UPDATE " + katalog(p) + " SET changed = to_timestamp(" + std::to_string(alt) + ") WHERE tab = 'QXBUCH'",
             "test");
    c.exec("UPDATE " + katalog("202409") + " SET changed = NULL WHERE tab = 'QXBUCH'", "test");
    c.exec("ALTER TABLE " + katalog("202408") + " DROP COLUMN changed", "test");
  }
  auto datum = [](const char* p) { return std::string("QXSEEK('INFO', 1, 'P0") + p + "'), VerwPer_Datum()"; };
  const std::time_t vorher = std::time(nullptr);
  std::vector<std::string> r;
  aufServer([&] {
    r = eval({datum("202411"), datum("202410"), datum("202409"), datum("202408"),
              // a clerk's change of a line of November, a new posting in October
              "OPENPERIODE(0, 0, '202411'), BUCH->(DBSETORDER(0), DBGOTOP(), RLOCK()), BUCH->BUCH_TEXT := 'neu', "
              "BUCH->(DBUNLOCK()), CLOSEPERIODE(), 'geschrieben'",
              buchungen("202410"), buchungen("202408"),
              datum("202411"), datum("202410"), datum("202409"), datum("202408"), datum("202407")});
  });
  const std::time_t nachher = std::time(nullptr);
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[0], alsDatum(alt)) << output_;
  EXPECT_EQ(r[1], alsDatum(alt)) << output_;
  EXPECT_EQ(r[2], "\"auf dem Server  \"") << output_;
  EXPECT_EQ(r[3], "\"auf dem Server  \"") << output_;
  EXPECT_EQ(r[5], "\"gebucht\"") << output_;
  EXPECT_EQ(r[6], "\"gebucht\"") << output_;
  for (int i : {7, 8, 10}) {
    const std::time_t t = ausDatum(r[static_cast<std::size_t>(i)]);
    EXPECT_GE(t, vorher - 60) << i << ": " << r[static_cast<std::size_t>(i)] << output_;
    EXPECT_LE(t, nachher) << i << ": " << r[static_cast<std::size_t>(i)] << output_;
  }
  // untouched: still unwritten since the upload
  EXPECT_EQ(r[9], "\"auf dem Server  \"") << output_;
  // an uploaded journal keeps its file's date
  EXPECT_NE(ausDatum(r[11]), -1) << r[11];
}

// The period index run on the server: November's journal, made narrow
// (KST 6 wide) and without its descending key DATUM_DSC, is converted on
// the server to the company's structure with every record, the key made
// and its order on the server, the old journal kept as QXBUCHOLD; nothing
// is left in the folders.  (Before, the run refused: "nicht umgesetzt".)
TEST_F(ServerFirma, TheIndexRunConvertsAJournalOnTheServer) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  const std::string d = "R:\\QX5\\FIRMA1\\202411\\";
  const std::string schmal =
      "OPENPERIODE(0, 0, '202411'), aS := BUCH->(DBSTRUCT()), CLOSEPERIODE(), aN := {}, "
      "AEVAL(aS, {|f| IF(f[1] == 'KST', f[3] := 6, nil), IF(f[1] == 'DATUM_DSC', nil, AADD(aN, f))}), "
      "DBCREATE('" + d + "QXBUCH.DBF', aN, 'DBFNTX'), DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'ALT', .F.), "
      "AEVAL({{'1200', '8400', 100.5, '100'}, {'4200', '1200', 20, '200'}, {'1000', '', 7.25, ''}}, "
      "{|a| ALT->(DBAPPEND()), ALT->PERIODE := '202411', ALT->SOLL := a[1], ALT->HABEN := a[2], "
      "ALT->BETRAG := a[3], ALT->KST := a[4], ALT->EIN_DAT := '20241115', ALT->SACHBE := '001'}), "
      "ALT->(ORDCREATE('" + d + "QXBUCH', , 'SACHBE+SOLL')), ALT->(DBCLOSEAREA()), "
      "nN := QxADSUpload('" + d + "QXBUCH.DBF', {'" + d + "QXBUCH.NTX'}, .T.), "
      "FERASE('" + d + "QXBUCH.DBF'), FERASE('" + d + "QXBUCH.NTX'), STR(nN, 1)";
  // "KST width|records|line 2's KST and amount|DATUM_DSC of line 2", on the server
  const std::string zustand =
      "DBUSEAREA(.T., 'ADSDBE', '" + d + "QXBUCH.DBF', 'NEU', .T., .T.), aS := NEU->(DBSTRUCT()), "
      "nK := ASCAN(aS, {|f| f[1] == 'KST'}), NEU->(DBGOTO(2)), cZ := LTRIM(STR(aS[nK][3])) + '|' + "
      "LTRIM(STR(NEU->(LASTREC()))) + '|' + TRIM(NEU->KST) + ' ' + LTRIM(STR(NEU->BETRAG, 10, 2)) + '|' + "
      "IF(NEU->(FIELDPOS('DATUM_DSC')) > 0, NEU->DATUM_DSC, '-'), NEU->(DBCLOSEAREA()), cZ";
  std::vector<std::string> r;
  aufServer([&] {
    r = eval({schmal, zustand, "STR(VerwPER_INDEX(), 1)", zustand, "QxNumDescend('2024111500002')",
              // the backup on the server, no successor left there or in the folder
              "{Qxfile('" + d + "QXBUCHOLD.DBF', .T.), Qxfile('" + d + "QXBUCHNEU.DBF', .T.), FILE('" + d +
                  "QXBUCHNEU.DBF'), FILE('" + d + "QXBUCH.DBF'), FILE(cQXTemp + 'QXUMS\\QXBUCH.DBF')}",
              // the journal's order on the server (as the index run made it
              // again from the catalogue), and the journal by the catalogue
              "DBUSEAREA(.T., 'ADSDBE', '" + d + "QXBUCH.DBF', 'NEU', .T., .T.), NEU->(ORDLISTADD('" + d +
                  "QXBUCH')), NEU->(DBSEEK(PADR('001', LEN(NEU->SACHBE)) + QxNumDescend('2024111500002'))), "
                  "cZ := STR(NEU->(RECNO()), 1) + NEU->(INDEXKEY(0)), NEU->(DBCLOSEAREA()), cZ",
              "STR(OPENPERIODE(0, 0, '202411'), 1) + BUCH->(INDEXKEY(1)) + STR(BUCH->(LASTREC()), 2)"});
  });
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[0], "\"3\"") << output_;
  EXPECT_EQ(r[1], "\"6|3|200 20.00|-\"") << output_;
  EXPECT_EQ(r[2], "\"1\"") << output_;
  EXPECT_EQ(r[3], "\"8|3|200 20.00|" + r[4].substr(1, 13) + "\"") << output_;
  EXPECT_EQ(r[5], "{.t.,.f.,.f.,.f.,.f.}") << output_;
  EXPECT_EQ(r[6], "\"2SACHBE+DATUM_DSC\"") << output_;
  EXPECT_EQ(r[7].substr(0, 2), "\"0") << output_;
  EXPECT_EQ(r[7].substr(r[7].size() - 3), " 3\"") << output_;
}

// Sets the change stamp of every period journal on the server (a time as
// SQL gives it).
void journalStempel(server::ConnectSettings s, const std::string& datenbank, const std::string& zeit,
                    const std::string& nurSchema = {}) {
  s.database = datenbank;
  server::PgConnection c(s);
  const server::PgResult r =
      c.exec("SELECT table_schema FROM information_schema.tables WHERE table_name = 'qx_tables' ORDER BY 1", "test");
  for (int i = 0; i < r.rows(); ++i) {
    const std::string schema(r.get(i, 0));
    if (nurSchema.empty() || schema == nurSchema)
      c.exec("UPDATE " + c.identifier(schema) + ".qx_tables SET changed = " + zeit + " WHERE tab = 'QXBUCH'", "test");
  }
}

// The retro-dated open-item log built on both copies gives the same yearly
// log, and a second look finds every log current on both: on the server
// by the journals' change stamps, which the build gave the logs as their
// file times.  A stamp whose minute is not over (here one ahead of the
// server's clock) leaves its log stale, as a posting does.
TEST_F(ServerFirma, TheOpenItemLogIsBuiltFromTheServersJournals) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  const std::string ordnungen = journalOrdnungen(settings_, database_);
  ASSERT_NE(ordnungen.find("202411"), std::string::npos) << ordnungen;
  journalStempel(settings_, database_, "to_timestamp(1577934240)");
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
  EXPECT_EQ(r.second[2], "\"XXXXXXX\"") << r.second[1];
  EXPECT_GT(r.first[3].size(), 50u) << ntxAusgabe_;
  gleicheSaetze("QXBLOG24", r.first[3], r.second[3]);
  // the journals on the server keep the orders they had; the build's own
  // order and the journal's copy are gone from the clerk's temp folder
  EXPECT_EQ(journalOrdnungen(settings_, database_), ordnungen);
  EXPECT_EQ(ordnungen.find("TESTBLOG"), std::string::npos) << ordnungen;
  EXPECT_FALSE(fs::exists(fs::path(srv_.path()) / "QX5/TEMP/QXBLOGBU"));

  journalStempel(settings_, database_, "now() + interval '1 hour'",
                 server::schemaOf("R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF"));
  std::vector<std::string> n;
  aufServer([&] {
    n = eval({"BLOG_Create('2024'), BLOG_Get_AbPeriode('2024')", buchungen("202411"), "BLOG_Get_AbPeriode('2024')"});
  });
  ASSERT_EQ(n.size(), 3u) << output_;
  EXPECT_EQ(n[0], "\"202412\"") << output_;
  EXPECT_EQ(n[1], "\"gebucht\"") << output_;
  EXPECT_EQ(n[2], "\"202411\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
