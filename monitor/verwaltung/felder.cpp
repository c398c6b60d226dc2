// Field functions of the command dialogs' forms: a multi-line field as an
// array literal, the check of names that become section, key or file
// names, and the port of the chosen address of a socket server.
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/kern/texte.h"
#include "monitor/verwaltung/einstellungstext.h"
#include "monitor/verwaltung/fenster.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

using qx::lang::Value;

namespace {

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string ersetze(std::string t, const std::string& von, const std::string& nach) {
  for (std::size_t pos = 0; (pos = t.find(von, pos)) != std::string::npos; pos += nach.size()) t.replace(pos, von.size(), nach);
  return t;
}

}  // namespace

// Each line (lines separated by "<CR>") one text element.
QX_FUNCTION(QxMo_MLE2ArrayString) {
  return Value("{\"" + ersetze(textOf(args[0]), "<CR>", "\",\"") + "\"}");
}

// Each line (separated by CR LF or "<CR>") one element, an expression.
QX_FUNCTION(QxMo_MLE2Array) {
  return Value("{" + ersetze(ersetze(textOf(args[0]), "\r\n", ","), "<CR>", ",") + "}");
}

QX_FUNCTION(QxMo_MaskenCheck) {
  return Value(qx::monitor::einstellungstext::nameZulaessig(textOf(args[0])));
}

QX_FUNCTION(QxMo_SocketPort) {
  using qx::monitor::fenster::var;
  const Value ports = qx::INIFindArray(var("aSocketDBI"), Value(qx::monitor::texte::rtrim(qx::monitor::fenster::text("cEMSocket"))), "PORTS");
  const double nr = qx::monitor::texte::zahl(var("nEMAdresse"));
  if (!ports.isArray() || nr < 1 || nr > static_cast<double>(ports.arr().items.size())) return Value("");
  return ports.arr().items[static_cast<std::size_t>(nr) - 1];
}
