// The mask designer's entry and mask operations: see designer.h.
#include "basics/masken/menues/designer.h"

#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/menues/kopie.h"
#include "basics/masken/menues/maler.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_intern.h"
#include "basics/masken/menues/mvmenu.h"
#include "platform/gui/crt.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

namespace {

constexpr char kMaskCopy[] = "MASKCOPY", kEmaskCopy[] = "EMASKCOPY";

// Anything but text becomes empty, so keys and comparisons can be built without testing types
// first.
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string textVon(const char* name) { return text(VariableOderNil(name)); }

// A designer variable: set where it is visible, else made private in the
// innermost scope.
void setze(const char* name, Value v) {
  // A variable made private here ends with the scope that is innermost at the call. Inside a
  // designer run the names preset by MENUGEN are found instead, so the operations share their
  // values.
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePrivate(name, std::move(v));
}

// A field the table does not have reads as empty instead of being asked for.
std::string feld(table::WorkArea& a, const char* name) {
  return a.fieldPos(name) > 0 ? text(a.get(name)) : std::string();
}
// Joins the fields in the order of the search keys, at their stored width: "E", "I", the name with
// its trailing blanks, then the page.
std::string schluessel(table::WorkArea& a) {
  return feld(a, "ART") + feld(a, "FART") + feld(a, "MENU") + feld(a, "SEITE");
}

// Also selects the area, because satzlock, satzadd, dupliz and delsatz are called without one.
// Call it again after anything that may have selected another area.
table::WorkArea& maskCopy() {
  table::selectArea(std::string_view(kMaskCopy));
  return satz::areaOf(kMaskCopy, "MENUGEN");
}

// Seeks the key in MASKCOPY (order 1); true when a record's key begins with it.
bool sucheKopie(const std::string& key) {
  table::WorkArea& a = maskCopy();
  if (a.order() != 1) a.setOrder(1);
  a.seek(Value(key));
  // A short key matches by its beginning: "T" finds the first text, "EI" the first header of the
  // entry masks. MASKCOPY stays where the seek left it, and callers go on from that record.
  return !a.eof() && schluessel(a).starts_with(key);
}

// Runs a stored entry mask by name (the entry masks are their own
// subsystem); nothing while it is absent.
void eingabemaske(const char* name) {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(name)});
}
void suchliste(const char* name, const char* alias) {
  if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value(name), Value(alias), Value("")});
}

// The second work areas of a designer run, on the files of MENU and EMASK.
void oeffneKopien(EigeneBereiche& b) {
  // The areas belong to b and last as long as the caller keeps it.
  for (auto [von, alias] : {std::pair{kEmaskAlias, kEmaskCopy}, {kMenuAlias, kMaskCopy}}) {
    b.zweiterBereich(satz::areaOf(von, "MENUGEN"), von, alias, "MENUGEN");
  }
}

// The designer's own masks, copied from the developer directory into the
// installation when they are missing there.  The developer's drive is
// reached through the drive mapping; unmapped or without tables it gives
// nothing, and the designer goes on with what the installation has.
void eigeneMaskenHolen() {
  constexpr const char* kQuelle = "K:\\QX5\\WIR\\";
  const std::string ziel = textVon("cQXLaufwerk") + textVon("cQXVerzeichniss");
  if (!Qxfile(std::string(kQuelle) + "QXMENU.DBF") || !Qxfile(std::string(kQuelle) + "QXEMASK.DBF")) return;
  // Each group is judged by its probe mask alone: if that one has a header, the whole group counts
  // as present. The list holds type and name in turn.
  const struct {
    const char* probe;
    std::vector<const char*> masken;
  } gruppen[] = {
      {"MODUL MENU C", {"E", "MODUL MENU C", "S", "SETUP ", "E", "SETUP NEU", "E", "SETUP SUCHE"}},
      {"SETUP FELD E", {"E", "SETUP FELD E", "E", "SETUP FELD M", "E", "SETUP FELD M 2", "E", "SETUP FELD M 3"}},
  };
  for (const auto& g : gruppen) {
    if (MenuErsterSatz("E", "I", g.probe)) continue;
    Value liste = Value::newArray();
    // Steps by two, so "E", "MODUL MENU C", "S", "SETUP " become two pairs; a last entry without a
    // partner would be skipped.
    for (std::size_t i = 0; i + 1 < g.masken.size(); i += 2)
      liste.arr().items.push_back(Value::array({Value(g.masken[i]), Value(g.masken[i + 1])}));
    KopieQxMo_Menu(kQuelle, ziel, liste, false);
  }
}

}  // namespace

// The switch may stand anywhere in cp_para, but must be written exactly so, upper and lower case
// included.
bool Entwicklermodus() { return wir() || textVon("cp_para").find("MENUGEN=on") != std::string::npos; }

// Publishes the header MASKCOPY stands on as designer variables, then shows the text list for type
// T or runs the painter in a window of its own. The result is the painter's, and empty for texts
// and unknown types; MENUGEN looks for -1 in it.
Value MASK_AEN() {
  lang::PrivateScope scope;
  const Value haupt = VariableOderNil("oQXHaupt");
  table::WorkArea& k = maskCopy();
  // Copied now, because the list or the painter may move MASKCOPY to another record.
  const std::string art = feld(k, "ART"), seite = feld(k, "SEITE"), maske = feld(k, "MENU");
  setze("cArt", Value(art));
  setze("cSeite", Value(seite));
  setze("cMaske", Value(maske));
  setze("cMName", Value(maske));
  // For type E and mask KUNDEN this gives "EKUNDEN".
  setze("cMInfo", Value(art + textutil::trim(maske)));
  setze("cMaskDat", Value(feld(k, "DATUM")));

  if (art == "T") {
    // Puts the list on the first text. Texts return before any window is created, so nothing has
    // to be restored.
    sucheKopie("T");
    suchliste("SETUP TEXTE", kMaskCopy);
    return Value();
  }
  auto crt = gui::newOf<gui::CrtWindow>("GuiCrtWindow");
  lang::ArgList a{gui::desktop()->self(), Value(), Paar(50, 100), Value(), Value(), Value(true)};
  crt->init(a.args());
  crt->setGrid(32, 101);
  {
    // Held only for the fields written directly; the block releases it before the window's own
    // methods are called.
    std::lock_guard lock(crt->mutex);
    crt->taskList = crt->titleBar = true;
    crt->gridMove = true;
    crt->border = 2;
  }
  crt->setCaption(Value("Menugen " + art + "  " + maske + " #" + seite));
  crt->create();
  lang::declarePrivate("oCrt", crt->self());
  setze("oQXHaupt", crt->self());
  // Remembered before it is replaced, so that the destructor below can put it back.
  const gui::PartRef alteAnwendung = gui::GuiThread::current().appWindow();
  gui::GuiThread::current().setAppWindow(crt);
  crt->setColour("N/W, W+/B, B/W, R/W, W+/N");
  // Rows and columns count from 0, so a grid of 32 x 101 is cleared from 0, 0 to 31, 100.
  crt->clear(0, 0, crt->rows() - 1, crt->cols() - 1);
  crt->setCursor(0, 0);

  struct Typ {
    const char* art;
    const char* kopf;
    const char* name;
  };
  static constexpr Typ kTypen[] = {
      {"M", "MENU", "MENU"}, {"E", "EINGABEMASKE", "EMASK"}, {"S", "SUCHE XFENSTER", "SUCHE"}, {"D", "DISPLAY", "DISP"}};
  Value ergebnis;
  // Whatever the painter does, the main window comes back and the window goes.
  struct Zurueck {
    Value haupt;
    std::shared_ptr<gui::CrtWindow> crt;
    gui::PartRef alteAnwendung;
    // Runs on an exception as well as on return, and before the private scope ends, since locals
    // are destroyed in reverse order. setze therefore still reaches the same oQXHaupt that was
    // changed above.
    ~Zurueck() {
      setze("oQXHaupt", haupt);
      // An application window that someone else has set meanwhile is left in place.
      if (gui::GuiThread::current().appWindow() == crt) gui::GuiThread::current().setAppWindow(alteAnwendung);
      // The focus goes back before the window is destroyed, and only if a main window was there.
      if (gui::PartRef h = gui::partOf(haupt)) gui::GuiThread::current().setFocus(h);
      if (crt->status() == 1) crt->destroy();
    }
  } zurueck{haupt, crt, alteAnwendung};
  // The types differ, so at most one entry runs the painter; for any other type the result stays
  // empty.
  for (const Typ& t : kTypen) {
    if (art != t.art) continue;
    setze("cKopfTXT", Value(t.kopf));
    ergebnis = Value(maskcreate(art, t.name, maske, GezeichneteArten(art), FunktionsArten(art)));
  }
  return ergebnis;
}

// Returns 0 when nothing was done, either for another key or because the record could not be
// locked.
int SETUP_TXT(long long nPara) {
  table::WorkArea& a = maskCopy();
  if (nPara == 28) {
    dupliz();
    // Both fields get "T", so the copy sorts under keys beginning with "TT".
    a.put("ART", Value("T"));
    a.put("FART", Value("T"));
    a.put("DATUM", Value(datkurz(textVon("cp_datum"))));
    eingabemaske("SETUP TEXTE");
    // Fetched again, because the entry mask may have selected another area.
    maskCopy().unlock();
    return 6;
  }
  if (nPara == -1) {
    // The lock comes before the entry mask, so nobody types changes that could not be stored.
    if (!satzlock()) return 0;
    eingabemaske("SETUP TEXTE");
    table::WorkArea& b = maskCopy();
    b.put("DATUM", Value(datkurz(textVon("cp_datum"))));
    b.unlock();
    return 6;
  }
  if (nPara == -4) {
    if (!satzlock()) return 0;
    delsatz();
    a.unlock();
    return 1;
  }
  return 0;
}

int mask_neu() {
  // Blank over the full 15 characters of a name. If it stays blank, the test below refuses it and
  // no record is added.
  setze("cMName", Value(std::string(15, ' ')));
  eingabemaske("SETUP NEU");
  const std::string art = textVon("cArt"), name = MaskenName(textVon("cMName"));
  // The blank name is tested first, so no seek is made for it. A name that already has a header is
  // refused, which keeps headers unique.
  if (textutil::trim(name).empty() || sucheKopie(MenuSchluessel(art, "I", name, std::nullopt))) {
    QXMENU("FALSCHE");
    return 0;
  }
  // Selects MASKCOPY, where satzadd then adds the record.
  table::WorkArea& a = maskCopy();
  satzadd();
  a.put("ART", Value(art));
  a.put("FART", Value("I"));
  a.put("MENU", Value(name));
  a.put("SEITE", Value("1"));
  // Numbers kept as text are right-aligned to three places, so that "  9" sorts before " 15".
  a.put("POS", Value("  1"));
  a.put("X", Value(10));
  a.put("Y", Value(20));
  a.put("EINGABE", Value(" 15"));
  a.put("AUSGABE", Value(" 50"));
  a.unlock();
  // MASKCOPY still stands on the new header, and the painter reads its mask from there.
  MASK_AEN();
  return 6;
}

// Records are blanked, not deleted: without type, kind and name no mask key finds them any more.
int mask_loesch() {
  if (!text(QXMENU("LOESCHEN")).starts_with("JA")) return 0;
  table::WorkArea& k = maskCopy();
  if (feld(k, "TEXT").find("<S>") != std::string::npos) return 0;
  // Taken before the loop, which blanks these very fields.
  const std::string art = textVon("cArt"), name = feld(k, "MENU"), seite = feld(k, "SEITE");
  setze("cMName", Value(name));
  setze("cSeite", Value(seite));
  // The header, kind I, comes last. If a lock fails on the way, the mask can still be found by its
  // header and the deletion repeated.
  for (char kind : std::string_view("PTMFVNWRBI")) {
    const std::string key = art + kind + name + seite;
    // Sought anew each round, because a blanked record drops out of the key; the loop ends when
    // none is left.
    while (sucheKopie(key)) {
      table::WorkArea& a = maskCopy();
      if (!satzlock()) return 0;
      // The name is 15 characters wide, the other two fields 1. The comparison goes through
      // std::string so that it compares the text and not the pointers.
      for (const char* f : {"ART", "FART", "MENU"}) a.put(f, Value(std::string(f == std::string("MENU") ? 15 : 1, ' ')));
      a.unlock();
    }
  }
  // Entry masks also keep their fields in EMASK, under "P", name and page; they are blanked by the
  // same seek and repeat.
  if (art == "E") {
    // Brings back the area selected before when this block ends, so the caller does not find
    // itself on EMASK.
    const table::KeepArea keep;
    table::selectArea(kEmaskAlias);
    table::WorkArea& e = satz::areaOf(kEmaskAlias, "mask_loesch");
    const std::string key = "P" + name + seite;
    for (;;) {
      e.seek(Value(key));
      if (e.eof() || !(feld(e, "ART") + feld(e, "EMASK") + feld(e, "SEITE")).starts_with(key)) break;
      if (!satzlock()) return 0;
      e.put("ART", Value(" "));
      e.put("EMASK", Value(std::string(15, ' ')));
      e.unlock();
    }
  }
  return 6;
}

// An argument that is not text is replaced by the field of the record MASKCOPY stands on, so a
// list can call this without arguments.
int mask_1dupliz(const Value& cDupArt, const Value& cDupMenu, const Value& cDupNeuMenu) {
  table::WorkArea& k = maskCopy();
  const std::string art = cDupArt.isText() ? cDupArt.text() : feld(k, "ART");
  const std::string name = cDupMenu.isText() ? cDupMenu.text() : feld(k, "MENU");
  const std::string neu = cDupNeuMenu.isText() ? cDupNeuMenu.text() : feld(k, "MENU");
  const std::string dir = textVon("cQXLaufwerk") + textVon("cQXVerzeichniss");
  // Read once and kept in aMenuINI; later calls that still see the variable reuse it.
  if (!VariableOderNil("aMenuINI").isArray()) setze("aMenuINI", INIRead(dir + "QXMENU.INI"));
  std::string nach = dir;
  if (lang::upperText(textVon("cQXVerzeichniss")).find("QXFIBU") != std::string::npos) nach += "MENUWIN";
  std::string von = text(INIFind(VariableOderNil("aMenuINI"), Value("PARAMETER"), "MASKEN-DUPLIZ-QUELL-VERZEICHNIS"));
  // Without an entry in the INI the target directory is offered as the source too.
  if (textutil::trim(von).empty()) von = nach;
  // Padded to at least 75 characters, which leaves room for typing: a path of 20 becomes 75, one
  // of 80 stays whole.
  von.resize(std::max<std::size_t>(von.size(), 75), ' ');
  nach.resize(std::max<std::size_t>(nach.size(), 75), ' ');
  setze("cKdVon", Value(von));
  setze("cKdNach", Value(nach));
  setze("cMenuArt", Value(art));
  setze("cMenuName", Value(name));
  setze("cMenuSeite", Value("1"));
  setze("cMenuNeuName", Value(neu));
  // Cleared first, so that a 27 left by an earlier mask does not cancel this copy.
  setze("n_lkey", Value(0));
  eingabemaske("MODUL MENU C");
  if (VariableOderNil("n_lkey").isNumber() && VariableOderNil("n_lkey").asInt() == 27) return 0;
  // Read back from the variables, because the entry mask may have changed each of them.
  const Value liste = Value::array({Value::array(
      {Value(textVon("cMenuArt")), Value(textVon("cMenuName")), Value(textVon("cMenuSeite")),
       Value(textVon("cMenuNeuName"))})});
  KopieQxMo_Menu(textVon("cKdVon"), textVon("cKdNach"), liste, true);
  return 0;
}

int mask_suche() {
  setze("cSuche", Value(std::string(15, ' ')));
  eingabemaske("SETUP SUCHE");
  // Trimmed so that the beginning of a name is enough: type E and "KUN" give "EIKUN", which finds
  // KUNDEN. A blank entry finds the first header of the type.
  if (!sucheKopie(textVon("cArt") + "I" + textutil::trim(textVon("cSuche")))) {
    QXMENU("FALSCHE");
    return 0;
  }
  return 7;
}

int mask_Stdcopy() { return 0; }

// Outside developer mode it reports at most the missing mask. Otherwise it opens the copies, loops
// between main menu and painter, and at the end seeks the mask in MENU. The return value is 0 on
// every path, so the caller learns the outcome from where MENU stands.
int MENUGEN(std::string_view cArtArg, std::string_view cMaskeArg, std::string_view cSeiteArg) {
  const bool ohneArgumente = cArtArg.empty() && cMaskeArg.empty() && cSeiteArg.empty();
  // The designer's own forms are masks too: one of them missing while the
  // designer runs would start the designer again, and again.  A nested call
  // only reports the missing mask.
  static thread_local int laufend = 0;
  if (laufend > 0) {
    QxMsgBox("Maske " + std::string(cArtArg) + " " + std::string(cMaskeArg) + " " + std::string(cSeiteArg));
    return 0;
  }
  ++laufend;
  // Counts down on every exit, exceptions included; otherwise this thread would only report masks
  // from then on.
  struct Zaehler {
    ~Zaehler() { --laufend; }
  } zaehler;
  if (!Entwicklermodus()) {
    const table::WorkArea* menu = table::areaByAlias(kMenuAlias);
    // If MENU stands on a record, the mask was found and nothing is reported.
    if (!menu || const_cast<table::WorkArea*>(menu)->eof())
      QxMsgBox("Maske " + std::string(cArtArg) + " " + std::string(cMaskeArg) + " " + std::string(cSeiteArg));
    return 0;
  }
  lang::PrivateScope scope;
  // Declared here so that setze finds them in the operations below, whose values would otherwise
  // end with their own scopes.
  for (const char* n : {"cMName", "cMInfo", "cMaskDat", "cKopfTXT", "cSuche", "cKdVon", "cKdNach", "cMenuArt",
                        "cMenuName", "cMenuSeite", "cMenuNeuName"})
    lang::declarePrivate(n, Value(""));
  lang::declarePrivate("cArt", Value(std::string(cArtArg)));
  lang::declarePrivate("cMaske", Value(std::string(cMaskeArg)));
  lang::declarePrivate("cSeite", Value(cSeiteArg.empty() ? std::string("1") : std::string(cSeiteArg)));
  {
    // The block closes the copies before MENU is positioned for the caller.
    EigeneBereiche kopien;
    oeffneKopien(kopien);
    eigeneMaskenHolen();
    for (;;) {
      std::string art = textVon("cArt");
      const std::string maske = textVon("cMaske");
      if (ohneArgumente || textutil::trim(art).empty() || maske.starts_with("PASSWORT")) {
        art = text(QXMENU("SETUP  HAUPT", "/LB"));
        lang::setVariable("cArt", Value(art));
        lang::setVariable("cSeite", Value("1"));
        // Tested before the first letter is taken as a type, because "ENDE" would otherwise pass
        // for E, the entry masks.
        if (art.starts_with("ENDE") || VariableOderNil("n_lkey").asInt() == 27 || art.empty()) break;
        if (art.starts_with("T")) {
          sucheKopie("T");
          suchliste("SETUP TEXTE", kMaskCopy);
        } else {
          lang::setVariable("cArt", Value(art.substr(0, 1)));
          sucheKopie(art.substr(0, 1) + "I");
          suchliste("SETUP ", kMaskCopy);
        }
        lang::setVariable("n_lkey", Value(0));
        // Called without arguments, the main menu returns after each list until it is left.
        if (ohneArgumente) continue;
        if (!lang::isFunction("QXSUCHE")) break;  // no list: nothing more to choose
        continue;
      }
      // Refused before any seek, so neither the copy offer nor the painter appears for this form.
      if (maske.starts_with("SETUP FELD E")) {
        QxMsgBox("\x8E" "ndern nicht M\x94" "glich !");
        break;
      }
      const std::string name = MaskenName(maske);
      lang::setVariable("cMaske", Value(name));
      const std::string key = art + "I" + name + textVon("cSeite");
      if (!sucheKopie(key)) mask_1dupliz(Value(art), Value(name), Value(name));
      // Sought again, because the copy may have been cancelled and may have moved MASKCOPY; the
      // painter needs it on the header.
      if (sucheKopie(key)) {
        const Value r = MASK_AEN();
        if (r.isNumber() && r.asInt() == -1) {
          // The blank type makes the next round show the main menu; any other result ends the
          // loop.
          lang::setVariable("cArt", Value(" "));
          continue;
        }
      }
      break;
    }
  }
  // The caller reads the mask from its header.
  const table::KeepArea keep;
  if (table::WorkArea* menu = table::areaByAlias(kMenuAlias)) {
    table::selectArea(menu->number());
    if (menu->order() != 1) menu->setOrder(1);
    // Uses the variables and not the arguments, since type, mask and page may have changed during
    // the run.
    menu->seek(Value(textVon("cArt") + "I" + MaskenName(textVon("cMaske")) + textVon("cSeite")));
  }
  return 0;
}

}  // namespace qx::menues

QX_FUNCTION(MENUGEN) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::menues::MENUGEN(textOr(args[0]), textOr(args[1]), textOr(args[2])));
}
QX_FUNCTION(MASK_AEN) { return qx::menues::MASK_AEN(); }
QX_FUNCTION(SETUP_TXT) { return qx::lang::Value(qx::menues::SETUP_TXT(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(mask_neu) { return qx::lang::Value(qx::menues::mask_neu()); }
QX_FUNCTION(mask_loesch) { return qx::lang::Value(qx::menues::mask_loesch()); }
// The arguments go on as they are, so one that is not text reaches the fallback to the current
// record.
QX_FUNCTION(mask_1dupliz) { return qx::lang::Value(qx::menues::mask_1dupliz(args[0], args[1], args[2])); }
QX_FUNCTION(mask_suche) { return qx::lang::Value(qx::menues::mask_suche()); }
QX_FUNCTION(mask_Stdcopy) { return qx::lang::Value(qx::menues::mask_Stdcopy()); }
