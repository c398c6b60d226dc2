#include "basics/function/socket/kommando.h"

#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/param.h"
#include "basics/function/socket/anfrage.h"
#include "basics/function/socket/frame.h"
#include "basics/function/socket/gepackt.h"
#include "basics/function/socket/qxsocket.h"
#include "basics/function/socket/transfer.h"
#include "basics/function/socket/ueberwachung.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/net/tcp.h"

namespace qx::socket {

using lang::Value;

namespace {

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

Value item(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() ? a.arr().items[i] : Value();
}

// The branch exchange's progress display, when one runs.
Value progress() {
  Value p;
  if (lang::tryGetVariable("XP_Progress", p) && p.isObject() && p.object()->var("oThread").isObject()) return p;
  return Value();
}

void progressStep(const Value& p, const std::string& text) {
  if (p.isObject()) lang::objectCall(p, "wechsel", lang::ArgList{Value(0), Value(text)}.args());
}

std::string zwei(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%2d", n);
  return b;
}

// The command list as a list of command arrays.
lang::Values befehle(const Value& x) {
  lang::Values out;
  auto one = [&](const Value& c) {
    if (c.isText()) out.push_back(Value::array({Value("FUNCT"), c}));
    else if (c.isArray() && !c.arr().items.empty()) out.push_back(c);
  };
  if (x.isArray() && !x.arr().items.empty() && x.arr().items[0].isArray()) {
    for (const Value& c : x.arr().items) one(c);
  } else {
    one(x);
  }
  return out;
}

}  // namespace

void TransferFenster::start() {
  if (!Qxfile("QXSOCKET_TRANSFER.MSK") || !lang::findClass("ProjektThread")) return;
  Value start;
  lang::tryGetVariable("CP_START", start);
  lang::ArgList a{Value("QXSOCKET_TRANSFER.MSK"), Value(), Value(), Value(), Value(), start};
  thread = lang::findClass("ProjektThread")->newObject(a.args());
  if (thread.isObject()) lang::objectCall(thread, "start", lang::ArgList{}.args());
}
void TransferFenster::text(const std::string& t, bool ok) {
  if (!thread.isObject()) return;
  std::static_pointer_cast<lang::Thread>(thread.object())->cargo = Value(t);
  if (ok) lang::objectCall(thread, "ok", lang::ArgList{}.args());
}
void TransferFenster::stop() {
  if (thread.isObject()) lang::objectCall(thread, "stop", lang::ArgList{}.args());
  thread = Value();
}

bool QxSocketBefehl(const Value& xBefehl, Value& aReturn, bool okWarten, int nWartezyklus) {
  aReturn = Value::newArray();
  if (nWartezyklus < 1) nWartezyklus = 5;
  QxIfSocket();
  auto server = serverObject();
  if (!server) return false;
  server->setVar("nFehlerStatus", Value(0));
  server->setVar("cFehlerText", Value(std::string()));
  const std::string name = textOf(server->var("cServerName"));
  const long long port = server->var("nPort").isNumber() ? server->var("nPort").asInt() : 0;
  if (lang::args::logicalOr(server->var("deaktivClient"), true)) {
    server->setVar("nFehlerStatus", Value(1));
    server->setVar("cFehlerText", Value("ERROR: Servername " + name));
    return false;
  }
  const Value p = progress();
  progressStep(p, "Socket-Verbindungsaufbau");
  TransferFenster fenster;
  if (okWarten) fenster.start();

  int socket = -1, error = 0;
  for (int n = 1; n <= nWartezyklus; ++n) {
    socket = net::connectTcp(name, static_cast<int>(port), error, 10000);
    if (socket > 0 || nWartezyklus == 1) break;
    lang::sleepHundredths(200);
    if (okWarten)
      fenster.text(zwei(n) + ". Versuch Verbindungsauf Server " + name + (n >= 5 ? " (RESET)" : ""));
    if (n > 1) progressStep(p, zwei(n) + ". Versuch Socket-Verbindungsaufbau");
  }
  if (socket <= 0) {
    Value start;
    lang::tryGetPublic("CP_START", start);
    if (wir() && textutil::upperAscii(textOf(start)).find("SOCKETTEST") == std::string::npos) {
      // On the development installation a local test server is started
      // in its place; the developer ends it himself.
      starteInstanz({"/X=QxSocketServer()"});
      server->setVar("nFehlerStatus", Value(6));
      server->setVar("cFehlerText", Value("Achtung: Manuell beenden nicht vergessen !"));
    } else {
      server->setVar("nFehlerStatus", Value(2));
      server->setVar("cFehlerText", Value("ERROR: " + std::to_string(error) + " (" + name + "/" +
                                          std::to_string(port) + ")" +
                                          (error == net::kErrRefused ? " Server not found !" : "")));
    }
    fenster.stop();
    return false;
  }
  // The connection's owner record: whoever fails first closes it, once.
  lang::ArgList ownerArgs{Value(socket)};
  const Value owner = lang::findClass("CLIENTTHREAD")->newObject(ownerArgs.args());

  const lang::Values list = befehle(xBefehl);
  bool failed = !QxSocket_Send("START", Value(anmeldeText()), socket, {}, nullptr, owner);
  std::string errorText;
  for (std::size_t i = 0; i < list.size() && !failed; ++i) {
    const Value& c = list[i];
    const std::string word = textOf(item(c, 0));
    const Value param = item(c, 1);
    if (okWarten)
      fenster.text(std::to_string(i + 1) + " von " + std::to_string(list.size()) + " " + word + "  " + textOf(param),
                   true);
    progressStep(p, "SoB " + word.substr(0, 10) + " " + textOf(param));
    aReturn.arr().items.push_back(Value("no"));
    Value& entry = aReturn.arr().items.back();
    const std::string e2 = textOf(item(c, 1)), e3 = textOf(item(c, 2));
    if (word == "COPY") {
      if (QxSocket_Copy(e2, e3, socket, errorText, owner)) entry = Value("ok");
      else failed = true;
    } else if (word == "COPYFROM") {
      Value reply;
      if (!QxSocket_Send("COPYFROM", Value("/FVON=" + e2 + "/FNACH=" + e3), socket, "COPY", &reply, owner)) {
        failed = true;
      } else if (GetParameterWertVon(textOf(reply), "/ERROR=").starts_with("1")) {
        entry = Value("noFile");
      } else {
        const std::string a = textOf(reply);
        if (QxSocket_CopyGet(e3, std::atof(GetParameterWertVon(a, "/FSIZE=").c_str()),
                             GetParameterWertVon(a, "/FID="), socket, errorText, owner))
          entry = Value("ok");
        else
          failed = true;
      }
    } else if (word == "COPYZIP") {
      entry = Value(QxSocket_CopyZip("/FVON=" + e2 + "/FNACH=" + e3, socket, errorText, owner));
      failed = !entry.text().starts_with("ok");
    } else if (word == "COPYFROMZIP") {
      entry = Value(QxSocket_CopyZipFromServerFile("/FVON=" + e2 + "/FNACH=" + e3 + "/FZIP=ON/", socket));
      failed = !entry.text().starts_with("ok");
    } else if (word.substr(0, 15) == "DIR_COPYFROMZIP") {
      const std::string options = (word + "  ").substr(16);
      entry = QxSocket_CopyZipFromServerDir(item(c, 1), e3, textOf(item(c, 3)), socket, options);
      failed = !textOf(item(entry, 0)).starts_with("ok");
    } else {
      Value reply;
      if (QxSocket_Send(word, param, socket, "Ret", &reply, owner)) entry = reply;
      else failed = true;
    }
    if (!errorText.empty()) server->setVar("cFehlerText", Value(errorText));
  }
  if (!QxSocket_Send("ENDE", Value(std::string()), socket, {}, nullptr, owner)) failed = true;
  closeConnection(socket, owner);
  fenster.stop();
  if (failed) {
    server->setVar("cFehlerText", Value("ERROR: Kopierfehler "));
    server->setVar("nFehlerStatus", Value(4));
    return false;
  }
  return lang::args::intOr(server->var("nFehlerStatus")) == 0;
}

}  // namespace qx::socket

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(QxSocketBefehl) {
  Value result;
  const bool okWarten = args[2].isLogical() ? args[2].logical() : true;
  const int tries = args[3].isNumber() ? static_cast<int>(args[3].asInt()) : 5;
  const bool r = qx::socket::QxSocketBefehl(args[0], result, okWarten, tries);
  if (args.isByRef(1)) args.ref(1) = result;
  return Value(r);
}
