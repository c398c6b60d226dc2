// The protocol of a Quarn transfer: the transferred addresses (kind 1,
// from the address export table) or bookings (kind 3, from LOGBUCH) as a
// semicolon text file and a spreadsheet script that loads it under a title,
// the working date and column headings, run by the spreadsheet interpreter
// of this process.
//
// Files of the temp folder, replaced on every call:
//   QUARNLOGADR.CSV / .SCR    addresses: Art;Kontonr.;Bezeichnung;Suchkode;
//   QUARNLOGBUCH.CSV / .SCR   bookings: Periode;Belegnr.;Datum;Soll;Haben;
//                             Betrag;St.-Schl.;Steuerbetrag;Text;
// The text file begins with three empty lines (the rows of the title and
// the headings); every value is followed by ";"; names, search codes,
// voucher numbers and texts are quoted where they hold ";", a quote or a
// line break, and one a spreadsheet would run as a formula gets the
// guarding "'" (text::csvField, as the other CSV writers); lines end in
// CR LF.  It is written in the spreadsheet's code page 1252 (the
// tables' texts are code page 850), as the script is.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/codepage.h"
#include "platform/text/escape.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

std::string basis(int nArt) { return textVar("cQXTemp") + (nArt == 1 ? "QUARNLOGADR" : "QUARNLOGBUCH"); }

std::string adressZeile(table::WorkArea& z) {
  const double nummer = zahl(z, "ADRNADRESS");
  const std::string konto = pad(textutil::trim(lang::formatNumber(nummer, 10, 0)), 7);
  const std::string name = textVon(QXSEEK("KTO", 1, Value(konto), Value("KTO->KONTOBEZ")));
  return std::string(zahl(z, "ADRNDEB") == 1 ? "D" : "K") + ";" + lang::formatNumber(nummer, 7, 0) + ";" +
         text::csvField(name) + ";" + text::csvField(feld(z, "ADRANAMEAN")) + ";";
}

std::string buchungsZeile(table::WorkArea& z) {
  return feld(z, "PERIODE") + ";" + text::csvField(feld(z, "BEL_NR")) + ";" +
         datlang(textutil::trim(feld(z, "BEL_DAT"))) + ";" + feld(z, "SOLL") + ";" + feld(z, "HABEN") + ";" +
         DZ(zahl(z, "BETRAG"), 15, 2) + ";" + feld(z, "ST_SCHL") + ";" + DZ(zahl(z, "ST_BETRAG"), 15, 2) + ";" +
         text::csvField(textutil::rtrim(feld(z, "BUCH_TEXT")) + " " + feld(z, "BUCH_2TEXT")) + ";";
}

}  // namespace

int QxQuarn_Protokoll_CSVErstellen(int nArt) {
  const std::string datei = basis(nArt) + ".CSV";
  const std::string quelle =
      nArt == 1 ? exportDatei("KONTEN") : textVar("cQXTemp") + "LOGBUCH.DBF";
  QxStrfile("\r\n\r\n\r\n", datei, false);
  table::KeepArea keep;
  usedbf(quelle, "ZWIDBF");
  table::WorkArea* z = table::areaByAlias("ZWIDBF");
  if (!z) return 0;
  std::string text;
  table::selectArea(z->number());
  z->setOrder(0);
  for (z->goTop(); !z->eof(); table::selectArea(z->number()), z->skip(1)) {
    if (nArt != 1 && (leer(feld(*z, "SOLL")) || leer(feld(*z, "HABEN")))) continue;
    text += (nArt == 1 ? adressZeile(*z) : buchungsZeile(*z)) + "\r\n";
  }
  closedbf("ZWIDBF");
  // Gathered whole, appended in one write.
  if (!text.empty()) QxStrfile(os::cp850ToCp1252(text), datei, true);
  return 0;
}

int QxQuarn_Protokoll(int nArt) {
  const std::string b = basis(nArt);
  QxFileDelete(b + ".CSV");
  QxFileDelete(b + ".SCR");
  QxQuarn_Protokoll_CSVErstellen(nArt);
  const std::string datum = textVar("cp_datum");
  const bool adr = nArt == 1;
  std::string s = "USE " + b + ".CSV\r\n";
  auto z = [&](const std::string& zeile) { s += zeile + "\r\n"; };
  auto wert = [&](const char* zelle, const std::string& w) {
    z(std::string("RANGE {\"") + zelle + "\",\"VALUE\",\"" + w + "\"}");
  };
  z(adr ? "RANGE {\"A1:C1\",\"MergeCells\",.t.}" : "RANGE {\"A1:H1\",\"MergeCells\",.t.}");
  z("RANGE {\"A1\",\"FONT\",\"Size\",16}");
  // "Übergabe" in the spreadsheet's code page.
  wert("A1", adr ? "Protokoll \xdc" "bergabe Adressen" : "Protokoll \xdc" "bergabe Buchungen");
  z(adr ? "RANGE {\"D1\",\"HorizontalAlignment\",4}" : "RANGE {\"I1\",\"HorizontalAlignment\",4}");
  wert(adr ? "D1" : "I1", (adr ? "QxFiBu " : "QxFibu ") + datum);
  if (adr) {
    wert("A3", "Art");
    wert("B3", "Kontonr.");
    wert("C3", "Bezeichnung");
    wert("D3", "Suchkode");
  } else {
    const char* koepfe[][2] = {{"A3", "Periode"}, {"B3", "Belegnr."}, {"C3", "Datum"},
                               {"D3", "Soll"},    {"E3", "Haben"},    {"F3", "Betrag"},
                               {"G3", "St.-Schl."}, {"H3", "Steuerbetrag"}, {"I3", "Text"}};
    for (const auto& k : koepfe) wert(k[0], k[1]);
  }
  z("RANGE {\"A1:BZ3\",\"FONT\",\"Bold\",.t.}");
  z("AUTOFIT {\"B:BZ\"}");
  QxStrfile(s, b + ".SCR", true);
  qxexcelausgabe(b + ".SCR");
  return 0;
}

}  // namespace qx::fibu::quarn

namespace {
namespace qn = qx::fibu::quarn;
using qx::lang::Value;
using qx::lang::args::intOr;
QX_FUNCTION(QxQuarn_Protokoll) { return Value(static_cast<long long>(qn::QxQuarn_Protokoll(intOr(args[0], 1)))); }
QX_FUNCTION(QxQuarn_Protokoll_CSVErstellen) {
  return Value(static_cast<long long>(qn::QxQuarn_Protokoll_CSVErstellen(intOr(args[0], 1))));
}
}  // namespace
