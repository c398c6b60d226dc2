// User and group administration (see verwaltung.h).
#include "basics/function/rights/verwaltung.h"

#include <cstdio>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/editor_intern.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperreditor.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;
using rights::trimmed;

namespace {

// Guards fields that a table may lack: a field that is missing or not of type C counts as absent.
bool hasTextField(table::WorkArea& a, std::string_view name) {
  return a.fieldPos(name) > 0 && satz::fieldType(a, name) == 'C';
}

// Puts CP_SBGruppe back on every way out of the administration.
class GroupKept {
 public:
  // Also remembers whether the variable existed; if it did not, the destructor sets nothing.
  GroupKept() : had_(lang::tryGetVariable("CP_SBGruppe", group_)) {}
  ~GroupKept() {
    if (had_) setPublic("CP_SBGruppe", group_);
  }

 private:
  Value group_;
  bool had_;
};

void runUserList() {
  if (table::WorkArea* pw = table::areaByAlias("PW")) pw->goTop();
  table::selectArea("PW");
  rights::runScreen("QXSUCHE", {Value("S-UP PW MITARB"), Value(), Value("/T< Sperren setzen >/T"), Value(), Value(),
                                Value(), Value("PW->NAME")});
}

// The record of PW whose stored password the entered one opens first, in
// table order; 0 when none.
std::uint32_t recordOfPassword(table::WorkArea& pw, const std::string& password) {
  // A blank entry finds nobody, whatever the records hold.
  if (trimmed(password).empty()) return 0;
  // Each stored form is tested against the entry in turn. PW is left on the hit or at the end of
  // the table, so the caller moves to the returned record itself.
  for (pw.goTop(); !pw.eof(); pw.skip(1))
    if (Passw_PasswortOk(password, rights::fieldText(pw, "passwort"))) return pw.recno();
  return 0;
}

// Does another record than the current one hold a password the typed one
// opens?  Compared through the stored forms; the current record stays.
bool passwordOfAnother(table::WorkArea& pw, const std::string& typed) {
  // The search moves the record pointer, so the own record is noted first and gone back to at the
  // end; the caller writes its field right afterwards.
  const std::uint32_t own = pw.recno();
  bool taken = false;
  for (pw.goTop(); !pw.eof() && !taken; pw.skip(1))
    taken = pw.recno() != own && Passw_PasswortOk(typed, rights::fieldText(pw, "passwort"));
  pw.goTo(own);
  return taken;
}

// Stores the typed password of the user mask in its stored form.  Refused
// with a message (the old value stays): a field too narrow for the stored
// form (a cut hash would lock the clerk out), and a password that another
// clerk already has (the login knows the clerk by his password alone).
void storeTypedPassword(table::WorkArea& pw) {
  const std::string typed = rights::variableText("cPasswortNeu");
  // A blank entry means that the password was not changed, so the stored one stays.
  if (trimmed(typed).empty() || pw.fieldPos("passwort") == 0) return;
  const std::string stored = Passw_Speicherform(typed);
  if (stored.empty()) return;
  if (static_cast<int>(stored.size()) > satz::fieldLen(pw, "passwort")) {
    rights::message("Passwort nicht gespeichert: das Feld PASSWORT ist zu kurz (Strukturanpassung n\x94tig)");
    return;
  }
  if (passwordOfAnother(pw, typed)) {
    rights::message("Passwort nicht gespeichert: ein anderer Mitarbeiter hat dieses Passwort schon. "
                    "Bitte ein anderes w\x84hlen.");
    return;
  }
  pw.put("passwort", Value(stored));
}

// An empty personnel number becomes the record number (three digits at
// least); a number that does not fit the field is refused with a message.
void personnelNumber(table::WorkArea& pw) {
  // Only a blank number is filled in; one that was typed in the mask is kept.
  if (!hasTextField(pw, "pers_nr") || !trimmed(rights::fieldText(pw, "pers_nr")).empty()) return;
  char nr[16];
  // Record 7 gives "007", record 1234 gives "1234".
  std::snprintf(nr, sizeof nr, "%03u", pw.recno());
  if (static_cast<int>(std::string(nr).size()) > satz::fieldLen(pw, "pers_nr")) {
    rights::message(std::string("Personalnummer ") + nr + " passt nicht in das Feld PERS_NR");
    return;
  }
  pw.put("pers_nr", Value(std::string(nr)));
}

// Expects PW on a record that the caller has just added or locked, and releases it at the end.
// Password and personnel number are put after the mask closes and before the commit, so they are
// stored together with the mask's changes.
void runUserMask(table::WorkArea& pw) {
  lang::PrivateScope scope;
  // The entry starts blank, so a user who leaves it alone keeps his password.
  lang::declarePrivate("cPasswortNeu", Value(std::string(20, ' ')));
  rights::runScreen("QXEMASK", {Value("S-UP PW MITA")});
  storeTypedPassword(pw);
  personnelNumber(pw);
  pw.commit();
  pw.unlock();
}

// The record number in ZWIPOS serves as the one-based position in the group list. 0 means that the
// area is not open and matches no group.
std::size_t zwiposRow() {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  return z ? z->recno() : 0;
}

// The group list of the administration (aGrNamen), else of the rights table.
Value groups() {
  Value g = rights::variable("aGrNamen");
  return g.isArray() ? g : rights::groupList(publicValue("CP_TAB_SPERREN"));
}

// Stores the changed group list in the rights file (under its lock, on the
// file as it is now) and in the program's table and aGrNamen.
//   change: alters the file's group list; false leaves everything as it is.
template <class Change>
bool changeGroups(Change change, const rights::ChangedKeys& copiedKeys = {}) {
  Value table = publicValue("CP_TAB_SPERREN");
  if (!table.isArray()) return false;
  Value nr = rights::rightsValue(table, "SACHBEARBEITER", "AKT-SBNR");
  const std::string path = Passw_GetDateiName(nr.isText() ? trimmed(nr.text()) : std::string(), true);
  // Taken before the file is read and held until the function returns, so reading, changing and
  // writing form one step for others who use the same lock.
  rights::RightsFileLock lock(path);
  Value now = rights::readRightsFile(path);
  // When the file gives no usable table, the program's own table is the base for the change.
  if (!now.isArray() || now.arr().items.empty()) now = table;
  Value list = rights::groupList(now);
  // A refusal leaves here before anything is written or published.
  if (!change(list)) return false;
  INISet(now, Value("SACHBEARBEITER"), "GRUPPEN", list);
  // The copied locks exist in the program's table but not in the one just read from the file, so
  // they are carried over as raw text. Without this a new group would be stored without its locks.
  for (const auto& [section, key] : copiedKeys)
    if (std::optional<std::string> raw = rights::rawRightsValue(table, section, key))
      INISetOhne(now, section, key, *raw);
  Passw_DateiWrite(now, true, false);
  setPublic("CP_TAB_SPERREN", now);
  // The variable exists only while an administration runs; then its list has to match the stored
  // one.
  if (lang::variableExists("aGrNamen")) lang::setVariable("aGrNamen", list);
  return true;
}

// Gives the new group the locks of the group it copies: every entry
// "<thing> <source>" gets a twin "<thing> <new>" in the same section.
rights::ChangedKeys copyLocks(const std::string& code, const std::string& source) {
  rights::ChangedKeys keys;
  Value table = publicValue("CP_TAB_SPERREN");
  const lang::Array* secs = ini::sections(table);
  if (!secs) return keys;
  QxProgressStart("PROGRESS", "Sperren kopieren");
  QxProgressSet(static_cast<double>(secs->items.size()), "Kopierfunktion l\x84uft !");
  const std::vector<Value> copy = secs->items;  // entries added here are not visited
  // The blank belongs to the match: with source "M" the key "FI BUCH M" is copied, a key ending in
  // "HM" is not.
  const std::string suffix = " " + source;
  for (const Value& s : copy) {
    QxProgressLauf();
    const std::string* name = ini::sectionName(s);
    if (!name || !s.isArray()) continue;
    // A copy, because INISet adds the twin to this same section while the loop is running.
    const std::vector<Value> lines = s.arr().items;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].isText()) continue;
      std::string key = INIWertLinks(lines[i].text());
      if (key.size() < suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      // Rights files are never run: the value is taken as its literal.
      std::optional<Value> v = rights::parseRightsLiteral(INIWertRechts(lines[i].text()));
      if (!v) continue;
      // Only the last character changes: copying "M" to "X" turns "FI BUCH M" into "FI BUCH X", so
      // this relies on codes of one character.
      key.back() = code.empty() ? ' ' : code[0];
      INISet(table, Value(*name), key, *v);
      // Noted so that changeGroups can carry the entry into the file's table.
      keys.emplace_back(*name, key);
    }
  }
  QxProgressENDE();
  return keys;
}

Value newGroup() {
  // These privates belong to the scope opened in Passw_Gr and end when that returns.
  lang::declarePrivate("cGrKode", Value(" "));
  lang::declarePrivate("cGrName", Value(std::string(20, ' ')));
  lang::declarePrivate("cGrKopie", Value(" "));
  // Cleared first, so that a -9 left from an earlier key cannot count as confirming this mask.
  rights::setLastKey(0);
  rights::runScreen("QXEMASK", {Value("S-UP PW GRUPPE")});
  const std::string code = trimmed(rights::variableText("cGrKode")), name = rights::variableText("cGrName");
  // A group is made only when the mask was left with key -9 and both code and name are filled;
  // otherwise the result is 0.
  if (rights::lastKey() != -9 || code.empty() || trimmed(name).empty()) return Value(0);
  const std::string source = trimmed(rights::variableText("cGrKopie"));
  rights::ChangedKeys copied;
  // Copying comes before the group is stored, because changeGroups needs the list of copied keys.
  if (!source.empty()) copied = copyLocks(code, source);
  changeGroups(
      [&](Value& list) {
        list.arr().items.push_back(Value::array({Value(rights::variableText("cGrKode")), Value(name)}));
        return true;
      },
      copied);
  return Value(1);
}

Value deleteGroup() {
  const std::size_t n = zwiposRow();
  Value list = groups();
  const std::size_t count = list.arr().items.size();
  // The first group cannot be deleted: with four groups only rows 2 to 4 pass. Row 0, when ZWIPOS
  // is not open, fails as well.
  if (n > 1 && n <= count) {
    // The group shown on the row goes, found by its code in the file's list.
    const std::string code = rights::groupEntry(list, n, 1);
    changeGroups([&](Value& fileList) {
      auto& items = fileList.arr().items;
      // The index counts from 0 but groupEntry from 1, hence i + 1. Starting at 1 spares the first
      // entry here too.
      for (std::size_t i = 1; i < items.size(); ++i)
        if (rights::groupEntry(fileList, i + 1, 1) == code) {
          // Returns right after the erase, so only the first entry with this code goes and the
          // shifted list is not walked further.
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
          return true;
        }
      // The code is no longer in the file's list, so changeGroups writes nothing.
      return false;
    });
  }
  Passw_DateiWrite(publicValue("CP_TAB_SPERREN"), true, false);
  return Value(1);
}

// The name of the first pair of the list whose code equals the group, " ".
std::string nameOfGroup(const Value& list, const std::string& group) {
  // groupEntry counts from 1 in both numbers: column 1 is the code, column 2 the name.
  for (std::size_t i = 1; i <= list.arr().items.size(); ++i)
    if (rights::groupEntry(list, i, 1) == group) return rights::groupEntry(list, i, 2);
  return " ";
}

}  // namespace

bool Passw_Verwaltung() {
  Passw_Sperre("X", "X", "X", Value("X"), Value("X"), 5);
  // Declared before the scope and therefore destroyed after it: the privates are already gone when
  // the group is put back.
  GroupKept kept;
  lang::PrivateScope scope;
  lang::declarePrivate("c_pw", Value(std::string(20, ' ')));
  lang::declarePrivate("aGrNamen", rights::groupList(publicValue("CP_TAB_SPERREN")));
  Value areas = Value::newArray();
  ifopendbf(areas, "QXPW", "PW");
  table::WorkArea* pw = table::areaByAlias("PW");
  const std::string group = publicText("CP_SBGruppe");
  // Administrators only; a blank group has no rights.
  if (pw && group == "A") {
    runUserList();
  } else if (pw) {
    rights::runScreen("QXEMASK", {Value("PASSWORT1")});
    const std::string password = rights::variableText("c_pw");
    // A password is enough to get in, but only when the clerk it belongs to is in an administrator
    // group; the group is read from his record after moving there.
    std::uint32_t rec = recordOfPassword(*pw, password);
    if (rec != 0) pw->goTo(rec);
    if (rec == 0 || !rights::isAdminGroup(rights::fieldText(*pw, "gruppe"))) {
      QXMENU("GESPERRT");
    } else {
      // Group "A" holds only while the list runs; kept restores the former one on return.
      setPublic("CP_SBGruppe", Value("A"));
      runUserList();
    }
  }
  // Reached on each path, also after a refusal or when PW could not be opened.
  ifclosedbfAll(areas);
  table::selectArea("info");
  return true;
}

// Handles one key for the current record of PW. Each way out returns 9, also when the key is
// unknown, the lock is refused or the user cancels.
int Passw_MitA(int nTaste) {
  table::selectArea("pw");
  table::WorkArea* pw = table::areaByAlias("pw");
  if (!pw) return 9;
  switch (nTaste) {
    case 28:
      if (satzadd()) runUserMask(*pw);
      break;
    case -1:
      // At the end of the table there is no record to change, so this is tested before a lock is
      // tried.
      if (!pw->eof() && satzlock()) runUserMask(*pw);
      break;
    case -4:
      // The lock is tried only after the answer "JA", so the record is not held while the question
      // is open.
      if (Value answer = QXMENU("LOESCHEN"); answer.isText() && trimmed(answer.text()) == "JA" && satzlock()) {
        delsatz();
        pw->unlock();
      }
      break;
    case -5: {
      // Makes one scratch row per group, so that the row number equals the position in the group
      // list. The rows must last until the end of this case, because zwiposRow and Passw_Gr(1)
      // read the chosen row from them.
      rights::ScratchRows scratch(groups().arr().items.size());
      if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) {
        table::selectArea("ZWIPOS");
        z->goTop();
      }
      rights::runScreen("QXSUCHE", {Value("S-UP PW GRUPPE")});
      // The list ran on ZWIPOS; PW has to be selected again before satzlock.
      table::selectArea("pw");
      if (rights::lastKey() != 13) break;
      const std::string file = Passw_GetDateiName(trimmed(rights::fieldText(*pw, "sbnr")), true);
      // A clerk whose rights file name contains "QXUSER_" keeps his group; the message names the
      // file that has to be deleted first.
      if (file.find("QXUSER_") != std::string::npos) {
        rights::message("Gruppe \x84ndern nicht M\x94glich ! Datei " + os::shownPath(file) + " vorher l\x94schen");
        break;
      }
      // A row beyond the group list is ignored, and the record is locked only for the short write.
      if (zwiposRow() <= groups().arr().items.size() && satzlock()) {
        pw->put("gruppe", Passw_Gr(1));
        pw->commit();
        pw->unlock();
      }
      break;
    }
    case -6:
      Passw_Definition("X", "P", "QXSONDER.INI", "1");
      break;
    default:
      break;
  }
  return 9;
}

// Mode 0 gives the group name of the current clerk from the list in use, mode 3 the name from the
// rights files. Modes 1 and 2 give code and name of the group on the current ZWIPOS row. 28
// creates a group, -4 deletes the one on the row, and other values write the rights table. The
// name modes answer " " when there is no group.
Value Passw_Gr(int nArt) {
  lang::PrivateScope scope;
  table::WorkArea* pw = table::areaByAlias("PW");
  const std::string group = pw ? rights::fieldText(*pw, "gruppe") : std::string();
  switch (nArt) {
    case 0:
      return Value(trimmed(group).empty() ? std::string(" ") : nameOfGroup(groups(), group));
    case 3: {
      if (trimmed(group).empty()) return Value(" ");
      const std::string own = Passw_GetDateiName(trimmed(pw ? rights::fieldText(*pw, "sbnr") : ""), true);
      // With a file of his own the clerk's group name is the first entry of that file; otherwise
      // his code is looked up in the file for the empty number.
      if (own.find("QXUSER_") != std::string::npos) {
        Value list = rights::groupList(rights::readRightsFile(own));
        return Value(rights::groupEntry(list, 1, 2));
      }
      return Value(nameOfGroup(rights::groupList(rights::readRightsFile(Passw_GetDateiName("", true))), group));
    }
    case 1:
    case 2: {
      const std::string v = rights::groupEntry(groups(), zwiposRow(), static_cast<std::size_t>(nArt));
      // Rows past the end of the list show as a blank.
      return Value(zwiposRow() > groups().arr().items.size() ? std::string(" ") : v);
    }
    case 28:
      return newGroup();
    case -4:
      return deleteGroup();
    default:
      Passw_DateiWrite(publicValue("CP_TAB_SPERREN"), true, false);
      return Value(1);
  }
}

int Passw_NSb(std::string_view variable) {
  // Any other key leaves at once, with the variable and PW untouched.
  if (rights::lastKey() != -6) return 0;
  table::selectArea("pw");
  table::WorkArea* pw = table::areaByAlias("pw");
  if (!pw) return 0;
  Value filKode;
  // The branch filter needs both the text variable cpFilKode and the field; if one is missing, the
  // filter on names applies.
  const bool byBranch = lang::tryGetVariable("cpFilKode", filKode) && filKode.isText() && hasTextField(*pw, "usicht_jn");
  if (byBranch) {
    // Order 4 is chosen only when the table has that many orders.
    if (pw->orderCount() >= 4) pw->setOrder(4);
    // The test is "contained in": codes "12" lets clerks with "1" or "2" through. The block holds
    // its own copy of the text.
    const std::string codes = rights::rtrimmed(filKode.text());
    pw->setFilter(Value(lang::makeBlock([pw, codes](lang::Args&) {
                    return Value(codes.find(rights::fieldText(*pw, "usicht_jn")) != std::string::npos);
                  })),
                  "cpFilKode $ USICHT_JN");
  } else {
    pw->setFilter(
        Value(lang::makeBlock([pw](lang::Args&) { return Value(!trimmed(rights::fieldText(*pw, "name")).empty()); })),
        "!EMPTY(NAME)");
  }
  // Moves to the first record that passes the new filter, so the list does not open on a hidden
  // one.
  pw->goTop();
  rights::runScreen("QXSUCHE", {Value("S-UP PW SB")});
  // Key 27 (Esc) leaves the variable as it was; otherwise it gets the number of the record the
  // list stopped on.
  if (rights::lastKey() != 27) lang::setVariable(variable.empty() ? "cUser" : variable, pw->get("sbnr"));
  // Cleared after a choice and after Esc alike, because the filter would go on hiding clerks from
  // later users of PW.
  pw->clearFilter();
  return 0;
}

// When branch codes apply, they alone decide; dates and name are then not looked at.
bool PW_Filter() {
  table::WorkArea* pw = table::areaByAlias("PW");
  if (!pw) return false;
  Value filKode;
  if (lang::tryGetVariable("cpFilKode", filKode) && filKode.isText() && hasTextField(*pw, "usicht_jn"))
    return rights::rtrimmed(filKode.text()).find(rights::fieldText(*pw, "usicht_jn")) != std::string::npos;
  // The dates are compared as text with today's date in the form datkurz gives.
  const std::string today = datkurz(publicText("cp_datum"));
  if (hasTextField(*pw, "eintritt")) {
    const std::string e = trimmed(rights::fieldText(*pw, "eintritt"));
    // Visible from the day of entry on; a blank date sets no limit.
    if (!e.empty() && e > today) return false;
  }
  if (hasTextField(*pw, "austritt")) {
    const std::string a = trimmed(rights::fieldText(*pw, "austritt"));
    // Hidden from the leaving day itself, since an equal date counts as left.
    if (!a.empty() && a <= today) return false;
  }
  return !trimmed(rights::fieldText(*pw, "name")).empty();
}

}  // namespace qx

QX_FUNCTION(Passw_Verwaltung) { return qx::lang::Value(qx::Passw_Verwaltung()); }
QX_FUNCTION(Passw_MitA) { return qx::lang::Value(qx::Passw_MitA(static_cast<int>(qx::lang::args::numberOr(args[0], 0)))); }
QX_FUNCTION(Passw_Gr) { return qx::Passw_Gr(static_cast<int>(qx::lang::args::numberOr(args[0], 0))); }
// Without a text argument the choice goes into "cUser".
QX_FUNCTION(Passw_NSb) {
  return qx::lang::Value(qx::Passw_NSb(args.size() > 0 && args[0].isText() ? args[0].text() : std::string("cUser")));
}
QX_FUNCTION(PW_Filter) { return qx::lang::Value(qx::PW_Filter()); }
