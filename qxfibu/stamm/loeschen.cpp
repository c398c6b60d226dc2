// Deleting an account (debtor, creditor or general ledger) with what hangs
// on it, after the clerk's "JA" and only while nothing refers to it: no
// total, debit, credit or carried balance in any registered period (a
// period whose totals cannot be opened counts as in use), no open or
// archived item on it or with it as counter account, no account that names
// it as association account, no rebate line booked to it.  Account numbers
// are padded to their 7 characters and compared exactly, so deleting "100"
// leaves what belongs to "1000".
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

std::string pad7(std::string_view s) {
  std::string r = textutil::rtrim(s).substr(0, 7);
  r.resize(7, ' ');
  return r;
}

// A table of the catalogue under an alias: the open one, or opened here and
// closed again when the object goes.
class Leihe {
 public:
  Leihe(const char* name, const char* alias, std::string_view dir = {}) : alias_(alias) {
    area_ = table::areaByAlias(alias);
    if (area_) return;
    table::KeepArea keep;
    if (!opendbf(name, alias, {}, false, dir).empty()) {
      area_ = table::areaByAlias(alias);
      eigen_ = area_ != nullptr;
    }
  }
  ~Leihe() {
    if (eigen_) closedbf(alias_);
  }
  Leihe(const Leihe&) = delete;
  Leihe& operator=(const Leihe&) = delete;
  table::WorkArea* area() const { return area_; }

 private:
  std::string alias_;
  table::WorkArea* area_ = nullptr;
  bool eigen_ = false;
};

bool periodeBebucht(const std::string& periode, const std::string& dir, const std::string& konto) {
  Leihe sum("QXKTOSUM", "ZWIKTOSUM", dir);
  table::WorkArea* a = sum.area();
  if (!a) return true;  // totals that cannot be read: the account may be booked there
  if (a->order() != 1) a->setOrder(1);
  if (!a->seek(Value(periode + konto)) || a->eof()) return false;
  if (feld(*a, "PERIODE") != periode || feld(*a, "KONTONR") != konto) return false;
  for (const char* f : {"E_SALDO", "SOLL", "HABEN", "FW_E_SALDO", "FW_SOLL", "FW_HABEN"})
    if (zahl(*a, f) != 0) return true;
  return false;
}

// Does any record of the table name the account in one of the fields?
bool verweist(const char* name, const char* alias, std::initializer_list<const char*> felder, const std::string& konto) {
  Leihe t(name, alias);
  table::WorkArea* a = t.area();
  if (!a) return false;
  const std::uint32_t n = a->lastRec();
  const std::uint32_t vorher = a->eof() ? 0 : a->recno();
  bool gefunden = false;
  for (std::uint32_t r = 1; r <= n && !gefunden; ++r) {
    a->goTo(r);
    for (const char* f : felder)
      if (feld(*a, f) == konto) gefunden = true;
  }
  a->goTo(vorher);
  return gefunden;
}

// Blanks every record of the area whose KONTONR is the account (order 1),
// with a journal line when a file name is given.
void loescheAlle(table::WorkArea& a, const std::string& konto, const char* datei, bool nurEiner) {
  table::KeepArea keep;
  table::selectArea(a.number());
  if (a.order() != 1) a.setOrder(1);
  for (;;) {
    if (!a.seek(Value(konto)) || a.eof() || feld(a, "KONTONR") != konto) break;
    if (!satzlock()) break;
    if (datei) updFibu(datei, "L", feld(a, "KONTONR"));
    delsatz();
    a.unlock();
    if (nurEiner) break;
  }
}

Value frage(const char* maske) {
  return lang::isFunction("QXMENU") ? lang::callFunction("QXMENU", {Value(maske)}) : Value(std::string());
}

}  // namespace

// 1 when the account is in use.
bool kontoVerwendet(std::string_view kontoNr) {
  const std::string konto = pad7(kontoNr);
  {
    Leihe info("QXINFO", "LOEINFO");
    table::WorkArea* r = info.area();
    if (!r) return true;
    if (r->order() != 1) r->setOrder(1);
    r->seek(Value("P0"));
    for (; !r->eof() && feld(*r, "ART") == "P0"; r->skip(1)) {
      const std::string periode = feld(*r, "KEY1").substr(0, 6);
      if (periodeBebucht(periode, periodenVerzeichnis(feld(*r, "TEXT1")), konto)) return true;
    }
  }
  if (verweist("QXRECH", "RECH", {"KONTONR", "GKONTONR"}, konto)) return true;
  if (verweist("QXALTR", "ALTR", {"KONTONR", "GKONTONR"}, konto)) return true;
  if (verweist("QXRAB", "RAB", {"RAB_KTONR"}, konto)) return true;
  if (verweist("QXKTO", "KTO", {"VERBAND"}, konto)) return true;
  return false;
}

int Verw_SachLoeschen(std::string_view kontoNr, std::string_view ktoAlias) {
  table::WorkArea& kto = satz::areaOf(ktoAlias, "VERW_SACHLOESCHEN");
  table::KeepArea keep;
  if (textutil::trim(kontoNr).empty()) {
    table::selectArea(kto.number());
    if (satzlock()) {
      delsatz();
      kto.unlock();
    }
    return 1;
  }
  const Value antwort = frage("LOESCHEN");
  if (!antwort.isText() || textutil::trim(antwort.text()) != "JA") return 1;
  if (kontoVerwendet(kontoNr)) {
    frage("FI NICHT LOE");
    return 0;
  }
  const std::string konto = pad7(kontoNr);
  Value art;
  lang::tryGetVariable("cKTOArt", art);
  const std::string kind = art.isText() ? art.text() : feld(kto, "ART");
  if (kind != "S") {
    {
      Leihe bank("QXBANK", "BANK");
      if (bank.area()) loescheAlle(*bank.area(), konto, "QXBANK.DBF", true);
    }
    {
      Leihe adr("QXADR", "ADR");
      if (adr.area()) loescheAlle(*adr.area(), konto, "QXADR.DBF", true);
    }
    {
      Leihe rab("QXRAB", "RAB");
      if (rab.area()) loescheAlle(*rab.area(), konto, nullptr, false);
    }
  }
  {
    Leihe bz("QXBZKTO", "BZ_KTO");
    if (bz.area()) loescheAlle(*bz.area(), konto, nullptr, false);
  }
  table::selectArea(kto.number());
  if (feld(kto, "KONTONR") == konto && satzlock()) {
    updFibu("QXKTO.DBF", "L", feld(kto, "KONTONR"));
    delsatz();
    kto.unlock();
  }
  return 1;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Verw_SachLoeschen) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cKontoNr", Value(textOr(args[0])));
  qx::lang::declarePrivate("cKtoAlias", Value(textOr(args[1])));
  return Value(qx::fibu::Verw_SachLoeschen(textOr(args[0]), textOr(args[1])));
}
// Verw_SachLoeschPruef(): 1 when the account cKontoNr is in use, else nil.
QX_FUNCTION(Verw_SachLoeschPruef) {
  Value k;
  qx::lang::tryGetVariable("cKontoNr", k);
  return qx::fibu::kontoVerwendet(k.isText() ? k.text() : std::string()) ? Value(1) : Value();
}
