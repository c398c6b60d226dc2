// The browser's record range: filter and positioning (both aware of the
// search-result view, whose field SNR names the record of the source table),
// the first and last record of the range, and the vertical scroll bar that
// maps positions to records.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

table::WorkArea* areaNamed(const Value& alias) {
  return alias.isText() && !alias.text().empty() ? table::areaByAlias(alias.text()) : nullptr;
}

// End of file: the last record, then one forward (in the area's order).
void toEof(table::WorkArea& a) {
  if (a.eof()) return;
  a.goBottom();
  a.skip(1);
}

bool validRecno(table::WorkArea& a, double n) { return n >= 1 && n <= a.lastRec(); }

// The source record a result row names (field SNR; 0 at end of file).
double resultRecno(table::WorkArea& a) {
  if (a.eof()) return 0;
  const int pos = a.fieldPos("SNR");
  return pos > 0 ? num(a.get(pos)) : 0;
}

// Puts the source table on the record the result row names.
void followResult(MVBrowser& b, table::WorkArea& result) {
  table::WorkArea* src = areaNamed(b.cSicAlias);
  if (!src) return;
  const double n = resultRecno(result);
  if (validRecno(*src, n))
    src->goTo(static_cast<std::uint32_t>(n));
  else
    toEof(*src);
}

// The seek text of the range: cSeek evaluated, "" without one.
std::string seekText(MVBrowser& b) {
  const std::string s = txt(b.cSeek);
  if (trim(s).empty()) return {};
  Value v = evalIn(txt(b.cAlias), s);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

table::WorkArea* MVBrowser::area() const { return areaNamed(cAlias); }

bool MVBrowser::atEof() {
  table::WorkArea* a = area();
  return !a || a->eof();
}
bool MVBrowser::atBof() {
  table::WorkArea* a = area();
  return !a || a->bof();
}
std::uint32_t MVBrowser::recno() {
  table::WorkArea* a = area();
  return a ? a->recno() : 0;
}
void MVBrowser::skip(std::int64_t n) {
  if (table::WorkArea* a = area()) a->skip(n);
}

bool MVBrowser::condition() {
  const std::string c = txt(cBedingung);
  if (c.empty()) return !atEof();
  return evalIn(txt(cAlias), c).isTrue();
}

Value MVBrowser::filterValue() {
  table::WorkArea* a = area();
  const std::string f = txt(cFilter);
  if (trim(f).empty()) return Value(a && !a->eof());
  if (xfinder.isTrue() && a) {
    table::WorkArea* src = areaNamed(cSicAlias);
    const double n = resultRecno(*a);
    if (!src || !validRecno(*src, n)) {
      if (src) toEof(*src);
      return Value(false);
    }
    src->goTo(static_cast<std::uint32_t>(n));
    lang::PrivateScope scope;
    lang::declarePrivate("nRecno", Value(n));
    Value v = evalIn(txt(cSicAlias), f);
    return v.isText() ? Value(true) : v;
  }
  Value v = evalIn(txt(cAlias), f);
  return v.isText() ? Value(true) : v;
}

bool MVBrowser::passes() {
  Value v = filterValue();
  return v.isTrue();
}

void MVBrowser::GoTo(const Value& nRecNo) {
  table::WorkArea* a = area();
  if (!a) return;
  if (validRecno(*a, num(nRecNo)))
    a->goTo(static_cast<std::uint32_t>(num(nRecNo)));
  else
    toEof(*a);
  if (xfinder.isTrue()) followResult(*this, *a);
}

void MVBrowser::SeekAnfang(bool okRefreshScrollbar) {
  table::WorkArea* a = area();
  if (!a) return;
  const std::string seek = seekText(*this);
  const int order = inum(nIndexOrder);
  a->setOrder(order);
  if (order > 0 && !seek.empty()) {
    a->seek(Value(seek), false);
  } else {
    const double go = keyNumber(*this, "GOTO");
    if (go == -1 && order > 0 && !xfinder.isTrue()) {
      a->seek(Value("!"), true);  // soft: the first key not below "!"
    } else if (go > 0) {
      GoTo(Value(go));
    } else if (seek.empty()) {
      a->goTop();
    }
  }
  nStartRecno = Value(static_cast<long long>(a->recno()));
  if (okRefreshScrollbar && oVScroll.isObject()) oVScroll_Range();
}

double MVBrowser::SeekEnde() {
  table::WorkArea* a = area();
  if (!a) return 0;
  const std::string seek = seekText(*this);
  int counter = 0;
  const int order = inum(nIndexOrder);
  // The range is the browser's: its order is set first, so the walk after
  // an order switch does not run in the order the table had before.
  a->setOrder(order);
  if (order > 0 && !seek.empty()) {
    // The last record whose key begins with the seek text: the raised text
    // sought softly, then one back.
    std::string raised = seek;
    raised.back() = static_cast<char>(static_cast<unsigned char>(raised.back()) + 1);
    a->seek(Value(raised), true);
    if (a->eof())
      a->goBottom();
    else
      a->skip(-1);
    while (!a->bof() && condition() && counter < kMaxBackSteps) {
      if (passes()) break;
      a->skip(-1);
      ++counter;
    }
  } else {
    a->goBottom();
    while (!a->bof() && counter < kMaxBackSteps) {
      if (condition() && passes()) break;
      ++counter;
      a->skip(-1);
    }
  }
  const bool found = counter < kMaxBackSteps && !a->bof() && condition() && passes();
  nEndeRecno = Value(found ? static_cast<long long>(a->recno()) : 0LL);
  return num(nEndeRecno);
}

double MVBrowser::oVScroll_Range() {
  table::WorkArea* a = area();
  if (!a) return 0;
  const std::uint32_t remembered = a->recno();
  const bool wasEof = a->eof();
  if (num(nMaxAnzVscroll) == 0) nMaxAnzVscroll = Value(a->engine().server ? 1000000 : 50000);
  if (member(oVScroll, "off").isTrue() || a->lastRec() > num(nMaxAnzVscroll)) {
    nVScrollGroesse = Value(3);
    callIfMethod(oVScroll, "setRange", {arr({Value(1), Value(3)})});
    return 3;
  }
  if (inum(nIndexOrder) > 0) {
    GoTo(nStartRecno);
    nVScrollStart = Value(Browser_GetOrdKey(cAlias, Value(0)));
    GoTo(nEndeRecno);
    nVScrollEnde = Value(Browser_GetOrdKey(cAlias, Value(0)));
  } else {
    nVScrollStart = nStartRecno;
    nVScrollEnde = nEndeRecno;
  }
  nVScrollGroesse = Value(num(nVScrollEnde) - num(nVScrollStart) + 1);
  GoTo(Value(wasEof ? 0 : static_cast<long long>(remembered)));
  callIfMethod(oVScroll, "setRange", {arr({Value(1), nVScrollGroesse})});
  return num(nVScrollGroesse);
}

double MVBrowser::oVScroll_CurrentPos() {
  if (num(nVScrollGroesse) == 3) return 2;
  if (inum(nIndexOrder) > 0) return Browser_GetOrdKey(cAlias, Value(num(nVScrollStart) - 1));
  return recno();
}

int MVBrowser::oVScroll_Go(double nSkip) {
  const int nMax = inum(nMaxCursorZeilen);
  if (num(nVScrollGroesse) == 3) return 0;
  GoTo(nStartRecno);
  skip(static_cast<std::int64_t>(nSkip) - 1);
  const std::uint32_t target = recno();
  int nPos = 0;
  for (int r = 1; r <= static_cast<int>(len(aDaten)); ++r)
    if (rowRecno(r) == target) {
      nPos = r;
      break;
    }
  if (nSkip <= 1) {
    load(Value(key::kHome), 0);
  } else if (nSkip == num(nVScrollGroesse)) {
    load(Value(key::kEnd), 0);
  } else if (nPos == 0 || nPos > nMax) {
    GoTo(nStartRecno);
    // The page grid counted from the first record of the range.  A position
    // on a multiple of the page size is the last row of the page before, so
    // the page is computed from position - 1.
    const std::int64_t page = nMax > 0 ? (static_cast<std::int64_t>(nSkip) - 1) / nMax * nMax : 0;
    nPos = static_cast<int>(static_cast<std::int64_t>(nSkip) - page);
    skip(page);
    load(Value(kPosition), 0);
    if (nPos > stopRow()) nPos = stopRow();
    CursorNavigation(Value(kPosition), arr({Value(nPos == 0 ? 1 : nPos), Value(0)}), Value(0));
  } else {
    CursorNavigation(Value(kPosition), arr({Value(nPos), Value(0)}), Value(0));
  }
  return 0;
}

double Browser_GetOrdKey(const Value& cAlias, const Value& nMinus) {
  table::WorkArea* a = areaNamed(cAlias);
  if (!a) return 0;
  const double key = a->order() > 0 ? static_cast<double>(a->keyNo()) : (a->eof() ? 0 : a->recno());
  const double d = key - num(nMinus);
  return d < 0 ? 0 : d;
}

}  // namespace qx::browser
