// The browser's generated mask sections.  A browser section carries a few
// BROWSER- keys; Browser_CreateMSK writes the standard sections of its parts
// as mask text from the template below, fills in the author's values and
// inserts the parsed sections behind the browser section, so the form's
// element pass builds them like hand-written ones:
//
//   <browser>-BEFEHLE               command bar (painted buttons), or DEAKTIV
//   <browser>-SCROLL                vertical scroll bar       -> oVScroll
//   <browser>-SCROLLUNTEN           horizontal scroll bar     -> oHScroll
//   <browser>-DISPLAY               display area              -> oDISPLAY
//   <browser>-DISPLAY-DATEN         data area (moved sideways)-> oDISPLAYDATEN
//   <browser>-DISPLAY-DATEN-KOPF    header row, or DEAKTIV    -> oKopfDaten
//   <browser>-DISPLAY-DATEN-POS     row template, repeated    -> aObjZeilen
//
// Placeholders, replaced in this order: %BROWSER%, %BEFEHLE%, %POS%,
// %KOPFSORT%, %KOPF%/%OKOPF%, %K1% (header height), then %1% (row height),
// %TOUCH%, %BROWSERNR% (touch mode only) and %AKTIV%.  The browser section
// itself gets a Sonstiges line with its helper lines |yRECHTS and |xFUSS.
#include <cstdio>

#include "basics/function/ini/ini.h"
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/lang/registry.h"

namespace qx::browser {

namespace {

// One array entry is one mask line, so a comma dropped between entries would silently join two of
// them. SCROLLUNTEN's PosSize and the header row's PosSize are single entries spread over several
// literals. In the latter, the literal must break after \xDC and \xDF, because the following b and
// e are hex digits and would be read as part of the escape.
constexpr const char* kTemplate[] = {
    "[%BROWSER%-BEFEHLE]",
    "OBJEKT      = \"%AKTIV%\"",
    "PosSize     = {{0,0},{0,0},\"|>xFUSS \"}  // |>yRECHTS",
    "GraTabPB    = %BEFEHLE%",
    "VAR          = Projekt_SetSonstigesPos(\"|xFUSS\")",
    "B-MEMBER    = \"oStaticBefehle\"",
    "",
    "",
    "[%BROWSER%-SCROLL]",
    "OBJEKT      = \"SCROLLBAR\"+if(%TOUCH%,\"TOUCH\",\"\")",
    "PosSize     = {{0,0},{0,0},\"|xFUSS |yRECHTS\"}",
    "B-MEMBER    = \"oVScroll\"",
    "",
    "",
    "[%BROWSER%-SCROLLUNTEN]",
    "OBJEKT      = \"SCROLLBAR\"+if(%TOUCH%,\"TOUCH\",\"\")",
    "Vertikal    = \"N\"",
    "PosSize     = if(%TOUCH%,{{0,0},{0,Browser_GetDotSchrift(5.4,0)},\"/D |xFUSS |>yRECHTS\"}, "
    "{{0,0},{0,19},\"/D |xFUSS |>yRECHTS\"} )",
    "B-MEMBER    = \"oHScroll\"",
    "PRUEF-LG    = \"%BROWSER%-DISPLAY-DATEN-KOPF\"",
    "",
    "[%BROWSER%-DISPLAY]",
    "PosSize     = {{0,0},{0,0},\"|>yRECHTS |xFUSS\"}",
    "B-MEMBER    = \"oDISPLAY\"",
    "POS-RECHTS  = \"%BROWSER%-\"+if(%TOUCH%,\"TOUCH\",\"SCROLLBAR\")",
    "POS-UNTEN-OHNE   = \"%BROWSER%-SCROLLUNTEN\"",
    "",
    "[%BROWSER%-DISPLAY-DATEN]",
    "PosSize     = {{0,0},{1000,100},\"/P~\"}",
    "B-MEMBER    = \"oDISPLAYDATEN\"",
    "",
    "[%BROWSER%-DISPLAY-DATEN-KOPF]",
    "OBJEKT      = \"%OKOPF%\"",
    "Ausrichtung = {1,5}",
    "PosSize     = {{0,0},{0,%K1%*if(%TOUCH%,1,1.3)},\"/O\"}   // \xDC"
    "berschrift um 30% gr\xF6\xDF"
    "er nicht Touch !",
    "Farbe       = 7",
    "%KOPFSORT%",
    "Caption     = %KOPF%",
    "",
    "B-MEMBER       = \"oKopfDaten\"",
    "",
    "[%BROWSER%-DISPLAY-DATEN-POS]",
    "OBJEKT      = \"STATIC#\"",
    "Ausrichtung = {1,5}",
    "PosSize     = {{0,0},{0,%1%},\"/O+\"}",
    "%KOPFSORT%",
    "Caption     = %POS%",
    "",
    "B-MEMBER       = \"aObjZeilen\"",
};

// The search goes on behind the inserted text, so a value that contains its own placeholder is not
// expanded again and cannot loop. Later passes do see inserted text: a %TOUCH% inside cBefehle or
// cPos is still replaced. The searched text must not be empty.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// Whole numbers are written without a decimal point, so 2.0 becomes "2". Others, such as 1.5, go
// through StrTrim, with %g as the fallback when that returns no text.
std::string numberText(double v) {
  if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
  Value t = lang::callFunction("StrTrim", {Value(v)});
  if (t.isText()) return t.text();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool touchMode() { return at(member(variable("oProjekt"), "aTouch"), 1).isTrue(); }

// Returns the seven sections as one text and hands the browser section's own extra line back
// through sonstiges. The template has no %BROWSERNR%, so that one can only arrive inside the
// caller's values. The %BROWSER% pass leaves it alone, since the closing percent sign does not
// match.
std::string browserMaskText(const Value& cRubrik, const Value& okBefehleAktiv, const Value& cBefehle,
                            const Value& cKopf, const Value& cPos, const Value& cKopfSort,
                            const Value& nBrowserPosHoehe, const Value& nBrowserNr, const Value& nBrowserKopfHoehe,
                            bool touch, double touchRowHeight, std::string& sonstiges) {
  std::string text = "\r\n";
  const std::size_t count = sizeof kTemplate / sizeof kTemplate[0];
  for (std::size_t i = 0; i < count; ++i) {
    text += kTemplate[i];
    if (i + 1 < count) text += "\r\n";
  }
  replaceAll(text, "%BROWSER%", txt(cRubrik));
  replaceAll(text, "%BEFEHLE%", txt(cBefehle));
  replaceAll(text, "%POS%", txt(cPos));
  // Header and row template share this line. Without a sort caption the placeholder leaves a blank
  // line in both sections.
  replaceAll(text, "%KOPFSORT%", txt(cKopfSort).empty() ? std::string() : "Sort-Caption = " + txt(cKopfSort));
  if (!txt(cKopf).empty()) {
    replaceAll(text, "%KOPF%", txt(cKopf));
    replaceAll(text, "%OKOPF%", "STATIC");
  } else {
    replaceAll(text, "%OKOPF%", "DEAKTIV");
    replaceAll(text, "%KOPF%", "");
  }
  double rowHeight = nBrowserPosHoehe.isNumber() ? num(nBrowserPosHoehe) : 1;
  double headHeight = num(nBrowserKopfHoehe);
  // A header height of 0 means the row height, but at most 2: rows of 3 give a header of 2, which
  // the template turns into 2.6 outside touch mode. This is settled before the touch minimum
  // raises the row height, so that minimum does not enlarge the header.
  if (headHeight == 0) headHeight = std::min(rowHeight, 2.0);
  replaceAll(text, "%K1%", numberText(headHeight));
  // Only a logical false switches the bar off; a value of another type leaves it on. An empty
  // cBefehle switches it off in any case.
  const bool bar = !txt(cBefehle).empty() && !(okBefehleAktiv.isLogical() && !okBefehleAktiv.isTrue());
  if (touch) {
    // The touch height is a lower limit: with 1.5, rows of 1 grow to 1.5 and rows of 3 stay at 3.
    rowHeight = std::max(rowHeight, touchRowHeight);
    replaceAll(text, "%1%", numberText(rowHeight));
    replaceAll(text, "%TOUCH%", ".t.");
    char nr[16];
    std::snprintf(nr, sizeof nr, "%2d", inum(nBrowserNr, 1));
    replaceAll(text, "%BROWSERNR%", nr);
    sonstiges = bar ? "Sonstiges = {{\"|yRECHTS\",5.4},{\"|xFUSS /VONUNTEN \",2.7}}"
                    : "Sonstiges = {{\"|yRECHTS \",5.4},{\"|xFUSS /VONUNTEN /D\",1}}";
  } else {
    replaceAll(text, "%1%", numberText(rowHeight));
    replaceAll(text, "%TOUCH%", ".f.");
    // The |yRECHTS values 19 and 5.4 repeat the horizontal bar's heights in SCROLLUNTEN for the
    // same mode, so change them together. The |xFUSS value depends on the command bar: 2.7 with
    // it, 1 without.
    sonstiges = bar ? "Sonstiges = {{\"|yRECHTS /D\",19},{\"|xFUSS /VONUNTEN \",2.7}}"
                    : "Sonstiges = {{\"|yRECHTS /D\",19},{\"|xFUSS /VONUNTEN /D\",1}}";
  }
  // Uses the same flag as the Sonstiges line, so the bar's section and the room at the foot agree.
  replaceAll(text, "%AKTIV%", bar ? "STATIC" : "DEAKTIV");
  return text;
}

}  // namespace

// Changes the caller's aProjINI in place and returns nothing; if it is not an array, nothing
// happens. nTabPos is the 1-based position of the browser section in it.
void Browser_CreateMSK(const Value& cRubrik, const Value& okBefehleAktiv, const Value& cBefehle, const Value& cKopf,
                       const Value& cPos, const Value& cKopfSort, const Value& aProjINI, const Value& nTabPos,
                       const Value& nBrowserPosHoehe, const Value& nBrowserNr, const Value& nBrowserKopfHoehe) {
  if (!aProjINI.isArray()) return;
  const bool touch = touchMode();
  double touchRow = 1;
  if (touch) {
    Value t = callIfThere("QxProjekt_Touch", {Value("BR-POS-HOEHE"), Value(1)});
    if (t.isNumber()) touchRow = num(t);
  }
  std::string sonstiges;
  const std::string text = browserMaskText(cRubrik, okBefehleAktiv, cBefehle, cKopf, cPos, cKopfSort,
                                           nBrowserPosHoehe, nBrowserNr, nBrowserKopfHoehe, touch, touchRow, sonstiges);
  // The 1-based position of the browser section is also the 0-based index just behind it. With
  // nTabPos 3 the Sonstiges line goes into item 2 and the new sections start at index 3.
  const std::size_t at0 = static_cast<std::size_t>(std::max(0, inum(nTabPos)));
  std::vector<Value>& sections = aProjINI.arr().items;
  // A section is {name, line, line, ...}: the line goes at its end.
  if (at0 >= 1 && at0 <= sections.size() && sections[at0 - 1].isArray())
    sections[at0 - 1].arr().items.push_back(Value(sonstiges));
  const Value parsed = INIRead(text);
  // A position past the end appends the sections, and 0 or less puts them at the front; in both
  // cases no section gets the Sonstiges line. Counting pos up keeps the sections in template
  // order.
  std::size_t pos = std::min(at0, sections.size());
  for (const Value& s : parsed.isArray() ? parsed.arr().items : std::vector<Value>{})
    sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(pos++), s);
}

void Browser_SetSize(const Value& oBr) {
  MVBrowser* b = browserOf(oBr);
  if (!b) return;
  const Value rows = childrenOf(b->oDisplayDaten);
  // The last cell of the last row is the measure for the whole data area. Without such a cell
  // nothing is resized.
  const Value lastRow = at(rows, len(rows));
  const Value cells = childrenOf(lastRow);
  const Value lastCell = at(cells, len(cells));
  if (!lastCell.isObject()) return;
  const Value pos = call(lastCell, "currentPos"), size = call(lastCell, "currentSize");
  // The gap is the free room right of the last cell. With a display 800 wide and a cell at 600
  // that is 120 wide, it is 80 and the width becomes 800. If the cells end at 900, the gap is held
  // at 0 and the width is 900, wider than the display.
  double gap = num(at(callIfMethod(b->oDisplay, "currentSize"), 1)) - num(at(pos, 1)) - num(at(size, 1));
  if (gap < 0) gap = 0;
  const double width = num(at(pos, 1)) + num(at(size, 1)) + gap;
  const Value dataSize = call(b->oDisplayDaten, "currentSize");
  call(b->oDisplayDaten, "setSize", {arr({Value(width), at(dataSize, 2)})});
  const Value form = variable("oProjekt");
  char gapText[32];
  std::snprintf(gapText, sizeof gapText, "%10.0f", gap);
  // The filler section: named after its element, placed behind "after".
  auto filler = [&](const Value& parent, const Value& named, const Value& after, const std::string& colour) {
    // For an element whose cRubrik is X the section is called [XLEER]. It takes the gap, rounded
    // to a whole number, as its width.
    std::string t = "[" + txt(member(named, "cRubrik")) + "LEER]\r\nOBJEKT=\"STATIC\"\r\nPOSSIZE= {{0,0},{" +
                    std::string(gapText) + ",0},\"/D<-\"}\r\n";
    if (!colour.empty()) t += "FARBE=" + colour + "\r\n";
    if (forms::obj::hasMethod(form, "createObjekte"))
      call(form, "createObjekte", {INIRead(t), Value(1), parent, after});
  };
  // Each row gets the common width and keeps its own height. A gap of 1 or less sets the width but
  // adds no filler.
  for (std::size_t i = 1; i <= len(b->aObjZeilen); ++i) {
    const Value row = at(b->aObjZeilen, i);
    const Value rs = call(row, "currentSize");
    call(row, "setSize", {arr({Value(width), at(rs, 2)})});
    if (gap > 1) filler(row, row, lastCell, "");
  }
  // The header row was made as wide as the data area was made (several
  // times the display, for sideways moves); it gets the rows' width.
  if (b->oKopfDaten.isObject() && forms::obj::hasMethod(b->oKopfDaten, "setSize")) {
    const Value ks = call(b->oKopfDaten, "currentSize");
    call(b->oKopfDaten, "setSize", {arr({Value(width), at(ks, 2)})});
  }
  if (gap < 2 || !b->oKopfDaten.isObject()) return;
  const Value heads = childrenOf(b->oKopfDaten);
  if (len(heads) == 0) return;
  std::string colour;
  // The first header cell that has a cMacroFarbe lends the filler its colour; if none has one, the
  // FARBE line is left out.
  for (std::size_t i = 1; i <= len(heads) && colour.empty(); ++i) colour = txt(member(at(heads, i), "cMacroFarbe"));
  const Value lastHead = at(heads, len(heads));
  // The filler belongs beside the last header cell, so it goes into that cell's parent; the header
  // row itself stands in when no parent object comes back.
  Value parent = callIfMethod(lastHead, "setParent");
  if (!parent.isObject()) parent = b->oKopfDaten;
  filler(parent, lastHead, lastHead, colour);
}

// Scales a size in character units by the two cell measures in element 2 of the form's Schrift
// result. With a cell of {8,16}, (5.4, 0) gives 43.2; the result is not rounded.
double Browser_GetDotSchrift(double nBreite, double nHoehe) {
  const Value form = variable("oProjekt");
  Value info = forms::obj::hasMethod(form, "Schrift") ? call(form, "Schrift") : Value();
  const Value cell = at(info, 2);
  return nBreite * num(at(cell, 1)) + nHoehe * num(at(cell, 2));
}

// Arguments are passed by position, and the result reaches the caller only through the array in
// args[6].
QX_FUNCTION(Browser_CreateMSK) {
  Browser_CreateMSK(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9],
                    args[10]);
  return Value();
}
QX_FUNCTION(Browser_SetSize) {
  Browser_SetSize(args[0]);
  return Value();
}
// The mask template calls this function by name in SCROLLUNTEN's PosSize, so renaming it means
// changing the template text too.
QX_FUNCTION(Browser_GetDotSchrift) { return Value(Browser_GetDotSchrift(num(args[0]), num(args[1]))); }
QX_FUNCTION(Browser_GetOrdKey) { return Value(Browser_GetOrdKey(args[0], args[1])); }

}  // namespace qx::browser
