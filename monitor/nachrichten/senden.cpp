// The send dialog: QxWait_Send prepares the users table, the group table
// PWGR, the presence list and the form's PRIVATE variables and runs
// QXMO_MSGSEND.MSK; its send button calls QxWait_Send_, which queues one
// message per marked user and ends the form.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

using textutil::rtrim;

// The result of tryGetVariable is ignored on purpose of the return value: a missing variable comes
// back as nil, so callers test the type before using it.
Value variable(const char* name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
std::string variableText(const char* name) {
  const Value v = variable(name);
  return v.isText() ? v.text() : std::string();
}

// Counts from 1 like the runtime's arrays. A non-array, index 0 or an index past the end gives the
// shared nil, so nested lookups need no checks of their own. The reference points into the array
// passed in and is good only while that array lives.
const Value& at(const Value& a, std::size_t i) {
  static const Value nil;
  return a.isArray() && i >= 1 && i <= a.arr().items.size() ? a.arr().items[i - 1] : nil;
}

}  // namespace

void QxWait_Send(const std::string& userIn) {
  const Value gruppen = INIFindArray(variable("CP_TAB_SPERREN"), Value("SACHBEARBEITER"), "GRUPPEN");
  table::KeepArea keep;
  // The form and QxWait_Send_ find the PRIVATE variables below by name, so this scope has to stay
  // open until the form call has returned.
  lang::PrivateScope scope;
  Value aDBF = Value::newArray();
  lang::declarePrivate("aDBF", aDBF);
  lang::declarePrivate("cEMArt", Value("SOFORT"));
  const std::string user = userIn;
  ifopendbf(aDBF, "QXPW", "PW");
  QxWait_OpenDBF(variableText("cp_sbnr"));
  table::WorkArea* pw = table::areaByAlias("PW");
  // False as well when the users table did not open.
  lang::declarePrivate("okDeaktivGR", Value(pw && pw->lastRec() < 30));
  lang::declarePrivate("okAnwesend", Value(false));
  lang::declarePrivate("cAnwesend", Value(""));
  lang::declarePrivate("cSuchWert", Value(""));
  lang::declarePrivate("cNachrichtText", Value(""));
  if (pw && pw->fieldPos("USICHT_JN") > 0 && !lang::variableExists("cpFilKode")) {
    const Value kode = INIFind(INIRead("QXSYSDAT.DBI"), Value("SYSTEM-PARAMETER"), "FILIAL-KODE");
    // Filled with blanks and cut to three characters: "1" becomes "1" and two blanks, "1234"
    // becomes "123". Being PUBLIC it outlives this call, and the next one skips the lookup.
    lang::declarePublic("cpFilKode", Value(((kode.isText() ? kode.text() : std::string()) + "  ").substr(0, 3)));
  }
  ifopendbf(aDBF, "QXSITZUNG", "QXSITZUNG");
  {
    Value nichts;
    std::string anwesend;
    const bool ok = QxADSGetListeAnwesend(nichts, anwesend);
    lang::setVariable("okAnwesend", Value(ok));
    // Without a presence list cAnwesend keeps its empty text and okAnwesend stays false.
    if (ok) lang::setVariable("cAnwesend", Value(anwesend));
  }
  std::string datei = "ZWPWGR";
  const Value bau = Value::array({Value::array({Value("GRUPPE"), Value("C"), Value(1), Value(0)}),
                                  Value::array({Value("GRNAME"), Value("C"), Value(20), Value(0)})});
  table::WorkArea* gr = nullptr;
  if (CreateDBFTemp(datei, std::string("PWGR"), bau) == 0) gr = table::areaByAlias("PWGR");
  if (gr) {
    auto zeile = [&](const std::string& g, const std::string& name) {
      gr->append();
      gr->put("GRUPPE", Value(g));
      gr->put("GRNAME", Value(name));
      gr->unlock();
    };
    if (gruppen.isArray())
      for (const Value& g : gruppen.arr().items) {
        const Value& b = at(g, 1);
        // Group A is left out here in either case, because its row is added after the loop;
        // otherwise it would be listed twice.
        if (!b.isText() || lang::upperText(b.text()) == "A") continue;
        const Value& n = at(g, 2);
        zeile(b.text(), n.isText() ? n.text() : std::string());
      }
    zeile("A", "Administratoren");
  }
  if (!user.empty() && pw) {
    const int feld = pw->fieldPos("SBNR");
    std::string key = user;
    // Both searches compare with the full field, so the key takes its width: "7" in a field of
    // three becomes "7" and two blanks.
    key.resize(feld > 0 ? static_cast<std::size_t>(pw->fields()[static_cast<std::size_t>(feld - 1)].len) : 0, ' ');
    bool gefunden = false;
    if (pw->orderCount() > 0) {
      pw->setOrder(1);
      gefunden = pw->seek(Value(key));
    } else if (feld > 0) {
      // (an installation without the users' index: the same record by a pass)
      for (pw->goTop(); !pw->eof() && !gefunden;) {
        gefunden = pw->get(feld).text() == key;
        // Skips only on a miss, so the area stays on the record found.
        if (!gefunden) pw->skip(1);
      }
    }
    if (!gefunden) pw->goTop();
    if (gr) {
      // Puts the group table on the group of the chosen user; with no matching row it ends at eof.
      const std::string g = pw->eof() ? std::string() : pw->get("GRUPPE").text();
      gr->goTop();
      while (!gr->eof() && gr->get("GRUPPE").text() != g) gr->skip(1);
    }
  } else {
    if (gr) gr->goTop();
    if (pw) pw->goTop();
  }
  if (pw) table::selectArea("PW");
  lang::callFunction("QXPROJEKT", {Value("QXMO_MSGSEND.MSK")});
  // Read back by name, so a list assigned anew while the form ran is the one closed. PWGR was
  // never entered in it and is closed separately.
  Value liste = variable("aDBF");
  ifclosedbfAll(liste);
  closedbf("PWGR");
}

// With nothing marked it returns before setting "ende", so the form is not ended and the user can
// still choose.
int QxWait_Send_() {
  const Value form = variable("oProjekt");
  const Value browser = form.isObject() ? at(lang::objectGet(form, "aBrowser"), 1) : Value();
  const Value marken = browser.isObject() ? lang::objectGet(browser, "aMarkierung") : Value();
  if (!marken.isArray() || marken.arr().items.empty()) {
    lang::callFunction("QxMsgBox", {Value("Kein Empf\x84nger ausgew\x84hlt!")});
    return 0;
  }
  const std::vector<Value> nummern = marken.arr().items;
  for (const Value& nr : nummern) {
    if (!nr.isNumber()) continue;
    // A marked record number that can no longer be reached is passed over; the other recipients
    // still get their message.
    if (QXGOTO("PW", nr.asInt()).text() == "EOF()") continue;
    Nachricht n;
    n.user = rtrim(table::areaByAlias("PW")->get("SBNR").text());
    n.text = variableText("cNachrichtText");
    n.art = variableText("cEMArt");
    // Date, time, sender and name stay empty, so QxWait_writeMsg fills in the current time and the
    // monitor's user.
    QxWait_writeMsg(n);
  }
  lang::objectSet(form, "ende", Value(true));
  return 0;
}

}  // namespace qx::monitor

QX_FUNCTION(QxWait_Send) {
  qx::monitor::QxWait_Send(qx::lang::args::textOr(args[0]));
  return qx::Value();
}

QX_FUNCTION(QxWait_Send_) { return qx::Value(qx::monitor::QxWait_Send_()); }
