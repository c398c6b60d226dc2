#include "qxfibu/common/sperren.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/verwaltung.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/common/temp.h"

namespace qx::fibu {

namespace {

using lang::Value;

std::string trim(std::string_view s) { return textutil::trim(s); }

// ---- the period-lock file ---------------------------------------------------

std::string sperrVerzeichnis() {
  Value dir = INIFind(publicValue("aINIFirma"), Value("QXPW"), "DIR");
  return PruefBackSlash(textutil::rtrim(dir.isText() ? dir.text() : std::string()));
}
std::string firmenDatei() { return sperrVerzeichnis() + "QXSB_ALLE_" + satz::publicText("cQXFirma") + ".INFO"; }
std::string vorgabeDatei() { return sperrVerzeichnis() + "QXSB_ALLE.INFO"; }

bool leer(const Value& ini) { return !ini.isArray() || ini.arr().items.empty(); }

// The marks as they are in the file now (the default file while the
// company's is missing or empty); kept in aSbInfo for the callers that read it.
Value sperrenLesen() {
  Value ini = rights::readRightsFile(firmenDatei());
  if (leer(ini)) ini = rights::readRightsFile(vorgabeDatei());
  if (!ini.isArray()) ini = Value::newArray();
  if (!lang::variableExists("aSbInfo")) lang::declarePublic("aSbInfo", ini);
  else setPublic("aSbInfo", ini);
  return ini;
}

std::string wertVon(const Value& ini, const std::string& sbnr) {
  if (sbnr.empty()) return {};
  const std::string roh = INIFindOhne(ini, Value("SPERRE"), sbnr);
  if (roh.empty()) return {};
  auto v = rights::parseRightsLiteral(roh);
  return v && v->isText() ? v->text() : std::string();
}

std::string pwNummer() {
  table::WorkArea* pw = table::areaByAlias("PW");
  if (!pw || pw->eof() || !pw->fieldPos("SBNR")) return {};
  return trim(satz::valueText(pw->get("SBNR")));
}

std::string sbGruppe() { return trim(satz::publicText("CP_SBGruppe")); }

}  // namespace

std::string GetPeriodenSperre(std::string_view sbnr) {
  const std::string nr = sbnr.empty() ? trim(satz::publicText("cp_sbnr")) : trim(sbnr);
  return wertVon(sperrenLesen(), nr);
}

std::string SetPeriodenSperre(int mode) {
  const std::string nr = pwNummer();
  if (mode == 0) return wertVon(sperrenLesen(), nr);
  if (nr.empty()) return {};
  rights::RightsFileLock lock(firmenDatei());
  Value ini = sperrenLesen();
  const std::string neu = wertVon(ini, nr) == "X" ? " " : "X";
  INISet(ini, Value("SPERRE"), nr, Value(neu));
  INIWriteDBF(ini, firmenDatei());
  setPublic("aSbInfo", ini);
  return {};
}

bool qxkontopruef(std::string_view alias) {
  const std::string g = sbGruppe();
  if (g.empty() || g == "A") return true;
  table::WorkArea& a = satz::areaOf(alias, "QXKONTOPRUEF");
  // the account's lock as it is committed now (another clerk may have
  // locked its group since the record was read)
  a.readCommitted();
  Value v = a.fieldPos("GRP_SPERRE") ? a.get("GRP_SPERRE") : Value(std::string());
  const std::string s = v.isText() ? v.text() : std::string();
  return s.find(g) == std::string::npos && s.find('*') == std::string::npos;
}

std::string toggleGruppe(std::string_view inhalt, std::string gruppe) {
  std::string s = textutil::rtrim(inhalt);
  if (!gruppe.empty() && s.find(gruppe) != std::string::npos) {
    for (std::size_t p; (p = s.find(gruppe)) != std::string::npos;) s.erase(p, gruppe.size());
  } else if (gruppe != "A") {
    s += gruppe;
  }
  return s;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace satz = qx::satz;

// The rows of the group list: the scratch table ZWIPOS with at least one
// record per group (one of its own in the temp folder when none is open).
void zwiposZeilen(std::size_t n) {
  qx::table::KeepArea keep;
  if (!qx::table::areaByAlias("ZWIPOS"))
    {
    Value feld = Value::newArray(), liste = Value::newArray();
    for (Value v : {Value("NR"), Value("N"), Value(4), Value(0)}) feld.arr().items.push_back(v);
    liste.arr().items.push_back(feld);
    qx::fibu::openTemp("QXZWIPOS", "ZWIPOS", liste);
  }
  qx::table::WorkArea* z = qx::table::areaByAlias("ZWIPOS");
  if (!z) return;
  while (z->lastRec() < n) {
    z->append();
    z->unlock();
  }
  z->goTo(n >= 2 ? 2 : 1);
}

Value gruppenTabelle() {
  Value tab = qx::publicValue("CP_TAB_SPERREN");
  Value g = tab.isArray() ? qx::INIFind(tab, Value("SACHBEARBEITER"), "GRUPPEN") : Value();
  return g.isArray() ? g : Value(Value::newArray());
}
}  // namespace

QX_FUNCTION(GetPeriodenSperre) { return Value(qx::fibu::GetPeriodenSperre(textOr(args[0]))); }
QX_FUNCTION(SetPeriodenSperre) {
  const int mode = intOr(args[0], 0);
  const std::string r = qx::fibu::SetPeriodenSperre(mode);
  return mode == 0 ? Value(r) : Value(0);
}
QX_FUNCTION(qxkontopruef) { return Value(qx::fibu::qxkontopruef(textOr(args[0]))); }
QX_FUNCTION(qxseekpruef) {
  const std::string alias = textOr(args[0]);
  Value r = qx::QXSEEK(alias, intOr(args[1], 1), args[2]);
  if ((r.isText() && r.text() == qx::kEofMarker) || !qx::fibu::qxkontopruef(alias))
    return Value(std::string(qx::kEofMarker));
  return Value(std::string());
}
// Seeks the key in the alias's work area and asks frei of the record
// found; a missing key counts as usable.  The work area goes back to the
// record it stood on.
template <class Frei>
bool kontoFrei(qx::lang::Args& args, const char* funktion, Frei frei) {
  const std::string alias = textOr(args[0]);
  qx::table::WorkArea& a = satz::areaOf(alias, funktion);
  const std::uint32_t vorher = a.eof() ? 0 : a.recno();
  Value r = qx::QXSEEK(alias, intOr(args[1], 1), args[2]);
  const bool ok = (r.isText() && r.text() == qx::kEofMarker) || frei(a);
  qx::QXGOTO(alias, vorher);
  return ok;
}
QX_FUNCTION(qxkonto_ok) {
  return Value(kontoFrei(args, "QXKONTO_OK", [&](qx::table::WorkArea&) { return qx::fibu::qxkontopruef(textOr(args[0])); }));
}
// The bank statement's account test: only group A passes every lock; a
// clerk without a group is kept from the accounts locked for all ("*").
QX_FUNCTION(askonto_ok) {
  return Value(kontoFrei(args, "ASKONTO_OK", [](qx::table::WorkArea& a) {
    const std::string g = qx::textutil::trim(satz::publicText("CP_SBGruppe"));
    if (g == "A") return true;
    const std::string s = a.fieldPos("GRP_SPERRE") ? satz::valueText(a.get("GRP_SPERRE")) : std::string();
    return s.find('*') == std::string::npos && (g.empty() || s.find(g) == std::string::npos);
  }));
}
// The group list over ZWIPOS (row n = group n of the clerk's rights table);
// its toggle keys call SetKontenSperre.
QX_FUNCTION(GetKontenSperre) {
  qx::lang::PrivateScope scope;
  const Value gruppen = gruppenTabelle();
  qx::lang::declarePrivate("aGrNamen", gruppen);
  qx::lang::declarePrivate("cGrpFeld", Value(textOr(args[0])));
  zwiposZeilen(gruppen.arr().items.size());
  if (qx::lang::isFunction("QXSUCHE")) qx::lang::callFunction("QXSUCHE", {Value("FI SPERRE GRP"), Value("ZWIPOS")});
  return Value(0);
}
QX_FUNCTION(SetKontenSperre) {
  const int mode = intOr(args[0], 0);
  Value feld;
  if (!qx::lang::tryGetVariable("cGrpFeld", feld) || !feld.isText()) return Value(mode);
  const Value g = qx::Passw_Gr(1);
  std::string gruppe = qx::textutil::trim(g.isText() ? g.text() : std::string());
  if (mode == 1) gruppe = "*";
  const auto ziel = qx::fibu::feldZiel(feld.text());
  qx::fibu::schreiben(ziel, Value(qx::fibu::toggleGruppe(qx::fibu::lesenText(ziel), gruppe)));
  return Value(mode);
}
QX_FUNCTION(Sachsperre) {
  const std::string grp = qx::textutil::trim(textOr(args[0]));
  qx::table::WorkArea& kto = satz::areaOf("KTO", "SACHSPERRE");
  qx::table::selectArea(kto.number());
  long long n = 0;
  if (!grp.empty()) {
    for (kto.goTop(); !kto.eof(); kto.skip(1)) {
      const std::string s = satz::valueText(kto.get("GRP_SPERRE"));
      if (satz::valueText(kto.get("ART")) != "S" || s.find(grp) != std::string::npos || s.find('*') != std::string::npos)
        continue;
      const std::string neu = qx::textutil::rtrim(s) + grp;
      if (static_cast<int>(neu.size()) > satz::fieldLen(kto, "GRP_SPERRE"))
        qx::lang::raiseError(qx::lang::kGenDataWidth, "Data width error", "SACHSPERRE", {Value(neu)});
      if (!qx::satzlock()) continue;
      ++n;
      kto.put("GRP_SPERRE", Value(neu));
      kto.unlock();
    }
  }
  qx::QxMsgBox(qx::lang::formatInteger(n, 10) + " ersetz !");
  return Value();
}
