// Helpers shared by the files of the index run: see lauf_intern.h.
#include "basics/function/indexrun/lauf_intern.h"

#include <cmath>
#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/exchange.h"

namespace qx::indexlauf {

Value var(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

std::string varText(std::string_view name) {
  Value v = var(name);
  return v.isText() ? v.text() : std::string();
}

// A missing variable is not created, so QxIndexPosFehler can also run where no caller has declared
// cMeldung and nStatus.
void setVarIfThere(std::string_view name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
}

// The file is looked up again at each call, and the progress functions choose their display by it
// each time.
bool maskeDa() { return Qxfile("QXINDEX.MSK"); }

std::string tagDesMonats() { return todayText().substr(0, 2); }
std::string hhmm() { return timeText().substr(0, 5); }

std::string dauerText(double seconds) {
  // The clock restarts at midnight, so a run across it gives a negative difference: start 86390
  // and end 20 give -86370, which becomes 30 and is shown as 00:00:30.
  if (seconds < 0) seconds += 86400;
  const long s = static_cast<long>(seconds);
  char b[32];
  std::snprintf(b, sizeof b, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return b;
}

double jetzt() { return katalog::sekundenSeitMitternacht(); }

std::string rechts(long long n, int width) { return rechtsText(std::to_string(n), width); }

// A text longer than the width is returned whole, not cut: 12345 in width 4 keeps its five digits
// and shifts the column.
std::string rechtsText(std::string_view s, int width) {
  std::string out(s);
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

std::string nullen(long long n, int width) {
  std::string out = std::to_string(n);
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
  return out;
}

std::string firmaDisplay() {
  table::WorkArea* a = table::areaByAlias("SYSDAT");
  // Field positions count from 1, so 0 means that the table has no such field.
  if (!a || a->fieldPos("FIRMA_DISP") == 0) return {};
  const Value v = a->get("FIRMA_DISP");
  return v.isText() ? katalog::rtrim(v.text()) : std::string();
}

// Reading a key evaluates it. QxIndexPosition relies on this for its two FUNCTION keys, whose
// value it drops, so a read must not be skipped because its result is unused.
Value kat(std::string_view entry, std::string_view key) { return katalog::wert(entry, key); }
std::string katText(std::string_view entry, std::string_view key) { return katalog::text(entry, key); }
std::string katUpper(std::string_view entry, std::string_view key) { return katalog::upperText(entry, key); }

// Blank text, 0, an empty date and a logical false count as empty just like a missing value, so a
// PACK-01 that evaluates to false is no pack condition. Types not listed count as filled.
bool leer(const Value& v) {
  if (v.isNil()) return true;
  if (v.isText()) return katalog::trim(v.text()).empty();
  if (v.isArray()) return v.arr().items.empty();
  if (v.isNumber()) return v.asDouble() == 0;
  if (v.isDate()) return v.julian() == 0;
  if (v.isLogical()) return !v.logical();
  return false;
}

bool ausgeschaltet(std::string_view entry) {
  // The spelling counts: off and OFF match, Off does not. An empty value gives two commas in a
  // row, which the list does not contain, so the entry stays on.
  return std::string(",Nn,off,OFF,nein,NEIN,").find("," + katText(entry, "INDEX-ERSTELLEN") + ",") !=
         std::string::npos;
}

bool ohneArbeit(std::string_view entry) {
  // Looking at number 01 is enough, because the numbered keys are read from 01 upwards and reading
  // stops at the first gap.
  for (const char* key : {"PACK-01", "DBTPACK-01", "XFINDER-01", "APS-01", "INDEX-01"})
    if (!leer(kat(entry, key))) return false;
  return true;
}

bool aktuelleFirmaSchalter() {
  // ON in either file is enough; the company's file cannot switch off what the catalogue switches
  // on.
  if (INIFindUpper(katalog::firmaIni(), Value("PARAMETER"), "NUR-AKTUELLE-FIRMA-INDEX-ERSTELLEN") == "ON") return true;
  return INIFindUpper(katalog::katalogIni(), Value("PARAMETER"), "NUR-AKTUELLE-FIRMA-INDEX-ERSTELLEN") == "ON";
}

// The caller must hold a PrivateScope, since CP_ALTJJ is declared in whatever scope is current;
// QxIndexLauf opens one for each entry.
bool andereFirma(std::string_view entry) {
  if (!aktuelleFirmaSchalter()) return false;
  if (!katalog::contains(katalog::up(publicText("CP_START")), "INDEX")) return false;
  lang::declarePrivate("CP_ALTJJ", Value(""));
  const std::string dir = katalog::rtrim(katUpper(entry, "DIR"));
  const std::string firma = publicText("cQXFirma");
  const std::string c = firma.empty() ? std::string() : firma.substr(firma.size() - 1);
  const std::string mit = dir + "\\";
  if (katalog::contains(dir, "\\DATEN") && !katalog::contains(mit, "\\DATEN" + c + "\\")) return true;
  if (katalog::contains(dir, "\\FIRMA") && !katalog::contains(mit, "\\FIRMA" + c + "\\")) return true;
  return false;
}

std::vector<std::string> sektionen() {
  std::vector<std::string> out;
  const Value ini = katalog::katalogIni();
  if (!ini.isArray()) return out;
  for (const Value& s : ini.arr().items) {
    // Malformed sections are dropped here, so they do not count towards the section number that
    // INDEX-TESTLAUF is compared with.
    if (!s.isArray() || s.arr().items.empty() || !s.arr().items[0].isText()) continue;
    out.push_back(s.arr().items[0].text());
  }
  return out;
}

void schliesse(std::string_view alias) {
  // Closing twice or with an empty alias does nothing, so a scope guard and the normal path may
  // both close the same area.
  if (!alias.empty() && table::areaByAlias(alias)) katalog::schliesse(alias);
}

std::vector<std::string> memoDateien(const std::string& dbfPath) {
  std::vector<std::string> out;
  // The last four characters are cut off unchecked, so the path must end in a dot and a
  // three-letter extension.
  const std::string base = dbfPath.substr(0, dbfPath.size() - 4);
  for (const char* ext : {".DBT", ".FPT"})
    if (Qxfile(base + ext)) out.push_back(base + ext);
  return out;
}

std::string backupName(std::string_view baseName) {
  // Takes a bare file name; the caller puts the folder in front. At 4210 seconds the padded part
  // is 04210.
  return "LL" + datkurz(publicText("cp_datum")) + nullen(static_cast<long long>(jetzt()), 5) + std::string(baseName);
}

std::string tausche(const std::vector<Tausch>& schritte, bool backupsWeg) {
  std::vector<table::FileSwap> swaps;
  for (const Tausch& t : schritte)
    swaps.push_back({QxGetDir(t.alt), QxGetDir(t.backup), t.neu.empty() ? "" : QxGetDir(t.neu), t.weg});
  if (swaps.empty()) return {};
  // The first step fixes where the journal lies, so the table itself has to come first in the
  // list, as tauschSchritte arranges it.
  const table::ExchangeResult r = table::exchangeFiles(swaps[0].current, swaps, backupsWeg);
  if (r.ok) return {};
  // The swaps were built one for one from the steps, so the index fits both lists; a negative step
  // falls back to the first. The message must not be empty, because callers read an empty result
  // as success.
  const Tausch& t = schritte[static_cast<std::size_t>(std::max(0, r.step))];
  return r.replacing ? t.fehlerNeu : t.fehlerAlt;
}

namespace {
std::string mitVorsatz(const std::string& d, std::string_view vorsatz) {
  const std::size_t bs = d.rfind('\\');
  return bs == std::string::npos ? std::string(vorsatz) + d : d.substr(0, bs + 1) + std::string(vorsatz) + d.substr(bs + 1);
}
}  // namespace

std::vector<Tausch> indexWeg(const std::vector<std::string>& dateien, std::string_view vorsatz) {
  std::vector<Tausch> out;
  for (const std::string& d : dateien) {
    const std::string text = "FEHLER SYS: Indexdatei " + d + " konnte nicht umbenannt werden ! ";
    out.push_back({d, mitVorsatz(d, vorsatz), "", text, text, true});
  }
  return out;
}

void indexBackupsWeg(const std::vector<std::string>& dateien, std::string_view vorsatz) {
  // Needs the same files and prefix as the indexWeg call that follows, otherwise other names are
  // cleared than those the exchange renames to.
  for (const std::string& d : dateien) QxFErase(mitVorsatz(d, vorsatz));
}

namespace {

std::string wertText(const Value& v) {
  if (v.isText()) return katalog::rtrim(v.text());
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  if (v.isDate()) return lang::dtos(v.julian());
  if (v.isLogical()) return v.logical() ? "T" : "F";
  return {};
}

// A number fitted to a field of width and decimals; false when it does not
// fit (the value then becomes 0).
bool zahlInFeld(double d, const table::FieldDef& f, Value& out) {
  // With length 5 and 2 decimals, 12.346 is stored as 12.35 and reported as a loss, while 123.456
  // would need six characters, comes back as asterisks and is stored as 0.
  const double r = lang::roundHalfAway(d, f.dec);
  const std::string s = lang::formatNumber(r, f.len, f.dec);
  if (s.find('*') != std::string::npos) {
    out = Value::number(0, f.len, f.dec);
    return false;
  }
  out = Value::number(r, f.len, f.dec);
  // The tolerance keeps binary noise from counting as a loss: 0.1 + 0.2 in a field with one
  // decimal is whole.
  return r == d || std::fabs(r - d) < 1e-9;
}

}  // namespace

bool wandle(const Value& v, const table::FieldDef& f, Value& out) {
  switch (f.type) {
    case 'C': {
      std::string s = v.isText() ? v.text() : wertText(v);
      if (v.isNumber()) s = katalog::trim(s);
      const std::string t = katalog::rtrim(s);
      // Measured without trailing blanks, so cutting only blanks is no loss: in length 3 both "ABC
      // " and "ABCD" give ABC, but only the second returns false.
      const bool ganz = static_cast<int>(t.size()) <= f.len;
      if (static_cast<int>(s.size()) > f.len) s.resize(static_cast<std::size_t>(f.len));
      out = Value(s);
      return ganz;
    }
    case 'M':
      out = Value::memo(v.isText() ? v.text() : wertText(v));
      return true;
    case 'N':
    case 'F': {
      if (v.isNumber()) return zahlInFeld(v.asDouble(), f, out);
      const std::string s = katalog::trim(wertText(v));
      // Blank text becomes 0 and counts as carried whole.
      if (s.empty()) {
        out = Value::number(0, f.len, f.dec);
        return true;
      }
      const bool ganz = zahlInFeld(lang::valueOfText(s).asDouble(), f, out);
      // A text that is more than a number loses its rest.
      return ganz && s.find_first_not_of("+-0123456789. ") == std::string::npos;
    }
    case 'D': {
      if (v.isDate()) {
        out = v;
        return true;
      }
      const std::string s = katalog::trim(wertText(v));
      if (s.empty()) {
        out = Value::emptyDate();
        return true;
      }
      std::int32_t j = lang::stod(s);
      // A second attempt with the text brought into short form by datkurz. If that gives 0 as
      // well, the empty date is stored and the loss reported.
      if (!j) j = lang::stod(datkurz(s));
      out = Value::date(j);
      return j != 0;
    }
    case 'L': {
      if (v.isLogical()) {
        out = v;
        return true;
      }
      const std::string s = katalog::up(katalog::trim(wertText(v)));
      // Any other text is stored as false. The return value then tells a real no, such as N or
      // blank, from a text that was not understood; numbers are always accepted.
      out = Value(s == "T" || s == "J" || s == "Y" || s == ".T." || (v.isNumber() && v.asDouble() != 0));
      return s.empty() || s == "T" || s == "F" || s == "J" || s == "N" || s == "Y" || s == ".T." || s == ".F." ||
             v.isNumber();
    }
    default:
      // A field type not handled above gets nil, which kopiereSaetze does not write; it is a loss
      // only when the source value was not empty.
      out = Value();
      return leer(v);
  }
}

std::uint64_t kopiereSaetze(table::WorkArea& quelle, table::WorkArea& ziel,
                            const std::function<void(const std::string&, std::uint32_t, const std::string&)>& verlust,
                            const std::function<void()>& proSatz) {
  const table::Structure zs = ziel.structure();
  struct Paar {
    int von, nach;
    table::FieldDef feld;
    bool gleich;
  };
  std::vector<Paar> paare;
  const table::Structure qs = quelle.structure();
  for (std::size_t i = 0; i < zs.size(); ++i) {
    const int q = quelle.fieldPos(zs[i].name);
    // A target field without a source field keeps what append gave it. Source fields without a
    // target are dropped without a call of verlust.
    if (q == 0) continue;
    const table::FieldDef& a = qs[static_cast<std::size_t>(q - 1)];
    const bool gleich = a.type == zs[i].type && a.len == zs[i].len && a.dec == zs[i].dec;
    // Field positions count from 1 and the structures from 0, hence the shifts by one.
    paare.push_back({q, static_cast<int>(i) + 1, zs[i], gleich});
  }
  std::uint64_t n = 0;
  const std::uint32_t count = quelle.lastRec();
  for (std::uint32_t r = 1; r <= count; ++r) {
    quelle.goTo(r);
    const bool geloescht = quelle.deleted();
    ziel.append();
    for (const Paar& p : paare) {
      const Value v = quelle.get(p.von);
      // Fields of the same type, length and decimals are passed on unconverted, so they can
      // neither be rounded nor reported.
      if (p.gleich) {
        ziel.put(p.nach, v);
        continue;
      }
      Value out;
      // wandle must stay on the left of the condition: it fills out, and it has to run even when
      // no verlust was given.
      if (!wandle(v, p.feld, out) && verlust) verlust(p.feld.name, r, wertText(v));
      if (!out.isNil()) ziel.put(p.nach, out);
    }
    // The mark is set on the new record after its fields and before the commit, so both are
    // written together; proSatz then sees a finished record.
    if (geloescht) ziel.deleteRecord();
    ziel.commit();
    ++n;
    if (proSatz) proSatz();
  }
  ziel.unlock();
  return n;
}

}  // namespace qx::indexlauf
