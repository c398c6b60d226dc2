// Display windows: see mvdisp.h.
#include "basics/masken/menues/mvdisp.h"

#include <map>
#include <mutex>

#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_intern.h"
#include "platform/gui/controls.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::menues {

using lang::Value;

namespace {

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
// Missing or wrongly typed arguments fall back to dflt, so init can be called with a short
// description of the window.
double zahl(const Value& v, double dflt) { return v.isNumber() ? v.asDouble() : dflt; }

// The last window QXDISP built for each mask.
struct Zuletzt {
  std::mutex mutex;
  // Weak pointers: the table remembers a window without keeping it alive. mutex guards the map.
  std::map<std::string, std::weak_ptr<gui::Part>> fenster;
};
Zuletzt& zuletzt() {
  static Zuletzt* z = new Zuletzt;  // never destroyed: windows may be built at exit
  return *z;
}

}  // namespace

void MVDisp::initDisp(lang::Args& a) {
  const std::string maske = MaskenName(text(a[0]));
  const std::string seite = MaskenSeite(text(a[1]));
  const gui::PartRef eltern = gui::partOf(a[2]);
  // Positions and sizes arrive in character cells and become pixels further down. Without size2
  // the window is 24 rows high, the default 23 plus the one added below.
  const double pos1 = zahl(a[8], 0), pos2 = zahl(a[9], 0), size1 = zahl(a[10], 0), size2 = zahl(a[11], 23);
  const Zelle z = ZelleVon("D", maske);
  const Value pp = MitSchrift(a[6], z.font);
  lang::objectSet(self(), "cSeite", Value(seite));
  lang::objectSet(self(), "cDispMaske", Value(maske));
  Value texte = Value::newArray();
  // Stored while still empty and filled by the loop below; zeige later reads the pairs from this
  // property.
  lang::objectSet(self(), "aHinterGrundText", texte);

  lang::ArgList d{eltern ? eltern->self() : gui::desktop()->self(), a[3], Paar(pos1 * z.cw, pos2 * z.ch),
                  Paar(size1 * z.cw, (size2 + 1) * z.ch), pp, a[7].isNil() ? Value(true) : a[7]};
  init(d.args());
  {
    // The block releases the lock before setCaption and create are called.
    std::lock_guard lock(mutex);
    border = 2;
    titleBar = taskList = false;
    moveWithOwner = true;
  }
  setCaption(Value(text(a[12])));
  // The window itself is created during init; the class method "create" afterwards adds the texts.
  create();
  drawingArea()->setColorBG(Value(15));

  const Value bereich = drawingArea()->self();
  JederMenuSatz("D", "P", maske, seite, [&](const MenuSatz& s) {
    // Stored rows count from the top, positions from the bottom. With cells of 8 x 16, size2 11, x
    // 2, y 3 and flg 10 the text stands at {29, 121.6} and is 96 wide.
    auto st = NeuesTeilAls<gui::Static>("GuiStatic", bereich, 5 + s.y * z.cw, (size2 - s.x - 1.4) * z.ch,
                                        (s.flg + 2) * z.cw, z.ch, pp);
    {
      std::lock_guard lock(st->mutex);
      st->type = 1;
      st->options = 4;
    }
    // Each pair holds the static and its unevaluated expression. The static is not created yet;
    // that is left to zeige.
    texte.arr().items.push_back(Value::array({st->self(), Value(CaptionAusdruck(s.text, s.flg))}));
  });
}

// Needs the pairs collected by initDisp. Each call evaluates the expressions anew; erzeugen must
// be true the first time, so that the statics exist before they are configured.
void MVDisp::zeige(bool erzeugen) {
  const Value texte = lang::objectGet(self(), "aHinterGrundText");
  for (const Value& paar : texte.arr().items) {
    gui::PartRef st = gui::partOf(paar.arr().items[0]);
    st->setCaption(lang::eval(paar.arr().items[1].text()));
    if (erzeugen) {
      st->create();
    } else {
      lang::ArgList keine{};
      st->configure(keine.args());
    }
  }
}

const lang::ClassDef& mvDispClass() {
  static std::once_flag once;
  // Registers the class once, even when several threads ask for it at the same time.
  std::call_once(once, [] {
    lang::ClassBuilder<MVDisp> b("MVDisp");
    b.parent("GuiDialog");
    b.var("cSeite", Value("1")).var("cDispMaske", Value("")).var("aHinterGrundText");
    b.method("init", [](MVDisp& d, lang::Args& a) {
      d.initDisp(a);
      return d.self();
    });
    b.method("create", [](MVDisp& d, lang::Args&) {
      d.zeige(true);
      return d.self();
    });
    b.method("configure", [](MVDisp& d, lang::Args&) {
      d.zeige(false);
      return d.self();
    });
    b.method("setdata", [](MVDisp& d, lang::Args&) {
      d.zeige(false);
      return d.self();
    });
    b.build();
  });
  return *lang::findClass("MVDisp");
}

Value QXDISP(std::string_view cDisp, const Value& oParent, const Value& oOwner, std::string_view cTitel) {
  (void)oOwner;  // accepted; the owner is oQXOwner
  const table::KeepArea bereichVorher;
  const std::string maske = MaskenName(cDisp);
  // A missing header counts as the blank record at the end of the table.
  const MenuSatz kopf = MenuKopf("D", maske, "1").value_or(MenuSatz{});
  const MaskenRechteck r = Rechteck(kopf);
  // With links 5, rechts 45, oben 3 and unten 12 this gives position 15, 14, width 46 and size2
  // 10. One row is added in the call below and one more in initDisp, so the window is 12 rows
  // high.
  const double pos1 = r.links + 10, pos2 = 26 - r.unten, size1 = r.rechts - r.links + 6, size2 = r.unten - r.oben + 1;

  // The class must be registered before newOf looks it up by name.
  mvDispClass();
  auto fenster = gui::newOf<MVDisp>("MVDisp");
  // Anything that is no window becomes nil, which initDisp replaces by the desktop.
  const Value eltern = gui::partOf(oParent) ? oParent : Value();
  lang::ArgList a{Value(maske), Value("1"), eltern, VariableOderNil("oQXOwner"), Value(), Value(), Value(),
                  Value(true), Value(pos1), Value(pos2), Value(size1), Value(size2 + 1), Value(std::string(cTitel))};
  // init must run before create, because it collects the texts that create evaluates.
  lang::objectCall(fenster->self(), "init", a.args());
  lang::ArgList keine{};
  lang::objectCall(fenster->self(), "create", keine.args());

  std::shared_ptr<gui::Part> vorher;
  {
    Zuletzt& z = zuletzt();
    std::lock_guard lock(z.mutex);
    // A mask shown for the first time, or whose window is already gone, gives a null pointer here.
    vorher = z.fenster[maske].lock();
    z.fenster[maske] = fenster;
  }
  // Destroyed after the lock is released and after the new window stands, so an error while
  // building leaves the old one in place.
  if (vorher && vorher != fenster && vorher->status() == 1) vorher->destroy();
  return fenster->self();
}

}  // namespace qx::menues

QX_FUNCTION(MVDisp) { return qx::menues::mvDispClass().classObject(); }

QX_FUNCTION(QXDISP) {
  using qx::lang::args::textOr;
  // Parent and owner are passed on unchecked, since QXDISP itself decides whether the parent is a
  // window.
  return qx::menues::QXDISP(textOr(args[0]), args[1], args[2], textOr(args[3]));
}
