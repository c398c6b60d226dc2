// Fitting a picture into the picture area of a classic mask.
#pragma once

#include <string_view>

namespace qx::classic {

struct BildGroesse {
  double breite = 0, hoehe = 0;
};

// The target size of a picture whose frame needs w × h pixels in an area of
// flaeche: zoomed by the smaller of the two ratios, less 0.003 (0.001 below
// 0.008); shrinking is left out when the setting PARAMETER/BILD-ZOOM holds
// "MIN", enlarging when it holds "MAX".  A picture far larger than its area
// still gets at least one pixel each way: the zoom never reaches 0.
BildGroesse BildZiel(double w, double h, BildGroesse flaeche, std::string_view bildZoom);

}  // namespace qx::classic
