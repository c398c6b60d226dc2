// The mask import of the company rights editor (see import.h).
#include "basics/function/rights/import.h"

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/aktivieren.h"
#include "basics/function/rights/befehle_intern.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;
using rights::trimmed;

namespace {

// Anything that is not text (nil, number, array) gives "", so callers can join or compare the
// result without a type check of their own.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The text padded with blanks or cut to the width.
std::string fitted(std::string s, int width) {
  // A width of zero or less leaves the text as it is; the cast below would turn a negative width
  // into a huge size.
  if (width <= 0) return s;
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// The editor's navigation list of its current mask kind ("" when the kind
// table is missing or the position is outside it).
std::string editorNavigation() {
  // The position counts from 1, so entry 1 is items[0]. The navigation list is the third element
  // of the entry.
  Value kinds = rights::variable("aBezMaskenArt");
  Value n = rights::variable("nNrMaskenArt");
  if (!kinds.isArray() || !n.isNumber()) return {};
  const long long i = n.asInt();
  if (i < 1 || i > static_cast<long long>(kinds.arr().items.size())) return {};
  const Value& e = kinds.arr().items[static_cast<std::size_t>(i - 1)];
  if (!e.isArray() || e.arr().items.size() < 3) return {};
  // The closing comma lets writeRow look for "command," and also find the last entry: "NEU,SUCH"
  // becomes "NEU,SUCH,".
  return textOf(e.arr().items[2]) + ",";
}

// Button entries of a maintenance window's command file: arrays of at least
// three elements; caption element 1 (or its first element), command 3.
Value maintenanceItems(const std::string& classicName) {
  // The padding has to go before blanks are replaced, or it would turn into underscores too: "FI
  // BUCH" padded to 15 gives QXFI_BUCH.MV.
  std::string file = "QX" + rights::rtrimmed(classicName) + ".MV";
  for (char& c : file)
    if (c == ' ') c = '_';
  Value ini = INIRead(file);
  Value list = Value::newArray();
  for (int n = 1; n <= 5; ++n) {
    // The five keys are independent: one that is absent or no array is skipped and the later ones
    // are still read. The order of the list becomes the order of the rows.
    Value buttons = INIFind(ini, Value("MV"), "BEFEHLE-" + std::to_string(n));
    if (!buttons.isArray()) continue;
    for (const Value& e : buttons.arr().items) {
      if (!e.isArray() || e.arr().items.size() < 3) continue;
      Value caption = e.arr().items[0];
      if (caption.isArray() && !caption.arr().items.empty()) caption = caption.arr().items[0];
      list.arr().items.push_back(Value::array({caption, e.arr().items[2]}));
    }
  }
  return list;
}

// The form's commands: SRR-SPERREN as it stands, else BEFEHLE, else the
// BROWSER-BEFEHLE of the running form's first list.
Value formItems(const std::string& paddedName, Value& title) {
  Value list = Value::newArray();
  // A filled SRR-SPERREN ends the search even if none of its entries is a usable pair; BEFEHLE is
  // then not consulted. Commands are passed on unchecked here, and Sperr_ImportMaske drops those
  // that are no text.
  Value pairs = Sperr_INIRead(paddedName, "HAUPTMASKE", "SRR-SPERREN", title);
  if (pairs.isArray() && !pairs.arr().items.empty()) {
    for (const Value& p : pairs.arr().items)
      if (p.isArray() && p.arr().items.size() >= 2) list.arr().items.push_back(Value::array({p.arr().items[0], p.arr().items[1]}));
    return list;
  }
  Value commands = Sperr_INIRead(paddedName, "BEFEHLE", "BEFEHLE", title);
  if (!commands.isArray() || commands.arr().items.empty()) {
    // This last source depends on the form held in oProjekt, not on the mask name. The first
    // list's cRubrik names the section to read in the form's own definition data.
    Value form = rights::variable("oProjekt");
    if (form.isObject()) {
      Value lists = lang::objectGet(form, "aBrowser");
      if (lists.isArray() && !lists.arr().items.empty()) {
        Value rubric = lang::objectGet(lists.arr().items[0], "cRubrik");
        commands = INIFind(lang::objectGet(form, "aProjINI"), rubric, "BROWSER-BEFEHLE");
      }
    }
  }
  return rights::formCommandItems(commands);
}

// Picks the source by kind and returns {caption, command} pairs. The caller uses arr() on the
// result without a check, so every branch has to return an array. Only forms, the menu bar and the
// special locks set a title; for other kinds it stays "" and the header's description is left
// alone. An unknown kind, or P with a sub kind other than F, gives an empty array, which ends the
// import with false.
Value gatherItems(const std::string& kind, const std::string& sub, const std::string& padded,
                  const std::string& classic, const std::string& page, Value& title) {
  const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  if (kind == "P" && sub == "F") return formItems(padded, title);
  // The key follows the menu table's index ART+FART+MENU+SEITE, for example "SM", "FI BUCH" padded
  // to the menu width, then "1". The padding keeps "FI BUCHX" from matching.
  if (kind == "S") return rights::menuRecordItems(kind + sub + classic + page, true);
  if (kind == "M") return maintenanceItems(classic);
  if (kind == "E") return rights::maskFieldItems(sub + classic + page);
  if (kind == "H") {
    title = Value("Hauptmaske");
    return rights::menuBarItems(INIRead(dataDir + trimmed(classic)), false);
  }
  if (kind == "X") {
    title = Value("Sondersperren");
    return rights::specialLockItems(INIReadDBF(dataDir + "QXSONDER.INI"), 80);
  }
  // Kind V reads menu records filed under "MP", yet its header and command rows are stored under
  // V.
  if (kind == "V") return rights::menuRecordItems("MP" + classic + page, false);
  return Value::newArray();
}

// writeRow joins both parts into its seek key without padding them, so they have to carry their
// full field width.
struct Owner {
  std::string key1, key2;
};

// Groups and users with a name that are not removed in the editor.
std::vector<Owner> owners(table::WorkArea& g) {
  std::vector<Owner> out;
  for (g.goTop(); !g.eof(); g.skip(1)) {
    const std::string k1 = rights::fieldText(g, "key1");
    // For example, a record with key1 "1" or a group with a blank name gets no command rows.
    if (trimmed(rights::fieldText(g, "name")).empty() || (k1 != "G" && k1 != "U")) continue;
    out.push_back({k1, rights::fieldText(g, "key2")});
  }
  return out;
}

// Company numbers of the company table in its order (a record whose number
// does not fit is left out; Sperr_Firma has said so).
std::vector<std::string> companies(table::WorkArea& f) {
  std::vector<std::string> out;
  // Sperr_Firma takes no argument and works on the current record, so the company area has to be
  // selected before the loop.
  table::selectArea(f.number());
  for (f.goTop(); !f.eof(); f.skip(1))
    if (std::string c = Sperr_Firma(); !c.empty()) out.push_back(c);
  return out;
}

// Writes or refreshes one command row.
void writeRow(table::WorkArea& p, const std::string& firma, const Owner& o, const std::string& kind,
              const std::string& sub, const std::string& padded, const Value& caption, const std::string& command,
              const std::string& sort, const std::string& navigation) {
  // satzadd and satzlock act on the selected area, so SPPOS must be selected again for each row.
  table::selectArea(p.number());
  p.setOrder(1);
  const std::string cmd = fitted(command, satz::fieldLen(p, "befehl"));
  // The parts follow the index order FIRMA+KEY1+KEY2+ART+NAME+FART+BEFEHL, each at field width. A
  // different order or an unpadded part would miss the existing row and add a second one.
  const bool found = p.seek(Value(firma + o.key1 + o.key2 + kind + padded + sub + cmd));
  if (!found) {
    // If no record can be added, or below if the lock fails, just this row is skipped; the import
    // carries on and its order number stays used up.
    if (!satzadd()) return;
    // The three lock flags get their "N" here and nowhere else, which is why a repeated import
    // leaves an editor's settings alone.
    for (auto [f, v] : {std::pair{"key1", o.key1}, {"key2", o.key2}, {"firma", firma}, {"art", kind}, {"fart", sub},
                        {"name", padded}, {"befehl", cmd}, {"gesperrt", std::string("N")}, {"nursicht", std::string("N")},
                        {"unsicht", std::string("N")}})
      if (p.fieldPos(f)) p.put(f, Value(v));
  } else if (!satzlock()) {
    return;
  }
  if (p.fieldPos("befehltext")) p.put("befehltext", caption.isText() ? caption : Value(textOf(caption)));
  if (p.fieldPos("sort")) p.put("sort", Value(sort));
  // The mark is set only while the field is blank and is not taken back by a later import. With
  // navigation "SUCH," the command SUCH is marked "J" and NEU is not.
  if (p.fieldPos("navibefehl") && trimmed(rights::fieldText(p, "navibefehl")).empty() &&
      navigation.find(trimmed(command) + ",") != std::string::npos)
    p.put("navibefehl", Value("J"));
  // Written out while the lock is still held.
  p.commit();
  p.unlock();
}

}  // namespace

Value Sperr_INIRead(std::string_view maskFile, std::string_view section, std::string_view key, Value& title) {
  // The variables declared below live until this function returns, so values of the same names
  // outside are not overwritten.
  lang::PrivateScope scope;
  lang::declarePrivate("okEmailAlle", Value(true));
  lang::declarePrivate("okEmailProjekt", Value(false));
  lang::declarePrivate("aMSKVariablen", Value::newArray());
  lang::declarePrivate("aMSKAdminVariablen", Value::newArray());
  const std::string file = trimmed(maskFile);
  Value ini = INIRead(file);
  lang::setVariable("aMSKVariablen", INIFind(ini, Value("HAUPTMASKE"), "VARIABLEN"));
  lang::setVariable("aMSKAdminVariablen", INIFind(ini, Value("HAUPTMASKE"), "VARIABLEN-ADMIN"));
  // Read a second time on purpose: the first pass only supplied the two variable lists, and title
  // and key must come from a reading made with them set.
  ini = INIRead(file);
  title = INIFind(ini, Value("HAUPTMASKE"), ":TITLE");
  return INIFind(ini, Value(std::string(section)), key);
}

bool Sperr_ImportMaske(const Value& kindArg, const Value& subArg, const Value& nameArg, const Value& pageArg,
                       const Value& navigationArg) {
  table::WorkArea* k = table::areaByAlias("SPKOPF");
  table::WorkArea* p = table::areaByAlias("SPPOS");
  table::WorkArea* g = table::areaByAlias("SPGR");
  table::WorkArea* f = table::areaByAlias("FIRMA");
  if (!k || !p || !g || !f) return false;
  const std::string name = nameArg.isText() ? nameArg.text() : rights::fieldText(*k, "name");
  // Two blanks are required after the word, so a padded "Sperr" is excluded while "Sperr Liste" is
  // not. Leaving here means that no header row is created.
  if (name.starts_with("Sperr  ")) return false;
  // Each exit from here on must call restore. SPKOPF is not included: its record pointer stays
  // where the header search and the import leave it.
  const std::uint32_t pAt = p->recno(), gAt = g->recno(), fAt = f->recno();
  auto restore = [&] {
    QXGOTO("SPPOS", pAt);
    QXGOTO("SPGR", gAt);
    QXGOTO("FIRMA", fAt);
  };
  // The defaults come from the current SPKOPF row, so they must be read before the seek below
  // moves it.
  const std::string kind = kindArg.isText() ? kindArg.text() : rights::fieldText(*k, "art");
  const std::string sub = subArg.isText() ? subArg.text() : rights::fieldText(*k, "fart");
  const std::string page = pageArg.isText() ? pageArg.text() : std::string("1");
  const std::string navigation = navigationArg.isText() ? navigationArg.text() : editorNavigation();
  // The same name is needed in two widths: padded for the keys of SPKOPF and SPPOS, classic for
  // those of the menu table (15 when that table or its field is not there).
  const std::string padded = fitted(name, satz::fieldLen(*k, "name"));
  table::WorkArea* menu = table::areaByAlias("menu");
  const std::string classic = fitted(name, menu && menu->fieldPos("menu") ? satz::fieldLen(*menu, "menu") : 15);

  // The header row, also when the source gives nothing.
  table::selectArea(k->number());
  k->setOrder(1);
  if (!k->seek(Value(kind + padded + sub)) && satzadd()) {
    k->put("art", Value(kind));
    k->put("fart", Value(sub));
    k->put("name", Value(padded));
    k->commit();
    k->unlock();
  }
  // Zero stands for no header row, as record numbers start at 1.
  const std::uint32_t header = k->eof() ? 0 : k->recno();

  Value title("");
  Value items = gatherItems(kind, sub, padded, classic, page, title);
  if (items.arr().items.empty()) {
    restore();
    return false;
  }
  // A description already in the header is kept; the source's title only fills a blank one.
  if (header && k->fieldPos("bezeich") && textOf(title) != "" && trimmed(rights::fieldText(*k, "bezeich")).empty()) {
    QXGOTO("SPKOPF", header);
    table::selectArea(k->number());
    if (satzlock()) {
      k->put("bezeich", title);
      k->commit();
      k->unlock();
    }
  }

  // Entries whose command is not text are dropped, such as a special lock with KURZKODE=5. If none
  // remains, the call writes no command rows but still returns true.
  std::vector<std::pair<Value, std::string>> commands;
  for (const Value& e : items.arr().items)
    if (e.isArray() && e.arr().items.size() >= 2 && e.arr().items[1].isText())
      commands.emplace_back(e.arr().items[0], e.arr().items[1].text());
  // A command cut to the field would be another command (or two commands
  // one row): refused, nothing written.
  const std::size_t commandWidth = static_cast<std::size_t>(satz::fieldLen(*p, "befehl"));
  // All commands are checked before the first row is written, so a refusal leaves no partial
  // import. Padding does not count towards the width.
  for (const auto& [caption, command] : commands)
    if (trimmed(command).size() > commandWidth) {
      rights::message("Maske " + trimmed(name) + ": Befehl " + trimmed(command) + " passt nicht in das Feld BEFEHL (" +
                      std::to_string(commandWidth) + " Stellen); nichts importiert");
      restore();
      return false;
    }
  const std::vector<std::string> firms = companies(*f);
  const std::vector<Owner> who = owners(*g);
  // The order number must fit its field for every row of this call.
  const int sortWidth = p->fieldPos("sort") ? satz::fieldLen(*p, "sort") : 3;
  // Multiplied as double, so large tables cannot overflow an integer before the comparison.
  const double rows = static_cast<double>(firms.size()) * static_cast<double>(who.size()) * static_cast<double>(commands.size());
  double limit = 1;
  for (int i = 0; i < sortWidth; ++i) limit *= 10;
  // Numbering starts at 1, so with three digits the limit is 1000: 999 rows pass and 1000 are
  // refused.
  if (rows >= limit) {
    rights::message("Maske " + trimmed(name) + ": " + lang::numberToTrimmedText(Value(rows)) +
                    " Befehlszeilen passen nicht in die Sortiernummer (" + std::to_string(sortWidth) +
                    " Stellen); nichts importiert");
    restore();
    return false;
  }
  // The counter runs on across companies and owners. With two commands and two owners, company 1
  // takes 001 to 004 and company 2 starts at 005. Rows of commands that are no longer in the
  // source are not touched.
  long long counter = 1;
  for (const std::string& firma : firms)
    for (const Owner& o : who)
      for (const auto& [caption, command] : commands)
        writeRow(*p, firma, o, kind, sub, padded, caption, command, rights::zeroPadded(counter++, sortWidth), navigation);
  // Restoring before the nested calls lets them save, and return to, the caller's original
  // positions.
  restore();

  // The further names differ from QXWAHL.INI, so the nesting ends after one level. These calls use
  // page "1" and the editor's own navigation list, not the arguments of this call, and their
  // results do not change the return value.
  if (kind == "H" && trimmed(classic) == "QXWAHL.INI")
    for (const char* more : {"QXWAHL_ADM.INI", "QXWAHL_ZENT.INI"})
      if (Qxfile(more)) Sperr_ImportMaske(Value("H"), Value("P"), Value(more));
  return true;
}

}  // namespace qx

QX_FUNCTION(Sperr_ImportMaske) {
  // Arguments left out are handed on as nil, which selects the defaults of Sperr_ImportMaske.
  auto opt = [&](std::size_t i) { return args.size() > i ? args[i] : qx::lang::Value(); };
  return qx::lang::Value(qx::Sperr_ImportMaske(opt(0), opt(1), opt(2), opt(3), opt(4)));
}
QX_FUNCTION(Sperr_INIRead) {
  using qx::lang::args::textOr;
  qx::lang::Value title;
  qx::lang::Value r = qx::Sperr_INIRead(textOr(args[0]), textOr(args[1]), textOr(args[2]), title);
  // The title goes back through the fourth argument, and only if the caller passed one.
  if (args.size() > 3) args.ref(3) = title;
  return r;
}
