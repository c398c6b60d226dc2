// The maintenance window (QXMV) and the rich-text editor (RtfForm) shown by
// the Qt peers: while the window waits, a script step grabs it (saved under
// screenshots/) and reads its push buttons' and tab pages' peers.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <functional>

#include "basics/function/records/satz_testutil.h"
#include "basics/masken/pflege/mv.h"
#include "basics/masken/pflege/rtfform.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Opens a maintenance window and a rich-text form as Qt widgets and checks the images and widgets
// that result. QXMV waits for input, so its check runs from inside: the driver script evaluates
// the private bAnsehen, whose block calls look(), and look() leaves its findings in the fixture's
// members for the test to compare once QXMV has returned. The RtfForm test needs no script,
// because it creates, shows and grabs the form directly.
struct TestMaske : lang::Object {};

Value zk(lang::Args& a) {
  Value faecher = lang::objectGet(a[0], "oMVEmask");
  // A reference into the array, so the assignment below changes the element in place. An element
  // that is already an object is kept, so a repeated call changes nothing.
  Value& erste = faecher.arr().items[0].arr().items[0];
  if (!erste.isObject()) {
    auto m = std::make_shared<TestMaske>();
    m->addMember("aIndex", Value::array({Value::array({Value(1), Value(1)})}));
    m->addMember("nIndexOrder", Value(0));
    erste = Value(lang::ObjectRef(m));
  }
  return Value(0);
}

class QtPflege : public qx::test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    lang::registerFunction("ZK_QTMV", &zk, "QXTEST");
    setPublic("aMenuIni", Value::newArray());
    setPublic("oQXHaupt", Value());
    setPublic("n_lkey", Value(0));
    // The scope has to exist before bAnsehen is declared in it. The block captures this, so
    // TearDown drops the scope while the fixture is still alive.
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
    // Two tab entries and three commands; the test expects them back as two GuiTabPage parts and
    // three button captions in this order.
    write("k/QX5/FIRMA1/QXQTMV.MV",
          "[MV]\r\nTABREGISTER = {{\"Adresse\",\"A\",\"A\",1},{\"Notiz\",\"B\",\"B\",2}}\r\n"
          "BEFEHLE-1 = {{\"Weiter\",\"Vv\",\"V\",1,0,12,1},{\"Zurueck\",\"Zz\",\"Z\",0,0,12,1},"
          "{\"Ende\",\"Ee\",\"E\",0,0,12,1}}\r\n");
    table::WorkArea& t = makeTable("QTMV", {{"NAME", 'C', 10, 0}}, {"NAME"});
    fill(t, {{Value("Adam")}, {Value("Berta")}});
  }
  void TearDown() override {
    scope_.reset();
    driver::clearScript();
    // Clears windows that a failed test left on the desktop, so the next test does not find them.
    for (const PartRef& w : desktop()->childList()) w->destroy();
    setPublic("aMenuIni", Value());
    RecordTables::TearDown();
  }

  void look() {
    PartRef top = activeWindow();
    if (!top) return;
    image_ = b->grab(top);
    // A std::function, because the lambda calls itself. Parents come before their children, so the
    // captions are collected in tree order.
    std::function<void(const PartRef&)> walk = [&](const PartRef& p) {
      // The widget is read inside runOnQt. Hidden buttons are left out, while tab pages are
      // counted whether visible or not.
      if (p->className() == std::string_view("GuiPushButton"))
        b->runOnQt([&] {
          auto* knopf = qobject_cast<QAbstractButton*>(b->widget(*p));
          if (knopf && knopf->isVisible()) knoepfe_.push_back(knopf->text().toStdString());
        });
      if (p->className() == std::string_view("GuiTabPage")) ++tabs_;
      for (const PartRef& k : p->childList()) walk(k);
    };
    walk(top);
  }

  QString save(const char* name) {
    QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return dir + "/" + name;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  QImage image_;
  std::vector<std::string> knoepfe_;
  int tabs_ = 0;
  qx::test::PublicsKept kept_{{"aMenuIni", "oQXHaupt", "n_lkey"}};
};

TEST_F(QtPflege, MaintenanceWindowRendersItsButtonsAndTabs) {
  // The EVAL step stands first so that look() runs while the window is still open.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}), Value("V"), Value(327795)}));
  try {
    pflege::QXMV(Value("QTMV"), Value(""), Value(), Value(), Value(), Value("Adressen"), Value());
  } catch (const lang::RuntimeError& e) {
    ADD_FAILURE() << e.info()->description;
  }
  // Still null if the script step never ran or look() found no active window.
  ASSERT_FALSE(image_.isNull());
  EXPECT_GT(image_.width(), 700);
  EXPECT_TRUE(image_.save(save("maintenance_window.png")));
  EXPECT_EQ(knoepfe_, (std::vector<std::string>{"Weiter", "Zurueck", "Ende"}));
  EXPECT_EQ(tabs_, 2);
  // Checked before TearDown clears the desktop, so it shows that QXMV removed its own window.
  EXPECT_TRUE(desktop()->childList().empty());
}

TEST_F(QtPflege, RichTextEditorRenders) {
  // Must come before findClass, whose result is dereferenced at once.
  pflege::RtfFormRegistrieren();
  lang::ArgList a{Value(), Value(), Value::array({Value(10), Value(10)}), Value::array({Value(600), Value(395)}),
                  Value(), Value(true)};
  const Value o = lang::findClass("RtfForm")->newObject(a.args());
  lang::ArgList keine{};
  ASSERT_TRUE(lang::objectCall(o, "Create", keine.args()).isObject());
  auto form = std::dynamic_pointer_cast<pflege::RtfForm>(partOf(o));
  form->rtf()->setText("Formatierter Text");
  form->show();
  const QImage bild = b->grab(form);
  ASSERT_FALSE(bild.isNull());
  EXPECT_TRUE(bild.save(save("rtf_form.png")));
  form->destroy();
}

}  // namespace
}  // namespace qx::gui::qt
