// INI texts kept in a table (see ini_dbf.h).
//
// Calls by name: the record lock and the memo chains belong to the record
// folder, above the INI folder.
#include "basics/function/ini/ini_dbf.h"

#include <chrono>
#include <functional>
#include <thread>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "basics/function/ini/ini_memo.h"
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

// The name a text is kept under: the part after the last backslash, upper case.
std::string tableName(std::string_view file, std::string_view name) {
  std::string_view n = name.empty() ? file : name;
  std::size_t p = n.rfind('\\');
  if (p != std::string_view::npos) n = n.substr(p + 1);
  return ini::upper(n);
}

// Seeks the name in order 1 of the area: the name followed by one blank, so
// that only an equal name is found.  A name as long as the key is sought
// as it stands.  The area's controlling order is kept.
bool seekName(table::WorkArea& area, const std::string& name) {
  int previous = area.setOrder(1);
  std::string key = name + " ";
  if (table::NtxIndex* idx = area.index(1)) {
    std::size_t size = static_cast<std::size_t>(idx->keySize());
    if (key.size() > size) key.resize(size);
  }
  bool found = area.seek(Value(key), false);
  area.setOrder(previous);
  return found;
}

// Locks the current record, waiting until it is granted (satzlock); false
// when the clerk ended satzlock's wait (nothing is written then).
bool lockRecord(table::WorkArea& area) {
  if (lang::findFunction("satzlock")) return lang::callFunction("satzlock", {Value("")}).isTrue();
  while (!area.rlock()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return true;
}

// Finds the record of the name or appends it.  Appending is done under a
// file lock after seeking again, so two writers of a new name make one record.
void recordFor(table::WorkArea& area, const std::string& name) {
  if (seekName(area, name)) return;
  while (!area.flock()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!seekName(area, name)) {
    area.append(false);
    area.put("name", Value(name));
    area.flush();
  }
  std::uint32_t recno = area.recno();
  area.unlock();
  area.goTo(recno);
}

Value dbtwrite(const Value& link, std::string_view memoAlias, const std::string& label, const std::string& text) {
  return lang::callFunction("dbtwrite", {link, Value(memoAlias), Value(label), Value(text)});
}

// Stores the text of the locked record in a chain of its own and then
// switches the record's link to it, so that a reader meanwhile finds the
// old text or the new one whole; the old chain is freed afterwards.
void storeText(table::WorkArea& area, std::string_view alias, std::string_view memoAlias, const std::string& n,
               const std::string& text) {
  const std::string label = std::string(alias) + " " + n;
  const Value old = area.get("snrtext");
  area.put("snrtext", dbtwrite(Value(0), memoAlias, label, text));
  area.flush();
  if (old.isNumber() && old.asDouble() > 0) dbtwrite(old, memoAlias, label, "");
}

}  // namespace

Value INIReadDBF(std::string_view file, std::string_view name, std::string_view alias, std::string_view memoAlias) {
  table::KeepArea restore;
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area) return INIRead(file);
  std::string n = tableName(file, name);
  if (!seekName(*area, n)) return INIRead(file);
  Value text = lang::callFunction("DBTRead", {area->get("snrtext"), Value(memoAlias)});
  std::string t = text.isText() ? text.text() : std::string();
  // The stored text always holds line ends; an empty one reads as empty.
  return t.find("\r\n") == std::string::npos ? Value::newArray() : INIRead(t);
}

namespace {

// INIWriteDBF and INIWriteMemoDBF: without the table the file is written,
// waiting for the disk unless it only remembers a preference.
bool writeDBF(const Value& aIni, std::string_view file, std::string_view name, std::string_view alias,
              std::string_view memoAlias, bool preference) {
  table::KeepArea restore;
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area) {
    if (preference)
      INIWriteMemo(aIni, file);
    else
      INIWrite(aIni, file);
    return false;
  }
  std::string n = tableName(file, name);
  table::selectArea(area->number());
  recordFor(*area, n);
  if (!lockRecord(*area)) return false;
  area->put("name", Value(n));
  storeText(*area, alias, memoAlias, n, INIWrite(aIni, file, true).text());
  area->unlock();
  return true;
}

}  // namespace

bool INIWriteDBF(const Value& aIni, std::string_view file, std::string_view name, std::string_view alias,
                 std::string_view memoAlias) {
  return writeDBF(aIni, file, name, alias, memoAlias, false);
}

bool INIWriteMemoDBF(const Value& aIni, std::string_view file, std::string_view name) {
  return writeDBF(aIni, file, name, "INI", "DBTINI", true);
}

Value INIChangeDBF(std::string_view file, const std::function<Value(const Value&)>& change, std::string_view name,
                   std::string_view alias, std::string_view memoAlias) {
  table::KeepArea restore;
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area) {
    Value now = change(INIRead(file));
    INIWrite(now, file);
    return now;
  }
  std::string n = tableName(file, name);
  table::selectArea(area->number());
  recordFor(*area, n);
  if (!lockRecord(*area)) return INIRead(file);
  Value text = lang::callFunction("DBTRead", {area->get("snrtext"), Value(memoAlias)});
  const std::string t = text.isText() ? text.text() : std::string();
  Value now = change(t.find("\r\n") == std::string::npos ? Value::newArray() : INIRead(t));
  area->put("name", Value(n));
  storeText(*area, alias, memoAlias, n, INIWrite(now, file, true).text());
  area->unlock();
  return now;
}

bool INIDelDBF(const Value&, std::string_view file, std::string_view name) {
  table::KeepArea restore;
  table::WorkArea* area = table::areaByAlias("INI");
  if (!area) {
    QxFErase(file);
    return false;
  }
  std::string n = tableName(file, name);
  table::selectArea(area->number());
  if (seekName(*area, n)) {
    if (!lockRecord(*area)) return false;
    area->put("name", Value(" "));
    area->put("snrtext", dbtwrite(area->get("snrtext"), "DBTINI", "INI " + n, ""));
    area->unlock();
  }
  return true;
}

// ---- calls by name -------------------------------------------------------

namespace {
std::string_view textOr(const Value& v, std::string_view dflt) {
  return v.isText() ? std::string_view(v.text()) : dflt;
}
}  // namespace

QX_FUNCTION(INIReadDBF) {
  return INIReadDBF(textOr(args[0], {}), textOr(args[1], {}), textOr(args[2], "INI"), textOr(args[3], "DBTINI"));
}
QX_FUNCTION(INIWriteDBF) {
  return Value(INIWriteDBF(args[0], textOr(args[1], {}), textOr(args[2], {}), textOr(args[3], "INI"),
                           textOr(args[4], "DBTINI")));
}
QX_FUNCTION(INIDelDBF) { return Value(INIDelDBF(args[0], textOr(args[1], {}), textOr(args[2], {}))); }

}  // namespace qx
