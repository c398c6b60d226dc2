// The cost accounting's master set and its journal per period (see klr.h).
#include "qxfibu/kosten/klr.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/fileops.h"
#include "platform/server/unit.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/ablage.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kosten/vermerk.h"

namespace qx::fibu::kosten {
namespace {

using lang::Value;

std::string arbeitsDatum() { return datkurz(satz::publicText("cp_datum")); }

std::string firmenOrdner() { return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"); }

bool hatJournal(const std::string& dir) { return vorhanden(dir + "QXK_BU.DBF"); }

// Appends a master record with number, name and the working date.
void stammSatz(table::WorkArea& ziel, const std::string& nummer, const std::string& name, const char* priSek) {
  table::selectArea(ziel.number());
  satzadd();
  text(ziel, "NUMMER", nummer);
  text(ziel, "BEZEICH", name);
  if (priSek) text(ziel, "PRI_SEK", priSek);
  text(ziel, "ZUGANG", arbeitsDatum());
  ziel.unlock();
}

// Takes the ledger's code-table records of one kind ("KO", "KR") over.
void ausCodeTabelle(const char* alias, const char* art) {
  table::WorkArea& ziel = satz::areaOf(alias, "KLR_OPENDBF");
  if (ziel.lastRec() != 0) return;
  table::WorkArea& info = satz::areaOf("INFO", "KLR_OPENDBF");
  QXSEEK("INFO", 1, Value(art));
  for (; !info.eof() && feld(info, "ART") == art; info.skip(1)) {
    stammSatz(ziel, textutil::trim(feld(info, "KEY1")), textutil::trim(feld(info, "TEXT1")), nullptr);
    table::selectArea(info.number());
  }
}

// The ledger accounts that carry cost centres become primary cost types.
void ausKontenplan() {
  table::WorkArea& ziel = satz::areaOf("KOART", "KLR_OPENDBF");
  if (ziel.lastRec() != 0) return;
  table::WorkArea& kto = satz::areaOf("KTO", "KLR_OPENDBF");
  QXSEEK("KTO", 2, Value("S"));
  kto.setOrder(2);
  for (; !kto.eof() && textutil::trim(feld(kto, "ART")) == "S"; kto.skip(1)) {
    if (feld(kto, "KST_JN").rfind("J", 0) != 0) continue;
    stammSatz(ziel, textutil::trim(feld(kto, "KONTONR")), textutil::trim(feld(kto, "KONTOBEZ")), "P");
  }
  kto.setOrder(1);
}

// Waits for the table lock of INFO (held only for a few writes).
bool infoSperren(table::WorkArea& info) {
  for (int i = 0; i < 1000; ++i) {
    if (info.flock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool journalSperren(table::WorkArea& buch);

// A program killed between a line and its key leaves the journal's order
// short of that line (the deletion list and the clerk's seek would miss it).
bool ordnungKurz() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  return buch && !buch->server() && buch->index(1) && buch->keyCount(1) < buch->lastRec();
}

// Builds the short order again, but only as the journal's one user: the
// journal is opened exclusively for it.  Other clerks' handles read the
// order's pages as they stand; a build under them would empty the file they
// read (the index file's own share check refuses it, and this area would be
// left without its order).  While another clerk has the journal open, its
// order stays as it is, whole but for the missing key, and the first clerk
// to open the journal alone builds it.  Afterwards the journal is open
// shared again, as before.
void ordnungNeuAllein() {
  table::KeepArea keep;
  KLR_CLOSEPERIODE();
  opendbf("QXK_BU", {}, {}, false, {}, false);
  if (!table::netErr() && ordnungKurz()) {
    table::WorkArea& buch = *table::areaByAlias("BUCH");
    table::selectArea(buch.number());
    buch.reindex();
  }
  KLR_CLOSEPERIODE();
  opendbf("QXK_BU");
}

}  // namespace

void KLR_OpenDBF() {
  for (const char* alias : {"KOART", "KOSTELLE", "KOGRUPPE", "KOTRAEGER", "ZUORD", "KODBT"})
    if (table::areaByAlias(alias)) closedbf(alias);
  for (const char* name : {"QXK_ART", "QXK_ST", "QXK_GR", "QXK_TR", "QXK_DBT", "QXK_ZU"}) opendbf(name);
  table::KeepArea keep;
  if (!table::areaByAlias("KOSTELLE") || !table::areaByAlias("KOTRAEGER") || !table::areaByAlias("KOART")) return;
  ausCodeTabelle("KOSTELLE", "KO");
  ausCodeTabelle("KOTRAEGER", "KR");
  ausKontenplan();
}

int KLR_CLOSEPERIODE() {
  if (table::areaByAlias("BUCH")) closedbf("BUCH");
  return 0;
}

int KLR_OPENPERIODE(int nStep, bool lCreate) {
  const std::string alt = varText("cPeriode");
  if (alt.size() != 6 || QXSEEK("INFO", 1, Value("P0" + alt)).text() == kEofMarker) return 1;
  table::WorkArea& info = satz::areaOf("INFO", "KLR_OPENPERIODE");
  if (feld(info, "ART") != "P0" || feld(info, "KEY1").substr(0, 6) != alt) return 1;
  info.setOrder(1);
  if (nStep != 0) info.skip(nStep);
  if (info.eof() || info.bof() || feld(info, "ART") != "P0") return 1;
  const std::string periode = feld(info, "KEY1").substr(0, 6);
  const std::string sperre = feld(info, "TEXT");
  const std::string dir = periodenVerzeichnis(feld(info, "TEXT1"));
  if (dir.empty()) return 1;
  table::Structure struktur;
  if (lCreate)
    if (table::WorkArea* buch = table::areaByAlias("BUCH"))
      for (const table::Field& f : buch->fields()) struktur.push_back(f);
  varSetzen("cPeriode", Value(periode));
  if (varText("cSperre").rfind("X", 0) != 0) varSetzen("cSperre", Value(sperre));
  KLR_CLOSEPERIODE();
  std::string ordner = dir;
  if (lCreate && !hatJournal(ordner)) {
    TabellenDef neu = *tabelle("QXK_BU");
    if (!struktur.empty()) neu.felder = struktur;
    if (amServer()) {
      // A company on the database server makes the journal there under its
      // own name: the server makes the table whole or not at all, and a
      // journal left without its order gets it from the order check below.
      tabelleAnlegen(neu, ordner, true);
    } else {
      // The new journal and its order are made under other names and then
      // renamed, the order first: a program killed while it made them
      // leaves no journal (made afresh next time), never one with half an
      // order.
      neu.datei = "QXKBUNEU.DBF";
      for (auto& o : neu.ordnungen) o.datei = "QXKBUNEU.NTX";
      tabelleAnlegen(neu, ordner, true);
      std::error_code ec;
      if (os::exists(ordner + "QXKBUNEU.DBF")) {
        os::replaceFile(ordner + "QXKBUNEU.NTX", ordner + "QXK_BU.NTX", ec);
        if (!ec) os::replaceFile(ordner + "QXKBUNEU.DBF", ordner + "QXK_BU.DBF", ec);
      }
    }
  }
  if (!hatJournal(ordner)) ordner = firmenOrdner();
  varSetzen("cKLRDirPeriode", Value(ordner));
  if (!vorhanden(ordner + "QXK_BU.NTX") && lang::isFunction("QxIndex"))
    lang::callFunction("QxIndex", {Value("QXK_BU"), Value(false)});
  KLR_CLOSEPERIODE();
  opendbf("QXK_BU");
  if (ordnungKurz()) ordnungNeuAllein();
  return 0;
}

namespace {

// The journal of the line's period is the period's own: the company
// folder's template journal never takes a line, a period no longer in the
// register gets nothing (false, said once).  In the recurring mode BUCH is
// whatever line table the caller opened.
bool eigenesJournal() {
  const bool wiederkehrend = varText("c_hwahl").rfind("Y/8", 0) == 0;
  if (wiederkehrend || varText("cKLRDirPeriode") != firmenOrdner()) return true;
  if (KLR_OPENPERIODE(0, true) == 0 && varText("cKLRDirPeriode") != firmenOrdner()) return true;
  if (lang::isFunction("meldung"))
    lang::callFunction("meldung", {Value("Periode " + varText("cPeriode") + " nicht im Periodenregister"),
                                   Value("Die Kostenbuchung wurde nicht gespeichert.")});
  return false;
}

// SNR and SPLITNR carry the record number in five places.
void breiteTesten(std::uint32_t nr) {
  if (nr > 99999)
    lang::raiseError(lang::kGenDataWidth, "Data width error", "KLR_BUCHADD",
                     {Value(static_cast<long long>(nr)), Value(5LL)});
}

// The fields of line nr, in the order the posting writes them.
void zeileFuellen(table::WorkArea& buch, const KostenZeile& z, const std::string& split, std::uint32_t nr) {
  const std::string einDat = arbeitsDatum();
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
  text(buch, "ART", "");
  text(buch, "SACHBE", satz::publicText("cp_sbnr"));
  text(buch, "EIN_DAT", einDat);
  text(buch, "EIN_UHR", uhr);
  text(buch, "PERIODE", varText("cPeriode"));
  text(buch, "BUCH_ART", z.cBuchArt);
  text(buch, "BUCH_TEXT", z.cBuchText);
  text(buch, "BUCH_2TEXT", z.c2BuchText);
  text(buch, "BEL_NR", z.cBelNr);
  text(buch, "BEL_DAT", z.cBelDat);
  text(buch, "HABEN", z.cHaben);
  text(buch, "SOLL", z.cSoll);
  geld(buch, "BETRAG", z.nBetrag);
  geld(buch, "BEZUG", z.nBezug);
  text(buch, "KST", z.cKST);
  text(buch, "KTRAEGER", z.cKTraeger);
  text(buch, "SPLITNR", split);
  if (leer(feld(buch, "FIL_NR")))
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT")) text(buch, "FIL_NR", feld(*sys, "FIL_NR"));
  const std::string snr = std::to_string(nr);
  text(buch, "SNR", std::string(5 - snr.size(), ' ') + snr);
  text(buch, "DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(nr, 5)));
}

// Appends one line (under the file lock when the caller holds it, so the
// number is known before the append).
void zeileAnhaengen(table::WorkArea& buch, const KostenZeile& z, std::string& cSplitNr, bool gesperrt) {
  breiteTesten(buch.lastRec() + 1);
  table::selectArea(buch.number());
  if (gesperrt) {
    if (!buch.append(false)) lang::raiseError(lang::kGenAppendLock, "Record not appended", "KLR_BUCHADD");
  } else {
    satzadd();
  }
  const std::uint32_t nr = buch.recno();
  if (nr > 99999) {
    // Another workstation appended first: the blank record stays blank.
    if (!gesperrt) buch.unlock();
    breiteTesten(nr);
  }
  if (cSplitNr == "START") cSplitNr = satz::zeroPadded(nr, 5);
  zeileFuellen(buch, z, cSplitNr, nr);
  if (gesperrt) buch.flush();
  else buch.unlock();
}

// The table lock of the journal, waited for (another clerk's allocation
// holds it for a few writes).
bool journalSperren(table::WorkArea& buch) {
  for (int i = 0; i < 3000; ++i) {
    if (buch.flock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

bool KLR_buchAdd(const KostenZeile& z, std::string& cSplitNr) {
  if (!eigenesJournal()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "KLR_BUCHADD");
  zeileAnhaengen(buch, z, cSplitNr, false);
  return true;
}

bool KLR_buchAddGruppe(const std::vector<KostenZeile>& zeilen, std::string& cSplitNr) {
  if (zeilen.empty()) return true;
  if (!eigenesJournal()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "KLR_BUCHADD");
  table::selectArea(buch.number());
  if (!journalSperren(buch)) {
    if (lang::isFunction("meldung"))
      lang::callFunction("meldung", {Value("Das Kostenjournal ist gesperrt"), Value("Die Umlage wurde nicht gebucht.")});
    return false;
  }
  struct Frei {
    table::WorkArea& buch;
    ~Frei() {
      try {
        buch.unlock();
      } catch (...) {
        // the lock goes with the handle in any case
      }
    }
  } frei{buch};
  buch.refresh();
  const std::uint32_t erste = buch.lastRec() + 1;
  // The whole group fits its numbers before its first line is written.
  breiteTesten(erste + static_cast<std::uint32_t>(zeilen.size()) - 1);
  // A journal on the database server takes the group as one server
  // transaction, committed before the table lock goes: a kill or a lost
  // connection before the commit leaves none of its lines, so it needs no
  // note.  A folder's journal notes the group beside it (vermerk.h).
  std::optional<server::Unit> transaktion;
  std::optional<GruppenVermerk> vermerk;
  if (buch.server())
    transaktion.emplace();
  else
    vermerk.emplace(varText("cKLRDirPeriode"), erste, static_cast<std::uint32_t>(zeilen.size()));
  cSplitNr = "START";
  for (const KostenZeile& z : zeilen) zeileAnhaengen(buch, z, cSplitNr, true);
  if (vermerk) vermerk->fertig();
  if (std::string grund; transaktion && !transaktion->commit(grund)) {
    if (lang::isFunction("meldung"))
      lang::callFunction("meldung", {Value("Die Umlage ist auf dem Server nicht abzuschlie\xe1" "en: " + grund),
                                     Value("Die Umlage wurde nicht gebucht.")});
    return false;
  }
  return true;
}

std::string naechsteBelegNr(std::string_view n) {
  const std::string t = textutil::trim(n);
  if (t.size() < 2 || t[0] != 'K') return std::string(n);
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return std::string(n);
  std::string ziffern = t.substr(1);
  for (std::size_t i = ziffern.size(); i-- > 0;) {
    if (ziffern[i] < '9') {
      ++ziffern[i];
      return "K" + ziffern;
    }
    ziffern[i] = '0';
  }
  return std::string(n);  // "K999999" has no successor of its width
}

std::string KLR_LFDNR(std::string_view cArt) {
  table::KeepArea keep;
  table::WorkArea& info = satz::areaOf("INFO", "KLR_LFDNR");
  const std::string jahr = pad(varText("cPeriode"), 4).substr(0, 4);
  const Value key("K#" + jahr);
  if (QXSEEK("INFO", 1, key).text() == kEofMarker) {
    // Created under the table lock, after looking once more: a second
    // workstation creating the year's record at the same moment finds it.
    if (!infoSperren(info)) return pad("", 15);
    if (QXSEEK("INFO", 1, key).text() == kEofMarker) {
      table::selectArea(info.number());
      info.append(false);
      text(info, "ART", "K#");
      text(info, "KEY1", jahr);
      text(info, "TEXT1", "K000001");
    }
    info.unlock();
    QXSEEK("INFO", 1, key);
  }
  std::string nr = pad(feld(info, "TEXT1"), 15).substr(0, 15);
  if (!cArt.empty()) {
    // The number just used is passed on: its successor is stored, read
    // again under the lock so that a number another workstation took
    // meanwhile is advanced from.
    table::selectArea(info.number());
    if (satzlock()) {
      info.refresh();
      nr = pad(feld(info, "TEXT1"), 15).substr(0, 15);
      text(info, "TEXT1", naechsteBelegNr(textutil::trim(nr)));
      info.unlock();
    }
  }
  return nr;
}

}  // namespace qx::fibu::kosten

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
using qx::lang::args::intOr;
namespace k = qx::fibu::kosten;

double zahlOr(const Value& v) { return v.isNumber() ? v.asDouble() : 0.0; }
}  // namespace

QX_FUNCTION(KLR_OpenDBF) {
  k::KLR_OpenDBF();
  return Value();
}
QX_FUNCTION(KLR_OPENPERIODE) {
  return Value(k::KLR_OPENPERIODE(intOr(args[0]), args[1].isLogical() && args[1].logical()));
}
QX_FUNCTION(KLR_CLOSEPERIODE) { return Value(k::KLR_CLOSEPERIODE()); }
// KLR_buchAdd(cBuchArt, cBelNr, cBelDat, cSoll, cHaben, cKST, cKTraeger,
// nBetrag, nBezug, cBuchText, c2BuchText, @cSplitNr)
QX_FUNCTION(KLR_buchAdd) {
  k::KostenZeile z{textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4]),
                   textOr(args[5]), textOr(args[6]), zahlOr(args[7]), zahlOr(args[8]), textOr(args[9]),
                   textOr(args[10])};
  std::string split = textOr(args[11]);
  const bool ok = k::KLR_buchAdd(z, split);
  if (args.isByRef(11)) args.ref(11) = Value(split);
  return Value(ok);
}
QX_FUNCTION(KLR_LFDNR) { return Value(k::KLR_LFDNR(textOr(args[0]))); }
