// Small readers and writers the accounting's sources share: a field of the
// current record and a variable of the calling program by name, a text cut
// or padded to a width, the blank test, the last key.
//
// Where copies of these behaved differently the difference has a name of
// its own and stays chosen at the call:
//   feld        a missing field reads as ""          feldStreng  it is the runtime error
//   geld        a missing field is the runtime error geldFallsDa it is passed over
//   leer        blanks only (as dBase TRIM())        leerWeiss   blanks, tabs, CR and LF
//   varText     another value is written out         textVar     it reads as ""
// A text written with `text` is cut to the field's width; `pad` cuts too.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

// ---- the current record's fields ---------------------------------------------

// A character field as stored; "" when the area has no such field or it is
// no text.
std::string feld(table::WorkArea& a, std::string_view name);
// The same, but a field the area does not have is the runtime error
// "Field does not exist" (for fields every version of the table has).
std::string feldStreng(table::WorkArea& a, std::string_view name);
// A number field; 0 when the area has no such field or it is no number.
double zahl(table::WorkArea& a, std::string_view name);
// A whole number kept as a number field or as digits in a character field
// (tables of older installations differ there, e.g. SVOR_LETZT of the
// system record); sonst when the area has no such field or it holds
// neither.
long long ganzzahl(table::WorkArea& a, std::string_view name, long long sonst);
// The same two by the field's position (1-based, as fieldPos gives it; 0,
// no such field: "" and 0).
std::string feldAn(table::WorkArea& a, int pos);
double zahlAn(table::WorkArea& a, int pos);
// A text into a character field, cut to the field's width; nothing when the
// area has no such field.
void text(table::WorkArea& a, std::string_view name, std::string_view s);
// The same by the field's position (0: nothing).
void textAn(table::WorkArea& a, int pos, std::string_view s);
// An amount rounded to the cent, as a 2-decimal number (never a negative zero).
lang::Value geldWert(double v);
// geldWert into a number field; a field the area does not have is the
// runtime error "Field does not exist".
void geld(table::WorkArea& a, std::string_view name, double v);
// The same by the field's position; at 0 (no such field) by its name, so
// that the missing field is that error.
void geldAn(table::WorkArea& a, int pos, std::string_view name, double v);
// geldWert into a number field; nothing when the area has no such field.
void geldFallsDa(table::WorkArea& a, std::string_view name, double v);

// ---- variables by name --------------------------------------------------------

// A variable as text: its text, another value as the record layer writes it
// (satz::valueText), "" when there is no such variable.
std::string varText(std::string_view name);
// A text variable; "" when there is none or it holds no text (a number or
// date is not written out, unlike varText).
std::string textVar(std::string_view name);
// A number variable; 0 when there is none or it holds no number.
double varZahl(std::string_view name);
// A logical variable; false when there is none or it holds no logical.
bool varWahr(std::string_view name);
// n_lkey, the last key, as a number (0 when unset).
int lkey();
// A variable's value; NIL when there is none.
lang::Value varWert(std::string_view name);
// Assigns the variable; declares it private when there is none.
void varSetzen(std::string_view name, const lang::Value& v);
// The company folder of the session: cQXLaufwerk + cQXVerzeichniss.
std::string firmaVerzeichnis();
// A value's text; "" for any other value.
std::string textVon(const lang::Value& v);

// ---- texts ----------------------------------------------------------------------

// Cut or padded with blanks to n characters.
std::string pad(std::string_view s, std::size_t n);
// Nothing but blanks (or empty).
bool leer(std::string_view s);
// Nothing but blanks, tabs, CR and LF (or empty).
bool leerWeiss(std::string_view s);

}  // namespace qx::fibu
