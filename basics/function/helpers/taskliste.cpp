// Task list, window front, transfer commands and the update library (see
// taskliste.h).
#include "basics/function/helpers/taskliste.h"

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;

int QxTaskWrite() {
  setPublic("aPublicGeladeneProgramme", Value::newArray());
  return 0;
}

void QxTaskClose() {}

void WinToFront(const Value&) {
  // There is no desktop window manager behind the headless GUI model: no
  // window can be raised here, for objects or anything else.
}

Value QxTransfer_Befehl(std::string_view command, std::string_view rubric) {
  Value list;
  if (!lang::tryGetVariable("aQxTransfer", list) || !list.isArray()) {
    list = Value::newArray();
    lang::setVariable("aQxTransfer", list);
  }
  const Value wanted{std::string(rubric)};
  Value entryObject;
  bool found = false;
  for (const Value& e : list.arr().items) {
    if (e.isArray() && e.arr().items.size() >= 2 && e.arr().items[0].isText() &&
        lang::compareTextsNonExact(e.arr().items[0].text(), wanted.text()) == 0) {
      entryObject = e.arr().items[1];
      found = true;
      break;
    }
  }
  Value current;
  lang::tryGetVariable("oQxTransfer", current);
  if (current.isNumber()) return Value();  // transfers are switched off

  if (current.isNil() || !found) {
    Value ini = publicValue("aINIFirma");
    Value rubrics = ini.isArray() ? iniHooks().find(ini, Value("PARAMETER"), "QXTRANSFER") : Value();
    if (!rubrics.isArray()) {
      lang::setVariable("oQxTransfer", Value(1));
      return Value();
    }
    Value cls = lang::eval("QxTransfer()");
    lang::ArgList newArgs{wanted, rubrics};
    current = lang::objectCall(cls, "new", newArgs);
    lang::setVariable("oQxTransfer", current);
    list.arr().items.push_back(Value::array({wanted, current}));
  } else {
    current = entryObject;
    lang::setVariable("oQxTransfer", current);
  }

  if (command.empty()) return current;
  Value objRubrics = lang::objectGet(current, "aRubrik");
  bool member = false;
  if (objRubrics.isArray()) {
    for (const Value& r : objRubrics.arr().items) {
      if (r.isText() && lang::compareTextsNonExact(r.text(), wanted.text()) == 0) {
        member = true;
        break;
      }
    }
  }
  if (!member) return current;
  lang::ArgList setArgs{wanted};
  lang::objectCall(current, "SetRubrik", setArgs);
  return lang::eval("oQxTransfer:" + std::string(command));
}

int QxUpdate(const Value& arg) {
  // The maker's update library; whether it is there or what it answers is
  // not looked at.
  if (!isLibraryLoaded("QXVYKUPD")) LoadLibraryFile("QXVYKUPD.DLL");
  if (const lang::FunctionEntry* f = lang::findFunction("updm_start", "QXVYKUPD");
      f && lang::upperText(f->module) == "QXVYKUPD") {
    lang::ArgList a{arg};
    lang::callEntry(*f, a);
  }
  return 0;
}

}  // namespace qx

QX_FUNCTION(QxTaskWrite) { return qx::Value(qx::QxTaskWrite()); }
QX_FUNCTION(QxTaskClose) {
  qx::QxTaskClose();
  return qx::Value();
}
QX_FUNCTION(WinToFront) {
  qx::WinToFront(args[0]);
  return qx::Value();
}
QX_FUNCTION(QxTransfer_Befehl) {
  using qx::lang::args::textOr;
  return qx::QxTransfer_Befehl(textOr(args[0]), textOr(args[1]));
}
QX_FUNCTION(QxUpdate) { return qx::Value(qx::QxUpdate(args[0])); }
