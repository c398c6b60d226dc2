// The structure update by a catalogue entry's FELD-CHECK key: the target is
// a template table's structure or the table's own structure changed by
// field actions; a table whose structure differs is rebuilt beside itself
// ("$$" + base name), every record copied by field name with its values
// converted to the new fields, and the files exchanged by renaming: all old
// files to their backup names ("LL" + date + seconds + base name) first,
// then the new ones into place, everything undone when a rename fails.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/ini/ini.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {

using namespace indexlauf;

namespace {

constexpr std::string_view kLog = "QxIndex_StruError.LOG";

struct Aktion {
  std::string code, name;
  int pos = 0;
  char type = 'C';
  int len = 0, dec = 0;
};

Aktion aktionAus(const Value& a) {
  Aktion out;
  const auto& it = a.arr().items;
  auto txt = [&](std::size_t i) { return i < it.size() && it[i].isText() ? it[i].text() : std::string(); };
  auto num = [&](std::size_t i) { return i < it.size() && it[i].isNumber() ? static_cast<int>(it[i].asInt()) : 0; };
  out.code = txt(0);
  out.name = katalog::trim(txt(1));
  out.pos = num(2);
  const std::string t = txt(3);
  out.type = t.empty() ? 'C' : t[0];
  out.len = num(4);
  out.dec = num(5);
  return out;
}

// A catalogue entry may give its table's structure as the list of its
// field definitions {name, type, length, decimals}, as the table was
// created from it (a field action has the code first and the type in its
// fourth element).  Such a definition at place n of the list is the action
// "A" of that field at position n: a missing field is inserted, a present
// one widened or moved; a narrower length or another type is not carried
// out but logged, and fields the list does not name stay.
bool istFelddefinition(const Value& a) {
  if (!a.isArray()) return false;
  const auto& it = a.arr().items;
  return it.size() == 4 && it[0].isText() && it[1].isText() && it[2].isNumber() && it[3].isNumber();
}

Aktion aktionAusDefinition(const Value& a, int stelle) {
  const auto& it = a.arr().items;
  Aktion out;
  out.code = "A";
  out.name = katalog::trim(it[0].text());
  out.pos = stelle;
  out.type = it[1].text().empty() ? 'C' : it[1].text()[0];
  out.len = static_cast<int>(it[2].asInt());
  out.dec = static_cast<int>(it[3].asInt());
  return out;
}

bool gleich(const table::FieldDef& a, const table::FieldDef& b) {
  return a.name == b.name && a.type == b.type && a.len == b.len && a.dec == b.dec;
}

// Carries out the actions on the working structure; log lines for those
// that cannot be carried out.  True when the structure changed.
bool fuehreAus(const std::vector<Aktion>& aktionen, table::Structure& s, const std::string& wo) {
  bool geaendert = false;
  auto log = [&](const Aktion& a, std::string_view grund) {
    QxStrfile("Fehler: Feld " + a.name + " " + a.code + std::string(grund) + wo + ")\r\n", kLog, true);
  };
  auto stelle = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i].name == name) return static_cast<int>(i) + 1;
    return 0;
  };
  auto einfuegen = [&](const Aktion& a, int pos) {
    pos = std::clamp(pos, 1, static_cast<int>(s.size()) + 1);
    s.insert(s.begin() + (pos - 1), table::FieldDef{a.name, a.type, a.len, a.dec});
    geaendert = true;
  };
  for (Aktion a : aktionen) {
    const int da = stelle(a.name);
    if (a.code.find('A') != std::string::npos) {
      if (a.pos > static_cast<int>(s.size()) + 1) a.pos = static_cast<int>(s.size()) + 1;
      if (!da) {
        if (a.code == "A") einfuegen(a, a.pos);
        else log(a, " | Feld nicht vorhanden mit Typ A+ (");
        continue;
      }
      table::FieldDef& f = s[static_cast<std::size_t>(da - 1)];
      if (a.code.find('T') == std::string::npos && f.type != a.type) {
        log(a, " | Typaenderung ohne Angabe (");
      } else if (a.code.find('V') == std::string::npos && f.len > a.len) {
        log(a, " | Verkleinerung ohne Angabe (");
      } else if (a.pos != da) {
        s.erase(s.begin() + (da - 1));
        einfuegen(a, a.pos);
      } else if (f.type == a.type && f.len == a.len && f.dec == a.dec) {
        // nothing to do
      } else {
        f.type = a.type;
        f.len = a.len;
        f.dec = a.dec;
        geaendert = true;
      }
    } else if (a.code == "N") {
      if (da) {
        log(a, " | Feld bereits vorhanden (");
      } else {
        einfuegen(a, a.pos);
      }
    } else if (a.code == "D") {
      if (!da) {
        log(a, " | Feld nicht vorhanden (");
      } else {
        s.erase(s.begin() + (da - 1));
        geaendert = true;
      }
    } else {
      log(a, " | Ungueltige Aktion (");
    }
  }
  return geaendert;
}

std::string ohneDbf(const std::string& f) { return f.size() > 4 ? f.substr(0, f.size() - 4) : f; }

}  // namespace

int QxIndexStruUpdate(std::string_view cOpenDatei, int nProgress, const Value& xCheck, bool okMeldung) {
  const std::string name(cOpenDatei);
  std::string datei = katalog::up(katText(name, "DATEI"));
  if (const std::size_t bs = datei.rfind('\\'); bs != std::string::npos) datei = datei.substr(bs + 1);
  const std::string base = datei.substr(0, 2) == "QX" ? datei.substr(2) : datei;
  const std::string neuName = "$$" + base;
  const std::string backup = backupName(base);
  const std::string cVia = katText(name, "DBE") == "FOXNTX" ? "FOXNTX" : "DBFNTX";

  // The tables opened here are closed on every path out.
  AmEnde zu([] {
    for (const char* a : {"TEMPSTRU", "ORI", "TEMP"}) indexlauf::schliesse(a);
  });

  int status = 0;
  std::string dir;
  std::string alias;
  const bool ok = unterFalle([&] {
    dir = opendbfOhneIndex(name, std::nullopt, {}, false, false, &status, cVia);
    if (status == 0 && table::currentArea()) alias = table::currentArea()->alias();
  });
  if (!ok) {
    QxIndexPosFehler(name + " / ");
    status = 1;
    dir = "FEHLER STRU 1: Dir / Datei " + katText(name, "DIR") + " / " + katText(name, "DATEI") +
          " existiert nicht oder nicht zu \xF6" "ffnen !";
  }
  if (status > 0) {
    if (okMeldung) QxIndexMeldung(dir, nProgress);
    return 1;
  }
  table::WorkArea* area = table::areaByAlias(alias);
  table::Structure ist = area->structure();
  const std::uint32_t anzahl = area->lastRec();
  indexlauf::schliesse(alias);

  table::Structure ziel = ist;
  bool geaendert = false;
  if (xCheck.isText()) {
    const std::string vorlage = xCheck.text();
    int st = 0;
    unterFalle([&] {
      opendbfOhneIndex(vorlage, std::string_view("TEMPSTRU"), {}, false, false, &st);
    });
    table::WorkArea* t = table::areaByAlias("TEMPSTRU");
    if (st > 0 || !t) {
      QxIndexMeldung("FEHLER SYS 2: Datei " + katText(vorlage, "DIR") + " / " + katText(vorlage, "DATEI") +
                         " existiert nicht oder nicht zu \xF6" "ffnen !",
                     nProgress);
      return 1;
    }
    ziel = t->structure();
    indexlauf::schliesse("TEMPSTRU");
    geaendert = ziel.size() != ist.size();
    for (std::size_t i = 0; !geaendert && i < ziel.size(); ++i) geaendert = !gleich(ziel[i], ist[i]);
  } else if (xCheck.isArray()) {
    std::vector<Aktion> aktionen;
    const auto& it = xCheck.arr().items;
    if (!it.empty() && it[0].isArray()) {
      int stelle = 0;
      for (const Value& v : it) {
        if (!v.isArray()) continue;
        ++stelle;
        aktionen.push_back(istFelddefinition(v) ? aktionAusDefinition(v, stelle) : aktionAus(v));
      }
    } else {
      aktionen.push_back(aktionAus(xCheck));
    }
    geaendert = fuehreAus(aktionen, ziel, dir + datei);
  } else {
    QxIndexMeldung("FEHLER STRU: FELD-CHECK-Angabe ung\xFCltig " + name, nProgress);
    return 1;
  }
  if (!geaendert) return 0;

  lang::PrivateScope scope;
  lang::declarePrivate("MiniProgress", Value());
  std::shared_ptr<QxProgress> mini;
  if (nProgress != 2) {
    lang::setVariable("MiniProgress",
                      QxProgressMini(anzahl, "Update " + (dir.size() > 2 ? dir.substr(2) : dir) + datei));
    mini = progressOf(lang::getVariable("MiniProgress"));
  }
  AmEnde fensterZu([&] {
    if (mini) mini->ende();
  });
  auto fehler = [&](const std::string& text) {
    QxIndexMeldung(text + name, nProgress);
    return 1;
  };

  {
    std::lock_guard lk(KatalogMutex());
    Value ini = katalog::katalogIni();
    const std::string dbe = katText(name, "DBE");
    const std::string ads = katText(name, "ADS");
    for (const auto& [eintrag, datei2, aliasName] :
         {std::tuple<std::string, std::string, std::string>{"TEMPUPD", neuName, "TEMP"},
          std::tuple<std::string, std::string, std::string>{"TEMPORI", datei, "ORI"}}) {
      ini = INISetOhne(ini, eintrag, "DATEI", "\"" + datei2 + "\"");
      ini = INISetOhne(ini, eintrag, "DIR", "\"" + dir + "\"");
      ini = INISetOhne(ini, eintrag, "ALIAS", "\"" + aliasName + "\"");
      if (dbe == "FOXNTX") ini = INISetOhne(ini, eintrag, "DBE", "\"FOXNTX\"");
      if (!ads.empty()) ini = INISetOhne(ini, eintrag, "ADS", "\"" + ads + "\"");
    }
    setPublic("aINIQxDateien", ini);
  }
  QxFErase(dir + neuName);
  for (const std::string& m : memoDateien(dir + neuName)) QxFErase(m);
  if (!CreateDbf("QXOPEN=TEMPUPD", table::structureToArray(ziel)))
    return fehler("FEHLER STRU: Neue DBF konnte nicht erstellt werden ");

  std::uint64_t kopiert = 0;
  const bool kopiertOk = unterFalle([&] {
    katalog::OpenMode exklusiv(true);
    opendbf("TEMPORI", {}, {}, false);
    opendbf("TEMPUPD", {}, {}, false);
    table::WorkArea* ori = table::areaByAlias("ORI");
    table::WorkArea* neu = table::areaByAlias("TEMP");
    if (!ori || !neu) lang::raiseError(lang::kGenOpen, "open", "STRU");
    kopiert = kopiereSaetze(
        *ori, *neu,
        [&](const std::string& feld, std::uint32_t satz, const std::string& wert) {
          QxStrfile("Fehler: Feld " + feld + " Satz " + std::to_string(satz) + " | Wert nicht vollst\xE4ndig \xFC"
                    "bernommen: " + wert + " (" + dir + datei + ")\r\n",
                    kLog, true);
        },
        [] { QxIndex_DBFProgress(); });
  });
  indexlauf::schliesse("ORI");
  indexlauf::schliesse("TEMP");
  if (!kopiertOk || kopiert != anzahl) {
    // The old table stays as it is; the half-filled new one goes.
    QxFErase(dir + neuName);
    for (const std::string& m : memoDateien(dir + neuName)) QxFErase(m);
    return fehler("FEHLER STRU: Neue DBF konnte nicht erstellt werden ");
  }

  const std::string alt = dir + datei, bak = dir + backup, neu = dir + neuName;
  // The index files were built for the old structure: they go with it
  // (the index run builds them again right after).
  const std::vector<std::string> indexe = indexDateien(name, dir, "");
  indexBackupsWeg(indexe, "$I");
  std::vector<Tausch> schritte{
      {alt, bak, neu, "FEHLER STRU: Original-DBF konnte nicht umbenannt werden ",
       "FEHLER STRU: Neue DBF konnte nicht umbenannt werden "},
      {ohneDbf(alt) + ".DBT", ohneDbf(bak) + ".DBT", ohneDbf(neu) + ".DBT",
       "FEHLER STRU: Original-DBT konnte nicht umbenannt werden ", "FEHLER STRU: Neue DBT konnte nicht umbenannt werden "},
      {ohneDbf(alt) + ".FPT", ohneDbf(bak) + ".FPT", ohneDbf(neu) + ".FPT",
       "FEHLER STRU: Original-FPT konnte nicht umbenannt werden ", "FEHLER STRU: Neue FPT konnte nicht umbenannt werden "},
  };
  for (Tausch& t : indexWeg(indexe, "$I")) schritte.push_back(std::move(t));
  const std::string fehlerText = tausche(schritte);
  if (!fehlerText.empty()) return fehler(fehlerText);

  std::string n15 = name.substr(0, 15);
  n15.resize(15, ' ');
  QxIndexMeldung("STRU " + n15 + " " + cVia, nProgress);
  return 0;
}

bool QxIndex_DBFProgress() { return weiterIn("MiniProgress"); }

}  // namespace qx

using qx::lang::args::intOr;
using qx::lang::args::logicalOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxIndexStruUpdate) {
  return qx::Value(qx::QxIndexStruUpdate(textOr(args[0]), intOr(args[1]), args[2], logicalOr(args[3], true)));
}
QX_FUNCTION(QxIndex_DBFProgress) { return qx::Value(qx::QxIndex_DBFProgress()); }
