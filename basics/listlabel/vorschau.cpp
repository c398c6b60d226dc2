// The print preview window: the preview's PDF in the PDF view of the GUI
// layer (the Qt PDF view under the Qt backend), with buttons to zoom, save
// the PDF, print it and close the window.  It opens while somebody can
// answer a window (a backend with real windows, or the scripted driver's
// steps); headless without either the preview closes at once.
#include <memory>
#include <string>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/on_the_screen.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx {

namespace {

using lang::Value;
using dialogs::block;
using dialogs::newPart;

constexpr int kBreite = 820, kHoehe = 980, kRand = 8, kKnopfH = 26, kKnopfB = 110;

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

// A new name in the print folder (QX_PRINT_DIR, else the temp folder).
std::string druckOrdnerName(const std::string& titel) { return os::newPrintFile(publicText("cQXTemp"), titel); }

void zeige(const std::string& pdf, const std::string& titel) {
  if (!dialogs::guiBoxesShown()) return;
  gui::PartRef vorher = gui::activeWindow();
  auto dlg = newPart<gui::Dialog>("GuiDialog", Value(), 60, 20, kBreite, kHoehe);
  if (!dlg) return;
  std::string name = titel;
  if (const std::size_t bs = name.find_last_of("\\/"); bs != std::string::npos) name = name.substr(bs + 1);
  std::string basis = name;
  if (const std::size_t dot = basis.rfind('.'); dot != std::string::npos) basis = basis.substr(0, dot);
  dlg->setCaption(Value("Vorschau " + name));
  // The client area is the window's size; the frame comes around it.
  const gui::Rect aussen = dlg->calcFrameRect({60, 20, kBreite, kHoehe});
  dlg->setSize(aussen.w, aussen.h);
  gui::keepOnTheScreen(*dlg);  // a screen of 1024 rows has no room for the frame above
  dlg->setModalState(gui::Dialog::kAppModal);
  const Value area = dlg->drawingArea()->self();
  auto fertig = std::make_shared<bool>(false);
  dlg->setSlot(gui::Slot::Close, block([fertig](lang::Args&) { *fertig = true; }));
  // Esc closes the preview as its button does.
  const Value esc = block([fertig](lang::Args& a) {
    if (a[0].isNumber() && (a[0].asInt() == gui::key::kEsc || a[0].asInt() == gui::key::kEscVirtual)) *fertig = true;
  });
  dlg->setSlot(gui::Slot::Keyboard, esc);
  dlg->create();

  // The pages: the PDF view, or where there is none the file's name.
  std::shared_ptr<gui::ActiveXHost> ansicht;
  const int oben = kRand + kKnopfH + kRand;
  try {
    ansicht = newPart<gui::ActiveXHost>("GuiActiveXHost", area, kRand, oben, kBreite - 2 * kRand, kHoehe - oben - kRand);
    if (ansicht) {
      ansicht->clsid = "Gui.PdfViewer";
      ansicht->create();
      ansicht->setProperty("ZoomFactor", Value(0));
      lang::ArgList a({Value(pdf)});
      ansicht->callMethod("LoadFile", a.args());
    }
  } catch (const lang::RuntimeError&) {
    ansicht = nullptr;
    auto s = newPart<gui::Static>("GuiStatic", area, kRand, oben, kBreite - 2 * kRand, 24);
    if (s) {
      s->setCaption(Value("Druck: " + pdf));
      s->create();
    }
  }
  auto zoom = std::make_shared<int>(100);
  auto knopf = [&](int i, const char* text, std::function<void()> tun) {
    auto b = newPart<gui::PushButton>("GuiPushButton", area, kRand + i * (kKnopfB + kRand), kRand, kKnopfB, kKnopfH);
    if (!b) return b;
    b->setCaption(Value(text));
    b->setSlot(gui::Slot::Activate, block([tun](lang::Args&) { tun(); }));
    b->setSlot(gui::Slot::Keyboard, esc);
    b->create();
    return b;
  };
  auto setzeZoom = [ansicht, zoom](int z) {
    *zoom = std::clamp(z, 25, 400);
    if (ansicht) ansicht->setProperty("ZoomFactor", Value(*zoom));
  };
  knopf(0, "Vergr\x94\xe1" "ern", [setzeZoom, zoom] { setzeZoom(*zoom + 25); });
  knopf(1, "Verkleinern", [setzeZoom, zoom] { setzeZoom(*zoom - 25); });
  // The file's name, often long, stands on a line of its own so that the
  // box grows to it instead of cutting the sentence before it.
  knopf(2, "Speichern", [pdf, basis] {
    const std::string ziel = druckOrdnerName(basis);
    if (!ziel.empty() && QXFILECOPY(pdf, ziel)) QxMsgBoxHinweis("Gespeichert als\r\n" + os::toNativePath(ziel).path);
    else QxMsgBox("Speichern nicht m\x94glich:\r\n" + os::shownPath(ziel));
  });
  knopf(3, "Drucken", [pdf, basis] {
    const std::string ziel = druckOrdnerName(basis);
    if (!ziel.empty() && QXFILECOPY(pdf, ziel))
      QxMsgBoxHinweis("Kein Drucker eingestellt. Der Druck liegt als PDF unter\r\n" + os::toNativePath(ziel).path);
    else QxMsgBox("Drucken nicht m\x94glich:\r\n" + os::shownPath(ziel));
  });
  auto schliessen = knopf(4, "Schlie\xe1" "en", [fertig] { *fertig = true; });
  gui::logShown("Vorschau: " + name);
  dlg->show();
  gui::GuiThread& t = gui::GuiThread::current();
  t.setFocus(schliessen ? gui::PartRef(schliessen) : gui::PartRef(dlg));
  while (!*fertig) gui::dispatch(t.fetch(0));
  if (dlg->status() == 1) dlg->destroy();
  else gui::removeModal(dlg.get());
  if (vorher && vorher->status() == 1) gui::setActiveWindow(vorher);
}

const bool kEingerichtet = (setVorschauFenster(&zeige), true);

}  // namespace

}  // namespace qx
