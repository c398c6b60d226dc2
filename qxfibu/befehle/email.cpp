// The e-mail commands: QxMo_EmailGet, QxMo_EmailSend, QxMo_EmailAutoSend,
// QxMo_EmailGetSend and QxMo_IfFileEmailSend.
//
// The queues in aEmail are shared with the mail tasks, each in a thread of
// its own, and with the monitor's load, which moves them into new slots.
// A request is appended under the monitor object's lock
// (oQxMonitor:Gesperrt), the lock the load holds and the mail tasks take to
// remove the first entry; an append therefore never races a removal or a
// reload.
#include "qxfibu/befehle/email.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "qxfibu/befehle/rahmen.h"

namespace qx::fibu::befehle {

namespace {

constexpr std::size_t kWarteschlangen = 5;

std::string iniWert(const Value& ini, const std::string& section, std::string_view key) {
  if (!ini.isArray()) return {};
  const Value v = INIFind(ini, Value(section), key);
  return v.isText() ? v.text() : std::string();
}

Value userDbi() {
  const Value mon = monitorObjekt();
  return mon.isNil() ? Value() : lang::objectGet(mon, "aUserDBI");
}

// The lock test of the fetch and the send: true (and the log line) while
// the window of [EMAIL-SPERRE] is closed.
bool sperreMelden(const std::string& befehl, const std::string& konto) {
  const Value ini = userDbi();
  if (!emailGesperrt(iniWert(ini, "EMAIL-SPERRE", "STARTZEIT"), iniWert(ini, "EMAIL-SPERRE", "ENDZEIT"), timeText()))
    return false;
  aufzeichnen(befehl + ": " + konto + " nicht ausgeführt: Email-Sperre aktiv", 1, false);
  return true;
}

Value eintrag(const std::string& konto, const char* art, Value argumente, double firma) {
  return Value::array({Value(lang::upperText(konto)), Value(art), std::move(argumente), Value(firma)});
}

int einreihen(const std::string& konto, const char* art, Value argumente, double firma) {
  return emailEinreihen(emailPrioritaet(konto), eintrag(konto, art, std::move(argumente), firma)) ? 0 : -1;
}

}  // namespace

bool emailGesperrt(const std::string& start, const std::string& ende, const std::string& now) {
  if (start.empty()) return false;
  if (ende >= start) return start <= now && now <= ende;
  return now >= start || now <= ende;
}

int emailPrioritaet(const std::string& konto) {
  const Value ini = userDbi();
  if (!ini.isArray()) return 1;
  const Value v = INIFindNum(ini, Value(konto), "PRIORITAET");
  const double p = v.isNumber() ? v.asDouble() : 0;
  return p < 1 || p > static_cast<double>(kWarteschlangen) ? 1 : static_cast<int>(p);
}

bool emailEinreihen(int prioritaet, const Value& eintrag) {
  const Value mon = monitorObjekt();
  if (mon.isNil()) return false;
  unterSperre(mon, [&] {
    Value slots = lang::objectGet(mon, "aEmail");
    if (!slots.isArray()) {
      slots = Value::newArray(kWarteschlangen);
      lang::objectSet(mon, "aEmail", slots);
    }
    auto& items = slots.arr().items;
    if (items.size() < static_cast<std::size_t>(prioritaet)) items.resize(prioritaet);
    Value& slot = items[prioritaet - 1];
    // A priority that no command of the file named had no queue: it gets
    // one, so the request waits for its mail task instead of being lost.
    if (!slot.isArray() || slot.arr().items.size() < 3 || !slot.arr().items[1].isArray())
      slot = Value::array({Value(false), Value::newArray(), Value(false)});
    slot.arr().items[1].arr().items.push_back(eintrag);
  });
  return true;
}

}  // namespace qx::fibu::befehle

using qx::lang::Value;
namespace bf = qx::fibu::befehle;

// QxMo_EmailGet(cKonto, [cText], [lEinlesen], [nFirma]): 0.
QX_FUNCTION(QxMo_EmailGet) {
  const std::string konto = bf::textArg(args, 0);
  if (bf::sperreMelden("QxMo_EmailGet", konto)) return Value(0);
  return Value(bf::einreihen(konto, "GET",
                             Value::array({Value(bf::logischArg(args, 2, true)), Value(bf::textArg(args, 1))}),
                             bf::zahlArg(args, 3)));
}

// QxMo_EmailSend(cKonto, [cMaske], [cAbsender], [lEnde], [nFirma]): 0.
QX_FUNCTION(QxMo_EmailSend) {
  const std::string konto = bf::textArg(args, 0);
  const bool ende = bf::logischArg(args, 3, false);
  if (bf::sperreMelden("QxMo_EmailSend", konto)) {
    if (ende) qx::QuitProgram(0);
    return Value(0);
  }
  return Value(bf::einreihen(
      konto, "SEND",
      Value::array({Value(bf::textArg(args, 1, "*.INI")), Value(bf::textArg(args, 2)), Value(ende)}),
      bf::zahlArg(args, 4)));
}

// QxMo_EmailAutoSend(cKonto, cOrdner, cMaske, x4, x5, cPruefDatei, [cLogText], [nZip], [nFirma]): 0.
QX_FUNCTION(QxMo_EmailAutoSend) {
  return Value(bf::einreihen(bf::textArg(args, 0), "AUTO",
                             Value::array({args[1], args[2], args[3], args[4], args[5],
                                           Value(bf::textArg(args, 6)), Value(bf::zahlArg(args, 7))}),
                             bf::zahlArg(args, 8)));
}

// QxMo_EmailGetSend(cKonto, [cText], [cMaske], [nFirma]): "ok".
QX_FUNCTION(QxMo_EmailGetSend) {
  const Value konto(bf::textArg(args, 0));
  const Value firma(bf::zahlArg(args, 3));
  qx::lang::callFunction("QxMo_EmailGet", {konto, Value(bf::textArg(args, 1)), Value(true), firma});
  qx::lang::callFunction("QxMo_EmailSend",
                         {konto, Value(bf::textArg(args, 2, "*.INI")), Value(""), Value(false), firma});
  return Value("ok");
}

// QxMo_IfFileEmailSend(cAuftragsDatei, cKonto, x3, [nFirma]): 0.
QX_FUNCTION(QxMo_IfFileEmailSend) {
  return Value(bf::einreihen(bf::textArg(args, 1), "IFFILE", Value::array({args[0], args[2]}),
                             bf::zahlArg(args, 3)));
}
