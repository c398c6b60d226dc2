// Every account the demo's code records name lies in the demo's chart:
// the discount and tax accounts of the tax keys (and their EU accounts),
// the exchange accounts of the currencies, the transit accounts of the own
// bank's records, the fixed accounts, the accounts of the booking types and
// of the cash-book kinds.  Read by an independent dBase reader
// (python3-dbfread, code page 850) from the demo company, so a key that
// proposes an account the chart lacks (a write-off that cannot be booked)
// shows here.  The copy kept without the demo's bookings holds at least the
// discount accounts of every tax key.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

constexpr const char* kSkript = R"PY(
import sys
from dbfread import DBF
d = sys.argv[1] + '/'
kto = {r['KONTONR'].strip() for r in DBF(d + 'QXKTO.DBF', encoding='cp850') if r['ART'].strip()}
# per kind of code record: the fields that name an account (field, first characters)
felder = {'ST': [('TEXT4', 7), ('TEXT5', 7), ('TEXT7', 7)], 'FW': [('TEXT3', 7), ('TEXT4', 7)],
          'BK': [('TEXT4', 7)], 'BS': [('TEXT4', 7)], 'BL': [('TEXT4', 7)], 'G0': [('KEY2', 7)],
          'BA': [('TEXT3', 7), ('TEXT4', 7)], 'KB': [('TEXT2', 7)]}
genannt = 0
for r in DBF(d + 'QXINFO.DBF', encoding='cp850'):
    for f, n in felder.get(r['ART'], []):
        k = (r[f] or '')[:n].strip()
        if not k:
            continue
        genannt += 1
        if k not in kto:
            print('fehlt', r['ART'], r['KEY1'].strip(), f, k)
print('genannt', genannt)
)PY";

std::string pruefen(const std::string& firma) {
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/pruef.py", kSkript);
  std::string out;
  os::test::runProgram({"/usr/bin/python3", t.path() + "/pruef.py", firma}, out, true);
  return out;
}

TEST(DemoKonten, EveryAccountTheDefinitionsNameIsInTheChart) {
  const std::string out = pruefen(demoDaten(false) + "/FIRMA1");
  EXPECT_EQ(out.find("fehlt"), std::string::npos) << out;
  // the check saw the keys' accounts at all (the 7 % keys among them)
  const std::size_t g = out.find("genannt ");
  ASSERT_NE(g, std::string::npos) << out;
  EXPECT_GE(std::stoi(out.substr(g + 8)), 30) << out;
  // without the bookings: no discount account of a key is missing
  const std::string ohne = pruefen(demoDaten(true) + "/FIRMA1");
  EXPECT_EQ(ohne.find("TEXT4"), std::string::npos) << ohne;
  EXPECT_EQ(ohne.find("fehlt KB"), std::string::npos) << ohne;
}

}  // namespace
}  // namespace qx::fibu::test
