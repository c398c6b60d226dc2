// The start of the engine's index update: its programs run on the file
// server, through the socket server when this instance is its client on
// another computer, else here.
#include "basics/function/catalogue/katalog.h"
#include "basics/function/fulltext/qfinder.h"
#include "basics/function/fulltext/qfinder_intern.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/socket/kommando.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx {

using namespace qfinder;

namespace {

// One command as the pair {"FUNCT", call}. The socket takes the pairs as they are, while the local
// run evaluates only the second element.
Value befehl(const std::string& text) { return Value::array({Value("FUNCT"), Value(text)}); }

// Does the socket server on another computer run the engine's programs?
bool entfernt() {
  if (!socket::QxIfSocket()) return false;
  auto s = socket::serverObject();
  if (!s) return false;
  const Value server = s->var("cServerName"), client = s->var("cClientName");
  const std::string a = server.isText() ? upper(katalog::trim(server.text())) : std::string();
  const std::string b = client.isText() ? upper(katalog::trim(client.text())) : std::string();
  // Names are compared trimmed and in upper case. If neither is known, both are empty and count as
  // equal, so the programs run here.
  if (a == b) return false;
  return left2(laptop()) != left2(publicText("cQXLaufwerk"));
}

}  // namespace

Value QxQFindUpdateBefehle(std::string_view cServer, std::string_view cRubrik, bool lUpdate) {
  const std::string s(cServer), r(cRubrik);
  const char q = '"';
  Value liste = Value::newArray();
  auto& items = liste.arr().items;
  // A full build first runs qfhtmsrv with the definition file and the rubric, then qfupdate on the
  // text file. An update run needs only the latter.
  if (!lUpdate) {
    items.push_back(befehl("runshell(" + std::string(1, q) + "-console -D" + s + "DATEN\\QF.DEF -T" + r + ".qfnd" + q +
                           "," + q + s + "EXE\\qfhtmsrv.exe" + q + ")"));
    // The pause is a command of its own, so it takes place on the computer that runs the programs,
    // between the two starts.
    items.push_back(befehl("sleep(50)"));
  }
  items.push_back(befehl("runshell(" + std::string(1, q) + s + "DATEN\\" + r + ".txt" + q + "," + q + s +
                         "EXE\\qfupdate.exe" + q + ")"));
  return liste;
}

bool QxQFind_EXE_QfUpdate(std::string_view, std::string_view cRubrik, bool lUpdate) {
  const std::string s = serverLocal();
  const Value liste = QxQFindUpdateBefehle(s, cRubrik, lUpdate);
  trace(Array2Text(liste));
  if (entfernt()) {
    Value antworten;
    if (!socket::QxSocketBefehl(liste, antworten)) {
      auto o = socket::serverObject();
      const Value t = o ? o->var("cFehlerText") : Value();
      // The failure is also appended, with the date and the server's error text, to a log named
      // after the rubric, such as KUNDE.ERROR.LOG.
      strfile(publicText("cp_datum") + " " + (t.isText() ? t.text() : std::string()) + kCrLf,
              netzDaten() + std::string(cRubrik) + ".ERROR.LOG", true);
      return false;
    }
    return true;
  }
  // The commands run in list order and their results are not looked at. True therefore means that
  // they were issued, not that the index is complete.
  for (const Value& b : liste.arr().items) lang::evalCommand(element(b, 2));
  lang::sleepHundredths(50);
  return true;
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxQFind_EXE_QfUpdate) {
  // A third argument that is missing or not logical counts as false and so asks for the full
  // build.
  return Value(qx::QxQFind_EXE_QfUpdate(textOr(args[0]), textOr(args[1]), args[2].isLogical() && args[2].logical()));
}
