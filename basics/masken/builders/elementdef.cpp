// Element shorthand and element copies (see elementdef.h).
#include "basics/masken/builders/elementdef.h"

#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/literal.h"
#include "basics/masken/builders/builder.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/projekt.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::builders {

namespace {

using textutil::upperAscii;

// The built-in template sections, found by name after the mask's own.
Value builtins() {
  const std::vector<std::vector<const char*>> sections = {
      {"V-LINIE", "OBJEKT=\"STATIC\"", "PosSize={{0,0},{%1,0},\"/D\"}", "FARBE=(10)", ":cSetPosSize =\"/V-LINIE\""},
      {"HLINIE", "OBJEKT= \"STATIC\"", "FARBE=(%2)", "PosSize={{0,0},{1,1},\"<-/D\"}", "H-ZOOM-%4={%1,%5,%6}",
       ":cSetPosSize='%3'"}};
  Value table = Value::newArray();
  for (const auto& t : sections) {
    Value s = Value::newArray();
    for (const char* line : t) s.arr().items.push_back(Value(line));
    table.arr().items.push_back(s);
  }
  return table;
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::size_t length(const Value& a) { return a.isArray() ? a.arr().items.size() : 0; }
Value at(const Value& a, std::size_t n) { return n >= 1 && n <= length(a) ? a.arr().items[n - 1] : Value(); }

// A number without blanks ("5", "0.5").
std::string numText(const Value& v) {
  if (!v.isNumber()) return v.isText() ? v.text() : std::string();
  double d = v.asDouble();
  if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
  return textutil::trim(lang::numberToTrimmedText(v));
}

std::string threeDigits(long long n) {
  std::string s = std::to_string(n);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

// Position of the first section whose name, upper-cased, equals `name`
// upper-cased (1-based); 0 when none.
std::size_t sectionNamed(const Value& aProjINI, const std::string& name) {
  const std::string want = upperAscii(name);
  for (std::size_t i = 1; i <= length(aProjINI); ++i)
    if (upperAscii(textOf(at(at(aProjINI, i), 1))) == want) return i;
  return 0;
}

// The first key line of a section whose first n characters, upper-cased,
// equal the key; 0 when none (index into the section array, 1-based).
std::size_t lineOf(const Value& section, std::string_view key) {
  for (std::size_t i = 2; i <= length(section); ++i) {
    std::string t = textOf(at(section, i));
    if (upperAscii(t.substr(0, key.size())) == key) return i;
  }
  return 0;
}

void setLine(Value& section, std::size_t i, std::string text) { section.arr().items[i - 1] = Value(std::move(text)); }
void appendLine(Value& section, std::string text) { section.arr().items.push_back(Value(std::move(text))); }

struct Expansion {
  const Value& aProjINI;
  std::string rubrik;
  bool browser;
  Value tpl;
  std::size_t posCaption = 0, posPossize = 0, posObjekt = 0, posAusrichtung = 0;
  std::string height{};
  Value result = Value::newArray();

  Value newSection(const Value& from, long long n) {
    Value s = deepCopy(from);
    s.arr().items[0] = Value(rubrik + "-" + threeDigits(n));
    return s;
  }

  // The POSSIZE line of a cell of this width.
  void place(Value& s, std::size_t possize, const std::string& width) {
    if (!possize) return;
    if (browser)
      setLine(s, possize, "POSSIZEX= {{0,0},{" + width + "," + height + "},\"\"}");
    else
      setLine(s, possize, textutil::replaceAll(textOf(at(s, possize)), "Lg", width));
  }

  void textCell(const Value& e, long long n) {
    Value s = newSection(tpl, n);
    Value caption = at(e, 1);
    std::string c = caption.isNumber() ? lang::numberToText(caption) : textOf(caption);
    if (posCaption) setLine(s, posCaption, "CAPTION=" + c);
    place(s, posPossize, numText(at(e, 2)));
    Value align = length(e) >= 3 ? at(e, 3) : Value();
    if (align.isNumber() && (align.asDouble() == 8 || align.asDouble() == 9) && posObjekt)
      setLine(s, posObjekt, "OBJEKT=\"BITMAP\"");
    if (!align.isNil()) {
      std::size_t line = posAusrichtung;
      if (!line) {
        s.arr().items.insert(s.arr().items.begin() + 1, Value(""));
        line = 2;
      }
      setLine(s, line, "AUSRICHTUNG =" + (align.isArray() ? Array2Text(align) : numText(align)));
    }
    if (length(e) >= 4 && at(e, 4).isText()) appendLine(s, ":LBDBLCLICK=" + at(e, 4).text());
    if (length(e) >= 5 && at(e, 5).isText()) appendLine(s, ":LBCLICK=" + at(e, 5).text());
    result.arr().items.push_back(s);
  }

  void copiedCell(const std::string& t, long long n) {
    std::size_t close = t.find(']');
    std::string name = t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    std::string caption = close == std::string::npos ? std::string() : t.substr(close + 1);
    if (std::size_t comma = caption.find(','); comma != std::string::npos) caption = caption.substr(comma + 1);
    std::size_t found = sectionNamed(aProjINI, name);
    if (!found) return;
    Value s = newSection(at(aProjINI, found), n);
    if (std::size_t line = lineOf(s, "CAPTION")) setLine(s, line, "CAPTION=" + caption);
    else appendLine(s, "CAPTION=" + caption);
    result.arr().items.push_back(s);
  }

  // Width and drawing position of a painted cell from its values.
  static void widthAndPos(const Value& values, const char* dflt, std::string& width, Value& pos) {
    pos = lang::eval(dflt);
    width = "2";
    if (length(values) >= 2) width = numText(at(values, 2));
    if (length(values) > 2) pos = at(values, 3);
  }

  // A cell that paints: its caption line from the first value (an
  // expression text), its drawing line ending in the drawing position.
  void paintedCell(long long n, const Value& values, const char* dfltPos, const std::string& before,
                   const std::string& after, const std::string& drawing) {
    std::string width;
    Value pos;
    widthAndPos(values, dfltPos, width, pos);
    Value s = newSection(tpl, n);
    Value first = at(values, 1);
    std::string expr = first.isText() ? first.text() : Variable2Text(first);
    if (posCaption) setLine(s, posCaption, before + expr + after);
    appendLine(s, drawing + Array2Text(pos) + "}");
    place(s, posPossize, width);
    result.arr().items.push_back(s);
  }

  void checkCell(const std::string& t, long long n) {
    const bool both = t.starts_with("J/N ");
    std::string letters = both ? "JN" : t.substr(0, 1);
    paintedCell(n, lang::eval("{" + t.substr(both ? 4 : 2) + "}"), "{{0,0},{0.9,0.6},\"/H/V\"}",
                "GRAMACRO = ifGraOk(", ",\"" + letters + "\")",
                "GraOK= {if(\"J\"$oGra:caption,if(\"J\"$oGra:caption.and.type(\"okInvers\")=\"L\".and.okInvers,6,10),"
                "if(\"N\"$oGra:caption,4,-1)),if(\"J\"$oGra:caption,.t.,if(\"N\"$oGra:caption,.f.,nil)),");
  }

  void numberCell(const std::string& t, long long n, bool arc) {
    paintedCell(n, lang::eval("{" + t.substr(2) + "}"), "{{0,0},{1.7,1},\"/H/V\"}", "GRAMACRO= str(", ")",
                std::string(arc ? "GraArc" : "GraBox") + "= {val(oGra:caption),0,");
  }

  Value filled(const Value& section, const Value& values, const std::string& name) {
    Value s = deepCopy(section);
    elements::callNeighbour("Projekt_StrTranTabelle", {s, values});
    s.arr().items[0] = Value(name);
    appendLine(s, ":ReFreshAttribute=.t.");
    return s;
  }

  void templateCell(std::string t, long long n) {
    if (t == "V-LINIE") t = "V-LINIE {3}";
    std::size_t brace = t.find('{');
    Value values = Value::newArray();
    std::string name = t;
    if (brace != std::string::npos && brace > 0) {
      values = lang::eval(t.substr(brace));
      name = textutil::rtrim(t.substr(0, brace));
    }
    std::size_t found = sectionNamed(aProjINI, name);
    Value section = found ? at(aProjINI, found) : builtinTemplate(upperAscii(name).starts_with("V-LINIE") ? "V-LINIE" : name);
    if (!section.isArray()) return;
    Value s = filled(section, values, rubrik + "-" + threeDigits(n));
    if (found) {
      const std::string prefix = upperAscii(name) + "-";
      long long sub = 0;
      for (std::size_t i = found + 1; i <= length(aProjINI); ++i) {
        if (!upperAscii(textOf(at(at(aProjINI, i), 1))).starts_with(prefix)) break;
        result.arr().items.push_back(s);
        s = filled(at(aProjINI, i), values, rubrik + "-" + threeDigits(n) + "-" + threeDigits(++sub));
      }
    }
    result.arr().items.push_back(s);
  }

  void cell(const Value& e, long long n) {
    if (e.isArray()) return textCell(e, n);
    if (!e.isText()) return;
    const std::string& t = e.text();
    const std::string two = t.substr(0, 2);
    if (t.starts_with("[")) return copiedCell(t, n);
    if (t.starts_with("J/N ") || std::string_view("J ,N ").find(two) != std::string_view::npos) return checkCell(t, n);
    if (std::string_view("P ").find(two) != std::string_view::npos) return numberCell(t, n, true);
    if (std::string_view("B ").find(two) != std::string_view::npos) return numberCell(t, n, false);
    templateCell(t, n);
  }
};

// Step 5: runs of plain text cells of a browser row become one cell.
void mergeRuns(const Value& aEle) {
  std::string text;
  double width = 0;
  std::size_t last = 0;
  auto close = [&]() {
    if (last) aEle.arr().items[last - 1] = Value::array({Value(text.substr(1)), Value(width)});
    text.clear();
    width = 0;
    last = 0;
  };
  for (std::size_t i = 1; i <= length(aEle); ++i) {
    Value e = at(aEle, i);
    if (e.isArray() && length(e) <= 2 && at(e, 2).isNumber() && at(e, 2).asDouble() < 1) continue;
    if (!e.isArray() || length(e) > 2) {
      close();
      continue;
    }
    width += at(e, 2).isNumber() ? at(e, 2).asDouble() : 0;
    Value caption = at(e, 1);
    text += "+LeftSpace(" + (caption.isText() ? caption.text() : Variable2Text(caption)) + "," + numText(at(e, 2)) + ")";
    last = i;
    aEle.arr().items[i - 1] = Value();
  }
  close();
}

}  // namespace

Value builtinTemplate(std::string_view name) {
  static const Value table = builtins();
  for (const Value& s : table.arr().items)
    if (upperAscii(textOf(at(s, 1))) == upperAscii(name)) return s;
  return Value();
}

void Projekt_HLinieDef(const Value& aHLinie, const Value& aEle) {
  const std::size_t last = length(aEle);
  std::size_t start = 1;
  for (std::size_t p = 1; p <= last; ++p) {
    Value e = at(aEle, p);
    if (!(p == last || (e.isText() && e.text().starts_with("V-LINIE")))) continue;
    if (p > start)
      for (const Value& line : aHLinie.arr().items)
        aEle.arr().items.push_back(
            Value("HLINIE {" + textOf(line) + "," + std::to_string(start) + "," + std::to_string(p) + "}"));
    start = p;
  }
}

Value Projekt_ElementDef(const Value&, const Value&, const Value& aProjINI, long long nTabPos, const Value& aEleIn,
                         const Value& aPosSize, bool okFesteSchrift, bool okBrowserSpalten, const Value& aRaster,
                         const Value& aHLinie, const Value& nVLinie) {
  Value own = sectionAt(aProjINI, nTabPos);
  if (!own.isArray() || !aEleIn.isArray()) return Value::newArray();
  Expansion x{aProjINI, textOf(at(own, 1)), okBrowserSpalten, deepCopy(own)};
  // 1. The template: the static's section without its row keys.
  for (Value& line : x.tpl.arr().items) {
    std::string u = upperAscii(textOf(line));
    std::string head = u.substr(0, 10);
    if (u.starts_with("B-MEMBER") || u.starts_with("SORT-CAPTION") || head.find("LINIE") != std::string::npos ||
        head.find("ZOOM") != std::string::npos)
      line = Value("");
  }
  x.posCaption = lineOf(x.tpl, "CAPTION");
  x.posPossize = lineOf(x.tpl, "POSSIZE");
  x.posObjekt = lineOf(x.tpl, "OBJEKT");
  x.posAusrichtung = lineOf(x.tpl, "AUSRICHTUNG");
  // 2. The row height.
  double h = 0, cw = 0, ch = 0, px = 0, py = 0;
  gui::readPair(at(aPosSize, 2), px, h);
  (void)py;
  const bool half = textOf(at(aPosSize, 3)).find('$') != std::string::npos;
  if (half && gui::readPair(aRaster, cw, ch) && ch != 0) h = static_cast<double>(static_cast<long long>(h / ch * 0.5));
  x.height = numText(Value(h));
  if (x.posPossize) setLine(x.tpl, x.posPossize, "POSSIZE= {{0,0},{Lg," + x.height + "},\"/L/<-~\"}");
  if (x.posObjekt) setLine(x.tpl, x.posObjekt, textutil::replaceAll(textOf(at(x.tpl, x.posObjekt)), "#", ""));
  // 3. A separator after every cell.
  Value aEle = aEleIn;
  const double vLinie = nVLinie.isNumber() ? nVLinie.asDouble() : 0;
  if (vLinie > 0) {
    Value rebuilt = Value::newArray();
    for (const Value& e : aEleIn.arr().items) {
      if (!(e.isArray() || (e.isText() && !e.text().starts_with("V-LINIE")))) continue;
      rebuilt.arr().items.push_back(e);
      rebuilt.arr().items.push_back(Value("V-LINIE {" + numText(nVLinie) + "}"));
    }
    aEle = rebuilt;
  }
  // 4. Lines over the groups; 5. merged runs.
  if (length(aHLinie) > 0) Projekt_HLinieDef(aHLinie, aEle);
  if (okFesteSchrift && okBrowserSpalten && length(aHLinie) == 0 && vLinie == 0) mergeRuns(aEle);
  // 6. The cells.
  for (std::size_t n = 1; n <= length(aEle); ++n) x.cell(at(aEle, n), static_cast<long long>(n));
  return x.result;
}

void Projekt_ElementCopy(const Value& aEle, const Value& oProjekt, const Value& oObj) {
  auto form = forms::projektOf(oProjekt);
  if (!form || !aEle.isArray()) return;
  Value previous;
  long long p = 1;
  while (p <= static_cast<long long>(length(aEle))) {
    const long long before = p;
    Value built = forms::createObjekte(*form, aEle, p, oObj, previous);
    if (length(built) > 0) {
      Value dialoge = getMember(oProjekt, "aDialoge");
      if (dialoge.isArray()) dialoge.arr().items.push_back(built);
      previous = at(built, 1);
    }
    if (p <= before) p = before + 1;  // a section that consumed nothing is passed
  }
}

bool Projekt_CopyCreate_GetRubrik(long long nNr, const Value& aProjINI, const Value& aPara, Value& aReturn,
                                  Value& aLetzteRubrik, Value& cCopyRubrik) {
  Value names = at(aPara, 1);
  auto repeat = [&]() {
    if (!aLetzteRubrik.isArray()) return false;  // nothing taken before
    aReturn = deepCopy(aLetzteRubrik);
    return true;
  };
  std::string name;
  if (names.isArray()) {
    if (nNr > static_cast<long long>(length(names)) || !at(names, static_cast<std::size_t>(nNr)).isText()) return repeat();
    name = at(names, static_cast<std::size_t>(nNr)).text();
  } else {
    if (nNr > 1) return repeat();
    name = textOf(names);
  }
  cCopyRubrik = Value(name);
  std::size_t found = 0;
  for (std::size_t i = 1; i <= length(aProjINI) && !found; ++i)
    if (upperAscii(textOf(at(at(aProjINI, i), 1))) == name) found = i;
  if (!found) return false;
  aReturn = Value::array({deepCopy(at(aProjINI, found))});
  const std::string prefix = name + "-";
  for (std::size_t i = found + 1; i <= length(aProjINI); ++i) {
    Value s = at(aProjINI, i);
    if (textOf(at(s, 1)).substr(0, prefix.size()) != prefix) break;
    aReturn.arr().items.push_back(s);
  }
  aLetzteRubrik = deepCopy(aReturn);
  return true;
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_ElementDef) {
  using qx::lang::Value;
  long long pos = args[3].isNumber() ? args[3].asInt() : 0;
  return qx::builders::Projekt_ElementDef(args[0], args[1], args[2], pos, args[4], args[5], args[6].isTrue(),
                                          args[7].isTrue(), args[8], args[9], args[10]);
}
QX_FUNCTION(Projekt_HLinieDef) {
  if (args[0].isArray() && args[1].isArray()) qx::builders::Projekt_HLinieDef(args[0], args[1]);
  return qx::lang::Value();
}
QX_FUNCTION(Projekt_ElementCopy) {
  qx::builders::Projekt_ElementCopy(args[0], args[1], args[2]);
  return qx::lang::Value();
}
QX_FUNCTION(Projekt_CopyCreate_GetRubrik) {
  using qx::lang::Value;
  Value ret = args[3], last = args[4], name = args[5];
  bool ok = qx::builders::Projekt_CopyCreate_GetRubrik(args[0].isNumber() ? args[0].asInt() : 0, args[1], args[2], ret,
                                                       last, name);
  if (args.isByRef(3)) args.ref(3) = ret;
  if (args.isByRef(4)) args.ref(4) = last;
  if (args.isByRef(5)) args.ref(5) = name;
  return Value(ok);
}
