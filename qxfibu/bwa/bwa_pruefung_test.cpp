// The standard template and the completeness check on the demo company:
// template "1" imported into a new evaluation line by line with its
// assignments, the refusals (too many lines, a template beyond 500 lines)
// and the members that name no line; the check's rows against hand-derived
// cases and, for the unassigned accounts, against an oracle in Python that
// reads the chart, the assignments and the period totals itself; the PDF
// read back by pdftotext and the spreadsheet by openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::kOrdner;
using test::schritt;

class BWAPruefung : public fibu::test::FibuDemo {
 protected:
  // Steps inside evaluation nr (opened from the catalogue), then Esc.
  static std::string inBWA(int nr, const std::vector<std::string>& schritte) {
    std::string s = "GuiTestScript({";
    for (const auto& t : schritte) s += t + ", ";
    return s + "27}), BWASYS->(DBGOTO(" + std::to_string(nr) + ")), z28_sys(-1), aR";
  }
  std::string py(const std::string& skript) {
    const std::string datei = path("pruefung.py").string();
    os::test::writeFile(datei, skript);
    return os::test::shellOutput("cd '" + path("QX5").string() + "' && /usr/bin/python3 '" + datei + "' 2>&1");
  }
};

// A new evaluation 02 with its one line.
constexpr const char* kNeue = "GuiTestScript({'Vorlage', {'CLICK', 'Speichern'}, 27}), BWASYS->(DBGOTO(1)), z28_sys(28)";
// The lines (number, kind, text) and the assignments (line, kind, account,
// cost centre, sign) of the open evaluation.
constexpr const char* kZeilen =
    "(aS := {}, BWA->(DBEVAL({|| AADD(aS, ALLTRIM(SNR) + ART + TRIM(BEZEICH))})), aS)";
constexpr const char* kZuord =
    "(aS := {}, BWAZE->(DBEVAL({|| AADD(aS, ALLTRIM(SNR) + ART + TRIM(KONTONR) + '/' + ALLTRIM(KST) + ZUORD_VZ)}, "
    "{|| !EMPTY(SNR)})), aS)";

TEST_F(BWAPruefung, TheTemplateGivesHeadingsLinesGroupSumsClosingSumsAndTheResult) {
  const auto l = eval({test::kNurKurzBWA, kOrdner, kNeue,
                       // Old entered values and references of line 1 must not reach the new line 1.
                       inBWA(2, {"{'EVAL', \"BWALE->(DBAPPEND()), BWALE->SNR := '    1', BWALE->SPALTE := '01', "
                                 "BWALE->BETRAG := 5, BWAAND->(DBAPPEND()), BWAAND->SNR := '    1'\"}",
                                 schritt("z28_def(1, 'Z_STD')"), "{'CLICK', 'Speichern'}", schritt(kZeilen),
                                 schritt(kZuord), schritt("BWASYS->LFDNR"),
                                 schritt("BWALE->(LASTREC()) + BWAAND->(LASTREC())")}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{1,{\"1 Erl\xC3\xB6se\",\"22Erl\xC3\xB6se 19 %\",\"32Erl\xC3\xB6se 7 %\",\"43Umsatzerl\xC3\xB6se\","
            "\"52Gew\xC3\xA4hrte Skonti\",\"63Summe Erl\xC3\xB6se\",\"7 Material\",\"82Wareneingang\","
            "\"92Erhaltene Skonti\",\"103Summe Material\",\"11 Personal\",\"122L\xC3\xB6hne und Geh\xC3\xA4lter\","
            "\"133Summe Personal\",\"14 Raum\",\"152Raumkosten\",\"163Summe Raum\",\"17 sonstige Kosten\","
            "\"182B\xC3\xBCrobedarf\",\"193Summe sonstige Kosten\",\"203Betriebsergebnis\"},"
            // The group sum takes lines 2 and 3; the closing sum takes the group sum
            // and line 5, not 2 and 3 a second time; of the personnel accounts only
            // 4120 is in the chart, 4100 gives nothing.
            "{\"228400/ \",\"328300/ \",\"43/2+\",\"43/3+\",\"528736/ \",\"63/4+\",\"63/5+\",\"823400/ \","
            "\"923736/ \",\"103/8+\",\"103/9+\",\"1224120/ \",\"133/12+\",\"1524200/ \",\"15K4200/100 \",\"15K4200/200 \","
            "\"163/15+\",\"1824930/ \",\"193/18+\",\"203/6+\",\"203/10+\",\"203/13+\",\"203/16+\",\"203/19+\"},20,0}")
      << output_;
}

TEST_F(BWAPruefung, TheTemplateIsRefusedOnAFilledEvaluationAndBeyondFiveHundredLinesAndNamesLooseMembers) {
  const auto l = eval(
      {test::kNurKurzBWA, kOrdner,
       // Template 2: a total over a section that comes later; template 3: 501 lines.
       "DBUSEAREA(.T., 'DBFNTX', cO + 'QXBWA', 'V', .F.), V->(ORDLISTADD(cO + 'QXBWA')), V->(ORDLISTADD(cO + 'QXBWA1')), "
       "V->(DBAPPEND()), V->NR := '2', V->ART := 'BE', V->BER_NR := '00001', V->TEXT := 'Gesamt', V->SUMME_JN := 'J', "
       "V->(DBAPPEND()), V->NR := '2', V->ART := 'SU', V->BER_NR := '00001', V->SUM_NR := '00002', V->VZ := '+', "
       "V->(DBAPPEND()), V->NR := '2', V->ART := 'BE', V->BER_NR := '00002', V->TEXT := 'Erl' + CHR(148) + 'se', "
       "V->(DBAPPEND()), V->NR := '2', V->ART := 'NR', V->BER_NR := '00002', V->BWA_NR := '00001', V->TEXT := 'Gruppe', "
       "V->SUMME_JN := 'J', "
       "V->(DBAPPEND()), V->NR := '2', V->ART := 'SU', V->BER_NR := '00002', V->BWA_NR := '00001', V->SUM_NR := '00007', "
       "V->(DBAPPEND()), V->NR := '3', V->ART := 'BE', V->BER_NR := '00001', V->TEXT := 'Lang', "
       "AEVAL(ARRAY(499), {|x, i| V->(DBAPPEND()), V->NR := '3', V->ART := 'NR', V->BER_NR := '00001', "
       "V->BWA_NR := STRZERO(i, 5)}), V->(DBCLOSEAREA()), .T.",
       kNeue,
       // On the demo evaluation with six lines: refused, nothing changed.
       test::imOffenen({schritt("z28_def(1, 'Z_STD')"), "{'CLICK', 'Ok'}", schritt("BWA->(LASTREC())")}),
       // Template 3 on the new one: refused; Esc in the mask: nothing; template 2 names its loose members.
       inBWA(2, {schritt("z28_def(1, 'Z_STD')"), "'3'", "{'CLICK', 'Speichern'}", "13",
                 schritt("BWA->(LASTREC())"), schritt("z28_def(1, 'Z_STD')"), "27", schritt("BWA->(LASTREC())"),
                 schritt("z28_def(1, 'Z_STD')"), "'2'", "{'CLICK', 'Speichern'}", "13", schritt(kZeilen),
                 schritt(kZuord)}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // 01 keeps its six lines; on 02 template 3 and Esc change nothing; of
  // template 2 the total and the group sum keep kind 3 without members, the
  // closing sum takes the group sum (whose line record has no sign).
  EXPECT_EQ(l[l.size() - 2], "{1,6,1,1,1,1,1,{\"13Gesamt\",\"2 Erl\xC3\xB6se\",\"33Gruppe\",\"43Summe Erl\xC3\xB6se\"},"
                             "{\"43/3 \"}}")
      << output_;
  const std::string log = l.back();
  EXPECT_NE(log.find("QXMENU: FI $STDBWA"), std::string::npos) << log;
  EXPECT_NE(log.find("ergibt 501 Zeilen"), std::string::npos) << log;
  EXPECT_NE(log.find("Summenglieder ohne Zeile (nicht \xC3\xBC" "bernommen): Gesamt: 00002, Gruppe: 00007"),
            std::string::npos)
      << log;
}

// The oracle: the general-ledger accounts of the chart that no line of 01
// assigns (kinds "2" of the line or "K" records of a kind-"2" line), each
// "3" when a period of a period-range column carries a non-zero balance
// (QXBWASUM of the period folder, else QXKTOSUM), excluded accounts as
// whole numbers; then the check's own rows of codes 2 and 3.
constexpr const char* kOrakel = R"(
from dbfread import DBF
import os
d = 'FIRMA1/'
rd = lambda f: list(DBF(f, encoding='cp850', char_decode_errors='replace'))
s = lambda v: (v or '').strip()
konten = [s(r['KONTONR']) for r in rd(d + 'QXKTO.DBF') if r['ART'] == 'S' and s(r['KONTONR'])]
zeilen = {r['SNR']: r for r in rd(d + 'QXZ2801.DBF')}
belegt = set()
for z in rd(d + 'QXZ2801Z.DBF'):
    l = zeilen.get(z['SNR'])
    if l is None or l['EINGABE'] == 'J':
        continue
    art = l['ART'] if not s(z['SPALTE']) else z['ART']
    if art == '2':
        belegt.add(s(z['KONTONR']))
aus = set(w for w in AUSGRENZUNG.replace(',', ' ').split())
perioden = sorted((s(r['KEY1'])[:6], s(r['TEXT1'])) for r in rd(d + 'QXINFO.DBF') if r['ART'] == 'P0')
werte = set()
for sp in rd(d + 'QXZ2801S.DBF'):
    if sp['ART'] != '2':
        continue
    for p, ordner in perioden:
        if not (sp['VONART'][:6] <= p <= sp['BISART'][:6]):
            continue
        pf = ordner.replace('\\', '/').lstrip('/')
        pf = pf[pf.index('FIRMA1'):] + '/'
        f = pf + 'QXBWASUM.DBF' if os.path.exists(pf + 'QXBWASUM.DBF') else pf + 'QXKTOSUM.DBF'
        if not os.path.exists(f):
            continue
        for r in rd(f):
            k = s(r['KONTONR'])
            if k not in aus and (r['HABEN'] or 0) - (r['SOLL'] or 0) != 0:
                werte.add(k)
erwartet = sorted(('3' if k in werte else '2') + k for k in konten if k not in belegt)
gefunden = sorted(r['ART'] + s(r['KONTONR']) for r in rd('TEMP/BWAUNDEFKONTO.DBF') if r['ART'] in '23' and not s(r['KST']))
print('GLEICH' if erwartet == gefunden else 'ANDERS', len(erwartet))
if erwartet != gefunden:
    print(erwartet)
    print(gefunden)
for r in rd('TEMP/BWAUNDEFKONTO.DBF'):
    print('ROW', r['ART'] + '|' + s(r['KONTONR']) + '|' + s(r['KST']) + '|' + s(r['SNR']))
)";

// Assignments that make every code: 8300 on lines 2 and 4, 4200 whole on
// line 4 and with cost centre 100 on line 5, 9999 and the debtor 10000 on
// line 5, 3400 only with its cost centre 100 on line 3; periods 202403 and
// 202404 have totals of the computation with cost centre 200 on 3400.
constexpr const char* kVorbereitung =
    "AEVAL({{'    4', '2', '8300', ''}, {'    5', 'K', '4200', '100'}, {'    5', '2', '9999', ''}, "
    "{'    5', '2', '10000', ''}, {'    3', 'K', '3400', '100'}}, {|a| BWAZE->(DBAPPEND()), BWAZE->SNR := a[1], "
    "BWAZE->ART := a[2], BWAZE->KONTONR := a[3], BWAZE->KST := a[4]}), BWAZE->(DBCOMMIT()), "
    "AEVAL({'202403', '202404'}, {|p| QxFibuTabelle('QXBWASUM', cO + p + '\\'), "
    "DBUSEAREA(.T., 'DBFNTX', cO + p + '\\QXBWASUM', 'S3', .F.), S3->(DBAPPEND()), S3->KONTONR := '3400', "
    "S3->KST := '200', S3->SOLL := 10, S3->(DBCLOSEAREA())}), "
    "cAusgKonten := '12000, 1000'";

TEST_F(BWAPruefung, TheCheckListsEveryCodeAndItsUnassignedAccountsMatchTheOracle) {
  const auto l = eval({kOrdner, "cBWAUndefAusgabe := 'DATEI'",
                       test::imOffenen({"{'EVAL', \"" + std::string(kVorbereitung) + "\"}",
                                        "{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'123456'", "{'CLICK', 'Drucken'}",
                                        schritt("BWAZE->(INDEXKEY(0))"), schritt("BWA->(INDEXORD())")}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"snr+spalte+art+kontonr+kst\",1}") << output_;
  std::string o = kOrakel;
  o = "AUSGRENZUNG = '12000, 1000'\n" + o;
  const std::string r = py(o);
  EXPECT_NE(r.find("GLEICH"), std::string::npos) << r;
  for (const char* zeile :
       {"ROW 4|8300||2\n", "ROW 4|8300||4\n", "ROW 1|8400||2\n", "ROW 1|3400|100|3\n",
        "ROW 4|4200||4\n", "ROW 4|4200|100|5\n", "ROW 1|4930||5\n", "ROW 5|9999||5\n", "ROW 5|10000||5\n",
        "ROW 6|3400|200|\n", "ROW 2|1000||\n", "ROW 3|1200||\n"})
    EXPECT_NE(r.find(zeile), std::string::npos) << zeile << r;
  // 3400 named on line 3 with its cost centre 100: that pair, no second row
  // for the whole account.
  EXPECT_EQ(r.find("|3400||"), std::string::npos) << r;
  // The print: the rows of the print kinds with their texts, and the periods
  // read from the account totals.
  const std::string pdf =
      os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/BWAUNDEF.PDF").string() + "' - 2>&1");
  for (const char* t : {"Undefinierte Konten/KST", "In BWA mehrmals definiert", "Fehlerhafte Konten (nicht vorhanden)",
                        "In BWA nicht definiert ( mit Werte )", "Kostenstelle in BWA nicht definiert (mit Werte)",
                        "9999", "-> 5. B", "Ohne BWA-Berechnung, Werte aus den Kontensummen: 01/2024, 02/2024, 05/2024"})
    EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf << output_;
  EXPECT_EQ(pdf.find("03/2024"), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("04/2024"), std::string::npos) << pdf;
}

TEST_F(BWAPruefung, TheSpreadsheetHoldsThePrintKindsOnlyAndEscAndAMissingTemplateWriteNothing) {
  const auto l = eval({kOrdner,
                       test::imOffenen({"{'EVAL', \"BWAZE->(DBAPPEND()), BWAZE->SNR := '    5', BWAZE->ART := '2', "
                                        "BWAZE->KONTONR := '9999', z28_def(1, 'UNDEF')\"}", "27",
                                        schritt("FILE(cQXTemp + 'BWAUNDEFKONTO.DBF')"),
                                        "{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'45'", "{'CLICK', 'Excel'}", "13",
                                        "{'EVAL', \"FERASE(cO + 'QXZ28U.DBF'), z28_def(1, 'UNDEF')\"}",
                                        "{'CLICK', 'Drucken'}", "13"}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{.f.}") << output_;
  EXPECT_NE(l.back().find("QXZ28U.DBF fehlt"), std::string::npos) << l.back();
  const std::string xlsx = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
      "print(sorted(set(str(ws.cell(r, 1).value) for r in range(2, ws.max_row + 1) if ws.cell(r, 1).value)))\" '" +
      path("QX5/FIRMA1/EXCEL.XLSX").string() + "' 2>&1");
  // Print kinds 4 and 5 only: the demo evaluation assigns each account
  // once, 9999 is no account.
  EXPECT_EQ(xlsx, "['5']\n") << xlsx << output_;
}

TEST_F(BWAPruefung, TheResultListSortsExcludesAndDeletesOnlyTheChosenFaultyAssignment) {
  const auto l = eval(
      {kOrdner, "cBWAUndefAusgabe := 'DATEI'",
       test::imOffenen(
           {"{'EVAL', \"BWAZE->(DBAPPEND()), BWAZE->SNR := '    5', BWAZE->ART := '2', BWAZE->KONTONR := '9999'\"}",
            "{'EVAL', \"z28_def(1, 'UNDEF')\"}", "'125'", "{'CLICK', 'Drucken'}",
            "{'EVAL', \"DBUSEAREA(.T., 'DBFNTX', cBWADatei + 'U', 'BWAUN', .F.), BWAZE->(ORDLISTCLEAR()), "
            "BWAZE->(ORDLISTADD(cQXTemp + 'zwiz28u')), .T.\"}",
            // F7 on the first row, F8 over 4000 to 4999.
            schritt("(BWAUN->(DBGOTO(1)), z28_UDisp(-6), BWAUN->AUSGRENZEN + STR(ATAIL(aFuncTastaturFolge), 6))"),
            schritt("(BWAUN->(DBGOTO(1)), z28_UDisp(-6), '[' + BWAUN->AUSGRENZEN + ']')"),
            schritt("z28_UDisp(-7)"), "'4000'", "13", "'4999'", "{'CLICK', 'Speichern'}",
            schritt("(aS := {}, BWAUN->(DBEVAL({|| AADD(aS, TRIM(KONTONR))}, {|| AUSGRENZEN == 'J'})), aS)"),
            // F1: from code 2, the excluded after the others.
            schritt("(z28_UDisp(28), BWAUN->(TRIM(KONTONR) + ART + WERTE))"), "{'CLICK', '2 nicht def.'}",
            "{'CLICK', 'Ja'}",
            // F5 before F2 deletes nothing; F2 chooses the assignment of 9999, F5 blanks it.
            schritt("(BWAUN->(DBEVAL({|| nil}, {|| .T.}, {|| TRIM(KONTONR) <> '9999'})), z28_UDisp(-4), "
                    "BWAZE->(LASTREC()))"),
            schritt("(z28_UDisp(-1), z28_UDisp(-4), nN := 0, BWAZE->(DBEVAL({|| nN++}, {|| TRIM(KONTONR) == '9999'})), nN)"),
            "13",
            "{'EVAL', \"BWAUN->(DBCLOSEAREA())\"}"}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // After F1 from code 2 with the excluded behind: 0320 (code 2) first; F8
  // excluded 4830 too; F5 before F2 keeps the eleven assignments; after F2
  // the one of 9999 goes.  The line's accounts include the cost reports'
  // 4210 and 4650 of the demo's March.
  EXPECT_EQ(l[l.size() - 2],
            "{\"J 65576\",\"[ ]\",1,{\"4120\",\"4200\",\"4210\",\"4650\",\"4830\",\"4910\",\"4930\"},\"03202 \",11,0}")
      << output_;
}

// The recording of one assignment and the adding of a cost-centre pair,
// called by name on result tables of the clerk's own, once through an
// index on the account and once in record order.  Lines 1 to 3 in BWA;
// 4200, 8300 and 3400 start unassigned.
constexpr const char* kTabellen =
    "cU := cQXTemp + 'T_UN', cK := cQXTemp + 'T_UK', cL := cQXTemp + 'T_L', "
    "DBCREATE(cU, {{'KONTONR', 'C', 7, 0}, {'KST', 'C', 10, 0}, {'ART', 'C', 1, 0}, {'SNR', 'C', 5, 0}, "
    "{'WERTE', 'C', 1, 0}}), DBCREATE(cK, {{'KONTONR', 'C', 7, 0}, {'KST', 'C', 10, 0}, {'ART', 'C', 1, 0}}), "
    "DBCREATE(cL, {{'SNR', 'C', 5, 0}}), DBUSEAREA(.T., 'DBFNTX', cU, 'BWAUN', .F.), "
    "DBUSEAREA(.T., 'DBFNTX', cK, 'BWAUNKST', .F.), DBUSEAREA(.T., 'DBFNTX', cL, 'BWA', .F.), "
    "AEVAL({1, 2, 3}, {|n| BWA->(DBAPPEND()), BWA->SNR := STR(n, 5)}), "
    "AEVAL({'4200', '8300', '3400'}, {|k| BWAUN->(DBAPPEND()), BWAUN->KONTONR := k, BWAUN->ART := '2'}), "
    "BWAUNKST->(DBAPPEND()), BWAUNKST->KONTONR := '3400', BWAUNKST->KST := '200', BWAUNKST->ART := '1', .T.";
constexpr const char* kIndexe =
    "BWAUN->(ORDCREATE(cU, , 'kontonr+kst+snr')), BWAUNKST->(ORDCREATE(cK, , 'kontonr+kst+art')), .T.";

TEST_F(BWAPruefung, OneAssignmentIsRecordedByNameInTheResultTableAsTheCheckRecordsIt) {
  for (bool index : {true, false}) {
    SCOPED_TRACE(index ? "indexed" : "record order");
    const auto l = eval(
        {kTabellen, index ? kIndexe : ".T.",
         // line, account, cost centre
         "aR := {}, AEVAL({{1, '8300', ''}, {2, '8300', ''}, {1, '9999', ''}, {1, '3400', '100'}, {2, '4200', ''}, "
         "{3, '4200', '100'}, {2, '8300', ''}}, {|a| BWA->(DBGOTO(a[1])), DBSELECTAREA('BWA'), "
         "AADD(aR, STR(z28_Usetz(a[2], a[3]), 1) + ALIAS())}), aR",
         "(aS := {}, BWAUN->(DBEVAL({|| AADD(aS, TRIM(KONTONR) + '|' + TRIM(KST) + '|' + ALLTRIM(SNR) + '|' + ART)})), "
         "ASORT(aS), aS)"});
    ASSERT_EQ(l.size(), 4u) << output_;
    EXPECT_EQ(l[2], "{\"0BWAUN\",\"0BWAUN\",\"0BWAUN\",\"0BWAUN\",\"0BWAUN\",\"0BWAUN\",\"0BWAUN\"}") << output_;
    // 8300 on two lines (the second time on line 2 counts once): two rows
    // "4"; 9999 is no account; 3400 named first with a cost centre keeps
    // "2" and shows it; 4200 whole on line 2 and with 100 on line 3: "4".
    EXPECT_EQ(l[3], "{\"3400|100|1|2\",\"4200|100|3|4\",\"4200||2|4\",\"8300||1|4\",\"8300||2|4\",\"9999||1|5\"}")
        << output_;
  }
}

TEST_F(BWAPruefung, ACostCentrePairIsAddedByNameOnceAndNeverBlank) {
  for (bool index : {true, false}) {
    SCOPED_TRACE(index ? "indexed" : "record order");
    const auto l = eval(
        {kTabellen, index ? kIndexe : ".T.",
         "AEVAL({{'4200', '100'}, {'4200', '100'}, {'4200', ''}, {'4200', '*'}, {'3400', '200'}, {'3400', '100'}}, "
         "{|a| z28_KSTUndefsetz(a[1], a[2])}), .T.",
         "(aS := {}, BWAUNKST->(DBEVAL({|| AADD(aS, TRIM(KONTONR) + '|' + TRIM(KST) + '|' + ART)})), ASORT(aS), aS)"});
    ASSERT_EQ(l.size(), 4u) << output_;
    // The pair 3400/200 was there already (with "1"): it stays one row.
    EXPECT_EQ(l[3], "{\"3400|100| \",\"3400|200|1\",\"4200|*| \",\"4200|100| \"}") << output_;
  }
}

// The cost-centre table filled by name from the assignments of a small
// evaluation of its own: line 1 (kind "2") with 4200 and its cost centre
// 100, 4930 without cost centres, 8400 that demands none, 9999 that the
// chart lacks, and in column 02 3400 of its own; line 2 (kind "0") group G1
// over the cost centres 200 to 300, and again from 150, which the code
// table lacks; line 3 (kind "A") cost centre 400; line 4 holds entered
// values.  G1 is 4600 (with cost centres) and 4700 (without).
constexpr const char* kKstBWA =
    "IF(SELECT('KTO') > 0, KTO->(DBCLOSEAREA()), nil), IF(SELECT('INFO') > 0, INFO->(DBCLOSEAREA()), nil), "
    "cT := cQXTemp, DBCREATE(cT + 'U_L', {{'SNR', 'C', 5, 0}, {'ART', 'C', 1, 0}, {'EINGABE', 'C', 1, 0}}), "
    "DBUSEAREA(.T., 'DBFNTX', cT + 'U_L', 'BWA', .F.), AEVAL({{'2', ' '}, {'0', ' '}, {'A', ' '}, {'2', 'J'}}, "
    "{|a, i| BWA->(DBAPPEND()), BWA->SNR := STR(i, 5), BWA->ART := a[1], BWA->EINGABE := a[2]}), "
    "DBCREATE(cT + 'U_S', {{'SPALTE', 'C', 2, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'U_S', 'BWASP', .F.), "
    "AEVAL({'01', '02'}, {|c| BWASP->(DBAPPEND()), BWASP->SPALTE := c}), "
    "DBCREATE(cT + 'U_Z', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'KONTONR', 'C', 7, 0}, "
    "{'KST', 'C', 10, 0}, {'KST2', 'C', 10, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'U_Z', 'BWAZE', .F.), "
    "AEVAL({{1, '  ', '2', '4200', '', ''}, {1, '  ', 'K', '4200', '100', ''}, {1, '  ', '2', '4930', '', ''}, "
    "{1, '  ', '2', '8400', '', ''}, {1, '  ', '2', '9999', '', ''}, {1, '02', '2', '3400', '', ''}, "
    "{2, '  ', '0', 'G1', '200', '300'}, {2, '  ', '0', 'G1', '150', '300'}, {3, '  ', 'A', '', '400', ''}, "
    "{4, '  ', '2', '3400', '', ''}, {4, '  ', 'K', '3400', '999', ''}}, {|a| BWAZE->(DBAPPEND()), "
    "BWAZE->SNR := STR(a[1], 5), BWAZE->SPALTE := a[2], BWAZE->ART := a[3], BWAZE->KONTONR := a[4], "
    "BWAZE->KST := a[5], BWAZE->KST2 := a[6]}), BWAZE->(ORDCREATE(cT + 'U_Z', , 'snr+spalte+art+kontonr+kst')), "
    "DBCREATE(cT + 'U_K', {{'ART', 'C', 1, 0}, {'KONTONR', 'C', 7, 0}, {'KST_JN', 'C', 1, 0}, "
    "{'BWA_GRUPPE', 'C', 7, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'U_K', 'KTO', .F.), "
    "AEVAL({{'S', '3400', 'J', ''}, {'S', '4200', 'J', ''}, {'S', '4600', 'J', 'G1'}, {'S', '4700', 'N', 'G1'}, "
    "{'S', '4930', 'J', ''}, {'S', '8400', 'N', ''}, {'D', '10000', 'J', ''}}, {|a| KTO->(DBAPPEND()), "
    "KTO->ART := a[1], KTO->KONTONR := a[2], KTO->KST_JN := a[3], KTO->BWA_GRUPPE := a[4]}), "
    "KTO->(ORDCREATE(cT + 'U_K1', , 'kontonr')), KTO->(ORDCREATE(cT + 'U_K2', , 'art+kontonr')), "
    "DBCREATE(cT + 'U_I', {{'ART', 'C', 2, 0}, {'KEY1', 'C', 15, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'U_I', 'INFO', .F.), "
    "AEVAL({'100', '200', '300', '400'}, {|k| INFO->(DBAPPEND()), INFO->ART := 'KO', INFO->KEY1 := k}), "
    "INFO->(DBAPPEND()), INFO->ART := 'P0', INFO->KEY1 := '202401', INFO->(ORDCREATE(cT + 'U_I', , 'art+key1')), "
    "DBCREATE(cT + 'U_U', {{'KONTONR', 'C', 7, 0}, {'KST', 'C', 10, 0}, {'ART', 'C', 1, 0}}), "
    "DBUSEAREA(.T., 'DBFNTX', cT + 'U_U', 'BWAUNKST', .F.), BWAUNKST->(ORDCREATE(cT + 'U_U', , 'kontonr+kst+art')), "
    "KTO->(ORDLISTCLEAR()), KTO->(ORDLISTADD(cT + 'U_K1')), KTO->(ORDLISTADD(cT + 'U_K2')), .T.";

TEST_F(BWAPruefung, TheCostCentreTableIsFilledByNameFromEveryAssignment) {
  const auto l = eval({kKstBWA, "z28_UndefKST()",
                       "(aS := {}, BWAUNKST->(DBEVAL({|| AADD(aS, TRIM(KONTONR) + '|' + TRIM(KST) + '|' + ART)})), "
                       "ASORT(aS), aS)"});
  ASSERT_EQ(l.size(), 3u) << output_;
  EXPECT_EQ(l[1], "0") << output_;
  // 3400 of column 02 covers every cost centre, so does 4930; line 4 and
  // the range from 150 give nothing.
  EXPECT_EQ(l[2], "{\"3400|*| \",\"3400|400| \",\"4200|100| \",\"4200|400| \",\"4600|200| \",\"4600|300| \","
                  "\"4600|400| \",\"4930|*| \",\"4930|400| \"}")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
