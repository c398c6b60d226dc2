// IBANs of the wrong length for their country or of no registry country,
// with check digits that pass the remainder test: refused, as the
// independent checker (python3-stdnum) refuses them; the registry's
// examples of several countries accepted; the same examples with a hyphen
// or a blank inside refused (the checker would remove them first).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu {
bool IsValidIBAN(std::string_view iban);
namespace {

TEST(IbanLaenge, EveryCountryHasItsOwnLengthAsTheIndependentCheckerSays) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Each example, then variants one character shorter and longer with
  // their check digits made to pass, and with a hyphen or a blank inside.
  const char* py = R"PY(
from stdnum import iban
def pruef(s):
    t = s[4:] + s[:2] + '00'
    n = int(''.join(str(int(c, 36)) for c in t))
    return s[:2] + '%02d' % (98 - n % 97) + s[4:]
beispiele = ['AT611904300234573201', 'CH9300762011623852957', 'DE89370400440532013000',
             'FR1420041010050500013M02606', 'GB29NWBK60161331926819', 'NL91ABNA0417164300', 'NO9386011117947',
             'PL61109010140000071219812874', 'ES9121000418450200051332', 'IT60X0542811101000000123456',
             'LU280019400644750000', 'DK5000400440116243', 'SE4550000000058398257466']
for b in beispiele:
    for v in [b, pruef(b[:-1]), pruef(b + '7'), pruef(b + '12'), b[:8] + '-' + b[8:], b[:8] + ' ' + b[8:],
              pruef('XX' + b[2:]), pruef('ZZ' + b[2:-2])]:
        print(v.replace(' ', '_'), 1 if iban.is_valid(v) else 0)
)PY";
  os::test::TempDir t;
  { std::ofstream(t.path() + "/f.py") << py; }
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/f.py"}, out), 0) << out;
  std::istringstream in(out);
  std::string text;
  int soll = 0, n = 0, gueltig = 0;
  while (in >> text >> soll) {
    bool trenner = false;
    for (char& c : text) {
      if (c == '_') c = ' ';
      trenner = trenner || c == ' ' || c == '-';
    }
    ++n;
    if (trenner) {
      // the checker removes separators first; here they are refused
      EXPECT_TRUE(soll == 1) << text;
      EXPECT_FALSE(IsValidIBAN(text)) << text;
      continue;
    }
    EXPECT_EQ(IsValidIBAN(text), soll == 1) << text;
    gueltig += soll;
  }
  EXPECT_EQ(n, 13 * 8);
  EXPECT_EQ(gueltig, 13);  // the examples themselves, and none of the wrong lengths or countries
}

}  // namespace
}  // namespace qx::fibu
