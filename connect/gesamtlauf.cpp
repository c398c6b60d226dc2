// The full runs of a connect client and its batch run: the export chains
// pre-run, compare and transfer, the import chains import transfer and
// read-in; the full export that sends everything again deletes the compare
// tables first.  The full runs work on the client chosen in the connect
// window; the batch run opens the client itself and runs unattended.
//
// One lock keeps two runs of one client apart, whether started from a
// connect window or as a batch run: the lock on the client's CONNECTSYS
// record, tried once.  A run that does not get it tells "Import / Export
// bereits gestartet! Vorgang wird abgebrochen!" and starts nothing.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "connect/connect.h"
#include "connect/connect_intern.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::connect {

using intern::einfacherName;
using intern::feldText;
using intern::textVar;
using lang::Value;

namespace {

const char* const kBesetzt = "Import / Export bereits gestartet! Vorgang wird abgebrochen!";

// The lock of the client CONNECTSYS stands on: one attempt.
table::WorkArea* mandantSperren() {
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  if (!s || s->eof()) return nullptr;
  return s->rlock() ? s : nullptr;
}

// A full run from the window: the chosen client checked and locked for the
// run.  0 after the run (whatever its steps gave), 1 when the check failed.
// A choice of the window's list the window has not taken in yet (its
// after-input action ran before the choice reached the bound variable, or
// not at all) is taken in first: a run must not work in the chosen client's
// folder with the other client's tables and server settings.
template <class Lauf>
int imFenster(Lauf lauf) {
  Value offen;
  if (lang::tryGetVariable("cSicMandantWahl", offen) && offen.isText() &&
      textutil::rtrim(offen.text()) != textutil::rtrim(textVar("cMandantWahl")) &&
      stehtAufMandant(textVar("cMandantWahl")))
    QxCo_MandantWechsel();
  if (!pruefeMandant()) return 1;
  table::WorkArea* s = mandantSperren();
  if (!s) {
    QxMsgBox(kBesetzt);
    return 0;
  }
  const std::uint32_t satz = s->recno();
  lauf();
  s->goTo(satz);
  s->unlock();
  return 0;
}

void exportKette() {
  if (QxCo_LaufVorlauf() == 1) {
    QxMsgBox("Fehler im Vorlauf!");
    return;
  }
  if (QxCo_LaufVergleich() == 1) {
    QxMsgBox("Fehler im Vergleich!");
    return;
  }
  if (QxCo_LaufTransfer() == 1) {
    QxMsgBox("Fehler im Transfer!");
    return;
  }
  QxMsgBox("Export beendet!");
}

}  // namespace

int QxCo_GesamtLaufExport() { return imFenster(exportKette); }

int QxCo_GesamtLaufExportVoll() {
  return imFenster([] {
    const std::string vergl = mandantVerz() + "VERGL\\";
    table::WorkArea* k = table::areaByAlias("COKOPF");
    const std::uint32_t satz = k->recno();
    for (k->goTop(); !k->eof(); k->skip(1)) {
      if (textutil::trim(feldText(k, "NAME")).empty()) continue;
      const std::string datei = feldText(k, "ART") == "VERZ" ? "VERZ" + feldText(k, "NUMMER") + ".DBF"
                                                            : textutil::trim(feldText(k, "DATEINAME"));
      if (einfacherName(datei) && os::exists(vergl + datei)) QxFileDelete(vergl + datei);
    }
    k->goTo(satz);
    exportKette();
  });
}

int QxCo_GesamtLaufImport() {
  return imFenster([] {
    if (QxCo_ImpLaufTransfer() == 1) {
      QxMsgBox("Fehler im Transfer!");
      return;
    }
    if (QxCo_ImpLaufEinlesen() == 1) {
      QxMsgBox("Fehler beim Einlesen!");
      return;
    }
    QxMsgBox("Import beendet!");
  });
}

int QxCo_BatchLauf(std::string_view nummer, std::string_view art, std::string_view stufe) {
  lang::PrivateScope scope;
  lang::declarePrivate("aMandantINI", Value());
  lang::declarePrivate("cLogWahl", Value("P"));
  lang::declarePrivate("cLogVerz", Value());
  if (!odbcGeladen()) odbc::odbcEngine();
  // CONNECTSYS of a connect window in this instance stays open.
  const bool eigenes = !table::areaByAlias("CONNECTSYS");
  if (eigenes) opendbf("QXCO_SYS", "CONNECTSYS", {}, false);
  table::WorkArea* s = table::areaByAlias("CONNECTSYS");
  auto schliessen = [&] {
    QxCo_CloseMandant();
    if (table::WorkArea* c = table::areaByAlias("CONNECTSYS")) {
      c->unlock();
      if (eigenes) closedbf("CONNECTSYS");
    }
  };
  if (!s) return 1;
  s->goTop();
  if (!QxCo_OpenMandant(nummer)) {
    if (eigenes) closedbf("CONNECTSYS");
    return 1;
  }
  if (!mandantSperren()) {
    lang::callFunction("QxMsgBox", {Value(kBesetzt), Value(), Value(4), Value(6), Value(10)});
    schliessen();
    return 0;
  }
  int ergebnis = 0;
  if (art == "EXP") {
    ergebnis = QxCo_LaufVorlauf(true, stufe) == 1 || QxCo_LaufVergleich(true, stufe) == 1 ||
                       QxCo_LaufTransfer(true, stufe) == 1
                   ? 1
                   : 0;
  } else {
    ergebnis = QxCo_ImpLaufTransfer(true, stufe) == 1 || QxCo_ImpLaufEinlesen(true, stufe) == 1 ? 1 : 0;
  }
  schliessen();
  return ergebnis;
}

}  // namespace qx::connect

namespace {
using qx::lang::Value;
std::string text(const qx::lang::Args& args, std::size_t i, const char* vorgabe) {
  return args.size() > i && args[i].isText() ? args[i].text() : std::string(vorgabe);
}
QX_FUNCTION(QxCo_GesamtLaufExport) { return Value(static_cast<long long>(qx::connect::QxCo_GesamtLaufExport())); }
QX_FUNCTION(QxCo_GesamtLaufExportVoll) {
  return Value(static_cast<long long>(qx::connect::QxCo_GesamtLaufExportVoll()));
}
QX_FUNCTION(QxCo_GesamtLaufImport) { return Value(static_cast<long long>(qx::connect::QxCo_GesamtLaufImport())); }
QX_FUNCTION(QxCo_BatchLauf) {
  return Value(static_cast<long long>(
      qx::connect::QxCo_BatchLauf(text(args, 0, ""), text(args, 1, ""), text(args, 2, "0"))));
}
}  // namespace
