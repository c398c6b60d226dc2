/*
 * Runs checks and corrections over articles and prices, and shows which table engine opens a file.
 * Artikel_LagerPruef lists articles without a stock record. PreisKennungKorrigieren works in two
 * passes: it first collects repeated markers, then empties them and lets upd make new ones,
 * because changing the index field during the walk would move records under it. Its progress
 * stands in privates that live as long as the run. The functions at the end make all of this
 * callable by name.
 */
#include "basics/function/records/korrektur.h"

#include <cstdio>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/journal.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/records/satz.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/engine.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

std::string num10(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", n);
  return buf;
}

// Warehouse 3 becomes "03", the form in which LNR is stored and indexed.
std::string two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The run's display window: the classic menu mask as a window object when
// the dialogs provide one.
class Window {
 public:
  explicit Window(const std::string& title) {
    // The classic menu's window form belongs to the menus above; by name, absent until they come.
    if (!lang::isFunction("QXMENU")) return;
    Value main = publicValue("oQXHaupt");
    Value w = lang::callFunction("QXMENU", {Value("WIN WERTE ERM2"), Value("/OBJ"), main, main, Value(title)});
    if (w.isObject()) {
      // The object must be in a variable because its methods are called through evaluated text. A
      // Window therefore has to end before the PrivateScope around it, which the inner blocks of
      // PreisKennungKorrigieren ensure.
      lang::declarePrivate("oQxKorrekturFenster", w);
      open_ = true;
    }
  }
  ~Window() {
    if (open_) lang::eval("oQxKorrekturFenster:destroy()");
  }
  void configure() {
    if (open_) lang::eval("oQxKorrekturFenster:configure()");
  }

 private:
  bool open_ = false;
};

}  // namespace

std::string Artikel_LagerPruef(int nNr) {
  table::WorkArea& art = satz::areaOf("art", "ARTIKEL_LAGERPRUEF");
  table::selectArea(art.number());
  long long missing = 0;
  for (art.goTop(); !art.eof(); art.skip(1)) {
    // Kept at full field width: the stock key is ARTNR + LNR, so "A1    " + "03" matches, while a
    // trimmed number would not.
    const std::string artnr = satz::valueText(art.get("artnr"));
    // Zero or a negative count checks no warehouse and reports 0.
    for (int w = 1; w <= nNr; ++w) {
      if (QXSEEK("LAGER", 1, Value(artnr + two(w))).text() != kEofMarker) continue;
      ++missing;
      CRTBOX(Value(num10(missing) + ". " + artnr + "  " + two(w)));
      strfile(num10(missing) + ", " + artnr + "  " + two(w), "C:\\TEST.TXT", true);
    }
  }
  QxMsgBox("Anzahl " + num10(missing));
  return {};
}

int PreisKennungKorrigieren() {
  lang::PrivateScope scope;
  lang::declarePrivate("cDisp", Value("Kennung setzen"));
  lang::declarePrivate("nLauf", Value(1));
  lang::declarePrivate("nSatz", Value(0));
  table::WorkArea& preis = satz::areaOf("preis", "PREISKENNUNGKORRIGIEREN");
  table::selectArea(preis.number());
  lang::declarePrivate("nLastRec", Value(static_cast<long long>(preis.lastRec())));
  std::vector<std::string> duplicates;
  {
    Window win("Kennung setzen-1");
    // Order 6 is the index on KENNUNG. It puts equal markers next to each other, so comparing with
    // the previous one is enough.
    preis.setOrder(6);
    std::string previous;
    long long n = 0;
    for (preis.goTop(); !preis.eof(); preis.skip(1)) {
      lang::setVariable("nSatz", Value(++n));
      // Refreshes the window at records 1, 101, 201 and so on, not at each step.
      if (n % 100 == 1) win.configure();
      const std::string marker = satz::valueText(preis.get("kennung"));
      // Records without a marker are not duplicates of one another and stay empty.
      if (satz::blankText(marker)) continue;
      // A marker on three records is collected twice. The first entry already replaces all three,
      // the first holder included, and the second finds nothing.
      if (!previous.empty() && previous == marker) duplicates.push_back(marker);
      previous = marker;
    }
  }
  // The counters start again for the second pass, whose total is the number of collected entries.
  lang::setVariable("nSatz", Value(0));
  lang::setVariable("nLastRec", Value(static_cast<long long>(duplicates.size())));
  lang::setVariable("nLauf", Value(2));
  {
    Window win("Kennung setzen-2");
    long long n = 0;
    for (const std::string& marker : duplicates) {
      lang::setVariable("nSatz", Value(++n));
      if (n % 100 == 1) win.configure();
      // Each record found is changed, so the seek ends (bounded by the
      // table's size all the same).
      for (std::uint32_t guard = 0, bound = preis.lastRec();
           guard <= bound && QXSEEK("preis", 6, Value(marker)).text() != kEofMarker; ++guard) {
        // satzlock and upd work on the current area, so the price table is selected before each
        // change.
        table::selectArea(preis.number());
        // Without the lock nothing is changed; the run leaves this marker and goes on with the
        // next.
        if (!satzlock()) break;
        // Emptying does two things: the next seek no longer finds this record, and upd sees a
        // blank KENNUNG and generates a new one.
        preis.put("kennung", Value(""));
        upd("QXPREIS.DBF", "N",
            satz::valueText(preis.get("art")) + " " + satz::valueText(preis.get("artnr")) + " " +
                satz::valueText(preis.get("pgr")));
        // Released after upd, since upd itself writes the new marker into the locked record.
        preis.unlock();
      }
    }
  }
  return 0;
}

Value Testart() {
  lang::PrivateScope scope;
  lang::declarePrivate("cQxTestFeld", Value(" "));
  // The private holds one blank, which is trimmed away, so the expression evaluated is art->(vk).
  return lang::eval("art->(vk" + satz::rtrim(lang::getVariable("cQxTestFeld").text()) + ")");
}

// Shows engine and path of the customer table before and after two rounds of closing and opening,
// or a dash while it is not open.
int testdbf() {
  auto info = [] {
    table::WorkArea* k = table::areaByAlias("kunde");
    CRTBOX(Value(k ? "kunde: " + ads::areaEngine(*k) + " " + k->path() : std::string("kunde: -")));
  };
  info();
  for (int i = 0; i < 2; ++i) {
    closedbf("kunde");
    opendbf("QXKUNDE");
    info();
  }
  CRTBOX(Value("DbeSetDefault: " + table::dbeSetDefault()));
  return 0;
}

int testdb(std::string_view) {
  // Called without a name this reads the default engine, which is put back at the end.
  const std::string previous = table::dbeSetDefault();
  if (XpAdsAktiv()) {
    table::dbeSetDefault("ADSDBE");
  } else {
    // The combined engine is built just when both parts have loaded. On failure the default has
    // not been changed yet, so the early return needs no restoring.
    const bool ok = table::dbeLoad("FOXDBE", true) && table::dbeLoad("CDXDBE", true) &&
                    table::dbeBuild("FOXNTX", "FOXDBE", "CDXDBE");
    if (!ok) {
      QxMsgBox("Datenbank-Engine FOXDBE/CDXDBE nicht ladbar");
      return 0;
    }
    table::dbeSetDefault("FOXNTX");
  }
  const std::string path = QxGetDir("ATTACH.DBF", "MSG");
  Value structure = Value::array({Value::array({Value("FNAME"), Value("C"), Value(100), Value(0)}),
                                  Value::array({Value("FANHANG"), Value("V"), Value(30), Value(0)})});
  if (CreateDbf(path, structure)) {
    if (table::useArea(true, "", path, "ATTACH", std::nullopt, false)) {
      table::closeArea();
      // The new file is opened a second time, and this opening is the one whose engine is shown.
      if (table::WorkArea* a = table::useArea(true, "", path, "ATTACH", std::nullopt, false)) {
        CRTBOX(Value("ATTACH: " + ads::areaEngine(*a) + " " + a->path()));
        table::closeArea();
      }
    }
  }
  // The default applies to later openings too, so it must not stay on the engine chosen here.
  table::dbeSetDefault(previous);
  return 0;
}

QX_FUNCTION(Artikel_LagerPruef) {
  // A missing or non-numeric argument checks warehouse 01 alone.
  return Value(Artikel_LagerPruef(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1));
}
QX_FUNCTION(PreisKennungKorrigieren) { return Value(PreisKennungKorrigieren()); }
QX_FUNCTION(Testart) { return Testart(); }
QX_FUNCTION(testdbf) { return Value(testdbf()); }
QX_FUNCTION(testdb) { return Value(testdb(args[0].isText() ? args[0].text() : std::string())); }

}  // namespace qx
