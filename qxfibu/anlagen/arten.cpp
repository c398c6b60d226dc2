// The depreciation types (code-table records "AF") as the register applies
// them: their maintenance from the list "FI AFA ART", the change detectors
// of an asset's depreciation data and the in-use test of a type.
//
// A type is found by its code alone (a seek of "AF" + code takes the first
// record), so the maintenance keeps one record per code: a new type left
// with Esc or without a code is removed again, and a code another type
// already holds is refused.
//
// A detector compares a fingerprint of the asset's acquisition and its
// valuation's type, years and percentage (and the type's method,
// calculation kind and rounding switch) with the one it stored last.  An
// asset whose year table lacks its total record counts as changed as well:
// that schedule was left half built (a rebuild that was killed) and is
// built again when next asked.
#include <algorithm>
#include <optional>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

bool erkennen(bool steuer) {
  table::WorkArea& afa = satz::areaOf("AFA", steuer ? "AFA_2UPDATE" : "AFA_UPDATE");
  if (!leer(feld(afa, steuer ? "AFA_2SCHUT" : "AFA_SCHUTZ"))) return false;
  const std::string art = feld(afa, steuer ? "AFA_2ART" : "AFA_ART");
  const AfaTyp typ = afaTyp(art);
  std::string fp = feld(afa, "ZUGANG") + strZahl(zahl(afa, "BETRAG"), 12, 2) + art +
                   strZahl(zahl(afa, steuer ? "AFA_2JAHRE" : "AFA_JAHRE"), 2, 0) +
                   strZahl(zahl(afa, steuer ? "AFA_2PROZ" : "AFA_PROZ"), 6, 2);
  // a type not found gives blanks, as the empty record at the end reads
  fp += typ.methode + typ.berArt + pad(typ.rundung, 1);
  const char* name = steuer ? "cAfa2Update" : "cAfaUpdate";
  const bool anders = fp != textVar(name);
  varSetzen(name, Value(fp));
  return anders || !hatGesamt(steuer ? "S" : "H", feld(afa, "SNR"));
}

}  // namespace

bool afa_update() { return erkennen(false); }
bool afa_2update() { return erkennen(true); }

namespace {

double zahlAus(const std::string& t, std::size_t n) {
  try {
    return std::stod(textutil::trim(t.substr(0, std::min(n, t.size()))));
  } catch (...) {
    return 0;
  }
}

// The type INFO stands on into the asset's fields of the valuation: its
// code, the first two characters of TEXT2 as years, the first six of
// TEXT3 as percentage.
void typUebernehmen(table::WorkArea& afa, table::WorkArea& info, bool steuer) {
  text(afa, steuer ? "AFA_2ART" : "AFA_ART", feld(info, "KEY1"));
  afa.put(steuer ? "AFA_2JAHRE" : "AFA_JAHRE", Value(static_cast<long long>(zahlAus(feld(info, "TEXT2"), 2))));
  afa.put(steuer ? "AFA_2PROZ" : "AFA_PROZ", Value(zahlAus(feld(info, "TEXT3"), 6)));
}

// The after-field check of a type field of the asset mask: F7 or the side
// button picks from the list "FI AFA ART", a typed code must exist; a
// changed code brings the type's years and percentage.  A protected
// schedule keeps its type.  The asset record is the one the mask holds
// locked.
int typFeld(bool steuer) {
  table::WorkArea& afa = satz::areaOf("AFA", steuer ? "NR_AFA_2ART" : "NR_AFA_ART");
  table::WorkArea& info = satz::areaOf("INFO", steuer ? "NR_AFA_2ART" : "NR_AFA_ART");
  const std::uint32_t rec = afa.recno();
  if (!leer(feld(afa, steuer ? "AFA_2SCHUT" : "AFA_SCHUTZ"))) return 0;
  if (lkey() == -6 || varZahl("ms_button") == 3) {
    info.setOrder(1);
    info.seek(Value("AF"));
    table::selectArea(info.number());
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI AFA ART"), Value("INFO")});
    table::selectArea(afa.number());
    afa.goTo(rec);
    if (lkey() != 27) {
      varSetzen("n_lkey", Value(0LL));
      typUebernehmen(afa, info, steuer);
    }
    return 3;
  }
  table::selectArea(afa.number());
  const std::string code = feld(afa, steuer ? "AFA_2ART" : "AFA_ART");
  if (leer(code)) return 3;
  const std::uint32_t infoRec = info.recno();
  const int infoOrd = info.order();
  info.setOrder(1);
  const bool da = info.seek(Value("AF" + code)) && !info.eof();
  if (da && varWahr("FeldUpdate")) typUebernehmen(afa, info, steuer);
  info.setOrder(infoOrd);
  info.goTo(infoRec);
  return da ? 3 : 1;
}

}  // namespace

int nr_afa_art() { return typFeld(false); }
int nr_afa_2art() { return typFeld(true); }

bool ok_afa_art() {
  table::WorkArea& info = satz::areaOf("INFO", "OK_AFA_ART");
  table::WorkArea& afa = satz::areaOf("AFA", "OK_AFA_ART");
  const std::string code = textutil::trim(feld(info, "KEY1"));
  const std::uint32_t aktuell = afa.recno();
  bool benutzt = false;
  // A type counts as used by the commercial and the tax valuation alike:
  // a tax schedule of a deleted type would be rebuilt without its method.
  if (!code.empty()) {
    const std::uint32_t n = afa.lastRec();
    for (std::uint32_t r = 1; r <= n && !benutzt; ++r) {
      if (r == aktuell) continue;
      afa.goTo(r);
      benutzt = textutil::trim(feld(afa, "AFA_ART")) == code || textutil::trim(feld(afa, "AFA_2ART")) == code;
    }
  }
  afa.setOrder(1);
  afa.goTo(aktuell);
  table::selectArea(info.number());
  return benutzt;
}

namespace {

// The new or changed type INFO stands on through the entry mask, under the
// record's lock; the mask edits the percentage as the number nProz.
void typBearbeiten(table::WorkArea& info, bool neu) {
  lang::PrivateScope scope;
  lang::declarePrivate("nProz", Value(zahlAus(feld(info, "TEXT3"), 6)));
  if (neu) {
    satzadd();
    text(info, "ART", "AF");
    text(info, "KEY2", "L");
    text(info, "TEXT4", "1");
    text(info, "TEXT5", "1");
  } else if (!satzlock()) {
    return;
  }
  const std::string altKode = feld(info, "KEY1");
  if (neu)
    definition::laufe("QXEMASK", {Value("FI AFA ART")});
  else
    definition::laufe("QXEMASK", {Value("FI AFA ART"), Value("/Q=27 /Q=-9 /ESC=on  /T<AFA-Arten Eingabe/T>")});
  table::selectArea(info.number());
  std::string fehler;
  const bool esc = lkey() == 27;
  if (!esc) {
    const std::string kode = feld(info, "KEY1");
    if (leer(kode)) fehler = definition::kLeererKode;
    else if (definition::andererSatz(info, "AF" + kode, info.recno())) fehler = definition::kDoppelt;
  }
  if (neu && (esc || !fehler.empty())) {
    delsatz();
  } else if (!fehler.empty()) {
    text(info, "KEY1", altKode);
  } else if (!esc) {
    const std::optional<std::string> p = definition::zahlText(varZahl("nProz"), 6, 2);
    if (p) text(info, "TEXT3", *p);
  }
  info.unlock();
  if (!fehler.empty()) definition::meldung(fehler);
}

}  // namespace

int EIN_AFA_ART(int nKey) {
  table::WorkArea& info = satz::areaOf("INFO", "EIN_AFA_ART");
  table::selectArea(info.number());
  const bool typ = !info.eof() && feld(info, "ART") == "AF";
  if (nKey == 28) {
    typBearbeiten(info, true);
  } else if ((nKey == -1 || nKey == -4) && typ) {
    if (!leer(feld(info, "KEY1")) && ok_afa_art()) {
      definition::frage("FI AFA NO AEN");
      lang::PrivateScope scope;
      lang::declarePrivate("nProz", Value(zahlAus(feld(info, "TEXT3"), 6)));
      definition::laufe("QXEMASK", {Value("FI AFA ART"), Value("/SICHT")});
    } else if (nKey == -1) {
      typBearbeiten(info, false);
    } else if (definition::frage("LOESCHEN").rfind('J', 0) == 0 && satzlock()) {
      delsatz();
      info.unlock();
    }
  }
  table::selectArea(info.number());
  info.setOrder(1);
  info.seek(Value("AF"));
  return 7;
}

int afa_NachBerArt() {
  table::WorkArea& info = satz::areaOf("INFO", "AFA_NACHBERART");
  if (lkey() == -6) {
    const std::string art = definition::frage("FI BERART");
    if (lkey() != 27 && !art.empty()) text(info, "TEXT4", art.substr(0, 1));
    definition::setLkey(0);
  }
  return 0;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;

QX_FUNCTION(afa_update) { return Value(an::afa_update()); }
QX_FUNCTION(afa_2update) { return Value(an::afa_2update()); }
QX_FUNCTION(ok_afa_art) { return Value(an::ok_afa_art()); }
QX_FUNCTION(nr_afa_art) { return Value(static_cast<long long>(an::nr_afa_art())); }
QX_FUNCTION(nr_afa_2art) { return Value(static_cast<long long>(an::nr_afa_2art())); }
QX_FUNCTION(EIN_AFA_ART) { return Value(static_cast<long long>(an::EIN_AFA_ART(static_cast<int>(qx::lang::args::intOr(args[0]))))); }
QX_FUNCTION(afa_NachBerArt) { return Value(static_cast<long long>(an::afa_NachBerArt())); }
