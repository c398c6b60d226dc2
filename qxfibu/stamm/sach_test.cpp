// General-ledger accounts on the demo company through their list and mask:
// a new account with its allowed cost centre from the list, the tax-key
// check, a copy with its layout positions, the numbers refused on a change,
// the padded fields of the outside system and the company that receives a
// shared chart.
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

class Sach : public DefinitionDemo {
 protected:
  // The last n results (error boxes shown before them are left out).
  std::vector<std::string> letzte(const std::vector<std::string>& texts, std::size_t n) {
    std::vector<std::string> r = evalM(texts);
    if (r.size() > n) r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(n));
    return r;
  }
};

const char* kVorher =
    "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := '01', SYSDAT->(DBUNLOCK()), cp_datum := '15.03.2025', cp_sbnr := '001', "
    "CP_SBGruppe := 'A'";
const char* kOeffnen =
    "opendbf('QXKTO', 'SKTO'), opendbf('QXBZKTO', 'BZ_KTO'), opendbf('QXRAB', 'RAB'), QXSEEK('SKTO', 1, '4930')";
const char* kJournal = "cJ := '', KENN->(DBEVAL({|| cJ := cJ + TRIM(DATEI) + ' ' + ART + ' ' + TRIM(INFO) + ';'})), cJ";

// The mask's fields: number, name, search code, B/G, tax kind, tax key,
// VAT position, assignment, cost centres, carry forward, then Speichern.
std::string felder(const std::vector<std::string>& werte) {
  std::string s;
  for (const std::string& w : werte) s += (w.empty() ? std::string() : "\"" + w + "\", ") + "13, ";
  return s + "{\"CLICK\", \"Speichern\"}";
}

// From the list (menu code V/3): F1 a new expense account that carries
// cost centres, F6 its cost-centre list, F1 the pick list, Enter on cost
// centre 100: the account now takes 100 and nothing else.
TEST_F(Sach, AClerkAddsAnAccountWithItsCostCentreRule) {
  auto r = letzte({kVorher,
                   "GuiTestScript({65648, " +
                       felder({"3950", "Buerobedarf Test", "BUERO", "G", "V", "9", "", "", "J", "N"}) +
                       ", 65653, 65648, 13, 27, 27, 27})",
                   "QxVerwSachkonto()",
                   "QXSEEK('KTO', 1, '3950'), KTO->ART + '|' + TRIM(KTO->KONTOBEZ) + '|' + KTO->B_G + KTO->STEUERART + "
                   "KTO->STEUER + KTO->KST_JN + KTO->SVORTRAG",
                   "cZ := '', KSTDEF->(DBEVAL({|| cZ := cZ + KSTDEF->ART + TRIM(KSTDEF->KEY) + ';'}, {|| "
                   "KSTDEF->KONTONR == '3950   '})), cZ",
                   "IF(KST_Check('100', '3950'), 'j', 'n') + IF(KST_Check('200', '3950'), 'j', 'n')", kJournal,
                   "QXSEEK('BANK', 1, '3950')"},
                  7);
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "nil") << output_;
  EXPECT_EQ(r[2], "\"S|Buerobedarf Test|GV9  JN\"") << output_;
  EXPECT_EQ(r[3], "\"KO100;\"") << output_;
  EXPECT_EQ(r[4], "\"jn\"");
  EXPECT_EQ(r[5], "\"QXKTO.DBF N 3950;\"") << "no journal line for a bank record";
  EXPECT_EQ(r[6], "\"EOF()\"") << "no bank record without IBAN and BIC";
}

// F7 in each code field of the mask lists its codes; the code taken with
// Enter is shown in the field and the cursor stays there: what the clerk
// types next (Ctrl+A, a code) replaces it, and the field after it keeps
// what it had.
TEST_F(Sach, ACodeTakenFromAListKeepsTheCursorInItsField) {
  struct Fall {
    int feld;  // 1-based place in the mask
    const char *name, *getippt, *danach;
  } const faelle[] = {{6, "STEUER", "EG", "UVA_POS"},
                      {7, "UVA_POS", "81", "ZUORDNUNG"},
                      {8, "ZUORDNUNG", "X", "KST_JN"},
                      {11, "BWA_GRUPPE", "KOSTEN", "FW_KODE"}};
  int nr = 3960;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string konto = std::to_string(nr++);
    const std::vector<std::string> vorne = {konto, "Liste " + std::string(f.name), "", "G", "V", "", "", "", "", ""};
    std::string schritte;
    for (int i = 0; i < f.feld - 1; ++i)
      schritte += (vorne[static_cast<std::size_t>(i)].empty() ? std::string() : "\"" + vorne[static_cast<std::size_t>(i)] + "\", ") + "13, ";
    schritte += std::string("65654, 13, {\"EVAL\", \"QxStrfile(SKTO->") + f.name +
                ", 'R:\\QX5\\TEMP\\GENOMMEN.TXT', .F.)\"}, 1, \"" + f.getippt + "\", 13, {\"CLICK\", \"Speichern\"}, 27";
    auto r = letzte({kVorher, "GuiTestScript({65648, " + schritte + "})", "QxVerwSachkonto()",
                     "QXSEEK('KTO', 1, '" + konto + "'), TRIM(KTO->" + f.name + ") + '|' + TRIM(KTO->" + f.danach + ")",
                     "QxMemoRead('R:\\QX5\\TEMP\\GENOMMEN.TXT')"},
                    2);
    ASSERT_EQ(r.size(), 2u) << output_;
    // the list gave the field a code of its own
    EXPECT_NE(r[1], "\"\"") << output_;
    EXPECT_EQ(r[1].find(f.getippt), std::string::npos) << r[1];
    EXPECT_EQ(r[0], "\"" + std::string(f.getippt) + "|\"") << output_;
  }
}

TEST_F(Sach, ATaxKeyMustExistAsACodeRecord) {
  struct Fall {
    const char *key, *ergebnis;
  } faelle[] = {{"", "0"}, {"9", "0"}, {"EG", "0"}, {"77", "1"}, {"E", "1"}};
  std::vector<std::string> texts = {kOeffnen};
  for (const Fall& f : faelle)
    texts.push_back(std::string("n_lkey := 13, SKTO->(RLOCK()), SKTO->STEUER := '") + f.key +
                    "', SKTO->(DBUNLOCK()), Verw_SachSteuer()");
  auto r = letzte(texts, std::size(faelle));
  ASSERT_EQ(r.size(), std::size(faelle)) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].key;
}

// A copy carries every field of the source (its group lock included), a
// blank number and no bank details; the new number takes the source's
// layout positions at once.
TEST_F(Sach, ACopyCarriesTheFieldsAndThePositions) {
  auto r = letzte({kVorher, kOeffnen,
                   "QXSEEK('SKTO', 1, '4200'), SKTO->(RLOCK()), SKTO->GRP_SPERRE := 'B', SKTO->BWA_GRUPPE := 'KOSTEN', "
                   "SKTO->(DBUNLOCK()), cBG := SKTO->B_G, AEVAL({{'2', 'P2'}, {'3', 'P3'}}, {|a| BZ_KTO->(DBAPPEND()), "
                   "BZ_KTO->KONTONR := '4200', BZ_KTO->ART := cBG, BZ_KTO->NR := a[1], BZ_KTO->POSITION := a[2], "
                   "BZ_KTO->(DBUNLOCK())}), QXSEEK('SKTO', 1, '4200')",
                   "GuiTestScript({\"4201\", 13, {\"CLICK\", \"Speichern\"}}), Verw_Sach(-2)",
                   "QXSEEK('KTO', 1, '4200'), cA := TRIM(KTO->KONTOBEZ) + KTO->B_G + KTO->STEUER, QXSEEK('KTO', 1, '4201'), "
                   "IF(TRIM(KTO->KONTOBEZ) + KTO->B_G + KTO->STEUER == cA, 'gleich', cA) + '|' + TRIM(KTO->GRP_SPERRE) + "
                   "'|' + TRIM(KTO->BWA_GRUPPE)",
                   "cZ := '', BZ_KTO->(DBEVAL({|| cZ := cZ + BZ_KTO->NR + TRIM(BZ_KTO->POSITION) + ';'}, {|| "
                   "BZ_KTO->KONTONR == '4201   '})), cZ",
                   kJournal},
                  4);
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "6") << output_;
  EXPECT_EQ(r[1], "\"gleich|B|KOSTEN\"") << output_;
  // Layout 1 is the demo's own assignment of 4200 (G1 position 08).
  EXPECT_EQ(r[2], "\"108;2P2;3P3;\"");
  EXPECT_EQ(r[3], "\"QXKTO.DBF N 4201;\"");
}

// A change keeps its number when the new one is taken or the account is in
// use (here a rebate is booked to it); the record is put back whole.
TEST_F(Sach, RenumberingIsRefusedOntoATakenNumberAndForAnAccountInUse) {
  const std::string del7 = "65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
  auto aendern = [&](const char* nr) {
    return "QXSEEK('SKTO', 1, '4930'), GuiTestScript({" + del7 + "\"" + nr + "\", 13, 1, \"Neuer Name\", 13, " +
           "{\"CLICK\", \"Speichern\"}, 13}), Verw_Sach(-1)";
  };
  const char* satz = "QXSEEK('KTO', 1, '4930'), KTO->KONTONR + TRIM(KTO->KONTOBEZ)";
  auto r = letzte({kVorher, kOeffnen, satz, aendern("1200"), satz,
                   "RAB->(DBAPPEND()), RAB->KONTONR := '10000', RAB->RAB_KTONR := '4930', RAB->(DBUNLOCK())",
                   aendern("4931"), satz, kJournal},
                  7);
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], r[0]) << "onto the bank account's number";
  EXPECT_EQ(r[5], r[0]) << "an account a rebate is booked to";
  EXPECT_NE(meldungen_.find("Die Kontonummer 1200 ist schon vergeben"), std::string::npos) << meldungen_;
  EXPECT_NE(meldungen_.find("Das Konto 4930 ist in Verwendung"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[6], "\"\"") << "nothing saved";
}

TEST_F(Sach, OutsideSystemFieldsArePaddedWithZeros) {
  auto r = letzte({kOeffnen,
                   "SKTO->(RLOCK()), SKTO->QUARNKTO := '123', SKTO->QUARNLART := '7', QxVerw_SachNachQuarn(), "
                   "QxVerw_SachNachQuarnLArt(), SKTO->(DBUNLOCK()), SKTO->QUARNKTO + '|' + SKTO->QUARNLART"},
                  1);
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"00000123|0007\"");
}

// A company that receives the shared chart may not create, change or copy.
TEST_F(Sach, ACompanyReceivingASharedChartChangesNothing) {
  auto r = letzte({kOeffnen, "nN := SKTO->(LASTREC()), aSysDatDBI := {}, INISet(aSysDatDBI, 'VERW', 'GEM-KONTO-FIRMA', 1)",
                   "GuiTestScript({13}), Verw_Sach(28)", "GuiTestScript({13}), Verw_Sach(-1)", "SKTO->(LASTREC()) - nN"},
                  3);
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "0");
  EXPECT_NE(meldungen_.find("* Gemeinsamer Kontenplan * \xc3\x84nderung nicht M\xc3\xb6glich !"), std::string::npos) << meldungen_;
}

// A saved account goes into the charts of the companies listed in
// GEM-KONTO-ALLE, new or changed; their own group lock stays; a company
// number that is not in QXFIRMA is named in a message and the others are
// still served.
TEST_F(Sach, TheSharedChartReachesTheOtherCompanies) {
  std::filesystem::create_directories(path("QX5/FIRMA2"));
  for (const char* f : {"QXKTO.DBF", "QXKTO1.NTX", "QXKTO2.NTX", "QXKTO3.NTX"})
    std::filesystem::copy_file(path("QX5/FIRMA1") / f, path("QX5/FIRMA2") / f);
  std::filesystem::copy_file(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", path("QX5/QXFIRMA.DBF"),
                             std::filesystem::copy_options::overwrite_existing);
  const char* zweite =
      "FIRMA->(DBAPPEND()), FIRMA->NAME := 'Tochter GmbH', FIRMA->VERZEICH := '\\QX5\\FIRMA2\\', FIRMA->(DBUNLOCK()), "
      "opendbf('QXKTO', 'ZWEI', , .F., 'R:\\QX5\\FIRMA2\\'), QXSEEK('ZWEI', 1, '4200'), ZWEI->(RLOCK()), "
      "ZWEI->GRP_SPERRE := 'X', ZWEI->(DBUNLOCK()), closedbf('ZWEI'), aSysDatDBI := {}, "
      "INISet(aSysDatDBI, 'VERW', 'GEM-KONTO-ALLE', {FIRMA->(RECNO()), 9})";
  const std::string del40 = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "65582, ";
    return s;
  }();
  auto r = letzte({kVorher, kOeffnen, "opendbf('QXFIRMA', 'FIRMA')", zweite,
                   "QXSEEK('SKTO', 1, '4200'), GuiTestScript({13, " + del40 +
                       "\"Raumkosten neu\", 13, {\"CLICK\", \"Speichern\"}, 13}), Verw_Sach(-1)",
                   "GuiTestScript({\"4936\", 13, \"Reinigung\", 13, {\"CLICK\", \"Speichern\"}, 13}), Verw_Sach(28)",
                   "opendbf('QXKTO', 'ZWEI', , .F., 'R:\\QX5\\FIRMA2\\'), QXSEEK('ZWEI', 1, '4200'), cZ := "
                   "TRIM(ZWEI->KONTOBEZ) + '|' + TRIM(ZWEI->GRP_SPERRE), QXSEEK('ZWEI', 1, '4936'), cZ + '|' + "
                   "ZWEI->ART + TRIM(ZWEI->KONTOBEZ)"},
                  3);
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "6");
  EXPECT_EQ(r[1], "6");
  EXPECT_EQ(r[2], "\"Raumkosten neu|X|SReinigung\"") << output_;
  EXPECT_NE(meldungen_.find("         9 existiert nicht in FIRMA.DBF !"), std::string::npos) << meldungen_;
}

// The group field on F7: a group made in the list, taken with Enter; Esc
// takes nothing.
TEST_F(Sach, ABusinessEvaluationGroupFromItsList) {
  auto r = letzte({"GuiTestScript({{\"CLICK\", \"Neu\"}, \"ERLOESE\", 13, \"Erloese\", 13, {\"CLICK\", \"Speichern\"}, "
                   "27}), QXSEEK('INFO', 1, '$0'), QXSUCHE('FI VERW BWA', 'INFO')",
                   "n_lkey := -6, cGr := 'x', GuiTestScript({27}), BWAGruppe('cGr'), cGr",
                   "n_lkey := -6, GuiTestScript({13}), BWAGruppe('cGr'), cGr"},
                  2);
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"x\"");
  EXPECT_EQ(r[1], "\"ERLOESE\"");
}

}  // namespace
}  // namespace qx::fibu::test
