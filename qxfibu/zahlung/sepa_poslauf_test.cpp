// The other-payments position run run again on an order whose payments
// changed: the positions are written into the records of the order's old
// positions, a longer order appends only the records it lacks, a shorter
// one blanks the records left over.  Each run leaves exactly the order's
// current payments as positions 0001.., numbered with their lines, with
// nothing of the old positions' other fields, and another order's position
// untouched.
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// Payment n of order nr: the other payment with its bank data and its line.
std::string zahlung(const std::string& nr, int n, double betrag) {
  const std::string sz = (n < 10 ? "000" : "00") + std::to_string(n);
  return "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '" + nr + "', SEPASONSZ->SONSZNR := '" + sz +
         "', SEPASONSZ->BETRAG := " + betragText(betrag) +
         ", SEPASONSZ->IBAN := 'de02 1203 0000 0000 2020 51', SEPASONSZ->BIC := 'byladem1001', "
         "SEPASONSZ->INHABER := 'Empf " + sz + "', SEPASONSZ->SUCHKODE := 'E" + sz + "', SEPASONSZ->(DBUNLOCK()), " +
         "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '" + nr + "', SEPASPLIT->KONTONR := '4930', "
         "SEPASPLIT->FART := 'G', SEPASPLIT->BEL_NR := 'SZ-" + sz + "', SEPASPLIT->BETRAG := " + betragText(betrag) +
         ", SEPASPLIT->SONSZNR := '" + sz + "', SEPASPLIT->(DBUNLOCK())";
}

// The line of payment n taken out of order 24010001 (as its deletion does).
std::string ohne(int n) {
  return "SEPASPLIT->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(NUMMER == PADR('24010001', 11) .AND. SONSZNR = '000" +
         std::to_string(n) + "', (RLOCK(), delsatz(), DBUNLOCK()), nil)}))";
}

// Position records: those added since the start, those of either order,
// the blank ones.
const char* kSaetze =
    "nA := 0, nB := 0, nL := 0, SEPAPOS->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(NUMMER == PADR('24010001', 11), nA++, "
    "IF(NUMMER == PADR('24010002', 11), nB++, IF(EMPTY(NUMMER) .AND. EMPTY(IBAN) .AND. BETRAG == 0, nL++, nil)))})), "
    "LTRIM(STR(SEPAPOS->(LASTREC()) - nVorher)) + ' ' + LTRIM(STR(nA)) + '/' + LTRIM(STR(nB)) + ' blank ' + LTRIM(STR(nL))";

class SepaPosLauf : public SepaDemo {};

TEST_F(SepaPosLauf, ARerunWithFewerOrMorePaymentsLeavesExactlyTheirPositions) {
  const std::string lauf = "cAuftragsnummer := '24010001', QxSepa_PosLaufSonsZ()";
  const std::vector<std::string> t = {
      std::string(kSepaTabellen) + ", opendbf('QXSEPA_SZ', 'SEPASONSZ'), cBuchArt := 'SZ', cOPArt := 'D', cRechFArt := 'R', "
      "nVorher := SEPAPOS->(LASTREC())",
      zahlung("24010001", 1, 10), zahlung("24010001", 2, 20), zahlung("24010001", 3, 30), zahlung("24010002", 1, 99),
      "cAuftragsnummer := '24010002', QxSepa_PosLaufSonsZ()",
      lauf, kSaetze, kPositionen,
      // an old position carries a field the run does not write
      "SEPAPOS->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '0002'), RLOCK(), FIELDPUT(FIELDPOS('SP_MANNR'), 'ALT'), "
      "DBUNLOCK()), TRIM(SEPAPOS->SP_MANNR)",
      // fewer: payment 2 taken out
      ohne(2), lauf, kSaetze, kPositionen, kZeilen,
      "cM := '', SEPAPOS->(DBSETORDER(1), DBSEEK('24010001'), DBEVAL({|| cM := cM + POSNR + '=' + TRIM(SP_MANNR) + ';'}, , "
      "{|| NUMMER == PADR('24010001', 11)})), cM",
      // more: three payments added
      zahlung("24010001", 4, 40), zahlung("24010001", 5, 50), zahlung("24010001", 6, 60), lauf, kSaetze, kPositionen,
      kZeilen,
      // the other order keeps its one position
      "cAuftragsnummer := '24010002', " + std::string(kPositionen)};
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::string iban = " DE02120300000000202051 BYLADEM1001 ";
  auto pos = [&](const char* nr, int betrag, const char* wer) {
    const std::string b = std::to_string(betrag) + ".00";
    return std::string(nr) + " 4930 " + b + " 0.00 " + b + " 0.00 1" + iban + wer + ";";
  };
  // first run: 1 position of 24010002, 3 of 24010001
  EXPECT_EQ(r[7], "\"4 3/1 blank 0\"") << output_;
  EXPECT_EQ(r[8], "\"" + pos("0001", 10, "Empf 0001") + pos("0002", 20, "Empf 0002") + pos("0003", 30, "Empf 0003") + "\"");
  EXPECT_EQ(r[9], "\"ALT\"") << output_;
  // fewer: the records reused, the third blanked, nothing appended
  EXPECT_EQ(r[11], "0") << output_;
  EXPECT_EQ(r[12], "\"4 2/1 blank 1\"");
  EXPECT_EQ(r[13], "\"" + pos("0001", 10, "Empf 0001") + pos("0002", 30, "Empf 0003") + "\"");
  EXPECT_EQ(r[14], "\"SZ-0001 0001 0001;SZ-0003 0002 0002;\"");
  EXPECT_EQ(r[15], "\"0001=;0002=;\"") << "an old position's field stayed behind";
  // more: the order's two records reused, three appended
  EXPECT_EQ(r[19], "0") << output_;
  EXPECT_EQ(r[20], "\"7 5/1 blank 1\"");
  EXPECT_EQ(r[21], "\"" + pos("0001", 10, "Empf 0001") + pos("0002", 30, "Empf 0003") + pos("0003", 40, "Empf 0004") +
                       pos("0004", 50, "Empf 0005") + pos("0005", 60, "Empf 0006") + "\"");
  EXPECT_EQ(r[22], "\"SZ-0001 0001 0001;SZ-0003 0002 0002;SZ-0004 0003 0003;SZ-0005 0004 0004;SZ-0006 0005 0005;\"");
  EXPECT_EQ(r[23], "\"" + pos("0001", 99, "Empf 0001") + "\"");
}


// The run reads each line's payment as the seek of the line's number finds
// it: of two payments with one number the first, none for a number only
// another order has (that position fails its checks); the other payments'
// area ends where the last line's seek leaves it (here past the end, the
// last line's number being none of the order's), in its own order.
TEST_F(SepaPosLauf, EachLineTakesThePaymentItsNumberFindsFirst) {
  const std::vector<std::string> t = {
      std::string(kSepaTabellen) + ", opendbf('QXSEPA_SZ', 'SEPASONSZ'), cBuchArt := 'SZ', cOPArt := 'D', cRechFArt := 'R', "
      "cAuftragsnummer := '24010001'",
      zahlung("24010001", 1, 10),
      "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0001', "
      "SEPASONSZ->IBAN := 'DE89370400440532013000', SEPASONSZ->BIC := 'COBADEFFXXX', SEPASONSZ->INHABER := 'Zweiter', "
      "SEPASONSZ->(DBUNLOCK())",
      zahlung("24010002", 2, 20),
      "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '4930', SEPASPLIT->FART := 'G', "
      "SEPASPLIT->BEL_NR := 'SZ-0009', SEPASPLIT->BETRAG := 20, SEPASPLIT->SONSZNR := '0002', SEPASPLIT->(DBUNLOCK())",
      zahlung("24010001", 3, 30),
      "SEPASONSZ->(DBSETORDER(2), DBGOTOP()), QxSepa_PosLaufSonsZ()",
      "cM := '', SEPAPOS->(DBSETORDER(1), DBSEEK(PADR('24010001', 11)), DBEVAL({|| cM := cM + POSNR + '=' + "
      "TRIM(INHABER) + '/' + TRIM(IBAN) + '/' + TRIM(SUCHKODE) + ';'}, , {|| NUMMER == PADR('24010001', 11)})), cM",
      "STR(SEPASONSZ->(INDEXORD()), 1) + IF(SEPASONSZ->(EOF()), ' at the end', ' on ' + SEPASONSZ->SONSZNR)"};
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[6], "1") << output_;
  EXPECT_EQ(r[7], "\"0001=Empf 0001/DE02120300000000202051/E0001;0002=Empf 0003/DE02120300000000202051/E0003;0003=//;\"");
  // the last line's number (0002) is not the order's: its seek ends at the end
  EXPECT_EQ(r[8], "\"2 at the end\"");
}

// A field of other payment n of order 24010001, set through `alias` (an
// area of QXSEPA_SZ).
std::string sonstigeSetzen(const char* alias, int n, const char* feld, const std::string& wert) {
  return std::string(alias) + "->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '000" + std::to_string(n) +
         "'), RLOCK(), FIELDPUT(FIELDPOS('" + feld + "'), " + wert + "), DBUNLOCK())";
}

// The first position's clerk and time of the run.
const char* kStempel =
    "SEPAPOS->(DBSETORDER(1), DBSEEK(PADR(cAuftragsnummer, 11)), TRIM(SB_NR) + ' ' + UHRZEIT)";

// The run called again on an order as its last run left it (the file run
// after the other-payments selection) keeps the positions, time of the run
// included, and answers the same count; every change of what the run reads
// is taken by the next run.
TEST_F(SepaPosLauf, ARunAgainOnAnUnchangedOrderKeepsItsPositionsAndEveryChangeIsTaken) {
  const std::string lauf = "QxSepa_PosLaufSonsZ()";
  struct Fall {
    const char* was;
    std::string aenderung;
    const char* positionen;  // the first position's bank data and holder, then the count
  };
  const Fall faelle[] = {
      {"an other payment's IBAN", sonstigeSetzen("SEPASONSZ", 1, "IBAN", "'DE89370400440532013000'"),
       "DE89370400440532013000 BYLADEM1001 Empf 0001|1"},
      {"an other payment through another area", sonstigeSetzen("SZ2", 1, "INHABER", "'Neu'"),
       "DE89370400440532013000 BYLADEM1001 Neu|1"},
      {"a position by hand",
       "SEPAPOS->(DBSETORDER(1), DBSEEK(PADR('24010001', 11)), RLOCK(), FIELDPUT(FIELDPOS('INHABER'), 'Hand'), DBUNLOCK())",
       "DE89370400440532013000 BYLADEM1001 Neu|1"},
      {"the bad IBAN mended", sonstigeSetzen("SEPASONSZ", 3, "IBAN", "'DE02120300000000202051'"),
       "DE89370400440532013000 BYLADEM1001 Neu|0"},
      {"an other payment's number, so its line finds none",
       sonstigeSetzen("SEPASONSZ", 1, "SONSZNR", "'0009'"), "  |1"},
      {"the clerk", "cp_sbnr := '002'", "  |1"},
  };
  std::vector<std::string> t = {
      std::string(kSepaTabellen) + ", opendbf('QXSEPA_SZ', 'SEPASONSZ'), opendbf('QXSEPA_SZ', 'SZ2'), "
      "cBuchArt := 'SZ', cOPArt := 'D', cRechFArt := 'R'",
      zahlung("24010001", 1, 10), zahlung("24010001", 2, 20), zahlung("24010001", 3, 30),
      sonstigeSetzen("SEPASONSZ", 3, "IBAN", "'DE00120300000000202051'"),
      lauf, kStempel, kPositionen, "SLEEP(110)", lauf, kStempel, kPositionen};
  const std::size_t vorne = t.size();
  const std::string erste =
      "SEPAPOS->(DBSETORDER(1), DBSEEK(PADR(cAuftragsnummer, 11)), TRIM(IBAN) + ' ' + TRIM(BIC) + ' ' + TRIM(INHABER))";
  for (const Fall& f : faelle) {
    t.push_back(f.aenderung);
    t.push_back(lauf);
    t.push_back(erste);
    t.push_back(kStempel);
  }
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // the first run: payment 3's IBAN fails; run again after a second: the
  // same positions, written at the same time, the same count
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_EQ(r[9], "1") << output_;
  EXPECT_EQ(r[11], r[7]);
  EXPECT_EQ(r[10], r[6]) << "the positions were built again";
  std::string zaehler = r[9];
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    const Fall& f = faelle[i];
    const std::string p = f.positionen;
    const std::size_t bar = p.find('|');
    EXPECT_EQ(r[vorne + 4 * i + 1], p.substr(bar + 1)) << f.was;
    EXPECT_EQ(r[vorne + 4 * i + 2], "\"" + p.substr(0, bar) + "\"") << f.was;
  }
  // the run after the first change was a second later: its time of day
  EXPECT_NE(r[vorne + 3], r[6]) << "a rebuilt position kept the time of an earlier run";
  // the clerk's change reaches every position
  EXPECT_EQ(r.back().substr(0, 5), "\"002 ") << r.back();
}

}  // namespace
}  // namespace qx::fibu::test
