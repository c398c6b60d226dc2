// The schedule plans (QXMPLAENE.DBI, one section PLAN-<name> per plan) and
// their editor: the list (QxMo_Pl_Plan.MSK) over the work table ZWIPOS, one
// row per plan of aPlaene, and the edit form (QxMo_Pl_Edit.MSK) with the
// plan's lines as typed.  The file is written when the list closes: the
// plans as the list holds them after the file's other sections, applied as
// changes to the text stored then.
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

using qx::Value;
using namespace qx::monitor;
using namespace qx::monitor::fenster;
namespace et = qx::monitor::einstellungstext;
using qx::lang::declarePrivate;

namespace {

constexpr const char* kDatei = "QXMPLAENE.DBI";

bool istPlan(const Value& sektion) {
  const std::string n = et::name(Value::array({sektion}), 1);
  return qx::lang::upperText(n.substr(0, 5)) == "PLAN-";
}
Value plaene() { return var("aPlaene"); }
std::size_t anzahl() {
  const Value p = plaene();
  return p.isArray() ? p.arr().items.size() : 0;
}
// The plans of the file: each section PLAN-x as {x, lines...}.
Value planListe(const Value& ini) {
  std::vector<Value> liste;
  if (ini.isArray())
    for (const Value& s : ini.arr().items)
      if (istPlan(s)) {
        std::vector<Value> z = s.arr().items;
        z[0] = Value(z[0].text().substr(5));
        liste.push_back(Value::array(std::move(z)));
      }
  return Value::array(std::move(liste));
}

// The file as the list would store it: its other sections, then the plans.
Value alsDatei(const Value& ini, const Value& liste) {
  std::vector<Value> s;
  if (ini.isArray())
    for (const Value& sek : ini.arr().items)
      if (!istPlan(sek)) s.push_back(sek);
  if (liste.isArray())
    for (const Value& p : liste.arr().items) {
      std::vector<Value> z = p.arr().items;
      z[0] = Value("PLAN-" + qx::lang::upperText(qx::monitor::texte::rtrim(z[0].isText() ? z[0].text() : "")));
      s.push_back(Value::array(std::move(z)));
    }
  return Value::array(std::move(s));
}

std::string zeilenText(const Value& plan) {
  std::string t;
  const auto& z = plan.arr().items;
  for (std::size_t i = 1; i < z.size(); ++i) t += (z[i].isText() ? z[i].text() : std::string()) + "\r\n";
  return t;
}

// The confirm of both edits: the checks, then the plan built from the form.
void bestaetigen(bool neu) {
  Value p = plaene();
  const std::string eingabe = qx::monitor::texte::rtrim(text("cEingabePlanName"));
  if (qx::monitor::texte::trim(eingabe).empty() || !et::nameZulaessig(eingabe)) return meldung("Planname ung\x81ltig!");
  const std::string n = qx::lang::upperText(eingabe);
  const std::size_t zeile = et::zwiposZeile();
  const std::size_t gefunden = et::finde(p, n);
  if (gefunden && (neu || gefunden != zeile)) return meldung("Planname bereits in Benutzung!");
  std::vector<Value> plan{Value(n)};
  std::string rest = text("cEingabePlan") + "\r\n";
  for (std::size_t pos; (pos = rest.find("\r\n")) != std::string::npos; rest.erase(0, pos + 2)) {
    const std::string l = rest.substr(0, pos);
    if (!qx::monitor::texte::trim(l).empty()) plan.push_back(Value(l));
  }
  if (neu) {
    p.arr().items.push_back(Value::array(std::move(plan)));
  } else if (zeile >= 1 && zeile <= p.arr().items.size()) {
    p.arr().items[zeile - 1] = Value::array(std::move(plan));
  }
  et::zwiposZeilen(anzahl());
  laden(1, "REFRESH");
  et::formEnde();
}

void editieren(bool neu, const std::string& name, const std::string& zeilen) {
  qx::lang::PrivateScope scope;
  declarePrivate("cEingabePlanName", Value(name));
  declarePrivate("cEingabePlan", Value(zeilen));
  declarePrivate("tfNeu", Value(neu));
  qx::lang::callFunction("QXPROJEKT", {Value("QxMo_Pl_Edit.MSK")});
}

}  // namespace

QX_FUNCTION(QxMo_Pl_LesePlanDBI) {
  qx::lang::setVariable("aPlaene", planListe(et::lesen(kDatei)));
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_SchreibePlanDBI) {
  Value geladen;
  if (!qx::lang::tryGetVariable("aPlanGeladen", geladen) || !geladen.isArray()) geladen = Value::newArray();
  // Only what the list changed goes into the text as stored now: plans and
  // other sections another instance changed meanwhile stay.
  const Value gespeichert = et::schreibeAenderungen(kDatei, geladen, alsDatei(geladen, plaene()));
  qx::lang::setVariable("aPlanGeladen", et::kopie(gespeichert));
  qx::lang::setVariable("aPlanDBI", gespeichert);
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_Start) {
  qx::lang::PrivateScope scope;
  const bool wahl = args[0].isTrue();
  declarePrivate("ptfWahl", Value(wahl));
  declarePrivate("aPlaene", Value::newArray());
  declarePrivate("aPlanGeladen", et::lesen(kDatei));
  qx::lang::setVariable("aPlaene", planListe(var("aPlanGeladen")));
  Value p = plaene();
  et::defaultVorne(p);
  qx::lang::setVariable("aPlaene", p);
  const std::string ergebnis = et::listeLaufen("QxMo_Pl_Plan.MSK", "aPlaene", wahl);
  qx::lang::callFunction("QxMo_Pl_SchreibePlanDBI");
  return Value(ergebnis);
}

QX_FUNCTION(QxMo_Pl_Ende) {
  et::listeEnde("aPlaene", "Default-Plan kann nicht gew\x84hlt werden!");
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_FuegeHinzu) {
  const Value p = plaene();
  const std::size_t d = p.isArray() ? et::finde(p, "DEFAULT") : 0;
  editieren(true, "", d ? zeilenText(p.arr().items[d - 1]) : std::string());
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_Aendere) {
  const Value p = plaene();
  const std::size_t z = et::zwiposZeile();
  if (!p.isArray() || z < 1 || z > p.arr().items.size()) return Value(0);
  editieren(false, et::name(p, z), zeilenText(p.arr().items[z - 1]));
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_FuegeHinzuEnde) {
  bestaetigen(true);
  return Value(0);
}
QX_FUNCTION(QxMo_Pl_AendereEnde) {
  bestaetigen(false);
  return Value(0);
}

QX_FUNCTION(QxMo_Pl_Loesche) {
  et::listeLoeschen("aPlaene", "Default-Plan kann nicht gel\x94scht werden!", "Plan wirklich l\x94schen?");
  return Value(0);
}
