// The companies list (menu "V/7") and the company switch: the list runs its
// form over all companies; the switch offers the active companies that the
// clerk's group is not locked out of, and on a choice starts the program
// again in that company and ends the running instance.
//
// The new instance is started from an argument vector with exactly one
// argument, "/D=" + drive + "/F=FIRMA" + number (a switch value ends at the
// next "/"), and the running one ends only once the new process has
// started; otherwise the clerk reads why and goes on in the company he is
// in, its tables open again.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/firma/firma.h"

namespace qx::fibu::firma {
namespace {

using lang::Value;

constexpr const char* kListe = "QxFib_VerwMandanten.MSK";
constexpr const char* kWahl = "QXFIB_MANDANTEN_BROWSER.MSK";

bool formDa(const char* form) {
  if (!Qxfile(publicText("cQXExeLaufwerk") + publicText("cQXExeVerzeichniss") + form) && !Qxfile(form)) {
    QxError(std::string("Datei ") + form + " nicht vorhanden !");
    return false;
  }
  return true;
}

// The company table under FIRMA for the length of a call: opened when it was
// not open and closed again; an area that was open keeps its place.
class FirmaBereich {
 public:
  FirmaBereich() {
    a_ = table::areaByAlias("FIRMA");
    if (a_) {
      recno_ = a_->recno();
    } else {
      opendbf("QXFIRMA", "FIRMA");
      a_ = table::areaByAlias("FIRMA");
      geoeffnet_ = a_ != nullptr;
    }
  }
  ~FirmaBereich() { schliessen(); }
  void schliessen() {
    if (!a_) return;
    if (geoeffnet_) {
      closedbf("FIRMA");
    } else {
      a_->clearFilter();
      if (recno_) a_->goTo(recno_);
    }
    a_ = nullptr;
  }
  table::WorkArea* operator->() const { return a_; }
  explicit operator bool() const { return a_ != nullptr; }
  table::WorkArea& bereich() const { return *a_; }

 private:
  table::WorkArea* a_ = nullptr;
  std::uint32_t recno_ = 0;
  bool geoeffnet_ = false;
};

}  // namespace

void QxVerwMandanten() {
  if (!formDa(kListe)) return;
  table::KeepArea keep;
  FirmaBereich firma;
  if (!firma) return;
  firma->clearFilter();
  firma->goTop();
  table::selectArea("FIRMA");
  lang::callFunction("QXPROJEKT", {Value(kListe)});
}

void QxVerwMandantenWechsel() {
  const std::string programm = ProgramFile();
  if (!formDa(kWahl)) return;
  std::string nummer;
  {
    table::KeepArea keep;
    FirmaBereich firma;
    if (!firma) return;
    table::WorkArea* f = &firma.bereich();
    const std::string gruppe = textutil::trim(publicText("CP_SBGruppe"));
    f->setFilter(Value(lang::makeBlock([f, gruppe](lang::Args&) {
                   return Value(aktiv(*f) && gruppeZugelassen(*f, gruppe));
                 })),
                 gruppe.empty() ? "aktiv<>\"N\"" : "aktiv<>\"N\" .AND. !(TRIM(CP_SBGruppe) $ GRP_SPERRE)");
    f->goTop();
    table::selectArea("FIRMA");
    // A form closed in any other way than by its choice counts as Esc.
    setPublic("n_lkey", Value(27));
    lang::callFunction("QXPROJEKT", {Value(kWahl)});
    if (!f->eof() && aktiv(*f) && gruppeZugelassen(*f, gruppe)) nummer = firmaNummer(*f);
  }
  if (variablenZahl("n_lkey") == 27 || nummer.empty()) return;
  const std::string zeile = "/D=" + publicText("cQXLaufwerk") + "/F=FIRMA" + nummer;
  table::closeAll();
  const os::ProcessResult r = os::startProgram(programm, {zeile}, false);
  if (r.started) QuitProgram(0);
  qxopen("QXOPEN.INI", "");
  QxMsgBox("Das Programm konnte nicht in FIRMA" + nummer + " gestartet werden: " + r.error);
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
}  // namespace

// QxVerwMandanten(): the companies list over all companies.
QX_FUNCTION(QxVerwMandanten) {
  qx::fibu::firma::QxVerwMandanten();
  return Value();
}

// QxVerwMandantenWechsel(): the choice of another active company; on a
// choice the program starts again in it and this instance ends.
QX_FUNCTION(QxVerwMandantenWechsel) {
  qx::fibu::firma::QxVerwMandantenWechsel();
  return Value();
}
