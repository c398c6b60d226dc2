// The monitor's settings texts as the administration edits them (see
// einstellungstext.h).
#include "monitor/verwaltung/einstellungstext.h"

#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::monitor::einstellungstext {

namespace {

std::vector<Value>& sektionen(const Value& ini) { return ini.arr().items; }

std::string sektionsName(const Value& s) {
  return s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() ? s.arr().items[0].text() : std::string();
}
std::string gross(const std::string& s) { return lang::upperText(texte::rtrim(s)); }

// The key of an entry line (upper case); a line without "=" is its own key.
std::string schluessel(const Value& zeile) {
  const std::string t = zeile.isText() ? zeile.text() : std::string();
  return t.find('=') == std::string::npos ? "\x01" + t : lang::upperText(INIWertLinks(t));
}

// The line of the key in the section (nullptr when it has none).
const Value* zeileVon(const Value& sek, const std::string& key) {
  const auto& z = sek.arr().items;
  for (std::size_t i = 1; i < z.size(); ++i)
    if (schluessel(z[i]) == key) return &z[i];
  return nullptr;
}

// The section of the name in the array (nullptr when it has none).
Value* sektionVon(const Value& ini, const std::string& n) {
  for (Value& s : sektionen(ini))
    if (gross(sektionsName(s)) == n) return &s;
  return nullptr;
}

bool gleich(const Value& a, const Value& b) {
  const auto& x = a.arr().items;
  const auto& y = b.arr().items;
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!x[i].isText() || !y[i].isText() || x[i].text() != y[i].text()) return false;
  return true;
}

// Applies to the stored section the keys in which the edited section
// differs from the loaded one: changed and new lines set, removed lines
// dropped; the section takes the edited name.
void abgleichen(Value& gespeichert, const Value& alt, const Value& neu) {
  auto& g = gespeichert.arr().items;
  g[0] = neu.arr().items[0];
  const auto& n = neu.arr().items;
  for (std::size_t i = 1; i < n.size(); ++i) {
    const std::string key = schluessel(n[i]);
    const Value* vorher = zeileVon(alt, key);
    if (vorher && vorher->isText() && n[i].isText() && vorher->text() == n[i].text()) continue;
    bool gesetzt = false;
    for (std::size_t j = 1; j < g.size() && !gesetzt; ++j)
      if (schluessel(g[j]) == key) {
        g[j] = n[i];
        gesetzt = true;
      }
    if (!gesetzt) g.push_back(n[i]);
  }
  const auto& a = alt.arr().items;
  for (std::size_t i = 1; i < a.size(); ++i) {
    const std::string key = schluessel(a[i]);
    if (zeileVon(neu, key)) continue;
    for (std::size_t j = 1; j < g.size(); ++j)
      if (schluessel(g[j]) == key) {
        g.erase(g.begin() + static_cast<std::ptrdiff_t>(j));
        break;
      }
  }
}

}  // namespace

Value kopie(const Value& ini) {
  if (!ini.isArray()) return Value::newArray();
  std::vector<Value> s;
  for (const Value& sek : ini.arr().items) s.push_back(sek.isArray() ? Value::array(sek.arr().items) : sek);
  return Value::array(std::move(s));
}

bool defaultVorne(Value& ini) {
  if (!ini.isArray()) ini = Value::newArray();
  for (const Value& s : sektionen(ini))
    if (sektionsName(s) == "DEFAULT") return false;
  sektionen(ini).insert(sektionen(ini).begin(), Value::array({Value("DEFAULT")}));
  return true;
}

std::size_t finde(const Value& ini, const std::string& n) {
  if (!ini.isArray()) return 0;
  const std::string g = gross(n);
  const auto& s = sektionen(ini);
  for (std::size_t i = 0; i < s.size(); ++i)
    if (gross(sektionsName(s[i])) == g) return i + 1;
  return 0;
}

bool nameZulaessig(const std::string& n) { return n.find_first_of("/\\'\"<>:;|") == std::string::npos; }

std::string name(const Value& ini, std::size_t pos) {
  if (!ini.isArray() || pos < 1 || pos > ini.arr().items.size()) return {};
  return sektionsName(ini.arr().items[pos - 1]);
}

Value lesen(const std::string& datei) {
  Value v = INIReadDBF(datei, {}, "MO_DBI", "DBTMO_DBI");
  return v.isArray() ? v : Value::newArray();
}

Value schreibeAenderungen(const std::string& datei, const Value& geladen, const Value& neuIni) {
  const Value alt = geladen.isArray() ? geladen : Value::newArray();
  const Value neu = neuIni.isArray() ? neuIni : Value::newArray();
  return INIChangeDBF(
      datei,
      [&](const Value& jetzt) {
        Value ergebnis = kopie(jetzt);
        auto& g = sektionen(ergebnis);
        // Sections the edit removed (or renamed away) go.
        for (const Value& s : sektionen(alt)) {
          const std::string n = gross(sektionsName(s));
          if (sektionVon(neu, n)) continue;
          for (std::size_t i = 0; i < g.size(); ++i)
            if (gross(sektionsName(g[i])) == n) {
              g.erase(g.begin() + static_cast<std::ptrdiff_t>(i));
              break;
            }
        }
        // Sections the edit added or changed; a new one takes its place
        // behind the section before it in the edited list.
        std::string davor;
        for (const Value& s : sektionen(neu)) {
          const std::string n = gross(sektionsName(s));
          const Value* vorher = sektionVon(alt, n);
          Value* hier = sektionVon(ergebnis, n);
          if (!vorher || !hier) {
            if (hier) {
              *hier = Value::array(s.arr().items);
            } else {
              std::size_t pos = davor.empty() ? 0 : finde(ergebnis, davor);
              g.insert(g.begin() + static_cast<std::ptrdiff_t>(pos), Value::array(s.arr().items));
            }
          } else if (!gleich(*vorher, s)) {
            abgleichen(*hier, *vorher, s);
          }
          davor = n;
        }
        return ergebnis;
      },
      {}, "MO_DBI", "DBTMO_DBI");
}

void zwiposZeilen(std::size_t n) {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (!z) return;
  const int vorher = table::currentAreaNumber();
  const std::uint32_t pos = z->recno();
  table::selectArea("ZWIPOS");
  while (z->lastRec() < n) {
    if (!satzadd()) break;
    z->unlock();
  }
  z->goTo(pos);
  table::selectArea(vorher);
}

std::size_t zwiposZeile() {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (!z || z->eof()) return 0;
  return z->recno();
}

namespace {
Value listeVon(const char* liste) {
  Value v;
  lang::tryGetVariable(liste, v);
  return v;
}
}  // namespace

void formEnde() {
  Value form;
  if (lang::tryGetVariable("oProjekt", form) && form.isObject()) lang::objectSet(form, "ende", Value(true));
}

std::string listeLaufen(const char* maske, const char* liste, bool wahl) {
  bool eigenesZwipos = false;
  if (table::selectNumber("ZWIPOS") == 0) {
    lang::callFunction("opendbf", {Value("QXZWIPOS")});
    eigenesZwipos = table::selectNumber("ZWIPOS") != 0;
  }
  const Value l = listeVon(liste);
  zwiposZeilen(l.isArray() ? l.arr().items.size() : 0);
  if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) {
    table::selectArea("ZWIPOS");
    z->goTop();
  }
  lang::callFunction("QXPROJEKT", {Value(maske)});
  std::string ergebnis;
  Value taste;
  if (wahl && !(lang::tryGetVariable("n_lkey", taste) && texte::zahl(taste) == 27))
    ergebnis = name(listeVon(liste), zwiposZeile());
  if (eigenesZwipos) lang::callFunction("closedbf", {Value("ZWIPOS")});
  return ergebnis;
}

void listeEnde(const char* liste, const std::string& meldungDefault) {
  Value wahl;
  if (lang::tryGetVariable("ptfWahl", wahl) && wahl.isTrue() && name(listeVon(liste), zwiposZeile()) == "DEFAULT") {
    fenster::meldung(meldungDefault);
    return;
  }
  formEnde();
}

void listeLoeschen(const char* liste, const std::string& meldungDefault, const std::string& frage) {
  Value l = listeVon(liste);
  const std::size_t z = zwiposZeile();
  if (!l.isArray() || z < 1 || z > l.arr().items.size()) return;
  if (name(l, z) == "DEFAULT") return fenster::meldung(meldungDefault);
  const Value antwort = lang::callFunction("QxMsgBox", {Value(frage), Value("JN")});
  if (antwort.isText() && texte::trim(antwort.text()) == "N") return;
  l.arr().items.erase(l.arr().items.begin() + static_cast<std::ptrdiff_t>(z - 1));
  fenster::laden(1, "REFRESH");
}

}  // namespace qx::monitor::einstellungstext
