#include "basics/druck/lila.h"

#include <atomic>
#include <cstdio>

#include "basics/druck/wandel.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/gelesene_variable.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"

namespace qx::druck {

using lang::Value;

namespace {

// The job object: the members by name, and the sort index the job built in
// the temp folder (removed when the job ends).
struct LiLaObjekt : lang::Object {
  std::string sortIndex;
  std::string quelle;  // the definition the job was configured with
};

std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }

std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

Value firmenIni() {
  Value v;
  return lang::tryGetVariable("aINIFirma", v) ? v : Value();
}

std::string upper(std::string_view s) { return lang::upperText(s); }

bool enthaelt(std::string_view text, std::string_view teil) { return text.find(teil) != std::string_view::npos; }

void meldung(std::string_view text) { QxMsgBox(text); }

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

Value leeresArray() { return Value::newArray(); }

std::string aliasAktuell() {
  table::WorkArea* a = table::currentArea();
  return a ? a->alias() : std::string();
}

void schliesse(std::string_view alias) {
  if (table::areaByAlias(alias) && table::selectArea(alias)) table::closeArea();
}

// A name in the temp folder that no other job of this or another process
// uses: the process id and a running number, taken by an exclusive create.
std::string eindeutigerIndexName() {
  static std::atomic<unsigned> zaehler{0};
  const std::string temp = PruefBackSlash(publicText("cQXTemp"));
  for (int versuch = 0; versuch < 1000; ++versuch) {
    char name[64];
    std::snprintf(name, sizeof name, "LLS%lX_%u.NTX", static_cast<unsigned long>(os::processId()),
                  zaehler.fetch_add(1));
    const std::string pfad = temp + name;
    if (!Qxfile(pfad)) return pfad;
  }
  return temp + "LLSORT.NTX";
}

}  // namespace

lang::ObjectRef aktuellerJob() {
  thread_local GeleseneVariable stelle;
  Value v;
  if (!leseVariable("oLiLa", v, stelle) || !v.isObject()) return nullptr;
  return v.object();
}

lang::ObjectRef jobAnlegen() {
  if (lang::ObjectRef o = aktuellerJob()) return o;
  if (!lang::variableExists("oLiLa")) lang::declarePublic("oLiLa", Value(""));
  lang::ArgList none({});
  Value neu = lang::findClass("LiLa")->newObject(none);
  lang::setVariable("oLiLa", neu);
  return neu.object();
}

Value defWert(const Value& aDef, std::string_view key) { return INIFind(aDef, Value("PARAMETER"), key); }

std::string defUpper(const Value& aDef, std::string_view key) {
  return INIFindUpper(aDef, Value("PARAMETER"), key);
}

std::string defRoh(const Value& aDef, std::string_view key) { return INIFindOhne(aDef, Value("PARAMETER"), key); }

double defZahl(const Value& aDef, std::string_view key) {
  Value v = defWert(aDef, key);
  return v.isNumber() ? v.asDouble() : 0.0;
}

std::string versionText(const Value& v) {
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  return textVon(v);
}

void liLaInit(lang::Object& o) {
  o.setVar("aLLDruck", leeresArray());
  o.setVar("job", Value());
  o.setVar("abbruch", Value(false));
  o.setVar("nRet", Value(0));
  o.setVar("cLSTDatei", Value(""));
  o.setVar("oTest", Value());
  o.setVar("cLLVersionAktuell", Value(""));
  for (const char* n : {"nSeiZae", "nZeiZae", "nPos", "nDLLHandle", "nLastPage"}) o.setVar(n, Value(0));
  for (const char* n : {"cAlias", "cVorschau", "cLSTName", "cExportFunction", "cExportFormat", "cExportDatei",
                        "cExportPath", "cZugferdDatei", "cZugferdPath"})
    o.setVar(n, Value(""));
  for (const char* n : {"aPosCase", "aPos", "aFussCase", "aFuss", "aKopf"}) o.setVar(n, leeresArray());
  o.setVar("okLabel", Value(false));

  const std::string temp = publicText("cQXTemp");
  std::string version, designer;
  ReadWholeFile(temp + "LLVERSION.TXT", version);
  ReadWholeFile(temp + "LLVERSIONDesigner.TXT", designer);
  const Value firma = firmenIni();
  if (version.empty()) version = versionText(INIFind(firma, Value("PARAMETER"), "LLVERSION"));
  if (version.empty()) version = "11";
  if (designer.empty()) designer = versionText(INIFind(firma, Value("PARAMETER"), "LLVERSIONDESIGNER"));
  if (designer.empty()) designer = "11";
  o.setVar("cLLVersion", Value(version));
  o.setVar("cLLVersionDesigner", Value(designer));
  o.setVar("cPDFAMode", Value(versionText(INIFind(firma, Value("PARAMETER"), "LLVERSION-PDF-A"))));
}

void liLaReset(lang::Object& o) {
  o.setVar("aLLDruck", leeresArray());
  o.setVar("job", Value());
  o.setVar("abbruch", Value(false));
  o.setVar("cLSTDatei", Value(""));
  for (const char* n : {"aPosCase", "aPos", "aFussCase", "aFuss", "aKopf"}) o.setVar(n, leeresArray());
  for (const char* n : {"nSeiZae", "nZeiZae", "nLastPage"}) o.setVar(n, Value(0));
  o.setVar("okLabel", Value(false));
  o.setVar("cPDFAMode", Value(""));
  schliesse("LLPOS");
  schliesse("LLKOPF");
  if (auto* job = dynamic_cast<LiLaObjekt*>(&o); job && !job->sortIndex.empty()) {
    QxFileDelete(job->sortIndex);
    job->sortIndex.clear();
  }
  if (auto* job = dynamic_cast<LiLaObjekt*>(&o)) job->quelle.clear();
  const std::string alias = textVon(o.var("cAlias"));
  if (!alias.empty()) table::selectArea(std::string_view(alias));
}

std::string definitionQuelle(const lang::Object& o) {
  const auto* job = dynamic_cast<const LiLaObjekt*>(&o);
  return job ? job->quelle : std::string();
}

void liLaConfigure(lang::Object& o, const Value& cINIDatei) {
  const std::string vorher = textVon(o.var("cLLVersionAktuell"));
  o.setVar("cAlias", Value(aliasAktuell()));
  const Value def = INIRead(textVon(cINIDatei));
  o.setVar("aLLDruck", def);
  if (auto* job = dynamic_cast<LiLaObjekt*>(&o)) job->quelle = textVon(cINIDatei);
  o.setVar("cVorschau", Value(defUpper(def, "VORSCHAU")));
  LL_DateiName();
  o.setVar("aPosCase", INIFindAlle(def, "POS-CASE"));
  o.setVar("aFussCase", INIFindAlle(def, "FUSS-CASE"));
  o.setVar("aKopf", LL_PruefDefStruktur("KOPF", Value(""), false));
  o.setVar("aPos", LL_PruefDefStruktur("POS", o.var("aPosCase"), true));
  o.setVar("aFuss", LL_PruefDefStruktur("FUSS", o.var("aFussCase"), true));
  const std::string designer = versionText(defWert(def, "LLVERSIONDESIGNER"));
  if (!designer.empty()) o.setVar("cLLVersionDesigner", Value(designer));
  std::string aktuell = versionText(defWert(def, "LLVERSION"));
  if (aktuell.empty()) aktuell = textVon(o.var("cLLVersion"));
  o.setVar("cLLVersionAktuell", Value(aktuell));
  // Every version prints through the built-in driver; no binding library
  // is ever loaded, so there is no handle to give back on a version change.
  if (!vorher.empty() && vorher != aktuell) o.setVar("nDLLHandle", Value(0));

  const std::string funktion = defRoh(def, "DRUCKAUSGABE-FUNCTION");
  o.setVar("cExportFunction", Value(funktion));
  if (textVon(o.var("cVorschau")) == "DATEI" || !funktion.empty()) {
    o.setVar("cExportFormat", Value(textVon(defWert(def, "DRUCKAUSGABE-FORMAT"))));
    const std::string datei = textVon(defWert(def, "DRUCKAUSGABE-DATEI"));
    o.setVar("cExportDatei", Value(datei));
    const std::string pfad = textVon(defWert(def, "DRUCKAUSGABE-PATH"));
    o.setVar("cExportPath", Value(pfad.empty() ? std::string() : PruefBackSlash(pfad)));
    o.setVar("cZugferdDatei", Value(textVon(defWert(def, "ZUGFERD-DATEI"))));
    o.setVar("cZugferdPath", Value(textVon(defWert(def, "ZUGFERD-PATH"))));
    if (datei.empty()) {
      const Value ziele = defWert(def, "DRUCKAUSGABE-STORAGECONVERT");
      if (ziele.isArray() && !ziele.arr().items.empty() && ziele.arr().items[0].isText()) {
        const std::string erstes = ziele.arr().items[0].text();
        o.setVar("cExportFormat", Value(upper(erstes.size() > 3 ? erstes.substr(erstes.size() - 3) : erstes)));
        const std::size_t bs = erstes.rfind('\\');
        o.setVar("cExportDatei", Value(bs == std::string::npos ? erstes : erstes.substr(bs + 1)));
        o.setVar("cExportPath", Value(bs == std::string::npos ? std::string() : erstes.substr(0, bs + 1)));
      }
    }
  }
  if (textVon(o.var("cPDFAMode")).empty())
    o.setVar("cPDFAMode", Value(versionText(INIFind(firmenIni(), Value("PARAMETER"), "LLVERSION-PDF-A"))));
  const std::string pdfa = versionText(defWert(def, "VERSION-PDF-A"));
  if (!pdfa.empty()) o.setVar("cPDFAMode", Value(pdfa));
}

namespace {

const lang::ClassDef& liLaKlasse() {
  static const lang::ClassDef& def = []() -> const lang::ClassDef& {
    lang::ClassBuilder<LiLaObjekt> b("LiLa");
    for (const char* n : {"aLLDruck", "job", "abbruch", "nRet", "cLSTDatei", "oTest", "cLLVersion",
                          "cLLVersionDesigner", "cLLVersionAktuell", "nSeiZae", "nZeiZae", "nPos", "nDLLHandle",
                          "cAlias", "cVorschau", "cLSTName", "aPosCase", "aPos", "aFussCase", "aFuss", "okLabel",
                          "aKopf", "nLastPage", "cExportFunction", "cExportFormat", "cExportDatei", "cExportPath",
                          "cZugferdDatei", "cZugferdPath", "cPDFAMode"})
      b.var(n);
    b.method("init", [](LiLaObjekt& o, lang::Args&) {
      liLaInit(o);
      return Value(o.shared_from_this());
    });
    b.method("reset", [](LiLaObjekt& o, lang::Args&) {
      liLaReset(o);
      return Value(o.shared_from_this());
    });
    b.method("configure", [](LiLaObjekt& o, lang::Args& a) {
      liLaConfigure(o, a[0]);
      return Value(o.shared_from_this());
    });
    return b.build();
  }();
  return def;
}

// (built when first asked for)
const bool kKlasse = (lang::deferClasses({"LiLa"}, [] { liLaKlasse(); }), true);

}  // namespace

}  // namespace qx::druck

namespace qx {

using lang::Value;
using druck::aktuellerJob;

void LL_DateiName() {
  lang::ObjectRef job = aktuellerJob();
  if (!job) return;
  const Value def = job->var("aLLDruck");
  std::string datei = druck::defUpper(def, "DATEI");
  if (datei.empty()) {
    druck::meldung("DATEI  unter [PARAMETER]  nicht definiert  (TEST.LST wird eingestellt) ! ");
    datei = "TEST.LST";
  }
  datei = QxGetDir(datei);
  if (!Qxfile(datei)) {
    std::string datei2 = druck::defUpper(def, "DATEI-2");
    if (!datei2.empty()) {
      if (!druck::enthaelt(datei2, ":") && !druck::enthaelt(datei2, "\\"))
        datei2 = druck::publicText("cQXLaufwerk") + druck::publicText("cQXVerzeichniss") + datei2;
      if (Qxfile(datei2)) datei = datei2;
    }
    if (!Qxfile(datei)) {
      const Value muster = druck::defWert(def, "MUSTER");
      if (muster.isText() && !druck::trimmed(muster.text()).empty()) QXFILECOPY(QxGetDir(muster.text()), datei);
    }
  }
  std::string name = datei;
  if (const std::size_t bs = name.rfind('\\'); bs != std::string::npos) name = name.substr(bs + 1);
  name = druck::upper(name);
  for (std::size_t p; (p = name.find(".LST")) != std::string::npos;) name.erase(p, 4);
  job->setVar("cLSTDatei", Value(datei));
  job->setVar("cLSTName", Value(name));
  job->setVar("okLabel", Value(druck::enthaelt(datei, ".LBL")));
}

Value LL_PruefDefStruktur(std::string_view section, const Value& cases, bool useCases) {
  lang::ObjectRef job = aktuellerJob();
  Value liste = Value::newArray();
  if (!job) return liste;
  const Value def = job->var("aLLDruck");
  if (useCases && cases.isArray() && !cases.arr().items.empty()) {
    for (const Value& zeile : cases.arr().items) {
      const std::string key = druck::trimmed(INIWertLinks(druck::textVon(zeile)));
      liste.arr().items.push_back(LL_PruefDefStruktur(key, Value::newArray(), false));
    }
    return liste;
  }
  Value zeilen = INIFindAlle(def, section);
  for (std::size_t i = 0; i < zeilen.arr().items.size(); ++i) {
    const std::string zeile = druck::textVon(zeilen.arr().items[i]);
    const std::string key = druck::trimmed(INIWertLinks(zeile));
    const std::string ausdruck = druck::trimmed(INIWertRechts(zeile));
    if (druck::upper(key).rfind("STRUKTUR", 0) == 0) {
      const std::string prefix = (key + ".").substr(9);
      const Value alias = INIMacro(ausdruck);
      if (alias.isText() && !alias.text().empty()) {
        if (table::WorkArea* a = table::areaByAlias(druck::trimmed(alias.text()))) {
          const std::string al = druck::trimmed(alias.text());
          for (int f = 1; f <= a->fieldCount(); ++f) {
            const std::string feld = a->fieldName(f);
            zeilen.arr().items.push_back(Value(prefix + feld + " = " + al + "->" + feld));
          }
        }
      }
      continue;
    }
    Value wert;
    std::string typ = "C";
    if (QxBefehlok(ausdruck, &wert)) typ = std::string(1, wert.typeLetter());
    else wert = Value("");
    double breite = 0, dezimalen = 4;
    const Value d = INIFind(def, Value("DEFINITION"), druck::upper(key));
    if (d.isArray()) {
      const auto& e = d.arr().items;
      typ = e.size() > 0 && e[0].isText() ? e[0].text() : typ;
      breite = e.size() > 1 && e[1].isNumber() ? e[1].asDouble() : 0;
      dezimalen = e.size() > 2 && e[2].isNumber() ? e[2].asDouble() : 0;
    }
    breite = std::max(breite, static_cast<double>(key.size()));
    if (wert.isArray()) {
      const std::string text = LL_Tabelle_als_Feld(wert);
      breite = std::max({breite, 150.0, static_cast<double>(text.size())});
      dezimalen = 0;
    } else if (wert.isNumber()) {
      if (breite <= 12) breite = 15;
    } else if (wert.isText()) {
      dezimalen = 0;
      breite = std::max(breite, static_cast<double>(wert.text().size()));
    }
    std::string name = key;
    for (char& c : name)
      if (c == '-') c = '_';
    liste.arr().items.push_back(Value::array({Value(name), Value(ausdruck), Value(typ), Value(),
                                              Value::integer(static_cast<long long>(breite)),
                                              Value::integer(static_cast<long long>(dezimalen))}));
  }
  return liste;
}

table::WorkArea* druck::kontenplan(bool& eigene) {
  eigene = false;
  if (table::WorkArea* a = table::areaByAlias("KTO")) return a;
  int status = 0;
  try {
    opendbfOhneIndex("QXKTO", std::string_view("KTO"), {}, true, true, &status);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  }
  table::WorkArea* a = status == 0 ? table::areaByAlias("KTO") : nullptr;
  eigene = a != nullptr;
  return a;
}

void LL_DateiUse() {
  lang::ObjectRef job = aktuellerJob();
  if (!job) return;
  const Value def = job->var("aLLDruck");
  const std::string sortierung = druck::textVon(druck::defWert(def, "SORTIERUNG"));
  std::string datei = druck::textVon(druck::defWert(def, "KOPF-DATEI"));
  if (datei.empty()) return;
  const std::string ort = druck::publicText("cQXLaufwerk") + druck::publicText("cQXVerzeichniss");
  auto mitOrt = [&](std::string d) { return d.size() >= 2 && d[1] == ':' ? d : ort + d; };
  // Opened as the catalogue opens a table by its path: a table of a company
  // on the database server comes from the server, never from a copy in the
  // folder.
  auto oeffne = [&](const std::string& pfad, const char* alias) {
    druck::schliesse(alias);
    table::WorkArea* a = nullptr;
    try {
      if (!usedbf(pfad, alias).empty()) a = table::areaByAlias(alias);
    } catch (const lang::RuntimeError&) {
      a = nullptr;
    }
    if (!a) druck::meldung(os::shownPath(pfad) + " Datei kann nicht ge\x94" "ffnet werden ");
    return a;
  };
  // The field lists were typed when the definition was read, before these
  // tables were open: an expression on llkopf-> or llpos-> failed then and
  // its field stayed text. Once the tables are open they are typed again, so
  // a numeric table field is a number to the engine and the spreadsheet.
  auto oeffneTabellen = [&] {
    datei = mitOrt(datei);
    oeffne(datei, "llkopf");
    std::string pos = druck::textVon(druck::defWert(def, "POS-DATEI"));
    if (druck::trimmed(pos).empty()) return;
    pos = mitOrt(pos);
    if (!druck::enthaelt(druck::upper(pos), ".DBF")) pos += ".DBF";
    if (!QxXFile(pos)) return;
    table::WorkArea* a = oeffne(pos, "llpos");
    if (!a) return;
    if (!sortierung.empty()) {
      auto* lila = dynamic_cast<druck::LiLaObjekt*>(job.get());
      const std::string index = druck::eindeutigerIndexName();
      try {
        a->orderCreate(index, sortierung, Value(), false);
        if (lila) lila->sortIndex = index;
      } catch (const lang::RuntimeError&) {
        druck::meldung("Sortierung " + sortierung + " kann nicht erstellt werden ");
      }
    }
    a->goTop();
  };
  oeffneTabellen();
  job->setVar("aKopf", LL_PruefDefStruktur("KOPF", Value(""), false));
  job->setVar("aPos", LL_PruefDefStruktur("POS", job->var("aPosCase"), true));
  job->setVar("aFuss", LL_PruefDefStruktur("FUSS", job->var("aFussCase"), true));
}

QX_FUNCTION(LL_DateiName) {
  LL_DateiName();
  return Value();
}
QX_FUNCTION(LL_PruefDefStruktur) {
  return LL_PruefDefStruktur(lang::args::textOr(args[0]), args[1], lang::args::logicalOr(args[2], false));
}
QX_FUNCTION(LL_DateiUse) {
  LL_DateiUse();
  return Value();
}

}  // namespace qx
