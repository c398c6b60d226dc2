// The engine's own windows under the GUI layer: the print box (the running
// print's text and bar with a button that cancels it) and the print options
// dialog (the clerk sends the print to the preview, a printer or a file).
// Both open only while somebody can answer a window (a backend with real
// windows, or the scripted driver's steps); headless without either the
// print has no box and keeps its preview.
#include <memory>
#include <string>
#include <vector>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/engine.h"
#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/vars.h"

namespace qx {

namespace {

using lang::Value;
using dialogs::block;
using dialogs::newPart;

constexpr int kRand = 8, kKnopfH = 26, kKnopfB = 100, kZeileH = 24;
constexpr int kNameLaenge = 260;

bool istEsc(const lang::Args& a) {
  return a[0].isNumber() && (a[0].asInt() == gui::key::kEsc || a[0].asInt() == gui::key::kEscVirtual);
}

std::shared_ptr<gui::PushButton> knopf(const Value& area, int x, int y, const char* text, std::function<void()> tun,
                                       const Value& tasten) {
  auto b = newPart<gui::PushButton>("GuiPushButton", area, x, y, kKnopfB, kKnopfH);
  if (!b) return b;
  b->setCaption(Value(text));
  b->setSlot(gui::Slot::Activate, block([tun](lang::Args&) { tun(); }));
  b->setSlot(gui::Slot::Keyboard, tasten);
  b->create();
  return b;
}

void text(const Value& area, int x, int y, int w, const std::string& t) {
  auto s = newPart<gui::Static>("GuiStatic", area, x, y, w, kZeileH);
  if (!s) return;
  s->setCaption(Value(t));
  s->create();
}

// ---- the print box -----------------------------------------------------

class Druckbox final : public ll::DruckBox {
 public:
  static constexpr int kBreite = 420, kHoehe = 2 * kRand + 2 * kZeileH + kKnopfH + 2 * kRand;
  static constexpr int kBalkenB = kBreite - 2 * kRand;

  static std::unique_ptr<ll::DruckBox> machen(const std::string& titel) {
    if (!dialogs::guiBoxesShown()) return nullptr;
    auto b = std::make_unique<Druckbox>();
    if (!b->oeffnen(titel)) return nullptr;
    return b;
  }

  ~Druckbox() override {
    if (dlg_ && dlg_->status() == 1) dlg_->destroy();
    if (vorher_ && vorher_->status() == 1) gui::setActiveWindow(vorher_);
  }

  bool zeigen(const std::string& t, int prozent) override {
    // The window changes only when what it shows does (a print sets the
    // text for every record).
    if (t != text_gezeigt_ || prozent != prozent_) {
      text_gezeigt_ = t;
      prozent_ = prozent;
      if (text_) text_->setCaption(Value(t + "  " + std::to_string(prozent) + " %"));
      if (balken_) balken_->setSize(std::max(1, kBalkenB * prozent / 100), kZeileH - 8);
    }
    if (gui::GuiThread::current().pending() > 0) verarbeiten();
    return *abbruch_;
  }

 private:
  bool oeffnen(const std::string& titel) {
    vorher_ = gui::activeWindow();
    dlg_ = newPart<gui::Dialog>("GuiDialog", Value(), 200, 300, kBreite, kHoehe);
    if (!dlg_) return false;
    dlg_->setCaption(Value(titel));
    const gui::Rect aussen = dlg_->calcFrameRect({200, 300, kBreite, kHoehe});
    dlg_->setSize(aussen.w, aussen.h);
    auto abbruch = abbruch_;
    dlg_->setSlot(gui::Slot::Close, block([abbruch](lang::Args&) { *abbruch = true; }));
    const Value esc = block([abbruch](lang::Args& a) {
      if (istEsc(a)) *abbruch = true;
    });
    dlg_->setSlot(gui::Slot::Keyboard, esc);
    dlg_->create();
    const Value area = dlg_->drawingArea()->self();
    // y grows upwards: the button at the bottom, the bar above it, the text on top.
    auto t = newPart<gui::Static>("GuiStatic", area, kRand, kHoehe - kRand - kZeileH, kBalkenB, kZeileH);
    if (t) {
      t->setCaption(Value("Printing"));
      t->create();
    }
    text_ = t;
    // The bar: a raised box that grows with the percentage.
    balken_ = newPart<gui::Static>("GuiStatic", area, kRand, kRand + kKnopfH + kRand + 4, 1, kZeileH - 8);
    if (balken_) {
      balken_->type = 12;
      balken_->create();
    }
    auto k = knopf(area, (kBreite - kKnopfB) / 2, kRand, "Abbrechen", [abbruch] { *abbruch = true; }, esc);
    gui::logShown("Druckbox: " + titel);
    dlg_->show();
    if (k) gui::GuiThread::current().setFocus(k);
    return true;
  }

  // Handles what came for the box since the last call (a click on its
  // button, a close); everything else waits in its order for whoever
  // fetches next, so the print never takes input meant for other windows.
  void verarbeiten() {
    gui::GuiThread& t = gui::GuiThread::current();
    std::vector<gui::Event> andere;
    for (std::size_t n = t.pending(); n > 0; --n) {
      gui::Event e = t.fetch(1);
      if (e.code == 0) break;
      gui::PartRef ziel = e.target;
      if (ziel && dlg_ && (ziel.get() == dlg_.get() || ziel->topLevel().get() == dlg_.get())) gui::dispatch(e);
      else andere.push_back(std::move(e));
    }
    if (!andere.empty()) t.postNext(std::move(andere));
  }

  std::shared_ptr<gui::Dialog> dlg_;
  std::shared_ptr<gui::Static> text_, balken_;
  gui::PartRef vorher_;
  std::string text_gezeigt_;
  int prozent_ = -1;
  std::shared_ptr<bool> abbruch_ = std::make_shared<bool>(false);
};

// ---- the print options dialog -------------------------------------------

bool optionen(const std::string& titel, ll::Ausgabewahl& wahl) {
  if (!dialogs::guiBoxesShown()) return true;  // nobody to ask: the preview
  constexpr int kBreite = 4 * kKnopfB + 5 * kRand, kHoehe = 3 * kZeileH + kKnopfH + 6 * kRand;
  gui::PartRef vorher = gui::activeWindow();
  auto dlg = newPart<gui::Dialog>("GuiDialog", Value(), 160, 260, kBreite, kHoehe);
  if (!dlg) return true;
  dlg->setCaption(Value(titel));
  const gui::Rect aussen = dlg->calcFrameRect({160, 260, kBreite, kHoehe});
  dlg->setSize(aussen.w, aussen.h);
  dlg->setModalState(gui::Dialog::kAppModal);
  enum { kOffen, kGewaehlt, kAbgebrochen };
  auto stand = std::make_shared<int>(kOffen);
  dlg->setSlot(gui::Slot::Close, block([stand](lang::Args&) { *stand = kAbgebrochen; }));
  const Value esc = block([stand](lang::Args& a) {
    if (istEsc(a)) *stand = kAbgebrochen;
  });
  dlg->setSlot(gui::Slot::Keyboard, esc);
  dlg->create();
  const Value area = dlg->drawingArea()->self();
  const int feldX = kRand + 80, feldB = kBreite - feldX - kRand;
  const int yTitel = kHoehe - kRand - kZeileH, yDrucker = yTitel - kRand - kZeileH, yDatei = yDrucker - kRand - kZeileH;
  text(area, kRand, yTitel, kBreite - 2 * kRand, "Ausgabe des Drucks w\x84hlen:");
  text(area, kRand, yDrucker, 80, "Drucker:");
  text(area, kRand, yDatei, 80, "Datei:");
  auto feld = [&](int y, const char* rubrik, const std::string& wert) {
    auto s = newPart<gui::Sle>("GuiSle", area, feldX, y, feldB, kZeileH);
    if (!s) return s;
    s->setRubric(rubrik);
    // a file name with its folders, or a printer's network name: longer
    // than an entry field's default of 32 characters
    s->setBufferLength(kNameLaenge);
    s->setEditBuffer(wert);
    s->setSlot(gui::Slot::Keyboard, esc);
    s->create();
    s->setMarked(1, static_cast<int>(wert.size()) + 1);  // typing replaces the value
    return s;
  };
  auto drucker = feld(yDrucker, "DRUCKERNAME", wahl.drucker);
  auto datei = feld(yDatei, "DATEINAME", wahl.datei);
  auto waehle = [stand, &wahl](ll::Ausgabewahl::Ziel z) {
    wahl.ziel = z;
    *stand = kGewaehlt;
  };
  const int yKnopf = kRand;
  auto vorschau = knopf(area, kRand, yKnopf, "Vorschau", [&] { waehle(ll::Ausgabewahl::kZielVorschau); }, esc);
  knopf(area, 2 * kRand + kKnopfB, yKnopf, "Drucker", [&] {
    if (drucker) wahl.drucker = drucker->editBuffer();
    waehle(ll::Ausgabewahl::kZielDrucker);
  }, esc);
  knopf(area, 3 * kRand + 2 * kKnopfB, yKnopf, "Datei", [&] {
    const std::string name = datei ? datei->editBuffer() : std::string();
    if (name.find_first_not_of(' ') == std::string::npos) {
      QxMsgBox("Bitte einen Dateinamen angeben.");
      return;
    }
    if (ll::formatVonDatei(name).empty()) {
      QxMsgBox("Das Format der Datei " + name + " wird nicht unterst\x81tzt (PDF, TXT, RTF, CSV, LL).");
      return;
    }
    wahl.datei = name;
    waehle(ll::Ausgabewahl::kZielDatei);
  }, esc);
  knopf(area, 4 * kRand + 3 * kKnopfB, yKnopf, "Abbrechen", [stand] { *stand = kAbgebrochen; }, esc);
  gui::logShown("Druckoptionen: " + titel);
  dlg->show();
  gui::GuiThread& t = gui::GuiThread::current();
  t.setFocus(datei ? gui::PartRef(datei) : vorschau ? gui::PartRef(vorschau) : gui::PartRef(dlg));
  while (*stand == kOffen) gui::dispatch(t.fetch(0));
  if (dlg->status() == 1) dlg->destroy();
  else gui::removeModal(dlg.get());
  if (vorher && vorher->status() == 1) gui::setActiveWindow(vorher);
  return *stand == kGewaehlt;
}

const bool kEingerichtet = (ll::setFenster({&Druckbox::machen, &optionen}), true);

}  // namespace

}  // namespace qx
