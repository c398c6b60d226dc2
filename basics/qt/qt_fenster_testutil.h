// The fixture of the Qt tests that drive a window as a clerk does: keys
// typed into the window in front (bTaste) and the ink of a part of it
// (bInk), both as code blocks the scripted driver's EVAL steps call.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt::test {

class QtFensterTest : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override {
    scope_.reset();
    RealBuildersFormTest::TearDown();
  }
  // Declares bTaste and bInk in a private scope that lives until TearDown.
  //   bTaste(nQtKey[, cText]): a key typed into the window in front, as Qt
  //     delivers it.
  //   bInk(cName, cPng): the window in front grabbed (and saved under cPng);
  //     the number of pixels in the named part that differ from the part's
  //     first pixel (-1 no window or part, -2 no place, -3 outside).
  void declareTasteUndInk() {
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bTaste", lang::Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           if (!top) return lang::Value(false);
                           const int k = static_cast<int>(a[0].asInt());
                           const QString text = a[1].isText() ? QString::fromStdString(a[1].text()) : QString();
                           b->runOnQt([&] {
                             QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
                             QApplication::sendEvent(b->widget(*top), &press);
                           });
                           return lang::Value(true);
                         })));
    lang::declarePrivate("bInk", lang::Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           PartRef p = driver::find(a[0].text(), top);
                           if (!top || !p) return lang::Value(-1);
                           const QImage img = b->grab(top);
                           QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
                           QDir().mkpath(dir);
                           img.save(dir + "/" + QString::fromStdString(a[1].text()));
                           int x = 0, y = 0, w = 0, h = 0;
                           if (!b->rectInWindow(p, x, y, w, h)) return lang::Value(-2);
                           const QRect r = QRect(x, y, w, h).intersected(img.rect());
                           if (r.isEmpty()) return lang::Value(-3);
                           const QRgb bg = img.pixel(r.topLeft());
                           long long n = 0;
                           for (int yy = r.top(); yy <= r.bottom(); ++yy)
                             for (int xx = r.left(); xx <= r.right(); ++xx) n += img.pixel(xx, yy) != bg;
                           return lang::Value(n);
                         })));
  }
  // A script step that appends the value of expr and a blank to cSeen.
  static lang::Value note(const std::string& expr) {
    return lang::Value::array({lang::Value("EVAL"), lang::Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  // A script step that types the Qt key (with its text, if any).
  static lang::Value taste(int qtKey, const std::string& text = {}) {
    std::string call = "EVAL(bTaste, " + std::to_string(qtKey);
    if (!text.empty()) call += ", '" + text + "'";
    return lang::Value::array({lang::Value("EVAL"), lang::Value(call + ")")});
  }
  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::gui::qt::test
