// The amounts and states of a payment line against its open item, through
// qxeval on the demo company: one creditor item and one payment line at a
// time (the work table made from its template), the run's variables set as
// the frame sets them.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahllaufBetrag : public FibuDemo {};

// The work table open under SZAHL (exclusively, as the run opens it), the
// clerk 001 and the run's date.
const char* kLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), cp_sbnr := '001', "
    "cBelDat := '20240915', cBuchArt := 'KZ', cFKode := '   ', CP_FwrSchalter := .T., SZAHL->(LASTREC())";

// An item of kind art/fart with amount, paid parts and further fields, and
// its payment line with the given assignments; both left current.
std::string posten(const std::string& art, const std::string& fart, const std::string& rech,
                   const std::string& zeile) {
  return "RECH->(DBAPPEND()), RECH->ART := '" + art + "', RECH->FART := '" + fart +
         "', RECH->NUMMER := 'T-' + LTRIM(STR(RECH->(RECNO()))), RECH->KONTONR := '70000', " + rech +
         ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), " + zeile +
         ", SZAHL->(DBUNLOCK()), go_krech()";
}

const char* kWerte =
    "LTRIM(STR(KZ_RDIF(), 14, 2)) + '|' + LTRIM(STR(KZ_OP(), 14, 2)) + '|' + IF(VALTYPE(KZ_ZUSTAND()) == 'N', "
    "LTRIM(STR(KZ_ZUSTAND())), KZ_ZUSTAND()) + '|' + IF(KZ_Bezahlt(), 'T', 'F')";

TEST_F(ZahllaufBetrag, OpenAmountsAndTheSettlingTestFollowTheSignRule) {
  struct Fall {
    const char* art;
    const char* lauf;
    const char* fart;
    const char* rech;
    const char* zeile;
    const char* erwartet;  // KZ_RDIF|KZ_OP|KZ_ZUSTAND|KZ_Bezahlt
  } faelle[] = {
      // an invoice partly paid: the line pays the rest with its discount
      {"K", "KZ", "R", "RECH->BETRAG := 100, RECH->BIS_ZAHL := 30, RECH->BIS_SKONTO := 2",
       "SZAHL->ZAHLUNG := 66, SZAHL->SKONTO := 2", "68.00|0.00|J|T"},
      // one cent short: open, not settled
      {"K", "KZ", "R", "RECH->BETRAG := 100, RECH->BIS_ZAHL := 30, RECH->BIS_SKONTO := 2",
       "SZAHL->ZAHLUNG := 65.99, SZAHL->SKONTO := 2", "68.00|0.01| |F"},
      // a credit note in a creditor run is paid negative
      {"K", "KZ", "G", "RECH->BETRAG := 50", "SZAHL->ZAHLUNG := -50", "50.00|0.00|J|T"},
      {"K", "KZ", "G", "RECH->BETRAG := 50", "SZAHL->ZAHLUNG := 50", "50.00|0.00| |F"},
      // in a credit-note run the credit note is the kind paid: positive
      {"D", "GD", "G", "RECH->BETRAG := 50", "SZAHL->ZAHLUNG := 50", "50.00|0.00|J|T"},
      // and an invoice is netted negative there
      {"D", "GD", "R", "RECH->BETRAG := 30", "SZAHL->ZAHLUNG := -30", "30.00|0.00|J|T"},
      // (the rule of every kind still holds there: an invoice paid positive
      // settles it too)
      {"D", "GD", "R", "RECH->BETRAG := 30", "SZAHL->ZAHLUNG := 30", "30.00|0.00|J|T"},
      {"D", "GD", "R", "RECH->BETRAG := 30", "SZAHL->ZAHLUNG := 20", "30.00|10.00| |F"},
      // rebate, exchange difference and offset enter what stays open
      {"K", "KZ", "R", "RECH->BETRAG := 200, RECH->BIS_GUT := 10, RECH->BIS_SONS := 5",
       "SZAHL->ZAHLUNG := 150, SZAHL->RABATT := 10, SZAHL->AUSGL := 20, SZAHL->KURSDIF := 5", "185.00|0.00| |F"},
      // the marker is no amount: the line never settles its item
      {"K", "KZ", "R", "RECH->BETRAG := 40", "SZAHL->ZAHLUNG := 40, SZAHL->AUSGL := 999999999.99",
       "40.00|-999999999.99|515|F"},
  };
  std::vector<std::string> t = {kLauf};
  for (const Fall& f : faelle)
    t.push_back(std::string("cBuchArt := '") + f.lauf + "', " + posten(f.art, f.fart, f.rech, f.zeile) + ", " + kWerte);
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], std::string("\"") + faelle[i].erwartet + "\"") << "case " << i << "\n" << output_;
}

TEST_F(ZahllaufBetrag, ForeignCurrencyLinesGetTheirExchangeDifference) {
  const std::string werte =
      "LTRIM(STR(SZAHL->ZAHLUNG, 14, 2)) + '/' + LTRIM(STR(SZAHL->FW_ZAHLUNG, 14, 2)) + '/' + "
      "LTRIM(STR(SZAHL->KURSDIF, 14, 2)) + '/' + LTRIM(STR(KZ_OP(), 14, 2)) + '/' + LTRIM(STR(FwKZ_OP(), 14, 2))";
  const auto r = eval({
      kLauf,
      // USD at 0.94 from September 2024
      "KURS->(DBAPPEND()), KURS->FW_KODE := 'USD', KURS->DATUM := '20240901', KURS->FW_KURS := 0.94, "
      "KURS->FW_FAKTOR := ROUND(1 / 0.94, 6), KURS->(DBUNLOCK()), FWR2Akt(500, 'USD', '20240915')",
      posten("K", "R", "RECH->BETRAG := 900, RECH->FW_KODE := 'USD', RECH->FW_BETRAG := 1000",
             "SZAHL->FW_ZAHLUNG := 500") +
          ", LTRIM(STR(FwKZ_RDIF(), 14, 2))",
      // half the foreign amount: 470.00 at the rate, 450.00 (half the house amount) stays open
      "STR(FwKZahlPruef(1, 2), 1) + ' ' + " + werte,
      "SZAHL->FW_ZAHLUNG := 1000, SZAHL->KURSDIF := 0, STR(FwKZahlPruef(1, 2), 1) + ' ' + " + werte,
      "LTRIM(STR(FwKKursDif(), 14, 2)) + ' ' + SayZahlung()",
      // more than is open in the foreign currency: refused, nothing written
      "SZAHL->FW_ZAHLUNG := 1200, STR(FwKZahlPruef(1, 2), 1) + ' ' + " + werte,
      // unless the check is off
      "STR(FwKZahlPruef(0, 2), 1) + ' ' + " + werte,
      // the house amount entered: the foreign one follows, KURSDIF stays
      "SZAHL->ZAHLUNG := 470, SZAHL->KURSDIF := 0, STR(FwKZahlPruef(1, 1), 1) + ' ' + " + werte,
      "SZAHL->ZAHLUNG := 1000, STR(FwKZahlPruef(1, 1), 1) + ' ' + STR(KZahlPruef(1), 1) + STR(KZahlPruef(0), 1)",
      "STR(FwKZahlPruef(1, 3), 1)",
      // a zero base gives 0, no error
      "RECH->(RLOCK()), RECH->FW_BETRAG := 0, RECH->BETRAG := 0, RECH->(DBUNLOCK()), SZAHL->FW_ZAHLUNG := 5, "
      "STR(FwKZahlPruef(0, 2), 1) + ' ' + LTRIM(STR(SZAHL->KURSDIF, 14, 2))",
  });
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[1], "470.00") << output_;
  EXPECT_EQ(r[2], "\"1000.00\"") << output_;
  EXPECT_EQ(r[3], "\"3 470.00/500.00/-20.00/450.00/500.00\"") << output_;
  EXPECT_EQ(r[4], "\"3 940.00/1000.00/-40.00/0.00/0.00\"") << output_;
  // -40.00 house is -42.55 USD; the list shows the foreign amount
  EXPECT_EQ(r[5], "\"-42.55      1000.00\"") << output_;
  EXPECT_EQ(r[6], "\"1 940.00/1200.00/-40.00/0.00/-200.00\"") << output_;
  EXPECT_EQ(r[7].substr(0, 10), "\"3 1128.00") << output_;
  EXPECT_EQ(r[8], "\"3 470.00/500.00/0.00/430.00/500.00\"") << output_;
  EXPECT_EQ(r[9], "\"1 13\"") << output_;
  EXPECT_EQ(r[10], "\"1\"") << output_;
  EXPECT_EQ(r[11].substr(0, 3), "\"3 ") << output_;
}

TEST_F(ZahllaufBetrag, PercentagesAreDZ1Texts) {
  const auto r = eval({"SProz(200, 4) == DZ1(2, 7, 2)", "SProz(0, 4) == DZ1(0, 7, 2)", "LEN(SProz(119, 2.38))",
                       "SProz(119, 2.38) == DZ1(2, 7, 2)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], ".t.") << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
  EXPECT_EQ(r[2], "7") << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
}

TEST_F(ZahllaufBetrag, TheReservationIsTestedAndSetUnderTheRecordLock) {
  const auto r = eval({
      kLauf,
      posten("K", "R", "RECH->BETRAG := 80", "SZAHL->ZAHLUNG := 0") + ", '[' + SayZahlung() + ']'",
      "IF(lockrech(1), 'T', 'F') + RECH->RSACHBE + IF(lockrech(1), 'T', 'F')",
      // another clerk: refused, the holder named
      "cp_sbnr := '002', IF(lockrech(1), 'T', 'F') + IF(lockrech(0), 'T', 'F') + RECH->RSACHBE + SayZahlung()",
      // the blocks come first
      "RECH->(RLOCK()), RECH->GESPERRT := 'J', RECH->(DBUNLOCK()), SayZahlung()",
      "RECH->(RLOCK()), RECH->GESPERRT := 'A', RECH->(DBUNLOCK()), SayZahlung()",
      // a second free item: another instance's handle reserves it after this
      // one read the record; the reservation must see that under its lock
      "cp_sbnr := '001', " + posten("K", "R", "RECH->BETRAG := 90", "SZAHL->ZAHLUNG := 0") +
          ", nR := RECH->(RECNO()), opendbf('QXRECH', 'RECH2'), RECH2->(DBGOTO(nR), RLOCK()), RECH2->RSACHBE := '007', "
          "RECH2->(DBCOMMIT(), DBUNLOCK()), '[' + RECH->RSACHBE + ']'",
      "IF(lockrech(1), 'T', 'F') + RECH->RSACHBE + '|' + RECH2->(DBGOTO(nR), RSACHBE)",
  });
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"[]\"") << output_;
  EXPECT_EQ(r[2], "\"T001  T\"") << output_;
  EXPECT_EQ(r[3], "\"FF001  * USER 001   *\"") << output_;
  EXPECT_EQ(r[4], "\"*Gesperrt*\"") << output_;
  EXPECT_EQ(r[5], "\"*QxSperre*\"") << output_;
  EXPECT_EQ(r[6], "\"[     ]\"") << output_;
  EXPECT_EQ(r[7], "\"F007  |007  \"") << output_;
}

TEST_F(ZahllaufBetrag, StateTextsOfLinesWithoutPayment) {
  const auto r = eval({
      kLauf,
      // direct-debit terms in a creditor run; the demo's terms LS2 collect by bank
      "cBank_Einzug := ',LS2,', " + posten("K", "R", "RECH->BETRAG := 10, RECH->ZKODE := 'LS2'", "SZAHL->ZAHLUNG := 0") +
          ", SayZahlung()",
      "cBuchArt := 'LD', SayZahlung()",
      // a payment shows its amount
      "SZAHL->ZAHLUNG := 10, SayZahlung()",
  });
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"*Bankeinzug*\"") << output_;
  EXPECT_EQ(r[2].find("Bankeinzug"), std::string::npos) << output_;
  EXPECT_EQ(r[3], "\"       10.00\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
