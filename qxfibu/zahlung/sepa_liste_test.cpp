// The order lists and the payment-carrier print on the demo company: the
// next-record walks of the three lists (zero amounts passed over, the end
// at the order boundary, the related records positioned) and the printed
// PDFs read back with pdftotext.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

std::string posten(const char* nr, const char* konto, const char* fremd) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->FREMDNR := '" + fremd + "', RECH->BETRAG := 500, RECH->(DBUNLOCK())";
}
std::string position(const char* nr, const char* posnr, const char* konto, double betrag) {
  return std::string("SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '") + nr + "', SEPAPOS->POSNR := '" + posnr +
         "', SEPAPOS->KONTONR := '" + konto + "', SEPAPOS->BETRAG := " + betragText(betrag) + ", SEPAPOS->(DBUNLOCK())";
}
std::string mitPos(const char* p) { return std::string(", SEPASPLIT->POSNR := '") + p + "'"; }

class SepaListe : public SepaDemo {
 protected:
  // Order 24010001 of the own bank 1200: position 0001 (70000) with the
  // lines L-1, a zero line and L-2; position 0002 (70001) with L-3 and a
  // zero line last; order 24010002 follows at once with L-4.  betrag0:
  // every line of 24010001 has the amount 0.
  std::vector<std::string> auftrag(bool betrag0 = false) {
    const double a = betrag0 ? 0 : 1;
    return {std::string(kSepaTabellen) + ", " + kKZ + ", cSepaAusgabe := 'DATEI', opendbf('QXRECH', 'RECH'), "
            "opendbf('QXBANK', 'BANK'), opendbf('QXADR', 'ADR'), opendbf('QXKTO', 'KTO')",
            posten("L-1", "70000", ""), posten("L-2", "70000", "FR-2"), posten("L-3", "70001", ""),
            posten("L-4", "70001", ""),
            kopf("24010001", "KZ", 3, "20240318", ", SEPAKOPF->KONTONR := '1200'"),
            kopf("24010002", "KZ", 3, "20240318", ", SEPAKOPF->KONTONR := '1200'"),
            zeile("24010001", "K", "70000", "R", "L-1", 50 * a, 0, mitPos("0001")),
            zeile("24010001", "K", "70000", "R", "L-Z", 0, 0, mitPos("0001")),
            zeile("24010001", "K", "70000", "R", "L-2", 100 * a, 0, mitPos("0001")),
            zeile("24010001", "K", "70001", "R", "L-3", 200 * a, 0, mitPos("0002")),
            zeile("24010001", "K", "70001", "R", "L-Y", 0, 0, mitPos("0002")),
            zeile("24010002", "K", "70001", "R", "L-4", 300, 0, mitPos("0001")),
            position("24010001", "0001", "70001", 150 * a), position("24010001", "0002", "70000", 200 * a),
            position("24010002", "0001", "70001", 300),
            "SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), cIbanEigen := TRIM(BANK->(DBSEEK('1200'), IBAN)), "
            "cIban70000 := TRIM(BANK->(DBSEEK('70000'), IBAN)), cIban70001 := TRIM(BANK->(DBSEEK('70001'), IBAN)), "
            "cAuftragsnummer := '24010001   ', cFremdnr := '', nSort := 1"};
  }
  // A walk of a next-record function from the records the start set up:
  // one text per row.
  static std::string lauf(const std::string& start, const std::string& npos, const std::string& zeile) {
    return start + ", cW := '', n := " + npos + "(0), AEVAL(ARRAY(9), {|| IF(n == 0, (cW := cW + " + zeile + " + ';', n := " +
           npos + "(1)), nil)}), cW";
  }
  static std::string iban(const char* v) {
    return std::string("IF(TRIM(BANK->IBAN) == cIbanEigen, 'eigen', IF(TRIM(BANK->IBAN) == cIban70000, '70000', "
                       "IF(TRIM(BANK->IBAN) == cIban70001, '70001', '?' + TRIM(BANK->IBAN))))") +
           (v[0] ? std::string(" + '") + v + "'" : std::string());
  }
  // The number of the first line that begins (after blanks) with the text; 1000 when none.
  static int zeileMit(const std::string& text, const std::string& anfang) {
    int n = 0;
    std::size_t a = 0;
    while (a < text.size()) {
      std::size_t e = text.find('\n', a);
      if (e == std::string::npos) e = text.size();
      const std::string z = text.substr(a, e - a);
      const auto b = z.find_first_not_of(' ');
      if (b != std::string::npos && z.compare(b, anfang.size(), anfang) == 0) return n;
      a = e + 1;
      ++n;
    }
    return 1000;
  }
  std::string pdf(const char* name) {
    const auto p = path(std::string("QX5/TEMP/") + name);
    if (!std::filesystem::exists(p)) return "(kein PDF)";
    return os::test::shellOutput("pdftotext -layout '" + p.string() + "' - 2>&1");
  }
};

TEST_F(SepaListe, TheWalksPassOverZeroLinesAndEndAtTheOrderBoundary) {
  auto t = auftrag();
  t.push_back(lauf("SEPASPLIT->(DBSETORDER(1), DBSEEK(cAuftragsnummer))", "QxSepa_DruckListe_NPos",
                   "TRIM(SEPASPLIT->BEL_NR) + '/' + TRIM(cFremdnr) + '/' + TRIM(ADR->KONTONR) + '/' + TRIM(RECH->NUMMER)"));
  // the position list: BANK on the own bank until the first change of position
  t.push_back(lauf("SEPASPLIT->(DBSETORDER(1), DBSEEK(cAuftragsnummer)), SEPAPOS->(DBSETORDER(1), DBSEEK(cAuftragsnummer + "
                   "SEPASPLIT->POSNR)), BANK->(DBSEEK('1200'))",
                   "QxSepa_DruckPosListe_NPos", "TRIM(SEPASPLIT->BEL_NR) + '/' + SEPAPOS->POSNR + '/' + " + iban("")));
  // the carrier print in order 1 and in order 2 (by account): BANK and KTO on each position's account
  t.push_back(lauf("SEPAPOS->(DBSETORDER(1), DBSEEK(cAuftragsnummer))", "QxSepa_DruckZTraeger_NPos",
                   "SEPAPOS->POSNR + '/' + " + iban("") + " + '/' + TRIM(KTO->KONTONR)"));
  t.push_back(lauf("SEPAPOS->(DBSETORDER(2), DBSEEK(cAuftragsnummer))", "QxSepa_DruckZTraeger_NPos",
                   "SEPAPOS->POSNR + '/' + TRIM(KTO->KONTONR)"));
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 4], "\"L-1/L-1/70000/L-1;L-2/FR-2/70000/L-2;L-3/L-3/70001/L-3;\"") << output_;
  EXPECT_EQ(r[n - 3], "\"L-1/0001/eigen;L-2/0001/eigen;L-3/0002/70000;\"") << output_;
  EXPECT_EQ(r[n - 2], "\"0001/70001/70001;0002/70000/70000;\"") << output_;
  EXPECT_EQ(r[n - 1], "\"0002/70000;0001/70001;\"") << output_;
}

TEST_F(SepaListe, PrintedListsAndTheCarrierPrint) {
  auto t = auftrag();
  t.push_back("GuiTestScript({{'CLICK', 'Belegliste'}, {'CLICK', 'Positionsliste'}, {'CLICK', 'Ende'}}), QxSepa_DruckListe()");
  t.push_back("GuiTestScript({{'EVAL', 'nSort := 2'}, {'CLICK', 'Drucken'}}), QxSepa_DruckZTraeger(), "
              "STR(SEPAPOS->(INDEXORD()), 1) + STR(SELECT('SEPASONSZ'), 1)");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r.back(), "\"20\"") << output_;
  const std::string liste = pdf("SEPALISTE.PDF");
  for (const char* w : {"Belegliste Auftrag 24010001", "L-1", "FR-2", "L-3", "100,00"})
    EXPECT_NE(liste.find(w), std::string::npos) << w << "\n" << liste;
  for (const char* w : {"L-2 ", "L-4", "L-Z"}) EXPECT_EQ(liste.find(w), std::string::npos) << w << "\n" << liste;
  const std::string pos = pdf("SEPAPOSLISTE.PDF");
  EXPECT_NE(pos.find("Positionsliste Auftrag 24010001"), std::string::npos) << pos;
  EXPECT_NE(pos.find("FR-2"), std::string::npos) << pos;
  const std::string zt = pdf("SEPAZTRAEGER.PDF");
  // by account: 0002 (70000) before 0001 (70001), and not the next order's 300.00
  EXPECT_NE(zt.find("Zahlungstraeger Auftrag 24010001"), std::string::npos) << zt;
  EXPECT_LT(zeileMit(zt, "0002 "), zeileMit(zt, "0001 ")) << zt;
  EXPECT_LT(zeileMit(zt, "0001 "), 1000) << zt;
  EXPECT_EQ(zt.find("300.00"), std::string::npos) << zt;
}

// Only zero lines: both lists say so and print nothing, while the carrier
// print still prints the positions; Esc in the carrier form prints
// nothing; an SZ order opens its payments for the print and closes them.
TEST_F(SepaListe, NothingToListEscAndTheOtherPayments) {
  auto t = auftrag(true);
  t.push_back("GuiTestScript({13}), QxSepa_DruckListeLL()");
  t.push_back("GuiTestScript({13}), QxSepa_DruckPosListeLL(), STR(SEPASPLIT->(INDEXORD()), 1)");
  t.push_back("GuiTestScript({27}), QxSepa_DruckZTraeger()");
  t.push_back("FILE(cQXTemp + 'SEPAZTRAEGER.PDF')");
  t.push_back("cBuchArt := 'SZ', GuiTestScript({{'CLICK', 'Drucken'}}), QxSepa_DruckZTraeger(), STR(SELECT('SEPASONSZ'), 1)");
  t.push_back("FILE(cQXTemp + 'SEPAZTRAEGER.PDF')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 6], "\"1\"") << output_;
  EXPECT_EQ(r[n - 4], ".f.") << output_;
  EXPECT_EQ(r[n - 3], "\"0\"") << output_;
  EXPECT_EQ(r[n - 2], ".t.") << output_;
  const std::string log = r[n - 1];
  const auto erst = log.find("Keine Daten vorhanden !");
  ASSERT_NE(erst, std::string::npos) << log;
  EXPECT_NE(log.find("Keine Daten vorhanden !", erst + 1), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/SEPALISTE.PDF")));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/SEPAPOSLISTE.PDF")));
}

}  // namespace
}  // namespace qx::fibu::test
