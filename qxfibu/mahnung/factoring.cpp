/*
 * Answers yes/no questions and small lookups for list filters from the current record of the RECH
 * work area, joining it to the merchandise tables by document key, representative number or
 * account. The tests go through stillOeffnen, which opens a table on first use and leaves it open
 * for the following records, so a run over many items pays for opening once. They change the order
 * of the shared areas and put it back, and KeepArea restores the selected area, so they can be
 * called inside a DBEVAL over RECH. The QX_FUNCTION wrappers at the end expose them to scripts.
 */
#include "qxfibu/mahnung/factoring.h"

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

table::WorkArea* rech() { return table::areaByAlias("RECH"); }

// The main representative of a representative: DHVERT's VNR under the
// number in its second order (blank when none).
std::string hauptVertreter(table::WorkArea* dhvert, const std::string& vnr) {
  // A missing DHVERT or a blank number gives "", which gleich never matches, so callers need no
  // check of their own.
  if (!dhvert || leer(vnr)) return {};
  const int alt = dhvert->order();
  dhvert->setOrder(2);
  const bool da = dhvert->seek(Value(vnr), false);
  std::string r = da ? feld(*dhvert, "VNR") : std::string();
  dhvert->setOrder(alt);
  return r;
}

// A blank field matches nothing, not even a blank number asked for; otherwise padding on either
// side is ignored.
bool gleich(const std::string& a, std::string_view b) {
  return !leer(a) && textutil::trim(a) == textutil::trim(b);
}

}  // namespace

std::string firmaParameter(std::string_view key) {
  const Value firma = publicValue("aINIFirma");
  if (!firma.isArray()) return {};
  return textutil::trim(INIFindUpper(firma, Value("PARAMETER"), key));
}

table::WorkArea* stillOeffnen(std::string_view name, std::string_view alias) {
  // An area already open under the alias is returned as it stands, with its current order and
  // record.
  if (table::WorkArea* a = table::areaByAlias(alias)) return a;
  if (KatalogEintrag(name, false).empty()) return nullptr;
  const Value datei = INIFind(publicValue("aINIQxDateien"), Value(std::string(name)), "DATEI");
  if (!datei.isText() || !Qxfile(DirDbf(name) + textutil::trim(datei.text()))) return nullptr;
  table::KeepArea keep;
  Value liste;
  // Looked up by name at run time: with the list variable present the opening is recorded there,
  // otherwise the table is opened plainly.
  if (lang::tryGetVariable("aOPDBF", liste) && liste.isArray()) ifopendbf(liste, name, alias);
  else opendbf(name, alias);
  return table::areaByAlias(alias);
}

// True keeps the item: its payment code does not occur in the text cFactoring. With ",009,FAC" the
// code 009 gives false and 001 gives true. An empty list or a closed RECH filters nothing.
bool filterfactoring() {
  const std::string codes = textVar("cFactoring");
  if (codes.empty()) return true;
  table::WorkArea* r = rech();
  if (!r) return true;
  const std::string z = feld(*r, "ZKODE");
  return codes.find(z) == std::string::npos;
}

bool factoring() {
  table::WorkArea* r = rech();
  if (!r || r->eof()) return false;
  table::KeepArea keep;
  table::WorkArea* drech = stillOeffnen("QXDRECH", "DRECH");
  if (!drech) return false;
  const std::string nummer = feld(*r, "NUMMER");
  // The key is one character of FART and the number padded to seven, so invoice R1 of kind R is
  // sought as "RR1" and five blanks.
  const std::string key = pad(feld(*r, "FART"), 1) + pad(nummer, 7);
  const int alt = drech->order();
  drech->setOrder(1);
  const bool da = drech->seek(Value(key), false);
  const bool fact = da && feld(*drech, "FACT") == "J";
  drech->setOrder(alt);
  return fact;
}

// Tries the invoice's two representatives, then their main representatives, then the customer's
// representative and that one's main. For an invoice with VNR 21 under main representative 20,
// PLX("20") is true at the fourth comparison at the latest.
bool PLX(std::string_view cVnr) {
  table::WorkArea* r = rech();
  if (!r || r->eof()) return false;
  table::KeepArea keep;
  table::WorkArea* drech = stillOeffnen("QXDRECH", "DRECH");
  const bool dhvertOffen = table::areaByAlias("DHVERT") != nullptr;
  table::WorkArea* dhvert = stillOeffnen("QXDHVERT", "DHVERT");
  // Sets the heading just on the call that opens DHVERT; later calls find the area open and leave
  // cKopfText alone.
  if (!dhvertOffen && dhvert) lang::setVariable("cKopfText", Value("Vetreter: " + std::string(cVnr)));
  table::WorkArea* kunde = stillOeffnen("QXKUNDE", "KUNDE");
  if (!drech) return false;
  const int alt = drech->order();
  drech->setOrder(1);
  const bool da = drech->seek(Value(pad(feld(*r, "FART"), 1) + pad(feld(*r, "NUMMER"), 7)), false);
  drech->setOrder(alt);
  if (!da) return false;
  const std::string vnr = feld(*drech, "VNR"), vnr2 = feld(*drech, "VNR2");
  // A blank first representative skips the second one too and leaves the decision to the customer.
  if (!leer(vnr) && (gleich(vnr, cVnr) || gleich(vnr2, cVnr) || gleich(hauptVertreter(dhvert, vnr), cVnr) ||
                     gleich(hauptVertreter(dhvert, vnr2), cVnr)))
    return true;
  if (!kunde) return false;
  const std::string knr = textutil::trim(feld(*drech, "KNR"));
  if (knr.empty()) return false;
  // Moves KUNDE to the customer number; the end-of-file test below catches a number without a
  // record.
  QxGoKnrKunde(knr);
  if (kunde->eof()) return false;
  const std::string kv = feld(*kunde, "VERNR");
  return !leer(kv) && (gleich(kv, cVnr) || gleich(hauptVertreter(dhvert, kv), cVnr));
}

// Uses DINFO just when it is already open, and restores both its order and its record, so a caller
// standing in DINFO is not disturbed. Names lie under "p" plus the number, such as "p11".
std::string Get_VNRName(std::string_view cVnr) {
  if (firmaParameter("QXWIN") == "NO") return {};
  table::WorkArea* dinfo = table::areaByAlias("DINFO");
  if (!dinfo) return {};
  const int alt = dinfo->order();
  const std::uint32_t satz = dinfo->recno();
  dinfo->setOrder(1);
  std::string name;
  if (dinfo->seek(Value("p" + std::string(cVnr)), false)) name = textutil::rtrim(feld(*dinfo, "TEXT"));
  dinfo->setOrder(alt);
  dinfo->goTo(satz);
  return name;
}

std::string TOVVerband(std::string_view cAlias) {
  if (firmaParameter("TOV-VERBAND") != "ON") return {};
  table::WorkArea* quelle = table::areaByAlias(cAlias.empty() ? std::string_view("RECH") : cAlias);
  if (!quelle) return {};
  table::KeepArea keep;
  table::WorkArea* kunde = stillOeffnen("QXKUNDE", "KUNDE");
  if (!kunde) return {};
  const int alt = kunde->order();
  kunde->setOrder(4);
  const bool da = kunde->seek(Value(feld(*quelle, "KONTONR")), false);
  // An account without a customer gives seven blanks, while a switched-off parameter or a missing
  // table gives "".
  std::string v = da ? feld(*kunde, "VERBAND") : std::string(7, ' ');
  kunde->setOrder(alt);
  return v;
}

}  // namespace qx::fibu::listen

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
namespace listen = qx::fibu::listen;
QX_FUNCTION(filterfactoring) { return Value(listen::filterfactoring()); }
QX_FUNCTION(factoring) { return Value(listen::factoring()); }
QX_FUNCTION(PLX) { return Value(listen::PLX(textOr(args[0]))); }
QX_FUNCTION(Get_VNRName) { return Value(listen::Get_VNRName(textOr(args[0]))); }
QX_FUNCTION(TOVVerband) {
  // A missing or non-text argument means RECH; an empty text reaches the same default inside the
  // function.
  return Value(listen::TOVVerband(args.size() > 0 && args[0].isText() ? args[0].text() : std::string("RECH")));
}
}  // namespace
