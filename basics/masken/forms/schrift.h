// The font table of the forms and the global settings mask QXPROJEKT.MSK.
//
// All positions of a form count in character cells of its current font.  The
// fonts are numbered: number n is entry n of FONT-TABELLE in section
// PARAMETER of the settings mask, which the public AP_Projekt holds once per
// program instance.  An entry:
//
//   field  content
//   1      font text: point size "." face, e.g. "10.Fixedsys"
//   2      the cell {width, height} in pixels; nil until measured
//   3      .T.: fixed-width font, the measured width is the cell width;
//          .F.: the width is widened by INT(width * 0.4)
//   4      font reached by a step "-"      5  by a step "-1"
//   6      font reached by a step "+1"     7  by a step "+"
//   8      optional: an expression naming a substitute entry by its font text
//
// The default table is {{"10.Fixedsys", nil, .T., 1, 1}}.  A step whose field
// the entry lacks stays on the current font.
//
// Measuring a font needs the window layer: it installs a FontMeasurer.
// Without one no cell is measured and field 2 stays nil.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

inline constexpr std::string_view kSettingsMask = "QXPROJEKT.MSK";

// What the window layer tells of a font it created from a font text: its
// average character width and height in pixels, and the font object itself,
// which a substitute expression may read as the private oFont.
struct FontMetrics {
  int width = 0;
  int height = 0;
  Value font;
};
using FontMeasurer = std::function<std::optional<FontMetrics>(std::string_view fontText)>;
// Installs the measurer (nullptr: none).
void setFontMeasurer(FontMeasurer measurer);

// The default font table and the defaults of the settings mask's keys.
Value defaultFontTable();

// Loads QXPROJEKT.MSK into the public AP_Projekt unless it exists, setting
// EMASK-FELD-FARBE and BROWSER-INVERT to their defaults when they are no
// arrays; with fontDefault also FONT-TABELLE when it has no entries.  True
// when this call loaded it.
bool loadSettingsMask(bool fontDefault);

// A setting of the settings mask that depends on the screen kind (section
// PARAMETER).  Without a form variant (start switch /MSKFORM=) the key alone:
// a blank entry gives the default, an entry evaluating to nil the default
// when one is given.  With a variant: key + "-" + variant, then key + "-" +
// the variant's mode (section MODUS), then the key; an empty result (nil,
// blank, 0, .F., {}) gives the default.  The key "MODUS" gives the variant's
// mode; an empty key without a default the variant itself.  Without a
// default, "" stands for it.
Value QxProjekt_Touch(std::string_view key, const std::optional<Value>& fallback = std::nullopt);

// Measures the cell of entry nFontNr (1-based, in range) of the table, in
// place, and stores the table into AP_Projekt when a font was opened.
void Projekt_GetFontInfo(int nFontNr, const Value& aFont);

// The font-table entry of a font number, a step text ("+1", "+", "-1", "-")
// or nil (the current font).  Brings current into the table's range.
Value Schrift(int& current, const Value& xSchrift);

}  // namespace qx::forms
