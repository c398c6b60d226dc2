// buchAdd and the totals primitives (SumKontoSH, SumSteuer, SumKonto).
//
// Map of this file:
//   1. helpers: posting variables, fields, the creation lock
//   2. the checks before a journal line is written
//   3. SumKonto / SumSteuer / SumKontoSH
//   4. buchAdd
//   5. the functions by name
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/server/names.h"
#include "platform/table/server_data.h"
#include "platform/table/locks.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

// ---- 1. helpers --------------------------------------------------------------

std::atomic<JournalCommit> gCommit{JournalCommit::Sync};
thread_local std::string tFehler;



std::string rechts(unsigned n, int breite) {
  char b[24];
  std::snprintf(b, sizeof b, "%*u", breite, n);
  return b;
}

bool enthaelt(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Does the amount fit a 2-decimal number field of the area?
bool passt(table::WorkArea& a, std::string_view name, double v) {
  const int len = satz::fieldLen(a, name);
  if (len <= 0) return true;
  return lang::formatNumber(chck(v), len, 2).find('*') == std::string::npos;
}

// A table's file as a Linux path (tables are opened by Windows path texts).
std::string nativ(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : std::string();
}

// ---- 2. the checks before writing ------------------------------------------------

bool ablehnen(std::string grund) {
  tFehler = std::move(grund);
  QxError("buchAdd: " + tFehler);
  return false;
}

// The journal table the register names for the period, as a Linux path,
// remembered per register path for the thread; and the file of the open
// BUCH, remembered per work area.
struct JournalPfad {
  std::string soll, pfad;
  std::uint64_t area = 0;
  std::string buchPfad;
};
thread_local JournalPfad tPfad;

bool gleicheDatei(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// Is the open BUCH the journal `soll` (a table path as the register names
// it)?  On the database server a table is named by its folder's schema and
// its name there, so the open table must have both; a folder's table is
// its file, whatever path text it was opened by.
bool gleichesJournal(table::WorkArea& buch, const std::string& soll) {
  if (const table::ServerData* s = buch.server())
    return server::schemaOf(soll) == server::schemaOf(s->path()) && server::tableOf(soll) == s->name();
  if (tPfad.soll != soll) {
    const os::MappedPath p = os::toNativePath(soll);
    tPfad.soll = soll;
    tPfad.pfad = p.ok() ? p.path : std::string();
  }
  if (tPfad.area != buch.token()) {
    tPfad.area = buch.token();
    tPfad.buchPfad = nativ(buch.path());
  }
  return !tPfad.pfad.empty() && gleicheDatei(tPfad.pfad, tPfad.buchPfad);
}

// The period may be posted into: registered, not locked for the clerk, and
// the BUCH open is that period's journal.
bool periodePruefen(table::WorkArea& buch, const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return ablehnen("Die Tabelle INFO ist nicht ge\x94" "ffnet.");
  if (periode.size() != 6) return ablehnen("Die Periode \"" + periode + "\" ist ung\x81ltig.");
  satz::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  if ((r.isText() && r.text() == kEofMarker) || feld(*info, "ART") != "P0" || feld(*info, "KEY1").substr(0, 6) != periode)
    return ablehnen("Die Periode " + periode + " ist nicht angelegt.");
  const std::string sperre = feld(*info, "TEXT");
  if (PerGesperrt(sperre) && GetPeriodenSperre().rfind("X", 0) != 0)
    return ablehnen("Die Periode " + periode + " ist gesperrt.");
  const std::string text1 = feld(*info, "TEXT1");
  if (!gleichesJournal(buch, periodenVerzeichnis(text1) + "QXBUCH.DBF"))
    return ablehnen("Das ge\x94" "ffnete Journal geh\x94rt nicht zur Periode " + periode + ".");
  return true;
}

// The posting variables a call requires.
bool variablenPruefen() {
  static const char* const kNoetig[] = {"cPeriode", "cBuchArt", "cBelNr",    "cBelDat",   "cStSH",
                                        "cRechNr",  "cKST",     "cSplitNr",  "cKTO_disp", "nKTO_Summe"};
  for (const char* n : kNoetig)
    if (!lang::variableExists(n)) return ablehnen(std::string("Die Buchungsvariable ") + n + " fehlt.");
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO", "SYSDAT"})
    if (!table::areaByAlias(a)) return ablehnen(std::string("Die Tabelle ") + a + " ist nicht ge\x94" "ffnet.");
  return true;
}

bool betraegePruefen(table::WorkArea& buch, double betrag, double stBetrag, double fwBetrag) {
  const std::pair<const char*, double> werte[] = {{"BETRAG", betrag}, {"ST_BETRAG", stBetrag}, {"FW_BETRAG", fwBetrag}};
  for (const auto& [name, v] : werte)
    if (!passt(buch, name, v))
      return ablehnen(std::string("Der Betrag ") + lang::decimalText(v, 2) + " ist zu gro\xe1 f\x81r das Feld " + name + ".");
  return true;
}

void commitFlaeche(const char* alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  if (gCommit.load(std::memory_order_relaxed) == JournalCommit::Sync) a->commit();
  else a->flush();
}

// The open-item ledger hook; a missing one is logged once per instance.
void opSachBuch() {
  if (lang::isFunction("OpSach_buch")) {
    lang::callFunction("OpSach_buch", {});
    return;
  }
  static std::atomic<bool> gemeldet{false};
  if (!gemeldet.exchange(true)) QxError("Programmteil OpSach_buch ist noch nicht verf\x81gbar; die Buchungen gehen ohne es.");
}

}  // namespace

// ---- 3. totals ----------------------------------------------------------------------

int SumKonto(std::string_view kontoText, std::string_view cSH, double nBetrag, std::string_view cArt) {
  const std::string konto = pad(kontoText, 7);
  if (textutil::trim(konto).empty()) return 1;
  const std::string periode = varText("cPeriode");
  table::WorkArea& kto = satz::areaOf("KTO", "SUMKONTO");
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "SUMKONTO");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "SUMKONTO");
  table::WorkArea& buch = satz::areaOf("BUCH", "SUMKONTO");

  QXSEEK("KTO", 1, Value(konto));
  const bool ktoDa = !kto.eof() && feld(kto, "KONTONR") == konto;
  const std::string ktoFw = ktoDa ? feld(kto, "FW_KODE") : std::string();

  // the totals row of (period, account), made under the creation lock
  table::selectArea(ktosum.number());
  summenZeile(ktosum, pad(periode, 6), konto);
  satzlock();
  const bool soll = cSH == "S";
  const bool anzeige = konto == pad(varText("cKTO_disp"), 7);
  if (anzeige) {
    const double s = varZahl("nKTO_Summe");
    lang::setVariable("nKTO_Summe", lang::numberValue(chck(soll ? s - nBetrag : s + nBetrag), 2));
  }
  if (soll) geld(ktosum, "SOLL", zahl(ktosum, "SOLL") + nBetrag);
  else geld(ktosum, "HABEN", zahl(ktosum, "HABEN") + nBetrag);
  const std::string home = [] {
    table::WorkArea* s = table::areaByAlias("SYSDAT");
    return s ? feld(*s, "FW_AKTFW") : std::string();
  }();
  const std::string lineFw = feld(buch, "FW_KODE");
  if (!textutil::trim(ktoFw).empty() && ktoFw == lineFw && ktoFw != pad(home, ktoFw.size())) {
    const char* f = soll ? "FW_SOLL" : "FW_HABEN";
    geld(ktosum, f, zahl(ktosum, f) + zahl(buch, "FW_BETRAG"));
  }
  ktosum.put("BEW_ANZ", Value(static_cast<long long>(zahl(ktosum, "BEW_ANZ")) + 1));
  ktosum.unlock();

  // the cross-reference line
  table::selectArea(ktox.number());
  satzadd();
  text(ktox, "KONTONR", konto);
  text(ktox, "PERIODE", periode);
  text(ktox, "S_H", cSH);
  text(ktox, "ST_JN", cArt);
  ktox.put("SATZNR", Value(static_cast<long long>(buch.recno())));
  if (satz::fieldType(ktox, "EUBETRAG") == 'N') geld(ktox, "EUBETRAG", cArt == "I" ? nBetrag : 0.0);
  ktox.unlock();

  // EU tax of the account, when its EU fields name two accounts of the
  // chart (a chart of older files whose EU fields are logical markers, or
  // were converted from them to "T" and "F", names none and posts none)
  const bool euKonten = satz::fieldType(kto, "EU_SOLL") == 'C' && satz::fieldType(kto, "EU_HABEN") == 'C';
  if (ktoDa && euKonten && !textutil::trim(feld(buch, "ST_SCHL")).empty() && cArt != "I") {
    const std::string euSoll = feld(kto, "EU_SOLL"), euHaben = feld(kto, "EU_HABEN");
    const double euSatz = zahl(kto, "EU_STSATZ");
    const std::uint32_t satz = kto.recno();
    auto imKontenplan = [&](const std::string& k) {
      const std::string nr = pad(k, 7);
      QXSEEK("KTO", 1, Value(nr));
      const bool da = !textutil::trim(nr).empty() && !kto.eof() && feld(kto, "KONTONR") == nr;
      kto.goTo(satz);
      return da;
    };
    if (euSatz != 0 && imKontenplan(euSoll) && imKontenplan(euHaben)) {
      const double e = chck(nBetrag * euSatz / 100);
      SumKonto(euSoll, soll ? "S" : "H", e, "I");
      kto.goTo(satz);
      SumKonto(euHaben, soll ? "H" : "S", e, "I");
      kto.goTo(satz);
    }
  }
  table::selectArea(ktosum.number());
  return 0;
}

int SumSteuer(std::string_view cStSchl, std::string_view cStSH, double nStBetrag) {
  if (textutil::trim(cStSchl).empty() || !steuerSuchen(cStSchl)) return 1;
  table::WorkArea& info = satz::areaOf("INFO", "SUMSTEUER");
  const std::string konto = feld(info, "TEXT5").substr(0, 7);
  const std::string text7 = feld(info, "TEXT7");
  if (nStBetrag != 0) {
    SumKonto(konto, cStSH, nStBetrag, "J");
    return 0;
  }
  const std::string zweites = text7.substr(0, 7);
  if (!textutil::trim(zweites).empty()) {
    const double satz = std::strtod(text7.size() > 7 ? text7.substr(7, 7).c_str() : "", nullptr);
    const double x = chck(zahl(satz::areaOf("BUCH", "SUMSTEUER"), "BETRAG") * satz / 100);
    const bool soll = cStSH == "S";
    SumKonto(konto, soll ? "S" : "H", x, "I");
    SumKonto(zweites, soll ? "H" : "S", x, "I");
  }
  return 0;
}

int SumKontoSH(std::string_view cSH) {
  table::WorkArea& buch = satz::areaOf("BUCH", "SUMKONTOSH");
  const std::string stSchl = feld(buch, "ST_SCHL"), stSH = feld(buch, "ST_SH");
  const double betrag = zahl(buch, "BETRAG"), stBetrag = zahl(buch, "ST_BETRAG");
  const bool mitSteuer = !textutil::trim(stSchl).empty();
  if (enthaelt(cSH, 'S')) {
    table::selectArea(buch.number());
    SumKonto(feld(buch, "SOLL"), "S", betrag - (stSH == "S" && mitSteuer ? stBetrag : 0), "N");
  }
  if (enthaelt(cSH, 'H')) {
    table::selectArea(buch.number());
    SumKonto(feld(buch, "HABEN"), "H", betrag - (stSH == "H" && mitSteuer ? stBetrag : 0), "N");
  }
  table::selectArea(buch.number());
  SumSteuer(stSchl, stSH, stBetrag);
  return 0;
}

// ---- 4. buchAdd ----------------------------------------------------------------------

void setJournalCommit(JournalCommit c) { gCommit.store(c); }

bool buchAddMoeglich(unsigned zeilen) {
  tFehler.clear();
  if (!variablenPruefen()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADD");
  const std::string periode = varText("cPeriode");
  if (!periodePruefen(buch, periode)) return false;
  if (buch.lastRec() + static_cast<std::uint64_t>(zeilen) > kJournalMaxSatz)
    return ablehnen("Das Journal der Periode " + periode + " ist voll (" + std::to_string(kJournalMaxSatz) +
                    " Buchungszeilen).");
  return true;
}
const std::string& buchAddFehler() { return tFehler; }

bool buchAdd(std::string_view cArt, std::string_view cSoll, std::string_view cHaben, double nBetrag,
             std::string_view cStSchl, double nStBetrag, std::string_view cBuchText, std::string_view cFwKode,
             double nFwBetrag, std::string_view cSHText) {
  tFehler.clear();
  const std::string cSH = cSHText.empty() ? std::string("SH") : std::string(cSHText);
  if (!variablenPruefen()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADD");
  const std::string periode = varText("cPeriode");
  if (!periodePruefen(buch, periode)) return false;
  const bool ohneFw = textutil::trim(cFwKode).empty();
  const double fw = ohneFw ? 0.0 : nFwBetrag;
  if (!betraegePruefen(buch, nBetrag, nStBetrag, fw)) return false;

  // 1. the journal line: appended under the creation lock, after the check
  //    that its record number fits SNR
  table::selectArea(buch.number());
  {
    ErstellSperre sperre(buch);
    const std::uint32_t neu = buch.lastRec() + 1;
    if (neu > kJournalMaxSatz)
      return ablehnen("Das Journal der Periode " + periode + " ist voll (" + std::to_string(kJournalMaxSatz) +
                      " Buchungszeilen).");
    satzadd();
  }
  const std::uint32_t nr = buch.recno();
  const std::string einDat = datkurz(satz::publicText("cp_datum"));
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
  const std::string buchText(cBuchText);

  text(buch, "ART", cArt);
  text(buch, "SACHBE", satz::publicText("cp_sbnr"));
  text(buch, "EIN_DAT", einDat);
  text(buch, "EIN_UHR", uhr);
  text(buch, "PERIODE", periode);
  text(buch, "BUCH_ART", varText("cBuchArt"));
  text(buch, "BUCH_TEXT", buchText);
  text(buch, "BEL_NR", varText("cBelNr"));
  text(buch, "BEL_DAT", varText("cBelDat"));
  text(buch, "HABEN", cHaben);
  text(buch, "SOLL", cSoll);
  geld(buch, "BETRAG", nBetrag);
  text(buch, "ST_SCHL", cStSchl);
  text(buch, "ST_SH", varText("cStSH"));
  geld(buch, "ST_BETRAG", nStBetrag);
  text(buch, "RECH_NR", varText("cRechNr"));
  text(buch, "KST", varText("cKST"));
  text(buch, "FW_KODE", cFwKode);
  geld(buch, "FW_BETRAG", fw);

  // 2. the split number: "START" becomes this line's number in the caller's variable
  std::string splitNr = varText("cSplitNr");
  if (!textutil::trim(splitNr).empty()) {
    if (splitNr == "START") {
      splitNr = rechts(nr, 5);
      lang::setVariable("cSplitNr", Value(splitNr));
    }
    text(buch, "SPLITNR", splitNr);
  }
  // 3. the optional fields
  if (buch.fieldPos("FIL_NR")) {
    if (textutil::trim(feld(buch, "FIL_NR")).empty()) text(buch, "FIL_NR", feld(satz::areaOf("SYSDAT", "BUCHADD"), "FIL_NR"));
    text(buch, "SNR", rechts(nr, 5));
  }
  if (buch.fieldPos("KST2") && lang::variableExists("cKST2")) text(buch, "KST2", varText("cKST2"));
  if (buch.fieldPos("BUCH_2TEXT")) text(buch, "BUCH_2TEXT", buchText.size() > 30 ? buchText.substr(30) : std::string());
  if (buch.fieldPos("KTRAEGER") && lang::variableExists("cKTraeger")) text(buch, "KTRAEGER", varText("cKTraeger"));
  if (buch.fieldPos("DATUM_DSC")) text(buch, "DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(nr, 5)));
  if (buch.fieldPos("USTID") && lang::variableExists("cUStID")) text(buch, "USTID", varText("cUStID"));

  // 4. the change journal, then the line is released
  updFibu(periode + ".PER", "N",
          "Buchung S " + feld(buch, "SOLL") + " H " + feld(buch, "HABEN") + lang::formatNumber(zahl(buch, "BETRAG"), 12, 2));
  buch.unlock();

  // 5. totals, cross-reference lines, tax; the ledger hook
  SumKontoSH(cSH);
  table::selectArea(satz::areaOf("KTOSUM", "BUCHADD").number());
  if (!enthaelt(cSH, '-')) opSachBuch();

  // 6. commit
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN"}) commitFlaeche(a);
  table::selectArea(buch.number());
  buch.goTo(nr);
  return true;
}

}  // namespace qx::fibu

// ---- 5. by name ---------------------------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(buchAdd) {
  const std::string sh = args.size() > 9 ? textOr(args[9], "SH") : std::string("SH");
  return Value(qx::fibu::buchAdd(textOr(args[0]), textOr(args[1]), textOr(args[2]), numberOr(args[3]), textOr(args[4]),
                                 numberOr(args[5]), textOr(args[6]), textOr(args[7]), numberOr(args[8]), sh));
}
// Would buchAdd take that many more lines now?  Asked by a booking of several
// lines before its first one, so that it is written whole or not at all.
QX_FUNCTION(buchAddMoeglich) {
  const double n = numberOr(args[0], 1);
  return Value(qx::fibu::buchAddMoeglich(n > 0 ? static_cast<unsigned>(n) : 1u));
}
// buchAddSync(lSync): .T. makes every posting's closing commit write its
// tables through to the disk (the default), .F. only visible to the other
// instances, for a run of many postings that commits its tables itself at
// points of its own; returns the setting before.
QX_FUNCTION(buchAddSync) {
  const bool vorher = qx::fibu::gCommit.load() == qx::fibu::JournalCommit::Sync;
  if (args[0].isLogical()) qx::fibu::setJournalCommit(args[0].isTrue() ? qx::fibu::JournalCommit::Sync : qx::fibu::JournalCommit::Flush);
  return Value(vorher);
}
QX_FUNCTION(SumKontoSH) { return Value(qx::fibu::SumKontoSH(textOr(args[0], "SH"))); }
QX_FUNCTION(SumSteuer) { return Value(qx::fibu::SumSteuer(textOr(args[0]), textOr(args[1]), numberOr(args[2]))); }
QX_FUNCTION(SumKonto) {
  return Value(qx::fibu::SumKonto(textOr(args[0]), textOr(args[1]), numberOr(args[2]), textOr(args[3], "N")));
}
