// The commitment of a period's bookings: every journal line stored as a
// scrambled transfer record in the copy QXBUCH_TRA beside the journal, and
// the commitment note in TEXT2 of the period's register record.
//
// The journal is held exclusively from the first record written to the
// note, so no line changes while it is copied.  The copy is written under
// a name of its own (QXBUCH_TRN.DBF), its record count checked against the
// journal's, and only then renamed to QXBUCH_TRA.DBF; the note follows the
// rename.  Stopped before the rename, the period is not committed and a new
// commitment starts afresh; stopped after it, the copy marks the period as
// committed.  The transfer records come from the record transfer writer:
// where it is not there (or gives no scrambled record), the commitment
// refuses before anything is written and says so.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

void box(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

// The transfer record of the journal line BUCH stands on; "" when the
// writer gives none.
std::string transferSatz() {
  if (!lang::isFunction("QxTransfer_Befehl")) return {};
  Value r;
  try {
    r = lang::callFunction("QxTransfer_Befehl", {Value("WriteRec(.f.,.f.,.f.,.t.,,.t.,.t.)"), Value("QXBUCH")});
  } catch (const lang::RuntimeError&) {
    return {};
  }
  return r.isText() && r.text().rfind("[/CRYPT=", 0) == 0 ? r.text() : std::string();
}

void ablehnen(const std::string& periode) {
  QxError("Programmteil QxTransfer (Satz\x81" "bertragung) ist noch nicht verf\x81gbar: die Periode " + periode +
          " wird nicht festgeschrieben.");
  box("Die Periode " + periode + " kann nicht festgeschrieben werden: die Satz\x81" "bertragung ist nicht verf\x81gbar.");
}

}  // namespace

int VerwPer_FestSchreiben() {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_FESTSCHREIBEN");
  if (info.eof() || feld(info, "ART") != "P0") return 0;
  const std::uint32_t satz = info.recno();
  const std::string periode = textutil::trim(feld(info, "KEY1"));
  const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(dir));
  lang::declarePrivate("cPeriode", Value(periode));
  if (festgeschrieben(info)) {
    box("Periode bereits festgeschrieben!");
    return 0;
  }
  if (frage("FI VERW PER FST").rfind("J", 0) != 0) return 0;
  CLOSEPERIODE();
  const std::string journal = dir + "QXBUCH.DBF";
  table::WorkArea* buch = nullptr;
  if (Qxfile(journal) && QxIfOpenExclusive(journal)) {
    table::KeepArea keep;
    try {
      buch = table::useArea(true, "DBFNTX", journal, "BUCH", false);
    } catch (const lang::RuntimeError&) {
      buch = nullptr;
    }
  }
  if (!buch) {
    box(journal + " ist in Benutzung !");
    return 0;
  }
  table::KeepArea keep;
  table::selectArea(buch->number());
  buch->setOrder(0);
  const std::uint32_t anzahl = buch->lastRec();
  // the writer is asked before anything is written
  buch->goTop();
  const std::string erster = anzahl ? transferSatz() : std::string();
  const std::string vorlage = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXBUCH_TRA.DBF";
  if (erster.empty() || !Qxfile(vorlage)) {
    closedbf("BUCH");
    if (erster.empty()) ablehnen(periode);
    else box("Die Vorlage " + vorlage + " fehlt: die Periode " + periode + " wird nicht festgeschrieben.");
    return 0;
  }
  // the copy under a name of its own
  Value struktur;
  {
    table::KeepArea k;
    table::WorkArea* z = table::useArea(true, "DBFNTX", vorlage, "ZWIBUCH_TRA", true, true);
    if (z) {
      struktur = strukturArray(z->structure());
      closedbf("ZWIBUCH_TRA");
    }
  }
  const std::string neu = dir + "QXBUCH_TRN.DBF";
  if (Qxfile(neu)) QxFErase(neu);
  std::string datei = neu;
  bool ok = struktur.isArray() && CreateDBFTemp(datei, std::string("NEU_TRA"), struktur) == 0 &&
            satz::upper(datei) == satz::upper(neu);
  table::WorkArea* tra = ok ? table::areaByAlias("NEU_TRA") : nullptr;
  ok = tra && tra->fieldPos("TRADATEI");
  std::uint32_t geschrieben = 0;
  for (std::uint32_t n = 1; ok && n <= anzahl; ++n) {
    table::selectArea(buch->number());
    buch->goTo(n);
    const std::string t = n == 1 ? erster : transferSatz();
    if (t.empty()) {
      ok = false;
      break;
    }
    table::selectArea(tra->number());
    satzadd();
    tra->put("TRADATEI", Value(t));
    tra->unlock();
    ++geschrieben;
  }
  if (tra) {
    tra->commit();
    closedbf("NEU_TRA");
  }
  if (!ok || geschrieben != anzahl || QxfRename(neu, dir + "QXBUCH_TRA.DBF") != 0) {
    if (Qxfile(neu)) QxFErase(neu);
    closedbf("BUCH");
    ablehnen(periode);
    return 0;
  }
  // the note, with the journal still held
  table::selectArea(info.number());
  info.goTo(satz);
  {
    SatzSperre sperre(info);
    if (sperre.ok()) {
      const os::LocalDateTime t = os::localNow();
      char uhr[16];
      std::snprintf(uhr, sizeof uhr, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      info.put("TEXT2", Value(datkurz(satz::publicText("cp_datum")) + uhr + pad(satz::publicText("cp_sbnr"), 2) +
                              satz::publicText("cp_sbname")));
      info.commit();
    }
  }
  closedbf("BUCH");
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPer_FestSchreiben) { return qx::lang::Value(qx::fibu::perioden::VerwPer_FestSchreiben()); }
