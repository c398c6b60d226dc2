// Drags from the desktop onto a drop zone of the model: Qt's drag data
// becomes the layer's drag data object and the drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtDrop : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(400, 300));
    dlg->create();
    lang::declarePrivate("aLog", Value::newArray());
    // What the zone was offered on drag enter, and what it was given.
    PartRef zone = dlg->drawingArea();
    zone->setSlot(Slot::DropZone, Value(true));
    zone->setSlot(Slot::DragEnter,
                  lang::eval("{|aState, oData| AAdd(aLog, {oData:QueryGetFormat(1), oData:QueryGetFormat(8), "
                             "oData:QueryGetFormat(15), oData:GetData(1), oData:GetData(15)})}"));
    zone->setSlot(Slot::DragDrop, lang::eval("{|xData| AAdd(aLog, ValType(xData))}"));
    b->sync();
  }
  // Drags the data onto the zone's peer as the desktop does: enter, then drop.
  bool ziehen(QMimeData& daten) {
    bool angenommen = false;
    b->runOnQt([&] {
      QWidget* w = b->widget(*dlg->drawingArea());
      ASSERT_NE(w, nullptr);
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &enter);
      if (!enter.isAccepted()) return;
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &drop);
      angenommen = drop.isAccepted();
    });
    b->sync();
    test::drain();
    return angenommen;
  }
  std::string log() {
    const std::string s = dumpValue(lang::getVariable("aLog"));
    lang::setVariable("aLog", Value::newArray());
    return s;
  }
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
  lang::PrivateScope scope;
};

TEST_F(QtDrop, TextPicturesAndFilesReachTheZone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto datei = os::toWindowsPath((dir.path() + "/Brief.txt").toStdString());
  ASSERT_TRUE(datei.ok()) << datei.error;
  {
    QMimeData text;
    text.setText(QString::fromUtf8("Grüße"));
    EXPECT_TRUE(ziehen(text));
    // The text in the model's code page.
    EXPECT_EQ(log(), "{{.T., .F., .F., \"Gr\x81\xE1" "e\", NIL}, \"C\"}");
  }
  {
    QMimeData bild;
    QImage pic(4, 3, QImage::Format_RGB32);
    pic.fill(Qt::red);
    bild.setImageData(pic);
    EXPECT_TRUE(ziehen(bild));
    EXPECT_EQ(log(), "{{.F., .T., .F., NIL, NIL}, \"O\"}");
  }
  {
    QMimeData dateien;
    dateien.setUrls({QUrl::fromLocalFile(dir.path() + "/Brief.txt")});
    EXPECT_TRUE(ziehen(dateien));
    EXPECT_EQ(log(), "{{.F., .F., .T., NIL, {\"" + datei.path + "\"}}, \"A\"}");
  }
  // A part that is no drop zone leaves the drag to Qt.
  dlg->drawingArea()->setSlot(Slot::DropZone, Value(false));
  QMimeData text;
  text.setText("x");
  EXPECT_FALSE(ziehen(text));
  EXPECT_EQ(log(), "{}");
}

}  // namespace
}  // namespace qx::gui::qt
