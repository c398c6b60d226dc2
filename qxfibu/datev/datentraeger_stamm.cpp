// DatevDebi: the master data file DE<nnn>. of the classic DATEV data
// carrier: the names, addresses and bank details of the accounts QXFTXT
// lists, from the customer records of KUNDE that their KNR number.
//
// Layout: the 256-byte blocks of the booking data file.  First the 65-byte
// header record (0x1D 0x18 "1", carrier number 3, "13", name abbreviation
// 2, consultant 7, client 5, "0189" + two digits of the accounting number,
// password 4, 32 blanks, "y"), then per account one field record
// "t" + field number + 0x1E + text + 0x1C + "y" for each field it has:
// 101 new (1) or known (2), 102 account, 103 name, 203 second name (20
// places), 108 street or PO box, 106 postcode, 107 town (both always),
// 130 bank, 132 bank account, 133 bank code; last the end mark "z".
// An account of number 0, or whose customer has no search code (or is not
// there), is left out.  The delimiter bytes in a text become blanks; the
// file is gathered whole, written beside its name and renamed.
#include <cmath>
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev_intern.h"
#include "qxfibu/datev/klassisch.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

std::string kopf() {
  return std::string("\x1d\x18") + "1" + platz("cDtrNr", 3) + "13" + platz("cNameKurz", 2) + platz("cVerwBerNr", 7) +
         platz("cMandantNr", 5) + platz("cKtoAbrNr", 6) + platz("cPasswort", 4) + std::string(32, ' ') + "y";
}

std::string feldSatz(const char* nr, const std::string& text) {
  return std::string("t") + nr + "\x1e" + ohneTrenner(text) + "\x1c" + "y";
}

// The field records of one account.
void konto(Blockfolge& b, table::WorkArea& txt, table::WorkArea& kunde) {
  auto k = [&](const char* f) { return textutil::rtrim(feld(kunde, f)); };
  b.satz(feldSatz("101", feld(txt, "NEU_JN") == "J" ? "1" : "2"));
  b.satz(feldSatz("102", std::to_string(std::llround(zahl(txt, "KONTO")))));
  if (!k("NAME1").empty()) b.satz(feldSatz("103", k("NAME1")));
  if (!k("NAME2").empty()) b.satz(feldSatz("203", k("NAME2").substr(0, 20)));
  const std::string str = k("STR").empty() ? k("POSTFACH") : k("STR");
  if (!str.empty()) b.satz(feldSatz("108", str));
  b.satz(feldSatz("106", k("PLZ")));
  b.satz(feldSatz("107", k("ORT")));
  for (const auto& [f, nr] : {std::pair{"BANKNAME", "130"}, std::pair{"KONTONR", "132"}, std::pair{"BLZ", "133"}})
    if (!k(f).empty()) b.satz(feldSatz(nr, k(f)));
}

}  // namespace

int DatevDebi() {
  table::WorkArea& txt = satz::areaOf("TXT", "DatevDebi");
  table::WorkArea& kunde = satz::areaOf("KUNDE", "DatevDebi");
  const std::string datei = datenDatei();
  table::KeepArea keep;
  Blockfolge b;
  b.inhalt = kopf();
  b.benutzt = b.inhalt.size();
  table::selectArea(txt.number());
  txt.setOrder(0);
  for (txt.goTop(); !txt.eof(); txt.skip(1)) {
    const double nr = zahlVon(val(feld(txt, "KNR")));
    if (zahl(txt, "KONTO") == 0 || nr < 1 || nr > kunde.lastRec()) continue;
    kunde.goTo(static_cast<std::uint32_t>(nr));
    if (leer(feld(kunde, "SUCHKODE"))) continue;
    konto(b, txt, kunde);
  }
  b.satz("z");
  blockGrenze(b, datei);
  if (!dateiSchreiben(datei, b.datei())) return 1;
  varSetzen("nKAnzBuch", Value(static_cast<long long>(b.bloecke())));
  varSetzen("nKLastBuch", Value(static_cast<long long>(b.letztesByte())));
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
QX_FUNCTION(DatevDebi) { return qx::lang::Value(static_cast<long long>(qx::fibu::datev::DatevDebi())); }
}  // namespace
