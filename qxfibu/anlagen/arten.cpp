// The depreciation types (code-table records "AF") as the register applies
// them: the change detectors of an asset's depreciation data and the
// in-use test of a type.
//
// A detector compares a fingerprint of the asset's acquisition and its
// valuation's type, years and percentage (and the type's method,
// calculation kind and rounding switch) with the one it stored last.  An
// asset whose year table lacks its total record counts as changed as well:
// that schedule was left half built (a rebuild that was killed) and is
// built again when next asked.
#include <algorithm>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"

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

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;

QX_FUNCTION(afa_update) { return Value(an::afa_update()); }
QX_FUNCTION(afa_2update) { return Value(an::afa_2update()); }
QX_FUNCTION(ok_afa_art) { return Value(an::ok_afa_art()); }
QX_FUNCTION(nr_afa_art) { return Value(static_cast<long long>(an::nr_afa_art())); }
QX_FUNCTION(nr_afa_2art) { return Value(static_cast<long long>(an::nr_afa_2art())); }
