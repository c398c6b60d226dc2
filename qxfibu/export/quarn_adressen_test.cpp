// The address and mandate exports of the Quarn transfer on the demo
// company through qxeval, with the run's variables set as the run sets
// them; the export tables read back by python3-dbfread, the warnings from
// the transfer log.  The demo's addresses were all changed on 2 January
// 2024; 10000, 10001 and 10002 have SEPA mandates (10000 last used on
// 15 February 2024, 10002 on 1 March 2024).
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

constexpr const char* kVorbereiten =
    "GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', aExcINI := INIRead('QxQuarn.INI'), cMandant := "
    "'M1', cProtokollDatei := QxGetDir('QuarnTransfer.log'), aFelder := {}, QxDirMake(cQXLaufwerk + "
    "cQXVerzeichniss + 'QUARN\\'), QxQuarn_CreateDBF('KONTEN'), QxQuarn_CreateDBF('MANDATE')";

// An address field of an account changed.
std::string adresse(const char* konto, const char* feld, const char* wert) {
  return std::string("QXSEEK('ADR', 1, '") + konto + "'), ADR->(RLOCK(), ADR->" + feld + " := '" + wert +
         "', DBUNLOCK())";
}

class QuarnAdressen : public QuarnDemo {
 protected:
  std::vector<std::string> lauf(const std::vector<std::string>& vorher, const std::string& aufruf) {
    std::vector<std::string> t = vorher;
    t.push_back(kVorbereiten);
    t.push_back(aufruf);
    return evalM(t);
  }
  // The log's warning lines without date and time.
  std::string warnungen() {
    std::string w;
    const std::string log = text("QuarnTransfer.log");
    for (std::size_t p = 0, q; (q = log.find("\r\n", p)) != std::string::npos; p = q + 2)
      if (q - p > 19) w += log.substr(p + 19, q - p - 19) + "\n";
    return w;
  }
};

// Each check of the address export with its warning, in the order of the
// chart (its record order); the addresses that pass go to the table with their ISO country
// and the parts of their VAT id.
TEST_F(QuarnAdressen, EveryAddressIsCheckedAndTheValidOnesGo) {
  auto r = lauf({adresse("10001", "POSTFACH", "4711"), adresse("10002", "STR", ""), adresse("10002", "POSTFACH", "1234"),
                 adresse("10000", "ID_NR", "12/345/67890"), adresse("10002", "ID_NR", "D1234"),
                 adresse("10004", "LKZ", "A"), adresse("70000", "LKZ", "XX"), adresse("70001", "ORT", ""),
                 adresse("70003", "PLZ", ""),
                 "KTO->(DBAPPEND(), KTO->ART := 'D', KTO->KONTONR := 'ABC', DBAPPEND(), KTO->ART := 'S', "
                 "KTO->KONTONR := '4999', DBAPPEND(), KTO->ART := 'D', KTO->KONTONR := '10005', DBAPPEND(), "
                 "KTO->ART := 'K', KTO->KONTONR := '', DBUNLOCK()), ADR->(DBAPPEND(), ADR->KONTONR := '10005', "
                 "ADR->ART := 'D', ADR->ORT := 'Bonn', ADR->POSTFACH := '77', ADR->ZULETZT := '20240102', DBUNLOCK())"},
                "QxQuarn_KontenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QADRESS.DBF', '')");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back(), "0") << output_;
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.DBF", {"KENNUNG", "MANDANT", "KONTOART", "KONTONR", "LAND", "EULAND",
                                             "USTLAND", "USTNR", "STEUERNR"}),
            "6\n"
            "A10000|M1|3|0000010000|DE|J|.|.|12/345/67890\n"
            "A10002|M1|3|0000010002|DE|J|.|.|.\n"
            "A70002|M1|2|0000070002|US|N|.|.|\n"
            "A10003|M1|3|0000010003|FR|J|FR|40303265045|.\n"
            "A10004|M1|3|0000010004|AT|J|AT|U13585627|.\n"
            "A70004|M1|2|0000070004|CH|N|.|.|");
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.KENN"),
            "6\nA10000|N|1|1\nA10002|N|2|2\nA70002|N|3|3\nA10003|N|4|4\nA10004|N|5|5\nA70004|N|6|6");
  EXPECT_EQ(warnungen(),
            " WARNUNG: Konto 10001   \x81" "bersprungen: Adresse und Postdachadresse definiert\n"
            " WARNUNG: Konto 70000   \x81" "bersprungen: Ung\x81ltiges LKZ\n"
            " WARNUNG: Konto 70001   \x81" "bersprungen: Ort nicht vorhanden\n"
            " WARNUNG: Konto 10090   \x81" "bersprungen: Ort nicht vorhanden\n"
            " WARNUNG: Konto 70003   \x81" "bersprungen: Ung\x81ltige Adresse\n"
            // the demo bookings' collective creditor, whose payees are its one-time addresses
            " WARNUNG: Konto 79000   \x81" "bersprungen: Ort nicht vorhanden\n"
            " WARNUNG: Konto ABC     \x81" "bersprungen: Ung\x81ltige Kontonummer\n"
            " WARNUNG: Konto 10005   \x81" "bersprungen: Ung\x81ltige Postfachadresse\n");
}

// With a mark only the addresses changed on or after it go; an account
// without address is then passed over silently, an invalid number still
// warned of.
TEST_F(QuarnAdressen, OnlyAddressesChangedSinceTheMarkGo) {
  auto r = lauf({adresse("10000", "ZULETZT", "20240101"), adresse("70001", "ZULETZT", "20240415"),
                 "KTO->(DBAPPEND(), KTO->ART := 'K', KTO->KONTONR := 'ABC', DBUNLOCK())"},
                "QxQuarn_KontenErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QADRESS.DBF', '20240102')");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(lies("QUARN/QXNEU_QADRESS.DBF", {"KENNUNG"}), "9\nA10001\nA10002\nA70000\nA70001\nA70002\nA10003\nA10004\nA70003\nA70004");
  EXPECT_EQ(warnungen(), " WARNUNG: Konto ABC     \x81" "bersprungen: Ung\x81ltige Kontonummer\n");
}

// A debtor bank record with either mandate number is a mandate, a
// creditor's is not; its end 1080 days after its last use.
TEST_F(QuarnAdressen, TheDebtorsMandatesGo) {
  auto r = lauf({"BANK->(DBAPPEND(), BANK->ART := 'K', BANK->KONTONR := '70000', BANK->SP_MANNR1 := 'K-1', "
                 "DBUNLOCK())"},
                "QxQuarn_MandateErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QMANDAT.DBF', '')");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back(), "0") << output_;
  EXPECT_EQ(lies("QUARN/QXNEU_QMANDAT.DBF", {"KENNUNG", "KONTONR", "MANDATNR", "GUELTIGBIS", "ABLAUF"}),
            "3\nM10000/2|0000010000|MUELLER-CORE-01|2027-01-30|20270130\nM10001/3|0000010001|SCHMIDT-CORE-01||0\n"
            "M10002/4|0000010002|WEBER-B2B-01|2027-02-14|20270214");
  EXPECT_EQ(warnungen(), "");
  // After the mark none of the addresses changed.
  lauf({}, "QxQuarn_MandateErmitteln(cQXLaufwerk + cQXVerzeichniss + 'QUARN\\QXNEU_QMANDAT.DBF', '20240103')");
  EXPECT_EQ(lies("QUARN/QXNEU_QMANDAT.DBF"), "0");
}

// The country codes: Germany directly, an ISO code of the table as it
// stands, another code through its pair, an unknown one empty.
TEST_F(QuarnAdressen, CountryCodesBecomeISOCodes) {
  auto r = evalM({"QxQuarn_GetLKZIso(' D ') + '|' + QxQuarn_GetLKZIso('') + '|' + QxQuarn_GetLKZIso('DE') + '|' + "
                  "QxQuarn_GetLKZIso('A') + '|' + QxQuarn_GetLKZIso('AT') + '|' + QxQuarn_GetLKZIso('USA') + '|' + "
                  "QxQuarn_GetLKZIso('XX') + '|'"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"DE|DE|DE|AT|AT|US||\"");
}

}  // namespace
}  // namespace qx::fibu::test
