// The mail accounts editor: the list (QxMo_Kt_Konto.MSK) over the work
// table ZWIPOS, one row per section of aKonten, the edit form
// (QxMo_Kt_Edit.MSK) and its advanced form (QxMo_Kt_EditAdv.MSK).  All
// changes are made to aKonten; the file is written when the list closes,
// applying only what this editor changed to the text as stored then.
#include "monitor/verwaltung/konten.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/passwort.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor::konten {

namespace {
std::string ganz(double n) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f", std::round(n));
  return b;
}
}  // namespace

std::string groesseText(double bytes) {
  const double n = std::round(bytes);
  if (std::fmod(n, 1000000.0) == 0) return ganz(n / 1000000.0) + " MB";
  if (std::fmod(n, 1000.0) == 0) return ganz(n / 1000.0) + " KB";
  return "50 MB";
}

double groesseBytes(const std::string& roh) {
  const std::string t = texte::rtrim(roh);
  const std::string einheit = t.size() >= 2 ? lang::upperText(t.substr(t.size() - 2)) : std::string();
  const std::string zahl = t.size() >= 2 ? t.substr(0, t.size() - 2) : std::string();
  const char* p = zahl.c_str();
  while (*p == ' ') ++p;
  // Only digits and one decimal point make the number, as VAL reads it.
  std::string ziffern;
  bool punkt = false;
  if (*p == '-' || *p == '+') ziffern += *p++;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      ziffern += *p;
    } else if (*p == '.' && !punkt) {
      punkt = true;
      ziffern += *p;
    } else {
      break;
    }
  }
  const double wert = ziffern.empty() ? 0 : std::strtod(ziffern.c_str(), nullptr);
  return std::round(wert * 1000 * (einheit == "MB" ? 1000 : 1));
}

bool groesseMitEinheit(const std::string& roh) {
  const std::string t = texte::rtrim(roh);
  if (t.size() < 2) return false;
  const std::string e = lang::upperText(t.substr(t.size() - 2));
  return e == "MB" || e == "KB";
}

std::string passwortSpeichern(const std::string& klar) {
  const std::string p = texte::rtrim(klar);
  return p.empty() ? std::string() : "..\\" + qxkonvert(p, 1);
}

std::string passwortAnzeigen(const std::string& gespeichert) {
  if (texte::startsWith(gespeichert, "..\\")) return qxkonvert(gespeichert.substr(3), 0);
  return gespeichert;
}

}  // namespace qx::monitor::konten

using qx::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
namespace et = qx::monitor::einstellungstext;
using qx::lang::declarePrivate;

namespace {

constexpr const char* kDatei = "QxMKonten.DBI";
constexpr const char* kTemp = "$$TEMP";

// The keys the two edit forms show, each in a field aKtWerte[n] of its own:
// the key and whether it holds a number.
struct Feld {
  const char* key;
  bool zahl;
};
constexpr Feld kFelder[] = {
    {"SMTPSERVERNAME", false}, {"SMTPUSER", false},       {"SMTPPORT", true},       {"POP3SERVERNAME", false},
    {"USER", false},           {"POPPORT", true},         {"DEFAULT-SENDER", false}, {"KONTO-INHABER", false},
    {"EMAIL-LOESCHEN", true},  {"MAX-IMPORT", true},      {"TEXT-GROESSE", true},   {"POP3TIMEOUT", true},
    {"BCC", false},            {"AUTO-MAX-SIZE", true},   {"AUTO-ZIP", false},      {"AUSGANG", false},
    {"SBNAMEN", false},        {"WAIT-OFF", false},       {"MULTIPLE-SB", false},   {"OUTLOOK-WEITERLEITUNG", false}};

Value ktListe() { return var("aKonten"); }
std::size_t anzahl() {
  const Value k = ktListe();
  return k.isArray() ? k.arr().items.size() : 0;
}
void listeNeu() {
  et::zwiposZeilen(anzahl());
  laden(1, "REFRESH");
}

// The edit forms' fields from the section, and back.
Value felderLesen(const Value& ini, const std::string& rubrik) {
  std::vector<Value> w;
  for (const Feld& f : kFelder) {
    const Value v = qx::INIFind(ini, Value(rubrik), f.key);
    if (f.zahl) {
      w.push_back(v.isNumber() ? v : Value(0));
    } else {
      w.push_back(v.isText() ? v : Value(""));
    }
  }
  return Value::array(std::move(w));
}
Value felderSchreiben(Value ini, const std::string& rubrik, const Value& werte) {
  if (!werte.isArray()) return ini;
  const auto& w = werte.arr().items;
  for (std::size_t i = 0; i < std::size(kFelder) && i < w.size(); ++i) {
    const Feld& f = kFelder[i];
    const Value& v = w[i];
    const bool leer = f.zahl ? !v.isNumber() || v.asDouble() == 0 : !v.isText() || texte::rtrim(v.text()).empty();
    // Only what differs from the section is set, so that keys the forms
    // left alone keep their lines.
    const Value alt = qx::INIFind(ini, Value(rubrik), f.key);
    if (leer) {
      if (!alt.isNil()) ini = qx::INIDelItem(ini, Value(rubrik), f.key);
    } else if (f.zahl) {
      if (!(alt.isNumber() && alt.asDouble() == v.asDouble())) ini = qx::INISet(ini, Value(rubrik), f.key, v);
    } else {
      const std::string t = texte::rtrim(v.text());
      if (!(alt.isText() && alt.text() == t)) ini = qx::INISet(ini, Value(rubrik), f.key, Value(t));
    }
  }
  return ini;
}

void sektionUmbenennen(const Value& ini, std::size_t pos, const std::string& n) {
  if (pos >= 1 && pos <= ini.arr().items.size()) ini.arr().items[pos - 1].arr().items[0] = Value(n);
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

}  // namespace

QX_FUNCTION(XTrim) {
  const Value& v = args[0];
  return v.isText() ? Value(qx::monitor::texte::trim(v.text())) : v;
}

QX_FUNCTION(QxMo_Kt_LeseKontenDBI) {
  qx::lang::setVariable("aKonten", et::lesen(kDatei));
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_SchreibeKontenDBI) {
  Value geladen;
  if (!qx::lang::tryGetVariable("aKontenGeladen", geladen) || !geladen.isArray()) geladen = Value::newArray();
  const Value gespeichert = et::schreibeAenderungen(kDatei, geladen, ktListe());
  // What is stored now is the base of a later write of the same editor.
  qx::lang::setVariable("aKontenGeladen", et::kopie(gespeichert));
  qx::lang::setVariable("aKontenDBI", gespeichert);
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_Start) {
  qx::lang::PrivateScope scope;
  const bool wahl = args[0].isTrue();
  declarePrivate("ptfWahl", Value(wahl));
  // The password fields keep upper and lower case while the editor runs.
  const Value firma = qx::publicValue("aINIFirma");
  const Value exakt = firma.isArray() ? qx::INIFind(firma, Value("PARAMETER"), "PASSWORT-EXACT") : Value();
  if (firma.isArray()) qx::setPublic("aINIFirma", qx::INISet(firma, Value("PARAMETER"), "PASSWORT-EXACT", Value("ON")));
  declarePrivate("aKonten", Value::newArray());
  qx::lang::callFunction("QxMo_Kt_LeseKontenDBI");
  declarePrivate("aKontenGeladen", et::kopie(ktListe()));
  Value k = ktListe();
  et::defaultVorne(k);
  qx::lang::setVariable("aKonten", k);
  const std::string ergebnis = et::listeLaufen("QxMo_Kt_Konto.MSK", "aKonten", wahl);
  qx::lang::callFunction("QxMo_Kt_SchreibeKontenDBI");
  if (firma.isArray())
    qx::setPublic("aINIFirma", qx::INISet(qx::publicValue("aINIFirma"), Value("PARAMETER"), "PASSWORT-EXACT",
                                          exakt.isNil() ? Value("") : exakt));
  return Value(ergebnis);
}

QX_FUNCTION(QxMo_Kt_Ende) {
  et::listeEnde("aKonten", "Default-Konto kann nicht gew\x84hlt werden!");
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_Aendere) {
  qx::lang::PrivateScope scope;
  const bool neu = args[0].isTrue();
  declarePrivate("tfNeu", Value(neu));
  declarePrivate("cEingabeNichtGefunden", Value(""));
  declarePrivate("cEingabeEmailGroesse", Value(""));
  declarePrivate("cEingabeSMTPPW", Value(""));
  declarePrivate("cEingabePOP3PW", Value(""));
  declarePrivate("cEingabeKontoName", Value(""));
  declarePrivate("cSuchRubrik", Value(""));
  declarePrivate("aKtWerte", Value::newArray());
  Value k = ktListe();
  if (!k.isArray()) return Value(0);
  std::string rubrik;
  if (neu) {
    const std::size_t d = et::finde(k, "DEFAULT");
    std::vector<Value> zeilen = d ? k.arr().items[d - 1].arr().items : std::vector<Value>{Value("DEFAULT")};
    zeilen[0] = Value(kTemp);
    k.arr().items.push_back(Value::array(std::move(zeilen)));
    rubrik = kTemp;
  } else {
    const std::size_t z = et::zwiposZeile();
    if (z < 1 || z > anzahl()) return Value(0);
    const std::string n = et::name(k, z);
    qx::lang::setVariable("cEingabeKontoName", Value(n));
    rubrik = qx::monitor::texte::trim(n);
  }
  qx::lang::setVariable("cSuchRubrik", Value(rubrik));
  const auto pw = [&](const char* key) { return Value(qx::monitor::konten::passwortAnzeigen(textOf(qx::INIFind(k, Value(rubrik), key)))); };
  qx::lang::setVariable("cEingabeSMTPPW", pw("SMTPPASSWORD"));
  qx::lang::setVariable("cEingabePOP3PW", pw("PASSWORD"));
  const Value ng = qx::INIFindArray(k, Value(rubrik), "WENN NICHT GEFUNDEN");
  if (ng.isArray() && ng.arr().items.size() >= 2) qx::lang::setVariable("cEingabeNichtGefunden", ng.arr().items[1]);
  const Value gr = qx::INIFindNum(k, Value(rubrik), "EMAIL-GROESSE");
  qx::lang::setVariable("cEingabeEmailGroesse", Value(qx::monitor::konten::groesseText(gr.isNumber() ? gr.asDouble() : 0)));
  qx::lang::setVariable("aKtWerte", felderLesen(k, rubrik));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Kt_Edit.MSK")});
  k = ktListe();
  if (neu && k.isArray() && !k.arr().items.empty() && et::name(k, k.arr().items.size()) == kTemp)
    k.arr().items.pop_back();
  listeNeu();
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_AendereEnde) {
  Value k = ktListe();
  const std::string eingabe = qx::monitor::texte::rtrim(text("cEingabeKontoName"));
  if (qx::monitor::texte::trim(eingabe).empty() || !et::nameZulaessig(eingabe)) return meldung("Kontoname ung\x81ltig!"), Value(0);
  const std::string n = qx::lang::upperText(eingabe);
  const bool neu = var("tfNeu").isTrue();
  const std::size_t zeile = neu ? k.arr().items.size() : et::zwiposZeile();
  const std::size_t gefunden = et::finde(k, n);
  if (gefunden && (neu || gefunden != zeile)) return meldung("Kontoname bereits in Benutzung!"), Value(0);
  const std::string rubrik = text("cSuchRubrik");
  // The fields first, under the section's working name, then the rename.
  k = felderSchreiben(k, rubrik, var("aKtWerte"));
  const auto passwort = [&](const char* feld, const char* key) {
    const std::string p = qx::monitor::konten::passwortSpeichern(text(feld));
    if (p.empty()) {
      k = qx::INIDelItem(k, Value(rubrik), key);
    } else {
      k = qx::INISet(k, Value(rubrik), key, Value(p));
    }
  };
  passwort("cEingabePOP3PW", "PASSWORD");
  passwort("cEingabeSMTPPW", "SMTPPASSWORD");
  const std::string ng = qx::monitor::texte::rtrim(text("cEingabeNichtGefunden"));
  if (ng.empty()) {
    k = qx::INIDelItem(k, Value(rubrik), "WENN NICHT GEFUNDEN");
  } else {
    k = qx::INISet(k, Value(rubrik), "WENN NICHT GEFUNDEN", Value::array({Value(""), Value(ng), Value("J")}));
  }
  k = qx::INISet(k, Value(rubrik), "EMAIL-GROESSE",
                 Value(qx::monitor::konten::groesseBytes(qx::monitor::texte::rtrim(text("cEingabeEmailGroesse")))));
  sektionUmbenennen(k, zeile, n);
  qx::lang::setVariable("aKonten", k);
  et::formEnde();
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_AendereErweitert) {
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Kt_EditAdv.MSK")});
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_AendereErweitertEnde) {
  const std::string g = qx::monitor::texte::rtrim(text("cEingabeEmailGroesse"));
  qx::lang::setVariable("cEingabeEmailGroesse", Value(g));
  if (!qx::monitor::konten::groesseMitEinheit(g)) return meldung("Ung\x81ltige Emailgr\x94\xe1" "e!"), Value(0);
  et::formEnde();
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_Loesche) {
  et::listeLoeschen("aKonten", "Default-Konto kann nicht gel\x94scht werden", "Konto wirklich l\x94schen?");
  return Value(0);
}

QX_FUNCTION(QxMo_Kt_Check) {
  const Value gespeichert = et::lesen(kDatei);
  qx::lang::setVariable("aKontenDBI", gespeichert);
  const std::string n = textOf(args[0]);
  return Value(!qx::monitor::texte::rtrim(n).empty() && et::finde(gespeichert, n) != 0);
}
