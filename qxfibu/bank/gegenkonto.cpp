// The counter account of a statement line and the payer behind it: the F6
// button of the booking mask's bank line, the counter-account form with the
// payer's default (VORB_KONTO of the payer's bank details, which the import
// proposes for the payer's later lines), and the payer's bank as text.
//
// The payer of a line: with the fields BLZ and BANKKONTO its bank record is
// found by them in order 2 of BANK; an older table without them keeps
// 10000 + the bank record's number in AGEBER_SNR.
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {
namespace {

using namespace bank;

bool mitBlz(table::WorkArea& b) { return b.fieldPos("BLZ") > 0; }

// BV_PruefVBeleg: 0 when the line carries payer data, else 1.
// A line of a payer known by a foreign IBAN alone has no bank code and
// names the bank record by its number, as a table without BLZ does.
bool perBlz(table::WorkArea& b) { return mitBlz(b) && !leer(feld(b, "BLZ")); }

int pruefVBeleg(table::WorkArea& b) {
  if (perBlz(b)) return 0;
  return zahl(b, "AGEBER_SNR") != 0 ? 0 : 1;
}

// The payer's bank record of the current line: BANK stands on it and the
// answer is true; false when the line names none or it is not found.
bool zahlerFinden(table::WorkArea& b) {
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (!bank) return false;
  if (perBlz(b)) return bankSuchen(feld(b, "BLZ"), feld(b, "BANKKONTO"));
  const double snr = zahl(b, "AGEBER_SNR");
  if (snr <= 10000) return false;
  return QXGOTO("BANK", static_cast<std::int64_t>(snr) - 10000, Value("")).text() != "EOF()";
}

}  // namespace
}  // namespace qx::fibu

namespace {

using qx::lang::Value;
using namespace qx::fibu;
using namespace qx::fibu::bank;

}  // namespace

QX_FUNCTION(BV_PruefVBeleg) { return Value(pruefVBeleg(offen("BVK"))); }

QX_FUNCTION(BV_BankName) {
  qx::table::WorkArea& b = offen("BVK");
  qx::table::WorkArea* bank = qx::table::areaByAlias("BANK");
  if (!bank) return Value("");
  if (perBlz(b)) {
    if (!bankSuchen(feld(b, "BLZ"), feld(b, "BANKKONTO"))) return Value("");
  } else {
    const double snr = zahl(b, "AGEBER_SNR");
    if (snr <= 10000 || qx::QXGOTO("BANK", static_cast<std::int64_t>(snr) - 10000, Value("")).text() == "EOF()")
      return Value("");
  }
  using qx::textutil::trim;
  if (leer(feld(*bank, "BLZ")) && !leer(feld(*bank, "IBAN")))
    return Value(trim(feld(*bank, "BANKNAME")) + " " + trim(feld(*bank, "IBAN")));
  return Value(trim(feld(*bank, "BANKNAME")) + " " + trim(feld(*bank, "BLZ")) + " " + feld(*bank, "BANKKONTO"));
}

QX_FUNCTION(BV_PushF6) {
  rufe("BV_BUCHEN");
  Value haupt;
  if (qx::lang::tryGetVariable("oQXHaupt", haupt) && haupt.isObject())
    qx::lang::eval("IF(UPPER(oQXHaupt:className()) == 'MVEMASK_ANZEIGEBEREICH', oQXHaupt:setData(), nil)");
  qx::lang::setVariable("tfBank_F6_Buch", Value(true));
  return Value(-1);
}

QX_FUNCTION(BV_GKONTO) {
  qx::table::WorkArea& b = offen("BVK");
  qx::table::selectArea(b.number());
  double n = 0;
  BV_Skip(0, {}, n);
  if (b.eof() || b.bof() || !qx::satzlock()) return Value(1);
  const std::uint32_t zeile = b.recno();
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cVormerken", Value(pruefVBeleg(b) == 0 ? "J" : "N"));
  formular("QxFib_BankGStelle.MSK");
  qx::table::selectArea(b.number());
  b.goTo(zeile);
  updFibu("KTOAUSZ", "A",
          "Kto-Auszug " + feld(b, "KONTONR") + " Tag " + feld(b, "TAG") + "/" + feld(b, "LFDNR") + " GKonto " +
              feld(b, "GKONTONR"));
  b.goTo(zeile);
  b.unlock();
  // the payer's default counter account
  const std::string vormerken = varText("cVormerken").substr(0, 1);
  if (!vormerken.empty() && (vormerken == "J" || vormerken == "L") && zahlerFinden(b)) {
    qx::table::WorkArea& bank = offen("BANK");
    qx::table::KeepArea keep;
    qx::table::selectArea(bank.number());
    const std::string neu = vormerken == "L" ? std::string() : feld(b, "GKONTONR");
    passtText(bank, "VORB_KONTO", neu);
    if (qx::satzlock()) {
      text(bank, "VORB_KONTO", neu);
      updFibu("QXBANK.DBF", "A");
      bank.unlock();
    }
  }
  qx::table::selectArea(b.number());
  b.goTo(zeile);
  return Value(1);
}
