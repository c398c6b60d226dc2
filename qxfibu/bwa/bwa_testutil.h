// What the tests of the business evaluations share: the opening of the
// catalogue in a qxeval run and the steps run inside the open demo
// evaluation 01 through the line list.
#pragma once

#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::fibu::bwa::test {

// The demo company with its evaluation 01 only: the demo's evaluations 02
// and 03 (catalogue records, families, column condition and chart) taken
// away, for tests that number new evaluations from 02 on.  Before kOrdner.
inline constexpr const char* kNurKurzBWA =
    "cO := cQXLaufwerk + cQXVerzeichniss, DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ28SYS', 'NURK', .F.), "
    "NURK->(DBEVAL({|| NURK->(DBDELETE())}, {|| NURK->(RECNO()) > 1})), NURK->(__DBPACK()), NURK->(DBCLOSEAREA()), "
    "AEVAL({'QXZ2802', 'QXZ2803'}, {|b| AEVAL(DIRECTORY(cO + b + '*.*'), {|f| FERASE(cO + f[1])})}), "
    "FERASE(cO + 'QXLISTEBWA.DBI'), INFO->(DBEVAL({|| IF(INFO->ART == 'Z8' .AND. LEFT(INFO->KEY1, 2) $ '02 03', "
    "(INFO->(RLOCK()), INFO->(DBDELETE()), INFO->(DBUNLOCK())), nil)})), .T.";

// The company folder in cO, the catalogue open, the result list aR.
inline constexpr const char* kOrdner = "cO := cQXLaufwerk + cQXVerzeichniss, opendbf('QXBWASYS'), aR := {}, .T.";

// Steps run inside the open demo evaluation nr: each EVAL adds its result
// to aR, then Esc leaves the line list.
inline std::string imOffenen(int nr, const std::vector<std::string>& schritte, const std::string& danach = "") {
  std::string s = "GuiTestScript({";
  for (const auto& t : schritte) s += t + ", ";
  return s + "27}), BWASYS->(DBGOTO(" + std::to_string(nr) + ")), z28_sys(-1)" + (danach.empty() ? "" : ", " + danach) +
         ", aR";
}
// The same inside evaluation 01.
inline std::string imOffenen(const std::vector<std::string>& schritte, const std::string& danach = "") {
  return imOffenen(1, schritte, danach);
}
// One step: the expression's value goes to aR.
inline std::string schritt(const std::string& ausdruck) { return "{'EVAL', \"AADD(aR, " + ausdruck + ")\"}"; }

// Evaluation 02's workbook as openpyxl reads it: the sheet names, the
// title, the chart sheet's two values ("%.2f|%.2f") and whether its labels
// are the data sheet's first two column headings, and the chart's kind,
// series count and title.
inline std::string mappeZwei(const std::string& datei) {
  return os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "wb=openpyxl.load_workbook(sys.argv[1]); wv=openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
      "print(sorted(wb.sheetnames))\n"
      "d=wv['BWAEX']; c=wv['Chart-Werte']\n"
      "print(d['B1'].value)\n"
      "print('%.2f|%.2f' % (c['B3'].value, c['B4'].value), c['A3'].value == d['B2'].value, c['A4'].value == d['C2'].value)\n"
      "k=wb['Chart']._charts[0]\n"
      "print(k.tagname, len(k.series), k.title.tx.rich.p[0].r[0].t)\" '" +
      datei + "' 2>&1");
}
// What mappeZwei gives for the demo's evaluation 02 whose chart line holds
// the values werte ("%.2f|%.2f").
inline std::string mappeZweiErwartet(const std::string& werte) {
  return "['BWAEX', 'Chart', 'Chart-Werte']\nErfolgsrechnung nach Kostenstellen\n" + werte + " True True\npieChart 1 BWA\n";
}

// The line numbers of the open evaluation in record order.
inline constexpr const char* kSnrs = "(aS := {}, BWA->(DBEVAL({|| AADD(aS, ALLTRIM(SNR))})), aS)";

}  // namespace qx::fibu::bwa::test
