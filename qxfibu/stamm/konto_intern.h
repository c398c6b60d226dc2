// Small pieces the account maintenances (debtors, creditors, general-ledger
// accounts, consolidation numbers) share beside the field readers of
// qxfibu/common/feldwert.h: the padded account number, the last key, the
// runners of masks and lists called by name, the open-if-needed list of a
// maintenance and a record snapshot that puts a refused edit back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::konto {

using lang::Value;

inline constexpr int kEsc = 27;
inline constexpr int kF7 = -6;
// The code of a field's after-input routine that keeps the cursor in the
// field and shows the mask's values afresh.
inline constexpr int kBleiben = 4;

// feld, leer, pad, lkey, textVar: qxfibu/common/feldwert.h.

// A code-table look-up of a mask field on F7: the list `liste` over INFO,
// positioned on `key` in index order `order`; the chosen record's KEY1
// (from `von`, `n` characters, right-trimmed) written into the field
// `ziel` unless the list was left with Esc.  The cursor stays in the field
// either way (kBleiben): the field shows what it holds now, the clerk's
// next key goes on from there and the field's check runs when it is left.
// Any other key: 0, nothing done.  The area selected before is selected
// again.
int nachschlagen(const char* liste, int order, const std::string& key, const std::string& ziel, std::size_t von = 0,
                 std::size_t n = std::string::npos);

// An account number as stored: right-trimmed, cut or padded to 7.
inline std::string pad7(std::string_view s) {
  std::string r = textutil::trim(s).substr(0, 7);
  r.resize(7, ' ');
  return r;
}

inline void setLkey(int n) { lang::setVariable("n_lkey", Value(n)); }

// A plain message box.
inline void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

// A runner of the base library (QXEMASK, QXSUCHE, QXMENU, QXPROJEKT) by
// name.  A form whose mask file is missing says so, counts as left with Esc
// and answers nil.
inline Value laufe(const char* runner, std::initializer_list<Value> args) {
  const bool form = std::string_view(runner) == "QXPROJEKT";
  const std::string name = args.size() && args.begin()->isText() ? args.begin()->text() : std::string(runner);
  if (form && !Qxfile(name)) {
    QxError("Datei " + name + " nicht vorhanden !");
    setLkey(kEsc);
    return {};
  }
  return lang::callFunction(runner, args);
}
// The trimmed answer of a stored question.
inline std::string frage(const char* maske) {
  const Value a = laufe("QXMENU", {Value(maske)});
  return a.isText() ? textutil::trim(a.text()) : std::string();
}

// Tables a maintenance opens only when their alias is not open yet, put
// back (closed, or order and record restored) in the order they were
// borrowed when it goes.
class Leihen {
 public:
  Leihen() : list_(Value::newArray()) {}
  ~Leihen() {
    try {
      zurueck();
    } catch (...) {
    }
  }
  void zurueck() {
    for (const std::string& a : aliase_) ifclosedbf(list_, a);
    aliase_.clear();
  }
  Leihen(const Leihen&) = delete;
  Leihen& operator=(const Leihen&) = delete;
  void oeffne(const char* tabelle, const char* alias) {
    ifopendbf(list_, tabelle, alias);
    aliase_.emplace_back(alias);
  }

 private:
  Value list_;
  std::vector<std::string> aliase_;
};

// The fields of the current record, to put a refused edit back.
class Bild {
 public:
  explicit Bild(table::WorkArea& a) : a_(&a), rec_(a.eof() ? 0 : a.recno()) {
    for (int i = 1; i <= a.fieldCount(); ++i) werte_.push_back(a.get(a.fieldName(i)));
  }
  // REQUIRES: the record is locked by the caller.
  void zurueck() {
    if (rec_ == 0) return;
    a_->goTo(rec_);
    for (int i = 1; i <= a_->fieldCount() && i <= static_cast<int>(werte_.size()); ++i)
      a_->put(a_->fieldName(i), werte_[static_cast<std::size_t>(i - 1)]);
  }

 private:
  table::WorkArea* a_;
  std::uint32_t rec_;
  std::vector<Value> werte_;
};

// Is there a live account of any kind with the number, other than the
// record `selbst`?  Order 1 of the area (the bare number), compared exactly.
bool nummerVergeben(table::WorkArea& kto, std::string_view nummer, std::uint32_t selbst);

// Why the account `alt` (record `selbst` of the chart area) cannot take the
// entered number `roh` (trimmed): not 1 to 7 places, held by another
// account, or the account in use; empty when the new number may be taken.
std::string umnummernGrund(table::WorkArea& kto, const std::string& roh, const std::string& alt, std::uint32_t selbst);

// A renumbered account takes its own rebate lines (RAB) and layout
// positions (BZ_KTO) along: KONTONR old -> new, each line under its lock.
void mitnehmen(const std::string& alt, const std::string& neu);

// FIL_UPDSNR and FIL_UPDSN2 := -1 where the table has them.
void filialMarke(table::WorkArea& a);

// The lock toggle (-7) and the group choice (-8) of an account list:
// administrators only; false (after the message) for anybody else.
bool nurAdmin();
void sperreUmschalten(table::WorkArea& kto);
void sperreGruppen(table::WorkArea& kto, const std::string& alias);

// The layout positions command (-6): the layouts of the account's side.
void positionen(table::WorkArea& kto, const char* alias);

}  // namespace qx::fibu::konto

namespace qx::fibu {
// Is the account in use (totals, carried balances, open or archived items,
// association or rebate accounts)?  The deletion's check.
bool kontoVerwendet(std::string_view kontoNr);
int Verw_SachLoeschen(std::string_view kontoNr, std::string_view ktoAlias);
}  // namespace qx::fibu
