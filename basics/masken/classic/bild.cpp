#include "basics/masken/classic/bild.h"

#include <algorithm>

namespace qx::classic {

BildGroesse BildZiel(double w, double h, BildGroesse flaeche, std::string_view bildZoom) {
  if (w <= 0 || h <= 0) return {w, h};
  double zoom = std::min(flaeche.breite / w, flaeche.hoehe / h);
  zoom -= zoom < 0.008 ? 0.001 : 0.003;
  const bool verkleinern = zoom < 1;
  if ((verkleinern && bildZoom.find("MIN") != std::string_view::npos) ||
      (!verkleinern && bildZoom.find("MAX") != std::string_view::npos))
    return {w, h};
  // An area of no size, or a picture thousands of times its size, would give
  // a zero or negative zoom.
  zoom = std::max(zoom, 0.0);
  return {std::max(w * zoom, 1.0), std::max(h * zoom, 1.0)};
}

}  // namespace qx::classic
