/*
 * Turns colour codes into RGB values, compound font names into fixed cell sizes, border styles
 * into edge widths, drawing operations into text, and image headers into formats and sizes. Font
 * measuring runs from the name parser through the face tables, and text extents build on that
 * result. A resource number becomes a path, then the file's bytes, then an image size. The
 * resource folder is the one mutable state shared between calls, and a mutex guards it; the rest
 * works from arguments and constant tables.
 */
#include "platform/gui/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/lang/registry.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::gui {

// ---- colours ---------------------------------------------------------------

namespace {

const Rgb kPalette[16] = {
    {255, 255, 255}, {0, 0, 255},   {255, 0, 0},   {255, 0, 255}, {0, 255, 0},    {0, 255, 255},
    {255, 255, 0},   {0, 0, 0},     {128, 128, 128}, {0, 0, 128}, {128, 0, 0},    {128, 0, 128},
    {0, 128, 0},     {0, 128, 128}, {128, 128, 0}, {192, 192, 192}};

// System colours -10..-58 in the headless backend (the Qt backend maps the
// roles onto its palette).  Roles: -10 scroll bar, -11 help text, -12 help
// background, -17 window text, -20 window background, -21 menu, -32/-33
// highlight background/foreground, -34 dialog background, -47 entry field.
Rgb systemColour(long code) {
  switch (code) {
    case -11: return {0, 0, 0};
    case -12: return {255, 255, 225};
    case -17: return {0, 0, 0};
    case -20: return {255, 255, 255};
    case -21: return {240, 240, 240};
    case -32: return {0, 120, 215};
    case -33: return {255, 255, 255};
    case -34: return {240, 240, 240};
    case -47: return {255, 255, 255};
    // In-range codes without a case of their own, such as -10, end here as light grey.
    default: return {192, 192, 192};
  }
}

}  // namespace

long makeRgbCode(int r, int g, int b) noexcept {
  // Clamping keeps a channel from carrying into its neighbour: (300, -5, 16) is stored as 255, 0,
  // 16.
  auto c = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return kRgbBase + c(r) + 256L * c(g) + 65536L * c(b);
}

std::optional<Rgb> colourOf(long code) noexcept {
  if (code >= 0 && code <= 15) return kPalette[code];
  if (code == -1) return Rgb{0, 0, 0};
  if (code == -2) return Rgb{255, 255, 255};
  if (code <= -10 && code >= -58) return systemColour(code);
  // The base sets just bit 24, above the three channels, so the masks below work without
  // subtracting it first.
  if (code >= kRgbBase && code < kRgbBase + 0x1000000)
    return Rgb{int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF)};
  // The transparent code -255 ends here because it lies below -58, as do unassigned codes such as
  // 16.
  return std::nullopt;
}

// ---- fonts -------------------------------------------------------------------

namespace {

struct Face {
  const char* name;
  const char* alias;
  double widthPerPixel;   // average width / pixel size
  double heightPerPixel;  // line height / pixel size
  bool fixed;
};

// Faces the forms name, the Linux face each maps to, and the proportions the
// headless metrics use (pixel size = points x 96 / 72).
const Face kFaces[] = {
    {"Fixedsys", "DejaVu Sans Mono", 0.6, 1.17, true},
    {"Courier New", "Liberation Mono", 0.6, 1.14, true},
    {"Courier", "Liberation Mono", 0.6, 1.14, true},
    {"Lucida Console", "DejaVu Sans Mono", 0.6, 1.17, true},
    {"Arial", "Liberation Sans", 0.45, 1.15, false},
    {"MS Sans Serif", "Liberation Sans", 0.45, 1.15, false},
    {"Helv", "Liberation Sans", 0.45, 1.15, false},
    {"Times New Roman", "Liberation Serif", 0.42, 1.15, false},
    {"Tahoma", "DejaVu Sans", 0.47, 1.17, false},
    {"Verdana", "DejaVu Sans", 0.52, 1.17, false},
    {"Calibri", "Carlito", 0.42, 1.22, false},
};

// Fixedsys is a bitmap face of fixed cells: 8 x 15 at its usual sizes.
struct FixedCell {
  int pointSize, width, height;
};
// Must stay in ascending point size; fontMetrics relies on that order when it picks a cell.
const FixedCell kFixedsys[] = {{8, 6, 12}, {9, 8, 15}, {10, 8, 15}, {11, 8, 15}, {12, 10, 18}, {14, 11, 21}};

// Returns a pointer into the static table, or null for an unlisted face; each caller supplies its
// own fallback.
const Face* findFace(const std::string& face) {
  for (const Face& f : kFaces)
    if (lang::namesEqual(f.name, face)) return &f;
  return nullptr;
}

}  // namespace

// Every early return leaves valid false, so callers must test it before using the other fields.
CompoundFont parseCompoundName(const std::string& compound) {
  CompoundFont s;
  std::size_t dot = compound.find('.');
  if (dot == std::string::npos || dot == 0) return s;
  // Checking for digits first keeps signs and stray letters away from atoi: "-8.Arial" and
  // "8a.Arial" are both invalid.
  for (std::size_t i = 0; i < dot; ++i)
    if (compound[i] < '0' || compound[i] > '9') return s;
  s.pointSize = std::atoi(compound.substr(0, dot).c_str());
  std::string rest = compound.substr(dot + 1);
  // Style words at the end: "Arial Bold Italic".
  for (;;) {
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    // Words come off the right until one is not a style. "10.Courier New Bold" loses "Bold", then
    // stops at "New", leaving the face "Courier New".
    std::size_t sp = rest.rfind(' ');
    // The last remaining word is the face even if it reads like a style, so "8.Bold" names a face
    // called "Bold".
    if (sp == std::string::npos) break;
    std::string word = rest.substr(sp + 1);
    if (lang::namesEqual(word, "Bold")) s.bold = true;
    else if (lang::namesEqual(word, "Italic")) s.italic = true;
    else if (lang::namesEqual(word, "Underline")) s.underline = true;
    else if (lang::namesEqual(word, "Strikeout")) s.strikeOut = true;
    else if (!lang::namesEqual(word, "Normal")) break;
    rest.erase(sp);
  }
  s.face = rest;
  s.valid = s.pointSize > 0 && !rest.empty();
  return s;
}

std::string faceAlias(const std::string& face) {
  const Face* f = findFace(face);
  return f ? f->alias : "DejaVu Sans";
}

FontMetrics fontMetrics(const std::string& compound) {
  CompoundFont s = parseCompoundName(compound);
  // An unusable name is measured as 8 point Helv: 10.67 pixels, giving a width of 4 and a height
  // of 13.
  if (!s.valid) s = parseCompoundName("8.Helv");
  FontMetrics m;
  if (lang::namesEqual(s.face, "Fixedsys")) {
    const FixedCell* best = &kFixedsys[0];
    // The last entry not above the requested size wins: 13 points uses the 12 point cell. Sizes
    // below 8 keep the first entry, and sizes above 14 the last.
    for (const FixedCell& c : kFixedsys)
      if (c.pointSize <= s.pointSize) best = &c;
    m.width = best->width + (s.bold ? 1 : 0);
    m.height = best->height;
    m.fixedPitch = true;
    return m;
  }
  const Face* f = findFace(s.face);
  static const Face kDefault{"", "DejaVu Sans", 0.47, 1.17, false};
  if (!f) f = &kDefault;
  double px = s.pointSize * kPixelsPerInch / 72.0;
  // The bold pixel is added before truncation, while the height rounds up. "12.Arial Bold" is 16
  // pixels: 7.2 + 1 gives width 8, and 18.4 gives height 19. The floor of 1 keeps tiny sizes from
  // yielding empty cells.
  m.width = std::max(1, static_cast<int>(px * f->widthPerPixel + (s.bold ? 1 : 0)));
  m.height = std::max(1, static_cast<int>(std::ceil(px * f->heightPerPixel)));
  m.fixedPitch = f->fixed;
  return m;
}

void textExtent(const std::string& compound, const std::string& text, int& w, int& h) {
  FontMetrics m = fontMetrics(compound);
  // Counts bytes, so a character encoded in several bytes widens the result by each of them; line
  // breaks do not add height.
  w = m.width * static_cast<int>(text.size());
  h = m.height;
}

// ---- frames --------------------------------------------------------------------

FrameMetrics frameMetrics(int border, bool titleBar, bool menuBar) {
  int edge;
  switch (border) {
    case 1: edge = 0; break;   // no frame
    case 2: edge = 2; break;   // raised
    case 3: edge = 2; break;   // recessed
    case 4: edge = 3; break;   // fixed dialog frame
    case 5: edge = 4; break;   // sizing frame
    case 6: case 7: case 8: edge = 1; break;   // thin lines
    case 9: case 10: edge = 2; break;          // boxes
    case 11: edge = 3; break;                  // thick box
    default: edge = 4; break;
  }
  // Bars add to the top edge alone: a sizing frame with both bars has a top of 4 + 23 + 20 = 47.
  FrameMetrics f{edge, edge, edge, edge};
  if (titleBar) f.top += kTitleBarHeight;
  if (menuBar) f.top += kMenuBarHeight;
  return f;
}

// ---- recorded drawing -------------------------------------------------------------

std::string DrawOp::toString() const {
  std::string s = kind;
  for (double c : coords) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 10.0 prints as "10", 0.1234567 as
    // "0.123457".
    std::snprintf(buf, sizeof buf, " %g", c);
    s += buf;
  }
  s += " colour=" + std::to_string(colour);
  if (fill) s += " fill=" + std::to_string(fill);
  if (!text.empty()) s += " \"" + text + "\"";
  return s;
}

// ---- images --------------------------------------------------------------------------

namespace {
// The casts stop bytes of 0x80 and above from sign-extending where char is signed. These readers
// do no bounds check; the caller must ensure the length.
unsigned be16(const std::string& b, std::size_t i) {
  return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned le16(const std::string& b, std::size_t i) {
  return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}
std::uint32_t be32(const std::string& b, std::size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }
std::int32_t le32(const std::string& b, std::size_t i) {
  return static_cast<std::int32_t>(le16(b, i) | (le16(b, i + 2) << 16));
}
}  // namespace

ImageInfo imageInfo(const std::string& b) {
  ImageInfo r;
  // Each branch first requires the bytes up to its last field: PNG reads through offset 23, GIF
  // through 9, BMP through 25.
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
    r = {ImageFormat::Png, static_cast<int>(be32(b, 16)), static_cast<int>(be32(b, 20))};
  } else if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
    r = {ImageFormat::Gif, static_cast<int>(le16(b, 6)), static_cast<int>(le16(b, 8))};
  } else if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // A negative BMP height means rows stored top to bottom, so the size is its magnitude: -40
    // reports 40.
    std::int32_t h = le32(b, 22);
    r = {ImageFormat::Bmp, static_cast<int>(le32(b, 18)), static_cast<int>(h < 0 ? -h : h)};
  } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
             static_cast<unsigned char>(b[1]) == 0xD8) {
    // JPEG: walk the segments to the first start-of-frame.
    std::size_t i = 2;
    // The bound covers the furthest read, the low width byte at i + 8.
    while (i + 9 < b.size()) {
      if (static_cast<unsigned char>(b[i]) != 0xFF) return {};
      unsigned m = static_cast<unsigned char>(b[i + 1]);
      // Extra 0xFF bytes may pad the space before a marker; step over them one at a time.
      if (m == 0xFF) { ++i; continue; }
      // C4, C8 and CC fall within this range but are not frame headers, so their bytes hold no
      // picture size.
      if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
        return {ImageFormat::Jpeg, static_cast<int>(be16(b, i + 7)), static_cast<int>(be16(b, i + 5))};
      // The stored length includes its own two bytes but not the marker's two: a length of 16
      // advances 18.
      i += 2 + be16(b, i + 2);
    }
    return {};
  }
  // A zero or negative size turns the whole PNG, GIF or BMP result into Unknown.
  if (r.width <= 0 || r.height <= 0) return {};
  return r;
}

const char* formatName(ImageFormat f) {
  switch (f) {
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Png: return "PNG";
    default: return "";
  }
}

bool readWholeFile(const std::string& windowsPath, std::string& bytes) {
  std::error_code ec;
  os::File f = os::File::open(windowsPath, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return false;
  std::int64_t n = f.size();
  // Refuses files above 256 MiB before allocating the buffer; the caller's bytes are still
  // unchanged here.
  if (n < 0 || n > (256LL << 20)) return false;
  bytes.assign(static_cast<std::size_t>(n), '\0');
  // A short read counts as failure, but by then bytes has been overwritten.
  return f.readAt(bytes.data(), bytes.size(), 0) == n;
}

bool writeWholeFile(const std::string& windowsPath, const std::string& bytes) {
  std::error_code ec;
  os::File f = os::File::open(windowsPath, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
  if (!f.isOpen()) return false;
  // The flush runs only after a complete write, and its failure fails the call too.
  return f.writeAt(bytes.data(), bytes.size(), 0) == static_cast<std::int64_t>(bytes.size()) && f.flush();
}

namespace {
std::mutex resourceMutex;
// Callers must hold resourceMutex while using the reference. The environment is read once, on the
// first call, and the string is never deleted, so it stays usable during static destruction.
std::string& resourceDir() {
  static auto* d = new std::string([] {
    const char* e = std::getenv("QX_GUI_RESOURCES");
    return std::string(e ? e : "");
  }());
  return *d;
}
}  // namespace

void setResourceDir(std::string windowsPath) {
  std::lock_guard lock(resourceMutex);
  resourceDir() = std::move(windowsPath);
}

std::string resourcePath(int number) {
  std::string dir;
  {
    // Copying under the lock lets the file checks below run without holding it.
    std::lock_guard lock(resourceMutex);
    dir = resourceDir();
  }
  if (dir.empty() || number <= 0) return {};
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  // The order sets precedence: with both 12.bmp and 12.png present, the .bmp is returned.
  for (const char* ext : {".bmp", ".png", ".gif", ".jpg"}) {
    std::string p = dir + std::to_string(number) + ext;
    if (os::exists(p)) return p;
  }
  return {};
}

ImageInfo resourceImage(int number) {
  std::string p = resourcePath(number), bytes;
  // No matching file and a failed read both give Unknown. The format comes from the bytes, not
  // from the extension that matched.
  if (p.empty() || !readWholeFile(p, bytes)) return {};
  return imageInfo(bytes);
}

}  // namespace qx::gui
