// The IBAN conversion runs on the demo company with accounts, addresses,
// bank records and a small customer file of the merchandise program made
// in the test: the outcome texts of the log per account, what the run
// writes into the bank records and the customer file, the kinds run, the
// collective-account run and the plain completion of the customer file.
// IBANs written are checked by python3-stdnum besides.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kIban = "DE89370400440532013000";  // bank code 37040044, account 532013000

// An account of kind D with address country, bank code, account number,
// IBAN and BIC ("-": no bank record; LKZ "-": no address).
std::string konto(const char* nr, const char* lkz, const char* blz, const char* kto, const char* iban, const char* bic) {
  std::string t = std::string("KTO->(DBAPPEND()), KTO->ART := 'D', KTO->KONTONR := '") + nr + "', KTO->SUCHKODE := 'T" + nr +
                  "', KTO->(DBUNLOCK())";
  if (std::string(lkz) != "-")
    t += std::string(", ADR->(DBAPPEND()), ADR->KONTONR := '") + nr + "', ADR->LKZ := '" + lkz + "', ADR->NAME1 := 'Name " +
         nr + "', ADR->NAME2 := 'Zwei', ADR->(DBUNLOCK())";
  if (std::string(blz) != "-")
    t += std::string(", BANK->(DBAPPEND()), BANK->KONTONR := '") + nr + "', BANK->ART := 'D', BANK->BLZ := '" + blz +
         "', BANK->BANKKONTO := '" + kto + "', BANK->IBAN := '" + iban + "', BANK->BIC := '" + bic + "', BANK->(DBUNLOCK())";
  return t;
}

class SepaIbanLauf : public SepaDemo {
 protected:
  void SetUp() override {
    SepaDemo::SetUp();
  }
  // The customer file (the demo's, made empty with its index files) with
  // records {KNR, FIBU_KONTO, KONTONR, BLZ, IBAN, BIC, LKZ, BIC2}.
  static std::string kunden(const std::string& saetze) {
    return "QxFibuTabelle(\"QXKUNDE\", DirDbf(\"QXKUNDE\"), .T.), opendbf(\"QXKUNDE\", \"NEU\"), AEVAL(" + saetze +
           ", {|a| NEU->(DBAPPEND()), NEU->KNR := a[1], NEU->FIBU_KONTO := a[2], NEU->KONTONR := a[3], NEU->BLZ := a[4], "
           "NEU->IBAN := a[5], NEU->BIC := a[6], NEU->LKZ := a[7], NEU->BIC2 := a[8], NEU->(DBUNLOCK())}), closedbf(\"NEU\")";
  }
  static const char* oeffnen() {
    return "cp_datum := '15.03.2024', opendbf('QXKTO', 'KTO'), opendbf('QXADR', 'ADR'), opendbf('QXBANK', 'BANK')";
  }
  // The kind runs as the main run makes them, with QXBLZ and the log
  // table open.  (The main run's progress window runs a form of its own
  // in another thread, which would take the scripted driver's steps of
  // the log form.)
  static std::string lauf(const char* arten) {
    std::string t = "opendbf('QXBLZ', 'BLZ'), CreateDBFTemp('IBANLOG.DBF', 'IBANLOG', {{'KONTONR', 'C', 7, 0}, {'SUCHKODE', 'C', "
                    "15, 0}, {'IBANINFO', 'C', 45, 0}, {'BICINFO', 'C', 45, 0}, {'FEHLER', 'C', 1, 0}})";
    for (const char* a = arten; *a; ++a) t += std::string(", QxSepa_IBANSet_KTOLauf('") + *a + "')";
    return t + ", closedbf('IBANLOG')";
  }
  // The log lines of the accounts named: "account|IBAN text|BIC text|error;".
  static std::string logZeilen() {
    return "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'IBANLOG.DBF', 'L', .T.), cL := '', L->(DBEVAL({|| cL := cL + "
           "TRIM(KONTONR) + '|' + TRIM(IBANINFO) + '|' + TRIM(BICINFO) + '|' + TRIM(FEHLER) + ';'}, {|| LEFT(KONTONR, 3) == "
           "'199' .OR. TRIM(KONTONR) == '70000'})), L->(DBCLOSEAREA()), cL";
  }
  static std::string bankZeilen() {
    return "cB := '', BANK->(DBSETORDER(1), DBSEEK('199'), DBEVAL({|| cB := cB + TRIM(KONTONR) + ' ' + TRIM(IBAN) + ' ' + "
           "TRIM(BIC) + ' ' + TRIM(INHABER) + ';'}, , {|| LEFT(KONTONR, 3) == '199'})), cB";
  }
  static std::string kundenZeilen() {
    return "DBUSEAREA(.T., 'DBFNTX', DirDbf('QXKUNDE') + 'QXKUNDE.DBF', 'KDL', .T.), cK := '', KDL->(DBEVAL({|| cK := cK + "
           "TRIM(KNR) + ' ' + TRIM(IBAN) + ' ' + TRIM(BIC) + ' ' + TRIM(BIC2) + ';'})), KDL->(DBCLOSEAREA()), cK";
  }
};

TEST_F(SepaIbanLauf, EachAccountGetsItsOutcomeAndTheBankRecordIsCompleted) {
  const std::string kd = std::string("{{'K1', '19901', '532013000', '37040044', '") + kIban +
                         "', 'COBADEFFXXX', 'D', ''}, "
                         "{'K2', '', '532013000', '37040044', '', '', 'DK', ''}, "
                         "{'K3', '', '532013000', '37040044', '', '', 'DE', ''}, "
                         "{'K4', '19908', '', '', 'DE34200505501234567890', 'HASPDEHHXXX', '', 'COBADEFF'}}";
  const auto r = eval({kunden(kd), oeffnen(),
                       konto("19901", "D", "37040044", "532013000", kIban, "COBADEFFXXX"),
                       konto("19902", "A", "37040044", "1", "", ""),
                       // Denmark is not Germany, though its code begins with D
                       konto("19903", "DK", "37040044", "532013000", "", ""),
                       konto("19904", "DE", "37040044", "532013000", "", ""),
                       konto("19905", "D", "", "", kIban, "COBADEFF"),
                       // the remainder test passes with 02 and 99 for this account: 02 are its check digits
                       konto("19906", "", "37040044", "24", "", ""),
                       konto("19907", "-", "-", "", "", ""),
                       konto("19908", "D", "20050550", "1234567890", "DE34200505501234567890", "HASPDEHHXX"),
                       konto("19909", "D", "99999999", "1", "DE00370400440532013000", ""),
                       lauf("DK"), logZeilen(), bankZeilen(), kundenZeilen(),
                       "IF(SELECT('BLZ') > 0, '1', '0') + STR(SELECT('QXWINDAT'), 1) + KTO->(STR(INDEXORD(), 1))"});
  ASSERT_EQ(r.size(), 16u) << output_;
  const std::string log = r[12];
  for (const char* z : {
           "19901|IBAN ok|BIC ok|;",
           "19902|Nicht-Deutsches Konto|Nicht-Deutsches Konto|J;",
           "19903|Nicht-Deutsches Konto|Nicht-Deutsches Konto|J;",
           "19904|Erfolgreich ermittelt|Erfolgreich ermittelt|;",
           "19905|Iban stammt nicht von Kontonummer und Blz|BIC auf 11 Stellen erg\xC3\xA4nzt|;",
           "19906|Erfolgreich ermittelt|Erfolgreich ermittelt|;",
           "19907|Kontonummer oder BLZ fehlt|BLZ fehlt|J;",
           // a BIC of 10 characters is not completed and differs from the merchandise record's
           "19908|IBAN ok|Differenz zwischen FIBU und QXWIN|J;",
           "19909|IBAN ung\xC3\xBCltig|Unbekannte BLZ|J;",
       })
    EXPECT_NE(log.find(z), std::string::npos) << z << "\n" << log;
  // debtors before creditors, one line each
  EXPECT_LT(log.find("19901|"), log.find("70000|")) << log;
  EXPECT_EQ(log.find("19901|", log.find("19901|") + 1), std::string::npos) << log;
  const std::string bank = r[13];
  for (const std::string& z : {std::string("19904 ") + kIban + " COBADEFFXXX Name 19904 Zwei;",
                              std::string("19905 ") + kIban + " COBADEFFXXX Name 19905 Zwei;",
                              std::string("19903   Name 19903 Zwei;"), std::string("19906 DE02370400440000000024 COBADEFFXXX Name 19906 Zwei;"),
                              std::string("19907   ;")})
    EXPECT_NE(bank.find(z), std::string::npos) << z << "\n" << bank;
  // the customer file: K3 computed, K2 (Denmark) left alone, K4's second BIC completed, its first one kept
  EXPECT_EQ(r[14], std::string("\"K1 ") + kIban + " COBADEFFXXX ;K2   ;K3 " + kIban +
                       " COBADEFFXXX ;K4 DE34200505501234567890 HASPDEHHXXX COBADEFFXXX;\"")
      << output_;
  // the merchandise file is closed again, KTO keeps order 2
  EXPECT_EQ(r[15], "\"102\"") << output_;
  if (std::ifstream("/usr/bin/python3")) {
    os::test::TempDir t;
    os::test::writeFile(t.path() + "/p.py",
                        "import sys, dbfread\nfrom stdnum import iban, bic\n"
                        "bad = [r['KONTONR'] for r in dbfread.DBF(sys.argv[1], encoding='cp850') if r['KONTONR'].startswith('199')"
                        " and r['KONTONR'].strip() in ('19904', '19905') and not (iban.is_valid(r['IBAN']) and bic.is_valid(r['BIC']))]\n"
                        "print(bad)\n");
    std::string out;
    ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/p.py", path("QX5/FIRMA1/QXBANK.DBF").string()}, out), 0)
        << out;
    EXPECT_EQ(out, "[]\n");
  }
}

// "K" runs the creditors alone; without a customer file: the outcome
// texts of the merchandise steps fall back to "Kein QXWIN-Datensatz".
TEST_F(SepaIbanLauf, KindsAndMissingMerchandiseFile) {
  const auto r = eval({oeffnen(), konto("19901", "D", "37040044", "532013000", kIban, "COBADEFFXXX"),
                       lauf("K"), logZeilen(),
                       lauf("D"), logZeilen()});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3].find("19901|"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("70000|"), std::string::npos) << r[3];
  EXPECT_EQ(r[5], "\"19901|Kein QXWIN-Datensatz|Kein QXWIN-Datensatz|;\"") << output_;
}

// The collective-account run fills a one-time address without IBAN from
// the first bank of a customer record, else from its second bank; an
// address with an IBAN keeps it.  The plain completion of the customer
// file tells its end.
TEST_F(SepaIbanLauf, CollectiveAddressesAndThePlainCompletion) {
  const auto r = eval(
      {"aF := {{'KONTONR', 'C', 15, 0}, {'BLZ', 'C', 15, 0}, {'IBAN', 'C', 34, 0}, {'BIC', 'C', 11, 0}, {'KONTONR2', 'C', 15, 0}, "
       "{'BLZ2', 'C', 15, 0}, {'IBAN2', 'C', 34, 0}, {'BIC2', 'C', 11, 0}}, DBCREATE(cQXTemp + 'KD.DBF', aF), "
       "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KD.DBF', 'KD', .F.), "
       "KD->(DBAPPEND()), KD->KONTONR := '111', KD->BLZ := '37040044', KD->IBAN := 'DE11', KD->BIC := 'B11', KD->(DBUNLOCK()), "
       "KD->(DBAPPEND()), KD->KONTONR2 := '222', KD->BLZ2 := '37040044', KD->IBAN2 := 'DE22', KD->BIC2 := 'B22', KD->(DBUNLOCK())",
       "opendbf('QXSAMM', 'SAMM'), nS := SAMM->(LASTREC()), "
       "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'T1', SAMM->BANKKONTO := '111', SAMM->BLZ := '37040044', SAMM->(DBUNLOCK()), "
       "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'T2', SAMM->BANKKONTO := '222', SAMM->BLZ := '37040044', SAMM->(DBUNLOCK()), "
       "SAMM->(DBAPPEND()), SAMM->KENNUNG := 'T3', SAMM->BANKKONTO := '111', SAMM->BLZ := '37040044', SAMM->IBAN := 'DEALT', "
       "SAMM->(DBUNLOCK())",
       "Qxsepa_SammIbanLauf('KD'), cS := '', SAMM->(DBSETORDER(0), DBGOTO(nS + 1), DBEVAL({|| cS := cS + TRIM(KENNUNG) + ' ' + "
       "TRIM(IBAN) + ' ' + TRIM(BIC) + ';'}, , , , , .T.)), cS",
       kunden("{{'K3', '', '532013000', '37040044', '', '', 'DE', ''}}"),
       "QxSEPA_Dowelmar('D')", kundenZeilen(), "GuiTestLog()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"T1 DE11 B11;T2 DE22 B22;T3 DEALT ;\"") << output_;
  EXPECT_EQ(r[5], std::string("\"K3 ") + kIban + " COBADEFFXXX ;\"") << output_;
  EXPECT_NE(r[6].find("erfolgreich umgesetzt!"), std::string::npos) << r[6];
}

}  // namespace
}  // namespace qx::fibu::test
