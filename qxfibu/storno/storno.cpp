// The removal of a reversed journal line (STOR_BUCH) and the roll-back of
// what its posting wrote: the totals of its accounts (StorKonto) and of its
// tax account (StorSteuer), its cross-reference lines (LoeschKTO_x) and its
// lines in the open-item ledger OP (stor_opsach); the payment history goes
// back through bzahlLoesch, called by name.
//
// A removal takes nothing back by counter-booking: the journal line is
// blanked after its postings are rolled back.  What it held survives in the
// reversal log QXSTORNO.TXT of the company folder (the same file the
// deletion of an open item writes) and in the change journal.
//
// Order of a removal: every check first (areas, the neighbour bzahlLoesch,
// the marker row's record number, the widths of the record-number texts,
// the period's lock read afresh from the register), then the journal line
// is locked and tested again under its lock (a line blanked meanwhile by
// another clerk is not rolled back twice), then the log line is written (a
// failed write stops the removal with nothing changed), then the roll-back.
// The journal line stays locked until it is blanked.
//
// The foreign totals are rolled back by the data as the posting wrote them
// (the account's currency equals the line's and is not the home currency),
// never by the caller's foreign-currency mode cp_fwr.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/table/locks.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/erstellsperre.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/storno/einheit.h"
#include "qxfibu/storno/storno.h"
#include "qxfibu/storno/storno_intern.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;


}  // namespace

namespace storno {

std::string satzText(std::uint64_t nr, int breite, std::string_view operation) {
  char b[32];
  std::snprintf(b, sizeof b, "%*llu", breite, static_cast<unsigned long long>(nr));
  if (static_cast<int>(std::string_view(b).size()) > breite)
    lang::raiseError(lang::kGenDataWidth, "Data width error", std::string(operation),
                     {Value(static_cast<long long>(nr)), Value(static_cast<long long>(breite))});
  return b;
}

std::uint64_t satzNummer(std::string_view s) {
  const std::string t = textutil::trim(s);
  if (t.empty() || t.size() > 9) return 0;
  std::uint64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

namespace {
thread_local int gSammellauf = 0;
}
Sammellauf::Sammellauf() { ++gSammellauf; }
Sammellauf::~Sammellauf() { --gSammellauf; }
bool Sammellauf::aktiv() { return gSammellauf > 0; }

int ablehnen(const std::string& grund) {
  QxError("Storno: " + grund);
  return 1;
}

}  // namespace storno

using storno::satzText;

int StorKonto(std::string_view kontoText, std::string_view cSH, double nBetrag, std::string_view /*kind*/,
              double nFwBetrag) {
  table::WorkArea& buch = satz::areaOf("BUCH", "STORKONTO");
  satz::areaOf("KTOSUM", "STORKONTO");
  storno::SummenSchritt s;
  if (!storno::summenSchrittPlanen(std::string(kontoText), cSH == "S" ? 'S' : 'H', nBetrag, nFwBetrag, s)) return 1;
  storno::summenSchrittMachen(s);
  table::selectArea(buch.number());
  return 0;
}

namespace storno {

std::string steuerKonto(std::string_view cStSchl) {
  if (leer(cStSchl)) return {};
  table::WorkArea& info = satz::areaOf("INFO", "STORSTEUER");
  satz::KeepArea keep;
  // the tax key as the posting seeks it: "ST" + the code padded to KEY1
  const int len = satz::fieldLen(info, "KEY1");
  const std::string code = pad(cStSchl, len > 0 ? static_cast<std::size_t>(len) : cStSchl.size());
  const Value r = QXSEEK("INFO", 1, Value("ST" + code));
  if ((r.isText() && r.text() == kEofMarker) || feld(info, "ART") != "ST" || feld(info, "KEY1") != code) return {};
  return feld(info, "TEXT5").substr(0, 7);
}

}  // namespace storno

int StorSteuer(std::string_view cStSchl, std::string_view cStSH, double nStBetrag) {
  if (leer(cStSchl) || nStBetrag == 0) return 1;
  table::WorkArea& buch = satz::areaOf("BUCH", "STORSTEUER");
  const std::string konto = storno::steuerKonto(cStSchl);
  table::selectArea(buch.number());
  if (konto.empty()) return 1;
  // the posting adds the line's whole foreign amount to a tax account kept
  // in the line's currency; it comes off again the same way
  StorKonto(konto, cStSH, nStBetrag, "J", zahl(buch, "FW_BETRAG"));
  table::selectArea(buch.number());
  return 0;
}

namespace storno {

void querzeilenLesen(std::vector<std::uint32_t>& saetze, std::vector<SummenSchritt>& eu) {
  table::WorkArea& buch = satz::areaOf("BUCH", "LOESCHKTO_X");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "LOESCHKTO_X");
  const std::uint32_t nr = buch.recno();
  const std::string cSatznr = satzText(nr, 7, "LOESCHKTO_X");
  const double fw = zahl(buch, "FW_BETRAG");
  const bool mitEu = satz::fieldType(ktox, "EUBETRAG") == 'N';
  std::vector<std::pair<std::string, std::pair<std::string, double>>> euZeilen;
  {
    satz::KeepArea keep;
    table::selectArea(ktox.number());
    const int ordnung = ktox.order();
    ktox.setOrder(2);
    if (ktox.seek(Value(cSatznr)))
      for (; !ktox.eof() && static_cast<std::uint32_t>(zahl(ktox, "SATZNR")) == nr; ktox.skip(1)) {
        saetze.push_back(ktox.recno());
        if (mitEu && feld(ktox, "ST_JN") == "I" && zahl(ktox, "EUBETRAG") != 0)
          euZeilen.push_back({feld(ktox, "KONTONR"), {feld(ktox, "S_H"), zahl(ktox, "EUBETRAG")}});
      }
    ktox.setOrder(ordnung);
  }
  table::selectArea(buch.number());
  for (const auto& e : euZeilen) {
    SummenSchritt s;
    if (summenSchrittPlanen(e.first, e.second.first == "S" ? 'S' : 'H', e.second.second, fw, s)) eu.push_back(s);
    table::selectArea(buch.number());
  }
}

void querzeilenLoeschen(const std::vector<std::uint32_t>& saetze) {
  table::WorkArea& buch = satz::areaOf("BUCH", "LOESCHKTO_X");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "LOESCHKTO_X");
  const std::uint32_t nr = buch.recno();
  satz::KeepArea keep;
  table::selectArea(ktox.number());
  // every line's lock first, then the blanks: a line another clerk holds
  // (Esc ends the wait) stops the step before anything of it is written,
  // and the locks taken are given up again
  std::vector<std::uint32_t> gesperrt;
  try {
    for (const std::uint32_t r : saetze) {
      if (r == 0 || r > ktox.lastRec()) continue;
      ktox.goTo(r);
      satzlockOderAbbruch();
      gesperrt.push_back(r);
    }
  } catch (...) {
    ktox.unlock();
    table::selectArea(buch.number());
    throw;
  }
  // the lines as they are under the locks, not as this instance last read them
  frischGelesen(ktox);
  for (const std::uint32_t r : gesperrt) {
    ktox.goTo(r);
    // a line blanked already (by the run that was killed) stays as it is
    if (static_cast<std::uint32_t>(zahl(ktox, "SATZNR")) == nr) delsatz();
  }
  ktox.unlock();
  table::selectArea(buch.number());
}

}  // namespace storno

int LoeschKTO_x() {
  table::WorkArea& buch = satz::areaOf("BUCH", "LOESCHKTO_X");
  // EU tax postings carry their amount in the line; they come off the
  // totals with the line (ordinary and tax amounts come off from the journal)
  std::vector<std::uint32_t> saetze;
  std::vector<storno::SummenSchritt> eu;
  storno::querzeilenLesen(saetze, eu);
  // the EU totals rows locked first, then the lines (each step locks all
  // it writes before its first write): a row or line another clerk keeps
  // stops the deletion with nothing of it written
  storno::summenZeilenSperren(eu);
  try {
    storno::querzeilenLoeschen(saetze);
  } catch (...) {
    satz::areaOf("KTOSUM", "LOESCHKTO_X").unlock();
    throw;
  }
  for (const storno::SummenSchritt& s : eu) storno::summenSchrittMachen(s, nullptr, nullptr, true);
  satz::areaOf("KTOSUM", "LOESCHKTO_X").unlock();
  table::selectArea(buch.number());
  return 0;
}

namespace {

// The open-item ledger accounts: the public cOPSach, made from QXOPSACH.TXT
// of the company folder when the instance has none yet.
std::string opSachListe() {
  Value v;
  if (!lang::tryGetVariable("cOPSach", v)) {
    std::string inhalt;
    ReadWholeFile(satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXOPSACH.TXT", inhalt);
    lang::declarePublic("cOPSach", Value(inhalt));
    return inhalt;
  }
  return v.isText() ? v.text() : std::string();
}

bool opSachBetroffen(table::WorkArea& buch) {
  const std::string liste = opSachListe();
  if (liste.empty()) return false;
  const std::string soll = pad(feld(buch, "SOLL"), 7), haben = pad(feld(buch, "HABEN"), 7);
  return (!leer(soll) && liste.find(soll) != std::string::npos) ||
         (!leer(haben) && liste.find(haben) != std::string::npos);
}

}  // namespace

int stor_opsach() {
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_OPSACH");
  if (!opSachBetroffen(buch)) return 1;
  const std::string snr = satzText(buch.recno(), 5, "STOR_OPSACH");
  // record numbers repeat from period to period: the ledger line of this
  // journal line carries its period too
  const std::string periode = pad(leer(feld(buch, "PERIODE")) ? varText("cPeriode") : feld(buch, "PERIODE"), 6);
  table::WorkArea& op = satz::areaOf("OP", "STOR_OPSACH");
  table::selectArea(op.number());
  op.setOrder(0);
  for (op.goTop(); !op.eof(); op.skip(1)) {
    if (feld(op, "BUCH_SNR") != snr || pad(feld(op, "PERIODE"), 6) != periode) continue;
    satzlockOderAbbruch();
    delsatz();
    op.unlock();
  }
  op.setOrder(1);
  table::selectArea(buch.number());
  return 0;
}

namespace storno {

std::string stornoProtokoll() {
  return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXSTORNO.TXT";
}

int entfernbar(std::uint64_t nr) {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) return ablehnen(std::string("Die Tabelle ") + a + " ist nicht ge\x94" "ffnet.");
  if (!lang::isFunction("bzahlLoesch")) return ablehnen("Programmteil bzahlLoesch nicht vorhanden");
  table::WorkArea& buch = *table::areaByAlias("BUCH");
  if (nr == 0 || nr > buch.lastRec()) return ablehnen("Keine Buchungszeile " + std::to_string(nr) + ".");
  // the record-number texts of the log, the ledger and the cross-reference
  // lines: a number too wide for one of them stops before anything is written
  satzText(nr, 5, "STOR_BUCH");
  satzText(nr, 6, "STOR_BUCH");
  satzText(nr, 7, "STOR_BUCH");

  // the period's lock, read afresh from the register
  const std::string periode = pad(varText("cPeriode"), 6);
  {
    satz::KeepArea keep;
    table::WorkArea& info = *table::areaByAlias("INFO");
    const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
    if ((r.isText() && r.text() == kEofMarker) || feld(info, "ART") != "P0" ||
        feld(info, "KEY1").substr(0, 6) != periode)
      return ablehnen("Die Periode " + periode + " ist nicht angelegt.");
    if (PerGesperrt(feld(info, "TEXT"))) return ablehnen("Die Periode " + periode + " ist gesperrt.");
  }
  {
    satz::KeepArea keep;
    const std::uint32_t vorher = buch.recno();
    table::selectArea(buch.number());
    buch.goTo(static_cast<std::uint32_t>(nr));
    const bool opBetroffen = opSachBetroffen(buch);
    const bool weg = leer(feld(buch, "SOLL")) && leer(feld(buch, "HABEN")) && zahl(buch, "BETRAG") == 0;
    buch.goTo(vorher);
    if (weg) return ablehnen("Die Buchungszeile " + std::to_string(nr) + " ist schon entfernt.");
    if (opBetroffen && !table::areaByAlias("OP")) return ablehnen("Die Tabelle OP ist nicht ge\x94" "ffnet.");
  }
  // the log takes the line before anything is removed: one that cannot be
  // written to (appending nothing creates a missing one) stops here
  const std::string datei = stornoProtokoll();
  if (strfile("", datei, true) != 0)
    return ablehnen("Das Storno-Protokoll " + datei + " kann nicht geschrieben werden; nichts entfernt.");
  return 0;
}

}  // namespace storno

int STOR_BUCH() {
  using storno::ablehnen;
  table::WorkArea* zwi = table::areaByAlias("zwibuch");
  if (!zwi) return ablehnen("Die Tabelle zwibuch ist nicht ge\x94" "ffnet.");
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) return ablehnen(std::string("Die Tabelle ") + a + " ist nicht ge\x94" "ffnet.");
  table::WorkArea& buch = *table::areaByAlias("BUCH");

  // the marker row names the journal line by its record number; a text
  // that is no record number of the journal (blank, asterisks) names none
  const std::uint64_t nr = storno::satzNummer(feld(*zwi, "PERIODE"));
  if (zwi->eof() || nr == 0 || nr > buch.lastRec())
    return ablehnen("Die Markierung \"" + feld(*zwi, "PERIODE") + "\" nennt keine Buchungszeile.");
  // the marker row is done: its key blanked, the row marked deleted
  auto zeileErledigt = [zwi] {
    table::selectArea(zwi->number());
    satzlockOderAbbruch();
    text(*zwi, "PERIODE", " ");
    zwi->deleteRecord();
    zwi->unlock();
    return 0;
  };
  // a removal a killed run left unfinished in this period is finished
  // first; when it was this line's, the line is done
  if (!lang::isFunction("bzahlLoesch")) return ablehnen("Programmteil bzahlLoesch nicht vorhanden");
  // (inside a part of the run the part holds the file, and its plans are
  // its own lines')
  storno::Teil* teil = storno::Teil::laufend();
  std::optional<storno::EinheitDatei> eigene;
  if (!teil) eigene.emplace();
  storno::EinheitDatei& einheit = teil ? teil->datei() : *eigene;
  if (!einheit.offen()) {
    if (storno::entfernbar(nr) != 0) return 1;
    return ablehnen("Die Datei " + einheit.name() + " kann nicht geschrieben werden; nichts entfernt.");
  }
  if (!teil) {
    const std::vector<std::uint32_t> fertig = einheit.nachholen();
    if (std::find(fertig.begin(), fertig.end(), nr) != fertig.end()) return zeileErledigt();
  }
  if (storno::entfernbar(nr) != 0) return 1;
  const std::string snr5 = satzText(nr, 5, "STOR_BUCH");

  // 1. the journal line, locked first and then tested: one that another
  //    clerk has removed meanwhile is not rolled back a second time
  table::selectArea(buch.number());
  buch.goTo(static_cast<std::uint32_t>(nr));
  if (!satzlock()) {
    table::selectArea(zwi->number());
    return 1;
  }
  storno::frischGelesen(buch);
  buch.goTo(static_cast<std::uint32_t>(nr));
  if (leer(feld(buch, "SOLL")) && leer(feld(buch, "HABEN")) && zahl(buch, "BETRAG") == 0) {
    buch.unlock();
    table::selectArea(zwi->number());
    return ablehnen("Die Buchungszeile " + textutil::trim(snr5) + " ist schon entfernt.");
  }

  // 2. the plan: the log line, every totals change (net on the tax side,
  //    the tax account, the EU tax of the cross-reference lines), the
  //    change-journal text; the foreign totals lose the line's whole
  //    foreign amount on either side, as the posting added it
  storno::Einheit e;
  e.periode = pad(varText("cPeriode"), 6);
  e.satz = static_cast<std::uint32_t>(nr);
  {
    std::string zeile = satz::publicText("CP_DATUM") + " " + satz::publicText("CP_SBNR") + " L\x99SCH " + snr5;
    const Value inhalt = lang::callFunction("SATZINHALT", {Value("BUCH")});
    e.protokollZeile = zeile + (inhalt.isText() ? inhalt.text() : std::string()) + "\r\n";
    e.protokollGroesse = storno::protokollGroesse();
    table::selectArea(buch.number());
  }
  const std::string stSH = feld(buch, "ST_SH");
  const double betrag = zahl(buch, "BETRAG"), stBetrag = zahl(buch, "ST_BETRAG");
  const double fwBetrag = zahl(buch, "FW_BETRAG");
  const std::string soll = feld(buch, "SOLL"), haben = feld(buch, "HABEN");
  auto planen = [&](const std::string& konto, char seite, double b, double fw) {
    storno::SummenSchritt s;
    if (storno::summenSchrittPlanen(konto, seite, b, fw, s)) e.summen.push_back(s);
    table::selectArea(buch.number());
  };
  if (!leer(soll) && !leer(haben)) {
    const bool s = stSH == "S", h = stSH == "H";
    planen(soll, 'S', betrag - (s ? stBetrag : 0), fwBetrag);
    planen(haben, 'H', betrag - (h ? stBetrag : 0), fwBetrag);
  }
  if (!leer(feld(buch, "ST_SCHL")) && stBetrag != 0) {
    const std::string konto = storno::steuerKonto(feld(buch, "ST_SCHL"));
    if (!konto.empty()) planen(konto, stSH == "S" ? 'S' : 'H', stBetrag, fwBetrag);
  }
  storno::querzeilenLesen(e.querzeilen, e.summen);
  table::selectArea(buch.number());
  e.fibuText = "Storno S " + pad(soll, 7) + " H " + pad(haben, 7) + lang::formatNumber(betrag, 12, 2);

  // 3. the unit: each step followed by its mark, the line blanked last
  einheit.ausfuehren(e);
  table::selectArea(buch.number());
  buch.unlock();
  // alone, each removal reaches the disk; inside a reversal run it reaches
  // the file system and the other instances, and the run syncs at its end
  const bool sammeln = storno::Sammellauf::aktiv();
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "OP"})
    if (table::WorkArea* w = table::areaByAlias(a)) sammeln ? w->flush() : w->commit();

  // 4. the marker row is done
  return zeileErledigt();
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(STOR_BUCH) { return Value(qx::fibu::STOR_BUCH()); }
QX_FUNCTION(StorKonto) {
  return Value(qx::fibu::StorKonto(textOr(args[0]), textOr(args[1]), numberOr(args[2]), textOr(args[3], "N"),
                                   numberOr(args[4])));
}
QX_FUNCTION(StorSteuer) { return Value(qx::fibu::StorSteuer(textOr(args[0]), textOr(args[1]), numberOr(args[2]))); }
QX_FUNCTION(LoeschKTO_x) { return Value(qx::fibu::LoeschKTO_x()); }
QX_FUNCTION(stor_opsach) { return Value(qx::fibu::stor_opsach()); }
// The period's removal a killed reversal left, finished (OPENPERIODE and
// buchAdd call it by name); the journal lines finished.
QX_FUNCTION(StorNachholen) { return Value(static_cast<long long>(qx::fibu::storno::unterbrocheneBeimOeffnen())); }
