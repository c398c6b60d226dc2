// The SEPA order module on the demo company through qxeval: the names of
// the order kinds, the document number of a remittance text, the IBAN, BIC
// and time checks, the deadline defaults, the position runs with their
// checks, the head update, the two order checks and the remittance texts.
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

// The fixture adds nothing to SepaDemo. A test hands eval a list of expressions that run one after
// another and share variables, work areas and records, and r[i] is the answer of expression i. A
// step put in or taken out therefore shifts every later index in the expectations of that test.
class SepaTest : public SepaDemo {};

TEST_F(SepaTest, KindNamesFollowTheWindowAndTheDebitKind) {
  struct Fall {
    const char *art;
    int verband, urv;
    const char* aufruf;
    // Written without the quotes; the comparison adds them, because eval prints a text in double
    // quotes.
    const char* ergebnis;
  };
  const Fall faelle[] = {
      {"LD", 0, 0, "QxSepa_GetZArtName(3, 0)", "1.Basislastschrift"},
      {"LD", 0, 0, "QxSepa_GetZArtName(3, 2)", "Basislastschrift"},
      {"LD", 0, 0, "QxSepa_GetZArtName(3, 1)", "Lastschrift Debitor"},
      {"LD", 0, 0, "QxSepa_GetZArtName(4, 0)", "Core1 Eillastschrift (Nur DE)"},
      {"LD", 0, 0, "QxSepa_GetZArtName(4, 2)", "COR1Eillastschrift"},
      {"LD", 0, 0, "QxSepa_GetZArtName(5, 0) + '|' + QxSepa_GetZArtName(0, 2)", "|"},
      {"LD", 0, 0, "QxSepa_GetZArtName(, 2)", "Firmenlastschrift"},  // the head's ZART 1
      {"KZ", 0, 0, "QxSepa_GetZArtName(3, 0) + '|' + QxSepa_GetZArtName(4, 2)", "Zahlung Kreditor|Kreditorzahlung"},
      {"KZ", 1, 0, "QxSepa_GetZArtName(1, 0) + '|' + QxSepa_GetZArtName(1, 2)", "Verbandszahlung Kreditor|Verbandszahlung"},
      {"GD", 0, 1, "QxSepa_GetZArtName(1, 2)", "Umsatzrueckverguetung"},
      {"GD", 0, 0, "QxSepa_GetZArtName(1, 0)", "Gutschrift Debitor"},
      {"SZ", 0, 0, "QxSepa_GetZArtName(1, 2)", "SonstigeZahlung"},
      {"XX", 0, 0, "QxSepa_GetZArtName(1, 0)", ""},
  };
  // The head carries ZART 1 for the one row that leaves out the first argument: that call takes
  // the kind from the head. The other rows pass their kind themselves.
  std::vector<std::string> t = {kSepaTabellen, kopf("24010001", "LD", 1, "20240320")};
  // Each row sets kind, association and URV switch anew, since the variables live on from row to
  // row; a row that left one out would be judged with its predecessor's value.
  for (const Fall& f : faelle)
    t.push_back(std::string("cBuchArt := '") + f.art + "', nVerband := " + std::to_string(f.verband) +
                ", nURV := " + std::to_string(f.urv) + ", " + f.aufruf);
  const auto r = eval(t);
  // Results are matched by position only, so the count must agree before any are indexed; ASSERT
  // ends the test here instead of reading past the end of r.
  ASSERT_EQ(r.size(), t.size()) << output_;
  // Offset 2 skips the results of opening the tables and writing the head: row 0 is r[2].
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 2], "\"" + std::string(faelle[i].ergebnis) + "\"") << faelle[i].aufruf << "\n" << output_;
}

// The second argument is the foreign number. With the switch off an empty one falls back to the
// own number 4711 and RE-99 wins over it; with the switch on the own number is given although a
// foreign one exists.
TEST_F(SepaTest, ForeignDocumentNumberUnlessTheSwitchSaysOwn) {
  const auto r = eval({"tfFremdBelNr := .F., QxSepa_FremdNr('4711', '') + '|' + QxSepa_FremdNr('4711', 'RE-99')",
                       "tfFremdBelNr := .T., QxSepa_FremdNr('4711', 'RE-99')"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"4711|RE-99\"");
  EXPECT_EQ(r[1], "\"4711\"");
}

// The IBAN check reads its second argument only, so the first may be an account, empty or 'x'. The
// BIC check reads its first, cuts blanks on the right only and then wants 8 or 11 characters:
// 'ABCDDEFF   ' comes to 8 and passes, ' ABCDDEFF' stays at 9 and fails. Character 7 may not be 0
// or 1, character 8 not 0 or the letter O, which is why ABCDDEF1 passes and ABCDDE1F does not.
TEST_F(SepaTest, BicIbanAndTimeChecks) {
  struct Fall {
    std::string aufruf;
    bool ok;
  };
  const Fall faelle[] = {
      {"QxSepa_BICCHeck('ABCDDEFF')", true},     {"QxSepa_BICCHeck('abcddeff')", true},
      {"QxSepa_BICCHeck('ABCDDEFF500')", true},  {"QxSepa_BICCHeck('ABCDDEFF5')", false},
      {"QxSepa_BICCHeck('ABCDDEFF50')", false},  {"QxSepa_BICCHeck('ABCD1EFF')", false},
      {"QxSepa_BICCHeck('ABCDDE0F')", false},    {"QxSepa_BICCHeck('ABCDDE1F')", false},
      {"QxSepa_BICCHeck('ABCDDEF0')", false},    {"QxSepa_BICCHeck('ABCDDEFO')", false},
      {"QxSepa_BICCHeck('ABCDDEF1')", true},     {"QxSepa_BICCHeck('ABCDDEFF   ')", true},
      {"QxSepa_BICCHeck(' ABCDDEFF')", false},   {"QxSepa_BICCHeck('')", false},
      {"QxSepa_IbanCheck('70000', 'DE89370400440532013000')", true},
      {"QxSepa_IbanCheck('', 'DE89370400440532013000  ')", true},
      {"QxSepa_IbanCheck('70000', '')", false},
      // as okIbanNr takes it: blanks around and lower case pass, inner
      // blanks and a wrong length fail
      {"QxSepa_IbanCheck('70000', 'de89370400440532013000')", true},
      {"QxSepa_IbanCheck('x', ' de89370400440532013000 ')", true},
      {"QxSepa_IbanCheck('x', ' de89370400440532013000 ') == okIbanNr(' de89370400440532013000 ')", true},
      {"QxSepa_IbanCheck('70000', 'DE89 3704 0044 0532 0130 00')", false},
      {"QxSepa_IbanCheck('70000', 'DE8937040044053201300')", false},
      {"QxSepa_IbanCheck('70000', 'DE88370400440532013000')", false},
      {"QxSepa_PruefZeit('12:00')", true},  {"QxSepa_PruefZeit('00:00')", true},
      {"QxSepa_PruefZeit('23:59')", true},  {"QxSepa_PruefZeit('24:00')", false},
      {"QxSepa_PruefZeit('12:60')", false}, {"QxSepa_PruefZeit('9:30')", false},
      {"QxSepa_PruefZeit('12.00')", false}, {"QxSepa_PruefZeit('12:3x')", false},
      {"QxSepa_PruefZeit('12:000')", false},
  };
  std::vector<std::string> t;
  for (const Fall& f : faelle) t.push_back(f.aufruf);
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  // Logical values come back as bare .t. and .f., without the quotes that texts get.
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i], faelle[i].ok ? ".t." : ".f.") << faelle[i].aufruf;
}

TEST_F(SepaTest, DeadlineDefaultsAreWrittenWholeAndReadBackAsNumbers) {
  // The settings file is stored first with a running number 7 in another section; the defaults
  // must be added to it, not replace it. The second step reads the file again instead of looking
  // at aSepaDBI, so it sees what was really written.
  const auto r = eval({"aSepaDBI := {}, cBuchArt := 'LD', aSepaDBI := INISet(aSepaDBI, 'PARAMETER', 'LFDNR-2024', 7), "
                       "INIWriteDBF(aSepaDBI, 'QxSepa_' + cQXFirma + '.DBI'), QxSepa_FristenVorbelegen()",
                       "a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), INIFind(a, 'FRISTEN', 'BL1ZEIT') + '|' + "
                       "LTRIM(STR(INIFindNum(a, 'FRISTEN', 'BL1TAGEVOR'))) + '|' + LTRIM(STR(INIFindNum(a, 'FRISTEN', "
                       "'CLTAGENACH'))) + '|' + LTRIM(STR(INIFindNum(a, 'FRISTEN', 'FLTAGENACH'))) + '|' + "
                       "LTRIM(STR(INIFindNum(a, 'PARAMETER', 'LFDNR-2024'))) + '|' + VALTYPE(INIFind(a, 'FRISTEN', 'BLTAGEVOR'))"});
  ASSERT_EQ(r.size(), 2u) << output_;
  // In order: the time, then three day counts read as numbers, the 7 that was there before, and
  // the type of BLTAGEVOR, where N proves that it was stored as a number and not as text.
  EXPECT_EQ(r[1], "\"12:00|6|3|3|7|N\"") << output_;
}

// The settings form keeps a creditor identifier with wrong check digits
// from the settings file (the form stays open and says why); a right one,
// or none, is written.
TEST_F(SepaTest, TheSettingsFormRefusesACreditorIdentifierWithWrongCheckDigits) {
  // Gives the form's variables usable values, so that the identifier is the only thing it can
  // object to, and stores a right identifier in the file. That one is what a refused save must
  // leave behind.
  const std::string vorher =
      "cBuchArt := 'LD', nURV := 0, nVerband := 0, cEMSEPAVerz := cQXTemp, nEMVorschUml := 0, cEMQxWinExe := '', "
      "nSBPosNr := 0, cEMFristFLZeit := '12:00', cEMFristBLZeit := '12:00', cEMFristBL1Zeit := '12:00', "
      "cEMFristCLZeit := '12:00', aSepaDBI := INISet({}, 'PARAMETER', 'CI', 'DE98ZZZ09999999999'), "
      "INIWriteDBF(aSepaDBI, 'QxSepa_' + cQXFirma + '.DBI'), GuiTestLog(), .T.";
  // Changes the identifier in memory only, calls the form and then reads the file from disk. The
  // answer is the stored identifier, a bar and the last entry of the GUI log, so one text shows
  // both what was kept and what was said.
  const auto setzen = [](const char* ci, const char* skript) {
    return std::string("aSepaDBI := INISet(aSepaDBI, 'PARAMETER', 'CI', '") + ci + "'), " + skript +
           "QxSepa_Eigenschaften_NR(), aL := GuiTestLog(), INIFind(INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), "
           "'PARAMETER', 'CI') + '|' + IIF(LEN(aL) > 0, aL[LEN(aL)], '')";
  };
  // By the SEPA rule, which leaves out the three characters after the check digits, DE98 and ES23
  // give remainder 1 modulo 97, while DE99 gives 2. Only the refused case gets a scripted key 13
  // for the form. The order matters: the first call must find DE98 in the file, the last one must
  // overwrite ES23.
  const auto r = eval({vorher, setzen("DE99ZZZ09999999999", "GuiTestScript({13}), "), setzen("ES23ZZZ47690558N", ""),
                       setzen("", "")});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[1].find("DE98ZZZ09999999999|"), std::string::npos) << r[1];
  // the eval output is UTF-8
  EXPECT_NE(r[1].find("Creditor Identifier DE99ZZZ09999999999 ung\xc3\xbcltig (Pr\xc3\xbc" "fziffern)!"), std::string::npos)
      << r[1];
  // No message may name the identifier now; the next expectation shows that it reached the file.
  EXPECT_EQ(r[2].find("Creditor Identifier"), std::string::npos) << r[2];
  // rfind with start position 0 is a test for the beginning of the text, so the log entry after
  // the bar may be anything.
  EXPECT_EQ(r[2].rfind("\"ES23ZZZ47690558N|", 0), 0u) << r[2];
  // Nothing before the bar: the empty identifier has replaced ES23 in the file.
  EXPECT_EQ(r[3].rfind("\"|", 0), 0u) << r[3];
}

// A invoice 100 (discount 2) and credit note 30, B invoice 50.
TEST_F(SepaTest, PositionRunGroupsByAccountAndNumbersLinesAcrossPositions) {
  // The lines are appended with the second account between the two lines of the first, so grouping
  // has to come from the run's walk and not from the order of entry. Results 0 to 5 are
  // preparation, the run's answer is r[6].
  const auto r = eval({kSepaTabellen, kopf("24010001", "KZ", 1, "20240320"),
                       zeile("24010001", "K", "70000", "R", "4711", 100, 2),
                       zeile("24010001", "K", "70001", "R", "4713", 50, 0),
                       zeile("24010001", "K", "70000", "G", "4712", 30, 0),
                       // an old position of the order goes, another order's stays
                       "SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010001', SEPAPOS->POSNR := '0009', "
                       "SEPAPOS->(DBUNLOCK()), SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010002', "
                       "SEPAPOS->POSNR := '0001', SEPAPOS->(DBUNLOCK())",
                       std::string(kKZ) + ", QxSepa_PosLauf()", kPositionen, kZeilen,
                       "SEPAKOPF->(DBGOTOP(), RLOCK()), QxSepa_KopfUpdate(), LTRIM(STR(SEPAKOPF->ABBETRAG, 14, 2)) + '/' + "
                       "LTRIM(STR(SEPAKOPF->ABANZAHL))",
                       "cP := '', SEPAPOS->(DBEVAL({|| cP := cP + IF(NUMMER = '24010002', POSNR, '')})), cP",
                       // once the file is written nothing changes
                       "tfErstellt := .T., SEPASPLIT->(DBGOTOP(), RLOCK(), FIELDPUT(FIELDPOS('BETRAG'), 1), DBUNLOCK()), "
                       "STR(QxSepa_PosLauf() + QxSepa_PosLaufURV() + QxSepa_PosLaufVerband() + QxSepa_KopfUpdate(), 1)",
                       kPositionen, "LTRIM(STR(SEPAKOPF->ABBETRAG, 14, 2))"});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[6], "0") << output_;
  // After the account come net amount, invoices, credit notes, discount and number of lines. For
  // 70000 that is 100 - 30 = 70.00 from two lines; the discount of 2 is carried in its own column
  // and does not lower the net.
  const std::string pos =
      "\"0001 70000 70.00 100.00 30.00 2.00 2 DE43100700000123456700 DEUTDEBBXXX B\xC3\xBCro Schneider GmbH;"
      "0002 70001 50.00 50.00 0.00 0.00 1 DE62500105175407324219 INGDDEFFXXX Fischer Logistik AG;\"";
  EXPECT_EQ(r[7], pos) << output_;
  // the walk takes the credit note of 70000 first (FART before number)
  EXPECT_EQ(r[8], "\"4711 0001 0002;4713 0002 0003;4712 0001 0001;\"") << output_;
  // The head takes the sum of the net amounts, 70 + 50, and counts positions, not lines: 2
  // although the order has three lines.
  EXPECT_EQ(r[9], "\"120.00/2\"") << output_;
  // The old position of 24010002 survived the run on 24010001.
  EXPECT_EQ(r[10], "\"0001\"") << output_;
  // With tfErstellt set, all three runs and the head update answer 0. One line's amount was
  // changed to 1 just before, so a run that still worked would show in the positions and in the
  // head total below.
  EXPECT_EQ(r[11], "\"0\"") << output_;
  EXPECT_EQ(r[12], pos) << output_;
  EXPECT_EQ(r[13], "\"120.00\"") << output_;
}

// In a credit-note order credit notes add and invoices subtract; a
// position whose amount is not above 0 fails, and so does one without
// bank, with a lower-case BIC it is stored upper-cased.
TEST_F(SepaTest, CreditNoteSignsAndTheBankDataCheck) {
  // 10001 gets a lower-case BIC and an IBAN with blanks in it, to show the form in which the run
  // stores them. 10090 has no bank data, and its position is expected with those fields empty.
  const auto r = eval({kSepaTabellen, kopf("24010001", "GD", 1, "20240320"),
                       "BANK->(DBSEEK('10001'), RLOCK(), FIELDPUT(FIELDPOS('BIC'), 'sskmdemmxxx'), "
                       "FIELDPUT(FIELDPOS('IBAN'), 'de66 7015 0000 0001 2345 67'), DBUNLOCK())",
                       zeile("24010001", "D", "10000", "G", "G-1", 80, 0),
                       zeile("24010001", "D", "10000", "R", "R-1", 20, 0),
                       zeile("24010001", "D", "10001", "G", "G-2", 10, 0),
                       zeile("24010001", "D", "10001", "R", "R-2", 10, 0),
                       zeile("24010001", "D", "10090", "G", "G-3", 5, 0),
                       std::string(kGD) + ", QxSepa_PosLauf()", kPositionen});
  ASSERT_EQ(r.size(), 10u) << output_;
  // 10001 nets to 0 and 10090 has no bank: two failed checks
  EXPECT_EQ(r[8], "2") << output_;
  // A failed check is counted but the position is written all the same, so all three are there.
  // The signs are turned round: 80 - 20 = 60.00 for 10000, 10 - 10 = 0.00 for 10001.
  EXPECT_EQ(r[9],
            "\"0001 10000 60.00 20.00 80.00 0.00 2 DE34200505501234567890 HASPDEHHXXX M\xC3\xBCller Maschinenbau GmbH;"
            "0002 10001 0.00 10.00 10.00 0.00 2 DE66701500000001234567 SSKMDEMMXXX Schmidt & Partner KG;"
            "0003 10090 5.00 0.00 5.00 0.00 1   ;\"")
      << output_;
}

// Two one-time payees of the collective account 10090 are two positions,
// each with its own bank, even when their lines interleave by number.
TEST_F(SepaTest, CollectiveAccountIsPaidPerOneTimeAddress) {
  // A template with four marks, each occurring once. INHABER is deliberately not set, which is
  // what the empty holder in the expected positions rests on.
  const std::string samm =
      "SAMM->(DBAPPEND()), SAMM->KENNUNG := '%K', SAMM->NAME1 := '%N', SAMM->IBAN := '%I', SAMM->BIC := '%B', "
      "SAMM->(DBUNLOCK())";
  auto adresse = [&](const char* k, const char* n, const char* i, const char* b) {
    std::string s = samm;
    // Each mark is two characters long and its first occurrence is replaced. A mark missing from
    // the template would make replace throw, and a value containing a later mark would be filled
    // in its place.
    for (auto [m, v] : {std::pair{"%K", k}, {"%N", n}, {"%I", i}, {"%B", b}}) s.replace(s.find(m), 2, v);
    return s;
  };
  // By document number the payees alternate 4712, 4711, 4712. A walk in that order would split the
  // second payee into two positions; in order 4 SAMMKENN comes before the document number and
  // brings G-1 and G-3 together.
  const auto r = eval({kSepaTabellen, kopf("24010001", "GD", 1, "20240320"),
                       adresse("0000014711", "Anna Kurz", "DE34200505501234567890", "HASPDEHHXXX"),
                       adresse("0000024712", "Bernd Lang", "DE62500105175407324219", "INGDDEFFXXX"),
                       zeile("24010001", "D", "10090", "G", "G-1", 10, 0, ", SEPASPLIT->SAMMKENN := '0000024712'"),
                       zeile("24010001", "D", "10090", "G", "G-2", 20, 0, ", SEPASPLIT->SAMMKENN := '0000014711'"),
                       zeile("24010001", "D", "10090", "G", "G-3", 30, 0, ", SEPASPLIT->SAMMKENN := '0000024712'"),
                       std::string(kGD) + ", QxSepa_PosLauf()", kPositionen});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[7], "0") << output_;
  // the holder of a one-time address without INHABER is the collective
  // account's address (none here)
  EXPECT_EQ(r[8],
            "\"0001 10090 20.00 0.00 20.00 0.00 1 DE34200505501234567890 HASPDEHHXXX ;"
            "0002 10090 40.00 0.00 40.00 0.00 2 DE62500105175407324219 INGDDEFFXXX ;\"")
      << output_;
}

// Mandate set 1 for business debits, set 2 for the others; a mandate whose
// last use (or, never used, its signature) lies more than 1080 days before
// the collection date fails, exactly 1080 days passes.
TEST_F(SepaTest, MandateRuleAndAge) {
  // Set 1 and set 2 are each a mandate number, a signature date and a date of last use. In the
  // expected text the number of failed checks stands before the bar; the closing digit is 1 in the
  // rows whose chosen set has a last use and 0 in the others.
  struct Fall {
    int zart;
    const char *abdatum, *mannr1, *udat1, *ldat1, *mannr2, *udat2, *ldat2;
    const char* ergebnis;  // failed checks | mandate fields
  };
  // The first row also shows that blanks before a mandate number are not stored. Rows three and
  // four fail for a missing number and a missing signature date. The last row has the same old
  // signature as the one before it but a blank collection date, and without that date no age is
  // checked.
  const Fall faelle[] = {
      {1, "20240320", "  B2B-1", "20230101", "20240101", "CORE-1", "20230101", "", "0|0001 B2B-1 20230101 20240101 1;"},
      {2, "20240320", "B2B-1", "20230101", "20240101", "CORE-1", "20230101", "", "0|0001 CORE-1 20230101          0;"},
      {3, "20240320", "", "", "", "", "20230101", "", "1|0001  20230101          0;"},
      {2, "20240320", "", "", "", "CORE-1", "", "", "1|0001 CORE-1                   0;"},
      // 1080 days after 01.04.2021 is 16.03.2024
      {2, "20240316", "", "", "", "CORE-1", "20200101", "20210401", "0|0001 CORE-1 20200101 20210401 1;"},
      {2, "20240317", "", "", "", "CORE-1", "20200101", "20210401", "1|0001 CORE-1 20200101 20210401 1;"},
      // never used: aged from the signature
      {4, "20240317", "", "", "", "CORE-1", "20210401", "", "1|0001 CORE-1 20210401          0;"},
      {4, "        ", "", "", "", "CORE-1", "20210401", "", "0|0001 CORE-1 20210401          0;"},
  };
  std::vector<std::string> t = {kSepaTabellen, kLD};
  // Starting at 10 keeps the number at eight characters: the cases get 24010010, 24010011 and so
  // on. With an order of its own, a case never finds lines or positions of an earlier one.
  int i = 0;
  for (const Fall& f : faelle) {
    const std::string nr = "240100" + std::to_string(10 + i++);
    t.push_back(kopf(nr, "LD", f.zart, f.abdatum));
    // All cases share the bank record of account 10000, so all six mandate fields are written each
    // time; an empty string clears what the previous case left there.
    t.push_back(std::string("BANK->(DBSEEK('10000'), RLOCK(), FIELDPUT(FIELDPOS('SP_MANNR1'), '") + f.mannr1 +
                "'), FIELDPUT(FIELDPOS('SP_UDAT1'), '" + f.udat1 + "'), FIELDPUT(FIELDPOS('SP_LDAT1'), '" + f.ldat1 +
                "'), FIELDPUT(FIELDPOS('SP_MANNR2'), '" + f.mannr2 + "'), FIELDPUT(FIELDPOS('SP_UDAT2'), '" + f.udat2 +
                "'), FIELDPUT(FIELDPOS('SP_LDAT2'), '" + f.ldat2 + "'), DBUNLOCK())");
    t.push_back(zeile(nr, "D", "10000", "R", "R-1", 100, 0));
    // Order 2 of the heads is keyed by NUMMER alone, so the seek needs no kind. It has to come
    // before the run, since kind of payment and collection date differ from head to head. The
    // run's answer is kept in cN, and the first eight characters of kMandate, its start value for
    // cP, are exchanged for one that begins with that answer and the bar.
    t.push_back("cAuftragsnummer := '" + nr + "', SEPAKOPF->(DBSETORDER(2), DBSEEK(cAuftragsnummer)), " +
                "cN := LTRIM(STR(QxSepa_PosLauf())), " +
                std::string(kMandate).replace(0, 8, "cP := cN + '|'"));
  }
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t k = 0; k < std::size(faelle); ++k)
    EXPECT_EQ(r[2 + 4 * k + 3], "\"" + std::string(faelle[k].ergebnis) + "\"")
        << faelle[k].zart << " " << faelle[k].abdatum << "\n" << output_;
}

TEST_F(SepaTest, AssociationRunPaysTheAssociationAccountOnce) {
  // The lines belong to two accounts and neither is the association's own: 70001 stands only in
  // the head's VERBANDKTO. DBGOTOP puts the head area on that record before the run.
  const auto r = eval({kSepaTabellen, kopf("24010001", "KZ", 1, "20240320", ", SEPAKOPF->VERBANDKTO := '70001'"),
                       zeile("24010001", "K", "70000", "R", "4711", 100, 3),
                       zeile("24010001", "K", "70002", "R", "4712", 50, 0),
                       zeile("24010001", "K", "70000", "G", "4713", 20, 0),
                       std::string(kKZ) + ", nVerband := 1, SEPAKOPF->(DBGOTOP()), QxSepa_PosLaufVerband()",
                       kPositionen, kZeilen});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[5], "0") << output_;
  // One position for everything: 100 + 50 - 20 = 130.00, discount 3, three lines. It carries the
  // account of the first line walked, 70000, but the bank data and holder of 70001.
  EXPECT_EQ(r[6], "\"0001 70000 130.00 150.00 20.00 3.00 3 DE62500105175407324219 INGDDEFFXXX Fischer Logistik AG;\"")
      << output_;
  // All lines point to position 0001 and are numbered in walking order, the credit note of 70000
  // first.
  EXPECT_EQ(r[7], "\"4711 0001 0002;4712 0001 0003;4713 0001 0001;\"") << output_;
}

TEST_F(SepaTest, OrderWithoutLinesLosesItsPositions) {
  // Only a head and one left-over position, no item lines. The three digits are the answers of the
  // three runs in the order called: having nothing to pay is not a failed check.
  const auto r = eval({kSepaTabellen, kopf("24010001", "KZ", 1, "20240320", ", SEPAKOPF->VERBANDKTO := '70001'"),
                       "SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010001', SEPAPOS->POSNR := '0001', SEPAPOS->(DBUNLOCK())",
                       std::string(kKZ) + ", STR(QxSepa_PosLauf(), 1) + STR(QxSepa_PosLaufVerband(), 1) + " +
                           "STR(QxSepa_PosLaufURV(), 1)",
                       kPositionen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[3], "\"000\"") << output_;
  // No position is listed any more, so the left-over one went although there was nothing to put in
  // its place.
  EXPECT_EQ(r[4], "\"\"") << output_;
}

TEST_F(SepaTest, OrderChecksFindDeviatingIbansAndMissingOrDoubledItems) {
  // The order number is padded to 11 because the checks compare it with the whole NUMMER field; a
  // bare 8-character number would equal no record and the check would report nothing.
  const auto r = eval({kSepaTabellen, std::string(kKZ),
                       "SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010001', SEPAPOS->POSNR := '0001', "
                       "SEPAPOS->KONTONR := '70000', SEPAPOS->IBAN := 'DE43100700000123456700', SEPAPOS->(DBUNLOCK())",
                       "Qxsepa_IbanPruef(PADR('24010001', 11))",
                       "SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010001', SEPAPOS->POSNR := '0002', "
                       "SEPAPOS->KONTONR := '70001', SEPAPOS->IBAN := 'DE89370400440532013000', SEPAPOS->(DBUNLOCK()), "
                       "SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010001', SEPAPOS->POSNR := '0003', "
                       "SEPAPOS->KONTONR := '70009', SEPAPOS->(DBUNLOCK()), Qxsepa_IbanPruef(PADR('24010001', 11))",
                       "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->NUMMER := '4711', RECH->FART := 'R', "
                       "RECH->KONTONR := '70000', RECH->(DBUNLOCK())",
                       zeile("24010001", "K", "70000", "R", "4711", 10, 0),
                       "Qxsepa_SplitPruef(PADR('24010001', 11))",
                       zeile("24010001", "K", "70000", "R", "4711", 10, 0) + ", " +
                           zeile("24010001", "K", "70000", "R", "4711", 10, 0) + ", " +
                           zeile("24010001", "K", "70001", "R", "4799", 10, 0),
                       "STRTRAN(Qxsepa_SplitPruef(PADR('24010001', 11)), CHR(13) + CHR(10), '#')"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[3], "\"\"") << output_;
  EXPECT_EQ(r[4], "\"70001  , 70009  \"") << output_;
  // The position of 70001 holds another IBAN than its bank record. Accounts appear in their field
  // width of seven, hence the blanks, and the separator after the last one is cut off.
  EXPECT_EQ(r[7], "\"\"") << output_;
  // The check compares each line with the one before it, so three equal lines give two messages,
  // the first having no equal predecessor. 4799 is held once but has no open item.
  EXPECT_EQ(r[9],
            "\"Belegnr.: K 4711            Kontonr.: 70000   doppelt vorhanden!#"
            "Belegnr.: K 4711            Kontonr.: 70000   doppelt vorhanden!#"
            "Belegnr.: K 4799            Kontonr.: 70001   OP nicht gefunden!#\"")
      << output_;
}

// An open item held by a live line of another order is reported in both
// orders; a deleted (blanked) line of another order holds nothing.
TEST_F(SepaTest, SplitCheckFindsAnItemHeldByTwoLiveOrders) {
  // The same two calls are used at several points of the list, so differing answers come only from
  // the records written between them.
  const char* zwei = "STRTRAN(Qxsepa_SplitPruef(PADR('24010002', 11)), CHR(13) + CHR(10), '#')";
  const char* eins = "STRTRAN(Qxsepa_SplitPruef(PADR('24010001', 11)), CHR(13) + CHR(10), '#')";
  const auto r = eval({kSepaTabellen, std::string(kKZ),
                       "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->NUMMER := '4711', RECH->FART := 'R', "
                       "RECH->KONTONR := '70000', RECH->(DBUNLOCK()), "
                       "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->NUMMER := '4712', RECH->FART := 'R', "
                       "RECH->KONTONR := '70000', RECH->(DBUNLOCK())",
                       zeile("24010001", "K", "70000", "R", "4711", 10, 0), zeile("24010002", "K", "70000", "R", "4712", 5, 0),
                       zwei,
                       // a line of a deleted order: blanked and deleted
                       zeile("", "K", "70000", "R", "4712", 5, 0) + ", SEPASPLIT->(RLOCK(), DBDELETE(), DBUNLOCK())", zwei,
                       zeile("24010002", "K", "70000", "R", "4711", 10, 0), zwei, eins,
                       "SEPASPLIT->(INDEXORD())"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[5], "\"\"") << output_;
  // The added line has the same item key as the one of 24010002, but it is deleted and its order
  // number is blank, so it does not count as a second holder.
  EXPECT_EQ(r[7], "\"\"") << output_;
  // Now both orders hold 4711. 24010002 also holds 4712, which is not reported, so the message
  // belongs to the item and not to the order.
  EXPECT_EQ(r[9], "\"Belegnr.: K 4711            Kontonr.: 70000   doppelt vorhanden!#\"") << output_;
  EXPECT_EQ(r[10], r[9]);
  // The search for other holders switches the lines to order 2; the check has to switch back
  // before it returns.
  EXPECT_EQ(r[11], "3") << "the item lines are left in order 3";
}

// The other order's line lies apart from the checked one in order 3 (the
// checked order has a further line between them): the search for it walks
// the item's neighbours, not the order's.
TEST_F(SepaTest, SplitCheckFindsTheOtherOrderAlsoWhenItsLineIsNotANeighbourInTheOrder) {
  // In order 3 the lines stand as 24380001 KR-1, 24380001 KR-2, 24380003 KR-1, with KR-2 between
  // the two that matter. In order 2, which begins with ART and BEL_NR, both KR-1 lines are
  // adjacent. The open items are created as well, so that no message about a missing item mixes
  // in.
  const char* eins = "STRTRAN(Qxsepa_SplitPruef(PADR('24380001', 11)), CHR(13) + CHR(10), '#')";
  const char* drei = "STRTRAN(Qxsepa_SplitPruef(PADR('24380003', 11)), CHR(13) + CHR(10), '#')";
  const auto r = eval({kSepaTabellen, std::string(kKZ),
                       kreditorPosten("R", "KR-1", "70010", 100, 0, "20240320", "20240331"),
                       kreditorPosten("R", "KR-2", "70010", 50, 0, "20240320", "20240331"),
                       zeile("24380001", "K", "70010", "R", "KR-1", 100, 0),
                       zeile("24380001", "K", "70010", "R", "KR-2", 50, 0),
                       zeile("24380003", "K", "70010", "R", "KR-1", 100, 0), eins, drei, "SEPASPLIT->(INDEXORD())"});
  ASSERT_EQ(r.size(), 10u) << output_;
  const std::string doppelt = "\"Belegnr.: K KR-1            Kontonr.: 70010   doppelt vorhanden!#\"";
  EXPECT_EQ(r[7], doppelt) << output_;
  EXPECT_EQ(r[8], doppelt) << output_;
  EXPECT_EQ(r[9], "3") << "the item lines are left in order 3";
}

TEST_F(SepaTest, RemittanceTexts) {
  int lfd = 0;
  // Builds an order from the given lines, runs the positions and returns the last answer, the text
  // itself. Callers write their lines for 24010001, and the helper puts its own number in.
  auto lauf = [&](const std::vector<std::string>& zeilen, const std::string& aufruf) {
    // each text its own order
    const std::string nr = "240100" + std::to_string(10 + lfd++);
    std::vector<std::string> t = {kSepaTabellen, "cAuftragsnummer := '" + nr + "'", kopf(nr, "KZ", 1, "20240320")};
    // The line is taken by value because it is altered here. It must contain 24010001, otherwise
    // find gives npos and replace throws.
    for (auto z : zeilen) t.push_back(z.replace(z.find("24010001"), 8, nr));
    // The positions have to exist and SEPAPOS has to stand on the order's first one before the
    // text is asked for. Carriage return and line feed are turned into visible marks so that the
    // expected texts show where the breaks fall.
    t.push_back(std::string(kKZ) + ", tfFremdBelNr := .F., QxSepa_PosLauf(), SEPAPOS->(DBSETORDER(1), DBSEEK(cAuftragsnummer)), "
                "STRTRAN(STRTRAN(" + aufruf + ", CHR(13), '<CR>'), CHR(10), '<LF>')");
    const auto r = eval(t);
    // back() on an empty vector is undefined; the substitute text makes the comparison fail with a
    // readable message instead.
    return r.empty() ? std::string("<none>") : r.back();
  };
  // Form 0 separates heading and entry by a carriage return. The amount shown is the line's 98,
  // with the discount of 2 beside it and not taken off again.
  EXPECT_EQ(lauf({zeile("24010001", "K", "70000", "R", "4711", 98, 2)}, "QxSepa_VZweckErmitteln(0)"),
            "\"RGNR/SKONTO/ZAHLBETRAG<CR>4711/2,00/98,00\"")
      << output_;
  // Form 2 puts the same on one line with blanks. No discount leaves the place between the slashes
  // empty, and a credit note appears as a negative amount.
  EXPECT_EQ(lauf({zeile("24010001", "K", "70000", "R", "4711", 1234.5, 0),
                  zeile("24010001", "K", "70000", "G", "4712", 30, 0)},
                 "QxSepa_VZweckErmitteln(2)"),
            "\"RGNR/SKONTO/ZAHLBETRAG 4711//1.234,50 4712//-30,00\"")
      << output_;
  // With three lines the heading and the discount column are gone, leaving number and amount. The
  // entries follow 4711, 4712, 4713, although the position run numbers the credit note first.
  const std::vector<std::string> drei = {zeile("24010001", "K", "70000", "R", "4711", 100, 0),
                                         zeile("24010001", "K", "70000", "R", "4712", 50, 0),
                                         zeile("24010001", "K", "70000", "G", "4713", 20, 0)};
  // The entries make 34 characters; with the 35 blanks the text is 69 long, and form 2 returns it
  // untrimmed.
  const std::string x = "4711/100,00 4712/50,00 4713/-20,00" + std::string(35, ' ');
  EXPECT_EQ(lauf(drei, "QxSepa_VZweckErmitteln(2)"), "\"" + x + "\"") << output_;
  // Form 1 breaks the same text after 35 characters: first the 34 characters and one blank, then
  // the remaining 34 blanks, each closed by a line end, and one more line end after them.
  EXPECT_EQ(lauf(drei, "QxSepa_VZweckErmitteln(1)"),
            "\"" + x.substr(0, 35) + "<CR><LF>" + x.substr(35) + "<CR><LF><CR><LF>\"")
      << output_;
  // a foreign number, and large amounts written whole
  EXPECT_EQ(lauf({zeile("24010001", "K", "70000", "R", "4711", 12345, 0, ", SEPASPLIT->FREMDNR := 'RE-99'"),
                  zeile("24010001", "K", "70000", "R", "4712", 1234567.5, 150000),
                  zeile("24010001", "K", "70000", "G", "4713", 2000, 0)},
                 "QxSepa_VZweckErmitteln(2)"),
            "\"RE-99/12.345,00 4712/1.234.567,50 4713/-2.000,00" + std::string(35, ' ') + "\"")
      << output_;
  // numbers alone past 140 characters, cut after 140
  std::vector<std::string> viele;
  // Fourteen numbers of 11 characters. With amounts such as 1.000,00 the text would be far beyond
  // 140, so the amounts are dropped.
  for (int i = 0; i < 14; ++i)
    viele.push_back(zeile("24010001", "K", "70000", "R", "RECHNUNG-" + std::to_string(10 + i), 1000 + i, 0));
  std::string nummern;
  for (int i = 0; i < 14; ++i) nummern += "RECHNUNG-" + std::to_string(10 + i) + " ";
  // Even the bare numbers take 14 * 12 = 168 characters. The cut is by length and not by entry:
  // eleven whole entries fill 132, and the last 8 characters are RECHNUNG, the start of the
  // twelfth.
  EXPECT_EQ(lauf(viele, "QxSepa_VZweckErmitteln(2)"), "\"" + nummern.substr(0, 140) + "\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
