// The exchange-rate difference booking on the demo company: for each item
// kind and sign of the difference the line kind, accounts, amount and text
// written (the demo's currencies book gains on 2660 and losses on 2150);
// nothing for a difference of 0, for a partner kind other than D and K and
// for a currency without accounts, which the error log names.  The result
// is true in every case.
#include <fstream>
#include <iterator>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

class KursBuchTest : public OhneBuchungen<FibuDemo> {};

TEST_F(KursBuchTest, EachKindAndSignBooksItsLine) {
  struct KursFall {
    const char *art, *fart, *kode, *konto;
    double d;
    const char* zeile;  // "kind debit>credit amount text", "" for none
  };
  const KursFall faelle[] = {
      {"K", "R", "USD", "70002", 5, "KW 70002>2660 5.00 Kurs-Gewinn"},
      {"K", "R", "USD", "70002", -3, "KQ 70002>2150 -3.00 Kurs-Verlust"},
      {"K", "Z", "USD", "70002", 4, "KQ 70002>2150 -4.00 Kurs-Verlust"},
      {"K", "G", "USD", "70002", -4, "KW 70002>2660 4.00 Kurs-Gewinn"},
      {"D", "R", "USD", "10000", 12.5, "DQ 2150>10000 12.50 Kurs-Verlust"},
      {"D", "R", "CHF", "10000", -2, "DW 2660>10000 -2.00 Kurs-Gewinn"},
      {"D", "G", "USD", "10000", 12.5, "DW 2660>10000 -12.50 Kurs-Gewinn"},
      {"D", "Z", "USD", "10000", -1, "DQ 2150>10000 1.00 Kurs-Verlust"},
      {"D", "R", "USD", "10000", 0, ""},
      {"S", "R", "USD", "1200", 5, ""},
      {"D", "R", "XXX", "10000", 5, ""},
  };
  std::vector<std::string> texte = {std::string(kBuchen) + ", cp_fwr := 1"};
  int i = 0;
  for (const KursFall& f : faelle) {
    const std::string nr = "KD-" + std::to_string(++i);
    texte.push_back("RECH->(DBAPPEND()), RECH->ART := '" + std::string(f.art) + "', RECH->FART := '" + f.fart +
                    "', RECH->NUMMER := '" + nr + "', RECH->KONTONR := '" + f.konto + "', RECH->BETRAG := 100, "
                    "RECH->GKONTONR := '8400', RECH->FW_KODE := '" + f.kode + "', RECH->(DBUNLOCK()), cRechNr := '" + nr +
                    "', n0 := BUCH->(LASTREC()), x := KursBuch(" + std::to_string(f.d) + "), "
                    "IF(x, '', 'false ') + IF(BUCH->(LASTREC()) == n0, '', BUCH->(DBGOTO(LASTREC()), ART + ' ' + "
                    "TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BUCH_TEXT) + "
                    "IF(TRIM(RECH_NR) == '" + nr + "', '', ' without its item')))");
  }
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t k = 0; k < std::size(faelle); ++k)
    EXPECT_EQ(r[k + 1], "\"" + std::string(faelle[k].zeile) + "\"") << faelle[k].art << faelle[k].fart << " "
                                                                     << faelle[k].d << "\n" << output_;
  std::string log;
  for (const char* datei : {"QX5/FIRMA1/QXERROR.LOG", "QX5/QXERROR.LOG"}) {
    std::ifstream in(path(datei), std::ios::binary);
    log += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(log.find("XXX ist kein Kursverlustkonto"), std::string::npos) << log;
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
}

}  // namespace
}  // namespace qx::fibu::test
