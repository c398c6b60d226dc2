// The record source of a search list: which records of its work area the
// list shows and how it moves over them, without a window.
//
// A search list shows the records of one work area that satisfy its
// condition, in the active index order, narrowed to a key range {alias,
// order, seek value}.  It keeps the bounds of that range (top and bottom
// record, with their key numbers in the key-number mode) and its current
// row, and answers the browse's movement hooks: skip n rows, first row, last
// row, go to a scroll position.  Only the landing record of a move is tested
// against the condition, so opening and paging cost the same on a thousand
// records as on a million.
//
// Two ways of skipping: the key-number mode jumps n records and falls back
// on the bound when the landing record fails; the walking mode walks record
// by record when the landing record fails.  The walking mode serves
// filtered work areas, lists with "SCROLL=off" and tables larger than the
// scroll limit.
//
// A column sort replaces the record order by an array of {record number,
// sort value} built from the range (Sortierung); while it is active the
// movement hooks move over that array instead.
//
// Every table operation here runs on the list's work area, whatever work
// area is selected; the condition names its alias, so it tests that area.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/eval.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::suchliste {

// The key range of a list (aSeek): empty, or {alias, order number, seek value}.
struct Schluesselbereich {
  std::string alias;
  int order = 0;
  lang::Value wert;  // a text; anything else counts as no seek value

  bool leer() const { return alias.empty(); }
  // Does the range narrow the list?  (a seek value and an order to seek in)
  bool begrenzt() const { return !leer() && order > 0 && wert.isText() && !wert.text().empty(); }
  // From the array form {alias, order, value}; an empty range for anything else.
  static Schluesselbereich aus(const lang::Value& a);
  lang::Value alsArray() const;
};

// The list's condition bound to its alias: A + "-> (" + " ! EOF() .and. !
// BOF() " [+ ".and." + C] + ")".
std::string BedingungBauen(std::string_view cAlias, std::string_view cSatzBedingung);

// The navigation mode: false (walking) when the work area has a filter, the
// parameter string holds "SCROLL=off" (exact case), or the scroll limit
// ("SCROLL-OFF=" in the installation's switches, any case, the number in the
// six characters after "="; 200000 without it; 0 switches the test off) is
// smaller than the table's record count.
bool SchluesselNummernModus(table::WorkArea& area, std::string_view cParameter, std::string_view cpPara);

class Navigation {
 public:
  // REQUIRES: the work area of cAlias is open while the object is used.
  Navigation(std::string cAlias, std::string cBedingung);

  const std::string& alias() const { return alias_; }
  const std::string& bedingung() const { return bedingungText_; }
  table::WorkArea& area() const;

  // Does the condition hold on the work area's current record?
  bool haelt() const;

  // The seek value of a condition text (the condition record's text).  A
  // condition that is no plain equality is shown ("Bedingung falsch ! ")
  // and gives the first two characters of the current record's key; a
  // right-hand side that cannot be evaluated is shown and gives "xxxxxx".
  // "" without an active order.
  std::string SeekWertErmitteln(std::string_view cSeekWert) const;

  // ---- bounds and absolute moves -------------------------------------------
  std::uint32_t QxGetTop();
  std::uint32_t QxGetBottom();
  void QxGoTop();
  void QxGoBottom();
  long long QxGoPos(long long nPos);
  void QxGoRecno(long long nRecno);

  // ---- skips ------------------------------------------------------------------
  long long QxSkip(long long nSkip);
  long long QxSkipO(long long nSkip);

  // ---- column sort ------------------------------------------------------------
  // Builds the sorted set from the range (or binds the unsorted hooks when
  // there is neither sort nor sort condition, or nothing fits).
  void Sortierung();
  long long QxSortSkip(long long nSkip);
  void QxSortGoTop();
  void QxSortGoBottom();
  long long QxSortGoPos(long long nPos);

  // ---- the browse's hooks (dispatch on the mode and the sort) -----------------
  long long skip(long long n);
  void goTop();
  void goBottom();
  long long goPos(long long n);
  // Physical position, first, last and current scroll position.
  long long physPos() const;
  long long scrollErste() const { return OrdKeyNo ? 1 : 0; }
  long long scrollLetzte() const { return OrdKeyNo ? nIndexBottom - nIndexTop + 1 : 2; }
  long long scrollAktuell() const { return OrdKeyNo ? nIndexRecno - nIndexTop + 1 : 1; }

  bool sortiert() const { return sortiert_; }
  // Record numbers of the current row and the n rows after it (n >= 0), as
  // the list shows them; the list stays on its row.
  std::vector<std::uint32_t> zeilenSaetze(int n);

  // ---- state (named as the list object's members) ------------------------------
  Schluesselbereich aSeek;
  long long nRecnoTop = 1, nRecnoBottom = 1, nRecno = 0;
  long long nIndexTop = 0, nIndexBottom = 0, nIndexRecno = 0;
  bool OrdKeyNo = true;
  std::string cSort, cSortBeding, cSortProgress;
  std::vector<std::pair<std::uint32_t, lang::Value>> asort;

 private:
  long long schluesselNummer() const;
  // Runs f with the list's work area selected; the previous one comes back.
  template <class F>
  auto imBereich(F f) const;

  std::string alias_;
  std::string bedingungText_;
  lang::ExprRef bedingung_;
  bool sortiert_ = false;
};

}  // namespace qx::suchliste
