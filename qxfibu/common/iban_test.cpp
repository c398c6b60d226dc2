// IBAN check and construction against an independent checker
// (python3-stdnum) and the standard's examples.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::fibu {
bool IsValidIBAN(std::string_view iban);
int GetIbanNr(std::string_view land, std::string_view blz, std::string_view konto, std::string& iban);
namespace {

TEST(Iban, ChecksTheStandardsExamples) {
  // Covers lower case, blanks around the text and letters in the body, which count as two digits
  // each.
  for (const char* gut : {"DE89370400440532013000", "de89370400440532013000", "  GB29NWBK60161331926819 ",
                          "FR1420041010050500013M02606", "CH9300762011623852957", "gb29nwbk60161331926819",
                          "fr1420041010050500013m02606"})
    EXPECT_TRUE(IsValidIBAN(gut)) << gut;
  // Most entries break one rule: check digits, length, a foreign character, an unknown country or
  // a letter among the check digits. The literal with \xc3 is split because a hex escape would
  // swallow the following 00 as further hex digits.
  for (const char* schlecht : {"DE88370400440532013000", "DE89370400440532013001", "", "DE89 3704 0044 0532 0130 00",
                               "DE0037040044053201300", "GB29NWBK6016133192681912345678901234",
                               // the right length with a character that is no digit or letter
                               "DE8937040044053201300-", "DE89370400440532 13000", "DE89370400440532013\xc3" "00",
                               "GB29NWBK60161331926819X", "XX89370400440532013000", "DEX9370400440532013000"})
    EXPECT_FALSE(IsValidIBAN(schlecht)) << schlecht;
}

// Every built IBAN passes the independent checker; the check digits are
// 98 - (n mod 97), so bank code and account numbers whose remainder admits
// 02 or 98 as well as 99 or 01 get the one from 02 to 98.
TEST(Iban, BuildsGermanIbansThatAnIndependentCheckerAccepts) {
  std::string iban;
  EXPECT_EQ(GetIbanNr("DE", "37040044", "532013000", iban), 0);
  EXPECT_EQ(iban, "DE89370400440532013000");
  // Blanks around the bank code are trimmed, and an empty account number is written as ten zeros,
  // not refused.
  EXPECT_EQ(GetIbanNr("DE", " 37040044", "", iban), 0);
  EXPECT_EQ(iban.substr(4), "370400440000000000");
  // Nine digits are one too many for a bank code; the IBAN from the call before must be cleared as
  // well.
  EXPECT_EQ(GetIbanNr("DE", "370400441", "1", iban), 1);
  EXPECT_EQ(iban, "");
  EXPECT_EQ(GetIbanNr("DE", "37040044", "12345678901", iban), 1);
  // The edges of the range: a remainder of 0 gives 98 - 0 = 98 and one of 96 gives 98 - 96 = 02.
  struct Fall {
    const char *blz, *konto, *iban;
  } faelle[] = {{"12030000", "202051", "DE02120300000000202051"},
                {"10000000", "10", "DE98100000000000000010"},
                {"10000000", "89", "DE02100000000000000089"},
                {"37040044", "24", "DE02370400440000000024"}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(GetIbanNr("DE", f.blz, f.konto, iban), 0) << f.blz << " " << f.konto;
    EXPECT_EQ(iban, f.iban);
    EXPECT_TRUE(IsValidIBAN(iban));
  }
  // The fixed cases above run on any machine; from here on the checker is needed.
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  std::string liste;
  // Accounts 0 to 299 of one bank meet the check digits 02 and 98 too.
  for (int i = 0; i < 300; ++i) liste += (GetIbanNr("DE", "10000000", std::to_string(i), iban), iban) + "\n";
  for (int i = 0; i < 300; ++i) {
    // Starting at 10000000 keeps each bank code at exactly eight digits, so none is refused as too
    // long and none needs leading zeros.
    const std::string blz = std::to_string(10000000 + (i * 7919) % 89999999);
    const std::string konto = std::to_string((i * 104729LL) % 9999999999LL);
    ASSERT_EQ(GetIbanNr("DE", blz, konto, iban), 0) << blz << " " << konto;
    // The text after the country code, read as a number: "02" becomes 2.
    const int pruef = std::stoi(iban.substr(2, 2));
    EXPECT_GE(pruef, 2);
    EXPECT_LE(pruef, 98);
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
  // The script prints the number of refused IBANs and the first three of them, so a failure names
  // examples.
  EXPECT_EQ(out, "0 []\n");
}

// The two helpers are callable by their names, as command texts call them.
TEST(Iban, HelpersAreRegisteredByTheirNames) {
  // "12a4" shows that a letter counts as 0: it is read as 1204, and 1204 - 12 * 97 = 40. An empty
  // text leaves 0.
  struct Fall {
    const char* ziffern;
    int modul, rest;
  } faelle[] = {{"1", 97, 1}, {"97", 97, 0}, {"98", 97, 1}, {"", 97, 0}, {"12a4", 97, 40},
                {"370400440532013000131489", 97, 1}, {"1234", 10, 4}};
  for (const Fall& f : faelle)
    EXPECT_EQ(lang::callFunction("_CheckModularArithmeticModulus", {lang::Value(f.ziffern), lang::Value(f.modul)})
                  .asInt(),
              f.rest)
        << f.ziffern;
  lang::PrivateScope scope;
  // A private variable is needed because the function writes its result back through the
  // reference.
  lang::declarePrivate("cIban", lang::Value(" de89370400440532013000 "));
  EXPECT_TRUE(lang::eval("_NormalizeIBAN(@cIban)").logical());
  // The 18 digits after DE89 come first, then D as 13, E as 14 and the check digits 89.
  EXPECT_EQ(lang::getVariable("cIban").text(), "370400440532013000131489");
  EXPECT_EQ(lang::eval("_CheckModularArithmeticModulus(cIban, 97)").asInt(), 1);
  // 35 characters are one above the limit, so the text comes back as it was.
  lang::setVariable("cIban", lang::Value(std::string(35, '1')));
  EXPECT_FALSE(lang::eval("_NormalizeIBAN(@cIban)").logical());
  EXPECT_EQ(lang::getVariable("cIban").text(), std::string(35, '1'));
  // Refused for the blank inside; trimming reaches just the ends.
  lang::setVariable("cIban", lang::Value("DE89 3704"));
  EXPECT_FALSE(lang::eval("_NormalizeIBAN(@cIban)").logical());
  // The candidate list is left out of this call, and cIban is overwritten whatever it held before.
  EXPECT_EQ(lang::eval("GetIbanNr('DE', '12030000', '202051', @cIban)").asInt(), 0);
  EXPECT_EQ(lang::getVariable("cIban").text(), "DE02120300000000202051");
}

}  // namespace
}  // namespace qx::fibu
