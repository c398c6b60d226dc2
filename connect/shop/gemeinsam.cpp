// What the shop pre-run's modules share (see shop_intern.h).
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::connect::shop::intern {

namespace {

std::string textPrivate(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

}  // namespace

// The file name is appended directly, so the variable's text has to end in a path separator. A
// missing or non-text variable gives an empty string, which leaves the bare file name.
std::string vorlaufVerz() { return textPrivate("cPfadVorlaufDateien"); }
std::string datenVerz() { return textPrivate("cPfadDatenDateien"); }

// Reads the row COKOPF currently stands on. A closed table, end of file, unknown field or non-text
// value all give "", which a Bedingung then takes as "select every row".
std::string definitionFeld(const char* name) {
  table::WorkArea* k = table::areaByAlias("COKOPF");
  if (!k || k->eof() || k->fieldPos(name) == 0) return {};
  const Value v = k->get(std::string_view(name));
  return v.isText() ? textutil::rtrim(v.text()) : std::string();
}

Bedingung::Bedingung(std::string text) : text_(std::move(text)) {}

// False has two meanings, so callers ask fehler() before they skip a row. A result that is not
// logical, such as a bare text field, counts as a failure, and the flag is not cleared by later
// calls.
bool Bedingung::erfuellt() {
  if (textutil::trim(text_).empty()) return true;
  Value r;
  if (!QxBefehlok(text_, &r) || !r.isLogical()) {
    fehler_ = true;
    return false;
  }
  return r.isTrue();
}

std::string gruppeNachArtikeln(const Bedingung& artikel, Bedingung& gruppe, bool& ja) {
  ja = false;
  if (artikel.fehler())
    return "Vorlauf: Artikelgruppen vorbereiten - Artikel-Bedingung kann nicht ausgewertet werden: " + artikel.text();
  ja = gruppe.erfuellt();
  if (gruppe.fehler())
    return "Vorlauf: Artikelgruppen vorbereiten - Gruppen-Bedingung kann nicht ausgewertet werden: " + gruppe.text();
  return {};
}

void fortschrittPhase(long long max, const std::string& text) {
  Value p;
  if (!lang::tryGetVariable("XP_Progress", p)) return;
  if (auto pr = progressOf(p)) pr->wechsel(Value(max), Value(text), true, Value());
}

void fortschrittWeiter() {
  Value p;
  if (!lang::tryGetVariable("XP_Progress", p)) return;
  if (auto pr = progressOf(p)) pr->weiter(1);
}

void protokoll(std::string_view text) { QxCo_LogEintrag("QXCO_PROTOKOLL", text); }
void fehler(std::string_view text) { QxCo_LogEintrag("QXCO_FEHLER", text); }

// Selected area and order are put back, but the row pointer stays on the row found, because
// callers read its fields next.
bool findeGenau(std::string_view alias, int order, const std::string& key) {
  const std::string k = textutil::rtrim(key);
  // An empty key leaves before the seek, so the row pointer does not move.
  if (k.empty()) return false;
  table::WorkArea& a = satz::areaOf(alias, "QXSEEK");
  const int vorher = table::currentAreaNumber();
  table::selectArea(a.number());
  const int alt = a.order();
  if (alt != order) a.setOrder(order);
  a.seek(Value(k), false);
  bool gefunden = !a.eof();
  if (gefunden) {
    // The key has to be read while the searched order is still active. Comparing it trimmed turns
    // down a longer key, such as "ABC" for "AB".
    const Value v = a.orderKeyVal();
    gefunden = v.isText() && textutil::rtrim(v.text()) == k;
  }
  if (alt != order) a.setOrder(alt);
  table::selectArea(vorher);
  return gefunden;
}

std::string feld(table::WorkArea& a, const char* name) {
  if (a.eof() || a.fieldPos(name) == 0) return {};
  const Value v = a.get(std::string_view(name));
  return v.isText() ? v.text() : std::string();
}

std::string feldTrim(table::WorkArea& a, const char* name) { return textutil::trim(feld(a, name)); }

// Searches address these keys by position: 1 finds level + kennung, 3 finds the children of a
// kennung. A new key therefore belongs at the end.
Value katSchluessel(bool shopware) {
  if (shopware) return Value::array({Value("ebene+kennung"), Value("left(seotext,250)"), Value("ober_kenn")});
  return Value::array({Value("ebene+kennung"), Value("left(seotext,250)"), Value("ober_kenn"),
                       Value("left(seotexe,250)")});
}

bool katOeffnen(bool shopware) {
  const std::string datei = vorlaufVerz() + "QXI_KAT.DBF";
  if (!Qxfile(datei)) return false;
  return !usedbf(datei, "ZWIIKAT", katSchluessel(shopware), "INDEX").empty() && table::areaByAlias("ZWIIKAT");
}

// Returns 0 when open, 1 when the file is missing and the run may go on without categories, -1
// when it must stop.
int katFuerLauf(bool shopware, const std::string& wer, const std::string& ohne) {
  const std::string datei = vorlaufVerz() + "QXI_KAT.DBF";
  closedbf("ZWIIKAT");
  if (!Qxfile(datei)) {
    fehler("Vorlauf: " + wer + " - Kategorien-Datei " + datei + " fehlt: " + ohne);
    return 1;
  }
  if (katOeffnen(shopware)) return 0;
  // The literal is split because a hex escape would otherwise swallow the following "ff" as
  // digits.
  fehler("Vorlauf: " + wer + " - Kategorien-Datei kann nicht ge\x94" "ffnet werden!");
  return -1;
}

// "a.jpg" passes; "x\a.jpg", "C:a.jpg" and even "a..jpg" are refused.
bool bildnameErlaubt(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

table::WorkArea* passTabelle(const char* alias, std::string_view funktion) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) fehler("Vorlauf: " + std::string(funktion) + " - Tabelle " + alias + " ist nicht ge\x94" "ffnet!");
  return a;
}

}  // namespace qx::connect::shop::intern
