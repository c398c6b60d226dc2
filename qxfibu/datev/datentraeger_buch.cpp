// DatevRech: the booking data file DE<nnn>. of the classic DATEV data
// carrier, from the records of QXFDATEN.
//
// Layout (DATEV's data-carrier format): blocks of 256 bytes; records follow
// each other without separators, never cross a block and fill at most 250
// bytes of one, the rest of the block zero bytes.  First the 80-byte header
// record (0x1D 0x18 "1", carrier number 3, application 2, name
// abbreviation 2, consultant 7, client 5, accounting 6, period from DDMMYY,
// period to DDMMYY, prima nota page 3, password 4, 32 blanks, "y"), then
// one record per booking: sign, amount in cents, "a" counter account, "b"
// receipt 1 (at most its last six digits), "c" receipt 2, "d" date DDMM,
// "e" account, "f"/"g" cost centres, "h" discount in cents, 0x1E text 0x1C,
// 0xBA VAT id of 15 places 0x1C, "y"; last the totals record "x" (or "w"
// for a negative sum) with 12 digits of cents and "yz".
//
// A value wider than its place, or a file of more blocks than the control
// file's 2-byte count holds, is refused before anything is written (the
// data-width error names it); the delimiter bytes 0x1C to 0x1E and 0xBA in
// a text become blanks.  The file is gathered whole, written beside its
// name and renamed into place, so a failed or killed run leaves the old
// file; a file that cannot be written is the message "FI DATEV DOS".
#include <cmath>
#include <string>
#include <system_error>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/records/satz.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/klassisch.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

// A whole number as digits (rounded), refused when it needs more places.
std::string ziffern(double wert, int stellen, const std::string& was) {
  const long long n = std::llround(wert);
  const std::string s = std::to_string(n < 0 ? -n : n);
  if (static_cast<int>(s.size()) > stellen) zuBreit(was, std::to_string(n), stellen);
  return s;
}

}  // namespace

void zuBreit(const std::string& was, const std::string& wert, int stellen) {
  lang::raiseError(lang::kGenDataWidth,
                   "Data width error: " + was + " " + wert + " has more than " + std::to_string(stellen) + " places",
                   "DatevDatenErstellen", {Value(was), Value(wert)});
}

std::string platz(const char* var, int stellen) {
  const std::string t = varText(var);
  if (static_cast<int>(t.size()) > stellen) zuBreit(var, t, stellen);
  return t + std::string(static_cast<std::size_t>(stellen) - t.size(), ' ');
}

void blockGrenze(const Blockfolge& b, const std::string& datei) {
  if (b.bloecke() > kMaxBloecke)
    lang::raiseError(lang::kGenDataWidth,
                     "Data width error: " + datei + " needs " + std::to_string(b.bloecke()) +
                         " blocks, a data carrier file holds at most " + std::to_string(kMaxBloecke),
                     "DatevDatenErstellen", {Value(datei), Value(static_cast<long long>(b.bloecke()))});
}

std::string kopfSatz() {
  return std::string("\x1d\x18") + "1" + platz("cDtrNr", 3) + platz("cAnwendNr", 2) + platz("cNameKurz", 2) +
         platz("cVerwBerNr", 7) + platz("cMandantNr", 5) + platz("cAbrechNr", 6) + platz("cDatumVon", 6) +
         platz("cDatumBis", 6) + platz("cPrimaPage", 3) + platz("cPasswort", 4) + std::string(32, ' ') + "y";
}

std::string ohneTrenner(std::string t) {
  for (char& c : t) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 0x1C && u <= 0x1E) || u == 0xBA) c = ' ';
  }
  return t;
}

bool dateiSchreiben(const std::string& datei, const std::string& inhalt) {
  std::error_code ec;
  const std::string neu = os::writeBeside(datei, inhalt, ec);
  if (!neu.empty() && os::replaceFile(neu, datei, ec)) return true;
  if (!neu.empty()) {
    std::error_code weg;
    os::deleteFile(neu, weg);
  }
  if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FI DATEV DOS")});
  return false;
}

std::string datenDatei() {
  table::WorkArea& fkonto = satz::areaOf("FKONTO", "DatevDatenErstellen");
  std::string dname = textutil::rtrim(feld(fkonto, "DNAME"));
  if (!dname.empty()) dname = PruefBackSlash(dname);
  return dname + "DE" + satz::zeroPadded(static_cast<std::uint64_t>(std::max(0.0, varZahl("nDatAnz"))), 3) + ".";
}

void Blockfolge::satz(const std::string& s) {
  if (s.size() > 250) zuBreit("record", std::to_string(s.size()) + " bytes", 250);
  if (benutzt + s.size() > 250) {
    inhalt.append(256 - benutzt, '\0');
    benutzt = 0;
  }
  inhalt += s;
  benutzt += s.size();
}

int Blockfolge::bloecke() const { return static_cast<int>((inhalt.size() + 255) / 256); }

int Blockfolge::letztesByte() const { return static_cast<int>(inhalt.size()) - 256 * (bloecke() - 1) - 1; }

std::string Blockfolge::datei() const { return inhalt + std::string(static_cast<std::size_t>(bloecke()) * 256 - inhalt.size(), '\0'); }

std::string buchungsSatz(table::WorkArea& d) {
  std::string s = feld(d, "VORZ") == "+" ? "+" : "-";
  s += ziffern(zahl(d, "UMSATZ") * 100, 10, "UMSATZ");
  s += "a" + ziffern(zahl(d, "GKONTO"), 7, "GKONTO");
  for (const auto& [f, k] : {std::pair{"BELEGNR", "b"}, std::pair{"BELEGNR2", "c"}})
    if (zahl(d, f) != 0) {
      const std::string z = std::to_string(std::llround(std::fabs(zahl(d, f))));
      s += k + z.substr(z.size() > 6 ? z.size() - 6 : 0);
    }
  s += "d" + feld(d, "DATUM");
  s += "e" + ziffern(zahl(d, "KONTO"), 7, "KONTO");
  if (zahl(d, "KOST1") != 0) s += "f" + ziffern(zahl(d, "KOST1"), 4, "KOST1");
  if (zahl(d, "KOST2") != 0) s += "g" + ziffern(zahl(d, "KOST2"), 4, "KOST2");
  if (zahl(d, "SKONTO") != 0) s += "h" + ziffern(zahl(d, "SKONTO") * 100, 6, "SKONTO");
  if (!leer(feld(d, "TEXT"))) s += "\x1e" + ohneTrenner(textutil::rtrim(feld(d, "TEXT"))) + "\x1c";
  std::string id;
  for (char c : feld(d, "ID_NR"))
    if (c != ' ') id += c;
  if (!id.empty()) {
    id = ohneTrenner(id);
    id.resize(15, ' ');
    s += "\xba" + id + "\x1c";
  }
  return s + "y";
}

int DatevRech() {
  table::WorkArea* daten = table::areaByAlias("DATEN");
  if (!table::areaByAlias("FKONTO") || !daten) return 1;
  const std::string datei = datenDatei();
  // Everything is formed (and refused) before the file is touched.
  Blockfolge b;
  b.inhalt = kopfSatz();
  b.benutzt = b.inhalt.size();
  double summe = 0;
  QxProgressStart("PROGRESS", "Datev-Datei");
  QxProgressSet(static_cast<double>(daten->lastRec()), "Datev-Datei erstellen");
  struct Ende {
    ~Ende() { QxProgressENDE(); }
  } ende;
  for (daten->goTop(); !daten->eof(); daten->skip(1)) {
    QxProgressLauf();
    if (zahl(*daten, "UMSATZ") == 0) continue;
    b.satz(buchungsSatz(*daten));
    summe += (feld(*daten, "VORZ") == "+" ? 1 : -1) * zahl(*daten, "UMSATZ");
  }
  const double cent = std::llround(summe * 100);
  b.satz((cent >= 0 ? "x" : "w") + satz::zeroPadded(static_cast<std::uint64_t>(std::fabs(cent)), 12).substr(0, 12) +
         "yz");
  if (std::fabs(cent) > 999999999999.0) zuBreit("nUmsatz", std::to_string(static_cast<long long>(cent)), 12);
  blockGrenze(b, datei);
  if (!dateiSchreiben(datei, b.datei())) return 1;
  varSetzen("nRAnzBuch", Value(static_cast<long long>(b.bloecke())));
  varSetzen("nRLastBuch", Value(static_cast<long long>(b.letztesByte())));
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
QX_FUNCTION(DatevRech) { return qx::lang::Value(static_cast<long long>(qx::fibu::datev::DatevRech())); }
}  // namespace
