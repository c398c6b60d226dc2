// The cost accounting's reports on the demo company without its bookings,
// with master data and journal lines of the test's own in 2024/03: the
// frame's variants, the cost-centre report's print kinds, split keys and
// group kinds, the cost-unit report, the list of undefined cost types,
// their print (pdftotext) and spreadsheets (the data tables by dbfread,
// the workbooks by openpyxl), the selection memory and the company's own
// master tables after a consolidated run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::test {
namespace {

std::string zahl(double d) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", d);
  return b;
}

struct Zeile {
  const char* soll;
  const char* haben;
  double betrag;
  const char* stSH;
  double steuer;
  const char* kst;
  const char* ktraeger;
  const char* beleg;
};

std::string buchung(const Zeile& z) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\202403\\', opendbf('QXBUCH', 'T'), T->(DBAPPEND()), ") +
         "T->PERIODE := '202403', T->SOLL := '" + z.soll + "', T->HABEN := '" + z.haben +
         "', T->BETRAG := " + zahl(z.betrag) + ", T->ST_SH := '" + z.stSH + "', T->ST_BETRAG := " + zahl(z.steuer) +
         ", T->KST := '" + z.kst + "', T->KTRAEGER := '" + z.ktraeger + "', T->BEL_NR := '" + z.beleg +
         "', T->BEL_DAT := '20240315', T->BUCH_TEXT := 'Text " + z.beleg + "', T->(DBCOMMIT()), closedbf('T')";
}

// 119.00 with 19.00 tax on the debit side on 100; the same cost type on
// both sides of 200; the split cost centre 900 (60/40 to 100 and 200);
// cost units P-1000 and the ten characters ABCDEFGHIJ; an account that is
// no cost type (70000, 1200).
const Zeile kZeilen[] = {
    {"4930", "70000", 119, "S", 19, "100", "", "ER-1"},  {"4930", "1200", 100, "", 0, "200", "", "ER-2"},
    {"1200", "4930", 100, "", 0, "200", "", "ER-3"},     {"4930", "1200", 100.05, "", 0, "900", "", "ER-4"},
    {"4210", "1200", 50, "", 0, "100", "P-1000", "ER-5"}, {"4210", "1200", 20, "", 0, "", "ABCDEFGHIJ", "ER-6"},
    {"4210", "1200", 30, "", 0, "", "4800", "ER-7"},
};

// The master data: the cost types 4210 (type T2) and 4930 (T1) with the
// type names, 4650 without group, the cost centre 900 split 60/40, the
// cost-centre group VERW of 100, the cost-type groups PERS (4930) and
// ALLE (4210, 4930), the cost units; one cost-journal line of 25.00 on
// 4930, 100 and P-1000.
const char* kStamm =
    "KLR_OpenDBF(), AEVAL({{'4210', 'T2', ''}, {'4650', '', ''}, {'4930', 'T1', ''}, {'9999', '', '20231231'}}, "
    "{|a| IF(KOART->(DBSEEK(PADR(a[1], 7))), KOART->(RLOCK()), (KOART->(DBAPPEND()), KOART->NUMMER := a[1], "
    "KOART->BEZEICH := 'Art ' + a[1])), KOART->TYPE := a[2], KOART->BISDAT := a[3], KOART->(DBUNLOCK())}), "
    "IF(KOSTELLE->(DBSEEK(PADR('900', 8))), nil, (KOSTELLE->(DBAPPEND()), KOSTELLE->NUMMER := '900', "
    "KOSTELLE->BEZEICH := 'Umlage', KOSTELLE->(DBUNLOCK()))), "
    "AEVAL({{'P-1000', 'Projekt Messe'}, {'ABCDEFGHIJ', 'Zehn Zeichen'}, {'4800', 'Vier-Acht'}}, {|a| "
    "IF(KOTRAEGER->(DBSEEK(PADR(a[1], 10))), nil, (KOTRAEGER->(DBAPPEND()), KOTRAEGER->NUMMER := a[1], "
    "KOTRAEGER->BEZEICH := a[2], KOTRAEGER->(DBUNLOCK())))}), "
    "AEVAL({{'S', 'VERW', 'Verwaltung'}, {'A', 'PERS', 'Personal'}, {'A', 'ALLE', 'Alle Kosten'}}, {|a| "
    "KOGRUPPE->(DBAPPEND()), KOGRUPPE->ART := a[1], KOGRUPPE->NUMMER := a[2], KOGRUPPE->BEZEICH := a[3], "
    "KOGRUPPE->(DBUNLOCK())}), "
    "AEVAL({{'S', 'VERW', '100'}, {'A', 'PERS', '4930'}, {'A', 'ALLE', '4210'}, {'A', 'ALLE', '4930'}}, {|a| "
    "ZUORD->(DBAPPEND()), ZUORD->ART := a[1], ZUORD->KEY1 := a[2], ZUORD->KEY2 := a[3], ZUORD->(DBUNLOCK())}), "
    "INFO->(DBSETORDER(1)), AEVAL({{'KO', '900', '', 'Umlage', 'Aufteilung'}, {'K1', '900', '100', '60.00', ''}, "
    "{'K1', '900', '200', '40.00', ''}, {'YT', 'T1', '', 'Sachkosten', ''}, {'YT', 'T2', '', 'Personal', ''}}, "
    "{|a| INFO->(DBAPPEND()), INFO->ART := a[1], INFO->KEY1 := a[2], INFO->KEY2 := a[3], INFO->TEXT1 := a[4], "
    "INFO->TEXT2 := a[5], INFO->(DBUNLOCK())}), "
    "cPeriode := '202403', cSperre := '', KLR_OPENPERIODE(0, .T.), BUCH->(DBAPPEND()), BUCH->PERIODE := '202403', "
    "BUCH->SOLL := '4930', BUCH->KST := '100', BUCH->KTRAEGER := 'P-1000', BUCH->BETRAG := 25, "
    "BUCH->BEL_NR := 'K000001', BUCH->(DBCOMMIT()), KLR_CLOSEPERIODE(), .T.";

// The rows of a dbf as "field=value ..." of the named fields.
const char* kZeilenPy = R"PY(
import sys
from dbfread import DBF
felder = sys.argv[2].split(',')
for r in DBF(sys.argv[1], encoding='cp850'):
    print(' '.join(('%.2f' % r[f]) if isinstance(r[f], float) else str(r[f]).strip() or '-' for f in felder))
)PY";

class KostenBerichte : public OhneBuchungen<firma::test::FirmaDemo> {
 protected:
  // The master data and lines, then the texts.
  std::vector<std::string> mit(const std::vector<std::string>& danach) {
    std::vector<std::string> t = {"cp_sbnr := '001', cp_datum := '15.03.2024', " + std::string(kStamm)};
    for (const Zeile& z : kZeilen) t.push_back(buchung(z));
    t.insert(t.end(), danach.begin(), danach.end());
    return eval(t);
  }
  // A run of the report's print function for the variant (the frame's
  // privates as the chooser leaves them), the mask's steps before
  // Speichern; the code -5 print or -3 spreadsheet.
  static std::string ini(const std::string& bericht) {
    return bericht == "UNDEF" ? "QXLISTE_KLR_UNDEF" : "QXLISTE_KLR_" + bericht;
  }
  static std::string vorher(const std::string& bericht, const std::string& variante, long long code) {
    return "aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), cKLRAusgabe := 'DATEI', "
           "aDruckListe := INIRead(cQXLaufwerk + cQXVerzeichniss + '" + ini(bericht) + ".INI'), "
           "aDruckDBI := INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"202403\"' + CHR(13) + "
           "CHR(10) + 'SPALTE-PERIODE-BIS = \"202403\"' + CHR(13) + CHR(10)), nDruckWahl := " +
           std::to_string(code) + ", cDruckNr := '" + variante + "', opendbf('QXFIRMA', 'FIRMA'), ";
  }
  static std::string druck(const std::string& bericht, const std::string& variante, long long code,
                           const std::string& schritte = "") {
    return vorher(bericht, variante, code) + "GuiTestScript({" + schritte + (schritte.empty() ? "" : ", ") +
           "{'CLICK', 'Speichern'}, 13}), " + ini(bericht) + "Druck()";
  }
  // The rows in the table's own order; sorted (the work tables, whose
  // order is their index's), the lines sorted as texts.
  std::vector<std::string> zeilen(const std::string& datei, const std::string& felder, bool sortiert = false) {
    os::test::writeFile(path("zeilen.py").string(), kZeilenPy);
    std::istringstream in(os::test::shellOutput("/usr/bin/python3 '" + path("zeilen.py").string() + "' '" +
                                                path(datei).string() + "' " + felder + " 2>&1"));
    std::vector<std::string> r;
    for (std::string l; std::getline(in, l);) r.push_back(l);
    if (sortiert) std::sort(r.begin(), r.end());
    return r;
  }
  static std::string alle(const std::vector<std::string>& z) {
    std::string s;
    for (const auto& l : z) s += l + "\n";
    return s;
  }
  std::string pdf(const std::string& datei) {
    return os::test::shellOutput("pdftotext -layout '" + path(datei).string() + "' - 2>&1");
  }
};

TEST_F(KostenBerichte, SingleLinesAreNetOfTaxSignedAndSplitToTheReceivers) {
  const auto l = mit({druck("KST", "01", -5) + ", 'fertig'"});
  ASSERT_GE(l.size(), 1u) << output_;
  // 100's T1 lines (the ledger's net 100.00, the share 60.03 of 900's
  // 100.05, the cost journal's 25.00), its T2 line, then 200's; 900 itself
  // gets nothing, the other accounts are no cost types.
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KST.DBF", "KST,TYPE,KONTONR,BETRAG,BELEGNR,PERIODE,FIRMANR,TYPEBEZ,KSTBEZ", true)),
            "100 T1 4930 100.00 ER-1 03/24 1 Sachkosten Verwaltung Büro\n"
            "100 T1 4930 25.00 K000001 03/24 1 Sachkosten Verwaltung Büro\n"
            "100 T1 4930 60.03 ER-4 03/24 1 Sachkosten Verwaltung Büro\n"
            "100 T2 4210 50.00 ER-5 03/24 1 Personal Verwaltung Büro\n"
            "200 T1 4930 -100.00 ER-3 03/24 1 Sachkosten Vertrieb Innendienst\n"
            "200 T1 4930 100.00 ER-2 03/24 1 Sachkosten Vertrieb Innendienst\n"
            "200 T1 4930 40.02 ER-4 03/24 1 Sachkosten Vertrieb Innendienst\n")
      << output_;
  const std::string p = pdf("QX5/TEMP/KLR_KST.PDF");
  EXPECT_NE(p.find("KLR-Kostenstellenbericht Einzelbuchungen je Kostenstelle"), std::string::npos) << p;
  EXPECT_NE(p.find("Perioden 2024/03-2024/03"), std::string::npos) << p;
  EXPECT_NE(p.find("275,05"), std::string::npos) << p;  // the total
}

TEST_F(KostenBerichte, SumsPerGroupFollowTheGroupKindAndTheSplitOff) {
  // 02 with cost-centre groups: only 100 is in a group (VERW).
  const auto a = mit({druck("KST", "02", -5) + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KST.DBF", "GRUPPE,KST,KONTONR,BETRAG,GRUPPEBEZ", true)),
            "VERW 100 4210 50.00 Verwaltung\n"
            "VERW 100 4930 185.03 Verwaltung\n")
      << output_;
  // 03 with cost-type groups ("2" typed into the group kind) and the split
  // switched off: 4930 in PERS and ALLE, 4210 in ALLE, each with its whole
  // amount; 200's two lines make 0.00; 900 keeps its 100.05.
  const auto b = eval({druck("KST", "03", -5, "13, 13, 13, 13, 13, 13, 13, 13, '2', 13, 13, 'N'") + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KST.DBF", "GRUPPE,KST,TYPE,BETRAG,TYPEBEZ", true)),
            "ALLE 100 T1 125.00 Sachkosten\n"
            "ALLE 100 T2 50.00 Personal\n"
            "ALLE 200 T1 0.00 Sachkosten\n"
            "ALLE 900 T1 100.05 Sachkosten\n"
            "PERS 100 T1 125.00 Sachkosten\n"
            "PERS 200 T1 0.00 Sachkosten\n"
            "PERS 900 T1 100.05 Sachkosten\n")
      << output_;
}

TEST_F(KostenBerichte, TheCostUnitReportTakesEveryLineWithACostUnit) {
  // 01: the ledger's lines with a cost unit and the cost journal's; 02 with
  // its default cost-type groups.  The range "4" as a prefix takes 4800
  // but not P-1000.
  mit({druck("KTRAEGER", "01", -5) + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KTRAEGER.DBF", "KTRAEGER,KONTONR,BETRAG,KRBEZ", true)),
            "4800 4210 30.00 Vier-Acht\n"
            "ABCDEFGHIJ 4210 20.00 Zehn Zeichen\n"
            "P-1000 4210 50.00 Projekt Messe\n"
            "P-1000 4930 25.00 Projekt Messe\n")
      << output_;
  const std::string p = pdf("QX5/TEMP/KLR_KTRAEGER.PDF");
  EXPECT_NE(p.find("Einzelbuchungen je Kostentr"), std::string::npos) << p;
  EXPECT_NE(p.find("ABCDEFGHIJ"), std::string::npos) << p;
  EXPECT_NE(p.find("125,00"), std::string::npos) << p;  // the total
  eval({druck("KTRAEGER", "02", -5) + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KTRAEGER.DBF", "GRUPPE,KTRAEGER,KONTONR,BETRAG", true)),
            "ALLE 4800 4210 30.00\n"
            "ALLE ABCDEFGHIJ 4210 20.00\n"
            "ALLE P-1000 4210 50.00\n"
            "ALLE P-1000 4930 25.00\n"
            "PERS P-1000 4930 25.00\n")
      << output_;
  eval({druck("KTRAEGER", "01", -5, "13, 13, '4'") + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLR_KTRAEGER.DBF", "KTRAEGER,KONTONR,BETRAG", true)), "4800 4210 30.00\n") << output_;
}

TEST_F(KostenBerichte, TheSpreadsheetOfSingleLinesHasATypeAndACostCentreSubtotal) {
  mit({druck("KST", "01", -3) + ", 'fertig'"});
  EXPECT_EQ(alle(zeilen("QX5/TEMP/KLRXLS/KLRKST1.DBF", "KST,KONTONR,KONTOBEZ,BETRAG")),
            "- - - None\n"
            "100 4930 Bürobedarf 100.00\n"
            "100 4930 Bürobedarf 60.03\n"
            "100 4930 Bürobedarf 25.00\n"
            "- SUMME Type T1 None\n"
            "100 4210 Art 4210 50.00\n"
            "- SUMME Type T2 None\n"
            "- SUMME KST 100 None\n"
            "200 4930 Bürobedarf 100.00\n"
            "200 4930 Bürobedarf -100.00\n"
            "200 4930 Bürobedarf 40.02\n"
            "- SUMME Type T1 None\n"
            "- SUMME KST 200 None\n")
      << output_;
  // The subtotals over their blocks: row n + 1 shows record n.  A block
  // begins after the inner subtotal before it, so 200's first one takes in
  // the row of 100's subtotal, which a subtotal leaves out.
  EXPECT_EQ(mappeZellen(path("QX5/TEMP/KLRXLS/KLRKST.XLSX"), "I6,I8,I9,I13,I14"),
            "=SUBTOTAL(9,I3:I5)=185.03|=SUBTOTAL(9,I7:I7)=50.00|=SUBTOTAL(9,I3:I8)=235.03|"
            "=SUBTOTAL(9,I9:I12)=40.02|=SUBTOTAL(9,I10:I13)=40.02")
      << output_ << os::test::readFile(path("QX5/TEMP/KLRXLS/KLRKST.QXS"));
}

TEST_F(KostenBerichte, UndefinedCostTypesHaveNoGroupOrAValidityBeforeTheDate) {
  // 20240315: 9999 ended before it and has no group, 4650 has no group;
  // 4210 and 4930 have groups and no end.  With the date in the memory
  // 4930 ends after it (20251231) and stays out.
  mit({"KOART->(DBSEEK(PADR('4930', 7))), KOART->(RLOCK()), KOART->BISDAT := '20251231', KOART->(DBUNLOCK()), .T.",
       druck("UNDEF", "01", -5) + ", 'fertig'"});
  const std::string z = alle(zeilen("QX5/TEMP/KLR_UNDEF.DBF", "NUMMER,FIRMANR,GR_NR,GR_BEZ", true));
  EXPECT_NE(z.find("4210 1 ALLE Alle Kosten\n"), std::string::npos) << z;
  EXPECT_NE(z.find("4650 1 - -\n"), std::string::npos) << z;
  EXPECT_NE(z.find("9999 1 - -\n"), std::string::npos) << z;
  EXPECT_EQ(z.find("4930"), std::string::npos) << z;
  EXPECT_NE(pdf("QX5/TEMP/KLR_UNDEF.PDF").find("Stichtag 15.03.2024"), std::string::npos);
  // The spreadsheet: the same rows after the blank first record.
  eval({druck("UNDEF", "01", -3) + ", 'fertig'"});
  const auto x = zeilen("QX5/TEMP/KLRXLS/KLRUNDEF.DBF", "NUMMER,GR_NR");
  ASSERT_GE(x.size(), 4u) << output_;
  EXPECT_EQ(x[0], "- -");
  EXPECT_NE(alle(x).find("4210 ALLE\n"), std::string::npos) << alle(x);
}

// The frame: the variants up to the first gap, a missing INI named, a
// code other than -2, -3 and -5 doing nothing; Esc in the selection
// writes no memory; a print kind outside 01-03 is named and computes
// nothing.
TEST_F(KostenBerichte, TheFrameCountsVariantsAndAWrongPrintKindIsNamed) {
  const auto l = mit(
      {"FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXLISTE_KLR_UNDEF.INI'), GuiTestScript({13}), QXLISTE_KLR_UNDEF()",
       "GuiTestLog()",
       "GuiTestScript({{'EVAL', 'QxStrfile(STR(nMax, 2) + \"|\" + STR(ListeKLR_KST(-7), 1), \"R:\\\\N.TXT\", .F.)'}, "
       "27}), QXLISTE_KLR_KST()",
       "FERASE('QXLISTE_KLR_KST.DBI'), " + vorher("KST", "01", -5) +
           "GuiTestScript({27}), QXLISTE_KLR_KSTDruck(), FILE('QXLISTE_KLR_KST.DBI')",
       "aDruckListe := INIRead('[DRUCK-01]' + CHR(13) + CHR(10) + 'NAME = \"X\"' + CHR(13) + CHR(10) + "
       "'NR = \"04\"' + CHR(13) + CHR(10)), GuiTestScript({13}), QXLISTE_KLR_KSTDruck(), GuiTestLog()"});
  ASSERT_GE(l.size(), 5u) << output_;
  const std::size_t n = l.size();
  EXPECT_NE(l[n - 4].find("QXLISTE_KLR_UNDEF.INI  fehlt/falsch"), std::string::npos) << output_;
  EXPECT_EQ(os::test::readFile(path("N.TXT")), " 3|0") << output_;
  EXPECT_EQ(l[n - 2], ".f.") << output_;
  EXPECT_NE(l[n - 1].find("Druckart NR 04"), std::string::npos) << output_;
}

// F7 in a cost-centre field of the selection: the hierarchy lists from
// the main group; Enter three times takes the demo's cost centre 01001001
// into the field named.  A company number wider than its field stops the
// list with the data-width error; a temp folder where the work table
// cannot be made is named and nothing is listed.
TEST_F(KostenBerichte, TheCostCentreChoiceTheCompanyNumberWidthAndAnUnusableTempFolder) {
  const auto l = mit(
      {"c_hwahl := 'Y/C', cKSTVon := SPACE(8), n_lkey := -6, GuiTestScript({13, 13, 13}), "
       "STR(KLR_KST_NR('cKSTVon'), 1) + cKSTVon",
       "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXK_ART', 'ZWIWERTE', .T.), cBisDat := '20240315', "
       "KLR_Liste_Werte('R:\\QX5\\FIRMA1234\\'), 'weiter'",
       "closedbf('ZWIWERTE'), cQXTemp := 'R:\\NICHT\\DA\\', " + druck("UNDEF", "01", -5) +
           ", FILE('R:\\NICHT\\DA\\KLR_UNDEF.DBF')",
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 4u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 4], "\"301001001\"") << output_;
  EXPECT_NE(l[n - 3].find("Data width error"), std::string::npos) << output_;
  EXPECT_EQ(l[n - 2], ".f.") << output_;
  EXPECT_NE(l[n - 1].find("Verzeichnis " + path("NICHT/DA/KLR_UNDEF").string()), std::string::npos) << output_;
  EXPECT_NE(l[n - 1].find(" nicht benutzbar !"), std::string::npos) << output_;
}

// A consolidated run over both companies: FIRMA2's cost tables are
// FIRMA1's copy without the cost type 9999; afterwards the aliases are the
// current company's again, and the memory holds the companies.
TEST_F(KostenBerichte, AConsolidatedRunLeavesTheOwnMasterTablesOpen) {
  mit({"KLR_OpenDBF(), .T."});
  for (const auto& e : std::filesystem::directory_iterator(path("QX5/FIRMA1")))
    if (e.path().filename().string().rfind("QXK_", 0) == 0)
      std::filesystem::copy_file(e.path(), path("QX5/FIRMA2") / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  const auto l = eval({"KLR_OpenDBF(), KOART->(DBSEEK(PADR('9999', 7))), KOART->(RLOCK()), KOART->NUMMER := '9998', "
                       "KOART->(DBUNLOCK()), .T.",
                       "cp_datum := '15.03.2024', " + vorher("UNDEF", "01", -5) +
                           "aDruckDBI := INIRead('[DRUCK-01]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {1, 2}' + CHR(13) + "
                           "CHR(10)), GuiTestScript({{'CLICK', 'Speichern'}, 13}), QXLISTE_KLR_UNDEFDruck(), "
                           "KOART->(DBSEEK(PADR('9998', 7)))",
                       "INIFindOhne(INIRead('QXLISTE_KLR_UNDEF.DBI'), 'DRUCK-01', 'KONSOLDIERT')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[1], ".t.") << output_;
  EXPECT_EQ(l[2], "\"{1,2}\"") << output_;
  const std::string z = alle(zeilen("QX5/TEMP/KLR_UNDEF.DBF", "NUMMER,FIRMANR", true));
  EXPECT_NE(z.find("9998 1\n"), std::string::npos) << z;
  EXPECT_NE(z.find("9999 2\n"), std::string::npos) << z;
}

}  // namespace
}  // namespace qx::fibu::test
