// The maintenance window's new, change and delete commands with their
// entry loop (see mv.h).
#include "basics/masken/pflege/mv.h"

#include <cstdlib>
#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/pflege/befehle.h"
#include "basics/masken/pflege/regeln.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"
#include "basics/masken/pflege/mv_intern.h"

namespace qx::pflege {


using namespace mvintern;

// ---- new, change and delete -----------------------------------------------

bool MV::neu() {
  lang::declarePrivate("oMVModul", self());
  // Without NP_ nothing prepared a record: there is nothing to enter.
  const Hook np = hook("NP_" + varText("MV_DNAME"), {self()});
  if (!np.vorhanden || np.fehler || np.ist(1)) return false;
  TABRegisterSicht(1);
  table::WorkArea* a = bereich();
  QxLogEintrag("mv", "", a ? a->alias() : std::string(), "Neu");
  if (!satzlock()) return false;
  DefPushButton(0);
  hook("SAY_" + varText("MV_PRGNAME"), {self()});
  EingabeEnable();
  setVar("BeendeMVEingabemaske", Value(false));
  gliedSetzen(maskeVon(zahl("TabAktRegister")), "BeendeEingabemaske", Value(false));
  const long long endTaste = eingabeSchleife(false, 0);
  setze("oMVModul", Value());
  if (zahlVon(variable("n_lkey")) == -8 || endTaste == taste::kF9) var("aTastaturFolge").arr().items.push_back(Value(-8));
  return true;
}

bool MV::aendern() {
  const double start = sekunden();
  lang::declarePrivate("oMVModul", self());
  table::WorkArea* a = bereich();
  if (!a || a->bof() || a->eof()) {
    meldung("MV KEINDAT");
    return false;
  }
  if (!maskeVon(zahl("TabAktRegister")).isObject()) TABRegisterSicht(1);
  dienst("LogEmaskWriteLoad", {var("oMVEmask"), Value(false)});
  a = bereich();
  QxLogEintrag("mv", "", a->alias(), "Aen");
  for (;;) {
    a = bereich();
    if (!a->rlock()) {
      if (text(meldung("MV GESPERRT", "WA=0")) == "1") {
        hook("SAY_" + varText("MV_PRGNAME"), {self()});
        continue;
      }
      return false;
    }
    // Without AP_ nothing refuses the change; a failing one refuses it.
    const Hook ap = hook("AP_" + varText("MV_DNAME"), {self()});
    if (ap.fehler || (ap.vorhanden && !ap.ist(0))) {
      if ((a = bereich())) a->unlock();
      return false;
    }
    DefPushButton(0);
    EingabeEnable();
    break;
  }
  setVar("BeendeMVEingabemaske", Value(false));
  const Value maske = maskeVon(zahl("TabAktRegister"));
  gliedSetzen(maske, "BeendeEingabemaske", Value(false));
  gliedSetzen(maske, "oLetztesFeld", Value());
  bereich();
  const long long endTaste = eingabeSchleife(true, start);
  setze("oMVModul", Value());
  if (zahlVon(variable("n_lkey")) == -8 || endTaste == taste::kF9) var("aTastaturFolge").arr().items.push_back(Value(-8));
  return true;
}

bool MV::loeschen(const gui::PartRef& alterFokus) {
  const std::string dname = varText("MV_DNAME");
  QxLogEintrag("mv", "", dname, "Loe");
  table::WorkArea* a = bereich();
  if (!a || a->bof() || a->eof()) {
    meldung("MV KEINDAT");
    return false;
  }
  if (!a->rlock()) {
    meldung("MV GESPERRT");
    return false;
  }
  struct Freigabe {
    ~Freigabe() {
      if (table::WorkArea* b = bereich()) b->unlock();
    }
  } freigabe;
  if (para("LP")) {
    hook("LP_" + varText("MV_PRGNAME"));
  } else if (text(meldung("MV LOESCHEN")) == "J") {
    bereich();
    delsatz();
  }
  setze("mvSicRec", Value(0));
  fokus(alterFokus);
  return true;
}

long long MV::eingabeSchleife(bool aendern, double start) {
  gui::GuiThread& t = gui::GuiThread::current();
  const long long zeitMax = aendern ? zahlVon(variable("nZeitMax")) : 0;
  bool zeitUm = false;
  long long endTaste = 0;
  for (;;) {
    const gui::Event e = t.fetch(zeitMax > 0 ? zeitMax * 100 : 0);
    if (e.target) gui::dispatch(e);
    if (zeitMax > 0 && !zeitUm) {
      const double vergangen = sekunden() - start;
      if (vergangen < -50000) start = sekunden();
      else if (vergangen > static_cast<double>(zeitMax)) zeitUm = true;
    }
    const long long nTaste = e.code == gui::ev::kKeyboard ? zahlVon(e.mp1) : 0;
    const std::string klasse = e.target ? std::string(e.target->className()) : std::string();
    if (zeitUm || (!klasse.empty() && enthaelt("MV xbpGET GuiMle GuiPushButton", klasse))) {
      const bool schluss = nTaste == taste::kF10 || nTaste == taste::kF9 ||
                           (nTaste == taste::kEsc && para("/ESC=on")) || e.code == gui::ev::kClose || zeitUm;
      if (schluss) {
        fokus(ersterKnopf());
        setVar("BeendeMVEingabemaske", Value(true));
        if (nTaste != 0) {
          setze("n_lkey", Value(AlteFunktionsTasten(nTaste)));
          endTaste = nTaste;
        }
        if (!zeitUm || e.target) continue;
      } else if (nTaste == taste::kAltF11 && varText("CP_SBGruppe") == "A") {
        const Value maske = maskeVon(zahl("TabAktRegister"));
        dienst("Passw_Definition", {Value("E"), Value("P"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite")});
        continue;
      } else if (nTaste == taste::kF2 && aendern && istKlasse(Value(e.target), "GuiMle")) {
        if (auto mle = std::dynamic_pointer_cast<gui::Mle>(e.target)) {
          const Value kurz = dienst("QxKurzT");
          if (kurz.isText() && !kurz.text().empty()) rufe(mle->self(), "insert", {Value(), kurz});
          fokus(e.target);
        }
        continue;
      }
    }
    const Value maske = maskeVon(zahl("TabAktRegister"));
    if (!glied(maske, "FeldGesperrt").isTrue() &&
        (logisch("BeendeMVEingabemaske") || glied(maske, "BeendeEingabemaske").isTrue())) {
      if (eingabeBeenden(aendern)) return endTaste;
      continue;
    }
    setVar("BeendeMVEingabemaske", Value(false));
    if (nTaste >= taste::kAltA && nTaste <= taste::kAltZ) ALTSprung(Value(nTaste));
    classic::WatchEreignis(e.code, e.mp1);
    if (e.code == gui::ev::kRbDown && e.target && hatMethode(Value(e.target), "RechteMausMenu"))
      rufe(Value(e.target), "RechteMausMenu");
  }
}

bool MV::eingabeBeenden(bool aendern) {
  const std::string dname = varText("MV_DNAME");
  const Value maske = maskeVon(zahl("TabAktRegister"));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  if (aendern) {
    if (flaeche) flaeche->hide();
    setze("MV_WAHL", Value(kAe));
    if (zahlVon(variable("n_lkey")) == 27 && para("/ESC=on")) {
      const Value felder = glied(maske, "aEingabeFeld");
      classic::AbbruchWiederherstellen(glied(maske, "aAbbruch"), text(glied(maske, "cAlias")), [&](int element) {
        if (!felder.isArray() || element < 1 || static_cast<std::size_t>(element) > felder.arr().items.size())
          return false;
        auto sle = std::dynamic_pointer_cast<gui::Sle>(gui::partOf(felder.arr().items[static_cast<std::size_t>(element - 1)]));
        if (!sle || dynamic_cast<gui::Mle*>(sle.get())) return false;
        const Value start = glied(sle->self(), "StartWert");
        return !start.isText() || start.text() != sle->editBuffer();
      });
      bereich();
      hook("SAY_" + varText("MV_PRGNAME"), {self()});
    }
  } else {
    setze("MV_WAHL", Value("N"));
  }
  // Without NR_ nothing refuses the record; a failing NR_ keeps entry open,
  // so nothing typed is lost.
  const Hook nr = hook("NR_" + dname);
  if (nr.fehler || (nr.vorhanden && !nr.ist(0))) {
    setVar("BeendeMVEingabemaske", Value(false));
    if (aendern && flaeche) flaeche->show();
    fokus(glied(maske, "oLetztesFeld"));
    return false;
  }
  table::WorkArea* a = bereich();
  if (!aendern && lang::findFunction("UNLOCK_" + dname)) {
    hook("UNLOCK_" + dname);
    a = bereich();
  }
  if (a) {
    a->unlock();
    a->commit();
  }
  EingabeDisable();
  DefPushButton(1);
  if (aendern) {
    dienst("LogEmaskWriteLoad", {var("oMVEmask"), Value(true)});
    hook("SAY_" + varText("MV_PRGNAME"), {self()});
    fokus(ersterKnopf());
  } else {
    fokus(ersterKnopf());
    hook("SAY_" + varText("MV_PRGNAME"), {self()});
  }
  return true;
}

}  // namespace qx::pflege
