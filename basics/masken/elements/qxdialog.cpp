// The area element QxDialog (see qxdialog.h).
#include "basics/masken/elements/qxdialog.h"

#include <mutex>
#include <vector>

#include "basics/masken/elements/element.h"
#include "platform/lang/backref.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx::elements {

using lang::Args;
using lang::Value;

namespace {

struct Extensions {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::function<Value(QxDialog&, Args&)>>> methods;
  std::vector<std::pair<std::string, std::function<void(QxDialog&)>>> steps;
};
Extensions& extensions() {
  static Extensions e;
  return e;
}

#define QXDIALOG_MEMBERS                                                                              \
  "cObjektArt", "oBrowser", "MoveResize", "nNr", "cRubrik", "currdata", "nFocusRand", "ReFreshAttribute", \
      "cMacro", "cMacroFarbe", "cMacroVisible", "aTastaturFolge", "DeAktiv", "oMenu", "aPaint",        \
      "nPosObjektOben", "nPosObjektUnten", "VerAenderbar", "oScrollHorizontal", "oScrollVertical",     \
      "aSonstiges", "VariableHoehe", "oTabBrowser", "oProjekt", "oTask", "aClick", "aTabRegister",     \
      "aGesture"

// The defaults that are the area's own (the common ones come from element.h).
void setAreaDefaults(QxDialog& d) {
  setDefaults(d, {QXDIALOG_MEMBERS});
  d.setVar("cObjektArt", Value(""));
  d.setVar("MoveResize", Value(false));
  d.setVar("aTastaturFolge", Value::newArray());
  d.setVar("DeAktiv", Value(false));
  d.setVar("VerAenderbar", Value(true));
  d.setVar("VariableHoehe", Value(false));
  d.setVar("aGesture", Value::array({Value(false), Value(0), Value(0), Value(0), Value(0), Value(""), Value(0),
                                     Value(0), Value(""), Value(""), Value(0)}));
}

std::function<void(QxDialog&)> contentStep(std::string_view kind) {
  Extensions& e = extensions();
  std::lock_guard lock(e.mutex);
  for (auto& [k, f] : e.steps)
    if (k == kind) return f;
  return {};
}

Value callMethod(QxDialog& d, const char* name, std::initializer_list<Value> args = {}) {
  lang::ArgList a(args);
  return lang::objectCall(d.self(), name, a.args());
}

void build() {
  lang::ClassBuilder<QxDialog> b("QxDialog", "QXELEMENTS");
  b.parent("GuiDialog");
  declareMembers(b, {QXDIALOG_MEMBERS});
  b.method("init", [](QxDialog& d, Args& a) {
    d.setVar("cObjektArt", Value(""));
    d.init(a);
    d.drawingArea()->clipChildren = true;
    setAreaDefaults(d);
    return d.self();
  });
  b.method("create", [](QxDialog& d, Args& a) {
    d.create(a);
    return d.self();
  });
  b.method("ReFresh", [](QxDialog& d, Args&) {
    d.refresh();
    return d.self();
  });
  {
    Extensions& e = extensions();
    std::lock_guard lock(e.mutex);
    for (auto& [name, f] : e.methods) b.method(name, f);
  }
  // The form (oProjekt) and the scroll bars (the form holds them among its
  // elements) are owners the area names: held weakly (backref.h), so a form
  // that is let go frees its areas.
  const lang::ClassDef& def = finishClass(b);
  for (const char* owner : {"oProjekt", "oScrollVertical", "oScrollHorizontal"})
    lang::declareBackReference(def, owner);
}

}  // namespace

void addAreaMethod(std::string name, std::function<Value(QxDialog&, Args&)> method) {
  Extensions& e = extensions();
  std::lock_guard lock(e.mutex);
  e.methods.emplace_back(std::move(name), std::move(method));
}

void setAreaContentStep(std::string kind, std::function<void(QxDialog&)> step) {
  Extensions& e = extensions();
  std::lock_guard lock(e.mutex);
  for (auto& [k, f] : e.steps)
    if (k == kind) {
      f = std::move(step);
      return;
    }
  e.steps.emplace_back(std::move(kind), std::move(step));
}

const lang::ClassDef& qxDialogClass() {
  static ElementClass c(build);
  return c.get("QxDialog");
}

void QxDialog::refresh() {
  // 1. Visibility, with the moving of the siblings below.
  if (Value visible = var("cMacroVisible"); visible.isText() && !visible.text().empty())
    callNeighbour("Projekt_VisibleX", {self(), visible, Value(0)});
  const std::string kind = memberText(*this, "cObjektArt");
  // 2. Hidden areas load nothing, but pictures are reloaded while hidden.
  if (!isVisible() && kind != "JPG" && kind != "JPGALT") return;
  // 3. The content of the kind.
  if (kind == "MLE") {
    toFront();
    callMethod(*this, "LoadMLE");
  } else if (kind == "JPG") {
    toFront();
    Value c = cargo();
    if (c.isArray() && c.arr().items.size() >= 3 && c.arr().items[2].isObject()) {
      Value view = c.arr().items[2];
      lang::ArgList load{evalMember(*this, "cMacro")};
      lang::objectCall(view, "load", load.args());
      lang::ArgList none{};
      lang::objectCall(view, "display", none.args());
    }
  } else if (kind == "JPGALT") {
    toFront();
    callMethod(*this, "LoadJPG");
  } else if (kind == "HTMLVIEWER") {
    toFront();
    callMethod(*this, "LoadHTMLViewer");
  } else if (kind == "TASK") {
    if (var("oTask").isObject())
      if (auto step = contentStep(kind)) step(*this);
  } else if (kind == "TXCONTROL" || kind == "PDFTOOLS") {
    if (auto step = contentStep(kind)) step(*this);
  }
  // 4. The paint list.
  paintList(*this, 1);
}

}  // namespace qx::elements

// The class function: builds the class on first use and returns its class
// object.  (The built class registers its own class function under the
// module "QXELEMENTS"; this one, registered first, stays the one found.)
QX_FUNCTION(QxDialog) { return qx::elements::qxDialogClass().classObject(); }
