/*
 * Runs BildZiel over a table of pictures, areas and zoom settings and compares both sides of the
 * result.
 */
#include "basics/masken/classic/bild.h"

#include <gtest/gtest.h>

namespace qx::classic {
namespace {

TEST(PictureFit, ZoomBySmallerRatioWithTheSettingsLimits) {
  struct Fall {
    double w, h, fb, fh;
    const char* zoom;
    // First row: the ratios are 200/400 = 0.5 and 300/300 = 1; the smaller less 0.003 is 0.497,
    // giving 198.8 × 149.1.
    double eb, eh;
  } faelle[] = {
      {400, 300, 200, 300, "", 198.8, 149.1},
      {400, 300, 200, 300, "MIN", 400, 300},
      {50, 50, 100, 200, "", 99.85, 99.85},
      {50, 50, 100, 200, "MAX", 50, 50},
      {50, 50, 100, 200, "MIN", 99.85, 99.85},
      {1000, 1000, 5, 5, "", 4, 4},            // zoom 0.005 less 0.001
      {100000, 100000, 50, 50, "", 1, 1},      // zoom 0.0005: clamped, never zero
      {400, 300, 0, 0, "", 1, 1},              // an area of no size
  };
  for (const auto& c : faelle) {
    const BildGroesse g = BildZiel(c.w, c.h, {c.fb, c.fh}, c.zoom);
    // The tolerance absorbs floating-point rounding in the zoom.
    EXPECT_NEAR(g.breite, c.eb, 1e-9) << c.w << " " << c.fb << " " << c.zoom;
    EXPECT_NEAR(g.hoehe, c.eh, 1e-9) << c.w << " " << c.fb << " " << c.zoom;
  }
}

}  // namespace
}  // namespace qx::classic
