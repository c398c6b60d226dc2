// EMASK_TXCONTROL, the rich-text entry element (see txcontrol.h).
//
// Map of this file:
//   1. file names, formats and the saved page
//   2. the text control: the layer's rich-text field with the Enter rule
//   3. the element: create, load and save, keys, refresh
//   4. the classes and the registered functions
#include "basics/masken/fields/txcontrol.h"

#include <algorithm>

#include "basics/masken/elements/element.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/text/html.h"
#include "platform/text/rtf.h"

namespace qx::fields {

using lang::Args;
using lang::Value;
namespace obj = forms::obj;

// ---- 1. file names, formats and the saved page ------------------------------------------

namespace {

// Anything that is not text becomes the empty string, so a nil or a number where a name or text
// was expected takes the same path as an empty one in the callers.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string upper(std::string_view s) { return textutil::upperAscii(s); }

// The last dot counts only when it stands behind the last backslash: "C:\A.B\ohne" has its dot in
// the folder, gives "" and so ends as format 1 in txFormat. The result is in upper case, which
// lets txFormat compare against one spelling.
std::string extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.'), slash = name.rfind('\\');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string();
  return upper(name.substr(dot + 1));
}

// HTML folds a raw tab in running text into a single space, so tabs are written as these entities,
// both in saved files and in cLoadText.
const char* const kNbsp = "&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr int kHtml = 4, kRtf = 5;

}  // namespace

int txFormat(std::string_view fileName) {
  const std::string e = extensionOf(fileName);
  if (e == "RTF") return kRtf;
  if (e == "HTML" || e == "HTM") return kHtml;
  if (e == "DOC") return 9;
  if (e == "DOCX" || e == "DOCM") return 13;
  return 1;
}

std::string txFileName(std::string_view fileName) {
  // The folder is split off before the dot is looked for, so "c:\daten.v2\Brief" becomes
  // "C:\DATEN.V2\Brief": the dot in the folder does not turn part of the path into an extension,
  // and a name without a dot stays as given.
  const std::size_t slash = fileName.rfind('\\');
  const std::string folder = slash == std::string_view::npos ? std::string() : upper(fileName.substr(0, slash + 1));
  std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot + 1) + upper(name.substr(dot + 1));
  return folder + name;
}

std::string txHtmlAfterSave(std::string html, std::string_view folder) {
  std::string ref = "file:///";
  ref += textutil::replaceAll(upper(folder), "\\", "/");
  html = textutil::replaceAll(html, ref, "");
  html = textutil::replaceAll(html, "\t", kNbsp);
  // The match covers the opening of the body tag character for character, so a page with another
  // font, size or colour stays as it is. What follows the colour, such as a margin, is kept.
  const std::string black = "<body style=\"font-family:'Arial';font-size:12pt;background-color:#000000;";
  if (const std::size_t at = html.find(black); at != std::string::npos)
    html.replace(at, black.size(), "<body style=\"font-family:'Arial';font-size:12pt;background-color:#ffffff;");
  return html;
}

// ---- 2. the text control --------------------------------------------------------------------

namespace {

constexpr long long kEnterKey = 13, kShiftEnter = 131072 + 13, kF2 = 65649, kF10 = 65657;

// The rich-text field as the element's text control: Enter makes a line
// break inside the paragraph, Shift+Enter the characters 10 and 13, unless
// the element asks for the field's own Enter (lWordReturn).
class TxTextControl : public gui::RichText {
 public:
  // A weak pointer, because the element already holds this control through oTXControl; a strong
  // one would close a cycle. Once the element is gone, the lock in onRole fails and Enter falls
  // back to the field's own handling.
  std::weak_ptr<gui::Part> element;
  void onRole(gui::Slot s, const Value& mp1, const Value& mp2) override {
    if (s == gui::Slot::Keyboard && mp1.isNumber()) {
      gui::PartRef e = element.lock();
      const bool own = e && !e->var("lWordReturn").isTrue();
      const long long k = mp1.asInt();
      if (own && (k == kEnterKey || k == kShiftEnter)) {
        // Character 11 breaks the line without starting a new paragraph. Both strings replace the
        // current marking, or go in at the caret if nothing is marked.
        setSelText(k == kEnterKey ? std::string(1, '\x0b') : std::string("\n\r"));
        // This goes to the base class Part and skips RichText::onRole, which would otherwise
        // handle the same key again and add its own line break to the one just inserted.
        gui::Part::onRole(s, mp1, mp2);
        return;
      }
    }
    gui::RichText::onRole(s, mp1, mp2);
  }
};

// Null when oTXControl is not set yet or holds some other kind of object, so callers have to test
// the result before using it.
std::shared_ptr<TxTextControl> controlOf(const gui::Part& e) {
  return std::dynamic_pointer_cast<TxTextControl>(gui::partOf(e.var("oTXControl")));
}

// The document in memory in a format of the component: 4 HTML, 5 RTF,
// anything else plain text.
text::Document fromMemory(const std::string& t, int format) {
  if (format == kHtml) return text::readHtml(t, os::CodePage::Cp850);
  // The content can overrule the format number: text that isRtf recognises is read as RTF even
  // when the caller said 1. HTML is decided before that by its number alone.
  if (format == kRtf || text::isRtf(t)) return text::readRtf(t, os::CodePage::Cp850).doc;
  return text::fromPlainText(t);
}
std::string toMemory(const TxTextControl& c, int format) {
  if (format == kHtml) return text::writeHtml(c.document(), os::CodePage::Cp850);
  if (format == kRtf) return text::writeRtf(c.document(), os::CodePage::Cp850);
  return c.text();
}

// ---- 3. the element -----------------------------------------------------------------------

class EmaskTxControl : public gui::Static {
 public:
  bool acceptsFocus() const override { return true; }
  // The text control names the element first in its cargo and the element
  // holds the control (oTXControl): with the element's window the control
  // lets go of it, or the two would keep each other for good.  A new create
  // makes a new control.
  void onDestroy() override {
    // createElement and makeBars put strong references to the element and its strips into the
    // cargo; emptying it here breaks the ring from the control's side.
    if (gui::PartRef c = gui::partOf(var("oTXControl"))) c->setCargo(Value());
  }

  // The defaults are set without looking at earlier values, so settings from a mask, such as
  // nModus or ZoomFaktor, have to be applied after init and before create, which reads them.
  void initMembers() {
    initProtocol(*this);
    setVar("nModus", Value(0));
    setVar("nFlg", Value(0));
    setVar("aZusatzSize", Value::array({Value(0), Value(0), Value(0), Value(0)}));
    setVar("Editable", Value(true));
    setVar("cEmailFontName", Value("Calibri"));
    setVar("nEmailFontSize", Value(12));
    setVar("nSeitenBreite", Value(28));
    setVar("nSeitenHoehe", Value(30));
    setVar("nSeitenRandL", lang::numberValue(0.3, 1));
    setVar("nSeitenRandR", lang::numberValue(0.3, 1));
    setVar("nSeitenAnsicht", Value(2));
    setVar("nSeitenRandO", lang::numberValue(0.3, 1));
    setVar("nSeitenRandU", lang::numberValue(0.3, 1));
    setVar("ZoomFaktor", Value(100));
    setVar("cLoadText", Value(""));
    setVar("nLoadTextArt", Value(kHtml));
    // Stays false until createElement has made the control. lesenSpeichern, reFresh and getData
    // test it first and do nothing, or return an empty text, before that.
    setVar("lStatus", Value(false));
    setVar("lWordReturn", Value(false));
    // The element's own key callback does nothing; focus goes on to the
    // text control.
    std::weak_ptr<gui::Part> weak = ref();
    // The block is stored in the element itself, so it captures a weak pointer; a strong one would
    // make the element keep itself alive. It looks oTXControl up at each call because the control
    // does not exist yet when init runs.
    setSlot(gui::Slot::SetInputFocus, Value(lang::makeBlock([weak](Args&) -> Value {
              auto e = weak.lock();
              if (!e) return Value();
              if (auto c = std::dynamic_pointer_cast<TxTextControl>(gui::partOf(e->var("oTXControl")))) {
                gui::GuiThread::current().setFocus(c);
                c->invalidate();
              }
              return Value();
            })));
  }

  Value createElement(Args& a) {
    gui::Static::create(a);
    // The rectangle is read after the base create and divided into strips: a height of 180 leaves
    // 180 - 20 - 25 = 135 for the text, or 160 in mode 1. An element lower than its strips gives 0
    // instead of a negative height.
    const gui::Rect r = rect();
    const int status = 20, buttons = number("nModus") == 1 ? 0 : 25;
    const int height = std::max(0, r.h - status - buttons);
    // The stand-in control is always there: the layer's rich-text field.
    auto c = std::dynamic_pointer_cast<TxTextControl>(lang::findClass("QxTxTextControl")->instantiate());
    c->element = ref();
    c->setParent(ref());
    c->setPosAndSize(0, status, r.w, height);
    // The element must stay the first entry; makeBars replaces this array with longer ones as the
    // strips come into being.
    c->setCargo(Value::array({self()}));
    std::weak_ptr<gui::Part> weak = ref();
    // The key is passed on by method name through the script object, so it arrives at the
    // registered KeyBoardSteuerung, which ignores anything but a number. The weak pointer keeps
    // the control's callbacks from owning the element.
    c->setSlot(gui::Slot::Keyboard, Value(lang::makeBlock([weak](Args& k) -> Value {
                 if (auto e = weak.lock()) obj::call(e->self(), "KeyBoardSteuerung", {k[0]});
                 return Value();
               })));
    c->setSlot(gui::Slot::KillInputFocus, Value(lang::makeBlock([weak](Args&) -> Value {
                 if (auto e = weak.lock()) {
                   // Leaving the control is what saves the text. It is stored before Killfocus
                   // runs, so whatever follows from the loss of focus already finds the new file
                   // or cLoadText.
                   obj::call(e->self(), "LesenSpeichern", {Value(true)});
                   Killfocus(e->self());
                 }
                 return Value();
               })));
    c->create();
    setVar("oTXControl", c->self());
    setVar("lStatus", Value(true));
    // These members are added to this one instance under the names scripts use for the component.
    // lesenSpeichern reads FontName and FontSize back, and reFresh writes EditMode.
    c->addMember("ViewMode", var("nSeitenAnsicht"));
    c->addMember("FontName", var("cEmailFontName"));
    c->addMember("FontSize", var("nEmailFontSize"));
    c->addMember("EditMode", Value(0));
    // The zoom: a number, or the name of a variable that holds it.
    const Value zoom = var("ZoomFaktor");
    Value z = zoom;
    // z starts as the text itself, so if no variable of that name exists it remains a text and the
    // zoom falls back to 100. With ZoomFaktor "nZoom" and nZoom = 80 the control starts at 80.
    if (zoom.isText()) lang::tryGetVariable(zoom.text(), z);
    c->addMember("ZoomFactor", z.isNumber() ? z : Value(100));
    // Zoomed: the control's zoom goes back where it came from.
    c->addMember("Zoomed", Value(lang::makeBlock([weak](Args&) -> Value {
                   auto e = weak.lock();
                   const gui::PartRef ctl = e ? gui::partOf(e->var("oTXControl")) : nullptr;
                   if (!ctl) return Value();
                   const Value now = ctl->var("ZoomFactor");
                   const Value zoomAt = e->var("ZoomFaktor");
                   if (zoomAt.isText()) lang::setVariable(zoomAt.text(), now);
                   else e->setVar("ZoomFaktor", now);
                   return Value();
                 })));
    // linkHandler looks at NachLink now, once; a block assigned to NachLink after create does not
    // replace the handler stored here.
    c->addMember("FieldLinkClicked", linkHandler());
    makeBars(*c, r.w, height);
    return self();
  }

  // The status strip below the text (its line, column and page displays are
  // switched off) and, except in mode 1, the button strip above it, whose
  // buttons format the marked text of the control.
  void makeBars(TxTextControl& c, int width, int height) {
    // Vertical positions count from the bottom edge: the status strip takes 0 to 20, the text
    // starts at 20 and the button strip sits at 20 + height, directly on top of the text.
    auto status = gui::newOf<gui::StatusBar>("GuiStatusBar");
    status->setParent(ref());
    status->setPosAndSize(0, 0, width, 20);
    status->create();
    setVar("oTXStatusBar", status->self());
    // Set before the return for mode 1, so the cargo has two entries there and three with a button
    // strip. Scripts find the strips by position.
    c.setCargo(Value::array({self(), status->self()}));
    if (number("nModus") == 1) return;
    auto buttons = gui::newOf<gui::ToolBar>("GuiToolBar");
    buttons->setParent(ref());
    buttons->setPosAndSize(0, 20 + height, width, 25);
    for (const auto& [key, caption] : kFormatButtons) {
      gui::ToolBar::Button b;
      b.key = key;
      b.caption = caption;
      buttons->addButton(std::move(b));
    }
    std::weak_ptr<gui::Part> weak = ref();
    buttons->setSlot(gui::Slot::ItemSelected, Value(lang::makeBlock([weak](Args& k) -> Value {
                       auto e = weak.lock();
                       auto ctl = e ? std::dynamic_pointer_cast<gui::RichText>(gui::partOf(e->var("oTXControl"))) : nullptr;
                       // A locked element ignores the button but still gets the focus back in its
                       // text control, so the strip does not keep it after a click.
                       if (ctl && !e->var("EingabeGesperrt").isTrue()) format(*ctl, textOf(k[0]));
                       if (ctl) gui::GuiThread::current().setFocus(ctl);
                       return Value();
                     })));
    buttons->create();
    setVar("oTXButtonBar", buttons->self());
    c.setCargo(Value::array({self(), status->self(), buttons->self()}));
  }

  static constexpr std::pair<const char*, const char*> kFormatButtons[] = {
      {"FETT", "F"},       {"KURSIV", "K"},  {"UNTERSTRICHEN", "U"}, {"GROESSER", "A+"}, {"KLEINER", "A-"},
      {"LINKS", "Links"}, {"MITTE", "Mitte"}, {"RECHTS", "Rechts"}, {"AUFZAEHLUNG", "Liste"}};

  // One button of the strip on the marked text (or what is typed next).
  static void format(gui::RichText& c, const std::string& key) {
    using F = gui::RichText::Field;
    // Anything other than a plain true counts as off, so a marking whose state is not uniformly on
    // is switched on as a whole first, and the next press switches it off.
    auto toggle = [&](F f) { c.setSelAttr(f, Value(!c.selAttr(f).isTrue())); };
    if (key == "FETT") toggle(F::Bold);
    else if (key == "KURSIV") toggle(F::Italic);
    else if (key == "UNTERSTRICHEN") toggle(F::Underline);
    else if (key == "AUFZAEHLUNG") toggle(F::Bullet);
    else if (key == "LINKS") c.setSelAttr(F::Align, Value(0));
    else if (key == "RECHTS") c.setSelAttr(F::Align, Value(1));
    else if (key == "MITTE") c.setSelAttr(F::Align, Value(2));
    else if (key == "GROESSER" || key == "KLEINER") {
      Value size = c.selAttr(F::Size);
      if (!size.isNumber()) {
        // A mixed marking grows from its first character's size.
        const auto attrs = c.attrs();
        const int at = c.selStart();
        // The caret can stand behind the last character, as it does in an empty document; there is
        // no character to take the size from then, and 10 is used.
        size = Value(at >= 0 && at < static_cast<int>(attrs.size()) ? attrs[static_cast<std::size_t>(at)].size : 10.0);
      }
      // Each press changes the size by 1 and stops at 1: from 10, two presses of GROESSER give 12,
      // while KLEINER at size 1 leaves it at 1.
      c.setSelAttr(F::Size, Value(std::max(1.0, size.asDouble() + (key == "GROESSER" ? 1 : -1))));
    }
  }

  // The handler of a click on a field link (link number, -, target): the
  // mask's NachLink block; else in mode 1 the target is opened, in any other
  // the link goes to the main window as QxTxControl_Link(rubric, number).
  // Rubric and number enter that command as literals, never as code.
  Value linkHandler() {
    const Value own = var("NachLink");
    if (own.isBlock()) return own;
    std::weak_ptr<gui::Part> weak = ref();
    return Value(lang::makeBlock([weak](Args& l) -> Value {
      auto e = weak.lock();
      if (!e) return Value();
      const Value modus = e->var("nModus");
      if (modus.isNumber() && modus.asInt() == 1) {
        lang::callFunction("QxFileCall", {l[2]});
        return Value();
      }
      // For rubric T and link 3 the command is QxTxControl_Link("T",3). A link given as text is
      // trimmed and written as a quoted literal, so brackets or operators in it remain part of the
      // string when the command is evaluated.
      std::string command = "QxTxControl_Link(" + Variable2Text(e->var("cRubrik")) + ",";
      command += l[0].isText() ? Variable2Text(Value(textutil::trim(l[0].text())))
                               : textOf(lang::callFunction("StrTrim", {l[0]}));
      command += ")";
      lang::callFunction("QxProjekt_HTMLClick", {Value(command)});
      return Value();
    }));
  }

  long long number(const char* name) const {
    const Value v = var(name);
    return v.isNumber() ? v.asInt() : 0;
  }

  // Both directions share one search for the source, so a text is loaded from and saved to the
  // place cMacro names at that moment. store chooses saving; false loads.
  void lesenSpeichern(bool store) {
    if (!var("lStatus").isTrue()) return;
    auto c = controlOf(*this);
    if (!c) return;
    // The source: the text in memory, or a file.
    std::string file;
    const std::string macro = textOf(var("cMacro"));
    if (!macro.empty()) {
      const Value v = lang::eval(macro);
      const std::string t = textOf(v);
      // A CR LF pair marks the value as the text itself, and it replaces cLoadText. A value
      // without one is taken as a file name, so "Zeile" alone would be looked for on disk. An
      // empty value leaves file empty, and cLoadText is used as it stands.
      if (t.find("\r\n") != std::string::npos) setVar("cLoadText", Value(t));
      else file = txFileName(t);
    }
    const int format = file.empty() ? static_cast<int>(number("nLoadTextArt")) : txFormat(file);
    if (!store) {
      // Font name and size are read before the document is replaced and put back afterwards, so
      // the control keeps its settings whatever the loaded document brings along.
      const Value font = c->var("FontName"), size = c->var("FontSize");
      if (file.empty()) {
        const std::string t = textOf(var("cLoadText"));
        // An empty cLoadText leaves the present document alone, and so does a file that does not
        // exist in the branch below.
        if (!t.empty()) c->setDocument(fromMemory(t, format));
      } else if (lang::callFunction("Qxfile", {Value(file)}).isTrue()) {
        c->loadFile(file);
      }
      c->setVar("FontName", font);
      c->setVar("FontSize", size);
      return;
    }
    // The lock is tested after the loading branch, so a locked element still shows its text but
    // writes neither a file nor cLoadText.
    if (var("EingabeGesperrt").isTrue()) return;
    if (file.empty()) {
      std::string t = toMemory(*c, format);
      if (format == kHtml) t = textutil::replaceAll(t, "\t", kNbsp);
      setVar("cLoadText", Value(t));
      return;
    }
    // A refused or failed save ends here, so no .TXT file appears beside a document that was not
    // written. Formats other than HTML are finished once saveFile has succeeded.
    if (!c->saveFile(file) || format != kHtml) return;
    const std::size_t slash = file.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    // The page is read back from disk, corrected and written over itself. For
    // C:\QX5\TEMP\brief.HTM the plain text goes to C:\QX5\TEMP\brief.TXT; a dot is certain to be
    // found, since format 4 comes from an extension.
    const std::string page = textOf(lang::callFunction("QxMemoRead", {Value(file)}));
    const std::size_t dot = file.rfind('.');
    lang::callFunction("strfile", {Value(c->text()), Value(file.substr(0, dot) + ".TXT"), Value(false)});
    lang::callFunction("strfile", {Value(txHtmlAfterSave(page, folder)), Value(file), Value(false)});
  }

  void keyBoardSteuerung(long long key) {
    const Value ctl = var("oEmask");
    const Value form = obj::member(ctl, "oProjekt");
    // F2 inserts the short text only while none of three tables claims the key: the one of the
    // form's control, that of the form and that of the element. Otherwise the key is left to that
    // binding and nothing happens here.
    if (key == kF2 && number2(obj::member(ctl, "nStatus")) != 1 && !var("EingabeGesperrt").isTrue() &&
        !bound(obj::member(ctl, "aKeyboard"), kF2) && !bound(obj::member(form, "aKeyboard"), kF2) &&
        !bound(var("aKeyboard"), kF2)) {
      const Value t = lang::callFunction("QxKurzT");
      if (auto c = controlOf(*this)) {
        c->setSelText(textOf(t));
        gui::GuiThread::current().setFocus(c);
      }
    } else if (key == kF10) {
      const std::string off = textOf(Value(INIFindUpper(obj::member(form, "aProjINI"), Value("HAUPTMASKE"), "F10")));
      if (off != "OFF") {
        const Value bar = lang::callFunction("QxProgressMini", {Value(10), Value("Sichere HTML-Datei")});
        // The object test is part of the loop condition, so without a progress window the ten
        // waits are skipped and the form ends at once. Ende is set last, after the window has been
        // closed.
        for (int i = 1; i <= 10 && bar.isObject(); ++i) {
          lang::callFunction("SLEEP", {Value(10)});
          obj::setMember(bar, "nAnz2", Value(i));
        }
        if (bar.isObject() && obj::hasMethod(bar, "ende")) obj::call(bar, "ende");
        obj::setMember(form, "Ende", Value(true));
      }
    }
  }

  void reFresh() {
    if (!var("lStatus").isTrue()) return;
    auto c = controlOf(*this);
    if (!c) return;
    // createElement starts EditMode at 0, so a lock shows in this member after a ReFresh. Saving
    // and the button strip do not depend on it; they ask EingabeGesperrt directly.
    c->setVar("EditMode", Value(var("EingabeGesperrt").isTrue() ? 1 : 0));
    c->invalidate();
  }

  std::string getData() const {
    if (!var("lStatus").isTrue()) return std::string();
    auto c = controlOf(*this);
    if (!c) return std::string();
    const std::string t = c->text();
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // A line feed without a carriage return before it gets one, while existing pairs stay
      // single: "a\nb" becomes "a\r\nb" and "a\r\nb" is returned unchanged.
      if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) out += '\r';
      out += t[i];
    }
    return out;
  }

 private:
  static long long number2(const Value& v) { return v.isNumber() ? v.asInt() : 0; }
  static bool bound(const Value& table, long long key) {
    // A table that is not an array counts as having no bindings, so F2 works in forms that define
    // none. The key code is the first entry of each row.
    if (!table.isArray()) return false;
    for (const Value& row : table.arr().items)
      if (obj::at(row, 1).isNumber() && obj::at(row, 1).asInt() == key) return true;
    return false;
  }
};

// ---- 4. the classes -----------------------------------------------------------------------

void buildTxControl() {
  {
    // createElement finds this class by its name, so it has to be registered before the first
    // element is created; it is therefore built ahead of the element's own class.
    lang::ClassBuilder<TxTextControl> b("QxTxTextControl", "QXVYKBASICS");
    b.parent("GuiRichText");
    // The word-processing component's document calls: Load(path, offset,
    // format) and LoadFromMemory(text, format) replace the document (a
    // missing file or an empty path leaves it empty, without a message),
    // SaveToMemory(format) gives it as RTF (5), HTML (4) or plain text,
    // ResetContents empties it.
    b.method("Load", [](TxTextControl& c, Args& a) {
      const std::string path = textOf(a[0]);
      // An explicit format number wins over the extension. Only when it is missing does the file
      // name decide.
      const int format = a[2].isNumber() ? static_cast<int>(a[2].asInt()) : txFormat(path);
      if (path.empty() || !lang::callFunction("Qxfile", {Value(path)}).isTrue()) {
        c.setDocument(text::fromPlainText(""));
        return Value(false);
      }
      if (format == kHtml || format == kRtf) {
        c.setDocument(fromMemory(textOf(lang::callFunction("QxMemoRead", {Value(path)})), format));
        return Value(true);
      }
      return Value(c.loadFile(path));
    });
    b.method("LoadFromMemory", [](TxTextControl& c, Args& a) {
      // Without a format number the text is taken as plain, but fromMemory still recognises RTF by
      // its content.
      c.setDocument(fromMemory(textOf(a[0]), a[1].isNumber() ? static_cast<int>(a[1].asInt()) : 1));
      return Value(true);
    });
    b.method("SaveToMemory", [](TxTextControl& c, Args& a) {
      return Value(toMemory(c, a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 1));
    });
    b.method("ResetContents", [](TxTextControl& c, Args&) {
      c.setDocument(text::fromPlainText(""));
      return Value();
    });
    b.build();
  }
  lang::ClassBuilder<EmaskTxControl> b("EMASK_TXCONTROL", "QXVYKBASICS");
  b.parent("GuiStatic");
  for (const char* n : kProtocolMembers) b.var(n);
  for (const char* n : {"nModus", "nFlg", "aZusatzSize", "Editable", "oTXControl", "oTXStatusBar", "oTXButtonBar",
                        "cEmailFontName", "nEmailFontSize", "nSeitenBreite", "nSeitenHoehe", "nSeitenRandL",
                        "nSeitenRandR", "nSeitenAnsicht", "nSeitenRandO", "nSeitenRandU", "ZoomFaktor", "NachLink",
                        "cLoadText", "nLoadTextArt", "lStatus", "lWordReturn"})
    b.var(n);
  b.method("init", [](EmaskTxControl& e, Args& a) {
    // The base init comes first, then the element's own defaults on top of it.
    e.init(a);
    e.initMembers();
    return e.self();
  });
  b.method("create", [](EmaskTxControl& e, Args& a) { return e.createElement(a); });
  b.method("keyboard", [](EmaskTxControl& e, Args&) { return e.self(); });
  b.method("ReFresh", [](EmaskTxControl& e, Args&) {
    e.reFresh();
    return e.self();
  });
  b.method("KeyBoardSteuerung", [](EmaskTxControl& e, Args& a) {
    // A key that is not a number is dropped without an error, and the element is returned as
    // usual.
    if (a[0].isNumber()) e.keyBoardSteuerung(a[0].asInt());
    return e.self();
  });
  b.method("LesenSpeichern", [](EmaskTxControl& e, Args& a) {
    e.lesenSpeichern(a[0].isTrue());
    return e.self();
  });
  b.method("GetData", [](EmaskTxControl& e, Args&) { return Value(e.getData()); });
  b.method("FeldPruefen", [](EmaskTxControl&, Args&) { return Value(0); });
  b.method("Eigenschaften", [](EmaskTxControl& e, Args&) { return e.self(); });
  elements::finishClass(b);
}

// The function-local static is constructed once, on the first call, and shared by all later ones,
// so it does not depend on the order in which globals of different source files are initialised.
elements::ElementClass& txControlClass() {
  static elements::ElementClass c(buildTxControl);
  return c;
}

}  // namespace

}  // namespace qx::fields

QX_FUNCTION(EMASK_TXCONTROL) { return qx::fields::txControlClass().get("EMASK_TXCONTROL").classObject(); }

// The rich-text element an expression names: an object as it is, a rubric,
// or the first rich-text element of the running form.
QX_FUNCTION(EmaskTxControl_GetControlObj) {
  using qx::lang::Value;
  namespace obj = qx::forms::obj;
  if (args[0].isObject()) return args[0];
  Value form;
  qx::lang::tryGetVariable("oProjekt", form);
  const Value fields = obj::member(obj::member(form, "oEmask"), "aEingabeFelder");
  for (std::size_t i = 1; i <= obj::len(fields); ++i) {
    const Value e = obj::at(fields, i);
    // The list can hold entries that are not objects; they are skipped before a member is asked
    // for.
    if (!e.isObject()) continue;
    // With a text the rubric alone decides, whatever the class of the element, and the argument is
    // upper-cased first, so 't' finds T. Without a text the class name decides. If nothing
    // matches, the result is nil.
    if (args[0].isText() ? obj::member(e, "cRubrik").isText() &&
                               obj::member(e, "cRubrik").text() == qx::textutil::upperAscii(args[0].text())
                         : obj::className(e) == "EMASK_TXCONTROL")
      return e;
  }
  return Value();
}
