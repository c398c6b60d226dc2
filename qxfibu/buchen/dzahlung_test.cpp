// The debtor payment mode on the demo company: the payment proposed is the
// open amount less the discount the terms still grant (never a discount a
// second time), the refusals of the save in their order with their
// messages, an invoice of another debtor switching the debtor, a posting
// that the open-item payment refuses (a payment run holds the item)
// reported as what it is with every entry kept, and a saved payment that
// settles and archives the invoice.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

namespace qx::fibu::test {
namespace {

class DZahlung : public OhneBuchungen<FibuDemo> {
 protected:
  // The error log of the company (and of the installation).
  std::string protokoll() {
    std::string s;
    for (const char* f : {"QX5/FIRMA1/QXERROR.LOG", "QX5/QXERROR.LOG"}) {
      std::ifstream in(path(f), std::ios::binary);
      s += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
  }
};

// The booking context of the mode (period 2024/03) and the invoices RE-1 of
// 10000 (1000.00, discount 20.00, 300.00 paid) and RE-2 of 10001 (500.00,
// discount 10.00 of which 10.00 already granted, 190.00 paid).
const std::string kVariablen =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := PADR('1200', 7), cHaben := SPACE(7), nBetrag := 0, "
    "cBelNr := SPACE(15), cBelDat := '20240315', cBuchText := SPACE(30), cKontoNr := SPACE(7), cOPBelNr := SPACE(15), "
    "cVOpBelNr := SPACE(15), cRechNr := SPACE(15), cSplitNr := '', nStBetrag := 0, nOPAusb := 0, cOpAusb := SPACE(7), "
    "cRechArt := 'D', cRechFArt := 'R', cVSoll := SPACE(7), cVHaben := SPACE(7), cVBelNr := SPACE(15), nSkonto := 0, "
    "nDZPara := 0, n_lkey := 0";
const std::string kKontext =
    kVariablen +
    ", RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-1', RECH->KONTONR := '10000', "
    "RECH->BETRAG := 1000, RECH->SK_BETRAG := 20, RECH->BIS_ZAHL := 300, RECH->ST_SCHL := '3', RECH->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-2', RECH->KONTONR := '10001', "
    "RECH->BETRAG := 500, RECH->SK_BETRAG := 10, RECH->BIS_SKONTO := 10, RECH->BIS_ZAHL := 190, RECH->ST_SCHL := '3', "
    "RECH->(DBUNLOCK())";
// The rest of the booking mask's variables that the posting reads.
const char* kBuchVariablen =
    "cFKode := SPACE(3), nFBetrag := 0, cSteuer := SPACE(3), cStSH := ' ', c2BuchText := SPACE(30), cKST := SPACE(8), "
    "cFremdBelNr := SPACE(15), nOPDiff := 0, nFWOpAusb := 0, cGKontonr := SPACE(7), cKTO_disp := SPACE(7), "
    "nKTO_Summe := 0, cp_fwr := 1";
const char* kStand = "TRIM(cKontoNr) + '|' + TRIM(cHaben) + '|' + TRIM(cOPBelNr) + '|' + LTRIM(STR(nBetrag, 10, 2)) + '|' + "
                     "LTRIM(STR(nSkonto, 10, 2))";

TEST_F(DZahlung, TheProposalGrantsTheDiscountOnce) {
  auto r = eval({kKontext,
                 // the debtor entered: his first invoice is loaded
                 "cKontoNr := PADR('10000', 7), n_lkey := 13, x := NR_DZDebitor(), STR(x, 1) + '|' + " + std::string(kStand),
                 // an invoice of another debtor: the debtor follows it; its discount was granted already
                 "cOPBelNr := PADR('RE-2', 15), x := NR_DZOpBelNr(), STR(x, 1) + '|' + " + std::string(kStand),
                 // no debtor account, an unknown invoice
                 "cKontoNr := PADR('1200', 7), NR_DZDebitor()", "cOPBelNr := PADR('RE-9', 15), NR_DZOpBelNr()",
                 // a number that only begins like an invoice's is none
                 "cOPBelNr := PADR('RE', 15), NR_DZOpBelNr()",
                 // the voucher number of the previous payment proposed
                 "cVBelNr := 'K-7', cBelNr := SPACE(15), STR(VR_Belnr()) + '|' + cBelNr + '|'"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"3|10000|10000|RE-1|680.00|20.00\"");
  EXPECT_EQ(r[2], "\"3|10001|10001|RE-2|300.00|0.00\"");
  EXPECT_EQ(r[3], "1");
  EXPECT_EQ(r[4], "1");
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[6], "\"       104|K-7            |\"");
}

TEST_F(DZahlung, RefusedSavesKeepTheEntries) {
  struct Fall {
    std::string vorher, code, meldung;
  };
  const Fall faelle[] = {
      {"cSperre := 'J'", "0", "FI PER GESPERRT"},
      {"cSperre := '', cKontoNr := SPACE(7)", "11", "FI DZ FEHL 1"},
      {"cKontoNr := PADR('1200', 7)", "11", "FI DZ FEHL 1"},
      {"cKontoNr := PADR('10002', 7), KTO->(DBSETORDER(1), DBSEEK('10002  '), RLOCK()), KTO->FW_KODE := 'USD', "
       "KTO->(DBUNLOCK())",
       "11", "FI DZ FEHL 1A"},
      {"cKontoNr := PADR('10000', 7), cSoll := SPACE(7)", "12", "FI DZ FEHL 2"},
      {"cSoll := PADR('1299', 7)", "12", "FI DZ FEHL 2"},
      {"cSoll := PADR('1200', 7), cOPBelNr := SPACE(15)", "14", "FI DZ FEHL 3"},
      {"cOPBelNr := PADR('RE-1', 15), nBetrag := 0", "15", "FI DZ FEHL 4"},
      // 700.00 with 20.00 discount is more than the 700.00 open
      {"nBetrag := 700, nSkonto := 20", "15", "FI DZ FEHL 4"},
      {"nBetrag := 680, nSkonto := -1", "16", "FI DZ FEHL 5"},
      {"nSkonto := 20, cBelNr := SPACE(15)", "17", "FI DZ FEHL 6"},
      {"cBelNr := PADR('K-1', 15), cOPBelNr := PADR('RE-2', 15)", "17", "FI DZ FEHL 6"},
      {"cOPBelNr := PADR('RE-1', 15), cBelDat := SPACE(8)", "18", "FI DZ FEHL 7"},
      {"cBelDat := '20240230'", "18", "FI DZ FEHL 7"},
  };
  std::vector<std::string> texte = {kKontext};
  for (const Fall& f : faelle) texte.push_back("GuiTestScript({13}), " + f.vorher + ", STR(DZ_PBSave(), 2)");
  texte.push_back("GuiTestLog()");
  // everything right, but a payment run holds the item: the open-item
  // payment refuses it, so nothing is posted, nothing reported as posted,
  // and the entries stay
  texte.push_back("cBelDat := '20240315', QXSEEK('RECH', 1, 'D' + PADR('RE-1', 15) + 'R' + PADR('10000', 7)), "
                  "RECH->(RLOCK()), RECH->RSACHBE := '002', RECH->(DBUNLOCK()), GuiTestScript({13}), x := DZ_PBSave(), STR(x, 2) + '|' + " + std::string(kStand) + " + '|' + "
                  "TRIM(cBelNr) + '|' + TRIM(cSoll) + '|' + cBuchArt + '|' + TRIM(cRechNr) + '|' + "
                  "LTRIM(STR(BUCH->(LASTREC())))");
  texte.push_back("GuiTestLog()");
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  std::string erwartet = "{";
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    EXPECT_EQ(r[i + 1], "\"" + std::string(faelle[i].code.size() == 1 ? " " : "") + faelle[i].code + "\"")
        << faelle[i].vorher << "\n" << output_;
    erwartet += std::string(i ? "," : "") + "\"QXMENU: " + faelle[i].meldung + "\"";
  }
  EXPECT_EQ(r[std::size(faelle) + 1], erwartet + "}");
  EXPECT_EQ(r[std::size(faelle) + 2], "\"15|10000||RE-1|680.00|20.00|K-1|1200|B  ||0\"") << output_;
  EXPECT_EQ(r[std::size(faelle) + 3].find("FI DZ VERBUCHT"), std::string::npos) << r.back();
  EXPECT_NE(r[std::size(faelle) + 3].find("FI RG IN ZAHLUN"), std::string::npos) << r.back();
}

// Through the mask as a clerk types: the debtor proposes his first invoice
// with what is to pay and the discount, the bank comes from the banks for
// debtor payments; Enter on the voucher date saves the payment, Enter
// answers the message that it was posted, and Esc leaves the mode.
TEST_F(DZahlung, ThroughTheMaskAsAClerk) {
  auto notiz = [](const char* datei, const std::string& ausdruck) {
    return "{'EVAL', 'QxStrfile(" + ausdruck + ", \"R:\\\\QX5\\\\TEMP\\\\" + datei + "\", .F.)'}, ";
  };
  auto r = eval({std::string(kKontext) + ", aSbDaten := {}, INFO->(DBAPPEND()), INFO->ART := 'BD', INFO->KEY1 := '1200', "
                                         "INFO->TEXT1 := 'Commerzbank', INFO->(DBUNLOCK()), cSoll := SPACE(7), " +
                     kBuchVariablen,
                 "GuiTestScript({'10000', 13, " +
                     notiz("A.TXT", "cSoll + \"|\" + cOPBelNr + STR(nBetrag, 8, 2) + STR(nSkonto, 7, 2)") +
                     "13, 13, 13, 13, 'K-5', 13, " + notiz("B.TXT", "cKontoNr + \"|\" + cBelNr + STR(nBetrag, 8, 2)") +
                     // Enter on the voucher date saves; Enter answers "FI DZ VERBUCHT"
                     "13, 13, " + notiz("C.TXT", "cKontoNr + \"|\" + cOPBelNr + \"|\" + LTRIM(STR(nBetrag, 8, 2))") +
                     "27}), DZ_Start(0)",
                 "BUCH->(LTRIM(STR(LASTREC()))) + '|' + cBuchArt + '|' + TRIM(cSoll) + '|'",
                 "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  auto datei = [&](const char* n) {
    std::ifstream in(path(std::string("QX5/TEMP/") + n), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(datei("A.TXT"), "1200   |RE-1             680.00  20.00");
  EXPECT_EQ(datei("B.TXT"), "10000  |K-5              680.00");
  // saved, the box answered, the entries cleared for the next payment
  EXPECT_EQ(datei("C.TXT"), "10000  |               |0.00");
  EXPECT_EQ(r[2], "\"2|B  ||\"");
  EXPECT_NE(r[3].find("FI DZ VERBUCHT"), std::string::npos) << r[3];
}

// A payment saved in the mode (its save as the voucher date's Enter calls
// it): the discount and the payment are posted through the open-item
// payment, the invoice is paid and archived, "FI DZ VERBUCHT" is shown and
// the entries are cleared for the next payment.
TEST_F(DZahlung, ASavedPaymentSettlesTheInvoice) {
  auto r = eval({std::string(kKontext) + ", " + kBuchVariablen,
                 "cKontoNr := PADR('10000', 7), n_lkey := 13, NR_DZDebitor(), cBelNr := PADR('K-6', 15), "
                 "GuiTestLog(), GuiTestScript({13}), STR(DZ_PBSave(), 2) + '|' + " + std::string(kStand),
                 "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
                 "cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + '>' + "
                 "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(RECH_NR) + ';'})), cJ",
                 "IF(QXSEEK('ALTR', 1, 'D' + PADR('RE-1', 15) + 'R' + PADR('10000', 7)) <> 'EOF()', "
                 "ALTR->(LTRIM(STR(BIS_ZAHL, 10, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 10, 2))), 'open')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"11||10000||0.00|0.00\"") << output_;
  EXPECT_NE(r[2].find("FI DZ VERBUCHT"), std::string::npos) << r[2];
  EXPECT_EQ(r[3].substr(0, 3), "\"DS") << r[3];
  EXPECT_NE(r[3].find("DZ 1200>10000 680.00 RE-1;"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"980.00/20.00\"") << output_;
}

// The other way of posting, through the booking mask's save as a batch
// payment: the batch form opens on the debtor's items; abandoned there,
// nothing is posted and the entries stay for the clerk.
TEST_F(DZahlung, ThePostingThroughTheMasksSaveKeepsARefusal) {
  auto r = eval({kKontext,
                 "cKontoNr := PADR('10000', 7), cHaben := cKontoNr, cOPBelNr := PADR('RE-1', 15), nBetrag := 680, "
                 "cBelNr := PADR('K-2', 15), cFKode := SPACE(3), nFBetrag := 0, cSteuer := SPACE(3), cStArt := ' ', "
                 "cStSH := ' ', c2BuchText := SPACE(30), cKST := SPACE(8), cKST2 := SPACE(8), cKTraeger := SPACE(10), "
                 "cFremdBelNr := SPACE(15), cUStID := '', cAusbuchungOP := ' ', cGKontonr := SPACE(7), nOPDiff := 0, "
                 "nFWOpAusb := 0, cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
                 "cBankAktKontoNr := '1200', c_hwahl := '', GuiTestScript({13, 27}), x := DZ_DSBuchung(), STR(x, 2) + '|' + " +
                     std::string(kStand) + " + '|' + TRIM(cBelNr) + '|' + TRIM(cSoll) + '|' + LTRIM(STR(BUCH->(LASTREC())))",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\" 0|10000|10000|RE-1|680.00|0.00|K-2|1200|0\"") << output_;
  // the batch form of the debtor's payment was shown
  EXPECT_NE(r[2].find("Zahlungseingang 10000 K-2"), std::string::npos) << r[2];
}


// A payment of the booking form killed before each of its writes
// (QX_TEST_KILL_AT_WRITE): the debtor payment of RE-1 (680.00 and the
// discount of 20.00, which pays and archives it) saved in the mode, and a
// creditor's payment of ER-1 through the open-item payment as the mask's
// save calls it.  After the next opening of the period, read by a dBase
// reader of its own, the journal lines, the items and their payment
// history stand as after the uninterrupted payment or as before it, and
// the totals are those hledger rebuilds from the journal.
struct ZahlungKill {
  const char* name;
  const char* zahlung;  // the payment, its answer
  const char* antwort;
  const char* bezahlt;  // the item (archived when paid) and its history line after it
};

void PrintTo(const ZahlungKill& k, std::ostream* os) { *os << k.name; }

// The creditor invoice ER-1 of 70000 (238.00, 38.00 paid).
const char* kKreditorRechnung =
    "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'ER-1', RECH->KONTONR := '70000', "
    "RECH->BETRAG := 238, RECH->BIS_ZAHL := 38, RECH->ST_SCHL := '9', RECH->(DBUNLOCK())";

// The debtor invoice RE-6 of 10000 (119.00) without tax keys, and the
// discount account 8731 of key 2 in the chart.
const std::string kOhneSchluessel =
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-6', RECH->KONTONR := '10000', "
    "RECH->BETRAG := 119, RECH->(DBUNLOCK()), " + sachKonto("8731", "Gew\xc3\xa4hrte Skonti 7 % USt");

class DZahlungStand : public DZahlung {
 protected:
  // What the next program finds: the period opened (a unit in flight
  // finished), then the journal, items and history read by dbfread.
  std::string stand() {
    auto r = eval({"cp_sbnr := '001', cPeriode := '202403', OPENPERIODE(2024, 3), buchAddNachholen()"});
    EXPECT_EQ(r.size(), 1u) << output_;
    const std::string skript =
        "from dbfread import DBF\nimport sys\n"
        "d = sys.argv[1]\n"
        "for r in DBF(d + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
        "    if r['SOLL'].strip() or r['HABEN'].strip():\n"
        "        print('B', r['ART'], r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % (r['BETRAG'] or 0), r['RECH_NR'].strip(), sep='|')\n"
        "for t in ('QXRECH', 'QXALTR'):\n"
        "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
        "        if r['NUMMER'].strip():\n"
        "            print(t, r['ART'], r['NUMMER'].strip(), '%.2f' % (r['BIS_ZAHL'] or 0), '%.2f' % (r['BIS_SKONTO'] or 0), sep='|')\n"
        "for r in DBF(d + '/QXBZAHL.DBF', encoding='cp850'):\n"
        "    print('Z', r['NUMMER'].strip(), '%.2f' % (r['BETRAG'] or 0), '%.2f' % (r['SKONTO'] or 0), r['BEL_NR'].strip(), sep='|')\n"
        "for t in ('QXSPLIT', 'QXALTS'):\n"
        "    for r in DBF(d + '/' + t + '.DBF', encoding='cp850'):\n"
        "        if r['NUMMER'].strip():\n"
        "            print(t, r['NUMMER'].strip(), r['ST_SCHL'].strip(), '%.2f' % (r['BETRAG'] or 0), sep='|')\n";
    return dbfreadStand(path("QX5/FIRMA1").string(), skript);
  }
};

class DZahlungEinheit : public DZahlungStand, public ::testing::WithParamInterface<ZahlungKill> {};

TEST_P(DZahlungEinheit, KilledAtEveryWriteThePaymentStandsWholeOrNotAtAll) {
  const ZahlungKill& f = GetParam();
  auto r = eval({kKontext + ", " + kKreditorRechnung + ", " + kOhneSchluessel});
  ASSERT_EQ(r.size(), 1u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  auto zuruecksetzen = [&] {
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
  };
  const std::vector<std::string> zahlen = {kVariablen + ", " + kBuchVariablen, f.zahlung};
  const std::string vorher = stand();
  r = eval(zahlen);
  ASSERT_EQ(r.size(), 2u) << output_;
  ASSERT_EQ(r[1], f.antwort) << output_;
  const std::string nachher = stand();
  ASSERT_NE(nachher, vorher);
  // paid in full: the item in the archive, with its history line
  ASSERT_EQ(vorher.find("QXALTR|"), std::string::npos) << vorher;
  ASSERT_NE(nachher.find(f.bezahlt), std::string::npos) << nachher;
  int ganz = 0, keine = 0;
  bool durch = false;
  for (int n = 1; n < 2000 && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    zuruecksetzen();
    std::string out;
    const int rc = qxeval(zahlen, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    }
    const std::string ist = stand();
    if (ist == nachher) {
      ++ganz;
    } else {
      EXPECT_EQ(ist, vorher) << "neither whole nor untouched";
      ++keine;
    }
    if (HasFailure()) break;
  }
  // killed before, inside and after the payment's writes
  EXPECT_TRUE(durch);
  EXPECT_GT(ganz, 1);
  EXPECT_GT(keine, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Schreibstellen, DZahlungEinheit,
    ::testing::Values(
        ZahlungKill{"Debitor", "cKontoNr := PADR('10000', 7), n_lkey := 13, NR_DZDebitor(), cBelNr := PADR('K-6', 15), "
                               "GuiTestScript({13}), STR(DZ_PBSave(), 2)",
                    "\"11\"", "QXALTR|D|RE-1|980.00|20.00\nZ|RE-1|680.00|20.00|K-6\n"},
        ZahlungKill{"Kreditor", "cRechArt := 'K', cSoll := PADR('70000', 7), cHaben := PADR('1200', 7), nBetrag := 200, "
                                "cOPBelNr := PADR('ER-1', 15), cBelNr := PADR('K-7', 15), cBuchArt := 'KZ ', "
                                "cBuchText := PADR('Zahlung', 30), GuiTestScript({13}), STR(QxBuchOp('70000'), 2)",
                    "\" 0\"", "QXALTR|K|ER-1|238.00|0.00\nZ|ER-1|200.00|0.00|K-7\n"},
        // the payment of an item without tax keys with its discount, the
        // keys the clerk enters for it rewriting the item's split lines
        ZahlungKill{"SkontoOhneSchluessel",
                    "cRechArt := 'D', cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := 113.05, "
                    "nOPAusb := 5.95, cOPBelNr := PADR('RE-6', 15), cBelNr := PADR('K-8', 15), cBuchArt := 'DZ ', "
                    "cBuchText := PADR('Zahlung', 30), "
                    "GuiTestScript({'100', 13, '3', 13, 13, '19', 13, '2', 13, 13, {'CLICK', 'Ok'}, 13}), "
                    "STR(QxBuchOp('10000'), 2)",
                    "\" 0\"", "QXALTR|D|RE-6|"},
        // a new open item of the open-item payment (a payment on account of
        // 10000) and an invoice of the mask's save, each with its journal line
        ZahlungKill{"NeuerPosten", "cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := 100, "
                                   "cOPBelNr := SPACE(15), cBelNr := PADR('Z-1', 15), cBuchArt := 'DZ ', "
                                   "cBuchText := PADR('Anzahlung', 30), STR(QxBuchOp('10000'), 2)",
                    "\" 0\"", "QXRECH|D|Z-1|0.00|0.00\n"},
        ZahlungKill{"Rechnung", "cStArt := ' ', cKST2 := SPACE(8), cKTraeger := SPACE(10), cUStID := '', "
                                "cAusbuchungOP := ' ', cBuchDatumCheck := '', nBank_F6_Buch := 0, "
                                "cBankAktKontoNr := '1200', c_hwahl := '', cRechArt := ' ', cRechFArt := ' ', "
                                "GuiTestScript({'Z10', 13}), cSoll := PADR('10000', 7), cHaben := PADR('8400', 7), "
                                "nBetrag := 119, cBelNr := PADR('RE-7', 15), QXSEEK('S_KTO', 1, cSoll), "
                                "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), cSteuer := '3', "
                                "cKST := PADR('100', 8), nStBetrag := ErmSteuer(cSteuer, nBetrag), x := Buch_Save(''), "
                                "IF(VALTYPE(x) == 'A', x[1] + ':' + x[2], VALTYPE(x) + IF(VALTYPE(x) == 'C', x, STR(x, 1)))",
                    "\"CcBuchArt\"", "QXRECH|D|RE-7|0.00|0.00\n"},
        // an invoice whose counter account takes cost centres, in a company
        // that books discounts with them: its discount split line goes with
        // the invoice's journal line
        ZahlungKill{"RechnungSkontoKst",
                    "tfSkontoKst := .T., QXSEEK('KTO', 1, '8400   '), KTO->(RLOCK()), KTO->KST_JN := 'J', KTO->(DBUNLOCK()), "
                    "cStArt := ' ', cKST2 := SPACE(8), cKTraeger := SPACE(10), cUStID := '', "
                    "cAusbuchungOP := ' ', cBuchDatumCheck := '', nBank_F6_Buch := 0, "
                    "cBankAktKontoNr := '1200', c_hwahl := '', cRechArt := ' ', cRechFArt := ' ', "
                    "GuiTestScript({'Z10', 13}), cSoll := PADR('10000', 7), cHaben := PADR('8400', 7), "
                    "nBetrag := 119, cBelNr := PADR('RE-8', 15), QXSEEK('S_KTO', 1, cSoll), "
                    "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), cSteuer := '3', "
                    "cKST := PADR('100', 8), nStBetrag := ErmSteuer(cSteuer, nBetrag), x := Buch_Save(''), "
                    "IF(VALTYPE(x) == 'A', x[1] + ':' + x[2], VALTYPE(x) + IF(VALTYPE(x) == 'C', x, STR(x, 1)))",
                    "\"CcBuchArt\"", "QXSPLIT|RE-8|3|119.00\n"}),
    [](const ::testing::TestParamInfo<ZahlungKill>& i) { return std::string(i.param.name); });


// A kill can stop the write of a payment's history line at a page boundary:
// the bytes before it are the line's values, those after it still the
// blank record its append wrote.  Once the period is opened again the line
// is whole, once, and the journal, items and totals stand as after the
// uninterrupted payment.  The page chosen puts the boundary into another
// field of the line each time (QXBZAHL's record is 125 bytes long).
class DZahlungHistorieSchnitt : public DZahlungStand, public ::testing::WithParamInterface<int> {};

TEST_P(DZahlungHistorieSchnitt, AHistoryLineCutAtAPageBoundaryIsWrittenAgain) {
  const std::filesystem::path datei = path("QX5/FIRMA1/QXBZAHL.DBF");
  auto lesen = [&] {
    std::ifstream in(datei, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto wort = [](const std::string& d, std::size_t at, int bytes) {
    std::size_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
    return v;
  };
  auto r = eval({kKontext + ", " + kKreditorRechnung});
  ASSERT_EQ(r.size(), 1u) << output_;
  std::string d = lesen();
  const std::size_t kopf = wort(d, 8, 2), laenge = wort(d, 10, 2), vorher = wort(d, 4, 4);
  const std::size_t grenze = static_cast<std::size_t>(GetParam()) * 4096, satzNr = (grenze - kopf) / laenge + 1;
  const std::size_t anfang = kopf + (satzNr - 1) * laenge;
  ASSERT_LT(anfang, grenze);
  ASSERT_GE(satzNr, vorher + 1);
  // earlier history lines of other items, so that the payment's line is record satzNr
  r = eval({"AEVAL(ARRAY(" + std::to_string(satzNr - 1 - vorher) +
            "), {|| BZAHL->(DBAPPEND()), BZAHL->ART := 'K', BZAHL->FART := 'R', BZAHL->NUMMER := 'ALT', "
            "BZAHL->KONTONR := '70001', BZAHL->PERIODE := '202402', BZAHL->BUCHSNR := '     1', BZAHL->BETRAG := 1, "
            "BZAHL->(DBUNLOCK())}), BZAHL->(LASTREC())"});
  ASSERT_EQ(r.size(), 1u) << output_;
  ASSERT_EQ(r[0], std::to_string(satzNr - 1)) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  auto zurueck = [&] {
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
  };
  const std::vector<std::string> zahlen = {
      kVariablen + ", " + kBuchVariablen,
      "cRechArt := 'K', cSoll := PADR('70000', 7), cHaben := PADR('1200', 7), nBetrag := 200, "
      "cOPBelNr := PADR('ER-1', 15), cBelNr := PADR('K-7', 15), cBuchArt := 'KZ ', cGKontonr := PADR('1200', 7), "
      "cBuchText := PADR('Zahlung', 30), GuiTestScript({13}), STR(QxBuchOp('70000'), 2)"};
  std::string out;
  ASSERT_EQ(qxeval(zahlen, out), 0) << out;
  d = lesen();
  ASSERT_EQ(wort(d, 4, 4), satzNr) << out;
  const std::string satz = d.substr(anfang, laenge);
  ASSERT_NE(satz.find("ER-1"), std::string::npos) << satz;
  const std::string nachher = stand();
  ASSERT_NE(nachher.find("Z|ER-1|200.00|0.00|K-7\n"), std::string::npos) << nachher;
  ASSERT_EQ(lesen().substr(anfang, laenge), satz);

  // the kill after the line's blank append, before its values (with every
  // lock released at once: a lock parked past its change has its put-off
  // writes made by the releasing thread at a moment of its own, which on a
  // busy machine moves the program's writes to other numbers from run to
  // run)
  bool gefunden = false;
  for (int n = 1; n < 2000 && !gefunden; ++n) {
    zurueck();
    if (qxeval(zahlen, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n), "QX_TEST_PARK_FOR=0"}}) != 137)
      break;
    d = lesen();
    gefunden = wort(d, 4, 4) == satzNr && d.size() >= anfang + laenge &&
               d.substr(anfang, laenge).find_first_not_of(' ') == std::string::npos;
  }
  ASSERT_TRUE(gefunden) << "no kill left the history line's record blank";
  {
    // ... and its values written up to the page's end
    std::fstream f(datei, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(anfang));
    f.write(satz.data(), static_cast<std::streamsize>(grenze - anfang));
  }
  EXPECT_EQ(stand(), nachher);
  d = lesen();
  EXPECT_EQ(wort(d, 4, 4), satzNr);
  EXPECT_EQ(d.substr(anfang, laenge), satz);
}

// The boundaries of pages 1, 2, 3, 4 and 7 cut the line in KONTONR,
// before GKONTONR, in SONSTIGES, SKONTO and BUCHSNR.
INSTANTIATE_TEST_SUITE_P(Seiten, DZahlungHistorieSchnitt, ::testing::Values(1, 2, 3, 4, 7));

}  // namespace
}  // namespace qx::fibu::test
