// The generated sections and the keyboard layouts of the push-button menu
// (see menutext.h).
#include "basics/masken/knopfmenue/menutext.h"

#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx::knopfmenue {

namespace {

const char* const kCrLf = "\r\n";

// A generated key line whose value asks the element (MenuGet) for the
// request with the number n.
std::string ask(const char* key, const char* request, const char* n) {
  return joined({key, "if(valtype(oGra:oItemParent)=\"O\",oGra:oItemParent:MenuGet(\"", request, "\",oGra,", n, "),nil)"});
}

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
    s.replace(p, what.size(), with);
}

std::string linesOf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + kCrLf;
  return out;
}

}  // namespace

std::string menuFormText(std::string_view kind, const Value& subs, bool hideMode, const Value& addZusatz,
                         std::string_view macroFarbe) {
  std::string t;
  if (kind == "DIALOG") {
    t = linesOf({"     [RAHMEN]", "     OBJEKT      = \"GRASTATIC\"", "     :VISIBLE    = .f.",
                 "     PosSize = {{0,0},{0,0},\"\"}", ask("     GraBox   = ", "MENUFARBE", "0"),
                 ask("     GraBox   = ", "MENURAHMEN", "0")});
    if (hideMode) t += std::string(kCrLf) + "GraMenuClick = oGra:oItemParent:HideModus(3,oGra)";
  } else if (kind == "NAV") {
    t = linesOf({"   [NAV]", "   OBJEKT      = \"GRASTATIC\"", "   PosSize     = {{0,0},{%Breite,%Hoehe},\"%Pos\"}",
                 "   GraRahmen   = 1", ask("   GraStringAt = ", "NAV", "\"%Zeichen\""),
                 ask("   GraMenuClick= ", "NAVCLICK", "%Wert")});
  } else if (kind == "MENUPB") {
    t = linesOf({"   [MENUPB]", "   OBJEKT      = \"GRASTATIC\"", "   PosSize = {{0,0},{%Breite,%Hoehe},\"<AUTOPOS>\"}",
                 ask("   GraRahmen   = ", "RAHMEN", "CopyNr"), ask("   GraStringAt = ", "TEXT", "CopyNr"),
                 ask("   GraMenuClick= ", "PBCLICK", "CopyNr"), ask("   GraPfeil    = ", "PFEIL", "CopyNr"),
                 ask("   GraOK       = ", "HAKEN", "CopyNr")});
    if (addZusatz.isText()) t += addZusatz.text();
  } else if (kind == "PUNKTEBEREICH") {
    t = linesOf({"   [PUNKTE]", "   OBJEKT  = \"STATIC\"", "   PosSize = {{0,0},{1,%Hoehe},\"<-\"}"});
  } else if (kind == "PUNKTE") {
    t = linesOf({"   [PUNKTE]", "   OBJEKT       = \"GRASTATIC\"", "   FARBE        = %FARBE%",
                 "   PosSize      = {{0,0},{1,%Hoehe},\"<-\"}", ask("   GraArc       = ", "PUNKTE", "CopyNr"),
                 ask("   GraMenuClick = ", "PUNKTECLICK", "CopyNr"), ""});
    replaceAll(t, "%FARBE%", macroFarbe.empty() ? std::string_view("(6)") : macroFarbe);
  } else if (kind == "BROWSER") {
    t = linesOf({"   [BROWSER]", "   OBJEKT      = \"GRASTATIC\"", "   PosSize = {{0,0},{%Breite,%Hoehe},\"<AUTOPOS>\"}",
                 ask("   GraRahmen   = ", "RAHMEN", "CopyNr"), ask("   GraBox      = ", "BROWSER", "CopyNr"),
                 ask("   GraPfeil    = ", "PFEIL", "CopyNr"), ask("   GraMenuClick= ", "PBCLICK", "CopyNr"), ""});
  } else {
    return std::string();
  }
  if (subs.isArray()) {
    for (const Value& pair : subs.arr().items) {
      if (!pair.isArray() || pair.arr().items.size() < 2 || !pair.arr().items[0].isText()) continue;
      const Value& v = pair.arr().items[1];
      const std::string with = v.isNumber() ? lang::numberToTrimmedText(v) : (v.isText() ? v.text() : std::string());
      replaceAll(t, pair.arr().items[0].text(), with);
    }
  }
  return t;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out.append(p);
  return out;
}

std::string characterCommand(long long code, long long n) {
  return joined({"::{1,", std::to_string(code), ",", std::to_string(n), "}"});
}

namespace {

bool beginsWith(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }

// "[name]": caption without one "_" and then without one "*" at the end.
std::string layoutCaption(std::string name) {
  if (!name.empty() && name.back() == '_') name.pop_back();
  if (!name.empty() && name.back() == '*') name.pop_back();
  return name;
}

void notePosition(Value& aQxTastatur, std::size_t layer, long long n) {
  if (!aQxTastatur.isArray() || aQxTastatur.arr().items.size() < layer) return;
  Value l = aQxTastatur.arr().items[layer - 1];
  if (l.isArray() && l.arr().items.size() >= 2) l.arr().items[1] = Value(n);
}

}  // namespace

Value keyboardEntries(std::string_view layout, Value& aQxTastatur) {
  Value list = Value::newArray();
  long long n = 0;
  std::string_view rest = layout;
  while (!rest.empty()) {
    ++n;
    const std::size_t bar = rest.find('|');
    const std::string key(rest.substr(0, bar));
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    Value e;
    std::string caption;
    if (key.size() > 1 && key[0] == '{') {
      e = lang::callFunction("PROJEKT_keyboard", {Value(key)});
      if (!e.isArray()) e = Value::array({Value(key), Value(), Value()});
      auto& items = e.arr().items;
      while (items.size() < 3) items.emplace_back();
      if (items[2].isNumber()) items[2] = Value(characterCommand(items[2].asInt(), n));
      list.arr().items.push_back(e);
      continue;
    }
    if (key.size() >= 2 && key.front() == '[' && key.back() == ']') {
      const std::string name = key.substr(1, key.size() - 2);
      caption = layoutCaption(name);
      e = Value::array({Value(caption), Value(), Value(joined({"::{3,\"", name, "\",", std::to_string(n), "}"}))});
    } else {
      caption = key;
      const long long code = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
      e = Value::array({Value(caption), Value(), Value(characterCommand(code, n))});
    }
    for (int layer : {1, 2}) {
      if (!beginsWith(caption, layer == 1 ? "Strg" : "Alt")) continue;
      const std::string l = std::to_string(layer);
      e.arr().items[0] = Value(joined({caption, " /FARBEBG={", l, ",1,0} /FARBE={", l, ",6,0}"}));
      e.arr().items[2] = Value(joined({"::{2,", l, ",", lang::formatInteger(n, 10), "}"}));
      notePosition(aQxTastatur, static_cast<std::size_t>(layer), n);
    }
    list.arr().items.push_back(e);
  }
  return list;
}

}  // namespace qx::knopfmenue
