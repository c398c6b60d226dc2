/*
 * Supplies QxDialog areas with their content behaviour: memo text, pictures, HTML pages, dropped
 * files and the refresh steps of three further kinds. A static initialiser at the end registers
 * everything with the class. Most loaders evaluate the area's cMacro to get their source and work
 * on the area's cargo array, whose first item is the memo, bitmap or viewer they drive. The HTML,
 * text control and PDF loaders also keep the last shown source in cargo item 2, so that an
 * unchanged one is not loaded again. Dropping takes two events: entering stores the file names in
 * currdata, and the drop then hands the first of them to the command.
 */
#include "basics/masken/elements/contents.h"

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/imageview.h"
#include "basics/masken/elements/qxdialog.h"
#include "platform/text/escape.h"
#include <cstring>

#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::elements {

using lang::Args;

std::string htmlEscape(const std::string& text) {
  return qx::text::markupEscaped(text, qx::text::Apostrophe::Escape);
}

namespace {

[[maybe_unused]] std::string upperText(const Value& v) { return v.isText() ? textutil::upperAscii(v.text()) : std::string(); }

Value cargoItem(QxDialog& d, std::size_t n) { return item(d.cargo(), n); }
// Items count from 1, so n must be at least 1. A short cargo grows as needed: setting item 5 of a
// two-item cargo leaves items 3 and 4 nil. An area whose cargo is not an array is left as it is.
void setCargoItem(QxDialog& d, std::size_t n, Value v) {
  Value c = d.cargo();
  if (!c.isArray()) return;
  if (c.arr().items.size() < n) c.arr().items.resize(n);
  c.arr().items[n - 1] = std::move(v);
}

Value loadMLE(QxDialog& d) {
  // The scope ends the private xDat with this call; until then a command in the text can read it
  // by that name.
  lang::PrivateScope scope;
  Value xDat = evalMember(d, "cMacro");
  lang::declarePrivate("xDat", xDat);
  const Value memo = cargoItem(d, 1);
  // A value that is not text leaves the memo as it is. The comparison uses the text before its
  // command runs, so "&'be' + 'rechnet'" differs from the shown "berechnet" and is evaluated again
  // on each load.
  if (xDat.isText() && !(memo.isObject() && lang::valueExactEquals(call(memo, "getData"), xDat))) {
    if (!xDat.text().empty() && xDat.text()[0] == '&') {
      // If the command fails, xDat keeps the whole text, and the memo shows it with its "&".
      Value result;
      if (QxBefehlok(xDat.text().substr(1), &result)) xDat = result;
    }
    if (memo.isObject()) call(memo, "setData", {xDat});
  }
  return Value(true);
}

Value loadJPG(QxDialog& d) {
  const gui::Rect r = d.rect();
  if (!d.cargo().isArray()) return Value(false);
  const Value bmp = cargoItem(d, 1);
  if (bmp.isObject()) call(bmp, "loadFile", {evalMember(d, "cMacro")});
  // A bitmap without usable sizes counts as 0 by 0 and takes the branch below that stores the
  // area's own size.
  const double bw = lang::args::numberOr(memberOf(bmp, "xSize")), bh = lang::args::numberOr(memberOf(bmp, "ySize"));
  if (bw > 0 && bh > 0) {
    // The picture's size goes through calcFrameRect before fitting; where no number comes back,
    // the bitmap's own size stands in. Cargo item 4 decides whether a small picture may be
    // enlarged.
    Value frame = call(d.self(), "calcFrameRect", {Value::array({Value(0), Value(0), num(bw), num(bh)})});
    double grX = lang::args::numberOr(item(frame, 3), bw), grY = lang::args::numberOr(item(frame, 4), bh);
    fitPicture(r.w, r.h, grX, grY, cargoItem(d, 4).isTrue());
    setCargoItem(d, 5, Value::array({num(grX), num(grY)}));
  } else {
    setCargoItem(d, 5, Value::array({Value(r.w), Value(r.h)}));
  }
  // The paint callback reads the painted size each time it runs.
  std::weak_ptr<gui::Part> area = d.ref();
  gui::PartRef da = d.drawingArea();
  if (!da) return Value(true);
  // The slot sits on the area's own drawing area, so the callback holds the area weakly; a strong
  // reference would let the two keep each other alive.
  da->setSlot(gui::Slot::Paint, block([area](Args&) {
    gui::PartRef a = area.lock();
    if (!a) return Value();
    Value c = a->cargo();
    Value size = item(c, 5);
    Value ps = item(c, 2);
    if (item(c, 1).isObject() && ps.isObject()) {
      call(ps, "lock");
      call(item(c, 1), "draw", {ps, Value::array({Value(0), Value(0), item(size, 1), item(size, 2)})});
      call(ps, "unlock");
    }
    return Value();
  }));
  da->invalidate();
  return Value(true);
}

// With lStart true, or when cMacro yields no text or an empty one, the view stays untouched and
// the result is still true.
Value loadHTMLViewer(QxDialog& d, const Value& start) {
  const bool tfStart = start.isTrue();
  lang::PrivateScope scope;
  Value xDat = evalMember(d, "cMacro");
  lang::declarePrivate("xDat", xDat);
  if (!xDat.isText() || xDat.text().empty() || tfStart) return Value(true);
  const std::string text = textutil::rtrim(xDat.text());
  // A disabled area is enabled for the time of the loading and disabled again at the end, after a
  // wait of 200 ms. That wait happens even when the source has not changed.
  const bool wasEnabled = d.isEnabled();
  if (!wasEnabled) {
    d.enable();
    d.show();
  } else {
    d.show();
    d.toFront();
  }
  const Value shown = cargoItem(d, 2);
  // Both sides are right-trimmed, since the trimmed text is what gets stored, so added trailing
  // blanks cause no reload.
  if (shown.isNil() || !lang::valueExactEquals(shown, Value(text))) {
    const Value view = cargoItem(d, 1);
    lang::declarePrivate("oHTML", view);
    // Endings are compared in upper case, so ".gif" counts as a picture. They are tested before
    // the "Format nicht" prefix, which must match in its exact case.
    const std::string up = textutil::upperAscii(text);
    auto endsWith = [&](const char* e) { return up.size() >= std::strlen(e) && up.ends_with(e); };
    if (view.isObject()) {
      if (endsWith(".GIF")) {
        call(view, "setHTML",
             {Value("<html><body scroll=\"no\"><img src=\"" + htmlEscape(text) + "\"></img></body></html>")});
      } else if (endsWith(".HTM") || endsWith(".HTML")) {
        call(view, "setHTML", {Value(QxMemoRead(text))});
      } else if (text.starts_with("Format nicht")) {
        call(view, "navigate", {Value("about:blank")});
      } else {
        call(view, "navigate", {Value(text)});
      }
    }
    setCargoItem(d, 2, Value(text));
  }
  if (!wasEnabled) {
    lang::Clock& c = lang::clock();
    c.sleepUntil(c.nowMs() + 200);
    d.disable();
  }
  return Value(true);
}

// The file name of a dropped entry, matched against the folder when its
// name holds characters a transfer may have changed (code 238, "_", "-").
std::string resolveDropped(const std::string& full) {
  const std::size_t cut = full.rfind('\\');
  if (cut == std::string::npos) return full;
  const std::string folder = full.substr(0, cut);
  std::string name = full.substr(cut + 1);
  for (char& ch : name)
    if (static_cast<unsigned char>(ch) == 238 || ch == '_' || ch == '-') ch = '?';
  const std::string pattern = folder + "\\" + name;
  // Nothing was replaced, so the folder need not be searched.
  if (pattern == full) return full;
  Value list = lang::callFunction("DIRECTORY", {Value(pattern)});
  if (list.isArray() && list.arr().items.size() == 1) {
    Value found = item(list.arr().items[0], 1);
    if (found.isText()) return folder + "\\" + found.text();
  }
  return full;
}

Value handleDragEnter(QxDialog& d, const Value& oData) {
  // Emptied first, so that a drag without file names cannot leave those of an earlier one for the
  // drop.
  d.setVar("currdata", Value::newArray());
  auto offers = [&](int format) { return callIfAny(oData, "QueryGetFormat", {Value(format)}).isTrue(); };
  // The formats are asked in a fixed order and the first hit ends the method: a drag that offers
  // both 1 and 15 shows the message and stores no names.
  if (offers(1)) {
    callNeighbour("QxMsgBox", {Value("TEXT")});
    return Value();
  }
  if (offers(8)) {
    callNeighbour("QxMsgBox", {Value("BITMAP")});
    return Value();
  }
  if (offers(14)) {
    callNeighbour("QxMsgBox", {Value("METAFILE")});
    return Value();
  }
  if (!offers(15)) return Value();
  Value names = call(oData, "GetData", {Value(15)});
  Value out = Value::newArray();
  if (names.isArray())
    for (const Value& n : names.arr().items)
      if (n.isText()) out.arr().items.emplace_back(resolveDropped(n.text()));
  d.setVar("currdata", out);
  return Value();
}

// Without stored names nothing happens, not even the refresh. With names but an empty command, the
// area is still refreshed.
Value handleDragDrop(QxDialog& d, const Value& cMacro) {
  const Value files = d.var("currdata");
  if (!files.isArray() || files.arr().items.empty()) return Value();
  const Value first = files.arr().items[0];
  if (cMacro.isText() && !cMacro.text().empty()) {
    // The name goes to the command as a value: the private cWert holds it,
    // so a name with quotes or operators stays a name.
    lang::PrivateScope scope;
    lang::declarePrivate("cWert", first);
    lang::eval(cMacro.text());
  }
  call(d.self(), "ReFresh");
  return Value();
}

void taskStep(QxDialog& d) {
  const Value form = runningForm();
  const Value ini = memberOf(form, "aProjINI");
  const Value rubric(memberText(d, "cRubrik"));
  // The task receives its cargo before TASK-POST is looked up; the result of that second lookup is
  // not used.
  lang::objectSet(d.var("oTask"), "TaskModusCargo", INIFind(ini, rubric, "TASK-CARGO"));
  INIFind(ini, rubric, "TASK-POST");
}

// Item 3 holds the current value and item 2 the last one taken over. A nil value clears item 2, so
// the same file is loaded again when it returns.
void textControlStep(QxDialog& d) {
  setCargoItem(d, 3, evalMember(d, "cMacro"));
  const Value now = cargoItem(d, 3);
  if (lang::valueExactEquals(now, cargoItem(d, 2)) && !now.isNil()) return;
  setCargoItem(d, 2, now);
  if (now.isText() && Qxfile(now.text()))
    call(cargoItem(d, 1), "CallMethod", {Value("load"), now, Value(), Value(4)});
}

// cMacro gives either a file or an array of a file and a flag. With the flag true, "W:\A.PDF" is
// replaced by "W:\A.FDF" if that file exists. Only the upper-case ".PDF" is recognised, and every
// occurrence in the path is exchanged.
void pdfStep(QxDialog& d) {
  const Value v = evalMember(d, "cMacro");
  Value file = v;
  if (v.isArray()) {
    file = item(v, 1);
    if (item(v, 2).isTrue() && file.isText()) {
      std::string fdf = file.text();
      for (std::size_t p = fdf.find(".PDF"); p != std::string::npos; p = fdf.find(".PDF", p + 4)) fdf.replace(p, 4, ".FDF");
      if (Qxfile(fdf)) file = Value(fdf);
    }
  }
  setCargoItem(d, 3, file);
  if (lang::valueExactEquals(cargoItem(d, 2), file) && !file.isNil()) return;
  setCargoItem(d, 2, file);
  const Value viewer = cargoItem(d, 1);
  call(viewer, "SetProperty", {Value("treeviewWidth"), Value(), Value(0)});
  call(viewer, "CallMethod", {Value("open"), file, Value("")});
}

// Installed before QxDialog is first built.
const bool kInstalled = [] {
  addAreaMethod("LoadMLE", [](QxDialog& d, Args&) { return loadMLE(d); });
  addAreaMethod("LoadJPG", [](QxDialog& d, Args&) { return loadJPG(d); });
  addAreaMethod("LoadHTMLViewer", [](QxDialog& d, Args& a) { return loadHTMLViewer(d, a[0]); });
  addAreaMethod("HandleDragEnter", [](QxDialog& d, Args& a) { return handleDragEnter(d, a[1]); });
  // The arguments count from 0: a[5] is the sixth one, cMacro, in the order in which the callback
  // of _HandleDragDrop passes them.
  addAreaMethod("HandleDragDrop", [](QxDialog& d, Args& a) { return handleDragDrop(d, a[5]); });
  addAreaMethod("_HandleDragDrop", [](QxDialog& d, Args& a) {
    Value cRubrik = a[0], nTabNr = a[1], cMacro = a[2];
    std::weak_ptr<gui::Part> area = d.ref();
    return block([=](Args& b) {
      // The block can outlive the area; the drop is then ignored.
      gui::PartRef p = area.lock();
      if (!p) return Value();
      return call(p->self(), "HandleDragDrop", {b[0], b[1], cRubrik, nTabNr, p->self(), cMacro});
    });
  });
  setAreaContentStep("TASK", taskStep);
  setAreaContentStep("TXCONTROL", textControlStep);
  setAreaContentStep("PDFTOOLS", pdfStep);
  return true;
}();

}  // namespace

}  // namespace qx::elements
