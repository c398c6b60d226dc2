// The statement import's reader and transfer on small statement folders and
// work tables: what each MT940 field gives, the files moved into SIC\, a
// file that cannot be read refused whole and left in place, and the
// transfer's numbering, duplicates, payer assignment and refusals.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "qxfibu/bank/bank_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::test {
namespace {

using lang::Value;
namespace fs = std::filesystem;

// The CR LF text of the lines.
std::string crlf(const std::vector<std::string>& zeilen) {
  std::string s;
  for (const auto& z : zeilen) s += z + "\r\n";
  return s;
}

class Auszug : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto w = os::toWindowsPath(dir_.path());
    ASSERT_TRUE(w.ok()) << w.error;
    win_ = w.path + "\\";
    fs::create_directories(dir_.path() + "/TMP");
    publics_ = std::make_unique<PublicsFuerTest>();
    publics_->setzen("cQXTemp", Value(win_ + "TMP\\"));
    publics_->setzen("cQXLaufwerk", Value(win_.substr(0, 2)));
    publics_->setzen("cSicDirSta", Value(""));
    publics_->setzen("cPeriode", Value("202403"));
    publics_->setzen("nAnzImport", Value(0));
    publics_->setzen("cHinWeisPeriode", Value(""));
    publics_->setzen("aINIFirma", Value::array({}));
    alteHooks_ = dialogHooks();
    installDialogHooks(&meldungen_);
    importVerwerfen();
    BV_CREATEZWI();
    zwi_ = table::areaByAlias("BVZWI");
    ASSERT_NE(zwi_, nullptr);
  }
  void TearDown() override {
    importVerwerfen();
    installDialogHooks(alteHooks_);
    for (const char* a : {"BVZWI", "BVK", "BANK"})
      if (table::WorkArea* x = table::areaByAlias(a)) {
        table::selectArea(x->number());
        table::closeArea();
      }
    publics_.reset();
  }

  // A statement folder below the test folder with these files.
  std::string ordner(const std::string& name, const std::vector<std::pair<std::string, std::string>>& dateien) {
    fs::create_directories(dir_.path() + "/" + name);
    for (const auto& [datei, inhalt] : dateien) std::ofstream(dir_.path() + "/" + name + "/" + datei, std::ios::binary) << inhalt;
    return win_ + name + "\\";
  }
  bool da(const std::string& relativ) { return fs::exists(dir_.path() + "/" + relativ); }

  // The work records in index order, each as the fields asked for.
  std::vector<std::string> satze(const std::vector<std::string>& felder) {
    std::vector<std::string> r;
    for (zwi_->goTop(); !zwi_->eof(); zwi_->skip(1)) {
      std::string s;
      for (const auto& f : felder) {
        const Value v = zwi_->get(f);
        char b[40];
        if (v.isNumber()) std::snprintf(b, sizeof b, "%.2f", v.asDouble());
        s += (s.empty() ? "" : "|") + (v.isNumber() ? std::string(b) : textutil::rtrim(v.text()));
      }
      r.push_back(s);
    }
    return r;
  }

  // The company tables of the transfer: statement lines and bank details.
  void firmaTabellen() {
    for (const char* name : {"QXBVK", "QXBANK"}) {
      const TabellenDef* d = tabelle(name);
      ASSERT_TRUE(tabelleAnlegen(*d, win_));
      table::WorkArea* a = table::useArea(true, "DBFNTX", win_ + d->datei, d->alias, false);
      ASSERT_NE(a, nullptr);
      for (const auto& o : d->ordnungen) a->orderListAdd(win_ + o.datei);
    }
    bvk_ = table::areaByAlias("BVK");
    bank_ = table::areaByAlias("BANK");
  }
  void zeile(const char* tag, const char* lfd, double umsatz, const char* nr, const char* text) {
    bvk_->append();
    bvk_->put("PERIODE", Value("202403"));
    bvk_->put("KONTONR", Value("1200"));
    bvk_->put("TAG", Value(tag));
    bvk_->put("LFDNR", Value(lfd));
    bvk_->put("UMSATZ", Value(umsatz));
    bvk_->put("AUSZUGNR", Value(nr));
    bvk_->put("TEXT", Value(text));
    bvk_->unlock();
  }
  void bankSatz(const char* konto, const char* art, const char* blz, const char* kto, const char* vorb) {
    bank_->append();
    bank_->put("KONTONR", Value(konto));
    bank_->put("ART", Value(art));
    bank_->put("BLZ", Value(blz));
    bank_->put("BANKKONTO", Value(kto));
    bank_->put("BANKNAME", Value("Testbank"));
    bank_->put("VORB_KONTO", Value(vorb));
    bank_->unlock();
  }
  struct Arbeit {
    const char* buchDat;
    double umsatz;
    const char* auszug;
    const char* ageber;
    const char* vzweck;
    const char* blz = "";
    const char* kto = "";
  };
  void arbeit(const Arbeit& a) {
    zwi_->append();
    zwi_->put("BANKKTO", Value("0532013000"));
    zwi_->put("BUCH_DAT", Value(a.buchDat));
    zwi_->put("VALUTA", Value(a.buchDat));
    zwi_->put("UMSATZ", Value(a.umsatz));
    zwi_->put("AUSZUG", Value(a.auszug));
    zwi_->put("AGEBER", Value(a.ageber));
    zwi_->put("VZWECK", Value(a.vzweck));
    zwi_->put("AGEBERBANK", Value(a.blz));
    zwi_->put("AGEBERKTO", Value(a.kto));
    zwi_->unlock();
  }
  // The account's statement lines in index order: TAG/LFDNR/UMSATZ/TEXT.
  std::vector<std::string> zeilen() {
    std::vector<std::string> r;
    for (bvk_->goTop(); !bvk_->eof(); bvk_->skip(1)) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", zahl(*bvk_, "UMSATZ"));
      r.push_back(feld(*bvk_, "TAG") + "/" + feld(*bvk_, "LFDNR") + "/" + b + "/" + textutil::rtrim(feld(*bvk_, "TEXT")));
    }
    return r;
  }
  int uebertragen() {
    publics_->setzen("nAnzImport", Value(0));
    BV_AKTSATZ("0532013000", "1200   ");
    return static_cast<int>(lang::eval("nAnzImport").asInt());
  }
  // The file X.STA alone in a new folder read: the work records it gave
  // (UMSATZ|VZWECK|BUCH_DAT) must be those, the file must stay in its
  // folder after the run's end; the folder (upper case) and the one
  // message shown.
  std::pair<std::string, std::string> bleibt(const std::string& name, const std::string& inhalt,
                                             const std::vector<std::string>& erwartet) {
    const std::string dir = ordner(name, {{"X.STA", inhalt}});
    meldungen_.texte.clear();
    zwi_->zap();
    BV_STAREAD(dir);
    EXPECT_EQ(satze({"UMSATZ", "VZWECK", "BUCH_DAT"}), erwartet);
    EXPECT_EQ(meldungen_.texte.size(), 1u);
    importAbschliessen();
    EXPECT_TRUE(da(name + "/X.STA"));
    return {textutil::upperAscii(dir), meldungen_.texte.empty() ? std::string() : meldungen_.texte[0]};
  }
  int lebend() {
    int n = 0;
    for (zwi_->goTop(); !zwi_->eof(); zwi_->skip(1)) n += zwi_->deleted() ? 0 : 1;
    return n;
  }

  os::test::TempDir dir_;
  std::string win_;
  AuszugMeldungen meldungen_;
  std::unique_ptr<PublicsFuerTest> publics_;
  DialogHooks* alteHooks_ = nullptr;
  table::WorkArea* zwi_ = nullptr;
  table::WorkArea* bvk_ = nullptr;
  table::WorkArea* bank_ = nullptr;
};

const std::vector<std::string> kMaerz = {
    ":20:STARTUMS",
    ":25:37040044/0532013000DEM",
    ":28C:00012/001",
    ":60F:C240304EUR1000,00",
    ":61:2403040304CR500,00NTRFNONREF",
    ":86:166?00GUTSCHRIFT?100000123?20RE 2024-001?21Kunde 4711?3037040",
    "044?310532013001?32Mueller GmbH?34999?60Zusatz",
    ":61:2403050305D12,5NMSC",
    ":86:805?00KONTOFUEHRUNG?31DE89370400440532013000?20Gebuehr",
    ":62F:C240305EUR1487,50",
    "-"};

TEST_F(Auszug, AStatementGivesOneRecordPerTurnoverWithItsFields) {
  const std::string dir = ordner("BANK", {{"MAERZ.STA", crlf(kMaerz)}});
  BV_STAREAD(dir + "*.sta");
  EXPECT_EQ(satze({"BANKBLZ", "BANKKTO", "AUSZUG", "ANF_SALDO", "END_SALDO", "VALUTA", "BUCH_DAT", "UMSATZ", "PNNR"}),
            (std::vector<std::string>{
                "37040044|0532013000|00012/001|1000.00|1500.00|04.03.24|04.03.24|500.00|123.00",
                "37040044|0532013000|00012/001|1000.00|1487.50|05.03.24|05.03.24|-12.50|0.00"}));
  // the :86: subfields, one of them split over two physical lines; an
  // IBAN in ?31 gives bank code and account
  EXPECT_EQ(satze({"G_CODE", "BUCHTEXT", "VZWECK", "VZ2", "VZ3", "AGEBERBANK", "AGEBERKTO", "AGEBER"}),
            (std::vector<std::string>{"166|GUTSCHRIFT|RE 2024-001|Kunde 4711|Zusatz|37040044|0532013001|Mueller GmbH",
                                      "805|KONTOFUEHRUNG|Gebuehr|||37040044|0532013000|"}));
  // while its records lie only in the work table the file stays; the run's
  // end carries them over and only then moves the file into the backup folder
  EXPECT_TRUE(da("BANK/MAERZ.STA"));
  EXPECT_FALSE(da("BANK/SIC/MAERZ.STA"));
  importAbschliessen();
  EXPECT_FALSE(da("BANK/MAERZ.STA"));
  EXPECT_TRUE(da("BANK/SIC/MAERZ.STA"));
  EXPECT_EQ(fs::file_size(dir_.path() + "/BANK/SIC/MAERZ.STA"), crlf(kMaerz).size());
  {
    table::KeepArea keep;
    table::WorkArea* rest = table::useArea(true, "DBFNTX", dir + "SIC\\QXBVZWI.DBF", "REST", false);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->lastRec(), 2u);
    table::closeArea();
  }
  EXPECT_TRUE(meldungen_.texte.empty());
}

TEST_F(Auszug, LfLineEndsYearChangeAndBalanceDatesOfTheClose) {
  // the first folder's record takes record number 1 of the work table
  BV_STAREAD(ordner("A", {{"A.STA", crlf(kMaerz)}}));
  std::string lf;
  for (const char* z : {":25:12345678/0123456789DEM", ":28C:13", ":60F:D091231EUR1234,56",
                        ":61:1001041231RD12,05NTRF", ":86:166?20Teil eins", ":61:100105C12,NTRF",
                        ":62F:C100105EUR0,00", "-"})
    lf += std::string(z) + "\n";
  BV_STAREAD(ordner("B", {{"B.STA", lf}}));
  zwi_->setOrder(0);
  zwi_->goTo(3);
  EXPECT_EQ(feld(*zwi_, "BANKBLZ") + "|" + feld(*zwi_, "BANKKTO"), pad("12345678", 12) + "|" + pad("0123456789", 15));
  EXPECT_DOUBLE_EQ(zahl(*zwi_, "ANF_SALDO"), -1234.56);
  EXPECT_EQ(feld(*zwi_, "VALUTA") + feld(*zwi_, "BUCH_DAT"), "04.01.1031.12.09");
  EXPECT_DOUBLE_EQ(zahl(*zwi_, "UMSATZ"), 12.05);
  // a turnover without booking day takes the closing date
  zwi_->goTo(4);
  EXPECT_EQ(feld(*zwi_, "BUCH_DAT"), "05.01.10");
  EXPECT_DOUBLE_EQ(zahl(*zwi_, "UMSATZ"), 12);
  // the second folder's file went into the first folder's SIC
  importAbschliessen();
  EXPECT_TRUE(da("A/SIC/B.STA"));
  EXPECT_FALSE(da("B/B.STA"));
}

TEST_F(Auszug, EveryMarkAndDecimalFormGivesItsSignedAmount) {
  std::vector<std::string> f = {":25:37040044/1", ":60F:C240301EUR0,00"};
  for (const char* t : {"C12,", "CR12,5", "RD12,05", "D12,", "DR12,5", "RC12,05", "RCR1,", "RDR20,00", "DM3,"})
    f.push_back(std::string(":61:240301") + t + "NTRF");
  // with an entry date, as a bank writes it
  f.push_back(":61:2403250325RDR20,00NMSCNONREF");
  f.push_back(":61:2403250325RCR20,00NMSCNONREF");
  BV_STAREAD(ordner("M", {{"M.STA", crlf(f)}}));
  zwi_->setOrder(0);
  std::vector<std::string> r;
  for (zwi_->goTop(); !zwi_->eof(); zwi_->skip(1)) r.push_back(std::to_string(std::lround(zahl(*zwi_, "UMSATZ") * 100)));
  EXPECT_EQ(r, (std::vector<std::string>{"1200", "1250", "1205", "-1200", "-1250", "-1205", "-100", "2000", "-300",
                                          "2000", "-2000"}));
  EXPECT_TRUE(meldungen_.texte.empty());
}

// A line that cannot be read is named and passed over with its :86:; the
// rest of the file comes in, and the file stays in its folder.
TEST_F(Auszug, ALineThatCannotBeReadIsNamedAndPassedOverAndTheFileStays) {
  const struct {
    const char* zeile;
    const char* grund;
  } faelle[] = {{":61:240304C1200NTRF", "Zeile 7: Betrag nicht lesbar"},
                {":61:2403040304X12,00NTRF", "Zeile 7: Betrag nicht lesbar"},
                {":61:240304X12,00NTRF", "Zeile 7: Buchungsdatum nicht lesbar"},
                {":61:240230C12,00NTRF", "Zeile 7: Valuta 240230 ist kein Datum"},
                {":61:241320C12,00NTRF", "Zeile 7: Valuta 241320 ist kein Datum"},
                {":61:241399C12,00NTRF", "Zeile 7: Valuta 241399 ist kein Datum"},
                {":61:2402291399C12,00NTRF", "Zeile 7: Buchungsdatum 1399 ist kein Datum"},
                {":61:2403040304C12345678901234567,00NTRF", "Zeile 7: Betrag zu gro\xE1"},
                {":61:2403040304C1000000000,00NTRF", "Zeile 7: Betrag zu gro\xE1"},
                {":61:2403040304D100000000,00NTRF", "Zeile 7: Betrag zu gro\xE1"}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.zeile);
    const std::string name = "F" + std::to_string(++n);
    const auto [dir, meldung] = bleibt(name, crlf({":20:X", ":25:1/2", ":28C:1", ":60F:C240301EUR0,00",
                                                   ":61:2403050305C7,00NTRF", ":86:166?20gut", fall.zeile,
                                                   ":86:166?20schlecht", ":62F:C240305EUR7,00", "-"}),
                                       {"7.00|gut|05.03.24"});
    EXPECT_NE(meldung.find(os::toNativePath(dir + "X.STA").path + " nicht ganz eingelesen, " + fall.grund +
                           "; die Datei bleibt im Ordner."),
              std::string::npos)
        << meldung;
  }
}

// What is no statement at all is refused whole, named, and stays: an empty
// file, one of random bytes, one of only "-", a statement whose balance
// cannot be read.
TEST_F(Auszug, AFileWithoutAReadableStatementIsRefusedAndStays) {
  std::string zufall;
  for (int i = 0; i < 2000; ++i) zufall += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    std::string inhalt;
    const char* grund;
  } faelle[] = {{"", "Zeile 1: kein Kontoauszug"},
                {zufall, "Zeile 1: kein Kontoauszug"},
                {"-\r\n", "Zeile 1: kein Kontoauszug"},
                {crlf({":20:X", ":25:1/2", ":28C:1", ":60F:C240304EUR", ":61:240304C1,00", "-"}),
                 "Zeile 4: Saldo nicht lesbar"},
                {crlf({":20:X", ":25:1/2", ":60F:C240230EUR1,00", ":61:240304C1,00", "-"}),
                 "Zeile 3: Saldo nicht lesbar"}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(n);
    const std::string name = "L" + std::to_string(++n);
    const auto [dir, meldung] = bleibt(name, fall.inhalt, {});
    EXPECT_NE(meldung.find(os::toNativePath(dir + "X.STA").path + " nicht eingelesen, " + fall.grund), std::string::npos) << meldung;
  }
}

// In the import run (QXBVALLE open) a statement of an account that no
// statement bank account is, is passed over naming the account; its file
// stays in the folder, so the next run takes it once the account is there.
TEST_F(Auszug, AStatementOfAnUnknownAccountIsRefusedNamingIt) {
  {
    table::KeepArea keep;
    ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBVALLE"), win_));
    table::WorkArea* alle = table::useArea(true, "DBFNTX", win_ + "QXBVALLE.DBF", "BVALLE", false);
    ASSERT_NE(alle, nullptr);
    alle->append();
    alle->put("KONTONR", Value("1200"));
    alle->put("BANKKTO", Value("0532013000"));
    alle->put("DIRBANK", Value("FIRMA1\\"));
    alle->unlock();
  }
  const std::string dir = ordner("U", {{"X.STA", crlf({":20:X", ":25:37040044/0532013000", ":60F:C240301EUR0,00",
                                                       ":61:2403050305C7,00NTRF", ":62F:C240305EUR7,00", "-", ":20:Y",
                                                       ":25:37040044/9999999", ":60F:C240301EUR0,00",
                                                       ":61:2403050305C8,00NTRF", ":62F:C240305EUR8,00", "-"})}});
  BV_STAREAD(dir);
  EXPECT_EQ(satze({"BANKKTO", "UMSATZ"}), (std::vector<std::string>{"0532013000|7.00"}));
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("X.STA nicht ganz eingelesen, Zeile 8: Konto 9999999 geh\x94rt zu keinem "
                                     "Bankkonto der Kontoausz\x81ge; die Datei bleibt im Ordner."),
            std::string::npos)
      << meldungen_.texte[0];
  importAbschliessen();
  EXPECT_TRUE(da("U/X.STA"));
  table::WorkArea* alle = table::areaByAlias("BVALLE");
  table::selectArea(alle->number());
  table::closeArea();
}

// The account lines banks write: BIC/IBAN, BLZ/ACCOUNT or an IBAN with the
// account's currency after it, an own account abroad known by the IBAN of
// its bank record (its number in QXBVALLE, as the transfer matches it).  A
// currency after the account other than the balances', and an IBAN of no
// own account, pass the statement over naming it.
TEST_F(Auszug, AccountLinesAreMatchedByNumberOrByTheOwnAccountsIban) {
  {
    table::KeepArea keep;
    ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBVALLE"), win_));
    fs::create_directories(dir_.path() + "/FIRMA1");
    ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBANK"), win_ + "FIRMA1\\"));
    table::WorkArea* alle = table::useArea(true, "DBFNTX", win_ + "QXBVALLE.DBF", "BVALLE", false);
    ASSERT_NE(alle, nullptr);
    for (const auto& [konto, nummer] : {std::pair{"1200", "0532013000"}, {"1220", "00234573201"}}) {
      alle->append();
      alle->put("KONTONR", Value(konto));
      alle->put("BANKKTO", Value(nummer));
      alle->put("DIRBANK", Value(win_.substr(2) + "FIRMA1\\"));
      alle->unlock();
    }
    table::WorkArea* bank = table::useArea(true, "DBFNTX", win_ + "FIRMA1\\QXBANK.DBF", "BANKX", false);
    ASSERT_NE(bank, nullptr);
    for (const auto& [konto, iban] : {std::pair{"1200", "DE89370400440532013000"}, {"1220", "AT61 1904 3002 3457 3201"}}) {
      bank->append();
      bank->put("KONTONR", Value(konto));
      bank->put("IBAN", Value(iban));
      bank->unlock();
    }
    table::selectArea(bank->number());
    table::closeArea();
  }
  const struct {
    const char* zeile25;
    const char* waehrung;
  } auszuege[] = {
      {"COBADEFFXXX/DE89370400440532013000", "EUR"}, {"37040044/0532013000EUR", "EUR"},
      {"DE89370400440532013000EUR", "EUR"},          {"AT611904300234573201", "EUR"},
      {"BKAUATWWXXX/AT611904300234573201EUR", "EUR"}, {"37040044/0532013000USD", "EUR"},
      {"FR7630006000011234567890189", "EUR"},        {"BKAUATWWXXX/AT611904300234573202", "EUR"},
  };
  std::vector<std::string> z;
  int n = 0;
  for (const auto& a : auszuege) {
    const std::string betrag = std::to_string(++n) + ",00";
    for (const std::string& l : {std::string(":20:A"), ":25:" + std::string(a.zeile25),
                                 ":60F:C240301" + std::string(a.waehrung) + "0,00", ":61:2403050305C" + betrag + "NTRF",
                                 ":62F:C240305" + std::string(a.waehrung) + betrag, std::string("-")})
      z.push_back(l);
  }
  BV_STAREAD(ordner("K", {{"K.STA", crlf(z)}}));
  EXPECT_EQ(satze({"BANKBLZ", "BANKKTO", "UMSATZ"}),
            (std::vector<std::string>{"00234573201|4.00", "00234573201|5.00", "37040044|0532013000|1.00",
                                      "37040044|0532013000|2.00", "37040044|0532013000|3.00"}));
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("Zeile 33: Auszug in EUR, das Konto 0532013000 in USD; Zeile 38: Konto "
                                     "FR7630006000011234567890189 geh\x94rt zu keinem Bankkonto der Kontoausz\x81ge; "
                                     "Zeile 44: Konto AT611904300234573202 geh\x94rt zu keinem Bankkonto"),
            std::string::npos)
      << meldungen_.texte[0];
  table::WorkArea* alle = table::areaByAlias("BVALLE");
  table::selectArea(alle->number());
  table::closeArea();
}

// A day whose turnovers in one file need more than the 999 lines of the
// day's numbering: the file is refused before anything of it is taken.
TEST_F(Auszug, ADayBeyondTheNumberingRefusesTheFileBeforeItIsTaken) {
  std::vector<std::string> f = {":20:X", ":25:1/2", ":28C:1", ":60F:C240301EUR0,00"};
  for (int i = 0; i < 1200; ++i) {
    f.push_back(":61:2403050305C1,00NTRF");
    f.push_back(":86:166?20Zahlung " + std::to_string(i));
  }
  f.push_back(":62F:C240305EUR1200,00");
  f.push_back("-");
  const std::string dir = ordner("V", {{"X.STA", crlf(f)}});
  BV_STAREAD(dir);
  EXPECT_EQ(lebend(), 0);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  // the 1000th turnover is on line 4 + 2 * 999 + 1
  EXPECT_NE(meldungen_.texte[0].find("X.STA nicht eingelesen, Zeile 2003: mehr Ums\x84tze an einem Tag"),
            std::string::npos)
      << meldungen_.texte[0];
  importAbschliessen();
  EXPECT_TRUE(da("V/X.STA"));
}

// The transfer of a day that the lines there already and the new ones
// would take past 999: nothing of the day is written, its records stay
// for the carry-over and the day is named; the other days come in.
TEST_F(Auszug, ADayTheTransferWouldTakePast999StaysWholeAndIsNamed) {
  firmaTabellen();
  zeile("04", "998", 1, "5", "alt");
  arbeit({"04.03.24", 7, "5", "", "eins"});
  arbeit({"04.03.24", 8, "5", "", "zwei"});
  arbeit({"05.03.24", 9, "5", "", "drei"});
  EXPECT_EQ(uebertragen(), 1);
  EXPECT_EQ(zeilen(), (std::vector<std::string>{"04/998/1.00/alt", "05/  1/9.00/drei"}));
  EXPECT_EQ(lebend(), 2);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("vom 04.03.24 brauchen mehr als 999 Auszugszeilen"), std::string::npos)
      << meldungen_.texte[0];
  // a day of 999 lines read again: every record is a duplicate, none is new
  zwi_->zap();
  bvk_->zap();
  for (int i = 1; i <= 999; ++i) zeile("06", textutil::rightAligned(i, 3).c_str(), i, "5", ("Z" + std::to_string(i)).c_str());
  for (int i = 1; i <= 999; ++i) arbeit({"06.03.24", static_cast<double>(i), "5", "", ("Z" + std::to_string(i)).c_str()});
  meldungen_.texte.clear();
  EXPECT_EQ(uebertragen(), 0);
  EXPECT_EQ(lebend(), 0);
  EXPECT_TRUE(meldungen_.texte.empty());
}

// Turnovers without entry date take the closing date of their statement:
// the first, a middle and the last :61: of a statement, and in a file's
// second statement; all of them come into the statement lines.
TEST_F(Auszug, TurnoversWithoutEntryDateTakeTheClosingDateAndComeIn) {
  const std::vector<std::string> erster = {":20:A", ":25:37040044/0532013000", ":28C:7", ":60F:C240301EUR0,00",
                                            ":61:240304C1,00NTRF", ":61:2403050305C2,00NTRF",
                                            ":61:240306C3,00NTRF", ":61:2403070307C4,00NTRF",
                                            ":61:240308C5,00NTRF", ":62F:C240308EUR15,00", "-"};
  std::vector<std::string> datei = erster;
  for (const char* z : {":20:B", ":25:37040044/0532013000", ":28C:8", ":60F:C240308EUR15,00",
                        ":61:240311C6,00NTRF", ":62F:C240312EUR21,00", "-"})
    datei.push_back(z);
  BV_STAREAD(ordner("D", {{"D.STA", crlf(datei)}}));
  zwi_->setOrder(0);
  EXPECT_EQ(satze({"AUSZUG", "UMSATZ", "BUCH_DAT", "END_SALDO"}),
            (std::vector<std::string>{"7|1.00|08.03.24|1.00", "7|2.00|05.03.24|2.00", "7|3.00|08.03.24|3.00",
                                      "7|4.00|07.03.24|4.00", "7|5.00|08.03.24|15.00", "8|6.00|12.03.24|21.00"}));
  firmaTabellen();
  EXPECT_EQ(uebertragen(), 6);
  EXPECT_EQ(lebend(), 0);
  EXPECT_EQ(zeilen(), (std::vector<std::string>{"05/  1/2.00/", "07/  1/4.00/", "08/  1/1.00/", "08/  2/3.00/",
                                                "08/  3/5.00/", "12/  1/6.00/"}));
}

// A file in ISO-8859-1 / Windows-1252 comes into the code page 850 tables;
// the company INI may name 850 (no conversion) or UTF-8.  NUL, BEL and SUB
// in a text become blanks; a SUB ending the file is dropped.  An IBAN as
// the statement account gives bank code and account.
TEST_F(Auszug, TheFilesCodePageIsConvertedAndControlCharactersGo) {
  const std::vector<std::string> l = {":20:A", ":25:DE89370400440532013000", ":60F:C240301EUR0,00",
                                      ":61:2403050305C1,00NTRF", std::string(":86:166?20M\xFCller K\xF6ln") + '\0' + "a\x07" "b\x1A" "c",
                                      ":62F:C240305EUR1,00", "-"};
  BV_STAREAD(ordner("W", {{"W.STA", crlf(l) + "\x1A"}}));
  EXPECT_EQ(satze({"BANKBLZ", "BANKKTO", "VZWECK"}),
            (std::vector<std::string>{"37040044|0532013000|M\x81ller K\x94ln a b c"}));
  EXPECT_TRUE(meldungen_.texte.empty()) << meldungen_.texte[0];
  importAbschliessen();
  EXPECT_TRUE(da("W/SIC/W.STA"));
  for (const auto& [satz, text] : std::vector<std::pair<const char*, const char*>>{
           {"850", "M\xFCller K\xF6ln"}, {"UTF-8", "M\x81ller K\x94ln"}}) {
    SCOPED_TRACE(satz);
    publics_->setzen("aINIFirma", lang::eval(std::string("INISet({}, 'PARAMETER', 'MT940-ZEICHENSATZ', '") + satz + "')"));
    zwi_->zap();
    const std::string zweck = std::string(satz) == "850" ? "M\xFCller K\xF6ln" : "M\xC3\xBCller K\xC3\xB6ln";
    BV_STAREAD(ordner(std::string("W") + satz,
                      {{"W.STA", crlf({":20:A", ":25:1/2", ":61:2403050305C1,00NTRF", ":86:166?20" + zweck, "-"})}}));
    EXPECT_EQ(satze({"VZWECK"}), (std::vector<std::string>{text}));
  }
}

TEST_F(Auszug, TurnoverBeforeTheAccountLineLeavesACarriedRecordAlone) {
  // a record carried over from the last run ...
  const std::string dir = ordner("C", {{"Y.STA", crlf({":20:Y", ":61:2403060306C7,00NTRF", ":86:166?20fremd",
                                                       ":25:1/2", "-"})}});
  fs::create_directories(dir_.path() + "/C/SIC");
  {
    table::KeepArea keep;
    ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBVZWI"), dir + "SIC\\"));
    table::WorkArea* alt = table::useArea(true, "DBFNTX", dir + "SIC\\QXBVZWI.DBF", "ALT", false);
    ASSERT_NE(alt, nullptr);
    alt->append();
    alt->put("BANKKTO", Value("0532013000"));
    alt->put("BUCH_DAT", Value("02.04.24"));
    alt->put("UMSATZ", Value(33.0));
    alt->put("VZWECK", Value("April"));
    alt->unlock();
    table::closeArea();
  }
  // ... and a file whose turnover comes before its :25:
  BV_STAREAD(dir);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("Zeile 2: :61: vor dem ersten :25:; Zeile 3: :86: vor dem ersten :25:"),
            std::string::npos)
      << meldungen_.texte[0];
  EXPECT_TRUE(da("C/Y.STA"));
  // the carried record as it was, and the statement of account 2 (no
  // turnover) after it
  zwi_->setOrder(0);
  EXPECT_EQ(satze({"BANKKTO", "BUCH_DAT", "UMSATZ", "VZWECK"}),
            (std::vector<std::string>{"0532013000|02.04.24|33.00|April", "2||0.00|"}));
  // the carried record is not placed: the run's end writes it back, and the
  // file that could not be read stays
  EXPECT_TRUE(da("C/SIC/QXBVZWI.DBF"));
  importAbschliessen();
  EXPECT_TRUE(da("C/Y.STA"));
  EXPECT_FALSE(da("C/SIC/QXBVZWI.NEU"));
  table::KeepArea keep;
  table::WorkArea* rest = table::useArea(true, "DBFNTX", dir + "SIC\\QXBVZWI.DBF", "REST", false);
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(rest->lastRec(), 2u);
  rest->goTo(1);
  EXPECT_EQ(textutil::rtrim(feld(*rest, "VZWECK")), "April");
  table::closeArea();
}

TEST_F(Auszug, LogicalLinesAndTheirCheck) {
  const std::string text = ":20:A\r\n:86:166?20eins\r\nzwei?21drei\r\n:61:240301C1,00\r\n-\r\n";
  const auto l = staZeilen(text);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1].text, ":86:166?20einszwei?21drei");
  EXPECT_EQ(l[2].zeile, 4);
  EXPECT_EQ(l[3].text, "-");
  // LF only reads the same
  std::string lf = text;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  const auto l2 = staZeilen(lf);
  ASSERT_EQ(l2.size(), l.size());
  for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l2[i].text, l[i].text);
  EXPECT_EQ(staPruefen(l).text(), "Zeile 1: kein Kontoauszug; Zeile 2: :86: vor dem ersten :25:; "
                                  "Zeile 4: :61: vor dem ersten :25:");
  EXPECT_EQ(datkkurz("31.12.09"), "091231");
  EXPECT_EQ(datkkurz("        "), "      ");
  EXPECT_EQ(lang::eval("datkkurz('04.01.10')").text(), "100104");
}

// ---- the transfer ------------------------------------------------------------

TEST_F(Auszug, LinesOfADayAreNumberedAcrossTheirContinuationLines) {
  firmaTabellen();
  const std::string n30 = "Mueller Grosshandel GmbH Ko";  // 27 of 30
  arbeit({"04.03.24", 10, "5", "", "Miete Maerz"});  // 27 characters
  arbeit({"04.03.24", 20, "5", n30.c_str(), ""});    // a name of 30: 54
  zwi_->goTo(2);
  zwi_->put("AGEBER2", Value("eln"));
  arbeit({"04.03.24", 30, "5", "", ""});             // no text
  arbeit({"04.04.24", 40, "5", "", "April"});                   // the next month stays
  EXPECT_EQ(uebertragen(), 3);
  EXPECT_EQ(zeilen(), (std::vector<std::string>{"04/  1/10.00/Miete Maerz", "04/  2/20.00/Mueller Grosshandel GmbH Ko",
                                                "04/  3/0.00/eln", "04/  4/30.00/"}));
  EXPECT_EQ(lang::eval("cHinWeisPeriode").text(), "2404");
  EXPECT_EQ(lebend(), 1);
}

TEST_F(Auszug, ReadingAgainAddsNothingAndASecondEqualPaymentIsKept) {
  firmaTabellen();
  zeile("04", "  1", -5, "5", "Gebuehr");
  // two equal payments on a day that had a line already: both are taken,
  // numbered on after the day's last line
  arbeit({"04.03.24", 50, "5", "", "Miete"});
  arbeit({"04.03.24", 50, "5", "", "Miete"});
  EXPECT_EQ(uebertragen(), 2);
  const std::vector<std::string> nachEins = {"04/  1/-5.00/Gebuehr", "04/  2/50.00/Miete", "04/  3/50.00/Miete"};
  EXPECT_EQ(zeilen(), nachEins);
  // the same two again: each matches one line, nothing is added
  zwi_->zap();
  arbeit({"04.03.24", 50, "5", "", "Miete"});
  arbeit({"04.03.24", 50, "5", "", "Miete"});
  EXPECT_EQ(uebertragen(), 0);
  EXPECT_EQ(zeilen(), nachEins);
  EXPECT_EQ(lebend(), 0);
  // three: the third is new and goes after the last line
  zwi_->zap();
  for (int i = 0; i < 3; ++i) arbeit({"04.03.24", 50, "5", "", "Miete"});
  EXPECT_EQ(uebertragen(), 1);
  EXPECT_EQ(zeilen().back(), "04/  4/50.00/Miete");
}

TEST_F(Auszug, ALineNumberBeyond999IsRefusedBeforeAnythingIsWritten) {
  firmaTabellen();
  zeile("04", "998", 1, "5", "alt");
  arbeit({"04.03.24", 7, "5", "Name", "Zweck"});  // needs 999 and 1000
  EXPECT_EQ(uebertragen(), 0);
  EXPECT_EQ(bvk_->lastRec(), 1u);
  EXPECT_EQ(lebend(), 1);
  EXPECT_EQ(meldungen_.texte.size(), 1u);
}

TEST_F(Auszug, ThePayersBankDetailsProposeTheCounterAccount) {
  firmaTabellen();
  bankSatz("10000", "D", "37040044", "0532013001", "");
  bankSatz("70000", "K", "37040044", "0532013001", "4900");
  arbeit({"04.03.24", 100, "5", "Kunde", "ein", "37040044", "0532013001"});
  arbeit({"05.03.24", -100, "5", "Kunde", "aus", "37040044", "0532013001"});
  arbeit({"06.03.24", 9, "5", "Neu", "x", "37040044", "9999"});
  EXPECT_EQ(uebertragen(), 3);
  std::vector<std::string> g;
  for (bvk_->goTop(); !bvk_->eof(); bvk_->skip(1))
    if (zahl(*bvk_, "UMSATZ") != 0) g.push_back(textutil::rtrim(feld(*bvk_, "GKONTONR")) + "/" + textutil::rtrim(feld(*bvk_, "BANKKONTO")));
  // without the switch the debtor answers both ways; an unknown payer gets
  // bank details of its own (no account yet)
  EXPECT_EQ(g, (std::vector<std::string>{"10000/0532013001", "10000/0532013001", "/9999"}));
  EXPECT_EQ(bank_->lastRec(), 3u);
  bank_->goTo(3);
  EXPECT_EQ(textutil::rtrim(feld(*bank_, "BANKNAME")), "Testbank");
  // with it the outgoing amount goes to the creditor
  publics_->setzen("aINIFirma", lang::eval("INISet({}, 'PARAMETER', 'BANK-KREDITOR-UNTERSCHEIDUNG', 'on')"));
  bvk_->zap();
  zwi_->zap();
  arbeit({"05.03.24", -100, "5", "Kunde", "aus", "37040044", "0532013001"});
  uebertragen();
  bvk_->goTop();
  EXPECT_EQ(textutil::rtrim(feld(*bvk_, "GKONTONR")), "4900");
}

// The bank details as the demo keeps them: the company's own bank first,
// then debtors whose accounts the order by account number puts before it.
TEST_F(Auszug, PayersOnFileAreFoundWhereverTheOrderPutsThem) {
  firmaTabellen();
  ASSERT_EQ(bank_->order(), 1);
  bankSatz("1200", "S", "37040044", "0532013000", "");
  bankSatz("10000", "D", "20050550", "1234567890", "");
  bankSatz("10001", "D", "70150000", "0001234567", "");
  bankSatz("70000", "K", "10070000", "0123456700", "");
  arbeit({"05.03.24", 119, "5", "Mueller", "RE 1", "20050550", "1234567890"});
  arbeit({"06.03.24", 238, "5", "Schmidt", "RE 2", "70150000", "0001234567"});
  arbeit({"07.03.24", -50, "5", "Schneider", "ER 1", "10070000", "0123456700"});
  EXPECT_EQ(uebertragen(), 3);
  std::vector<std::string> g;
  for (bvk_->goTop(); !bvk_->eof(); bvk_->skip(1))
    if (zahl(*bvk_, "UMSATZ") != 0) g.push_back(textutil::rtrim(feld(*bvk_, "GKONTONR")));
  EXPECT_EQ(g, (std::vector<std::string>{"10000", "10001", "70000"}));
  // no bank record without an owner was made
  EXPECT_EQ(bank_->lastRec(), 4u);
}

TEST_F(Auszug, TheComposedTextPutsNameFirstAndReplacesCode196) {
  arbeit({"04.03.24", 1, "5", "  Meier", "Zweck"});
  zwi_->goTo(1);
  zwi_->put("VZ3", Value("drei\xC4zwei"));
  zwi_->put("BUCHTEXT", Value("GUTSCHRIFT"));
  EXPECT_EQ(BV_GetText(), pad("Meier", 27) + pad("Zweck", 27) + pad("drei-zwei", 27) + pad("GUTSCHRIFT", 27));
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

TEST_F(Auszug, AFolderAnotherImportReadsIsPassedOverAndSaidSo) {
  const std::string dir = ordner("BANK", {{"MAERZ.STA", crlf(kMaerz)}});
  // another run holds the folder's lock
  std::error_code ec;
  os::File fremd = os::File::open(dir + "QXBVIMP.LCK", os::Access::ReadWrite, os::Share::Shared,
                                  os::Disposition::OpenAlways, ec);
  ASSERT_TRUE(fremd.isOpen()) << ec.message();
  ASSERT_TRUE(fremd.lock(0, 1, os::LockKind::Write, false));
  BV_STAREAD(dir);
  EXPECT_EQ(zwi_->lastRec(), 0u);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("von einem anderen Import eingelesen"), std::string::npos) << meldungen_.texte[0];
  EXPECT_EQ(lang::eval("cSicDirSta").text(), "");
  importAbschliessen();
  EXPECT_TRUE(da("BANK/MAERZ.STA"));
  // once the other run is done the folder is read
  fremd.unlock(0, 1);
  meldungen_.texte.clear();
  BV_STAREAD(dir);
  EXPECT_EQ(zwi_->lastRec(), 2u);
  EXPECT_TRUE(meldungen_.texte.empty());
  // and while this run holds it, a second reader is refused
  os::File zweiter = os::File::open(dir + "QXBVIMP.LCK", os::Access::ReadWrite, os::Share::Shared,
                                    os::Disposition::OpenAlways, ec);
  ASSERT_TRUE(zweiter.isOpen());
  EXPECT_FALSE(zweiter.lock(0, 1, os::LockKind::Write, false));
  importAbschliessen();
  EXPECT_TRUE(zweiter.lock(0, 1, os::LockKind::Write, false));
  // the run's end leaves no lock file behind
  EXPECT_FALSE(da("BANK/QXBVIMP.LCK"));
}

TEST_F(Auszug, AFileWhoseCopyFailsStaysInItsFolder) {
  const std::string dir = ordner("BANK", {{"MAERZ.STA", crlf(kMaerz)}, {"APRIL.STA", crlf(kMaerz)}});
  // a folder in the copy's place: the copy into SIC\ cannot be made
  fs::create_directories(dir_.path() + "/BANK/SIC/MAERZ.STA");
  BV_STAREAD(dir);
  importAbschliessen();
  EXPECT_TRUE(da("BANK/MAERZ.STA"));
  EXPECT_FALSE(da("BANK/APRIL.STA"));
  EXPECT_TRUE(da("BANK/SIC/APRIL.STA"));
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("MAERZ.STA konnte nicht"), std::string::npos) << meldungen_.texte[0];
}

// A :86: longer than six lines of 65 characters keeps its first 390
// characters; the clerk is told, the rest of the file comes in and the file
// goes into SIC\ (the whole text is there).
TEST_F(Auszug, AnInformationLongerThanSixLinesIsCutThereAndNamed) {
  std::string lang = ":86:166?00GUTSCHRIFT?20";
  while (lang.size() < 4 + 390 - 10) lang += "x";
  lang += "ENDE12345?21verloren?32Fremder Name";
  const std::vector<std::string> f = {":20:A", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403050305C7,00NTRF",
                                      lang.substr(0, 65), lang.substr(65), ":61:2403060306C8,00NTRF",
                                      ":86:166?20zwei", ":62F:C240306EUR15,00", "-"};
  const std::string dir = ordner("G", {{"G.STA", crlf(f)}});
  BV_STAREAD(dir);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("G.STA: Zeile 5: :86: l\x84nger als 6 x 65 Zeichen, nach 390 Zeichen gek\x81rzt"),
            std::string::npos)
      << meldungen_.texte[0];
  zwi_->setOrder(0);
  EXPECT_EQ(satze({"UMSATZ", "BUCHTEXT", "VZ2", "AGEBER"}),
            (std::vector<std::string>{"7.00|GUTSCHRIFT||", "8.00|||"}));
  zwi_->goTo(1);
  EXPECT_EQ(textutil::rtrim(feld(*zwi_, "VZWECK")), "xxxxxxxxxxxxxxxxxxxxxxxxxxx");
  const auto l = staZeilen(crlf(f));
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[4].text, lang.substr(0, 4 + 390));
  EXPECT_TRUE(l[4].gekuerzt);
  EXPECT_FALSE(l[6].gekuerzt);
  // exactly 390 characters are not cut
  EXPECT_FALSE(staZeilen(lang.substr(0, 4 + 390) + "\r\n-\r\n")[0].gekuerzt);
  importAbschliessen();
  EXPECT_TRUE(da("G/SIC/G.STA"));
  EXPECT_FALSE(da("G/G.STA"));
}

// A hostile file: one :86: of 250,000 continuation lines (each a subfield)
// between two turnovers, read under a bound on memory and time.  The two
// turnovers and the statement's balance come in.
TEST_F(Auszug, AHostileInformationOfManyLinesIsReadInBoundedTimeAndMemory) {
  std::string d = crlf({":20:A", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403050305C7,00NTRF", ":86:166?00ANFANG"});
  for (int i = 0; i < 250000; ++i) d += "?20Zweck " + std::to_string(i) + "\r\n";
  d += crlf({":61:2403060306C8,00NTRF", ":86:166?20zwei", ":62F:C240306EUR15,00", "-"});
  const std::string dir = ordner("H", {{"H.STA", d}});
  std::optional<os::test::AddressSpaceBound> grenze(std::in_place, 512LL << 20);
  ASSERT_TRUE(grenze->ok());
  const auto beginn = std::chrono::steady_clock::now();
  BV_STAREAD(dir);
  const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
  grenze.reset();
  EXPECT_LT(sekunden, 10.0);
  zwi_->setOrder(0);
  EXPECT_EQ(satze({"UMSATZ", "BUCHTEXT", "END_SALDO"}), (std::vector<std::string>{"7.00|ANFANG|7.00", "8.00||15.00"}));
  zwi_->goTo(2);
  EXPECT_EQ(textutil::rtrim(feld(*zwi_, "VZWECK")), "zwei");
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("Zeile 5: :86: l\x84nger als 6 x 65 Zeichen"), std::string::npos)
      << meldungen_.texte[0];
}

// A payer's IBAN up to 34 characters is kept whole and matched whole: a
// French IBAN that shares its first 24 characters with a debtor's is
// another payer.  One that does not fit the field, and a statement account
// the work table cannot hold, are refused by name, never cut.
TEST_F(Auszug, APayersIbanIsKeptWholeAndMatchedWholeAndOneTooLongIsRefused) {
  const std::string kunde = "FR7630006000011234567890189", fremd = "FR7630006000011234567899986";
  const std::string zuLang = "LC55HIBE000100010000000000000012345";  // 35
  const std::string dir = ordner("I", {{"I.STA", crlf({":20:A", ":25:37040044/0532013000", ":60F:C240301EUR0,00",
                                                       ":61:2403050305C7,00NTRF", ":86:166?20fremd?30AGRIFRPPXXX?31" + fremd,
                                                       ":61:2403050305C8,00NTRF", ":86:166?20kunde?30AGRIFRPPXXX?31" + kunde,
                                                       ":61:2403050305C9,00NTRF", ":86:166?20zu lang?31" + zuLang,
                                                       ":62F:C240305EUR24,00", "-", ":20:B",
                                                       ":25:AT611904300234573201", ":60F:C240301EUR0,00",
                                                       ":61:2403050305C1,00NTRF", ":62F:C240305EUR1,00", "-"})}});
  BV_STAREAD(dir);
  ASSERT_EQ(meldungen_.texte.size(), 1u);
  EXPECT_NE(meldungen_.texte[0].find("I.STA nicht ganz eingelesen, Zeile 9: Auftraggeber-Konto " + zuLang +
                                     " l\x84nger als 34 Zeichen; Zeile 13: Konto AT611904300234573201 l\x84nger als 15 Zeichen"),
            std::string::npos)
      << meldungen_.texte[0];
  zwi_->setOrder(0);
  EXPECT_EQ(satze({"UMSATZ", "VZWECK", "AGEBERKTO"}),
            (std::vector<std::string>{"7.00|fremd|" + fremd, "8.00|kunde|" + kunde}));
  firmaTabellen();
  bank_->append();
  bank_->put("KONTONR", Value("10003"));
  bank_->put("ART", Value("D"));
  bank_->put("IBAN", Value(kunde));
  bank_->unlock();
  EXPECT_EQ(uebertragen(), 2);
  std::vector<std::string> g;
  for (bvk_->goTop(); !bvk_->eof(); bvk_->skip(1)) g.push_back(textutil::rtrim(feld(*bvk_, "GKONTONR")));
  EXPECT_EQ(g, (std::vector<std::string>{"", "10003"}));
  EXPECT_TRUE(bank::ibanGleich(kunde, "fr76 3000 6000 0112 3456 7890 189"));
  EXPECT_FALSE(bank::ibanGleich(kunde, kunde.substr(0, 24)));
  EXPECT_FALSE(bank::ibanGleich("", ""));
}

// A carry-over file of the older layout (the payer's account 24 wide)
// comes in with its data and is written back in the table's layout.
TEST_F(Auszug, ACarryOverFileOfTheNarrowLayoutIsReadAndWrittenWide) {
  const std::string dir = ordner("N", {});
  fs::create_directories(dir_.path() + "/N/SIC");
  table::Structure alt = tabelle("QXBVZWI")->felder;
  for (auto& f : alt)
    if (f.name == "AGEBERKTO") f.len = 24;
  {
    table::KeepArea keep;
    table::createTable(dir + "SIC\\QXBVZWI.DBF", alt);
    table::WorkArea* a = table::useArea(true, "DBFNTX", dir + "SIC\\QXBVZWI.DBF", "ALT", false);
    ASSERT_NE(a, nullptr);
    a->append();
    a->put("BANKKTO", Value("0532013000"));
    a->put("BUCH_DAT", Value("02.04.24"));
    a->put("UMSATZ", Value(33.0));
    a->put("AGEBERKTO", Value("FR763000600001123456789"));
    a->unlock();
    table::closeArea();
  }
  BV_STAREAD(dir);
  EXPECT_EQ(satze({"UMSATZ", "AGEBERKTO"}), (std::vector<std::string>{"33.00|FR763000600001123456789"}));
  importAbschliessen();
  table::KeepArea keep;
  table::WorkArea* rest = table::useArea(true, "DBFNTX", dir + "SIC\\QXBVZWI.DBF", "REST", false);
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(rest->lastRec(), 1u);
  for (const auto& f : rest->fields()) {
    if (f.name == "AGEBERKTO") {
      EXPECT_EQ(f.len, 34);
    }
  }
  rest->goTo(1);
  EXPECT_EQ(textutil::rtrim(feld(*rest, "AGEBERKTO")), "FR763000600001123456789");
  table::closeArea();
}

// A statement in another currency than the account's is not taken as
// euros: it is passed over whole, naming both currencies; the file's other
// statement comes in.
TEST_F(Auszug, AStatementInAnotherCurrencyIsRefusedNamingBoth) {
  const struct {
    std::vector<std::string> zeilen;
    const char* grund;
  } faelle[] = {
      {{":20:A", ":25:1/2", ":60F:C240301USD0,00", ":61:2403050305C7,00NTRF", ":62F:C240305USD7,00", "-"},
       "Zeile 3: Auszug in USD, das Konto f\x81hrt EUR"},
      {{":20:A", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403050305C7,00NTRF", ":62F:C240305CHF7,00", "-"},
       "Zeile 5: Auszug in CHF, das Konto f\x81hrt EUR"},
      {{":20:A", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403050305C7,00NTRF", ":62M:C240305GBP7,00", "-"},
       "Zeile 5: Auszug in GBP, das Konto f\x81hrt EUR"}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.grund);
    std::vector<std::string> z = fall.zeilen;
    for (const char* e : {":20:B", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403060306C9,00NTRF", ":86:166?20euro",
                          ":62F:C240306EUR9,00", "-"})
      z.push_back(e);
    const auto [dir, meldung] = bleibt("WA" + std::to_string(++n), crlf(z), {"9.00|euro|06.03.24"});
    EXPECT_NE(meldung.find(os::toNativePath(dir + "X.STA").path + " nicht ganz eingelesen, " + std::string(fall.grund) +
                           "; die Datei bleibt"),
              std::string::npos)
        << meldung;
  }
  EXPECT_EQ(staPruefen(staZeilen(crlf(faelle[0].zeilen)), "USD").text(), "");
}

// A UTF-8 file is read as UTF-8 without a setting (its names whole in the
// tables' code page); a file in the bank's 8-bit set is not taken for one.
TEST_F(Auszug, AUtf8FileIsRecognisedBeforeItsFieldsAreCut) {
  const auto datei = [](const std::string& name) {
    return crlf({":20:A", ":25:1/2", ":60F:C240301EUR0,00", ":61:2403050305C1,00NTRF",
                 ":86:166?20Zahlung?32" + name, ":62F:C240305EUR1,00", "-"});
  };
  // the euro sign, which the tables' code page lacks, becomes a blank (a
  // "?" would begin another subfield and cut the name)
  BV_STAREAD(ordner("U8", {{"U.STA", datei("J\xC3\xBCrgen M\xC3\xBCller-Stra\xC3\x9F" "e \xE2\x82\xAC GmbH")}}));
  BV_STAREAD(ordner("L1", {{"L.STA", datei("J\xFCrgen M\xFCller-Stra\xDF" "e \x80 GmbH")}}));
  // a letter the code page lacks becomes its base Latin letters (L with
  // stroke, z with acute, S with acute, e with ogonek in UTF-8; OE and s
  // with caron in Windows-1252), not a blank
  BV_STAREAD(ordner("U9", {{"P.STA", datei("\xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x9A" "wi\xC4\x99tokrzyska")}}));
  BV_STAREAD(ordner("L2", {{"F.STA", datei("\x8C" "uvre \x9A" "a \xE9t\xE9")}}));
  EXPECT_EQ(satze({"AGEBER"}), (std::vector<std::string>{"J\x81rgen M\x81ller-Stra\xE1" "e   GmbH",
                                                         "J\x81rgen M\x81ller-Stra\xE1" "e   GmbH",
                                                         "L\xA2" "dz Swietokrzyska", "OEuvre sa \x82t\x82"}));
  EXPECT_TRUE(meldungen_.texte.empty()) << meldungen_.texte[0];
}

TEST_F(Auszug, AFolderReadTwiceInOneRunGivesItsRecordsOnce) {
  // two bank accounts with the same statement folder: the second finds the
  // files of the first already read
  const std::string dir = ordner("BANK", {{"MAERZ.STA", crlf(kMaerz)}});
  BV_STAREAD(dir);
  BV_STAREAD(dir);
  EXPECT_EQ(zwi_->lastRec(), 2u);
  importAbschliessen();
  EXPECT_TRUE(da("BANK/SIC/MAERZ.STA"));
}

}  // namespace
}  // namespace qx::fibu::test
