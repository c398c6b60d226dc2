// The settings of a company, reached from the companies list for the record
// it stands on (VerwMan_Eingabe with a mode): the mask title and the
// company name, the night-run tasks with the night run's status display,
// the switch active/inactive, the user groups locked out and the data
// export of the night run.
//
// The settings file QXSYSDAT_FIRMA<n>.DBI is read at the start and written
// whole (firma.h: under an advisory lock, through a temporary file).  No
// record lock is held while the clerk types: the company record and the
// system record are locked only around their single write.  The name and
// title edited are those of the company the list stands on, also when it is
// not the one the program works in.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/firma/firma.h"

namespace qx::fibu::firma {
namespace {

using lang::Value;

std::string text(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return std::to_string(v.asInt());
  return {};
}
std::string padr(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}
std::string oben(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The night-run keys in the order they are stored, with their variables and
// the room added for entry.
struct Aufgabe {
  const char* key;
  const char* var;
  std::size_t raum;
};
constexpr Aufgabe kNachtlauf[] = {
    {"INDEX", "cIndex", 2},          {"INDEXB", "cIndexBuch", 2},   {"OP", "cOP", 2},
    {"TAUSCH", "cTausch", 2},        {"REORG", "cReorg", 2},        {"RUECKOP-JAHR", "cRueckOp", 2},
    {"QXPRUEF", "cQxPruef", 3},      {"LOG-DATEI", "cDatei", 80},   {"LOG-DATEI-EINTRAG", "cLog", 0},
    {"ANZEIGE", "cHaupt", 1},        {"EXPORT", "cDatenExport", 0}};

// Locks the record the area stands on for one write; released at the end.
class Schreibsperre {
 public:
  explicit Schreibsperre(table::WorkArea& a) : a_(a) {
    table::KeepArea keep;
    table::selectArea(a.number());
    ok_ = satzlock();
  }
  ~Schreibsperre() {
    if (ok_) a_.unlock();
  }
  bool ok() const { return ok_; }

 private:
  table::WorkArea& a_;
  bool ok_ = false;
};

bool eigeneFirma(table::WorkArea& firma) {
  return oben(firmaOrdner(firma)) == oben(PruefBackSlash(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss")));
}

int nameUndTitel(table::WorkArea& firma) {
  const bool eigen = eigeneFirma(firma);
  const std::string datei = einstellungsDatei(firma);
  // The system record of the company the list stands on: this instance's
  // own, or the one in that company's folder.
  table::WorkArea* sys = nullptr;
  bool fremdGeoeffnet = false;
  if (eigen) {
    sys = table::areaByAlias("SYSDAT");
  } else {
    opendbf("QXSYSDAT", "SYSDATMAN", {}, false, firmaOrdner(firma));
    sys = table::areaByAlias("SYSDATMAN");
    fremdGeoeffnet = sys != nullptr;
  }
  if (!sys) {
    QxMsgBox("Der Systemsatz von FIRMA" + firmaNummer(firma) + " kann nicht ge\x94" "ffnet werden.");
    return 1;
  }
  sys->goTop();
  Value aIni = einstellungenLesen(firma);
  lang::declarePrivate("cFirmaName", Value(padr(feldText(*sys, "FIRMA_NAME"), 30)));
  lang::declarePrivate("aIni", aIni);
  lang::declarePrivate("cFAKode", Value(padr(text(INIFind(aIni, Value("MSK"), "TITLE")), 9)));
  classic::QXEMASK("FI MAN NAME", "/ESC=on");
  const std::string titel = textutil::trim(textVar("cFAKode"));
  const std::string name = textutil::trim(textVar("cFirmaName"));
  {
    Schreibsperre sperre(firma);
    INISet(aIni, Value("MSK"), "TITLE", Value(titel));
    if (einstellungenSchreiben(aIni, datei) && eigen) setPublic("CP_FAKODE", Value(titel));
  }
  if (!name.empty()) {
    Schreibsperre sperre(*sys);
    if (sperre.ok()) sys->put("FIRMA_NAME", Value(name));
  }
  if (fremdGeoeffnet) closedbf("SYSDATMAN");
  return 1;
}

int nachtlauf(table::WorkArea& firma, Value aDbi, const std::string& datei) {
  for (const Aufgabe& a : kNachtlauf)
    lang::declarePrivate(a.var, Value(text(INIFind(aDbi, Value("NACHTLAUF"), a.key)) + std::string(a.raum, ' ')));
  classic::QXEMASK("FI NACHTLAUF", "/ESC=on /T<Nachtlauf/T>");
  if (variablenZahl("n_lkey") == 27) return 0;
  auto wert = [](const char* var) { return textutil::trim(textVar(var)); };
  const std::string jn = wert("cIndex") + wert("cIndexBuch") + wert("cOP") + wert("cTausch") + wert("cReorg") +
                         wert("cDatenExport");
  const bool ok = jn.find('J') != std::string::npos || !wert("cQxPruef").empty() || !wert("cRueckOp").empty();
  INISet(aDbi, Value("NACHTLAUF"), "OK", Value(ok ? "J" : "N"));
  INISet(aDbi, Value("DISPLAY"), "TEXT", Value(""));
  for (const Aufgabe& a : kNachtlauf) INISet(aDbi, Value("NACHTLAUF"), a.key, Value(wert(a.var)));
  if (textutil::trim(text(INIFind(aDbi, Value("DISPLAY"), "SCHRIFT"))).empty()) {
    Value farben = Value::newArray();
    farben.arr().items = {Value(1), Value(4)};
    INISet(aDbi, Value("DISPLAY"), "SCHRIFT", Value("07.Arial"));
    INISet(aDbi, Value("DISPLAY"), "FARBE-WAHL", farben);
    INISet(aDbi, Value("DISPLAY"), "HOEHE", Value(185));
  }
  (void)firma;
  return einstellungenSchreiben(aDbi, datei) ? 1 : 0;
}

int aktivWechsel(table::WorkArea& firma) {
  Schreibsperre sperre(firma);
  if (sperre.ok()) firma.put("AKTIV", Value(aktiv(firma) ? "N" : "J"));
  return 1;
}

int gruppenSperre(table::WorkArea& firma) {
  if (textutil::trim(publicText("CP_SBGruppe")) != "A") {
    QxMsgBox("Sperren kann nur Admin setzen !");
    return 0;
  }
  // The clerk marks the groups on a copy; the record is locked for the write.
  lang::declarePrivate("cFirmaGrpSperre", Value(feldText(firma, "GRP_SPERRE")));
  lang::callFunction("GetKontenSperre", {Value("cFirmaGrpSperre")});
  Schreibsperre sperre(firma);
  if (sperre.ok()) firma.put("GRP_SPERRE", Value(textutil::trim(textVar("cFirmaGrpSperre"))));
  return 0;
}

int datenExport(table::WorkArea& firma) {
  lang::callFunction("QxZusatzpaketeDatenExport",
                     {Value("EINGABE NACHTLAUF"), Value(firmaOrdner(firma) + "QxZusatzpaketeDatenExportNachtLauf.DBI")});
  return 1;
}

}  // namespace

Value VerwMan_Eingabe(int modus) {
  table::WorkArea* firma = table::areaByAlias("FIRMA");
  if (!firma || firma->eof()) return modus == 0 ? Value("") : Value(modus == -5 || modus == -7 ? 0 : 1);
  table::selectArea(firma->number());
  lang::PrivateScope scope;
  const std::string datei = einstellungsDatei(*firma);
  Value aDbi = einstellungenLesen(*firma);
  lang::declarePrivate("aDbi", aDbi);
  switch (modus) {
    case 0: return Value(text(INIFind(aDbi, Value("NACHTLAUF"), "OK")));
    case -1: return Value(nameUndTitel(*firma));
    case -5: return Value(nachtlauf(*firma, aDbi, datei));
    case -6: return Value(aktivWechsel(*firma));
    case -7: return Value(gruppenSperre(*firma));
    case 2: return Value(datenExport(*firma));
    default: return Value(1);
  }
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
}  // namespace

// VerwMan_Eingabe(nMode): the settings of the company FIRMA stands on.
QX_FUNCTION(VerwMan_Eingabe) { return qx::fibu::firma::VerwMan_Eingabe(static_cast<int>(intOr(args[0], 1))); }
