/*
 * Turns drawing calls into DrawOp records, each carrying the colour in force when it was made, and
 * hands them to a part through publishOps. Inside a lock/unlock bracket they collect in ops_ and
 * are published together; outside one, each is appended to the part's present list. The state of a
 * PresSpace is guarded by its mutex_, which is released before anything is published. Font and
 * Bitmap have no lock of their own and keep what they loaded in public members.
 */
#include "platform/gui/presspace.h"

#include "platform/gui/runtime.h"

namespace qx::gui {

using lang::Value;

void PresSpace::setDevice(const PartRef& p) {
  std::lock_guard lock(mutex_);
  device_ = p;
}

// The space does not keep its part alive, so this is null once the part is gone as well as before
// setDevice.
PartRef PresSpace::device() const {
  std::lock_guard lock(mutex_);
  return device_.lock();
}

void PresSpace::lock() {
  std::lock_guard lock(mutex_);
  locked_ = true;
  // Locking again within a bracket starts it afresh and drops what it had collected.
  ops_.clear();
}

void PresSpace::unlock() {
  std::vector<DrawOp> ops;
  PartRef dev;
  {
    std::lock_guard lock(mutex_);
    // Without an open bracket nothing is published; an empty list would otherwise replace the
    // part's drawing.
    if (!locked_) return;
    locked_ = false;
    ops.swap(ops_);
    dev = device_.lock();
  }
  if (dev) dev->publishOps(std::move(ops));
}

bool PresSpace::locked() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

void PresSpace::setColor(long fg) {
  std::lock_guard lock(mutex_);
  colour_ = fg;
  // One counter serves setColor and setAttr, so the numbers show which came later. setColor(3)
  // gets 1 and a line colour 5 gets 2: lines draw in 5, areas in 3. A further setColor(2) gets 3,
  // and lines draw in 2 as well.
  colourSeq_ = ++seq_;
}

Value PresSpace::setAttr(Family f, const Value& attrs) {
  std::lock_guard lock(mutex_);
  Value old = attrs_[f].isArray() ? Value::array(attrs_[f].arr().items) : Value::newArray(5);
  // Anything but an array makes the call a plain query.
  if (!attrs.isArray()) return old;
  if (!attrs_[f].isArray()) attrs_[f] = Value::newArray(5);
  auto& mine = attrs_[f].arr().items;
  const auto& given = attrs.arr().items;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i].isNil()) continue;  // nil changes nothing
    if (i >= mine.size()) mine.resize(i + 1);
    mine[i] = given[i];
    // Element 0 is the colour. {nil, 3} changes the second element alone and leaves the order
    // between this family and setColor as it was.
    if (i == 0 && given[i].isNumber()) {
      familyColour_[f] = static_cast<long>(given[i].asInt());
      familySeq_[f] = ++seq_;
    }
  }
  return old;
}

Value PresSpace::attr(Family f) const {
  std::lock_guard lock(mutex_);
  return attrs_[f].isArray() ? Value::array(attrs_[f].arr().items) : Value::newArray(5);
}

void PresSpace::setFont(std::string compound) {
  std::lock_guard lock(mutex_);
  font_ = std::move(compound);
}

std::string PresSpace::font() const {
  std::lock_guard lock(mutex_);
  if (!font_.empty()) return font_;
  // effectiveFont runs while mutex_ is held, so it must not call back into this space.
  if (PartRef d = device_.lock()) return d->effectiveFont();
  return "8.Helv";
}

// Takes no lock, so the caller must hold mutex_. While neither colour has been set both numbers
// are 0, and colour_ applies.
long PresSpace::colourFor(Family f) const { return familySeq_[f] > colourSeq_ ? familyColour_[f] : colour_; }

// Locks mutex_ itself, and std::mutex is not recursive; that is why the primitives look up their
// colour in an inner block that ends before they call this.
void PresSpace::record(DrawOp op) {
  PartRef dev;
  {
    std::lock_guard lock(mutex_);
    if (locked_) {
      ops_.push_back(std::move(op));
      return;
    }
    dev = device_.lock();
  }
  if (!dev) return;
  std::vector<DrawOp> all = dev->drawOps();
  all.push_back(std::move(op));
  dev->publishOps(std::move(all));
}

void PresSpace::box(double x1, double y1, double x2, double y2, int fill) {
  long c;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(fill == 1 ? kLine : kArea);
  }
  record({"box", {x1, y1, x2, y2}, {}, c, fill < 1 || fill > 3 ? 1 : fill});
}

void PresSpace::line(double x1, double y1, double x2, double y2) {
  long c;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(kLine);
  }
  record({"line", {x1, y1, x2, y2}, {}, c, 0});
}

void PresSpace::arc(double x, double y, double radius, int fill) {
  long c;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(fill >= 2 ? kArea : kLine);
  }
  // Outlines, fill 0 and 1, are both recorded as 0; 2 and 3 are kept.
  record({"arc", {x, y, radius}, {}, c, fill >= 2 && fill <= 3 ? fill : 0});
}

void PresSpace::polygon(std::vector<double> points) {
  long c;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(kArea);
  }
  record({"polygon", std::move(points), {}, c, 2});
}

void PresSpace::marker(double x, double y) {
  long c;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(kMarker);
  }
  record({"marker", {x, y}, {}, c, 0});
}

void PresSpace::string(double x, double y, const std::string& text) {
  long c;
  int align = 0;
  {
    std::lock_guard lock(mutex_);
    c = colourFor(kString);
    // Element 2 is the horizontal alignment; unless it is a number, the text is recorded with 0,
    // left.
    if (attrs_[kString].isArray() && attrs_[kString].arr().items.size() > 2 && attrs_[kString].arr().items[2].isNumber())
      align = static_cast<int>(attrs_[kString].arr().items[2].asInt());
  }
  DrawOp op{"string", {x, y}, text, c, 0};
  op.hAlign = align;
  record(std::move(op));
}

void PresSpace::focusRect(double x1, double y1, double x2, double y2) {
  // The colour is fixed at 7, whatever setColor or the attributes say.
  record({"focusrect", {x1, y1, x2, y2}, {}, 7, 0});
}

void PresSpace::bitmap(const std::string& name, double x1, double y1, double x2, double y2) {
  record({"bitmap", {x1, y1, x2, y2}, name, 7, 0});
}

void PresSpace::textBox(const std::string& text, int& w, int& h) const {
  FontMetrics m = backend().metrics(font());
  // Every byte counts as one character of the font's width, in a single line: 3 bytes at width 8
  // give 24. font() takes the lock itself, so none may be held here.
  w = m.width * static_cast<int>(text.size());
  h = m.height;
}

std::vector<DrawOp> PresSpace::pending() const {
  std::lock_guard lock(mutex_);
  return ops_;
}

// ---- Font ------------------------------------------------------------------------

bool Font::create(const std::string& compound) {
  parsed = parseCompoundName(compound);
  // After an invalid name compoundName and metrics keep their earlier values, but parsed already
  // holds the failed result.
  if (!parsed.valid) return created = false;
  compoundName = compound;
  metrics = backend().metrics(compound);
  return created = true;
}

// ---- Bitmap --------------------------------------------------------------------------

bool Bitmap::loadFile(const std::string& windowsPath) {
  std::string b;
  if (!readWholeFile(windowsPath, b)) return false;
  ImageInfo i = imageInfo(b);
  if (i.format == ImageFormat::Unknown) return false;
  // The members change after both checks have passed, so a failed load leaves the earlier picture
  // in place.
  info = i;
  bytes = std::move(b);
  source = windowsPath;
  return true;
}

bool Bitmap::loadResource(int number) {
  std::string p = resourcePath(number);
  return !p.empty() && loadFile(p);
}

bool Bitmap::saveFile(const std::string& windowsPath, int formatCode) const {
  ImageFormat want = formatCode == kSaveBmp ? ImageFormat::Bmp : formatCode == kSaveJpeg ? ImageFormat::Jpeg
                                                                                        : ImageFormat::Unknown;
  if (want == ImageFormat::Unknown || info.format == ImageFormat::Unknown) return false;
  // In its own format the picture is written byte for byte, without a conversion.
  if (info.format == want) return writeWholeFile(windowsPath, bytes);
  std::string converted;
  // The file is written after a successful conversion, so a failed one does not touch it.
  return backend().convertPicture(bytes, formatCode, converted) && writeWholeFile(windowsPath, converted);
}

}  // namespace qx::gui
