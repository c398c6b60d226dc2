// IBAN check and construction against an independent checker
// (python3-stdnum) and the standard's examples.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu {
bool IsValidIBAN(std::string_view iban);
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban);
namespace {

TEST(Iban, ChecksTheStandardsExamples) {
  for (const char* gut : {"DE89370400440532013000", "de89370400440532013000", "  GB29NWBK60161331926819 ",
                          "FR1420041010050500013M02606", "CH9300762011623852957"})
    EXPECT_TRUE(IsValidIBAN(gut)) << gut;
  for (const char* schlecht : {"DE88370400440532013000", "DE89370400440532013001", "", "DE89 3704 0044 0532 0130 00",
                               "DE0037040044053201300", "GB29NWBK6016133192681912345678901234"})
    EXPECT_FALSE(IsValidIBAN(schlecht)) << schlecht;
}

// Every built IBAN passes the independent checker; a bank code and
// account number that admit two check-digit pairs (00/97, 01/98, 02/99)
// build none (result 2, the IBAN empty).
TEST(Iban, BuildsGermanIbansThatAnIndependentCheckerAccepts) {
  std::string iban;
  EXPECT_EQ(GetIbanNr("DE", "37040044", "532013000", iban), 0);
  EXPECT_EQ(iban, "DE89370400440532013000");
  EXPECT_EQ(GetIbanNr("DE", " 37040044", "", iban), 0);
  EXPECT_EQ(iban.substr(4), "370400440000000000");
  EXPECT_EQ(GetIbanNr("DE", "370400441", "1", iban), 1);
  EXPECT_EQ(iban, "");
  EXPECT_EQ(GetIbanNr("DE", "37040044", "12345678901", iban), 1);
  // DE02 and DE99 both pass for this account
  EXPECT_EQ(GetIbanNr("DE", "37040044", "24", iban), 2);
  EXPECT_EQ(iban, "");
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  std::string liste;
  for (int i = 0; i < 300; ++i) {
    const std::string blz = std::to_string(10000000 + (i * 7919) % 89999999);
    const std::string konto = std::to_string((i * 104729LL) % 9999999999LL);
    const int r = GetIbanNr("DE", blz, konto, iban);
    if (r == 2) {
      EXPECT_EQ(iban, "");
      continue;
    }
    ASSERT_EQ(r, 0) << blz << " " << konto;
    const int pruef = std::stoi(iban.substr(2, 2));
    EXPECT_GE(pruef, 3);
    EXPECT_LE(pruef, 96);
    liste += iban + "\n";
  }
  os::test::TempDir t;
  os::test::writeFile(t.path() + "/ibans.txt", liste);
  os::test::writeFile(t.path() + "/pruef.py",
                      "import sys\nfrom stdnum import iban\n"
                      "bad = [l for l in open(sys.argv[1]).read().split() if not iban.is_valid(l)]\n"
                      "print(len(bad), bad[:3])\n");
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/pruef.py", t.path() + "/ibans.txt"}, out), 0) << out;
  EXPECT_EQ(out, "0 []\n");
}

}  // namespace
}  // namespace qx::fibu
