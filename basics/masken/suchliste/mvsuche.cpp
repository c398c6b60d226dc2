// The search-list object (see mvsuche.h).
//
// Divisions: helpers; set-up (init) with its record passes; the window
// (create) and the cell values; reload and headings; keys and buttons
// (PushButton) with the type-ahead search; the side display, the context
// menu and the marks; the heading sort; the end; the class by name.
#include "basics/masken/suchliste/mvsuche.h"

#include <algorithm>
#include <cmath>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/ini/sprache.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/suchliste/regeln.h"
#include "platform/gui/controls.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::suchliste {

using lang::Value;

// ---- helpers ---------------------------------------------------------------------------

namespace {

// Builds and runs a search list, either as a window or drawn into a parent. neu creates the object
// and init turns the menu records into headings, captions, columns and buttons; create must follow
// to bring the parts to the screen. The browse then moves through nav_ and fetches cells from
// SpaltenInhalt, while keys and buttons meet in PushButton, which evaluates the stored call and
// lets nachFunktion reposition the list. These steps share nav_'s work area and the tables
// aSpaltenInfo, aPushButton and aKopf, whose positions count from 1. zerstoeren takes the parts
// down and may reactivate the window that was active before.
bool hat(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

using textutil::rtrim;
using textutil::trim;

// Text that does not begin with a number gives 0, as atof does, so an empty row count becomes
// zero.
double zahlIn(const std::string& t) { return std::atof(trim(t).c_str()); }

double num(const Value& v, double dflt = 0) { return v.isNumber() ? v.asDouble() : dflt; }

// The index counts from 0, and one beyond the end gives nil. Callers rely on this: position 0
// minus 1 wraps to the largest size_t and so also ends as nil.
Value feldVon(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() ? a.arr().items[i] : Value();
}

Value blockVon(std::function<Value(lang::Args&)> f) { return Value(lang::makeBlock(std::move(f))); }

// Declares the public n_lkey when it is absent, so the key stays readable for evaluated functions
// and for n_lkey() below.
void setzeN_lkey(long long n) {
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));
  lang::setVariable("n_lkey", Value(n));
}

long long n_lkey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? v.asInt() : 0;
}

// Uses the language's own UPPER, and falls back to the unchanged text should the result not be a
// text.
std::string upperText(const std::string& s) {
  Value v = lang::callFunction("UPPER", {Value(s)});
  return v.isText() ? v.text() : s;
}

// Assigns only to a variable that exists and creates none, unlike setzeN_lkey.
void setzePublic(std::string_view name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
}

gui::PartRef teil(const Value& v) { return gui::partOf(v); }

}  // namespace

std::shared_ptr<MVSuche> alsMVSuche(const Value& v) {
  return v.isObject() ? std::dynamic_pointer_cast<MVSuche>(v.object()) : nullptr;
}

namespace {
// Declared ahead because neu needs the class, while its definition has to follow the members it
// registers.
const lang::ClassDef& klasse();
}

// The object comes back set up but not on the screen. init calls shared_from_this, so the instance
// must already be held by a shared_ptr, which is why set-up does not happen in a constructor.
std::shared_ptr<MVSuche> MVSuche::neu(const Aufbau& a) {
  auto s = std::static_pointer_cast<MVSuche>(klasse().instantiate());
  s->init(a);
  return s;
}

// A null part is turned away first; otherwise it would match an entry of aMLE that yields no part.
bool MVSuche::istMemoZelle(const gui::PartRef& p) const {
  if (!p) return false;
  for (const Value& m : aMLE.arr().items)
    if (teil(m) == p) return true;
  return false;
}

// Joins the cells of a shown row with "|": the cells "4711" and "Schraube" give "4711|Schraube".
// Before the browse exists the result is empty.
std::vector<std::string> MVSuche::zeilenTexte() const {
  std::vector<std::string> out;
  if (!browse_) return out;
  for (const auto& row : browse_->cells()) {
    std::string t;
    for (std::size_t i = 0; i < row.size(); ++i) t += (i ? "|" : "") + row[i].text;
    out.push_back(t);
  }
  return out;
}

// ---- set-up ----------------------------------------------------------------------------

void MVSuche::init(const Aufbau& a) {
  // The blocks below are stored in parts that the list itself owns. A strong pointer in them would
  // form a cycle and the list would never be freed, so they hold a weak one and do nothing once
  // the list is gone.
  auto weak = std::weak_ptr<MVSuche>(std::static_pointer_cast<MVSuche>(shared_from_this()));
  // Must be read before the list's own window exists; zerstoeren uses it to reactivate the caller.
  aufrufer_ = gui::activeWindow();
  Value settings = INIMENU("S", a.cSUMask, a.cParameter);
  schrift_ = feldVon(settings, 0).isText() ? feldVon(settings, 0).text() : std::string();
  // H and W are the pixel height and width of one character cell, by default 16 and 8. The row and
  // column numbers of the records are multiplied by them throughout the set-up.
  const double H = num(feldVon(settings, 2), 16), W = num(feldVon(settings, 3), 8);
  const double spaltenVersatz = num(feldVon(settings, 4)), zeilenVersatz = num(feldVon(settings, 5));
  const double extraHoehe = num(feldVon(settings, 7));
  cParameter = a.cParameter;
  tfBMP_ICO = hat(cParameter, "/BMP") || hat(cParameter, "/ICO");

  // Window kind and title.
  FensterStatus = hat(cParameter, "/SAY") ? 0 : 1;
  // FensterStatus is 0 for a list drawn into its parent, 1 for a window owned by the main window
  // and 2 for a window without owner. These two switches are tested last, so they win over "/SAY".
  if (hat(cParameter, "/DIAL") || hat(cParameter, "/TASKLIST")) FensterStatus = 2;
  cTitel = "QX5-Auflistung";
  Value haupt;
  lang::tryGetVariable("oQXHaupt", haupt);
  Value owner = a.oOwner;
  // An owned window needs the main window object. Without one the list becomes an ownerless window
  // and takes its title from CP_START.
  if (FensterStatus == 1) {
    if (!haupt.isObject()) {
      FensterStatus = 2;
      Value start;
      std::string s = lang::tryGetVariable("CP_START", start) && start.isText() ? start.text() : std::string();
      // From "/T<Artikel/T>" the text after the opening mark is "Artikel/T>", and cutting at the
      // closing mark leaves "Artikel". Without an opening mark the search starts at the third
      // character; without a closing mark the title stays empty.
      std::size_t at = s.find("/T<");
      std::string rest = at == std::string::npos ? (s.size() > 2 ? s.substr(2) : std::string()) : s.substr(at + 3);
      std::size_t e = rest.find("/T>");
      cTitel = e == std::string::npos ? std::string() : rest.substr(0, e);
    } else {
      owner = haupt;
    }
  }
  // A title in the list's own parameter replaces whatever was chosen above.
  if (hat(cParameter, "/T<")) cTitel = Titel(cParameter);

  // Row counts.
  const int nKopf = ErsteZiffern(cParameter, "/K");
  // Foot rows exist only in a window; a list drawn into its parent keeps 0. "/MF" overrides the
  // count read from "/F".
  int nFuss = 0;
  if (FensterStatus != 0) {
    nFuss = ErsteZiffern(cParameter, "/F");
    if (hat(cParameter, "/MF")) nFuss = ErsteZiffern(cParameter, "/MF", 2);
  }
  const int nAusen = ErsteZiffern(cParameter, "/A");
  x1_ = a.x1;
  x2_ = a.x2;
  nBrowseBreite = static_cast<long long>(a.y2 - a.y1);
  // Both end rows count, hence the 1. With x1 = 3, x2 = 10, one heading row, no foot row and no
  // offset, 10 - 3 - 1 + 1 = 7 data rows remain.
  nBrowseHoehe = static_cast<long long>(a.x2 - a.x1 - nKopf - nFuss + 1 + zeilenVersatz);
  cAlias = a.cAlias;
  if (FensterStatus == 0 && nBrowseBreite > 78 && !hat(cParameter, "/MAX-Y=off")) nBrowseBreite = 78;

  // Geometry (pixels, lower left).
  double fx = W * (a.y1 + spaltenVersatz), fy = H * (24 - a.x2 + zeilenVersatz);
  double fw = (nBrowseBreite + 4) * W;
  // With 7 data rows, 1 heading row, nothing below and H = 16, this gives (7 + 1 + 1.9) * 16 =
  // 158.4 pixels. Rows below the list take 1.4 cell heights, which is where the extra 0.4 comes
  // from.
  double fh = (nBrowseHoehe + nKopf + nFuss + nAusen + 1.9 + (nFuss + nAusen) * 0.4) * H + extraHoehe;
  double capH = 0;
  Value cap;
  // A configured caption height is added once per heading row. capH keeps it for textePass, which
  // has to place the upper captions by the same measure.
  if (lang::tryGetVariable("CP_HoeheFensterCaption", cap) && cap.isNumber() && cap.asDouble() > 0) {
    fh += nKopf * cap.asDouble();
    capH = cap.asDouble();
  }
  // The list starts above the foot and outer rows, at 1.4 cell heights for each, the same spacing
  // untenZone uses for what stands there.
  const double lx = W * 0.1, ly = H * (nFuss + nAusen) * 1.4;
  double lw = (nBrowseBreite + 2) * W, lh = (nBrowseHoehe + 1.45) * H;

  if (FensterStatus == 0) {
    fw -= 1.3 * W;
    fh -= 1.4 * H;
    // The list drawn into its parent stays inside the parent's client area:
    // fewer rows or columns where it is too large, moved in where it would
    // stand beyond an edge (its rows and columns count on a screen of 24
    // rows, which a smaller parent does not have).
    // How many of `count` rows or columns of `unit` pixels go so that
    // `over` pixels fewer are taken (one always stays).
    auto weniger = [](long long count, double over, double unit) {
      // For 10 rows of 16 pixels that are 20 pixels too tall, ceil(20 / 16) = 2 rows go. The cap
      // of count - 1 keeps the last row however large the excess is.
      return over > 0 && count > 1 ? std::min<long long>(count - 1, static_cast<long long>(std::ceil(over / unit))) : 0LL;
    };
    if (gui::PartRef eltern = teil(a.oParent)) {
      int pw = 0, ph = 0;
      eltern->clientSize(pw, ph);
      // A parent that reports no size sets no limit, so the computed geometry stays.
      if (pw > 0 && ph > 0) {
        const long long zeilen = weniger(nBrowseHoehe, fh - ph, H);
        nBrowseHoehe -= zeilen;
        // Area and browse lose the same number of pixels, so the margin between them is kept.
        fh -= static_cast<double>(zeilen) * H;
        lh -= static_cast<double>(zeilen) * H;
        const long long spalten = weniger(nBrowseBreite, fw - pw, W);
        nBrowseBreite -= spalten;
        fw -= static_cast<double>(spalten) * W;
        lw -= static_cast<double>(spalten) * W;
        // Runs after the shrinking because the free room depends on the final size. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
        fx = std::clamp(fx, 0.0, std::max(0.0, pw - fw));
        fy = std::clamp(fy, 0.0, std::max(0.0, ph - fh));
      }
    }
    // The list stands at the area's origin and stays inside it: the area,
    // lowered as above, is shorter than the list by most of a row when the
    // list has no header rows, and the row that would hang out goes.
    const long long ueber = weniger(nBrowseHoehe, lh - fh, H);
    // Without heading, outer rows or extra height, the browse needs (n + 1.45) * H and the area
    // has (n + 0.5) * H, so 0.95 of a row hangs out and one row goes. With one heading row the
    // area has (n + 1.5) * H and nothing goes.
    nBrowseHoehe -= ueber;
    lh -= static_cast<double>(ueber) * H;
    bereich_ = dialogs::newGuiPart("GuiStatic", a.oParent, static_cast<int>(fx), static_cast<int>(fy), static_cast<int>(fw),
                          static_cast<int>(fh));
  } else {
    // The computed place and size are handed over with the lookup, and the entry is kept per mask
    // name.
    Value pos = INIMenuGetInfo(Value::array({Value(fx), Value(fy)}), "SUCHE-" + a.cSUMask, "POS",
                               Value::array({Value(fw), Value(fh)}));
    double px = fx, py = fy;
    gui::readPair(pos, px, py);
    // The object is the window.
    {
      lang::ArgList fa{Value(), Value(), Value::array({Value(static_cast<int>(px)), Value(static_cast<int>(py))}),
                       Value::array({Value(static_cast<int>(fw)), Value(static_cast<int>(fh))})};
      gui::Dialog::init(fa.args());
    }
    setColorBG(Value(tfBMP_ICO ? 0 : 15));
    drawingArea()->setColorBG(Value(tfBMP_ICO ? 0 : 15));
    {
      // The flags belong to the dialog and are written under its mutex, like the other part fields
      // that are set directly here.
      std::lock_guard lock(mutex);
      minButton = hat(cParameter, "/MINBUTTON");
      maxButton = hat(cParameter, "/MAXBUTTON");
      taskList = FensterStatus == 2;
      moveWithOwner = FensterStatus == 1;
      border = 4;
    }
    if (FensterStatus == 1) setOwner(teil(owner));
    // An installation that registers EmaskTitel decides how the title reads; otherwise it is shown
    // as it is.
    setCaption(Value(lang::isFunction("EmaskTitel") ? lang::callFunction("EmaskTitel", {Value(cTitel)}).text()
                                                    : cTitel));
    if (!schrift_.empty()) setFontName(schrift_);
    // Focus given to the window passes on to the browse, provided the browse is at status 1, the
    // value zerstoeren also tests before destroying a part.
    setSlot(gui::Slot::SetInputFocus, blockVon([weak](lang::Args&) {
              if (auto s = weak.lock(); s && s->browse_ && s->browse_->status() == 1)
                gui::GuiThread::current().setFocus(s->browse_);
              return Value();
            }));
    bereich_ = dialogs::newGuiPart("GuiStatic", drawingArea()->self(), static_cast<int>(lx), static_cast<int>(ly),
                                   static_cast<int>((nBrowseBreite + 2.6) * W), static_cast<int>(lh + H * 0.4));
  }
  bereich_->setRubric("SUCHBEREICH");

  // The browse with its look and navigation.
  browse_ = std::dynamic_pointer_cast<gui::Browse>(dialogs::newGuiPart("GuiBrowse", bereich_->self(), 0, 0,
                                                              static_cast<int>(lw), static_cast<int>(lh)));
  browse_->setRubric("SUCHLISTE");
  {
    ListenAussehen aussehen = Aussehen(cParameter, tfBMP_ICO, static_cast<int>(num(feldVon(settings, 6))));
    if (!aussehen.datenFG.isNil()) browse_->setColorFG(aussehen.datenFG);
    browse_->setColorBG(aussehen.datenBG);
    browse_->setLook(std::move(aussehen.browse));
  }
  // Picture lists keep the browse's own font.
  if (!schrift_.empty() && !tfBMP_ICO) browse_->setFontName(schrift_);
  {
    std::lock_guard lock(browse_->mutex);
    // At least one row is kept, even if many heading and foot rows bring nBrowseHoehe to 0 or
    // below.
    browse_->visibleRows = static_cast<int>(std::max(1LL, nBrowseHoehe));
    // The order of the tests is the priority: "/B=ON" wins even in a list drawn into its parent,
    // and such a list otherwise gets mode 0 even with "/CELL". Mode 2 therefore needs a window
    // with "/CELL" and without "/B=ON".
    if (hat(cParameter, "/B=ON")) browse_->cursorMode = 1;
    else if (FensterStatus == 0) browse_->cursorMode = 0;
    else if (hat(cParameter, "/CELL")) browse_->cursorMode = 2;
    else browse_->cursorMode = 1;
    // The browse never moves the table itself; it asks nav_ through these blocks. The skip block
    // returns what nav_ reports, and 0 for a missing count or a list that is gone.
    browse_->skipBlock = blockVon([weak](lang::Args& x) {
      auto s = weak.lock();
      return s ? Value(s->nav_->skip(x[0].isNumber() ? x[0].asInt() : 0)) : Value(0);
    });
    browse_->goTopBlock = blockVon([weak](lang::Args&) {
      if (auto s = weak.lock()) s->nav_->goTop();
      return Value();
    });
    browse_->goBottomBlock = blockVon([weak](lang::Args&) {
      if (auto s = weak.lock()) s->nav_->goBottom();
      return Value();
    });
    // Wraps a const position method of Navigation in a block, so the four scroll positions below
    // share one lifetime check.
    auto zahl = [weak](long long (Navigation::*f)() const) {
      return blockVon([weak, f](lang::Args&) {
        auto s = weak.lock();
        return s ? Value(((*s->nav_).*f)()) : Value(0);
      });
    };
    browse_->firstPosBlock = zahl(&Navigation::scrollErste);
    browse_->lastPosBlock = zahl(&Navigation::scrollLetzte);
    browse_->posBlock = zahl(&Navigation::scrollAktuell);
    browse_->phyPosBlock = zahl(&Navigation::physPos);
    browse_->goPosBlock = blockVon([weak](lang::Args& x) {
      auto s = weak.lock();
      return s ? Value(s->nav_->goPos(x[0].isNumber() ? x[0].asInt() : 0)) : Value(0);
    });
    // Refreshes the side display, captions and memo cells each time the browse runs its stable
    // block.
    browse_->stableBlock = blockVon([weak](lang::Args&) {
      if (auto s = weak.lock()) s->ZusatzFunktion();
      return Value();
    });
    // With "/TKAL" the heading click stays unassigned, so neither the heading sort nor a button is
    // started from there.
    if (!hat(cParameter, "/TKAL"))
      browse_->headerRbClick = blockVon([weak](lang::Args& x) {
        if (auto s = weak.lock()) s->FunctionheaderRbDown(x[0].isNumber() ? x[0].asInt() : 0);
        return Value();
      });
  }
  // These conditions match those for cursor mode 2, with "/TKAL" added: the marking menu needs
  // single cells to work on.
  const bool zellMenue = hat(cParameter, "/CELL") && hat(cParameter, "/TKAL") && !hat(cParameter, "/B=ON") &&
                         FensterStatus != 0;
  if (zellMenue) {
    {
      std::lock_guard lock(browse_->mutex);
      // Answers true for key 9 while the cursor is in column 2, and false in all other cases.
      browse_->keyFilter = blockVon([weak](lang::Args& x) {
        auto s = weak.lock();
        return Value(s && x[0].isNumber() && x[0].asInt() == 9 && s->browse_->colPos() == 2);
      });
    }
    browse_->setSlot(gui::Slot::RbClick, blockVon([weak](lang::Args& x) {
                       auto s = weak.lock();
                       if (!s) return Value();
                       // The clicked cell must be stored before the menu opens, because
                       // RechteMausTaste later takes the end of the marked range from it.
                       s->aRowColRechteMausTaste = Value::array({feldVon(x[0], 0), feldVon(x[0], 1)});
                       // oMenu is read at the moment of the click, since the menu is built only at
                       // the end of init and may be replaced later.
                       if (auto m = std::dynamic_pointer_cast<gui::Menu>(teil(s->oMenu))) m->popUp();
                       return Value();
                     }));
  }

  // Navigation: the condition, the seek value and the range.
  beendeMVSuche = false;
  cFunktionsAufruf = a.cFunktionsAufruf;
  aTastaturFolge = Value::newArray();
  if (auto start = ZweiStellen(cParameter, "/START=")) aTastaturFolge.arr().items.push_back(Value(*start));
  // Menu records are looked up by a name of exactly 15 characters: "KURZT 03" gets seven blanks,
  // and a longer name is cut.
  cMenuName = (a.cSUMask + std::string(15, ' ')).substr(0, 15);

  // The record of kind "B" holds the list's condition. It may be missing, in which case the
  // navigation is built from an empty condition text.
  const auto sb = menues::MenuErsterSatz("S", "B", cMenuName);
  const bool mitSB = sb.has_value();
  const std::string satzBedingung = sb ? rtrim(sb->text) : std::string();
  nav_ = std::make_unique<Navigation>(cAlias, BedingungBauen(cAlias, satzBedingung));
  table::WorkArea& area = nav_->area();
  Value para;
  nav_->OrdKeyNo = SchluesselNummernModus(
      area, cParameter, lang::tryGetVariable("cp_para", para) && para.isText() ? para.text() : std::string());
  // A key range passed by the caller has priority. Only when it is empty is one derived from the
  // condition, and only if that yields a seek value.
  nav_->aSeek = Schluesselbereich::aus(a.aSUSeek);
  nav_->cSort = a.cSort;
  nav_->cSortBeding = a.cSortBeding;
  if (mitSB) {
    const std::string wert = nav_->SeekWertErmitteln(satzBedingung);
    if (nav_->aSeek.leer() && !wert.empty())
      nav_->aSeek = Schluesselbereich::aus(Value::array({Value(cAlias), Value(area.order()), Value(wert)}));
  }
  // An empty heading line of 80 characters. textePass writes the headings into it and spaltenPass
  // cuts the column titles out again.
  cKopfLeiste = std::string(80, ' ');
  nav_->QxGoRecno(area.recno());

  // The order matters: textePass fills cKopfLeiste and aHeader, which spaltenPass reads, and the
  // number of columns must be final before zellFarbe_ is sized.
  textePass(H, W, nKopf, nAusen, capH, fh);
  spaltenPass();
  if (FensterStatus != 0) knoepfePass(H, W, nAusen);
  if (zellMenue) rechteMausMenu();
  // Columns count from 1, so there is one slot more than columns and slot 0 stays unused.
  zellFarbe_.assign(aSpaltenInfo.arr().items.size() + 1, std::nullopt);
  // init ends with the menu table selected, not the list's own. Methods that evaluate on the
  // list's records therefore select its area themselves.
  table::selectArea(menues::kMenuAlias);
}

// Measured from the bottom edge, so a larger x lies lower. With H = 16, x1 = 3, x2 = 10, x = 7 and
// one outer row, the result is 1 * 1.4 * 16 + 3 = 25.4 pixels.
double MVSuche::untenZone(double H, double x, int nAusen) const { return H * ((x2_ - x1_ - x + nAusen) * 1.4) + 3; }

// A record takes one of three ways: into the heading line, into a memo cell or into a caption. A
// list drawn into its parent takes just the headings.
void MVSuche::textePass(double H, double W, int nKopf, int nAusen, double capH, double fensterH) {
  menues::JederMenuSatz("S", "T", cMenuName, cMenuSeite, [&](const menues::MenuSatz& satz) {
    const double x = satz.x, y = satz.y, flg = satz.flg;
    const std::string& eingabe = satz.eingabe;
    const std::string text = rtrim(satz.textSprache);
    // The last heading row carries the column titles: with one heading row that is x = 0. The
    // evaluated text goes into cKopfLeiste, while aHeader keeps the expression so that
    // ChangeHeader can evaluate it again.
    if (nKopf > 0 && x == nKopf - 1) {
      Value v = lang::eval(text);
      KopfLeisteEinfuegen(cKopfLeiste, static_cast<long long>(y), rtrim(v.isText() ? v.text() : std::string()));
      aHeader.arr().items.push_back(Value(text));
      return;
    }
    if (FensterStatus == 0) return;
    if (!eingabe.empty() && eingabe[0] == 'M') {
      // The two characters after the "M" give the height in rows: "M05" makes a memo cell five
      // rows high.
      const int zeilen = static_cast<int>(zahlIn(eingabe.substr(1, 2)));
      auto mle = dialogs::newGuiPart("GuiMle", drawingArea()->self(), static_cast<int>(W * (y + 0.7)),
                            static_cast<int>(untenZone(H, x, nAusen)), static_cast<int>(flg * W + 2),
                            static_cast<int>(H * zeilen));
      mle->setColorBG(Value(-47));
      if (!schrift_.empty()) mle->setFontName(schrift_);
      mle->setRubric("SUCHMEMO" + std::to_string(aMLE.arr().items.size() + 1));
      // The expression is stored on the part itself and not evaluated here; ZusatzFunktion reads
      // it back and sets the text for the current record.
      mle->addMember("cInhalt", Value(text));
      if (auto* sle = dynamic_cast<gui::Sle*>(mle.get())) {
        std::lock_guard lock(sle->mutex);
        sle->editable = false;
      }
      aMLE.arr().items.push_back(mle->self());
      return;
    }
    const bool oben = x <= nKopf + 2;
    // An upper caption is measured down from the window's top. With a height of 158.4, H = 16, no
    // caption height and x = 0, it stands at 158.4 - 2.5 * 16 = 118.4.
    const double py = oben ? fensterH - (x + 2.5) * (H + capH) : untenZone(H, x, nAusen);
    auto st = dialogs::newGuiPart("GuiStatic", drawingArea()->self(), static_cast<int>(W * (y + 0.7)),
                         static_cast<int>(py), static_cast<int>(flg * W + 2), static_cast<int>(H));
    if (!oben) st->setColorBG(Value(0));
    // The width limit is part of the expression, so later refreshes keep it too: NAME with width
    // 20 becomes "substr( NAME , 1 , 20)". captionsErneuern evaluates this same text.
    const std::string ausdruck = "substr( " + text + " , 1 , " + ZweiStellig(static_cast<long long>(flg)) + ")";
    aKopf.arr().items.push_back(Value::array({st->self(), Value(ausdruck)}));
    st->setCaption(lang::eval(ausdruck));
    if (auto* s = dynamic_cast<gui::Static*>(st.get())) {
      std::lock_guard lock(s->mutex);
      s->options = 4;  // left, centred vertically
    }
    if (!schrift_.empty()) st->setFontName(schrift_);
    // Colours of the record come after the default background set above and replace it.
    if (auto farben = menues::StFarben(satz.farbe)) {
      st->setColorFG(Value(farben->first));
      st->setColorBG(Value(farben->second));
    } else if (!tfBMP_ICO) {
      st->setColorBG(Value(15));
    }
    const long long pos = static_cast<long long>(aKopf.arr().items.size());
    // "F" captions are renewed after a function call, "P" captions whenever ZusatzFunktion runs.
    // An entry may carry both letters; the stored position counts from 1 in aKopf.
    if (hat(eingabe, "F")) aKopfFunktion.arr().items.push_back(Value(pos));
    if (hat(eingabe, "P")) aKopfPosition.arr().items.push_back(Value(pos));
  });
}

void MVSuche::spaltenPass() {
  std::vector<SpaltenSatz> saetzeSP;
  for (const menues::MenuSatz& satz : menues::MenuSaetze("S", "P", cMenuName, cMenuSeite))
    saetzeSP.push_back({static_cast<long long>(satz.y), static_cast<long long>(satz.flg), rtrim(satz.text)});
  // Without "/MSP" the records are joined into one composed column whose title is the whole
  // heading line. Picture lists always get separate columns.
  if (!hat(cParameter, "/MSP") && !tfBMP_ICO) {
    auto [ausdruck, breite] = ZusammengesetzteSpalte(saetzeSP);
    aSpaltenInfo.arr().items.push_back(Value::array({Value(ausdruck), Value(breite), Value(cKopfLeiste)}));
    return;
  }
  for (const SpaltenSatz& s : saetzeSP) {
    // The start is held within the heading line because substr throws beyond the end. With y = 5
    // and flg = 10, the 11 characters from position 5 on form the title.
    const std::size_t von = std::min(cKopfLeiste.size(), static_cast<std::size_t>(std::max(0LL, s.y)));
    const std::string kopf = trim(cKopfLeiste.substr(von, static_cast<std::size_t>(std::max(0LL, s.flg + 1))));
    aSpaltenInfo.arr().items.push_back(Value::array({Value(s.text), Value(s.flg), Value(kopf)}));
    // A column without a heading expression gets its title as a quoted literal, so aHeader can be
    // evaluated the same way for it.
    if (aSpaltenInfo.arr().items.size() > aHeader.arr().items.size())
      aHeader.arr().items.push_back(Value("\"" + kopf + "\""));
  }
}

void MVSuche::knoepfePass(double H, double W, int nAusen) {
  auto weak = std::weak_ptr<MVSuche>(std::static_pointer_cast<MVSuche>(shared_from_this()));
  menues::JederMenuSatz("S", "M", cMenuName, cMenuSeite, [&](const menues::MenuSatz& satz) {
    // The answer decides the button's state: "3" leaves it out, "2" hides it and "1" shows it
    // without an action.
    const std::string sperre =
        Passw_Sperre(satz.art, satz.fart, satz.menu, Value(satz.seite), Value(satz.ausgabe));
    const double x = satz.x, y = satz.y, flg = satz.flg;
    std::string tasten = rtrim(QxFremdSpracheBefehl(satz.eingabe));
    std::string rueck = rtrim(satz.ausgabe);
    const std::string ausdruck = rtrim(satz.text);
    Value titel = lang::eval(rtrim(satz.textSprache));
    const std::string caption = titel.isText() ? rtrim(titel.text()) : std::string();
    // Skipped records leave before a number is given out, so the button numbers have no gaps and
    // stay equal to the positions in aPushButton.
    if (!(flg > 1) || sperre == "3" || caption.empty()) return;
    // The "=" written in the records becomes the internal key mark in both texts, the form in
    // which PushButton and the key lookup compare them.
    std::replace(tasten.begin(), tasten.end(), '=', kTastenZeichen);
    std::replace(rueck.begin(), rueck.end(), '=', kTastenZeichen);
    auto knopf = dialogs::newGuiPart("GuiPushButton", drawingArea()->self(), static_cast<int>(W * (y * 1.07 + 0.5)),
                            static_cast<int>(untenZone(H, x, nAusen)), static_cast<int>(flg * 1.06 * W),
                            static_cast<int>(1.2 * H));
    knopf->setColorBG(Value(15));
    knopf->setCaption(Value(rtrim(caption.substr(0, static_cast<std::size_t>(flg)))));
    const long long nr = static_cast<long long>(aPushButton.arr().items.size()) + 1;
    if (sperre == "1") {
      // With no return text and no Activate slot, the button does nothing, and create disables it
      // because of the missing slot.
      rueck.clear();
    } else {
      knopf->setSlot(gui::Slot::Activate, blockVon([weak, nr](lang::Args&) {
                       // The block stores PushButton's answer in beendeMVSuche, where the code
                       // that runs the list can see that it should end.
                       if (auto s = weak.lock()) s->beendeMVSuche = s->PushButton(true, nr);
                       return Value();
                     }));
    }
    // An unlocked button whose record is marked for right click becomes the target of the heading
    // click; if there are several, the last one stays.
    if (sperre == "2") knopf->hide();
    else if (sperre != "1" && menues::SmRechtsklick(satz.farbe)) cFunctionheaderRbDown = Value(nr);
    // The entry holds the part, the keys, the return text and the caption expression, read
    // elsewhere by the indexes 0 to 3.
    aPushButton.arr().items.push_back(Value::array({knopf->self(), Value(tasten), Value(rueck), Value(ausdruck)}));
  });
}

// ---- the window and the cells ---------------------------------------------------------------

void MVSuche::create() {
  auto weak = std::weak_ptr<MVSuche>(std::static_pointer_cast<MVSuche>(shared_from_this()));
  // The window has to be created before the parts inside it. A list drawn into its parent has no
  // window of its own and starts with the captions.
  if (FensterStatus != 0) {
    gui::Dialog::create();
    for (const Value& b : aPushButton.arr().items) {
      gui::PartRef p = teil(feldVon(b, 0));
      p->create();
      if (!p->slot(gui::Slot::Activate).isBlock()) p->disable();
    }
  }
  for (const Value& k : aKopf.arr().items) teil(feldVon(k, 0))->create();
  for (const Value& m : aMLE.arr().items) teil(m)->create();
  bereich_->create();
  browse_->create();
  const long long spalten = static_cast<long long>(aSpaltenInfo.arr().items.size());
  for (long long n = 1; n <= spalten; ++n) {
    const Value& info = aSpaltenInfo.arr().items[static_cast<std::size_t>(n - 1)];
    // nBrowseBreite is used up here and afterwards holds the remainder, not the width. With 78 and
    // columns of 30 and 20, 28 remain, and the last column grows by 28 - 2 = 26, one character
    // less per column.
    nBrowseBreite -= static_cast<long long>(num(feldVon(info, 1)));
    const long long rest = n == spalten ? std::max(0LL, nBrowseBreite - spalten) : 0;
    spalteBauen(static_cast<int>(n), rest);
  }
  (void)weak;
  browse_->show();
  // "/BOTT" is tested before "/TOP". With neither, the list stays on the record that init took
  // over.
  if (hat(cParameter, "/BOTT")) browse_->goBottom();
  else if (hat(cParameter, "/TOP")) browse_->goTop();
  else browse_->refreshAll();
  // Without a main window object, the list's own window becomes the application window.
  Value haupt;
  if (FensterStatus != 0 && !(lang::tryGetVariable("oQXHaupt", haupt) && haupt.isObject()))
    gui::GuiThread::current().setAppWindow(fenster());
}

void MVSuche::spalteBauen(int n, long long rest) {
  auto weak = std::weak_ptr<MVSuche>(std::static_pointer_cast<MVSuche>(shared_from_this()));
  const Value& info = aSpaltenInfo.arr().items[static_cast<std::size_t>(n - 1)];
  const std::string ausdruck = feldVon(info, 0).isText() ? feldVon(info, 0).text() : std::string();
  auto spalte = gui::newOf<gui::BrowseColumn>("GuiBrowseColumn");
  {
    std::lock_guard lock(spalte->mutex);
    spalte->heading = Value(trim(feldVon(info, 2).isText() ? feldVon(info, 2).text() : std::string()));
    spalte->width = static_cast<int>(num(feldVon(info, 1)) + rest);
    const std::string up = upperText(ausdruck);
    if (tfBMP_ICO) {
      // A picture list decides by the function named in the expression: Def_BMP(...) gives kind 2
      // and Def_ICO(...) kind 3, both with align 1, and anything else kind 1 with align 0.
      spalte->align = hat(up, "_BMP(") || hat(up, "_ICO(") ? 1 : 0;
      spalte->kind = hat(up, "_BMP(") ? 2 : hat(up, "_ICO(") ? 3 : 1;
    }
    // The block holds the column number and not the expression, so a changed entry in aSpaltenInfo
    // takes effect at the next cell.
    spalte->dataLink = blockVon([weak, n](lang::Args&) {
      auto s = weak.lock();
      return s ? s->SpaltenInhalt(n) : Value();
    });
    const bool far = hat(cParameter, "/FAR");
    spalte->colorBlock = blockVon([weak, n, far](lang::Args& x) {
      auto s = weak.lock();
      if (!s) return Value();
      // Uses the code that the latest SpaltenInhalt call left for this column, so the value has to
      // be fetched before its colour. A stored code, even an empty one, keeps the "/FAR" rule from
      // being asked.
      if (auto& code = s->zellFarbe_[static_cast<std::size_t>(n)]) return Farbe(*code);
      if (far) return x[0].isText() ? MVSucheFarbe(x[0].text()) : Value();
      return Value();
    });
  }
  browse_->addColumn(spalte);
}

Value MVSuche::SpaltenInhalt(int n) {
  // The list's own work area is selected while its cells are evaluated,
  // whatever another action left selected.
  table::KeepArea keep;
  table::WorkArea& area = nav_->area();
  table::selectArea(area.number());
  // The record number is taken before the expression runs, because it is part of the mark's key
  // and the expression might move the table.
  const long long zeile = area.recno();
  long long woche = 0;
  Value wk;
  // The variable WK_WOCHE wins over a field of that name; with neither holding a number, the week
  // is 0.
  if (lang::tryGetVariable("WK_WOCHE", wk) && wk.isNumber()) woche = wk.asInt();
  else if (area.fieldPos("WK_WOCHE") && area.get("WK_WOCHE").isNumber()) woche = area.get("WK_WOCHE").asInt();
  const Value& info = aSpaltenInfo.arr().items[static_cast<std::size_t>(n - 1)];
  std::string ausdruck = feldVon(info, 0).isText() ? feldVon(info, 0).text() : std::string();
  // A composed column starts with a plus sign before its first term.
  if (!ausdruck.empty() && ausdruck[0] == '+') ausdruck.erase(0, 1);
  const std::size_t breite = static_cast<std::size_t>(std::max(0.0, num(feldVon(info, 1))));
  Value v = ausdruck.empty() ? Value("") : lang::eval(ausdruck);
  // Cleared for each cell, or the colour of the row drawn before would carry over to a value that
  // brings none.
  zellFarbe_[static_cast<std::size_t>(n)].reset();
  if (v.isArray()) {
    const std::string key = MarkenSchluessel(woche, zeile, n);
    auto mark = MarkenFarbe(aMarkierung, key);
    Value code = feldVon(v, 1);
    // An array value is {text, colour code}. A mark on this cell beats the code of the expression,
    // and without either an empty code is stored.
    zellFarbe_[static_cast<std::size_t>(n)] = mark ? *mark : code.isText() ? code.text() : std::string();
    Value t = feldVon(v, 0);
    std::string s = t.isText() ? t.text() : std::string();
    return Value(rtrim(s.substr(0, std::min(breite, s.size()))));
  }
  // Past the last record a number shows as 0 and a text as empty, whatever the expression made of
  // the empty record.
  if (v.isNumber()) return area.eof() ? Value(0) : v;
  if (v.isText()) {
    if (area.eof()) return Value("");
    // The text is cut to the column width first and trimmed afterwards, so blanks left at the cut
    // disappear as well.
    return Value(rtrim(v.text().substr(0, std::min(breite, v.text().size()))));
  }
  return v;
}

// ---- reload and headings -----------------------------------------------------------------

void MVSuche::DatenLaden(int nPara) {
  // Only -99 determines the range and the sort anew; other values just redraw the rows at the
  // present position.
  if (nPara == -99) {
    std::optional<menues::MenuSatz> sb;
    {
      table::KeepArea keep;
      sb = menues::MenuErsterSatz("S", "B", cMenuName);
    }
    if (sb) {
      const std::string wert = nav_->SeekWertErmitteln(rtrim(sb->text));
      // Unlike in init, the range is replaced even if the caller had passed one, because the
      // values behind the condition may have changed since.
      nav_->aSeek = Schluesselbereich::aus(Value::array({Value(cAlias), Value(nav_->area().order()), Value(wert)}));
    }
    // Top and bottom must be known first: the current record is set to the top, the sort then runs
    // on the new range, and only then does the browse move.
    nav_->QxGetTop();
    nav_->QxGetBottom();
    nav_->nRecno = nav_->nRecnoTop;
    nav_->nIndexRecno = nav_->nIndexTop;
    nav_->Sortierung();
    if (hat(cParameter, "/BOTT")) browse_->goBottom();
    else browse_->goTop();
  }
  browse_->refreshAll();
}

void MVSuche::ChangeHeader() {
  // The switch is matched in upper case, so its spelling in the parameter does not matter here.
  if (!hat(upperText(cParameter), "/HEADER=ON") || !browse_) return;
  table::KeepArea keep;
  table::selectArea(nav_->area().number());
  const auto& kopf = aHeader.arr().items;
  // Stops at the shorter of headings and columns. A heading that is no text becomes empty.
  for (int n = 1; n <= static_cast<int>(kopf.size()) && n <= browse_->colCount(); ++n) {
    Value v = kopf[static_cast<std::size_t>(n - 1)].isText() ? lang::eval(kopf[static_cast<std::size_t>(n - 1)].text())
                                                             : Value("");
    browse_->setHeading(n, Value(trim(v.isText() ? v.text() : std::string())));
  }
}

// ---- keys and buttons ------------------------------------------------------------------------

std::vector<std::string> MVSuche::tastenTexte() const {
  // A button without keys still gets an empty entry, so the position found by KnopfZurTaste
  // remains the button's number.
  std::vector<std::string> t;
  for (const Value& b : aPushButton.arr().items) t.push_back(feldVon(b, 1).isText() ? feldVon(b, 1).text() : "");
  return t;
}

// Positions count from 1 in aKopf. One that has no entry, 0 included, yields nil and is passed
// over.
void MVSuche::captionsErneuern(const Value& positionen) {
  for (const Value& p : positionen.arr().items) {
    const Value eintrag = feldVon(aKopf, static_cast<std::size_t>(num(p)) - 1);
    gui::PartRef st = teil(feldVon(eintrag, 0));
    if (st && feldVon(eintrag, 1).isText()) st->setCaption(lang::eval(feldVon(eintrag, 1).text()));
  }
}

// With tfPushButton set, nTab is a button number; otherwise it is a key, and the button is
// searched by its keys. The result true means that the list is to end. nColPos comes from a
// heading click and is handed to the called function.
bool MVSuche::PushButton(bool tfPushButton, long long nTab, std::optional<long long> nColPos) {
  // Remembered before the action moves the cursor; nachFunktion needs it for result 11.
  const int zeileVorher = browse_ ? browse_->rowPos() : 1;
  lang::PrivateScope scope;
  // The evaluated function sees these privates by name: it finds the list in oSuche and may leave
  // keys in aFuncTastaturfolge. They vanish when scope ends.
  lang::declarePrivate("aFuncTastaturfolge", Value::newArray());
  lang::declarePrivate("oSuche", self());
  lang::declarePrivate("PushButton", Value(tfPushButton));
  // An action that starts while another is still running, for instance from a dialog opened by the
  // called function, is refused.
  if (!PushButtonStatus) return false;
  PushButtonStatus = false;
  // Every way out, errors included, leaves the list ready for the next action.
  struct Bereit {
    bool& status;
    ~Bereit() { status = true; }
  } bereit{PushButtonStatus};

  std::string tastenText, rueck, caption;
  gui::PartRef knopf;
  if (!tfPushButton) {
    const long long taste = AlteFunktionsTasten(Value(nTab)).asInt();
    setzeN_lkey(taste);
    const int nr = KnopfZurTaste(tastenTexte(), taste);
    if (nr > 0) {
      const Value& b = aPushButton.arr().items[static_cast<std::size_t>(nr - 1)];
      tastenText = feldVon(b, 1).text();
      rueck = feldVon(b, 2).text();
      if (gui::PartRef p = teil(feldVon(b, 0))) caption = upperText(p->captionText());
    } else {
      if (taste == 24) {
        browse_->refreshAll();
        browse_->enable();
      }
      // Escape needs no button of its own: it is given the return text such a button would have,
      // and takes the same path to EndeDurchTaste.
      if (taste == 27) {
        rueck = std::string(1, kTastenZeichen) + "27";
      } else {
        Value para;
        const std::string cp = lang::tryGetVariable("cp_para", para) && para.isText() ? para.text() : std::string();
        // A key without a button starts the type-ahead search if it lies between 33 and 254 and
        // "TPOS=on" stands in the list's parameter or in cp_para. The list goes on in either case.
        if ((hat(cParameter, "TPOS=on") || hat(cp, "TPOS=on")) && taste > 32 && taste < 255) typeAhead(taste);
        return false;
      }
    }
  } else {
    // Number 0 is treated like 1; a number beyond the last button gives nil and ends the action.
    const Value b = feldVon(aPushButton, static_cast<std::size_t>(std::max(0LL, nTab - 1)));
    if (!b.isArray()) return false;
    tastenText = feldVon(b, 1).text();
    if (!tastenText.empty() && tastenText[0] == kTastenZeichen) setzeN_lkey(RueckgabeTaste(tastenText));
    knopf = teil(feldVon(b, 0));
    if (knopf) {
      knopf->disable();
      caption = upperText(knopf->captionText());
    }
    rueck = feldVon(b, 2).text();
  }
  // A return text without a bracket is a key and replaces n_lkey. For a function call the key set
  // above stays, and taste below is that one.
  if (!hat(rueck, "(")) setzeN_lkey(RueckgabeTaste(rueck));
  const long long taste = n_lkey();
  switch (EndeDurchTaste(cParameter, taste)) {
    case Ende::Quit:
      return true;
    case Ende::Eintritt:
      // Moves the caller's alias to nSICRec before the list ends, as result 3 does further down.
      QXGOTO(cAlias, nSICRec);
      return true;
    case Ende::Nein:
      break;
  }
  if (!IstFunktionsaufruf(rueck)) return false;

  // The function call.  It may close the list's table and open it again
  // (a run into another period does): the work area is looked up anew
  // after it.
  browse_->disable();
  table::selectArea(nav_->area().number());
  // The function may leave the table on another record; results 0 and "not run" bring this one
  // back.
  const std::uint32_t satzVorher = nav_->area().recno();
  bool lief = false;
  long long ergebnis = 0;
  if ((taste == -1 || taste == -4) && (hat(caption, "\x8E" "ND") || hat(caption, "L\x99SCH")) && !nav_->haelt()) {
    QxMsgBox("KEIN DATENSATZ VORHANDEN !");
  } else if (lang::isFunction(trim(rueck.substr(0, rueck.find('('))))) {
    // A heading click passes its column number into the call text; from a button or key the text
    // is used unchanged.
    std::string aufruf = nColPos ? MitSpalte(rueck, *nColPos) : rueck;
    QxLogEintrag("su", "", cAlias, "Fct " + aufruf);
    Value r = lang::eval(aufruf);
    lief = true;
    // A result that is no number counts as 0, which means nothing has changed.
    ergebnis = r.isNumber() ? r.asInt() : 0;
    table::selectArea(nav_->area().number());
    captionsErneuern(aKopfFunktion);
    Value folge;
    if (lang::tryGetVariable("aFuncTastaturfolge", folge) && folge.isArray())
      for (const Value& k : folge.arr().items) aTastaturFolge.arr().items.push_back(k);
  } else {
    QxMsgBox("Funktion " + rueck + " nicht vorhanden");
  }
  table::WorkArea& area = nav_->area();
  table::selectArea(area.number());
  browse_->enable();
  if (lief && ergebnis < 0) {
    // A negative result means the same as its positive value but leaves the focus where the
    // function put it: -7 is handled as 7 without setFocus.
    ergebnis = -ergebnis;
  } else {
    gui::GuiThread::current().setFocus(browse_);
  }
  if (!lief) {
    area.goTo(satzVorher);
    browse_->refreshCurrent();
  } else if (ergebnis == 0) {
    area.goTo(satzVorher);
    // Result 0 needs no more than the current row redrawn, since the list did not change. Result 3
    // goes to nSICRec and ends the list, 4 just ends it, and the rest goes to nachFunktion.
    browse_->refreshCurrent();
  } else if (ergebnis == 3) {
    QXGOTO(cAlias, nSICRec);
    return true;
  } else if (ergebnis == 4) {
    return true;
  } else {
    nachFunktion(ergebnis, taste, zeileVorher);
  }
  if (knopf) knopf->enable();
  return false;
}

// Brings browse and navigation back in line with the table after a function. It expects the table
// on the record where the function left it.
void MVSuche::nachFunktion(long long ergebnis, long long taste, int zeileVorher) {
  table::WorkArea& area = nav_->area();
  Navigation& nav = *nav_;
  switch (ergebnis) {
    case 7:
      // Result 7 accepts the record the function moved to and keeps range and sort.
      nav.QxGoRecno(area.recno());
      browse_->refreshAll();
      ChangeHeader();
      ZusatzFunktion();
      return;
    case 8:
    case 9:
    case 10: {
      // Must be saved before DatenLaden, which moves to the top or bottom; result 10 returns to it
      // afterwards.
      const std::uint32_t satz = area.recno();
      // Results 8 and 10 renew all captions, 9 skips this. The position list is simply 1 to the
      // number of captions.
      if (ergebnis != 9) captionsErneuern(Value::array([&] {
        std::vector<Value> alle;
        for (std::size_t i = 1; i <= aKopf.arr().items.size(); ++i) alle.push_back(Value(static_cast<long long>(i)));
        return alle;
      }()));
      ZusatzFunktion();
      ChangeHeader();
      DatenLaden(-99);
      if (ergebnis == 10) {
        for (const Value& b : aPushButton.arr().items) {
          gui::PartRef p = teil(feldVon(b, 0));
          if (!p || !feldVon(b, 3).isText()) continue;
          // The button's caption expression is translated and evaluated again, because a change
          // made by the function can alter its text.
          Value t = lang::eval(QxFremdSpracheText(feldVon(b, 3).text()));
          p->setCaption(Value(rtrim(t.isText() ? t.text() : std::string())));
        }
        nav.QxGoRecno(satz);
        browse_->refreshAll();
      }
      return;
    }
    default:
      break;
  }
  if (!nav.cSort.empty()) {
    // A sorted list is rebuilt only when the current record no longer belongs to it; otherwise a
    // redraw is enough.
    if (!nav.haelt()) DatenLaden(-99);
    browse_->refreshAll();
  } else {
    if (!nav.haelt()) {
      // The record has left the range, so the search goes from the known top. If the top still
      // holds, the skip leads back to the old place: index 12 with the top at 3 skips 9 records.
      // If not, the top is determined again.
      area.goTo(static_cast<std::uint32_t>(nav.nRecnoTop));
      if (!nav.haelt()) nav.QxGetTop();
      else area.skip(nav.nIndexRecno - nav.nIndexTop);
      // If that place fails too, the list tries its bottom, and if even this does not hold, both
      // ends are determined anew and the list starts at the top.
      if (!nav.haelt()) {
        nav.QxGoRecno(area.recno());
        browse_->goBottom();
        if (!nav.haelt()) {
          nav.QxGetTop();
          nav.QxGetBottom();
          nav.QxGoTop();
        }
      } else {
        nav.QxGoRecno(area.recno());
      }
    } else {
      nav.QxGoRecno(area.recno());
      // After key 28, a range that fits into the visible rows is shown from its end: index 3 to 12
      // differs by 9, so nine visible rows already suffice.
      if (taste == 28 && nav.nIndexBottom - nav.nIndexTop <= browse_->visibleRows) browse_->goBottom();
    }
    browse_->refreshAll();
    if (ergebnis == 11) {
      browse_->goTop();
      // Puts the cursor back on its former screen row: row 4 takes at most three steps down. The
      // counter ends the loop even if a short list stops moving earlier.
      for (int i = 1; i < zeileVorher && browse_->rowPos() < zeileVorher; ++i) browse_->down();
      browse_->refreshAll();
    }
  }
}

void MVSuche::typeAhead(long long nTaste) {
  table::WorkArea& area = nav_->area();
  table::selectArea(area.number());
  const double jetzt = lang::clock().secondsSinceMidnight();
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(nTaste)));
  // The pause is measured from the previous key. "m" at 10.0 and "u" at 10.3 seconds search for
  // "MU"; "x" at 11.0 starts again with "X".
  if (jetzt - TPOSSecunden > 0.5) TPOSWerte = std::string(1, c);
  else TPOSWerte += c;
  TPOSSecunden = jetzt;
  const std::uint32_t gezeigt = area.recno();
  bool gefunden = false;
  const Schluesselbereich& b = nav_->aSeek;
  if (!b.leer()) {
    if (b.order > 0) {
      area.setOrder(b.order);
      // The typed letters are appended to the range's key value, so the seek stays within the
      // list's own key group. A range without an order number finds nothing.
      gefunden = area.seek(Value((b.wert.isText() ? b.wert.text() : std::string()) + TPOSWerte));
    }
  } else {
    gefunden = area.seek(Value(TPOSWerte));
  }
  if (gefunden) {
    nav_->QxGoRecno(area.recno());
    browse_->refreshAll();
  } else {
    // A miss leaves the list on the record it shows, so that Enter returns
    // what the clerk sees.
    area.goTo(gezeigt);
  }
}

// ---- side display, context menu and marks ----------------------------------------------------------

void MVSuche::ZusatzFunktion() {
  if (!browse_) return;
  // Captions and memo cells are evaluated on the list's own work area,
  // whatever another action (the double-click set-up) left selected.
  table::KeepArea keep;
  table::selectArea(nav_->area().number());
  zeile_ = browse_->rowPos();
  spalte_ = browse_->colPos();
  setzePublic("nCPx", Value(zeile_));
  setzePublic("nCPy", Value(spalte_));
  // The first run evaluates cFunktionsAufruf and keeps the display it returns; later runs only
  // pass the new row and column to "setdata". As long as the call returns no array, it is
  // evaluated again each time.
  if (ZusatzAnzeige.isArray()) {
    lang::ArgList args{Value(zeile_), Value(spalte_)};
    lang::objectCall(feldVon(ZusatzAnzeige, 1), "setdata", args.args());
  } else if (!cFunktionsAufruf.empty()) {
    ZusatzAnzeige = lang::eval(cFunktionsAufruf);
    if (ZusatzAnzeige.isArray()) {
      lang::ArgList none{};
      lang::objectCall(feldVon(ZusatzAnzeige, 1), "disable", none.args());
    }
  }
  captionsErneuern(aKopfPosition);
  for (const Value& m : aMLE.arr().items) {
    gui::PartRef p = teil(m);
    Value inhalt = p ? p->member("cInhalt") : Value();
    if (p && inhalt.isText() && !inhalt.text().empty()) {
      Value v = lang::eval(inhalt.text());
      p->setCaption(Value(v.isText() ? v.text() : std::string()));
    }
  }
}

// Each call builds a new menu and puts it in place of the former one in oMenu.
Value MVSuche::RechteMausMenu() {
  rechteMausMenu();
  return oMenu;
}

void MVSuche::rechteMausMenu() {
  auto weak = std::weak_ptr<MVSuche>(std::static_pointer_cast<MVSuche>(shared_from_this()));
  auto menu = gui::newOf<gui::Menu>("GuiMenu");
  lang::ArgList init{browse_->self()};
  menu->init(init.args());
  const char* texte[] = {" ~Markieren ", " Mark.-~Bereich eintragen ", " Alle Markierungen ~loeschen ",
                         " ~Ausschneiden ", " ~Einfuegen "};
  for (int i = 0; i < 5; ++i) {
    Value aktion = blockVon([weak, i](lang::Args&) {
      auto s = weak.lock();
      if (!s) return Value();
      // The first item marks cells within this class. The others pass their index on: the third
      // item, i = 2, ends as GETWV(2) through DummyGetWV, with the list available as oSuche.
      if (i == 0) {
        s->RechteMausTaste();
        return Value();
      }
      lang::PrivateScope scope;
      lang::declarePrivate("oSuche", s->self());
      lang::callFunction("DummyGetWV", {Value(i)});
      s->browse_->refreshAll();
      return Value();
    });
    menu->addItem(Value::array({Value(texte[i]), aktion}));
  }
  oMenu = menu->self();
}

void MVSuche::RechteMausTaste() {
  long long woche = 0;
  Value wk;
  if (lang::tryGetVariable("WK_WOCHE", wk) && wk.isNumber()) woche = wk.asInt();
  std::string datum;
  Value von;
  if (lang::tryGetVariable("WK_VON", von) && von.isText())
    datum = lang::callFunction("datlang", {von}).isText() ? lang::callFunction("datlang", {von}).text() : von.text();
  // From the cursor (a right click does not move it) to the clicked cell:
  // the records of the rows shown between, the columns between.
  const long long zeile = browse_->rowPos(), spalte = browse_->colPos();
  // Without a stored click the cursor cell itself is the end of the range, so a single cell is
  // switched.
  const long long geklickt = static_cast<long long>(num(feldVon(aRowColRechteMausTaste, 0), static_cast<double>(zeile)));
  const long long spalteBis =
      static_cast<long long>(num(feldVon(aRowColRechteMausTaste, 1), static_cast<double>(spalte)));
  std::vector<std::uint32_t> saetze;
  // From cursor row 3 to clicked row 5 the distance 2 is passed on. A click above the cursor
  // leaves the record list empty.
  if (geklickt >= zeile) saetze = nav_->zeilenSaetze(static_cast<int>(geklickt - zeile));
  MarkenUmschalten(aMarkierung, woche, saetze, spalte, spalteBis, datum);
  browse_->refreshAll();
}

// ---- heading sort ------------------------------------------------------------------------

void MVSuche::FunctionheaderRbDown(long long nColPos) {
  // A button chosen for right click takes over the heading completely, and the sort below is then
  // not reached.
  if (cFunctionheaderRbDown.isNumber()) {
    beendeMVSuche = PushButton(true, cFunctionheaderRbDown.asInt(), nColPos);
    return;
  }
  auto& kopf = aHeader.arr().items;
  auto& spalten = aSpaltenInfo.arr().items;
  if (nColPos <= 0 || nColPos > static_cast<long long>(kopf.size()) ||
      nColPos > static_cast<long long>(spalten.size()))
    return;
  Value firma;
  if (!lang::tryGetVariable("aINIFirma", firma) || !firma.isArray()) return;
  // The sort is enabled by the installation's setting BROWSER-SORT or by "SORT=on" in the list's
  // parameter, but the firm settings must be loaded in both cases.
  const bool an = upperText(INIFindUpper(firma, Value("PARAMETER"), "BROWSER-SORT")) == "ON" ||
                  hat(cParameter, "SORT=on");
  if (!an) return;
  table::KeepArea keep;
  table::selectArea(nav_->area().number());
  const std::string e = feldVon(spalten[static_cast<std::size_t>(nColPos - 1)], 0).text();
  // The column is evaluated on the current record to learn its type: only plain text columns can
  // be sorted here, memos and others are left alone.
  Value inhalt = lang::eval(!e.empty() && e[0] == '+' ? e.substr(1) : e);
  if (!inhalt.isText() || inhalt.type() == lang::Type::Memo) return;
  const std::string h = kopf[static_cast<std::size_t>(nColPos - 1)].text();
  auto kopfText = [&](const std::string& ausdruck, std::size_t breite) {
    Value v = lang::eval(ausdruck);
    std::string t = v.isText() ? v.text() : std::string();
    return t.substr(0, std::min(breite, t.size()));
  };
  // When the sort moves to a new column, marks on the other headings are removed, so one heading
  // at a time shows a direction.
  if (!h.starts_with("CHR(174)") && !h.starts_with("CHR(175)")) {
    for (std::size_t i = 0; i < kopf.size(); ++i) {
      if (static_cast<long long>(i) + 1 == nColPos || !kopf[i].isText()) continue;
      if (kopf[i].text().starts_with("CHR(174)") || kopf[i].text().starts_with("CHR(175)")) {
        kopf[i] = Value(OhneSortMarke(kopf[i].text()));
        // If there are more headings than columns, the width of the last column is used for the
        // surplus ones.
        const std::size_t breite = static_cast<std::size_t>(num(feldVon(spalten[std::min(i, spalten.size() - 1)], 1)));
        browse_->setHeading(static_cast<int>(i) + 1, Value(kopfText(kopf[i].text(), breite)));
      }
    }
  }
  // The present heading tells which step comes next; the new heading and the sort expression come
  // back together and must be stored together.
  SortSchritt schritt = SortKopfWechsel(h, e.starts_with("+") ? e.substr(1) : e);
  kopf[static_cast<std::size_t>(nColPos - 1)] = Value(schritt.kopf);
  const std::string erste = feldVon(spalten[0], 0).text();
  nav_->cSort = SortVervollstaendigen(schritt.sort, nColPos, erste.starts_with("+") ? erste.substr(1) : erste);
  const std::size_t breite = static_cast<std::size_t>(num(feldVon(spalten[static_cast<std::size_t>(nColPos - 1)], 1)));
  browse_->setHeading(static_cast<int>(nColPos), Value(kopfText(schritt.kopf, breite)));
  // The progress display starts above 5000 records; exactly 5000 are sorted without it.
  if (nav_->area().lastRec() > 5000) {
    nav_->cSortProgress = "QxProgressLauf()";
    lang::callFunction("QxProgressStart", {Value("PROGRESS"), Value("Sortierlauf")});
    lang::callFunction("QxProgressSet", {Value(static_cast<long long>(nav_->area().lastRec())), Value("Sortierung")});
    // The destructor runs even if the sort throws. It clears cSortProgress first, so a later sort
    // does not call a progress display that has been closed.
    struct Ende {
      std::string& p;
      ~Ende() {
        p.clear();
        try {
          lang::callFunction("QxProgressENDE", {});
        } catch (...) {
          // the progress display must not hide the sort's own error
        }
      }
    } ende{nav_->cSortProgress};
    DatenLaden(-99);
  } else {
    DatenLaden(-99);
  }
  // Clears the last key, so that none from an earlier action is taken for the outcome of this
  // click.
  setzeN_lkey(0);
}

// ---- the end -------------------------------------------------------------------------------

void MVSuche::zerstoeren() {
  if (ZusatzAnzeige.isArray()) {
    lang::ArgList none{};
    // The second element goes first; it is the one ZusatzFunktion sends its calls to.
    for (std::size_t i : {std::size_t{1}, std::size_t{0}}) {
      Value o = feldVon(ZusatzAnzeige, i);
      if (o.isObject()) lang::objectCall(o, "destroy", none.args());
    }
  }
  // Parts go before the window that contains them, and only those at status 1 are destroyed. This
  // also covers a list drawn into its parent, where no dialog of its own would take them along.
  for (const Value& b : aPushButton.arr().items)
    if (gui::PartRef p = teil(feldVon(b, 0)); p && p->status() == 1) p->destroy();
  if (browse_ && browse_->status() == 1) browse_->destroy();
  if (bereich_ && bereich_->status() == 1) bereich_->destroy();
  const gui::PartRef aktiv = gui::activeWindow();
  const gui::PartRef fenster = this->fenster();
  // Has to be determined before the window goes. If another live window is active, the user's
  // place is kept and the caller is not brought forward.
  const bool listeAktiv = !aktiv || aktiv == fenster || aktiv->status() != 1;
  if (fenster && fenster->status() == 1) gui::Dialog::destroy();
  if (gui::PartRef aufrufer = aufrufer_.lock(); listeAktiv && aufrufer && aufrufer != fenster && aufrufer->status() == 1)
    gui::setActiveWindow(aufrufer);
}

// ---- the class by name ------------------------------------------------------------------------

namespace {

// The class derives from the GUI layer's dialog, so it is built on first use,
// when the layer's classes exist.
const lang::ClassDef& klasse() {
  // The static reference runs the builder once, at the first call; later calls return the same
  // class.
  static const lang::ClassDef& def = []() -> const lang::ClassDef& {
    lang::ClassBuilder<MVSuche> c("MVSuche");
    c.parent("GuiDialog");
    // Members registered this way ignore an assignment that is no text, so the C++ side can rely
    // on the type.
    auto text = [&](const char* name, std::string MVSuche::*m) {
      c.property(name, [m](MVSuche& s) { return Value(s.*m); },
                 [m](MVSuche& s, const Value& v) {
                   if (v.isText()) s.*m = v.text();
                 });
    };
    // These members take whatever is assigned, which is why readers go through checks such as
    // feldVon and isText.
    auto wert = [&](const char* name, Value MVSuche::*m) {
      c.property(name, [m](MVSuche& s) { return s.*m; }, [m](MVSuche& s, const Value& v) { s.*m = v; });
    };
    text("cParameter", &MVSuche::cParameter);
    text("cMenuName", &MVSuche::cMenuName);
    text("cMenuSeite", &MVSuche::cMenuSeite);
    text("cAlias", &MVSuche::cAlias);
    text("cFunktionsAufruf", &MVSuche::cFunktionsAufruf);
    text("cKopfLeiste", &MVSuche::cKopfLeiste);
    wert("aPushButton", &MVSuche::aPushButton);
    wert("aKopf", &MVSuche::aKopf);
    wert("aHeader", &MVSuche::aHeader);
    wert("aMLE", &MVSuche::aMLE);
    wert("aKopfFunktion", &MVSuche::aKopfFunktion);
    wert("aKopfPosition", &MVSuche::aKopfPosition);
    wert("aTastaturFolge", &MVSuche::aTastaturFolge);
    wert("aMarkierung", &MVSuche::aMarkierung);
    wert("aSpaltenInfo", &MVSuche::aSpaltenInfo);
    wert("aRowColRechteMausTaste", &MVSuche::aRowColRechteMausTaste);
    wert("ZusatzAnzeige", &MVSuche::ZusatzAnzeige);
    wert("oMenu", &MVSuche::oMenu);
    wert("cFunctionheaderRbDown", &MVSuche::cFunctionheaderRbDown);
    c.property("beendeMVSuche", [](MVSuche& s) { return Value(s.beendeMVSuche); },
               [](MVSuche& s, const Value& v) { s.beendeMVSuche = v.isTrue(); });
    c.property("PushButtonStatus", [](MVSuche& s) { return Value(s.PushButtonStatus); },
               [](MVSuche& s, const Value& v) { s.PushButtonStatus = v.isTrue(); });
    // An empty setter makes the property readable only: an assignment has no effect and raises no
    // error here.
    c.property("FensterStatus", [](MVSuche& s) { return Value(s.FensterStatus); }, [](MVSuche&, const Value&) {});
    c.property("nSICRec", [](MVSuche& s) { return Value(s.nSICRec); },
               [](MVSuche& s, const Value& v) { s.nSICRec = v.isNumber() ? v.asInt() : s.nSICRec; });
    // Properties that go through nav() need the navigation, which exists once init has built it.
    c.property("cBedingung", [](MVSuche& s) { return Value(s.nav().bedingung()); }, [](MVSuche&, const Value&) {});
    c.property("cSort", [](MVSuche& s) { return Value(s.nav().cSort); },
               [](MVSuche& s, const Value& v) { s.nav().cSort = v.isText() ? v.text() : std::string(); });
    c.property("cSortBeding", [](MVSuche& s) { return Value(s.nav().cSortBeding); },
               [](MVSuche& s, const Value& v) { s.nav().cSortBeding = v.isText() ? v.text() : std::string(); });
    c.property("aSeek", [](MVSuche& s) { return s.nav().aSeek.alsArray(); },
               [](MVSuche& s, const Value& v) { s.nav().aSeek = Schluesselbereich::aus(v); });
    c.property("nRecnoTop", [](MVSuche& s) { return Value(s.nav().nRecnoTop); }, [](MVSuche&, const Value&) {});
    c.property("nRecnoBottom", [](MVSuche& s) { return Value(s.nav().nRecnoBottom); }, [](MVSuche&, const Value&) {});
    c.property("nRecno", [](MVSuche& s) { return Value(s.nav().nRecno); }, [](MVSuche&, const Value&) {});
    c.property("OrdKeyNo", [](MVSuche& s) { return Value(s.nav().OrdKeyNo); }, [](MVSuche&, const Value&) {});
    c.property("oBrowse", [](MVSuche& s) { return s.browse() ? s.browse()->self() : Value(); },
               [](MVSuche&, const Value&) {});
    c.property("oBrowseBereich", [](MVSuche& s) { return s.bereich() ? s.bereich()->self() : Value(); },
               [](MVSuche&, const Value&) {});
    auto zahl = [&](const char* name, long long MVSuche::*m) {
      c.property(name, [m](MVSuche& s) { return Value(s.*m); },
                 [m](MVSuche& s, const Value& v) {
                   if (v.isNumber()) s.*m = v.asInt();
                 });
    };
    zahl("nBrowseBreite", &MVSuche::nBrowseBreite);
    zahl("nBrowseHoehe", &MVSuche::nBrowseHoehe);
    zahl("nDisplaySeite", &MVSuche::nDisplaySeite);
    c.property("tfBMP_ICO", [](MVSuche& s) { return Value(s.tfBMP_ICO); }, [](MVSuche&, const Value&) {});
    c.property("TPOSSecunden", [](MVSuche& s) { return Value(s.TPOSSecunden); },
               [](MVSuche& s, const Value& v) {
                 if (v.isNumber()) s.TPOSSecunden = v.asDouble();
               });
    text("TPOSWerte", &MVSuche::TPOSWerte);
    c.property("nIndexTop", [](MVSuche& s) { return Value(s.nav().nIndexTop); }, [](MVSuche&, const Value&) {});
    c.property("nIndexBottom", [](MVSuche& s) { return Value(s.nav().nIndexBottom); }, [](MVSuche&, const Value&) {});
    c.property("nIndexRecno", [](MVSuche& s) { return Value(s.nav().nIndexRecno); }, [](MVSuche&, const Value&) {});
    c.property("cSortProgress", [](MVSuche& s) { return Value(s.nav().cSortProgress); },
               [](MVSuche& s, const Value& v) { s.nav().cSortProgress = v.isText() ? v.text() : std::string(); });
    // The in-memory sort: {record number, sort value} per row.
    c.property("asort",
               [](MVSuche& s) {
                 // A new array is built at each reading, so changes to it do not reach the sort.
                 Value a = Value::newArray();
                 for (const auto& [satz, wert] : s.nav().asort)
                   a.arr().items.push_back(Value::array({Value(static_cast<long long>(satz)), wert}));
                 return a;
               },
               [](MVSuche&, const Value&) {});
    c.method("create", [](MVSuche& s, lang::Args&) {
      s.create();
      return s.self();
    });
    // A list the caller keeps (an embedded "/SAY" list draws into its
    // parent, whose part the dialog's own destroy would not reach).
    c.method("destroy", [](MVSuche& s, lang::Args&) {
      s.zerstoeren();
      return Value();
    });
    c.method("_PushButton", [](MVSuche& s, lang::Args& a) {
      const long long nr = a[0].isNumber() ? a[0].asInt() : 0;
      // The returned block presses button nr later on and does not keep the list alive.
      std::weak_ptr<MVSuche> weak = std::static_pointer_cast<MVSuche>(s.shared_from_this());
      return blockVon([weak, nr](lang::Args&) {
        if (auto l = weak.lock()) l->beendeMVSuche = l->PushButton(true, nr);
        return Value();
      });
    });
    c.method("RechteMausMenu", [](MVSuche& s, lang::Args&) { return s.RechteMausMenu(); });
    c.method("Sortierung", [](MVSuche& s, lang::Args&) {
      s.nav().Sortierung();
      return s.self();
    });
    // A skip without a number moves one record forward.
    auto schritt = [](lang::Args& a) { return a[0].isNumber() ? a[0].asInt() : 1; };
    c.method("QxGoTop", [](MVSuche& s, lang::Args&) {
      s.nav().QxGoTop();
      return s.self();
    });
    c.method("QxGoBottom", [](MVSuche& s, lang::Args&) {
      s.nav().QxGoBottom();
      return s.self();
    });
    c.method("QxGoPos", [](MVSuche& s, lang::Args& a) { return Value(s.nav().QxGoPos(a[0].isNumber() ? a[0].asInt() : 0)); });
    c.method("QxSkip", [schritt](MVSuche& s, lang::Args& a) { return Value(s.nav().QxSkip(schritt(a))); });
    c.method("QxSkipO", [schritt](MVSuche& s, lang::Args& a) { return Value(s.nav().QxSkipO(schritt(a))); });
    c.method("QxSortGoTop", [](MVSuche& s, lang::Args&) {
      s.nav().QxSortGoTop();
      return s.self();
    });
    c.method("QxSortSkip", [schritt](MVSuche& s, lang::Args& a) { return Value(s.nav().QxSortSkip(schritt(a))); });
    c.method("DatenLaden", [](MVSuche& s, lang::Args& a) {
      s.DatenLaden(a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 0);
      return Value();
    });
    c.method("PushButton", [](MVSuche& s, lang::Args& a) {
      std::optional<long long> spalte;
      // The third argument is passed on only if it is a number; otherwise the call text stays
      // without a column.
      if (a[2].isNumber()) spalte = a[2].asInt();
      return Value(s.PushButton(a[0].isTrue(), a[1].isNumber() ? a[1].asInt() : 0, spalte));
    });
    c.method("ChangeHeader", [](MVSuche& s, lang::Args&) { s.ChangeHeader(); });
    c.method("ZusatzFunktion", [](MVSuche& s, lang::Args&) { s.ZusatzFunktion(); });
    c.method("RechteMausTaste", [](MVSuche& s, lang::Args&) { s.RechteMausTaste(); });
    c.method("FunctionheaderRbDown", [](MVSuche& s, lang::Args& a) {
      s.FunctionheaderRbDown(a[0].isNumber() ? a[0].asInt() : 0);
    });
    c.method("QxGoRecno", [](MVSuche& s, lang::Args& a) { s.nav().QxGoRecno(a[0].isNumber() ? a[0].asInt() : 0); });
    c.method("QxGetTop", [](MVSuche& s, lang::Args&) { return Value(static_cast<long long>(s.nav().QxGetTop())); });
    c.method("QxGetBottom",
             [](MVSuche& s, lang::Args&) { return Value(static_cast<long long>(s.nav().QxGetBottom())); });
    c.method("SpaltenInhalt",
             [](MVSuche& s, lang::Args& a) { return s.SpaltenInhalt(a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 1); });
    c.method("Farbe", [](MVSuche&, lang::Args& a) { return a[0].isText() ? Farbe(a[0].text()) : Value(); });
    return c.build();
  }();
  return def;
}

}  // namespace

}  // namespace qx::suchliste

// MVSuche(): the class of the search lists, built on first use.
QX_FUNCTION(MVSuche) { return qx::suchliste::klasse().classObject(); }
