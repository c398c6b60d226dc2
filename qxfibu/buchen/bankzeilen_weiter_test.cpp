// The step to the next unbooked statement line, in process, with the bank
// statement module's step BV_Skip as that module describes it (one line
// on, then on over text lines of the period and account, every move
// counted): booked lines and text lines between are passed over, and the
// command for the module's list is "ROLLSKIP" with the lines moved plus
// one, or "END" when nothing unbooked follows or the account's lines end.
#include <gtest/gtest.h>

#include "basics/function/helpers/appshell_services.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu::test {
namespace {

using lang::Value;

// BV_Skip(step, account, @counter) of the bank statement module.
Value bvSkip(lang::Args& a) {
  table::WorkArea* b = table::areaByAlias("BVK");
  if (!b) return Value(0);
  table::selectArea(b->number());
  const std::string konto = pad(a[1].isText() ? a[1].text() : std::string(), 7);
  const std::string periode = pad(varText("cPeriode"), 6);
  int schritt = a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 0;
  double n = a[2].isNumber() ? a[2].asDouble() : 0;
  if (schritt == 0) {
    schritt = -1;
  } else {
    b->skip(schritt);
    ++n;
  }
  while (!b->eof() && !b->bof() && feld(*b, "PERIODE") + feld(*b, "KONTONR") == periode + konto &&
         zahl(*b, "UMSATZ") == 0) {
    b->skip(schritt);
    ++n;
  }
  a.ref(2) = Value(n);
  return Value(0);
}

class BankWeiter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lang::isFunction("BV_Skip")) lang::registerFunction("BV_Skip", &bvSkip, "QXTEST");
    auto w = os::toWindowsPath(dir_.path());
    const std::string datei = (w.ok() ? w.path : dir_.path()) + "\\QXBVK.DBF";
    table::Structure s = tabelle("QXBVK")->felder;
    table::createTable(datei, s);
    bvk_ = table::useArea(true, "DBFNTX", datei, "BVK", false);
    // period, account, amount, journal line
    const struct {
      const char* konto;
      double umsatz;
      long long snr;
    } zeilen[] = {{"1200", 10, 0}, {"1200", 0, 0}, {"1200", 5, 77}, {"1200", 0, 0},
                  {"1200", 7, 0},  {"1200", 3, 5}, {"1300", 9, 0}};
    for (const auto& z : zeilen) {
      bvk_->append();
      bvk_->put("PERIODE", Value("202403"));
      bvk_->put("KONTONR", Value(z.konto));
      bvk_->put("UMSATZ", Value(z.umsatz));
      bvk_->put("BUCH_SNR", Value(z.snr));
      bvk_->unlock();
    }
    setPublic("cPeriode", Value("202403"));
    setPublic("cBankAktKontoNr", Value("1200"));
    setPublic("okSchnellModus", Value(true));
  }
  void TearDown() override {
    table::selectArea(bvk_->number());
    table::closeArea();
  }
  // The command for the module's list from the record on.
  std::string weiter(std::uint32_t von) {
    bvk_->goTo(von);
    const Value r = Buch_GoNext("", 0);
    if (r.isText()) return r.text() + "@" + std::to_string(bvk_->eof() ? 0 : bvk_->recno());
    const auto& a = r.arr().items;
    return a[0].text() + " " + std::to_string(a[1].asInt()) + " " + std::to_string(a[2].asInt());
  }

  os::test::TempDir dir_;
  table::WorkArea* bvk_ = nullptr;
};

TEST_F(BankWeiter, BookedAndTextLinesArePassedOver) {
  // from 1: the text line 2, the booked 3 and the text line 4 passed, 5 found after 4 moves
  EXPECT_EQ(weiter(1), "ROLLSKIP -5 5");
  // from 5: 6 is booked and 7 another account's
  EXPECT_EQ(weiter(5), "END@7");
  // from 6: the account's lines end at once
  EXPECT_EQ(weiter(6), "END@7");
  // from 3 (booked): the text line 4 passed, 5 found
  EXPECT_EQ(weiter(3), "ROLLSKIP -5 3");
  // the fast mode's list gets no command, the table stands on the line found
  bvk_->goTo(1);
  EXPECT_TRUE(Buch_GoNext("1200", 2).isNumber());
  EXPECT_EQ(bvk_->recno(), 5u);
}

}  // namespace
}  // namespace qx::fibu::test
