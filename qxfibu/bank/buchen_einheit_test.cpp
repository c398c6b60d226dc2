// Booking a bank statement line through the booking mask's save, killed
// before each of its writes (QX_TEST_KILL_AT_WRITE): after the next opening
// of the period the journal line and the line's booked mark stand together
// or neither does, and the clerk's second save (the mask still holding the
// line) books it once: a journal line never stands beside an unbooked
// statement line.  Read by a dBase reader of its own, the totals by hledger.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BankZeileBuchen : public OhneBuchungen<FibuDemo> {
 protected:
  // The journal lines and the statement lines' booked marks of 2024/03 as
  // the next program finds them (the period opened, a unit in flight
  // finished).
  std::string stand() {
    auto r = eval({"cp_sbnr := '001', cPeriode := '202403', OPENPERIODE(2024, 3), buchAddNachholen()"});
    EXPECT_EQ(r.size(), 1u) << output_;
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1] + '/202403/'\n"
        "for n, r in enumerate(DBF(d + 'QXBUCH.DBF', encoding='cp850'), 1):\n"
        "    if r['SOLL'].strip() or r['HABEN'].strip():\n"
        "        print('B', n, r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % (r['BETRAG'] or 0), r['BEL_NR'].strip(), sep='|')\n"
        "for r in DBF(d + 'QXBVK.DBF', encoding='cp850'):\n"
        "    if r['UMSATZ']:\n"
        "        print('K', r['TAG'], '%.2f' % r['UMSATZ'], int(r['BUCH_SNR'] or 0), r['SACHBE'].strip(), sep='|')\n";
    return dbfreadStand(path("QX5/FIRMA1").string(), skript);
  }
};

// The booking mask's context, the statement lines of 2024/03 open, the first
// line (500.00 from the cash box) taken over; then the save.
const char* const kSpeichern =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), QXSEEK('INFO', 1, 'P0202403'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
    "opendbf('QXBVK', 'BVK'), cBuchArt := 'B  ', nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), "
    "nStBetrag := 0, cStArt := ' ', cStSH := ' ', cBelDat := '20240304', cBuchText := PADR('Bareinzahlung', 30), "
    "c2BuchText := SPACE(30), cKST := SPACE(8), cKST2 := SPACE(8), cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), "
    "cUStID := '', cSplitNr := '', cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), "
    "cGKontonr := SPACE(7), cOPBelNr := SPACE(15), cRechNr := SPACE(15), nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, "
    "cOpAusb := SPACE(7), cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', cBankAktKontoNr := '1200', "
    "cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', nBank_F6_Buch := 1, cSoll := PADR('1200', 7), "
    "cHaben := PADR('1000', 7), nBetrag := 500, cBelNr := PADR('KA-3', 15), QXSEEK('S_KTO', 1, cSoll), "
    "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), x := Buch_Save(''), "
    "IF(VALTYPE(x) == 'A', x[1] + ':' + x[2], VALTYPE(x) + IF(VALTYPE(x) == 'C', x, STR(x, 1)))";

const char* const kVorher = "K|04|500.00|0|\nK|11|40.00|0|\nK|18|1190.00|0|\nK|28|-12.50|0|\n";
const char* const kNachher = "B|1|1200|1000|500.00|KA-3\nK|04|500.00|1|001\nK|11|40.00|0|\nK|18|1190.00|0|\nK|28|-12.50|0|\n";

TEST_F(BankZeileBuchen, KilledAtEveryWriteTheLineAndItsMarkStandTogetherAndASecondSaveBooksOnce) {
  ASSERT_EQ(stand(), kVorher);
  fs::copy(path("QX5"), path("VORLAGE"), fs::copy_options::recursive);
  const auto zuruecksetzen = [&] {
    fs::remove_all(path("QX5"));
    fs::copy(path("VORLAGE"), path("QX5"), fs::copy_options::recursive);
  };
  auto r = eval({kSpeichern});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"CcBuchArt\"") << output_;
  ASSERT_EQ(stand(), kNachher);
  int ganz = 0, keine = 0;
  bool durch = false;
  for (int n = 1; n < 500 && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    zuruecksetzen();
    std::string out;
    const int rc = qxeval({kSpeichern}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    }
    const std::string ist = stand();
    if (ist == kNachher) {
      ++ganz;
    } else {
      EXPECT_EQ(ist, kVorher) << "neither whole nor untouched";
      ++keine;
    }
    // the clerk saves again: the line is booked once
    r = eval({kSpeichern});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(stand(), kNachher);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(durch);
  EXPECT_GT(ganz, 1);
  EXPECT_GT(keine, 0);
  std::printf("save killed at each of its writes: %d whole, %d untouched\n", ganz, keine);
}

}  // namespace
}  // namespace qx::fibu::test
