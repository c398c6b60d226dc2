// The tile view's mask generator: class MV2 turns an info file and a
// structure file (both *.MV2 in the INI dialect) into one mask file per form
// number 0 to 20 (<info>_MV2_FORM<n>.MSK).  The structure file is the frame;
// its section SEITE is the page template, replaced by one page section per
// page of the info file's page list MV-FORM-<n>, each followed by the
// sections of its tiles (renamed SEITE<p>-KACHEL_<tile>, placed between the
// page's helper lines Kachel0..Kacheln) and their parts.  Each tile
// registers itself with the running view through LoadKachel from the VAR
// line the generator writes.
//
// A mask is generated again when it is missing or not strictly newer than
// either definition file (file times to the nanosecond, so an edit in the
// same second as the last generation still counts); INIWrite writes it to
// a temporary name in the same folder and renames it.  A missing definition
// file is reported and nothing is generated.  While it generates, the small
// progress window "Aktualisiere Masken" counts the form numbers.
#include <filesystem>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/objekt.h"
#include "platform/lang/eval.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::tabbrowser {

// Declared ahead of the unnamed namespace so that it stays reachable as tabbrowser::fileExists.
// QxMv2 calls it after createMSK to learn whether there is a mask to run.
bool fileExists(const std::string& f);

namespace {

using lang::Args;
using lang::Value;
namespace fs = std::filesystem;
namespace obj = forms::obj;

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative char values, which bytes above 127 would be where char is signed.
std::string up(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string ltrim(const std::string& s) {
  std::size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? "" : s.substr(i);
}
std::string trimmed(const std::string& s) {
  std::string r = ltrim(s);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}
// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match at any position and grow the string without
// end, hence the early return.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
  return s;
}
bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
// Right-aligns to two places: 3 becomes " 3", 12 stays "12". The blank ends up in generated lines
// such as "VERDECKT = oMV2:nAktSeite= 1".
std::string str2(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}
// Whole values are written without a decimal point, others lose their trailing zeros: 90.0 gives
// "90", 22.5 goes through "22.500000" to "22.5".
std::string num(double d) {
  if (d == static_cast<long long>(d)) return std::to_string(static_cast<long long>(d));
  std::string s = std::to_string(d);
  while (s.back() == '0') s.pop_back();
  return s;
}

// Returns the live section list, so a push_back through it changes the document itself. A
// reference to a single section must not be held across a push_back to the same list, because the
// vector may move its items.
std::vector<Value>& sections(Value& ini) { return ini.arr().items; }
// A section is an array whose item 0 is its name and whose further items are its lines. Anything
// of another shape yields "", so callers can compare names without checking first.
std::string sectionName(const Value& sec) {
  return sec.isArray() && !sec.arr().items.empty() && sec.arr().items[0].isText() ? sec.arr().items[0].text() : "";
}
// The index of the section named exactly so (the reader keeps names in capitals).
long findExact(Value& ini, const std::string& name) {
  auto& s = sections(ini);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (sectionName(s[i]) == name) return static_cast<long>(i);
  return -1;
}
// Builds a new item list, so renaming item 0 or rewriting lines in the copy leaves the definition
// as it was. The page template and the tile sections are used again for later pages and form
// numbers and depend on this. A value that is no array gives an empty section.
Value copySection(const Value& sec) {
  std::vector<Value> items;
  if (sec.isArray())
    for (const Value& v : sec.arr().items) items.push_back(v.isText() ? Value(v.text()) : v);
  return Value::array(std::move(items));
}
std::string lineKey(const Value& line) { return line.isText() ? up(trimmed(INIWertLinks(line.text()))) : ""; }
// The length of a value the way the mask texts ask it: 0 for NIL and "".
std::size_t len(const Value& v) {
  if (v.isArray()) return v.arr().items.size();
  if (v.isText()) return v.text().size();
  return v.isNil() ? 0 : 1;
}
// Turns a raw list text into a value through PROJEKT_keyboard. The result need not be an array, so
// callers test isArray before they walk it.
Value keyboard(const std::string& raw) { return lang::callFunction("PROJEKT_keyboard", {Value(raw)}); }

// Raw value moved to the end of its section (removed, then appended).
void setRawAtEnd(Value& ini, const std::string& sec, const std::string& key, const std::string& value) {
  INIDelItem(ini, Value(sec), key);
  // With no such section, findExact returns -1, which must not be used as an index below. The line
  // then goes through INISetOhne instead.
  if (findExact(ini, sec) < 0) {
    INISetOhne(ini, sec, key, value);
    return;
  }
  sections(ini)[static_cast<std::size_t>(findExact(ini, sec))].arr().items.push_back(Value(INILineHead(key) + value));
}

// A file name of the system (a Windows path text, or a Linux path) as a Linux path.
// A name without a folder is looked for where the INI reader looks for it.
fs::path native(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  // QxGetDir supplies the full name for a name without a leading slash. If it returns nothing, the
  // bare name is mapped, and if the mapping fails too, the name is used unchanged.
  const std::string full = QxGetDir(name);
  const os::MappedPath m = os::toNativePath(full.empty() ? name : full);
  return m.ok() ? fs::path(m.path) : fs::path(name);
}

// When either file time cannot be read the answer is false, which createMSK takes as "not out of
// date".
bool olderThan(const fs::path& a, const fs::path& b) {
  std::error_code e1, e2;
  const auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
  if (e1 || e2) return false;
  return ta <= tb;  // equal counts as older: the definition may have changed after the write
}

class Mv2 : public lang::Object {
 public:
  Value self() { return Value(lang::ObjectRef(shared_from_this())); }
  // Placement value of one tile-list entry in column col of row row; "" for
  // an entry to skip.  The tile's name goes to name.
  static std::string kachelPosSize(const std::string& entry, std::string& name, int col, int row) {
    // The last ']' ends the name, so the name itself may contain brackets. An entry that does not
    // start with '[' or has no ']' returns "" and leaves name untouched.
    const std::size_t close = entry.rfind(']');
    if (!startsWith(entry, "[") || close == std::string::npos) return "";
    name = entry.substr(1, close - 1);
    std::string place = entry.substr(close + 1);
    // Order of the cases: "/ALL" gives a placement without marks, a text starting with '{' is
    // taken over as a finished placement, and anything else is completed with the marks below.
    if (place.find("/ALL") != std::string::npos) return "{{0,0},{0,0},\"\"}";
    if (startsWith(ltrim(place), "{")) return ltrim(place);
    // Ties the tile to the four helper lines around its cell. "[A]" in column 2, row 1 gives
    // "|yKachel1 |>yKachel2 |xKachel1 |>xKachel0". A mark already present in the entry is kept, so
    // an entry can stretch a tile over several cells by naming, say, its own "|>y" line.
    const std::pair<const char*, int> marks[] = {{"|y", col - 1}, {"|>y", col}, {"|x", row}, {"|>x", row - 1}};
    std::string t = place;
    for (const auto& [kind, n] : marks)
      if (place.find(kind) == std::string::npos)
        t += std::string(" ") + kind + "Kachel" + std::to_string(n);
    return "{{0,0},{0,0},\"" + t + "\"}";
  }

  // Appends the tile's section and its parts to aNeu.
  void createKachel(const std::string& name, const std::string& posSize, const std::string& seite,
                    std::vector<std::string>& keys, int& count, std::string& rubrik) {
    Value info = var("aInfo"), neu = var("aNeu");
    const long at = findExact(info, name);
    // For an unknown tile rubrik stays empty. createSeite recognises this and skips the refresh
    // texts for that entry.
    if (at < 0) {
      QxMsgBox("Kachel [" + name + "] nicht vorhanden !");
      return;
    }
    // The page is part of the new name, so one tile may stand on several pages without a name
    // clash: tile A on page 1 becomes "SEITE1-KACHEL_A".
    rubrik = seite + "-KACHEL_" + name;
    const Value& src = sections(info)[static_cast<std::size_t>(at)];
    std::vector<Value> ele{Value(rubrik), Value("POSSIZE = " + posSize)};
    // Every entry line of the tile's section is carried over.
    for (std::size_t j = 1; j < src.arr().items.size(); ++j) {
      const Value& l = src.arr().items[j];
      if (!l.isText()) continue;
      // Quoted references to the tile's own parts must follow the renaming: "A-FELD" in quotes
      // becomes "SEITE1-KACHEL_A-FELD". The opening quote in the search text keeps longer names
      // that merely end in the tile's name from being hit.
      std::string line = replaceAll(l.text(), "\"" + name + "-", "\"" + rubrik + "-");
      // Key definitions work per page, not per tile. The right side is collected for the page's
      // MV-KEYBOARD line, and an empty line remains in the tile's section.
      if (startsWith(up(ltrim(line)), "KEYBOARD")) {
        keys.push_back(INIWertRechts(line));
        line.clear();
      } else if (lineKey(Value(line)) == "MV-REFRESH") {
        // Dropped here because createSeite reads the tile's MV-REFRESH text itself and merges it
        // into the page's own MV-REFRESH list.
        continue;
      }
      ele.push_back(Value(line));
    }
    // Counts tiles that were really created, continuing over the pages of a form. For the first
    // tile A the line below reads VAR=oMv2:LoadKachel(oSelf,["A"], 1,...), with the raw MV-EDIT
    // text as last argument.
    ++count;
    ele.push_back(Value("VAR=oMv2:LoadKachel(oSelf,[\"" + name + "\"]," + str2(count) + "," +
                        INIFindOhne(info, Value(name), "MV-EDIT") + ")"));
    sections(neu).push_back(Value::array(std::move(ele)));
    auto& s = sections(info);
    std::size_t k = 0;
    // The parts of tile A are the sections whose names start with "A-". The first unbroken run of
    // them is taken: the second loop stops at the first section with another name, so the parts
    // must stand together in the info file.
    const std::string prefix = name + "-";
    while (k < s.size() && !startsWith(sectionName(s[k]), prefix)) ++k;
    for (; k < s.size() && startsWith(sectionName(s[k]), prefix); ++k) {
      Value part = copySection(s[k]);
      auto& items = part.arr().items;
      // Keeps the part's suffix: "A-FELD" on page 1 becomes "SEITE1-KACHEL_A-FELD". The lines of
      // the part get the same renaming, for references in quotes as well as for those after '['.
      items[0] = Value(rubrik + sectionName(s[k]).substr(name.size()));
      for (std::size_t j = 1; j < items.size(); ++j)
        if (items[j].isText())
          items[j] = Value(replaceAll(replaceAll(items[j].text(), "\"" + prefix, "\"" + rubrik + "-"), "[" + prefix,
                                      "[" + rubrik + "-"));
      sections(neu).push_back(part);
    }
  }

  // Gives the refresh texts the same renaming that createKachel applies to the parts; otherwise
  // they would name sections that do not exist in the mask.
  std::string partRefs(std::string text, const std::string& name, const std::string& rubrik) {
    text = replaceAll(text, "\"" + name + "-", "\"" + rubrik + "-");
    return replaceAll(text, "[" + name + "-", "[" + rubrik + "-");
  }

  // Expands the page template with the page list into page and tile sections.
  void createSeite(const Value& form, const Value& tmpl, Value& menu, const Value& size) {
    Value neu = var("aNeu"), info = var("aInfo");
    // Width and height of a cell come from the first two items of size. An item that is absent or
    // no number falls back to 45 for the width and 17 for the height.
    const double w = size.isArray() && size.arr().items.size() > 0 && size.arr().items[0].isNumber() ? size.arr().items[0].asDouble() : 45;
    const double h = size.isArray() && size.arr().items.size() > 1 && size.arr().items[1].isNumber() ? size.arr().items[1].asDouble() : 17;
    // The lists and the largest row and column run over all pages of the form.
    std::vector<std::string> refresh, keys;
    std::vector<Value> menuItems;
    int count = 0, maxCol = 0, maxRow = 0;
    const auto& pages = form.arr().items;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const Value& page = pages[p];
      // A page entry needs at least five items: the first three feed the menu and the fifth is the
      // tile list. A shorter entry is skipped but keeps its number, so the pages behind it are not
      // renumbered.
      if (!page.isArray() || page.arr().items.size() < 5) continue;
      const std::string seite = "SEITE" + std::to_string(p + 1);
      Value sec = copySection(tmpl);
      sec.arr().items[0] = Value(seite);
      // The page's VERDECKT expression compares the view's current page with this page's number.
      // steuerung therefore sets nAktSeite before it has the form evaluate its VerdeckteObjekte.
      sec.arr().items.push_back(Value("VERDECKT = oMV2:nAktSeite=" + str2(static_cast<int>(p + 1))));
      sections(neu).push_back(sec);
      menuItems.push_back(Value::array({page.arr().items[0], page.arr().items[1], page.arr().items[2]}));
      int row = 1, col = 0;
      const Value& tiles = page.arr().items[4];
      if (tiles.isArray())
        for (const Value& t : tiles.arr().items) {
          if (!t.isText()) continue;
          // An entry starting with "zl" begins a new row. maxRow is raised only here, so it stays
          // 0 as long as there is a single row.
          if (startsWith(t.text(), "zl")) {
            col = 0;
            maxRow = std::max(maxRow, ++row);
            continue;
          }
          // The column is counted before the entry is checked, so an unreadable entry or an
          // unknown tile leaves its cell empty and the tiles after it keep their places.
          maxCol = std::max(maxCol, ++col);
          std::string name;
          const std::string pos = kachelPosSize(t.text(), name, col, row);
          if (pos.empty()) continue;
          std::string rubrik;
          createKachel(name, pos, seite, keys, count, rubrik);
          if (rubrik.empty()) continue;
          std::string r = partRefs(INIFindOhne(info, Value(name), "MV-REFRESH"), name, rubrik);
          // The outer braces are removed so that the texts of several tiles can be joined into one
          // flat list: "{a,b}" and "{c}" become "{a,b,c}".
          if (startsWith(r, "{") && r.size() >= 2) r = r.substr(1, r.size() - 2);
          if (!r.empty()) refresh.push_back(r);
          const std::string er = partRefs(INIFindOhne(info, Value(name), "MV-EDIT-REFRESH"), name, rubrik);
          // Goes into the info definition held in memory, not into the mask being built. The key
          // carries the tile's name without the page, so the same tile on two pages shares one
          // entry.
          if (!er.empty()) INISetOhne(info, "EDIT_REFRESH", "KACHEL_" + name, er);
        }
      auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
        return "{" + s + "}";
      };
      // The lists are not emptied between pages: page 2 gets the texts of page 1 and its own,
      // while page 1 has just its own.
      if (!refresh.empty()) setRawAtEnd(neu, seite, "MV-REFRESH", joined(refresh));
      std::string lines = "{.T.,{\"|yKachel0\",0.1},{\"|yENDE /VONRECHTS\",0.3}";
      // One line more than the largest column, since a tile in column n ends at line n. With width
      // 45 and two columns the lines Kachel1 to Kachel3 stand at 45, 90 and 135. Kachel0 stands at
      // 0.1 instead of a multiple of the width.
      for (int i = 1; i <= maxCol + 1; ++i) lines += ",{\"|yKachel" + std::to_string(i) + "\"," + num(w * i) + "}";
      lines += ",{\"|xKachel0\",0.1}";
      // With a single row maxRow is 0 and Kachel1 is written, which is the line that tiles in row
      // 1 refer to. With two rows the lines Kachel1 to Kachel3 stand at 17, 34 and 51 for the
      // default height.
      for (int i = 1; i <= maxRow + 1; ++i) lines += ",{\"|xKachel" + std::to_string(i) + "\"," + num(h * i) + "}";
      INISetOhne(neu, seite, "SONSTIGES", lines + "}");
      // The lookup cannot fail here, because the section with this name was appended to neu
      // earlier in the same pass.
      if (!keys.empty())
        sections(neu)[static_cast<std::size_t>(findExact(neu, seite))].arr().items.push_back(Value("MV-KEYBOARD=" + joined(keys)));
    }
    menu = Value::array(std::move(menuItems));
  }


  // ---- the running view ------------------------------------------------------

  Value projektIni() { return obj::member(var("oProjekt"), "aProjINI"); }
  // Looks the key up in the running form's definition. For the MV-REFRESH keys the result is
  // dropped and the call is made for its effect; for ":TITLE" the value is used.
  Value evalKey(const std::string& sec, const std::string& key) { return INIFind(projektIni(), Value(sec), key); }
  std::string page() { return std::to_string(var("nAktSeite").isNumber() ? var("nAktSeite").asInt() : 0); }
  static Value fn(const char* name, std::initializer_list<Value> a = {}) { return lang::callFunction(name, a); }

  // Runs f with the view's work area selected; the area selected before is
  // selected again afterwards.
  template <class F>
  void inArea(F f) {
    // Without a usable nSelect, f runs in the area that is already selected. The earlier area is
    // restored when f throws as well, so a failed database call does not leave the caller in a
    // different work area.
    const Value before = fn("SELECT");
    const Value sel = var("nSelect");
    if (sel.isNumber() && sel.asInt() > 0) fn("DBSELECTAREA", {sel});
    try {
      f();
    } catch (...) {
      fn("DBSELECTAREA", {before});
      throw;
    }
    fn("DBSELECTAREA", {before});
  }
  long long recno() {
    long long r = 0;
    inArea([&] { r = fn("RECNO").asInt(); });
    return r;
  }

  void start() {
    const Value nSel = fn("SELECT");
    // The running form: the private oProjekt, or the form whose INIT text
    // runs (oSelf) before the runner has declared it.
    Value form;
    // A form counts only if it already carries aProjINI, since the lines below read their settings
    // from that definition.
    if (!lang::tryGetVariable("oProjekt", form) || !form.isObject() || obj::member(form, "aProjINI").isNil())
      lang::tryGetVariable("oSelf", form);
    setVar("oProjekt", form);
    const Value ini = projektIni(), H("HAUPTMASKE");
    setVar("cForm", INIFind(ini, H, "MV-FORM"));
    // The view's built-in key commands form the base list; the entries of MV-EDITCOMM from the
    // mask are then handed to aAddReplicate together with it.
    Value comm = Value::array({editComm(65576, 3), editComm(65574, 4), editComm(65569, 10), editComm(65570, 9)});
    fn("aAddReplicate", {comm, INIFind(ini, H, "MV-EDITCOMM"), Value(1)});
    setVar("aEditComm", comm);
    setVar("nMaxSeite", INIFindNum(ini, H, "MV-MAXSEITE"));
    const Value alias = INIFind(ini, H, "MV-ALIAS");
    setVar("cAlias", alias);
    setVar("nIndexOrder", INIFindNum(ini, H, "MV-INDEXORDER"));
    // Remembers the number of the alias' work area. 0 stands for "no area of its own", which
    // inArea treats as staying where it is.
    setVar("nSelect", alias.isText() && !alias.text().empty() ? fn("SELECT", {alias}) : Value(0));
    // The form's key list before any page adds to it. steuerung goes back to this list on a page
    // change, so the keys of one page do not pile up on the next.
    setVar("aSicKeyboard", obj::member(form, "aKeyboard"));
    setVar("aAlleKachel", Value::newArray());
    if (nSel.isNumber() && nSel.asInt() > 0) fn("DBSELECTAREA", {nSel});
    Value startLine;
    std::string cp = lang::tryGetVariable("CP_START", startLine) && startLine.isText() ? startLine.text() : "";
    // A record can be chosen on the start line: "/GO=" takes a record number and wins over
    // "/SEEK=", which takes a search value.
    if (cp.find("/GO=") != std::string::npos) {
      fn("QXGOTO", {alias, fn("VAL", {Value(GetParameterWert(cp, "/GO="))})});
    } else if (cp.find("/SEEK=") != std::string::npos) {
      fn("QXSEEK", {Value(GetParameterWert(cp, "/SEEK=")), alias, Value(1)});
    }
    // Must follow the jump above. refresh compares against this number, so reading it earlier
    // would make the first call see a change of record.
    setVar("nAktRecno", Value(static_cast<double>(recno())));
  }
  // The key code is padded to ten places inside the command text, so 65576 gets five leading
  // blanks. A code longer than ten characters would make the padding length underflow.
  static Value editComm(long long key, int number) {
    std::string code = std::to_string(key);
    code = std::string(10 - code.size(), ' ') + code;
    return Value::array({Value(), Value("oMV2:oProjekt:oEmask:GoEdit(oMV2:oProjekt:oEmask:oLastFocus," + code + ")"),
                         Value(number)});
  }

  void startToDo() {
    Value startLine;
    std::string cp = lang::tryGetVariable("CP_START", startLine) && startLine.isText() ? startLine.text() : "";
    const std::string befehl = GetParameterWert(cp, "/BEFEHL=");
    // The form and its current page are refreshed before a start command runs, so the command
    // works on a filled view.
    evalKey("HAUPTMASKE", "MV-REFRESH");
    evalKey("SEITE" + page(), "MV-REFRESH");
    if (!befehl.empty()) {
      // Renaming the switch before the command runs keeps the same start command from firing again
      // if the form is opened a second time. Just the first byte is passed on as a key: "N"
      // arrives as 78.
      lang::setVariable("CP_START", Value(replaceAll(cp, "/BEFEHL=", "/BEFEHL-OFF=")));
      obj::call(var("oProjekt"), "CheckKeyboard", {Value(static_cast<double>(static_cast<unsigned char>(befehl[0])))});
    }
  }

  void steuerung() {
    fn("Emask_MeldungStatusZeile", {Value::newArray(), Value(false)});
    const Value form = var("oProjekt");
    std::string befehl = var("cBefehl").isText() ? var("cBefehl").text() : "";
    // A command with a leading dot changes the page: ".2" sets nAktSeite to 2. Visibility is
    // updated first, then the page's refresh list runs, then the keys are exchanged.
    if (startsWith(befehl, ".")) {
      setVar("nAktSeite", fn("VAL", {Value(befehl.substr(1))}));
      obj::call(form, "VerdeckteObjekte");
      const std::string sec = "SEITE" + page();
      evalKey(sec, "MV-REFRESH");
      obj::setMember(form, "aKeyboard", var("aSicKeyboard"));
      const std::string raw = INIFindOhne(projektIni(), Value(sec), "MV-KEYBOARD");
      if (!trimmed(raw).empty()) {
        const Value add = keyboard(raw);
        if (add.isArray()) {
          const Value keys = obj::member(form, "aKeyboard");
          // The form's list was just set to the saved base list and is extended in place below.
          // Saving a copy first keeps the page's keys out of the base list.
          setVar("aSicKeyboard", copySection(keys));
          if (keys.isArray())
            for (const Value& k : add.arr().items)
              if (k.isArray()) keys.arr().items.push_back(k);
        }
      }
    }
    // Adopts the index order now active in the work area as the view's own. The command then
    // continues as REFRESH, because the record number has not changed and refresh would otherwise
    // do nothing.
    if (befehl == "SETINDEX") {
      inArea([&] { setVar("nIndexOrder", fn("INDEXORD")); });
      befehl = "REFRESH";
      setVar("cBefehl", Value(befehl));
    }
    // Other code may have switched the order in this area in the meantime. It has to be right
    // before the moves below, since they follow the active index.
    inArea([&] {
      if (fn("INDEXORD").asInt() != var("nIndexOrder").asInt()) fn("DBSETORDER", {var("nIndexOrder")});
    });
    // The umlaut command is listed twice, as the single byte 0xC4 and as the UTF-8 pair 0xC3 0x84,
    // so it is recognised in either encoding.
    static const char* known[] = {"V", "Z", "END", "POS1", "REFRESH", "\xC4", "\xC3\x84", "N", "E"};
    bool found = false;
    for (const char* k : known) found = found || befehl == k;
    // Page commands leave here too; their refresh has already been done above.
    if (!found) return;
    inArea([&] {
      if (befehl == "V") {
        // Moving past the last record wraps around to the first with a message in the status line.
        // "Z" does the same in the other direction.
        fn("DBSKIP", {Value(1)});
        if (fn("EOF").isTrue()) {
          fn("Emask_MeldungStatusZeile", {Value("Datei-Ende erreicht !")});
          fn("DBGOTOP");
        }
      } else if (befehl == "Z") {
        fn("DBSKIP", {Value(-1)});
        if (fn("BOF").isTrue()) {
          fn("Emask_MeldungStatusZeile", {Value("Datei-Anfang erreicht !")});
          fn("DBGOBOTTOM");
        }
      } else if (befehl == "END") {
        fn("DBGOBOTTOM");
      } else if (befehl == "POS1") {
        fn("DBGOTOP");
      }
    });
    if (befehl == "N" || befehl == "\xC4" || befehl == "\xC3\x84") {
      const Value edit = var("oEdit");
      // oEdit holds an object only if the function MV2_Edit exists; without it the edit commands
      // do nothing but go on to the refresh.
      if (edit.isObject()) obj::call(edit, "Start");
    } else if (befehl == "E") {
      Value temp;
      const std::string dir = lang::tryGetVariable("cQXTemp", temp) && temp.isText() ? temp.text() : "";
      // Leaves the current record number in a file named after the alias, in the folder given by
      // cQXTemp, or with no folder part if that variable is not set.
      fn("strfile", {fn("STR", {Value::integer(recno())}),
                     Value(dir + (var("cAlias").isText() ? var("cAlias").text() : "")), Value(false)});
      // Two flags are needed: the view's own one ends the loop in QxMv2, the form's one closes the
      // running mask. It also makes the refresh call below return at once.
      setVar("Ende", Value(true));
      obj::setMember(form, "Ende", Value(true));
    }
    refresh(Value());
    setVar("cBefehl", Value(std::string{}));
  }

  // Has two modes. With names, the matching objects of the form are refreshed regardless of the
  // record. With NIL, the form and page lists run, but only if the record has changed or the
  // command is REFRESH. A form that is ending is left alone.
  Value refresh(const Value& names) {
    const Value form = var("oProjekt");
    if (obj::member(form, "Ende").isTrue()) return Value(0);
    if (!names.isNil()) {
      const Value found = fn("Projekt_SucheObjekt", {form, names});
      if (found.isArray())
        for (const Value& o : found.arr().items) {
          // Tested before each object, because refreshing the previous one may have ended the
          // form.
          if (obj::member(form, "Ende").isTrue()) break;
          if (obj::hasMethod(o, "reFresh")) obj::call(o, "refresh");
        }
      return Value(0);
    }
    const long long r = recno();
    if (r != var("nAktRecno").asInt() || (var("cBefehl").isText() && var("cBefehl").text() == "REFRESH")) {
      setVar("nAktRecno", Value(static_cast<double>(r)));
      evalKey("HAUPTMASKE", "MV-REFRESH");
      evalKey("SEITE" + page(), "MV-REFRESH");
      const Value main = obj::member(form, "HauptDialog");
      const Value title = evalKey("HAUPTMASKE", ":TITLE");
      if (main.isObject() && title.isText()) obj::call(main, "setTitle", {title});
    }
    return Value(0);
  }

  void createMSK(const std::string& info, const std::string& stru, const std::string& msk) {
    const fs::path infoFile = native(info + ".MV2"), struFile = native(stru + ".MV2"), mskFile = native(msk);
    for (const std::string& f : {info + ".MV2", stru + ".MV2"})
      if (!fs::exists(native(f))) {
        QxMsgBox("Definitionsdatei " + f + " nicht vorhanden !");
        return;
      }
    // The one mask passed in decides for the whole run. If it is newer than both definitions,
    // nothing is written for the other form numbers either; if not, the loop below writes a mask
    // for each form number that has a page list.
    if (fs::exists(mskFile) && !olderThan(mskFile, infoFile) && !olderThan(mskFile, struFile)) return;
    // The small progress window counts the form numbers; it closes on every
    // way out.
    struct Progress {
      Value window = lang::callFunction("QxProgressMini", {Value(20), Value("Aktualisiere Masken")});
      void step() {
        if (window.isObject()) obj::setMember(window, "nAnz2", Value(obj::member(window, "nAnz2").asDouble() + 1));
      }
      // Runs during unwinding as well, when a second exception leaving the destructor would
      // terminate the program. Errors while closing the window are therefore swallowed.
      ~Progress() {
        try {
          if (window.isObject()) obj::call(window, "ende");
        } catch (...) {
        }
      }
    } progress;
    setVar("cMSK", Value(info));
    Value aStru = INIRead(stru + ".MV2"), aInfo = INIRead(info + ".MV2");
    // createSeite and createKachel fetch aInfo and aNeu from the object's variables, so these must
    // be set before the first page is expanded.
    setVar("aStru", aStru);
    setVar("aInfo", aInfo);
    setVar("nAktSeite", Value(1));
    Value start;
    std::string cpStart = lang::tryGetVariable("CP_START", start) && start.isText() ? start.text() : "";
    Value size = Value::array({Value(45), Value(17), Value("|yLINKS |>yMENU |xFUSS |>xKOPF")});
    // The size is chosen from the most specific to the most general: with "/MSKFORM=2" on the
    // start line first KACHEL-SIZE-2, then KACHEL-SIZE, then the built-in 45 by 17. A value that
    // is no array is passed over.
    const Value variant = INIFind(aInfo, Value("PARAMETER"), "KACHEL-SIZE-" + GetParameterWert(cpStart, "/MSKFORM="));
    if (variant.isArray()) size = variant;
    else if (const Value plain = INIFind(aInfo, Value("PARAMETER"), "KACHEL-SIZE"); plain.isArray()) size = plain;
    lang::declarePrivate("aKachelSize", size);
    auto dim = [&](std::size_t i) {
      return size.arr().items.size() > i && size.arr().items[i].isNumber() ? num(size.arr().items[i].asDouble()) : "0";
    };
    std::string change = INIFindOhne(aInfo, Value("PARAMETER"), "CHANGE-MSK");
    // The sizes are put into the text before it is evaluated: with 45 by 17, "Kachel[1]*2" becomes
    // "45*2". An empty text gives NIL, and then no BEDINGUNG is written.
    change = replaceAll(replaceAll(change, "Kachel[1]", dim(0)), "Kachel[2]", dim(1));
    const Value bedingung = trimmed(change).empty() ? Value() : INIMacro(change);
    Value menu(std::string{});
    for (int n = 0; n <= 20; ++n) {
      progress.step();
      const std::string form = std::to_string(n);
      const Value pages = keyboard(INIFindOhne(aInfo, Value("PARAMETER"), "MV-FORM-" + form));
      // Form numbers without a page list are skipped, so no mask is written for them.
      if (len(pages) == 0 || !pages.isArray()) continue;
      setVar("cForm", Value(form));
      Value comm = keyboard(INIFindOhne(aInfo, Value("PARAMETER"), "MV-EDITCOMM"));
      if (!comm.isArray()) comm = keyboard(INIFindOhne(aStru, Value("HAUPTMASKE"), "MV-EDITCOMM"));
      setVar("aEditComm", comm);
      Value neu = Value::newArray();
      // Each mask starts from a new array. It is stored before the sections are walked, because
      // createSeite appends to the stored one and INIWrite later writes neu.
      setVar("aNeu", neu);
      for (const Value& s : aStru.arr().items) {
        // The order of the structure file is kept; the generated pages take the place of its SEITE
        // section. The other sections are copied, since the settings below are written into neu
        // and must not reach aStru, which serves the next form number.
        if (sectionName(s) == "SEITE") createSeite(pages, s, menu, size);
        else sections(neu).push_back(copySection(s));
      }
      if (bedingung.isArray()) INISet(neu, Value("MV2"), "BEDINGUNG", bedingung);
      const Value H("HAUPTMASKE"), P("PARAMETER");
      INISet(neu, H, "MV-EDITCOMM", comm);
      INISet(neu, H, "MV-FORM", Value(form));
      INISet(neu, H, "MV-RUBRIK", INIFind(aInfo, P, "MV-RUBRIK"));
      INISet(neu, H, "MV-ALIAS", INIFind(aInfo, P, "MV-ALIAS"));
      INISet(neu, H, "MV-INDEXORDER", INIFindNum(aInfo, P, "MV-INDEXORDER"));
      // Counts skipped page entries too, which matches the page numbers given by createSeite.
      INISet(neu, H, "MV-MAXSEITE", Value(static_cast<double>(pages.arr().items.size())));
      Value edit = INIFind(aInfo, P, "MV-FORM-EDIT-" + form);
      INISet(neu, H, "MV-FORM-EDIT", edit);
      INISet(neu, H, "KACHEL-SIZE", size);
      // Copied as raw text, so these expressions are not evaluated now but when the running view
      // asks for them, for example the title after a change of record.
      for (const char* k : {":TITLE", "MV-REFRESH", "MV-VOR-NEU", "MV-NACH-NEU", "MV-VOR-AENDERN", "MV-NACH-AENDERN"})
        setRawAtEnd(neu, "HAUPTMASKE", k, INIFindOhne(aInfo, P, k));
      INISetOhne(neu, "COMM", "MENU", INIFindOhne(aInfo, P, "MV-COMM"));
      INISetOhne(neu, "MENU", "MENU", INIFindOhne(aInfo, P, "MV-MENU"));
      INISet(neu, Value("MENU"), "MV2-MENU", menu);
      // A form without an MV-FORM-EDIT of its own takes over that of form 0.
      if (len(INIFind(neu, H, "MV-FORM-EDIT")) == 0) INISet(neu, H, "MV-FORM-EDIT", INIFind(aInfo, P, "MV-FORM-EDIT-0"));
      auto& is = sections(aInfo);
      // The first section whose name starts with "ENDE" divides the info file. Sections behind it
      // are appended to the mask unchanged; if there is none, neither they nor MV-ZEIT are
      // written.
      std::size_t e = 0;
      while (e < is.size() && !startsWith(sectionName(is[e]), "ENDE")) ++e;
      if (e < is.size()) {
        INISet(neu, Value("ENDE"), "MV-ZEIT", lang::callFunction("TIME", {}));
        for (std::size_t k = e + 1; k < is.size(); ++k) sections(neu).push_back(copySection(is[k]));
      }
      INIWrite(neu, info + "_MV2_FORM" + form + ".MSK");
    }
  }
};

const lang::ClassDef& buildMv2() {
  lang::ClassBuilder<Mv2> b("MV2");
  for (const char* n : {"oProjekt", "aStru", "aInfo", "aNeu", "nAktSeite", "aSeite", "nMaxSeite", "cMSK", "aEditComm",
                        "cForm", "Ende", "nAktRecno", "nIndexOrder", "nSelect", "cAlias", "cBefehl", "lPush",
                        "aSicKeyboard", "aAlleKachel", "nEditModus", "oEdit", "VirtualTastatur", "oMenu", "oComm"})
    b.var(n);
  b.method("init", [](Mv2& m, Args&) {
    m.setVar("nMaxSeite", Value(1));
    m.setVar("cForm", Value(std::string{}));
    m.setVar("Ende", Value(false));
    m.setVar("cBefehl", Value(std::string{}));
    m.setVar("lPush", Value(false));
    m.setVar("nEditModus", Value(2));
    m.setVar("aAlleKachel", Value::newArray());
    return m.self();
  });
  b.method("createMSK", [](Mv2& m, Args& a) {
    auto t = [&](std::size_t i) { return a[i].isText() ? a[i].text() : std::string{}; };
    m.createMSK(t(0), t(1), t(2));
    return Value();
  });

  b.method("create", [](Mv2& m, Args&) {
    m.setVar("nAktSeite", Value(1));
    // Editing is optional: oEdit is set only where the function MV2_Edit is registered, and it
    // receives the view so that it can work with it.
    if (lang::isFunction("MV2_Edit"))
      m.setVar("oEdit", obj::call(lang::callFunction("MV2_Edit", {}), "New", {m.self()}));
    return m.self();
  });
  b.method("Start", [](Mv2& m, Args&) {
    m.start();
    return Value();
  });
  b.method("StartToDo", [](Mv2& m, Args&) {
    m.startToDo();
    return Value();
  });
  b.method("Steuerung", [](Mv2& m, Args&) {
    m.steuerung();
    return Value();
  });
  b.method("ReFresh", [](Mv2& m, Args& a) { return m.refresh(a[0]); });
  b.method("ReStart", [](Mv2& m, Args&) {
    Value own;
    // The page and the edit state are read before "init" is called and oEdit is replaced. With
    // editing active the view restarts on page 0, otherwise on the page that oMV2 showed.
    const Value seite = lang::tryGetVariable("oMV2", own) ? obj::member(own, "nAktSeite") : Value(1);
    const Value edit = m.var("oEdit");
    const bool aktiv = edit.isObject() && obj::member(edit, "Aktiv").isTrue();
    obj::call(m.self(), "init");
    m.setVar("nAktSeite", aktiv ? Value(0) : seite);
    if (lang::isFunction("MV2_Edit")) {
      m.setVar("oEdit", obj::call(lang::callFunction("MV2_Edit", {}), "New", {m.self()}));
      obj::setMember(m.var("oEdit"), "Aktiv", Value(aktiv));
    }
    return Value();
  });
  // Closes the form but leaves the view's own flag false, so the loop in QxMv2 builds a fresh
  // view, checks the masks again and reopens the form.
  b.method("Einstellungen", [](Mv2& m, Args&) {
    obj::setMember(m.var("oProjekt"), "Ende", Value(true));
    lang::setVariable("n_lkey", Value(27));
    Value own;
    if (lang::tryGetVariable("oMV2", own)) obj::setMember(own, "Ende", Value(false));
    return Value();
  });
  b.method("DisplaySize", [](Mv2& m, Args&) {
    if (!lang::callFunction("wir", {}).isTrue()) return Value();
    const Value form = m.var("oProjekt"), main = obj::member(form, "HauptDialog");
    const Value raster = obj::member(form, "aRaster");
    if (!main.isObject() || !raster.isArray() || raster.arr().items.size() < 2) return Value();
    const Value size = obj::call(main, "currentSize");
    // Converts the window size to whole raster cells, cutting off the rest: 805 at a raster of 8
    // gives 100. A raster of 0 yields "0" instead of a division by zero.
    auto cells = [&](std::size_t i) {
      const double c = raster.arr().items[i].asDouble();
      return c > 0 && size.isArray() ? std::to_string(static_cast<long long>(size.arr().items[i].asDouble() / c)) : "0";
    };
    const Value title = m.evalKey("HAUPTMASKE", ":TITLE");
    const Value file = obj::member(form, "cProjINIDateiName");
    obj::call(main, "setTitle",
              {Value((title.isText() ? title.text() : "") + "           Breite " + cells(0) + " H\xC3\xB6he " + cells(1) +
                     "  " + (file.isText() ? file.text() : ""))});
    return Value();
  });
  // A swipe only renews the gesture's time stamp; the direction is read but
  // not acted on.
  b.method("Gesture", [](Mv2& m, Args&) {
    const Value main = obj::member(m.var("oProjekt"), "HauptDialog");
    const Value g = obj::member(main, "aGesture");
    if (!g.isArray() || g.arr().items.size() < 11) return Value();
    // SECONDS is scaled to milliseconds. A swipe within 500 ms of the stored stamp changes
    // nothing: 10200 after 10000 is ignored, 10600 is stored.
    const double now = lang::callFunction("SECONDS", {}).asDouble() * 1000;
    const Value last = g.arr().items[10];
    if (last.isNumber() && now - last.asDouble() <= 500) return Value();
    g.arr().items[10] = Value(now);
    return Value();
  });
  b.method("keyboard", [](Mv2&, Args&) { return Value(); });
  // createKachelPosSize(cKachel, @cKachelOhne, nY, nX)
  b.method("createKachelPosSize", [](Mv2&, Args& a) {
    std::string name = a[1].isText() ? a[1].text() : "";
    const std::string r = Mv2::kachelPosSize(a[0].isText() ? a[0].text() : "", name,
                                             a[2].isNumber() ? static_cast<int>(a[2].asInt()) : 0,
                                             a[3].isNumber() ? static_cast<int>(a[3].asInt()) : 0);
    // The second argument is passed by reference and receives the tile's name. For an entry that
    // is skipped it gets its own text back.
    a.ref(1) = Value(name);
    return Value(r);
  });
  // LoadKachel(oObj, cKachel, nLfdNr, cMacroEdit): registers a tile element.
  b.method("LoadKachel", [](Mv2& m, Args& a) {
    Value list = m.var("aAlleKachel");
    if (!list.isArray()) {
      list = Value::newArray();
      m.setVar("aAlleKachel", list);
    }
    // Stores the element, the name list and the edit text; the running number in a[2] is not kept.
    // Returning the view gives the generated VAR line a value.
    list.arr().items.push_back(Value::array({a[0], a[1], a[3]}));
    return m.self();
  });
  return b.build();
}

const lang::ClassDef& mv2Class() {
  // The definition is built on the first call and shared by later ones.
  static const lang::ClassDef& c = buildMv2();
  return c;
}

}  // namespace

bool fileExists(const std::string& f) { return fs::exists(native(f)); }

}  // namespace qx::tabbrowser

QX_FUNCTION(MV2) { return qx::tabbrowser::mv2Class().classObject(); }

// QxMv2(cP_Info, cP_Form, cP_Stru): generates the masks when needed and runs
// the tile view's form until the command "E" ends it; a form closed any
// other way opens again with a fresh view object.
QX_FUNCTION(QxMv2) {
  using qx::lang::Value;
  auto text = [&](std::size_t i, const char* def) { return args[i].isText() ? args[i].text() : std::string(def); };
  const std::string info = text(0, "QXKUNDE"), form = text(1, "5"), stru = text(2, "QXVORLAGE");
  // Must match the name createMSK gives its output. The defaults lead to "QXKUNDE_MV2_FORM5.MSK".
  const std::string msk = info + "_MV2_FORM" + form + ".MSK";
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("mNotizen", Value(std::string{}));
  auto fresh = [] { return qx::forms::obj::call(qx::forms::obj::call(qx::lang::callFunction("MV2", {}), "New"), "create"); };
  // Has to exist before the form runs, because the generated mask lines address the view by this
  // name.
  qx::lang::declarePrivate("oMV2", fresh());
  Value ret;
  while (!qx::forms::obj::member(qx::lang::getVariable("oMV2"), "Ende").isTrue()) {
    qx::forms::obj::call(qx::lang::getVariable("oMV2"), "createMSK", {Value(info), Value(stru), Value(msk)});
    if (!qx::tabbrowser::fileExists(msk)) break;  // nothing generated: nothing to run
    ret = qx::lang::callFunction("QXPROJEKT", {Value(msk)});
    if (!qx::forms::obj::member(qx::lang::getVariable("oMV2"), "Ende").isTrue()) {
      // The variable is cleared first, so it no longer refers to the old view while the new one is
      // being created.
      qx::lang::setVariable("oMV2", Value());
      qx::lang::setVariable("oMV2", fresh());
    }
  }
  return ret;
}

// MV2_SUCHE(nPara, cSuchWert, cAddSuchWert, cfunct, nWert): the field check
// of a search form over the work area named by mv_DNAME; 0 accepts (and
// closes the search form on the found record), a status-line message
// refuses and keeps it open.
QX_FUNCTION(MV2_SUCHE) {
  using qx::lang::Value;
  namespace obj = qx::forms::obj;
  auto fn = [](const char* n, std::initializer_list<Value> a = {}) { return qx::lang::callFunction(n, a); };
  const Value form = qx::lang::getVariable("oProjekt");
  Value lkey;
  // Key code 27 closes the search form without checking the input.
  if (qx::lang::tryGetVariable("n_lkey", lkey) && lkey.isNumber() && lkey.asInt() == 27) {
    obj::setMember(form, "Ende", Value(true));
    return Value(0);
  }
  const std::string funct = args[3].isText() ? args[3].text() : "";
  // A text with an opening parenthesis is a function call to be run elsewhere: it is left in
  // cFunctSuche and the form closes without a search.
  if (funct.find('(') != std::string::npos) {
    qx::lang::setVariable("cFunctSuche", Value(funct));
    obj::setMember(form, "Ende", Value(true));
    return Value(0);
  }
  const std::string such = args[1].isText() ? args[1].text() : "";
  // An empty field is accepted but does not set Ende, so the user can move on within the search
  // form.
  if (fn("EMPTY", {Value(such)}).isTrue()) return Value(0);
  const Value alias = qx::lang::getVariable("mv_DNAME");
  fn("DBSELECTAREA", {alias});
  const Value saved = fn("RECNO");
  const Value para = args[0].isNumber() ? args[0] : Value(0);
  fn("DBSETORDER", {para});
  auto refuse = [&](const char* text) {
    // Both values are reset so that an earlier request to close, or the key that triggered it,
    // does not close the form despite the refusal.
    obj::setMember(form, "Ende", Value(false));
    qx::lang::setVariable("n_lkey", Value(0));
    return Value::array({Value(text), Value("4"), Value("6")});
  };
  if (para.asInt() == 0) {
    const double n = fn("VAL", {Value(such)}).asDouble();
    // Order 0 means the input is a record number. With 120 records, 121 is refused, and so is a
    // text without a number, for which VAL gives 0. The record pointer has not moved yet, so there
    // is nothing to restore.
    if (!(n > 0 && n <= fn("LASTREC").asDouble()))
      return refuse("*FALSCHE EINGABE*  Ung\xC3\xBCltige Laufende Nummer");
    fn("DBGOTO", {Value(n)});
  } else {
    // For an indexed search the additional value from the third argument goes in front of the
    // input, and the joined key is trimmed.
    fn("DBSEEK", {fn("TRIM", {Value((args[2].isText() ? args[2].text() : "") + such)})});
  }
  if (fn("EOF").isTrue()) {
    // The search has moved the record pointer to the end of the file, so the record saved before
    // is selected again before the refusal.
    fn("QXGOTO", {alias, saved});
    return refuse("*FALSCHE EINGABE*  Kein Datensatz gefunden");
  }
  obj::setMember(form, "Ende", Value(true));
  return Value(0);
}
