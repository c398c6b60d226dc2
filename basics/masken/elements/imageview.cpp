/*
 * Shows a raster picture centred inside two nested statics. init makes the parts and stores them
 * as members; create sizes them and ties the canvas's painting to display, so init must run first.
 * load draws nothing: it only records its outcome in nMode and file. display reads those at paint
 * time, asks the area for a frame rectangle and lets fitPicture work out the scale.
 */
#include "basics/masken/elements/imageview.h"

#include <algorithm>

#include "basics/masken/elements/control_util.h"
#include "platform/gui/presspace.h"
#include "platform/lang/args.h"
#include "platform/lang/backref.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"

namespace qx::elements {

namespace {

gui::PresSpace* presSpace(const Value& v) {
  return dynamic_cast<gui::PresSpace*>(v.isObject() ? v.object().get() : nullptr);
}

Value newOf(const char* cls) {
  const lang::ClassDef* c = lang::findClass(cls);
  return c ? Value(c->instantiate()) : Value();
}

void build() {
  lang::ClassBuilder<ImageView> b("ImageView");
  b.parent("GuiStatic");
  b.var("oFrame").var("oCanvas").var("oPS").var("oBitmap").var("oMetafile").var("nMode", Value(0));
  b.var("oParent").var("autoScale", Value(true)).var("file", Value(""));
  b.method("init", [](ImageView& v, lang::Args& a) {
    const Value area = a[0];
    // The area's drawing area becomes the parent when there is one, else the area itself. oParent
    // still gets the area, because display needs its calcFrameRect and cargo.
    Value da = memberOf(area, "drawingArea");
    lang::ArgList args{da.isObject() ? da : area, a[1], a[2], a[3], a[4], a[5]};
    v.init(args.args());
    {
      std::lock_guard lock(v.mutex);
      v.type = 14;
    }
    Value frame = newOf("GuiStatic");
    call(frame, "init", {v.self()});
    lang::objectSet(frame, "type", Value(15));
    Value canvas = newOf("GuiStatic");
    call(canvas, "init", {v.self()});
    put(v, "oFrame", frame);
    put(v, "oCanvas", canvas);
    put(v, "autoScale", Value(true));
    put(v, "nMode", Value(0));
    put(v, "oPS", newOf("GuiPresSpace"));
    put(v, "oParent", area);
    put(v, "file", Value(""));
    return v.self();
  });
  b.method("create", [](ImageView& v, lang::Args& a) {
    v.create(a);
    // Read after v.create, and both children are cut from it: a view of 106 x 86 gives a frame of
    // 102 x 82 and a canvas of 100 x 80.
    gui::Rect r = v.rect();
    Value frame = get(v, "oFrame"), canvas = get(v, "oCanvas");
    call(frame, "create", {v.self(), Value(), Value::array({Value(2), Value(2)}),
                           Value::array({Value(r.w - 4), Value(r.h - 4)})});
    call(canvas, "create", {frame, Value(), Value::array({Value(1), Value(1)}),
                            Value::array({Value(r.w - 6), Value(r.h - 6)})});
    if (gui::PresSpace* ps = presSpace(get(v, "oPS"))) {
      ps->setDevice(gui::partOf(canvas));
      ps->setAttr(gui::PresSpace::kArea, Value::array({Value(0)}));
    }
    // The paint block climbs two parents, canvas to frame to view, so a change to the nesting made
    // above must be matched here.
    if (gui::PartRef c = gui::partOf(canvas))
      c->setSlot(gui::Slot::Paint, lang::eval("{|aClip, u, oCanvas| oCanvas:setParent():setParent():display(aClip)}"));
    return v.self();
  });
  b.method("load", [](ImageView& v, lang::Args& a) { return Value(v.load(a[0])); });
  b.method("display", [](ImageView& v, lang::Args& a) {
    v.display(a[0]);
    return Value();
  });
  // The picture area holds its view (in its cargo): the view names the
  // area weakly.
  lang::declareBackReference(b.build(), "oParent");
}

}  // namespace

const lang::ClassDef& imageViewClass() {
  static ElementClass c(build);
  return c.get("ImageView");
}
QX_FUNCTION(ImageView) { return imageViewClass().classObject(); }

void fitPicture(double nX, double nY, double& grX, double& grY, bool enlarge) {
  // For a canvas of 100 x 80 and a picture of 400 x 200, f is min(0.25, 0.4) = 0.25, less 0.003 =
  // 0.247, giving 98.8 x 49.4. grX and grY are divisors and must not be zero.
  double f = std::min(nX / grX, nY / grY);
  f -= f < 0.008 ? 0.001 : 0.003;
  if (f < 1 || enlarge) {
    grX *= f;
    grY *= f;
  }
}

bool ImageView::load(const Value& file) {
  if (!file.isText()) return false;
  // Cleared before the name is looked at, so a failed load leaves no picture; an argument that is
  // not text has returned earlier and keeps the old one.
  put(*this, "nMode", Value(0));
  put(*this, "file", Value(""));
  const std::string name = textutil::upperAscii(file.text());
  auto has = [&](const char* ext) { return name.find(ext) != std::string::npos; };
  if (has(".BMP") || has(".GIF") || has(".JPG") || has(".PNG")) {
    Value bmp = get(*this, "oBitmap");
    if (!bmp.isObject()) {
      bmp = newOf("GuiBitmap");
      put(*this, "oBitmap", bmp);
    }
    if (call(bmp, "loadFile", {file}).isTrue()) {
      // Set only after the bitmap has loaded, and together with file: display takes the size from
      // oBitmap but draws by file, so both must mean the same picture.
      put(*this, "nMode", Value(1));
      put(*this, "file", file);
      return true;
    }
  }
  // Vector pictures (".EMF", ".MET") have no reader here: the load fails,
  // as a picture the GUI cannot load does.
  return false;
}

void ImageView::display(const Value& clipArg) {
  Value canvas = get(*this, "oCanvas");
  gui::PartRef c = gui::partOf(canvas);
  gui::PresSpace* ps = presSpace(get(*this, "oPS"));
  if (!c || !ps) return;
  const gui::Rect r = c->rect();
  const double nX = r.w, nY = r.h;
  (void)clipArg;  // the presentation space has no clip paths: the canvas bounds the drawing
  ps->lock();
  ps->box(0, 0, nX, nY, 1);
  if (get(*this, "nMode").asInt() == 1) {
    Value bmp = get(*this, "oBitmap");
    const double bw = lang::args::numberOr(lang::objectGet(bmp, "xSize")), bh = lang::args::numberOr(lang::objectGet(bmp, "ySize"));
    double x1 = 1, y1 = 1, x2 = nX - 2, y2 = nY - 2;
    if (get(*this, "autoScale").isTrue()) {
      if (bw > 0 && bh > 0) {
        Value area = get(*this, "oParent");
        Value frame = callIfAny(area, "calcFrameRect", {Value::array({Value(0), Value(0), num(bw), num(bh)})});
        double grX = item(frame, 3).isNumber() ? item(frame, 3).asDouble() : bw;
        double grY = item(frame, 4).isNumber() ? item(frame, 4).asDouble() : bh;
        fitPicture(nX, nY, grX, grY, item(memberOf(area, "cargo"), 4).isTrue());
        x2 = grX;
        y2 = grY;
      } else {
        x2 = nX;
        y2 = nY;
      }
    } else {
      x2 = bw;
      y2 = bh;
    }
    // With the 98.8 x 49.4 picture on a 100 x 80 canvas, the width is not below 98, so x stays 1
    // to 98.8; the height is below 78, so d = 14.3 and y runs from 15.3 to 63.7.
    if (x2 < nX - 2) {
      const double d = (nX - 2 - x2) / 2;
      x1 += d;
      x2 += d;
    }
    if (y2 < nY - 2) {
      const double d = (nY - 2 - y2) / 2;
      y1 += d;
      y2 += d;
    }
    ps->bitmap(textMember(*this, "file"), x1, y1, x2, y2);
  }
  ps->unlock();
}

}  // namespace qx::elements
