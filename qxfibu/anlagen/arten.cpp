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
