// What the painters of this folder share: reading command values, the
// presentation space behind a value, and the calls by name into the form
// services.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/presspace.h"
#include "platform/lang/value.h"

namespace qx::gra {

// The presentation space a value holds; nullptr for anything else.
gui::PresSpace* presSpaceOf(const lang::Value& v);

// Element i (1-based, as the records count) of an array; nil past its end
// or when v is no array.
const lang::Value& at(const lang::Value& v, std::size_t i);
// Sets element i (1-based), growing the array with nils; nothing when v is
// no array.
void put(const lang::Value& v, std::size_t i, lang::Value x);
std::size_t lengthOf(const lang::Value& v);

double numberOr(const lang::Value& v, double dflt);
std::string textOr(const lang::Value& v, std::string_view dflt = {});
bool contains(std::string_view text, std::string_view part);

// A geometry {{x, y}, {w, h}[, options]} read into numbers; false when it
// is not of that form.
struct Geometry {
  double x = 0, y = 0, w = 0, h = 0;
  std::string options;
};
bool readGeometry(const lang::Value& g, Geometry& out);

// The attribute array of command values: element 4 resized to 12 in place,
// or a new array of 12 nils stored there.
lang::Value attributeArray(const lang::Value& values);

// Hands the attribute array of a command (12 elements: 1 colour, 3 line
// width, 4 line type, 5 marker symbol, 9 and 10 text alignment) to the
// presentation space in the form of the family's attribute array; a text
// without a horizontal alignment is left-aligned.
void setAttributes(gui::PresSpace& s, gui::PresSpace::Family family, const lang::Value& A);

// Projekt_GraSetFont(ps, font, form) by name (the form services own it);
// nothing when it is not there.
void setFont(const lang::Value& ps, const lang::Value& font, const lang::Value& form);
// The running form, the private oProjekt; nil when none.
lang::Value runningForm();

// The value shown as text: a text itself, numbers, dates and logicals in
// their display form, anything else as its literal.
std::string displayText(const lang::Value& v);

}  // namespace qx::gra
