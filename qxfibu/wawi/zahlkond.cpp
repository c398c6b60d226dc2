// SCHN_ZahlKond: the payment terms the merchandise program hands over in
// QXZAHLKODE.DBI (one section per code, in file order) into the code
// table's "ZK" records: created or changed, marked inactive, or deleted.
//
// The file is written by another program, so its values are read as
// literals only: a quoted text, a number, .T./.F.; anything else is taken
// as the plain text it is and never evaluated.
//
// The file is not deleted before it is applied: it is renamed to the work
// file QXZAHLKODE.ARB, applied, and then the work file is deleted.  A work
// file that a killed run left is applied first (applying a section again
// writes the same values), so no change is lost and none is half made.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

std::string gross(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A value text as the literal it is.
Value literal(std::string s) {
  s = trim(s);
  if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'') ||
                        (s.front() == '[' && s.back() == ']')))
    return Value(s.substr(1, s.size() - 2));
  const std::string g = gross(s);
  if (g == ".T." || g == ".Y.") return Value(true);
  if (g == ".F." || g == ".N.") return Value(false);
  if (!s.empty()) {
    char* ende = nullptr;
    const double d = std::strtod(s.c_str(), &ende);
    if (ende && *ende == '\0' && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.'))
      return Value(d);
  }
  return Value(s);
}

double alsZahl(const Value& v) {
  if (v.isNumber()) return v.asDouble();
  return v.isText() ? std::atof(v.text().c_str()) : 0;
}
std::string alsText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isLogical()) return v.isTrue() ? "J" : "N";
  if (v.isNumber()) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v.asDouble());
    return b;
  }
  return {};
}

// A section's keys: the first line of each key wins.
struct Abschnitt {
  std::vector<std::pair<std::string, Value>> werte;
  Value wert(const char* key) const {
    for (const auto& [k, v] : werte)
      if (k == key) return v;
    return Value("");
  }
};

std::vector<Abschnitt> abschnitte(const std::string& datei) {
  std::vector<Abschnitt> r;
  const Value ini = INIRead(datei);
  if (!ini.isArray()) return r;
  for (const Value& sec : ini.arr().items) {
    if (!sec.isArray()) continue;
    Abschnitt a;
    const auto& z = sec.arr().items;
    for (std::size_t i = 1; i < z.size(); ++i) {
      if (!z[i].isText()) continue;
      const std::string zeile = z[i].text();
      if (zeile.find('=') == std::string::npos) continue;
      a.werte.emplace_back(gross(trim(INIWertLinks(zeile))), literal(INIWertRechts(zeile)));
    }
    r.push_back(std::move(a));
  }
  return r;
}

std::string rechts(double v, int breite, int nachkomma) {
  char b[32];
  std::snprintf(b, sizeof b, "%*.*f", breite, nachkomma, v);
  std::string s = b;
  return s.size() > static_cast<std::size_t>(breite) ? std::string(static_cast<std::size_t>(breite), '*') : s;
}

bool lastschrift(const std::string& kode) {
  return lang::isFunction("ifBank_Einzug") && lang::callFunction("ifBank_Einzug", {Value(kode)}).isTrue();
}

void anwenden(const Abschnitt& a) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return;
  const std::string kode = pad(alsText(a.wert("KODE")), 3);
  if (leer(kode)) return;
  const std::string key = "ZK" + kode;
  std::string gemerkt;
  table::KeepArea keep;
  if (gross(trim(alsText(a.wert("LOESCHEN")))) == "J") {
    if (QXSEEK("INFO", 1, Value(key)).text() != kEofMarker) {
      gemerkt = kode;
      table::selectArea(info->number());
      if (satzlock()) {
        delsatz();
        info->unlock();
      }
    }
  } else if (!leer(alsText(a.wert("BEZEICHNUNG")))) {
    table::selectArea(info->number());
    if (QXSEEK("INFO", 1, Value(key)).text() == kEofMarker) {
      table::selectArea(info->number());
      satzadd();
    } else {
      table::selectArea(info->number());
      if (!satzlock()) return;
    }
    text(*info, "ART", "ZK");
    text(*info, "KEY1", kode);
    text(*info, "TEXT1", alsText(a.wert("BEZEICHNUNG")));
    const std::string bed = rechts(alsZahl(a.wert("SKONTO-PROZENT")), 6, 2) + rechts(alsZahl(a.wert("SKONTO-TAGE")), 4, 0) +
                            rechts(alsZahl(a.wert("FRIST-TAGE")), 4, 0);
    text(*info, "TEXT2", pad(bed, static_cast<std::size_t>(satz::fieldLen(*info, "TEXT2"))));
    text(*info, "TEXT3", alsText(a.wert("BANKEINZUG")));
    info->unlock();
    if (feld(*info, "TEXT3").substr(0, 1) == "J") lang::setVariable("cBank_Einzug", Value(""));
    else gemerkt = kode;
  } else if (!leer(alsText(a.wert("INAKTIV")))) {
    if (QXSEEK("INFO", 1, Value(key)).text() != kEofMarker) {
      table::selectArea(info->number());
      if (satzlock()) {
        const std::string t7 = feld(*info, "TEXT7");
        text(*info, "TEXT7", alsText(a.wert("INAKTIV")).substr(0, 1) + (t7.size() > 1 ? t7.substr(1) : std::string()));
        info->unlock();
      }
    }
  }
  if (!gemerkt.empty() && lastschrift(gemerkt)) lang::setVariable("cBank_Einzug", Value(""));
}

void dateiAnwenden(const std::string& datei) {
  for (const Abschnitt& a : abschnitte(datei)) anwenden(a);
  if (table::WorkArea* info = table::areaByAlias("INFO")) info->commit();
}

}  // namespace

int SCHN_ZahlKond(std::string_view cDir) {
  if (!table::areaByAlias("INFO")) return 0;
  const std::string dir(cDir);
  const std::string datei = dir + "QXZAHLKODE.DBI", arbeit = dir + "QXZAHLKODE.ARB";
  std::error_code ec;
  // a work file a killed run left goes first
  if (os::exists(arbeit)) {
    dateiAnwenden(arbeit);
    os::deleteFile(arbeit, ec);
  }
  if (!os::exists(datei) || !os::renameFile(datei, arbeit, ec)) return 0;
  dateiAnwenden(arbeit);
  os::deleteFile(arbeit, ec);
  return 0;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(SCHN_ZahlKond) {
  return qx::lang::Value(static_cast<long long>(
      qx::fibu::wawi::SCHN_ZahlKond(args.size() && args[0].isText() ? args[0].text() : std::string())));
}
