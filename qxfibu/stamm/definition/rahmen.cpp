// The common frame of the code-table dialogs: see rahmen.h.
#include "qxfibu/stamm/definition/rahmen.h"

#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::fibu::definition {

std::string feld(table::WorkArea& a, std::string_view name) {
  if (!a.fieldPos(name)) return {};
  Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}

std::string teil(std::string_view s, std::size_t von, std::size_t n) {
  if (von == 0 || von > s.size()) return {};
  return std::string(s.substr(von - 1, n));
}

std::string pad(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

std::optional<std::string> zahlText(double n, int width, int dec) {
  const Value v = lang::callFunction("STR", {Value(n), Value(width), Value(dec)});
  if (!v.isText() || v.text().find('*') != std::string::npos || static_cast<int>(v.text().size()) != width)
    return std::nullopt;
  return v.text();
}

double zahl(std::string_view s) {
  const Value v = lang::callFunction("VAL", {Value(std::string(s))});
  return v.isNumber() ? v.asDouble() : 0;
}

table::WorkArea& info(std::string_view operation) { return satz::areaOf("INFO", operation); }

int lkey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

void setLkey(int n) {
  if (lang::variableExists("n_lkey")) lang::setVariable("n_lkey", Value(n));
  else lang::declarePublic("n_lkey", Value(n));
}

bool vorhanden(const char* name) {
  if (lang::isFunction(name)) return true;
  meldung(std::string("Programmteil ") + name + " ist noch nicht verf\x81gbar.");
  return false;
}

Value laufe(const char* name, std::initializer_list<Value> args) {
  if (!vorhanden(name)) {
    setLkey(27);
    return Value();
  }
  return lang::callFunction(name, args);
}

void codeListe(std::string_view operation, const char* art, const char* liste) {
  table::selectArea(info(operation).number());
  QXSEEK("INFO", 1, Value(art), Value(""), 1);
  laufe("QXSUCHE", {Value(liste), Value("INFO")});
}

std::string frage(const char* maske) {
  if (!vorhanden("QXMENU")) return {};
  const Value a = lang::callFunction("QXMENU", {Value(maske)});
  return a.isText() ? textutil::trim(a.text()) : std::string();
}

void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

std::string bild(table::WorkArea& a) {
  std::string s;
  for (int i = 1; i <= a.fieldCount(); ++i) {
    const Value v = a.get(i);
    s += v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asDouble()) : std::string(v.isTrue() ? "T" : "F");
    s += '\x1f';
  }
  return s;
}

bool andererSatz(table::WorkArea& a, const std::string& schluessel, std::uint32_t selbst) {
  table::KeepArea keep;
  const std::uint32_t vorher = a.eof() ? 0 : a.recno();
  const int ordnung = a.order();
  if (ordnung != 1) a.setOrder(1);
  bool gefunden = false;
  if (a.seek(Value(schluessel)) && !a.eof()) {
    for (; !a.eof(); a.skip(1)) {
      const std::string k = feld(a, "ART") + feld(a, "KEY1") + feld(a, "KEY2");
      if (k.compare(0, schluessel.size(), schluessel) != 0) break;
      if (a.recno() != selbst) {
        gefunden = true;
        break;
      }
    }
  }
  if (ordnung != 1) a.setOrder(ordnung);
  a.goTo(vorher);
  return gefunden;
}

}  // namespace qx::fibu::definition
