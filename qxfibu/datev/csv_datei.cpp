// Datev_CSV: one intermediate table of the run into its EXTF_ file (format
// in datev.h).  The whole file is gathered first and then written beside
// its name and renamed into place, so the target folder never holds a
// half-written EXTF_ file and an old file of the same name is replaced
// only by a complete one.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/server/unit.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

void csvTextAn(std::string& s, std::string_view wert) {
  s += '"';
  for (char c : wert) {
    if (c == '"') s += '"';
    s += c;
  }
  s += '"';
}

}  // namespace

std::string csvText(std::string_view wert) {
  std::string s;
  csvTextAn(s, wert);
  return s;
}

namespace {

struct Spalte {
  bool text = false;
  int dezimalen = 0;
};

std::vector<Spalte> spalten(const Value& struktur) {
  std::vector<Spalte> s;
  if (!struktur.isArray()) return s;
  for (const Value& f : struktur.arr().items) {
    Spalte sp;
    if (f.isArray()) {
      const auto& e = f.arr().items;
      sp.text = e.size() > 1 && e[1].isText() && e[1].text() == "C";
      sp.dezimalen = e.size() > 3 && e[3].isNumber() ? static_cast<int>(e[3].asDouble()) : 0;
    }
    s.push_back(sp);
  }
  return s;
}

// A number column as DATEV's format reads it: no padding, the decimals of
// the structure entry after a decimal comma (an amount "1234,50"), a whole
// number as its digits; no thousands separator.
std::string csvZahl(double wert, int dezimalen) {
  const int d = std::clamp(dezimalen, 0, 15);
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", d, lang::roundHalfAway(wert, d));
  std::string t = b;
  std::replace(t.begin(), t.end(), '.', ',');
  return t;
}

// A line in the DOS code page; the file's text is turned into the Windows
// code page whole when it is complete.
// A number field's stored text as csvZahl writes its value, when the field
// has the column's decimals: the digits as they stand, the point a comma.
// false (nothing written) for any other text, which then goes by its value.
bool zahlAusFeld(std::string& inhalt, std::string_view roh, int feldDezimalen, int dezimalen) {
  if (feldDezimalen != dezimalen) return false;
  roh = textutil::rtrimView(textutil::ltrimView(roh));
  std::size_t i = !roh.empty() && roh[0] == '-' ? 1 : 0;
  const std::size_t ganz = i;
  while (i < roh.size() && roh[i] >= '0' && roh[i] <= '9') ++i;
  if (i == ganz) return false;  // a digit before the point, as the value's text has one
  if (dezimalen > 0) {
    if (i >= roh.size() || roh[i] != '.' || roh.size() - i - 1 != static_cast<std::size_t>(dezimalen)) return false;
    for (std::size_t k = i + 1; k < roh.size(); ++k)
      if (roh[k] < '0' || roh[k] > '9') return false;
  } else if (i != roh.size()) {
    return false;
  }
  const std::size_t von = inhalt.size();
  inhalt += roh;
  if (dezimalen > 0) inhalt[von + i] = ',';
  return true;
}

void zeile(std::string& inhalt, const std::string& z) { inhalt.append(z).append("\r\n"); }

// DATEV's rules for the voucher fields of a booking: Belegfeld 1 (the key
// of the open items) at most 36 letters, digits and $ & % * + - /, every
// other character (a blank, an umlaut, a point) dropped; Belegfeld 2 at
// most 12 characters.  A column of another name goes as it is.
enum class Beleg { kein, feld1, feld2 };

Beleg belegRegel(const Value& name) {
  if (!name.isText()) return Beleg::kein;
  const std::string n = textutil::trim(name.text());
  return n == "Belegfeld 1" ? Beleg::feld1 : n == "Belegfeld 2" ? Beleg::feld2 : Beleg::kein;
}

std::string nachRegel(std::string_view wert, Beleg regel) {
  if (regel == Beleg::feld2) return std::string(wert.substr(0, std::min<std::size_t>(wert.size(), 12)));
  std::string s;
  for (char c : wert) {
    const bool erlaubt = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         std::string_view("$&%*+-/").find(c) != std::string_view::npos;
    if (erlaubt && s.size() < 36) s += c;
  }
  return s;
}

// A value changed by those rules, named for the closing message: the file,
// its line, the column and the value before and after.
void geaendert(const std::string& datei, std::size_t zeile, Beleg regel, std::string_view vorher,
               const std::string& nachher) {
  Value liste = varWert("aDatevGeaendert");
  if (!liste.isArray()) return;
  const std::size_t schraegstrich = datei.find_last_of("\\/");
  liste.arr().items.push_back(Value(datei.substr(schraegstrich == std::string::npos ? 0 : schraegstrich + 1) +
                                    " Zeile " + std::to_string(zeile) + " Belegfeld " +
                                    (regel == Beleg::feld1 ? "1" : "2") + " \"" + std::string(vorher) + "\" -> \"" +
                                    nachher + "\""));
}

void fehlDatei(const std::string& name) {
  Value liste = varWert("aDatevFehlDateien");
  if (liste.isArray()) liste.arr().items.push_back(Value(name));
}

}  // namespace

bool Datev_CSV(int nNr) {
  const std::string nnn = satz::zeroPadded(static_cast<std::uint64_t>(nNr < 0 ? 0 : nNr), 3);
  const std::string laufwerk = textVar("cDatevLaufwerk"), datei = textVar("cDatevDatei");
  const std::string ziel = laufwerk + "EXTF_" + datei + "_" + nnn + ".CSV";
  const Value ini = varWert("aExcINI");
  const Value abschnitt(textVar("cKat") + "-PARAMETER");
  const std::vector<Spalte> felder = spalten(INIFindArray(ini, abschnitt, "DBF-STRUKTUR"));

  Fortschritt fortschritt;
  fortschritt.phase(1, "Dateierstellung Header");
  const Value kopf = INIFind(ini, abschnitt, "HEADER");
  std::string inhalt;
  zeile(inhalt, kopf.isText() ? kopf.text() : std::string());

  lang::PrivateScope scope;
  Value namen = INIFindArray(ini, abschnitt, "FELDNAMEN");
  if (!namen.isArray()) namen = Value::newArray();
  lang::declarePrivate("aKopfNamen", namen);
  fortschritt.phase(static_cast<double>(namen.arr().items.size()), "Dateierstellung Kopf");
  std::vector<Beleg> regeln;
  for (const Value& n : namen.arr().items) regeln.push_back(belegRegel(n));
  regeln.resize(std::max(regeln.size(), felder.size()), Beleg::kein);
  std::string z;
  for (const Value& n : namen.arr().items) {
    z += (n.isText() ? n.text() : std::string()) + ";";
    fortschritt.weiter();
  }
  if (!z.empty()) z.pop_back();
  zeile(inhalt, z);

  table::KeepArea keep;
  const std::string tabelle = laufwerk + datei + "_" + nnn + ".DBF";
  if (usedbf(tabelle, "DATEV").empty() || !table::areaByAlias("DATEV")) {
    fehlDatei(ziel);
    return false;
  }
  table::WorkArea& t = *table::areaByAlias("DATEV");
  const table::WorkArea::PassScope durchgang(t);  // one look for other programs' changes
  // A work table on the database server is read in a read snapshot, where
  // the walk has its next rows read while it writes the ones it has.
  std::optional<server::Snapshot> schnappschuss;
  if (t.server() && !server::Unit::active()) schnappschuss.emplace();
  // The records the run of this program kept of the table when it filled
  // it, once the server confirms the table holds them as they were written
  // (see gemerkt): taken instead of reading the rows back.
  std::size_t satzLaenge = 0;
  const std::optional<std::string> behalten =
      t.server() ? gemerkt::nehmen(t, satzLaenge) : std::optional<std::string>();
  fortschritt.phase(static_cast<double>(t.lastRec()), "Dateierstellung Datens\x84tze");
  const int anzahl = std::min<int>(static_cast<int>(felder.size()), t.fieldCount());
  const std::vector<table::Field>& fs = t.fields();
  inhalt.reserve(inhalt.size() + static_cast<std::size_t>(t.lastRec()) * 4 * felder.size());
  std::size_t zeilenNr = 2;
  const auto textSpalte = [&](std::string_view wert, Beleg regel) {
    if (regel == Beleg::kein) return csvTextAn(inhalt, wert);
    const std::string n = nachRegel(wert, regel);
    if (n != wert) geaendert(ziel, zeilenNr, regel, wert, n);
    csvTextAn(inhalt, n);
  };
  // One record's line: text and number fields straight from its bytes; a
  // field of another kind through its value (a kept record has no memo).
  const auto datensatz = [&](const char* satz, bool kopie) {
    fortschritt.weiter();
    ++zeilenNr;
    for (int i = 0; i < static_cast<int>(felder.size()); ++i) {
      const Spalte& s = felder[static_cast<std::size_t>(i)];
      const char art = i < anzahl ? fs[static_cast<std::size_t>(i)].type : 0;
      if (s.text && art == 'C') {
        const table::Field& f = fs[static_cast<std::size_t>(i)];
        const std::string_view wert =
            textutil::rtrimView(textutil::ltrimView(std::string_view(satz + f.offset, static_cast<std::size_t>(f.len))));
        textSpalte(wert, regeln[static_cast<std::size_t>(i)]);
      } else if (!s.text && (art == 'N' || art == 'F')) {
        const double n = t.numberIn(satz, i + 1);
        if (n != 0) {
          const table::Field& f = fs[static_cast<std::size_t>(i)];
          if (!zahlAusFeld(inhalt, std::string_view(satz + f.offset, static_cast<std::size_t>(f.len)), f.dec,
                           s.dezimalen))
            inhalt += csvZahl(n, s.dezimalen);
        }
      } else {
        const Value v = i >= anzahl ? Value() : kopie ? t.valueIn(satz, i + 1) : t.get(i + 1);
        if (s.text) textSpalte(textutil::trim(v.isText() ? v.text() : std::string()), regeln[static_cast<std::size_t>(i)]);
        else if (v.isNumber() && v.asDouble() != 0) inhalt += csvZahl(v.asDouble(), s.dezimalen);
      }
      inhalt += ';';
    }
    if (!felder.empty()) inhalt.pop_back();
    inhalt += "\r\n";
  };
  if (behalten) {
    for (std::size_t p = 0; p + satzLaenge <= behalten->size(); p += satzLaenge) datensatz(behalten->data() + p, true);
  } else {
    for (t.goTop(); !t.eof(); t.skip(1)) datensatz(t.recordBytes(), false);
  }
  closedbf("DATEV");
  inhalt = os::cp850ToCp1252(inhalt);

  std::error_code ec;
  const std::string neu = os::writeBeside(ziel, inhalt, ec);
  if (neu.empty() || !os::replaceFile(neu, ziel, ec)) {
    if (!neu.empty()) {
      std::error_code weg;
      os::deleteFile(neu, weg);
    }
    fehlDatei(ziel);
    return false;
  }
  varSetzen("nAnzDateien", Value(static_cast<long long>(varZahl("nAnzDateien")) + 1));
  return true;
}

}  // namespace qx::fibu::datev

namespace {
QX_FUNCTION(Datev_CSV) {
  const long long n = qx::lang::args::wholeNumber(args[0], 0);
  qx::fibu::datev::Datev_CSV(static_cast<int>(n));
  return qx::lang::Value(0LL);
}
}  // namespace
