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
// committed.  The transfer records come from the record transfer writer
// (class QxTransfer, reached by name): where it gives no scrambled record
// (the company names no QXBUCH in QXTRANSFER), the commitment refuses
// before anything is written and says so.
//
// A company on the database server keeps the journal and the copy there
// (the template, too, when it was uploaded): the journal is held alone
// through the server, the copy is written in the period folder as above
// and then goes to the server in one server transaction (the transfer
// tool's upload, which leaves no table behind when it fails); the folder's
// files are removed afterwards, so the server's copy alone marks the period.
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxads_server.h"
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
#include "platform/os/path.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/error.h"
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

// A DBF table with its memo file beside it (.DBT), renamed or erased
// together: the memo file is found by the table's base name.
std::string memoDatei(const std::string& dbf) { return dbf.substr(0, dbf.size() - 4) + ".DBT"; }
int umbenennen(const std::string& alt, const std::string& neu) {
  if (QxfRename(alt, neu) != 0) return -1;
  if (Qxfile(memoDatei(alt)) && QxfRename(memoDatei(alt), memoDatei(neu)) != 0) {
    QxfRename(neu, alt);
    return -1;
  }
  return 0;
}
void loeschen(const std::string& dbf) {
  for (const std::string& f : {dbf, memoDatei(dbf)})
    if (Qxfile(f)) QxFErase(f);
}

// The copy in the folder onto the database server (one transaction), the
// folder's files removed then; the server's refusal ("" when it took it).
std::string aufDenServer(const std::string& kopie) {
  std::string fehler;
  try {
    ads::ServerUpload(kopie, {}, false);
  } catch (const lang::RuntimeError& e) {
    fehler = e.what();
  } catch (const table::TableError& e) {
    fehler = e.what();
  }
  loeschen(kopie);
  return fehler;
}

void ablehnen(const std::string& periode) {
  QxError("Die Satz\x81" "bertragung gibt keinen Satz des Journals (QXTRANSFER der Firmen-INI ohne QXBUCH?): "
          "die Periode " + periode + " wird nicht festgeschrieben.");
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
  // the journal alone, through the company's engine
  table::WorkArea* buch = alleinOeffnen(journal, "BUCH");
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
  // the template ships with the installation: on a server company it is
  // read from the server when it was uploaded there, else from the folder
  const bool vorlageAmServer = amServer() && vorhanden(vorlage, true);
  if (erster.empty() || !(vorlageAmServer || Qxfile(vorlage))) {
    closedbf("BUCH");
    if (erster.empty()) ablehnen(periode);
    else box("Die Vorlage " + os::shownPath(vorlage) + " fehlt: die Periode " + periode + " wird nicht festgeschrieben.");
    return 0;
  }
  // the copy under a name of its own
  Value struktur;
  {
    table::KeepArea k;
    table::WorkArea* z = nullptr;
    try {
      z = table::useArea(true, vorlageAmServer ? periodenEngine() : std::string("DBFNTX"), vorlage, "ZWIBUCH_TRA",
                         true, true);
    } catch (const lang::RuntimeError&) {
      z = nullptr;
    }
    if (z) {
      struktur = strukturArray(z->structure());
      closedbf("ZWIBUCH_TRA");
    }
  }
  const std::string neu = dir + "QXBUCH_TRN.DBF", kopie = dir + "QXBUCH_TRA.DBF";
  loeschen(neu);
  // (on the server a copy left in the folder by a stopped commitment marks
  // nothing: the server has none)
  if (amServer()) loeschen(kopie);
  std::string datei = neu;
  bool ok = struktur.isArray() && CreateDBFTemp(datei, std::string("NEU_TRA"), struktur) == 0 &&
            satz::upper(datei) == satz::upper(neu);
  table::WorkArea* tra = ok ? table::areaByAlias("NEU_TRA") : nullptr;
  ok = tra && tra->fieldPos("TRADATEI");
  std::uint32_t geschrieben = 0;
  // On the server the journal is read in a read snapshot with its records
  // named ahead, some thousands a statement, not one a round trip (the
  // journal is held alone; the transfer records go into the folder's file).
  std::optional<server::Snapshot> lesen;
  if (server::SeekHints* h = ok && anzahl > 1 ? server::seekHints(buch->server()) : nullptr) {
    lesen.emplace();
    std::vector<std::uint32_t> saetze(anzahl - 1);
    std::iota(saetze.begin(), saetze.end(), 2u);
    h->willRead(saetze);
  }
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
  lesen.reset();
  if (tra) {
    tra->commit();
    closedbf("NEU_TRA");
  }
  if (!ok || geschrieben != anzahl || umbenennen(neu, kopie) != 0) {
    loeschen(neu);
    closedbf("BUCH");
    ablehnen(periode);
    return 0;
  }
  if (amServer()) {
    if (const std::string fehler = aufDenServer(kopie); !fehler.empty()) {
      closedbf("BUCH");
      QxError("Festschreibung " + periode + ": " + fehler);
      box("Die Periode " + periode + " kann nicht festgeschrieben werden: " + fehler);
      return 0;
    }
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
