// The printer choice and the printing of a screen dump: SetPrinter tells
// the user when no printer is installed, takes the only one, and shows the
// print dialog when asked or when there are several; PrntScrnPS gets a
// presentation space on the printer the user chooses; PrintWindow prints a
// screen dump on one page of it, the full printable width from 20 mm below
// the top.  A picture too tall for the page is made smaller to fit it.
//
// The print dialog is a window of our own: the printers, the range (all
// pages, the pages from-to, the marked part when allowed), the copies,
// collating and printing to a file when allowed; OK or Enter take the
// choice, Abbrechen, Esc and a close give none.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/lists.h"
#include "platform/gui/presspace.h"
#include "platform/gui/printers.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace {

struct DialogWunsch {
  int mode = 1, range = 2;
  bool toFile = false, mark = false, collate = false;
  int from = 0, to = 0;
};
struct DialogWahl {
  std::string printer;
  int range = 0, copies = 1, from = 0, to = 0;
  bool toFile = false, collate = false;
};

constexpr int kW = 460, kH = 300, kRand = 12, kZeile = 22;

std::optional<DialogWahl> druckDialog(const DialogWunsch& w, const std::vector<std::string>& drucker) {
  using dialogs::newPart;
  auto dlg = newPart<gui::Dialog>("GuiDialog", Value(), 0, 0, 0, 0);
  dlg->setCaption(Value(std::string("Drucken")));
  {
    std::lock_guard lock(dlg->mutex);
    dlg->maxButton = dlg->minButton = false;
  }
  int dw = 0, dh = 0;
  gui::backend().desktopSize(dw, dh);
  const gui::Rect outer = dlg->calcFrameRect({(dw - kW) / 2, (dh - kH) / 2, kW, kH});
  dlg->setPos(outer.x, outer.y);
  dlg->setSize(outer.w, outer.h);
  dlg->setModalState(gui::Dialog::kAppModal);
  const gui::PartRef aktivVorher = gui::activeWindow(), fokusVorher = gui::GuiThread::current().focus();

  struct Lauf {
    bool done = false, ok = false;
  };
  auto lauf = std::make_shared<Lauf>();
  std::vector<gui::PartRef> reihe;  // the Tab order
  auto ende = [lauf](bool ok) {
    lauf->ok = ok;
    lauf->done = true;
  };
  Value tasten = dialogs::block([lauf, &reihe, ende](lang::Args& a) {
    if (!a[0].isNumber() || lauf->done) return;
    const long long k = a[0].asInt();
    if (k == gui::key::kEsc || k == gui::key::kEscVirtual) return ende(false);
    if (k == gui::key::kEnter) {
      const gui::PartRef f = gui::GuiThread::current().focus();
      if (!f || !dynamic_cast<gui::PushButton*>(f.get())) ende(true);
      return;
    }
    const gui::PartRef f = gui::GuiThread::current().focus();
    if (k == gui::key::kTab || k == gui::key::kShiftTab) {
      auto it = std::find(reihe.begin(), reihe.end(), f);
      std::size_t i = it == reihe.end() ? 0 : static_cast<std::size_t>(it - reihe.begin());
      i = k == gui::key::kTab ? (i + 1) % reihe.size() : (i + reihe.size() - 1) % reihe.size();
      gui::GuiThread::current().setFocus(reihe[i]);
      // An entry reached by Tab is marked whole, so typing replaces it.
      if (auto* e = dynamic_cast<gui::Sle*>(reihe[i].get())) e->setMarked(1, static_cast<int>(e->editBuffer().size()) + 1);
      return;
    }
    if (auto* l = dynamic_cast<gui::ListBox*>(f.get()); l && (k == gui::key::kDown || k == gui::key::kUp)) {
      const std::vector<int> m = l->marked();
      const int jetzt = m.empty() ? 1 : m.front();
      const int neu = std::clamp(jetzt + (k == gui::key::kDown ? 1 : -1), 1, std::max(1, l->count()));
      l->setMark(neu, true);
      return;
    }
    if (k == ' ') {
      if (auto* r = dynamic_cast<gui::RadioButton*>(f.get())) r->select();
      else if (auto* c = dynamic_cast<gui::CheckBox*>(f.get())) c->setSelection(!c->selection());
    }
  });
  dlg->setSlot(gui::Slot::Close, dialogs::block([ende](lang::Args&) { ende(false); }));
  dlg->setSlot(gui::Slot::Keyboard, tasten);
  dlg->create();
  const Value area = dlg->drawingArea()->self();
  auto teil = [&](auto p) {
    p->setSlot(gui::Slot::Keyboard, tasten);
    p->create();
    return p;
  };
  auto text = [&](int x, int y, int breite, const std::string& t) {
    auto s = newPart<gui::Static>("GuiStatic", area, x, y, breite, kZeile);
    s->setCaption(Value(t));
    s->create();
  };

  // From the top down (positions are y up).
  int y = kH - kRand - kZeile;
  text(kRand, y, 120, "Drucker:");
  auto liste = newPart<gui::ListBox>("GuiListBox", area, kRand + 120, y - 3 * kZeile, kW - 2 * kRand - 120, 4 * kZeile);
  for (const std::string& d : drucker) liste->addItem(d);
  liste->setMark(1, true);
  teil(liste);
  reihe.push_back(liste);
  y -= 4 * kZeile + kRand;

  text(kRand, y, 120, "Bereich:");
  auto alle = newPart<gui::RadioButton>("GuiRadioButton", area, kRand + 120, y, 150, kZeile);
  alle->setCaption(Value(std::string("Alle Seiten")));
  teil(alle);
  auto seiten = newPart<gui::RadioButton>("GuiRadioButton", area, kRand + 120, y - kZeile, 80, kZeile);
  seiten->setCaption(Value(std::string("Seiten")));
  teil(seiten);
  auto von = newPart<gui::Sle>("GuiSLE", area, kRand + 210, y - kZeile, 60, kZeile);
  von->setEditBuffer(std::to_string(w.from));
  teil(von);
  text(kRand + 282, y - kZeile, 26, "bis");
  auto bis = newPart<gui::Sle>("GuiSLE", area, kRand + 312, y - kZeile, 60, kZeile);
  bis->setEditBuffer(std::to_string(w.to));
  teil(bis);
  std::shared_ptr<gui::RadioButton> markiert;
  if (w.mark) {
    markiert = newPart<gui::RadioButton>("GuiRadioButton", area, kRand + 120, y - 2 * kZeile, 150, kZeile);
    markiert->setCaption(Value(std::string("Markierung")));
    teil(markiert);
  }
  (w.range == 1 && markiert ? static_cast<gui::RadioButton&>(*markiert) : w.range == 2 ? *seiten : *alle).select();
  reihe.insert(reihe.end(), {alle, seiten, von, bis});
  if (markiert) reihe.push_back(markiert);
  y -= 3 * kZeile + kRand;

  text(kRand, y, 120, "Exemplare:");
  auto kopien = newPart<gui::Sle>("GuiSLE", area, kRand + 120, y, 60, kZeile);
  kopien->setEditBuffer("1");
  teil(kopien);
  reihe.push_back(kopien);
  std::shared_ptr<gui::CheckBox> sortieren, datei;
  if (w.collate) {
    sortieren = newPart<gui::CheckBox>("GuiCheckBox", area, kRand + 200, y, 120, kZeile);
    sortieren->setCaption(Value(std::string("Sortieren")));
    teil(sortieren);
    reihe.push_back(sortieren);
  }
  if (w.toFile) {
    datei = newPart<gui::CheckBox>("GuiCheckBox", area, kRand + 120, y - kZeile, 200, kZeile);
    datei->setCaption(Value(std::string("Ausgabe in Datei")));
    teil(datei);
    reihe.push_back(datei);
  }

  auto knopf = [&](int x, const std::string& t, bool ok) {
    auto b = newPart<gui::PushButton>("GuiPushButton", area, x, kRand, 110, 26);
    b->setCaption(Value(t));
    b->setSlot(gui::Slot::Activate, dialogs::block([ende, ok](lang::Args&) { ende(ok); }));
    teil(b);
    reihe.push_back(b);
  };
  knopf(kW - 2 * kRand - 220, "OK", true);
  knopf(kW - kRand - 110, "Abbrechen", false);

  gui::logShown("Drucken: " + std::to_string(drucker.size()) + " Drucker");
  dlg->show();
  gui::GuiThread& t = gui::GuiThread::current();
  t.setFocus(liste);
  // The window goes on every way out, an error included.
  struct Weg {
    std::shared_ptr<gui::Dialog> dlg;
    gui::PartRef aktiv, fokus;
    ~Weg() {
      if (dlg->status() == 1) dlg->destroy();
      else gui::removeModal(dlg.get());
      if (aktiv && aktiv->status() == 1) gui::setActiveWindow(aktiv);
      if (fokus && fokus->status() == 1) gui::GuiThread::current().setFocus(fokus);
    }
  } weg{dlg, aktivVorher, fokusVorher};
  while (!lauf->done) gui::dispatch(t.fetch(0));
  if (!lauf->ok) return std::nullopt;

  DialogWahl r;
  const std::vector<int> m = liste->marked();
  r.printer = drucker[static_cast<std::size_t>(m.empty() ? 0 : m.front() - 1)];
  r.range = markiert && markiert->selection() ? 1 : seiten->selection() ? 2 : 0;
  r.copies = std::max(1, std::atoi(kopien->editBuffer().c_str()));
  r.from = std::atoi(von->editBuffer().c_str());
  r.to = std::atoi(bis->editBuffer().c_str());
  r.toFile = datei && datei->selection();
  r.collate = sortieren && sortieren->selection();
  return r;
}

bool wahr(const Value& v, bool d) { return v.isLogical() ? v.logical() : d; }

Value neuerDrucker(const std::string& name) {
  lang::ArgList keine{};
  Value p = lang::findClass("GuiPrinter")->newObject(keine.args());
  lang::ArgList n{Value(name)};
  return lang::objectCall(p, "create", n.args());
}

}  // namespace

Value SetPrinter(lang::Args& a) {
  bool dialog = wahr(a[0], false);
  const std::vector<std::string> drucker = gui::installedPrinters();
  if (drucker.empty()) {
    QxMsgBox("There are no Printers available on this System");
    return Value();
  }
  if (drucker.size() > 1) dialog = true;
  if (!dialog) return neuerDrucker(drucker.front());
  DialogWunsch w;
  w.mode = a[1].isNumber() && a[1].asInt() == 2 ? 2 : 1;
  w.range = a[2].isNumber() ? static_cast<int>(a[2].asInt()) : 2;
  w.toFile = wahr(a[3], false);
  w.mark = wahr(a[4], false);
  w.collate = wahr(a[5], false);
  if (a[7].isArray() && a[7].arr().items.size() >= 2) {
    w.from = lang::args::intOr(a[7].arr().items[0]);
    w.to = lang::args::intOr(a[7].arr().items[1]);
  }
  const std::optional<DialogWahl> wahl = druckDialog(w, drucker);
  if (!wahl) return Value();
  Value p = neuerDrucker(wahl->printer);
  if (auto* d = p.isObject() ? dynamic_cast<gui::Printer*>(p.object().get()) : nullptr)
    d->cargo = Value::array({Value(wahl->range), Value(wahl->toFile), Value(wahl->collate), Value(wahl->copies),
                             Value::array({Value(wahl->from), Value(wahl->to)})});
  return p;
}

namespace {

// The space a screen dump is drawn into, on the chosen printer's page (its
// paper size and tenths of a millimetre).
Value neuerRaum() {
  lang::ArgList keine{};
  return lang::findClass("GuiPresSpace")->newObject(keine.args());
}

}  // namespace

Value PrntScrnPS() {
  const gui::PartRef fokus = gui::GuiThread::current().focus();
  lang::ArgList a{Value(true), Value(1LL), Value(0LL), Value(true)};
  const Value drucker = SetPrinter(a.args());
  if (fokus && fokus->status() == 1) gui::GuiThread::current().setFocus(fokus);
  if (!drucker.isObject()) return Value();
  return neuerRaum();
}

bool PrintWindow(const Value& bild) {
  const auto* b = bild.isObject() ? dynamic_cast<const gui::Bitmap*>(bild.object().get()) : nullptr;
  if (!b || b->info.width <= 0 || b->info.height <= 0) return false;
  const Value ps = PrntScrnPS();
  auto* raum = ps.isObject() ? dynamic_cast<gui::PresSpace*>(ps.object().get()) : nullptr;
  if (!raum) return false;

  // The full printable width, its top 20 mm below the top of the
  // printable area, its height by the picture's proportions; a picture
  // that would reach below the printable area is made smaller to fit.
  const double links = gui::Printer::kMargin, oben = gui::Printer::kHeight - gui::Printer::kMargin;
  const double unten = gui::Printer::kMargin;
  double w = gui::Printer::kWidth - 2 * links;
  const double verhaeltnis = static_cast<double>(b->info.height) / b->info.width;
  double h = static_cast<int>(w * verhaeltnis);
  const double platz = oben - 200 - unten;
  if (h > platz) {
    h = platz;
    w = static_cast<int>(h / verhaeltnis);
  }

  // The picture goes to the print as a file of its own in the user's temp
  // folder, removed when the page is printed.
  Value temp;
  const std::string ordner = lang::tryGetVariable("cQXTemp", temp) && temp.isText() ? temp.text() : std::string();
  const std::string datei = ordner + "QXDUMP" + std::to_string(lang::threadId()) + ".BMP";
  if (ordner.empty() || !gui::writeWholeFile(datei, b->bytes)) return false;
  // The document: the page drawn in the locked space, then printed.
  raum->lock();
  raum->bitmap(datei, links, oben - 200 - h, links + w, oben - 200);
  gui::PrintJob job;
  job.title = "Hardcopy";
  job.ops = raum->pending();
  raum->unlock();
  const gui::PrintResult r = gui::printJob(job, {});
  const os::MappedPath nativ = os::toNativePath(datei);
  std::error_code ec;
  if (nativ) std::filesystem::remove(nativ.path, ec);
  return r.ok;
}

QX_FUNCTION(SetPrinter) { return SetPrinter(args); }
QX_FUNCTION(PrntScrnPS) { return PrntScrnPS(); }
QX_FUNCTION(PrintWindow) { return Value(PrintWindow(args[0])); }

}  // namespace qx
