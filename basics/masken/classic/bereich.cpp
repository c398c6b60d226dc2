/*
 * Runs the display area of a classic entry mask: it loads elements from their sources and stores
 * them back, fills linked display fields, runs the macros of buttons and check boxes, and
 * registers all this as a language class. Elements are addressed by 1-based number. The underscore
 * methods defined here return blocks that hold the area weakly, so a block that outlives it does
 * nothing. Macros answer with a number that decides whether to refresh, end the mask or jump to a
 * field; flags such as FunktionsTaste and BeendeEingabemaske carry state between the handlers.
 */
#include "basics/masken/classic/bereich.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/bedingung.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

// The file is organised in divisions, in the order of the header:
// elements, showing and storing, linked display fields, buttons, check-box
// fields, and the class registration at the end.

namespace qx::classic {

using lang::Value;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

// Key codes, states and counts are whole numbers without decimals.
Value zahl(long long n) { return Value::integer(n); }

// Evaluates a stored expression of the mask; its result code.
long long ausfuehren(std::string_view macro) { return ergebnisCode(lang::eval(macro)); }

// A number becomes its digits without blanks, so 12 gives "12". A date, a logical or nil gives an
// empty key.
std::string schluesselText(const Value& v) {
  if (v.isText()) return v.text();
  return v.isNumber() ? lang::numberToTrimmedText(v) : std::string();
}

gui::PartRef fokus() { return gui::GuiThread::current().focus(); }

// A null part leaves the focus where it is, so callers can pass the result of element() unchecked.
void fokusAuf(const gui::PartRef& p) {
  if (p) gui::GuiThread::current().setFocus(p);
}

// The element 1 of entry n of an array of arrays (nullptr when missing).
gui::PartRef teilVon(const Value& liste, int n) {
  // Numbers outside the list, 0 included, give nullptr. Callers rely on this when they ask for a
  // neighbour such as nr - 1 or nr + 1.
  if (!liste.isArray() || n < 1 || n > static_cast<int>(liste.arr().items.size())) return nullptr;
  const Value& e = liste.arr().items[static_cast<std::size_t>(n - 1)];
  if (e.isArray()) return e.arr().items.empty() ? nullptr : gui::partOf(e.arr().items[0]);
  return gui::partOf(e);
}

// Text element i (1-based) of entry n of aPushButton; "" when missing.
std::string knopfText(const Value& liste, int n, int i) {
  // The index i counts from 1; the callers here ask for text 3, the key or call the button puts
  // out.
  if (!liste.isArray() || n < 1 || n > static_cast<int>(liste.arr().items.size())) return {};
  const Value& e = liste.arr().items[static_cast<std::size_t>(n - 1)];
  if (!e.isArray() || static_cast<int>(e.arr().items.size()) < i) return {};
  const Value& t = e.arr().items[static_cast<std::size_t>(i - 1)];
  return t.isText() ? t.text() : std::string();
}

// The condition state {status, state, text} of an element; false when it
// has none.
bool bedingungVon(const gui::Part& p, int& status, int& zustand, std::string& text) {
  // The three outputs are set only when the result is true. A status or state that is no number
  // counts as 0, a condition that is no text as empty.
  const Value b = p.var("aUPRBedingung");
  if (!b.isArray() || b.arr().items.size() < 3) return false;
  const auto& it = b.arr().items;
  status = it[0].isNumber() ? static_cast<int>(it[0].asInt()) : 0;
  zustand = it[1].isNumber() ? static_cast<int>(it[1].asInt()) : 0;
  text = it[2].isText() ? it[2].text() : std::string();
  return true;
}

void zustandSetzen(gui::Part& p, int zustand) {
  // The array behind b is shared with the element, so writing item 1 changes the element's own
  // state and no setVar is needed.
  Value b = p.var("aUPRBedingung");
  if (b.isArray() && b.arr().items.size() >= 2) b.arr().items[1] = zahl(zustand);
}

}  // namespace

// A macro result that is no number counts as 0, which triggers no action. Decimals are cut off:
// 3.9 acts as 3.
long long ergebnisCode(const Value& v) { return v.isNumber() ? static_cast<long long>(v.asDouble()) : 0; }

// Key code of a button's output text. Text with "(" is a call and gives 0, like empty text. After
// byte 242 or "=" the next two characters are the code, so "=27" gives 27; otherwise the first
// character counts, so "A" gives 65.
int KnopfTaste(std::string_view ausgabe) {
  if (enthaelt(ausgabe, "(") || ausgabe.empty()) return 0;
  // The cast keeps bytes above 127 positive; as a signed char the comparison with 242 could never
  // hold.
  const unsigned char c = static_cast<unsigned char>(ausgabe[0]);
  if (c == 242 || c == '=') return static_cast<int>(lang::valueOfText(ausgabe.substr(1, 2)).asDouble());
  return c;
}

// ---- elements --------------------------------------------------------------------------------

MaskenBereich::MaskenBereich() {
  // Every list gets an array of its own at once, because methods such as elementAnzahl call arr()
  // without testing the type.
  for (Value* a : {&aEingabeFeld, &aHinterGrundText, &albdblclick, &aBilder, &aRTF, &aF7PushButton, &aPushButton,
                   &aIndex, &aBrowsePosition, &aAbbruch, &aCheckBox, &aRechteMausMenu})
    *a = Value::newArray();
}

// The area has to be owned by a shared_ptr already, so this cannot be called from the constructor.
std::weak_ptr<MaskenBereich> MaskenBereich::schwach() {
  return std::static_pointer_cast<MaskenBereich>(shared_from_this());
}

gui::PartRef MaskenBereich::element(int n) const { return teilVon(aEingabeFeld, n); }

int MaskenBereich::elementAnzahl() const { return static_cast<int>(aEingabeFeld.arr().items.size()); }

// Looks for the very same part object, not for an equal name. The result 0 means not in the list,
// and element(0) is null.
int MaskenBereich::elementNummer(const gui::Part* p) const {
  const auto& it = aEingabeFeld.arr().items;
  for (std::size_t i = 0; i < it.size(); ++i)
    if (gui::partOf(it[i]).get() == p) return static_cast<int>(i + 1);
  return 0;
}

// The returned count is also the number of the new element. The order of appending matters: focus
// moves and the extra display field of F7PushButton go by neighbouring numbers.
int MaskenBereich::elementAnhaengen(const gui::PartRef& p) {
  aEingabeFeld.arr().items.push_back(p->self());
  return elementAnzahl();
}

bool MaskenBereich::sichtModus() const { return enthaelt(cParameter, "/SICHT"); }

// Collected anew for each access, so a read or write works with the alias and locks of that
// moment.
MaskenDaten MaskenBereich::maskenDaten() const {
  return MaskenDaten{textutil::trim(cEingabeMaske), cSeite, cAlias, SonderSperre, okMV};
}

// ---- showing and storing ---------------------------------------------------------------------

bool MaskenBereich::SetDataEingabeFeld(gui::Part& feld, bool tfCreate, bool tfEscape) {
  // Refreshes one element. With tfCreate it only loads and returns true; otherwise it returns
  // false. Outside creation, an entry field or check box of status 3 with a condition text is
  // moved through BedingungAnwenden first, and the step decides whether it loads at all.
  auto laden = [&] {
    if (auto* box = dynamic_cast<gui::CheckBox*>(&feld)) {
      box->setSelection(CheckBoxStatus(feld.self()));
    } else if (auto* sle = dynamic_cast<gui::Sle*>(&feld)) {
      // setData without arguments makes the field fetch its value through its data link. An XbpGet
      // then notes the fresh buffer in geladen, as allesSpeichern does after a store.
      lang::ArgList keine{};
      sle->setData(keine.args());
      if (auto* get = dynamic_cast<XbpGet*>(&feld)) get->geladen = get->editBuffer();
    }
  };
  if (tfCreate) {
    laden();
    // Only a field that already has a StartWert gets a new one, taken after loading so that it
    // matches what is displayed.
    if (tfEscape && feld.hasVar("StartWert")) {
      if (auto* sle = dynamic_cast<gui::Sle*>(&feld)) feld.setVar("StartWert", Value(sle->editBuffer()));
    }
    return true;
  }
  int status = 0, zustand = 0;
  std::string bedingung;
  const bool teilnehmend = (feld.className() == "xbpGET" || feld.className() == "QxCheckBox") &&
                           bedingungVon(feld, status, zustand, bedingung) && status == 3 && !bedingung.empty();
  if (!teilnehmend) {
    laden();
    return false;
  }
  // The flags are read from the part first because not every step sets all of them: value 4
  // changes only the state and the visibility. Everything is written back below, so defaults here
  // would overwrite the part's real flags.
  FeldZustand z;
  z.zustand = zustand;
  auto* sle = dynamic_cast<gui::Sle*>(&feld);
  // An input line keeps editable as a C++ member, a check box as a variable; reading and writing
  // back have to use the same place.
  z.editierbar = sle ? sle->editable : feld.var("editable").isTrue();
  z.rahmen = feld.var("border").isTrue();
  z.aktiv = feld.isEnabled();
  z.sichtbar = feld.visibleFlag();
  const BedingungsSchritt schritt = BedingungAnwenden(ausfuehren(bedingung), z);
  // The next refresh starts from this state, and F7PushButton reads it to see whether the field is
  // open for entry.
  zustandSetzen(feld, z.zustand);
  if (sle) sle->editable = z.editierbar;
  else feld.setVar("editable", Value(z.editierbar));
  feld.setVar("border", Value(z.rahmen));
  if (z.aktiv) feld.enable();
  else feld.disable();
  if (z.sichtbar) feld.show();
  else feld.hide();
  if (schritt.neuZeichnen) feld.invalidate();
  // A field that becomes display only without border, hidden or disabled is not loaded and keeps
  // its last content.
  if (schritt.laden) laden();
  return false;
}

void MaskenBereich::allesAnzeigen(const Value& a, const Value& b) {
  // The position is replaced as a whole, so setData called without arguments leaves two nil values
  // in it.
  aBrowsePosition = Value::array({a, b});
  // The loop runs over a copy. Loading evaluates expressions of the mask, and one that added an
  // element would otherwise invalidate the iteration.
  const std::vector<Value> elemente = aEingabeFeld.arr().items;
  for (const Value& e : elemente)
    if (gui::PartRef p = gui::partOf(e)) SetDataEingabeFeld(*p, false, false);
  for (const Value& t : std::vector<Value>(aHinterGrundText.arr().items))
    if (gui::PartRef p = gui::partOf(t)) PruefHintergrund(*p);
  for (std::size_t i = 1; i <= aBilder.arr().items.size(); ++i) bildLaden(static_cast<int>(i));
  for (std::size_t i = 1; i <= aRTF.arr().items.size(); ++i) rtfLaden(static_cast<int>(i));
}

void MaskenBereich::allesSpeichern() {
  // A copy again, since storing runs data links while the loop is under way.
  const std::vector<Value> elemente = aEingabeFeld.arr().items;
  for (const Value& e : elemente) {
    gui::PartRef p = gui::partOf(e);
    if (auto* box = dynamic_cast<gui::CheckBox*>(p.get())) {
      // A check box stores as soon as it changes; here only when it differs
      // from what its source says.
      if (box->var("editable").isTrue() && box->selection() != CheckBoxStatus(box->self())) CheckBoxGet(*box);
    } else if (auto* get = dynamic_cast<XbpGet*>(p.get())) {
      // Fields that are display only or unchanged are skipped, so a save does not write values
      // back that nobody edited.
      if (!get->editable || !get->veraendert()) continue;
      get->getData();
      get->geladen = get->editBuffer();
    }
  }
}

// Block that reads or writes one field. The link is held by a shared pointer, so copies of the
// block work on the same link, while the mask data is taken at each call.
Value MaskenBereich::_LesenSpeichern(DatenLink link) {
  auto geteilt = std::make_shared<DatenLink>(std::move(link));
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w, geteilt](lang::Args& a) -> Value {
    auto b = w.lock();
    if (!b) return Value();
    // No argument or a single nil means read (0); any other first argument is written (1). Nil
    // itself can therefore not be stored through this block.
    if (a.size() == 0 || (a.size() == 1 && a[0].isNil())) return LesenSpeichern(b->maskenDaten(), *geteilt, 0, Value());
    return LesenSpeichern(b->maskenDaten(), *geteilt, 1, a[0]);
  }));
}

// ---- linked display fields ---------------------------------------------------------------------

Value MaskenBereich::SayFelder(int nInOut, const Value& xPuffer, std::string_view cSayAlias, int nNtx,
                               std::string_view cSuch, std::string_view cDisp) {
  // Linked display fields are never written: in the storing direction the value goes straight
  // back.
  if (nInOut != 0) return xPuffer;
  // The lookup below selects another work area. The former one is selected again at the end, but
  // only if there was one.
  const bool warAktiv = table::currentArea() != nullptr;
  const int vorher = table::currentAreaNumber();
  // Without a search expression no record is sought, and the display expression is evaluated in
  // the area selected now.
  if (cSuch.empty()) {
    SayFeldSeek.clear();
  } else {
    // Evaluated before cSayAlias is selected, so that plain field names in the key still refer to
    // the area of the mask.
    const Value schluessel = lang::eval(cSuch);
    Value gefunden;
    // Without an index number the key leads to a record directly. Aliases that begin with KUNDE,
    // in any case, go through QxGoKnrKunde; for others the key is the record number, so "12" goes
    // to record 12. With an index number the key keeps its own type.
    if (nNtx == 0 && textutil::upperAscii(cSayAlias).rfind("KUNDE", 0) == 0) {
      gefunden = QxGoKnrKunde(schluesselText(schluessel));
    } else if (nNtx == 0) {
      gefunden = QXGOTO(cSayAlias, static_cast<std::int64_t>(lang::valueOfText(schluesselText(schluessel)).asDouble()));
    } else {
      gefunden = QXSEEK(cSayAlias, nNtx, schluessel);
    }
    SayFeldSeek = gefunden.isText() ? gefunden.text() : std::string();
    table::selectArea(cSayAlias);
  }
  Value anzeige;
  // An error in the display expression must not leave the foreign area selected for the code that
  // handles it.
  try {
    anzeige = lang::eval(cDisp);
  } catch (...) {
    if (warAktiv) table::selectArea(vorher);
    throw;
  }
  if (warAktiv) table::selectArea(vorher);
  return anzeige;
}

Value MaskenBereich::_SayFelder(std::string cSayAlias, int nNtx, std::string cSuch, std::string cDisp) {
  std::weak_ptr<MaskenBereich> w = schwach();
  // The texts are copied into the block, because it runs long after the record they were read from
  // has moved on.
  return Value(lang::makeBlock([w, cSayAlias, nNtx, cSuch, cDisp](lang::Args& a) -> Value {
    auto b = w.lock();
    if (!b) return Value();
    // As with the data link, a missing or nil argument means display, anything else is handed back
    // unchanged.
    const bool mitWert = a.size() > 0 && !a[0].isNil();
    return b->SayFelder(mitWert ? 1 : 0, mitWert ? a[0] : Value(), cSayAlias, nNtx, cSuch, cDisp);
  }));
}

// ---- buttons -------------------------------------------------------------------------------------

void MaskenBereich::F7PushButton(const std::string& cMacro, const std::string& cVorMacro, int nFeldNr,
                                 bool zusatzSayFeld, int nFTaste) {
  // Runs the selection macro that belongs to entry field nFeldNr, then refreshes the field and
  // restores the focus. The lock flag tested below is also set while such a macro runs, so a
  // second press in that time does nothing.
  gui::PartRef feld = element(nFeldNr);
  const gui::PartRef vorher = fokus();
  if (NachFolgendeFelderGesperrt || !feld) return;
  int status = 0, zustand = 0;
  std::string bedingung;
  // An entry field whose condition state is not 0 is not open for entry, so its button must not
  // fill it either.
  if (feld->className() == "xbpGET" && bedingungVon(*feld, status, zustand, bedingung) && zustand != 0) return;
  // A positive result of the macro run beforehand cancels, before any flag or public variable has
  // been touched.
  if (!cVorMacro.empty() && ausfuehren(cVorMacro) > 0) return;
  long long code = 0;
  {
    // FeldUpdate exists, as false, only for the time of the macro; NachCheckBox declares it as
    // true.
    lang::PrivateScope scope;
    lang::declarePrivate("FeldUpdate", Value(false));
    setPublic("n_lkey", zahl(nFTaste));
    setPublic("ms_button", zahl(3));
    NachFolgendeFelderGesperrt = true;
    // The destructor resets the lock and both public variables even when the macro throws.
    // Otherwise later buttons of the area would stay blocked. It runs at the end of this block,
    // before the refresh.
    struct Zurueck {
      MaskenBereich& b;
      ~Zurueck() {
        b.NachFolgendeFelderGesperrt = false;
        setPublic("n_lkey", zahl(0));
        setPublic("ms_button", zahl(0));
      }
    } zurueck{*this};
    code = ausfuehren(cMacro);
  }
  if (code == 1) QXMENU("FALSCHE");
  else if (code == 3) allesAnzeigen();
  // The field is reloaded whatever the code was, since the macro may have changed its source.
  SetDataEingabeFeld(*feld, false, false);
  // The linked display field has to follow its entry field directly: for field 4 it is element 5.
  if (zusatzSayFeld) {
    if (gui::PartRef say = element(nFeldNr + 1)) SetDataEingabeFeld(*say, false, false);
  }
  fokusAuf(vorher);
  Value haupt = publicValue("oQXHaupt");
  // Only a main window of class QXDIALOG has its children redrawn; the comparison ignores case.
  if (gui::PartRef h = gui::partOf(haupt); h && textutil::upperAscii(h->className()) == "QXDIALOG") {
    for (const gui::PartRef& kind : h->childList()) kind->invalidate();
  }
}

// True for a button such as "=27" when the parameters contain "Q=27 ". The blank at the end keeps
// a longer number like 271 from matching.
bool MaskenBereich::KnopfBrichtAb(int n) const {
  const int taste = KnopfTaste(knopfText(aPushButton, n, 3));
  return taste == 27 && enthaelt(cParameter, "Q=27 ");
}

// Runs the button whose number stands in FunktionsTaste, which must be set beforehand. The sign is
// dropped, so -3 and 3 both mean button 3, and the number is cleared at once so that it is used
// only once.
void MaskenBereich::PushButton() {
  const int n = FunktionsTaste < 0 ? -FunktionsTaste : FunktionsTaste;
  FunktionsTaste = 0;
  gui::PartRef knopf = teilVon(aPushButton, n);
  // Disabled while its macro runs, so that a second click cannot start it again. The guard enables
  // it on every return and on an exception.
  if (knopf) knopf->disable();
  struct Freigabe {
    gui::PartRef k;
    ~Freigabe() {
      if (k) k->enable();
    }
  } freigabe{knopf};
  const std::string rueckgabe = knopfText(aPushButton, n, 3);
  const int taste = KnopfTaste(rueckgabe);
  // A key listed in the parameters ends the mask without running anything: "=27" with "Q=27 " puts
  // 27 into n_lkey. BeendeNachPushButton forces the same end for one press with whatever key
  // results, 0 for a call text.
  if (enthaelt(cParameter, "Q=" + std::to_string(taste) + " ") || BeendeNachPushButton) {
    BeendeNachPushButton = false;
    setPublic("n_lkey", zahl(taste));
    BeendeEingabemaske = true;
    return;
  }
  if (!enthaelt(rueckgabe, "(")) return;
  // Logged before the call, so the entry is requested even if the macro fails.
  QxLogEintrag("em", "", "", "->" + rueckgabe);
  const long long code = ausfuehren(rueckgabe);
  // Code 9 ends the mask, unless the current field is locked.
  if (code == 9 && !FeldGesperrt) BeendeEingabemaske = true;
  else if (code == 3) allesAnzeigen();
  // Codes above 10 name a target element: 13 means element 3. With 5 elements, 15 is the last
  // valid code; 16 falls through to the last field, as do the small codes.
  if (code > 10 && code <= 10 + elementAnzahl()) {
    allesAnzeigen();
    fokusAuf(element(static_cast<int>(code - 10)));
  } else if (gui::PartRef letztes = gui::partOf(oLetztesFeld)) {
    fokusAuf(letztes);
  }
}

// Shared handler of radio and check buttons. Unlike PushButton it knows no ending keys and does
// not disable the button. A text without a call leaves the code at 0 and so gives true; a macro
// gives false from code 4 upwards.
bool MaskenBereich::knopfGewaehlt() {
  const gui::PartRef vorher = fokus();
  const int n = FunktionsTaste < 0 ? -FunktionsTaste : FunktionsTaste;
  FunktionsTaste = 0;
  const std::string rueckgabe = knopfText(aPushButton, n, 3);
  long long code = 0;
  if (enthaelt(rueckgabe, "(")) {
    code = ausfuehren(rueckgabe);
    if (code == 3) allesAnzeigen();
    fokusAuf(vorher);
  }
  return code < 4;
}

bool MaskenBereich::RadioButton() { return knopfGewaehlt(); }
bool MaskenBereich::CheckButton() { return knopfGewaehlt(); }

Value MaskenBereich::_F7PushButton(std::string cMacro, std::string cVorMacro, int nFeldNr, bool zusatzSayFeld,
                                   int nFTaste) {
  std::weak_ptr<MaskenBereich> w = schwach();
  // The body must reach the area through w alone: naming a member here would make [=] capture a
  // bare this pointer as well.
  return Value(lang::makeBlock([=](lang::Args&) -> Value {
    if (auto b = w.lock()) b->F7PushButton(cMacro, cVorMacro, nFeldNr, zusatzSayFeld, nFTaste);
    return Value();
  }));
}

Value MaskenBereich::_PushButton(int n) {
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w, n](lang::Args&) -> Value {
    if (auto b = w.lock()) {
      // Set at the moment of the click, because PushButton clears the number each time.
      b->FunktionsTaste = n;
      b->PushButton();
    }
    return Value();
  }));
}

// The block of a radio or check button: FunktionsTaste := n, then its handler.
Value MaskenBereich::auswahlBlock(int n, bool (MaskenBereich::*handler)()) {
  // Gives nil when the area is gone, otherwise the logical result of the handler.
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w, n, handler](lang::Args&) -> Value {
    auto b = w.lock();
    if (!b) return Value();
    b->FunktionsTaste = n;
    return Value(((*b).*handler)());
  }));
}

Value MaskenBereich::_RadioButton(int n) { return auswahlBlock(n, &MaskenBereich::RadioButton); }
Value MaskenBereich::_CheckButton(int n) { return auswahlBlock(n, &MaskenBereich::CheckButton); }

// ---- check-box fields ----------------------------------------------------------------------------

bool MaskenBereich::CheckBoxStatus(const Value& xWert) {
  // Accepts an element number or the box itself. A missing box or one without a field name counts
  // as not checked.
  gui::PartRef box = xWert.isNumber() ? element(static_cast<int>(xWert.asInt())) : gui::partOf(xWert);
  if (!box) return false;
  const Value name = box->var("xFeld");
  if (!name.isText() || textutil::trim(name.text()).empty()) return false;
  const Value v = lang::eval(name.text());
  // Text counts as checked when it begins with J or j. For numbers the sense is reversed: 0 is
  // checked, any other value is not.
  if (v.isText() || v.type() == lang::Type::Memo) return textutil::upperAscii(v.text()).rfind('J', 0) == 0;
  if (v.isNumber()) return v.asDouble() == 0;
  return v.isLogical() && v.logical();
}

// Writes the state of the box to its source in the form that CheckBoxStatus reads back. In view
// mode nothing is written.
void MaskenBereich::CheckBoxGet(gui::CheckBox& box) {
  if (sichtModus()) return;
  const Value name = box.var("xFeld");
  if (!name.isText() || textutil::trim(name.text()).empty()) return;
  const std::string xFeld = textutil::trim(name.text());
  // The present value decides the form: a number gets 0 for checked and 1 for unchecked, a text J
  // or N, a logical the state itself. Memos, dates and nil are left alone.
  const Value alt = lang::eval(xFeld);
  const bool an = box.selection();
  Value neu;
  if (alt.isNumber()) neu = zahl(an ? 0 : 1);
  else if (alt.isText() && alt.type() != lang::Type::Memo) neu = Value(an ? "J" : "N");
  else if (alt.isLogical()) neu = Value(an);
  else return;
  // The write primitive takes numbers and texts only; a logical variable
  // behind a box would silently keep its old state, so it is assigned here.
  if (alt.isLogical() && !enthaelt(xFeld, "->") && !enthaelt(xFeld, "(") && lang::variableExists(xFeld)) {
    lang::setVariable(xFeld, neu);
    return;
  }
  qxreplace(xFeld, neu, Value(cAlias));
}

// J and 0 check the box, N and 1 uncheck it, each storing at once. A blank only moves on to the
// neighbouring element, like the navigation keys.
void MaskenBereich::CheckBoxTastatur(int nKey, gui::CheckBox& box) {
  if (sichtModus()) return;
  namespace k = gui::key;
  const bool zeichen = nKey == 'J' || nKey == 'j' || nKey == '0' || nKey == 'N' || nKey == 'n' || nKey == '1' ||
                       nKey == ' ';
  if (zeichen || nKey == k::kEnter || nKey == k::kTab || nKey == k::kShiftTab || nKey == k::kDown ||
      nKey == k::kUp || nKey == k::kRight || nKey == k::kLeft) {
    if (nKey == 'J' || nKey == 'j' || nKey == '0') {
      box.setSelection(true);
      CheckBoxGet(box);
    } else if (nKey == 'N' || nKey == 'n' || nKey == '1') {
      box.setSelection(false);
      CheckBoxGet(box);
    }
    const int nr = elementNummer(&box);
    const bool zurueck = nKey == k::kUp || nKey == k::kRight || nKey == k::kShiftTab;
    // At either end of the list there is no neighbour and the focus stays. The test nr > 0 keeps a
    // box that is not listed from jumping to element 1, since 0 + 1 is a valid number.
    if (gui::PartRef ziel = element(zurueck ? nr - 1 : nr + 1); ziel && nr > 0) fokusAuf(ziel);
  }
  // The codes of the function keys follow one another, so F10 is kF1 + 9.
  const int f10 = k::kF1 + 9, f9 = k::kF1 + 8;
  if (nKey == f10 || nKey == f9 || nKey == k::kEsc) {
    // F10 is reported as -9, F9 as -8 and Esc as 27. Both locks are released as well, because
    // VorCheckBox, for one, honours the end of the mask only while FeldGesperrt is false.
    setPublic("n_lkey", zahl(nKey == f10 ? -9 : nKey == f9 ? -8 : 27));
    FeldGesperrt = false;
    NachFolgendeFelderGesperrt = false;
    BeendeEingabemaske = true;
  }
}

// Runs when a box gets the focus. The colour changes in any case; the macro runs only while the
// mask is not ending and has an entry field.
void MaskenBereich::VorCheckBox(std::string_view cMacro, gui::CheckBox& box) {
  box.setColorBG(zahl(1));
  if ((BeendeEingabemaske && !FeldGesperrt) || !EingabeFeldVorhanden) return;
  if (cMacro.empty()) return;
  const long long code = ausfuehren(cMacro);
  if (code == 1 || code == 2) {
    // Codes 1 and 2 skip the box. The focus moves first, so that with code 2 it has left the box
    // before that is hidden; behind the last element there is no target and the focus stays.
    if (gui::PartRef naechstes = element(elementNummer(&box) + 1)) fokusAuf(naechstes);
    if (code == 2) box.hide();
  }
}

// Runs when a box loses the focus. The colour is reset even in view mode. Without a macro, or when
// the mask is already ending, nothing is stored here.
void MaskenBereich::NachCheckBox(std::string_view cMacro, gui::CheckBox& box) {
  lang::PrivateScope scope;
  lang::declarePrivate("FeldUpdate", Value(true));
  box.setColorBG(zahl(-2));
  if (sichtModus()) return;
  if (cMacro.empty() || BeendeEingabemaske) return;
  // Stored before the macro runs, so that the macro finds the new value in the source.
  CheckBoxGet(box);
  const long long code = ausfuehren(cMacro);
  // Code 9 ends the mask and releases both locks. Codes above 10 jump as in PushButton, so 12
  // leads to element 2, but without a refresh; 3 refreshes everything, and 1 or 2 bring the focus
  // back to this box.
  if (code == 9) {
    FeldGesperrt = false;
    NachFolgendeFelderGesperrt = false;
    BeendeEingabemaske = true;
  } else if (code > 10 && code <= 10 + elementAnzahl()) {
    fokusAuf(element(static_cast<int>(code - 10)));
  } else if (code == 3) {
    allesAnzeigen();
  } else if (code == 1 || code == 2) {
    fokusAuf(box.ref());
  }
}

Value MaskenBereich::_CheckBoxTastatur() {
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w](lang::Args& a) -> Value {
    auto b = w.lock();
    auto box = std::dynamic_pointer_cast<gui::CheckBox>(gui::partOf(a.size() > 2 ? a[2] : Value()));
    // The order of the tests matters: a box exists only when at least three arguments came, and
    // that makes a[0] valid.
    if (b && box && a[0].isNumber()) b->CheckBoxTastatur(static_cast<int>(a[0].asInt()), *box);
    return Value();
  }));
}

Value MaskenBereich::_VorCheckBox(std::string cMacro) {
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w, cMacro](lang::Args& a) -> Value {
    auto b = w.lock();
    // The box is the third argument of the event block; any other kind of part fails the cast and
    // is ignored.
    auto box = std::dynamic_pointer_cast<gui::CheckBox>(gui::partOf(a.size() > 2 ? a[2] : Value()));
    if (b && box) b->VorCheckBox(cMacro, *box);
    return Value();
  }));
}

Value MaskenBereich::_NachCheckBox(std::string cMacro) {
  std::weak_ptr<MaskenBereich> w = schwach();
  return Value(lang::makeBlock([w, cMacro](lang::Args& a) -> Value {
    auto b = w.lock();
    auto box = std::dynamic_pointer_cast<gui::CheckBox>(gui::partOf(a.size() > 2 ? a[2] : Value()));
    if (b && box) b->NachCheckBox(cMacro, *box);
    return Value();
  }));
}

// ---- class registration ----------------------------------------------------------------------------

namespace {

template <class B>
void textMitglied(B& b, const char* name, std::string MaskenBereich::*feld) {
  // Scripts can assign any type, but the member is a plain string: a value that is no text becomes
  // "".
  b.property(
      name, [feld](MaskenBereich& m) { return Value(m.*feld); },
      [feld](MaskenBereich& m, const Value& v) { m.*feld = v.isText() ? v.text() : std::string(); });
}

template <class B>
void logischMitglied(B& b, const char* name, bool MaskenBereich::*feld) {
  // Anything that is not true, nil included, is stored as false.
  b.property(
      name, [feld](MaskenBereich& m) { return Value(m.*feld); },
      [feld](MaskenBereich& m, const Value& v) { m.*feld = v.isTrue(); });
}

template <class B>
void zahlMitglied(B& b, const char* name, int MaskenBereich::*feld) {
  // A value that is no number is stored as 0.
  b.property(
      name, [feld](MaskenBereich& m) { return zahl(m.*feld); },
      [feld](MaskenBereich& m, const Value& v) { m.*feld = v.isNumber() ? static_cast<int>(v.asInt()) : 0; });
}

// Missing arguments and those of another type count as "" or 0, so script callers may leave out
// what they do not need.
std::string textArg(lang::Args& a, std::size_t i) { return a.size() > i && a[i].isText() ? a[i].text() : std::string(); }
int zahlArg(lang::Args& a, std::size_t i) { return a.size() > i && a[i].isNumber() ? static_cast<int>(a[i].asInt()) : 0; }

// The callers dereference the result at once, so a missing or foreign part has to end in an
// argument error rather than a null pointer.
std::shared_ptr<gui::CheckBox> boxArg(lang::Args& a, std::size_t i) {
  auto box = std::dynamic_pointer_cast<gui::CheckBox>(gui::partOf(a.size() > i ? a[i] : Value()));
  if (!box) lang::args::argError("MVEmask_AnzeigeBereich", a);
  return box;
}

}  // namespace

void MaskenBereichRegistrieren() {
  // The static variable makes the registration run once, however often the function is called. The
  // element classes are registered first.
  static const bool registriert = [] {
    ElementKlassenRegistrieren();
    lang::ClassBuilder<MaskenBereich> b("MVEmask_AnzeigeBereich");
    b.parent("GuiStatic");
    using M = MaskenBereich;
    // These members hold language values and take an assignment as it is, without the type
    // conversion of the text, logical and number members below.
    for (auto [name, feld] : std::initializer_list<std::pair<const char*, Value M::*>>{
             {"aEingabeFeld", &M::aEingabeFeld}, {"aHinterGrundText", &M::aHinterGrundText},
             {"albdblclick", &M::albdblclick}, {"aBilder", &M::aBilder}, {"aRTF", &M::aRTF},
             {"aF7PushButton", &M::aF7PushButton}, {"aPushButton", &M::aPushButton}, {"aIndex", &M::aIndex},
             {"aBrowsePosition", &M::aBrowsePosition}, {"aAbbruch", &M::aAbbruch}, {"aCheckBox", &M::aCheckBox},
             {"currdata", &M::currdata}, {"oLetztesFeld", &M::oLetztesFeld},
             {"oRechteMausMenu", &M::oRechteMausMenu}, {"aRechteMausMenu", &M::aRechteMausMenu},
             {"oRechteMausMenuParent", &M::oRechteMausMenuParent}})
      b.member(name, feld);
    for (auto [name, feld] : std::initializer_list<std::pair<const char*, std::string M::*>>{
             {"cSeite", &M::cSeite}, {"cEingabeMaske", &M::cEingabeMaske}, {"cParameter", &M::cParameter},
             {"cAlias", &M::cAlias}, {"cLetztesFeldInhalt", &M::cLetztesFeldInhalt}, {"SayFeldSeek", &M::SayFeldSeek},
             {"cAltTasten", &M::cAltTasten}, {"cLogEmask", &M::cLogEmask},
             {"cRechteMausTasteZWAblage", &M::cRechteMausTasteZWAblage}})
      textMitglied(b, name, feld);
    for (auto [name, feld] : std::initializer_list<std::pair<const char*, bool M::*>>{
             {"FeldGesperrt", &M::FeldGesperrt}, {"BeendeEingabemaske", &M::BeendeEingabemaske},
             {"BeendeNachPushButton", &M::BeendeNachPushButton}, {"InsertModus", &M::InsertModus},
             {"NachFolgendeFelderGesperrt", &M::NachFolgendeFelderGesperrt},
             {"EingabeFeldVorhanden", &M::EingabeFeldVorhanden}, {"SonderSperre", &M::SonderSperre},
             {"okMV", &M::okMV}})
      logischMitglied(b, name, feld);
    zahlMitglied(b, "nIndexOrder", &M::nIndexOrder);
    zahlMitglied(b, "FunktionsTaste", &M::FunktionsTaste);

    // new(cMaske, cSeite, oParent, ...) builds the page; create makes it.
    b.method("init", [](M& m, lang::Args& a) {
      BereichInit(m, a);
      return m.self();
    });
    b.method("create", [](M& m, lang::Args&) {
      m.erzeugen();
      return m.self();
    });
    b.method("setData", [](M& m, lang::Args& a) {
      m.allesAnzeigen(a.size() > 0 ? a[0] : Value(), a.size() > 1 ? a[1] : Value());
      return m.self();
    });
    b.method("getData", [](M& m, lang::Args&) {
      m.allesSpeichern();
      return m.self();
    });
    b.method("SayFelder", [](M& m, lang::Args& a) {
      return m.SayFelder(zahlArg(a, 0), a.size() > 1 ? a[1] : Value(), textArg(a, 2), zahlArg(a, 3), textArg(a, 4),
                         textArg(a, 5));
    });
    b.method("F7PushButton", [](M& m, lang::Args& a) {
      m.F7PushButton(textArg(a, 0), textArg(a, 1), zahlArg(a, 2), a.size() > 3 && a[3].isTrue(), zahlArg(a, 4));
    });
    b.method("_F7PushButton", [](M& m, lang::Args& a) {
      return m._F7PushButton(textArg(a, 0), textArg(a, 1), zahlArg(a, 2), a.size() > 3 && a[3].isTrue(), zahlArg(a, 4));
    });
    // Called by name, these three take the button number from FunktionsTaste, which the caller has
    // to set first. The underscore forms below take it as an argument instead.
    b.method("PushButton", [](M& m, lang::Args&) { m.PushButton(); });
    b.method("RadioButton", [](M& m, lang::Args&) { return Value(m.RadioButton()); });
    b.method("CheckButton", [](M& m, lang::Args&) { return Value(m.CheckButton()); });
    b.method("_PushButton", [](M& m, lang::Args& a) { return m._PushButton(zahlArg(a, 0)); });
    b.method("_RadioButton", [](M& m, lang::Args& a) { return m._RadioButton(zahlArg(a, 0)); });
    b.method("_CheckButton", [](M& m, lang::Args& a) { return m._CheckButton(zahlArg(a, 0)); });
    b.method("CheckBoxStatus", [](M& m, lang::Args& a) { return Value(m.CheckBoxStatus(a.size() > 0 ? a[0] : Value())); });
    b.method("CheckBoxGet", [](M& m, lang::Args& a) { m.CheckBoxGet(*boxArg(a, 0)); });
    b.method("CheckBoxTastatur", [](M& m, lang::Args& a) { m.CheckBoxTastatur(zahlArg(a, 0), *boxArg(a, 1)); });
    b.method("VorCheckBox", [](M& m, lang::Args& a) { m.VorCheckBox(textArg(a, 0), *boxArg(a, 1)); });
    b.method("NachCheckBox", [](M& m, lang::Args& a) { m.NachCheckBox(textArg(a, 0), *boxArg(a, 1)); });
    b.method("_CheckBoxTastatur", [](M& m, lang::Args&) { return m._CheckBoxTastatur(); });
    b.method("_VorCheckBox", [](M& m, lang::Args& a) { return m._VorCheckBox(textArg(a, 0)); });
    b.method("_NachCheckBox", [](M& m, lang::Args& a) { return m._NachCheckBox(textArg(a, 0)); });
    // The field hooks by name.  The binders without arguments read the
    // field record current in work area EMASK (as the mask's builder has
    // it); KeyBoardSteuerung handles the key by the context bound into the
    // field when it was built (the same record's picture, length, decimals
    // and name that the further arguments repeat).
    b.method("_KeyBoardSteuerung", [](M& m, lang::Args&) { return m._KeyBoardSteuerung(); });
    b.method("KeyBoardSteuerung", [](M& m, lang::Args& a) {
      auto feld = std::dynamic_pointer_cast<XbpGet>(gui::partOf(a.size() > 2 ? a[2] : Value()));
      if (!feld || a.size() == 0 || !a[0].isNumber()) lang::args::argError("KeyBoardSteuerung", a);
      m.TasteImFeld(zahlArg(a, 0), *feld);
      return Value();
    });
    b.method("_LesenSpeichern", [](M& m, lang::Args&) {
      // The link is filled from the EMASK record current now and moved into the block, so the
      // field keeps its link when the record pointer moves.
      DatenLink link;
      link.cMacro = lang::eval("TRIM(EMASK->NAME)").text();
      link.nFlg = static_cast<int>(lang::eval("EMASK->FLG").asInt());
      link.nNachKomma = static_cast<int>(lang::eval("EMASK->NKOMMA").asInt());
      link.cPict = lang::eval("TRIM(EMASK->PICT)").text();
      return m._LesenSpeichern(std::move(link));
    });
    b.method("LesenSpeichern", [](M& m, lang::Args& a) {
      // Here the description comes with the call: direction (0 reads, 1 writes), value, name,
      // flag, decimals and picture. A missing direction counts as 0 and reads.
      DatenLink link;
      link.cMacro = textutil::trim(textArg(a, 2));
      link.nFlg = zahlArg(a, 3);
      link.nNachKomma = zahlArg(a, 4);
      link.cPict = textutil::trim(textArg(a, 5));
      return LesenSpeichern(m.maskenDaten(), link, zahlArg(a, 0), a.size() > 1 ? a[1] : Value());
    });
    b.method("_VorFeld", [](M& m, lang::Args& a) { return m._VorFeld(textArg(a, 0)); });
    b.method("VorFeld", [](M& m, lang::Args& a) {
      gui::PartRef feld = gui::partOf(a.size() > 1 ? a[1] : Value());
      // VorFeld works on a reference to the part, so a call without one has to stop here.
      if (!feld) lang::args::argError("VorFeld", a);
      m.VorFeld(textArg(a, 0), *feld);
      return Value();
    });
    b.method("_NachFeld", [](M& m, lang::Args& a) {
      return m._NachFeld(textArg(a, 0), a.size() > 1 && a[1].isTrue(), textArg(a, 2));
    });
    b.method("NachFeld", [](M& m, lang::Args& a) {
      gui::PartRef feld = gui::partOf(a.size() > 1 ? a[1] : Value());
      if (!feld) lang::args::argError("NachFeld", a);
      m.NachFeld(textArg(a, 0), *feld, a.size() > 2 && a[2].isTrue(), textArg(a, 3));
      return Value();
    });
    b.method("_SayFelder", [](M& m, lang::Args&) {
      // Evaluated when the block is made, not when it runs, so EMASK must stand on the field's
      // record at this time.
      return m._SayFelder(lang::eval("TRIM(EMASK->SAY_ALIAS)").text(),
                          static_cast<int>(lang::eval("EMASK->SAY_NTX").asInt()),
                          lang::eval("TRIM(EMASK->SAY_SUCH)").text(), lang::eval("TRIM(EMASK->SAY_DISP)").text());
    });
    // HandleDragEnter(aState, oData) and the drop block of _HandleDragDrop
    // (cMacro), which runs the command with the area's dropped file list.
    b.method("HandleDragEnter", [](M& m, lang::Args& a) {
      m.HandleDragEnter(a.size() > 1 ? a[1] : Value());
      return Value();
    });
    b.method("_HandleDragDrop", [](M& m, lang::Args& a) {
      std::weak_ptr<MaskenBereich> w = std::static_pointer_cast<MaskenBereich>(m.shared_from_this());
      return Value(lang::makeBlock([w, befehl = textArg(a, 0)](lang::Args&) -> Value {
        // The file list is read at the drop, so the block works with the currdata of that moment
        // and not of the time it was built.
        if (auto bereich = w.lock()) HandleDragDrop(bereich->currdata, befehl);
        return Value();
      }));
    });
    // Has to follow all member and method entries, as it completes the class.
    b.build();
    return true;
  }();
  (void)registriert;
}

}  // namespace qx::classic

// MVEmask_AnzeigeBereich(): the class of a mask page's display area,
// registered on first use.
QX_FUNCTION(MVEmask_AnzeigeBereich) {
  // Has to come first: the result of findClass is dereferenced without a test, so the class must
  // exist by then.
  qx::classic::MaskenBereichRegistrieren();
  return qx::lang::findClass("MVEmask_AnzeigeBereich")->classObject();
}
