// The screen painter: see maler.h.
//
// Divisions: hit rectangles and neighbours; the painter's state and drawing
// (maskdef, masksay, maskpsay, maskget); input (TastMaus); the dialogs of
// the designer menu (title, function record, next page, new record); the
// control loop maskcreate.
#include "basics/masken/menues/maler.h"

#include <algorithm>
#include <tuple>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_intern.h"
#include "basics/masken/menues/mvmenu.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

// ---- hit rectangles and neighbours ----------------------------------------------

int Mausfeld(const std::vector<Treffer>& felder, int zeile, int spalte) {
  // Answers the 1-based place of the first rectangle that holds the cell, or 0. Both edges belong
  // to the rectangle: one that maskget builds for column 10 and length 5 is hit from column 10 to
  // 15. Where two overlap, the earlier entry wins.
  for (std::size_t i = 0; i < felder.size(); ++i) {
    const Treffer& t = felder[i];
    if (t.zeile1 <= zeile && zeile <= t.zeile2 && t.spalte1 <= spalte && spalte <= t.spalte2)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

// "Right" goes by list order: the next later entry on the same row, else simply the next entry,
// and from the last one back to 1. With rows 3, 4, 3 entry 1 leads to 3, entry 2 to 3 and entry 3
// to 1. For a list that is not empty nZZ must lie in 1..n, since it indexes felder directly.
int FwahlRechts(const std::vector<Treffer>& felder, int nZZ) {
  const int n = static_cast<int>(felder.size());
  if (n == 0) return 0;
  for (int i = nZZ + 1; i <= n; ++i)
    if (felder[i - 1].zeile1 == felder[nZZ - 1].zeile1) return i;
  return nZZ >= n ? 1 : nZZ + 1;
}

// The mirror of FwahlRechts, under the same condition on nZZ. With rows 3, 4, 3 entry 3 leads to
// 1, and entry 1, having nothing before it, wraps to 3.
int FwahlLinks(const std::vector<Treffer>& felder, int nZZ) {
  const int n = static_cast<int>(felder.size());
  if (n == 0) return 0;
  for (int i = nZZ - 1; i >= 1; --i)
    if (felder[i - 1].zeile1 == felder[nZZ - 1].zeile1) return i;
  return nZZ <= 1 ? n : nZZ - 1;
}

// Maps -30 to kAltF1, -31 to the key after it and so on to -41, which becomes kAltF12. Other
// numbers pass unchanged, so setupfeld can send menu codes such as 1, 2, 3 and 27 through it as
// well.
long long AltTastenQx2Neu(long long nAltTasteQx) {
  if (nAltTasteQx >= -41 && nAltTasteQx <= -30) return gui::key::kAlt + gui::key::kF1 + (-nAltTasteQx - 30);
  return nAltTasteQx;
}

namespace {

constexpr const char* kAusgewaehlt = "W+/*B";
constexpr const char* kFeldFarbe = "N/*W+";
constexpr const char* kKnopfFarbe = "W+/*R";
constexpr long long kAltF1 = gui::key::kAlt + gui::key::kF1, kAltF12 = kAltF1 + 11;

// A value that is not text, such as NIL from an undeclared variable, counts as an empty string, so
// callers can trim and compare without testing the type.
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The working date of the program as DD.MM.YYYY.
std::string arbeitsDatum() {
  const std::string d = text(VariableOderNil("cp_datum"));
  if (!textutil::trim(d).empty()) return d;
  return datlang(lang::callFunction("DTOS", {lang::callFunction("DATE", {})}).text());
}

// An existing variable of the name is assigned; a public one is declared only when there is none,
// so the painter also runs where n_lkey or ms_button was not set up.
void setzeVariable(const char* name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePublic(name, std::move(v));
}

// One painter run.
// The developer's choice form of the designer menu of a search list (a
// fixed path of the developer's template drive).
constexpr const char* kSucheWahl = "S:\\QX5\\QXPROJEKT_DESIGNER_SUCHE_WAHL.MSK";

// Holds the state of one maskcreate run. maskdef takes origin and corner from the header, masksay
// paints the page, and maskget lists the records of the chosen kind. Records are remembered by
// number, because drawing, dialogs and locking all move the same work areas; aufSatz goes back to
// a record before it is read or changed.
struct Maler {
  std::shared_ptr<gui::CrtWindow> crt;
  std::string art, artName, maske, seite, sayArt, funkt;
  // The p offsets turn the header's corners into x1..y2, and the m offsets turn those into the
  // frame. A header at row 4, column 6 gives the origin 7, 16 and a frame starting at 6, 15. With
  // the entry-mask offsets set in maskcreate the origin row is 9, but the frame still starts in
  // row 6.
  int x1p = 3, y1p = 10, x2p = 10, y2p = 10, x1m = -1, y1m = -1, x2m = -6, y2m = 1;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, nKopf = 0;
  // cFartSic starts as a blank, which a trimmed choice can never equal, so the first choice counts
  // as a new kind. alias names the table that the record methods work on, "MENU" or "EMASK", and
  // must match cFart.
  std::string cFart, cFartSic = " ", alias = "MENU";
  std::vector<std::uint32_t> setFeld;  // record numbers of the chosen kind, in key order
  std::vector<Treffer> msFeld;         // their hit rectangles
  // nZZ is the selected entry, counted from 1. msX is the row and msY the column of the last
  // click, as X counts rows and Y columns in the records.
  int nZZ = 1, msAktFeld = 0, msX = 0, msY = 0, msButton = 0;
  long long nInkey = 0;
  bool tfOk = true;
  // Stays empty until something was changed; lauf stamps the header's date only when it is filled.
  std::string neuDat;

  bool emask() const { return art == "E"; }

  // ---- drawing ---------------------------------------------------------------

  void maskdef() {
    // Without a header an empty record stands in, so origin and frame get values and the rest of
    // the page can still be drawn.
    const MenuSatz kopf = MenuKopf(art, maske, seite).value_or(MenuSatz{});
    const MaskenRechteck r = Rechteck(kopf);
    x1 = static_cast<int>(r.oben) + x1p;
    x2 = static_cast<int>(r.unten) + x2p;
    y1 = static_cast<int>(r.links) + y1p;
    y2 = static_cast<int>(r.rechts) + y2p;
    crt->clear(x1 + x1m, y1 + y1m, x2 + x2m, y2 + y2m);
    crt->setCursor(x1 + x1m, y1 + y1m);
    crt->box(x1 + x1m, y1 + y1m, x2 + x2m, y2 + y2m, false);
    // Just the one character after "/K" is read: "/K2" gives 2, and no "/K" gives 0.
    const std::size_t k = kopf.text.find("/K");
    nKopf = k == std::string::npos ? 0 : static_cast<int>(lang::valueOfText(kopf.text.substr(k + 2, 1)).asInt());
  }

  // Records of kind "P" count their rows from below the heading. With x1 = 7, X = 3 and nKopf = 2
  // such a record lands in row 12, another kind in row 10.
  int zeileVon(const MenuSatz& s) const { return x1 + static_cast<int>(s.x) + (s.fart == "P" ? nKopf : 0); }

  // The value of an element's expression as the painter shows it: flg
  // characters, "X" for one that fails.
  static std::string anzeige(const std::string& ausdruck, double flg, Value* wert) {
    // An empty result tells the caller to format *wert itself. A failing expression of length 4
    // comes back as "XXXX" and leaves *wert untouched. At length 0 a failure is empty too, and
    // *wert is then still NIL.
    const std::size_t n = flg > 0 ? static_cast<std::size_t>(flg) : 0;
    Value v;
    if (!QxBefehlok(ausdruck, &v)) return std::string(n, 'X');
    *wert = v;
    return {};
  }
  static std::string auf(std::string t, double flg) {
    // Cuts or pads to exactly the element's length: "Hallo" becomes "Hal" at length 3 and gets two
    // blanks at length 7, so a drawn element covers its own cells and no others.
    t.resize(flg > 0 ? static_cast<std::size_t>(flg) : 0, ' ');
    return t;
  }

  void zeichne(const MenuSatz& s, int modus) {
    const std::string anzeigeText = textutil::trim(s.textSprache);
    if (anzeigeText.empty()) return;
    std::string farbe;
    // The selected look goes before the colour of the kind. Modes 0 and 1 paint alike, so
    // redrawing in mode 1 takes the selection away.
    if (modus == 2) farbe = kAusgewaehlt;
    else if (s.fart == "M") farbe = kKnopfFarbe;
    else if (s.art + s.fart == "SP") farbe = kFeldFarbe;
    Value v;
    std::string gezeigt = anzeige(anzeigeText, s.flg, &v);
    if (gezeigt.empty()) {
      // Numbers and arrays appear as a row of "#" in the element's length; their value is not
      // shown.
      if (v.isNumber() || v.isArray()) gezeigt = std::string(static_cast<std::size_t>(std::max(0.0, s.flg)), '#');
      else gezeigt = auf(text(v), s.flg);
    }
    crt->say(zeileVon(s), y1 + static_cast<int>(s.y), gezeigt, farbe);
  }

  void zeichne(const EmaskSatz& s, int modus) {
    const std::string farbe = modus == 2 ? kAusgewaehlt : kFeldFarbe;
    Value v;
    std::string gezeigt = anzeige(textutil::trim(s.name), s.flg, &v);
    if (gezeigt.empty()) {
      // A date picture is tested before the number branch, so such a field shows its value through
      // datlang, cut or padded to the length. Numbers get the field's length and decimals.
      if (s.pict.find("D()") != std::string::npos) gezeigt = auf(datlang(text(v)), s.flg);
      else if (v.isNumber()) gezeigt = lang::numberToText(v, static_cast<int>(s.flg), static_cast<int>(s.nkomma));
      else gezeigt = auf(text(v), s.flg);
    }
    crt->say(x1 + static_cast<int>(s.x), y1 + static_cast<int>(s.y), gezeigt, farbe);
    // The linked display text has its own position and length. It is marked with "X" because its
    // content is not looked up here.
    if (s.sayLg > 0)
      crt->say(x1 + static_cast<int>(s.sayX), y1 + static_cast<int>(s.sayY),
               std::string(static_cast<std::size_t>(s.sayLg), 'X'), farbe);
  }

  void masksay() {
    // The letters of sayArt are the kinds to draw, one pass each in that order, so a later kind
    // paints over an earlier one. Entry fields come last.
    for (char k : sayArt) JederMenuSatz(art, std::string(1, k), maske, seite, [&](const MenuSatz& s) { zeichne(s, 0); });
    if (emask()) JederEmaskSatz(maske, seite, [&](const EmaskSatz& s) { zeichne(s, 0); });
  }

  // Draws entry n of the list (1-based) in the mode.
  void maskpsay(int n, int modus) {
    if (n < 1 || n > static_cast<int>(setFeld.size())) return;
    zeichneSatz(setFeld[n - 1], modus);
  }
  void zeichneSatz(std::uint32_t satzNr, int modus) {
    // The page is walked until the number matches, since drawing needs the filled record and not
    // just its number. A number that is not on the page, or not of the kind in cFart, draws
    // nothing.
    if (alias == "EMASK") {
      JederEmaskSatz(maske, seite, [&](const EmaskSatz& s) {
        if (s.satzNr == satzNr) zeichne(s, modus);
      });
    } else {
      JederMenuSatz(art, cFart, maske, seite, [&](const MenuSatz& s) {
        if (s.satzNr == satzNr) zeichne(s, modus);
      });
    }
  }

  void maskget() {
    // Both lists are cleared and refilled together, so entry i of msFeld belongs to entry i of
    // setFeld. The order is the one in which the page's records are walked, and nZZ refers to it.
    setFeld.clear();
    msFeld.clear();
    auto eintrag = [&](std::uint32_t nr, int zeile, double y, double flg) {
      setFeld.push_back(nr);
      const int spalte = y1 + static_cast<int>(y);
      msFeld.push_back({zeile, spalte, zeile, spalte + static_cast<int>(flg)});
    };
    if (alias == "EMASK") {
      JederEmaskSatz(maske, seite,
                     [&](const EmaskSatz& s) { eintrag(s.satzNr, x1 + static_cast<int>(s.x), s.y, s.flg); });
    } else {
      JederMenuSatz(art, cFart, maske, seite, [&](const MenuSatz& s) { eintrag(s.satzNr, zeileVon(s), s.y, s.flg); });
    }
  }

  // ---- input -----------------------------------------------------------------

  long long tastMaus() {
    gui::GuiThread& t = gui::GuiThread::current();
    // Events are dispatched before they are examined, so the window goes on working while the
    // painter waits. The loop ends on a left click, a key or the closing of the painter's window.
    // After a click n_lkey still holds the previous key, which may be 27, so callers must test
    // msButton before they trust the result.
    for (;;) {
      const gui::Event e = t.fetch(0);
      gui::dispatch(e);
      if (e.code == gui::ev::kLbDown) {
        double x = 0, y = 0;
        gui::readPair(e.mp1, x, y);
        crt->cellAt(static_cast<int>(x), static_cast<int>(y), msX, msY);
        msAktFeld = Mausfeld(msFeld, msX, msY);
        msButton = 1;
        break;
      }
      if (e.code == gui::ev::kKeyboard && e.mp1.isNumber()) {
        msButton = 0;
        // The callers compare the translated code: 5 is up, 24 down, 19 left, 4 right and 27 Esc.
        setzeVariable("n_lkey", Value(AlteFunktionsTasten(e.mp1.asInt())));
        break;
      }
      if (e.code == gui::ev::kClose && e.target == crt) {
        msButton = 0;
        // Closing the window counts as Esc, so the loops above leave by their usual way and
        // release their locks.
        setzeVariable("n_lkey", Value(27));
        break;
      }
    }
    setzeVariable("ms_button", Value(msButton));
    return lang::getVariable("n_lkey").asInt();
  }

  // ---- the dialogs of the designer menu ----------------------------------------

  // Seeks the record of the key in MENU (selected) and locks it; false when
  // there is none.
  static bool sperreMenuSatz(std::uint32_t satzNr) {
    // satzlock takes no record and works on the selected area, so the area must be selected and
    // positioned first. MENU stays selected afterwards, and callers that need their old area hold
    // a KeepArea.
    table::selectArea(kMenuAlias);
    table::WorkArea& a = satz::areaOf(kMenuAlias, "maskcreate");
    a.goTo(satzNr);
    return satzlock();
  }

  void titel() {
    const std::optional<MenuSatz> kopf = MenuKopf(art, maske, seite);
    if (!kopf) return;
    const table::KeepArea keep;
    crt->showCursor(true);
    sperreMenuSatz(kopf->satzNr);
    // "@S" with the window's width lets a longer title scroll within the line. A result that is
    // not text means the input was left with Esc, and then neither title nor date changes.
    const Value neu = crt->readField(24, 0, "@S" + std::to_string(crt->cols()), textutil::rtrim(kopf->text));
    crt->showCursor(false);
    table::WorkArea& a = satz::areaOf(kMenuAlias, "maskcreate");
    if (neu.isText()) {
      a.put("TEXT", neu);
      neuDat = arbeitsDatum();
    }
    a.unlock();
  }

  void funktionsSatz(const std::string& wahl) {
    // The condition "B" is kept once per mask, on page 1, whichever page is being painted; the
    // function records belong to their page.
    const std::string page = wahl == "B" ? std::string("1") : seite;
    const table::KeepArea keep;
    std::uint32_t nr = 0;
    JederMenuSatz(art, wahl, maske, page, [&](const MenuSatz& s) {
      // Keeps the first match. Only the number is taken inside the walk, because selecting or
      // appending there would move the area being walked.
      if (!nr) nr = s.satzNr;
    });
    table::selectArea(kMenuAlias);
    table::WorkArea& a = satz::areaOf(kMenuAlias, "maskcreate");
    // A missing record is appended with its key first, so the form below can read and write it
    // just like an existing one.
    if (!nr) {
      satzadd();
      a.put("ART", Value(art));
      a.put("FART", Value(wahl));
      a.put("MENU", Value(maske));
      a.put("SEITE", Value(page));
    } else {
      a.goTo(nr);
      if (!satzlock()) return;
    }
    crt->showCursor(true);
    const std::string gesichert = crt->saveScreen(10, 10, 15, 70);
    crt->clear(10, 10, 15, 70);
    crt->box(10, 10, 15, 70, true);
    crt->say(12, 11, wahl == "B" ? "Bedingung " : "Function  ");
    const Value t = crt->readField(12, 22, "@S30", textutil::rtrim(text(a.get("TEXT"))));
    if (t.isText()) {
      a.put("TEXT", t);
      crt->say(14, 11, "Ausgabe   ");
      const Value aus = crt->readField(14, 22, "@S30", textutil::rtrim(text(a.get("AUSGABE"))));
      if (aus.isText()) a.put("AUSGABE", aus);
    }
    crt->showCursor(false);
    // A record without text is removed again. This serves both for deleting an old one by emptying
    // its text and for clearing away one appended above when the input was left with Esc.
    if (textutil::trim(text(a.get("TEXT"))).empty()) delsatz();
    else neuDat = arbeitsDatum();
    crt->restoreScreen(10, 10, 15, 70, gesichert);
    a.unlock();
  }

  // "#": a header for the next page, copied from this page's.
  void naechsteSeite() {
    // The next page is the number plus one: from "3" comes "4". From "9" comes 10, which is
    // refused with a message.
    const long long nummer = lang::valueOfText(seite).asInt() + 1;
    if (nummer > 9) {
      QxMsgBox("Seite " + std::to_string(nummer) + " gibt es nicht: eine Maske hat die Seiten 1 bis 9 !");
      return;
    }
    const std::string neu = std::to_string(nummer);
    // An existing header of the next page is left as it is.
    if (MenuKopf(art, maske, neu)) return;
    const std::optional<MenuSatz> kopf = MenuKopf(art, maske, seite);
    const table::KeepArea keep;
    table::selectArea(kMenuAlias);
    table::WorkArea& a = satz::areaOf(kMenuAlias, "maskcreate");
    std::vector<Value> werte;
    if (kopf) {
      a.goTo(kopf->satzNr);
      // The values have to be read before satzadd, which moves the area to the new record.
      for (int i = 1; i <= a.fieldCount(); ++i) werte.push_back(a.get(i));
    }
    satzadd();
    for (int i = 1; i <= static_cast<int>(werte.size()); ++i) a.put(i, werte[static_cast<std::size_t>(i - 1)]);
    // Without a header to copy, a bare one with type, kind and name is made. In both cases the
    // page is written last, replacing the copied one.
    if (!kopf) {
      a.put("ART", Value(art));
      a.put("FART", Value("I"));
      a.put("MENU", Value(maske));
    }
    a.put("SEITE", Value(neu));
    a.unlock();
  }

  // The first record of a kind on an empty page.
  void neuerSatz() {
    const table::KeepArea keep;
    table::selectArea(std::string_view(alias));
    table::WorkArea& a = satz::areaOf(alias, "maskcreate");
    satzadd();
    if (alias == "EMASK") {
      a.put("ART", Value("P"));
      a.put("EMASK", Value(maske));
    } else {
      a.put("ART", Value(art));
      a.put("FART", Value(cFart));
      a.put("MENU", Value(maske));
      a.put("TEXT", Value("Text"));
      a.put("AUSGABE", Value(" "));
    }
    a.put("SEITE", Value(seite));
    // Three places, right-aligned: POS is compared as text, and "  2" has to come before " 10".
    a.put("POS", Value("  1"));
    a.put("X", Value(1));
    a.put("Y", Value(2));
    a.put("FARBE", Value(1));
    a.unlock();
  }

  // ---- the attribute forms ------------------------------------------------------

  // One line of a text-mode form: a label at (row, column) and the input
  // field of a record field one column after it, or at `eingabeSpalte`.
  struct FormZeile {
    int zeile, spalte;
    const char* label;
    const char* feld;  // nullptr: a hint without input
    int eingabeSpalte = -1;
    const char* bild = "";
  };

  // Shows the lines in a double frame over a saved screen and reads the
  // fields one after the other (Enter takes a field and goes on, Esc ends
  // the read); the record stays locked meanwhile.
  void textFormular(std::uint32_t satzNr, int r1, int c1, int r2, int c2, const std::vector<FormZeile>& zeilen) {
    const std::string bild = crt->saveScreen(0, 0, crt->rows() - 1, crt->cols() - 1);
    crt->clear(r1, c1, r2, c2);
    crt->box(r1, c1, r2, c2, true);
    table::WorkArea& a = aufSatz(satzNr);
    // When the record cannot be locked nothing is read or changed; the saved screen just goes back
    // over the frame already drawn.
    if (!satzlock()) {
      crt->restoreScreen(0, 0, crt->rows() - 1, crt->cols() - 1, bild);
      return;
    }
    for (const FormZeile& z : zeilen) crt->say(z.zeile, z.spalte, z.label);
    crt->showCursor(true);
    for (const FormZeile& z : zeilen) {
      if (!z.feld) continue;
      // The label "Pos. " in column 50 is five bytes long, so its input starts in column 56. The
      // labels hold one byte per character, which is why their size can be counted as columns.
      const int spalte = z.eingabeSpalte >= 0 ? z.eingabeSpalte : z.spalte + static_cast<int>(std::string_view(z.label).size()) + 1;
      const Value alt = a.get(z.feld);
      const std::string anfang = alt.isNumber() ? textutil::trim(lang::numberToText(alt)) : textutil::rtrim(text(alt));
      const Value neu = crt->readField(z.zeile, spalte, z.bild, anfang);
      // Leaving with Esc drops the field in hand and those after it, while the fields already
      // taken stay written.
      if (!neu.isText()) break;
      std::string t = neu.text();
      if (std::string_view(z.bild).starts_with("!")) t = lang::upperText(t);
      // The type of the stored value decides: a number field gets its text turned back into a
      // number, another gets the text as typed.
      a.put(z.feld, alt.isNumber() ? lang::valueOfText(t) : Value(t));
    }
    crt->showCursor(false);
    a.unlock();
    crt->restoreScreen(0, 0, crt->rows() - 1, crt->cols() - 1, bild);
  }

  // mask_tget: a QXMENU record.
  void maskTget(std::uint32_t satzNr) {
    // Records of art and kind "ST" show EINGABE as a letter for when they are displayed, with a
    // hint beside it. The others get plain inputs for EINGABE and AUSGABE instead.
    const bool spalte = feldText(satzNr, "ART") + feldText(satzNr, "FART") == "ST";
    std::vector<FormZeile> z = {{10, 11, "Text      :", "TEXT", -1, "@S45"},
                                {11, 11, "Text-L\x84" "nge:", "FLG"},
                                {11, 50, "Pos. ", "POS"}};
    if (spalte) {
      z.push_back({12, 11, "Anzeige   :", "EINGABE", -1, "!!!"});
      z.push_back({12, 27, "S..beim Start  F..nach Funktion  P..Position", nullptr});
    } else {
      z.push_back({12, 11, "Eingabe   :", "EINGABE"});
      z.push_back({13, 11, "Ausgabe   :", "AUSGABE"});
    }
    z.push_back({14, 11, "Koordinate:", "X"});
    z.push_back({14, 11, "", "Y", 28});
    z.push_back({15, 11, "Farbe     :", "FARBE"});
    z.push_back({16, 11, "KurzBefehl: Stelle", "INV_Y"});
    z.push_back({16, 33, "L\x84" "nge ", "INV_LG"});
    textFormular(satzNr, 9, 10, 18, 73, z);
  }

  // mask_pget: an entry field; pos is written right-aligned afterwards.
  void maskPget(std::uint32_t satzNr) {
    // Literals are split after a hexadecimal escape because the escape takes in every hex digit
    // that follows; the "b" of "berspringen" would otherwise become part of the character.
    const std::vector<FormZeile> z = {
        {5, 11, "Feldname/Variable :", "NAME"},
        {6, 11, "L\x84" "nge             :", "FLG"},
        {6, 40, "Pos. ", "POS"},
        {6, 55, "Nachkomma : ", "NKOMMA"},
        {7, 11, "UPR Vor Eingabe   :", "UPR_VOR"},
        {8, 33, "0..OK  1..Feld \x81" "berspringen", nullptr},
        {9, 11, "UPR Nach Eingabe  :", "UPR_NACH"},
        {10, 33, "0..OK  1..Falsch Eingabe  2..wie 1 ohne Meldung  3..Refresh Alle", nullptr},
        {11, 33, "9..Maske verlassen", nullptr},
        {12, 11, "UPR Bedingung     :", "UPR_BEDING"},
        {13, 33, "0..OK  1..Feld nicht definieren  2..und Status=3 nicht anw\x84" "hlbar", nullptr},
        {14, 11, "Koordinate        :", "X"},
        {14, 11, "", "Y", 37},
        {15, 11, "Farbe             :", "FARBE"},
        {16, 11, "PICT              :", "PICT"},
        {17, 11, "STATUS            :", "STATUS"},
        {17, 33, " 0..Eingabe  1..Nur Anzeige 2..Unsichbar 3..Variabel", nullptr},
        {18, 11, "Index: Nr.", "NTX_NR"},
        {18, 25, "Order", "NTX_ORDER"},
        {18, 37, "Hintergrd-Text Pos.Nr.", "NTX_FPOS"},
        {20, 11, "Verkn\x81" "pfung: Anzeige ", "SAY_DISP"},
        {21, 11, "             Alias   ", "SAY_ALIAS"},
        {22, 11, "             Suche   ", "SAY_SUCH"},
        {23, 11, "             Index   ", "SAY_NTX"},
        {24, 11, "             Koordin.", "SAY_X"},
        {24, 11, "", "SAY_Y", 37},
        {24, 45, "L\x84" "nge ", "SAY_LG"},
    };
    textFormular(satzNr, 3, 10, 26, 100, z);
    posRechts(satzNr);
  }

  std::string feldText(std::uint32_t satzNr, const char* feld) {
    table::WorkArea& a = aufSatz(satzNr);
    // QXEMASK has no field FART, so art and kind together give "P" for an entry field and two
    // letters for a menu record.
    return a.fieldPos(feld) > 0 ? text(a.get(feld)) : std::string();
  }
  // pos rewritten as STR(VAL(pos), LEN(pos)).
  void posRechts(std::uint32_t satzNr) {
    table::WorkArea& a = aufSatz(satzNr);
    const std::string pos = text(a.get("POS"));
    if (!satzlock()) return;
    // A typed "5" is stored as "5  " and becomes "  5". Without this the field would sort by its
    // first digit rather than by its number.
    a.put("POS", Value(lang::numberToText(lang::valueOfText(pos), static_cast<int>(pos.size()), 0)));
    a.unlock();
  }
  // pos of the record one higher, in the width of the field.
  void posHoch(std::uint32_t satzNr) {
    table::WorkArea& a = aufSatz(satzNr);
    const std::string pos = text(a.get("POS"));
    if (!satzlock()) return;
    // The field's own width is kept, so "  9" becomes " 10" and still sorts after it.
    a.put("POS", Value(lang::numberToText(Value(lang::valueOfText(pos).asDouble() + 1), static_cast<int>(pos.size()), 0)));
    a.unlock();
  }
  // An appended copy of the record (every field), one row lower when asked;
  // the copy's record number.
  std::uint32_t kopiere(std::uint32_t satzNr, bool tiefer) {
    table::WorkArea& a = aufSatz(satzNr);
    std::vector<Value> werte;
    // The values are gathered before satzadd, since the append leaves the source record. The copy
    // takes over POS unchanged too.
    for (int i = 1; i <= a.fieldCount(); ++i) werte.push_back(a.get(i));
    satzadd();
    for (int i = 1; i <= static_cast<int>(werte.size()); ++i) a.put(i, werte[static_cast<std::size_t>(i - 1)]);
    if (tiefer) a.put("X", Value(a.get("X").asDouble() + 1));
    const std::uint32_t neu = a.recno();
    a.unlock();
    return neu;
  }

  // The stored entry-mask forms, run by the entry mask runner (by name: it
  // is its own subsystem).  Without it they cannot show anything and answer
  // as Esc does.
  bool feldGet(std::uint32_t satzNr) {
    if (!lang::isFunction("QXEMASK")) return false;
    const bool feld = alias == "EMASK";
    const std::string artFart = feldText(satzNr, "ART") + feldText(satzNr, "FART");
    const char* name = feld ? "SETUP FELD E" : artFart == "ST" ? "SETUP FELD M 2" : artFart == "ET" ? "SETUP FELD M 3"
                                                                                                      : "SETUP FELD M";
    const char* zweite = feld ? "EMASKCOPY" : "MASKCOPY";
    const std::string titel = feld ? "(E/" + feldText(satzNr, "ART") + ") "
                                   : "(" + feldText(satzNr, "ART") + "/" + feldText(satzNr, "FART") + ") ";
    const table::KeepArea keep;
    // The form works through EMASKCOPY or MASKCOPY when that area is open, else through the
    // painter's own area. Locking, editing and unlocking must all go through this one area, as the
    // lock belongs to it.
    table::WorkArea& a = table::areaByAlias(zweite) ? satz::areaOf(zweite, "FeldGet") : aufSatz(satzNr);
    table::selectArea(a.number());
    a.goTo(satzNr);
    if (!satzlock()) return false;
    lang::callFunction("QXEMASK", {Value(name), Value("/Q=23 /Q=27 /Q=-9 /ESC=on /T<" + maske + " " + titel +
                                                      datlang(text(VariableOderNil("cMaskDat"))) + "/T>")});
    // The last key tells how the form was left: 27 is Esc, any other counts as accepted.
    const bool ok = VariableOderNil("n_lkey").asInt() != 27;
    // The form may have left another area selected, so the edited one is selected again before POS
    // is written and the lock released.
    table::selectArea(a.number());
    if (ok && feld) {
      const std::string pos = text(a.get("POS"));
      a.put("POS", Value(lang::numberToText(lang::valueOfText(pos), static_cast<int>(pos.size()), 0)));
    }
    a.unlock();
    aufSatz(satzNr);
    return ok;
  }

  // Alt+F1 / Alt+F2: the attributes of the record, after a copy for Alt+F1.
  bool attribute(std::uint32_t& sicPos, bool kopie) {
    // feldGet runs stored masks whose names begin with "SETUP FELD". While one of these is itself
    // being painted, the built-in text forms are used in place of them.
    const bool eigeneForm = maske.starts_with("SETUP FELD");
    const std::size_t n = setFeld.size();
    if (kopie) {
      sicPos = kopiere(sicPos, !eigeneForm);
      // nZZ counts from 1, so as an index it is already the entry after the selected one. With nZZ
      // = 2 and n = 4 the third and fourth records move up by one in pos. The copy is not in
      // setFeld before the next maskget.
      for (std::size_t i = static_cast<std::size_t>(nZZ); i < n; ++i) posHoch(setFeld[i]);
      if (!eigeneForm) ++nZZ;
    }
    if (eigeneForm) {
      std::string ausdruck;
      if (alias == "EMASK") {
        maskPget(sicPos);
        ausdruck = textutil::trim(feldText(sicPos, "NAME"));
      } else {
        maskTget(sicPos);
        ausdruck = textutil::trim(feldText(sicPos, "TEXT"));
      }
      // The expression is tried out after editing, and a bad one brings up a message. The record
      // keeps it, and the painter then shows "X" in its place.
      if (!QxBefehlok(ausdruck)) QXMENU("FALSCHE");
      return true;
    }
    const bool ok = feldGet(sicPos);
    // The copy was appended before the form opened, so leaving the form with Esc has to remove it
    // again.
    if (!ok && kopie) loesche(sicPos);
    return ok;
  }

  // ---- the field set-up ---------------------------------------------------------

  // The work area of the kind in hand, selected and on the record.
  table::WorkArea& aufSatz(std::uint32_t satzNr) {
    // satzlock, satzadd and delsatz act on the selected area, so selecting and going to the record
    // are done together. The reference returned is the same area on every call for a table: a
    // later call for another record moves it, so values needed afterwards must be read before.
    table::selectArea(std::string_view(alias));
    table::WorkArea& a = satz::areaOf(alias, "setupfeld");
    a.goTo(satzNr);
    return a;
  }
  double zahlVon(std::uint32_t satzNr, const char* feld) {
    table::WorkArea& a = aufSatz(satzNr);
    if (a.fieldPos(feld) <= 0) return 0;  // SAY_X, SAY_Y: entry fields only
    const Value v = a.get(feld);
    return v.isNumber() ? v.asDouble() : 0;
  }
  // Changes number fields of one record under its lock.
  void aendere(std::uint32_t satzNr, std::initializer_list<std::pair<const char*, double>> werte) {
    table::WorkArea& a = aufSatz(satzNr);
    if (!satzlock()) return;
    for (const auto& [feld, wert] : werte)
      if (a.fieldPos(feld) > 0) a.put(feld, Value(wert));
    a.unlock();
  }

  // Alt+F3: the record follows the cursor keys or the click, until Esc.
  bool verschiebe(std::uint32_t satzNr, const std::string& bild) {
    bool geaendert = false;
    long long k;
    do {
      k = tastMaus();
      // The saved picture goes back first, so the element's previous place disappears before it is
      // drawn at the new one.
      crt->restoreScreen(0, 0, crt->rows() - 1, crt->cols() - 1, bild);
      const double x = zahlVon(satzNr, "X"), y = zahlVon(satzNr, "Y");
      const double sx = zahlVon(satzNr, "SAY_X"), sy = zahlVon(satzNr, "SAY_Y");
      if (msButton == 1) {
        // The click is turned into a place relative to the origin: with x1 = 7 and y1 = 16, a
        // click at row 9, column 20 stores X = 2 and Y = 4.
        aendere(satzNr, {{"X", msX - x1}, {"Y", msY - y1}});
        geaendert = true;
      } else if (k == 5 || k == 24) {
        const double d = k == 5 ? -1 : 1;
        // The keys move the linked display text by the same step, so its distance to the field
        // stays the same.
        aendere(satzNr, {{"X", x + d}, {"SAY_X", sx + d}});
        geaendert = true;
      } else if (k == 19 || k == 4) {
        const double d = k == 19 ? -1 : 1;
        aendere(satzNr, {{"Y", y + d}, {"SAY_Y", sy + d}});
        geaendert = true;
      }
      zeichneSatz(satzNr, 2);
    } while (msButton == 1 || k != 27);
    return geaendert;
  }

  // Alt+F4: the length follows Left / Right or the click, until Esc; the
  // length is written after every key (0 becomes 30).
  bool laenge(std::uint32_t satzNr, const std::string& bild) {
    bool geaendert = false;
    double flg = zahlVon(satzNr, "FLG");
    if (flg == 0) flg = 30;
    long long k;
    do {
      k = tastMaus();
      crt->restoreScreen(0, 0, crt->rows() - 1, crt->cols() - 1, bild);
      if (msButton == 1) {
        // A click counts only on the element's own row. With y1 = 16 and Y = 4, a click in column
        // 28 gives the length 8, so the element fills columns 20 to 27.
        if (msX == x1 + static_cast<int>(zahlVon(satzNr, "X"))) {
          flg = msY - zahlVon(satzNr, "Y") - y1;
          geaendert = true;
        }
      } else if (k == 19) {
        --flg;
        geaendert = true;
      } else if (k == 4) {
        ++flg;
        geaendert = true;
      }
      aendere(satzNr, {{"FLG", flg}});
      zeichneSatz(satzNr, 2);
    } while (msButton == 1 || k != 27);
    return geaendert;
  }

  void loesche(std::uint32_t satzNr) {
    aufSatz(satzNr);
    if (!satzlock()) return;
    // The record is blanked, not taken out of the table, and setFeld still holds its number until
    // maskget runs again.
    delsatz();
    satz::areaOf(alias, "setupfeld").unlock();
  }

  // Alt+F7: the record and every listed one right of and below it, one cell.
  bool block(std::uint32_t satzNr) {
    const long long richtung = lang::valueOfText(text(QXMENU("SETUP VERSCH", "Q=13 Q=27 Q=-2 /LB"))).asInt();
    if (richtung <= 0) return false;
    // The limits are read before the loop. The selected record moves as well, and a limit taken
    // from it later would already be shifted.
    const double ex = zahlVon(satzNr, "X"), ey = zahlVon(satzNr, "Y");
    for (std::uint32_t nr : setFeld) {
      const double x = zahlVon(nr, "X"), y = zahlVon(nr, "Y");
      if (x < ex || y < ey) continue;
      const double sx = zahlVon(nr, "SAY_X"), sy = zahlVon(nr, "SAY_Y");
      // The directions are 1 down, 2 up, 3 right and 4 left, and the linked display text goes
      // along.
      if (richtung == 1) aendere(nr, {{"X", x + 1}, {"SAY_X", sx + 1}});
      else if (richtung == 2) aendere(nr, {{"X", x - 1}, {"SAY_X", sx - 1}});
      else if (richtung == 3) aendere(nr, {{"Y", y + 1}, {"SAY_Y", sy + 1}});
      else if (richtung == 4) aendere(nr, {{"Y", y - 1}, {"SAY_Y", sy - 1}});
    }
    return true;
  }

  // Alt+F8 / Alt+F9: the records from the selected one on, one row down or up.
  void schiebeRunter(int ab) {
    const int n = static_cast<int>(setFeld.size());
    for (int i = ab; i <= n; ++i) {
      const std::uint32_t nr = setFeld[static_cast<std::size_t>(i - 1)];
      const double x = zahlVon(nr, "X");
      // An entry on the bottom row takes the place of the next entry, which still has its old
      // position because the loop runs forward. The last entry has no next one and simply goes one
      // row further down.
      if (x == x2 - x1 && i != n) {
        const std::uint32_t naechster = setFeld[static_cast<std::size_t>(i)];
        aendere(nr, {{"X", zahlVon(naechster, "X")}, {"Y", zahlVon(naechster, "Y")}});
      } else {
        aendere(nr, {{"X", x + 1}});
      }
    }
  }
  void schiebeHoch(int bis) {
    // Runs backward so that the entry before still has its old position when a top-row entry takes
    // it over. At i == bis that neighbour is not moved itself, so the entry goes one row below it
    // and does not cover it.
    for (int i = static_cast<int>(setFeld.size()); i >= bis; --i) {
      const std::uint32_t nr = setFeld[static_cast<std::size_t>(i - 1)];
      const double x = zahlVon(nr, "X");
      if (x < 1 && i > 1) {
        const std::uint32_t vorheriger = setFeld[static_cast<std::size_t>(i - 2)];
        aendere(nr, {{"Y", zahlVon(vorheriger, "Y")}, {"X", zahlVon(vorheriger, "X") + (i == bis ? 1 : 0)}});
      } else {
        aendere(nr, {{"X", x - 1}});
      }
    }
  }

  // Code 1: pos by column, then row, then record number; any number of records.
  void nummeriere() {
    struct Platz {
      double y, x;
      std::uint32_t nr;
    };
    std::vector<Platz> plaetze;
    for (std::uint32_t nr : setFeld) plaetze.push_back({zahlVon(nr, "Y"), zahlVon(nr, "X"), nr});
    // The record number decides between two records in the same cell, so repeated numbering gives
    // the same result.
    std::sort(plaetze.begin(), plaetze.end(), [](const Platz& a, const Platz& b) {
      return std::tie(a.y, a.x, a.nr) < std::tie(b.y, b.x, b.nr);
    });
    for (std::size_t i = 0; i < plaetze.size(); ++i) {
      table::WorkArea& a = aufSatz(plaetze[i].nr);
      // A record that cannot be locked keeps its old pos and the number meant for it is left
      // unused; the others are numbered as if it had worked.
      if (!satzlock()) continue;
      a.put("POS", Value(lang::numberToText(Value(static_cast<double>(i + 1)), 3, 0)));
      a.unlock();
    }
  }

  // The painter's window active again after a list, with the focus.
  void zurueckZumFenster() {
    gui::setActiveWindow(crt);
    gui::GuiThread::current().setFocus(crt);
  }

  // Alt+F6: the colour list over the scratch rows (record n is colour n).
  // Left with Esc, or without the scratch rows or the list: no change.
  bool farbeWaehlen(std::uint32_t satzNr) {
    // The row the list stops on is the answer: leaving it on record 5 stores colour 5, so these
    // rows must keep their record order.
    table::WorkArea* zeilen = table::areaByAlias("ZWIPOS");
    if (!zeilen || !lang::isFunction("QXSUCHE")) return false;
    table::selectArea(zeilen->number());
    zeilen->goTop();
    lang::callFunction("QXSUCHE", {Value("SETUP FARBE"), Value("ZWIPOS"), Value("")});
    zurueckZumFenster();
    if (VariableOderNil("n_lkey").asInt() == 27 || zeilen->eof()) return false;
    aendere(satzNr, {{"FARBE", static_cast<double>(zeilen->recno())}});
    return true;
  }

  // Code 2: the numbered list of every record of the kind, over a second
  // handle of the same mask table (alias TEST, closed again at the end).
  void nummernListe() {
    setzeVariable("nFeldPos", Value(0));
    if (lang::isFunction("QXSUCHE")) {
      // The second handle has its own position, so paging through the list does not move the
      // painter's area. It is closed when b goes out of scope.
      EigeneBereiche b;
      const bool felder = alias == "EMASK";
      table::WorkArea& test =
          b.zweiterBereich(satz::areaOf(alias, "setupfeld"), felder ? "QXEMASK" : "QXMENU", "TEST", "setupfeld");
      test.setOrder(1);
      // Starts the list at the first record of this mask: art, kind and name for menu records, "P"
      // and name for fields.
      test.seek(Value(felder ? "P" + maske : art + cFart + maske));
      lang::callFunction("QXSUCHE", {Value(felder ? "SETUP FELD E NR" : "SETUP FELD T NR"), Value("TEST"), Value("")});
      zurueckZumFenster();
    }
    table::selectArea(std::string_view("MENU"));
  }

  // The field set-up on the selected record, opened by the key in nInkey:
  // one action for a direct key, the menu "SETUP FELD" again and again for
  // Alt+F12.  True when anything changed.
  bool setupfeld() {
    if (nZZ < 1 || nZZ > static_cast<int>(setFeld.size())) return false;
    const std::uint32_t sicPos = setFeld[static_cast<std::size_t>(nZZ - 1)];
    // Kept aside because nInkey is set to 0 inside the loop, while the opening key decides both
    // where the action comes from and whether the loop repeats.
    const long long sicInkey = nInkey;
    const int mmNZZ = nZZ;
    bool tfReturn = false;
    for (bool ende = false; !ende;) {
      const long long code =
          sicInkey == kAltF12
              ? AltTastenQx2Neu(lang::valueOfText(text(QXMENU("SETUP FELD", "Q=13 /LB"))).asInt())
              : AltTastenQx2Neu(sicInkey);
      // Taken anew in each round: verschiebe and laenge put this picture back after every key.
      const std::string bild = crt->saveScreen(0, 0, crt->rows() - 1, crt->cols() - 1);
      msFeld.assign(1, Treffer{200, 0, 0, 200});  // no cell hits it: clicks select nothing
      nInkey = 0;
      bool endetEinrichtung = false;
      if (code == kAltF1 || code == kAltF1 + 1) {
        // attribute overwrites the number it is given with that of the copy. Working on a local
        // one leaves sicPos on the selected record for the next round of the menu.
        std::uint32_t pos = sicPos;
        tfReturn = attribute(pos, code == kAltF1) || tfReturn;
      } else if (code == kAltF1 + 2) {
        tfReturn = verschiebe(sicPos, bild) || tfReturn;
      } else if (code == kAltF1 + 3) {
        tfReturn = laenge(sicPos, bild) || tfReturn;
      } else if (code == kAltF1 + 4) {
        loesche(sicPos);
        // After the last entry is removed, the selection moves to the one before it. For a list of
        // one this gives 0, which artSchleife raises again once it has records.
        if (nZZ == static_cast<int>(setFeld.size())) --nZZ;
        tfReturn = endetEinrichtung = true;
      } else if (code == kAltF1 + 6) {
        if (block(sicPos)) tfReturn = endetEinrichtung = true;
      } else if (code == kAltF1 + 7) {
        schiebeRunter(mmNZZ);
        tfReturn = endetEinrichtung = true;
      } else if (code == kAltF1 + 8) {
        schiebeHoch(mmNZZ);
        tfReturn = endetEinrichtung = true;
      } else if (code == 1) {
        // Renumbering is for menu records; with entry fields the menu just comes up again.
        if (alias != "EMASK") {
          nummeriere();
          tfReturn = endetEinrichtung = true;
        }
      } else if (code == 3) {
        if (text(QXMENU("LOESCHEN")).starts_with("JA")) {
          for (std::uint32_t nr : setFeld) loesche(nr);
          tfReturn = endetEinrichtung = true;
        }
      } else if (code == kAltF1 + 5) {
        if (farbeWaehlen(sicPos)) tfReturn = endetEinrichtung = true;
      } else if (code == 2) {
        nummernListe();
        tfReturn = true;
      } else if (code == 27) {
        endetEinrichtung = true;
      }
      // A direct key ends after one action even if it changed nothing. The menu comes back until
      // an action asks to end or 27 is returned.
      ende = endetEinrichtung || sicInkey != kAltF12;
    }
    // The key that ended the set-up is cleared so that it cannot count a second time in the loop
    // above.
    setzeVariable("n_lkey", Value(0));
    nInkey = 0;
    return tfReturn;
  }

  // ---- the mask set-up ---------------------------------------------------------

  // Changes the header's corners by the steps (x, y; eingabe and ausgabe
  // rewritten as numbers of 3 places) and takes the new origin and corner.
  void kopfSchritt(table::WorkArea& k, double dx, double dy, double dUnten, double dRechts) {
    if (k.recno() != kopfNr) k.goTo(kopfNr);  // drawing moves MENU; the header stays locked
    const double x = k.get("X").asDouble() + dx, y = k.get("Y").asDouble() + dy;
    // In a header EINGABE and AUSGABE hold the bottom row and the right column as text, unlike X
    // and Y, which are numbers.
    const double unten = lang::valueOfText(text(k.get("EINGABE"))).asDouble() + dUnten;
    const double rechts = lang::valueOfText(text(k.get("AUSGABE"))).asDouble() + dRechts;
    k.put("X", Value(x));
    k.put("Y", Value(y));
    k.put("EINGABE", Value(lang::numberToText(Value(unten), 3, 0)));
    k.put("AUSGABE", Value(lang::numberToText(Value(rechts), 3, 0)));
    // These sums use the same offsets as maskdef, so the frame drawn during a move matches the one
    // maskdef draws later.
    x1 = static_cast<int>(x) + x1p;
    x2 = static_cast<int>(unten) + x2p;
    y1 = static_cast<int>(y) + y1p;
    y2 = static_cast<int>(rechts) + y2p;
  }
  std::uint32_t kopfNr = 0;
  int oben() const { return x1 + x1m; }
  int links() const { return y1 + y1m; }
  int untenZeile() const { return x2 + x2m; }
  int rechtsSpalte() const { return y2 + y2m; }

  // The header of the page, selected in MENU and locked; nullptr without one.
  table::WorkArea* gesperrterKopf() {
    const std::optional<MenuSatz> kopf = MenuKopf(art, maske, seite);
    if (!kopf) return nullptr;
    kopfNr = kopf->satzNr;
    sperreMenuSatz(kopf->satzNr);
    return &satz::areaOf(kMenuAlias, "setupMask");
  }

  // Code 1: the whole mask moves with the cursor keys, until Esc.
  void maskeVerschieben() {
    table::WorkArea* k = gesperrterKopf();
    if (!k) return;
    // The picture is taken once. The move keeps the frame's size, so it can be put back unchanged
    // at each new place.
    std::string bild = crt->saveScreen(oben(), links(), untenZeile(), rechtsSpalte());
    for (;;) {
      const long long t = tastMaus();
      if (t == 27) break;
      const double dz = t == 5 ? -1 : t == 24 ? 1 : 0, ds = t == 19 ? -1 : t == 4 ? 1 : 0;
      if (dz == 0 && ds == 0) continue;
      // Must come before kopfSchritt, which changes the values behind oben() and its neighbours;
      // afterwards the old place could no longer be cleared.
      crt->clear(oben(), links(), untenZeile(), rechtsSpalte());
      // Both corners get the same step, so the mask moves without changing its size.
      kopfSchritt(*k, dz, ds, dz, ds);
      crt->restoreScreen(oben(), links(), untenZeile(), rechtsSpalte(), bild);
    }
    k->goTo(kopfNr);
    k->unlock();
    maskdef();
    masksay();
  }

  // Code 2: one side at a time (Space: left, bottom, right, top), moved by
  // the keys of its direction, until Esc.
  void seitenVerschieben() {
    table::WorkArea* k = gesperrterKopf();
    if (!k) return;
    int seiteNr = 1;
    for (;;) {
      crt->box(oben(), links(), untenZeile(), rechtsSpalte(), false);
      // Each side is given as a box one cell thick. Side 1, the left one, runs from top to bottom
      // with links() as both its columns. Index 0 to 3 is left, bottom, right, top, as in seiteNr.
      const int r1[] = {oben(), untenZeile(), oben(), oben()}, c1[] = {links(), links(), rechtsSpalte(), links()};
      const int r2[] = {untenZeile(), untenZeile(), untenZeile(), oben()},
                c2[] = {links(), rechtsSpalte(), rechtsSpalte(), rechtsSpalte()};
      const int i = seiteNr - 1;
      crt->box(r1[i], c1[i], r2[i], c2[i], true);
      const long long t = tastMaus();
      if (t == 27) break;
      if (t == ' ') {
        // Goes 1, 2, 3, 4 and back to 1. The page is drawn afresh, so the double line of the side
        // just left disappears.
        seiteNr = seiteNr % 4 + 1;
        maskdef();
        masksay();
        continue;
      }
      double dx = 0, dy = 0, dUnten = 0, dRechts = 0;
      if (seiteNr == 1 && (t == 19 || t == 4)) dy = t == 19 ? -1 : 1;
      else if (seiteNr == 3 && (t == 19 || t == 4)) dRechts = t == 19 ? -1 : 1;
      else if (seiteNr == 4 && (t == 5 || t == 24)) dx = t == 5 ? -1 : 1;
      else if (seiteNr == 2 && (t == 5 || t == 24)) dUnten = t == 5 ? -1 : 1;
      else continue;
      // The old line is wiped while r1 to c2 still describe it; the frame is drawn again at the
      // top of the loop with the new corners.
      crt->clear(r1[i], c1[i], r2[i], c2[i]);
      kopfSchritt(*k, dx, dy, dUnten, dRechts);
    }
    // masksay may have moved MENU away from the header, and the lock to be released belongs to the
    // header's record.
    k->goTo(kopfNr);
    k->unlock();
    maskdef();
    masksay();
  }

  // The mask set-up of the designer menu's "X".
  bool setupMask() {
    for (;;) {
      const long long code = lang::valueOfText(text(QXMENU("SETUP MASKE", "Q=13 /LB"))).asInt();
      // The same unreachable rectangle as in setupfeld: clicks during the move select no element.
      // artSchleife fills the lists again before they are used.
      msFeld.assign(1, Treffer{200, 0, 0, 200});
      nInkey = 0;
      if (code == 1) {
        maskeVerschieben();
        break;
      }
      if (code == 2) {
        seitenVerschieben();
        break;
      }
      if (code == 27) break;
    }
    return true;
  }

  // ---- the loops -------------------------------------------------------------

  // The kind loop of one choice; returns to the designer menu at its end.
  void artSchleife() {
    // The outer loop draws the page and reads the lists afresh after every set-up; the inner one
    // only moves the selection. Esc ends both.
    while (tfOk) {
      maskdef();
      masksay();
      maskget();
      if (setFeld.empty()) {
        const Value antwort = QXMENU("SETUP KEIN FELD");
        if (!text(antwort).starts_with("J")) return;
        neuerSatz();
        nZZ = 1;
        masksay();
        maskget();
        neuDat = arbeitsDatum();
        // The new record could not be listed, so there is nothing to select and the loop ends
        // instead of indexing an empty list.
        if (setFeld.empty()) return;
      }
      // A set-up may have removed or added records, so the old place is fitted to the new list
      // before it is used.
      nZZ = std::clamp(nZZ, 1, static_cast<int>(setFeld.size()));
      maskpsay(nZZ, 2);
      bool einrichten = false;
      while (tfOk && !einrichten) {
        const int vorher = nZZ;
        nInkey = tastMaus();
        const int n = static_cast<int>(setFeld.size());
        if (msButton == 1) {
          // A click beside all elements gives 0 and leaves the selection where it was.
          if (msAktFeld > 0) nZZ = msAktFeld;
          msAktFeld = 0;
        } else if (nInkey == 5) {
          if (nZZ > 1) --nZZ;
        } else if (nInkey == 24) {
          if (nZZ < n) ++nZZ;
        } else if (nInkey == 19) {
          nZZ = FwahlLinks(msFeld, nZZ);
        } else if (nInkey == 4) {
          nZZ = FwahlRechts(msFeld, nZZ);
        } else if (nInkey >= kAltF1 && nInkey <= kAltF12) {
          if (setupfeld()) neuDat = arbeitsDatum();
          // Leaves the inner loop without the repainting below, because nZZ and the lists may no
          // longer match after a set-up.
          einrichten = true;
          continue;
        } else if (nInkey == 27) {
          tfOk = false;
        }
        maskpsay(vorher, 1);
        maskpsay(nZZ, 2);
      }
    }
  }

  int lauf() {
    maskdef();
    masksay();
    int ergebnis = 6;
    for (;;) {
      tfOk = true;
      if (art == "S" && Qxfile(kSucheWahl)) {
        // The developer's choice form for a search list; "PROJEKT" hands the
        // list to the form designer's browser wizard and ends the painter.
        {
          // cFART is private to this scope: the choice form sets it, and it has to be read into
          // the member before the scope ends and it vanishes.
          lang::PrivateScope scope;
          lang::declarePrivate("cFART", Value(" "));
          gui::GuiThread::current().clearKeyboard();
          lang::setVariable("n_lkey", Value(0));
          if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value(kSucheWahl)});
          cFart = textutil::trim(text(VariableOderNil("cFART")));
        }
        if (cFart == "PROJEKT") {
          std::string name = textutil::trim(maske);
          // A mask "KUNDE NEU" leads to the form "QXKUNDE_NEU.MSK", while the second argument
          // keeps the blank.
          for (char& c : name)
            if (c == ' ') c = '_';
          if (lang::isFunction("Desg_CreateBrowser"))  // by name: the form designer lives above this folder
            lang::callFunction("Desg_CreateBrowser", {Value("QX" + name + ".MSK"), Value(textutil::trim(maske))});
          return 6;
        }
        table::selectArea(std::string_view(kMenuAlias));
      } else {
        cFart = textutil::trim(text(QXMENU("SETUP  " + artName, "/LB")));
      }
      gui::setActiveWindow(crt);
      gui::GuiThread::current().setFocus(crt);
      // Another kind starts at its first entry; choosing the same kind again goes on at the entry
      // last selected.
      if (cFart != cFartSic) {
        nZZ = 1;
        cFartSic = cFart;
      }
      // No choice, or one that begins with character 27, ends the painter with the result 6; "!"
      // below ends it with -1.
      if (cFart.empty() || cFart[0] == 27) break;
      if (cFart == "!") {
        ergebnis = -1;
        break;
      }
      if (cFart == "/") {
        titel();
      } else if (cFart.size() == 1 && funkt.find(cFart) != std::string::npos) {
        funktionsSatz(cFart);
      } else if (cFart == "X") {
        setupMask();
      } else if (cFart == "#") {
        naechsteSeite();
      } else {
        // In an entry mask "P" means the fields in QXEMASK; with other types it is a kind of menu
        // record like the rest.
        alias = cFart == "P" && emask() ? "EMASK" : "MENU";
        artSchleife();
      }
    }
    if (!neuDat.empty()) {
      // The header is looked up again by its key, as the record may have been changed or removed
      // during the run.
      if (const std::optional<MenuSatz> kopf = MenuKopf(art, maske, seite)) {
        const table::KeepArea keep;
        sperreMenuSatz(kopf->satzNr);
        table::WorkArea& a = satz::areaOf(kMenuAlias, "maskcreate");
        a.put("DATUM", Value(datkurz(neuDat)));
        a.unlock();
      }
    }
    table::selectArea(std::string_view(alias));
    return ergebnis;
  }
};

// The painter running in this thread, for its steps called by name.
thread_local Maler* tLaufenderMaler = nullptr;

// The painter of this thread for its step `name`; an error outside a run.
Maler& laufenderMaler(const char* name) {
  if (!tLaufenderMaler) lang::raiseError(lang::kGenArg, "No screen painter runs", name);
  return *tLaufenderMaler;
}

// The attribute forms by name: the current record of `menu` or `emask`
// (entry-mask forms, true unless left with Esc) or of the current work area
// (text-mode forms).  feld: a QXEMASK.DBF entry field.
bool painterFeldGet(const char* name, bool textForm, bool feld) {
  Maler& m = laufenderMaler(name);
  table::WorkArea* a = textForm ? table::currentArea() : table::areaByAlias(feld ? "EMASK" : kMenuAlias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", name);
  // Taken before alias changes and before any form runs, since either may lead to the area being
  // moved.
  const std::uint32_t satzNr = a->recno();
  const std::string vorher = m.alias;
  m.alias = feld ? "EMASK" : std::string(kMenuAlias);
  // The forms reach their table through m.alias, so it is switched for this one call. The
  // destructor puts it back even when a form ends by an error.
  struct Zurueck {
    Maler& m;
    std::string alias;
    ~Zurueck() { m.alias = alias; }
  } zurueck{m, vorher};
  if (!textForm) return m.feldGet(satzNr);
  if (feld) m.maskPget(satzNr);
  else m.maskTget(satzNr);
  return true;
}

}  // namespace

int maskcreate(std::string_view cMArtK, std::string_view cMArtL, std::string_view cMaske, std::string_view cSayArt,
               std::string_view cFunkt) {
  Maler m;
  m.crt = std::dynamic_pointer_cast<gui::CrtWindow>(gui::partOf(VariableOderNil("oCrt")));
  if (!m.crt) lang::raiseError(lang::kGenArg, "The designer's text window is missing", "maskcreate");
  m.art = std::string(cMArtK);
  m.artName = std::string(cMArtL);
  // Name and page are normalised once here; the methods then use them both for searching and for
  // writing keys.
  m.maske = MaskenName(cMaske);
  m.seite = MaskenSeite(text(VariableOderNil("cSeite")));
  m.sayArt = std::string(cSayArt);
  m.funkt = std::string(cFunkt);
  if (m.emask()) {
    m.x1p = 5;
    m.x1m = -3;
    m.x2m = -3;
    m.y2m = 11;
  }
  // Steps called by name find this painter through the thread's pointer. The earlier value is
  // restored on leaving, also by an error, so a painter started from within another hands back to
  // it and no pointer to a finished run remains.
  struct Laufend {
    Maler* vorher;
    explicit Laufend(Maler* m) : vorher(tLaufenderMaler) { tLaufenderMaler = m; }
    ~Laufend() { tLaufenderMaler = vorher; }
  } laufend(&m);
  return m.lauf();
}

}  // namespace qx::menues

QX_FUNCTION(maskcreate) {
  using qx::lang::args::textOr;
  return qx::lang::Value(
      qx::menues::maskcreate(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4])));
}

namespace {
namespace mn = qx::menues;
using qx::lang::Value;
}  // namespace

// The painter's steps by name (set-up dialogs and the designer's forms
// call them): each works on the painter running in this thread.
QX_FUNCTION(maskdef) {
  mn::laufenderMaler("maskdef").maskdef();
  return Value(true);
}
QX_FUNCTION(masksay) {
  mn::laufenderMaler("masksay").masksay();
  return Value(true);
}
// maskpsay(nRecord, nMode): the record of that number, 0 first drawing, 1 normal, 2 selected
QX_FUNCTION(maskpsay) {
  mn::Maler& m = mn::laufenderMaler("maskpsay");
  // Takes a record number, unlike the method maskpsay, which takes a place in the list. Without a
  // mode the record is drawn as not selected.
  m.zeichneSatz(static_cast<std::uint32_t>(qx::lang::args::intOr(args[0], 0)),
                static_cast<int>(qx::lang::args::intOr(args[1], 1)));
  return Value(true);
}
QX_FUNCTION(maskget) {
  mn::laufenderMaler("maskget").maskget();
  return Value(true);
}
QX_FUNCTION(TastMaus) { return Value(mn::laufenderMaler("TastMaus").tastMaus()); }
QX_FUNCTION(mausfeld) {
  mn::Maler& m = mn::laufenderMaler("mausfeld");
  // Searches the rectangles of the last maskget, or the unreachable one while a set-up runs, in
  // which case the answer is 0.
  return Value(mn::Mausfeld(m.msFeld, static_cast<int>(qx::lang::args::intOr(args[0], 0)),
                            static_cast<int>(qx::lang::args::intOr(args[1], 0))));
}
QX_FUNCTION(fwahlrechts) {
  mn::Maler& m = mn::laufenderMaler("fwahlrechts");
  return Value(mn::FwahlRechts(m.msFeld, m.nZZ));
}
QX_FUNCTION(fwahllinks) {
  mn::Maler& m = mn::laufenderMaler("fwahllinks");
  return Value(mn::FwahlLinks(m.msFeld, m.nZZ));
}
// mask_fehler(cExpression): true when evaluating it raises an error (swallowed)
QX_FUNCTION(mask_fehler) {
  Value v;
  return Value(!qx::QxBefehlok(qx::lang::args::textOr(args[0]), &v));
}
QX_FUNCTION(menu_FeldGet) { return Value(mn::painterFeldGet("menu_FeldGet", false, false)); }
QX_FUNCTION(emask_FeldGet) { return Value(mn::painterFeldGet("emask_FeldGet", false, true)); }
QX_FUNCTION(mask_tget) {
  mn::painterFeldGet("mask_tget", true, false);
  return Value(0);
}
QX_FUNCTION(mask_pget) {
  mn::painterFeldGet("mask_pget", true, true);
  return Value(0);
}

QX_FUNCTION(AltTastenQx2Neu) {
  // A value that is not a number is handed back as it came.
  return args[0].isNumber() ? qx::lang::Value(qx::menues::AltTastenQx2Neu(args[0].asInt())) : args[0];
}
