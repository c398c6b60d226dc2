// The printouts of the current order of the order window, through the
// report engine (LiLaDruck):
//  - the item list QXLISTESEPA.INI: one row per item line of the order
//    (SEPASPLIT), with its open item (RECH), the account's address (ADR)
//    and the order's own bank (BANK) at hand;
//  - the position list QXLISTESEPAPOS.INI: the same rows with the line's
//    position (SEPAPOS); BANK holds the own bank until the first change of
//    position, then the payee's bank of the position;
//  - the payment-carrier print QXLISTESEPAZTRAEGER.INI: one row per
//    position, in the index order nSort the form QxFib_SEPA_DruckZTraeger
//    sets, with the position's bank (BANK) and account (KTO); the own bank
//    while the first position prints.
// The lists pass over lines of amount 0; each list ends at the first line
// or position of another order.  The next-record functions (_NPos) are the
// print definitions' after-row functions: 0 while a row is current, 1 at
// the end.  Nothing here writes to a table.
#include <string>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

void suche(const char* alias, int ordnung, const std::string& key) {
  if (table::areaByAlias(alias)) QXSEEK(alias, ordnung, Value(key));
}

std::string eigeneBank() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  return kopf && !kopf->eof() ? feld(*kopf, "KONTONR") : std::string();
}

void drucken(const char* definition) {
  LiLaDruck(Value(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + definition), Value(""));
}

// Steps 1 to 3 of both lists' next record: skip n, pass over amounts of
// 0; false at the end of the order.
bool naechsteZeile(table::WorkArea& s, int n) {
  table::selectArea(s.number());
  if (n != 0) s.skip(n);
  while (!s.eof() && zahl(s, "BETRAG") == 0) s.skip(1);
  return !s.eof() && feld(s, "NUMMER") == textVar("cAuftragsnummer");
}

// The line's open item, its document number for the list and the address.
void zeileZuordnen(table::WorkArea& s) {
  const std::string key = pad(textVar("cOPArt"), 1) + pad(feld(s, "BEL_NR"), 15) + pad(feld(s, "FART"), 1) +
                          pad(feld(s, "KONTONR"), 7);
  suche("RECH", 1, key);
  std::string fremd;
  if (table::WorkArea* rech = table::areaByAlias("RECH"); rech && !rech->eof()) {
    table::selectArea(rech->number());
    fremd = leer(feld(*rech, "FREMDNR")) ? feld(*rech, "NUMMER") : feld(*rech, "FREMDNR");
  }
  lang::setVariable("cFremdnr", Value(fremd));
  table::selectArea(s.number());
  suche("ADR", 1, feld(s, "KONTONR"));
  table::selectArea(s.number());
}

// SEPASPLIT on the order's first line in order 1 (kept).
table::WorkArea* ersteZeile() {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s) return nullptr;
  table::selectArea(s->number());
  QXSEEK("SEPASPLIT", 1, Value(textVar("cAuftragsnummer")), Value(""), 1);
  table::selectArea(s->number());
  return s;
}

}  // namespace

int druckListeNPos(int n) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s || !naechsteZeile(*s, n)) return 1;
  zeileZuordnen(*s);
  return 0;
}

int druckPosListeNPos(int n) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s || !naechsteZeile(*s, n)) return 1;
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  const std::string key = feld(*s, "NUMMER") + feld(*s, "POSNR");
  if (pos && (pos->eof() || feld(*pos, "NUMMER") + feld(*pos, "POSNR") != key)) {
    suche("SEPAPOS", 1, key);
    if (!pos->eof()) suche("BANK", 1, feld(*pos, "KONTONR"));
  }
  zeileZuordnen(*s);
  return 0;
}

int druckListe() {
  lang::PrivateScope scope;
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  lang::declarePrivate("cAuftragsnummer", Value(kopf && !kopf->eof() ? feld(*kopf, "NUMMER") : std::string()));
  lang::declarePrivate("cFremdnr", Value());
  lang::declarePrivate("cZahlArt", Value(std::string()));
  formular("QxFib_SEPA_ListeExcel.MSK");
  return 0;
}

int druckListeLL() {
  satz::KeepArea keep;
  if (!ersteZeile() || druckListeNPos(0) > 0) return meldung("Keine Daten vorhanden !"), 0;
  suche("BANK", 1, eigeneBank());
  drucken("QXLISTESEPA.INI");
  return 0;
}

int druckPosListeLL() {
  satz::KeepArea keep;
  table::WorkArea* s = ersteZeile();
  if (!s) return meldung("Keine Daten vorhanden !"), 0;
  suche("SEPAPOS", 1, feld(*s, "NUMMER") + feld(*s, "POSNR"));
  if (druckListeNPos(0) > 0) return meldung("Keine Daten vorhanden !"), 0;
  suche("BANK", 1, eigeneBank());
  drucken("QXLISTESEPAPOS.INI");
  return 0;
}

int druckZTraegerNPos(int n) {
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  if (!pos) return 1;
  table::selectArea(pos->number());
  if (n != 0) pos->skip(n);
  if (pos->eof() || feld(*pos, "NUMMER") != textVar("cAuftragsnummer")) return 1;
  const std::string konto = feld(*pos, "KONTONR");
  suche("BANK", 1, konto);
  suche("KTO", 1, konto);
  table::selectArea(pos->number());
  return 0;
}

int druckZTraeger() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  if (!kopf || kopf->eof() || !pos) return meldung("Keine Daten vorhanden !"), 0;
  lang::PrivateScope scope;
  const std::string nr = feld(*kopf, "NUMMER");
  lang::declarePrivate("cAuftragsnummer", Value(nr));
  lang::declarePrivate("nSort", Value(1));
  const Value ini = einstellungenLesen();
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", ini);
  const bool sz = textVar("cBuchArt") == "SZ";
  table::selectArea(pos->number());
  bool geoeffnet = false;
  if (sz && !table::areaByAlias("SEPASONSZ")) {
    opendbf("QXSEPA_SZ", "SEPASONSZ");
    geoeffnet = table::areaByAlias("SEPASONSZ") != nullptr;
  }
  struct Schliessen {
    bool offen;
    ~Schliessen() {
      if (offen) closedbf("SEPASONSZ");
    }
  } schliessen{geoeffnet};
  QXSEEK("SEPAPOS", 1, Value(nr));
  if (druckZTraegerNPos(0) > 0) return meldung("Keine Daten vorhanden !"), 0;
  formular("QxFib_SEPA_DruckZTraeger.MSK");
  if (lkey() == 27) return 0;
  const int sort = static_cast<int>(varZahl("nSort"));
  QXSEEK("SEPAPOS", sort, Value(nr), Value(""), sort);
  suche("BANK", 1, feld(*kopf, "KONTONR"));
  if (!pos->eof()) suche("KTO", 1, feld(*pos, "KONTONR"));
  table::selectArea(pos->number());
  drucken("QXLISTESEPAZTRAEGER.INI");
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
int skip(const Value& v) { return v.isNumber() ? static_cast<int>(v.asInt()) : 0; }
}  // namespace

QX_FUNCTION(QxSepa_DruckListe) { return Value(sepa::druckListe()); }
QX_FUNCTION(QxSepa_DruckListeLL) { return Value(sepa::druckListeLL()); }
QX_FUNCTION(QxSepa_DruckListe_NPos) { return Value(sepa::druckListeNPos(skip(args[0]))); }
QX_FUNCTION(QxSepa_DruckPosListeLL) { return Value(sepa::druckPosListeLL()); }
QX_FUNCTION(QxSepa_DruckPosListe_NPos) { return Value(sepa::druckPosListeNPos(skip(args[0]))); }
QX_FUNCTION(QxSepa_DruckZTraeger) { return Value(sepa::druckZTraeger()); }
QX_FUNCTION(QxSepa_DruckZTraeger_NPos) { return Value(sepa::druckZTraegerNPos(skip(args[0]))); }
