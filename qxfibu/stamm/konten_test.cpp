// Debtor and creditor accounts on the demo company, driven as a clerk
// drives the list and the entry mask: what a save writes (account, address,
// bank record, journal lines), which numbers are refused (empty, taken by
// any kind, a renumbering onto a taken number or of an account in use) and
// that a refused save leaves the records as they were.
#include <fstream>
#include <iterator>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

// The results of the texts, without the error boxes shown on the way
// (the comparison with the merchandise program is not there yet and says so).
class Konten : public OhneBuchungen<DefinitionDemo> {
 protected:
  std::vector<std::string> laufen(const std::vector<std::string>& texts) {
    std::vector<std::string> r;
    bool box = false;
    for (const std::string& l : evalM(texts)) {
      if (l.rfind("CRTBOX:", 0) == 0) box = true;
      else if (box && l.rfind(" ", 0) == 0) continue;
      else {
        box = false;
        r.push_back(l);
      }
    }
    return r;
  }
};

const char* kVorher =
    "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := '01', SYSDAT->(DBUNLOCK()), cp_datum := '15.03.2025', cp_sbnr := '001', "
    "CP_SBGruppe := 'A'";
const char* kOeffnen =
    "opendbf('QXKTO', 'DKTO'), opendbf('QXADR', 'DADR'), opendbf('QXBANK', 'DBANK'), opendbf('QXRAB', 'RAB'), "
    "opendbf('QXBZKTO', 'BZ_KTO')";
// Live records (a number) and all records of the three tables.
const char* kZahlen =
    "nK := 0, nA := 0, nB := 0, KTO->(DBEVAL({|| nK++}, {|| !EMPTY(KONTONR)})), ADR->(DBEVAL({|| nA++}, {|| "
    "!EMPTY(KONTONR)})), BANK->(DBEVAL({|| nB++}, {|| !EMPTY(KONTONR)})), STR(nK, 3) + STR(nA, 3) + STR(nB, 3) + "
    "STR(KTO->(LASTREC()), 3) + STR(ADR->(LASTREC()), 3) + STR(BANK->(LASTREC()), 3)";
const char* kJournal = "cJ := '', KENN->(DBEVAL({|| cJ := cJ + TRIM(DATEI) + ' ' + ART + ' ' + TRIM(INFO) + ';'})), cJ";
const char* kDebitor =
    "QXSEEK('KTO', 1, '10002'), QXSEEK('ADR', 1, '10002'), QXSEEK('BANK', 1, '10002'), KTO->KONTONR + '|' + "
    "TRIM(KTO->KONTOBEZ) + '|' + ADR->KONTONR + '|' + TRIM(ADR->ORT) + '|' + ADR->ZULETZT + '|' + BANK->KONTONR";

// The mask's fields in their order: number, name, search code, company,
// name line, street, country, postcode, town, telephone, payment code,
// consolidation number, currency, IBAN, BIC, VAT-ID.  A value replaces what the
// field holds (Ctrl+A marks it whole first); the number field is typed
// into as it stands.
std::string maske(const std::vector<std::string>& werte, const std::string& ende = "{\"CLICK\", \"Speichern\"}") {
  std::string s;
  for (std::size_t i = 0; i < werte.size(); ++i)
    s += (werte[i].empty() ? std::string() : (i ? "1, \"" : "\"") + werte[i] + "\", ") + "13, ";
  return s + ende;
}

std::string zahl(const std::string& s, int von) { return s.substr(static_cast<std::size_t>(von) * 3, 3); }

// From the list (menu code V/1) as a clerk works: F1 a new debtor with its
// address, F6 its bank details from bank code and account number, F2 a
// new town; an independent dBase reader sees the records and the IBAN and
// BIC are valid for an independent checker.
TEST_F(Konten, AClerkAddsADebtorWithBankDetailsAndChangesIt) {
  auto r = laufen({kVorher,
                  "GuiTestScript({65648, " +
                      maske({"10010", "Neu Handel GmbH", "NEUHANDEL", "Neu Handel GmbH", "", "Hauptstr. 1", "DE", "10115",
                             "Berlin", "030 1234", "Z10"}) +
                      ", 65653, \"DE\", 13, \"37040044\", 13, \"0532013000\", 13, \"\", 13, 13, 13, \"Neu Handel GmbH\", "
                      "13, {\"CLICK\", \"Speichern\"}, 65649, 13, 13, 13, 13, 13, 13, 13, 13, \"Potsdam\", "
                      "{\"CLICK\", \"Speichern\"}, 27})",
                  "QxVerwDebitor()", "SELECT('DKTO')",
                  "QXSEEK('KTO', 1, '10010'), QXSEEK('ADR', 1, '10010'), KTO->ART + '|' + TRIM(KTO->KONTOBEZ) + '|' + "
                  "KTO->ZKODE + '|' + TRIM(ADR->ORT) + '|' + ADR->ZULETZT",
                  kJournal});
  ASSERT_GE(r.size(), 5u) << output_;
  r.erase(r.begin(), r.end() - 5);
  EXPECT_EQ(r[2], "0") << "the list closes its own tables";
  EXPECT_EQ(r[3], "\"D|Neu Handel GmbH|Z10|Potsdam|20250315\"") << output_;
  EXPECT_EQ(r[4], "\"QXADR.DBF N 10010;QXKTO.DBF N 10010;QXBANK.DBF A 10010;QXADR.DBF A 10010;QXKTO.DBF A 10010;\"")
      << "a bank record without account number and IBAN at the first save gets no line, the bank edit none";
  const std::string skript =
      "import dbfread, sys\n"
      "from stdnum import iban, bic\n"
      "d = sys.argv[1]\n"
      "k = [r for r in dbfread.DBF(d + '/QXKTO.DBF', encoding='cp850') if r['KONTONR'].strip() == '10010']\n"
      "a = [r for r in dbfread.DBF(d + '/QXADR.DBF', encoding='cp850') if r['KONTONR'].strip() == '10010']\n"
      "b = [r for r in dbfread.DBF(d + '/QXBANK.DBF', encoding='cp850') if r['KONTONR'].strip() == '10010']\n"
      "print(len(k), len(a), len(b), k[0]['ART'], a[0]['ORT'].strip(), b[0]['IBAN'].strip(), b[0]['BIC'].strip(),\n"
      "      iban.is_valid(b[0]['IBAN']), bic.is_valid(b[0]['BIC']), b[0]['INHABER'].strip(), sep='|')\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, path("QX5/FIRMA1").string()}, out, false);
  EXPECT_EQ(out, "1|1|1|D|Potsdam|DE89370400440532013000|COBADEFFXXX|True|True|Neu Handel GmbH\n");
}

// F7 in a code field of the mask: the payment code's list (Enter takes
// the second code, by Down), the consolidation number's catalogue (Enter
// takes the number the cursor stands on, ABCD).  The code taken is shown
// in the field and the cursor stays there: what the clerk types next
// (Ctrl+A, a code) replaces it, and the field after it stays empty.  Esc
// in the list keeps what the field had and the cursor as well.
TEST_F(Konten, ACodeTakenFromAListKeepsTheCursorInItsField) {
  struct Fall {
    const char* name;
    const char* feld;     // the field with the look-up
    const char* vorher;   // typed into it before F7
    const char* liste;    // keys in the list
    const char* zuerst;   // what it shows after the list
    const char* getippt;  // typed next
    const char* danach;   // the field after it
  } const faelle[] = {
      {"payment code taken with Enter", "ZKODE", "S01", "65576, 13", "002", "Z10", "KONSONR"},
      {"payment code, Esc", "ZKODE", "S01", "27", "S01", "Z10", "KONSONR"},
      {"consolidation number taken with Enter", "KONSONR", "", "13", "ABCD", "K1", "FW_KODE"},
      {"consolidation number, Esc", "KONSONR", "", "27", "", "K1", "FW_KODE"},
  };
  const char* nummern =
      "AEVAL({{'ABCD', 'Konzern Nord'}, {'K1', 'Konzern Sued'}}, {|a| IIF(QXSEEK('INFO', 1, 'SO' + a[1]) == 'EOF()', "
      "(INFO->(DBAPPEND()), INFO->ART := 'SO', INFO->KEY1 := a[1], INFO->TEXT1 := a[2], INFO->(DBUNLOCK())), NIL)})";
  int nr = 20;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string konto = "100" + std::to_string(nr++);
    // the fields before it: number, name, five address fields, country, two
    // more, and the payment code before the consolidation number
    std::vector<std::string> vorne = {konto, "Liste GmbH", "", "", "", "", "DE", "", "", ""};
    if (std::string(f.feld) == "KONSONR") vorne.push_back("");
    const std::string vor = *f.vorher ? "\"" + std::string(f.vorher) + "\", " : std::string();
    auto r = laufen(
        {kVorher, nummern,
         "GuiTestScript({65648, " + maske(vorne, "") + vor + "65654, " + f.liste +
             ", {\"EVAL\", \"QxStrfile(DKTO->" + f.feld + ", 'R:\\QX5\\TEMP\\ZK.TXT', .F.)\"}, 1, \"" + f.getippt +
             "\", 13, {\"CLICK\", \"Speichern\"}, 27})",
         "QxVerwDebitor()",
         "QXSEEK('KTO', 1, '" + konto + "'), TRIM(KTO->" + f.feld + ") + '|' + TRIM(KTO->" + f.danach +
             ") + '|' + TRIM(KTO->KONTOBEZ)"});
    ASSERT_GE(r.size(), 1u) << output_;
    std::ifstream in(path("QX5/TEMP/ZK.TXT"));
    std::string zuerst((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zuerst.erase(zuerst.find_last_not_of(' ') + 1);
    EXPECT_EQ(zuerst, f.zuerst) << output_;
    EXPECT_EQ(r.back(), "\"" + std::string(f.getippt) + "||Liste GmbH\"") << output_;
  }
}

// The mask's last field is the VAT identification number of the address,
// the number the EC sales list reports for a debtor in another EU country.
TEST_F(Konten, TheMaskKeepsTheVatIdOfTheAddress) {
  auto r = laufen({kVorher,
                   "GuiTestScript({65648, " +
                       maske({"10011", "Lyon Textiles SA", "LYONTEX", "", "", "", "FR", "69001", "Lyon", "", "", "", "",
                              "", "", "FR40303265045"}) +
                       ", 27})",
                   "QxVerwDebitor()", "QXSEEK('ADR', 1, '10011'), ADR->LKZ + '|' + ADR->ID_NR"});
  ASSERT_GE(r.size(), 1u) << output_;
  EXPECT_EQ(r.back(), "\"FR |FR40303265045 \"") << output_;
}

// A new account needs a number that no account of any kind holds; left
// empty, taken, or left with Esc, the three appended records stay blank.
TEST_F(Konten, ANewNumberMustBeFreeAcrossAllKinds) {
  struct Fall {
    const char* wie;
    std::string skript;
  } faelle[] = {
      {"leer", maske({"", "Ohne Nummer"}) + ", 13"},
      {"Kreditor", maske({"70000", "Doppelt"}) + ", 13"},
      {"Sachkonto", maske({"1200", "Doppelt"}) + ", 13"},
      {"Esc", "27, 13"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    frisch();
    auto r = laufen({kVorher, kOeffnen, kZahlen, "GuiTestScript({" + f.skript + "}), Verw_Deb(28)", kZahlen,
                    "GuiTestLog()", kJournal});
    ASSERT_EQ(r.size(), 7u) << output_;
    EXPECT_EQ(r[4].substr(0, 10), r[2].substr(0, 10)) << "no further live record";
    for (int i = 3; i < 6; ++i) EXPECT_EQ(std::stoi(zahl(r[4].substr(1), i)), std::stoi(zahl(r[2].substr(1), i)) + 1);
    EXPECT_EQ(r[3], "6");
    EXPECT_NE(r[5].find("FI KTO EXIST"), std::string::npos) << r[5];
    EXPECT_EQ(r[6], "\"\"");
  }
}

// A change may not move the account onto a number another account holds,
// nor renumber an account that bookings or items refer to; the save is
// refused whole (the town typed in the same mask goes back too).  A free
// account of no use moves with its address, bank record and rebate lines.
TEST_F(Konten, RenumberingOntoATakenNumberOrOfAnAccountInUseIsRefused) {
  // The number and the town are emptied with Del first, then typed; the
  // refusal's message box is confirmed with Enter.
  std::string del7, del12;
  for (int i = 0; i < 12; ++i) (i < 7 ? del7 : del12) += "65582, ";
  del12 += del7;
  const std::string aendern = "GuiTestScript({" + del7 + "\"NEUNR\", 13, 13, 13, 13, 13, 13, 13, 13, " + del12 +
                              "\"Anderswo\", 13, {\"CLICK\", \"Speichern\"}, 13})";
  auto mit = [&](const char* nr) {
    std::string s = aendern;
    s.replace(s.find("NEUNR"), 5, nr);
    return s;
  };
  auto r = laufen({kVorher, kOeffnen, kDebitor,
                  "QXSEEK('DKTO', 1, '10002'), " + mit("70000") + ", Verw_Deb(-1)", kDebitor,
                  "opendbf('QXRECH'), RECH->(DBAPPEND()), RECH->KONTONR := '10002', RECH->(DBUNLOCK()), "
                  "QXSEEK('DKTO', 1, '10002'), " + mit("10020") + ", Verw_Deb(-1)", kDebitor,
                  "RECH->(RLOCK()), RECH->KONTONR := '', RECH->(DBUNLOCK()), RAB->(DBAPPEND()), RAB->KONTONR := "
                  "'10002', RAB->RAB_KTONR := '8736', RAB->(DBUNLOCK()), QXSEEK('DKTO', 1, '10002'), " +
                      mit("10020") + ", Verw_Deb(-1)",
                  "QXSEEK('KTO', 1, '10020'), QXSEEK('ADR', 1, '10020'), QXSEEK('BANK', 1, '10020'), "
                  "QXSEEK('RAB', 1, '10020'), KTO->KONTONR + '|' + ADR->KONTONR + '|' + TRIM(ADR->ORT) + '|' + "
                  "BANK->KONTONR + '|' + RAB->RAB_KTONR",
                  kJournal});
  ASSERT_GE(r.size(), 10u) << output_;
  r.erase(r.begin(), r.end() - 10);
  EXPECT_EQ(r[2], "\"10002  |Weber Elektro e.K.|10002  |D\xC3\xBCsseldorf|20240102|10002  \"") << output_;
  EXPECT_EQ(r[4], r[2]) << "onto a creditor's number";
  EXPECT_NE(meldungen_.find("Die Kontonummer 70000 ist schon vergeben"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[6], r[2]) << "an account with an open item";
  EXPECT_NE(meldungen_.find("Das Konto 10002 ist in Verwendung"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[7], "6");
  EXPECT_EQ(r[8], "\"10020  |10020  |Anderswo|10020  |8736   \"") << "its rebate line goes along";
  EXPECT_EQ(r[9], "\"QXBANK.DBF A 10020;QXADR.DBF A 10020;QXKTO.DBF A 10020;\"") << "refused saves write no line";
}

// Without account number and IBAN the bank record goes, with no journal
// line; the address and the account still get theirs.  Esc saves too.
TEST_F(Konten, AnEmptiedBankRecordGoesAndEscStillSaves) {
  auto r = laufen({kVorher, kOeffnen,
                  "QXSEEK('DKTO', 1, '10002'), GuiTestScript({{\"EVAL\", \"DBANK->IBAN := '', DBANK->BANKKONTO := ''\"}, 27}), "
                  "Verw_Deb(-1)",
                  kDebitor, kJournal, "QXSEEK('KTO', 1, '10002'), STR(KTO->FIL_UPDSNR, 3) + STR(KTO->FIL_UPDSN2, 3)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "\"10002  |Weber Elektro e.K.|10002  |D\xC3\xBCsseldorf|20250315|       \"") << output_;
  EXPECT_EQ(r[4], "\"QXADR.DBF A 10002;QXKTO.DBF A 10002;\"");
  EXPECT_EQ(r[5], "\" -1 -1\"") << "the branch marks of a saved account";
}

// The two lock commands are the administrator's; the toggle empties a lock
// that holds a "*" anywhere.  The creditors have no rebate lines.
TEST_F(Konten, LocksAreForAdministratorsAndCreditorsHaveNoRebates) {
  auto r = laufen({kVorher, kOeffnen, "opendbf('QXKTO', 'KKTO'), QXSEEK('DKTO', 1, '10001'), Verw_Deb(-7)",
                  "DKTO->GRP_SPERRE", "DKTO->(RLOCK()), DKTO->GRP_SPERRE := 'BC*', DKTO->(DBUNLOCK()), Verw_Deb(-7)",
                  "'[' + TRIM(DKTO->GRP_SPERRE) + ']'", "CP_SBGruppe := 'B', GuiTestScript({13}), Verw_Deb(-7)", "GuiTestScript({13}), Verw_Deb(-8)",
                  "'[' + TRIM(DKTO->GRP_SPERRE) + ']'", "QXSEEK('KKTO', 1, '70000'), nR := RAB->(LASTREC()), Verw_Kredi(-2)",
                  "RAB->(LASTREC()) - nR"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(r[3].substr(0, 2), "\"*");
  EXPECT_EQ(r[4], "1");
  EXPECT_EQ(r[5], "\"[]\"");
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(r[7], "0");
  EXPECT_EQ(r[8], "\"[]\"");
  EXPECT_NE(meldungen_.find("Sperren kann nur Admin setzen !"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[9], "1");
  EXPECT_EQ(r[10], "0");
}

// Rebate lines of a debtor: new through the mask, deleted without a
// question; a new line left with Esc stays a line of the account.
TEST_F(Konten, RebateLinesOfADebtor) {
  auto r = laufen({kVorher, kOeffnen,
                  "QXSEEK('DKTO', 1, '10001'), GuiTestScript({{\"CLICK\", \"Neu\"}, \"8736\", 13, \"3\", 13, "
                  "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"Neu\"}, 27, {\"CLICK\", \"Ende\"}}), Verw_Deb(-2)",
                  "cZ := '', RAB->(DBEVAL({|| cZ := cZ + RAB->RAB_KTONR + STR(RAB->RAB_PROZ, 6, 2) + ';'}, {|| "
                  "RAB->KONTONR == '10001  '})), cZ",
                  "QXSEEK('RAB', 1, '10001'), cKontoNr := '10001', DEF_RAB(-4)",
                  "nN := 0, RAB->(DBEVAL({|| nN++}, {|| RAB->KONTONR == '10001  '})), nN"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(r[3], "\"8736     3.00;         0.00;\"") << output_;
  EXPECT_EQ(r[4], "1");
  EXPECT_EQ(r[5], "1");
}

}  // namespace
}  // namespace qx::fibu::test
