// The shared pieces of the lists' spreadsheet output (excel_liste.h).
#include <cstdio>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/excel_liste.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

using lang::Value;
using textutil::trim;

bool opExcelBruecke() {
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  // A company variable that is no array counts as the setting not given. With ON, in any case and
  // with blanks around it, the answer depends on the interpreter being registered under its name.
  const Value intern = firma.isArray() ? INIFind(firma, Value("PARAMETER"), "EXCEL-INTERN") : Value();
  if (intern.isText() && textutil::upperAscii(trim(intern.text())) == "ON") return lang::isFunction("qxexcelausgabe");
  // The bridge program, or the interpreter where the installation has none
  // (excelBruecke).
  return true;
}

std::string opExcelLaufwerkPfad(std::string p) {
  p = trim(p);
  // Nothing is put between drive and path: with the drive "R:", "\QX5\X.DBF" becomes
  // "R:\QX5\X.DBF".
  if (p.find(':') == std::string::npos) p = satz::publicText("cQXLaufwerk") + p;
  return p;
}

bool opExcelDefinition(const Value& ini, const std::string& iniName, OpExcelDefinition& d) {
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  d.datei = trim(textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  d.script = trim(textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  d.struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  // On false, d keeps what was found, and aExcINI and NewLine are already declared; the privates
  // below are not.
  if (d.datei.empty() || d.script.empty() || !d.struktur.isArray() || d.struktur.arr().items.empty()) {
    QxMsgBox(iniName + " fehlt ! ");
    return false;
  }
  lang::declarePrivate("cExcDatei", Value(d.datei));
  lang::declarePrivate("cScriptDat", Value(d.script));
  lang::declarePrivate("aStruktur", d.struktur);
  lang::declarePrivate("xWert", Value());
  // An existing n_zz keeps its count; it is not set back to 0 here.
  if (!lang::variableExists("n_zz")) lang::declarePublic("n_zz", Value(0));
  return true;
}

void opExcelZeileZaehlen() {
  Value zz;
  lang::tryGetVariable("n_zz", zz);
  // A counter that holds no number counts as 0, so the first record gets 1.
  lang::setVariable("n_zz", Value((zz.isNumber() ? zz.asInt() : 0) + 1));
}

void opExcelFelder(table::WorkArea& excel, const Value& ini, std::size_t n) {
  const table::Structure s = excel.structure();
  // The smaller of n and the table's field count ends the loop, so a definition with too many
  // fields cannot write past the structure.
  for (std::size_t i = 1; i <= n && i <= s.size(); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "FELD-%02zu", i);
    const Value v = INIFind(ini, Value("EXCEL"), key);
    // Set after the lookup and before the type test: while FELD-02 is looked up, xWert still holds
    // the value of FELD-01, even one that did not fit its field.
    lang::setVariable("xWert", v);
    const char typ = s[i - 1].type;
    if ((typ == 'C' && v.isText()) || (typ == 'N' && v.isNumber()) || (typ == 'D' && v.isDate()) ||
        (typ == 'L' && v.isLogical()))
      excel.put(static_cast<int>(i), v);
  }
}

std::string opExcelSkript(const Value& ini, const std::string& datei, const std::string& script, long long z) {
  const auto ersetzen = [](std::string& s, const std::string& was, const std::string& durch) {
    // The search goes on behind the inserted text, so a replacement is not itself searched again.
    for (std::size_t p = 0; (p = s.find(was, p)) != std::string::npos; p += durch.size()) s.replace(p, was.size(), durch);
  };
  // This line starts the script anew; the later calls append to it, so their order is the order of
  // the script.
  strfile("USE " + datei + "\r\n", script, false);
  strfile(textVon(INIFind(ini, Value("EXCEL"), "KOPF")), script, true);
  strfile(textVon(INIFind(ini, Value("EXCEL"), "PKOPF")), script, true);
  std::string gesamt = textVon(INIFind(ini, Value("EXCEL"), "GESAMT"));
  // The numbered markers go first, since "##" is part of them. With z = 12, "##+1" becomes 13;
  // replacing "##" first would leave "12+1". A marker beyond 7 does end that way: "##+8" gives
  // "12+8".
  for (int i = 1; i <= 7; ++i) ersetzen(gesamt, "##+" + std::to_string(i), std::to_string(z + i));
  ersetzen(gesamt, "##", std::to_string(z));
  strfile(gesamt, script, true);
  return gesamt;
}

}  // namespace qx::fibu::listen
