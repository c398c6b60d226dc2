/*
 * Expands a block description into numbered copies of a template and has the running form create
 * them one after the other. Each round picks the head name, collects its sections, fills the
 * placeholders from the counters and the form, creates the elements, and then measures the first
 * new element to decide whether and where another copy goes. The counters are private variables
 * shared by name with enclosing blocks, so they must be declared before the loop and advanced only
 * once a further copy is certain to be tried.
 */
#include "basics/masken/layout/copy.h"

#include <cctype>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using layout::itemOr;
using layout::Pair;
using layout::textOf;

namespace {

// Whole numbers are written without decimals, others in short form: 3 gives "3", 2.5 gives "2.5".
std::string numberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, v == static_cast<long long>(v) ? "%.0f" : "%g", v);
  return buf;
}

// A missing counter and one that holds no number both read as 0.
double counter(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isNumber() ? v.asDouble() : 0;
}

void setCounter(std::string_view name, double v) { lang::setVariable(name, layout::num(v)); }

// Unlike counter(), this tells a variable that is missing from one that holds 0 or nil.
bool exists(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v);
}

std::string sectionName(const Value& section) {
  const Value n = itemOr(section, 0);
  return n.isText() ? n.text() : std::string();
}

// The template: the head section and every later section "HEAD-...".
std::vector<Value> templateOf(const Value& ini, const std::string& head) {
  std::vector<Value> out;
  if (!ini.isArray()) return out;
  const std::string prefix = head + "-";
  for (const Value& s : ini.arr().items) {
    const std::string name = textutil::upperAscii(sectionName(s));
    // Sections before the head are skipped, even companions, because the prefix test starts once
    // the head is found. Section names are put in upper case but the head is not, so the head must
    // be given in upper case.
    if (out.empty() ? name == head : name.starts_with(prefix)) out.push_back(s);
  }
  return out;
}

// The TABPAGE entry of the deferred creation list for a page number.
Value tabEntry(const Value& form, double page) {
  const Value todo = layout::memberOr(form, "aToDo");
  if (!todo.isArray()) return Value();
  for (const Value& e : todo.arr().items) {
    const Value kind = itemOr(e, 0), nr = itemOr(e, 3);
    if (kind.isText() && kind.text() == "TABPAGE" && nr.isNumber() && nr.asDouble() == page) return e;
  }
  return Value();
}

// The values for one copy that do not come from the counters. A nil tab or an empty entryFields
// leaves the matching placeholders in the text.
struct Fill {
  std::string autoPos;
  Value tab;
  std::optional<double> entryFields;
};

// One line of a copy with its placeholders filled.
std::string fillLine(std::string line, const Fill& f) {
  // The two longer names must go first, since both contain "CopyNr": replaced the other way round,
  // "HCopyNr" in copy 1 would become "H1".
  line = textutil::replaceAll(line, "HCopyNr", numberText(counter("nHCopyNr")));
  line = textutil::replaceAll(line, "VCopyNr", numberText(counter("nVCopyNr")));
  line = textutil::replaceAll(line, "CopyNr", numberText(counter("nCopyNr")));
  if (f.entryFields) line = textutil::replaceAll(line, "EingabeFeldNr", numberText(*f.entryFields));
  line = textutil::replaceAll(line, "<AUTOPOS>", f.autoPos);
  if (f.tab.isArray()) {
    line = textutil::replaceAll(line, "<rubrik>", textOf(itemOr(f.tab, 2)));
    line = textutil::replaceAll(line, "<caption>", textOf(itemOr(f.tab, 4)));
    line = textutil::replaceAll(line, "<bedingung>", textOf(itemOr(f.tab, 5)));
    line = textutil::replaceAll(line, "<zuweisung>", textOf(itemOr(f.tab, 6)));
    line = textutil::replaceAll(line, "<ToolTipText>", textOf(itemOr(f.tab, 8)));
    const Value key = itemOr(f.tab, 9);
    if (key.isText()) {
      const Value code = lang::callFunction("PROJEKT_keyboard", {key});
      char buf[32];
      // The code is padded on the left to ten characters, so 13 becomes eight blanks and "13".
      std::snprintf(buf, sizeof buf, "%10.0f", code.isNumber() ? code.asDouble() : 0.0);
      line = textutil::replaceAll(line, "<key>", buf);
      line = textutil::replaceAll(line, "<var>", "VAR");
    } else {
      line = textutil::replaceAll(line, "<var>", "DEAKTIV");
    }
  }
  return line;
}

// A deep copy of the template with the copy's names and lines.
Value copyOf(const std::vector<Value>& sections, const std::string& head, const std::string& prefix, double nr,
             const Fill& f) {
  // Three digits are the least width, not a limit: 7 gives "007" and 1000 gives "1000".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03.0f", nr);
  Value copy = Value::newArray();
  for (const Value& s : sections) {
    Value c = Value::newArray();
    const std::string name = sectionName(s);
    // The number goes in between the head and the rest of the name. With prefix NEU and number 2,
    // ZEILE-TEXT becomes NEUZEILE002-TEXT.
    c.arr().items.emplace_back(prefix + name.substr(0, head.size()) + digits + name.substr(std::min(head.size(), name.size())));
    for (std::size_t i = 1; i < s.arr().items.size(); ++i) {
      const Value& line = s.arr().items[i];
      c.arr().items.push_back(line.isText() ? Value(fillLine(line.text(), f)) : line);
    }
    copy.arr().items.push_back(c);
  }
  return copy;
}

}  // namespace

Value Projekt_CopyCreate(double nCopyArt, const Value& cMacro, const Value& aParentSize, const Value& oParent,
                         bool okTabPage, const Value& aSchrift, Value* nAnzDisplay, const Value& aProjINI,
                         const Value& lAlleObjekte) {
  const Value form = layout::runningForm();
  const int kind = nCopyArt == 0 ? 0 : nCopyArt == 2 ? 2 : nCopyArt == 3 ? 3 : 1;
  const Value ini = aProjINI.isArray() ? aProjINI : layout::memberOr(form, "aProjINI");
  const Value all = lAlleObjekte.isNil() ? Value(true) : lAlleObjekte;
  Pair cell;
  layout::pairOf(aSchrift, cell);

  // The counters declared below end with this scope, on the early returns as well.
  lang::PrivateScope counters;
  if (kind == 0) {
    // An existing nVCopyNr means a column block encloses this row, so it and nCopyNr go on
    // counting while the row's own nHCopyNr restarts at 1. The other kinds do the same with the
    // two roles swapped.
    if (!exists("nVCopyNr")) {
      lang::declarePrivate("nVCopyNr", Value(1));
      lang::declarePrivate("nCopyNr", Value(1));
    }
    lang::declarePrivate("nHCopyNr", Value(1));
  } else {
    if (!exists("nHCopyNr")) {
      lang::declarePrivate("nHCopyNr", Value(1));
      lang::declarePrivate("nCopyNr", Value(1));
    }
    lang::declarePrivate("nVCopyNr", Value(1));
  }
  // Set before anything can fail, so that each early return reports 0 copies.
  if (nAnzDisplay) *nAnzDisplay = Value(0);

  const Value block = lang::eval(cMacro.isText() ? cMacro.textView() : std::string_view("{}"));
  const Value heads = itemOr(block, 0);
  const double wanted = itemOr(block, 1).isNumber() ? itemOr(block, 1).asDouble() : 0;
  const std::string prefix = textOf(itemOr(block, 2));

  std::string autoPos = kind == 0 ? "/L/O" : "|o";
  double copies = 1, anzH = 1, anzV = 1, firstY = 0;
  std::size_t headIndex = 1;
  std::string lastHead;
  std::vector<Value> sections;
  Value last;
  const Value emask = layout::memberOr(form, "oEmask");

  for (;;) {
    std::string head;
    if (heads.isArray()) {
      const double nr = counter("nCopyNr");
      // A number past the end of the name list keeps the last index used: {'A', 'B'} with four
      // copies gives A, B, B, B.
      if (nr >= 1 && nr <= static_cast<double>(heads.arr().items.size()) &&
          heads.arr().items[static_cast<std::size_t>(nr) - 1].isText())
        headIndex = static_cast<std::size_t>(nr);
      head = textOf(itemOr(heads, headIndex - 1));
    } else {
      head = textOf(heads);
    }
    if (head != lastHead || sections.empty()) {
      sections = templateOf(ini, head);
      if (sections.empty()) return Value();
      lastHead = head;
    }

    Fill fill{autoPos, okTabPage ? tabEntry(form, counter("nCopyNr")) : Value(), std::nullopt};
    if (emask.isObject()) {
      // Counted afresh for each copy, so entry fields added in the meantime are included.
      const Value fields = layout::memberOr(emask, "aeingabefelder");
      fill.entryFields = fields.isArray() ? static_cast<double>(fields.arr().items.size()) : 0.0;
    }
    const Value copy = copyOf(sections, head, prefix, counter("nCopyNr"), fill);

    // Wrapping blocks are measured before anything is created. The template's own font gives the
    // cell size: ten columns of 8 pixels need 80, so a parent 70 wide gets no copy.
    if ((kind == 2 || kind == 3) && copies == 1) {
      const Value first = itemOr(copy.arr().items[0], 0);
      Pair at, size, parent;
      const Value possize = INIFind(copy, first, "POSSIZE");
      layout::pairOf(itemOr(possize, 0), at);
      layout::pairOf(itemOr(possize, 1), size);
      const Value font = layout::call(form, "Schrift", {INIFind(copy, first, "SCHRIFT")});
      layout::pairOf(itemOr(font, 1), cell);
      layout::pairOf(aParentSize, parent);
      firstY = at.b;
      if (parent.b < (at.b + size.b) * cell.b || parent.a < (at.a + size.a) * cell.a) return Value();
    }

    const Value made = layout::call(form, "createObjekte", {copy, Value(1), oParent, last, all});
    // A copy that made no element still uses up its number and counts towards the wanted total,
    // but there is nothing to measure, so the room checks are skipped.
    if (!made.isArray() || made.arr().items.empty()) {
      if (copies >= wanted) break;
      if (kind == 0) setCounter("nHCopyNr", copies + 1);
      if (kind == 1) setCounter("nVCopyNr", copies + 1);
      setCounter("nCopyNr", counter("nCopyNr") + 1);
      ++copies;
      continue;
    }
    last = made.arr().items[0];
    const Pair p = layout::posOf(last), s = layout::sizeOf(last);
    Pair parent;
    layout::pairOf(aParentSize, parent);
    const double room = parent.a - (p.a + s.a);
    // The wanted count is tested after the creation, so a count of 0 still gives one copy.
    if (copies >= wanted) break;

    if (kind == 0) {
      // In a parent 300 wide with copies of 80, the third ends at 240. The 60 left are too few and
      // the row stops at three.
      if (room < s.a) break;
      setCounter("nHCopyNr", copies + 1);
      autoPos = "<<<";
    } else if (kind == 1) {
      // The y axis points up, so the next copy would lie at p.b - s.b. From y 4 with a height of
      // 16 that is -12, and the column ends.
      if (p.b - s.b < 0) break;
      setCounter("nVCopyNr", copies + 1);
    } else if (kind == 2) {
      if (room < s.a) {
        if (p.b - s.b < 0) break;
        autoPos = "|o";
      } else {
        autoPos = "<<<";
      }
    } else {
      if (room < s.a) {
        // A new row normally needs space for one more row below it plus the top margin firstY.
        // That is waived when the copies still missing fit into one row of anzH. With 9 wanted and
        // 4 a row, copy 8 at y 16 may wrap to y 0, because 8 >= 9 - 4.
        const bool lastRowFits = copies >= wanted - anzH && copies <= wanted && p.b - s.b >= 0;
        if (!lastRowFits && p.b - 2 * s.b - firstY * cell.b < 0) break;
        autoPos = "|o";
        ++anzV;
      } else {
        autoPos = "<<<";
      }
      // anzH grows only during the first row and so ends as the number of copies in a row.
      if (anzV == 1) ++anzH;
    }
    // Reached only when another copy follows, so after the loop nCopyNr holds the number of the
    // last copy tried.
    setCounter("nCopyNr", counter("nCopyNr") + 1);
    ++copies;
  }
  if (nAnzDisplay) *nAnzDisplay = layout::num(copies);
  return last;
}

QX_FUNCTION(Projekt_CopyCreate) {
  Value count;
  const bool byRef = args.isByRef(6);
  const Value r = Projekt_CopyCreate(args[0].isNumber() ? args[0].asDouble() : 1, args[1], args[2], args[3],
                                     args[4].isTrue(), args[5], &count, args[7], args[8]);
  // The count is written back only when the caller passed the seventh argument by reference.
  if (byRef) args.ref(6) = count;
  return r;
}

}  // namespace qx
