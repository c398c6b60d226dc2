/*
 * Builds a tab frame for an area, queues its pages for later creation and generates the header row
 * above them. Page definitions are turned into aToDo entries and visibility conditions first; then
 * header sections are appended to the form's section array if it has none of that name, and the
 * headers are created from them. The size of the last header then decides how much height is left
 * for the painted frame and the area inside it. The form's lists and aPosSize are changed in
 * place, so the order of these steps matters.
 */
#include "basics/masken/layout/tabpage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/literal.h"
#include "basics/masken/layout/copy.h"
#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx {

using lang::Value;
using layout::itemOr;
using layout::Pair;
using layout::textOf;

namespace {

// Removes brackets at any position, so "[SEITE2]" and "SEITE2" name the same page.
std::string withoutBrackets(std::string s) {
  std::erase(s, '[');
  std::erase(s, ']');
  return s;
}

// Index (0-based) of the section of that name, or -1.
long sectionIndex(const Value& ini, std::string_view name) {
  // Case does not matter here, and the first of several sections with the same name wins.
  if (!ini.isArray()) return -1;
  const std::string want = textutil::upperAscii(name);
  for (std::size_t i = 0; i < ini.arr().items.size(); ++i)
    if (textutil::upperAscii(textOf(itemOr(ini.arr().items[i], 0))) == want) return static_cast<long>(i);
  return -1;
}

// The first string becomes the section's name and the rest its lines.
Value section(std::initializer_list<std::string> lines) {
  Value s = Value::newArray();
  for (const std::string& l : lines) s.arr().items.emplace_back(l);
  return s;
}

// The form's creation walk reads the section array to its end as it grows
// and builds every section it reaches, but the sections appended here are
// templates for the header row (their placeholders are no expressions).  An
// ENDE section with no START after it ends the walk; one is appended before
// them unless the array already holds such a section.
void stopWalkBeforeAppending(const Value& ini) {
  // The last ENDE or START decides: START, ENDE needs nothing more, while ENDE, START gets a new
  // ENDE. A second call after sections were appended therefore adds no further ENDE, as long as no
  // START came in between.
  bool stopped = false;
  for (const Value& s : ini.arr().items) {
    const std::string name = textutil::upperAscii(textutil::trim(textOf(itemOr(s, 0))));
    if (name == "ENDE") stopped = true;
    if (name == "START") stopped = false;
  }
  if (!stopped) ini.arr().items.push_back(section({"ENDE"}));
}

// The two header sections of the painted or the plain variant.
void appendHeaderSections(const Value& ini, const std::string& head, bool painted, const Value& checkMark) {
  // Both variants put this call into the click action and the key entry. With head "KOPF" it reads
  // Projekt_RefreshObjekt("KOPF*"), so the pattern covers the numbered copies and their "-1"
  // parts.
  const std::string refresh = "Projekt_RefreshObjekt(\"" + head + "*\")";
  const std::string keyLine =
      "<var> = aadd(oProjekt:aKeyboard,{<key>,'{<zuweisung>,oProjekt:VerdeckteObjekte()," + refresh + "}'})";
  if (painted) {
    stopWalkBeforeAppending(ini);
    ini.arr().items.push_back(section({head, "OBJEKT=\"STATIC\"",
                                       "PosSize     = {{0,0},{len(\"<caption>\")+3,2.2},if(CopyNr=1,\"<-/O/d\",\"<-/d\"),{1,0,0,0}}",
                                       "Farbe       = 7"}));
    // The "-1" section carries the caption, the click action and the key entry; the section before
    // it is only the coloured base. The texts in angle brackets stay unresolved here and are
    // filled in for each copy.
    Value second = section({head + "-1", "OBJEKT=\"GRASTATIC\"",
                            "PosSize     = {{0,0},{len(\"<caption>\")+3,0},if(CopyNr=1,\"/L/O/d\",\"<- /d\"),{2,0,2,2}}",
                            ":cSetPosSize    ='if(<bedingung>,0,{{0,2},{0,-2},\"+\"})'", "xVAR         = oSelf:refresh()",
                            "GraStringAt  = {if(<bedingung>,1,10),\"<caption>\",{{0,-0.3},{0,0},\"/graH /graV\"}}",
                            "Graclick     = {<zuweisung>,oProjekt:VerdeckteObjekte()," + refresh + "}", keyLine});
    // These lines are added only when the first page's seventh item is text; they also register
    // the painted header in aAlleObjekte.
    if (checkMark.isText()) {
      second.arr().items.emplace_back("GraOk =" + checkMark.text());
      second.arr().items.emplace_back("<var> = aadd(oProjekt:aAlleobjekte,{\"<rubrik>TABPAGECopyNr\",oSelf})");
      second.arr().items.emplace_back("<var> = oSelf:refresh()");
    }
    ini.arr().items.push_back(second);
    return;
  }
  stopWalkBeforeAppending(ini);
  ini.arr().items.push_back(section({head, "OBJEKT=\"STATIC\"",
                                     "PosSize     = {{0,0},{len(\"<caption>\")+3,2},if(CopyNr=1,\"<-/O/d\",\"<-/d\"),{1,0,0,0}}",
                                     "Farbe = 7"}));
  ini.arr().items.push_back(section({head + "-1", "OBJEKT=\"STATIC\"", "Ausrichtung = {2,5}",
                                     "PosSize     = {{0,0},{len(\"<caption>\")+3,0},if(CopyNr=1,\"/L/O/d\",\"<- /d\"),{2,0,2,2}}",
                                     ":cSetPosSize    ='if(<bedingung>,0,{{0,2},{0,-2},\"+\"})'", "VAR         = oSelf:refresh()",
                                     "Farbe-Schrift = if(<bedingung>,1,10)", "Caption     = \"<caption>\"",
                                     ":ToolTipText= \"<ToolTipText>\"",
                                     ":lbClick = {|| <zuweisung>,oProjekt:VerdeckteObjekte()," + refresh + "}", keyLine}));
}

// Gives the block name and copy count as array text, with the count padded to ten places and no
// decimals, so three pages end in "         3}".
std::string blockText(const std::string& name, double count) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.0f", count);
  return "{\"" + name + "\"," + buf + "}";
}

Value copyBlock(const std::string& name, double count, const Value& parent) {
  return Projekt_CopyCreate(0, Value(blockText(name, count)), layout::call(parent, "currentSize"), parent, true,
                            Value(), nullptr, Value(), Value());
}

// Writes into the existing array, so everyone holding it sees the new numbers. A value that is not
// an array of at least two items is left alone.
void setPair(const Value& pairValue, double a, double b) {
  if (!pairValue.isArray() || pairValue.arr().items.size() < 2) return;
  pairValue.arr().items[0] = layout::num(a);
  pairValue.arr().items[1] = layout::num(b);
}

}  // namespace

Value Projekt_TabPage(const Value& oParent, const Value& oObj, const Value& aPosSize, const Value& cRubrik,
                      const Value&, const Value& nColorBG, const Value& aTabPage, const Value& nTabPos) {
  const Value form = layout::runningForm();
  Pair raster;
  layout::pairOf(layout::memberOr(form, "aRaster"), raster);
  const double ch = raster.b;
  const std::string rubric = textOf(cRubrik);
  Pair pos, size;
  layout::pairOf(itemOr(aPosSize, 0), pos);
  layout::pairOf(itemOr(aPosSize, 1), size);

  const Value frame = layout::borderlessArea("QxDialog", oParent, pos, size, rubric + "TABPAGE", nColorBG);
  layout::registerElement(form, rubric + "TABPAGE", frame);

  const Value ini = layout::memberOr(form, "aProjINI");
  const Value todo = layout::memberOr(form, "aToDo");
  const Value hidden = layout::memberOr(form, "aVerdeckteObjekte");
  // Used unless the definition starts with a text item, which then names the headers instead.
  std::string head = "TABPAGEKOPF";
  double pages = 0;
  Value firstPage;
  const std::vector<Value> items = aTabPage.isArray() ? aTabPage.arr().items : std::vector<Value>();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& e = items[i];
    if (e.isText() && i == 0) head = e.text();
    if (!e.isArray()) continue;
    // Counts only the page arrays, so a leading header name does not shift the numbering: {'KOPF',
    // {...}, {...}} gives pages 1 and 2.
    ++pages;
    if (firstPage.isNil()) firstPage = e;
    const std::string page = withoutBrackets(textOf(itemOr(e, 0)));
    const Value condition = itemOr(e, 2);
    if (todo.isArray())
      todo.arr().items.push_back(Value::array({Value("TABPAGE"), Value(page), Value(rubric), layout::num(pages),
                                               itemOr(e, 1), condition, itemOr(e, 3), frame,
                                               itemOr(e, 4).isText() ? itemOr(e, 4) : Value(""), itemOr(e, 5)}));
    // The page named like the area is the area itself. It already exists as oObj, so it goes
    // straight to the hidden objects list and its section is not rewritten.
    if (page == rubric) {
      if (hidden.isArray()) hidden.arr().items.push_back(Value::array({oObj, condition, Value(), Value(0)}));
      continue;
    }
    const long at = sectionIndex(ini, page);
    // nTabPos counts from 1 and sectionIndex from 0, hence the + 1. The section at nTabPos keeps
    // its lines.
    const bool own = nTabPos.isNumber() && at + 1 == static_cast<long>(nTabPos.asDouble());
    if (at < 0 || own) continue;
    // This reference points into the section array; nothing is appended to that array inside the
    // loop, so it stays valid.
    Value& first = ini.arr().items[static_cast<std::size_t>(at)];
    if (first.arr().items.size() < 2) continue;
    Value& line = first.arr().items[1];
    // Only the line right after the section name is looked at. "TABPAGE = .T." with condition n==2
    // becomes "VERDECKT=n==2"; on a later call that line no longer matches and stays as it is.
    if (line.isText() && textutil::upperAscii(line.text()).find("TABPAGE") != std::string::npos)
      line = Value("VERDECKT=" + textOf(condition));
  }

  // Sections already present under the header name are reused, so several tab areas can share one
  // set of headers. The first page's caption picks the variant for the whole row.
  if (sectionIndex(ini, head) < 0 && ini.isArray()) {
    const std::string caption = textOf(itemOr(firstPage, 1));
    const bool painted = caption.find('~') != std::string::npos || caption.find("; ") != std::string::npos;
    appendHeaderSections(ini, head, painted, itemOr(firstPage, 6));
  }

  // Must follow the section generation, since the block is created from the sections named head.
  // Its result supplies the measurements for everything below.
  const Value last = copyBlock(head, pages, frame);
  const Pair lastPos = layout::posOf(last), lastSize = layout::sizeOf(last);

  if (sectionIndex(ini, head + "RECHTS") >= 0 && last.isObject()) {
    const Pair frameSize = layout::sizeOf(frame);
    const std::string filler = layout::rubricOf(last) + "RECHTS";
    // Fills the rest of the row to the right of the last header. With a frame 400 wide and a last
    // header at x 100, 50 wide, the width is 400 - (100 + 50 + 4) = 246; a header 24 high gives a
    // height of 21.
    const Value place = Value::array(
        {layout::pair(0, 0), layout::pair(frameSize.a - (lastPos.a + lastSize.a + 4), lastSize.b - 3),
         Value("/D /R/O"), Value::array({Value(0), Value(0), layout::num(std::trunc(ch / 2)), Value(0)})});
    stopWalkBeforeAppending(ini);
    ini.arr().items.push_back(section({filler, "OBJEKT=\"STATIC\"", "PosSize = " + Array2Text(place), "Farbe = 6"}));
    const Value fillerElement = copyBlock(filler, 1, frame);
    if (fillerElement.isObject()) copyBlock(head + "RECHTS", 1, fillerElement);
  }

  size.b -= lastSize.b - 2;
  // aPosSize serves two purposes in turn. At this point it still holds the original position with
  // the reduced height, because its text goes into the rectangle painted next; the inner place may
  // be written only after that.
  setPair(itemOr(aPosSize, 1), size.a, size.b);
  lang::callFunction("Gra_Def", {frame, Value("GRARAHMEN"), Value("{2," + Array2Text(aPosSize) + "}"),
                                 layout::memberOr(frame, "drawingArea")});
  lang::callFunction("Obj_paint", {frame, Value(1), Value()});

  // With a cell height of 16, half is 8: the area starts at (8, 8), is 16 narrower than the frame
  // and 18 lower than the painted rectangle.
  const double half = std::trunc(ch / 2);
  setPair(itemOr(aPosSize, 0), half, half);
  setPair(itemOr(aPosSize, 1), size.a - ch, size.b - (half + 10));
  return frame;
}

QX_FUNCTION(Projekt_TabPage) {
  return Projekt_TabPage(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
