// The independent readers of a SEPA file in the tests: xmllint against the
// bank's schema, and a Python reader that adds the amounts of every block
// against its NbOfTxs and CtrlSum and checks every IBAN and BIC with
// python3-stdnum.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {

// The folder of the bank's schemas: shared/data/sepa beside the source
// tree (as CI lays it), else the team's shared folder.
inline std::string sepaSchemaOrdner() {
  for (const std::string& d : {std::string(QX_SOURCE_DIR) + "/../shared/data/sepa", std::string("/work/shared/data/sepa")})
    if (std::ifstream(d + "/pain.001.003.03.xsd")) return d;
  return "shared/data/sepa (not found)";
}

// "OK" or xmllint's complaint.
inline std::string sepaSchemaPruefung(const std::string& datei, bool lastschrift) {
  const std::string xsd = sepaSchemaOrdner() + (lastschrift ? "/pain.008.003.02.xsd" : "/pain.001.003.03.xsd");
  std::string out;
  const int rc = os::test::runProgram({"xmllint", "--noout", "--schema", xsd, datei}, out);
  return rc == 0 ? std::string("OK") : "xmllint " + std::to_string(rc) + ": " + out;
}

// One line: "n=<count> sum=<sum> blocks=<SeqTp or TRF per block>" when the
// group header and every block agree with their transactions and every IBAN
// and BIC passes stdnum, else "FAIL ..." naming the first difference.
inline std::string sepaSummen(const std::string& datei) {
  static const char* skript = R"(
import sys
from decimal import Decimal
import xml.etree.ElementTree as ET
from stdnum import iban, bic
root = ET.parse(sys.argv[1]).getroot()
ns = root.tag[:root.tag.index('}') + 1]
def t(e, name): return [x.text for x in e.iter(ns + name)]
msg = root[0]
grp = msg.find(ns + 'GrpHdr')
total = Decimal(0); count = 0; blocks = []; fail = []
for pmt in msg.findall(ns + 'PmtInf'):
    tx = [x for x in pmt if x.tag in (ns + 'CdtTrfTxInf', ns + 'DrctDbtTxInf')]
    s = sum((Decimal(a) for a in t(pmt, 'InstdAmt')), Decimal(0))
    if int(pmt.find(ns + 'NbOfTxs').text) != len(tx): fail.append('block count')
    if Decimal(pmt.find(ns + 'CtrlSum').text) != s: fail.append('block sum %s != %s' % (pmt.find(ns + 'CtrlSum').text, s))
    seq = pmt.find('.//' + ns + 'SeqTp')
    blocks.append(seq.text if seq is not None else pmt.find(ns + 'PmtMtd').text)
    total += s; count += len(tx)
if int(grp.find(ns + 'NbOfTxs').text) != count: fail.append('group count')
if Decimal(grp.find(ns + 'CtrlSum').text) != total: fail.append('group sum')
for i in t(root, 'IBAN'):
    if not iban.is_valid(i) or i != i.strip().upper(): fail.append('IBAN ' + i)
for b in t(root, 'BIC'):
    if not bic.is_valid(b) or b != b.strip().upper(): fail.append('BIC ' + b)
print(('FAIL ' + '; '.join(fail)) if fail else 'n=%d sum=%s blocks=%s' % (count, total, ','.join(blocks)))
)";
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/summen.py", skript);
  std::string out;
  os::test::runProgram({"/usr/bin/python3", t.path() + "/summen.py", datei}, out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace qx::fibu::test
