#include "basics/function/socket/suche.h"

#include <cstdio>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::socket {

using lang::Value;
using lang::args::textOr;

namespace {

Value element(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() ? a.arr().items[i] : Value();
}

Value rufe(const char* name, std::initializer_list<Value> args) { return lang::callFunction(name, args); }

std::string cargoOrdner() {
  Value s;
  if (lang::tryGetPublic("XP_SocketServer", s) && s.isObject()) {
    const std::string c = textutil::rtrim(textOr(s.object()->var("cCargoDir")));
    if (!c.empty()) return c;
  }
  Value t;
  lang::tryGetVariable("cQXTemp", t);
  return textOr(t);
}

}  // namespace

std::string QxUniSuche(const Value& sucheIn) {
  lang::PrivateScope scope;
  Value sb, temp;
  lang::tryGetVariable("cp_sbnr", sb);
  lang::tryGetVariable("cQXTemp", temp);
  std::string datei = "ZWSOC" + textutil::rtrim(textutil::ltrim(textOr(sb)));
  const std::string alias = datei;
  lang::declarePrivate("nSuchGefunden", Value(0LL));
  lang::declarePrivate("cXAlias", Value(alias));
  lang::declarePrivate("cSicTemp", Value(textOr(temp)));
  lang::declarePrivate("cAliasSuche", Value("TELE"));
  lang::declarePrivate("nSuchLetzteSNR", Value(0LL));
  // A progress stack of its own hides the caller's for the run.
  lang::declarePrivate("aQxProgress", Value::array({Value(), Value(), Value(), Value(), Value()}));

  const Value aufrufer = rufe("SELECT", {});
  const Value struktur = Value::array({Value::array({Value("SNR"), Value("N"), Value(7LL), Value(0LL)}),
                                       Value::array({Value("SUCHE"), Value("C"), Value(60LL), Value(0LL)})});
  if (CreateDBFTemp(datei, alias, struktur, Value("str(snr,7)"), cargoOrdner()) != 0) return datei;
  lang::declarePrivate("cDatei", Value(datei));
  const Value ergebnisArea = rufe("SELECT", {});
  rufe("DBSELECTAREA", {aufrufer});

  Value liste = sucheIn;
  if (!element(liste, 0).isArray()) liste = Value::array({sucheIn});
  QxProgressStart(textOr(element(element(liste, 0), 5)), "Suchlauf");

  // The key comparison of the dialect (not exact: a key that goes on
  // beyond the value matches).
  lang::declarePrivate("xUniSucheKey");
  lang::declarePrivate("xUniSucheWert");
  const lang::ExprRef vergleich = lang::compile("xUniSucheKey = xUniSucheWert");
  long long gefunden = 0;
  for (const Value& eintrag : liste.arr().items) {
    if (gefunden >= kUniSucheMax) break;
    rufe("DBSELECTAREA", {element(eintrag, 0)});
    const Value suchArea = rufe("SELECT", {});
    rufe("ORDSETFOCUS", {element(eintrag, 1)});
    const lang::ExprRef key = lang::compile(textOr(rufe("INDEXKEY", {Value(0LL)})));
    const lang::ExprRef bedingung = lang::compile(textOr(element(eintrag, 3)));
    const lang::ExprRef ergebnis = lang::compile(textOr(element(eintrag, 4)));
    QxProgressSet(static_cast<double>(rufe("LASTREC", {}).asInt()), "Suchlauf");
    lang::setVariable("xUniSucheWert", element(eintrag, 2));
    rufe("DBSEEK", {element(eintrag, 2)});
    while (!rufe("EOF", {}).logical() && gefunden < kUniSucheMax) {
      lang::setVariable("xUniSucheKey", key->eval());
      const Value passt = vergleich->eval();
      if (!passt.isLogical() || !passt.logical()) break;
      QxProgressLauf();
      const Value recno = rufe("RECNO", {});
      const Value b = bedingung->eval();
      if (b.isLogical() && b.logical()) {
        char snr[16];
        std::snprintf(snr, sizeof snr, "%7lld", static_cast<long long>(recno.asInt()));
        rufe("DBSELECTAREA", {ergebnisArea});
        const bool schonDa = rufe("DBSEEK", {Value(std::string(snr))}).logical();
        rufe("DBSELECTAREA", {suchArea});
        if (!schonDa) {
          const Value text = ergebnis->eval();
          rufe("DBSELECTAREA", {ergebnisArea});
          rufe("DBAPPEND", {});
          rufe("FIELDPUT", {Value(1LL), recno});
          std::string t = textOr(text);
          if (t.size() > 60) t.resize(60);
          rufe("FIELDPUT", {Value(2LL), Value(t)});
          rufe("DBSELECTAREA", {suchArea});
          ++gefunden;
          lang::setVariable("nSuchGefunden", Value(gefunden));
        }
      }
      rufe("DBSKIP", {});
    }
  }
  rufe("DBSELECTAREA", {ergebnisArea});
  rufe("DBCLOSEAREA", {});
  rufe("DBSELECTAREA", {aufrufer});
  QxProgressENDE();
  return datei;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

QX_FUNCTION(QxUniSuche) { return qx::lang::Value(qx::socket::QxUniSuche(args[0])); }
