// The checker of foreign payment files (DTAZV): the file is cut into records
// by their length fields and every field of the records of kinds Q, T, V, W
// and Z is written as a line of an INI-style report beside the payment file
// (AZV.DTA gives AZV_DTA.INI) and shown in the display box.  Only the
// framing is checked: a record must begin with a usable length that does
// not run past the end of the file.
#include <algorithm>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/import.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

// One field of a record: pos counts from 1 and includes the length field, len is in bytes. teile 0
// writes one line; otherwise the field is cut into that many equal pieces, so pos 24, len 140,
// teile 4 gives lines from 24, 59, 94 and 129.
struct Feld {
  const char* label;
  int pos, len, teile;
  const char* text;
};

// Labels and descriptions in the DOS code page, like every user text.
const Feld kQ[] = {
    {"Feld  1  ", 1, 4, 0, "SatzL\x84nge"},
    {"Feld  2  ", 5, 1, 0, "Satzart"},
    {"Feld  3  ", 6, 8, 0, "BLZ"},
    {"Feld  4  ", 14, 10, 0, "Kontonr/Kundennumer"},
    {"Feld  5  ", 24, 140, 4, "Auftraggebrdaten"},
    {"Feld  6  ", 164, 6, 0, "Erstellungsdatum JJMMTT"},
    {"Feld  7  ", 170, 2, 0, "Laufende TagesNummer"},
    {"Feld  8  ", 172, 6, 0, "Ausf\x81hrungsdatum JJMMTT"},
    {"Feld  9  ", 178, 1, 0, "Weiterleiten an Beh\x94rde"},
    {"Feld 10  ", 179, 2, 0, "Bundeslandschl\x81ssel"},
    {"Feld 11  ", 181, 8, 0, "Firmennr Bundesbank"},
    {"Feld 12  ", 189, 68, 0, "Reserve"},
};
// The fields follow each other without a gap: each pos is the previous pos plus len, up to byte
// 768 here. A changed length moves every later position.
const Feld kT[] = {
    {"Feld  1  ", 1, 4, 0, "SatzL\x84nge"},
    {"Feld  2  ", 5, 1, 0, "Satzart"},
    {"Feld  3  ", 6, 8, 0, "BLZ zu belastendes Konto"},
    {"Feld  4a ", 14, 3, 0, "ISO-W\x84hrungscode"},
    {"Feld  4b ", 17, 10, 0, "Kontonummer zubelastenden Konto"},
    {"Feld  5  ", 27, 6, 0, "Ausf\x81hrungstermin"},
    {"Feld  6  ", 33, 8, 0, "BLZ wenn abweicht"},
    {"Feld  7a ", 41, 3, 0, "ISO wenn abweicht"},
    {"Feld  7b ", 44, 10, 0, "Konto wenn abweicht"},
    {"Feld  8  ", 54, 11, 0, "BIC"},
    {"Feld  9a ", 65, 3, 0, "L\x84ndercode wenn BIC leer"},
    {"Feld  9b ", 68, 140, 4, "Adresse wenn BIC leer"},
    {"Feld 10a ", 208, 3, 0, "L\x84ndercode Empf\x84nger"},
    {"Feld 10b ", 211, 140, 4, "Empf\x84nger Adresse"},
    {"Feld 11  ", 351, 70, 0, "Ordervermerk"},
    {"Feld 12  ", 421, 35, 0, "IBAN"},
    {"Feld 13  ", 456, 3, 0, "Auftragsw\x84hrung"},
    {"Feld 14a ", 459, 14, 0, "Betrag Vorkomma"},
    {"Feld 14b ", 473, 3, 0, "Betrag Nachkomma"},
    {"Feld 15  ", 476, 140, 4, "Verwendungszweck"},
    {"Feld16-20", 616, 33, 0, "Leer"},
    {"Feld 21  ", 649, 2, 0, "Entgeltregelung"},
    {"Feld 22  ", 651, 2, 0, "Zahlungsart"},
    {"Feld23-24", 653, 62, 0, "Leer"},
    {"Feld  25 ", 715, 1, 0, "Meldeschl\x81ssel"},
    {"Feld  26 ", 716, 51, 0, "Reserve"},
    {"Feld  27 ", 767, 2, 0, "Anzahl Meldeteil"},
};
// This table, like those for Q, W and Z, covers 256 bytes.
const Feld kV[] = {
    {"Feld  1  ", 1, 4, 0, "SatzL\x84nge"},
    {"Feld  2  ", 5, 1, 0, "Satzart"},
    {"Feld  3  ", 6, 27, 0, "Warenbezichnung"},
    {"Feld  4a ", 33, 2, 0, "Kapitel-Nummer"},
    {"Feld  4b ", 35, 7, 0, "Konstante"},
    {"Feld  5  ", 42, 7, 0, "Einkaufsland"},
    {"Feld  6  ", 49, 3, 0, "L\x84ndercode"},
    {"Feld  7  ", 52, 12, 0, "Einkaufspreis Vkomma"},
    {"Feld  8  ", 64, 1, 0, "Verkauf J/N"},
    {"Feld  9  ", 65, 1, 0, "Gebrochenes Handel J/N"},
    {"Feld 10  ", 66, 1, 0, "Reserve"},
    {"Feld 11  ", 67, 1, 0, "Unverkauf Lager J/N"},
    {"Feld 12  ", 68, 27, 0, "Warenbezeich nicht identisch"},
    {"Feld 13a ", 95, 2, 0, "Kennzeich nicht Identisch"},
    {"Feld 13b ", 97, 7, 0, "Konstante"},
    {"Feld 14  ", 104, 4, 0, "F\x84lligkeit JJMM"},
    {"Feld 15  ", 108, 7, 0, "K\x84uferland wenn Verkauf=J"},
    {"Feld 16  ", 115, 3, 0, "L\x84ndercode wenn Verkauf=J"},
    {"Feld 17  ", 118, 12, 0, "Verkaufspreis, Angabe Auftragsw\x84hrung VKomma"},
    {"Feld 18  ", 130, 40, 0, "Erg\x84nzungsangaben"},
    {"Feld 19  ", 170, 87, 0, "Reserve"},
};
const Feld kW[] = {
    {"Feld  1  ", 1, 4, 0, "SatzL\x84nge"},
    {"Feld  2  ", 5, 1, 0, "Satzart"},
    {"Feld  3  ", 6, 1, 0, "Belegart  2 oder 4"},
    {"Feld  4  ", 7, 3, 0, "Kennzahl"},
    {"Feld  5  ", 10, 7, 0, "Land-Kurzbezich."},
    {"Feld  6  ", 17, 3, 0, "ISO-L\x84ndercode"},
    {"Feld  7  ", 20, 7, 0, "Anlage Land"},
    {"Feld  8  ", 27, 3, 0, "Anlage-ISO-Code"},
    {"Feld  9  ", 30, 12, 0, "Betrag f\x81r dienstleistung NKomma"},
    {"Feld 10  ", 42, 140, 0, "N\x84here Angaben"},
    {"Feld 11  ", 182, 75, 0, "Reserve"},
};
const Feld kZ[] = {
    {"Feld  1  ", 1, 4, 0, "SatzL\x84nge"},
    {"Feld  2  ", 5, 1, 0, "Satzart"},
    {"Feld  3  ", 6, 15, 0, "Summe aller Betr\x84ge Vorkomma"},
    {"Feld  4  ", 21, 15, 0, "Anzahl Datens\x84tze T"},
    {"Feld  5  ", 36, 221, 0, "Reserve"},
};

// Ties a record kind, the fifth byte of a record, to its title and field table.
struct Art {
  char art;
  const char* titel;
  const Feld* felder;
  std::size_t anzahl;
};
// A record whose kind is not listed here is skipped without a line in the report.
const Art kArten[] = {
    {'Q', "Vorsatz", kQ, std::size(kQ)},
    {'T', "Einzelzahlungssatz", kT, std::size(kT)},
    {'V', "Meldeteil V", kV, std::size(kV)},
    {'W', "Meldeteil W", kW, std::size(kW)},
    {'Z', "Nachsatz", kZ, std::size(kZ)},
};


// Cuts lg bytes from the 1-based position st. A record that is too short gives what it has: from
// 10 bytes, st 6 and lg 8 return 5 bytes, and a start past the end returns an empty text instead
// of letting substr throw.
std::string teil(std::string_view satz, int st, int lg) {
  const std::size_t a = static_cast<std::size_t>(std::max(st, 1) - 1);
  if (a >= satz.size() || lg <= 0) return {};
  return std::string(satz.substr(a, static_cast<std::size_t>(lg)));
}

// Pads to 55 columns so that the descriptions line up; a longer text is shortened only with
// schneiden.
std::string bis55(std::string s, bool schneiden) {
  if (s.size() < 55) s.resize(55, ' ');
  else if (schneiden) s.resize(55);
  return s;
}

// The report the run writes to: the first write replaces it.
std::string ausgabe() {
  // The name is looked up at run time as the private variable that QxDTACheck declares, so the
  // writers need no parameter for it.
  Value v;
  return lang::tryGetVariable("cOutDatei", v) && v.isText() ? v.text() : std::string();
}
void schreiben(const std::string& zeile, bool ersetzen = false) { QxStrfile(zeile, ausgabe(), !ersetzen); }

// The leading number of a text as the runtime reads it: blanks skipped, then
// a sign and digits.
long zahlAm(std::string_view s) {
  // strtol needs a terminated text, which a view does not promise. "0256" gives 256, "12A4" gives
  // 12, and a text without leading digits gives 0, which the caller treats as a framing error.
  std::string t(s);
  return std::strtol(t.c_str(), nullptr, 10);
}

}  // namespace

// Writes one field to the report and the display box, as a single line or in anz pieces. It relies
// on cOutDatei being visible.
void QxDtaCheckWrite(std::string_view satz, int st, int lg, std::string_view label, std::string_view text, int anz) {
  if (anz <= 0) {
    const std::string inhalt = teil(satz, st, lg);
    // A blank field is written by its declared length, for example space(8), so its width stays
    // readable.
    std::string zeile = std::string(label) + "= " +
                        (leerWeiss(inhalt) ? "space(" + std::to_string(lg) + ")" : "\"" + inhalt + "\"");
    // Nothing is cut here: a 9-character label, "= " and the quotes leave room for 42 bytes, and a
    // longer value pushes the description to the right.
    zeile = bis55(zeile, false);
    schreiben(zeile + "//" + std::string(text) + "\r\n");
    CRTBOX(Value(zeile));
    return;
  }
  // Whole division: 140 in 4 gives 35. lg should be a multiple of anz, since a remainder would not
  // be shown.
  const int stueck = lg / anz;
  for (int k = 1; k <= anz; ++k) {
    std::string zeile = std::string(label) + "= \"" + teil(satz, st + (k - 1) * stueck, stueck) + "\"";
    // Only the first piece carries the description, and here it reaches the display box too. With
    // pieces of 35 bytes the line has 48 characters, so the cut to 55 loses nothing.
    if (k == 1) zeile = bis55(zeile, true) + "//" + std::string(text);
    schreiben(zeile + "\r\n");
    CRTBOX(Value(zeile));
  }
}

// The report's name: the points of the file name become "_" and ".INI"
// follows.  A point in a folder name stays, or the report would go to a
// folder that does not exist and be lost.
std::string dtaBerichtName(std::string pfad) {
  // The colon counts as a separator as well, for a drive without a folder. R:\A.B\AZV.DTA becomes
  // R:\A.B\AZV_DTA.INI.
  const std::size_t name = pfad.find_last_of("\\/:");
  std::replace(pfad.begin() + static_cast<std::ptrdiff_t>(name == std::string::npos ? 0 : name + 1), pfad.end(), '.', '_');
  return pfad + ".INI";
}

// Takes records off the front of rest until it is empty or a length is unusable.
void QxDTACheck(const std::string& datei) {
  std::string rest = QxMemoReadFibu(datei);
  // The scope has to last for the whole run: cOutDatei belongs to it, and every write below looks
  // it up.
  lang::PrivateScope scope;
  lang::declarePrivate("cOutDatei", Value(dtaBerichtName(datei)));
  schreiben("[START]\r\n", true);
  char laenge[32];
  std::snprintf(laenge, sizeof laenge, "%6zu", rest.size());
  schreiben(std::string("Laenge Datei : ") + laenge + "\r\n");
  while (!rest.empty()) {
    // The length includes its own four digits, so the same number cuts the record and finds the
    // next one. Being above zero past the check, it also guarantees that the loop ends.
    const long lg = zahlAm(rest.substr(0, 4));
    // Without a length the start of the next record is unknown, so the run ends here and puts the
    // whole remainder into the report.
    if (lg <= 0) {
      schreiben("**Fehler** Datei falsch, die ersten 4 Stellen m\x81ssen die L\x84nge angeben\r\n");
      schreiben(std::to_string(rest.size()) + " ->" + rest + "\r\n");
      return;
    }
    const std::string satz = rest.substr(0, std::min<std::size_t>(rest.size(), static_cast<std::size_t>(lg)));
    // satz is already limited to the bytes present. With length 256 and 100 bytes left, the error
    // line is written, the fields are still listed from those 100 bytes, and clearing rest makes
    // this the last record.
    if (static_cast<std::size_t>(lg) > rest.size()) {
      schreiben("**Fehler** Laenge falsch\r\n");
      rest.clear();
    } else {
      rest.erase(0, static_cast<std::size_t>(lg));
    }
    // A shorter record has no kind byte, and satz[4] would lie outside it.
    if (satz.size() < 5) continue;
    for (const Art& a : kArten) {
      if (a.art != satz[4]) continue;
      schreiben(std::string("\r\n[SATZ-") + a.art + "]  // AZV " + a.titel + "\r\n");
      for (std::size_t i = 0; i < a.anzahl; ++i) {
        const Feld& f = a.felder[i];
        QxDtaCheckWrite(satz, f.pos, f.len, f.label, f.text, f.teile);
      }
    }
  }
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxDTACheck) {
  qx::fibu::QxDTACheck(textOr(args[0]));
  return Value();
}
// Omitted numbers mean start 1, length 0 and no pieces. Called on its own, it writes to whatever
// cOutDatei the caller has set.
QX_FUNCTION(QxDtaCheckWrite) {
  qx::fibu::QxDtaCheckWrite(textOr(args[0]), intOr(args[1], 1), intOr(args[2], 0), textOr(args[3]), textOr(args[4]),
                            intOr(args[5], 0));
  return Value();
}
