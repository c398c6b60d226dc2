// The frame of the transfer from the merchandise program on the demo
// company through qxeval: the date forms, the taking back of a refused
// posting's marks, the lists and the log record of a run, the settings
// and the window's refusals.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/wawi/wawi_testutil.h"

namespace qx::fibu::test {
namespace {

// The run's variables as the window declares them, for the lists and the
// log (working date 15.04.2024, period 2024/04, end date 30.04.2024).
const std::string kLauf =
    "GuiTestClock(36000), cp_datum := '15.04.2024', cQxLw := cQXLaufwerk + cQXVerzeichniss, cBisDatum := '20240430', "
    "cPeriode := '202404', cQX_JN := 'D', nFehler := 0, nAnzRg := 0, nAnzGut := 0, nAnzZahl := 0, nAnzADR := 0, "
    "nGesRg := 0, nGesGut := 0, nGesZahl := 0, cp_sbnr := '001', opendbf('QXLOG'), "
    // every line of a lines file: ART + '|' + trimmed TEXT, joined by ';'
    "bW := {|n| cX := '', DBUSEAREA(.T., , cQxLw + 'QXLOG' + STRZERO(n, 3) + '.DBF', 'LW', .T.), "
    "LW->(DBEVAL({|| cX += LW->ART + '|' + TRIM(LW->TEXT) + ';'})), LW->(DBCLOSEAREA()), cX}, .T.";

using WawiRahmen = MitWarenwirtschaft<DefinitionDemo>;

TEST_F(WawiRahmen, DatesOfTheMerchandiseTablesBecomeYYYYMMDD) {
  struct Fall {
    const char* ausdruck;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {"DatCheck('20240315')", "\"20240315\""},   {"DatCheck('490315')", "\"20490315\""},
      {"DatCheck('500315')", "\"19500315\""},     {"DatCheck(' 240315 ')", "\"20240315\""},
      {"DatCheck('15.03.2024')", "\"20240315\""}, {"DatCheck('2024 315')", "\"2024 315\""},
      {"DatCheck('')", "\"\""},                   {"DatKCheck('20240315', 6)", "\"240315\""},
      {"DatKCheck('20240315', 8)", "\"20240315\""}, {"datjtlang('xx20240315')", "\"15.03.2024\""},
      {"datjtlang('20240315')", "\"  .15.2403\""},
      {"cFDatum := '20240415', nStatus := 0, cp_datum := '15.04.2024', np_fdatum()", "1"},
      {"cFDatum := '20240414', cp_datum := '15.04.2024', np_fdatum()", "0"},
  };
  std::vector<std::string> texte;
  for (const Fall& f : faelle) texte.push_back(f.ausdruck);
  auto r = evalM(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < texte.size(); ++i) EXPECT_EQ(r[i], faelle[i].erwartet) << texte[i];
}

// A refused posting takes back the marks it set and no other: the line of
// the same receipt an earlier run marked keeps its mark, and so does the
// line of another receipt.
TEST_F(WawiRahmen, TheTakingBackClearsOnlyTheMarksOfTheRefusedPosting) {
  auto r = evalM({"opendbf('QXDBUCH'), "
                  "AEVAL({{'R1', '20240415'}, {'R1', '20240301'}, {'R1', ''}, {'R2', '20240415'}, {'R1', '20240415'}}, "
                  "{|z| DBUCH->(DBAPPEND()), DBUCH->BELEGNR := z[1], DBUCH->FIB_DAT := z[2], DBUCH->(DBUNLOCK())}), "
                  "cRechNr := PADR('R1', 15), nRGLen := 10, aFibDatGesetzt := {1, 5, 4}, bRuecksetz()",
                  "cX := '', DBUCH->(DBGOTOP(), DBEVAL({|| cX += TRIM(DBUCH->BELEGNR) + '=' + TRIM(DBUCH->FIB_DAT) + ';'})), cX",
                  "ALIAS()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "0");
  // record 4 is noted but belongs to another receipt: it keeps its mark
  EXPECT_EQ(r[1], "\"R1=;R1=20240301;R1=;R1=;R2=20240415;\"");
  EXPECT_EQ(r[2], "\"DBUCH\"");
}

// A side's run on an empty log takes record 1 and writes its lines into
// QXLOG001.DBF: the error list's head, its lines with the counter, the
// transfer list restarted by its head, the foot; phase 1 fills the record.
TEST_F(WawiRahmen, ARunWritesItsListsIntoTheFileOfItsLogRecord) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), LOGDATEI->(RECNO())",
                  "U1_WRITE('KOPF', 'RG'), U1_WriteSatz('alt', 'RG', .T.), U1_WRITE('KOPF', 'RG'), "
                  "cRechNr := PADR('4711', 15), cKontonr := '10000', U1_WRITE('RG FEHLT', 'FF'), "
                  "U1_WRITE('RG VORH', 'FF'), U1_WRITE('GIBTS NICHT', 'FF'), U1_WRITE('FUSS', 'FF'), "
                  "U1_WRITE('FUSS', 'RG'), nFehler",
                  "SCHN_LogEintrag(1, 'D'), LOGDATEI->(DATUM + '|' + PERIODE + '|' + BISDATUM + '|' + SACHBE + '|' + "
                  "STR(ANZ_FEHL, 2) + '|' + TRIM(ART) + '|' + TRIM(TEXT))",
                  "closedbf('LOGWERTE'), EVAL(bW, 1)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(r[2], "2");
  EXPECT_EQ(r[3], "\"20240415|202404|20240430|001| 2|D|Debitor\"");
  const std::string l = r[4];
  EXPECT_EQ(l.find("FF|Ü" "BERGABE FEHLERLISTE  Zeitraum bis 30.04.2024  Periode 202404   15.04.2024/"), 1u) << l;
  EXPECT_NE(l.find("FF|Rg. 4711             KTO 10000  existiert nicht in QXFIBU;"
                   "FF|Rg. 4711             Konto 10000  bereits vorhanden;"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("FF|Anzahl Fehlermeldungen   2;"), std::string::npos) << l;
  EXPECT_EQ(l.find("RG|alt;"), std::string::npos) << l;
  EXPECT_NE(l.find("RG|KONTO   SUCHKODE        GEGENKTO NUMMER     DATUM      BETRAG      St  Ust-ID-Nr.;"
                   "RG|------- --------------- -------- ---------- ---------- ----------- --- ------------;"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("RG|               Anzahl   Gesamt-Betrag;RG|Rechnungen       0           0.00;"
                   "RG|Gutschriften     0           0.00;"),
            std::string::npos)
      << l;
  EXPECT_TRUE(std::filesystem::exists(path("QX5/FIRMA1/QXLOG001.DBF")));
}

// A credit note's open item shows a negative amount and adds its positive
// amount to the credit-note sum; a new account says NEU ANGELEGT, a changed
// one GEÄNDERT.
TEST_F(WawiRahmen, TransferListLinesCountInvoicesCreditNotesAndAccounts) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), "
                  "RECH->(DBAPPEND()), RECH->FART := 'G', RECH->KONTONR := '10000', RECH->NUMMER := '4712', "
                  "RECH->DATUM := '20240410', RECH->BETRAG := 119, RECH->ST_SCHL := 'V19', U1_WRITE('POS', 'RG'), "
                  "RECH->FART := 'R', RECH->BETRAG := 50.5, U1_WRITE('POS', 'RG'), "
                  "KTO->(DBSEEK('10000')), U1_WRITE('ADR-N', 'RX'), U1_WRITE('ADR-A', 'RX'), "
                  "STR(nAnzGut) + STR(nGesGut) + STR(nAnzRg) + STR(nGesRg) + STR(nAnzADR)",
                  "closedbf('LOGWERTE'), EVAL(bW, 1)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"         1       119.00         1        50.50         2\"");
  EXPECT_NE(r[2].find("RG|10000                            4712       10.04.2024     -119.00 V19;"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("RG|10000                            4712       10.04.2024       50.50 V19;"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("  NEU ANGELEGT;RX|Konto 10000"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("  GEÄNDERT;"), std::string::npos) << r[2];
}

// 100 runs in the log: the next one appends record 101; with 101 it takes
// over the oldest run (the first in the index) and its lines file anew.
TEST_F(WawiRahmen, TheLogKeeps101RunsAndThenTakesOverTheOldest) {
  const std::string fuellen =
      "bF := {|n| AEVAL(ARRAY(n), {|x, i| LOGDATEI->(DBAPPEND()), LOGDATEI->DATUM := DTOS(CTOD('01.01.2023') + 200 - i), "
      "LOGDATEI->(DBUNLOCK())})}, .T.";
  auto r = evalM({kLauf, fuellen, "EVAL(bF, 100), SCHN_LogEintrag(0, 'D'), LOGDATEI->(RECNO())",
                  "SCHN_LogEintrag(1, 'D'), closedbf('LOGWERTE'), strfile('alt', cQxLw + 'QXLOG100.DBF', .F.), "
                  "SCHN_LogEintrag(0, 'D'), STR(LOGDATEI->(RECNO())) + STR(LOGDATEI->(LASTREC()))",
                  "SCHN_LogEintrag(1, 'D'), closedbf('LOGWERTE'), LEFT(EVAL(bW, 100), 10)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "101");
  // record 100 holds the oldest date (2023-01-01 + 100)
  EXPECT_EQ(r[3], "\"       100       101\"");
  EXPECT_EQ(r[4], "\"FF|ÜBERGAB\"");
}

// Two clerks starting at the same moment each get a log record of their
// own: the first holds its record from phase 0 until phase 1.
TEST_F(WawiRahmen, TwoRunsAtOnceNeverShareALogRecord) {
  const std::string warte = path("QX5/A_LAEUFT").string(), weiter = path("QX5/B_FERTIG").string();
  std::string a;
  std::thread t([&] {
    qxeval({kLauf, "SCHN_LogEintrag(0, 'D'), strfile('x', 'R:\\QX5\\A_LAEUFT', .F.), "
                   "nI := 0, AEVAL(ARRAY(600), {|| IF(FILE('R:\\QX5\\B_FERTIG'), nil, (SLEEP(50), nI++))}), "
                   "SCHN_LogEintrag(1, 'D'), LOGDATEI->(RECNO())"},
           a);
  });
  for (int i = 0; i < 600 && !std::filesystem::exists(warte); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), SCHN_LogEintrag(1, 'D'), LOGDATEI->(RECNO())",
                  "strfile('x', 'R:\\QX5\\B_FERTIG', .F.)"});
  t.join();
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "2") << a;
  EXPECT_NE(a.find("\n1"), std::string::npos) << a;
}

// Kind "6" runs the customers, then the suppliers: each side has its own
// log record and its own lines file, so the supplier lines do not replace
// the customer lines (the customer side's error-list foot stays in its
// own file); a side whose tables do not all open stops with a line of its
// own.
TEST_F(WawiRahmen, BothSidesKeepTheirOwnLinesFiles) {
  auto r = evalM({kLauf, "cQX_JN := '6', cDebiSchnellUebernahme := '', cp_para := 'ROP=on', QXU1QX(), qxu1qxk(), "
                         "closedbf('LOGWERTE'), STR(LOGDATEI->(LASTREC()))",
                  "LOGDATEI->(DBGOTO(1)), LOGDATEI->(TRIM(TEXT) + STR(ANZ_FEHL, 2))",
                  "LOGDATEI->(DBGOTO(2)), LOGDATEI->(TRIM(TEXT) + STR(ANZ_FEHL, 2))", "EVAL(bW, 1)", "EVAL(bW, 2)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"         2\"");
  // every step is there: no error line on either side
  EXPECT_NE(r[4].find("FF|Anzahl Fehlermeldungen   0;"), std::string::npos) << r[4];
  EXPECT_EQ(r[2], "\"Debitor 0\"");
  EXPECT_EQ(r[5].find("FF|Anzahl"), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("RG|Rechnungen       0"), std::string::npos) << r[5];
  EXPECT_EQ(r[3], "\"Kreditor 0\"");
}

TEST_F(WawiRahmen, ASideWhoseTablesDoNotAllOpenStops) {
  std::filesystem::remove(path("QX5/FIRMA1/QXDBUCH.DBF"));
  auto r = evalM({kLauf, "cDebiSchnellUebernahme := '', cp_para := '', QXU1QX(), closedbf('LOGWERTE'), "
                         "LOGDATEI->(DBGOTO(1)), LOGDATEI->(TRIM(TEXT) + STR(ANZ_FEHL, 2))",
                  "EVAL(bW, 1)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"Debitor 1\"");
  EXPECT_NE(r[2].find("FF|Datei QXDBUCH kann nicht geöffnet werden: Lauf beendet;"), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("Schritt"), std::string::npos) << r[2];
  EXPECT_NE(meldungen_.find("QXDBUCH"), std::string::npos) << meldungen_;
}

// The kind letters: SCHN_Set toggles; a kind starts a driver only as a
// contiguous part of its letters.
TEST_F(WawiRahmen, TheKindLettersToggle) {
  auto r = evalM({"cQX_JN := '', SCHN_Set('D'), SCHN_Set('K'), SCHN_Set('D'), cQX_JN"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"K\"");
}

// The settings: ALTE-UEBERNAHME "N" reads as "2"; the selection check
// refuses numbers and texts only; the index files of a catalogue entry.
TEST_F(WawiRahmen, SettingsAndTheirChecks) {
  std::filesystem::path dbi = path("QX5/FIRMA1/QxVerarbeitungSchnittstelleQx.DBI");
  os::test::writeFile(dbi, "[DEBITOR]\r\nALTE-UEBERNAHME=\"N\"\r\nKST=\"100\"\r\n[KREDITOR]\r\nSELEKTION=\"KNR > '0'\"\r\n");
  auto r = evalM({"cMerk := '', cp_datum := '15.04.2024', GuiTestScript({{'EVAL', "
                  "'cMerk := cDebiSchnellUebernahme + \"|\" + cDebiKoStelle + \"|\" + cSelektionKreditor'}, 27}), "
                  "QxVerarbeitungSchnittstelleQx(), cMerk",
                  "SCHN_MacroCheck('')", "SCHN_MacroCheck('1 + 1')",
                  "SCHN_MacroCheck(\"'x'\")", "SCHN_MacroCheck('DATE()')", "SCHN_MacroCheck('.T.')",
                  "SCHN_MacroCheck('GibtEsNicht(')", "aI := QxArrayIndex('QXLOG'), STR(LEN(aI)) + aI[1][2]",
                  // a catalogue DIR written as a quoted text is its value
                  "aI := QxArrayIndex('QXMO_DBI'), aI[1][1] + '|' + aI[1][2] + '|' + DirDbf('QXMO_DBI')"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[0], "\"2|100|KNR > '0'\"");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(r[3], "1");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[7], "\"         1QXLOG.NTX\"");
  EXPECT_EQ(r[8], "\"R:\\QX5\\|QXMO_DBI.NTX|R:\\QX5\\\"") << output_;
}

// The window: Escape changes nothing and runs no follow-up function; F6
// without an end date says "FALSCHE"; a period not in the register
// "FI FALSCHE PER"; a locked one "FI PER GESPERRT".
TEST_F(WawiRahmen, TheWindowRefusesWhatItCannotRun) {
  const std::string gezeigt =
      "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 7) == 'QXMENU:', cL := cL + x + '|', nil)}), cL";
  auto r = evalM({"cp_datum := '15.04.2024', GuiTestLog(), GuiTestScript({27}), QxVerarbeitungSchnittstelleQx(), "
                  "STR(SELECT('LOGDATEI')) + STR(SELECT('LOGWERTE'))",
                  gezeigt,
                  "GuiTestScript({{'CLICK', 'Starten'}, 13}), QxVerarbeitungSchnittstelleQx(), " + gezeigt,
                  "cp_datum := '15.04.2030', GuiTestScript({13, '20300430', 13, 'D', {'CLICK', 'Starten'}, 13}), "
                  "QxVerarbeitungSchnittstelleQx(), " + gezeigt,
                  "cp_datum := '15.01.2024', GuiTestScript({13, '20240131', 13, 'D', {'CLICK', 'Starten'}, 13}), "
                  "QxVerarbeitungSchnittstelleQx(), " + gezeigt});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"         0         0\"");
  EXPECT_EQ(r[1], "\"\"");
  EXPECT_EQ(r[2], "\"QXMENU: FALSCHE|\"") << output_;
  EXPECT_EQ(r[3], "\"QXMENU: FI FALSCHE PER|\"") << output_;
  EXPECT_EQ(r[4], "\"QXMENU: FI PER GESPERRT|\"") << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXLOG001.DBF")));
}

// A list line cut into its columns: two blanks or more separate, one never;
// the last column runs to the end of the trimmed line.
TEST_F(WawiRahmen, AListLineIsCutIntoItsColumns) {
  auto r = evalM({"cZ := '  10000  Meyer GmbH   4711  ', SCHN_Druck_GetFeldFromString(cZ, 1) + '|' + "
                  "SCHN_Druck_GetFeldFromString(cZ, 2) + '|' + SCHN_Druck_GetFeldFromString(cZ, 3) + '|' + "
                  "SCHN_Druck_GetFeldFromString(cZ, 4) + '|' + SCHN_Druck_GetFeldFromString(cZ, 0) + '|'"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"10000|Meyer GmbH|4711||10000|\"");
}

// The log form's prints: on an empty log the form stands past the end and
// the lines file 001 is missing (message, 1); after a run "R" prints the
// transfer list with its account lines, "FF" the error list, each to PDF.
TEST_F(WawiRahmen, TheLogFormPrintsTheTransferAndTheErrorListOfARun) {
  auto r = evalM({kLauf, "GuiTestClock(36000, '20240415'), GuiTestScript({13}), LOGDATEI->(DBGOTO(LASTREC() + 1)), "
                         "SCHN_Druck('R')",
                  "SCHN_LogEintrag(0, 'D'), U1_WRITE('KOPF', 'RG'), RECH->(DBAPPEND()), RECH->FART := 'R', "
                  "RECH->KONTONR := '10000', RECH->NUMMER := '4713', RECH->DATUM := '20240410', RECH->BETRAG := 119, "
                  "RECH->ST_SCHL := 'V19', U1_WRITE('POS', 'RG'), RECH->(DBDELETE(), DBUNLOCK()), KTO->(DBSEEK('10000')), "
                  "U1_WRITE('ADR-A', 'RX'), cRechNr := PADR('4799', 15), cKontonr := '10000', U1_WRITE('RG FEHLT', 'FF'), "
                  "U1_WRITE('FUSS', 'FF'), U1_WRITE('FUSS', 'RG'), SCHN_LogEintrag(1, 'D'), cLogAusgabe := 'DATEI', "
                  "LOGDATEI->(DBGOTO(1)), SCHN_Druck('R')",
                  "FRENAME(cQXTemp + 'PROTOKOLL.PDF', cQXTemp + 'UEBERGABE.PDF'), LOGDATEI->(DBGOTO(1)), SCHN_Druck('FF')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_NE(meldungen_.find("QXLOG001.DBF nicht vorhanden !"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3], "0");
  const std::string liste = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/UEBERGABE.PDF").string() + "' - 2>&1");
  const std::string fehler = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/PROTOKOLL.PDF").string() + "' - 2>&1");
  EXPECT_NE(liste.find("4713"), std::string::npos) << liste;
  EXPECT_LT(liste.find("4713"), liste.find("GE\xC3\x84NDERT")) << liste;
  EXPECT_NE(liste.find("Stand 15.04.2024"), std::string::npos) << liste;
  EXPECT_EQ(liste.find("4799"), std::string::npos) << liste;
  EXPECT_NE(liste.find("Seite 1"), std::string::npos) << liste;
  EXPECT_NE(fehler.find("4799"), std::string::npos) << fehler;
  EXPECT_NE(fehler.find("Fehlerliste"), std::string::npos) << fehler;
  EXPECT_EQ(fehler.find("4713"), std::string::npos) << fehler;
}

}  // namespace
}  // namespace qx::fibu::test
