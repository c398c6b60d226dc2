// The DATEV CSV batch export (W/6) on the demo company through qxeval, as
// a clerk confirms its form: the EXTF_ files read back by Python's csv
// module (code page 1252, ";", doubled quotes, every line as many columns
// as FELDNAMEN names), the amounts per account against hledger's balances
// of a journal made from the booking file, the intermediate tables read
// by python3-dbfread, and the settings file.
//
// The demo's March 2024 has 20 journal lines with both accounts (the split
// booking's collective line has one side only and is left out); the
// settings QxVerarbeitungDATEV.DBI give consultant 1234567, client 12345,
// the base name DEMO and the folder DATEV\ of the company.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/datev/csv_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {


class DatevCsv : public DefinitionDemo {
 protected:
  // The reader's answer for the arguments.
  std::string lies(const std::vector<std::string>& argumente) {
    return datevLesen(path("leser.py").string(), argumente);
  }
  std::string datei(const std::string& name) const { return path("QX5/FIRMA1/DATEV/" + name).string(); }
  // The export confirmed in its form (after the texts of vorher) on the
  // working date 15.04.2024; the message box answered.  The periods of the
  // settings are the clerk's choice (March 2024, unless vorher sets others).
  std::vector<std::string> exportieren(const std::string& vorher = ".T.") {
    return evalM({"cp_datum := '15.04.2024', c_hwahl := 'W/6', INIWrite(INISet(INIRead('QxVerarbeitungDATEV.DBI'), "
                  "'WERTE', 'PERIODE-GEWAEHLT', 'J'), 'QxVerarbeitungDATEV.DBI'), " + vorher +
                  ", GuiTestScript({{'CLICK', 'Exportieren'}, 13}), QxVerarbeitungSchnittstelleDatev()"});
  }
  std::string dbi() const { return os::test::readFile(path("QX5/FIRMA1/QxVerarbeitungDATEV.DBI").string()); }
  // What the Python lines print about the records t of an intermediate
  // table of the company folder, read by dbfread.
  std::string dbfPruefen(const std::string& tabelle, const std::string& zeilen) {
    const std::string skript = path("dbf_pruefen.py").string();
    os::test::writeFile(skript, "from dbfread import DBF\nimport sys\nt = list(DBF(sys.argv[1], encoding='cp850'))\n" +
                                    zeilen);
    return os::test::shellOutput("/usr/bin/python3 '" + skript + "' '" + path("QX5/FIRMA1/" + tabelle).string() +
                                 "' 2>&1");
  }
};

// The demo's March: one booking file and one account file, both read by
// Python's csv module with as many columns in every line as FELDNAMEN
// names; DATEV's header with version, category, consultant, client, the
// fiscal year and the month's first and last day; the amounts per account
// as hledger balances them equal the journal's; the intermediate tables
// read by dbfread; the settings saved with the date of this export.
TEST_F(DatevCsv, TheDemoMarchGivesEXTFFilesThatTheReadersAccept) {
  auto r = exportieren();
  EXPECT_EQ(meldungen_, "2 DATEV-Datei(en) wurden erstellt\n") << output_;
  const std::string buch = datei("EXTF_DEMO_BUCH_001.CSV"), konto = datei("EXTF_DEMO_KONTO_001.CSV");
  // March's 24 lines: with the four cost-centre bookings of the demo's cost reports
  EXPECT_EQ(lies({"pruef", buch}), "kopf=EXTF;700;21;Buchungsstapel;12|namen=44|zeilen=24");
  EXPECT_EQ(lies({"pruef", konto}), "kopf=EXTF;700;16;Debitoren/Kreditoren;5|namen=47|zeilen=10");
  // No value padded: the amounts "2380,00", the accounts "8400", the texts bare.
  EXPECT_EQ(lies({"streng", buch}), "OK 24");
  EXPECT_EQ(lies({"streng", konto}), "OK 10");
  EXPECT_NE(os::test::readFile(buch).find("\r\n2380,00;\"S\";\"EUR\";;;;10000;8400;\"\";\"0403\";\"AR-2024-003\";"),
            std::string::npos)
      << os::test::readFile(buch);
  const std::string kopf = os::test::readFile(buch).substr(0, 140);
  EXPECT_NE(kopf.find(";1234567;12345;20240101;4;20240301;20240331;\"Buchungen 2024/03\";"), std::string::npos) << kopf;
  // The account files' header sees the date of this export.
  EXPECT_NE(os::test::readFile(konto).find("\"Stammdaten 20240415\""), std::string::npos);
  if (hledgerDa()) {
    EXPECT_EQ(lies({"hledger", buch, path("QX5/FIRMA1").string(), "202403"}).substr(0, 3), "OK ");
  }
  EXPECT_EQ(lies({"dbf", datei("DEMO_BUCH_001.DBF")}).substr(0, 20), "24|UMSATZ,SOLLHABEN,");
  EXPECT_EQ(lies({"dbf", datei("DEMO_KONTO_001.DBF")}).substr(0, 21), "10|KONTO,NAMEU,UGEGEN");
  // Umlauts of the DOS code page reach the file in the Windows code page.
  EXPECT_NE(lies({"spalte", konto, "Ort"}).find("M\xc3\xbcnchen"), std::string::npos);
  // The automatic accounts (8400, 8125, 3400 ...) send no tax code; the
  // expenses account 4930 its 8 (7 %) and 9 (the cost reports' 19 %), the
  // reverse charge on 3123 its 94.
  std::vector<std::string> codes;
  const std::string bu = lies({"spalte", buch, "BU-Schl\xc3\xbcssel"}) + "|";
  for (std::size_t p = 0, q; (q = bu.find('|', p)) != std::string::npos; p = q + 1)
    if (q > p) codes.push_back(bu.substr(p, q - p));
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"8", "9", "94"})) << bu;
  // The EU delivery to France carries the debtor's VAT id.
  EXPECT_NE(lies({"spalte", buch, "EU-Land u. UStID"}).find("FR40303265045"), std::string::npos);
  const std::string d = dbi();
  EXPECT_NE(d.find("LETZTER-EXPORT      = \"20240415\""), std::string::npos) << d;
  EXPECT_NE(d.find("BERATERNR           = 1234567"), std::string::npos) << d;
}

// The master data's "Land" of an address outside the EU is its ISO code
// (a vehicle code turned into it), read by Python's csv module; German
// addresses stay "DE".
TEST_F(DatevCsv, TheMasterDataGiveTheCountryOfAnAddressOutsideTheEu) {
  auto r = exportieren(
      "opendbf('QXADR'), ADR->(DBGOTO(1)), ADR->(RLOCK()), ADR->LKZ := 'CH', ADR->(DBGOTO(2)), ADR->(RLOCK()), "
      "ADR->LKZ := 'USA', ADR->(DBUNLOCK(), DBCOMMIT()), cAlleKonten := 'J', .T.");
  EXPECT_EQ(meldungen_, "2 DATEV-Datei(en) wurden erstellt\n") << output_;
  std::string laender = "|" + lies({"spalte", datei("EXTF_DEMO_KONTO_001.CSV"), "Land"});
  while (!laender.empty() && (laender.back() == '\n' || laender.back() == '\r')) laender.pop_back();
  laender += "|";
  EXPECT_NE(laender.find("|CH|"), std::string::npos) << laender;
  EXPECT_NE(laender.find("|US|"), std::string::npos) << laender;
  EXPECT_NE(laender.find("|DE|"), std::string::npos) << laender;
}

// The target folder typed the Linux way, one not yet made: the files land
// there and the settings keep the folder as typed, so the form shows it
// so again (not with a backslash added to it).  The header's creation
// stamp carries the export's time of day after the working date.
TEST_F(DatevCsv, AFolderTypedTheLinuxWayTakesTheFilesAndTheHeaderTheExportsTime) {
  const std::string ordner = path("EXPORT").string() + "/datev/";
  exportieren("GuiTestClock(37230, '20240415'), INIWrite(INISet(INIRead('QxVerarbeitungDATEV.DBI'), 'WERTE', "
              "'LAUFWERK', '" + ordner + "'), 'QxVerarbeitungDATEV.DBI')");
  EXPECT_EQ(meldungen_, "2 DATEV-Datei(en) wurden erstellt\n") << output_;
  const std::string buch = ordner + "EXTF_DEMO_BUCH_001.CSV";
  EXPECT_EQ(lies({"pruef", buch}), "kopf=EXTF;700;21;Buchungsstapel;12|namen=44|zeilen=24");
  EXPECT_EQ(lies({"pruef", ordner + "EXTF_DEMO_KONTO_001.CSV"}).substr(0, 5), "kopf=");
  EXPECT_EQ(lies({"dbf", ordner + "DEMO_BUCH_001.DBF"}).substr(0, 3), "24|");
  EXPECT_NE(dbi().find("\"" + ordner + "\""), std::string::npos) << dbi();
  // "20240415" + HHMMSS + "000", the time 10:20:30 or the few seconds the run took
  const std::string kopf = os::test::readFile(buch);
  const std::size_t p = kopf.find(";12;") + 4;
  const std::string stempel = kopf.substr(p, kopf.find(';', p) - p);
  ASSERT_EQ(stempel.size(), 17u) << stempel;
  EXPECT_EQ(stempel.substr(0, 8), "20240415");
  EXPECT_EQ(stempel.substr(14), "000");
  EXPECT_GE(stempel.substr(8, 6), "102030") << stempel;
  EXPECT_LT(stempel.substr(8, 6), "103000") << stempel;
}

// Esc in the form: no file is written, the settings stay as they were.
TEST_F(DatevCsv, EscapeInTheFormWritesNothing) {
  const std::string vorher = dbi();
  evalM({"cp_datum := '15.04.2024', c_hwahl := 'W/6', GuiTestScript({27}), QxVerarbeitungSchnittstelleDatev()"});
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/DATEV"))) << output_;
  EXPECT_EQ(dbi(), vorher);
  EXPECT_EQ(meldungen_, "");
}

// A double quote inside a text column is doubled, so the csv module reads
// the text back as it was booked.
TEST_F(DatevCsv, ADoubleQuoteInATextIsDoubled) {
  exportieren("OPENPERIODE(2024, 3, ''), BUCH->(DBGOTOP(), DBEVAL({|| RLOCK(), BUCH->BUCH_TEXT := 'Kabel \"Typ A\"', "
              "DBUNLOCK()}, {|| TRIM(BUCH_TEXT) == 'Ersatzteile'})), CLOSEPERIODE()");
  const std::string csv = os::test::readFile(datei("EXTF_DEMO_BUCH_001.CSV"));
  EXPECT_NE(csv.find("\"Kabel \"\"Typ A\"\""), std::string::npos);
  EXPECT_NE(lies({"spalte", datei("EXTF_DEMO_BUCH_001.CSV"), "Buchungstext"}).find("Kabel \"Typ A\"|"), std::string::npos);
  EXPECT_EQ(lies({"pruef", datei("EXTF_DEMO_BUCH_001.CSV")}).substr(0, 5), "kopf=");
}

// An account file that cannot be written (a folder holds its name) is not
// counted, is named in the message, and LETZTER-EXPORT stays unchanged,
// so the next run offers the same changed accounts again; the booking
// file beside it is written and counted.
TEST_F(DatevCsv, AFileThatCannotBeWrittenIsNotCountedAndKeepsTheLastExportDate) {
  std::filesystem::create_directories(path("QX5/FIRMA1/DATEV/EXTF_DEMO_KONTO_001.CSV"));
  exportieren();
  EXPECT_EQ(meldungen_.substr(0, 34), "1 DATEV-Datei(en) wurden erstellt;") << meldungen_;
  EXPECT_NE(meldungen_.find("nicht geschrieben: R:\\QX5\\FIRMA1\\DATEV\\EXTF_DEMO_KONTO_001.CSV"), std::string::npos)
      << meldungen_;
  EXPECT_NE(dbi().find("LETZTER-EXPORT = \"\""), std::string::npos) << dbi();
  EXPECT_EQ(lies({"pruef", datei("EXTF_DEMO_BUCH_001.CSV")}).substr(0, 5), "kopf=");
  // Nothing half-written beside it.
  for (const auto& e : std::filesystem::directory_iterator(path("QX5/FIRMA1/DATEV"))) {
    EXPECT_EQ(e.path().extension().string().find(".NEU"), std::string::npos) << e.path();
  }
}

// A period of the range whose journal is missing is skipped and named in
// the closing message; the periods around it are exported.
TEST_F(DatevCsv, APeriodThatCannotBeOpenedIsNamed) {
  std::filesystem::remove(path("QX5/FIRMA1/202402/QXBUCH.DBF"));
  exportieren("INIWrite(INISet(INIRead('QxVerarbeitungDATEV.DBI'), 'WERTE', 'PERIODE-VON', '2024/01'), "
              "'QxVerarbeitungDATEV.DBI')");
  EXPECT_NE(meldungen_.find("DATEV-Datei(en) wurden erstellt; Perioden nicht gelesen: 2024/02"), std::string::npos)
      << meldungen_ << output_;
  const std::string kopf = os::test::readFile(datei("EXTF_DEMO_BUCH_001.CSV")).substr(0, 160);
  EXPECT_NE(kopf.find(";20240101;20240331;\"Buchungen 2024/01 - 2024/03\";"), std::string::npos) << kopf;
}

// DATEV takes a batch per fiscal year with its dates inside it.  A range
// across the turn of the year gives one booking file per fiscal year, each
// header with its own fiscal-year start, first and last day and title, and
// every line's date inside them (a line dated outside its batch moved to
// the batch's nearest day, and named); a stored fiscal-year start of an earlier
// year does not put a later period under it; a fiscal year beginning in
// July holds December and January in one batch.  The closing message names
// the batches.
TEST_F(DatevCsv, EachFiscalYearIsABatchWithItsOwnHeader) {
  const struct {
    const char* von;
    const char* bis;
    const char* beginn;
    std::vector<std::string> koepfe;  // the booking files' headers, as the reader gives them
    const char* hinweis;              // in the closing message, "" for none
  } faelle[] = {
      {"2024/12", "2025/01", "20240101",
       {"EXTF|700|21|Buchungsstapel|12|1234567|12345|20240101|4|20241201|20241231|Buchungen 2024/12 - 2024/13|zeilen=6|OK",
        "EXTF|700|21|Buchungsstapel|12|1234567|12345|20250101|4|20250101|20250131|Buchungen 2025/01|zeilen=22|OK"},
       "; je Wirtschaftsjahr ein Stapel: 2024/12 - 2024/13 (ab 20240101), 2025/01 (ab 20250101)"},
      {"2025/01", "2025/01", "20240101",
       {"EXTF|700|21|Buchungsstapel|12|1234567|12345|20250101|4|20250101|20250131|Buchungen 2025/01|zeilen=22|OK"}, ""},
      {"2024/12", "2025/01", "20230701",
       {"EXTF|700|21|Buchungsstapel|12|1234567|12345|20240701|4|20241201|20250131|Buchungen 2024/12 - 2025/01|zeilen=28|OK"},
       ""},
  };
  for (const auto& f : faelle) {
    std::filesystem::remove_all(path("QX5/FIRMA1/DATEV"));
    exportieren("INIWrite(INISet(INISet(INISet(INIRead('QxVerarbeitungDATEV.DBI'), 'WERTE', 'PERIODE-VON', '" +
                std::string(f.von) + "'), 'WERTE', 'PERIODE-BIS', '" + f.bis + "'), 'WERTE', 'JAHRESBEGINN', '" +
                f.beginn + "'), 'QxVerarbeitungDATEV.DBI')");
    SCOPED_TRACE(std::string(f.von) + "-" + f.bis + " " + f.beginn);
    EXPECT_EQ(meldungen_.substr(0, 33), std::to_string(f.koepfe.size() + 1) + " DATEV-Datei(en) wurden erstellt")
        << meldungen_ << output_;
    EXPECT_EQ(meldungen_.find("; je Wirtschaftsjahr") != std::string::npos, *f.hinweis != 0) << meldungen_;
    if (*f.hinweis) {
      EXPECT_NE(meldungen_.find(f.hinweis), std::string::npos) << meldungen_;
    }
    // January's revaluation of 31 December lies outside a batch of 2025:
    // it goes with the batch's first day, and the clerk is told.
    EXPECT_EQ(meldungen_.find("Periode 2025/01 Belegdatum 31.12.2024 -> 01.01.2025") != std::string::npos,
              std::string(f.beginn) != "20230701")
        << meldungen_;
    for (std::size_t i = 0; i < f.koepfe.size(); ++i)
      EXPECT_EQ(lies({"kopf", datei("EXTF_DEMO_BUCH_00" + std::to_string(i + 1) + ".CSV")}), f.koepfe[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(datei("EXTF_DEMO_BUCH_00" + std::to_string(f.koepfe.size() + 1) + ".CSV")));
    // The master data go with the fiscal year of the range's end.
    const std::string konto = os::test::readFile(datei("EXTF_DEMO_KONTO_001.CSV")).substr(0, 120);
    EXPECT_NE(konto.find(std::string(";1234567;12345;") + (std::string(f.beginn) == "20230701" ? "20240701" : "20250101") + ";"),
              std::string::npos)
        << konto;
  }
}

// DATEV's field rules for the voucher fields: Belegfeld 1 letters, digits
// and $ & % * + - / only, at most 36; Belegfeld 2 at most 12.  A value
// that breaks them is cut to them in the file, and the closing message
// names each changed line with its value before and after.
TEST_F(DatevCsv, VoucherFieldsKeepDatevsRulesAndTheChangedLinesAreNamed) {
  exportieren("OPENPERIODE(2025, 1, ''), BUCH->(DBGOTOP(), DBEVAL({|| RLOCK(), BUCH->BEL_NR := 'KA 2025.01_' + CHR(132), "
              "DBUNLOCK()}, {|| TRIM(BEL_NR) == 'KA-2025-01'})), CLOSEPERIODE(), "
              "INIWrite(INISet(INISet(INIRead('QxVerarbeitungDATEV.DBI'), 'WERTE', 'PERIODE-VON', '2025/01'), 'WERTE', "
              "'PERIODE-BIS', '2025/01'), 'QxVerarbeitungDATEV.DBI')");
  const std::string buch = datei("EXTF_DEMO_BUCH_001.CSV");
  EXPECT_EQ(lies({"belege", buch}), "OK 22") << output_;
  const std::string b1 = "|" + lies({"spalte", buch, "Belegfeld 1"}) + "|", b2 = lies({"spalte", buch, "Belegfeld 2"}) + "|";
  EXPECT_NE(b1.find("|KA202501|"), std::string::npos) << b1;
  EXPECT_NE(b2.find("AR-US-2025-0|"), std::string::npos) << b2;
  // the message: a line of each change, by file and line
  EXPECT_NE(meldungen_.find("; nach DATEV-Feldregeln ge\xc3\xa4ndert: "), std::string::npos) << meldungen_;
  const std::string csv = os::test::readFile(buch);
  std::size_t zeile = 0;
  for (std::size_t p = 0, n = 1; p < csv.size() && !zeile; p = csv.find("\r\n", p) + 2, ++n)
    if (csv.compare(p, 2, "\r\n") != 0 && csv.substr(p, csv.find("\r\n", p) - p).find("\"KA202501\"") != std::string::npos)
      zeile = n;
  ASSERT_GT(zeile, 2u);
  EXPECT_NE(meldungen_.find("EXTF_DEMO_BUCH_001.CSV Zeile " + std::to_string(zeile) +
                            " Belegfeld 1 \"KA 2025.01_\xc3\xa4\" -> \"KA202501\""),
            std::string::npos)
      << meldungen_;
  EXPECT_NE(meldungen_.find(" Belegfeld 2 \"AR-US-2025-01\" -> \"AR-US-2025-0\""), std::string::npos) << meldungen_;
}

// A value too wide for its field of the intermediate table (a street of
// 40 characters in the 36 DATEV allows) is refused with the data-width
// error naming the table, the field and the field line; it is not cut,
// and no record is left for that address.
TEST_F(DatevCsv, AValueTooWideForItsFieldIsRefusedNamingTableFieldAndLine) {
  exportieren("ADR->(DBGOTOP(), RLOCK(), ADR->STR := REPLICATE('x', 40), DBUNLOCK())");
  EXPECT_NE(output_.find("DEMO_KONTO_001.DBF, field STRASSE, line 16 of KONTEN-FELDER"), std::string::npos) << output_;
  EXPECT_EQ(lies({"dbf", datei("DEMO_KONTO_001.DBF")}).substr(0, 2), "0|");
  EXPECT_FALSE(std::filesystem::exists(datei("EXTF_DEMO_KONTO_001.CSV")));
  EXPECT_NE(dbi().find("LETZTER-EXPORT = \"\""), std::string::npos);
}

// The split of the intermediate tables at nAnzDatenSaetze records: with 5
// per table the 24 lines of March fill four tables and 4 of a fifth,
// each record in its table once; the booking files follow the tables.
TEST_F(DatevCsv, TheTablesSplitAtTheirRecordCount) {
  auto r = evalM({"cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
                  "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss, cDatevDatei := 'T_BUCH', nDateiNr := 1, "
                  "nAnzDatenSaetze := 5, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1, nMandantenNr := 2, "
                  "cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
                  "aExcINI := INIRead('QxDATEV.INI'), aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})], "
                  "DATEV_BuchungenErmitteln('', ''), nDateiNr",
                  "AEVAL({1, 2, 3, 4, 5}, {|n| Datev_CSV(n)}), nAnzDateien"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "5");
  EXPECT_EQ(r[1], "5");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/T_BUCH_006.DBF")));
  const char* anzahl[] = {"5|", "5|", "5|", "5|", "4|"};
  for (int i = 1; i <= 5; ++i) {
    const std::string n = "00" + std::to_string(i);
    EXPECT_EQ(lies({"dbf", path("QX5/FIRMA1/T_BUCH_" + n + ".DBF").string()}).substr(0, 2), anzahl[i - 1]) << i;
    EXPECT_EQ(lies({"pruef", path("QX5/FIRMA1/EXTF_T_BUCH_" + n + ".CSV").string()}),
              std::string("kopf=EXTF;700;21;Buchungsstapel;12|namen=44|zeilen=") + anzahl[i - 1][0]);
  }
}

// Within a run a lookup sought before goes to its record by number: what
// follows it sees the account it stands on, although the counter account's
// lookup moved KTO in between.  The second voucher field looks the debit
// account up again and reads KTO's account number.
TEST_F(DatevCsv, AfterARunsLookupTheAccountAreaStandsOnTheAccountLookedUp) {
  auto r = evalM({"cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
                  "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss, cDatevDatei := 'K_BUCH', nDateiNr := 1, "
                  "nAnzDatenSaetze := 99999, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1, nMandantenNr := 2, "
                  "cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
                  "aExcINI := INIRead('QxDATEV.INI'), aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})], "
                  "aFelder[12] := 'BUCH->SOLL', aFelder[13] := '(DATEV_GetDatevKtoNr(BUCH->SOLL), KTO->KONTONR)', "
                  "DATEV_BuchungenErmitteln('', ''), nDateiNr"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(dbfPruefen("K_BUCH_001.DBF",
                       "falsch = [(x['BELEGFELD1'], x['BELEGFELD2']) for x in t if x['BELEGFELD1'].strip() != "
                       "x['BELEGFELD2'].strip()]\nprint(len(t), falsch[:3])\n"),
            "24 []\n");
}

// Field lines that are fixed values (a number, a text in double or single
// quotes) land in their own columns with the fields' formats beside the
// computed ones, in the intermediate table and in the EXTF_ file; a fixed
// value too wide for its field is refused as any value, naming its line,
// and leaves no record.
TEST_F(DatevCsv, FixedFieldValuesKeepTheirColumnsAndFormats) {
  const std::string lauf =
      "cp_datum := '15.04.2024', cVPeriode := '202403', cBPeriode := '202403', cKat := 'BUCHUNGEN', "
      "cDatevLaufwerk := cQXLaufwerk + cQXVerzeichniss, nDateiNr := 1, "
      "nAnzDatenSaetze := 99999, nAnzDateien := 0, cLetzterExport := '', nBeraterNr := 1, nMandantenNr := 2, "
      "cJahresBeginn := '20240101', nLngSachkonten := 4, cOhneBuchText := '', "
      "aExcINI := INIRead('QxDATEV.INI'), aFelder := aExcINI[ASCAN(aExcINI, {|s| s[1] == 'BUCHUNGEN-FELDER'})], ";
  auto r = evalM({lauf + "cDatevDatei := 'F_BUCH', aFelder[5] := '1.5', aFelder[13] := \"'AB'\", "
                         "aFelder[14] := '12.25', DATEV_BuchungenErmitteln('', ''), Datev_CSV(1), nAnzDateien"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(dbfPruefen("F_BUCH_001.DBF",
                       "x = t[0]\nprint(len(t), x['UMSATZ'] > 0, x['WKZ'], x['KURS'], x['BASISUMS'], x['KONTO'] > 0, "
                       "x['BELEGFELD2'], x['SKONTO'], x['KOST2'])\n"),
            "24 True EUR 1.5 0.0 True AB 12.25 0\n");
  const std::string csv = os::test::readFile(path("QX5/FIRMA1/EXTF_F_BUCH_001.CSV").string());
  std::vector<std::string> zeilen;
  for (std::size_t a = 0, e; (e = csv.find("\r\n", a)) != std::string::npos; a = e + 2) zeilen.push_back(csv.substr(a, e - a));
  ASSERT_EQ(zeilen.size(), 26u);
  std::vector<std::string> spalten;
  for (std::size_t a = 0, e = 0; e != std::string::npos; a = e + 1) {
    e = zeilen[2].find(';', a);
    spalten.push_back(zeilen[2].substr(a, e == std::string::npos ? e : e - a));
  }
  ASSERT_EQ(spalten.size(), 44u) << zeilen[2];
  EXPECT_EQ(spalten[2], "\"EUR\"");
  EXPECT_EQ(spalten[3], "1,500000");
  EXPECT_EQ(spalten[4], "");
  EXPECT_EQ(spalten[11], "\"AB\"");
  EXPECT_EQ(spalten[12], "12,25");
  EXPECT_FALSE(spalten[0].empty());
  EXPECT_FALSE(spalten[6].empty());

  evalM({lauf + "cDatevDatei := 'G_BUCH', aFelder[7] := '12', DATEV_BuchungenErmitteln('', '')"});
  EXPECT_NE(output_.find("G_BUCH_001.DBF, field WKZBASIS, line 6 of BUCHUNGEN-FELDER"), std::string::npos) << output_;
  EXPECT_EQ(lies({"dbf", path("QX5/FIRMA1/G_BUCH_001.DBF").string()}).substr(0, 2), "0|");
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// A run killed at any write leaves each EXTF_ file as the last complete run
// wrote it or as this run writes it whole, never a part of one: the files
// are written beside and renamed.  The kill points step through the run
// until one completes; after every kill the next run is killed again, and
// the last one, not killed, writes the new text.  (The run makes few
// writes: a table's pages go to the file when it is closed.)
TEST_F(DatevCsv, ARunKilledAtAnyWriteLeavesEveryEXTFFileWhole) {
  exportieren();
  const std::string buch = datei("EXTF_DEMO_BUCH_001.CSV"), konto = datei("EXTF_DEMO_KONTO_001.CSV");
  ASSERT_EQ(lies({"pruef", buch}).substr(0, 5), "kopf=") << output_;
  const std::string text =
      "cp_datum := '15.04.2024', c_hwahl := 'W/6', OPENPERIODE(2024, 3, ''), BUCH->(DBGOTOP(), DBEVAL({|| RLOCK(), "
      "BUCH->BUCH_TEXT := 'Neu', DBUNLOCK()}, {|| TRIM(BUCH_TEXT) == 'Ersatzteile'})), CLOSEPERIODE(), "
      "GuiTestScript({{'CLICK', 'Exportieren'}, 13}), QxVerarbeitungSchnittstelleDatev()";
  int abgebrochen = 0;
  bool fertig = false;
  for (int n = 1; n <= 200; ++n) {
    std::string out;
    const int code = qxeval({text}, out, {.mitFehlern = true, .umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    ASSERT_EQ(lies({"pruef", buch}), "kopf=EXTF;700;21;Buchungsstapel;12|namen=44|zeilen=24") << "killed at write " << n;
    // the first run's ten addresses, or none: no address changed since it
    const std::string k = lies({"pruef", konto});
    ASSERT_TRUE(k == "kopf=EXTF;700;16;Debitoren/Kreditoren;5|namen=47|zeilen=10" ||
                k == "kopf=EXTF;700;16;Debitoren/Kreditoren;5|namen=47|zeilen=0")
        << "killed at write " << n << ": " << k;
    const std::string texte = lies({"spalte", buch, "Buchungstext"});
    EXPECT_TRUE(texte.find("Ersatzteile") != std::string::npos || texte.find("|Neu|") != std::string::npos ||
                texte.rfind("Neu|", 0) == 0)
        << n << ": " << texte;
    if (code != 137) {
      fertig = true;
      EXPECT_EQ(code, 0) << out;
      break;
    }
    ++abgebrochen;
  }
  EXPECT_TRUE(fertig);
  EXPECT_GT(abgebrochen, 5);
  // The text the last run wrote.
  const std::string texte = lies({"spalte", buch, "Buchungstext"});
  EXPECT_EQ(texte.find("Ersatzteile"), std::string::npos) << texte;
}

}  // namespace
}  // namespace qx::fibu::test
