// The type-ahead search window: a small generated form with one entry field
// over the first browser of the running form.  While the user types, the
// field's after-character hook records the text and the time; the form's
// periodic start expression seeks the text in the browser's sort column
// once 350 ms passed without a key, and ends the form 10 s after the last
// one.  Return and Tab seek at once and end it; Esc, or a search that leaves
// the table at its end, puts the browser back on its record.
//
// State aAutoSeek of the browser: {column, typed text, text sought last,
// time of the last key or seek in ms (0 = no search under way), mode}.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::browser {

namespace {

constexpr const char* kSearchForm[] = {
    "QxEingabe",
    "",
    "[HAUPTMASKE]",
    "Version     = \"2013.01\"",
    "PosSize     = {{0,0},{60,2.5},\"/H/V\"}",
    "Schrift     = QxProjekt_Touch(\"Schrift\",17)",
    "",
    ":TaskList        =.f.",
    ":titleBar        =.f.",
    ":maxButton       =.f.",
    ":minButton       =.f.",
    "FocusFarbe       = 6",
    ":VerAenderbar    = .f.",
    "start            = {50,.f.,\"Browser_AutoSeekLoop(.f.)\"}",
    "[EINGABEFELD]",
    "OBJEKT      = \"EM_SLE\"",
    "PosSize     = {{7,0},{49,1},\"/V\"}",
    "EINGABEFELD = cSuchFeld",
    "OBJ-L       = {'\"Suche\"',6}",
    ":nflg       = 50",
    ":cPict      = \"@!\"",
    "keyboard    = {xbeK_RETURN,'{Browser_AutoSeekLoop(.t.),oProjekt:Ende:=.t.}'}",
    "keyboard    = {xbeK_TAB,'{Browser_AutoSeekLoop(.t.),oProjekt:Ende:=.t.}'}",
    ":UPR_NachZeichen = \"Browser_AutoSeekSetFeld()\"",
    ":aMarked = if(len(trim(cSuchFeld))=1,{2,2},nil)",
    "[BEENDEN]",
    "OBJEKT      = \"STATIC\"",
    "PosSize     = {{0,0},{1,1},\"/R/O\"}",
    "Caption     = \"x\"",
    ":lbclick = {|| oProjekt:ende=.t.}",
};

std::string searchFormText() {
  std::string t;
  for (const char* line : kSearchForm) t += std::string(line) + "\r\n";
  return t;
}

MVBrowser* searchedBrowser() { return browserOf(variable("oBrSeek")); }

// The state as an array of at least five entries.
Value& state(MVBrowser& b) {
  if (!b.aAutoSeek.isArray()) b.aAutoSeek = Value::newArray();
  while (len(b.aAutoSeek) < 5) b.aAutoSeek.arr().items.emplace_back();
  return b.aAutoSeek;
}
void setEntry(MVBrowser& b, std::size_t i, Value v) { state(b).arr().items[i - 1] = std::move(v); }
Value fresh(const Value& mode) {
  return arr({Value(0), Value(""), Value(""), Value(static_cast<long long>(milliseconds())),
              mode.isNil() ? Value("0") : mode});
}

}  // namespace

Value Browser_AutoSeek(const Value& cWert) {
  const std::string start = txt(cWert);
  MVBrowser* b = browserOf(at(member(variable("oProjekt"), "aBrowser"), 1));
  if (!b) return Value(0);
  lang::PrivateScope scope;
  lang::declarePrivate("oBrSeek", b->self());
  lang::declarePrivate("cSuchFeld", Value(start));
  lang::declarePrivate("aSicMskVariablen", variable("aMSKVariablen"));
  lang::declarePrivate("aSicMskAdminVariablen", variable("aMSKAdminVariablen"));
  const std::uint32_t before = b->recno();
  const std::string text = searchFormText();
  lang::declarePrivate("cMSK", Value(text));
  if (!start.empty()) {
    if (!b->aAutoSeek.isArray() || num(at(b->aAutoSeek, 4)) == 0) b->aAutoSeek = fresh(at(b->aAutoSeek, 5));
    setEntry(*b, 4, Value(static_cast<long long>(milliseconds() - 350)));
    setEntry(*b, 2, Value(start));
  }
  setLastKey(0);
  auto clear = [b] {
    if (!b->aAutoSeek.isArray() || len(b->aAutoSeek) < 4) return;
    setEntry(*b, 2, Value(""));
    setEntry(*b, 3, Value(""));
    setEntry(*b, 4, Value(0));
  };
  try {
    lang::callFunction("QXPROJEKT", {Value(text)});
  } catch (...) {
    clear();
    throw;
  }
  if (inum(variable("n_lkey")) == 27 || b->atEof()) {
    Value row(1), rec(static_cast<long long>(before));
    b->Datenladen(Value("GOWERTE"), row, rec, false);
  }
  clear();
  return Value(0);
}

Value Browser_AutoSeekSetFeld() {
  MVBrowser* b = searchedBrowser();
  const Value field = variable("oEingabeFeld");
  if (!b) return Value(0);
  const int cursorPos = inum(at(callIfMethod(field, "queryMarked"), 1), 1);
  const std::string raw = txt(callIfMethod(field, "getData"));
  const std::string trimmed = rtrim(raw);
  if (static_cast<int>(trimmed.size()) > cursorPos - 1)
    setEntry(*b, 2, Value(trimmed));
  else
    setEntry(*b, 2, Value(raw.substr(0, static_cast<std::size_t>(std::max(0, cursorPos - 1)))));
  setEntry(*b, 4, Value(static_cast<long long>(milliseconds())));
  return Value(0);
}

Value Browser_AutoSeekLoop(bool okSeek) {
  MVBrowser* b = searchedBrowser();
  if (!b) return Value(0);
  if (lang::variableExists("aMSKVariablen")) lang::setVariable("aMSKVariablen", variable("aSicMskVariablen"));
  if (lang::variableExists("aMSKAdminVariablen"))
    lang::setVariable("aMSKAdminVariablen", variable("aSicMskAdminVariablen"));
  if (!b->aAutoSeek.isArray()) {
    b->aAutoSeek = fresh(Value("0"));
  } else if (num(at(b->aAutoSeek, 4)) == 0) {
    b->aAutoSeek = fresh(at(b->aAutoSeek, 5));
    return Value(0);
  }
  const std::int64_t now = milliseconds();
  const std::int64_t last = static_cast<std::int64_t>(num(at(b->aAutoSeek, 4)));
  if (now - last > 10000) {
    setMember(variable("oProjekt"), "Ende", Value(true));
    return Value(0);
  }
  const Value typed = at(b->aAutoSeek, 2);
  if (typed.isText() && at(b->aAutoSeek, 3).isText() && typed.text() == at(b->aAutoSeek, 3).text()) return Value(0);
  if (now - last < 350 && !okSeek) return Value(0);
  if (!txt(typed).empty())
    b->RowSeek(Value(0), typed);
  else
    b->load(Value("HOME"));
  b->ZeileInverse(Value(true), Value(), Value(2));
  setEntry(*b, 3, typed);
  setEntry(*b, 4, Value(static_cast<long long>(milliseconds())));
  return Value(0);
}

// PROJEKT_SuchAbbruch: one look at the event queue (at most a hundredth of
// a second); true when the user pressed Esc.
bool PROJEKT_SuchAbbruch() {
  gui::GuiThread& t = gui::GuiThread::current();
  gui::Event e = t.fetch(1);
  if (e.code != 0 && e.target) e.target->handleEvent(e.code, e.mp1, e.mp2);
  const bool esc = e.code == gui::ev::kKeyboard && e.mp1.isNumber() && e.mp1.asInt() == key::kEsc;
  if (inum(variable("n_lkey")) == 27 || esc) {
    setLastKey(27);
    return true;
  }
  return false;
}

QX_FUNCTION(Browser_AutoSeek) { return Browser_AutoSeek(args[0]); }
QX_FUNCTION(Browser_AutoSeekSetFeld) { return Browser_AutoSeekSetFeld(); }
QX_FUNCTION(Browser_AutoSeekLoop) { return Browser_AutoSeekLoop(args[0].isTrue()); }
QX_FUNCTION(PROJEKT_SuchAbbruch) { return Value(PROJEKT_SuchAbbruch()); }

}  // namespace qx::browser
