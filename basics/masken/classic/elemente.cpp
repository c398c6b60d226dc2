/*
 * Ties the runtime names of mask elements to their C++ classes and parent classes, with default
 * members, and reads such members back as whole numbers.
 */
#include "basics/masken/classic/elemente.h"

#include "basics/masken/classic/tastatur_sle.h"
#include "platform/lang/classes.h"

namespace qx::classic {

using lang::Value;

void ElementKlassenRegistrieren() {
  // The initialiser of a local static runs once, even with concurrent callers, so repeated calls
  // register nothing twice.
  static const bool registriert = [] {
    XbpGetRegistrieren();
    lang::ClassBuilder<QxCheckBox> cb("QxCheckBox");
    cb.parent("GuiCheckBox");
    cb.var("NrF7PushButton", Value(0)).var("NrF8PushButton", Value(0)).var("NrF6PushButton", Value(0));
    cb.var("StartWert").var("aUPRBedingung").var("xFeld", Value("")).var("editable", Value(true)).var("border", Value(true));
    cb.build();

    lang::ClassBuilder<MaskenKnopf> pb("PushButton");
    pb.parent("GuiPushButton");
    pb.var("Anzeige").var("nMenuSatzNr", Value(0));
    pb.build();

    lang::ClassBuilder<Hintergrund> h("Hintergrund");
    h.parent("GuiStatic");
    h.var("Anzeige").var("nMenuSatzNr", Value(0));
    h.build();

    lang::ClassBuilder<VarHintergrund> v("VarHintergrund");
    // Anzeige and nMenuSatzNr come from this parent; only aFarbe is added.
    v.parent("Hintergrund");
    v.var("aFarbe");
    v.build();

    lang::ClassBuilder<SeitenKnopf> f("F7PushButton");
    f.parent("GuiStatic");
    f.build();
    return true;
  }();
  (void)registriert;
}

int ganzesMitglied(const gui::Part& p, const char* name) {
  const Value v = p.var(name);
  // A member that is no number reads as 0, the same as a side button number meaning none.
  return v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

}  // namespace qx::classic
