// The full-text search dialogs: an entry mask for the search text
// ("XFIND " + alias), the full-text seek for the hits and a search list of
// the same name over the scratch table ZWIPOS, whose record n stands for
// hit n (PosXFind).  The classic masks and search lists stand above this
// folder: QXEMASK, QXSUCHE and QXMENU are called by name.
#include "basics/function/fulltext/xfind.h"

#include "basics/function/fulltext/xseek.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

constexpr long long kEnter = 13, kEsc = 27, kUp = 5, kF4 = -3, kF10 = -9;
constexpr const char* kMaskPara = "/Q=27 /Q=-9 K_DOWN";

std::string text(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}

long long lastKey() {
  Value v;
  return lang::tryGetVariable("n_lkey", v) && v.isNumber() ? v.asInt() : 0;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void dialogVariablen(std::string_view cAlias, std::string_view cName) {
  table::WorkArea* a = table::areaByAlias(cAlias);
  lang::declarePrivate("cXfAlias", Value(std::string(cAlias)));
  lang::declarePrivate("cXfDName", Value(std::string(cName)));
  lang::declarePrivate("nXfRec", Value(static_cast<long long>(a ? a->recno() : 0)));
  lang::declarePrivate("cXfSuche", Value(std::string(50, ' ')));
}

// Runs the hit list over ZWIPOS from its first record; the key it ended with.
long long trefferListe() {
  if (table::WorkArea* z = table::areaByAlias("ZWIPOS")) z->goTop();
  lang::callFunction("QXSUCHE", {Value("XFIND " + text("cXfAlias")), Value("ZWIPOS")});
  return lastKey();
}

// The searched table back in its order; on its start record after Esc.
void zurueck(std::string_view cAlias, int nOrder) {
  table::selectArea(cAlias);
  if (table::WorkArea* a = table::areaByAlias(cAlias)) {
    a->setOrder(nOrder);
    Value rec;
    if (lastKey() == kEsc && lang::tryGetVariable("nXfRec", rec) && rec.isNumber())
      a->goTo(static_cast<std::uint32_t>(rec.asInt()));
  }
}

// Is the part with the focus a push button whose caption says ABBRUCH?
bool abbruchKnopf() {
  gui::PartRef p = gui::GuiThread::current().focus();
  if (!p) return false;
  std::string cls(p->className()), cap = p->captionText();
  for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : cap) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return cls == "PUSHBUTTON" && cap.find("ABBRUCH") != std::string::npos;
}

}  // namespace

Value xFindSuchen(std::string_view cPrefix) {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  const long long max = z ? z->lastRec() : 0;
  Value hits = qxXseek(text("cXfDName"), std::string(cPrefix) + text("cXfSuche"), max);
  lang::setVariable("aXfind", hits);
  return hits;
}

bool xFind_werte(std::string_view cAlias, int nOrder, std::string_view cName) {
  lang::PrivateScope scope;
  dialogVariablen(cAlias, cName);
  lang::callFunction("QXEMASK", {Value("XFIND " + std::string(cAlias)), Value(kMaskPara)});
  zurueck(cAlias, nOrder);
  return true;
}

int xFind_Suche(std::optional<std::string_view> cPrefix) {
  lang::PrivateScope scope;
  lang::declarePrivate("aXfind", Value::newArray());
  const Value hits = xFindSuchen(cPrefix.value_or(""));
  const long long key = lastKey();
  if (key != kEnter && key != kF10 && abbruchKnopf()) return 9;
  if (blank(text("cXfSuche")) || key == kEsc || key == kUp) return 0;
  if (!hits.isArray() || hits.arr().items.empty()) return 1;
  return trefferListe() == kF4 ? 2 : 9;
}

void xFind_2Suche(std::string_view cAlias, int nOrder, std::string_view cName, std::string_view cPrefix) {
  lang::PrivateScope scope;
  dialogVariablen(cAlias, cName);
  lang::declarePrivate("aXfind", Value::newArray());
  for (;;) {
    lang::callFunction("QXEMASK", {Value("XFIND " + std::string(cAlias)), Value(kMaskPara)});
    if (lastKey() == kEsc || blank(text("cXfSuche"))) break;
    const Value hits = xFindSuchen(cPrefix);
    if (!hits.isArray() || hits.arr().items.empty()) {
      lang::callFunction("QXMENU", {Value("FALSCHE")});
      continue;
    }
    if (trefferListe() != kF4) break;
  }
  zurueck(cAlias, nOrder);
}

long long PosXFind() {
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  Value hits;
  if (!z || z->eof() || !lang::tryGetVariable("aXfind", hits) || !hits.isArray()) return 0;
  const std::size_t r = z->recno();
  if (r == 0 || r > hits.arr().items.size()) return 0;
  const Value& v = hits.arr().items[r - 1];
  return v.isNumber() ? v.asInt() : 0;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(xFind_werte) {
  return Value(qx::xFind_werte(textOr(args[0]), static_cast<int>(intOr(args[1], 1)), textOr(args[2])));
}
QX_FUNCTION(xFind_Suche) {
  // the prefix counts only when exactly one argument is passed
  const std::optional<std::string_view> prefix =
      args.size() == 1 && args[0].isText() ? std::optional<std::string_view>(args[0].text()) : std::nullopt;
  return Value(static_cast<long long>(qx::xFind_Suche(prefix)));
}
QX_FUNCTION(xFind_2Suche) {
  qx::xFind_2Suche(textOr(args[0]), static_cast<int>(intOr(args[1], 1)), textOr(args[2]), textOr(args[3]));
  return Value();
}
QX_FUNCTION(PosXFind) { return Value(static_cast<long long>(qx::PosXFind())); }
