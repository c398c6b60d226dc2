// The take-over of a statement line into the booking fields (BV_BUCHEN) and
// the step over text lines (BV_Skip), in process on a small statement: the
// sign of the amount decides debit and credit, the voucher comes from the
// statement number and the day, nothing is written into the line (only the
// save's journal line marks it booked), a booked line is refused, and the
// focus name is the first empty booking field.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "qxfibu/bank/bank_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::test {
namespace {

using lang::Value;

class Kontoauszug : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = os::toWindowsPath(dir_.path());
    const std::string datei = (w.ok() ? w.path : dir_.path()) + "\\QXBVK.DBF";
    table::createTable(datei, tabelle("QXBVK")->felder);
    bvk_ = table::useArea(true, "DBFNTX", datei, "BVK", false);
    const struct {
      const char *tag, *gkonto;
      double umsatz;
    } zeilen[] = {{"04", "1000", 10}, {"04", "", 0}, {"09", "", -7.5}};
    for (const auto& z : zeilen) {
      bvk_->append();
      bvk_->put("PERIODE", Value("202403"));
      bvk_->put("KONTONR", Value("1200"));
      bvk_->put("TAG", Value(z.tag));
      bvk_->put("GKONTONR", Value(z.gkonto));
      bvk_->put("UMSATZ", Value(z.umsatz));
      bvk_->put("BUCH_SNR", Value(0));
      bvk_->put("AUSZUGNR", Value("KA-3"));
      bvk_->unlock();
    }
    for (const char* n : {"cSoll", "cHaben"}) setPublic(n, Value(std::string(7, ' ')));
    setPublic("nBetrag", Value(0.0));
    for (const char* n : {"cBelNr", "cBelDat", "cBuchArt"}) setPublic(n, Value(""));
    for (const char* n : {"nBankAktSatzNr", "nBank_F6_Buch"}) setPublic(n, Value(0));
    setPublic("cPeriode", Value("202403"));
    setPublic("cBankAktKontoNr", Value("1200"));
    alteHooks_ = dialogHooks();
    installDialogHooks(&meldungen_);
  }
  void TearDown() override {
    installDialogHooks(alteHooks_);
    table::selectArea(bvk_->number());
    table::closeArea();
  }
  std::string felder() {
    return lang::eval("cSoll + '|' + cHaben + '|' + LTRIM(STR(nBetrag, 12, 2)) + '|' + cBelNr + '|' + cBelDat + '|' + "
                      "cBuchArt + '|' + LTRIM(STR(nBank_F6_Buch))")
        .text();
  }
  os::test::TempDir dir_;
  table::WorkArea* bvk_ = nullptr;
  AuszugMeldungen meldungen_;
  DialogHooks* alteHooks_ = nullptr;
};

TEST_F(Kontoauszug, TheLineIsTakenOverBySignAndNotMarked) {
  bvk_->goTo(1);
  // a receipt with its counter account: every field filled, the amount last
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").text(), "nBetrag");
  EXPECT_EQ(felder(), "1200   |1000   |10.00|KA-3           |20240304|B  |1");
  // not marked: a line taken over and then abandoned stays unbooked
  EXPECT_EQ(zahl(*bvk_, "BUCH_SNR"), 0);
  EXPECT_TRUE(meldungen_.texte.empty());
  // a payment without counter account: the bank on the credit side, the debit asked
  for (const char* n : {"cSoll", "cHaben"}) setPublic(n, Value(std::string(7, ' ')));
  setPublic("nBetrag", Value(0.0));
  bvk_->goTo(3);
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").text(), "cSoll");
  EXPECT_EQ(felder(), "       |1200   |7.50|KA-3           |20240309|B  |3");
  // a text line asked for by the side window takes nothing over
  bvk_->goTo(2);
  EXPECT_EQ(lang::eval("BV_BUCHEN(2)").asInt(), 0);
  EXPECT_EQ(felder(), "       |1200   |7.50|KA-3           |20240309|B  |3");
  EXPECT_EQ(zahl(*bvk_, "BUCH_SNR"), 0);
}

// The booking takes the line's text (the payer or the purpose) as its
// text, unless the booking fields hold one already.
TEST_F(Kontoauszug, TheLinesTextBecomesTheBookingText) {
  bvk_->goTo(1);
  bvk_->put("TEXT", Value("Mueller GmbH"));
  bvk_->flush();
  setPublic("cBuchText", Value(std::string(30, ' ')));
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").text(), "nBetrag");
  EXPECT_EQ(lang::eval("cBuchText").text(), pad("Mueller GmbH", 30));
  for (const char* n : {"cSoll", "cHaben"}) setPublic(n, Value(std::string(7, ' ')));
  setPublic("nBetrag", Value(0.0));
  setPublic("cBuchText", Value(pad("Miete", 30)));
  bvk_->goTo(1);
  lang::eval("BV_BUCHEN(0)");
  EXPECT_EQ(lang::eval("cBuchText").text(), pad("Miete", 30));
  setPublic("cBuchText", Value(""));
}

TEST_F(Kontoauszug, ABookedLineIsNotTakenAgain) {
  // line 1 carries journal line 7, line 3 the booked mark without a journal line
  for (auto [nr, snr] : {std::pair{1u, 7LL}, std::pair{3u, 999999LL}}) {
    bvk_->goTo(nr);
    ASSERT_TRUE(bvk_->rlock());
    bvk_->put("BUCH_SNR", Value(snr));
    bvk_->unlock();
  }
  const std::string vorher = felder();
  bvk_->goTo(1);
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").asInt(), 0);
  bvk_->goTo(3);
  EXPECT_EQ(lang::eval("BV_BUCHEN(2)").asInt(), 0);
  // nothing taken over, nothing written, each refusal said
  EXPECT_EQ(felder(), vorher);
  bvk_->goTo(1);
  EXPECT_EQ(zahl(*bvk_, "BUCH_SNR"), 7);
  bvk_->goTo(3);
  EXPECT_EQ(zahl(*bvk_, "BUCH_SNR"), 999999);
  ASSERT_EQ(meldungen_.texte.size(), 2u);
  EXPECT_EQ(meldungen_.texte[0], "Diese Zeile ist schon verbucht (Buchung 7) !");
  EXPECT_EQ(meldungen_.texte[1], "Diese Zeile ist schon als verbucht markiert !");
}

TEST_F(Kontoauszug, TheStepPassesTextLinesAndCountsEveryMove) {
  // on from 1: the text line 2 passed, 3 reached after two moves
  bvk_->goTo(1);
  setPublic("nKaZ", Value(0));
  lang::eval("BV_Skip(1, '1200', @nKaZ)");
  EXPECT_EQ(bvk_->recno(), 3u);
  EXPECT_EQ(lang::eval("nKaZ").asInt(), 2);
  // step 0 on a text line: backwards to the line it continues, one move
  bvk_->goTo(2);
  setPublic("nKaZ", Value(0));
  lang::eval("BV_Skip(0, '1200', @nKaZ)");
  EXPECT_EQ(bvk_->recno(), 1u);
  EXPECT_EQ(lang::eval("nKaZ").asInt(), 1);
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

std::string lfdZeile(std::uint32_t n) { return "  " + std::to_string(n); }

// The question boxes answered "JA" (a clerk confirming).
class JaMeldungen : public AuszugMeldungen {
 public:
  lang::Value menu(std::string_view) override { return lang::Value("JA"); }
};

TEST_F(Kontoauszug, TheTakeOverAsksBeforeItReplacesInputAndStartsAtTheHeadLine) {
  // the form holds an amount: the question not answered "J" takes nothing
  setPublic("nBetrag", Value(3.0));
  bvk_->goTo(1);
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").asInt(), 1);
  EXPECT_EQ(felder(), "       |       |3.00||||0");
  // answered "JA" from a continuation line: its head line is taken, the
  // day with its leading zero also where the line keeps " 4"
  JaMeldungen ja;
  installDialogHooks(&ja);
  ASSERT_TRUE(bvk_->rlock());
  bvk_->put("TAG", Value(" 4"));
  bvk_->unlock();
  bvk_->goTo(2);
  EXPECT_EQ(lang::eval("BV_BUCHEN(0)").text(), "nBetrag");
  EXPECT_EQ(felder(), "1200   |1000   |10.00|KA-3           |20240304|B  |1");
  installDialogHooks(&meldungen_);
}

TEST_F(Kontoauszug, DeletingAnEntryTakesItsContinuationLinesAndNothingElse) {
  // the lines of the fixture in a table with its index (the balance run
  // after the delete walks it)
  {
    auto w = os::toWindowsPath(dir_.path());
    const std::string ordner = (w.ok() ? w.path : dir_.path()) + "\\I\\";
    std::filesystem::create_directories(dir_.path() + "/I");
    ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBVK"), ordner));
    table::WorkArea* neu = table::useArea(true, "DBFNTX", ordner + "QXBVK.DBF", "BVKI", false);
    ASSERT_NE(neu, nullptr);
    neu->orderListAdd(ordner + "QXBVK.NTX");
    for (std::uint32_t n = 1; n <= 3; ++n) {
      bvk_->goTo(n);
      neu->append();
      for (const char* f : {"PERIODE", "KONTONR", "TAG", "UMSATZ", "AUSZUGNR"}) neu->put(f, bvk_->get(f));
      neu->put("LFDNR", Value(lfdZeile(n)));
      neu->unlock();
    }
    table::selectArea(bvk_->number());
    table::closeArea();
    table::selectArea(neu->number());
    table::closeArea();
    bvk_ = table::useArea(true, "DBFNTX", ordner + "QXBVK.DBF", "BVK", false);
    ASSERT_NE(bvk_, nullptr);
    bvk_->orderListAdd(ordner + "QXBVK.NTX");
  }
  JaMeldungen ja;
  installDialogHooks(&ja);
  // from the continuation line of the first entry
  bvk_->goTo(2);
  lang::eval("BV_Def(-4)");
  std::vector<std::string> rest;
  for (std::uint32_t n = 1; n <= bvk_->lastRec(); ++n) {
    bvk_->goTo(n);
    rest.push_back(feld(*bvk_, "TAG") + "|" + feld(*bvk_, "KONTONR"));
  }
  EXPECT_EQ(rest, (std::vector<std::string>{"  |       ", "  |       ", "09|1200   "}));
  // the window stands on the entry after it
  EXPECT_EQ(lang::eval("BVK->(RECNO())").asInt(), 3);
  // not confirmed: nothing goes
  installDialogHooks(&meldungen_);
  lang::eval("BV_Def(-4)");
  bvk_->goTo(3);
  EXPECT_EQ(feld(*bvk_, "TAG"), "09");
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

TEST_F(Kontoauszug, TheCounterAccountOfALineWithAPayerBecomesThePayersDefault) {
  auto w = os::toWindowsPath(dir_.path());
  const std::string ordner = (w.ok() ? w.path : dir_.path()) + "\\B\\";
  std::filesystem::create_directories(dir_.path() + "/B");
  ASSERT_TRUE(tabelleAnlegen(*tabelle("QXBANK"), ordner));
  table::WorkArea* bank;
  {
    table::KeepArea keep;
    bank = table::useArea(true, "DBFNTX", ordner + "QXBANK.DBF", "BANK", false);
    ASSERT_NE(bank, nullptr);
    for (const char* kto : {"0000000001", "0532013001"}) {
      bank->append();
      bank->put("BLZ", Value("37040044"));
      bank->put("BANKKONTO", Value(kto));
      bank->put("BANKNAME", Value(" Commerzbank "));
      bank->unlock();
    }
  }
  // line 1 carries the payer 37040044/0532013001 and counter account 1000
  bvk_->goTo(1);
  ASSERT_TRUE(bvk_->rlock());
  bvk_->put("BLZ", Value("37040044"));
  bvk_->put("BANKKONTO", Value("0532013001"));
  bvk_->unlock();
  EXPECT_EQ(lang::eval("BV_PruefVBeleg()").asInt(), 0);
  EXPECT_EQ(lang::eval("BV_BankName()").text(), "Commerzbank 37040044 0532013001");
  lang::eval("BV_GKONTO()");
  bank->goTo(2);
  EXPECT_EQ(feld(*bank, "VORB_KONTO"), "1000   ");
  bank->goTo(1);
  EXPECT_EQ(feld(*bank, "VORB_KONTO"), "       ");
  // a line without payer data leaves the bank details alone
  bvk_->goTo(3);
  EXPECT_EQ(lang::eval("BV_PruefVBeleg()").asInt(), 1);
  ASSERT_TRUE(bvk_->rlock());
  bvk_->put("GKONTONR", Value("4930"));
  bvk_->unlock();
  lang::eval("BV_GKONTO()");
  bank->goTo(2);
  EXPECT_EQ(feld(*bank, "VORB_KONTO"), "1000   ");
  // the line is released after the form
  EXPECT_TRUE(bvk_->rlock());
  bvk_->unlock();
  table::selectArea(bank->number());
  table::closeArea();
}

}  // namespace
}  // namespace qx::fibu::test
