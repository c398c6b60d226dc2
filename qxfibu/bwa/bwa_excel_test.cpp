// The spreadsheet output of the demo evaluation 01 computed over a journal
// written here: the data table, and the script the bridge program would
// run (title and headings as literals even with quotes in them, fonts by
// line kind, the chart sheet), the closing template's sum formulas, and in
// unattended production the result checked before "DATEI ERSTELLT".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::schritt;

// January's journal: 4930 debit 100 on cost centre 100, 8400 credit 200.
const char* kJournalExcel =
    "cP := cQXLaufwerk + cQXVerzeichniss, DBUSEAREA(.T., 'DBFNTX', cP + '202401\\QXBUCH', 'J', .F.), J->(__DBZAP()), "
    "bZ := {|s, h, b, k| J->(DBAPPEND()), J->SOLL := s, J->HABEN := h, J->BETRAG := b, J->KST := k, "
    "J->PERIODE := '202401', J->BEL_DAT := '20240115', J->(DBUNLOCK())}, EVAL(bZ, '4930', '1200', 100, '100'), "
    "EVAL(bZ, '1200', '8400', 200, '200'), J->(DBCLOSEAREA()), .T.";

// Inside the open evaluation: a title with both kinds of quotes, the line
// "Betriebsergebnis" (snr 6) as chart line over columns 01 and 03, the
// files in the temp folder, the closing template with the sum formulas of
// line 6, every column put out.
const std::string kVorbereitenExcel =
    "(BWASYS->UEBERSCHR := 'Erfolg ' + CHR(34) + '2024' + CHR(34) + ' o' + CHR(39) + 'k', "
    "INISet(aBWADBI, 'CHART-01', 'BWA-ZEILE', '6'), INISet(aBWADBI, 'CHART-01', 'SPALTE-01', 'J'), "
    "INISet(aBWADBI, 'CHART-01', 'SPALTE-03', 'J'), "
    "z28_berech(.F., .F., .F., .F.), aDruckSpalte := {}, "
    "BWASP->(DBEVAL({|| AADD(aDruckSpalte, {0, '', TRIM(BEZEICH), 'BWA->F' + SPALTE, RECNO()})})), .T.)";

// The spreadsheet definition: the files in the temp folder, the closing
// template with the sum formulas of line 6 into row 8, columns B to D.
const char* kIniExcel =
    "[EXCEL]\r\n"
    "DBF-DATEI     = cQXTemp + \"BWAEX.DBF\"\r\n"
    "SCRIPT-DATEI  = cQXTemp + \"BWA.QXS\"\r\n"
    "DBF-SUM-DATEI = cQXTemp + \"BWASUMEX.DBF\"\r\n"
    "GESAMT        = (BWA->(DBGOTO(6)), z28_SumExc(\"8\", \"3\", 4), \"\")\r\n";

// The workbook as openpyxl reads it: the sheet names; the title and the
// first and last column headings of the data sheet; the sum line's row,
// text, formula and cached value of column B, and whether column D's
// cached sum is the sum of the cells above; the chart sheet's two rows of
// headings and values (column D's the sum line's); the chart's kind,
// series and title.
std::string mappeLesen(const std::string& datei) {
  return os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "wb=openpyxl.load_workbook(sys.argv[1]); wv=openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
      "print(sorted(wb.sheetnames))\n"
      "d=wb['BWAEX']; dv=wv['BWAEX']\n"
      "print(d['B1'].value, d['B2'].value, d['D2'].value, sep='|')\n"
      "r=[i for i in range(3, d.max_row + 1) if str(d.cell(i, 1).value).strip() == 'Betriebsergebnis'][0]\n"
      "print(r, d.cell(r, 1).value.strip(), d.cell(r, 2).value, '%g' % dv.cell(r, 2).value, "
      "round(dv.cell(r, 4).value - sum(dv.cell(i, 4).value for i in range(4, r)), 2) == 0, sep='|')\n"
      "c=wv['Chart-Werte']\n"
      "print(c['A3'].value, '%g' % c['B3'].value, c['A4'].value, c['B4'].value == dv.cell(r, 4).value, sep='|')\n"
      "k=wb['Chart']._charts[0]\n"
      "print(k.tagname, len(k.series), k.title.tx.rich.p[0].r[0].t)\" '" +
      datei + "' 2>&1");
}

// What mappeLesen gives for the workbook of evaluation 01 over that
// journal.
const char* const kMappe =
    "['BWAEX', 'Chart', 'Chart-Werte']\n"
    "Erfolg \"2024\" o'k|Monat|Differenz\n"
    "8|Betriebsergebnis|=+SUM(B4:B7)|100|True\n"
    "Monat|100|Differenz|True\n"
    "pieChart 1 BWA\n";

class BWAExcel : public fibu::test::FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    std::ofstream(path("QX5/FIRMA1/QXEXCEL_BWA.INI"), std::ios::binary) << kIniExcel;
  }
};

TEST_F(BWAExcel, TheScriptQuotesEveryTextAndAddsTheChartSheet) {
  const auto l = eval({kOrdner, kJournalExcel,
                       imOffenen({schritt(kVorbereitenExcel), schritt("z28_excel()"), "13",
                                  schritt("(DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BWAEX', 'EX', .T., .T.), aW := {}, "
                                          "EX->(DBEVAL({|| AADD(aW, TRIM(BEZEICH) + '|' + LTRIM(STR(F01, 10, 2)))})), "
                                          "EX->(DBCLOSEAREA()), aW)")}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // No bridge program installed: the interpreter serves as it and keeps
  // the workbook beside the script.
  EXPECT_NE(l.back().find("/QX5/TEMP/BWA.XLSX"), std::string::npos) << l.back();
  // openpyxl reads the title, the sum line's cached values under their
  // formulas, and the chart over the chart sheet's values.
  const std::string x = mappeLesen(path("QX5/TEMP/BWA.XLSX").string());
  EXPECT_EQ(x, kMappe) << x;
  // The headings row blank, then each line with its indentation and value.
  EXPECT_EQ(l[l.size() - 2],
            "{.t.,0,{\"|0.00\",\"Kurz-BWA|0.00\",\"Umsatzerl\xC3\xB6se|200.00\",\"Wareneinsatz|0.00\",\"Raumkosten|0.00\","
            "\"B\xC3\xBCrobedarf|-100.00\",\"Betriebsergebnis|100.00\"}}")
      << output_;
  // Line 6 (the sum, sheet row 8) over lines 2 to 5 (rows 4 to 7); the
  // chart over columns 01 and 03 from the chart line's row.
  EXPECT_EQ(os::test::readFile(path("QX5/TEMP/BWA.QXS")),
            "USE R:\\QX5\\TEMP\\BWAEX.DBF\r\n"
            "RANGE {\"A1:CZ2\",\"VALUE\",\"\"}\r\n"
            "RANGE {\"B1:H1\",\"MergeCells\",.t.}\r\n"
            "RANGE {\"B1\",\"HorizontalAlignment\",4}\r\n"
            "RANGE {\"B1\",\"VALUE\",\"Erfolg \"+CHR(34)+\"2024\"+CHR(34)+\" o'k\"}\r\n"
            "RANGE {\"B1\",\"FONT\",\"Bold\",.t.}\r\n"
            "RANGE {\"B1\",\"FONT\",\"Size\",16}\r\n"
            "RANGE {\"B2\",\"VALUE\",\"Monat\"}\r\n"
            "RANGE {\"B2\",\"HorizontalAlignment\",3}\r\n"
            "RANGE {\"C2\",\"VALUE\",\"Jahr\"}\r\n"
            "RANGE {\"C2\",\"HorizontalAlignment\",3}\r\n"
            "RANGE {\"D2\",\"VALUE\",\"Differenz\"}\r\n"
            "RANGE {\"D2\",\"HorizontalAlignment\",3}\r\n"
            "RANGE {\"A2:D2\",\"FONT\",\"Bold\",.t.}\r\n"
            "RANGE {\"A2:D2\",\"FONT\",\"Size\",12}\r\n"
            "RANGE {\"A8:D8\",\"FONT\",\"Underline\",2}\r\n"
            "RANGE {\"A8:D8\",\"FONT\",\"Bold\",.t.}\r\n"
            "RANGE {\"A8\",\"HorizontalAlignment\",4}\r\n"
            "RANGE {\"B8\",\"VALUE\",\"=+SUMME(B4:B7)\"}\r\n"
            "RANGE {\"C8\",\"VALUE\",\"=+SUMME(C4:C7)\"}\r\n"
            "RANGE {\"D8\",\"VALUE\",\"=+SUMME(D4:D7)\"}\r\n"
            "AUTOFIT {\"A:D\"}\r\n"
            "SHEETS {\"Add\",\"Name\",\"Chart-Werte\"}\r\n"
            "RANGE {\"A3\",\"Value\",\"=BWAEX!B2\"}\r\n"
            "RANGE {\"B3\",\"Value\",\"=BWAEX!B8\"}\r\n"
            "RANGE {\"A4\",\"Value\",\"=BWAEX!D2\"}\r\n"
            "RANGE {\"B4\",\"Value\",\"=BWAEX!D8\"}\r\n"
            "CHART {\"Chart-Werte\",\"A3:B4\",\"BWA\",\"Chart\"}\r\n");
}


// Unattended production: the workbook counts as made only when the bridge
// ended with 0 and the file is there; then the copy instruction goes to the
// request file and the status says "DATEI ERSTELLT", else "FEHLER" and no
// instruction.  The bridge here is a stand-in that writes the workbook or
// not and ends with the code given.
TEST_F(BWAExcel, UnattendedTheResultIsCheckedBeforeItIsReportedMade) {
  struct Fall {
    bool schreibt;
    int code;
    bool erstellt;
  };
  const std::string ziel = path("QX5/FIRMA1/QXZ2801.XLS");
  for (const Fall& f : {Fall{true, 0, true}, Fall{false, 0, false}, Fall{true, 3, false}}) {
    std::filesystem::remove_all(path("QX5/HOSTING"));
    std::filesystem::remove(ziel);
    std::filesystem::create_directories(path("QXFIBU/QXEXCEL"));
    const std::string bruecke = path("QXFIBU/QXEXCEL/QXEXCEL.EXE");
    std::ofstream(bruecke) << "#!/bin/sh\n" << (f.schreibt ? "echo x > '" + ziel + "'\n" : "") << "exit " << f.code << "\n";
    std::filesystem::permissions(bruecke, std::filesystem::perms::owner_all);
    const auto l = eval({kOrdner, kJournalExcel,
                         imOffenen({schritt(kVorbereitenExcel),
                                    schritt("(cp_sbnr := '001', aHostingIni := {}, "
                                            "INISet(aHostingIni, 'START', 'DATEI', 'R:\\AUS\\BWA.XLS'), z28_excel())")})});
    ASSERT_FALSE(l.empty()) << output_;
    const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
    const std::string run = std::filesystem::exists(path("QX5/HOSTING/BWA_001.RUN"))
                                ? os::test::readFile(path("QX5/HOSTING/BWA_001.RUN"))
                                : std::string();
    EXPECT_EQ(os::test::readFile(path("QX5/TEMP/BWA.QXS")).rfind("VISIBLE OFF\r\nUSE ", 0), 0u);
    EXPECT_NE(os::test::readFile(path("QX5/TEMP/BWA.QXS")).find("SAVEAS R:\\QX5\\FIRMA1\\QXZ2801.XLS\r\n"),
              std::string::npos);
    if (f.erstellt) {
      EXPECT_NE(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_EQ(run, "R:\\QX5\\FIRMA1\\QXZ2801.XLS = R:\\AUS\\BWA.XLS\r\n") << crt;
    } else {
      EXPECT_EQ(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_NE(crt.find("FEHLER: Datei R:\\QX5\\FIRMA1\\QXZ2801.XLS nicht erstellt"), std::string::npos) << crt;
      EXPECT_EQ(run, "") << run;
    }
  }
}

// Unattended production without a bridge program: the interpreter stands
// in and writes the XLSX format, so the workbook asked for as QXZ2801.XLS
// is QXZ2801.XLSX, and that is what the request file names, to the wanted
// name with the same extension.  A script line that fails leaves no
// workbook reported: "FEHLER", no instruction, and an older workbook of the
// same name is gone rather than taken for the new one.  No box waits: the
// interpreter's message is a line of the status file.
TEST_F(BWAExcel, UnattendedTheInterpretersWorkbookIsReportedUnderItsOwnKind) {
  struct Fall {
    const char* gesamt;  // the closing template
    bool erstellt;
  };
  const std::string xlsx = path("QX5/FIRMA1/QXZ2801.XLSX");
  for (const Fall& f : {Fall{"(BWA->(DBGOTO(6)), z28_SumExc(\"8\", \"3\", 4), \"\")", true},
                        Fall{"\"RANGE {1}\"", false}}) {
    SCOPED_TRACE(f.gesamt);
    std::filesystem::remove_all(path("QX5/HOSTING"));
    std::ofstream(xlsx) << "von gestern";
    std::string ini = kIniExcel;
    ini = ini.substr(0, ini.find("GESAMT")) + "GESAMT        = " + f.gesamt + "\r\n";
    std::ofstream(path("QX5/FIRMA1/QXEXCEL_BWA.INI"), std::ios::binary) << ini;
    const auto l = eval({kOrdner, kJournalExcel,
                         imOffenen({schritt(kVorbereitenExcel),
                                    schritt("(cp_sbnr := '001', aHostingIni := {}, "
                                            "INISet(aHostingIni, 'START', 'DATEI', 'R:\\AUS\\BWA.xls'), z28_excel())")}),
                         "GuiTestLog()"});
    ASSERT_FALSE(l.empty()) << output_;
    // No box waits for anyone on the host.
    EXPECT_EQ(l.back().find("QxMsgBox"), std::string::npos) << l.back();
    const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
    const std::string run = std::filesystem::exists(path("QX5/HOSTING/BWA_001.RUN"))
                                ? os::test::readFile(path("QX5/HOSTING/BWA_001.RUN"))
                                : std::string();
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXZ2801.XLS")));
    if (f.erstellt) {
      EXPECT_NE(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_EQ(run, "R:\\QX5\\FIRMA1\\QXZ2801.XLSX = R:\\AUS\\BWA.xlsx\r\n") << crt;
      const std::string x = mappeLesen(xlsx);
      EXPECT_EQ(x, kMappe) << x;
    } else {
      EXPECT_EQ(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_NE(crt.find("FEHLER: Datei R:\\QX5\\FIRMA1\\QXZ2801.XLSX nicht erstellt (Exit-Code 1)"), std::string::npos)
          << crt;
      EXPECT_NE(crt.find("EXCEL: FEHLER: Zeile RANGE {1}"), std::string::npos) << crt;
      EXPECT_EQ(run, "") << run;
      EXPECT_FALSE(std::filesystem::exists(xlsx));
    }
  }
}

}  // namespace
}  // namespace qx::fibu::bwa
