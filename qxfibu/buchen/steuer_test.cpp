// The tax kind and side of two accounts and the tax of an amount under a
// key, on the demo's chart and tax keys.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Steuer = FibuDemo;

// Each expected string is the return value, cStArt and cStSH. 8400/1200 gives the kinds "M" and
// blank, so 0, M and S; 8400/8736 gives "MM", where no single side can be named, so 1 and a blank
// side.
TEST_F(Steuer, KindAndSideFollowTheOneAccountWithATaxType) {
  struct Fall {
    const char *soll, *haben, *ergebnis;
  };
  // 8400 output tax (M), 4200 input tax (V), 1200 and 1000 none, 9999 unknown
  const Fall faelle[] = {
      {"8400", "1200", "0|M|S"}, {"1200", "4200", "0|V|H"}, {"4200", "1200", "0|V|S"}, {"1200", "8400", "0|M|H"},
      {"8400", "8736", "1|MM| "}, {"1200", "1000", "1|  | "}, {"4200", "8400", "1|VM| "}, {"9999", "8400", "0|M|H"},
  };
  // The "?" presets show up in the result if defSteuer leaves either variable unset. This setup is
  // r[0], so case i is found at r[i + 1].
  std::vector<std::string> texte = {"opendbf(\"QXKTO\", \"S_KTO\"), opendbf(\"QXKTO\", \"H_KTO\"), cStArt := \"?\", cStSH := \"?\""};
  for (const Fall& f : faelle)
    texte.push_back(std::string("STR(defSteuer(\"") + f.soll + "\", \"" + f.haben +
                    "\"), 1) + \"|\" + cStArt + \"|\" + cStSH + \"|\" + TRIM(S_KTO->KONTONR) + \"/\" + TRIM(H_KTO->KONTONR)");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    // An unknown account leaves its alias without a record, so KONTONR trims to nothing.
    const std::string soll = std::string(faelle[i].soll) == "9999" ? "" : faelle[i].soll;
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].ergebnis) + "|" + soll + "/" + faelle[i].haben + "\"")
        << faelle[i].soll << " " << faelle[i].haben;
  }
}

// A gross key takes the tax out of the amount, 119 - 119 / 119 * 100 = 19; a net key puts it on
// top, 100 * 19 / 100 = 19.
TEST_F(Steuer, TaxOfGrossAndNetKeysUnrounded) {
  struct Fall {
    const char *schluessel, *betrag, *steuer;
  };
  const Fall faelle[] = {
      {"3", "119", "19.0000000000"},   {"2", "100", "6.5420560748"},  {"N19", "100", "19.0000000000"},
      {"3", "-119", "-19.0000000000"}, {"3", "0", "0.0000000000"},    {"N19", "0", "0.0000000000"},
      {"77", "119", "0.0000000000"},   {"", "119", "0.0000000000"},   {"1", "119", "0.0000000000"},
      {"N19", "10.5", "1.9950000000"},
  };
  // a net key, and a key "19" that must not answer for "1"
  std::vector<std::string> texte = {
      "AEVAL({{\"N19\", \"19.00\", \"N\", \"3736\"}, {\"19\", \"7.00\", \"B\", \"\"}}, {|a| INFO->(DBAPPEND()), "
      "INFO->ART := \"ST\", INFO->KEY1 := a[1], INFO->KEY2 := \"V\", INFO->TEXT1 := a[2], INFO->TEXT3 := a[3], "
      "INFO->TEXT4 := a[4], INFO->(DBUNLOCK())})"};
  // Ten decimals would expose any rounding inside ErmSteuer, which is left to the caller.
  for (const Fall& f : faelle)
    texte.push_back(std::string("LTRIM(STR(ErmSteuer(\"") + f.schluessel + "\", " + f.betrag + "), 20, 10))");
  // A hit leaves INFO on the key's record, from which callers can read further fields.
  texte.push_back("ErmSteuer(\"3\", 1), INFO->(TRIM(KEY1) + LEFT(TEXT4, 7))");
  // A miss moves INFO to the end of file, so no earlier key's fields can be read by mistake.
  texte.push_back("ErmSteuer(\"77\", 1), INFO->(EOF())");
  // 10.5 * 19 / 100 is 1.995, the half cent that has to go up to 2.00.
  texte.push_back("STR(chck(ErmSteuer(\"N19\", 10.5)), 14, 2)");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].steuer) + "\"") << faelle[i].schluessel << " " << faelle[i].betrag;
  EXPECT_EQ(r[std::size(faelle) + 1], "\"38736   \"");
  EXPECT_EQ(r[std::size(faelle) + 2], ".t.");
  EXPECT_EQ(r[std::size(faelle) + 3], "\"          2.00\"");
}

}  // namespace
}  // namespace qx::fibu::test
