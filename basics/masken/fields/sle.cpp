// EMASK_SLE, the single-line entry field (see sle.h).
//
// Map of this file:
//   1. helpers: members by name, neighbours by name, guards
//   2. the data link: reading and storing the bound value
//   3. format, check and refresh
//   4. the key handler: frame, caret and mark keys
//   5. the editing branches
//   6. the class
#include "basics/masken/fields/sle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/fields/bild.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = fastobj;

// ---- 1. helpers -----------------------------------------------------------------------

namespace {

// Modifiers are added to the plain code: Shift adds 131072 and Ctrl 524288, so kCtrlShiftRight is
// 65575 + 131072 + 524288 = 720935. The navigation and function keys lie far above 255 and so
// can't be mistaken for characters in charOf.
constexpr long long kEnter = 13, kTab = 9, kShiftTab = 131081, kEsc = 27, kBackspace = 8;
constexpr long long kUp = 65574, kDown = 65576, kLeft = 65573, kRight = 65575, kHome = 65572, kEnd = 65571;
constexpr long long kPgUp = 65569, kPgDn = 65570, kIns = 65581, kDel = 65582, kF7 = 65654, kF10 = 65657;
constexpr long long kCtrlUp = 589862, kCtrlDown = 589864, kCtrlRight = 589863, kCtrlLeft = 589861;
constexpr long long kShiftHome = 196644, kShiftEnd = 196643, kShiftRight = 196647, kShiftLeft = 196645;
constexpr long long kCtrlShiftRight = 720935, kCtrlShiftLeft = 720933;
constexpr long long kCtrlA = 1, kCtrlC = 3, kCtrlX = 24, kCtrlV = 22, kCtrlZ = 26;

// These keys end the entry only when neither the field nor its mask has bound them;
// keyBoardSteuerung tests the bindings first.
bool isLeaveKey(long long k) {
  return k == kEnter || k == kDown || k == kTab || k == kShiftTab || k == kUp || k == kPgUp || k == kPgDn ||
         k == kCtrlUp || k == kCtrlDown;
}

// An empty text counts as blank too, since nothing but blanks is looked for.
bool blank(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }
bool contains(const std::string& t, const char* w) { return t.find(w) != std::string::npos; }
int rtrimLen(const std::string& t) { return static_cast<int>(textutil::rtrim(t).size()); }

// The character a key types (its code-page byte), 0 for keys above 255.
char charOf(long long key) {
  // Control keys below 32, such as Backspace (8) and Ctrl+V (22), also give 0. editKey reads 0 as
  // "no character" and handles those keys by their code.
  if (key < 32 || key > 255) return 0;
  return gui::modelByteOfKey(static_cast<int>(key));
}

// Writes `c` at 1-based position p (overwriting), padding with blanks.
void putAt(std::string& t, int p, char c) {
  if (p < 1) return;
  // Typing beyond the end pads first: "ab" with 'c' at position 5 becomes "ab  c".
  if (static_cast<int>(t.size()) < p) t.resize(static_cast<std::size_t>(p), ' ');
  t[static_cast<std::size_t>(p - 1)] = c;
}
void insertAt(std::string& t, int p, char c) {
  if (p < 1) return;
  // Pads only up to the place before p, as the insertion itself adds the last character. The text
  // grows by one, so callers cut it with firstN before showing it.
  if (static_cast<int>(t.size()) < p - 1) t.resize(static_cast<std::size_t>(p - 1), ' ');
  t.insert(static_cast<std::size_t>(p - 1), 1, c);
}
// A negative n means no limit and leaves the text whole.
std::string firstN(const std::string& t, int n) { return n >= 0 && static_cast<int>(t.size()) > n ? t.substr(0, n) : t; }

// A missing or non-numeric nStatus counts as 0. Status 1 makes the field read-only in this file:
// nothing is edited and nothing is stored.
int statusOf(const Value& ctl) {
  Value s = obj::member(ctl, "nStatus");
  return s.isNumber() ? static_cast<int>(s.asInt()) : 0;
}

// Without the variable CP_INSERT the field overwrites.
bool insertMode() {
  Value v;
  return lang::tryGetVariable("CP_INSERT", v) && v.isTrue();
}

// CP_INSERT forced for one nested key, restored afterwards.
class InsertScope {
 public:
  // Remembers whether the variable existed as well as its value, so the destructor can remove a
  // variable that was declared only for this scope.
  InsertScope() : had_(lang::tryGetVariable("CP_INSERT", old_)) {
    if (!had_) lang::declarePublic("CP_INSERT");
    lang::setVariable("CP_INSERT", Value(true));
  }
  ~InsertScope() {
    if (had_) lang::setVariable("CP_INSERT", old_);
    else lang::releasePublic("CP_INSERT");
  }
  // A copy would restore or release CP_INSERT a second time.
  InsertScope(const InsertScope&) = delete;
  InsertScope& operator=(const InsertScope&) = delete;

 private:
  // Must stay declared before had_: members are built in this order, and the initializer of had_
  // already writes into old_.
  Value old_;
  bool had_;
};

// The binding of a key in a list of {key code, expression, ...}; nil when none.
Value bindingFor(const Value& list, long long key) {
  // Positions are 1-based and the first match wins, so a later entry for the same key has no
  // effect. The whole entry is returned; callers take the expression from its second place.
  for (std::size_t i = 1; i <= obj::len(list); ++i) {
    Value e = obj::at(list, i);
    Value k = obj::at(e, 1);
    if (k.isNumber() && k.asInt() == key) return e;
  }
  return {};
}

}  // namespace

void beep() { dialogs::Tone(1000, 1); }

std::string EmaskSle::pict() const { return elements::memberText(*this, "cPict"); }
// 0 stands for "no width set"; shownText then writes a number without a fixed format.
int EmaskSle::flg() const {
  Value v = var("nFlg");
  return v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}
int EmaskSle::komma() const {
  Value v = var("nKomma");
  return v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}
bool EmaskSle::flag(const char* name) const { return var(name).isTrue(); }

// ---- 2. the data link ----------------------------------------------------------------------

void EmaskSle::showText(const std::string& text) {
  {
    std::lock_guard lock(mutex);
    edit_.buffer = text;
    edit_.setMarks(edit_.markStart, edit_.markEnd);
  }
  // Called after the block has released the mutex, so a backend that reads the field under the
  // same lock does not block.
  gui::backend().notify(*this, "text");
}

// Besides showing the bound value this starts a new entry: gelesen_ keeps the text as read, so
// feldPruefen can tell an untouched date, and wieGetippt_ turns the stepping over fixed characters
// on again.
void EmaskSle::readIn() {
  Value v = lesenSpeichern(false, Value());
  {
    std::lock_guard lock(mutex);
    gelesen_ = v.isText() ? v.text() : std::string();
    wieGetippt_ = false;
  }
  showText(v.isText() ? v.text() : std::string());
}

// Returns the text of the buffer, not the converted value: a number field hands back "12,50", not
// 12.5.
Value EmaskSle::storeOut() {
  Value text(editBuffer());
  lesenSpeichern(true, text);
  return text;
}

// Turns a bound value into the text on the screen. lesenSpeichern also uses it to decide whether
// the user changed anything, so a change of form here also changes what counts as edited.
Value EmaskSle::shownText(const Value& v) {
  const std::string pic = pict();
  if (flag("lZeit")) return Value(timeShown(v));
  if (v.isNumber()) {
    if (germanAmount(pic)) return Value(germanAmountText(v.asDouble(), flg(), komma()));
    if (flg() <= 0) return Value(lang::numberToText(v));
    return Value(numberText(v.asDouble(), flg(), komma()));
  }
  // A real date becomes its 8-character form, such as "20240506", and then takes the same path as
  // a date held as text. Values of other types end as an empty text.
  const std::string t = v.isText() ? v.text() : v.isDate() ? lang::dtos(v.julian()) : std::string();
  if (contains(pic, "D()")) return Value(datlang(t));
  if (contains(pic, "KW()")) return Value(KWLang(t));
  // The bound text only leads to the memo; QxMemoRead fetches what is shown.
  if (contains(pic, "M()")) return lang::callFunction("QxMemoRead", {Value(t)});
  // Takes off the blanks that storing adds to fill the field width.
  return Value(textutil::rtrim(t));
}

// Both directions of the data link. Reading returns the shown text. Storing returns nil for a nil
// puffer, the shown stored value when refused, the puffer when unchanged, and otherwise the text,
// blanked if the number was too large.
Value EmaskSle::lesenSpeichern(bool store, const Value& puffer) {
  const std::string macro = elements::memberText(*this, "cMacro");
  const std::string pic = pict();
  if (!store) return shownText(boundValue(macro));
  // Refused: not editable, locked or a disabled mask; the field shows the
  // stored value again.
  bool isEditable;
  {
    // Only the flag is read under the lock; the calls below take the mutex themselves or run
    // foreign code and must not find it held.
    std::lock_guard lock(mutex);
    isEditable = editable;
  }
  if (!isEditable || flag("EingabeGesperrt") || statusOf(controller()) == 1) return lesenSpeichern(false, Value());
  if (puffer.isNil()) return Value();
  std::string text = puffer.isText() ? puffer.text() : std::string();
  // What the user did not change is never written: the text equals what the
  // bound value shows.
  const Value current = boundValue(macro);
  const Value shown = shownText(current);
  // The comparison is exact. A plain text with trailing blanks therefore counts as changed and is
  // written again, padded to the field width.
  if (shown.isText() && shown.text() == text) return puffer;

  Value value;
  // The type of the value now bound decides before the picture does: a number stays a number
  // whatever the picture says.
  if (current.isNumber()) {
    if (flag("lZeit")) {
      value = Value(timeHeldNumber(text));
    } else if (germanAmount(pic)) {
      // A text that is no amount stores 0, never a guess; leaving the field
      // says why (feldPruefen).
      const std::optional<double> amount = germanAmountOf(text);
      double v = amount.value_or(0);
      // An amount too large for nFlg and nKomma is stored as 0, and the returned text is blanked
      // to the same length.
      if (std::fabs(v) > largestNumber(flg(), komma())) {
        text.assign(text.size(), ' ');
        beep();
        v = 0;
      }
      value = Value(v);
    } else {
      // Conversion works on a copy with decimal points, "12,5" as "12.5"; the text that is
      // returned keeps its comma.
      std::string dotted = text;
      std::replace(dotted.begin(), dotted.end(), ',', '.');
      if (std::fabs(numberOf(dotted)) > largestNumber(flg(), komma())) {
        text.assign(text.size(), ' ');
        beep();
        // dotted has to follow the blanked text, or the number just refused would still be
        // converted below.
        dotted = text;
      }
      value = lang::valueOfText(dotted);
    }
    // Leading stars are fill characters: "**12" is converted again as "  12", and this result
    // replaces the one above. German amounts are left out, as germanAmountOf has already judged
    // their text.
    if (!text.empty() && text[0] == '*' && !germanAmount(pic)) {
      std::string t = text;
      std::replace(t.begin(), t.end(), '*', ' ');
      value = lang::valueOfText(t);
    }
  } else if (contains(pic, "D()")) {
    const std::string held = datkurz(text);
    // Compared in the stored form, so a date that is only written differently on the screen is not
    // stored again.
    if (current.isText() && current.text() == held) return Value(text);
    // A date field keeps a date; the texts of 8 characters stay texts.
    value = current.isDate() ? Value::date(lang::stod(held)) : Value(held);
  } else if (contains(pic, "KW()")) {
    const std::string held = KWKurz(text);
    if (current.isText() && current.text() == held) return Value(text);
    value = Value(held);
  } else if (contains(pic, "M()") || contains(pic, "MEMO(")) {
    value = Value(text);
  } else if (flag("lZeit") && current.isText()) {
    // Only a time held in 4 characters is converted; a stored text of another length takes the
    // typed text as it is.
    value = Value(current.text().size() == 4 ? timeHeldText(text) : text);
  } else {
    std::string t = contains(pic, "@!") ? lang::upperText(text) : text;
    // Fills or cuts to the field width: with nFlg 5, "AB" becomes "AB" and three blanks, "ABCDEFG"
    // becomes "ABCDE". The lower limit of 0 keeps a negative width from turning into a huge size.
    t.resize(static_cast<std::size_t>(std::max(0, flg())), ' ');
    value = Value(t);
  }
  // Memo text goes to QxMemoWrite together with the current bound value, which tells it which memo
  // is meant. A "MEMO(" picture without "M()" takes the ordinary way below.
  if (contains(pic, "M()")) {
    lang::callFunction("QxMemoWrite", {current, value});
  } else if (value.isDate()) {
    storeBoundDate(macro, value);
  } else {
    storeBound(macro, value);
  }
  return Value(text);
}

// ---- 3. format, check, refresh ----------------------------------------------------------------

void EmaskSle::eigenschaften(int nFeldLaenge) {
  // Gathers what is known of the field (members, bound value, table field), lets deriveFormat fill
  // the gaps and writes the result back. The key handler, the check and the data link read these
  // members, so this has to run before they can work with the right width and kind.
  const std::string macro = elements::memberText(*this, "cMacro");
  Format f;
  if (var("nFlg").isNumber()) f.nFlg = static_cast<int>(var("nFlg").asInt());
  if (var("nKomma").isNumber()) f.nKomma = static_cast<int>(var("nKomma").asInt());
  f.cPict = pict();
  const Value value = boundValue(macro);
  // A date (a table's D field) is entered and shown in the date form.
  if (value.isDate() && !contains(f.cPict, "D()")) f.cPict = f.cPict.empty() ? "D()" : f.cPict + " D()";
  std::optional<FieldShape> shape;
  const std::size_t arrow = macro.find("->");
  // "KUNDE->NAME" is split into table "KUNDE" and field "NAME". A macro starting with "FCT=" is
  // skipped, as an arrow in it need not name a field.
  if (arrow != std::string::npos && macro.compare(0, 4, "FCT=") != 0) shape = tableField(macro.substr(0, arrow), macro.substr(arrow + 2));
  bool exact = false;
  // The setting is looked up only for pictures that begin with "P()"; otherwise exact stays false.
  // A missing or non-array aINIFirma also leaves it false.
  if (f.cPict.compare(0, 3, "P()") == 0) {
    Value ini;
    if (lang::tryGetVariable("aINIFirma", ini) && ini.isArray())
      exact = textutil::upperAscii(textutil::trim(INIFindUpper(ini, Value("PARAMETER"), "PASSWORT-EXACT"))) == "ON";
  }
  deriveFormat(f, value, shape, nFeldLaenge, exact);
  setVar("lNummerisch", Value(f.lNummerisch));
  // nFlg is read without a test, so deriveFormat must leave it set. nKomma may stay open, and the
  // member then keeps its value.
  setVar("nFlg", Value(*f.nFlg));
  if (f.nKomma) setVar("nKomma", Value(*f.nKomma));
  if (f.bufferLength > 0) setBufferLength(f.bufferLength);
  setVar("lZeit", Value(f.lZeit));
  setVar("lFestWert", Value(f.lFestWert));
  setVar("cPict", Value(f.cPict));
  // The code counts at the start or after a blank, so a date code or another picture may stand
  // before it. unReadable is only ever switched on here.
  if (f.cPict.compare(0, 3, "P()") == 0 || contains(f.cPict, " P()")) {
    std::lock_guard lock(mutex);
    unReadable = true;
  }
}

// Returns 0 when the entry may stand and 1 when not. The branches complete the text and show it;
// only dates and weeks store it here as well, while the others leave storing to the caller.
int EmaskSle::feldPruefen() {
  const std::string pic = pict();
  const std::string text = editBuffer();
  if (flag("lZeit")) {
    showText(completeTime(text));
    return 0;
  }
  if (flag("lNummerisch") && germanAmount(pic)) {
    const std::optional<double> amount = germanAmountOf(text);
    // Returns before the buffer is touched, so the wrong text stays for correction and
    // cEingabeFehler carries the reason. A later good amount clears the message.
    if (!amount) {
      setVar("cEingabeFehler", Value("\"" + textutil::trim(text) +
                                     "\" ist kein Betrag: bitte mit Komma eingeben, z. B. 1.190,00 oder 1190,00"));
      return 1;
    }
    setVar("cEingabeFehler", Value());
    showText(germanAmountText(*amount, flg(), komma()));
    return 0;
  }
  if (flag("lNummerisch")) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    showText(numberText(numberOf(t), flg(), komma()));
    return 0;
  }
  if (contains(pic, "D()")) {
    {
      std::lock_guard lock(mutex);
      // A date the user did not touch is neither completed nor judged again.
      if (text == gelesen_) return 0;
    }
    bool invalid = false;
    const std::string held = completeDate(text, workingDate(), invalid);
    // Show first, then store: storeOut takes its text from the buffer. This also happens with an
    // invalid date; the result 1 reports it to the caller.
    showText(datlang(held));
    storeOut();
    return invalid ? 1 : 0;
  }
  if (contains(pic, "KW()")) {
    showText(KWLang(completeWeek(text, workingDate())));
    storeOut();
    return 0;
  }
  return 0;
}

bool EmaskSle::feldLaengeUeberschritten(const std::string& text) {
  // An amount is measured in the form plainAmountText gives it, not as typed.
  return lengthExceeded(germanAmount(pict()) ? plainAmountText(text) : text, flg(), komma());
}

void EmaskSle::reFresh() {
  // An editable field only needs Refresh_Feld. One that is not editable is made so on trial, and
  // the state reported back decides whether it stays that way.
  bool isEditable;
  {
    std::lock_guard lock(mutex);
    isEditable = editable;
  }
  if (isEditable) {
    Refresh_Feld(self(), false, nullptr);
    return;
  }
  {
    std::lock_guard lock(mutex);
    editable = true;
  }
  // -1 remains if Refresh_Feld reports nothing; that is treated like state 1, and the field goes
  // back to not editable.
  int state = -1;
  Refresh_Feld(self(), false, &state);
  if (state == -1 || state == 1) {
    std::lock_guard lock(mutex);
    editable = false;
    return;
  }
  // From here on the field is editable. configure comes before readIn, so the value is read into
  // the finished set-up.
  lang::ArgList none{};
  configure(none);
  // A field that was hidden and may be entered (or shown) again comes back
  // with its labels: the refresh above found it editable already and so
  // did not show it.
  if (state == 0 || state == 3) {
    obj::call(self(), "show");
    const Value subs = obj::member(self(), "aUnterOBJ");
    // Entries of aUnterOBJ that are no objects are passed over.
    if (subs.isArray())
      for (const Value& u : subs.arr().items)
        if (u.isObject()) obj::call(u, "show");
  }
  readIn();
}

void EmaskSle::partKey(long long key) {
  // Takes the keys no branch of editKey wanted. Caret keys and copying also work in a field that
  // is not editable; changes do not. The backend is told after the lock has ended.
  bool changed = false;
  {
    std::lock_guard lock(mutex);
    const int k = static_cast<int>(key);
    const bool editing = k != kLeft && k != kRight && k != kHome && k != kEnd && k != kCtrlC;
    if (editable || !editing) {
      if (char c = charOf(key)) {
        if (editable) {
          edit_.insert(std::string(1, c));
          changed = true;
        }
      } else {
        // The order matters: the key must reach edit_ even if it only moves the caret, and only an
        // editing key may report a changed text.
        changed = edit_.key(k) && editing;
      }
    }
  }
  if (changed) gui::backend().notify(*this, "text");
}

void EmaskSle::onRole(gui::Slot s, const Value& mp1, const Value& mp2) {
  // Every key goes to the application first (the keyboard slot); the part
  // edits nothing on its own.  The context menu of the edit control is
  // swallowed: the field's own menu comes with the right-button event.
  if (s == gui::Slot::RbClick || s == gui::Slot::HandleOsEvent) return;
  Part::onRole(s, mp1, mp2);
}

void EmaskSle::dumpState(std::string& out) const { Sle::dumpState(out); }

// ---- 4. the key handler ------------------------------------------------------------------------

Value EmaskSle::keyBoardSteuerung(long long nLastKey) {
  // One key passes through here in stages: guards, choice of the first branch that fits, leaving
  // or storing, caret step, and last the expression in UPR_NachZeichen. start, end and buffer are
  // copies taken before the key; the branches change the field through showText and setMarked.
  const Value me = self();
  const Value ctl = controller();
  int start, end;
  marks(start, end);
  std::string buffer = editBuffer();
  const std::string pic = pict();
  const bool datum = contains(pic, "D()");
  const int nflg = flg();
  long long key = nLastKey;
  // The caret move relative to start. It is applied after storing, so the branches only add to it.
  int step = 0;
  bool leave = false;
  Value action;

  // While lEvent is false the field is deaf: the scopes below use this to drop keys that arrive
  // while expressions run.
  if (!flag("lEvent") || obj::member(ctl, "okStopEingabe").isTrue()) return me;
  // The note on a stepped-over literal is good for exactly one key. It is taken here, after the
  // guard, so an ignored key does not use it up.
  literalJetzt_ = std::exchange(literalWeiter_, 0);

  // Fixed characters of the picture fill an empty buffer.
  if (flag("lFestWert") && blank(buffer)) {
    // With nFlg 7 and picture 9999/99 the buffer becomes four blanks, the slash and two blanks.
    // This is the local copy; it reaches the screen only if an editing branch shows it.
    buffer.assign(static_cast<std::size_t>(std::max(0, nflg)), ' ');
    for (int i = 0; i < nflg && i < static_cast<int>(pic.size()); ++i)
      if (!isTemplateChar(pic[static_cast<std::size_t>(i)])) buffer[static_cast<std::size_t>(i)] = pic[static_cast<std::size_t>(i)];
  }
  if (flag("Rot")) {
    setColorBG(maskColour(obj::member(ctl, "nFocusFarbe")));
    setVar("Rot", Value(false));
  }
  // "1,30" or "1.30" is thus entered as "1:30". Only key is changed; nLastKey keeps the original
  // for the calls on leaving.
  if (flag("lZeit") && (key == ',' || key == '.')) key = ':';

  const bool locked = flag("EingabeGesperrt");
  const int status = statusOf(ctl);
  Value own = bindingFor(var("aKeyboard"), key);
  Value maskBinding = bindingFor(obj::member(ctl, "aKeyboard"), key);
  bool editableNow;
  {
    std::lock_guard lock(mutex);
    editableNow = editable;
  }
  const int n = rtrimLen(buffer);

  // The field's own binding needs a field open for entry and goes before the mask's. The mask's
  // binding also works in a locked field.
  if (!locked && status != 1 && own.isArray()) {
    setVar("LetzterWert", Value());
    action = obj::at(own, 2);
    leave = true;
  } else if (maskBinding.isArray()) {
    setVar("LetzterWert", Value());
    action = obj::at(maskBinding, 2);
    leave = true;
  } else if (isLeaveKey(key)) {
    obj::setMember(ctl, "oLastNachFeld", Value());
    gui::GuiThread& t = gui::GuiThread::current();
    // Keys typed ahead are thrown away on leaving, except in status 5, so they do not arrive at
    // the field reached next.
    if (t.peekCode() == gui::ev::kKeyboard && status != 5) t.clearKeyboard();
    action = var("UPR_NachEingabe");
    leave = true;
  } else if (key == kEsc && !escapeOff()) {
    // Esc only marks the form as ended; leave stays false, so the text is stored below without the
    // leaving steps. When escapeOff says so, the key goes on to the later branches.
    lang::setVariable("n_lkey", Value(27));
    obj::setMember(obj::member(ctl, "oProjekt"), "Ende", Value(true));
  } else if (caretKey(key, start, end, buffer, n, step, datum)) {
    // moved or marked
  } else if (!editableNow || locked || status == 1) {
    // dropped
  } else {
    EditOutcome o = editKey(key, start, end, buffer, step, datum);
    // Both early returns skip storing, the caret step and UPR_NachZeichen: either the character
    // was refused or a nested call has already done all this.
    if (o == EditOutcome::ReturnNil) return Value();
    if (o == EditOutcome::ReturnSelf) return me;
    if (o == EditOutcome::NotTaken) {
      // F10 is never passed to the part.
      if (key != kF10) partKey(key);
    }
  }

  if (leave) {
    lang::setVariable("n_lkey", lang::callFunction("AlteFunktionsTasten", {Value(nLastKey)}));
    long long result;
    {
      // The field stays deaf while the action runs and the text is stored; keys sent to this
      // handler by the action itself are dropped as well.
      MemberScope deaf(me, "lEvent", false, true);
      result = NachEingabe_Feld(me, action, true, Value());
      storeOut();
    }
    if (result == 0 || result == 3) {
      // On 2 the user stays in the field, ready to type anew: number and time fields get the caret
      // at 1, where the next character replaces everything, and other fields get their whole text
      // marked, which the next character replaces too.
      if (mussFeldCheck(me, true, true) == 2) {
        const int m = rtrimLen(editBuffer());
        if (flag("lNummerisch") || flag("lZeit")) setMarked(1, 1);
        else setMarked(1, m + 1);
      } else {
        // The mask moves on by the key as it was pressed, so GoEdit gets nLastKey.
        lang::ArgList a{me, Value(nLastKey)};
        lang::objectCall(ctl, "GoEdit", a);
      }
    }
  } else {
    // Every key that does not leave stores at once, so the bound value follows the typing.
    storeOut();
  }
  if (step != 0) {
    // Counted from the caret before the key: a second day digit at position 2 gives step 2 and
    // puts the caret on 4.
    start += step;
    setMarked(start, start);
  }
  if (hasNachZeichen() && start > 0) {
    lang::PrivateScope scope;
    // The expression finds this field under oEingabeFeld; the name goes away with the scope.
    lang::declarePrivate("oEingabeFeld", me);
    MemberScope deaf(me, "lEvent", false, true);
    Value x = lang::eval(elements::memberText(*this, "UPR_NachZeichen"));
    (void)x;
  }
  return me;
}

bool EmaskSle::escapeOff() const {
  Value form = obj::member(controller(), "oProjekt");
  Value ini = obj::member(form, "aProjINI");
  if (!ini.isArray()) return false;
  // Blanks and case do not matter, so " off " switches Esc off too. Without the ini array Esc
  // stays active.
  return textutil::upperAscii(textutil::trim(INIFindUpper(ini, Value("HAUPTMASKE"), "EMASK-ESCAPE"))) == "OFF";
}

bool EmaskSle::hasNachZeichen() const {
  Value v = var("UPR_NachZeichen");
  return v.isText() && !v.text().empty();
}

// Returns true if the key was a caret, mark, copy or insert key. It never changes the text, which
// is why the handler calls it before asking whether the field is editable. Moves by one place come
// back in step; jumps set the marks directly.
bool EmaskSle::caretKey(long long key, int start, int end, const std::string& buffer, int n, int& step, bool datum) {
  const std::string pic = pict();
  const int nflg = flg();
  auto picAt = [&](int p) -> char {
    // Positions outside the picture read as a blank, which counts as a free place and not as a
    // fixed character.
    return p >= 1 && p <= static_cast<int>(pic.size()) ? pic[static_cast<std::size_t>(p - 1)] : ' ';
  };
  auto literal = [&](int p) { return std::string_view("X9!0 ").find(picAt(p)) == std::string_view::npos; };
  // 1-based position of the first blank at or after p (0: none).
  auto blankFrom = [&](int p) -> int {
    if (p < 1) p = 1;
    std::size_t q = p - 1 < static_cast<int>(buffer.size()) ? buffer.find(' ', static_cast<std::size_t>(p - 1)) : std::string::npos;
    return q == std::string::npos ? 0 : static_cast<int>(q) + 1;
  };
  // 1-based position of the last blank at or before p (1: none).
  auto blankUpTo = [&](int p) -> int {
    for (int i = std::min(p, static_cast<int>(buffer.size())); i >= 1; --i)
      if (buffer[static_cast<std::size_t>(i - 1)] == ' ') return i;
    return 1;
  };
  switch (key) {
    case kRight:
      step = 1;
      // Skips a fixed character: in 9999/99 the caret goes from 4 over the slash at 5 to 6.
      if (flag("lFestWert") && start + 1 <= nflg && literal(start + 1)) step = 2;
      // Leaves a marked text behind its end: marked from 1 with 5 characters, the caret lands on
      // 6. This replaces the literal step set above.
      if (!datum && start < end) step = n;
      return true;
    case kLeft:
      step = -1;
      // The way back over the slash, from 6 to 4. A fixed character at position 1 is not skipped,
      // as no place lies before it.
      if (flag("lFestWert") && start - 1 > 1 && literal(start - 1)) step = -2;
      return true;
    case kHome: setMarked(1, 1); return true;
    case kEnd: setMarked(n + 1, n + 1); return true;
    case kIns: {
      // Toggles the mode for all fields that read CP_INSERT and keeps a marker file in the temp
      // folder in step with it: written when on, erased when off.
      const bool on = !insertMode();
      if (!lang::variableExists("CP_INSERT")) lang::declarePublic("CP_INSERT");
      lang::setVariable("CP_INSERT", Value(on));
      const std::string marker = tempFolder() + "QXINSERT.ON";
      if (on) lang::callFunction("strfile", {Value("An"), Value(marker), Value(false)});
      else lang::callFunction("QxFErase", {Value(marker)});
      return true;
    }
    // start stays as the anchor and only the other end moves, so end may lie before start. Code
    // that uses the marks has to order them first.
    case kShiftHome: setMarked(start, 1); return true;
    case kShiftEnd: setMarked(start, nflg + 1); return true;
    case kShiftRight: setMarked(start, end + 1); return true;
    case kShiftLeft: setMarked(start, end - 1); return true;
    case kCtrlShiftRight: setMarked(start, blankFrom(end + 1)); return true;
    case kCtrlRight: {
      int p = blankFrom(end + 1);
      // In "AB CD" the caret goes from 1 to the blank at 3; from 4 no blank follows, so it goes to
      // 6, behind the text.
      if (p == 0) p = n + 1;
      setMarked(p, p);
      return true;
    }
    case kCtrlLeft: {
      // The counterpart: in "AB CD" the caret goes from 6 to the blank at 3, and from there to 1,
      // as no blank lies before it.
      const int p = blankUpTo(start - 1);
      setMarked(p, p);
      return true;
    }
    case kCtrlShiftLeft: setMarked(blankUpTo(start - 1), end); return true;
    case kCtrlA: setMarked(1, n + 1); return true;
    case kCtrlC:
      copyMarked();
      // Takes the mark off after copying, so the next character does not replace the copied text.
      setMarked(start, start);
      return true;
    default: return false;
  }
}

// ---- 5. the editing branches ----------------------------------------------------------------------

void EmaskSle::pushUndo(const std::string& buffer) {
  Value list = var("aCTRL_Z");
  if (!list.isArray()) {
    list = Value::newArray();
    setVar("aCTRL_Z", list);
  }
  auto& items = list.arr().items;
  items.push_back(Value(buffer));
  // Keeps the last ten states; the eleventh pushes out the oldest. Cut and paste save the buffer
  // here before changing it, typing does not, so Ctrl+Z steps back over those two.
  if (items.size() > 10) items.erase(items.begin());
}

// The branches are tried in order and the first that fits ends the search, so their order is part
// of the behaviour. Done lets the handler store and move the caret by step, the two Return
// outcomes end the key at once, and NotTaken hands it to partKey.
EmaskSle::EditOutcome EmaskSle::editKey(long long key, int start, int end, std::string& buffer, int& step, bool datum) {
  const Value me = self();
  const Value ctl = controller();
  const std::string pic = pict();
  const int nflg = flg();
  const bool fest = flag("lFestWert"), numeric = flag("lNummerisch"), zeit = flag("lZeit");
  const bool password = contains(pic, "P()");
  const char ch = charOf(key);
  auto forgetLastNach = [&] { obj::setMember(ctl, "oLastNachFeld", Value()); };
  auto picAt = [&](int p) -> char {
    return p >= 1 && p <= static_cast<int>(pic.size()) ? pic[static_cast<std::size_t>(p - 1)] : ' ';
  };

  // 1. Increment.
  if (pic.size() >= 2 && pic.compare(pic.size() - 2, 2, "/+") == 0 && ch == '+') {
    // The plus is a command here and never enters the text. The size test comes first because
    // size() - 2 would wrap on a shorter picture.
    buffer = StringPlus(buffer, "+");
    showText(buffer);
    return EditOutcome::Done;
  }
  // 2. One day later or earlier.
  if ((ch == '+' || ch == '-') && datum) {
    // Has to come before the character branch, where a date field refuses plus and minus with a
    // beep.
    buffer = dateStep(buffer, ch == '+' ? 1 : -1);
    showText(buffer);
    return EditOutcome::Done;
  }
  // 3. Replace the marked text.
  if (start != end && (key == kDel || key == kBackspace || ch != 0)) {
    // The end is exclusive: in "ABCDE" the marks 2 and 4, in either order, remove B and C. Blanks
    // are added behind, so the rest moves left without the buffer getting shorter.
    const int from = std::min(start, end), to = std::max(start, end);
    if (from - 1 < static_cast<int>(buffer.size())) buffer.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
    buffer.append(static_cast<std::size_t>(to - from + 1), ' ');
    showText(buffer);
    // The mark must be gone before the nested call below; otherwise that call would come into this
    // branch again without end.
    setMarked(from, from);
    forgetLastNach();
    if (ch != 0) {
      // The character is typed once more in place, in insert mode, now:
      // posting it would let keys typed meanwhile overtake it.
      InsertScope insert;
      keyBoardSteuerung(key);
      // The nested call has stored the text and moved the caret; carrying on here would do it
      // twice.
      return EditOutcome::ReturnSelf;
    }
    return EditOutcome::Done;
  }
  // 4. Cut.
  if (key == kCtrlX) {
    pushUndo(buffer);
    cutMarked();
    return EditOutcome::Done;
  }
  // A password is shown without the padding that Del and Backspace add; other fields keep it.
  auto showEdited = [&] { showText(password ? textutil::rtrim(buffer) : buffer); };
  // 5. Del.
  if (key == kDel) {
    if (datum) {
      if (start - 1 < static_cast<int>(buffer.size())) buffer.erase(static_cast<std::size_t>(start - 1), 1);
      buffer += ' ';
      // When only the dots of a date are left, they go too, and the field becomes 10 blanks.
      std::string digits = buffer;
      digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
      if (blank(digits)) buffer.assign(10, ' ');
    } else if (fest) {
      // With a fixed picture the place is only blanked. Pulling the rest to the left would move
      // the fixed characters from their places.
      putAt(buffer, start, ' ');
    } else {
      if (start - 1 < static_cast<int>(buffer.size())) buffer.erase(static_cast<std::size_t>(start - 1), 1);
      buffer += ' ';
    }
    showEdited();
    setMarked(start, end);
    forgetLastNach();
    return EditOutcome::Done;
  }
  // 6. Backspace.
  if (key == kBackspace && start > 1) {
    if (fest) {
      putAt(buffer, start - 1, ' ');
    } else {
      // Removes the character before the caret: "ABC" with the caret on 3 becomes "AC". At
      // position 1 this branch is not entered.
      if (start - 2 < static_cast<int>(buffer.size())) buffer.erase(static_cast<std::size_t>(start - 2), 1);
      buffer += ' ';
    }
    showEdited();
    step = -1;
    forgetLastNach();
    return EditOutcome::Done;
  }
  // 7. Character filter of time and number fields.
  if (zeit && (ch == 0 || std::string_view("0123456789.,:").find(ch) == std::string_view::npos)) return EditOutcome::Done;
  // A ch of 0 ends here as well, so keys without a character, such as Ctrl+V or Ctrl+Z, do not
  // reach the later branches in number and time fields.
  if (numeric && !zeit && (ch == 0 || std::string_view("0123456789.,-").find(ch) == std::string_view::npos))
    return EditOutcome::Done;
  // 8. The first position of number and time fields replaces the content.
  if ((numeric || zeit) && start == 1) {
    // ch can't be 0 here because of the filters above. With nFlg 8 a typed 5 leaves "5" and seven
    // blanks, and the caret goes to 2.
    showText(std::string(1, ch) + std::string(static_cast<std::size_t>(std::max(0, nflg - 1)), ' '));
    step = 1;
    return EditOutcome::Done;
  }
  // 9. Characters.
  if (ch != 0) {
    // the literal the field stepped over after the last character, typed
    // by the clerk too ("06.05.2024", "2024/05"): taken as typed, once
    if (literalJetzt_ == start && start > 1 && ch == (datum ? '.' : picAt(start - 1))) return EditOutcome::Done;
    if (contains(pic, "J()") && std::string_view("nNjJ ").find(ch) == std::string_view::npos) {
      beep();
    } else if (datum) {
      if (std::string_view(" .1234567890").find(ch) == std::string_view::npos) {
        beep();
        // Ends the key without storing or moving the caret.
        return EditOutcome::ReturnNil;
      }
      if (start == 3 || start == 6) {
        putAt(buffer, start, '.');
        step += 1;
      } else if (ch == '.') {
        completeDateDot(buffer, start, step);
      } else {
        // Inserting is limited to the year. In the day and month it would push the dots out of
        // positions 3 and 6.
        if (insertMode() && start > 6) insertAt(buffer, start, ch);
        else putAt(buffer, start, ch);
        if (start == 2 || start == 5) {
          step += 1;
          // After "06" the caret stands on 4, behind the dot. If the next key is a dot typed at 4,
          // the test at the top of this branch swallows it.
          literalWeiter_ = start + 2;
        }
      }
      showText(firstN(buffer, nflg));
      step += 1;
    } else {
      // At a '?' of the picture nothing is written; the caret only moves on.
      if (picAt(start) != '?') {
        // A fixed character of the picture typed ahead of its place
        // ("05/2024" in a 9999/99 field): the rest of this entry goes where
        // it is typed, and the field keeps the text as typed for the
        // program to read.
        auto frei = [](char p) { return std::string_view("X9!0 ").find(p) != std::string_view::npos; };
        // Example "05/2024" in 9999/99: the slash comes at position 3, a free place, and the
        // search finds it in the picture at 5, so wieGetippt_ is set. It stays set until readIn.
        if (fest && !zeit && frei(picAt(start)) && !frei(ch))
          for (int p = start + 1; p <= nflg && !wieGetippt_; ++p) wieGetippt_ = picAt(p) == ch;
        char c = ch;
        if (picAt(start) == '!') c = lang::upperText(std::string(1, c))[0];
        // A fixed picture is always overwritten, for inserting would shift its fixed characters.
        if (insertMode() && !fest) insertAt(buffer, start, c);
        else putAt(buffer, start, c);
        if (numeric && !zeit && feldLaengeUeberschritten(buffer)) {
          // Only the local buffer holds the extra character so far. Returning before showText
          // leaves the field and the stored value as they were.
          beep();
          return EditOutcome::ReturnSelf;
        }
        showText(firstN(buffer, nflg));
        if (fest && !zeit && !wieGetippt_ && start + 1 <= nflg &&
            std::string_view("X9!0 ").find(picAt(start + 1)) == std::string_view::npos) {
          step += 1;
          // In 9999/99 the digit at 4 puts the caret on 6; a slash typed there matches the picture
          // at 5 and is dropped once.
          literalWeiter_ = start + 2;
        }
      }
      step += 1;
    }
    forgetLastNach();
    return EditOutcome::Done;
  }
  // 10. The calendar.
  if (key == kF7 && datum) {
    // The calendar gets this field itself, to work on it directly, and opens only if the mask file
    // is found.
    if (lang::callFunction("Qxfile", {Value("QXPROJEKT_KALENDER.MSK")}).isTrue())
      lang::callFunction("QxKalender", {Value(editBuffer()), me});
    return EditOutcome::Done;
  }
  // 11. Undo.
  if (key == kCtrlZ && obj::len(var("aCTRL_Z")) > 0) {
    // The length test before it makes sure a list is there, since aCTRL_Z starts as nil.
    auto& items = var("aCTRL_Z").arr().items;
    Value last = items.back();
    items.pop_back();
    showText(last.isText() ? last.text() : std::string());
    return EditOutcome::Done;
  }
  // 12. Paste.
  if (key == kCtrlV && !contains(pic, "J()") && !datum && !numeric) {
    const std::string clip = gui::clipboardText();
    if (!clip.empty()) {
      // Saved before the marked text goes, so one Ctrl+Z brings back both the marked text and the
      // state before pasting.
      pushUndo(buffer);
      if (start != end) {
        const int from = std::min(start, end), to = std::max(start, end);
        if (from - 1 < static_cast<int>(buffer.size())) buffer.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
        buffer.append(static_cast<std::size_t>(to - from + 1), ' ');
        start = from;
      }
      std::string text = textutil::rtrim(clip);
      // Several lines are joined into one without a separator.
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
      step = static_cast<int>(text.size());
      // Kept within the buffer, as substr throws for a start behind the end.
      const std::size_t at = std::min(buffer.size(), static_cast<std::size_t>(std::max(0, start - 1)));
      // Pasting inserts whatever CP_INSERT says: "xy" at position 3 of "ABCD" gives "ABxyCD", cut
      // to nFlg when shown.
      buffer = buffer.substr(0, at) + text + buffer.substr(at);
      gui::GuiThread::current().setFocus(ref());
      showText(textutil::rtrim(firstN(buffer, nflg)));
    }
    return EditOutcome::Done;
  }
  if (key == kF10) return EditOutcome::Done;
  return EditOutcome::NotTaken;
}

void EmaskSle::completeDateDot(std::string& b, int start, int& step) {
  // A dot typed in a date completes the part it closes, using the working date in the form
  // dd.mm.yyyy. The caller adds one more to step, so the caret lands on 4, 7 or 11. Three dots in
  // an empty field give the whole working date.
  const std::string today = workingDate();
  auto s = [&](int from, int n) {
    std::string t = b;
    if (static_cast<int>(t.size()) < 10) t.resize(10, ' ');
    return from - 1 < static_cast<int>(t.size()) ? t.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)) : std::string();
  };
  auto rest = [&](int from) {
    return from - 1 < static_cast<int>(b.size()) ? b.substr(static_cast<std::size_t>(from - 1)) : std::string();
  };
  switch (start) {
    case 1:
      // A blank day is filled in, and the month and year already there are kept.
      if (blank(s(1, 2))) b = today.substr(0, 2) + "." + rest(4);
      step += 2;
      break;
    case 2:
      // One digit and a dot: "6." becomes "06." and the caret goes to 4.
      b = "0" + s(1, 1) + "." + s(4, 2) + "." + rest(7);
      step += 1;
      break;
    case 4:
      if (blank(s(4, 2))) b = s(1, 2) + "." + today.substr(3, 2) + "." + rest(7);
      step += 2;
      break;
    case 5:
      // The same for the month: "06.5." becomes "06.05." and the caret goes to 7.
      b = s(1, 2) + ".0" + s(4, 1) + "." + rest(7);
      step += 1;
      break;
    case 7:
      // The year is filled in only if nothing follows the second dot; one already begun is kept.
      if (rtrimLen(b) == 6) b = s(1, 6) + today.substr(6, 4);
      step += 3;
      break;
    default: break;
  }
}

// ---- 5b. the context menu -------------------------------------------------------------------------

void EmaskSle::rechteMausMenu() {
  // Each item posts control keys to the field, whose key handler does the
  // work; the texts are code page 850 ("\x81" is the u with diaeresis).
  struct Entry {
    const char* caption;
    std::vector<long long> keys;
  };
  std::vector<Entry> entries = {
      {"Einf\x81gen \tCTRL+V", {kCtrlV}},
      {"Kopieren \tCTRL+C", {kCtrlC}},
      {"Ausschneiden \tCTRL+X", {kCtrlX}},
      {"Alles markieren \tCTRL+A", {kCtrlA}},
      {"Alles markieren und kopieren", {kCtrlA, kCtrlC}},
      {"Alles markieren und ausschneiden", {kCtrlA, kCtrlX}},
  };
  // Offered only when there is a state to go back to.
  if (obj::len(var("aCTRL_Z")) > 0) entries.push_back({"Zuletzt \tCTRL+Z", {kCtrlZ}});
  // Without keys its block posts nothing.
  entries.push_back({"Abbrechen", {}});
  auto menu = gui::newOf<gui::Menu>("GuiMenu");
  lang::ArgList a{self(), Value(), Value::array({Value(0), Value(0)}), Value::array({Value(0), Value(0)})};
  menu->init(a.args());
  menu->create();
  // The menu's blocks hold the field weakly: if it has gone when an item is chosen, nothing is
  // posted.
  std::weak_ptr<gui::Part> field = ref();
  for (const Entry& e : entries) {
    // Each block gets its own copy, as the list of entries is local. The keys are posted in order,
    // so "mark all" takes effect before the copy or cut that follows.
    std::vector<long long> keys = e.keys;
    Value block(lang::makeBlock([field, keys](Args&) {
      if (gui::PartRef f = field.lock())
        for (long long k : keys) f->post(gui::ev::kKeyboard, Value(k));
      return Value();
    }));
    menu->addItem(Value::array({Value(e.caption), block}));
  }
  menu->popUp();
  menu->destroy();
}

// ---- 6. the class -------------------------------------------------------------------------------

namespace {

#define EMASK_SLE_MEMBERS                                                                                 \
  "cPict", "nFlg", "nKomma", "lNummerisch", "lZeit", "lFestWert", "UPR_NachZeichen", "InhaltvorEingabe", "aMarked", \
      "aCTRL_Z", "cEingabeFehler"

// The cast is unchecked; callers must pass an EMASK_SLE object.
EmaskSle& sle(lang::Object& o) { return static_cast<EmaskSle&>(o); }

void build() {
  lang::ClassBuilder<EmaskSle> b("EMASK_SLE", "QXVYKBASICS");
  b.parent("GuiSle");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {EMASK_SLE_MEMBERS}) b.var(n);
  b.method("init", [](EmaskSle& e, Args& a) {
    e.init(a);
    initProtocol(e);
    // The defaults follow init and initProtocol. nFlg and nKomma start as nil, not 0, so that
    // eigenschaften can tell "not given" from a width of 0.
    e.setVar("cPict", Value(""));
    e.autoKeyboard = false;
    for (const char* n : {"lNummerisch", "lZeit", "lFestWert"}) e.setVar(n, Value(false));
    for (const char* n : {"nFlg", "nKomma", "UPR_NachZeichen", "InhaltvorEingabe", "aMarked"}) e.setVar(n, Value());
    // The way of each key into the field: the block takes the key from the first argument and the
    // part from the third, and ignores keys that are no numbers.
    e.setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([](Args& a) {
                if (gui::PartRef p = gui::partOf(a[2]))
                  if (a[0].isNumber()) sle(*p).keyBoardSteuerung(a[0].asInt());
                return Value();
              })));
    // The part calls its link with the text alone (storing) or with nothing
    // (reading), so the link knows its field itself.
    std::weak_ptr<gui::Part> field = e.ref();
    // Held weakly because the field itself stores this block; a strong reference would form a ring
    // and keep the field alive for good. Nil or no argument means reading.
    Value link(lang::makeBlock([field](Args& a) {
      gui::PartRef p = field.lock();
      if (!p) return Value();
      return sle(*p).lesenSpeichern(a.size() > 0 && !a[0].isNil(), a[0]);
    }));
    {
      std::lock_guard lock(e.mutex);
      e.dataLink = link;
    }
    installFocusSlots(e);
    return e.self();
  });
  b.method("create", [](EmaskSle& e, Args& a) {
    e.autoKeyboard = false;
    // Decided before create by the type of the bound value, not by the picture.
    if (boundValue(elements::memberText(e, "cMacro")).isNumber()) e.align = 2;
    e.create(a);
    return e.self();
  });
  b.method("keyboard", [](EmaskSle& e, Args& a) {
    e.onRole(gui::Slot::Keyboard, a[0], a[1]);
    return e.self();
  });
  b.method("ReFresh", [](EmaskSle& e, Args&) {
    e.reFresh();
    return e.self();
  });
  b.method("Eigenschaften", [](EmaskSle& e, Args& a) {
    e.eigenschaften(a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 0);
    return e.self();
  });
  b.method("KeyBoardSteuerung", [](EmaskSle& e, Args& a) {
    return e.keyBoardSteuerung(a[0].isNumber() ? a[0].asInt() : 0);
  });
  b.method("LesenSpeichern", [](EmaskSle& e, Args& a) { return e.lesenSpeichern(a[0].isTrue(), a[1]); });
  b.method("FeldPruefen", [](EmaskSle& e, Args&) { return Value(e.feldPruefen()); });
  b.method("FeldLaengeUeberschritten", [](EmaskSle& e, Args& a) {
    return Value(e.feldLaengeUeberschritten(a[0].isText() ? a[0].text() : std::string()));
  });
  b.method("HandleOSEvent", [](EmaskSle& e, Args& a) {
    // The answer goes back through the fourth argument, by reference, not through the return
    // value.
    a.ref(3) = Value(true);
    return e.self();
  });
  b.method("RechteMausMenu", [](EmaskSle& e, Args&) {
    e.rechteMausMenu();
    return e.self();
  });
  b.method("setData", [](EmaskSle& e, Args& a) {
    // A given value is only shown, not stored, and one that is no text empties the field. Without
    // a value the bound value is read again.
    if (a.size() > 0 && !a[0].isNil()) e.showText(a[0].isText() ? a[0].text() : std::string());
    else e.readIn();
    return Value(e.editBuffer());
  });
  // Not a plain read: the text is stored in the bound value before it is returned.
  b.method("getData", [](EmaskSle& e, Args&) { return e.storeOut(); });
  b.classMethod("INITCLASS", [](Args&) { return Value(); });
  b.build();
}

elements::ElementClass& theClass() {
  // Made on the first call and kept, so there is one EMASK_SLE class however often it is asked
  // for.
  static elements::ElementClass c(build);
  return c;
}

}  // namespace

const lang::ClassDef& emaskSleClass() { return theClass().get("EMASK_SLE"); }

}  // namespace qx::fields

QX_FUNCTION(EMASK_SLE) { return qx::fields::emaskSleClass().classObject(); }
