// The classic lock editor and its list function (see sperreditor.h).
#include "basics/function/rights/sperreditor.h"

#include <optional>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/befehle_intern.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/firmeneditor.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;
using rights::trimmed;

namespace {

// ---- editor state ---------------------------------------------------------------

std::size_t count(std::string_view arrayName) {
  // Anything but an array counts as 0, so a range check built on this count refuses each row
  // instead of indexing something that is no list.
  Value v = rights::variable(arrayName);
  return v.isArray() ? v.arr().items.size() : 0;
}

// With cArt "P" and cFArt "F" this gives "MASKE-P-F", the section that holds the locks of all
// things of that kind.
std::string sectionName() { return "MASKE-" + rights::variableText("cArt") + "-" + rights::variableText("cFArt"); }
// The menu name may come padded to its field width and is trimmed; the group follows after one
// space. "KUNDE.MSK" and group "M" give "KUNDE.MSK M". tableOfGroup relies on this form when it
// picks the entries of one group.
std::string entryKey() { return trimmed(rights::variableText("cMenu")) + " " + rights::variableText("cAktGruppe"); }

// The current row (record of ZWIPOS) when it stands for an item, else 0.
std::size_t validRow() {
  // ZWIPOS can stand on a record beyond the items, so its number is checked against aBefehle
  // before it serves as an index. With two items, record 3 gives 0, and the key functions then do
  // nothing.
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  const std::size_t n = z ? z->recno() : 0;
  return n >= 1 && n <= count("aBefehle") ? n : 0;
}

// The row must come from validRow: it counts from 1 and is not checked again here. A number as key
// is turned into text so that it can be compared with the stored pairs; an item without a usable
// key gives "".
std::string itemKey(std::size_t row) {
  Value items = rights::variable("aBefehle");
  const Value& e = items.arr().items[row - 1];
  if (!e.isArray() || e.arr().items.size() < 2) return {};
  const Value& k = e.arr().items[1];
  return k.isText() ? k.text() : k.isNumber() ? lang::numberToTrimmedText(k) : std::string();
}

// The group's lock entry of the thing: its pairs, an empty array when the
// entry is missing or no array.
Value lockEntry() {
  // The fresh array for a missing entry does not belong to the rights table yet. It gets there
  // when a caller hands it to storeEntry.
  Value v = rights::rightsValue(publicValue("CP_TAB_SPERREN"), sectionName(), entryKey());
  return v.isArray() ? v : Value::newArray();
}

// The entry goes into the table in memory at once, so the list shows it on its next lookup. Only
// with changed true is it also noted for the rights file: okGeandert makes Passw_Definition write
// at the end, and aSperrAenderung says which entries. An entry changed twice is noted twice.
void storeEntry(const Value& entry, bool changed) {
  INISet(publicValue("CP_TAB_SPERREN"), Value(sectionName()), entryKey(), entry);
  if (!changed) return;
  lang::setVariable("okGeandert", Value(true));
  Value keys = rights::variable("aSperrAenderung");
  if (keys.isArray()) keys.arr().items.push_back(Value::array({Value(sectionName()), Value(entryKey())}));
}

// Lock kinds are kept as text in the pairs, so kind 2 is stored as "2".
std::string kindText(long long n) { return lang::numberToTrimmedText(Value(n)); }

// A malformed pair gives "" here, so the loops over an entry can compare keys without testing the
// shape of each pair first.
std::string pairKey(const Value& pair) {
  return pair.isArray() && !pair.arr().items.empty() && pair.arr().items[0].isText() ? pair.arr().items[0].text()
                                                                                      : std::string();
}

// Writes the changed entries of the table into its rights file (under the
// lock) and forgets them; the merged table becomes CP_TAB_SPERREN.
void writeChanges() {
  // With nothing noted the rights file is not touched. This matters at the end of the list:
  // okGeandert may still be set although F9 has already written the changes.
  Value keys = rights::variable("aSperrAenderung");
  if (!keys.isArray() || keys.arr().items.empty()) return;
  rights::ChangedKeys changed;
  // Each note {section, key} is wrapped into a list of one row, so that groupEntry can read its
  // columns 1 and 2 as it does for a group list.
  for (const Value& k : keys.arr().items)
    changed.emplace_back(rights::groupEntry(Value::array({k}), 1, 1), rights::groupEntry(Value::array({k}), 1, 2));
  setPublic("CP_TAB_SPERREN", rights::writeChangedKeys(publicValue("CP_TAB_SPERREN"), changed));
  // The notes are emptied in aSperrAenderung itself, so the next call writes only what was changed
  // after this one.
  keys.arr().items.clear();
}

// Takes the group list of a loaded table into the editor.  The common
// table's first group (the administrators) is not edited while others
// exist; an empty list is reported and left empty, never indexed.
void takeGroups(const Value& table, bool dropFirst) {
  // With the groups A, M, B and dropFirst the list becomes M, B, and M is the current group with
  // number 1. With A alone nothing is dropped, so a table with one group can still be edited. The
  // editor's privates must be declared before this runs.
  Value groups = rights::groupList(table);
  if (dropFirst && groups.arr().items.size() > 1) groups.arr().items.erase(groups.arr().items.begin());
  lang::setVariable("aGrNamen", groups);
  lang::setVariable("nAktGruppenNR", Value(1));
  lang::setVariable("cAktGruppe", Value(rights::groupEntry(groups, 1, 1)));
  if (groups.arr().items.empty()) rights::message("Keine Gruppe definiert");
}

// ---- gathering the items ----------------------------------------------------------

Value gather(const std::string& art, const std::string& fart, const std::string& menu, const std::string& page,
             const Value& commands) {
  // A form without a command list matches none of the later cases and ends with the empty list at
  // the bottom.
  if (art == "P" && fart == "F" && commands.isArray()) return rights::formCommandItems(commands);
  // The parts are joined without separators into one lookup key, so the menu name must still have
  // its full field width here; a trimmed name would shift the page to the wrong place.
  if (art == "S") return rights::menuRecordItems(art + fart + menu + page, true);
  if (art == "M") {
    Value list = Value::newArray();
    if (!commands.isArray()) return list;
    for (const Value& row : commands.arr().items) {
      // The eighth element is read below, so shorter rows are passed over before they are indexed.
      if (!row.isArray() || row.arr().items.size() < 8) continue;
      const Value& eighth = row.arr().items[7];
      // Only rows whose eighth element is a number above 0 and below 10 become items: 1 and 9 are
      // taken, 0 and 10 are not.
      if (!eighth.isNumber() || eighth.asDouble() <= 0 || eighth.asDouble() >= 10) continue;
      Value caption = row.arr().items[0];
      // A caption can itself be a list, in which case its first text is shown.
      if (caption.isArray() && !caption.arr().items.empty()) caption = caption.arr().items[0];
      list.arr().items.push_back(Value::array({caption, row.arr().items[2]}));
    }
    return list;
  }
  // The kind "E" is not part of this key: it begins with cFArt, then the padded mask name and the
  // page.
  if (art == "E") return rights::maskFieldItems(fart + menu + page);
  const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  if (art == "H") {
    Value lang2;
    // The second language is taken only when CP_FREMDSPRACHE exists and is the number 1; a missing
    // variable means the first language.
    const bool second = lang::tryGetVariable("CP_FREMDSPRACHE", lang2) && lang2.isNumber() && lang2.asDouble() == 1;
    return rights::menuBarItems(INIRead(dataDir + "QXWAHL.INI"), second);
  }
  if (art == "X") return rights::specialLockItems(INIReadDBF(dataDir + "QXSONDER.INI"), 50);
  // The records are looked up under "MP" whatever cFArt the call gave; cFArt still decides the
  // section in which the locks are stored.
  if (art == "V") return rights::menuRecordItems("MP" + menu + page, false);
  return Value::newArray();
}

// ---- the keys of the list ---------------------------------------------------------

Value chooseGroup() {
  // Record n of ZWIPOS stands for group n while this list is open, in the same work area that the
  // item list underneath uses for its rows.
  rights::ScratchRows scratch(count("aGrNamen"));
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  // The item list's record is remembered because the group list moves the same work area.
  const std::uint32_t before = z ? z->recno() : 0;
  if (z) {
    table::selectArea("ZWIPOS");
    z->goTop();
  }
  // Without this reset an Enter left over from before could pass for a choice in the group list.
  rights::setLastKey(0);
  rights::runScreen("QXSUCHE", {Value("S-UP PW WAHL GR")});
  const std::size_t row = z ? z->recno() : 0;
  // Only Enter on a row that stands for a group chooses it. Any other way out, for example Esc on
  // row 2, makes group 1 the current one and does not keep the group edited before.
  const std::size_t n = rights::lastKey() == 13 && row >= 1 && row <= count("aGrNamen") ? row : 1;
  lang::setVariable("nAktGruppenNR", Value(static_cast<long long>(n)));
  lang::setVariable("cAktGruppe", Value(rights::groupEntry(rights::variable("aGrNamen"), n, 1)));
  // Back on the old record, validRow again names the item that the clerk was on.
  if (z && before) z->goTo(before);
  return Value(1);
}

Value stepKind() {
  const std::size_t row = validRow();
  if (!row) return Value(0);
  // The step starts from the current kind, not from the kind stored in the pair: with three kinds
  // it goes 1, 2, 3 and then 1 again. A pair holding "3" therefore becomes "2" when the current
  // kind was 1.
  long long k = rights::variableNumber("nAktSperre") + 1;
  if (k > static_cast<long long>(count("aSperren"))) k = 1;
  lang::setVariable("nAktSperre", Value(k));
  Value entry = lockEntry();
  const std::string key = itemKey(row);
  bool found = false;
  for (Value& pair : entry.arr().items)
    if (lang::upperText(pairKey(pair)) == key && pair.arr().items.size() >= 2) {
      // Only the first pair with this key takes the new kind. Without such a pair the step just
      // sets the kind that the next new lock will get.
      pair.arr().items[1] = Value(kindText(k));
      found = true;
      break;
    }
  // A kind changed in a stored lock is a change to write.
  storeEntry(entry, found);
  return Value(1);
}

Value toggleItem() {
  const std::size_t row = validRow();
  if (!row) return Value(0);
  Value entry = lockEntry();
  const std::string key = itemKey(row);
  auto& items = entry.arr().items;
  bool removed = false;
  // The loop is left right after the erase, since the iterator is no longer valid then.
  for (auto it = items.begin(); it != items.end(); ++it)
    if (pairKey(*it) == key) {
      items.erase(it);
      removed = true;
      break;
    }
  // A new lock goes to the end with the current kind. Taking {"0000013","1"} out and setting it
  // again under kind 2 gives {"0000013","2"} as the last pair, so two presses need not restore the
  // entry.
  if (!removed) items.push_back(Value::array({Value(key), Value(kindText(rights::variableNumber("nAktSperre")))}));
  storeEntry(entry, true);
  return Value(0);
}

Value toggleWhole() {
  Value entry = lockEntry();
  bool whole = false;
  // The key "**" stands for the whole thing; one such pair anywhere in the entry is enough.
  for (const Value& pair : entry.arr().items) whole = whole || pairKey(pair) == "**";
  // Both directions start from an empty array, so the locks of single items are dropped when the
  // whole lock is set, and clearing it does not bring them back. The cleared entry is stored as {}
  // and stays in the table.
  Value next = Value::newArray();
  if (!whole) next.arr().items.push_back(Value::array({Value("**"), Value(kindText(rights::variableNumber("nAktSperre")))}));
  storeEntry(next, true);
  return Value(1);
}

// ---- F9: the individual definition of a clerk -------------------------------------

class UserTable {
 public:
  // The opened areas are collected in areas_, which the destructor closes, so the user table is
  // closed on whichever return individualDefinition takes. aPwOpenDbf must be declared before the
  // object is made.
  UserTable() : areas_(Value::newArray()) {
    lang::setVariable("aPwOpenDbf", areas_);
    ifopendbf(areas_, "QXPW", "PW");
  }
  ~UserTable() { ifclosedbfAll(areas_); }
  table::WorkArea* area() const { return table::areaByAlias("PW"); }
  // Finds the clerk by number; false when not there.
  bool find(const std::string& nr) { return area() && seekTrimmed(nr); }
  // Reads the record the user table stands on, so find must have succeeded first if a certain
  // clerk is meant. An area that is not open, an unknown field or a value that is no text gives
  // "".
  std::string text(std::string_view f) const {
    table::WorkArea* a = area();
    if (!a || a->fieldPos(f) == 0) return {};
    Value v = a->get(f);
    return v.isText() ? v.text() : std::string();
  }

 private:
  // The number trimmed, row by row (the user table is small).
  bool seekTrimmed(const std::string& nr) {
    // The caller has made sure that the area is open. On success the area stays on the clerk's
    // row, which later reads and the writing of the group depend on. Only outer blanks are
    // ignored: "2" does not find "002".
    table::WorkArea* a = area();
    for (a->goTop(); !a->eof(); a->skip(1))
      if (trimmed(text("sbnr")) == trimmed(nr)) return true;
    return false;
  }
  Value areas_;
};

// The name alone decides: QXUSER_002.SRR is one clerk's file, QXUSER.SRR is the common one.
bool isIndividualFile(const std::string& path) { return path.find("QXUSER_") != std::string::npos; }

// Loading also makes the table the current one, so lookups by Passw_Sperre and lockEntry answer
// from it from here on.
Value loadTable(const std::string& path) {
  Value t = rights::readRightsFile(path);
  setPublic("CP_TAB_SPERREN", t);
  return t;
}

// A new individual table copied from a group of the common table.
Value tableOfGroup(const std::string& group) {
  // This replaces CP_TAB_SPERREN by the common table for the moment; individualDefinition puts the
  // finished table there after it has written it.
  Value common = loadTable(Passw_GetDateiName("", true));
  Value t = Value::newArray();
  INISet(t, Value("SACHBEARBEITER"), "CHECK", Value("J"));
  INISet(t, Value("SACHBEARBEITER"), "AKT-SBGRUPPE", Value(group));
  // The blank in front keeps apart keys that merely end in the same letter: for group "M" the
  // suffix " M" takes "KUNDE.MSK M" but neither "KUNDE.MSK B" nor "XM".
  const std::string suffix = " " + group;
  for (const Value& s : common.arr().items) {
    const std::string* name = ini::sectionName(s);
    if (!name) continue;
    const auto& lines = s.arr().items;
    // Element 0 is the section's name, so the entries begin at 1.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].isText()) continue;
      const std::string key = INIWertLinks(lines[i].text());
      const bool ofGroup = key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
      // The names of the lock kinds belong to no group and are copied as well. The comparison is
      // in upper case because the file may spell the key "Sperren".
      if (!ofGroup && !lang::upperText(key).starts_with("SPERREN")) continue;
      // An entry whose value cannot be read as a literal is left out of the new table.
      std::optional<Value> v = rights::parseRightsLiteral(INIWertRechts(lines[i].text()));
      if (v) INISet(t, Value(*name), key, *v);
    }
  }
  return t;
}

Value individualDefinition() {
  if (!rights::individualRights()) {
    rights::message("Individuelle Definitionen sind nicht eingeschaltet ([PARAMETER] PASSWORT-INDIVIDUAL=ON)");
    return Value(0);
  }
  // The answers of the mask live in this scope and end with every return. UserTable is made after
  // it and so is destroyed before it, while aPwOpenDbf still exists.
  lang::PrivateScope scope;
  lang::declarePrivate("cUser", Value("   "));
  lang::declarePrivate("cKopieUser", Value("   "));
  lang::declarePrivate("cKopieGruppe", Value(" "));
  lang::declarePrivate("cLoeschen", Value(" "));
  lang::declarePrivate("aPwOpenDbf", Value::newArray());
  // An old Esc must not look like a cancelled mask at the check below.
  rights::setLastKey(0);
  rights::runScreen("QXEMASK", {Value("S-UP PW SETUSER"), Value("/T<SB Individual Definition/T>")});
  if (rights::lastKey() == 27) return Value(0);
  UserTable users;
  std::string user = rights::variableText("cUser");
  const std::string copyUser = trimmed(rights::variableText("cKopieUser")), copyGroup = trimmed(rights::variableText("cKopieGruppe"));
  // A blank number is allowed and means the common table, so it is not searched for.
  if (!trimmed(user).empty() && !users.find(user)) {
    rights::message("Sachbearbeiter " + user + " nicht vorhanden");
    return Value(0);
  }
  // Clerk numbers name rights files (QXUSER_<number>.SRR): a number that
  // could lead the name into another folder is refused.
  for (const std::string& nr : {trimmed(user), copyUser, trimmed(users.text("sbnr"))})
    if (nr.find_first_of("\\/:.") != std::string::npos) {
      // Being in the user table is not enough: a row with the number "../" is found above and
      // still ends here, before a file name is built from it.
      rights::message("Sachbearbeiter " + nr + ": ung\x81ltige Nummer f\x81r eine Rechtedatei");
      return Value(0);
    }
  // The removal needs "J", a clerk and no copy source; with a source given the definition is made
  // anew further down instead.
  if (rights::variableText("cLoeschen") == "J" && copyUser.empty() && copyGroup.empty() && !trimmed(user).empty()) {
    const std::string own = Passw_GetDateiName(trimmed(user), true);
    // The name is checked first because only a clerk's own file may be emptied, never the common
    // one.
    if (isIndividualFile(own)) Passw_DateiWrite(rights::readRightsFile(own), true, true);
    // With the number blank the next block goes on with the common table.
    user = "   ";
    lang::setVariable("cUser", Value(user));
    loadTable(Passw_GetDateiName("", true));
  }
  if ((copyUser.empty() && copyGroup.empty()) || trimmed(user).empty()) {
    writeChanges();
    const std::string path = Passw_GetDateiName(trimmed(user), true);
    Value t = loadTable(path);
    // The common table loses its administrators' group in the list, but a clerk's own table keeps
    // its first group.
    takeGroups(t, !isIndividualFile(path));
    if (isIndividualFile(path)) {
      // For a clerk's own table the current group is the one it was made for, which replaces the
      // first group of the list set by takeGroups.
      Value g = rights::rightsValue(t, "SACHBEARBEITER", "AKT-SBGRUPPE");
      lang::setVariable("cAktGruppe", Value(g.isText() ? g.text() : std::string()));
    }
    return Value(8);
  }
  // This reads the record on which the search for cUser left the user table, so no other search
  // may come in between.
  if (rights::isAdminGroup(users.text("gruppe"))) {
    rights::message("Falsche eingabe ! Sachbearbeiter " + user + " ist als Admin definiert !");
    return Value(0);
  }
  // The notes name only section and key, while the changed pairs are in CP_TAB_SPERREN. They have
  // to be written before another table takes its place below.
  writeChanges();
  Value t;
  if (!copyUser.empty()) {
    const std::string source = Passw_GetDateiName(copyUser, true);
    // The source must have a file of its own and a row in the user table. The search moves the
    // area to the source clerk.
    if (!isIndividualFile(source) || !users.find(copyUser)) {
      rights::message("Sachbearbeiter " + rights::variableText("cKopieUser") + " hat keine individual Definition !");
      return Value(8);
    }
    t = rights::readRightsFile(source);
    // Back to the clerk being defined; without this second search the group, number and name below
    // would be those of the source clerk.
    users.find(user);
  } else {
    t = tableOfGroup(copyGroup);
  }
  Value g = rights::rightsValue(t, "SACHBEARBEITER", "AKT-SBGRUPPE");
  const std::string group = g.isText() ? g.text() : std::string();
  if (satzlock()) {
    // The group is committed before the record lock is given up, so others do not get the record
    // with the change still pending.
    users.area()->put("gruppe", Value(group));
    users.area()->commit();
    users.area()->unlock();
  }
  const std::string nr = trimmed(users.text("sbnr")), name = trimmed(users.text("name"));
  // The table gets one group only, captioned with its clerk: group "M" for clerk 002 named Bert
  // gives {"M","(M) 002 Bert"}.
  INISet(t, Value("SACHBEARBEITER"), "GRUPPEN",
         Value::array({Value::array({Value(group), Value("(" + group + ") " + nr + " " + name)})}));
  // A table copied from another clerk can still carry that clerk's number and name, so both are
  // replaced before the table is written.
  INISet(t, Value("SACHBEARBEITER"), "AKT-SBNR", Value(nr));
  INISet(t, Value("SACHBEARBEITER"), "AKT-SBNAME", Value(name));
  Passw_DateiWrite(t, false, false);
  setPublic("CP_TAB_SPERREN", t);
  takeGroups(t, false);
  lang::setVariable("cAktGruppe", Value(group));
  return Value(8);
}

}  // namespace

Value Passw_Definition(std::string_view cArt, std::string_view cFArt, std::string_view cMenu, std::string_view cSeite,
                       const Value& aTabBefehle, const Value& cDateiAlias) {
  table::WorkArea* menu = table::areaByAlias("menu");
  // Collecting the items may move the menu table, so its record is noted first and restored after
  // the list.
  const std::uint32_t menuRecord = menu ? menu->recno() : 0;
  Value table = publicValue("CP_TAB_SPERREN");
  if (!table.isArray() || table.arr().items.size() < 2 || publicText("CP_SBGruppe") != "A") return Value(1);
  // The company editor takes over before any private of this editor is declared.
  if (rights::companyTablesInUse())
    return Sperr_Definition(Value(std::string(cArt)), Value(std::string(cFArt)), Value(std::string(cMenu)),
                            Value(std::string(cSeite)), aTabBefehle, cDateiAlias);
  lang::PrivateScope scope;
  lang::declarePrivate("cArt", Value(std::string(cArt)));
  lang::declarePrivate("cFArt", Value(std::string(cFArt)));
  lang::declarePrivate("cMenu", Value(std::string(cMenu)));
  lang::declarePrivate("cSeite", Value(std::string(cSeite)));
  lang::declarePrivate("aTabBefehle", aTabBefehle);
  lang::declarePrivate("cDateiAlias", cDateiAlias);
  lang::declarePrivate("aBefehle", Value::newArray());
  lang::declarePrivate("aGrNamen", Value::newArray());
  lang::declarePrivate("nAktGruppenNR", Value(1));
  lang::declarePrivate("cAktGruppe", Value(""));
  Value kinds = rights::rightsValue(table, "MASKE-" + std::string(cArt) + "-" + std::string(cFArt), "SPERREN");
  // The position in this list is the lock kind: the first name belongs to "1", the second to "2",
  // the third to "3". A list in another order would label the stored locks wrongly.
  if (!kinds.isArray() || kinds.arr().items.empty())
    kinds = Value::array({Value("Gesperrt"), Value("Gesperrt mit Sicht"), Value("Unsichtbar")});
  lang::declarePrivate("aSperren", kinds);
  lang::declarePrivate("nAktSperre", Value(1));
  lang::declarePrivate("okGeandert", Value(false));
  lang::declarePrivate("aSperrAenderung", Value::newArray());
  takeGroups(table, true);
  // With no group to edit the editor ends here.
  if (count("aGrNamen") == 0) {
    table::selectArea("menu");
    return Value(0);
  }
  // When the work area INI is open the file check is skipped. Otherwise the editor ends before the
  // list is shown if the common rights file cannot be had exclusively.
  if (!table::areaByAlias("INI") && !QxIfFileExclusive(QxGetDir(Passw_GetDateiName("", true)))) {
    QxKeineRechte();
    table::selectArea("menu");
    return Value(0);
  }
  lang::setVariable("aBefehle", gather(std::string(cArt), std::string(cFArt), std::string(cMenu),
                                       std::string(cSeite), aTabBefehle));
  // Row n of the list is record n of ZWIPOS: one record for every item.
  rights::ScratchRows scratch(count("aBefehle"));
  if (table::areaByAlias("ZWIPOS")) {
    QXGOTO("ZWIPOS", 1);
    table::selectArea("ZWIPOS");
  }
  rights::runScreen("QXSUCHE", {Value("S-UP PW MVSUCHE"), Value(), Value("/T< Sperren setzen >/T")});
  if (menu && menuRecord) QXGOTO("menu", menuRecord);
  // Without a change nothing is written, so the rights file keeps its exact text, comments
  // included.
  if (rights::variable("okGeandert").isTrue()) writeChanges();
  // The list's heading has set CP_SBGruppe to the group being edited. Without this line the
  // administrator would keep that group's rights and be refused at the next call.
  setPublic("CP_SBGruppe", Value("A"));
  table::selectArea("menu");
  return Value(0);
}

Value Passw_Ein(std::string_view cWas) {
  const std::string what(cWas);
  if (what == "BEFEHLE") {
    const std::size_t row = validRow();
    if (!row) return Value(" ");
    const Value& e = rights::variable("aBefehle").arr().items[row - 1];
    return e.isArray() && !e.arr().items.empty() ? e.arr().items[0] : Value(" ");
  }
  if (what == "NAME AKTGRUPPE") {
    // This makes the edited group the current one, so that Passw_Sperre answers for it in
    // "SPERRE". The heading must therefore be asked before the rows, and again after another group
    // was chosen.
    setPublic("CP_SBGruppe", Value(rights::variableText("cAktGruppe")));
    const std::string name = rights::groupEntry(rights::variable("aGrNamen"), static_cast<std::size_t>(rights::variableNumber("nAktGruppenNR")), 2);
    return Value(name.empty() ? std::string(" ") : name);
  }
  if (what == "NAME AKTSPERRE") {
    Value kinds = rights::variable("aSperren");
    const long long n = rights::variableNumber("nAktSperre");
    return kinds.isArray() && n >= 1 && n <= static_cast<long long>(kinds.arr().items.size())
               ? kinds.arr().items[static_cast<std::size_t>(n - 1)]
               : Value(" ");
  }
  if (what == "SPERRE") {
    const std::size_t row = validRow();
    if (!row) return Value(" ");
    // The lookup is the one used for real checks, so a row shows the lock as it takes effect for
    // the group.
    const std::string k = Passw_Sperre(rights::variableText("cArt"), rights::variableText("cFArt"), rights::variableText("cMenu"), Value(rights::variableText("cSeite")),
                                       Value(itemKey(row)), 5);
    // A free item answers " ", which counts as 0 and is shown blank; "2" shows the second name of
    // aSperren.
    const long long n = lang::valueOfText(k).asInt();
    Value kinds = rights::variable("aSperren");
    return n >= 1 && n <= static_cast<long long>(count("aSperren")) ? kinds.arr().items[static_cast<std::size_t>(n - 1)]
                                                                    : Value(" ");
  }
  // The numbers are key codes as text: 28 is F1, -2 is F3, -6 is F7, -7 is F8 and -8 is F9.
  if (what == "28") return chooseGroup();
  if (what == "-2") return stepKind();
  if (what == "-6") return toggleItem();
  if (what == "-7") return toggleWhole();
  if (what == "-8") return individualDefinition();
  // An unknown word has the value 0 and gives a blank text, while an unknown key number such as
  // "99" gives 0 and does nothing.
  return lang::valueOfText(what).asDouble() == 0 ? Value(" ") : Value(0);
}

}  // namespace qx

QX_FUNCTION(Passw_Definition) {
  using qx::lang::args::textOr;
  // A call by name without a page means page "1"; command list and alias may be left out.
  return qx::Passw_Definition(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3], "1"),
                              args.size() > 4 ? args[4] : qx::lang::Value(), args.size() > 5 ? args[5] : qx::lang::Value());
}
QX_FUNCTION(Passw_Ein) { return qx::Passw_Ein(qx::lang::args::textOr(args[0])); }
