// The maintenance window's drag and drop, its events, and QXMV with its
// loop and its end (see mv.h).
#include "basics/masken/pflege/mv.h"

#include <cstdlib>
#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/pflege/befehle.h"
#include "basics/masken/pflege/regeln.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"
#include "basics/masken/pflege/mv_intern.h"

namespace qx::pflege {

using textutil::upperAscii;
using namespace mvintern;

// ---- drag and drop, display focus, events --------------------------------------

void MV::HandleDragEnter(int format, const Value& data) {
  // handleEvent passes 15 for an array of files, 1 for text and 0 for anything else. Format 15 has
  // to return here, because the statement after the switch empties currdata.
  switch (format) {
    case 15:
      setVar("currdata", data);
      return;
    case 1: QxMsgBox("TEXT"); break;
    case 8: QxMsgBox("BITMAP"); break;
    case 14: QxMsgBox("METAFILE"); break;
    default: break;
  }
  // Another format than a file list: a later drop must not import the old
  // files again.
  setVar("currdata", Value());
}

// Works on whatever HandleDragEnter stored last, which is nil after a text drag.
void MV::HandleDragDrop(std::string_view cMacro) { classic::HandleDragDrop(var("currdata"), cMacro); }

// Writes the current record number, right-aligned in ten columns, to the file named cQXTemp plus
// MV_DNAME: record 4 gives nine blanks and "4". The area is looked up by alias because bereich()
// would also change the selected work area. With no open area or an empty name or path nothing is
// written.
void MV::satzPositionSchreiben() const {
  const std::string dname = varText("MV_DNAME");
  table::WorkArea* a = table::areaByAlias(dname);
  const std::string temp = varText("cQXTemp");
  if (!a || dname.empty() || temp.empty()) return;
  const std::string ziel = temp + dname;
  const std::string inhalt = textutil::rightAligned(static_cast<long long>(a->recno()), 10);
  // The file is replaced whole: written beside the target, then renamed.
  const std::string neu = ziel + ".~" + std::to_string(os::processId());
  std::error_code ec;
  {
    // CreateAlways overwrites a leftover of the same name; the process number in the name keeps
    // two running programs from writing into one file.
    os::File f = os::File::open(neu, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!f.isOpen()) return;
    const bool ok = f.writeAt(inhalt.data(), inhalt.size(), 0) == static_cast<std::int64_t>(inhalt.size());
    f.close();
    // After a short write the new file is dropped and the previous position file stays as it was.
    if (!ok) {
      os::deleteFile(neu, ec);
      return;
    }
  }
  if (!os::replaceFile(neu, ziel, ec)) os::deleteFile(neu, ec);
}

void MV::handleEvent(int code, const Value& mp1, const Value& mp2) {
  // With a cDragDrop command the drop ends here and does not reach gui::Dialog; without one it
  // goes on to the base class. HandleDragEnter must run first, since HandleDragDrop reads the
  // currdata it sets.
  if (code == gui::ev::kDrop && !text(var("cDragDrop")).empty()) {
    HandleDragEnter(mp1.isArray() ? 15 : mp1.isText() ? 1 : 0, mp1);
    HandleDragDrop(text(var("cDragDrop")));
    return;
  }
  // The window becomes the active one (the display focus): the command
  // file's DISPLAYFOCUS expression runs; it loses the input focus: the
  // record position is written.
  if (code == gui::ev::kKillInputFocus) satzPositionSchreiben();
  if (code == gui::ev::kActivate && !text(var("cDisplayFocus")).empty()) lang::eval(text(var("cDisplayFocus")));
  gui::Dialog::handleEvent(code, mp1, mp2);
}

// ---- QXMV -----------------------------------------------------------------

namespace {

// What QXMV changed in the program instance, put back on every way out of
// the window (its end, "Alles gesperrt", an error escaping the loop, a
// BREAK): the main-window object, the focus, the drop zones of the previous
// main window, the tool-tip thread, the news banners, the window itself and
// its stored position.
class Abschluss {
 public:
  // QXMV makes this object right after createMV, so its later returns and exceptions pass through
  // the destructor. alterHaupt is the oQXHaupt value read before the new window took its place.
  Abschluss(std::shared_ptr<MV> mv, Value alterHaupt) : mv_(std::move(mv)), alterHaupt_(std::move(alterHaupt)) {}
  // A copy would run the restore a second time.
  Abschluss(const Abschluss&) = delete;
  Abschluss& operator=(const Abschluss&) = delete;
  // The service's result is kept as the argument On_DragDrop_Zone takes to bring the zones back.
  // If the service is missing, zonen_ stays nil and ende() leaves that step out.
  void zonenAus() {
    if (alterHaupt_.isObject()) zonen_ = dienst("Off_DragDrop_Zone", {alterHaupt_});
  }
  // Called after the setup, so that a position the setup gave the window does not count as a move
  // by the user.
  void lageMerken() { anfang_ = mv_->rect(); }
  // For a window that was never shown: ende() then leaves out the record position, the tool-tip
  // object, the news banners and the stored window position, and gives the focus to the previous
  // main window.
  void gesperrt() { vollstaendig_ = false; }
  // A destructor is noexcept by default, so an exception leaving it would end the program. When a
  // step of ende() throws, the steps after it are skipped.
  ~Abschluss() {
    try {
      ende();
    } catch (...) {
      // the way out must not fail on a failing restore
    }
  }

 private:
  // Reads MV_DNAME and oSicFocus by name. They still exist here because QXMV declares its
  // PrivateScope before the Abschluss, and locals are destroyed in reverse order.
  void ende() {
    if (vollstaendig_) mv_->satzPositionSchreiben();
    setze("oQXHaupt", alterHaupt_);
    const Value sicFocus = variable("oSicFocus");
    if (vollstaendig_ && sicFocus.isObject()) fokus(sicFocus);
    else fokus(alterHaupt_);
    if (alterHaupt_.isObject() && zonen_.isArray()) dienst("On_DragDrop_Zone", {alterHaupt_, zonen_});
    // Must be read before the window is destroyed below.
    const gui::Rect jetzt = mv_->rect();
    if (vollstaendig_) {
      // Releasing the public matters for the next window: QXMV makes a new tool-tip object only
      // when CP_oHelp does not exist.
      const Value hilfe = variable("CP_oHelp");
      if (hilfe.isObject()) {
        gliedSetzen(hilfe, "Aktiv", Value(false));
        lang::releasePublic("CP_oHelp");
      }
      // The loop below counts down with a test before the decrement, so an empty array is left at
      // once and the unsigned index does not wrap.
      const Value news = mv_->var("aBreakingNews");
      if (news.isArray())
        for (std::size_t i = news.arr().items.size(); i-- > 0;)
          if (gui::PartRef p = gui::partOf(news.arr().items[i])) p->destroy();
    }
    if (mv_->status() == 1) mv_->destroy();
    gui::removeModal(mv_.get());
    if (istKlasse(alterHaupt_, "QxDialog"))
      if (gui::PartRef p = gui::partOf(glied(alterHaupt_, "drawingArea"))) p->invalidate();
    // Compares the corner only, so a mere change of size stores nothing. For QXTK the entry is POS
    // under "MV-QXTK".
    if (vollstaendig_ && (jetzt.x != anfang_.x || jetzt.y != anfang_.y))
      INIMenuSetInfo(Value::array({Value(jetzt.x), Value(jetzt.y)}), "MV-" + varText("MV_DNAME"), "POS");
  }

  std::shared_ptr<MV> mv_;
  Value alterHaupt_, zonen_;
  gui::Rect anfang_;
  // True from the start, so an error escaping the loop gets the full restore too.
  bool vollstaendig_ = true;
};

// Replaces nil and empty text; a number 0 or a false is kept. A missing VerschiebeNachRechts thus
// becomes 1, while a given 0 stays 0.
Value oder(const Value& v, Value ersatz) { return v.isNil() || (v.isText() && v.text().empty()) ? ersatz : v; }

// The watch library sees each event; its main window's one-time expression
// runs once.
void beobachten(const gui::Event& e) {
  const Value watch = variable("oWatch");
  if (!watch.isObject()) return;
  classic::WatchEreignis(e.code, e.mp1);
  const Value haupt = glied(watch, "oQXHaupt");
  const Value einmal = glied(haupt, "EinmalFunction");
  if (einmal.isText() && !einmal.text().empty()) {
    // Cleared before the evaluation, so the expression does not run again if it raises or handles
    // further events itself.
    gliedSetzen(haupt, "EinmalFunction", Value());
    lang::eval(einmal.text());
  }
}

bool enthaeltPunkt(const gui::PartRef& p, double x, double y) {
  // Both edges count: with x = 10 and w = 100, the values 10 to 110 are inside. On a border shared
  // by two elements the earlier list entry wins.
  const gui::Rect r = p->rect();
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// A double-click on the entry mask's double-click list: the first element
// under the mouse decides.
void doppelklick(MV& mv, int code, const Value& pos) {
  const Value maske = mv.maskeVon(mv.zahl("TabAktRegister"));
  if (!istKlasse(maske, kEmaskBereich)) return;
  // An entry is either a pair of picture number and text, or a part whose cargo is the text.
  const Value liste = glied(maske, "albdblclick");
  double x = 0, y = 0;
  if (!liste.isArray() || !gui::readPair(pos, x, y)) return;
  const Value bilder = glied(maske, "aBilder");
  for (const Value& eintrag : liste.arr().items) {
    Value element, textWert;
    if (eintrag.isArray() && eintrag.arr().items.size() > 1) {
      // Numbers count from 1. zahlVon gives 0 for anything that is no number, which the range
      // check below rejects.
      const long long nr = zahlVon(eintrag.arr().items[0]);
      if (bilder.isArray() && nr >= 1 && static_cast<std::size_t>(nr) <= bilder.arr().items.size()) {
        const Value& bild = bilder.arr().items[static_cast<std::size_t>(nr - 1)];
        // A picture entry may be the part itself or an array with the part in front.
        element = bild.isArray() && !bild.arr().items.empty() ? bild.arr().items[0] : bild;
      }
      textWert = eintrag.arr().items[1];
    } else if (gui::PartRef p = gui::partOf(eintrag)) {
      element = eintrag;
      textWert = p->cargo();
    }
    gui::PartRef p = gui::partOf(element);
    if (!p || !enthaeltPunkt(p, x, y)) continue;
    const std::string t = text(textWert);
    // For the text "AB" a left double-click posts A and a right one posts B. A text with both
    // parentheses is evaluated on the left click instead. The cast keeps letters above 127
    // positive: \x8E is posted as 142, not as a negative number.
    if (code == gui::ev::kRbDblClick) {
      if (t.size() >= 2) mv.post(gui::ev::kKeyboard, Value(static_cast<unsigned char>(t[1])));
    } else if (enthaelt(t, "(") && enthaelt(t, ")")) {
      lang::eval(t);
    } else if (!t.empty()) {
      mv.post(gui::ev::kKeyboard, Value(static_cast<unsigned char>(t[0])));
    }
    // The first hit ends the search even when its text was empty or too short to do anything.
    return;
  }
}

// A request of another thread (the cross-thread command event).
void anfrage(MV& mv, const Value& mp1, const Value& mp2) {
  // The pair 1, 1 asks for a pass of Steuerung without a key; it is ignored while entry is
  // allowed, so a running entry is not disturbed.
  if (mp1.isNumber() && mp1.asInt() == 1 && mp2.isNumber() && mp2.asInt() == 1) {
    if (!mv.logisch("EingabeErlaubt")) mv.Steuerung(0);
    return;
  }
  const std::string t = text(mp1);
  if (t.rfind("FUNCTION=", 0) != 0) return;
  // The prefix "FUNCTION=" has nine characters. Seven more are compared regardless of case, so
  // "FUNCTION=ToFront" matches too.
  if (upperAscii(t.substr(9, 7)) == "TOFRONT") {
    mv.toFront();
    gui::setActiveWindow(mv.ref());
    return;
  }
  // The evaluated function answers with text such as "/GO=12", which moves the work area to record
  // 12. A negative or unreadable number becomes 0.
  const Value r = lang::eval(t.substr(9));
  if (!r.isText() || !enthaelt(r.text(), "/GO") || !variable("oQxTaskThread").isObject()) return;
  if (table::WorkArea* a = bereich()) {
    a->goTo(static_cast<std::uint32_t>(std::max(0, std::atoi(GetParameterWertVon(r.text(), "/GO=").c_str()))));
  }
  mv.Steuerung(0);
  gui::GuiThread& th = gui::GuiThread::current();
  const Value liste = glied(variable("oQxTaskThread"), "aSicFocus");
  // The part holding the focus is noted before the next line moves the focus; afterwards this
  // would note the wrong part.
  if (liste.isArray() && th.focus()) liste.arr().items.push_back(Value::array({th.focus()->self(), Value()}));
  fokus(mv.ref());
  if (mv.frameState() == gui::Dialog::kMinimized) mv.setFrameState(gui::Dialog::kNormal);
}

void schleife(MV& mv) {
  gui::GuiThread& t = gui::GuiThread::current();
  const std::string dname = varText("MV_DNAME");
  for (;;) {
    const gui::Event e = t.fetch(0);
    // The target handles the event first; the command handling below comes on top of that.
    if (e.target) gui::dispatch(e);
    lang::declarePrivate("Dummy");
    lang::declarePrivate("xDummy");
    lang::declarePrivate("oDummy");
    lang::declarePrivate("aXY", e.mp1);
    lang::declarePrivate("aSize");
    beobachten(e);
    // Input in the watch window stops here, so letters typed there do not run as commands.
    if (e.target && e.target->className() == std::string_view("QxWatchMLE")) continue;
    const long long nTaste = e.code == gui::ev::kKeyboard ? zahlVon(e.mp1) : 0;
    // A close event counts only when aimed at this window, Alt+F4 whatever its target. The
    // clean-up is left to the Abschluss in QXMV.
    if ((e.code == gui::ev::kClose && e.target.get() == &mv) || nTaste == taste::kAltF4) return;
    if (e.code == gui::ev::kRbDown && e.target && e.mp1.isArray())
      dienst("MV_RechteMausMenuGesamt", {e.target->self(), e.mp1, mv.self()});
    // Alt letters are kept from Steuerung and go to ALTSprung further down.
    const bool altBuchstabe = nTaste >= taste::kAltA && nTaste <= taste::kAltZ;
    if (e.code == gui::ev::kKeyboard && !altBuchstabe) mv.Steuerung(nTaste);
    // Queued commands are worked off one per pass, after the event's own key. The element is
    // removed before Steuerung runs, so a nested pass does not take it again.
    Value folge = mv.var("aTastaturFolge");
    if (folge.isArray() && !folge.arr().items.empty()) {
      const Value erste = folge.arr().items.front();
      folge.arr().items.erase(folge.arr().items.begin());
      mv.Steuerung(zahlVon(erste));
    }
    // The rest of the pass, cEventFunction included, is skipped for these requests.
    if (e.code == gui::ev::kUser) {
      anfrage(mv, e.mp1, e.mp2);
      continue;
    }
    if (altBuchstabe) {
      const Value maske = mv.maskeVon(mv.zahl("TabAktRegister"));
      if (maske.isObject())
        ALTSprung(Value(nTaste), Value("E"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite"),
                  glied(maske, "aHinterGrundText"), mv.self());
      else ALTSprung(Value(nTaste));
    }
    if (e.code == gui::ev::kLbClick || e.code == gui::ev::kRbClick || e.code == gui::ev::kLbDblClick ||
        e.code == gui::ev::kRbDblClick) {
      // For QXTK the hook is MOUSE_QXTK. It runs before the double-click list is searched.
      hook("MOUSE_" + dname, {e.mp1, Value(e.code), mv.self(), e.target ? e.target->self() : Value()});
      if (e.code == gui::ev::kLbDblClick || e.code == gui::ev::kRbDblClick) doppelklick(mv, e.code, e.mp1);
    }
    // Read anew in every pass that gets this far, so a change to cEventFunction takes effect with
    // the next event.
    const std::string ereignis = text(mv.var("cEventFunction"));
    if (!ereignis.empty()) {
      lang::eval(ereignis);
      mv.Steuerung(0);
    }
  }
}

}  // namespace

int QXMV(const Value& dname, const Value& cMVPara, const Value& fuss, const Value& prgName, const Value& emask,
         const Value& cTitel, const Value& verschiebe) {
  MVRegistrieren();
  // Must be read before setze puts the new window into oQXHaupt.
  const Value alterHaupt = variable("oQXHaupt");
  lang::PrivateScope scope;
  lang::declarePrivate("MV_DNAME", dname);
  lang::declarePrivate("cMVPara", oder(cMVPara, Value("")));
  lang::declarePrivate("MV_FUSS", oder(fuss, dname));
  lang::declarePrivate("MV_PRGNAME", oder(prgName, dname));
  // Falls back on MV_PRGNAME and so has to follow it. With just "QXTK" given, MV_FUSS, MV_PRGNAME
  // and MV_EMASK all become "QXTK".
  lang::declarePrivate("MV_EMASK", oder(emask, variable("MV_PRGNAME")));
  lang::declarePrivate("cTitel", cTitel);
  lang::declarePrivate("VerschiebeNachRechts", oder(verschiebe, Value(1)));
  const std::string name = text(dname);
  Passw_Sperre("M", "M", varText("MV_FUSS"), Value("1"), Value("XXX"));
  lang::declarePrivate("mvSicRec", Value(-1));
  lang::declarePrivate("mvOrder", Value(0));
  lang::declarePrivate("MV_WAHL", Value(""));
  lang::declarePrivate("MV_EIN", Value(0));
  lang::declarePrivate("nFirst", Value(0));
  lang::declarePrivate("cFreiTextSuche", Value(""));
  // TIMELIMIT-QXTK = 60 gives nZeitMax 60; without a numeric entry it is 0.
  const Value zeit = INIFindNum(variable("aINIFirma"), Value("PARAMETER"), "TIMELIMIT-" + name);
  lang::declarePrivate("nZeitMax", Value(zeit.isNumber() ? zeit.asInt() : 0LL));
  // Taken before the window is made, so that ende() can return the focus to this part.
  gui::PartRef fokusVorher = gui::GuiThread::current().focus();
  lang::declarePrivate("oSicFocus", fokusVorher ? fokusVorher->self() : Value());
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));

  std::string start = varText("CP_START");
  if (enthaelt(start, "/GO=") || enthaelt(start, "/SEEK="))
    if (table::WorkArea* a = table::areaByAlias(name)) {
      if (enthaelt(start, "/GO=")) {
        const long long nr = std::atoll(GetParameterWertVon(start, "/GO=").c_str());
        // A number outside 1 to lastRec goes one past the last record: with 5 records both /GO=9
        // and /GO=0 lead to 6.
        a->goTo(nr > 0 && nr <= a->lastRec() ? static_cast<std::uint32_t>(nr) : a->lastRec() + 1);
      }
      // Runs after /GO=, so with both given the search in order 1 decides the record.
      if (enthaelt(start, "/SEEK=")) {
        a->setOrder(1);
        a->seek(Value(GetParameterWertVon(start, "/SEEK=")));
      }
    }
  if (para("/VSAY")) hook("VSAY_" + varText("MV_PRGNAME"));

  auto mv = gui::newOf<MV>("MV");
  mv->initMV(name, gui::desktop()->self(), alterHaupt, text(cTitel));
  mv->createMV();
  Abschluss abschluss(mv, alterHaupt);
  mv->TABRegisterDefinition();
  mv->TABRegisterBlock(1);
  abschluss.lageMerken();
  abschluss.zonenAus();
  if (gui::PartRef haupt = gui::partOf(alterHaupt)) mv->setOwner(haupt);
  // Without buttons no command can be given. gesperrt() must come before the return, whose
  // destructor run depends on it.
  const Value knoepfe = mv->var("aPushButton");
  if (!knoepfe.isArray() || knoepfe.arr().items.empty()) {
    abschluss.gesperrt();
    QxMsgBox("Alles gesperrt !!!");
    return 0;
  }
  mv->show();
  gui::setActiveWindow(mv->ref());
  fokus(mv->ersterKnopf());
  // bereich() also selects the work area, which the commands that follow find as the current one.
  if (table::WorkArea* a = bereich()) a->setOrder(mv->SetIndex(1));
  setze("oQXHaupt", mv->self());
  // Runs start commands letter by letter before the loop: "/BEFEHL=VV" gives V twice.
  for (char c : GetParameterWertVon(start, "/BEFEHL=")) mv->Steuerung(static_cast<unsigned char>(c));
  if (enthaelt(varText("cp_para"), "TOOLTIP") && !lang::variableExists("CP_oHelp") && lang::findClass("MagicHelp")) {
    lang::ArgList keine{};
    const Value hilfe = lang::findClass("MagicHelp")->newObject(keine.args());
    lang::declarePublic("CP_oHelp", hilfe);
    rufe(hilfe, "start");
  }
  QxLogEintrag("MV", name, name, "");
  schleife(*mv);
  return 0;
}

QX_FUNCTION(QXMV) { return Value(QXMV(args[0], args[1], args[2], args[3], args[4], args[5], args[6])); }

}  // namespace qx::pflege
