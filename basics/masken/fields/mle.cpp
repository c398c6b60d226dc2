// EMASK_MLE: the multi-line entry field of forms.
//
// Free text of several lines, shown and stored unchanged (no picture, no
// length).  Unlike the single-line field it keeps the part's own key
// processing: the keyboard slot runs after the part applied the key and only
// decides about leaving (Up on the first line, Down on the last, each only
// at the second press), Esc, the F10 bindings of the form, function-key
// bindings, the short-text picker (F2) and locked input (typing undone).
// A store whose text equals the bound value writes nothing.
#include <string>

#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/controls.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

namespace {

// Connects a multi-line text part to its bound value and to the mask's controller. init installs
// the slots: keys go to keyBoardSteuerung, focus loss stores the text and then runs Killfocus, and
// the data link leads to lesenSpeichern. Storing takes a detour: storeText calls the part's
// getData, which hands the text to that link. The member nAktZeile carries the caret line from one
// key to the next and so decides when an arrow key leaves the field.
constexpr long long kEsc = 27, kEnter = 13, kUp = 65574, kDown = 65576, kPgUp = 65569, kPgDn = 65570;
constexpr long long kF1 = 65648, kF2 = 65649, kF10 = 65657, kCtrlUp = 589862, kCtrlDown = 589864;

// Entries are {key, expression} pairs, and one whose key isn't a number is passed over.
bool hasBinding(const Value& list, long long key) {
  for (std::size_t i = 1; i <= obj::len(list); ++i)
    if (obj::at(obj::at(list, i), 1).isNumber() && obj::at(obj::at(list, i), 1).asInt() == key) return true;
  return false;
}

class EmaskMle : public gui::Mle {
 public:
  Value ctl() const { return var("oEmask"); }
  // Controller status 1 locks every field of the mask, whatever the field's own EingabeGesperrt
  // says.
  bool locked() const {
    Value s = obj::member(ctl(), "nStatus");
    return var("EingabeGesperrt").isTrue() || (s.isNumber() && s.asInt() == 1);
  }
  bool readOnly() {
    bool isEditable;
    {
      // The mutex covers only the read of editable and is released before locked() goes through
      // the members.
      std::lock_guard lock(mutex);
      isEditable = editable;
    }
    return !isEditable || locked();
  }
  int cursorLine() const { return lineFromChar(cursorPos()); }

  Value lesenSpeichern(bool store, const Value& puffer) {
    const std::string macro = elements::memberText(*this, "cMacro");
    const Value bound = boundValue(macro);
    // Reading, or storing into a read-only field, returns the bound value and writes nothing.
    if (!store || readOnly()) return bound;
    // An unchanged text is not written again.
    if (!(bound.isText() && puffer.isText() && bound.text() == puffer.text())) storeBound(macro, puffer);
    return puffer;
  }

  void storeText() {
    lang::ArgList none{};
    lang::objectCall(self(), "getData", none);
  }

  void reFresh() {
    Refresh_Feld(self(), false, nullptr);
    // Refresh_Feld returns early for a field that is already switched off, so the text is compared
    // with the binding here. This also takes back what was typed into a locked field. Trailing
    // blanks are ignored, and a bound value that isn't text shows as empty.
    if (readOnly()) {
      const Value bound = boundValue(elements::memberText(*this, "cMacro"));
      const std::string shown = textutil::rtrim(editBuffer());
      if (!(bound.isText() && textutil::rtrim(bound.text()) == shown)) setEditBuffer(bound.isText() ? bound.text() : "");
    }
    if (var("okEndeSprung").isTrue()) {
      // The condition "1" evaluates to 1, which Refresh_Feld reads as not editable. It is set
      // after this round's Refresh_Feld and so acts from the next refresh on; an existing
      // condition is kept.
      if (var("UPR_Bedingung").isNil()) setVar("UPR_Bedingung", Value("1"));
      insertAt(100000, " ");
    }
  }

  void runF10Bindings() {
    Value list = obj::member(obj::member(ctl(), "oProjekt"), "aKeyboard");
    for (std::size_t i = 1; i <= obj::len(list); ++i) {
      Value b = obj::at(list, i);
      // Every F10 entry of the form runs, not just the first, in list order.
      if (obj::at(b, 1).isNumber() && obj::at(b, 1).asInt() == kF10 && obj::at(b, 2).isText())
        lang::eval(obj::at(b, 2).text());
    }
  }

  Value keyBoardSteuerung(long long key) {
    const Value me = self(), c = ctl();
    if (obj::member(c, "okStopEingabe").isTrue()) return me;
    Value nach = var("UPR_NachZeichen");
    if (nach.isText() && !nach.text().empty()) {
      lang::PrivateScope scope;
      lang::declarePrivate("oMLEingabeFeld", me);
      // Keeps lEvent false while the expression runs and sets it to true afterwards, even on an
      // error.
      MemberScope deaf(me, "lEvent", false, true);
      setVar("nLastKey", Value(key));
      lang::eval(nach.text());
    }
    const Value own = var("aKeyboard");
    // Read after the expression, so a lock it has just set or lifted already applies to this key.
    const bool lock = locked();
    if (key == kEsc) {
      lang::setVariable("n_lkey", Value(27));
      obj::setMember(obj::member(c, "oProjekt"), "Ende", Value(true));
    } else if (key == kDown || key == kUp || key == kPgUp || key == kPgDn) {
      const int line = cursorLine();
      storeText();
      const long long before = var("nAktZeile").isNumber() ? var("nAktZeile").asInt() : 0;
      if (((key == kUp || key == kPgUp) && before == 1) || ((key == kDown || key == kPgDn) && line == before)) {
        // Back to 0, which is no line number, so the next visit again needs a second press to
        // leave.
        setVar("nAktZeile", Value(0));
        obj::call(c, "GoEdit", {me, Value(key)});
        return Value();
      }
    } else if (key == kF10 || key == kCtrlDown || key == kCtrlUp) {
      if (lock) {
        runF10Bindings();
        return me;
      }
      // Stored first, so the form's F10 expressions work with the text now on the screen.
      storeText();
      runF10Bindings();
      // A binding that ended the form gives the field its leaving check here.
      if (obj::member(obj::member(c, "oProjekt"), "Ende").isTrue()) Killfocus(me);
    } else if (key >= kF1 && hasBinding(own, key)) {
      Value binding;
      for (std::size_t i = 1; i <= obj::len(own) && binding.isNil(); ++i)
        if (obj::at(obj::at(own, i), 1).asInt() == key) binding = obj::at(own, i);
      lang::PrivateScope scope;
      lang::declarePrivate("oMLE", me);
      setVar("LetzterWert", Value());
      if (!lock) storeText();
      // The binding's expression replaces the field's own UPR_NachEingabe, and passing true makes
      // it run at every press.
      NachEingabe_Feld(me, obj::at(binding, 2), true, Value());
      // Shows what the binding may have changed in the bound value.
      reFresh();
    } else if (key == kF2 && !lock && !hasBinding(obj::member(c, "aKeyboard"), kF2) &&
               !hasBinding(obj::member(obj::member(c, "oProjekt"), "aKeyboard"), kF2) && !hasBinding(own, kF2)) {
      Value text = lang::callFunction("QxKurzT");
      if (text.isText() && !text.text().empty()) insertAt(cursorPos(), text.text());
    } else if (lock) {
      // The part has applied the key before this code runs, so in a locked field the bound text is
      // put back; Enter still moves on.
      reFresh();
      if (key == kEnter) obj::call(c, "GoEdit", {me, Value(kEnter)});
    }
    // Notes the caret line for the next key. The early returns above skip this.
    setVar("nAktZeile", Value(cursorLine()));
    return Value();
  }
};

void build() {
  lang::ClassBuilder<EmaskMle> b("EMASK_MLE", "QXVYKBASICS");
  b.parent("GuiMle");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"UPR_NachZeichen", "nAktZeile", "okEndeSprung", "nLastKey"}) b.var(n);
  b.method("init", [](EmaskMle& e, Args& a) {
    e.init(a);
    initProtocol(e);
    e.horizScroll = false;
    e.setVar("okEndeSprung", Value(false));
    e.setVar("UPR_NachZeichen", Value());
    e.setVar("nAktZeile", Value(0));
    e.setVar("nLastKey", Value());
    e.setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([](Args& a) {
                // Any other kind of part, or a key that isn't a number, is ignored.
                if (auto p = std::dynamic_pointer_cast<EmaskMle>(gui::partOf(a[2])))
                  if (a[0].isNumber()) return p->keyBoardSteuerung(a[0].asInt());
                return Value();
              })));
    // The part calls its link with the text alone (storing) or with nothing
    // (reading), so the link knows its field itself.
    std::weak_ptr<EmaskMle> field = std::static_pointer_cast<EmaskMle>(e.shared_from_this());
    // The link is stored in the part itself; the weak reference avoids a cycle that would keep the
    // field alive for good. Once the field is gone the link answers nil.
    Value link(lang::makeBlock([field](Args& a) {
      auto p = field.lock();
      return p ? p->lesenSpeichern(a.size() > 0 && !a[0].isNil(), a[0]) : Value();
    }));
    {
      std::lock_guard lock(e.mutex);
      e.dataLink = link;
    }
    // Has to run before the two setSlot calls below, which replace what it installs for focus loss
    // and left click.
    installFocusSlots(e);
    // Focus loss stores the text first, then runs the focus engine.
    e.setSlot(gui::Slot::KillInputFocus, Value(lang::makeBlock([](Args& a) {
                if (auto p = std::dynamic_pointer_cast<EmaskMle>(gui::partOf(a[2]))) {
                  // Must precede Killfocus, whose checks and expressions read the bound value and
                  // would otherwise see the old text.
                  p->storeText();
                  Killfocus(a[2]);
                }
                return Value();
              })));
    // Drops the click handler, so a click inside the text runs SetFocus only when it brings the
    // focus.
    e.setSlot(gui::Slot::LbClick, Value());
    return e.self();
  });
  b.method("ReFresh", [](EmaskMle& e, Args&) {
    e.reFresh();
    return e.self();
  });
  b.method("Eigenschaften", [](EmaskMle& e, Args&) { return e.self(); });
  // Always accepts, so for this kind NachEingabe_Feld goes straight to the expression and only the
  // required-field check can turn it Rot on focus gain.
  b.method("FeldPruefen", [](EmaskMle&, Args&) { return Value(0); });
  b.method("KeyBoardSteuerung", [](EmaskMle& e, Args& a) { return e.keyBoardSteuerung(a[0].isNumber() ? a[0].asInt() : 0); });
  b.method("LesenSpeichern", [](EmaskMle& e, Args& a) { return e.lesenSpeichern(a[0].isTrue(), a[1]); });
  b.build();
}

elements::ElementClass& mleClass() {
  // Created at the first call and shared by all later ones.
  static elements::ElementClass c(build);
  return c;
}

}  // namespace

}  // namespace qx::fields

QX_FUNCTION(EMASK_MLE) { return qx::fields::mleClass().get("EMASK_MLE").classObject(); }
