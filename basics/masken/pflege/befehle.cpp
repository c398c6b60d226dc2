/*
 * Brings the command definitions of a window into one list of entries and writes such a list as a
 * command file. LadeBefehle tries the file first, then the rows of the open table, then the hook,
 * and with "MV=on" it sends the entries of the last two through the writer and the reader. In the
 * file the key name stands for the area: befehlsIni sorts the entries by area and cuts that value
 * off, and LoadTeilBefehle appends it again. The order of the load calls is the order of the list,
 * and the tab registers have to come first because they are counted right after loading.
 */
#include "basics/masken/pflege/befehle.h"

#include <array>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::pflege {

namespace {

constexpr std::array<std::pair<int, const char*>, 12> kTastenNamen{{{65648, "F1"},
                                                                    {65649, "F2"},
                                                                    {65650, "F3"},
                                                                    {65651, "F4"},
                                                                    {65652, "F5"},
                                                                    {65653, "F6"},
                                                                    {65654, "F7"},
                                                                    {65655, "F8"},
                                                                    {65656, "F9"},
                                                                    {65657, "F10"},
                                                                    {65658, "F11"},
                                                                    {65659, "F12"}}};

// Gives the eighth value of an entry. A short entry or a value that is no number gives -1, which
// matches no area the writer asks for, so such an entry is not written.
int bereichVon(const Value& eintrag) {
  if (!eintrag.isArray() || eintrag.arr().items.size() < 8) return -1;
  const Value& b = eintrag.arr().items[7];
  return b.isNumber() ? static_cast<int>(b.asInt()) : -1;
}

// The first n elements of an entry as a new array.
Value gekuerzt(const Value& eintrag, std::size_t n) {
  const auto& items = eintrag.arr().items;
  Value out = Value::newArray();
  // Assigning into a new array leaves the caller's entry at its full length. The min keeps the end
  // of the range inside an entry shorter than n.
  out.arr().items.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(n, items.size())));
  return out;
}

// One key's value: the entries as an array literal, each entry after the
// first on a continued line, so a caption holding "},{" stays as it is.
std::string schluesselWert(const std::vector<Value>& eintraege) {
  // The comma has to stand before the ";", which continues the line. Two entries give "{", the
  // first, ",;", a line end, 15 blanks, the second and "}".
  static const std::string kFolgezeile = ",;\r\n" + std::string(15, ' ');
  std::string text = "{";
  for (std::size_t i = 0; i < eintraege.size(); ++i) {
    if (i > 0) text += kFolgezeile;
    text += Array2Text(eintraege[i]);
  }
  text += "}";
  return text;
}

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

}  // namespace

std::string BefehlsDateiName(std::string_view cMaske) {
  std::string name = "QX";
  // Blanks are replaced one for one, so different names can share a file: "A B" and "A_B" both
  // give QXA_B.MV.
  for (char c : cMaske) name += c == ' ' ? '_' : c;
  name += ".MV";
  return name;
}

Value ConvKey(const Value& xWert) {
  if (xWert.isNumber()) {
    // Compared as a double, so a code with a fraction matches no name and is not cut down to a
    // key.
    for (const auto& [code, name] : kTastenNamen)
      if (xWert.asDouble() == code) return Value(name);
    return Value("");
  }
  const std::string name = textutil::trim(text(xWert));
  for (const auto& [code, n] : kTastenNamen)
    if (name == n) return Value(code);
  return Value(0);
}

Value ReadBefehlausDBFDatei(std::string_view cBefehl) {
  Value out = Value::newArray();
  table::WorkArea* befehl = table::areaByAlias("BEFEHL");
  if (!befehl) return out;
  table::KeepArea keep;
  table::selectArea("BEFEHL");
  const int breite = [&] {
    for (const auto& f : befehl->structure())
      if (textutil::upperAscii(f.name) == "BEFEHL") return static_cast<int>(f.len);
    return static_cast<int>(cBefehl.size());
  }();
  std::string schluessel(cBefehl);
  // The field content is compared with its trailing blanks, so the name is brought to the field
  // width. In a field of ten, "KUNDE" gets five blanks and does not match "KUNDEN"; a longer name
  // is cut.
  schluessel.resize(static_cast<std::size_t>(std::max<int>(breite, 0)), ' ');
  befehl->seek(Value(schluessel));
  auto ganz = [](const Value& v) { return Value(v.isNumber() ? v.asInt() : 0LL); };
  // Stops at the first row with another name, so the active order has to keep the rows of one name
  // together.
  while (!befehl->eof() && text(befehl->get("BEFEHL")) == schluessel) {
    const bool namen = text(befehl->get("TCODE")) == "J";
    auto taste = [&](const char* feld) {
      Value v = befehl->get(feld);
      return namen ? ConvKey(v) : Value(textutil::trim(text(v)));
    };
    // ART goes into the eighth place, where bereichVon looks for the area, so these rows can be
    // passed to the writer as they are.
    out.arr().items.push_back(Value::array({Value(textutil::trim(text(befehl->get("CAPTION")))),
                                            taste("TIN"), taste("TOUT"), ganz(befehl->get("XPOS")),
                                            ganz(befehl->get("YPOS")), befehl->get("BREITE"), befehl->get("HOEHE"),
                                            ganz(befehl->get("ART")), befehl->get("SCHRIFT"),
                                            ganz(befehl->get("FARBE"))}));
    befehl->skip(1);
  }
  return out;
}

namespace {

Value befehlsIni(const Value& aTW) {
  Value ini = Value::newArray();
  auto setze = [&](const std::string& key, int bereich, std::size_t elemente) {
    std::vector<Value> eintraege;
    if (aTW.isArray())
      for (const Value& e : aTW.arr().items)
        if (bereichVon(e) == bereich) eintraege.push_back(gekuerzt(e, elemente));
    // An area without entries gets no key at all, not an empty array.
    if (!eintraege.empty()) INISetOhne(ini, "MV", key, schluesselWert(eintraege));
  };
  // The sequence of these calls fixes the order of the keys in the file. A tab register keeps four
  // values, and loading fills the other three with 0.
  setze("TABREGISTER", kBereichTab, 4);
  for (int j = 1; j <= 9; ++j) setze("BEFEHLE-" + std::to_string(j), j, 7);
  setze("ABSPEICHERN", kBereichEingabe, 7);
  for (int j = 1; j <= 9; ++j) setze("PUSHBUTTON-" + std::to_string(j), kBereichTabKnopf + j, 7);
  return ini;
}

}  // namespace

std::string BefehlsDateiText(const Value& aTW) { return INIText(befehlsIni(aTW), false); }

bool WriteINIBefehle(std::string_view cMVIniDatei, const Value& aTW) {
  // The INI writer replaces the file through a temporary one and reports
  // missing rights and a short result itself.
  const std::string datei = QxGetDir(cMVIniDatei);
  const std::string text = BefehlsDateiText(aTW);
  INIWrite(befehlsIni(aTW), datei, false, false);
  return !text.empty() && QxfileSize(datei) >= static_cast<std::int64_t>(text.size());
}

void LoadTeilBefehle(const Value& aMVIni, std::string_view cBefehl, int nArt, Value& tabWerte) {
  Value liste;
  Value sprache;
  lang::tryGetVariable("CP_FREMDSPRACHE", sprache);
  const int nSprache = sprache.isNumber() ? static_cast<int>(sprache.asInt()) : 0;
  if (nSprache == 1 || nSprache == 2) liste = INIFind(aMVIni, Value(nSprache == 1 ? "MV-E" : "MV-F"), cBefehl);
  // Nil, an empty text and an empty array fall back to MV. Any other text in the language section
  // does not, and the array check below then ends the call without entries.
  const bool leer = liste.isArray() ? liste.arr().items.empty() : (!liste.isText() || liste.text().empty());
  if (leer) liste = INIFind(aMVIni, Value("MV"), cBefehl);
  if (!liste.isArray()) return;
  for (const Value& e : liste.arr().items) {
    if (!e.isArray() || e.arr().items.empty() || e.arr().items[0].empty()) continue;
    Value eintrag = Value::newArray();
    // The values go into an array of their own, so padding and area do not lengthen the entry
    // inside the INI array.
    eintrag.arr().items = e.arr().items;
    while (eintrag.arr().items.size() < 7) eintrag.arr().items.push_back(Value(0));
    // {"Notiz","B","B",2} loaded for area 10 becomes {"Notiz","B","B",2,0,0,0,10}.
    eintrag.arr().items.push_back(Value(nArt));
    tabWerte.arr().items.push_back(eintrag);
  }
}

GeladeneBefehle LadeBefehle(std::string_view cMaske, std::string_view cDName) {
  GeladeneBefehle g;
  g.tabWerte = Value::newArray();
  const std::string datei = QxGetDir(BefehlsDateiName(cMaske));
  Value ini = INIRead(datei);
  if (!ini.isArray() || ini.arr().items.empty()) {
    Value tab = ReadBefehlausDBFDatei(cMaske);
    if (tab.arr().items.empty()) {
      std::string hook = "MVBefehle_";
      hook += cDName;
      tab = lang::callFunction(hook, {Value(std::string(cMaske))});
    }
    // Without the switch the entries are returned unpadded, and the other members keep their
    // defaults, including the count of 6 tab registers.
    if (publicText("cp_para").find("MV=on") == std::string::npos) {
      if (tab.isArray()) g.tabWerte = tab;
      return g;
    }
    // The converted file is read back at once, so this opening already
    // shows the converted commands; a file that cannot be written or read
    // back stops the opening with an error instead of a window without
    // commands.
    const bool geschrieben = WriteINIBefehle(datei, tab);
    ini = geschrieben ? INIRead(datei) : Value();
    if (!ini.isArray() || ini.arr().items.empty())
      lang::raiseError(lang::kGenWrite, "command file could not be written", datei);
  }
  LoadTeilBefehle(ini, "TABREGISTER", kBereichTab, g.tabWerte);
  // Taken before the other keys are loaded, while the list holds nothing but tab registers.
  g.nAnzahlTabRegister = static_cast<int>(g.tabWerte.arr().items.size());
  for (int j = 1; j <= 3; ++j) LoadTeilBefehle(ini, "BEFEHLE-" + std::to_string(j), j, g.tabWerte);
  LoadTeilBefehle(ini, "ABSPEICHERN", kBereichEingabe, g.tabWerte);
  for (int j = 1; j <= 10; ++j)
    LoadTeilBefehle(ini, "PUSHBUTTON-" + std::to_string(j), kBereichTabKnopf + j, g.tabWerte);
  g.dragDrop = INIFindOhne(ini, Value("MV"), "DRAGDROP");
  Value menu = INIFind(ini, Value("MV"), "RECHTEMAUSMENU");
  if (menu.isArray()) g.rechteMausMenu = menu;
  g.displayFocus = INIFindOhne(ini, Value("SET"), "DISPLAYFOCUS");
  return g;
}

QX_FUNCTION(ConvKey) { return ConvKey(args[0]); }

QX_FUNCTION(ReadBefehlausDBFDatei) { return ReadBefehlausDBFDatei(args[0].isText() ? args[0].text() : std::string()); }

QX_FUNCTION(WriteINIBefehle) {
  WriteINIBefehle(args[0].isText() ? args[0].text() : std::string(), args[1]);
  return Value();
}

}  // namespace qx::pflege
