/*
 * Moves an entry field between condition states by changing the flags of a FeldZustand alone.
 * ZustandBeimErzeugen gives the first flags and BedingungAnwenden every later step; loading and
 * redrawing are only requested from the caller.
 */
#include "basics/masken/classic/bedingung.h"

namespace qx::classic {

namespace {

// The whole of a state the field moves into.
void setze(FeldZustand& f, int zustand) {
  f.zustand = zustand;
  f.editierbar = zustand == 0;
  f.rahmen = zustand != 1;
  f.aktiv = true;
  f.sichtbar = true;
}

}  // namespace

FeldZustand ZustandBeimErzeugen(int s) {
  FeldZustand f;
  f.zustand = s;
  f.editierbar = s != 1 && s != 2;
  f.rahmen = s != 1;
  return f;
}

BedingungsSchritt BedingungAnwenden(long long n, FeldZustand& f) {
  const int s = f.zustand;
  if (n == 0 && s == 0) return {true, false};
  if (n == 1 && s != 1) {
    setze(f, 1);
    return {false, true};
  }
  if (n == 0 && (s == 1 || s == 2)) {
    setze(f, 0);
    return {true, true};
  }
  if (n == 2 && (s == 0 || s == 1)) {
    setze(f, 2);
    return {true, true};
  }
  if (n == 2 && s == 2) return {true, false};
  if (n == 3) {
    f.zustand = 4;
    f.rahmen = false;
    f.editierbar = false;
    f.aktiv = false;
    return {false, true};
  }
  if (n == 4) {
    f.zustand = 4;
    f.sichtbar = false;
    return {false, false};
  }
  // Value 1 has already left state 4 further up. Here 2 leads to state 2, while 0 and unlisted
  // values such as 7 free the field.
  if (s == 4) {
    setze(f, n == 2 ? 2 : 0);
    return {true, true};
  }
  return {false, false};
}

}  // namespace qx::classic
