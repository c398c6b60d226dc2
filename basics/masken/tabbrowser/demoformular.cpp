// The demo form of the newer form elements (QXDEMO_FORMULAR.MSK of the
// installation): QxDemoFormular() gives the form its variables (the date
// field's date, a week's appointments for the cell grid, the accounts of the
// tree) and runs it; QxDemoTermin is the grid's command callback, which
// shows the appointment under the cursor on Enter or a double click.
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace {

using lang::Value;

Value pair(long long a, long long b) { return Value::array({Value(a), Value(b)}); }
// An appointment: column (day), first and last row (hour), its text's number.
Value termin(long long day, long long from, long long to, long long text) {
  return Value::array({pair(day, from), pair(day, to), Value(text)});
}

}  // namespace

}  // namespace qx::tabbrowser

QX_FUNCTION(QxDemoFormular) {
  using qx::lang::Value;
  using qx::tabbrowser::termin;
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("dDemoDatum", qx::lang::callFunction("DATE", {}));
  qx::lang::declarePrivate("cDemoBaum", Value(""));
  qx::lang::declarePrivate("aDemoTexte", Value::array({Value("Team"), Value("Adler"), Value("Mittag"),
                                                       Value("Abschluss"), Value("Bank"), Value("Steuer")}));
  qx::lang::declarePrivate("aDemoTermine", Value::array({termin(1, 1, 2, 1), termin(1, 4, 5, 2), termin(2, 3, 3, 3),
                                                         termin(3, 2, 6, 4), termin(4, 1, 1, 5), termin(5, 5, 8, 6)}));
  qx::lang::declarePrivate(
      "aDemoBaum",
      qx::lang::eval("{{'Debitoren', {\"10000 Adler->'10000'\"}, {\"10001 Berger->'10001'\"}},"
                     " {'Kreditoren', {\"70000 Cramer->'70000'\"}},"
                     " {'Sachkonten', {'Bilanz', {\"1000 Kasse->'1000'\"}, {\"1200 Bank->'1200'\"}},"
                     " {'Erfolg', {\"4200 Miete->'4200'\"}, {\"4930 B\x81robedarf->'4930'\"}}}}"));
  return qx::lang::callFunction("QXPROJEKT", {Value("QXDEMO_FORMULAR.MSK")});
}

// QxDemoTermin(nKey, aCursor, oTab, nSatz, nTabNr): the text of the
// appointment under the cursor on Enter; NIL, so the grid wraps at its edges.
QX_FUNCTION(QxDemoTermin) {
  using qx::lang::Value;
  const Value key = args[0], record = args[3];
  Value texts;
  if (key.isNumber() && key.asInt() == 13 && record.isNumber() && record.asInt() > 0 &&
      qx::lang::tryGetVariable("aDemoTexte", texts) && texts.isArray() &&
      static_cast<std::size_t>(record.asInt()) <= texts.arr().items.size())
    qx::lang::callFunction("QxMsgBox", {Value("Termin: " + texts.arr().items[record.asInt() - 1].text())});
  return Value();
}
