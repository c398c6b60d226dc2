// The record source of a search list (see navigation.h).
#include "basics/masken/suchliste/navigation.h"

#include <algorithm>
#include <cstdlib>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"

namespace qx::suchliste {

using lang::Value;

namespace {

constexpr long long kScrollGrenze = 200000;

using textutil::trim;

std::string upper(std::string_view s) { return textutil::upperAscii(s); }

}  // namespace

// ---- key range and condition ----------------------------------------------

Schluesselbereich Schluesselbereich::aus(const Value& a) {
  // Fewer than three entries, or an alias that is no text or blank, give the empty range, so the
  // list runs unnarrowed.
  Schluesselbereich b;
  if (!a.isArray() || a.arr().items.size() < 3) return b;
  const auto& it = a.arr().items;
  if (!it[0].isText() || trim(it[0].text()).empty()) return b;
  b.alias = trim(it[0].text());
  // An order that is no number becomes 0. begrenzt() is then false: the range keeps its alias but
  // does not narrow the list.
  b.order = it[1].isNumber() ? static_cast<int>(it[1].asInt()) : 0;
  b.wert = it[2];
  return b;
}

Value Schluesselbereich::alsArray() const {
  if (leer()) return Value::newArray();
  return Value::array({Value(alias), Value(order), wert});
}

std::string BedingungBauen(std::string_view cAlias, std::string_view cSatzBedingung) {
  std::string b = " ! EOF() .and. ! BOF() ";
  std::string c(cSatzBedingung);
  // On a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased and no ".and." follows. Leading blanks stay.
  c.erase(c.find_last_not_of(' ') + 1);
  if (!c.empty()) b += ".and." + c;
  return std::string(cAlias) + "-> (" + b + ")";
}

bool SchluesselNummernModus(table::WorkArea& area, std::string_view cParameter, std::string_view cpPara) {
  if (!area.filterText().empty()) return false;
  if (cParameter.find("SCROLL=off") != std::string_view::npos) return false;
  long long grenze = kScrollGrenze;
  const std::string up = upper(cpPara);
  const std::size_t at = up.find("SCROLL-OFF=");
  if (at != std::string::npos) {
    // The switch name is eleven characters long, hence + 11. The upper-cased copy serves the
    // search and has the same positions as cpPara. A value that is no number reads as 0, which
    // switches the limit off.
    const std::string zahl = std::string(cpPara.substr(at + 11, 6));
    grenze = std::atoll(trim(zahl).c_str());
  }
  return !(grenze > 0 && grenze < static_cast<long long>(area.lastRec()));
}

// ---- the object ----------------------------------------------------------------

Navigation::Navigation(std::string cAlias, std::string cBedingung)
    : alias_(std::move(cAlias)), bedingungText_(std::move(cBedingung)), bedingung_(lang::compile(bedingungText_)) {}

table::WorkArea& Navigation::area() const { return satz::areaOf(alias_, "MVSuche"); }

// Evaluates without selecting the work area, which works because BedingungBauen has put the alias
// in front of the text. The EOF and BOF tests in it make the condition fail past both ends of the
// table, and the skips rely on that to stop.
bool Navigation::haelt() const { return bedingung_->eval().isTrue(); }

template <class F>
auto Navigation::imBereich(F f) const {
  // Index keys and conditions may name fields without an alias, so they need the list's area
  // selected. The keeper lives until f has returned and then brings the previous selection back.
  table::KeepArea keep;
  table::selectArea(area().number());
  return f();
}

long long Navigation::schluesselNummer() const {
  // In the walking mode there is no key number: 1 stands in, and both index bounds come out as 1.
  return OrdKeyNo ? static_cast<long long>(area().keyNo()) : 1;
}

std::string Navigation::SeekWertErmitteln(std::string_view cSeekWert) const {
  table::WorkArea& a = area();
  if (a.order() == 0) return {};
  const std::string up = upper(cSeekWert);
  // An "=" alone is not enough: ">=", "<=" and joined conditions contain one too, but have no
  // single right-hand side that could serve as a seek value.
  if (cSeekWert.find('=') == std::string_view::npos || up.find(".AND.") != std::string::npos ||
      up.find(".OR.") != std::string::npos || up.find(">=") != std::string::npos ||
      up.find("<=") != std::string::npos) {
    const std::string key = a.orderKey();
    QxMsgBox("Bedingung falsch ! " + trim(cSeekWert));
    Value v = imBereich([&] { return lang::eval(key); });
    std::string t = v.isText() ? v.text() : satz::valueText(v);
    return t.substr(0, std::min<std::size_t>(2, t.size()));
  }
  const std::size_t eq = cSeekWert.find('=');
  // Skips one or two characters: for GRP == "B" the first "=" is at 4, so the value is read from
  // 6. The min below keeps the start within the text, as substr throws beyond its end.
  const std::size_t von = eq + (cSeekWert.find("==") != std::string_view::npos ? 2 : 1);
  const std::string rechts(cSeekWert.substr(std::min(von, cSeekWert.size())));
  Value v;
  const bool ok = imBereich([&] { return QxBefehlok(rechts, &v); });
  if (!ok) {
    QxMsgBox("Bedingung falsch ! " + trim(rechts));
    // This text is a valid seek value, so the range does narrow the list, to keys that begin with
    // it. A table without such keys gives an empty list.
    return "xxxxxx";
  }
  // A seek value that is no text (a numeric or date key) gives no key range:
  // the list then runs over the condition alone.
  return v.isText() ? v.text() : std::string();
}

// ---- bounds ------------------------------------------------------------------------

std::uint32_t Navigation::QxGetTop() {
  table::WorkArea& a = area();
  if (!aSeek.begrenzt()) {
    a.goTop();
  } else {
    // The order set here stays active; the later skips and key numbers follow it.
    a.setOrder(aSeek.order);
    a.seek(aSeek.wert);
  }
  if (haelt()) {
    nIndexTop = schluesselNummer();
    nRecnoTop = a.recno();
  } else {
    // A top record of 0 is the mark of an empty list. QxGetBottom, the skips, QxGoPos and
    // Sortierung test it before they move.
    nRecnoTop = 0;
    nIndexTop = 0;
  }
  return static_cast<std::uint32_t>(nRecnoTop);
}

std::uint32_t Navigation::QxGetBottom() {
  // Needs QxGetTop to have run first, since an empty list is recognised by its nRecnoTop.
  table::WorkArea& a = area();
  if (nRecnoTop == 0) {
    nRecnoBottom = 0;
    nIndexBottom = 0;
    return 0;
  }
  std::string wert = aSeek.begrenzt() ? aSeek.wert.text() : std::string();
  if (wert.empty() || static_cast<unsigned char>(wert.back()) == 255) {
    // No range, or a seek value without a following key: the end of the order.
    a.goBottom();
  } else {
    // Raising the last byte gives the first value behind the range: "B" becomes "C", the soft seek
    // lands on the first C record, and one step back is the last B record. If nothing follows, the
    // seek ends at end of file and the last record of the order is the bound. Byte 255 cannot be
    // raised, hence the test above.
    wert.back() = static_cast<char>(static_cast<unsigned char>(wert.back()) + 1);
    const int vorher = a.setOrder(aSeek.order);
    a.seek(Value(wert), true);
    a.setOrder(vorher);
    if (a.eof()) a.goBottom();
    else a.skip(-1);
  }
  nIndexBottom = schluesselNummer();
  nRecnoBottom = a.recno();
  return static_cast<std::uint32_t>(nRecnoBottom);
}

void Navigation::QxGoTop() {
  // In an empty list the bound is 0, and going to record 0 leaves the area at end of file.
  area().goTo(static_cast<std::uint32_t>(nRecnoTop));
  nRecno = nRecnoTop;
  nIndexRecno = nIndexTop;
}

void Navigation::QxGoBottom() {
  area().goTo(static_cast<std::uint32_t>(nRecnoBottom));
  nRecno = nRecnoBottom;
  nIndexRecno = nIndexBottom;
}

long long Navigation::QxGoPos(long long nPos) {
  if (nRecnoTop == 0) return 0;
  table::WorkArea& a = area();
  a.goTo(static_cast<std::uint32_t>(nRecnoTop));
  // Positions count from 1, the top record: position 6 is five steps below it.
  a.skip(nPos - 1);
  nRecno = a.recno();
  nIndexRecno = schluesselNummer();
  return nPos;
}

void Navigation::QxGoRecno(long long rec) {
  // While a sort is set the bounds are positions in asort; reading them anew here would overwrite
  // them with record numbers.
  if (!(cSort + cSortBeding).empty()) return;
  QxGetTop();
  QxGetBottom();
  table::WorkArea& a = area();
  // With rec 0 the area stays where QxGetBottom left it, on the last record of the range.
  if (rec > 0) a.goTo(static_cast<std::uint32_t>(rec));
  if (!haelt()) QxGoTop();
  nRecno = a.recno();
  nIndexRecno = schluesselNummer();
}

// ---- skips -----------------------------------------------------------------------------

long long Navigation::QxSkip(long long nSkip) {
  const long long akt = nIndexRecno;
  if (nRecnoTop == 0) return 0;
  table::WorkArea& a = area();
  a.skip(nSkip);
  if (haelt()) {
    nRecno = a.recno();
    nIndexRecno += nSkip;
    return nSkip;
  }
  if (nSkip < 1) {
    a.goTo(static_cast<std::uint32_t>(nRecnoTop));
    nRecno = nRecnoTop;
    nIndexRecno = nIndexTop;
    // The rows really moved come from the key numbers: from key 7 with the top at 4, a skip of -10
    // returns -3.
    return nIndexTop - akt;
  }
  a.goTo(static_cast<std::uint32_t>(nRecnoBottom));
  nRecno = nRecnoBottom;
  nIndexRecno = nIndexBottom;
  const long long d = nIndexBottom - akt;
  // From key 7 with the bottom at 10, a skip of 5 returns 3; on the bottom itself it returns 0. A
  // difference outside 1 to nSkip is reported as no move.
  return d > 0 && d <= nSkip ? d : 0;
}

long long Navigation::QxSkipO(long long nSkip) {
  table::WorkArea& a = area();
  const std::uint32_t start = a.recno();
  long long zz = 0;
  if (nRecnoTop == 0 || start == 0) return 0;
  a.skip(nSkip);
  if (haelt()) {
    nRecno = a.recno();
    nIndexRecno += nSkip;
    return nSkip;
  }
  // The jump missed, so the walk starts again from the old row. nRecno follows it and ends on the
  // last record that met the condition.
  a.goTo(start);
  if (nSkip > 0) {
    while (haelt() && !a.bof() && zz < nSkip) {
      nRecno = a.recno();
      a.skip(1);
      ++zz;
    }
    // The step onto the failing record was counted too. Three rows above the bottom, a skip of 5
    // takes four steps and reports 3.
    if (!haelt()) --zz;
  } else {
    const long long n = -nSkip;
    while (haelt() && !a.bof() && zz < n) {
      nRecno = a.recno();
      a.skip(-1);
      ++zz;
    }
    zz = haelt() && !a.bof() ? -zz : -(zz - 1);
    if (static_cast<long long>(start) == nRecno) zz = 0;
  }
  a.goTo(static_cast<std::uint32_t>(nRecno));
  return zz;
}

// ---- column sort --------------------------------------------------------------------------

void Navigation::Sortierung() {
  // Dropping the sort changes the hooks but leaves the bounds as positions in asort; QxGoRecno,
  // called with both sort texts empty, reads record bounds again.
  if ((cSort + cSortBeding).empty() || nRecnoTop == 0) {
    sortiert_ = false;
    return;
  }
  asort.clear();
  QxGetTop();
  table::WorkArea& a = area();
  // These three expressions run in whatever area is selected, so their fields need the alias, as
  // in PW->ORT.
  lang::ExprRef sortAusdruck = cSort.empty() ? nullptr : lang::compile(cSort);
  lang::ExprRef sortBedingung = cSortBeding.empty() ? nullptr : lang::compile(cSortBeding);
  lang::ExprRef fortschritt = cSortProgress.empty() ? nullptr : lang::compile(cSortProgress);
  // Starts on the top record left by QxGetTop and ends at the first record that fails the
  // condition.
  while (haelt()) {
    if (fortschritt) {
      Value v = fortschritt->eval();
      // Tested before the record is taken: a 1 ends the collection, and the rows gathered so far
      // become the list.
      if (v.isNumber() && v.asDouble() == 1) break;
    }
    if (!sortBedingung || sortBedingung->eval().isTrue())
      asort.emplace_back(a.recno(), sortAusdruck ? sortAusdruck->eval() : Value(""));
    a.skip(1);
  }
  // Ties keep the index order.
  if (sortAusdruck)
    std::stable_sort(asort.begin(), asort.end(),
                     [](const auto& x, const auto& y) { return lang::valueLess(x.second, y.second); });
  // From here the record and index members are positions in asort, counted from 1, not record
  // numbers. Seven rows give top 1 and bottom 7.
  nRecnoBottom = nIndexBottom = static_cast<long long>(asort.size());
  nRecno = nRecnoTop = nIndexTop = nIndexRecno = 1;
  sortiert_ = true;
  QxSortGoTop();
}

void Navigation::QxSortGoTop() {
  table::WorkArea& a = area();
  if (asort.empty()) {
    // An empty set stands at end of file, as the unsorted empty list does:
    // no record of the table can be taken for the user's choice.
    nRecnoTop = 0;
    a.goTo(0);
  } else {
    a.goTo(asort[static_cast<std::size_t>(nRecnoTop - 1)].first);
  }
  nRecno = nIndexRecno = nIndexTop = nRecnoTop;
}

void Navigation::QxSortGoBottom() {
  if (asort.empty()) {
    QxSortGoTop();
    return;
  }
  area().goTo(asort[static_cast<std::size_t>(nRecnoBottom - 1)].first);
  nRecno = nIndexRecno = nIndexBottom = nRecnoBottom;
}

long long Navigation::QxSortGoPos(long long nPos) {
  // A position outside the array moves nothing and returns 0.
  if (nPos < 1 || nPos > nRecnoBottom || asort.empty()) return 0;
  area().goTo(asort[static_cast<std::size_t>(nPos - 1)].first);
  nRecno = nIndexRecno = nPos;
  return nPos;
}

long long Navigation::QxSortSkip(long long nSkip) {
  if (nRecnoTop == 0 || asort.empty()) return 0;
  const long long t = nRecno + nSkip;
  long long moved;
  if (t < nRecnoTop) {
    moved = -(nRecno - nRecnoTop);
    nRecno = nRecnoTop;
  } else if (t <= nRecnoBottom) {
    nRecno = t;
    moved = nSkip;
  } else {
    // Clamped to the last row: from row 3 of 7 a skip of 10 moves 4.
    moved = nRecnoBottom - nRecno;
    nRecno = nRecnoBottom;
  }
  nIndexRecno = nRecno;
  area().goTo(asort[static_cast<std::size_t>(nRecno - 1)].first);
  return moved;
}

// ---- the browse's hooks ----------------------------------------------------------------------

long long Navigation::skip(long long n) {
  if (sortiert_) return QxSortSkip(n);
  return OrdKeyNo ? QxSkip(n) : QxSkipO(n);
}

void Navigation::goTop() {
  if (sortiert_) QxSortGoTop();
  else QxGoTop();
}

void Navigation::goBottom() {
  if (sortiert_) QxSortGoBottom();
  else QxGoBottom();
}

long long Navigation::goPos(long long n) { return sortiert_ ? QxSortGoPos(n) : QxGoPos(n); }

long long Navigation::physPos() const { return sortiert_ ? nRecno : static_cast<long long>(area().recno()); }

std::vector<std::uint32_t> Navigation::zeilenSaetze(int n) {
  std::vector<std::uint32_t> saetze{area().recno()};
  long long gegangen = 0;
  for (int i = 0; i < n; ++i) {
    // At the end skip(1) returns 0 and stays on the last row, so the steps counted are just those
    // to take back. On an empty list the result still holds one entry, the record number at end of
    // file.
    if (skip(1) != 1) break;
    ++gegangen;
    saetze.push_back(area().recno());
  }
  if (gegangen) skip(-gegangen);
  return saetze;
}

}  // namespace qx::suchliste
