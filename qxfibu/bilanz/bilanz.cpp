// The layout catalogue of the balance sheet (menu code L/7) and of the
// profit-and-loss statement (L/8): the list "FI LISTE BZ" over the layout
// records of the code table ("BZ" + kind + number, the name in TEXT1, the
// result position of a balance-sheet layout in TEXT4) and its commands:
// positions, designer, print and spreadsheet, delete, copy, rename.
//
// A layout's positions are QXBZPOS (BZ_POS, order ART + NR + POSITION), its
// account assignments QXBZKTO (BZ_KTO, order 1 KONTONR + ART + NR, order 2
// ART + NR + POSITION); records are removed by blanking them.
#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/bilanz/bilanz.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Keeps the layouts of one kind, given by the private variable cB_G, and carries out the commands
// of their list. QxListeBilanz opens the tables, sets the private variables and shows the list;
// the list's commands arrive in ListeBZ as negative numbers and work on the record INFO stands on.
// Deleting and copying go through the key kind + number, such as \"B3\", in BZ_POS and BZ_KTO. The
// functions change the current work area and the index order as they go, so KeepArea and explicit
// setOrder calls put them back.
bool gefunden(table::WorkArea& a, const std::string& key) { return a.seek(Value(key), false) && a.found(); }

std::string firmenDatei(const std::string& name) {
  return textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + name;
}

// The layout record the list stands on, when it is one of the kind.
bool layoutSatz(table::WorkArea& info, const std::string& bg) {
  // At the end of the table there is no record to judge, so this comes before the fields are read.
  if (info.eof()) return false;
  const std::string key1 = feld(info, "KEY1");
  return feld(info, "ART") == "BZ" && key1.size() >= 2 && key1.substr(0, 1) == bg;
}

// The records of one layout in an order whose key begins with ART + NR.
std::vector<std::vector<Value>> layoutSaetze(table::WorkArea& a, int order, const std::string& artNr) {
  // Collects copies of the field values, so the result stays valid when records are changed
  // afterwards. The order set here stays set; the caller has to restore it.
  std::vector<std::vector<Value>> r;
  a.setOrder(order);
  const int fArt = a.fieldPos("ART"), fNr = a.fieldPos("NR");
  for (a.seek(Value(artNr), false); !a.eof(); a.skip(1)) {
    // The records of a layout stand together in this order, so the first other key ends the walk.
    if (feld(a, "ART") + feld(a, "NR") != artNr) break;
    std::vector<Value> satz;
    for (int i = 1; i <= a.fieldCount(); ++i) satz.push_back(a.get(i));
    r.push_back(std::move(satz));
  }
  (void)fArt;
  (void)fNr;
  return r;
}

// Adds the copied records under the number nr. satzadd works on the current work area, which is
// why the table is selected first.
void anhaengen(table::WorkArea& a, const std::vector<std::vector<Value>>& saetze, const std::string& nr) {
  table::KeepArea keep;
  table::selectArea(a.number());
  const int fNr = a.fieldPos("NR");
  for (const auto& satz : saetze) {
    satzadd();
    for (int i = 1; i <= a.fieldCount() && i <= static_cast<int>(satz.size()); ++i) a.put(i, satz[i - 1]);
    // Has to follow the loop, which has just written the source's number into this field.
    a.put(fNr, Value(nr));
    a.unlock();
  }
  a.commit();
}

}  // namespace

// The private variables live until the list is closed; the commands called from it read cB_G from
// there.
int QxListeBilanz(const std::string& cB_G) {
  lang::PrivateScope scope;
  lang::declarePrivate("cB_G", Value(cB_G));
  Value konzern(false);
  // The function is optional; without it okKonzern stays false.
  if (lang::isFunction("IfKonzernBilanz")) konzern = lang::callFunction("IfKonzernBilanz", {});
  lang::declarePrivate("okKonzern", konzern);
  lang::declarePrivate("aListeBilanz", INIRead(firmenDatei("QXLISTEBILANZ.INI")));
  lang::declarePrivate("cSonUeberschrift", Value(""));

  Value tabellen = Value::newArray();
  ifopendbf(tabellen, "QXFIRMA", "FIRMA");
  ifopendbf(tabellen, "QXBZKTO", "BZ_KTO");
  ifopendbf(tabellen, "QXBZPOS", "BZ_POS");
  ifopendbf(tabellen, "QXBZSON", "BZ_SON");
  // Closes the tables noted in tabellen on each way out, the early return included. INFO is not
  // among them and stays open.
  struct Zurueck {
    Value& t;
    ~Zurueck() { ifclosedbfAll(t); }
  } zurueck{tabellen};

  if (!table::areaByAlias("INFO")) opendbf("QXINFO", "INFO");
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) {
    QxMsgBox("QXINFO konnte nicht ge\x94" "ffnet werden !");
    return 0;
  }
  table::selectArea(info->number());
  info->setOrder(1);
  // Puts INFO on the kind's layouts before the list opens.
  info->seek(Value("BZ" + cB_G), true);
  lang::callFunction("QXSUCHE", {Value("FI LISTE BZ"), Value("INFO")});
  return 0;
}

// Does nothing when the list does not stand on a layout of its kind. The result is 1 in any case,
// so it says nothing about success.
int ListeBZ(long long nBilanzWahl) {
  table::WorkArea* info = table::areaByAlias("INFO");
  const std::string bg = textVar("cB_G");
  if (!info || !layoutSatz(*info, bg)) return 1;
  lang::PrivateScope scope;
  lang::declarePrivate("nBilanzWahl", Value(static_cast<double>(nBilanzWahl)));
  // KEY1 is kind + number: from \"B3\" this takes \"3\".
  lang::declarePrivate("cNr", Value(feld(*info, "KEY1").substr(1, 1)));
  const Value dbi = INIRead("QXLISTEBZ.DBI");
  // A missing entry gives nil, which becomes an empty text below.
  const Value sh = INIFind(dbi, Value("WERTE"), "SOLL-HABEN-KUERZEL");
  lang::declarePrivate("cSH", Value(sh.isText() ? sh.text() : std::string()));
  const std::string nr = textVar("cNr");

  switch (nBilanzWahl) {
    case -1: {
      table::WorkArea* pos = table::areaByAlias("BZ_POS");
      if (!pos) break;
      table::KeepArea keep;
      table::selectArea(pos->number());
      pos->setOrder(1);
      pos->seek(Value(bg + nr), true);
      lang::callFunction("QXSUCHE", {Value("FI LISTE BZ POS"), Value("BZ_POS")});
      break;
    }
    case -2:
      LiLaDruck(Value(firmenDatei("QXLISTEBILANZ.INI")), Value("/DESIGNER"));
      break;
    case -3:
    case -5:
      // Print and spreadsheet share this call; nBilanzWahl, declared above, still tells them
      // apart.
      ListeBZ_Druck();
      break;
    case -4: {
      const Value a = QXMENU("LOESCHEN");
      // Only an answer beginning with J deletes; closing the menu without a text counts as no.
      if (!(a.isText() && a.text().rfind("J", 0) == 0)) break;
      ListeBZ_Loeschen(nr);
      table::KeepArea keep;
      table::selectArea(info->number());
      if (satzlock()) {
        // Only the name is blanked. The record keeps its key, so the number can be the target of a
        // copy later.
        info->put("TEXT1", Value(" "));
        info->unlock();
      }
      break;
    }
    case -6:
      ListeBZ_Kopieren();
      break;
    case -7: {
      // The mask edits a copy of the name: Esc leaves the record as it was.
      lang::declarePrivate("cBZName", Value(pad(feld(*info, "TEXT1"), 30)));
      table::KeepArea keep;
      table::selectArea(info->number());
      if (!satzlock()) break;
      lang::callFunction("QXEMASK", {Value("FI LISTE BZ UMB"), Value("/ESC=on")});
      // Key 27 is Esc. A blank name is not stored either, as a blank TEXT1 is how a deleted layout
      // looks.
      if (lkey() != 27 && !leer(textVar("cBZName"))) info->put("TEXT1", Value(textVar("cBZName")));
      info->unlock();
      break;
    }
    default:
      break;
  }
  return 1;
}

// Returns 1 after a copy and 0 when the clerk gives up or the entries do not allow one.
int ListeBZ_Kopieren() {
  table::WorkArea* info = table::areaByAlias("INFO");
  table::WorkArea* pos = table::areaByAlias("BZ_POS");
  table::WorkArea* kto = table::areaByAlias("BZ_KTO");
  const std::string bg = textVar("cB_G");
  if (!info || !pos || !kto || !layoutSatz(*info, bg)) return 0;
  const std::string nr = feld(*info, "KEY1").substr(1, 1);
  const std::string text4 = feld(*info, "TEXT4");
  lang::PrivateScope scope;
  lang::declarePrivate("cAufNr", Value(" "));
  lang::declarePrivate("cAufName", Value(std::string(30, ' ')));
  lang::callFunction("QXEMASK", {Value("FI LISTE BZ DUP"), Value("/ESC=on")});
  const std::string auf = pad(trim(textVar("cAufNr")), 1), name = textVar("cAufName");
  // Copying a layout onto itself is refused, because the target is cleared before the records are
  // added.
  if (lkey() == 27 || leer(auf) || leer(nr) || auf == nr) return 0;
  if (leer(name)) {
    QxMsgBox("Bezeichnung fehlt !");
    return 0;
  }
  // The source is read before the target is cleared.
  table::KeepArea keep;
  const auto positionen = layoutSaetze(*pos, 1, bg + nr);
  const auto zuordnungen = layoutSaetze(*kto, 2, bg + nr);
  // layoutSaetze has left BZ_KTO in order 2.
  kto->setOrder(1);
  // The target's old records go first, so the copy replaces them instead of mixing with them.
  ListeBZ_Loeschen(auf);
  anhaengen(*pos, positionen, auf);
  anhaengen(*kto, zuordnungen, auf);
  kto->setOrder(1);
  pos->setOrder(1);

  table::selectArea(info->number());
  info->setOrder(1);
  // Name and result position go into the target's catalogue record, found by a key such as
  // \"BZB5\" for kind B and number 5.
  if (gefunden(*info, "BZ" + bg + auf) && satzlock()) {
    info->put("TEXT1", Value(name));
    info->put("TEXT4", Value(text4));
    info->unlock();
  }
  info->seek(Value("BZ" + bg), true);
  return 1;
}

// Blanks a layout's assignments and positions and returns whether there was at least one. A blank
// number is refused, since it names no layout.
bool ListeBZ_Loeschen(const std::string& nr) {
  if (leer(nr)) return false;
  const std::string bg = textVar("cB_G");
  bool geloescht = false;
  table::KeepArea keep;
  for (const auto& [alias, order] : {std::pair<const char*, int>{"BZ_KTO", 2}, {"BZ_POS", 1}}) {
    table::WorkArea* a = table::areaByAlias(alias);
    if (!a) continue;
    table::selectArea(a->number());
    // The caller's order is kept and set again after the loop.
    const int alt = a->order();
    a->setOrder(order);
    // Searches anew each time: a blanked record has lost its key, so the next one of the layout is
    // found until none is left.
    while (gefunden(*a, bg + nr.substr(0, 1))) {
      // A record that cannot be locked would be found again endlessly, so the loop ends here.
      if (!satzlock()) break;
      delsatz();
      a->unlock();
      geloescht = true;
    }
    a->commit();
    a->setOrder(alt);
  }
  return geloescht;
}

}  // namespace qx::fibu::listen

namespace {

namespace listen = qx::fibu::listen;
using qx::lang::Value;
using qx::lang::args::textOr;

// Without an argument the list shows the balance sheet layouts, kind B.
QX_FUNCTION(QxListeBilanz) { return Value(listen::QxListeBilanz(textOr(args[0], "B"))); }
// Anything but a number becomes 0, which matches no command.
QX_FUNCTION(ListeBZ) { return Value(listen::ListeBZ(args[0].isNumber() ? args[0].asInt() : 0)); }
QX_FUNCTION(ListeBZ_Kopieren) { return Value(listen::ListeBZ_Kopieren()); }
// A missing number becomes an empty text, for which the function returns false.
QX_FUNCTION(ListeBZ_Loeschen) { return Value(listen::ListeBZ_Loeschen(textOr(args[0]))); }

}  // namespace
