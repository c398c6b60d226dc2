// The character cell of a font: the window layer's side of the font table.
//
// The form runtime measures a font-table entry once (Projekt_GetFontInfo in
// forms/schrift.h) through the FontMeasurer it declares; this is that
// measurer: it opens a font object of the GUI layer ("GuiFont", created from
// the entry's font text such as "10.Fixedsys") and reports its width and
// height in pixels, with the object, which a substitute expression reads as
// the private oFont.  The cell arithmetic (40 per cent wider for fonts that
// are not fixed-width, a tenth of the height as spacing) stays with the
// form runtime.
#pragma once

#include <optional>
#include <string_view>

#include "basics/masken/forms/schrift.h"

namespace qx::builders {

// Opens the font and measures it; nothing when the GUI layer gives no font.
std::optional<forms::FontMetrics> measureFont(std::string_view fontText);

// Installs measureFont as the form runtime's measurer.
void installFontMeasurer();

}  // namespace qx::builders
