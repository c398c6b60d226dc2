/*
 * Builds and runs a rich-text editor window with a toolbar, two combo boxes, a status bar and the
 * text control. Init must come first, then Create, which has formCreate make the parts and then
 * attaches the slots and buttons. The parts are kept in object variables such as oRTF, and the
 * handlers fetch them from there by name. A selection change leads to Refresh, which copies the
 * attributes at the selection into the boxes, the status bar and the button state list; toolbar
 * clicks go the other way and change the text or its file. RtfFormRegistrieren makes both classes
 * known to the language runtime.
 */
#include "basics/masken/pflege/rtfform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::pflege {

namespace {

// The GUI runtime's error sub-code of a rich-text control that cannot be made.
constexpr int kKeinSteuerelement = 6500;

const char* const kGroessen[] = {"6", "8", "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "32", "36", "48", "52", "72"};
// The faces the GUI layer maps (its font list).
const char* const kSchriften[] = {"Fixedsys", "Courier New", "Courier", "Lucida Console", "Arial", "MS Sans Serif",
                                  "Helv", "Times New Roman", "Tahoma", "Verdana", "Calibri"};

// Anything that is not text becomes the empty string, which the callers treat as "no name" or "no
// key".
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value paar(int a, int b) { return Value::array({Value(a), Value(b)}); }

template <class T>
std::shared_ptr<T> teil(const Value& v) {
  // The cast gives null when the part is of another type, so callers test the result before using
  // it.
  return std::dynamic_pointer_cast<T>(gui::partOf(v));
}

// The six protocol arguments, with the form's defaults.
struct Protokoll {
  Value parent, owner, pos, size, pp, visible;
};
// Replaces missing or wrongly typed arguments with defaults, except the owner, which is passed on
// as it came.
Protokoll protokoll(lang::Args& a) {
  Protokoll p;
  p.parent = a[0].isObject() ? a[0] : gui::desktop()->self();
  p.owner = a[1];
  p.pos = a[2].isArray() ? a[2] : paar(599, 253);
  p.size = a[3].isArray() ? a[3] : paar(600, 395);
  p.pp = Value::newArray();
  // The items go into a new array, so the pair appended below does not lengthen the caller's own
  // list.
  if (a[4].isArray()) p.pp.arr().items = a[4].arr().items;
  p.pp.arr().items.push_back(Value::array({Value(15), Value("8.Arial")}));
  p.visible = a[5].isLogical() ? a[5] : Value(false);
  return p;
}

}  // namespace


// Null as long as formCreate has not stored oRTF, for example after the control could not be made.
// The handlers that work on the text check for this.
std::shared_ptr<gui::RichText> RtfForm::rtf() const { return teil<gui::RichText>(var("oRTF")); }

// Reads back what zustand stored: 0 off, 1 on, 2 when the attribute had no value. A key that was
// never stored also gives 0.
int RtfForm::knopfZustand(const std::string& key) const {
  const Value z = var("aKnopfZustand");
  if (z.isArray())
    for (const Value& e : z.arr().items)
      if (e.isArray() && e.arr().items.size() == 2 && text(e.arr().items[0]) == key)
        return static_cast<int>(e.arr().items[1].asInt());
  return 0;
}

// Keeps one pair of key and state per button: an existing pair is overwritten, a new key is
// appended, and the list itself is made on first use.
void RtfForm::zustand(const std::string& key, int z) {
  Value liste = var("aKnopfZustand");
  if (!liste.isArray()) {
    liste = Value::newArray();
    setVar("aKnopfZustand", liste);
  }
  for (Value& e : liste.arr().items)
    if (e.isArray() && text(e.arr().items[0]) == key) {
      e.arr().items[1] = Value(z);
      return;
    }
  liste.arr().items.push_back(Value::array({Value(key), Value(z)}));
}

// ---- _RtfForm: the layout ---------------------------------------------------

void RtfForm::formInit(lang::Args& a) {
  const Protokoll p = protokoll(a);
  lang::ArgList args{p.parent, p.owner, p.pos, p.size, p.pp, p.visible};
  gui::Part::init(args.args());
  // Taken after the base init has returned; the window fields below are set under this lock.
  std::lock_guard lock(mutex);
  titleBar = false;
  maxButton = minButton = false;
  taskList = true;
  caption_ = Value("RTFForm");
  setVar("editControls", Value::newArray());
}

// Creates the window before its parts, because they are placed in its drawing area. The y axis
// points up and the heights stack without a gap: status bar 0 to 28, text 28 to 336, toolbar 336
// to 376.
void RtfForm::formCreate(lang::Args&) {
  create();
  drawingArea()->clipChildren = true;
  const Value flaeche = drawingArea()->self();
  auto leiste = dialogs::newPart<gui::ToolBar>("GuiToolBar", flaeche, 0, 336, 592, 40);
  leiste->create();
  setVar("oToolbar", leiste->self());
  // The combo boxes are children of the toolbar. The top edge is at -150 + 172 = 22 inside the 40
  // pixel bar, so most of the height lies below the bar.
  auto groesse = dialogs::newPart<gui::ComboBox>("GuiComboBox", leiste->self(), 244, -150, 56, 172);
  groesse->setColorBG(Value(-47));
  groesse->create();
  setVar("oFontSize", groesse->self());
  auto name = dialogs::newPart<gui::ComboBox>("GuiComboBox", leiste->self(), 8, -150, 232, 172);
  name->setColorBG(Value(-47));
  name->create();
  setVar("oFontName", name->self());
  auto status = dialogs::newPart<gui::StatusBar>("GuiStatusBar", flaeche, 0, 0, 592, 28);
  status->create();
  status->addPanel({Value("Panel"), 1, 0});
  setVar("oStatusbar", status->self());
  // By now the toolbar and status bar exist, but oRTF is not set. Create recognises this error by
  // its sub-code and shows a message instead of a general error.
  if (!lang::findClass("GuiRichText"))
    lang::raise(lang::makeError(lang::kGenUnsupported, "rich-text control missing", "RtfForm", "GUI",
                                kKeinSteuerelement));
  auto steuer = dialogs::newPart<gui::RichText>("GuiRichText", flaeche, 0, 28, 592, 308);
  steuer->scrollBars = 3;
  steuer->create();
  setVar("oRTF", steuer->self());
}

// ---- RtfForm: the behaviour ---------------------------------------------------

namespace {

// Wraps a handler in a block that holds the form weakly. A strong reference would let the form's
// own slots and those of its parts keep it alive; once the form is gone, the block does nothing.
Value block(std::weak_ptr<RtfForm> w, std::function<void(RtfForm&, lang::Args&)> f) {
  return Value(lang::makeBlock([w, f = std::move(f)](lang::Args& a) {
    if (auto form = w.lock()) f(*form, a);
    return Value();
  }));
}

}  // namespace

void RtfForm::Init(lang::Args& a) {
  formInit(a);
  setCaption(Value("Formatierter Text"));
  std::weak_ptr<RtfForm> w = std::static_pointer_cast<RtfForm>(ref());
  setSlot(gui::Slot::Close, block(w, [](RtfForm& f, lang::Args&) { f.destroy(); }));
  setSlot(gui::Slot::Resize, block(w, [](RtfForm& f, lang::Args& args) {
            // The new size is the second argument; if it cannot be read as a pair, the layout
            // stays as it is.
            double bw = 0, bh = 0;
            if (gui::readPair(args[1], bw, bh)) f.Resize(static_cast<int>(bw), static_cast<int>(bh));
          }));
}

// Returns an empty value when the rich-text control is missing, otherwise the form itself, even if
// another error left it incomplete.
Value RtfForm::Create(lang::Args& a) {
  try {
    formCreate(a);
  } catch (const lang::RuntimeError& e) {
    if (e.info()->subCode == kKeinSteuerelement) {
      // The box of the GUI layer has no title of its own: "QXWIN - RTF -
      // Komponente" is the window's.
      QxMsgBox("Diese Funktion erfordert die Installation der QXWIN-RTF-Komponenten.\r\n"
               "Weitere Informationen finden Sie unter ? -> QXWIN-RTF-Installation!");
      return Value();
    }
    QxError("RtfForm: " + e.info()->description);
  }
  std::weak_ptr<RtfForm> w = std::static_pointer_cast<RtfForm>(ref());
  auto leiste = teil<gui::ToolBar>(var("oToolbar"));
  auto name = teil<gui::ComboBox>(var("oFontName"));
  auto groesse = teil<gui::ComboBox>(var("oFontSize"));
  auto status = teil<gui::StatusBar>(var("oStatusbar"));
  auto steuer = rtf();
  // Without all five parts nothing is wired, so the slots set below can rely on the parts having
  // existed at this point.
  if (!leiste || !name || !groesse || !status || !steuer) return self();
  leiste->setSlot(gui::Slot::ItemSelected,
                  block(w, [](RtfForm& f, lang::Args& args) { f.ToolButtonClick(text(args[0])); }));
  leiste->setSlot(gui::Slot::Resize, block(w, [](RtfForm& f, lang::Args& args) {
                    double ow = 0, oh = 0, nw = 0, nh = 0;
                    gui::readPair(args[0], ow, oh);
                    gui::readPair(args[1], nw, nh);
                    // Just the heights are passed on, since a change of width alone needs no new
                    // layout.
                    f.ToolbarResize(static_cast<int>(oh), static_cast<int>(nh));
                  }));
  // Appends one button, so the order of the calls is the order in the bar. The keys must match the
  // texts compared in ToolButtonClick, and "Save" is also looked for in Resize.
  auto knopf = [&](const char* key, Value bild, int stil) {
    gui::ToolBar::Button b;
    b.key = key;
    b.image = std::move(bild);
    b.style = stil;
    leiste->addButton(b);
  };
  knopf("Open", Value(-8), 1);
  knopf("Save", Value(-9), 1);
  knopf("Print", Value(-15), 1);
  knopf("", Value(), 3);
  knopf("", Value(), 4);  // the font-name box lies over it
  knopf("", Value(), 3);
  knopf("", Value(), 4);  // the font-size box
  knopf("", Value(), 3);
  knopf("Bold", Value(700), 1);
  knopf("Italic", Value(701), 1);
  knopf("Underline", Value(702), 1);
  knopf("", Value(), 3);
  knopf("Left", Value(703), 2);
  knopf("Center", Value(704), 2);
  knopf("Right", Value(705), 2);
  knopf("", Value(), 3);
  knopf("Bullet", Value(706), 1);
  // The two texts are joined as they stand, so cQXTemp has to end with its own separator for the
  // file to be found.
  if (Qxfile(publicText("cQXTemp") + "WordPad.exe")) {
    knopf("", Value(), 3);
    knopf("WordPad", Value(658), 1);
  }
  {
    gui::ToolBar::Button info;
    info.key = "INFO";
    info.caption = "i";
    leiste->addButton(info);
  }
  status->addPanel({Value(), 2, 0});
  status->addPanel({Value(), 3, 0});
  // Stays empty if CP_INSERT does not exist, which leaves the panel blank. The value is read once
  // here; Refresh does not update this panel.
  Value einfuegen;
  lang::tryGetVariable("CP_INSERT", einfuegen);
  status->addPanel({Value(einfuegen.isLogical() ? (einfuegen.logical() ? "EINFG" : "") : ""), 4, 0});
  // The fixed list is constant, so a copy is sorted. The sizes below keep their written order, as
  // sorting them as text would put "10" before "6".
  std::vector<std::string> schriften(std::begin(kSchriften), std::end(kSchriften));
  std::sort(schriften.begin(), schriften.end());
  for (const std::string& s : schriften) name->list()->addItem(s);
  for (const char* g : kGroessen) groesse->list()->addItem(g);
  // The box is fetched through the form again rather than captured, because a slot holding its own
  // box would keep that box alive.
  name->setSlot(gui::Slot::ItemSelected, block(w, [](RtfForm& f, lang::Args&) {
                  auto n = teil<gui::ComboBox>(f.var("oFontName"));
                  if (auto r = f.rtf(); r && n) r->setSelAttr(gui::RichText::Field::Font, Value(textutil::rtrim(n->entry()->editBuffer())));
                }));
  // atof stops at the first character that does not fit, so "12" and "12 " both give 12, and an
  // empty entry becomes ".00", which is 0.
  groesse->setSlot(gui::Slot::ItemSelected, block(w, [](RtfForm& f, lang::Args&) {
                     auto g = teil<gui::ComboBox>(f.var("oFontSize"));
                     if (auto r = f.rtf(); r && g)
                       r->setSelAttr(gui::RichText::Field::Size,
                                     Value(std::atof((g->entry()->editBuffer() + ".00").c_str())));
                   }));
  steuer->setSlot(gui::Slot::SelChange, block(w, [](RtfForm& f, lang::Args&) { f.Refresh(); }));
  // Fills the boxes and the status bar once, before the first selection change arrives.
  Refresh();
  return self();
}

std::string RtfForm::GetFileName(bool lOpen) {
  // The open dialog proposes "*.rtf", the save dialog the current name; a
  // cancelled dialog gives no name.
  gui::FileDialogRequest frage;
  frage.open = lOpen;
  frage.parent = ref();
  frage.title = lOpen ? "Open" : "Save As";
  frage.filters = {{"Rich Text Format (*.rtf)", "*.rtf"}, {"All files (*.*)", "*.*"}};
  const Value bisher = var("cFileName");
  frage.fileName = lOpen ? std::string("*.rtf") : bisher.isText() ? bisher.text() : std::string();
  std::string gewaehlt = gui::runFileDialog(frage).value_or(std::string());
  // A name to open must belong to an existing file, otherwise it is cleared; a name to save under
  // is not checked.
  if (lOpen && !Qxfile(gewaehlt)) {
    gewaehlt.clear();
    QxMsgBox("File does not exist");
  }
  // Stored even when empty, so after a cancelled dialog cFileName no longer holds the former name.
  setVar("cFileName", Value(gewaehlt));
  return gewaehlt;
}

// Copies the state at the selection into the display parts. A missing box or status bar is
// skipped, but without the text control nothing is done.
void RtfForm::Refresh() {
  auto r = rtf();
  if (!r) return;
  const int start = r->selStart();
  const int zeile = r->lineFromChar(start);
  // Line and column count from 0 here and from 1 in the display: position 25 in a line that starts
  // at 20 is column 5 and is shown as 6.
  const int spalte = start - r->lineStart(zeile);
  if (auto status = teil<gui::StatusBar>(var("oStatusbar")))
    status->setPanelCaption(1, Value("Line: " + std::to_string(zeile + 1) + "   Column: " + std::to_string(spalte + 1)));
  if (auto name = teil<gui::ComboBox>(var("oFontName"))) {
    const Value f = r->selAttr(gui::RichText::Field::Font);
    name->entry()->setEditBuffer(text(f));
  }
  if (auto groesse = teil<gui::ComboBox>(var("oFontSize"))) {
    const Value g = r->selAttr(gui::RichText::Field::Size);
    // Fractions are cut off, so 10.5 shows as 10. A size of 0 or no number leaves the entry empty.
    groesse->entry()->setEditBuffer(g.isNumber() && g.asDouble() != 0
                                        ? std::to_string(static_cast<long long>(std::trunc(g.asDouble())))
                                        : std::string());
  }
  const std::pair<gui::RichText::Field, const char*> schalter[] = {{gui::RichText::Field::Bold, "Bold"},
                                                                   {gui::RichText::Field::Italic, "Italic"},
                                                                   {gui::RichText::Field::Underline, "Underline"},
                                                                   {gui::RichText::Field::Bullet, "Bullet"}};
  for (const auto& [feld, key] : schalter) {
    const Value a = r->selAttr(feld);
    zustand(key, a.isNil() ? 2 : a.isTrue() ? 1 : 0);
  }
  const Value ausr = r->selAttr(gui::RichText::Field::Align);
  // The codes are 0 left, 1 right and 2 centre, the same as ToolButtonClick sets. A value that is
  // neither nil nor a number becomes -1 and switches all three buttons off.
  const long long n = ausr.isNumber() ? ausr.asInt() : -1;
  zustand("Left", ausr.isNil() ? 2 : n == 0 ? 1 : 0);
  zustand("Right", ausr.isNil() ? 2 : n == 1 ? 1 : 0);
  zustand("Center", ausr.isNil() ? 2 : n == 2 ? 1 : 0);
}

// Returns the name it was given, whether or not a file was loaded, so the result says nothing
// about success. An empty name is stored but not loaded.
std::string RtfForm::LoadFile(const std::string& cFile) {
  setVar("cFileName", Value(cFile));
  if (auto r = rtf(); r && !cFile.empty()) r->loadFile(cFile);
  return cFile;
}

// Takes the outer window size and lays out the inside. With a client area of 592 by 376, a 40
// pixel toolbar and a 28 pixel status bar, the toolbar goes to y = 336 and the text gets a height
// of 308.
void RtfForm::Resize(int w, int h) {
  const gui::Rect innen = calcClientRect({0, 0, w, h});
  const int breite = innen.w, hoehe = innen.h;
  auto leiste = teil<gui::ToolBar>(var("oToolbar"));
  auto status = teil<gui::StatusBar>(var("oStatusbar"));
  if (!leiste || !status) return;
  const int th = leiste->rect().h, sh = status->rect().h;
  leiste->setPosAndSize(0, hoehe - th, breite, th);
  const auto knoepfe = leiste->buttons();
  // A toolbar without a "Save" button is removed, and the status bar and text keep their sizes.
  // Renaming that key in Create would therefore make the bar vanish on the next resize.
  if (std::none_of(knoepfe.begin(), knoepfe.end(), [](const gui::ToolBar::Button& b) { return b.key == "Save"; })) {
    leiste->destroy();
    return;
  }
  status->setSize(breite, sh);
  // Just the size changes; the lower left corner stays where formCreate put it, directly above the
  // status bar.
  if (auto r = rtf()) r->setSize(breite, hoehe - th - sh);
}

void RtfForm::ToolbarResize(int altH, int neuH) {
  // Resize itself sets the toolbar's size but keeps its height, so the event this causes ends here
  // instead of starting another layout.
  if (altH == neuH) return;
  const gui::Rect r = rect();
  Resize(r.w, r.h);
}

// Carries out a toolbar button by its key. Unknown keys, including the empty ones of the spacers,
// do nothing.
void RtfForm::ToolButtonClick(const std::string& key) {
  auto r = rtf();
  if (!r) return;
  using F = gui::RichText::Field;
  if (key == "Open") {
    // An empty name (a cancelled or failed choice) is never loaded.
    const std::string name = GetFileName(true);
    // Loaded directly rather than through LoadFile, since GetFileName has already stored the name.
    if (!name.empty()) r->loadFile(name);
  } else if (key == "Save") {
    const std::string name = GetFileName(false);
    if (!name.empty()) r->saveFile(name);
  } else if (key == "Print") {
    const gui::PrintResult gedruckt = gui::printRichText(*r);
    if (!gedruckt.ok) QxError("RtfForm: not printed: " + gedruckt.error);
  } else if (key == "Bold" || key == "Italic" || key == "Underline" || key == "Bullet") {
    const F f = key == "Bold" ? F::Bold : key == "Italic" ? F::Italic : key == "Underline" ? F::Underline : F::Bullet;
    // A nil attribute is not true, so a click then switches it on for the selection; the next
    // click switches it off.
    r->setSelAttr(f, Value(!r->selAttr(f).isTrue()));
  } else if (key == "Left" || key == "Center" || key == "Right") {
    r->setSelAttr(F::Align, Value(key == "Left" ? 0 : key == "Center" ? 2 : 1));
  } else if (key == "WordPad") {
    const std::string menue = publicText("c_hwahl");
    // A prefix test: the outside editor runs just from menu choices that begin with "5/1", and
    // elsewhere the button has no effect.
    if (menue.rfind("5/1", 0) != 0) return;
    Value firma;
    lang::tryGetVariable("aINIFirma", firma);
    const std::string datei = text(INIFind(firma, Value("PARAMETER"), "ART-RTF-TEXT"));
    // Ends the private variable on leaving this branch, including through the early returns below.
    lang::PrivateScope scope;
    lang::declarePrivate("cArtRTFDatei", Value(datei));
    // The outside program works on the file, not on the control, so the current text must be
    // written first. If there is no name or saving fails, the program is not started.
    if (datei.empty() || !r->saveFile(datei)) {
      QxError("RtfForm: no file for the outside editor");
      return;
    }
    const os::MappedPath programm = os::toNativePath("C:\\WordPad.exe");
    const os::MappedPath pfad = os::toNativePath(datei);
    const os::ProcessResult lauf =
        os::startProgram(programm ? programm.path : "WordPad.exe", {pfad ? pfad.path : datei}, true);
    // The reload below needs the program to have finished with the file. After a failed start or
    // an exit code other than 0, the control keeps its present text.
    if (!lauf.started || lauf.exitCode != 0) {
      QxError("RtfForm: outside editor failed: " + (lauf.started ? std::to_string(lauf.exitCode) : lauf.error));
      return;
    }
    r->loadFile(datei);
  } else if (key == "INFO") {
    const std::string bibliothek = "libqxguiqt.so";
    const std::string pfad = publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + bibliothek;
    const std::int32_t tag = Qxfiledate(pfad);
    // dtos gives eight digits in the order year, month, day, so the date can be compared as plain
    // text.
    const std::string datum = lang::dtos(tag);
    // The literals are split before the "e" because it is a hex digit and would otherwise be read
    // as part of the escape \xe1.
    QxMsgBox(bibliothek + "\r\n" + (datum == "20080305" ? "Datum ok" : "Datum falsch") + "\r\n" +
             (QxfileSize(pfad) == 612864 ? "Gr\x94\xe1" "e ok" : "Gr\x94\xe1" "e falsch") + "\r\n");
  }
}

// Registers both classes once: the initialiser of the static runs on the first call, and later
// calls skip it. The base is built first, since RtfForm names it as its parent.
void RtfFormRegistrieren() {
  static const bool registriert = [] {
    lang::ClassBuilder<RtfForm> basis("_RtfForm");
    basis.parent("GuiDialog");
    // These names have to match the strings that formInit, formCreate and the handlers pass to
    // setVar and var.
    for (const char* n : {"editControls", "oToolbar", "oFontSize", "oFontName", "oStatusbar", "oRTF"}) basis.var(n);
    basis.method("init", [](RtfForm& f, lang::Args& a) {
      f.formInit(a);
      return f.self();
    });
    basis.method("create", [](RtfForm& f, lang::Args& a) {
      f.formCreate(a);
      return f.self();
    });
    basis.build();
    lang::ClassBuilder<RtfForm> form("RtfForm");
    form.parent("_RtfForm");
    form.var("cFileName").var("aKnopfZustand");
    form.method("Init", [](RtfForm& f, lang::Args& a) {
      f.Init(a);
      return f.self();
    });
    form.method("Create", [](RtfForm& f, lang::Args& a) { return f.Create(a); });
    form.method("GetFileName", [](RtfForm& f, lang::Args& a) { return Value(f.GetFileName(a[0].isTrue())); });
    form.method("Refresh", [](RtfForm& f, lang::Args&) {
      f.Refresh();
      return f.self();
    });
    form.method("LoadFile", [](RtfForm& f, lang::Args& a) { return Value(f.LoadFile(text(a[0]))); });
    form.method("Resize", [](RtfForm& f, lang::Args& a) {
      // The size is the second argument, as in the resize slot set by Init.
      double w = 0, h = 0;
      gui::readPair(a[1], w, h);
      f.Resize(static_cast<int>(w), static_cast<int>(h));
      return f.self();
    });
    form.method("ToolbarResize", [](RtfForm& f, lang::Args& a) {
      double ow = 0, oh = 0, nw = 0, nh = 0;
      gui::readPair(a[0], ow, oh);
      gui::readPair(a[1], nw, nh);
      f.ToolbarResize(static_cast<int>(oh), static_cast<int>(nh));
      return f.self();
    });
    form.method("ToolButtonClick", [](RtfForm& f, lang::Args& a) {
      // Accepts the key as text or a button object, whose cargo is then taken as the key. An
      // object without a part gives an empty key, which does nothing.
      f.ToolButtonClick(a[0].isText() ? a[0].text() : text(gui::partOf(a[0]) ? gui::partOf(a[0])->cargo() : Value()));
      return f.self();
    });
    form.build();
    return true;
  }();
  (void)registriert;
}

}  // namespace qx::pflege

// RtfForm() and _RtfForm(): the classes of the rich-text editor window,
// registered on first use, for command texts that make the window.
QX_FUNCTION(RtfForm) {
  // Must come before the lookup, whose result is used without a test.
  qx::pflege::RtfFormRegistrieren();
  return qx::lang::findClass("RtfForm")->classObject();
}
QX_FUNCTION_AS(qx_fn__RtfForm, "_RtfForm") {
  qx::pflege::RtfFormRegistrieren();
  return qx::lang::findClass("_RtfForm")->classObject();
}
