// The demo company's bookings as the generator posted them, read by
// independent tools: hledger, over the journals exported with
// python3-dbfread, gives every period's debit and credit of every account
// as the totals table holds them; the carried balance of every period is the
// closing balance of the one before (the year-end after December: the
// profit-and-loss accounts start at zero, the carry-forward account takes
// their result); a second closing run changes no total; every open item's
// paid parts are its payment history and its rest what its account owes;
// the second company has bookings of its own in its three periods, carried
// the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Over the export of hledger_testutil.h: the company folder, its tables and
// the periods of the register in their order.
const char* kPyKopf = R"PY(
firma = sys.argv[2]
def tab(p):
    return tabelle(firma, p)
perioden = register(firma)
)PY";

// hledger's debits and credits per period and account: each posting goes to
// the account's debit or credit sub-account, split lines and tax as the
// totals post them (the tax account of the key, the EU tax of a key with a
// second account at its rate).
const char* kPyHledger = R"PY(
hl = hledger_salden(hledger_journal(firma, perioden, seiten=True), sys.argv[1])
fehler, n, bewegt = [], 0, 0
for p in perioden:
    soll = haben = Decimal(0)
    for s in tab(p + '/QXKTOSUM.DBF'):
        name = 'p%s:k%s' % (p, s['KONTONR'].strip())
        n += 1
        bewegt += 1 if s['SOLL'] or s['HABEN'] else 0
        soll += D(s['SOLL'])
        haben += D(s['HABEN'])
        if hl.pop(name + ':S', Decimal(0)) != D(s['SOLL']):
            fehler.append('%s debit %s' % (name, s['SOLL']))
        if -hl.pop(name + ':H', Decimal(0)) != D(s['HABEN']):
            fehler.append('%s credit %s' % (name, s['HABEN']))
    if soll != haben:
        fehler.append('%s debits %s credits %s' % (p, soll, haben))
fehler += ['%s only in hledger %s' % (k, v) for k, v in hl.items() if v != 0]
print('OK %d %d' % (n, bewegt) if not fehler else '; '.join(fehler))
)PY";

// The carried balances: each period opens with the closing balances of the
// one before; after December the profit-and-loss accounts start at zero and
// the carry-forward account 9000 takes their result.
const char* kPyVortrag = R"PY(
art = {r['KONTONR'].strip(): (r['ART'], r['B_G']) for r in tab('QXKTO.DBF')}
def summen(p):
    return {s['KONTONR'].strip(): (D(s['E_SALDO']), D(s['E_SALDO']) - D(s['SOLL']) + D(s['HABEN'])) for s in tab(p + '/QXKTOSUM.DBF')}
fehler, n = [], 0
for vor, nach in zip(perioden, perioden[1:]):
    a, b = summen(vor), summen(nach)
    jahresende = vor.endswith('12')
    erwartet = {}
    for k, (_, ende) in a.items():
        if jahresende and art.get(k, ('S', 'B'))[1] == 'G':
            erwartet['9000'] = erwartet.get('9000', Decimal(0)) + ende
        else:
            erwartet[k] = erwartet.get(k, Decimal(0)) + ende
    for k in set(erwartet) | set(b):
        ist = b.get(k, (Decimal(0), Decimal(0)))[0]
        n += 1
        if ist != erwartet.get(k, Decimal(0)):
            fehler.append('%s %s opens with %s, expected %s' % (nach, k, ist, erwartet.get(k, Decimal(0))))
print('OK %d' % n if not fehler else '; '.join(fehler))
)PY";

// Every totals row of every period, for the comparison before and after a run.
const char* kPySummen = R"PY(
for p in perioden:
    for s in tab(p + '/QXKTOSUM.DBF'):
        print(p, s['KONTONR'].strip(), D(s['E_SALDO']), D(s['SOLL']), D(s['HABEN']), s['BEW_ANZ'],
              D(s['FW_E_SALDO']), D(s['FW_SOLL']), D(s['FW_HABEN']))
)PY";

// The open items and the archive: paid parts equal the payment history;
// every debtor's and creditor's balance in the last period is the rest of
// its items (invoices less credit notes); the items as "number:rest" with
// "A" for an archived one.
const char* kPyPosten = R"PY(
from collections import defaultdict
hist = defaultdict(lambda: [Decimal(0)] * 3)
for z in tab('QXBZAHL.DBF'):
    h = hist[(z['ART'], z['FART'], z['NUMMER'].strip(), z['KONTONR'].strip())]
    h[0] += D(z['BETRAG']); h[1] += D(z['SKONTO']); h[2] += D(z['SONSTIGES'])
fehler, rest, liste = [], defaultdict(Decimal), []
for name in ('QXRECH.DBF', 'QXALTR.DBF'):
    for r in tab(name):
        if not r['NUMMER'].strip():
            continue
        key = (r['ART'], r['FART'], r['NUMMER'].strip(), r['KONTONR'].strip())
        bez = [D(r['BIS_ZAHL']), D(r['BIS_SKONTO']), D(r['BIS_SONS'])]
        if bez != hist.pop(key, [Decimal(0)] * 3):
            fehler.append('%s paid %s' % (key[2], bez))
        offen = D(r['BETRAG']) - bez[0] - bez[1] - D(r['BIS_GUT']) - bez[2]
        if name == 'QXALTR.DBF' and offen != 0:
            fehler.append('%s archived with %s open' % (key[2], offen))
        rest[key[3]] += offen if r['FART'] == 'R' else -offen
        liste.append('%s%s:%s' % ('A' if name == 'QXALTR.DBF' else '', key[2], offen))
fehler += ['history without item %s' % (k,) for k, v in hist.items() if any(v)]
art = {r['KONTONR'].strip(): r['ART'] for r in tab('QXKTO.DBF')}
for s in tab(perioden[-1] + '/QXKTOSUM.DBF'):
    k = s['KONTONR'].strip()
    if art.get(k) not in ('D', 'K'):
        continue
    saldo = D(s['E_SALDO']) - D(s['SOLL']) + D(s['HABEN'])
    soll = -saldo if art[k] == 'D' else saldo
    if soll != rest.pop(k, Decimal(0)):
        fehler.append('%s balance %s, items %s' % (k, soll, rest.get(k)))
fehler += ['%s items %s without balance' % (k, v) for k, v in rest.items() if v != 0]
print('OK ' + ' '.join(sorted(liste)) if not fehler else '; '.join(fehler))
)PY";

class DemoBuchungen : public FibuDemo {
 protected:
  void SetUp() override {
    FibuDemo::SetUp();
    std::filesystem::copy(demoDaten(false) + "/FIRMA2", path("QX5/FIRMA2"), std::filesystem::copy_options::recursive);
  }
  // The output of the script over the copy of a company.
  std::string python(const std::string& skript, const std::string& firma = "FIRMA1") {
    return hledgerSkript(std::string(kPyKopf) + skript, {path("QX5/" + firma).string()});
  }
};

TEST_F(DemoBuchungen, HledgerGivesEveryPeriodsDebitsAndCredits) {
  if (!std::ifstream("/usr/bin/hledger")) GTEST_SKIP() << "hledger is not installed";
  const std::string out = python(kPyHledger);
  ASSERT_EQ(out.substr(0, 3), "OK ") << out;
  // every period of the register read, and a year's bookings in them
  const long bewegt = std::stol(out.substr(out.find(' ', 3)));
  EXPECT_GE(bewegt, 60) << out;
  // The balances over every period, from the opening balances of the locked
  // 2024/01 on (carried balances without a journal line of their own).
  const std::string firma = path("QX5/FIRMA1").string();
  const std::string saldo = hledgerVergleich(firma, "", Eroeffnung::ausDenSummen);
  EXPECT_EQ(saldo.substr(0, 3), "OK ") << saldo;
  EXPECT_NE(hledgerVergleich(firma, "").find("p202401:k"), std::string::npos);
}

TEST_F(DemoBuchungen, EveryPeriodOpensWithTheClosingBalancesBeforeIt) {
  const std::string out = python(kPyVortrag);
  EXPECT_EQ(out.substr(0, 3), "OK ") << out;
}

TEST_F(DemoBuchungen, TheOpenItemsArePaidAsTheirHistoryAndOweTheirAccountsBalance) {
  const std::string out = python(kPyPosten);
  // settled in full (archived), with discount, partly, left open around
  // their discount dates, a credit note of each side, the EU and USD items;
  // January's items for the payment runs and the batch payment, among them
  // debtor 10000's payment item, and its two items on factoring terms
  EXPECT_EQ(out,
            "OK AAR-2024-001:0.00 AAR-2024-003:0.00 AAR-2024-011:0.00 AER-2024-101:0.00 AER-2024-102:0.00 "
            "AER-4711:0.00 AER-US-0815:0.00 AR-2024-002:535.00 AR-2024-004:295.00 AR-2024-005:1428.00 "
            "AR-2024-006:4200.00 AR-2024-007:1500.00 AR-2024-012:856.00 AR-2025-001:1190.00 AR-2025-002:595.00 "
            "AR-2025-003:1190.00 AR-2025-004:357.00 AR-2025-F01:2380.00 AR-2025-F02:1785.00 AR-2025-FAC1:1190.00 "
            "AR-2025-FAC2:226.00 AR-2025-L01:214.00 "
            "AR-2025-L02:476.00 AR-US-2025-01:1187.50 ER-2024-103:2000.00 ER-2024-104:800.00 ER-2025-011:595.00 "
            "ER-E-0001:238.00 ER-E-0002:476.00 ER-US-0901:950.00 GS-2024-001:119.00 GS-2025-011:119.00 "
            "GS-E-0001:59.50 GS-FL-0042:119.00 ZE-2025-001:200.00\n");
}

// Every open item and every archived one came from a posting: a journal
// line of some period names it as its item on its account (or on the
// split of its booking), so no item stands without journal lines.
const char* kPyPostenImJournal = R"PY(
genannt = set()
for p in perioden:
    for b in tab(p + '/QXBUCH.DBF'):
        if b['RECH_NR'].strip():
            genannt.add(b['RECH_NR'].strip())
ohne = sorted(r['NUMMER'].strip() for name in ('QXRECH.DBF', 'QXALTR.DBF') for r in tab(name)
              if r['NUMMER'].strip() and r['NUMMER'].strip() not in genannt)
print('OK' if not ohne else 'without a journal line: ' + ' '.join(ohne))
)PY";

// January 2025's items as the payment runs and the batch payment find
// them: "number kind account terms due discount-date discount currency
// foreign-amount one-time-address info".
const char* kPyJanuar = R"PY(
for r in sorted(tab('QXRECH.DBF'), key=lambda r: (r['ART'], r['KONTONR'], r['NUMMER'])):
    if r['PERIODE'] != '202501' and r['FART'] != 'Z':
        continue
    print(r['ART'] + r['FART'], r['KONTONR'].strip(), r['NUMMER'].strip(), D(r['BETRAG']), r['ZKODE'].strip() or '-',
          r['FRIST'] or '-', r['SK_DAT'] or '-', D(r['SK_BETRAG']), r['FW_KODE'].strip() or '-', D(r['FW_BETRAG']),
          r['SAMMKENN'].strip() or '-', (r['INFOTEXT'] or '').strip() or '-')
samm = list(tab('QXSAMM.DBF'))
for r in samm:
    if r['KENNUNG'].strip():
        print('SAMM', r['KENNUNG'], r['SUCHKODE'].strip(), r['IBAN'].strip(), r['ZULETZT'])
print('SAMM blank', sum(1 for r in samm if not r['KENNUNG'].strip()))
for r in tab('QXINFO.DBF'):
    if r['ART'] == 'BG':
        print('BG', r['KEY1'].strip(), r['TEXT3'].strip(), r['TEXT4'].strip(), r['TEXT5'].strip(), r['TEXT8'].strip())
print(sorted((r['KONTONR'].strip(), r['SAMMEL']) for r in tab('QXKTO.DBF') if r['KONTONR'].strip() in ('79000', '1361')))
)PY";

TEST_F(DemoBuchungen, EveryItemHasItsJournalLines) { EXPECT_EQ(python(kPyPostenImJournal), "OK\n"); }

TEST_F(DemoBuchungen, JanuaryLeavesTheItemsOfThePaymentRunsOpen) {
  // the collective creditor's items carry their addresses' identifiers, the
  // addresses their last use; each item typed on a collective account first
  // reserves a blank address record, which stays when a stored code is typed
  EXPECT_EQ(python(kPyJanuar),
            "DR 10000 AR-2025-002 595.00 N30 20250216 - 0.00 - 0.00 - -\n"
            "DR 10000 AR-2025-003 1190.00 Z10 20250212 20250123 23.80 - 0.00 - -\n"
            "DR 10000 AR-2025-004 357.00 N30 20250216 - 0.00 - 0.00 - -\n"
            "DR 10000 AR-2025-FAC1 1190.00 FAC 20250227 - 0.00 - 0.00 - -\n"
            "DR 10000 AR-2025-FAC2 226.00 FAC 20250228 - 0.00 - 0.00 - -\n"
            "DR 10000 AR-US-2025-01 1187.50 N30 20250223 - 0.00 USD 1250.00 - -\n"
            "DZ 10000 ZE-2025-001 200.00 - - - 0.00 - 0.00 - -\n"
            "DR 10001 AR-2025-001 1190.00 Z10 20250209 20250120 23.80 - 0.00 - -\n"
            "DR 10001 AR-2025-L01 214.00 LS2 20250209 - 0.00 - 0.00 - -\n"
            "DR 10002 AR-2025-F01 2380.00 N30 20250221 - 0.00 - 0.00 - FACT 2025/01\n"
            "DR 10002 AR-2025-F02 1785.00 N30 20250222 - 0.00 - 0.00 - FACT 2025/01\n"
            "DR 10002 AR-2025-L02 476.00 LS2 20250210 - 0.00 - 0.00 - -\n"
            "KR 70000 ER-2025-011 595.00 SOF 20250105 - 0.00 - 0.00 - -\n"
            "KG 70000 GS-2025-011 119.00 SOF 20250106 - 0.00 - 0.00 - -\n"
            "KR 70002 ER-US-0901 950.00 SOF 20250107 - 0.00 USD 1000.00 - -\n"
            "KR 79000 ER-E-0001 238.00 SOF 20250109 - 0.00 - 0.00 0000090101 -\n"
            "KR 79000 ER-E-0002 476.00 SOF 20250116 - 0.00 - 0.00 0000090202 -\n"
            "KG 79000 GS-E-0001 59.50 SOF 20250114 - 0.00 - 0.00 0000090101 -\n"
            "SAMM 0000090101 HOLZBERGER DE61370400441122334455 20250114\n"
            "SAMM 0000090202 GLASFRANKE DE95760260000987001234 20250116\n"
            "SAMM blank 3\n"
            "BG 1200 S 1360 5 1361\n"
            "[('1361', ''), ('79000', 'J')]\n");
  // the credit-note bank's details in the companion under its record number
  const auto r = eval({"INFO->(DBSETORDER(1)), INFO->(DBSEEK('BG' + PADR('1200', 15))), nBG := INFO->(RECNO()), "
                       "INFO->(DBSEEK('BN' + PADR(PADL(LTRIM(STR(nBG)), 4, '0'), 15))), TRIM(INFO->KEY2) + '|' + "
                       "TRIM(INFO->TEXT7)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"1200|DE89370400440532013000\"") << output_;
}

// Company 2 moved in each of its three periods 2024/12, 2024/13 and 2025/01,
// so the consolidations have two companies over a shared range; its
// closing run carried its balances as company 1's did.
TEST_F(DemoBuchungen, TheSecondCompanyHasItsOwnBookings) {
  if (!std::ifstream("/usr/bin/hledger")) GTEST_SKIP() << "hledger is not installed";
  const std::string out = python(kPyHledger, "FIRMA2");
  ASSERT_EQ(out.substr(0, 3), "OK ") << out;
  EXPECT_GE(std::stol(out.substr(out.find(' ', 3))), 20) << out;
  const std::string saldo = hledgerVergleich(path("QX5/FIRMA2").string(), "", Eroeffnung::ausDenSummen);
  EXPECT_EQ(saldo.substr(0, 3), "OK ") << saldo;
  EXPECT_EQ(python(kPyVortrag, "FIRMA2").substr(0, 3), "OK ") << python(kPyVortrag, "FIRMA2");
  EXPECT_EQ(python(kPyPosten, "FIRMA2"),
            "OK ANE-2024-101:0.00 ANH-2024-101:0.00 ANH-2025-001:0.00 NE-2025-001:1190.00 NH-2025-002:321.00\n");
  // By hand: the bank opens December with 12,000.00, takes in 1,785.00 and
  // pays 950.00 rent, gives 200.00 to the cash in 2024/13 and opens January
  // with 12,635.00; the year's result (revenue 1,500.00 less goods 800.00
  // and rent 798.32 net) joins the carried 12,800.00 on 9000 in 2024/13, and
  // the rent account starts there at zero.
  const std::string register_ = python("print(' '.join(perioden))\n", "FIRMA2");
  EXPECT_EQ(register_, "202412 202413 202501\n");
  const std::string eroeffnung = python(
      "for p, k in (('202412', '1200'), ('202413', '1200'), ('202501', '1200'), ('202413', '9000'), ('202413', '4200'), "
      "('202501', '1000')):\n"
      "    print(p, k, [D(s['E_SALDO']) for s in tab(p + '/QXKTOSUM.DBF') if s['KONTONR'].strip() == k])\n",
      "FIRMA2");
  EXPECT_EQ(eroeffnung,
            "202412 1200 [Decimal('-12000.00')]\n202413 1200 [Decimal('-12835.00')]\n"
            "202501 1200 [Decimal('-12635.00')]\n202413 9000 [Decimal('12701.68')]\n"
            "202413 4200 [Decimal('0.00')]\n202501 1000 [Decimal('-1000.00')]\n");
  // the collective accounts of its debtors and creditors
  EXPECT_EQ(python("print(sorted((r['KEY1'].strip(), r['KEY2'].strip()) for r in tab('QXINFO.DBF') if r['ART'] == 'G0'))\n",
                   "FIRMA2"),
            "[('D', '1400'), ('K', '1600'), ('S', '9000')]\n");
}

TEST_F(DemoBuchungen, ASecondClosingRunChangesNoTotal) {
  const std::string vorher = python(kPySummen);
  ASSERT_GT(vorher.size(), 1000u) << vorher;
  const auto r = eval({"cp_datum := '31.12.2024', cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(2), 1)",
                       "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(KEY1) + ';'}, {|| ART == 'P0'})), cZ"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"1\"") << output_;
  EXPECT_EQ(r[1], "\"202401;202402;202403;202404;202405;202406;202407;202408;202409;202410;202411;202412;202413;202501;\"");
  EXPECT_EQ(python(kPySummen), vorher);
}

// The checks find what they are there for: a total one cent off its
// journal, and so the next period's opening balance.
TEST_F(DemoBuchungen, TheChecksFindATotalItsJournalDoesNotGive) {
  if (!std::ifstream("/usr/bin/hledger")) GTEST_SKIP() << "hledger is not installed";
  const auto r = eval({"cPeriode := '202403', OPENPERIODE(0, 0, '202403'), KTOSUM->(DBSETORDER(1)), "
                       "KTOSUM->(DBSEEK('2024031200   ')), KTOSUM->(RLOCK()), KTOSUM->SOLL := KTOSUM->SOLL + 0.01, "
                       "KTOSUM->(DBUNLOCK()), KTOSUM->KONTONR"});
  ASSERT_EQ(r.size(), 1u) << output_;
  ASSERT_EQ(r[0], "\"1200   \"") << output_;
  EXPECT_NE(python(kPyHledger).find("p202403:k1200 debit"), std::string::npos);
  EXPECT_NE(python(kPyVortrag).find("202404 1200 opens with"), std::string::npos);
  EXPECT_NE(hledgerVergleich(path("QX5/FIRMA1").string(), "", Eroeffnung::ausDenSummen).find("p202403:k1200 totals"),
            std::string::npos);
}

// Opening balances that do not balance: one cent more carried into May.
TEST_F(DemoBuchungen, TheBalancesFindOpeningBalancesThatDoNotBalance) {
  if (!hledgerDa()) GTEST_SKIP() << "hledger is not installed";
  const auto r = eval({"cPeriode := '202405', OPENPERIODE(0, 0, '202405'), KTOSUM->(DBSETORDER(1)), "
                       "KTOSUM->(DBSEEK('2024051200   ')), KTOSUM->(RLOCK()), KTOSUM->E_SALDO := KTOSUM->E_SALDO + 0.01, "
                       "KTOSUM->(DBUNLOCK()), KTOSUM->KONTONR"});
  ASSERT_EQ(r.size(), 1u) << output_;
  ASSERT_EQ(r[0], "\"1200   \"") << output_;
  EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "", Eroeffnung::ausDenSummen),
            "p202405:eroeffnung only in hledger\n");
}

// A second generator run adds nothing: the bookings go only into a demo
// whose March 2024 is empty, and no copy without bookings is made.
TEST_F(DemoBuchungen, ASecondGeneratorRunAddsNothing) {
  const std::string vorher = python(kPySummen) + python(kPyPosten);
  const auto r = eval({"QxBuchungenDemo()", "cPeriode := '202403', OPENPERIODE(0, 0, '202403'), BUCH->(LASTREC())"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], ".t.") << output_;
  EXPECT_EQ(r[1], "25");  // March's 21 lines and the four of the cost reports
  EXPECT_EQ(python(kPySummen) + python(kPyPosten), vorher);
  EXPECT_FALSE(std::filesystem::exists(path("OHNE_BUCHUNGEN")));
}

// The demo's journal of March 2024: every tax key of the VAT return is
// booked there, the split and the discounts.
TEST_F(DemoBuchungen, MarchHasEveryTaxKeyTheSplitAndTheDiscounts) {
  const auto r = eval({"cPeriode := '202403', OPENPERIODE(0, 0, '202403'), aK := {}, BUCH->(DBSETORDER(0), DBGOTOP(), "
                       "DBEVAL({|| IF(EMPTY(ST_SCHL) .OR. ASCAN(aK, TRIM(ST_SCHL)) > 0, nil, AADD(aK, TRIM(ST_SCHL)))})), "
                       "ASORT(aK)",
                       "nS := 0, BUCH->(DBEVAL({|| nS := nS + IF(EMPTY(SPLITNR), 0, 1)})), nS",
                       "cD := '', BUCH->(DBEVAL({|| cD := cD + ART + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
                       "LTRIM(STR(BETRAG, 10, 2)) + ';'}, {|| ART = 'DS' .OR. ART = 'KS'})), cD"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "{\"2\",\"3\",\"8\",\"9\",\"E19\",\"EG\",\"ES\",\"R19\"}") << output_;
  EXPECT_EQ(r[1], "3");
  EXPECT_NE(r[2].find("8736>10000 47.60"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("70001>3736 35.70"), std::string::npos) << r[2];
}

}  // namespace
}  // namespace qx::fibu::test
