// The frame of the Quarn transfer (W/7) on the demo company through qxeval:
// the export tables with their companions, the record writer, and the
// run's refusals before anything is written.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

// A small definition: one kind with three fields.
constexpr const char* kKleineDefinition =
    "[PARAMETER]\r\n"
    "DBF-PFAD = cQXLaufwerk + cQXVerzeichniss + \"QUARN\\\"\r\n"
    "[KONTEN-PARAMETER]\r\n"
    "DBF-NAME = \"QADRESS.DBF\"\r\n"
    "DBF-STRUKTUR = {{\"KENNUNG\", \"C\", 20, 0}, {\"NAME\", \"C\", 10, 0}, {\"BETRAG\", \"N\", 8, 2}}\r\n"
    "[KONTEN-FELDER]\r\n"
    "Kennung -> \"K\" + LTRIM(STR(nI))\r\n"
    "Name -> cName\r\n"
    "Betrag -> nBetrag\r\n";

class QuarnTabellen : public QuarnDemo {
 protected:
  // The small definition in place, then the two texts that make the
  // kind's tables and open them for the writer as the exports do.
  std::vector<std::string> oeffnen() {
    os::test::writeFile(firma("QxQuarn.INI"), kKleineDefinition);
    const std::string dir = "cQXLaufwerk + cQXVerzeichniss + 'QUARN\\'";
    return {"aExcINI := INIRead('QxQuarn.INI'), QxDirMake(" + dir + "), QxQuarn_CreateDBF('KONTEN')",
            "DBUSEAREA(.T., , " + dir + " + 'QXNEU_QADRESS.DBF', 'Excel', .F.), DBUSEAREA(.T., , " + dir +
                " + 'QXNEU_QADRESS.KENN', 'FKENN', .F.), aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == "
                "'KONTEN-FELDER'})], LEN(aFelder)"};
  }
};

// The kind's table and its companion are made under their building names;
// every record written gets its companion record with its own record
// number; quotes leave the texts; a value too wide for its field is the
// data-width error and leaves neither record behind.
TEST_F(QuarnTabellen, TheWriterFillsTheTableAndItsCompanion) {
  std::vector<std::string> t = oeffnen();
  t.insert(t.end(), {
      "nI := 1, cName := \"O'Neill\", nBetrag := 1.5, QxQUARN_SchreibeDatenSatz()",
      "nI := 2, cName := 'Sag \"Hi\"', nBetrag := -2, QxQUARN_SchreibeDatenSatz()",
      "nI := 3, cName := 'Dritter', nBetrag := 0, QxQUARN_SchreibeDatenSatz()",
      "nI := 4, cName := 'Zu lang fuer', QxQUARN_SchreibeDatenSatz()",
      "nI := 5, cName := 'Zahl', nBetrag := 123456.78, QxQUARN_SchreibeDatenSatz()",
      "Excel->(LASTREC()) + FKENN->(LASTREC())",
      "closedbf('Excel'), closedbf('FKENN')",
  });
  auto r = evalM(t);
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[1], "4") << output_;
  EXPECT_EQ(r[2], "0");
  EXPECT_NE(r[5].find("Data width error"), std::string::npos) << r[5];
  EXPECT_NE(r[6].find("Data width error"), std::string::npos) << r[6];
  EXPECT_EQ(r[7], "6");
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.DBF"), "3\nK1|ONeill|1.5\nK2|Sag Hi|-2.0\nK3|Dritter|0.0");
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.KENN"), "3\nK1|N|1|1\nK2|N|2|2\nK3|N|3|3");
  // Nothing lies under the names Quarn takes.
  EXPECT_FALSE(da("QUARN/QADRESS.DBF"));
  EXPECT_FALSE(da("QUARN/QADRESS.KENN"));
}

// Made again, the kind's tables are empty.
TEST_F(QuarnTabellen, CreatingAgainEmptiesTheTables) {
  std::vector<std::string> t = oeffnen();
  t.insert(t.end(), {"nI := 1, cName := 'A', nBetrag := 1, QxQUARN_SchreibeDatenSatz()",
                     "closedbf('Excel'), closedbf('FKENN'), QxQuarn_CreateDBF('KONTEN')"});
  auto r = evalM(t);
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.DBF"), "0");
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.KENN"), "0");
}

class QuarnLauf : public QuarnDemo {
 protected:
  // The run with the settings file given (none: absent) and the form's
  // buttons as the script presses them.
  void lauf(const std::string& dbi, const std::string& tasten) {
    if (!dbi.empty()) os::test::writeFile(firma("QxVerarbeitungQuarn.DBI"), dbi);
    evalM({laufText(tasten)});
  }
  static std::string laufText(const std::string& tasten) {
    return "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/7', GuiTestScript(" + tasten +
           "), QxVerarbeitungSchnittstelleQuarn()";
  }
  // The demo's March lines entered on 1 April 2024, so that the marks of a
  // run on 15 April lie after them.
  void marzEingegeben() {
    evalM({"OPENPERIODE(2024, 3, ''), BUCH->(DBEVAL({|| RLOCK(), BUCH->EIN_DAT := '20240401', DBUNLOCK()})), "
           "CLOSEPERIODE()"});
  }
  static std::string einstellungen(const std::string& von, const std::string& bis, const std::string& buch) {
    return "[WERTE]\r\nPERIODE-VON = \"" + von + "\"\r\nPERIODE-BIS = \"" + bis + "\"\r\nBUCHUNGEN = \"" + buch +
           "\"\r\nADRDATEN = \"N\"\r\nMANDATE = \"N\"\r\n[EINSTELLUNGEN]\r\nPROTOKOLL = \"N\"\r\n";
  }
  // Nothing of a run is there: no export folder, no log, the settings as
  // they were.
  void nichtsGeschrieben(const std::string& dbiVorher) {
    EXPECT_FALSE(da("QUARN")) << output_;
    EXPECT_FALSE(da("QuarnTransfer.log"));
    EXPECT_EQ(text("QxVerarbeitungQuarn.DBI"), dbiVorher);
  }
};

TEST_F(QuarnLauf, EscapeInTheFormWritesNothing) {
  const std::string dbi = einstellungen("2024/03", "2024/03", "J");
  lauf(dbi, "{27}");
  nichtsGeschrieben(dbi);
  EXPECT_EQ(meldungen_, "");
}

TEST_F(QuarnLauf, NoKindChosenWritesNothing) {
  const std::string dbi = einstellungen("2024/03", "2024/03", "N");
  lauf(dbi, "{{'CLICK', 'Exportieren'}}");
  nichtsGeschrieben(dbi);
  EXPECT_EQ(meldungen_, "");
}

// Periods the booking export cannot read, and a range that runs backwards,
// are refused with a message before anything is written.
TEST_F(QuarnLauf, BadPeriodsAreRefusedBeforeAnythingIsWritten) {
  struct Fall {
    const char* von;
    const char* bis;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"2024/5", "2024/05", "Periode 2024/5 ist ung\xc3\xbcltig (JJJJ/MM) !\n"},
      {"14/2024", "2024/05", "Periode 14/2024 ist ung\xc3\xbcltig (JJJJ/MM) !\n"},
      {"2024/05", "2024/14", "Periode 2024/14 ist ung\xc3\xbcltig (JJJJ/MM) !\n"},
      {"2024/00", "2024/05", "Periode 2024/00 ist ung\xc3\xbcltig (JJJJ/MM) !\n"},
      {"2024/05", "2024/03", "Die Periode bis liegt vor der Periode von !\n"},
      {"202405", "202403", "Die Periode bis liegt vor der Periode von !\n"},
      // May typed month first is May
      {"05/2024", "2024/03", "Die Periode bis liegt vor der Periode von !\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.von + std::string(" ") + f.bis);
    const std::string dbi = einstellungen(f.von, f.bis, "J");
    lauf(dbi, "{{'CLICK', 'Exportieren'}, 13}");
    EXPECT_EQ(meldungen_, f.meldung) << output_;
    nichtsGeschrieben(dbi);
  }
}

// The periods typed into the window as a clerk types them: "05/2024" in
// the from field is May, so a range to "2024/03" is refused as reversed;
// "2024/05" typed with its slash is May too.
TEST_F(QuarnLauf, PeriodsTypedMonthFirstOrWithTheSlashAreRead) {
  const std::string dbi = einstellungen("2024/03", "2024/03", "J");
  lauf(dbi, "{'05/2024', 13, '2024/03', 13, {'CLICK', 'Exportieren'}, 13}");
  EXPECT_EQ(meldungen_, "Die Periode bis liegt vor der Periode von !\n") << output_;
  nichtsGeschrieben(dbi);
  lauf(dbi, "{'2024/05', 13, '2024/04', 13, {'CLICK', 'Exportieren'}, 13}");
  EXPECT_EQ(meldungen_, "Die Periode bis liegt vor der Periode von !\n") << output_;
  nichtsGeschrieben(dbi);
}

// Only the bookings chosen: March's debtor and creditor bookings reach the
// export table whole and balanced, the address and mandate tables are made
// empty, nothing is left under the building names, the log holds the run's
// lines, the settings the periods without slash and the period's mark.  A
// second run on the same day sends nothing again; a line entered at the
// mark's very second goes again.
TEST_F(QuarnLauf, TheBookingsOfAPeriodGoOnceAndTheMarkMoves) {
  marzEingegeben();
  lauf(einstellungen("2024/03", "2024/03", "J"), "{{'CLICK', 'Exportieren'}}");
  EXPECT_EQ(meldungen_, "") << output_;
  const std::string alle = lies("QUARN/QBUCHUNG.DBF", {"KENNUNG"});
  EXPECT_EQ(alle.substr(0, 3), "43\n") << alle;
  EXPECT_EQ(saldoVon("QUARN/QBUCHUNG.DBF"), "ok 16");
  EXPECT_EQ(lies("QUARN/QBUCHUNG.KENN", {"ART"}).substr(0, 6), "43\nN\nN");
  for (const char* leer : {"QUARN/QADRESS.DBF", "QUARN/QADRESS.KENN", "QUARN/QMANDAT.DBF", "QUARN/QMANDAT.KENN"})
    EXPECT_EQ(lies(leer), "0") << leer;
  for (const char* neu : {"QUARN/QXNEU_QBUCHUNG.DBF", "QUARN/QXNEU_QBUCHUNG.KENN", "QUARN/QXNEU_QADRESS.DBF"})
    EXPECT_FALSE(da(neu)) << neu;
  EXPECT_EQ(text("QUARN/ZugriffsTest.txt"), "ok");
  EXPECT_EQ(text("QuarnTransfer.log"),
            "15.04.2024 10:00:00 Start Quarn-Export 15.04.2024 \r\n"
            "15.04.2024 10:00:00 Zugriff auf Exportverzeichnis erfolgreich\r\n"
            "15.04.2024 10:00:00 START Buchungsexport\r\n"
            "15.04.2024 10:00:00 ENDE Buchungsexport\r\n");
  const std::string dbi = text("QxVerarbeitungQuarn.DBI");
  EXPECT_NE(dbi.find("PERIODE-VON         = \"202403\""), std::string::npos) << dbi;
  EXPECT_NE(dbi.find("DATZEITLETZT-BUCHUNGEN-202403= \"20240415100000\""), std::string::npos) << dbi;

  lauf("", "{{'CLICK', 'Exportieren'}}");
  EXPECT_EQ(lies("QUARN/QBUCHUNG.DBF"), "0") << output_;

  evalM({"OPENPERIODE(2024, 3, ''), BUCH->(DBEVAL({|| RLOCK(), BUCH->EIN_DAT := '20240415', BUCH->EIN_UHR := "
         "'100000', DBUNLOCK()}, {|| TRIM(BEL_NR) == 'AR-2024-003'})), CLOSEPERIODE()"});
  lauf("", "{{'CLICK', 'Exportieren'}}");
  EXPECT_EQ(lies("QUARN/QBUCHUNG.DBF", {"BELEGNR"}), "3\nAR-2024-003\nAR-2024-003\nAR-2024-003") << output_;
  EXPECT_EQ(saldoVon("QUARN/QBUCHUNG.DBF"), "ok 1");
}

// All three kinds: the log holds each export between its START and ENDE
// line (the address warnings inside), the settings the working date as
// both address marks.  A second run on the same working date sends the
// addresses changed on that date again, and no other.
TEST_F(QuarnLauf, AddressesMandatesAndBookingsGoInTheirOrder) {
  marzEingegeben();
  const std::string dbi =
      "[WERTE]\r\nPERIODE-VON = \"2024/03\"\r\nPERIODE-BIS = \"2024/03\"\r\nBUCHUNGEN = \"J\"\r\n"
      "ADRDATEN = \"J\"\r\nMANDATE = \"J\"\r\n";
  lauf(dbi, "{{'CLICK', 'Exportieren'}}");
  EXPECT_EQ(meldungen_, "") << output_;
  EXPECT_EQ(text("QuarnTransfer.log"),
            "15.04.2024 10:00:00 Start Quarn-Export 15.04.2024 \r\n"
            "15.04.2024 10:00:00 Zugriff auf Exportverzeichnis erfolgreich\r\n"
            "15.04.2024 10:00:00 START Adressexport\r\n"
            "15.04.2024 10:00:00 WARNUNG: Konto 10090   \x81" "bersprungen: Ort nicht vorhanden\r\n"
            // the collective creditor of the demo bookings, without an address of its own as 10090
            "15.04.2024 10:00:00 WARNUNG: Konto 79000   \x81" "bersprungen: Ort nicht vorhanden\r\n"
            "15.04.2024 10:00:00 ENDE Adressexport\r\n"
            "15.04.2024 10:00:00 START Mandatsexport\r\n"
            "15.04.2024 10:00:00 ENDE Mandatsexport\r\n"
            "15.04.2024 10:00:00 START Buchungsexport\r\n"
            "15.04.2024 10:00:00 ENDE Buchungsexport\r\n");
  EXPECT_EQ(lies("QUARN/QADRESS.DBF", {"KENNUNG"}).substr(0, 3), "10\n");
  EXPECT_EQ(lies("QUARN/QMANDAT.KENN", {"ART"}), "3\nN\nN\nN");
  EXPECT_EQ(saldoVon("QUARN/QBUCHUNG.DBF"), "ok 16");
  const std::string d = text("QxVerarbeitungQuarn.DBI");
  EXPECT_NE(d.find("DATLETZT-ADRESSEN   = \"20240415\""), std::string::npos) << d;
  EXPECT_NE(d.find("DATLETZT-MANDATE    = \"20240415\""), std::string::npos) << d;

  evalM({"QXSEEK('ADR', 1, '70001'), ADR->(RLOCK(), ADR->ZULETZT := '20240415', DBUNLOCK())"});
  lauf("", "{{'CLICK', 'Exportieren'}}");
  EXPECT_EQ(lies("QUARN/QADRESS.DBF", {"KENNUNG"}), "1\nA70001") << output_;
  EXPECT_EQ(lies("QUARN/QMANDAT.DBF"), "0");
  EXPECT_EQ(lies("QUARN/QBUCHUNG.DBF"), "0");
}

// With the protocol chosen the address protocol follows the address
// export (its workbook named in the spreadsheet's message); there is none
// of the bookings when they were not chosen.
TEST_F(QuarnLauf, TheProtocolShowsTheTransferredAddresses) {
  const std::string dbi = "[WERTE]\r\nADRDATEN = \"J\"\r\n[EINSTELLUNGEN]\r\nPROTOKOLL = \"J\"\r\n";
  lauf(dbi, "{{'CLICK', 'Exportieren'}, 13}");
  EXPECT_NE(meldungen_.find("QUARNLOGADR.XLSX"), std::string::npos) << output_;
  const std::string csv = os::test::readFile(path("QX5/TEMP/QUARNLOGADR.CSV").string());
  EXPECT_EQ(csv.substr(0, 16), "\r\n\r\n\r\nD;  10000;") << csv;
  EXPECT_NE(csv.find("\r\nK;  70002;"), std::string::npos) << csv;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/QUARNLOGBUCH.CSV")));
  const std::string skript = os::test::readFile(path("QX5/TEMP/QUARNLOGADR.SCR").string());
  EXPECT_NE(skript.find("RANGE {\"D1\",\"VALUE\",\"QxFiBu 15.04.2024\"}\r\n"), std::string::npos) << skript;
}

// The export folder cannot be made (a file holds its name): the log holds
// the start and the error line, the message names the test file, no table
// is made and the settings stay as they were.
TEST_F(QuarnLauf, AnExportFolderThatCannotBeWrittenStopsTheRun) {
  os::test::writeFile(firma("QUARN"), "kein Ordner");
  const std::string dbi = einstellungen("2024/03", "2024/03", "J");
  lauf(dbi, "{{'CLICK', 'Exportieren'}, 13}");
  EXPECT_NE(meldungen_.find("Datei " + firma("QUARN") + "/ZugriffsTest.txt kann nicht angelegt werden !"), std::string::npos) << meldungen_;
  const std::string log = text("QuarnTransfer.log");
  EXPECT_NE(log.find("Start Quarn-Export"), std::string::npos) << log;
  EXPECT_NE(log.find(" FEHLER: Keine Zugriffsrechte auf Exportverzeichnis!\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("START Buchungsexport"), std::string::npos) << log;
  EXPECT_EQ(text("QxVerarbeitungQuarn.DBI"), dbi);
}

// A run killed at any write leaves the old state (no export table, no
// mark) or the new one whole: an export table that is there holds every
// booking balanced, and a mark that is set has its table beside it.  The
// run that finally completes sends every booking once.
TEST_F(QuarnLauf, ARunKilledAtAnyWriteLeavesTheOldStateOrTheNewOneWhole) {
  marzEingegeben();
  const std::string dbi = einstellungen("2024/03", "2024/03", "J");
  os::test::writeFile(firma("QxVerarbeitungQuarn.DBI"), dbi);
  int abgebrochen = 0;
  bool fertig = false;
  for (int n = 1; n <= 300 && !fertig; ++n) {
    std::string out;
    const int code = qxeval({laufText("{{'CLICK', 'Exportieren'}}")}, out,
                            {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    const bool markiert = text("QxVerarbeitungQuarn.DBI").find("DATZEITLETZT-BUCHUNGEN-202403") != std::string::npos;
    if (da("QUARN/QBUCHUNG.DBF")) {
      EXPECT_EQ(lies("QUARN/QBUCHUNG.DBF", {"SH"}).substr(0, 3), "43\n") << "killed at write " << n;
      EXPECT_EQ(saldoVon("QUARN/QBUCHUNG.DBF"), "ok 16") << "killed at write " << n;
    } else {
      EXPECT_FALSE(markiert) << "killed at write " << n;
    }
    if (!markiert) {
      EXPECT_EQ(text("QxVerarbeitungQuarn.DBI"), dbi) << "killed at write " << n;
    }
    if (code == 137) {
      ++abgebrochen;
      continue;
    }
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(markiert) << out;
    fertig = true;
  }
  EXPECT_TRUE(fertig);
  EXPECT_GT(abgebrochen, 3);
  EXPECT_EQ(lies("QUARN/QBUCHUNG.DBF", {"SH"}).substr(0, 3), "43\n");
}

}  // namespace
}  // namespace qx::fibu::test
