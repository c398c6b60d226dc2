// The check the batch and association payment tests share: every item's
// paid parts equal its payment history.
#pragma once

#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// QXRECH and QXALTR of the company folder against QXBZAHL, read by
// dbfread: "OK" when every item's paid parts (BIS_ZAHL, BIS_SKONTO,
// BIS_GUT, BIS_SONS) equal the sums of its history lines, else the items
// that differ, then "OK".
inline std::string historieAbweichung(const std::string& firma) {
  const std::string skript =
      "from dbfread import DBF\nimport sys, collections\n"
      "d = sys.argv[1]\nh = collections.defaultdict(lambda: [0.0] * 4)\n"
      "for r in DBF(d + '/QXBZAHL.DBF', encoding='cp850'):\n"
      "    k = (r['ART'], r['FART'], r['NUMMER'].strip(), r['KONTONR'].strip())\n"
      "    for i, f in enumerate(('BETRAG', 'SKONTO', 'GUTSCHRIFT', 'SONSTIGES')): h[k][i] += r[f] or 0\n"
      "for t in ('QXRECH', 'QXALTR'):\n"
      "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
      "        if not r['NUMMER'].strip() or r['FART'] == 'Z': continue\n"
      "        k = (r['ART'], r['FART'], r['NUMMER'].strip(), r['KONTONR'].strip())\n"
      "        p = [r[f] or 0 for f in ('BIS_ZAHL', 'BIS_SKONTO', 'BIS_GUT', 'BIS_SONS')]\n"
      "        if any(abs(a - b) > 0.004 for a, b in zip(p, h[k])): print(t, k, p, h[k])\n"
      "print('OK')\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, firma}, out, false);
  return out;
}

}  // namespace qx::fibu::test
