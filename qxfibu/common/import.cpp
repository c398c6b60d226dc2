// Text import by definition: Asci2DBF turns a text file of delimited or
// fixed-width lines into the records of a work table, created for the text
// (its structure derived from the text or given by the definition) or an
// existing table emptied and refilled.
//
// Number texts are read in the German form in full: "1.234,56" is 1234.56
// (points before a decimal comma group the thousands), a minus in front or
// behind makes the number negative ("1.234,56-").  Without a comma one point
// is the decimal point ("12.5"), several points group thousands
// ("1.234.567").  A value that is no such number is stored as 0, counted and
// named in one line of the error log, so a wrong column is not taken
// silently for zero.
#include <algorithm>
#include <utility>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/os/fileops.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/import.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {
namespace {

using lang::Value;

std::string ohneAnf(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
  return s;
}

std::string dreistellig(std::size_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03zu", n);
  return b;
}

// The lines of a text, cut at each CR LF (a lone CR or LF stays in its line).
std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> z;
  std::size_t a = 0;
  for (;;) {
    const std::size_t p = text.find("\r\n", a);
    if (p == std::string::npos) {
      z.push_back(text.substr(a));
      return z;
    }
    z.push_back(text.substr(a, p - a));
    a = p + 2;
  }
}

// One value off the front of the rest; a separator inside a leading quoted
// value is passed over.
std::string naechsterWert(std::string& rest, char trenner) {
  std::size_t start = 0;
  if (!rest.empty() && rest[0] == '"') {
    const std::size_t q = rest.find('"', 1);
    start = q == std::string::npos ? 0 : q;
  }
  const std::size_t p = rest.find(trenner, start);
  if (p == std::string::npos) {
    std::string w = std::move(rest);
    rest.clear();
    return w;
  }
  std::string w = rest.substr(0, p);
  rest.erase(0, p + 1);
  return w;
}

Value iniWert(const Value& ini, const char* sektion, const char* schluessel) {
  return INIFind(ini, Value(sektion), schluessel);
}
std::string iniText(const Value& ini, const char* sektion, const char* schluessel) {
  const Value v = iniWert(ini, sektion, schluessel);
  return v.isText() ? v.text() : std::string();
}

// The text of the variables mText / mSicText after the definition's
// expressions ran (they may change them).

}  // namespace

std::optional<Value> deutscheZahl(std::string_view wert) {
  std::string t = textutil::trim(wert);
  if (t.empty()) return Value::integer(0);
  bool negativ = false;
  if (t.front() == '-' || t.front() == '+') {
    negativ = t.front() == '-';
    t = textutil::trim(t.substr(1));
  } else if (t.back() == '-' || t.back() == '+') {
    negativ = t.back() == '-';
    t = textutil::trim(t.substr(0, t.size() - 1));
  }
  if (t.empty() || t.find_first_not_of("0123456789.,") != std::string::npos) return std::nullopt;
  const std::size_t komma = t.find(',');
  const auto punkte = std::count(t.begin(), t.end(), '.');
  std::string zahl;
  if (komma != std::string::npos) {
    if (t.find(',', komma + 1) != std::string::npos || t.find('.', komma) != std::string::npos) return std::nullopt;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] != '.') zahl += i == komma ? '.' : t[i];
  } else if (punkte > 1) {
    for (char c : t)
      if (c != '.') zahl += c;
  } else {
    zahl = t;
  }
  if (zahl.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  if (zahl.front() == '.') zahl.insert(zahl.begin(), '0');
  Value v = lang::valueOfText((negativ ? "-" : "") + zahl);
  return v;
}

std::string Asci2DBF(std::string cDBFDatei, const std::string& cAsciDatei, const std::string& cDelimiter, bool tfNeu,
                     const std::string& cIniDatei) {
  table::WorkArea* vorher = table::currentArea();
  const std::string vorherAlias = vorher ? vorher->alias() : std::string();

  std::string text = QxMemoReadFibu(cAsciDatei);
  if (Qxfile(cAsciDatei) && leerWeiss(text)) {
    const std::string kopie = satz::publicText("cQXTemp") + "MEMODATEI.TXT";
    QXFILECOPY(cAsciDatei, kopie);
    text = QxMemoReadFibu(kopie);
  }
  std::string trenner = cDelimiter;
  const Value ini = cIniDatei.empty() ? Value::newArray() : INIRead(cIniDatei);
  std::string name = satz::upper(cDBFDatei);
  for (std::size_t p; (p = name.find(".DBF")) != std::string::npos;) name.erase(p, 4);

  lang::PrivateScope scope;
  lang::declarePrivate("mText", Value(text));
  lang::declarePrivate("mSicText", Value(text));
  const bool ohneKopf = !cIniDatei.empty() && !iniText(ini, "KOPF", "001").empty();
  std::string sic = text;
  if (ohneKopf) sic = "\r\n" + sic;
  if (iniText(ini, "PARAMETER", "PLX").rfind("J", 0) == 0) {
    text = ohneAnf(text);
    sic = ohneAnf(sic);
  }
  lang::setVariable("mText", Value(text));
  lang::setVariable("mSicText", Value(sic));
  iniWert(ini, "BEFEHLE", "VOR-DBF");
  text = textVar("mText");
  sic = textVar("mSicText");

  auto zurueck = [&] {
    if (!vorherAlias.empty()) table::selectArea(vorherAlias);
  };
  table::WorkArea* area = nullptr;
  bool ableiten = false;
  if (iniWert(ini, "PARAMETER", "STRUKTUR").isArray()) {
    trenner.clear();
    const Value struktur = iniWert(ini, "PARAMETER", "STRUKTUR");
    text = textVar("mText");
    if (CreateDBFTemp(name, std::string("ZWIASCI"), struktur) != 0) return name;
    area = table::areaByAlias("ZWIASCI");
  } else if (tfNeu) {
    ableiten = true;
    const char t = trenner.empty() ? '\0' : trenner[0];
    Value kopf = Value::newArray();
    table::Structure s;
    bool erste = true;
    for (const std::string& z : zeilen(text)) {
      if (leerWeiss(z)) continue;
      std::string rest = z;
      for (std::size_t spalte = 1; !leerWeiss(rest); ++spalte) {
        const std::string w = t ? naechsterWert(rest, t) : std::exchange(rest, std::string());
        const int breite = std::max<int>(1, static_cast<int>(w.size()));
        if (erste) {
          s.push_back(table::FieldDef{"F" + dreistellig(spalte), 'C', ohneKopf ? breite : 1, 0});
          if (!ohneKopf) INISet(kopf, Value("KOPF"), dreistellig(spalte), Value(ohneAnf(w)));
        } else if (spalte <= s.size()) {
          s[spalte - 1].len = std::max(s[spalte - 1].len, breite);
        }
      }
      erste = false;
    }
    Value beschriftung = ohneKopf ? ini : kopf;
    INISet(beschriftung, Value("FELDER"), "ANZAHL", Value::integer(static_cast<std::int64_t>(s.size())));
    if (CreateDBFTemp(name, std::string("ZWIASCI"), table::structureToArray(s)) != 0) return name;
    area = table::areaByAlias("ZWIASCI");
    // The captions lie beside the table just created.
    const std::string tabelle = name.find('\\') != std::string::npos ? name : satz::publicText("cQXTemp") + name;
    INIWrite(beschriftung, tabelle + ".DBI");
    sic = textVar("mSicText");
    const std::size_t p = sic.find("\r\n");
    sic = p == std::string::npos ? std::string() : sic.substr(p + 2);
  } else {
    area = table::useArea(true, "", name, "ZWIASCI", false, false);
    if (area) area->zap();
  }
  if (!area) {
    zurueck();
    return name;
  }

  std::string daten = ableiten ? sic : text;
  if (!daten.empty() && daten.back() == '\x1a') daten.pop_back();
  const table::Structure felder = area->structure();
  const char t = trenner.empty() ? '\0' : trenner[0];
  std::size_t unlesbar = 0, zeileNr = 0;
  std::string beispiele;
  for (const std::string& z : zeilen(daten)) {
    ++zeileNr;
    if (leerWeiss(z)) continue;
    area->append();
    std::string rest = z;
    for (std::size_t i = 0; i < felder.size(); ++i) {
      const table::FieldDef& f = felder[i];
      std::string w;
      if (!t) {
        w = rest.substr(0, std::min<std::size_t>(rest.size(), static_cast<std::size_t>(f.len)));
        rest.erase(0, w.size());
      } else {
        w = naechsterWert(rest, t);
        if (w == "\"") w.clear();
        else if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      }
      if (f.type == 'C') {
        if (!w.empty() && w.front() == '"') w.erase(0, 1);
        if (!w.empty() && w.back() == '"') w.pop_back();
        area->put(static_cast<int>(i + 1), Value(w));
      } else if (f.type == 'N' || f.type == 'F') {
        std::optional<Value> zahl = deutscheZahl(w);
        bool ok = zahl.has_value();
        if (ok) {
          try {
            area->put(static_cast<int>(i + 1), *zahl);
          } catch (const lang::RuntimeError&) {
            ok = false;  // too wide for the field: left blank, counted
          } catch (const table::TableError&) {
            ok = false;
          }
        } else {
          area->put(static_cast<int>(i + 1), Value::integer(0));
        }
        if (!ok && ++unlesbar <= 5)
          beispiele += (beispiele.empty() ? "" : ", ") + std::string("Zeile ") + std::to_string(zeileNr) + " " + f.name +
                       " \"" + textutil::trim(w) + "\"";
      }
      if (leerWeiss(rest)) break;
    }
  }
  area->unlock();
  if (unlesbar)
    QxError("Asci2DBF " + cAsciDatei + ": " + std::to_string(unlesbar) + " Werte sind keine Zahl (" + beispiele +
            (unlesbar > 5 ? ", ..." : "") + ")");
  closedbf("ZWIASCI");
  zurueck();
  return name;
}

// The accounting's reading of a whole file: the name as given, as many
// characters as the file is long; a file that cannot be read gives as many
// blanks (an empty text when it does not exist).
std::string QxMemoReadFibu(std::string_view datei) {
  // A bare name lies in the data folders as Qxfile finds it: size and
  // contents are read from the same resolved path.
  const std::string pfad = QxGetDir(datei);
  const std::int64_t groesse = os::fileSize(pfad);
  if (groesse < 0) return {};
  std::string out;
  if (ReadWholeFile(pfad, out)) return out;
  return std::string(static_cast<std::size_t>(groesse), ' ');
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Asci2DBF) {
  return Value(qx::fibu::Asci2DBF(textOr(args[0]), textOr(args[1]), textOr(args[2]), args[3].isTrue(),
                                  textOr(args[4])));
}
QX_FUNCTION(QxMemoRead) { return Value(qx::fibu::QxMemoReadFibu(textOr(args[0]))); }
