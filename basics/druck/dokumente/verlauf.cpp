// The history list of a partner (QXVERLA, alias VERLA, read only) in the
// search list "VERLA"; F10 on an entry of kind "W" opens its document for
// reading with the program of the history's template INI QXWINK.INI.  The
// columns call VerlaArt and VerlaInfo.
#include "basics/druck/dokumente/aktionen.h"
#include "basics/druck/dokumente/dokumente.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::dokumente {

namespace {

// The key in the template's section, else in PARAMETER.
std::string winkWert(const Value& ini, const std::string& vorlage, std::string_view key) {
  Value v = INIFind(ini, Value(vorlage), key);
  if (v.empty()) v = INIFind(ini, Value("PARAMETER"), key);
  return v.isText() ? v.text() : std::string();
}

// The read-only mark of the file, set and taken off by the file layer (no
// command interpreter: nothing in the path can become a command).
void schreibschutz(const std::string& datei, bool an) {
  const os::MappedPath n = os::toNativePath(datei);
  if (n) os::setReadOnlyNative(n.path, an);
}

}  // namespace

void QXVerla(const std::string& kenn) {
  opendbf("QXWTEXT");
  if (table::WorkArea* w = table::areaByAlias("WTEXT")) w->setOrder(2);
  opendbf("QXVERLA");
  QXSEEK("VERLA", 1, Value(kenn));
  table::selectArea(std::string_view("VERLA"));
  lang::callFunction("QXSUCHE", {Value("VERLA"), Value("VERLA")});
  table::WorkArea* v = table::areaByAlias("VERLA");
  const Value k = var("n_lkey");
  if (v && !v->eof() && k.isNumber() && k.asInt() == -9 && feld(*v, "ART") == "W") {
    const std::string ini = text("cQXLaufwerk") + text("cQXVerzeichniss") + "QXWINK.INI";
    if (!Qxfile(ini)) {
      meldung(ini + " nicht gefunden");
    } else {
      table::WorkArea& w = wtext();
      // The same entry as the title column finds: order 2 (ART+KENNUNG)
      // under "K" + the history entry's key.
      w.seek(Value("K" + feld(*v, "ARTKENN")), false);
      table::selectArea(std::string_view("VERLA"));
      const Value a = INIRead(ini);
      const Value vorlagen = INIFind(a, Value("PARAMETER"), "VORLAGE");
      const long long n = w.eof() ? 0 : val(feld(w, "FART"));
      std::string t;
      if (vorlagen.isArray() && n >= 1 && n <= static_cast<long long>(vorlagen.arr().items.size()) &&
          vorlagen.arr().items[static_cast<std::size_t>(n - 1)].isText())
        t = vorlagen.arr().items[static_cast<std::size_t>(n - 1)].text();
      const std::string p = winkWert(a, t, "EXE-AUFRUF");
      const std::string f = winkWert(a, t, "VERZEICHNIS") + "\\" + rtrim(feld(w, "DATEINAME"));
      if (p.empty() || !Qxfile(p)) {
        meldung(p + " nicht gefunden !");
      } else if (w.eof() || !Qxfile(rtrim(f))) {
        meldung(f + " nicht gefunden !");
      } else {
        schreibschutz(f, true);
        programmStarten(p, f);
        schreibschutz(f, false);
      }
    }
  }
  lang::callFunction("closedbf", {Value("VERLA")});
  lang::callFunction("closedbf", {Value("WTEXT")});
}

Value VerlaArt(const std::string& art) { return art == "W" ? Value("Word") : Value(); }

Value VerlaInfo(const std::string& art) {
  Value r;
  if (art == "W") {
    table::WorkArea* w = table::areaByAlias("WTEXT");
    table::WorkArea* v = table::areaByAlias("VERLA");
    std::string titel;
    if (w && v && w->seek(Value("K" + feld(*v, "ARTKENN")), false)) titel = feld(*w, "TITEL");
    titel.resize(40, ' ');
    r = Value(titel);
  }
  table::selectArea(std::string_view("VERLA"));
  return r;
}

}  // namespace qx::dokumente

namespace {

using qx::lang::Value;
namespace d = qx::dokumente;
using qx::lang::args::textOr;

QX_FUNCTION(QXVerla) {
  d::QXVerla(textOr(args[0]));
  return Value();
}
QX_FUNCTION(VerlaArt) { return d::VerlaArt(textOr(args[0])); }
QX_FUNCTION(VerlaInfo) { return d::VerlaInfo(textOr(args[0])); }

}  // namespace
