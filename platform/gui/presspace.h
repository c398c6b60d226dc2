// Presentation spaces, font objects and bitmaps.
//
// A presentation space draws on a part (its window device).  Drawing between
// lock and unlock forms a bracket; unlock publishes the bracket's operations
// as the part's recorded drawing (so a part's operations are those of its
// last bracket).  Drawing outside a bracket adds to the part's operations at
// once.  Painting may happen at any time, not only in paint events.
//
// Attributes: a primitive draws in the later of the presentation space's
// colour (setColor) and its family's colour (line, area, marker, string);
// nil elements of an attribute array change nothing.  Attribute arrays:
//   line   {colour, width, type}
//   area   {colour, background colour, pattern}
//   marker {colour, symbol}
//   string {colour, background colour, horizontal alignment, vertical
//           alignment, direction}; horizontal 0 left, 2 right, 6 centred on
//           the point, which is on the text's base line
#pragma once

#include <string>
#include <vector>

#include "platform/gui/part.h"

namespace qx::gui {

class PresSpace : public lang::Object {
 public:
  enum Family { kLine, kArea, kMarker, kString, kFamilies };

  // Binds the space to a part (its window device); nil unbinds.
  void setDevice(const PartRef& p);
  PartRef device() const;
  void lock();
  void unlock();
  bool locked() const;

  void setColor(long fg);
  // Sets the family's attributes from an array; returns the previous ones.
  lang::Value setAttr(Family f, const lang::Value& attrs);
  lang::Value attr(Family f) const;
  void setFont(std::string compound);
  std::string font() const;

  void box(double x1, double y1, double x2, double y2, int fill);
  void line(double x1, double y1, double x2, double y2);
  // fill: 0 or 1 the outline (line colour), 2 filled, 3 outlined and filled
  // (area colour).
  void arc(double x, double y, double radius, int fill = 0);
  // A closed figure through the points {x1, y1, x2, y2, ...}, filled in the
  // area colour (a path's filled figure).
  void polygon(std::vector<double> points);
  void marker(double x, double y);
  void string(double x, double y, const std::string& text);
  void focusRect(double x1, double y1, double x2, double y2);
  void bitmap(const std::string& name, double x1, double y1, double x2, double y2);
  // The text's box in this space's font: {width, height}.
  void textBox(const std::string& text, int& w, int& h) const;

  std::vector<DrawOp> pending() const;

 private:
  long colourFor(Family f) const;
  void record(DrawOp op);

  mutable std::mutex mutex_;
  std::weak_ptr<Part> device_;
  bool locked_ = false;
  std::vector<DrawOp> ops_;
  long colour_ = 7;
  std::uint64_t colourSeq_ = 0, seq_ = 0;
  lang::Value attrs_[kFamilies];
  long familyColour_[kFamilies] = {7, 7, 7, 7};
  std::uint64_t familySeq_[kFamilies] = {0, 0, 0, 0};
  std::string font_;
};

// A font object: create("10.Fixedsys") fills width and height.
class Font : public lang::Object {
 public:
  bool create(const std::string& compound);
  std::string compoundName;
  CompoundFont parsed;
  FontMetrics metrics;
  bool created = false;
};

// A bitmap: loaded from a file or a resource number; the headless backend
// knows its format and size and keeps its bytes.
class Bitmap : public lang::Object {
 public:
  bool loadFile(const std::string& windowsPath);
  bool loadResource(int number);
  // Writes the picture in the format code (512 BMP, 8192 JPEG); another
  // format than the picture's own is converted by the backend (the
  // headless one cannot: false).
  bool saveFile(const std::string& windowsPath, int formatCode) const;
  ImageInfo info;
  std::string bytes, source;
};

// The clipboard object of the expressions (controls.h holds the clipboard).
class ClipBoard : public lang::Object {
 public:
  bool open = false;
};

}  // namespace qx::gui
