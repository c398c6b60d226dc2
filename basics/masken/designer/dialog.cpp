// The element box class DesgDialog, the designer session and the helpers
// the designer's divisions share (see designer.h).
#include <map>

#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::designer {

using lang::Args;

Value maskColourValue(int number) {
  std::optional<int> c = forms::maskColourCode(Value(number));
  return c ? Value(*c) : Value();
}

namespace {

// Box members in declaration order with their values after init.
void setBoxDefaults(DesgDialog& d) {
  d.setVar("cRubrik", Value(""));
  d.setVar("cObjektArt", Value(""));
  d.setVar("nNr", Value(0));
  d.setVar("nFeldNr", Value(0));
  d.setVar("aPaint", Value::newArray());
  d.setVar("MoveResize", Value(false));
  // ColorBg and ColorFg hold colour codes, not mask colour numbers: 6 and 10 go through the colour
  // table here, and a number outside it would leave nil.
  d.setVar("ColorBg", maskColourValue(6));
  d.setVar("ColorFg", maskColourValue(10));
  d.setVar("oStatic", Value());
  d.setVar("oStaticNr", Value());
}

const lang::ClassDef& buildClass() {
  lang::ClassBuilder<DesgDialog> b("DesgDialog", "QXDESIGNER");
  b.parent("GuiDialog");
  for (const char* n :
       {"cRubrik", "cObjektArt", "nNr", "nFeldNr", "aPaint", "MoveResize", "ColorBg", "ColorFg", "oStatic", "oStaticNr"})
    b.var(n);
  b.method("init", [](DesgDialog& d, Args& a) {
    d.init(a);
    // Runs after the dialog's own init, so these values stand whatever that init has set.
    setBoxDefaults(d);
    return d.self();
  });
  b.method("create", [](DesgDialog& d, Args& a) {
    d.create(a);
    return d.self();
  });
  b.classMethod("INITCLASS", [](Args&) { return Value(); });
  return b.build();
}

// Keyed by the form object's address, which does not keep the form alive. An entry must therefore
// be detached before its form goes, or a later object at the same address would find the old
// session. This mutex guards only the map; the mask arrays have the lock inside each Session.
struct Sessions {
  std::mutex mutex;
  std::map<const lang::Object*, SessionRef> byForm;
};
Sessions& sessions() {
  static Sessions s;
  return s;
}

}  // namespace

const lang::ClassDef& desgDialogClass() {
  // Either thread may ask first; call_once builds the class a single time and makes the other wait
  // for it.
  static std::once_flag once;
  static const lang::ClassDef* def = nullptr;
  std::call_once(once, [] { def = &buildClass(); });
  return *def;
}

std::shared_ptr<DesgDialog> boxOf(const Value& v) {
  return std::dynamic_pointer_cast<DesgDialog>(gui::partOf(v));
}

bool isBox(const Value& v) { return forms::obj::className(v) == "DesgDialog" && boxOf(v) != nullptr; }

SessionRef sessionOf(const Value& designerForm) {
  if (!designerForm.isObject()) return nullptr;
  Sessions& s = sessions();
  std::lock_guard lock(s.mutex);
  auto it = s.byForm.find(designerForm.object().get());
  // Hands out a shared reference taken under the lock, so a caller can go on using the session
  // after detachSession.
  return it == s.byForm.end() ? nullptr : it->second;
}

void attachSession(const Value& designerForm, SessionRef session) {
  if (!designerForm.isObject()) return;
  Sessions& s = sessions();
  std::lock_guard lock(s.mutex);
  s.byForm[designerForm.object().get()] = std::move(session);
}

void detachSession(const Value& designerForm) {
  if (!designerForm.isObject()) return;
  Sessions& s = sessions();
  std::lock_guard lock(s.mutex);
  s.byForm.erase(designerForm.object().get());
}

void replaceSections(const Value& into, const Value& from) {
  if (!into.isArray()) return;
  // Copied before the target is touched, so passing the same array twice leaves it intact; a
  // `from` that is no array empties the target. No lock is taken here: the caller holds the
  // session's.
  lang::Values items = from.isArray() ? from.arr().items : lang::Values{};
  into.arr().items = std::move(items);
}

// line -> "[" name "]" | key "=" value | "#" directive | text "->" text
//       | blank | comment
int unreadableLine(const std::string& text, std::string& bad) {
  bool comments = true, continued = false;
  std::string skipUntil;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find('\n', pos);
    std::string raw = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? text.size() : e + 1;
    ++number;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ')) raw.pop_back();
    const bool wasContinued = continued;
    continued = !raw.empty() && raw.back() == ';';
    if (wasContinued) continue;  // the rest of the line before
    std::string l = textutil::trim(raw);
    // Inside a block only its end marker is looked for; a block never closed runs to the end of
    // the text and the result is 0.
    if (!skipUntil.empty()) {
      if (l.rfind(skipUntil, 0) == 0) skipUntil.clear();
      continue;
    }
    if (l.size() >= 5 && l[0] == '.' && lang::upperAscii(l.substr(1, 4)) == "ENDE") return 0;
    // After "//=off" a "//" belongs to the value, as saveDesign writes it, until a line with
    // "//=on". The marker lines themselves are cut to nothing and pass as blank.
    if (l.find("//") != std::string::npos && (comments || l.find("//=on") != std::string::npos)) {
      if (l.find("//=off") != std::string::npos)
        comments = false;
      else if (l.find("//=on") != std::string::npos)
        comments = true;
      l = textutil::trim(l.substr(0, l.find("//")));
    }
    if (l.empty()) continue;
    // Both block openers must be tested before the general "#" case, which would skip just the one
    // line and let the block's text be judged as keys.
    if (l.rfind("#TEXT INTO ", 0) == 0) {
      skipUntil = "#ENDTEXT";
      continue;
    }
    if (l.rfind("#KOPIE ", 0) == 0) {
      skipUntil = "#KOPIE-ENDE";
      continue;
    }
    if (l[0] == '#') continue;
    if (l.front() == '[' && l.back() == ']' && l.size() >= 2) continue;
    if (l.find('=') != std::string::npos || l.find("->") != std::string::npos) continue;
    // The line is reported trimmed and without its comment: "abc // a=b" gives "abc". When the
    // result is 0, `bad` is left as it was.
    bad = l;
    return number;
  }
  return 0;
}

Value privateOrNil(const char* name) {
  Value v;
  if (lang::tryGetVariable(name, v)) return v;
  return Value();
}

}  // namespace qx::designer

QX_FUNCTION(DesgDialog) { return qx::designer::desgDialogClass().classObject(); }
