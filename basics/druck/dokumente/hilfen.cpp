// The small functions of the document correspondence: the helpers the
// folder shares, the per-template lookup WTIniFind, the person table of a
// partner kind, the seek key and row condition of the browser, the
// document-kind code, the customer label, the second salutation line and
// the office suite's property and URL helpers.
//
// Map: shared helpers; template lookup and person table; browser list;
// salutation; office-suite helpers; registered names.
#include <algorithm>
#include <cctype>

#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::dokumente {

// ---- shared helpers -----------------------------------------------------------

std::string upper(std::string_view s) { return lang::upperText(s); }
long long val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool minus = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) minus = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
  return minus ? -n : n;
}

Value var(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}
std::string text(std::string_view name) {
  const Value v = var(name);
  return v.isText() ? v.text() : std::string();
}
void setzen(std::string_view name, Value v) {
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
  else lang::declarePrivate(name, std::move(v));
}
std::string feld(table::WorkArea& a, std::string_view name) {
  if (a.eof() || a.fieldPos(name) == 0) return {};
  const Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}
table::WorkArea& wtext() { return satz::areaOf("WTEXT", "WTEXT"); }

void meldung(const std::string& t) { QxMsgBox(t); }

void haken(std::string_view name) {
  if (lang::isFunction(name)) lang::callFunction(name, {});
}

std::string kennung(std::uint32_t recno) {
  std::string fil;
  if (table::WorkArea* s = table::areaByAlias("SYSDAT"); s && s->fieldPos("FIL_NR")) fil = feld(*s, "FIL_NR");
  const std::string zeit = lang::eval("TIME()").text();
  return fil + satz::zeroPadded(recno, 10).substr(5, 5) + zeit.substr(0, 2) + zeit.substr(3, 2);
}

void eintragEntfernen() {
  table::selectArea(std::string_view("WTEXT"));
  if (wtext().eof()) return;
  if (!satzlock()) return;
  delsatz();
  wtext().unlock();
}

// ---- template lookup and person table -------------------------------------------

Value WTIniFind(std::string_view key) {
  const Value ini = var("aWText");
  Value v = INIFind(ini, Value(text("cAktVorlage")), key);
  if (v.empty()) v = INIFind(ini, Value("PARAMETER"), key);
  return v;
}
std::string WTIniFindText(std::string_view key) {
  const Value v = WTIniFind(key);
  return v.isText() ? v.text() : std::string();
}

std::string WText_GetPers() {
  const std::string art = text("p_art");
  if (art == "I") return "IPERS";
  if (art == "K" || art == "L") return "PERS";
  const Value v = INIFind(var("aWText"), Value("PARAMETER"), "PERS-ALIAS");
  return v.isText() && !trim(v.text()).empty() ? trim(v.text()) : "PERS";
}

int WText_GetPersIndex() {
  const Value ini = var("aWText");
  if (INIFind(ini, Value("PARAMETER"), "PERS-INDEX").empty()) return 1;
  const Value n = INIFindNum(ini, Value("PARAMETER"), "PERS-INDEX");
  return n.isNumber() && n.asInt() > 0 ? static_cast<int>(n.asInt()) : 1;
}

std::string WText_DocWahl(std::string_view wahl) {
  if (wahl == "2") return "EX";
  if (wahl == "3") return "TX";
  return {};
}

std::string personName(const std::string& pos, bool* gefunden) {
  const std::string alias = text("cPersAlias").empty() ? WText_GetPers() : text("cPersAlias");
  const Value n = var("nPersIndex");
  const int order = n.isNumber() ? static_cast<int>(n.asInt()) : WText_GetPersIndex();
  if (gefunden) *gefunden = false;
  table::WorkArea* p = table::areaByAlias(alias);
  if (!p) return {};
  const Value r = QXSEEK(alias, order, Value(text("p_art") + text("p_artkenn") + pos));
  if (r.isText() && r.text() == kEofMarker) return {};
  if (gefunden) *gefunden = true;
  return rtrim(feld(*p, "NAME")) + " " + feld(*p, "VNAME");
}

// ---- browser list -----------------------------------------------------------------

std::string WTEXT_SEEK() { return text("cWTArt") + text("cWTArtKenn"); }

bool WTEXT_Bedingung() {
  table::WorkArea* w = table::areaByAlias("WTEXT");
  if (!w || w->eof()) return false;
  // The non-exact comparison of the dialect: equal when the right side is
  // the start of the left.
  return lang::compareTextsNonExact(feld(*w, "ART") + feld(*w, "ARTKENN"), WTEXT_SEEK()) == 0;
}

std::string UpdKundInfo() {
  table::WorkArea* k = table::areaByAlias("KUNDE");
  const std::string exknr = k ? trim(feld(*k, "EXKNR")) : std::string();
  const std::string such = k ? trim(feld(*k, "SUCHKODE")) : std::string();
  return " KD#" + exknr + " " + such + " ";
}

// ---- salutation ------------------------------------------------------------------

namespace {

// The person table on p_art + p_artkenn + pos; false when not found.
bool personSuchen(const std::string& alias, int order, const std::string& pos) {
  const Value r = QXSEEK(alias, order, Value(text("p_art") + text("p_artkenn") + pos));
  return !(r.isText() && r.text() == kEofMarker);
}

}  // namespace

std::string banrede2() {
  lang::PrivateScope scope;
  if (!lang::variableExists("cPersAlias")) lang::declarePrivate("cPersAlias", Value(WText_GetPers()));
  if (!lang::variableExists("nPersIndex"))
    lang::declarePrivate("nPersIndex", Value(static_cast<long long>(WText_GetPersIndex())));
  const std::string alias = text("cPersAlias");
  const Value n = var("nPersIndex");
  const int order = n.isNumber() ? static_cast<int>(n.asInt()) : 1;
  table::WorkArea& w = wtext();
  const std::string pers1 = feld(w, "PERS1"), pers2 = feld(w, "PERS2");
  if (trim(pers2).empty() || !personSuchen(alias, order, pers2)) {
    personSuchen(alias, order, pers1);
    return {};
  }
  // The salutation function of the person table, called by its name; a
  // person table without one gives no salutation line.
  std::string s;
  const std::string fn = alias + "_anr";
  if (lang::isFunction(fn)) {
    const Value r = lang::callFunction(fn, {});
    if (r.isText()) s = r.text();
  }
  personSuchen(alias, order, pers1);
  if (s.empty()) return {};
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])))) + s.substr(1) + ",";
}

// ---- office-suite helpers ----------------------------------------------------------

// Backslashes become slashes, colons bars, blanks %20; the characters that
// would change what a URL means ("%", "#", "?") are escaped as well, so a
// file whose name holds them is the file the suite opens.
std::string ConvertToUrl(std::string_view file) {
  std::string u = "file:///";
  for (char c : file) {
    switch (c) {
      case '\\': u += '/'; break;
      case ':': u += '|'; break;
      case ' ': u += "%20"; break;
      case '%': u += "%25"; break;
      case '#': u += "%23"; break;
      case '?': u += "%3F"; break;
      default: u += c;
    }
  }
  return u;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;

QX_FUNCTION(WTIniFind) { return d::WTIniFind(qx::lang::args::textOr(args[0])); }
QX_FUNCTION(WText_GetPers) { return Value(d::WText_GetPers()); }
QX_FUNCTION(WText_GetPersIndex) { return Value(static_cast<long long>(d::WText_GetPersIndex())); }
QX_FUNCTION(WTEXT_SEEK) { return Value(d::WTEXT_SEEK()); }
QX_FUNCTION(WTEXT_Bedingung) { return Value(d::WTEXT_Bedingung()); }
QX_FUNCTION(WText_DocWahl) { return Value(d::WText_DocWahl(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(UpdKundInfo) { return Value(d::UpdKundInfo()); }
QX_FUNCTION(banrede2) { return Value(d::banrede2()); }
QX_FUNCTION(ConvertToUrl) { return Value(d::ConvertToUrl(qx::lang::args::textOr(args[0]))); }
// The property of the suite's load and store options, {name, value}: the
// office bridge reads the filter from it (there is no automation object of
// the suite's own here).  A number gives nil: no automation library here.
QX_FUNCTION(MakeProperty) {
  if (args[0].isNumber()) return Value();
  return Value::array({args[0], args[1]});
}

}  // namespace
