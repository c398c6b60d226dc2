// IBANs of the wrong length for their country or of no registry country,
// with check digits that pass the remainder test: refused, as the
// independent checker (python3-stdnum) refuses them; the registry's
// examples of several countries accepted; the same examples with a hyphen
// or a blank inside refused (the checker would remove them first); and
// every country and length of the checker's registry, no other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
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

// Every two-letter code with every length from 5 to 34, digits only and
// with check digits that pass: valid exactly for the countries and lengths
// of the registry the independent checker ships.
TEST(IbanLaenge, CountriesAndLengthsAreTheCheckersRegistry) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const char* py = R"PY(
import re
from stdnum import numdb
db = numdb.get('iban')
for a in range(26):
    for b in range(26):
        cc = chr(65 + a) + chr(65 + b)
        info = db.info(cc)[0][1]
        if 'bban' in info:
            print(cc, 4 + sum(int(n) for n in re.findall(r'(\d+)!', info['bban'])))
)PY";
  os::test::TempDir t;
  { std::ofstream(t.path() + "/r.py") << py; }
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/r.py"}, out), 0) << out;
  std::map<std::string, std::size_t> registry;
  std::istringstream in(out);
  std::string cc;
  std::size_t laenge = 0;
  while (in >> cc >> laenge) registry[cc] = laenge;
  ASSERT_GE(registry.size(), 80u) << out;
  // check digits 98 - (n mod 97) of the text with "00"
  auto mitPruefziffern = [](const std::string& land, const std::string& bban) {
    std::string d;
    for (char c : bban + land + "00") d += c >= 'A' ? std::to_string(c - 55) : std::string(1, c);
    int r = 0;
    for (char c : d) r = (r * 10 + (c - '0')) % 97;
    const int p = 98 - r;
    return land + static_cast<char>('0' + p / 10) + static_cast<char>('0' + p % 10) + bban;
  };
  int gueltig = 0;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) {
      const std::string land{a, b};
      const auto it = registry.find(land);
      for (std::size_t n = 5; n <= 34; ++n) {
        std::string bban;
        for (std::size_t i = 0; i + 4 < n; ++i) bban += static_cast<char>('1' + (i * 7) % 9);
        const std::string iban = mitPruefziffern(land, bban);
        const bool soll = it != registry.end() && it->second == n;
        EXPECT_EQ(IsValidIBAN(iban), soll) << iban;
        gueltig += soll;
      }
    }
  EXPECT_EQ(gueltig, static_cast<int>(registry.size()));
}

}  // namespace
}  // namespace qx::fibu
