// What the rights editors share (see editor_intern.h).
#include "basics/function/rights/editor_intern.h"

#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"

namespace qx::rights {

Value variable(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

std::string variableText(std::string_view name) {
  Value v = variable(name);
  return v.isText() ? v.text() : std::string();
}

long long variableNumber(std::string_view name) {
  Value v = variable(name);
  return v.isNumber() ? v.asInt() : 0;
}

std::string fieldText(table::WorkArea& a, std::string_view field) {
  if (a.fieldPos(field) == 0) return {};
  Value v = a.get(field);
  return v.isText() ? v.text() : std::string();
}

int lastKey() {
  Value k;
  return lang::tryGetVariable("n_lkey", k) && k.isNumber() ? static_cast<int>(k.asInt()) : 0;
}

void setLastKey(int key) {
  if (lang::variableExists("n_lkey"))
    lang::setVariable("n_lkey", Value(key));
  else
    setPublic("n_lkey", Value(key));
}

namespace {

std::string& screenModule() {
  static std::string module;
  return module;
}

}  // namespace

void setScreenModule(std::string module) { screenModule() = std::move(module); }

Value runScreen(std::string_view name, std::initializer_list<Value> args) {
  if (!lang::isFunction(name)) {
    setLastKey(27);
    return {};
  }
  return callPreferred(name, args);
}

Value callPreferred(std::string_view name, std::initializer_list<Value> args) {
  std::vector<Value> values(args);
  std::vector<Value*> slots;
  for (Value& v : values) slots.push_back(&v);
  lang::Args a(slots.data(), slots.size());
  return lang::callFunction(name, a, screenModule());
}

void message(const std::string& text) { lang::callFunction("QxMsgBox", {Value(text)}); }

Value groupList(const Value& table) {
  Value g = rightsValue(table, "SACHBEARBEITER", "GRUPPEN");
  return g.isArray() ? g : Value::newArray();
}

std::string groupEntry(const Value& groups, std::size_t n, std::size_t element) {
  if (!groups.isArray() || n == 0 || n > groups.arr().items.size()) return {};
  const Value& e = groups.arr().items[n - 1];
  if (!e.isArray() || e.arr().items.size() < element) return {};
  const Value& v = e.arr().items[element - 1];
  return v.isText() ? v.text() : std::string();
}

Value writeChangedKeys(const Value& table, const ChangedKeys& keys, bool check) {
  Value nrValue = rightsValue(table, "SACHBEARBEITER", "AKT-SBNR");
  const std::string path = Passw_GetDateiName(nrValue.isText() ? trimmed(nrValue.text()) : std::string(), check);
  RightsFileLock lock(path);
  Value now = readRightsFile(path);
  if (!now.isArray() || now.arr().items.empty()) {
    Passw_DateiWrite(table, check, false);
    return table;
  }
  for (const auto& [section, key] : keys)
    if (std::optional<std::string> raw = rawRightsValue(table, section, key)) INISetOhne(now, section, key, *raw);
  Passw_DateiWrite(now, check, false);
  return now;
}

ScratchRows::ScratchRows(std::size_t rows) {
  table::KeepArea keep;
  table::WorkArea* z = table::areaByAlias("ZWIPOS");
  if (!z) {
    const std::string temp = publicText("cQXTemp");
    if (trimmed(temp).empty()) return;  // no temp folder: no table of its own
    const std::string path = temp + "QXZWIPOS.DBF";
    table::createTable(path, {{"NR", 'N', 5, 0}});
    z = table::useArea(true, "", path, "ZWIPOS", false);
    if (!z) return;
    ownArea_ = z->number();
  }
  while (z->lastRec() < rows && z->append()) {
    if (ownArea_) z->put("NR", Value(static_cast<long long>(z->recno())));
    z->commit();
    z->unlock();
  }
}

ScratchRows::~ScratchRows() {
  if (!ownArea_) return;
  table::KeepArea keep;
  if (table::selectArea(ownArea_)) table::closeArea();
}

bool isAdminGroup(std::string_view group) { return trimmed(group) == "A"; }

}  // namespace qx::rights
