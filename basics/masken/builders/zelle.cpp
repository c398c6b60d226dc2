// The window layer's font measurer (see zelle.h).
#include "basics/masken/builders/zelle.h"

#include "basics/masken/builders/builder.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx::builders {

std::optional<forms::FontMetrics> measureFont(std::string_view fontText) {
  Value cls = lang::callFunction("GuiFont", {});
  Value font = callMethod(cls, "new");
  if (!font.isObject()) return std::nullopt;
  Value created = callMethod(font, "create", {Value(std::string(fontText))});
  // The object made by "new" is kept for reading; the result of create only tells whether the font
  // was opened.
  if (!created.isObject()) return std::nullopt;
  Value w = getMember(font, "width"), h = getMember(font, "height");
  // Without both sizes there is no measurement, rather than one with a zero.
  if (!w.isNumber() || !h.isNumber()) return std::nullopt;
  forms::FontMetrics m;
  m.width = static_cast<int>(w.asInt());
  m.height = static_cast<int>(h.asInt());
  m.font = font;
  return m;
}

// Entries measured before this call do not go through measureFont.
void installFontMeasurer() { forms::setFontMeasurer(measureFont); }

}  // namespace qx::builders
