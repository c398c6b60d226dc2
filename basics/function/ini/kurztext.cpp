// The short-text picker (see kurztext.h).
//
// Calls by name: the record protocol (satzlock, satzadd, delsatz, upd and
// the memo chains) and opening and closing tables belong to folders above
// the INI folder; the search list, the entry mask and QxKurzTexte come with
// later subsystems and may be absent.
#include "basics/function/ini/kurztext.h"

#include <chrono>
#include <optional>
#include <thread>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// Apart from Enter and F7, which QxKurzT looks for in n_lkey, these codes reach KurzT_get as its
// argument.
constexpr int kKeyEnter = 13;
constexpr int kKeyNew = 28;      // F1
constexpr int kKeyChange = -1;   // F2
constexpr int kKeySwitch = -2;   // F3
constexpr int kKeyDelete = -4;   // F5
constexpr int kKeyAllUsers = -6; // F7
constexpr std::size_t kUserWidth = 15;
constexpr std::size_t kInputWidth = 68;

// A missing variable and one holding another type both read as "".
std::string textVar(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// 0 stands for a missing or non-numeric n_lkey. It matches none of the key codes, so QxKurzT then
// returns "".
int lastKey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

// Index keys are compared by position, so parts need their full width: "Meier" at 15 becomes
// "Meier" and ten blanks, and longer text is cut.
std::string padCut(std::string_view s, std::size_t width) {
  std::string r(s.substr(0, std::min(s.size(), width)));
  r.resize(width, ' ');
  return r;
}

std::string fieldText(table::WorkArea& a, std::string_view field) {
  Value v = a.get(field);
  return v.isText() ? v.text() : std::string();
}

// fieldPos counts from 1, so an unknown field gives -1 here and falls back to kUserWidth.
std::size_t fieldWidth(table::WorkArea& a, std::string_view field) {
  int i = a.fieldPos(field) - 1;
  return i < 0 ? kUserWidth : static_cast<std::size_t>(a.fields()[static_cast<std::size_t>(i)].len);
}

// Seeks in order 1, keeping the controlling order (QXSEEK).
bool seekOrder1(table::WorkArea& a, const std::string& key) {
  // Only the order is put back. The record pointer stays where the seek left it, and the scan in
  // KurzT_get starts from there.
  int previous = a.setOrder(1);
  bool found = a.seek(Value(key), false);
  a.setOrder(previous);
  return found;
}

// Also false when no MENU area is open. The key may be just the start of a record's key: "SIKURZT"
// finds "SIKURZT 03".
bool menuHas(std::string_view keyStart) {
  table::WorkArea* menu = table::areaByAlias("MENU");
  return menu && seekOrder1(*menu, std::string(keyStart));
}

// false when the clerk ended satzlock's wait (nothing is written then)
bool lockRecord(table::WorkArea& a) {
  if (lang::findFunction("satzlock")) return lang::callFunction("satzlock", {Value("")}).isTrue();
  while (!a.rlock()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The fallback loop retries every 50 ms without a limit, so only satzlock can make this function
  // return false.
  return true;
}

// The new record must be current afterwards, because the caller fills it at once and unlocks it
// itself.
void appendRecord(table::WorkArea& a) {
  if (lang::findFunction("satzadd")) {
    lang::callFunction("satzadd", {});
    return;
  }
  while (!a.append()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Blanks every field of the current record (delsatz).
void blankRecord(table::WorkArea& a) {
  // The call by name isn't told which area is meant, while the fallback below works on the area
  // passed in.
  if (lang::findFunction("delsatz")) {
    lang::callFunction("delsatz", {});
    return;
  }
  // Each field gets the empty value of its type. The record itself stays in the table and is not
  // marked as deleted here.
  for (const auto& f : a.fields()) {
    switch (f.type) {
      case 'N':
      case 'F': a.put(f.name, Value(0)); break;
      case 'D': a.put(f.name, Value::emptyDate()); break;
      case 'L': a.put(f.name, Value(false)); break;
      default: a.put(f.name, Value(std::string()));
    }
  }
}

// A change-journal entry for the current record, where the installation
// keeps one.
void journal(std::string_view kind, const std::string& info) {
  if (lang::findFunction("upd")) lang::callFunction("upd", {Value("QXKURZT.DBF"), Value(kind), Value(info)});
}

// Reads the live fields, so call it after the mask has filled them and before blankRecord empties
// them.
std::string journalInfo(table::WorkArea& a) {
  return fieldText(a, "art") + " " + fieldText(a, "artkenn") + " " + fieldText(a, "bezeich");
}

// snrtext holds the reference to the text in the side table, not the text itself. A result that
// isn't text counts as an empty short text.
std::string readText(table::WorkArea& a) {
  Value t = lang::callFunction("DBTRead", {a.get("snrtext"), Value("DBTKURZT")});
  return t.isText() ? t.text() : std::string();
}

// Hands the old reference to dbtwrite and puts the returned one back into snrtext. This writes to
// the record, so it must still be locked.
void storeText(table::WorkArea& a) {
  Value text = lang::getVariable("mKurzTText");
  a.put("snrtext", lang::callFunction("dbtwrite", {a.get("snrtext"), Value("DBTKURZT"),
                                                   Value("KENNUNG " + fieldText(a, "kennung")), text}));
}

}  // namespace

// Control leaves through the list or form called by name, whose keys come back through KurzT_get.
// The outcome is then read from n_lkey and the private variables, not from a return value.
std::string QxKurzT(std::string_view kind, std::optional<std::string> userKey) {
  // Puts the caller's work area back on every exit, including the early returns.
  table::KeepArea restore;
  Value settings = INIRead("QXKURZT.INI");
  lang::PrivateScope scope;
  std::string k = kind.empty() ? std::string("T") : std::string(kind);
  // KurzT_get and KurzTDefText read these three by name, so they must exist before the list or
  // form opens. They go away with the scope.
  lang::declarePrivate("cKurzTArt", Value(k));
  lang::declarePrivate("cKurzTUser", Value(userKey ? *userKey : std::string(kUserWidth, ' ')));
  lang::declarePrivate("mKurzTText", Value(""));

  if (!table::areaByAlias("MENU")) return {};
  // Without the form file, the menu table must hold a search-list header starting with SIKURZT, or
  // nothing is offered.
  bool form = ini::fileExists("QXKURZTEXTE.MSK");
  if (!form && !menuHas("SIKURZT")) return {};

  // Remembers whether this call opened the tables, so that tables the caller already had open are
  // not closed at the end.
  bool opened = false;
  if (!table::areaByAlias("KURZT")) {
    if (!lang::findFunction("opendbf")) return {};
    Value r = lang::callFunction("opendbf", {Value("QXKURZT")});
    if (r.empty() || !table::areaByAlias("KURZT")) return {};
    opened = true;
    lang::callFunction("opendbf", {Value("QXKURZT_")});
  }
  table::WorkArea* area = table::areaByAlias("KURZT");
  table::selectArea(area->number());
  // The seek key is kind plus user, so the user part is brought to the width of artkenn. It is
  // written back so that KurzT_get works with the same padded form.
  std::string user = padCut(textVar("cKurzTUser"), fieldWidth(*area, "artkenn"));
  lang::setVariable("cKurzTUser", Value(user));
  seekOrder1(*area, k + user);

  if (form && k == "T") {
    lang::callFunction("QxKurzTexte", {});
  } else {
    lang::callFunction("QXSUCHE", {Value("KURZT 03")});
    // F7 ends the first list and opens a second one, placed at the first record of the kind
    // whatever its user. n_lkey is read again later, so Enter in the second list picks as usual.
    if (lastKey() == kKeyAllUsers) {
      seekOrder1(*area, k);
      lang::callFunction("QXSUCHE", {Value("KURZT 03 ALLE")});
    }
  }
  // The area is looked up afresh after the dialogs. The text has to be read before closedbf, since
  // readText needs both tables.
  area = table::areaByAlias("KURZT");
  if (area) lang::setVariable("mKurzTText", Value(readText(*area)));
  std::string text = textVar("mKurzTText");
  if (opened) {
    lang::callFunction("closedbf", {Value("KURZT")});
    lang::callFunction("closedbf", {Value("DBTKURZT")});
  }
  // Any last key but Enter, such as Esc, discards the text already read.
  if (lastKey() != kKeyEnter) return {};
  return TextVariable(settings, text);
}

// Works on the current KURZT record and the privates of QxKurzT. 1 means that a record was added,
// changed or blanked, 8 that the user key was switched, and 0 that nothing was done.
int KurzT_get(int key) {
  table::WorkArea* a = table::areaByAlias("KURZT");
  if (!a) return 0;
  std::string kind = textVar("cKurzTArt");
  std::string user = textVar("cKurzTUser");
  switch (key) {
    case kKeyNew: {
      // Becomes the highest position met plus one, not a count: after 1 and 5 comes 6. A pos
      // without digits counts as 0, and an empty group starts at 1.
      long long position = 1;
      seekOrder1(*a, kind + user);
      // The scan ends at the first record of another kind or user, so common texts and a clerk's
      // own are numbered apart.
      while (!a->eof() && ini::rtrim(fieldText(*a, "art")) == ini::rtrim(kind) &&
             fieldText(*a, "artkenn") == padCut(user, fieldWidth(*a, "artkenn"))) {
        long long p = std::atoll(std::string(ini::trim(fieldText(*a, "pos"))).c_str());
        if (p >= position) position = p + 1;
        a->skip(1);
      }
      appendRecord(*a);
      a->put("art", Value(kind));
      a->put("artkenn", Value(user));
      std::string pos = std::to_string(position);
      // Right-aligned to ten characters so that text order equals number order: a padded 9 sorts
      // before a padded 10.
      a->put("pos", Value(std::string(pos.size() < 10 ? 10 - pos.size() : 0, ' ') + pos));
      // Cleared first, or the mask would start with the text of the record shown before.
      lang::setVariable("mKurzTText", Value(""));
      lang::callFunction("QXEMASK", {Value("KURZT 03")});
      storeText(*a);
      journal("N", journalInfo(*a));
      journal("T", journalInfo(*a));
      a->unlock();
      return 1;
    }
    case kKeyChange:
      // The mask edits the variable, so the stored text is loaded into it first and storeText
      // writes it back afterwards.
      lang::setVariable("mKurzTText", Value(readText(*a)));
      if (!lockRecord(*a)) return 0;
      lang::callFunction("QXEMASK", {Value("KURZT 03")});
      storeText(*a);
      journal("A", journalInfo(*a));
      journal("T", journalInfo(*a));
      a->unlock();
      return 1;
    case kKeySwitch: {
      // Toggles between common texts (a blank key) and the clerk's own: blanks become the padded
      // cp_sbname, and any other key becomes 15 blanks.
      std::string next = ini::trim(user).empty() ? padCut(textVar("cp_sbname"), kUserWidth) : std::string(kUserWidth, ' ');
      lang::setVariable("cKurzTUser", Value(next));
      seekOrder1(*a, kind + next);
      return 8;
    }
    case kKeyDelete: {
      Value answer = QXMENU("LOESCHEN");
      // Only the text "J" goes on; another answer, or one that isn't text, leaves the record
      // alone.
      if (!answer.isText() || answer.text() != "J") return 0;
      if (!lockRecord(*a)) return 0;
      // Must come before blankRecord, which empties the fields that the journal entry names.
      journal("L", journalInfo(*a));
      blankRecord(*a);
      a->unlock();
      return 1;
    }
    default:
      return 0;
  }
}

std::string KurzTDefText(int line) {
  if (line == 1)
    if (table::WorkArea* a = table::areaByAlias("KURZT")) lang::setVariable("mKurzTText", Value(readText(*a)));
  // By name, with the runtime's own argument checks (the variable may hold anything).
  Value r = lang::callFunction("MEMOLINE", {lang::getVariable("mKurzTText"), Value(79), Value(line)});
  return r.isText() ? r.text() : std::string();
}

// Returns "" without showing anything unless the menu table has a record for this mask.
std::string KInput(std::optional<std::string> prompt, std::optional<std::string> preset) {
  if (!menuHas("EIKURZT 03 INPUT")) return {};
  lang::PrivateScope scope;
  lang::declarePrivate("cKDisplay", Value(prompt ? *prompt : std::string()));
  lang::declarePrivate("cTextMit", Value(preset ? *preset : std::string()));
  lang::declarePrivate("cKurzTInput", Value(std::string(kInputWidth, ' ')));
  // The preset fills the input only when a prompt is given too. It is padded or cut to 68, so 80
  // characters lose their last 12.
  if (prompt && preset) lang::setVariable("cKurzTInput", Value(padCut(*preset, kInputWidth)));
  lang::callFunction("QXEMASK", {Value("KURZT 03 INPUT")});
  return std::string(ini::rtrim(textVar("cKurzTInput")));
}

// ---- calls by name -------------------------------------------------------

namespace {
// An argument that isn't text counts as left out, so the C++ default applies.
std::optional<std::string> optText(const Value& v) {
  return v.isText() ? std::optional<std::string>(v.text()) : std::nullopt;
}
}  // namespace

QX_FUNCTION(QxKurzT) {
  return Value(QxKurzT(args[0].isText() ? std::string_view(args[0].text()) : std::string_view("T"), optText(args[1])));
}
// A key that isn't a number becomes 0, which no case handles, so the answer is 0.
QX_FUNCTION(KurzT_get) { return Value(KurzT_get(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0)); }
QX_FUNCTION(KurzTDefText) { return Value(KurzTDefText(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1)); }
QX_FUNCTION(KInput) { return Value(KInput(optText(args[0]), optText(args[1]))); }

}  // namespace qx
