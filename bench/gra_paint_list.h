// The drawing list of the painted-graphics benchmarks: a dialog with one
// 800 x 600 static carrying 1,000 drawing commands.
#pragma once

#include "basics/masken/paint/gra.h"
#include "platform/gui/controls.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"

namespace bench {

class GraList {
 public:
  GraList() {
    using qx::lang::Value;
    auto xy = [](double a, double b) { return Value::array({Value(a), Value(b)}); };
    dlg_ = qx::gui::newOf<qx::gui::Dialog>("GuiDialog");
    qx::lang::ArgList d{Value(), Value(), xy(0, 0), xy(820, 640)};
    dlg_->init(d.args());
    dlg_->create();
    static_ = qx::gui::newOf<qx::gui::Static>("GuiStatic");
    qx::lang::ArgList s{dlg_->drawingArea()->self(), Value(), xy(10, 10), xy(800, 600)};
    static_->init(s.args());
    static_->create();
    static_->setColorBG(Value(0));
    const Value font = Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)})});
    const char* copies[][2] = {
        {"GRABOX", "{200, \"GRABOX\", \"{GraNr % 60 + 1, 0, {{GraNr % 40 * 20, Int(GraNr / 40) * 20}, {18, 18}, '/D'}}\"}"},
        {"GRALINE", "{200, \"GRALINE\", \"{2, 1, {{0, GraNr * 3}, {800, 0}, '/D/X'}}\"}"},
        {"GRAARC", "{200, \"GRAARC\", \"{3, 0, {{GraNr % 40 * 20, 300}, {16, 16}, '/D'}}\"}"},
        {"GRASTRINGAT", "{200, \"GRASTRINGAT\", \"{10, 'Text', {{GraNr % 20 * 40, 400}, {40, 20}, '/D/graV/graH'}}\"}"},
        {"GRAPFEIL", "{200, \"GRAPFEIL\", \"{1, GraNr % 10 + 1, {{GraNr % 40 * 20, 500}, {16, 16}, '/D'}}\"}"},
    };
    for (auto& c : copies) qx::Gra_Def(static_->self(), "GRACOPY", Value(c[1]), static_->self(), font);
  }
  ~GraList() { dlg_->destroy(); }
  qx::lang::Value element() { return static_->self(); }
  std::size_t ops() const { return static_->drawOps().size(); }
  std::shared_ptr<qx::gui::Static> part() const { return static_; }

 private:
  std::shared_ptr<qx::gui::Dialog> dlg_;
  std::shared_ptr<qx::gui::Static> static_;
};

}  // namespace bench
