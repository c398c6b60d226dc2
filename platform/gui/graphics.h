// Colours, fonts and their fixed metrics, frame metrics, and the recorded
// drawing of presentation spaces.
//
// Colour codes (what parts keep and report):
//   0..15        palette: 0 white (background), 1 blue, 2 red, 3 pink, 4 green,
//                5 cyan, 6 yellow, 7 neutral (black), 8 dark grey, 9 dark blue,
//                10 dark red, 11 dark pink, 12 dark green, 13 dark cyan,
//                14 brown, 15 pale grey
//   -1 / -2      black / white;  -255 transparent (the parent shows through)
//   -10..-58     system colours (window, text, highlight ... roles)
//   >= 0x1000000 RGB: 0x1000000 + r + 256 g + 65536 b (never one of the above)
// Any other code is "no colour": it is kept and reported, and draws nothing.
//
// Fonts are compound names "size.face [style words]" ("10.Fixedsys",
// "8.Arial Bold").  Faces of the desktop the system was written for map to
// Linux faces; the headless metrics are a fixed table per face and size, so
// character cells never depend on installed fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx::gui {

// ---- colours ------------------------------------------------------------
struct Rgb {
  int r = 0, g = 0, b = 0;
};
inline constexpr long kRgbBase = 0x1000000;
inline constexpr long kTransparent = -255;
long makeRgbCode(int r, int g, int b) noexcept;
// The colour a code stands for; nullopt for transparent and "no colour".
std::optional<Rgb> colourOf(long code) noexcept;

// ---- fonts ----------------------------------------------------------------
struct CompoundFont {
  int pointSize = 0;
  std::string face;        // as written ("Fixedsys")
  bool bold = false, italic = false, underline = false, strikeOut = false;
  bool valid = false;
};
CompoundFont parseCompoundName(const std::string& compound);
// The Linux face a desktop face maps to ("Fixedsys" -> "DejaVu Sans Mono").
std::string faceAlias(const std::string& face);

struct FontMetrics {
  int width = 0;   // average character width in pixels
  int height = 0;  // line height in pixels
  bool fixedPitch = false;
};
// Metrics of a compound name from the fixed table (96 pixels per inch).
FontMetrics fontMetrics(const std::string& compound);
// Width and height of a text in a font (characters x average width).
void textExtent(const std::string& compound, const std::string& text, int& w, int& h);
inline constexpr int kPixelsPerInch = 96;

// ---- frames -------------------------------------------------------------
struct FrameMetrics {
  int left = 0, right = 0, bottom = 0, top = 0;  // top includes the title bar
};
inline constexpr int kTitleBarHeight = 23;
inline constexpr int kMenuBarHeight = 20;
// The frame of a window with this border style (1 none, 2 raised, 3 recessed,
// 4 fixed dialog frame, 5 sizing frame, 6-11 lines and boxes), with or
// without a title bar and a menu bar.
FrameMetrics frameMetrics(int border, bool titleBar, bool menuBar);

// ---- recorded drawing --------------------------------------------------
// One drawing operation as recorded: its kind, coordinates kept with their
// fractions, an optional text, and the colour and fill it used.
struct DrawOp {
  std::string kind;  // "box", "line", "arc", "polygon", "marker", "string", "bitmap", "focusrect"
  std::vector<double> coords;
  std::string text;
  long colour = 7;
  int fill = 0;  // boxes: 1 outline, 2 filled, 3 both
  // Strings: the alignment of the text to its point (horizontal 0 left,
  // 2 right, 6 centred); kept for the raster, not part of toString.
  int hAlign = 0;
  std::string toString() const;
};

// ---- images -------------------------------------------------------------
enum class ImageFormat { Unknown, Bmp, Gif, Jpeg, Png };
struct ImageInfo {
  ImageFormat format = ImageFormat::Unknown;
  int width = 0, height = 0;
};
// Reads the format and size from an image file's header (BMP, GIF, JPEG,
// PNG); format Unknown when the bytes are none of these or are cut short.
ImageInfo imageInfo(const std::string& bytes);
const char* formatName(ImageFormat f);
// Picture format codes of the bitmap save operation.
inline constexpr int kSaveBmp = 512, kSaveJpeg = 8192;

// Reads a whole file named by a Windows path; false when it cannot.
bool readWholeFile(const std::string& windowsPath, std::string& bytes);
bool writeWholeFile(const std::string& windowsPath, const std::string& bytes);

// Bitmaps and icons by resource number: the image file "<n>.bmp", ".png",
// ".gif" or ".jpg" in the resource folder (the environment variable
// QX_GUI_RESOURCES, or the one set here).
void setResourceDir(std::string windowsPath);
std::string resourcePath(int number);  // "" when there is none
ImageInfo resourceImage(int number);

}  // namespace qx::gui
