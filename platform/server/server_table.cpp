#include "platform/server/server_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/os/codepage.h"
#include "platform/table/error.h"
#include "platform/table/indexkey.h"

namespace qx::server {


using table::ErrorKind;
using table::fail;
using table::Field;
using table::Structure;

namespace {

constexpr int kMaxFields = 1500;  // the server's 1600 columns, less ours

bool validName(const std::string& n) {
  if (n.empty() || n.size() > 60) return false;
  return std::all_of(n.begin(), n.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

// Commits on commit(); a transaction left without it is rolled back.
// Inside the thread's unit of work it is a unit nested in it (a savepoint:
// its statements commit with the unit).
class Transaction {
 public:
  Transaction(PgConnection& c, const std::string& what) : c_(c), what_(what) {
    if (Unit::active())
      unit_.emplace();
    else
      c_.exec("BEGIN", what_);
  }
  ~Transaction() {
    if (!done_ && !unit_) PQclear(PQexec(c_.raw(), "ROLLBACK"));
  }
  void commit() {
    done_ = true;
    if (unit_) {
      std::string reason;
      if (!unit_->commit(reason)) fail(ErrorKind::Write, what_ + ": " + reason, what_);
      return;
    }
    done_ = false;
    c_.exec("COMMIT", what_);
    done_ = true;
  }

 private:
  PgConnection& c_;
  std::string what_;
  std::optional<Unit> unit_;
  bool done_ = false;
};

// The statement making the index of an order's key column (qx_keyN) of
// the table `name` (quoted: `qname`), under the name the server keeps it by.
std::string orderIndex(const PgConnection& c, const std::string& name, const std::string& qname,
                       const std::string& col) {
  return "CREATE INDEX " + c.identifier(name + "_" + col) + " ON " + qname + " (" + col + ", qx_recno)";
}

std::string sqlType(const table::FieldDef& f) {
  switch (f.type) {
    case 'C': return "varchar(" + std::to_string(f.len) + ")";
    case 'N':
    case 'F': return "numeric(" + std::to_string(f.len) + "," + std::to_string(f.dec) + ")";
    case 'D': return "date";
    case 'L': return "boolean";
    default: return "text";  // M
  }
}

std::string castOf(const table::FieldDef& f) {
  switch (f.type) {
    case 'C': return "::varchar";
    case 'N':
    case 'F': return "::numeric";
    case 'D': return "::date";
    case 'L': return "::boolean";
    default: return "::text";
  }
}

std::string trimmed(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// Is the text of a number as the server gives a numeric of dec decimals
// back: a "-" only before one that is not 0, no "+", no leading zero but
// the one before the point, exactly dec decimals (no point for none)?
bool numberAsStored(const std::string& t, int dec) {
  const bool minus = !t.empty() && t[0] == '-';
  const std::size_t from = minus ? 1 : 0, point = t.find('.', from);
  const std::string whole = t.substr(from, point == std::string::npos ? std::string::npos : point - from);
  const std::string frac = point == std::string::npos ? std::string() : t.substr(point + 1);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return false;
  if (whole.size() > 1 && whole[0] == '0') return false;
  if (dec == 0 ? point != std::string::npos
               : point == std::string::npos || frac.size() != static_cast<std::size_t>(dec) ||
                     frac.find_first_not_of("0123456789") != std::string::npos)
    return false;
  return !(minus && whole == "0" && frac.find_first_not_of('0') == std::string::npos);
}

std::string encodeStructure(const Structure& s) {
  std::string t;
  for (const auto& f : s)
    t += f.name + ";" + f.type + ";" + std::to_string(f.len) + ";" + std::to_string(f.dec) + "\n";
  return t;
}

std::vector<std::string> splitLines(std::string_view t) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < t.size()) {
    std::size_t e = t.find('\n', p);
    if (e == std::string_view::npos) e = t.size();
    out.emplace_back(t.substr(p, e - p));
    p = e + 1;
  }
  return out;
}

std::vector<std::string> splitBy(const std::string& line, char sep, std::size_t parts) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (out.size() + 1 < parts) {
    std::size_t e = line.find(sep, p);
    if (e == std::string::npos) break;
    out.push_back(line.substr(p, e - p));
    p = e + 1;
  }
  out.push_back(line.substr(p));
  return out;
}

std::vector<Field> layout(const Structure& s) {
  std::vector<Field> fields;
  int off = 1;
  for (const auto& d : s) {
    Field f;
    static_cast<table::FieldDef&>(f) = d;
    f.offset = off;
    off += d.len;
    fields.push_back(f);
  }
  return fields;
}

lang::Value compileKey(const std::vector<Field>& fields, const std::string& key, const std::string& table) {
  std::string text = "{|";
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i].name;
  text += "| " + key + "}";
  try {
    return lang::Value(lang::compileBlock(text));
  } catch (const lang::RuntimeError& e) {
    fail(ErrorKind::Argument, "Table " + table + ": the key expression " + key +
                                  " cannot be computed by the server engine (" + e.what() + ")", table);
  }
}

// The fields a key expression names: every identifier of its text matched
// against the field names (ignoring case; a longer one against a name of
// ten letters too, as names are cut there).  Empty (every field) for a key
// whose text could name a field otherwise: a macro (&) or a text literal.
std::vector<bool> fieldsUsed(const std::vector<Field>& fields, const std::string& key) {
  if (key.find_first_of("&'\"[") != std::string::npos) return {};
  std::vector<bool> uses(fields.size(), false);
  auto ident = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
  for (std::size_t p = 0; p < key.size();) {
    if (!ident(key[p])) {
      ++p;
      continue;
    }
    std::size_t e = p;
    while (e < key.size() && ident(key[e])) ++e;
    std::string word = key.substr(p, e - p);
    for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string& n = fields[i].name;
      if (word == n || (n.size() == 10 && word.size() > 10 && word.compare(0, 10, n) == 0)) uses[i] = true;
    }
    p = e;
  }
  return uses;
}

// A key STR(<field>, <width>) of a numeric field without decimals no wider
// than the width: the field's number and the width (0 when the key is of
// another form).
std::pair<std::size_t, int> strFieldKey(std::string_view key, const std::vector<Field>& fields) {
  auto skip = [&](std::size_t i) {
    while (i < key.size() && (key[i] == ' ' || key[i] == '\t')) ++i;
    return i;
  };
  std::size_t i = skip(0);
  if (key.size() - i < 4 || !lang::namesEqual(key.substr(i, 3), "STR")) return {0, 0};
  i = skip(i + 3);
  if (i >= key.size() || key[i] != '(') return {0, 0};
  i = skip(i + 1);
  const std::size_t a = i;
  while (i < key.size() && (std::isalnum(static_cast<unsigned char>(key[i])) || key[i] == '_')) ++i;
  const std::string_view name = key.substr(a, i - a);
  i = skip(i);
  if (name.empty() || i >= key.size() || key[i] != ',') return {0, 0};
  i = skip(i + 1);
  int width = 0;
  const std::size_t d = i;
  while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])) && i - d < 3) width = width * 10 + (key[i++] - '0');
  i = skip(i);
  if (i == d || i >= key.size() || key[i] != ')' || skip(i + 1) != key.size()) return {0, 0};
  for (std::size_t f = 0; f < fields.size(); ++f)
    if (lang::namesEqual(fields[f].name, name)) {
      const Field& x = fields[f];
      if ((x.type != 'N' && x.type != 'F') || x.dec != 0 || x.len > width || width > 64) return {0, 0};
      return {f, width};
    }
  return {0, 0};
}

// Does the field hold a whole number as STR writes it (blanks, a minus
// sign, digits without a leading zero, or a lone 0, right-aligned)?
bool wieStr(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  if (i == b.size()) return false;
  if (b[i] == '-') ++i;
  if (i == b.size() || !std::isdigit(static_cast<unsigned char>(b[i]))) return false;
  if (b[i] == '0') return i + 1 == b.size() && (i == 0 || b[i - 1] == ' ');
  for (; i < b.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The controlling order set for a while, back when the scope ends.
class OrderFor {
 public:
  OrderFor(int& ctl, int order) : ctl_(ctl), was_(std::exchange(ctl, order)) {}
  ~OrderFor() { ctl_ = was_; }
  OrderFor(const OrderFor&) = delete;
  OrderFor& operator=(const OrderFor&) = delete;

 private:
  int& ctl_;
  int was_;
};


}  // namespace

std::int32_t ServerTable::lockKeyOf(const std::string& schema, const std::string& table) {
  const std::string full = schema + "." + table;
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : full) h = (h ^ ch) * 16777619u;
  return static_cast<std::int32_t>(h & 0x7fffffffu);
}

std::string ServerTable::Order::line() const {
  return def.name + "\t" + std::to_string(keySize) + "\t" + std::to_string(keyDec) + "\t" + def.key + "\n";
}

namespace {

// A table made anew or dropped in the unit's transaction: what the
// connection knew of it goes, and every kept read of it.
void forgetTable(PgConnection& c, const std::string& table) {
  c.changed(table);
  if (PgConnection::TableNote* n = c.note(table)) {
    n->description.reset();
    n->count.reset();
    n->appended = false;
    n->absent.clear();
    ++n->writes;
    ++n->moved;
  }
}

}  // namespace

// An order with its key compiled and its key type and size taken from the
// current record (a blank one in a new table).
ServerTable::Order ServerTable::sizedOrder(const OrderDef& od) const {
  const std::string& name = name_;
  Order o;
  o.def = od;
  o.block = compileKey(fields_, od.key, name);
  o.uses = fieldsUsed(fields_, od.key);
  o.charFields = table::characterFieldKey(od.key, fields_);
  std::tie(o.numberField, o.strWidth) = strFieldKey(od.key, fields_);
  lang::Value sample;
  {
    std::vector<lang::Value> vals;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Field& f = fields_[i];
      vals.push_back(f.type == 'M' ? lang::Value::memo(memos_[static_cast<std::size_t>(memoIndex_[i])])
                                   : table::decodeField(f, buf_.data()));
    }
    std::vector<lang::Value*> ptrs;
    for (auto& v : vals) ptrs.push_back(&v);
    lang::Args args(ptrs.data(), ptrs.size());
    try {
      sample = o.block.block()->call(args);
    } catch (const lang::RuntimeError& e) {
      fail(ErrorKind::Argument, "Table " + name + ": the key expression " + od.key +
                                    " cannot be computed by the server engine (" + e.what() + ")", name);
    }
  }
  switch (sample.type()) {
    case lang::Type::Text:
    case lang::Type::Memo: o.keySize = static_cast<int>(sample.text().size()); break;
    case lang::Type::Number:
      o.keySize = sample.width() > 0 ? sample.width() : 10;
      o.keyDec = sample.decimals();
      if (o.keyDec > 0 && o.keySize <= o.keyDec + 1) o.keySize = o.keyDec + 2;
      break;
    case lang::Type::Date: o.keySize = 8; break;
    case lang::Type::Logical: o.keySize = 1; break;
    default:
      fail(ErrorKind::Argument, "Table " + name + ": the key expression " + od.key +
                                    " gives no text, number, date or logical value", name);
  }
  if (o.keySize < 1 || o.keySize > 256)
    fail(ErrorKind::Argument, "Table " + name + ": index key size out of range (" + od.key + ")", name);
  if (od.name.empty() || od.name.find_first_of("\t\n") != std::string::npos || od.key.find('\n') != std::string::npos)
    fail(ErrorKind::Argument, "Table " + name + ": order name or key empty or holding a tab or line break", name);
  return o;
}

void ServerTable::scan(const ScanFn& f) {
  load();
  flush();
  const int savedCtl = ctl_;
  ctl_ = 0;
  withBlocks_ = true;
  ahead_.clear();
  struct Reset {
    ServerTable* t;
    int ctl;
    ~Reset() {
      t->withBlocks_ = false;
      t->ctl_ = ctl;
    }
  } reset{this, savedCtl};
  std::uint32_t from = 0;
  for (;;) {
    auto rows = fetch("qx_recno > $1::integer ORDER BY qx_recno LIMIT 5000", {{std::to_string(from)}});
    if (rows.empty()) break;
    for (Row& r : rows) {
      r.blocks.resize(memos_.size());
      f(r.recno, r.rec, r.memos, r.blocks);
      from = r.recno;
    }
  }
}

int ServerTable::addOrder(const OrderDef& od) {
  refuseInSnapshot("INDEX");
  load();
  flush();
  changing();
  auto same = [&](const Order& o) {
    if (o.def.name.size() != od.name.size()) return false;
    for (std::size_t i = 0; i < od.name.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(o.def.name[i])) != std::toupper(static_cast<unsigned char>(od.name[i])))
        return false;
    return true;
  };
  int n = 0;
  for (std::size_t i = 0; i < orders_.size(); ++i)
    if (same(orders_[i])) n = static_cast<int>(i + 1);
  const bool fresh = n == 0;
  if (fresh) n = static_cast<int>(orders_.size()) + 1;
  // An order kept already under its name and key expression keeps its
  // column and index, its keys only computed anew: a dropped column still
  // counts towards the server's limit of columns a table can ever have
  // had, so a form that makes its order at every opening would use them
  // up one by one.
  const bool wieder = !fresh && orders_[static_cast<std::size_t>(n - 1)].def.key == od.key;
  // The size from the first record, as an index build takes it.
  const std::string savedBuf = buf_;
  const std::vector<std::string> savedMemos = memos_;
  const std::uint32_t savedRecno = recno_;
  const bool savedEof = eof_, savedBof = bof_;
  const int savedCtl = ctl_;
  ctl_ = 0;
  ahead_.clear();
  // (a table made in the unit that nothing went into yet has no record
  // to read: its order is made in one round trip below)
  const bool leer = c_.madeEmpty(qname_) && (fresh || wieder);
  auto first = leer ? std::vector<Row>{} : fetch("true ORDER BY qx_recno LIMIT 1", {});
  if (!first.empty()) {
    buf_ = first.front().rec;
    memos_ = first.front().memos;
  } else {
    buf_ = blank_;
    for (auto& m : memos_) m.clear();
  }
  auto restore = [&] {
    buf_ = savedBuf;
    memos_ = savedMemos;
    recno_ = savedRecno;
    eof_ = savedEof;
    bof_ = savedBof;
    ctl_ = savedCtl;
    ahead_.clear();
  };
  Order o;
  try {
    o = sizedOrder(od);
  } catch (...) {
    restore();
    throw;
  }
  const std::string col = "qx_key" + std::to_string(n);
  const std::string what = "INDEX " + name_ + " " + od.name;
  auto orderList = [&] {
    std::string text;
    for (std::size_t i = 0; i < orders_.size(); ++i)
      text += (static_cast<int>(i + 1) == n ? o : orders_[i]).line();
    if (fresh) text += o.line();
    return text;
  };
  if (leer) {
    // the column, its catalogue entry and its index (put off with the
    // table's others) as one text
    Transaction tx(c_, what);
    std::string sql = "LOCK TABLE " + qname_ + " IN SHARE ROW EXCLUSIVE MODE; ";
    if (fresh)
      sql += "ALTER TABLE " + qname_ + " ADD COLUMN " + col + " bytea; ALTER TABLE " + qname_ + " ALTER COLUMN " + col +
             " SET NOT NULL; ";
    sql += "UPDATE " + cat_ + " SET orders = " + c_.literal(orderList()) + " WHERE tab = " + c_.literal(name_);
    c_.exec(sql, what);
    if (fresh)
      c_.putOffIndex(qname_, orderIndex(c_, name_, qname_, col));
    tx.commit();
    if (PgConnection::TableNote* note = c_.note(qname_)) note->description.reset();
  } else {
    Transaction tx(c_, what);
    // Writers wait while the keys are computed; readers go on.
    c_.exec("LOCK TABLE " + qname_ + " IN SHARE ROW EXCLUSIVE MODE", what);
    if (!wieder) {
      // (an index put off on the column is made before the column goes with it)
      if (!fresh) c_.buildIndexes(qname_);
      if (!fresh) c_.exec("ALTER TABLE " + qname_ + " DROP COLUMN " + col, what);
      c_.exec("ALTER TABLE " + qname_ + " ADD COLUMN " + col + " bytea", what);
    }
    // (the records a block of 10,000 at a time: a period's journal in a
    // statement or two, each block's keys in one UPDATE)
    constexpr int kOrderRows = 10000;
    std::uint32_t from = 0;
    try {
      for (;;) {
        auto rows = fetch("qx_recno > $1::integer ORDER BY qx_recno LIMIT " + std::to_string(kOrderRows),
                          {{std::to_string(from)}});
        if (rows.empty()) break;
        std::string recnos = "{", keys = "{";
        static const char* hex = "0123456789abcdef";
        for (std::size_t i = 0; i < rows.size(); ++i) {
          buf_ = std::move(rows[i].rec);
          memos_ = std::move(rows[i].memos);
          const std::string k = keyOf(o);
          recnos += (i ? "," : "") + std::to_string(rows[i].recno);
          keys += i ? "," : "";
          for (unsigned char ch : k) keys += hex[ch >> 4], keys += hex[ch & 15];
          from = rows[i].recno;
        }
        // (a kept order's rows whose key stays are not written again)
        c_.exec("UPDATE " + qname_ + " SET " + col + " = decode(v.h, 'hex') FROM unnest($1::integer[], $2::text[]) "
                "AS v(r, h) WHERE qx_recno = v.r" + (wieder ? " AND " + col + " IS DISTINCT FROM decode(v.h, 'hex')" : ""),
                {{recnos + "}"}, {keys + "}"}}, what);
      }
    } catch (...) {
      restore();
      throw;
    }
    if (!wieder) {
      c_.exec("ALTER TABLE " + qname_ + " ALTER COLUMN " + col + " SET NOT NULL", what);
      // (a table made in the unit gets the index with its others)
      const std::string index = orderIndex(c_, name_, qname_, col);
      if (c_.madeInUnit(qname_))
        c_.putOffIndex(qname_, index);
      else
        c_.exec(index, what);
    }
    c_.exec("UPDATE " + cat_ + " SET orders = $2 WHERE tab = $1", {{name_}, {orderList()}}, what);
    tx.commit();
    if (PgConnection::TableNote* note = c_.note(qname_)) note->description.reset();
  }
  restore();
  if (fresh)
    orders_.push_back(std::move(o));
  else
    orders_[static_cast<std::size_t>(n - 1)] = std::move(o);
  forgetStatements();
  if (ctl_ && !eof_) key_ = keyOf(orders_[static_cast<std::size_t>(ctl_ - 1)]);
  return n;
}

std::vector<ServerTable::Order> ServerTable::ordersOf(const std::string& text) const {
  std::vector<Order> out;
  for (const std::string& line : splitLines(text)) {
    auto p = splitBy(line, '\t', 4);
    if (p.size() != 4)
      fail(ErrorKind::Corruption, "Table " + name_ + ": damaged order list in the server's catalogue", name_);
    Order o;
    o.def = {p[0], p[3]};
    o.keySize = std::atoi(p[1].c_str());
    o.keyDec = std::atoi(p[2].c_str());
    o.block = compileKey(fields_, o.def.key, name_);
    o.uses = fieldsUsed(fields_, o.def.key);
    o.charFields = table::characterFieldKey(o.def.key, fields_);
    std::tie(o.numberField, o.strWidth) = strFieldKey(o.def.key, fields_);
    out.push_back(std::move(o));
  }
  return out;
}

void ServerTable::forgetStatements() {
  for (auto& byRecord : appendSql_)
    for (auto& byCheck : byRecord)
      for (auto& byLock : byCheck)
        for (std::string& sql : byLock) sql.clear();
  writeSql_.clear();
  cache_ = ReadCache{};
  ownRow_.reset();
  ownWrites_.clear();
}

bool ServerTable::ordersAdded() {
  PgResult r = c_.run("SELECT orders FROM " + cat_ + " WHERE tab = $1", {{name_}}, what("APPEND"));
  if (r.rows() != 1) return false;
  std::vector<Order> now = ordersOf(std::string(r.get(0, 0)));
  if (now.size() <= orders_.size()) return false;
  for (std::size_t i = 0; i < orders_.size(); ++i)
    if (now[i].def.name != orders_[i].def.name || now[i].def.key != orders_[i].def.key) return false;
  orders_ = std::move(now);
  forgetStatements();
  if (PgConnection::TableNote* note = c_.note(qname_)) note->description.reset();
  return true;
}

ServerTable::ServerTable(PgConnection& c, std::string name, std::string schema)
    : c_(c), name_(std::move(name)), schema_(std::move(schema)) {
  qname_ = qualified(c_, schema_, name_);
  cat_ = qualified(c_, schema_, "qx_tables");
}

std::string ServerTable::qualified(const PgConnection& c, const std::string& schema, const std::string& name) {
  return schema.empty() ? c.identifier(name) : c.identifier(schema) + "." + c.identifier(name);
}

ServerTable::~ServerTable() {
  c_.dropHinted(this);
  try {
    flush();
  } catch (...) {
  }
  try {
    unlock();
    // (inside the unit the use lock, with an exclusive open's table lock,
    // stays to the unit's end, for the next open of the table in it)
    if (useLock_ && (!useExclusive_ || tableLock_) && Unit::active() && c_.unitLevelOf() > 0) {
      c_.keepUseLock(lockKey_, useExclusive_);
    } else if (useLock_ && useExclusive_ == tableLock_ && PgConnection::closing()) {
      // (in a run of closes: given up with the others at its end)
      c_.releaseUseAtClosesEnd(lockKey_, useExclusive_);
    } else if (useLock_ && useExclusive_ && tableLock_) {
      releaseUse(c_, lockKey_, true);
    } else {
      if (tableLock_) release("0", false);  // an exclusive open's
      if (useLock_) release("-1", !useExclusive_);
    }
  } catch (...) {
  }
}

bool ServerTable::takeUseLock(bool exclusive) {
  if (useLock_) return useExclusive_ || !exclusive;
  if (exclusive) refuseExclusiveInSnapshot(name_);
  if (Unit::active() && c_.takeUseLock(lockKey_, exclusive)) {
    // (held since the close that kept it: what was read since stays good)
    holdUse(exclusive, false);
    return true;
  }
  if (exclusive) {
    // (the use lock and the table lock in one statement, see open)
    PgResult r = c_.run("SELECT " + useLockQuestion(true, 1), {{lockKey_}}, what("LOCK"));
    if (r.rows() != 1 || r.get(0, 0) != "a") return false;
    holdUse(true, true);
    return true;
  }
  if (!tryLock("-1", !exclusive)) return false;
  useLock_ = true;
  useExclusive_ = exclusive;
  if (exclusive && !flock()) {
    release("-1", false);
    useLock_ = false;
    return false;
  }
  return true;
}

void ServerTable::create(PgConnection& c, const std::string& name, const Structure& s,
                         const std::vector<OrderDef>& orders, const std::string* sampleRecord,
                         const std::vector<std::string>* sampleMemos, const std::string& schema) {
  if (!validName(name))
    fail(ErrorKind::Argument, "Table name " + name + " is not a server table name (letters, digits, _)", name);
  if (s.size() > static_cast<std::size_t>(kMaxFields))
    fail(ErrorKind::Argument, "Table " + name + " has " + std::to_string(s.size()) +
                                  " fields, more than the server takes (" + std::to_string(kMaxFields) + ")",
         name);
  const Structure norm = table::normaliseStructure(s, table::Flavor::DBase3);
  ServerTable t(c, name, schema);
  t.structure_ = norm;
  t.fields_ = layout(norm);
  t.recordLength_ = 1;
  for (const auto& f : t.fields_) t.recordLength_ += f.len;
  t.blank_.assign(static_cast<std::size_t>(t.recordLength_), ' ');
  t.buf_ = t.blank_;
  for (std::size_t i = 0; i < t.fields_.size(); ++i) t.memoIndex_.push_back(-1);
  for (std::size_t i = 0; i < t.fields_.size(); ++i)
    if (t.fields_[i].type == 'M') t.memoIndex_[i] = static_cast<int>(t.memos_.size()), t.memos_.emplace_back();

  // Each order's key type and size from a blank record (or the sample).
  if (sampleRecord && sampleRecord->size() == t.buf_.size()) t.buf_ = *sampleRecord;
  if (sampleMemos && sampleMemos->size() == t.memos_.size()) t.memos_ = *sampleMemos;
  std::string orderText;
  for (const OrderDef& od : orders) orderText += t.sizedOrder(od).line();
  // The table made in one round trip: its statements go as one text (the
  // values quoted in it), in one transaction.
  Transaction tx(c, "CREATE " + name);
  const std::string tab = c.literal(name);
  std::string sql = "CREATE TABLE IF NOT EXISTS " + t.cat_ +
                    " (tab text PRIMARY KEY, structure text NOT NULL, "
                    "orders text NOT NULL, reccount integer NOT NULL DEFAULT 0, changed timestamptz); "
                    // (a catalogue made before the change stamp gets it)
                    "ALTER TABLE " + t.cat_ + " ADD COLUMN IF NOT EXISTS changed timestamptz; "
                    "DROP TABLE IF EXISTS " + t.qname_ + "; DELETE FROM " + t.cat_ + " WHERE tab = " + tab + "; ";
  // Made inside a unit, the table is nobody else's to see before the
  // commit: its indexes, the record number's key among them, wait for its
  // rows (see PgConnection::putOffIndex).
  const bool putOff = Unit::active() && !Snapshot::active();
  sql += "CREATE TABLE " + t.qname_ + " (qx_recno integer " + (putOff ? "NOT NULL" : "PRIMARY KEY") +
         ", qx_deleted boolean NOT NULL DEFAULT false";
  for (const auto& f : norm) sql += ", " + c.identifier(f.name) + " " + sqlType(f);
  for (std::size_t i = 0; i < orders.size(); ++i) sql += ", qx_key" + std::to_string(i + 1) + " bytea NOT NULL";
  // A memo field's bytes in the DBF an upload came from (its block number).
  for (std::size_t i = 0; i < norm.size(); ++i)
    if (norm[i].type == 'M') sql += ", qx_mblk" + std::to_string(i + 1) + " text";
  sql += "); ";
  std::vector<std::string> indexes;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::string k = "qx_key" + std::to_string(i + 1);
    indexes.push_back(orderIndex(c, name, t.qname_, k));
    if (!putOff) sql += indexes.back() + "; ";
  }
  sql += "INSERT INTO " + t.cat_ + " (tab, structure, orders, reccount, changed) VALUES (" + tab + ", " +
         c.literal(encodeStructure(norm)) + ", " + c.literal(orderText) + ", 0, clock_timestamp())";
  c.exec(sql, "CREATE " + name);
  if (putOff) {
    // (the same key as PRIMARY KEY in the table's statement makes, under the same name)
    c.putOffIndex(t.qname_, "ALTER TABLE " + t.qname_ + " ADD PRIMARY KEY (qx_recno)");
    for (std::string& index : indexes) c.putOffIndex(t.qname_, std::move(index));
  }
  tx.commit();
  forgetTable(c, t.qname_);
}

std::optional<ServerTable::Stamp> ServerTable::changeStamp(PgConnection& c, const std::string& name,
                                                           const std::string& schema) {
  if (!validName(name)) return std::nullopt;
  // (read through the row as a whole: a catalogue made before the stamp
  // has no such column)
  PgResult r = c.run("SELECT floor(extract(epoch FROM s))::bigint, date_trunc('minute', s) < date_trunc('minute', "
                     "clock_timestamp()) FROM (SELECT (to_jsonb(t) ->> 'changed')::timestamptz AS s FROM " +
                         qualified(c, schema, "qx_tables") + " t "
                     "WHERE tab = $1) x",
                     {{name}}, "CHANGED " + name);
  if (r.rows() != 1 || r.isNull(0, 0)) return std::nullopt;
  return Stamp{std::strtoll(std::string(r.get(0, 0)).c_str(), nullptr, 10), r.get(0, 1) == "t"};
}

std::optional<std::int64_t> ServerTable::changedAt(PgConnection& c, const std::string& name, const std::string& schema) {
  const auto s = changeStamp(c, name, schema);
  if (!s) return std::nullopt;
  return s->seconds;
}

bool ServerTable::drop(PgConnection& c, const std::string& name, const std::string& schema) {
  if (!validName(name)) return false;
  const std::string cat = qualified(c, schema, "qx_tables");
  Transaction tx(c, "DROP " + name);
  c.exec("CREATE TABLE IF NOT EXISTS " + cat + " (tab text PRIMARY KEY, structure text NOT NULL, "
         "orders text NOT NULL, reccount integer NOT NULL DEFAULT 0, changed timestamptz)",
         "DROP " + name);
  PgResult r = c.exec("DELETE FROM " + cat + " WHERE tab = $1", {{name}}, "DROP " + name);
  c.exec("DROP TABLE IF EXISTS " + qualified(c, schema, name), "DROP " + name);
  tx.commit();
  forgetTable(c, qualified(c, schema, name));
  return r.affected() == 1;
}

std::unique_ptr<ServerTable> ServerTable::open(PgConnection& c, const std::string& name, const std::string& schema,
                                               std::optional<bool> use, bool top) {
  if (!validName(name))
    fail(ErrorKind::Open, "Table name " + name + " is not a server table name (letters, digits, _)", name);
  if (use && *use) refuseExclusiveInSnapshot(name);
  // (a schema named: the catalogue there, else the search path's)
  const std::string catalogue = qualified(c, schema, "qx_tables");
  // (inside a unit or snapshot the description read by an open before)
  const std::string table = qualified(c, schema, name);
  if (const PgConnection::TableNote* n = c.note(table); n && n->description) {
    const PgConnection::TableNote::Description d = *n->description;
    std::unique_ptr<ServerTable> t = opened(c, name, schema, d, top);
    if (use && !t->takeUseLock(*use)) return nullptr;
    return t;
  }
  // The catalogue's presence, the schema (for the lock key) and whether
  // it has the change stamp are asked once per connection; the table's
  // row is read at every open (another program may have made the table
  // anew or given it an order), with the use lock in the same statement.
  const PgConnection::CatalogueNote* known = c.catalogueNote(catalogue);
  const bool noted = known != nullptr;
  if (!known) {
    PgResult cat = c.run("SELECT to_regclass($1::text) IS NOT NULL, COALESCE($2::text, current_schema()), EXISTS (SELECT 1 FROM "
                         "pg_attribute WHERE attrelid = to_regclass($1::text) AND attname = 'changed' AND NOT "
                         "attisdropped)",
                         {{catalogue}, schema.empty() ? PgParam{} : PgParam{schema}}, "OPEN " + name);
    if (cat.rows() != 1 || cat.get(0, 0) != "t")
      fail(ErrorKind::Open, "Table " + name + " does not exist on the database server", name);
    PgConnection::CatalogueNote note;
    note.stamp = cat.get(0, 2) == "t";
    if (!note.stamp) {
      // A catalogue made before the change stamp gets it (a column without
      // a default: no rewrite).  A user who may not change the catalogue
      // works on without it.
      try {
        c.exec("ALTER TABLE " + catalogue + " ADD COLUMN IF NOT EXISTS changed timestamptz", "OPEN " + name);
        note.stamp = true;
      } catch (const table::TableError&) {
      }
    }
    note.schema = cat.isNull(0, 1) ? std::string() : std::string(cat.get(0, 1));
    c.noteCatalogue(catalogue, note);
    known = c.catalogueNote(catalogue);
  }
  PgConnection::TableNote::Description d;
  d.schema = known->schema;
  d.stamp = known->stamp;
  const std::string key = std::to_string(lockKeyOf(d.schema, name));
  // The use lock, when asked for, in the same statement (useLockQuestion:
  // "a" had, "u" refused, exclusive "t" the table lock refused).  A use
  // lock kept from a close in this unit is taken over instead (see
  // keepUseLock).
  const bool kept = use && Unit::active() && c.takeUseLock(key, *use);
  std::string lockColumn;
  if (use && !kept) lockColumn = ", " + useLockQuestion(*use, 2);
  std::vector<PgParam> params{{name}};
  if (!lockColumn.empty()) params.push_back({key});
  PgResult r;
  try {
    r = c.run("SELECT structure, orders" + lockColumn + " FROM " + catalogue + " WHERE tab = $1", params, "OPEN " + name);
  } catch (const table::TableError& e) {
    // (the catalogue gone with its schema: asked again; a server gone is
    // the error it is)
    c.forgetCatalogue(catalogue);
    if (kept) c.keepUseLock(key, *use);
    if (!noted || Unit::active() || e.kind() == ErrorKind::Open || PQstatus(c.raw()) != CONNECTION_OK) throw;
    return open(c, name, schema, use, top);
  }
  if (r.rows() != 1) {
    if (kept) c.keepUseLock(key, *use);
    fail(ErrorKind::Open, "Table " + name + " does not exist on the database server", name);
  }
  const std::string lock = lockColumn.empty() ? "a" : std::string(r.get(0, 2));
  d.structure = std::string(r.get(0, 0));
  d.orders = std::string(r.get(0, 1));
  if (PgConnection::TableNote* n = c.note(table)) n->description = d;
  if (lock != "a") return nullptr;
  std::unique_ptr<ServerTable> t;
  try {
    t = opened(c, name, schema, d, top);
  } catch (...) {
    if (use) {
      // (the lock just had given up again)
      ServerTable::releaseUse(c, key, *use);
    }
    throw;
  }
  if (use) t->holdUse(*use, *use && !kept);
  return t;
}

std::string ServerTable::useLockQuestion(bool exclusive, int param) {
  const std::string k = "$" + std::to_string(param) + "::integer";
  if (!exclusive) return "CASE WHEN pg_try_advisory_lock_shared(" + k + ", -1) THEN 'a' ELSE 'u' END";
  return "CASE WHEN NOT pg_try_advisory_lock(" + k + ", -1) THEN 'u' WHEN pg_try_advisory_lock(" + k +
         ", 0) THEN 'a' WHEN pg_advisory_unlock(" + k + ", -1) THEN 't' ELSE 't' END";
}

void ServerTable::holdUse(bool exclusive, bool freshTableLock) {
  useLock_ = true;
  useExclusive_ = exclusive;
  tableLock_ = exclusive;
  // (as flock: nothing read before a new table lock is kept)
  if (freshTableLock) {
    changing();
    ahead_.clear();
  }
}

void ServerTable::refuseExclusiveInSnapshot(const std::string& name) {
  if (Snapshot::active())
    fail(ErrorKind::Write, "LOCK " + name + ": nothing is written or locked inside a read snapshot", name);
}

void ServerTable::releaseUse(PgConnection& c, const std::string& key, bool exclusive) {
  if (exclusive)
    c.run("SELECT pg_advisory_unlock($1::integer, 0), pg_advisory_unlock($1::integer, -1)", {{key}}, "UNLOCK");
  else
    c.run("SELECT pg_advisory_unlock_shared($1::integer, -1)", {{key}}, "UNLOCK");
}

std::unique_ptr<ServerTable> ServerTable::opened(PgConnection& c, const std::string& name, const std::string& schema,
                                                 const PgConnection::TableNote::Description& d, bool top) {
  std::unique_ptr<ServerTable> t(new ServerTable(c, name, schema));
  t->stamp_ = d.stamp;
  for (const std::string& line : splitLines(d.structure)) {
    auto p = splitBy(line, ';', 4);
    if (p.size() != 4 || p[1].size() != 1)
      fail(ErrorKind::Corruption, "Table " + name + ": damaged structure in the server's catalogue", name);
    t->structure_.push_back({p[0], p[1][0], std::atoi(p[2].c_str()), std::atoi(p[3].c_str())});
  }
  t->fields_ = layout(t->structure_);
  for (const auto& f : t->fields_) t->recordLength_ += f.len;
  t->blank_.assign(static_cast<std::size_t>(t->recordLength_), ' ');
  t->buf_ = t->blank_;
  for (std::size_t i = 0; i < t->fields_.size(); ++i) {
    t->memoIndex_.push_back(-1);
    if (t->fields_[i].type == 'M') t->memoIndex_[i] = static_cast<int>(t->memos_.size()), t->memos_.emplace_back();
  }
  t->orders_ = t->ordersOf(d.orders);
  t->ctl_ = t->orders_.empty() ? 0 : 1;
  // The lock key: a number of the schema and table (FNV-1a), within the
  // positive range of the server's first key.
  t->lockKey_ = std::to_string(lockKeyOf(d.schema, name));
  if (top) t->goTop();
  return t;
}

// The first window of the table read in a unit, kept with its note (see toFirst).
struct ServerTable::OpenRead {
  std::uint64_t transaction = 0, moved = 0;
  std::size_t touched = 0;
  int order = 0;
  bool deleted = false;
  std::vector<Row> rows;
};

// ---- reading

std::string ServerTable::selectList() const {
  std::string s = "qx_recno, qx_deleted";
  for (const auto& f : fields_) {
    const std::string q = c_.identifier(f.name);
    switch (f.type) {
      case 'N':
      case 'F':
      case 'L': s += ", " + q + "::text"; break;
      case 'D': s += ", to_char(" + q + ", 'YYYYMMDD')"; break;
      case 'C': s += ", " + q + "::text"; break;
      default: s += ", " + q;
    }
  }
  if (ctl_) s += ", qx_key" + std::to_string(ctl_);
  if (withBlocks_)
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].type == 'M') s += ", qx_mblk" + std::to_string(i + 1);
  return s;
}

std::string ServerTable::visibleCond() const {
  return lang::threadSettings().deleted ? " AND NOT qx_deleted" : "";
}

PgStatement ServerTable::readStatement(const std::string& whereAndOrder, const std::vector<PgParam>& params) const {
  return {"SELECT " + selectList() + " FROM " + qname_ + " WHERE " + whereAndOrder, params};
}

// Inside a unit the rows read of a table are kept, and the same read
// again is answered from them: the unit sees the table as it found it at
// its first read of those rows, as if its reads had all been made then
// (which is all a read without a lock can rely on; another clerk's write
// may come just after it anyway), but for its own changes.  A record
// locked for writing is read from the server when it is locked (rlock).
// What the unit's transaction locks or writes through this connection
// (any area of the table) is noted with the table: a record locked, or
// written with its keys and deletion mark as they were, drops the kept
// reads that hold it (the next read of it goes to the server, which shows
// the unit's own write); an append, a write that moves a record in an
// order or hides or shows it, the creation lock, the table lock, pack and
// zap drop every kept read (a kept read may lack a record that now
// belongs in it).  The kept rows go with the unit's transaction.
ServerTable::ReadCache* ServerTable::readCache() {
  if (withBlocks_) return nullptr;
  const PgConnection::TableNote* n = c_.note(qname_);
  if (!n) return nullptr;
  if (cache_.transaction != c_.transactionNumber() || cache_.moved != n->moved) {
    cache_ = ReadCache{};
    cache_.transaction = c_.transactionNumber();
    cache_.moved = n->moved;
    cache_.touched = n->touched.size();
    cache_.keyMoves = n->keyMoves.size();
  }
  // (a record moved in an order: the reads that hold it go, and those
  // whose span its new place lies in; a read of unknown span goes too)
  for (; cache_.keyMoves < n->keyMoves.size(); ++cache_.keyMoves) {
    const PgConnection::TableNote::KeyMove& m = n->keyMoves[cache_.keyMoves];
    for (auto it = cache_.reads.begin(); it != cache_.reads.end();) {
      bool drop = std::any_of(it->second.begin(), it->second.end(), [&m](const Row& row) { return row.recno == m.recno; });
      if (!drop) {
        const auto sp = cache_.spans.find(it->first);
        drop = sp == cache_.spans.end() ||
               (!sp->second.numbers &&
                (sp->second.order < 1 || static_cast<std::size_t>(sp->second.order) > m.keys.size() ||
                 sp->second.holds(m.keys[static_cast<std::size_t>(sp->second.order - 1)], m.recno)));
      }
      if (drop) {
        cache_.rows -= it->second.size();
        cache_.spans.erase(it->first);
        it = cache_.reads.erase(it);
      } else {
        ++it;
      }
    }
    for (std::uint64_t o = 0; o <= orders_.size(); ++o) {
      cache_.records.erase((o << 32) | m.recno);
      cache_.walked.erase((o << 32) | m.recno);
    }
  }
  for (; cache_.touched < n->touched.size(); ++cache_.touched) {
    const std::uint32_t r = n->touched[cache_.touched];
    // (this area's own write of the record in place, not touched again
    // since: the kept reads of its order hold the row as the server now
    // has it instead of going)
    const OwnWrite* own = nullptr;
    if (auto w = ownWrites_.find(r); w != ownWrites_.end() && w->second.transaction == c_.transactionNumber() &&
                                     w->second.touchedAt == cache_.touched &&
                                     std::find(n->touched.begin() + static_cast<std::ptrdiff_t>(cache_.touched) + 1,
                                               n->touched.end(), r) == n->touched.end())
      own = &w->second;
    const std::string ownPrefix = own ? std::to_string(own->order) + '\n' : std::string();
    for (auto it = cache_.reads.begin(); it != cache_.reads.end();) {
      auto at = std::find_if(it->second.begin(), it->second.end(), [r](const Row& row) { return row.recno == r; });
      if (at != it->second.end() && own && it->first.compare(0, ownPrefix.size(), ownPrefix) == 0) {
        *at = own->row;
        ++it;
      } else if (at != it->second.end()) {
        cache_.rows -= it->second.size();
        it = cache_.reads.erase(it);
      } else {
        ++it;
      }
    }
    for (std::uint64_t o = 0; o <= orders_.size(); ++o) {
      auto e = cache_.records.find((o << 32) | r);
      if (e != cache_.records.end() && own && o == static_cast<std::uint64_t>(own->order)) e->second = own->row;
      else if (e != cache_.records.end()) cache_.records.erase(e);
      cache_.walked.erase((o << 32) | r);
    }
  }
  return &cache_;
}

std::string ServerTable::cacheKey(const std::string& whereAndOrder, const std::vector<PgParam>& params) const {
  std::string k = std::to_string(ctl_) + '\n' + whereAndOrder;
  for (const PgParam& p : params) {
    k += p.value ? '\x01' : '\x02';
    if (p.value) k += std::to_string(p.value->size()) + ':' + *p.value;
  }
  return k;
}

std::vector<ServerTable::Row> ServerTable::fetch(const std::string& whereAndOrder, const std::vector<PgParam>& params,
                                                const Span* span) {
  std::string key;
  if (ReadCache* rc = readCache()) {
    key = cacheKey(whereAndOrder, params);
    if (auto it = rc->reads.find(key); it != rc->reads.end()) return it->second;
  }
  ++reads_;
  const PgStatement st = unitRead(whereAndOrder, params);
  PgResult r = c_.run(st.sql, st.params, what("READ"), true);
  return rowsRead(r, key.empty() ? cacheKey(whereAndOrder, params) : key, span);
}

// Binary results: the record number as 4 bytes, the mark as one, the key
// as its bytes; every other column is a text.  Inside a unit the count
// comes with the rows, as the same statement saw it, and is kept when the
// unit has none yet (a lock's check of the record against the count, or
// the end's number, then needs no trip).
PgStatement ServerTable::unitRead(const std::string& whereAndOrder, const std::vector<PgParam>& params) const {
  PgStatement st = readStatement(whereAndOrder, params);
  if (Unit::active()) {
    st.sql = "SELECT " + selectList() + ", (SELECT reccount FROM " + cat_ + " WHERE tab = $" +
             std::to_string(st.params.size() + 1) + ")::text FROM " + qname_ + " WHERE " + whereAndOrder;
    st.params.push_back({name_});
  }
  return st;
}

std::vector<ServerTable::Row> ServerTable::rowsRead(const PgResult& r, const std::string& key, const Span* span) {
  std::vector<Row> rows = rowsOf(r, 0);
  countFrom(r);
  keep(key, rows, span);
  return rows;
}

// The count a unit's read brought (see unitRead), kept when none is.
void ServerTable::countFrom(const PgResult& r) {
  int col = static_cast<int>(fields_.size()) + 2 + (ctl_ ? 1 : 0);
  if (withBlocks_)
    for (const Field& f : fields_) col += f.type == 'M' ? 1 : 0;
  if (r.rows() > 0 && PQnfields(r.raw()) > col) {
    PgConnection::TableNote* n = c_.note(qname_);
    if (n && !n->count && !r.isNull(0, col))
      n->count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, col)).c_str(), nullptr, 10));
  }
}

// The seek's read (see seek) of key bytes k in the controlling order.
std::string ServerTable::seekWhere() const {
  const std::string col = "qx_key" + std::to_string(ctl_);
  return col + " >= $1::bytea" + visibleCond() + " ORDER BY " + col + ", qx_recno LIMIT " + std::to_string(kSeekWindow);
}

void ServerTable::keepSeek(const std::string& k, const std::vector<Row>& rows) {
  const std::string key = cacheKey(seekWhere(), {{k, true}});
  if (ReadCache* rc = readCache(); rc && rc->reads.count(key))
    rc->seeks[seekPrefix() + k] = {rows.size() < static_cast<std::size_t>(kSeekWindow), key};
}

std::string ServerTable::seekPrefix() const {
  std::string p = std::to_string(ctl_);
  p += lang::threadSettings().deleted ? "d:" : "a:";
  return p;
}

void ServerTable::refuseInSnapshot(const char* op) const {
  if (Snapshot::active())
    fail(ErrorKind::Write, std::string(op) + " " + name_ + ": nothing is written or locked inside a read snapshot",
         name_);
}

namespace {

// A bytea[] parameter in the server's binary form (dimensions 1, no NULL,
// the element type, the length and lower bound 1, then each element's
// length and bytes; numbers in network order).
PgParam byteaArray(const std::vector<std::string>& items) {
  std::string s;
  auto put = [&s](std::uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    s.append(b, 4);
  };
  put(1);
  put(0);
  put(17);
  put(static_cast<std::uint32_t>(items.size()));
  put(1);
  for (const std::string& i : items) {
    put(static_cast<std::uint32_t>(i.size()));
    s += i;
  }
  return {std::move(s), true};
}

// A 4-byte integer of a binary result (network order).
std::uint32_t binaryInt(std::string_view b) {
  return (std::uint32_t{static_cast<unsigned char>(b[0])} << 24) | (std::uint32_t{static_cast<unsigned char>(b[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(b[2])} << 8) | std::uint32_t{static_cast<unsigned char>(b[3])};
}

}  // namespace

// A hint: each key's seek read queued on the connection as seek would make
// it in that order (those a kept seek answers already and those queued
// are left out); its answer kept as the seek's own would be.  Order 0:
// the record count alone, unless it is known.  Only inside a unit, where
// the reads are kept.  Two keys or more go as one statement, so the
// connection's queue of 64 reads bounds no caller's keys.
void ServerTable::willSeek(int order, const std::vector<lang::Value>& keys) {
  if (!Unit::active() || order < 0 || order > orderCount()) return;
  if (order == 0) {
    const PgConnection::TableNote* n = c_.note(qname_);
    if ((n && n->count) || c_.hinted(this, "count")) return;
    c_.queueRead({this, "count", {"SELECT reccount::text FROM " + cat_ + " WHERE tab = $1", {{name_}}},
                  [this](const PgResult& r) {
                    PgConnection::TableNote* note = c_.note(qname_);
                    if (note && !note->count && r.rows() == 1 && !r.isNull(0, 0))
                      note->count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
                  }});
    return;
  }
  OrderFor in(ctl_, order);
  const PgConnection::TableNote* note = c_.note(qname_);
  std::vector<std::string> todo;
  std::set<std::string> named;
  const std::string where = seekWhere();
  for (const lang::Value& key : keys) {
    const std::string k = seekBytes(orders_[static_cast<std::size_t>(order - 1)], key);
    std::vector<Row> kept;
    const std::string ck = cacheKey(where, {{k, true}});
    const bool absent = note && !note->absent.empty() && note->absent.count(std::string(1, static_cast<char>(order)) + k);
    if (keptSeek(k, kept) || c_.hinted(this, ck) || absent || !named.insert(k).second) continue;
    todo.push_back(k);
  }
  const std::uint64_t transaction = c_.transactionNumber();
  if (todo.size() == 1 || withBlocks_) {
    for (const std::string& k : todo) {
      const std::string ck = cacheKey(where, {{k, true}});
      c_.queueRead({this, ck, unitRead(where, {{k, true}}), [this, order, k, ck, transaction](const PgResult& r) {
                      if (order > orderCount() || c_.transactionNumber() != transaction) return;
                      OrderFor then(ctl_, order);
                      const Span span = seekSpan(k);
                      keepSeek(k, rowsRead(r, ck, &span));
                    }});
    }
    return;
  }
  if (todo.empty()) return;
  // Many keys: their seeks' reads in one statement, each key's rows as its
  // own seek would read them (from the key on in the order, as many as a
  // seek reads), numbered by the key's place, and each kept as that seek's.
  const std::string col = "qx_key" + std::to_string(order);
  PgStatement st{"SELECT t.*, (SELECT reccount FROM " + cat_ + " WHERE tab = $2)::text, u.i::integer FROM "
                 "unnest($1::bytea[]) WITH ORDINALITY AS u(k, i) CROSS JOIN LATERAL (SELECT " + selectList() +
                 " FROM " + qname_ + " WHERE " + col + " >= u.k" + visibleCond() + " ORDER BY " + col +
                 ", qx_recno LIMIT " + std::to_string(kSeekWindow) + ") AS t ORDER BY u.i, t." + col + ", t.qx_recno",
                 {byteaArray(todo), {name_}}};
  std::string key = "seeks " + std::to_string(order);
  for (const std::string& k : todo) key += '\x01' + k;
  c_.queueRead({this, key, std::move(st), [this, order, todo, where, transaction](const PgResult& r) {
                  if (order > orderCount() || c_.transactionNumber() != transaction) return;
                  OrderFor then(ctl_, order);
                  countFrom(r);
                  std::vector<Row> rows = rowsOf(r, 0);
                  const int at = PQnfields(r.raw()) - 1;
                  std::vector<std::vector<Row>> each(todo.size());
                  for (int i = 0; i < r.rows(); ++i) {
                    const std::string_view n = r.get(i, at);
                    if (n.size() != 4) return;
                    const std::size_t place = binaryInt(n);
                    if (place < 1 || place > todo.size()) return;
                    each[place - 1].push_back(std::move(rows[static_cast<std::size_t>(i)]));
                  }
                  for (std::size_t i = 0; i < todo.size(); ++i) {
                    const Span span = seekSpan(todo[i]);
                    keep(cacheKey(where, {{todo[i], true}}), each[i], &span);
                    keepSeek(todo[i], each[i]);
                  }
                }});
}


// A hint: the keys looked up in one statement, each as the range of the
// keys it begins (from the key to the key filled up with 0xFF bytes to
// the order's key size, in which a key lies exactly when it begins with
// the one sought), which answers with the record count and the places of
// the keys found; the others are noted absent with the table, unless the
// table changed through this connection before the answer came.
void ServerTable::willLookUp(int order, const std::vector<lang::Value>& keys) {
  if (!Unit::active() || Snapshot::active() || order < 1 || order > orderCount() || withBlocks_) return;
  // (no note yet: the connection has not joined the unit, and nothing of
  // the table is known)
  const PgConnection::TableNote* n = c_.note(qname_);
  const Order& o = orders_[static_cast<std::size_t>(order - 1)];
  std::vector<std::string> from, to, noted;
  std::set<std::string> asked;
  for (const lang::Value& key : keys) {
    const std::string k = seekBytes(o, key);
    std::string a = std::string(1, static_cast<char>(order)) + k;
    if (k.empty() || (n && n->absent.count(a)) || !asked.insert(a).second) continue;
    from.push_back(k);
    to.push_back(k + std::string(static_cast<std::size_t>(o.keySize) - k.size(), '\xff'));
    noted.push_back(std::move(a));
  }
  if (from.empty()) return;
  const std::string col = "qx_key" + std::to_string(order);
  PgStatement st{"SELECT (SELECT reccount FROM " + cat_ + " WHERE tab = $3)::text, ARRAY(SELECT u.i FROM unnest($1::bytea[], "
                 "$2::bytea[]) WITH ORDINALITY AS u(f, t, i) WHERE EXISTS (SELECT 1 FROM " + qname_ + " WHERE " + col +
                 " BETWEEN u.f AND u.t))::text",
                 {byteaArray(from), byteaArray(to), {name_}}};
  const std::string key = "lookup " + std::to_string(++lookUps_);
  const std::uint64_t transaction = c_.transactionNumber(), writes = n ? n->writes : 0;
  lookUpQueued_ = key;
  lookingUp_ = asked;
  c_.queueRead({this, key, std::move(st), [this, transaction, writes, noted](const PgResult& r) {
                  lookingUp_.clear();
                  PgConnection::TableNote* note = c_.note(qname_);
                  if (!note || c_.transactionNumber() != transaction || note->writes != writes || r.rows() != 1) return;
                  if (!note->count && !r.isNull(0, 0))
                    note->count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
                  // (the places found, from 1, as "{2,5}")
                  std::vector<bool> found(noted.size(), false);
                  const std::string list(r.get(0, 1));
                  for (std::size_t p = 0; p < list.size();) {
                    if (!std::isdigit(static_cast<unsigned char>(list[p]))) {
                      ++p;
                      continue;
                    }
                    std::size_t e = p;
                    while (e < list.size() && std::isdigit(static_cast<unsigned char>(list[e]))) ++e;
                    const std::size_t i = std::strtoul(list.substr(p, e - p).c_str(), nullptr, 10);
                    if (i >= 1 && i <= found.size()) found[i - 1] = true;
                    p = e;
                  }
                  for (std::size_t i = 0; i < noted.size(); ++i)
                    if (!found[i]) note->absent.insert(noted[i]);
                }});
}

void ServerTable::willAppendInUnit() {
  if (!Unit::active() || Snapshot::active() || tableLock_ || c_.hinted(this, "appends")) return;
  if (const PgConnection::TableNote* n = c_.note(qname_); n && n->appended) return;
  const std::uint64_t transaction = c_.transactionNumber();
  c_.queueRead({this, "appends",
                {"SELECT reccount::text FROM " + cat_ + " WHERE tab = $1 AND pg_try_advisory_xact_lock_shared($2::integer, 0) "
                 "FOR UPDATE",
                 {{name_}, {lockKey_}}},
                [this, transaction](const PgResult& r) {
                  PgConnection::TableNote* note = c_.note(qname_);
                  if (!note || note->appended || c_.transactionNumber() != transaction || r.rows() != 1 || r.isNull(0, 0))
                    return;
                  // (the row is the unit's now: no other session's append can move the count)
                  note->count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
                  note->appended = true;
                  note->sharedHeld = true;
                }});
}

bool ServerTable::knownAbsent(const std::string& k) {
  if (!ctl_ || !Unit::active()) return false;
  if (lookingUp_.empty()) {
    const PgConnection::TableNote* n = c_.note(qname_);
    if (!n || n->absent.empty()) return false;
  }
  const std::string a = std::string(1, static_cast<char>(ctl_)) + k;
  if (lookingUp_.count(a)) {
    if (c_.hintsQueued() && c_.hinted(this, lookUpQueued_)) c_.sendHinted();
    else lookingUp_.clear();  // (answered, or never sent)
  }
  const PgConnection::TableNote* n = c_.note(qname_);
  return n && n->absent.count(a) > 0;
}

// Inside a read snapshot nothing kept can grow stale: more is kept, and
// the records of the larger reads (the blocks of a walk) too, so going to
// one of them again costs no trip.
// (the unit's first statement may be this read: the kept reads are
// there once it has been sent)
// Records named beyond what the unit or snapshot keeps at most are read a
// block at a time as the area comes to them (readNamedBlock): the block
// that holds the record gone to, in the order named, replacing the block
// read so before, so that memory stays bounded.
void ServerTable::willRead(const std::vector<std::uint32_t>& records) {
  if (!Unit::active() || withBlocks_) return;
  std::vector<std::uint32_t> todo;
  const ReadCache* kept = readCache();
  std::unordered_set<std::uint32_t> seen;
  for (std::uint32_t n : records)
    if (n >= 1 && n <= 0x7fffffffu &&
        !(kept && (kept->records.count((std::uint64_t(ctl_) << 32) | n) ||
                   kept->walked.count((std::uint64_t(ctl_) << 32) | n))) &&
        seen.insert(n).second)
      todo.push_back(n);
  const std::size_t most = Snapshot::active() ? kSnapshotRows : kCachedRows;
  std::size_t from = 0;
  for (; from < todo.size(); from += kManyRows) {
    const std::size_t to = std::min(todo.size(), from + kManyRows);
    if (kept && kept->rows + (to - from) > most) break;
    std::vector<std::uint32_t> block(todo.begin() + static_cast<std::ptrdiff_t>(from),
                                     todo.begin() + static_cast<std::ptrdiff_t>(to));
    if (!readByNumbers(block)) return;
    kept = readCache();
  }
  named_ = NamedAhead{};
  if (from >= todo.size()) return;
  named_.transaction = c_.transactionNumber();
  named_.order = ctl_;
  named_.names.assign(todo.begin() + static_cast<std::ptrdiff_t>(from), todo.end());
  named_.at.reserve(named_.names.size());
  for (std::size_t i = 0; i < named_.names.size(); ++i) named_.at.emplace_back(named_.names[i], i);
  std::sort(named_.at.begin(), named_.at.end());
}

// The records by number in one statement, kept as the unit's reads; their
// numbers returned in `block` when given.  False when nothing can be kept.
bool ServerTable::readByNumbers(const std::vector<std::uint32_t>& numbers, std::vector<std::uint32_t>* block) {
  std::vector<std::uint32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  ++reads_;
  // (numbers without a gap, such as every record of a table, are read as
  // their range: one walk of the index, not a look-up of each)
  PgStatement st;
  if (sorted.size() > 1 && sorted.back() - sorted.front() + 1 == sorted.size()) {
    st = unitRead("qx_recno BETWEEN $1::integer AND $2::integer",
                  {{std::to_string(sorted.front())}, {std::to_string(sorted.back())}});
  } else {
    std::string list = "{";
    for (std::size_t i = 0; i < sorted.size(); ++i) list += (i ? "," : "") + std::to_string(sorted[i]);
    list += "}";
    st = unitRead("qx_recno = ANY($1::integer[])", {{list}});
  }
  PgResult r = c_.run(st.sql, st.params, what("READ"), true);
  std::vector<Row> rows = rowsOf(r, 0);
  ReadCache* rc = readCache();
  if (!rc) return false;
  rc->rows += rows.size();
  for (Row& row : rows) {
    if (block) block->push_back(row.recno);
    rc->records[(std::uint64_t(ctl_) << 32) | row.recno] = std::move(row);
  }
  return true;
}

// Record n named ahead beyond what is kept at most: the block of the names
// from it on is read (the block read so before dropped from the kept
// records).  False when n is not among them.
bool ServerTable::readNamedBlock(std::uint32_t n) {
  if (named_.names.empty() || named_.transaction != c_.transactionNumber() || named_.order != ctl_) return false;
  const auto it = std::lower_bound(named_.at.begin(), named_.at.end(), std::pair<std::uint32_t, std::size_t>{n, 0});
  if (it == named_.at.end() || it->first != n) return false;
  ReadCache* rc = readCache();
  if (!rc) return false;
  std::size_t dropped = 0;
  for (std::uint32_t r : named_.block) dropped += rc->records.erase((std::uint64_t(ctl_) << 32) | r);
  rc->rows -= std::min(rc->rows, dropped);
  named_.block.clear();
  const std::size_t from = it->second, to = std::min(named_.names.size(), from + kManyRows);
  const std::vector<std::uint32_t> next(named_.names.begin() + static_cast<std::ptrdiff_t>(from),
                                        named_.names.begin() + static_cast<std::ptrdiff_t>(to));
  return readByNumbers(next, &named_.block);
}

bool ServerTable::takeKeptRecord(std::uint32_t n) {
  for (bool named = false;; named = true) {
    if (ReadCache* rc = readCache()) {
      if (auto it = rc->records.find((std::uint64_t(ctl_) << 32) | n); it != rc->records.end()) {
        Row copy = it->second;
        take(std::move(copy));
        return true;
      }
      if (auto it = rc->walked.find((std::uint64_t(ctl_) << 32) | n); it != rc->walked.end()) {
        Row copy = it->second;
        take(std::move(copy));
        return true;
      }
    }
    if (named || !readNamedBlock(n)) return false;
  }
}

void ServerTable::filled() {
  flush();
  c_.exec("ANALYZE " + qname_ + " (qx_recno)", what("ANALYZE"));
}

std::string ServerTable::rowsWriter() {
  flush();
  const PgResult r = c_.exec("SELECT xmin::text FROM " + qname_ + " LIMIT 1", what("WRITER"));
  return r.rows() == 1 ? std::string(r.get(0, 0)) : std::string();
}

bool ServerTable::rowsAllBy(const std::string& writer, std::uint32_t rows) {
  if (writer.empty()) return false;
  flush();
  const PgResult r = c_.exec("SELECT count(*) = $2::bigint AND count(*) FILTER (WHERE xmin::text = $1) = $2::bigint "
                             "FROM " + qname_,
                             {{writer}, {std::to_string(rows)}}, what("WRITER"));
  return r.rows() == 1 && r.get(0, 0) == "t";
}

void ServerTable::keep(const std::string& key, const std::vector<Row>& rows, const Span* span) {
  ReadCache* rc = readCache();
  if (!rc) return;
  const bool snapshot = Snapshot::active();
  const std::size_t most = snapshot ? kSnapshotRows : kCachedRows;
  if (rc->rows + rows.size() > most) return;
  if (rows.size() > static_cast<std::size_t>(kWindow) && !snapshot) return;
  rc->rows += rows.size();
  for (const Row& row : rows) rc->records[(std::uint64_t(ctl_) << 32) | row.recno] = row;
  if (rows.size() > static_cast<std::size_t>(kWindow) || !rc->reads.emplace(key, rows).second) return;
  if (!span) {
    rc->spans.erase(key);
    return;
  }
  // (a read that got all it asked for ends at its last row)
  Span s = *span;
  if (!s.numbers && s.limit && rows.size() >= s.limit) {
    if (s.forward) {
      s.hi = true;
      s.hiKey = rows.back().key;
      s.hiRec = rows.back().recno;
    } else {
      s.lo = true;
      s.loKey = rows.back().key;
      s.loRec = rows.back().recno;
    }
  }
  rc->spans[key] = std::move(s);
}

bool ServerTable::Span::holds(const std::string& k, std::int64_t r) const {
  if (lo && (k < loKey || (k == loKey && r < loRec))) return false;
  if (hi && (hiKey < k || (k == hiKey && hiRec < r))) return false;
  return true;
}

// A seek's read holds every record from its key on (its record number
// from 0: every record of the key), up to its last row.
ServerTable::Span ServerTable::seekSpan(const std::string& k) const {
  Span s = keySpan(ctl_, kSeekWindow, true);
  s.lo = true;
  s.loKey = k;
  return s;
}

// The rows of a result whose columns from `from` on are selectList()'s.
std::vector<ServerTable::Row> ServerTable::rowsOf(const PgResult& r, int from) const {
  std::vector<Row> rows(static_cast<std::size_t>(r.rows()));
  for (int i = 0; i < r.rows(); ++i) {
    Row& row = rows[static_cast<std::size_t>(i)];
    const std::string_view rn = r.get(i, from);
    if (rn.size() != 4) fail(ErrorKind::Corruption, "READ " + name_ + ": unexpected record number from the server", name_);
    row.recno = binaryInt(rn);
    row.rec = blank_;
    const std::string_view del = r.get(i, from + 1);
    row.rec[0] = !del.empty() && del[0] ? table::kDeletedFlag : table::kLiveFlag;
    row.memos.resize(memos_.size());
    for (std::size_t f = 0; f < fields_.size(); ++f) {
      const Field& fd = fields_[f];
      const int col = from + static_cast<int>(f) + 2;
      // (the fields come as texts, each ending in a NUL byte as the client
      // library keeps every value, and a text holds no NUL byte: one call
      // a value.  An empty one is read as a NULL is, but for a logical
      // field, where only a NULL leaves the field blank.)
      const char* text = PQgetvalue(r.raw(), i, col);
      if (!*text && (fd.type != 'L' || r.isNull(i, col))) continue;
      std::string_view v(text);
      char* dst = row.rec.data() + fd.offset;
      const std::size_t len = static_cast<std::size_t>(fd.len);
      switch (fd.type) {
        case 'C': {
          // (a text of ASCII alone is the same in both: no conversion)
          if (std::all_of(v.begin(), v.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
            std::memcpy(dst, v.data(), std::min(len, v.size()));
            break;
          }
          std::string b = os::utf8ToCp850(v);
          std::memcpy(dst, b.data(), std::min(len, b.size()));
          break;
        }
        case 'N':
        case 'F':
          if (v.size() <= len) std::memcpy(dst + (len - v.size()), v.data(), v.size());
          else std::memset(dst, '*', len);
          break;
        case 'D': std::memcpy(dst, v.data(), std::min<std::size_t>(8, v.size())); break;
        case 'L': *dst = v == "true" ? 'T' : 'F'; break;
        case 'M': row.memos[static_cast<std::size_t>(memoIndex_[f])] = os::utf8ToCp850(v); break;
      }
    }
    int col = from + static_cast<int>(fields_.size()) + 2;
    if (ctl_) row.key = std::string(r.get(i, col++));
    if (withBlocks_) {
      row.blocks.resize(memos_.size());
      for (std::size_t m = 0; m < memos_.size(); ++m, ++col)
        if (!r.isNull(i, col)) row.blocks[m] = std::string(r.get(i, col));
    }
  }
  return rows;
}

void ServerTable::take(Row&& r) {
  appended_ = false;
  recno_ = r.recno;
  eofRecno_ = false;
  buf_ = std::move(r.rec);
  memos_ = std::move(r.memos);
  key_ = std::move(r.key);
  eof_ = bof_ = false;
  dirty_ = false;
  taken();
}

// Inside a unit the count read is kept as the rows read are (see
// readCache), and an append of the unit's sets it: from the append to the
// unit's end the catalogue row is the unit's, no other clerk appends.
std::uint32_t ServerTable::lastRec() {
  if (c_.hinted(this, "count")) c_.sendHinted();
  if (const PgConnection::TableNote* n = c_.note(qname_); n && n->count) return *n->count;
  PgResult r = c_.run("SELECT reccount FROM " + cat_ + " WHERE tab = $1", {{name_}}, what("LASTREC"));
  if (r.rows() != 1) fail(ErrorKind::Open, "Table " + name_ + " is gone from the database server", name_);
  const auto count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
  if (PgConnection::TableNote* n = c_.note(qname_)) n->count = count;
  return count;
}

void ServerTable::changing() {
  cache_ = ReadCache{};
  c_.changed(qname_);
  if (PgConnection::TableNote* n = c_.note(qname_)) {
    n->absent.clear();
    n->changing = true;
    ++n->writes;
    ++n->moved;
  }
}

void ServerTable::changingTo(const std::vector<PgParam>& v, std::size_t from) {
  PgConnection::TableNote* n = c_.note(qname_);
  std::set<std::string> absent;
  if (n) absent.swap(n->absent);
  changing();
  if (absent.empty()) return;
  absentBesides(absent, v, from);
  n->absent.swap(absent);
}

void ServerTable::absentBesides(std::set<std::string>& absent, const std::vector<PgParam>& v, std::size_t from) const {
  for (int i = 1; i <= orderCount(); ++i) {
    const std::size_t at = from + keyParam(i);
    const std::optional<std::string>* k = at < v.size() ? &v[at].value : nullptr;
    const std::string o(1, static_cast<char>(i));
    for (auto it = absent.lower_bound(o); it != absent.end() && (*it)[0] == o[0];)
      if (!k || !*k || (*k)->compare(0, it->size() - 1, *it, 1) == 0) it = absent.erase(it);
      else ++it;
  }
}

// A record moved in an order keeps every kept read valid that neither
// holds it nor spans its new place: such a read holds exactly what it
// would hold if read again now (the record was not among its rows before,
// and is not now).  The reads are brought up to date by each area when it
// next looks at them (readCache), as for touched records.  The first
// window of the table's opens goes (it keeps no span).
void ServerTable::movedTo(std::uint32_t r, const std::vector<PgParam>& v) {
  PgConnection::TableNote* n = c_.note(qname_);
  PgConnection::TableNote::KeyMove m{r, {}};
  for (int i = 1; n && i <= orderCount(); ++i) {
    const PgParam& k = v[keyParam(i)];
    if (!k.value) n = nullptr;
    else m.keys.push_back(*k.value);
  }
  if (!n) {
    changingTo(v);
    return;
  }
  c_.changed(qname_);
  absentBesides(n->absent, v, 0);
  n->changing = true;
  ++n->writes;
  n->keyMoves.push_back(std::move(m));
  n->openRead.reset();
}

void ServerTable::touching(std::uint32_t r) {
  c_.changed(qname_);
  if (PgConnection::TableNote* n = c_.note(qname_)) {
    n->changing = true;
    ++n->writes;
    n->touched.push_back(r);
  } else {
    cache_ = ReadCache{};
  }
}

void ServerTable::wrote(const std::vector<PgParam>& params) {
  const bool mark = takenRecno_ == recno_ && takenRec_.size() == buf_.size() && takenRec_[0] == buf_[0];
  bool kept = mark;
  for (int i = 1; kept && i <= static_cast<int>(orders_.size()); ++i) {
    const PgParam& k = params[keyParam(i)];
    kept = k.value && keyOn(orders_[static_cast<std::size_t>(i - 1)], takenRec_.data(), takenMemos_) == *k.value;
  }
  inPlace_ = kept;
  if (kept) touching(recno_);
  else if (mark) movedTo(recno_, params);
  else changingTo(params);
}

// (after keepWritten or keepSent: the row of a write in place noted for
// the area's kept reads, see readCache)
void ServerTable::noteOwnWrite() {
  const PgConnection::TableNote* n = c_.note(qname_);
  if (!ownRow_ || !inPlace_ || !n || n->touched.empty() || n->touched.back() != recno_) return;
  if (!ownWrites_.empty() && ownWrites_.begin()->second.transaction != c_.transactionNumber()) ownWrites_.clear();
  if (ownWrites_.size() >= kCachedRows && !ownWrites_.count(recno_)) return;
  ownWrites_[recno_] = OwnWrite{ownRow_->row, ownRow_->transaction, n->touched.size() - 1, ownRow_->order};
}

void ServerTable::load() const {
  if (!pending_) return;
  auto* self = const_cast<ServerTable*>(this);
  self->pending_ = false;
  if (self->takeOwnRow(recno_)) return;
  if (self->takeKeptRecord(recno_)) return;
  const Span byNumber = numberSpan();
  auto rows = self->fetch("qx_recno = $1::integer", {{std::to_string(recno_)}}, &byNumber);
  if (rows.empty())
    self->goEof();
  else
    self->take(std::move(rows.front()));
}

void ServerTable::taken() {
  pending_ = false;
  takenRecno_ = recno_;
  takenRec_ = buf_;
  takenMemos_ = memos_;
}

void ServerTable::keepWritten(const PgResult& r) {
  ownRow_.reset();
  const PgConnection::TableNote* n = c_.note(qname_);
  if (!n || r.rows() != 1) return;
  std::vector<Row> rows = rowsOf(r, 0);
  ownRow_ = OwnRow{std::move(rows.front()), c_.transactionNumber(), n->writes, ctl_};
  noteOwnWrite();
}

// A write sent ahead returns nothing to keep; the record as the server
// will hold it is the area's buffer when every field of it reads back as
// it stands (a number as the server writes it: no sign of a zero, no
// leading zero or "+", the field's decimals; a logical as T, F or blank).
// Else going to the record again reads it.
void ServerTable::keepSent() {
  ownRow_.reset();
  const PgConnection::TableNote* n = c_.note(qname_);
  if (!n || (buf_[0] != table::kDeletedFlag && buf_[0] != table::kLiveFlag)) return;
  for (const Field& f : fields_) {
    const std::string_view b(buf_.data() + f.offset, static_cast<std::size_t>(f.len));
    const std::string t = trimmed(b);
    switch (f.type) {
      case 'C': break;
      case 'N':
      case 'F':
        // (right-aligned, as a read places it)
        if (!t.empty() && (b.back() == ' ' || !numberAsStored(t, f.dec))) return;
        break;
      case 'D':
        if (!t.empty() && (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos)) return;
        break;
      case 'L':
        if (!(t.empty() || t == "T" || t == "F")) return;
        break;
      default:
        if (b != std::string_view(blank_.data() + f.offset, b.size())) return;
    }
  }
  Row row{recno_, buf_, memos_, key_, {}};
  ownRow_ = OwnRow{std::move(row), c_.transactionNumber(), n->writes, ctl_};
  noteOwnWrite();
}

bool ServerTable::takeOwnRow(std::uint32_t n) {
  if (!ownRow_ || ownRow_->row.recno != n || ownRow_->order != ctl_) return false;
  const PgConnection::TableNote* note = c_.note(qname_);
  if (!note || ownRow_->transaction != c_.transactionNumber() || ownRow_->writes != note->writes) {
    ownRow_.reset();
    return false;
  }
  Row copy = ownRow_->row;
  take(std::move(copy));
  return true;
}

std::uint32_t ServerTable::recno() const {
  if (eofRecno_) {
    // The phantom record after the last: read the count only when asked.
    recno_ = const_cast<ServerTable*>(this)->lastRec() + 1;
    eofRecno_ = false;
  }
  return recno_;
}

void ServerTable::goEof() {
  pending_ = false;
  appended_ = false;
  takenRecno_ = 0;
  eofRecno_ = true;
  buf_ = blank_;
  for (auto& m : memos_) m.clear();
  key_.clear();
  eof_ = true;
  bof_ = false;
  dirty_ = false;
  ahead_.clear();
}

bool ServerTable::takeWindow(std::vector<Row>&& rows, bool forward) {
  ahead_.clear();
  next_.reset();
  if (rows.empty()) return false;
  take(std::move(rows.front()));
  forward_ = forward;
  aheadDeleted_ = lang::threadSettings().deleted;
  for (std::size_t i = 1; i < rows.size(); ++i) ahead_.push_back(std::move(rows[i]));
  return true;
}

// Inside a unit or snapshot the first window of the table in an order, as
// one area read it, serves every area that goes to the top again (each
// open stands there), as long as nothing of this connection moved or
// touched a record of the table since (see readCache).
bool ServerTable::toFirst() {
  ahead_.clear();
  refills_ = 0;
  const bool deleted = lang::threadSettings().deleted;
  PgConnection::TableNote* n = withBlocks_ ? nullptr : c_.note(qname_);
  if (n) {
    if (const auto* o = std::any_cast<OpenRead>(&n->openRead);
        o && o->transaction == c_.transactionNumber() && o->moved == n->moved && o->touched == n->touched.size() &&
        o->order == ctl_ && o->deleted == deleted) {
      std::vector<Row> rows = o->rows;
      keepWalked(rows);
      return takeWindow(std::move(rows), true);
    }
  }
  if (const std::optional<bool> had = takeWalk(deleted)) return *had;
  const std::string ord = ctl_ ? "qx_key" + std::to_string(ctl_) + ", qx_recno" : "qx_recno";
  const Span span = ctl_ ? keySpan(ctl_, kWindow, true) : numberSpan();
  std::vector<Row> first = fetch("true" + visibleCond() + " ORDER BY " + ord + " LIMIT " + std::to_string(kWindow), {}, &span);
  keepWalked(first);
  const bool had = takeWindow(std::move(first), true);
  // (the note there once the read has brought the connection into the unit)
  if (!withBlocks_ && (n = c_.note(qname_))) {
    OpenRead o{c_.transactionNumber(), n->moved, n->touched.size(), ctl_, deleted, {}};
    if (had) {
      o.rows.push_back(Row{recno_, buf_, memos_, key_, {}});
      o.rows.insert(o.rows.end(), ahead_.begin(), ahead_.end());
    }
    n->openRead = std::move(o);
  }
  return had;
}

void ServerTable::willRewrite() {
  if (!Unit::active() || !c_.madeEmpty(qname_)) return;
  c_.exec("ALTER TABLE " + qname_ + " SET (fillfactor = " + std::to_string(kRewriteFill) + ")", what("ROOM"));
}

void ServerTable::appended() {
  appendRun_ = 0;
  if (!Unit::active() || Snapshot::active() || !c_.madeInUnit(qname_)) return;
  flush();
  if (c_.queued(qname_)) c_.flushRows(qname_);
  c_.buildIndexes(qname_);
}

void ServerTable::willWalk(SideReader& side) {
  if (walk_ || withBlocks_) return;
  if (const PgConnection::TableNote* n = c_.note(qname_); n && (n->changing || n->writes)) return;
  const bool deleted = lang::threadSettings().deleted;
  const std::string where = "true" + visibleCond() + " ORDER BY qx_recno LIMIT " + std::to_string(kWalkAhead);
  walk_.emplace();
  walk_->changes = c_.changesOf(qname_);
  walk_->deleted = deleted;
  walk_->rows = side.read(readStatement(where, {}), what("READ AHEAD"));
}

void ServerTable::keepWalk() {
  if (!Unit::active() || withBlocks_ || (!Snapshot::active() && !tableLock_)) return;
  keepWalk_ = c_.transactionNumber();
}

// The rows are kept as the records of the current order, as the unit's
// reads by number are, while the hint holds: in the transaction it was
// given in, and (outside a snapshot) under the area's table lock.
void ServerTable::keepWalked(const std::vector<Row>& rows) {
  if (!keepWalk_ || rows.empty()) return;
  if (keepWalk_ != c_.transactionNumber() || (!Snapshot::active() && !tableLock_)) {
    keepWalk_ = 0;
    return;
  }
  ReadCache* rc = readCache();
  if (!rc) return;
  for (const Row& row : rows) {
    if (rc->walked.size() >= kWalkKept) return;
    rc->walked.emplace((std::uint64_t(ctl_) << 32) | row.recno, row);
  }
}

// (a walk read ahead that no longer holds is dropped: its rows are read
// as without it; so is one whose read failed)
std::optional<bool> ServerTable::takeWalk(bool deleted) {
  if (!walk_) return std::nullopt;
  WalkRead w = std::move(*walk_);
  walk_.reset();
  if (ctl_ != 0 || w.deleted != deleted || w.changes != c_.changesOf(qname_)) return std::nullopt;
  std::vector<Row> rows;
  try {
    const PgResult r = w.rows.get();
    rows = rowsOf(r, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  ++reads_;
  keepWalked(rows);
  const bool had = takeWindow(std::move(rows), true);
  // (the walk goes on after them in the largest windows)
  refills_ = 10;
  return had;
}

bool ServerTable::toLast() {
  ahead_.clear();
  refills_ = 0;
  const std::string ord = ctl_ ? "qx_key" + std::to_string(ctl_) + " DESC, qx_recno DESC" : "qx_recno DESC";
  const Span span = ctl_ ? keySpan(ctl_, kWindow, false) : numberSpan();
  return takeWindow(
      fetch("true" + visibleCond() + " ORDER BY " + ord + " LIMIT " + std::to_string(kWindow), {}, &span), false);
}

std::pair<std::string, std::vector<PgParam>> ServerTable::stepRead(bool forward, const std::string& key,
                                                                   std::uint32_t recno, int window) const {
  std::string where;
  std::vector<PgParam> params;
  const char* cmp = forward ? ">" : "<";
  const char* dir = forward ? "" : " DESC";
  if (ctl_) {
    const std::string k = "qx_key" + std::to_string(ctl_);
    where = "(" + k + ", qx_recno) " + cmp + " ($1::bytea, $2::integer)" + visibleCond() + " ORDER BY " + k + dir +
            ", qx_recno" + dir;
    params = {{key, true}, {std::to_string(recno)}};
  } else {
    where = std::string("qx_recno ") + cmp + " $1::integer" + visibleCond() + " ORDER BY qx_recno" + dir;
    params = {{std::to_string(recno)}};
  }
  return {where + " LIMIT " + std::to_string(window), std::move(params)};
}

// A walk that has gone through two windows by skips, inside a unit or
// snapshot (where the server's answers may wait on the connection), has
// the next window read ahead once it is half through the one it has: the
// server reads and sends those rows while the program works through the
// rest, instead of after it.  A walk that stops before the half costs
// nothing more; one that stops after it, one read the server made for
// nothing.
bool ServerTable::step(bool forward) {
  if (!ahead_.empty() && forward_ == forward && aheadDeleted_ == lang::threadSettings().deleted) {
    Row r = std::move(ahead_.front());
    ahead_.pop_front();
    take(std::move(r));
    if (next_ && !next_->sent && ahead_.size() <= next_->at) sendNextWindow();
    // (what has come of the answer taken meanwhile, so the server goes on sending)
    else if (next_ && next_->sent && !next_->ready && ++popped_ % 256 == 0) c_.takeInput();
    return true;
  }
  // A run of skips in one direction reads ever larger windows.
  if (forward_ != forward) refills_ = 0;
  const int window = std::min(kMaxWindow, kWindow << std::min(refills_, 10));
  ++refills_;
  ahead_.clear();
  const auto [where, params] = stepRead(forward, key_, recno_, window);
  // (the records after the current one in the walk's direction)
  Span span = ctl_ ? keySpan(ctl_, static_cast<std::size_t>(window), forward) : numberSpan();
  if (ctl_ && forward) {
    span.lo = true;
    span.loKey = key_;
    span.loRec = std::int64_t{recno_} + 1;
  } else if (ctl_) {
    span.hi = true;
    span.hiKey = key_;
    span.hiRec = std::int64_t{recno_} - 1;
  }
  std::vector<Row> rows;
  if (!takeNextWindow(where, params, rows)) rows = fetch(where, params, &span);
  keepWalked(rows);
  const bool whole = rows.size() == static_cast<std::size_t>(window);
  const bool had = takeWindow(std::move(rows), forward);
  if (had && whole && refills_ >= 2 && !withBlocks_ && Unit::active()) {
    next_.emplace();
    // (a walk in record order in a read snapshot most often goes through
    // the whole table, as an export reads its work table: its next window
    // is asked for at once, so the server makes it while the program works
    // through all of this one; elsewhere at the half)
    next_->at = ctl_ == 0 && Snapshot::active() ? ahead_.size() : ahead_.size() / 2;
    next_->window = std::min(kMaxWindow, kWindow << std::min(refills_, 10));
    if (const PgConnection::TableNote* note = c_.note(qname_)) next_->writes = note->writes;
  }
  return had;
}

void ServerTable::sendNextWindow() {
  NextWindow& n = *next_;
  n.sent = true;
  const PgConnection::TableNote* note = c_.note(qname_);
  // (a walk that writes the table on its way would find the rows read
  // ahead out of date: it reads each window when it comes to it)
  if (ahead_.empty() || !note || note->writes != n.writes) return;
  const Row& last = ahead_.back();
  const auto [where, params] = stepRead(forward_, last.key, last.recno, n.window);
  n.key = cacheKey(where, params);
  n.id = ++nextIds_;
  n.transaction = c_.transactionNumber();
  n.writes = note->writes;
  const std::uint64_t id = n.id;
  c_.readAhead(this, unitRead(where, params), [this, id](const PgResult& r) {
    if (!next_ || next_->id != id) return;
    next_->rows = rowsOf(r, 0);
    countFrom(r);
    next_->ready = true;
  }, what("READ"));
}

// The window read ahead, when it is this read's and nothing of this
// connection wrote the table since it was sent; its answer waited for
// when it has not come yet.
bool ServerTable::takeNextWindow(const std::string& where, const std::vector<PgParam>& params,
                                 std::vector<Row>& rows) {
  if (!next_ || !next_->sent || next_->key.empty() || next_->key != cacheKey(where, params)) {
    next_.reset();
    return false;
  }
  if (!next_->ready) c_.settle();
  const PgConnection::TableNote* note = c_.note(qname_);
  const bool ok = next_ && next_->ready && note && next_->transaction == c_.transactionNumber() &&
                  next_->writes == note->writes;
  if (ok) {
    rows = std::move(next_->rows);
    ++reads_;
  }
  next_.reset();
  return ok;
}

void ServerTable::goTop() {
  flush();
  if (!toFirst()) {
    goEof();
    bof_ = true;
  }
}

void ServerTable::goBottom() {
  flush();
  if (!toLast()) {
    goEof();
    bof_ = true;
  }
}

void ServerTable::goTo(std::uint32_t n) {
  ahead_.clear();
  refills_ = 0;
  // The record just appended, nothing put into it yet: the buffer holds
  // what the append stored, and as the record is this session's nobody can
  // have changed it since; nothing to read.
  if (appended_ && !dirty_ && !eof_ && n == recno_ && holds(n)) return;
  flush();
  // A record this area wrote in a transaction that has committed is there
  // (no record leaves an open table but by pack or zap, which hold it
  // alone): the area stands on it, and reads it when something of it is
  // read (load), as it is then; nothing of the write is kept for that.
  if (ownRow_ && ownRow_->row.recno == n && ownRow_->order == ctl_ && c_.committed(ownRow_->transaction)) {
    recno_ = n;
    eofRecno_ = false;
    eof_ = bof_ = false;
    dirty_ = false;
    appended_ = false;
    takenRecno_ = 0;
    pending_ = true;
    return;
  }
  // A record this area wrote in the unit's transaction: the server's row
  // lock keeps it as written until the unit ends.
  if (takeOwnRow(n)) return;
  if (takeKeptRecord(n)) return;
  const Span byNumber = numberSpan();
  auto rows = fetch("qx_recno = $1::integer", {{std::to_string(n)}}, &byNumber);
  if (rows.empty())
    goEof();
  else
    take(std::move(rows.front()));
}

void ServerTable::skip(std::int64_t n) {
  load();
  flush();
  if (n == 0) {
    // (the record as the server has it now: nothing kept)
    cache_ = ReadCache{};
    if (!eof_) goTo(recno_);
    return;
  }
  if (n > 0) {
    bof_ = false;
    for (std::int64_t i = 0; i < n && !eof_; ++i) {
      if (!step(true)) {
        goEof();
        break;
      }
    }
    return;
  }
  std::int64_t todo = -n;
  if (eof_) {
    if (!toLast()) {
      goEof();
      bof_ = true;
      return;
    }
    --todo;
  }
  for (std::int64_t i = 0; i < todo; ++i) {
    if (!step(false)) {
      if (!toFirst()) goEof();
      bof_ = true;
      break;
    }
  }
}

// The window ahead holds the rows after the current one in the controlling
// order.  When the current key is below the sought one and a row of the
// window is not, that row is the first with a key from the sought one on:
// every row before it is below.
bool ServerTable::seekInWindow(const std::string& k, bool soft) {
  if (ahead_.empty() || !forward_ || eof_ || aheadDeleted_ != lang::threadSettings().deleted) return false;
  if (!(key_ < k)) return false;
  std::size_t i = 0;
  while (i < ahead_.size() && ahead_[i].key < k) ++i;
  if (i == ahead_.size()) return false;
  const bool hit = ahead_[i].key.compare(0, k.size(), k) == 0;
  if (!hit && !soft) {
    goEof();
    found_ = false;
    return true;
  }
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(i));
  Row r = std::move(ahead_.front());
  ahead_.pop_front();
  take(std::move(r));
  found_ = hit;
  return true;
}

bool ServerTable::seek(const lang::Value& key, bool soft, bool last) {
  flush();
  if (!ctl_) fail(ErrorKind::Argument, "Table " + name_ + ": work area not indexed", name_);
  const Order& o = orders_[static_cast<std::size_t>(ctl_ - 1)];
  std::string k = seekBytes(o, key);
  const std::string col = "qx_key" + std::to_string(ctl_);
  found_ = false;
  refills_ = 0;
  if (!last && seekInWindow(k, soft)) return found_;
  ahead_.clear();
  if (!soft && !last && knownAbsent(k)) {
    goEof();
    return false;
  }
  if (last) {
    std::string hi = k + std::string(static_cast<std::size_t>(o.keySize) - k.size(), '\xFF');
    Span span = keySpan(ctl_, 1, false);
    span.hi = true;
    span.hiKey = hi;
    span.hiRec = std::numeric_limits<std::int64_t>::max();
    auto rows = fetch(col + " <= $1::bytea" + visibleCond() + " ORDER BY " + col + " DESC, qx_recno DESC LIMIT 1",
                      {{hi, true}}, &span);
    if (!rows.empty() && rows.front().key.compare(0, k.size(), k) == 0) {
      take(std::move(rows.front()));
      found_ = true;
      return true;
    }
  }
  // (a read hinted and not sent yet goes now, with the others queued)
  if (c_.hintsQueued() && c_.hinted(this, cacheKey(seekWhere(), {{k, true}}))) c_.sendHinted();
  std::vector<Row> rows;
  if (!keptSeek(k, rows)) {
    const Span span = seekSpan(k);
    rows = fetch(seekWhere(), {{k, true}}, &span);
    // (kept, the read answers the unit's later seeks of keys it covers)
    keepSeek(k, rows);
  }
  if (rows.empty()) {
    goEof();
    return false;
  }
  found_ = rows.front().key.compare(0, k.size(), k) == 0;
  if (!found_ && !soft) {
    goEof();
    return false;
  }
  takeWindow(std::move(rows), true);
  return found_;
}

// A seek's read kept in the unit holds every record from its key on in
// the order, up to its last row (or to the end, when it got fewer rows than
// it asked for): a seek of a key in that span is answered by its rows from
// the first with a key not below the one sought.
bool ServerTable::keptSeek(const std::string& k, std::vector<Row>& rows) {
  ReadCache* rc = readCache();
  if (!rc || rc->seeks.empty()) return false;
  // (the kept seek of the greatest key not above k in this order: the
  // one whose span holds k, if any does; a wider span of a seek further
  // below is not looked for)
  const std::string prefix = seekPrefix();
  auto s = rc->seeks.upper_bound(prefix + k);
  if (s == rc->seeks.begin()) return false;
  --s;
  if (s->first.compare(0, prefix.size(), prefix) != 0) return false;
  auto it = rc->reads.find(s->second.read);
  if (it == rc->reads.end()) return false;
  const std::vector<Row>& kept = it->second;
  std::size_t i = 0;
  while (i < kept.size() && kept[i].key < k) ++i;
  if (i == kept.size() && !s->second.toEnd) return false;
  rows.assign(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.end());
  return true;
}

std::string ServerTable::seekBytes(const Order& o, const lang::Value& key) const {
  return key.isText() ? key.text().substr(0, static_cast<std::size_t>(o.keySize))
                      : table::indexKeyBytes(key, o.keySize, o.keyDec);
}

bool ServerTable::keyBegins(const lang::Value& key) const {
  load();
  if (!ctl_ || eof_) return false;
  const std::string k = seekBytes(orders_[static_cast<std::size_t>(ctl_ - 1)], key);
  return key_.compare(0, k.size(), k) == 0;
}

std::uint64_t ServerTable::keyNo(int n) {
  load();
  if (eof_ || n < 0 || n > static_cast<int>(orders_.size())) return 0;
  flush();
  PgResult r;
  if (n == 0) {
    r = c_.exec("SELECT count(*) FROM " + qname_ + " WHERE qx_recno <= $1::integer" + visibleCond(),
                {{std::to_string(recno_)}}, what("ORDKEYNO"));
  } else {
    const std::string k = "qx_key" + std::to_string(n);
    r = c_.exec("SELECT count(*) FROM " + qname_ + " WHERE (" + k + ", qx_recno) <= ($1::bytea, $2::integer)" +
                    visibleCond(),
                {{keyOf(orders_[static_cast<std::size_t>(n - 1)]), true}, {std::to_string(recno_)}},
                what("ORDKEYNO"));
  }
  return r.rows() ? std::strtoull(std::string(r.get(0, 0)).c_str(), nullptr, 10) : 0;
}

std::uint64_t ServerTable::keyCount() {
  flush();
  PgResult r = c_.exec("SELECT count(*) FROM " + qname_ + " WHERE true" + visibleCond(), what("ORDKEYCOUNT"));
  return r.rows() ? std::strtoull(std::string(r.get(0, 0)).c_str(), nullptr, 10) : 0;
}

void ServerTable::setDeleted(bool deleted) {
  refuseInSnapshot("DELETE");
  load();
  requireRecord(deleted ? "DELETE" : "RECALL");
  buf_[0] = deleted ? table::kDeletedFlag : table::kLiveFlag;
  dirty_ = true;
}

bool ServerTable::holds(std::uint32_t n) const {
  return tableLock_ || std::find(locks_.begin(), locks_.end(), n) != locks_.end();
}

// (the table's shared lock and the record's held by the transaction from
// this area's own write, see TableNote::heldRecords: its kept row is the
// record as it stands)
bool ServerTable::heldByTransaction(std::uint32_t n) const {
  const PgConnection::TableNote* note = Unit::active() && !Snapshot::active() ? c_.note(qname_) : nullptr;
  return note && note->sharedHeld &&
         std::find(note->heldRecords.begin(), note->heldRecords.end(), std::pair<std::uint32_t, const void*>(n, this)) !=
             note->heldRecords.end();
}

// Records whose locks the area has just handed to the transaction (by a
// releasing write sent, or by the queued rows' statement), noted for it
// (with the table's shared lock only); or, `mine` false, a record another
// way locks, which no area's kept row need show any more.
void ServerTable::handedToTransaction(const std::vector<std::uint32_t>& recs, bool mine) {
  PgConnection::TableNote* note = c_.note(qname_);
  if (!note) return;
  for (std::uint32_t n : recs) {
    std::erase_if(note->heldRecords, [n](const auto& h) { return h.first == n; });
    if (mine && note->sharedHeld && Unit::active() && note->heldRecords.size() < kCachedRows)
      note->heldRecords.emplace_back(n, this);
  }
}

int ServerTable::setOrder(int n) {
  load();
  const int old = ctl_;
  if (n < 0 || n > static_cast<int>(orders_.size())) return old;
  flush();
  ctl_ = n;
  ahead_.clear();
  key_ = (ctl_ && !eof_) ? keyOf(orders_[static_cast<std::size_t>(ctl_ - 1)]) : std::string();
  return old;
}

// ---- fields

lang::Value ServerTable::get(int pos) {
  load();
  if (pos < 1 || pos > fieldCount())
    fail(ErrorKind::Argument, "Table " + name_ + ": no field " + std::to_string(pos), name_);
  const Field& f = fields_[static_cast<std::size_t>(pos - 1)];
  if (f.type == 'M') return lang::Value::memo(memos_[static_cast<std::size_t>(memoIndex_[static_cast<std::size_t>(pos - 1)])]);
  return table::decodeField(f, buf_.data());
}

void ServerTable::requireRecord(const char* op) const {
  if (eof_) fail(ErrorKind::Argument, std::string(op) + " " + name_ + ": no record at end of file", name_);
}

void ServerTable::put(int pos, const lang::Value& v) {
  refuseInSnapshot("REPLACE");
  load();
  requireRecord("REPLACE");
  if (pos < 1 || pos > fieldCount())
    fail(ErrorKind::Argument, "Table " + name_ + ": no field " + std::to_string(pos), name_);
  const Field& f = fields_[static_cast<std::size_t>(pos - 1)];
  if (f.type == 'M') {
    if (!v.isText()) fail(ErrorKind::DataType, "Table " + name_ + ": field " + f.name + " takes a text", name_);
    memos_[static_cast<std::size_t>(memoIndex_[static_cast<std::size_t>(pos - 1)])] = v.text();
    dirty_ = true;
    return;
  }
  encodeInto(f, v);
  dirty_ = true;
}

// The value written into its field of buf_; a value the field does not take
// leaves the field as it was and fails.  (The field's old bytes are kept on
// the stack for the usual widths: an append writes every field of every
// row through here.)
void ServerTable::encodeInto(const Field& f, const lang::Value& v) {
  const std::size_t len = static_cast<std::size_t>(f.len);
  char kurz[64];
  std::string lang;
  char* old = kurz;
  if (len > sizeof kurz) {
    lang.resize(len);
    old = lang.data();
  }
  std::memcpy(old, buf_.data() + f.offset, len);
  try {
    table::encodeField(f, buf_.data(), v);
  } catch (const table::TableError& e) {
    std::memcpy(buf_.data() + f.offset, old, len);
    fail(e.kind(), "REPLACE " + name_ + ": field " + f.name + ": " + e.what(), name_);
  }
  if ((f.type == 'N' || f.type == 'F') && std::memchr(buf_.data() + f.offset, '*', len)) {
    std::memcpy(buf_.data() + f.offset, old, len);
    fail(ErrorKind::DataWidth, "Table " + name_ + ": the number does not fit field " + f.name, name_);
  }
}

std::string ServerTable::keyOf(const Order& o) const { return keyOn(o, buf_.data(), memos_); }

std::vector<std::string> ServerTable::keysFor(const char* rec, const std::vector<std::string>& memos) const {
  std::vector<std::string> keys;
  keys.reserve(orders_.size());
  for (const Order& o : orders_) keys.push_back(keyOn(o, rec, memos));
  return keys;
}

std::string ServerTable::keyOn(const Order& o, const char* rec, const std::vector<std::string>& memos) const {
  // (character fields joined: the key is their bytes, as the block joins
  // them, cut or filled with blanks to the key's size as a text key is)
  auto textKey = [&](std::string k) {
    if (o.keySize < 0) return table::indexKeyBytes(lang::Value(std::move(k)), o.keySize, o.keyDec);
    k.resize(static_cast<std::size_t>(o.keySize), ' ');
    return k;
  };
  if (!o.charFields.empty()) {
    std::string k;
    for (const std::size_t i : o.charFields) k.append(rec + fields_[i].offset, static_cast<std::size_t>(fields_[i].len));
    return textKey(std::move(k));
  }
  if (o.strWidth > 0) {
    // (a whole number as STR writes it: the field's bytes right-aligned
    // to the width; any other content, a blank field too, is computed)
    const Field& f = fields_[o.numberField];
    const std::string_view b(rec + f.offset, static_cast<std::size_t>(f.len));
    if (wieStr(b)) {
      std::string k(static_cast<std::size_t>(o.strWidth) - b.size(), ' ');
      k.append(b);
      return textKey(std::move(k));
    }
  }
  std::vector<lang::Value> vals;
  vals.reserve(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (!o.uses.empty() && !o.uses[i])
      vals.emplace_back();  // (a field the key does not name)
    else if (f.type == 'M')
      vals.push_back(lang::Value::memo(memos[static_cast<std::size_t>(memoIndex_[i])]));
    else
      vals.push_back(table::decodeField(f, rec));
  }
  std::vector<lang::Value*> ptrs;
  ptrs.reserve(vals.size());
  for (auto& v : vals) ptrs.push_back(&v);
  lang::Args args(ptrs.data(), ptrs.size());
  try {
    return table::indexKeyBytes(o.block.block()->call(args), o.keySize, o.keyDec);
  } catch (const lang::RuntimeError& e) {
    fail(ErrorKind::Argument, "Table " + name_ + ": the key " + o.def.key + " cannot be computed (" + e.what() + ")",
         name_);
  }
}

// The values of the current record as statement parameters: the deletion
// mark, the fields, the keys.
std::vector<PgParam> ServerTable::valueParams() const {
  std::vector<PgParam> p;
  p.reserve(fields_.size() + orders_.size() + 2);
  p.push_back({std::string(buf_[0] == table::kDeletedFlag ? "true" : "false")});
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    std::string_view b(buf_.data() + f.offset, static_cast<std::size_t>(f.len));
    PgParam q;
    switch (f.type) {
      case 'C':
        if (b.find('\0') != std::string_view::npos)
          fail(ErrorKind::DataType, "Table " + name_ + ": field " + f.name + " holds a NUL byte", name_);
        // (a text of ASCII alone is its own UTF-8: taken as it is)
        if (std::all_of(b.begin(), b.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
          q.value.emplace(b);
        else
          q.value = os::cp850ToUtf8(b);
        break;
      case 'N':
      case 'F':
      case 'D': {
        std::string t = trimmed(b);
        if (!t.empty()) q.value = std::move(t);
        break;
      }
      case 'L':
        if (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y') q.value = "true";
        else if (b[0] == 'F' || b[0] == 'f' || b[0] == 'N' || b[0] == 'n') q.value = "false";
        break;
      default: {
        const std::string& m = memos_[static_cast<std::size_t>(memoIndex_[i])];
        if (m.find('\0') != std::string::npos)
          fail(ErrorKind::DataType, "Table " + name_ + ": memo " + f.name + " holds a NUL byte", name_);
        if (!m.empty()) q.value = os::cp850ToUtf8(m);
      }
    }
    p.push_back(std::move(q));
  }
  for (const Order& o : orders_) p.push_back({keyOf(o), true});
  return p;
}

// ---- changes

// The append: the count raised and the record inserted, all in one
// statement.  record: the new record comes with its lock (a session's
// advisory lock outlives the statement; under the table lock none is
// needed); otherwise no lock is left on it.  checkTable: another session's
// table lock refuses the append (the catalogue's count is not raised and
// nothing is inserted): a record append takes the table's shared lock for
// the session, which its record lock goes with, a filled one only for the
// transaction.  $1 the table's name, then the values as valueParams()
// gives them, then the lock key when the statement uses it.
const std::string& ServerTable::appendSql(bool record, bool checkTable, bool ahead) const {
  std::string& sql = appendSql_[record ? 1 : 0][checkTable ? 1 : 0][tableLock_ ? 1 : 0][ahead ? 1 : 0];
  if (!sql.empty()) return sql;
  std::string cols = "qx_recno, qx_deleted", vals = "c.reccount, $2::boolean";
  int n = 3;
  for (const auto& f : fields_) {
    cols += ", " + c_.identifier(f.name);
    vals += ", $" + std::to_string(n++) + castOf(f);
  }
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    cols += ", qx_key" + std::to_string(i + 1);
    vals += ", $" + std::to_string(n++) + "::bytea";
  }
  const std::string k = "$" + std::to_string(n) + "::integer";
  const char* check = record ? "pg_try_advisory_lock_shared(" : "pg_try_advisory_xact_lock_shared(";
  const std::string returned =
      !record ? "" : tableLock_ ? ", true" : ", pg_try_advisory_lock(" + k + ", qx_recno)";
  const std::string insert = "INSERT INTO " + qname_ + " (" + cols + ") SELECT " + vals + " FROM c RETURNING qx_recno";
  const std::string with =
      std::string("WITH ") + (checkTable ? "l AS MATERIALIZED (SELECT " + std::string(check) + k + ", 0) AS ok), " : "") +
      "c AS (UPDATE " + cat_ + " SET reccount = reccount + 1" + (stamp_ ? ", changed = clock_timestamp()" : "") +
      " WHERE tab = $1" + (checkTable ? " AND (SELECT ok FROM l)" : "") + " RETURNING reccount)";
  // (sent ahead, a record append whose record lock is not had is refused,
  // as one the table lock refuses: see append; a refusal fails there)
  if (ahead && record && !tableLock_)
    sql = failingWhenRefused(with + ", i AS (" + insert + ")",
                             "SELECT qx_recno FROM i WHERE pg_try_advisory_lock(" + k + ", qx_recno)");
  else if (ahead)
    sql = failingWhenRefused(with, insert + returned);
  else
    sql = with + " " + insert + returned;
  return sql;
}

// Sends an append of the record in buf_ and memos_ (see appendSql); the
// area's record before it is back in place when the append is refused or
// fails.
PgResult ServerTable::runAppend(bool record, std::string oldBuf, std::vector<std::string> oldMemos) {
  const bool checkTable = !tableLock_ && !sharedLock_;
  std::vector<PgParam> params;
  auto parameter = [&] {
    params = valueParams();
    params.insert(params.begin(), PgParam{name_});
    if (record ? !tableLock_ : checkTable) params.push_back({lockKey_});
  };
  parameter();
  // (the record before was written at the append's start: nothing pending)
  auto restore = [&] {
    buf_ = std::move(oldBuf);
    memos_ = std::move(oldMemos);
    dirty_ = false;
  };
  PgResult r;
  for (bool again = true;;) {
    try {
      r = c_.run(appendSql(record, checkTable), params, what("APPEND"));
      break;
    } catch (const table::TableError&) {
      if (record && checkTable) dropStrayShared();
      // Another session added an order since this one opened the table:
      // its key column refuses a row without the key.  The orders are
      // read again and the append is sent once more with every key.
      if (std::exchange(again, false) && ordersAdded()) {
        parameter();
        continue;
      }
      restore();
      throw;
    }
  }
  if (r.rows() != 1) {
    restore();
    if (checkTable) {
      PgResult cat = c_.run("SELECT 1 FROM " + cat_ + " WHERE tab = $1", {{name_}}, what("APPEND"));
      if (cat.rows() == 1) fail(ErrorKind::Lock, "APPEND " + name_ + ": the table is locked by another session", name_);
      if (record) dropStrayShared();
    }
    fail(ErrorKind::Write, "APPEND " + name_ + ": the table is gone from the server's catalogue", name_);
  }
  if (record && checkTable) sharedLock_ = true;
  recno_ = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
  // (inside a unit the appends after this one are sent ahead: their
  // statement is prepared with this one's, see append and appendFilled)
  if (Unit::active() && !tableLock_)
    c_.prepare(appendSql(record, record ? false : checkTable, true), static_cast<int>(params.size()), what("APPEND"));
  // (inside a unit the catalogue row is the unit's from here to its end:
  // the new record's number is the count)
  changingTo(params, 1);
  if (PgConnection::TableNote* n = c_.note(qname_)) {
    n->count = recno_;
    n->appended = true;
    // (a filled append checking the table takes its shared lock for the transaction)
    if (!record && checkTable) n->sharedHeld = true;
  }
  eofRecno_ = false;
  eof_ = bof_ = false;
  found_ = false;
  dirty_ = false;
  // (the record's key, as the append stored it; $1 the name comes first)
  key_ = ctl_ ? *params[1 + keyParam(ctl_)].value : std::string();
  taken();
  return r;
}

void ServerTable::append(bool releaseLocks) {
  refuseInSnapshot("APPEND");
  flush();
  PendingBack back{pending_};
  // The new record comes locked, the area's other record locks go (unless
  // kept), as in the NTX engine; another session's table lock refuses the
  // append.
  if (releaseLocks)
    while (!locks_.empty()) runlock(locks_.back());
  ahead_.clear();
  appended_ = false;
  std::string oldBuf = std::exchange(buf_, blank_);
  std::vector<std::string> oldMemos = memos_;
  for (auto& m : memos_) m.clear();
  // Inside a unit that has appended to the table and holds its shared
  // lock (its own, or its transaction's from a releasing write) or the
  // table lock, the catalogue row is the unit's: the record's number is
  // the count's next, and the append is queued with the unit's other
  // appends and writes of the table (see PgConnection::QueuedRows), its
  // values as the area's write of it leaves them.  The record's lock (and
  // the table's shared lock, when the area had none) is taken when the
  // block goes: one no other session can hold but through a lock of a
  // record that was not there; should it not be had, the block is refused
  // and spoils the unit.
  PgConnection::TableNote* n = c_.note(qname_);
  PgConnection::QueuedRows* q = n && n->appended && n->count && (tableLock_ || sharedLock_ || n->sharedHeld)
                                    ? writeQueue()
                                    : nullptr;
  if (q) {
    // (a full block goes before this record, not with it: so the record
    // stays queued until its area has written it and given it up, and its
    // lock is only checked)
    if (q->full()) {
      c_.flushRows(qname_, false);
      q = writeQueue();
    }
    std::vector<PgParam> v;
    try {
      v = valueParams();
    } catch (...) {
      buf_ = std::move(oldBuf);
      memos_ = std::move(oldMemos);
      throw;
    }
    if (!tableLock_ && !sharedLock_) {
      ++q->sharedTakes;
      sharedLock_ = true;
    }
    recno_ = *n->count + 1;
    n->count = recno_;
    key_ = ctl_ ? *v[keyParam(ctl_)].value : std::string();
    changingTo(v);
    q->add(recno_, std::move(v), tableLock_ ? 0 : 1);
    if (!tableLock_) locks_.push_back(recno_);
    wroteInUnit(recno_);
    eofRecno_ = false;
    eof_ = bof_ = false;
    found_ = false;
    dirty_ = false;
    appended_ = true;
    taken();
    return;
  }
  PgResult r = runAppend(true, std::move(oldBuf), std::move(oldMemos));
  if (!tableLock_) {
    if (r.get(0, 1) != "t")
      fail(ErrorKind::Lock, "APPEND " + name_ + ": the new record " + std::to_string(recno_) + " is locked", name_);
    locks_.push_back(recno_);
  }
  wroteInUnit(recno_);
  appended_ = true;
}

std::uint32_t ServerTable::appendFilled(const std::vector<std::pair<int, lang::Value>>& values, bool deleted) {
  return appendMade(
      [&] {
        // (as put checks them, but the record's checks made once for the row)
        for (const auto& [pos, v] : values) {
          if (pos < 1 || pos > fieldCount()) {
            put(pos, v);  // (fails as put fails)
            continue;
          }
          const Field& f = fields_[static_cast<std::size_t>(pos - 1)];
          if (f.type == 'M') put(pos, v);
          else encodeInto(f, v);
        }
      },
      deleted);
}

std::uint32_t ServerTable::appendRecord(const char* rec) {
  return appendMade(
      [&] {
        // A character field's bytes are the value it reads as and writes
        // back: taken as they are.  Every other field (a memo stays blank)
        // is read and written as appendFilled writes its value, so the
        // record is the one a filled append of its values makes.
        // (records announced as stored, appendsAsStored: every field's
        // bytes as they stand)
        for (const Field& f : fields_) {
          if (f.type == 'C' || (asStored_ && f.type != 'M'))
            std::memcpy(buf_.data() + f.offset, rec + f.offset, static_cast<std::size_t>(f.len));
          else if (f.type != 'M') encodeInto(f, table::decodeField(f, rec));
        }
      },
      rec[0] == table::kDeletedFlag);
}

std::uint32_t ServerTable::appendMade(const std::function<void()>& fill, bool deleted) {
  refuseInSnapshot("APPEND");
  flush();
  PendingBack back{pending_};
  ahead_.clear();
  // The record is made here first (every value checked as a put checks
  // it), then sent; a value that does not fit sends nothing.
  std::string oldBuf = std::exchange(buf_, blank_);
  std::vector<std::string> oldMemos = memos_;
  for (auto& m : memos_) m.clear();
  const bool wasEof = std::exchange(eof_, false);
  try {
    fill();
    dirty_ = true;
  } catch (...) {
    buf_ = std::move(oldBuf);
    memos_ = std::move(oldMemos);
    eof_ = wasEof;
    dirty_ = false;
    throw;
  }
  eof_ = wasEof;
  if (deleted) buf_[0] = table::kDeletedFlag;
  // Inside a unit that has appended to the table the catalogue row and
  // the table's shared lock are the unit's until its end: the record's
  // number is the count's next, and nothing can refuse the append.  It is
  // queued on the connection with its number and goes with the others in
  // blocks (see PgConnection::QueuedRows): a run of appends costs a round
  // trip a block, and the count moves once.
  PgConnection::TableNote* n = c_.note(qname_);
  if (n && n->appended && n->count && (tableLock_ || sharedLock_ || n->sharedHeld)) {
    std::vector<PgParam> row;
    try {
      row = valueParams();
    } catch (...) {
      buf_ = std::move(oldBuf);
      memos_ = std::move(oldMemos);
      dirty_ = false;
      throw;
    }
    const std::uint32_t next = *n->count + 1;
    key_ = ctl_ ? *row[keyParam(ctl_)].value : std::string();
    PgConnection::QueuedRows& q = c_.queuedRows(qname_, [this] { return rowQueue(); });
    changingTo(row);
    q.add(next, std::move(row));
    // (a run of appends announced: a table made in the unit sends its
    // COPY a part at a time, see willAppend)
    const bool part = appendRun_ > 0 && q.copies && q.inserts.size() >= PgConnection::kCopyPartRows;
    if (appendRun_ > 0) --appendRun_;
    const bool full = q.full() || part;
    recno_ = next;
    n->count = recno_;
    eofRecno_ = false;
    eof_ = bof_ = false;
    found_ = false;
    dirty_ = false;
    appended_ = false;
    taken();
    if (full) c_.flushRows(qname_, false);
    return recno_;
  }
  runAppend(false, std::move(oldBuf), std::move(oldMemos));
  appended_ = false;
  return recno_;
}

// The statements of the rows this table queues inside a unit: every
// column an array (the record number first, then the values as
// valueParams gives them, sent in the server's binary form: the values as
// texts, the keys as their bytes); the count set with the
// change stamp.
PgConnection::QueuedRows ServerTable::rowQueue() const {
  PgConnection::QueuedRows q;
  q.table = qname_;
  q.name = name_;
  q.what = what("APPEND");
  q.lockKey = lockKey_;
  std::string cols = "qx_recno, qx_deleted", vals = "v.c0, v.c1::boolean", arrays = "$1::integer[], $2::text[]",
              names = "c0, c1";
  q.setColumns = {"qx_deleted"};
  q.setCasts = {"::boolean"};
  q.setArrays = {"::text[]"};
  int n = 2;
  for (const auto& f : fields_) {
    const std::string c = "c" + std::to_string(n);
    cols += ", " + c_.identifier(f.name);
    vals += ", v." + c + castOf(f);
    q.setColumns.push_back(c_.identifier(f.name));
    q.setCasts.push_back(castOf(f));
    q.setArrays.push_back("::text[]");
    arrays += ", $" + std::to_string(++n) + "::text[]";
    names += ", " + c;
  }
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    const std::string c = "c" + std::to_string(n);
    cols += ", qx_key" + std::to_string(i + 1);
    vals += ", v." + c;
    q.setColumns.push_back("qx_key" + std::to_string(i + 1));
    q.setCasts.emplace_back();
    q.setArrays.push_back("::bytea[]");
    arrays += ", $" + std::to_string(++n) + "::bytea[]";
    names += ", " + c;
  }
  const std::string from = " FROM unnest(" + arrays + ") AS v(" + names + ")";
  q.insert = "INSERT INTO " + qname_ + " (" + cols + ") SELECT " + vals + from;
  q.columns = cols;
  q.copies = c_.madeInUnit(qname_);
  q.count = "UPDATE " + cat_ + " SET reccount = $COUNT::integer" + (stamp_ ? ", changed = clock_timestamp()" : "") +
            " WHERE tab = $NAME";
  if (stamp_)
    q.stamp = "UPDATE " + cat_ + " SET changed = clock_timestamp() WHERE tab = $NAME AND (changed IS NULL OR changed < "
              "date_trunc('minute', clock_timestamp()))";
  return q;
}

// Inside a unit (not a read snapshot) a table's appends and writes are
// queued on the connection (see PgConnection::QueuedRows); nullptr where
// they go at once.
PgConnection::QueuedRows* ServerTable::writeQueue() {
  if (!Unit::active() || Snapshot::active() || withBlocks_ || !c_.note(qname_)) return nullptr;
  return &c_.queuedRows(qname_, [this] { return rowQueue(); });
}

// The write of the current record queued (see flush and unlock), the
// area's record as after a write.
void ServerTable::queueWrite(PgConnection::QueuedRows& q) {
  std::vector<PgParam> v = valueParams();
  std::vector<bool> changed = changedValues(v);
  // (as wrote: the kept reads of the record go, and those its new place
  // lies in when it moved in an order; all of them when its mark changed)
  bool moved = false;
  for (int i = 1; !changed.empty() && !moved && i <= static_cast<int>(orders_.size()); ++i) moved = changed[keyParam(i)];
  inPlace_ = !changed.empty() && !changed[0] && !moved;
  if (changed.empty() || changed[0]) changingTo(v);
  else if (moved) movedTo(recno_, v);
  else touching(recno_);
  // (a record written as it was is not written, and holds no row lock)
  if (changed.empty() || std::find(changed.begin(), changed.end(), true) != changed.end()) wroteInUnit(recno_);
  q.write(recno_, v, std::move(changed));
  written(v);
  keepSent();
}

// Which of the values (valueParams' v) differ from the record as the
// server holds it: the buffer as it was taken (read, or written last by
// this area) compared field by field, each key with the key of the taken
// record; empty when the record the area stands on was not taken as it
// is (every value is then written).
std::vector<bool> ServerTable::changedValues(const std::vector<PgParam>& v) const {
  if (takenRecno_ != recno_ || takenRec_.size() != buf_.size() || takenMemos_.size() != memos_.size()) return {};
  std::vector<bool> c(v.size(), false);
  c[0] = takenRec_[0] != buf_[0];
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (memoIndex_[i] >= 0) {
      const std::size_t m = static_cast<std::size_t>(memoIndex_[i]);
      c[i + 1] = memos_[m] != takenMemos_[m];
    } else {
      c[i + 1] = buf_.compare(f.offset, static_cast<std::size_t>(f.len), takenRec_, f.offset,
                              static_cast<std::size_t>(f.len)) != 0;
    }
  }
  for (int i = 1; i <= static_cast<int>(orders_.size()); ++i) {
    const PgParam& k = v[keyParam(i)];
    c[keyParam(i)] = !k.value || keyOn(orders_[static_cast<std::size_t>(i - 1)], takenRec_.data(), takenMemos_) != *k.value;
  }
  return c;
}

// The area gives up these record locks (and its shared table lock when
// shared) with the records' appends or writes queued: the record locks of
// queued appends not taken yet are not taken (the block only checks that
// no other session holds them), the session's locks of queued writes are
// handed over to the transaction when the block goes (held to the commit,
// so no clerk reads a record before its write is in).  The records
// returned are those the queue holds nothing of: they are given up now;
// so is the shared lock (sharedNow) when none was left to the block.
std::vector<std::uint32_t> ServerTable::queueRelease(PgConnection::QueuedRows& q, const std::vector<std::uint32_t>& recs,
                                                     bool shared, bool& sharedNow) {
  // (given: the records whose session locks go to the transaction)
  std::vector<std::uint32_t> now, given;
  bool handed = false;
  for (std::uint32_t r : recs) {
    if (auto it = q.insertAt.find(r); it != q.insertAt.end() && q.inserts[it->second].lock == 1) {
      q.inserts[it->second].lock = 2;
      handed = true;
    } else if (q.holds(r)) {
      q.releases.push_back(r);
      given.push_back(r);
      handed = true;
    } else {
      now.push_back(r);
    }
  }
  sharedNow = false;
  if (shared) {
    if (q.sharedTakes > 0) --q.sharedTakes;
    else if (handed) ++q.sharedReleases;
    else sharedNow = true;
  }
  if (handed && shared)
    if (PgConnection::TableNote* n = c_.note(qname_)) n->sharedHeld = true;
  handedToTransaction(given);
  return now;
}

PgStatement ServerTable::writeStatement() const {
  if (writeSql_.empty()) {
    std::string set = "qx_deleted = $1::boolean";
    int n = 2;
    for (const auto& f : fields_) set += ", " + c_.identifier(f.name) + " = $" + std::to_string(n++) + castOf(f);
    for (std::size_t i = 0; i < orders_.size(); ++i)
      set += ", qx_key" + std::to_string(i + 1) + " = $" + std::to_string(n++) + "::bytea";
    writeSql_ = "UPDATE " + qname_ + " SET " + set + " WHERE qx_recno = $" + std::to_string(n) + "::integer";
    // The change stamp to the minute: set only when it is older than the
    // current minute, so most writes only read the catalogue row and
    // clerks do not queue on it.
    writeWith_.clear();
    if (stamp_)
      writeWith_ = "WITH s AS (UPDATE " + cat_ + " SET changed = clock_timestamp() WHERE tab = $" +
                   std::to_string(n + 1) + " AND (changed IS NULL OR changed < date_trunc('minute', clock_timestamp())))";
  }
  // (inside a unit the row as the server now holds it comes back: see
  // keepWritten)
  PgStatement st{(writeWith_.empty() ? std::string() : writeWith_ + " ") + writeSql_ + " RETURNING " +
                     (Unit::active() ? selectList() : std::string("qx_recno")),
                 valueParams()};
  st.params.push_back({std::to_string(recno_)});
  // (the catalogue row's name after the record number, for the stamp)
  if (stamp_) st.params.push_back({name_});
  return st;
}

// The write of unlock(): the record's UPDATE, whose RETURNING hands every
// record lock of the area (and the shared table lock) over to the write's
// transaction and gives up the session's hold of it.  The server lets a
// session hold one lock both for itself and for a transaction; the
// transaction's hold keeps the record locked until the write has
// committed, so no other clerk locks and reads it before.  A write that
// fails never reaches RETURNING: the locks stay, as they are (the session's
// locks are given up only by the unlock, which nothing rolls back).  The
// parameters: the write's, then the lock key and the record number (or
// the list of them).
PgStatement ServerTable::releasingWrite(bool ahead) const {
  const bool several = locks_.size() > 1;
  PgStatement st = writeStatement();
  // (sent ahead: the form that fails when the record is not there, see
  // failingWhenRefused; its UPDATE is the last part)
  const std::string with = writeWith_;
  if (ahead) st.sql.erase(0, with.empty() ? 0 : with.size() + 1);
  const std::string k = "$" + std::to_string(st.params.size() + 1) + "::integer";
  const std::string r = "$" + std::to_string(st.params.size() + 2);
  // (the transaction's hold first, then the session's given up: CASE
  // decides in that order)
  st.sql += several ? ", (SELECT count(CASE WHEN pg_try_advisory_xact_lock(" + k + ", r) THEN pg_advisory_unlock(" + k +
                          ", r) END) FROM unnest(" + r + "::integer[]) AS r)"
                    : ", CASE WHEN pg_try_advisory_xact_lock(" + k + ", " + r + "::integer) THEN pg_advisory_unlock(" +
                          k + ", " + r + "::integer) END";
  if (sharedLock_)
    st.sql += ", CASE WHEN pg_try_advisory_xact_lock_shared(" + k + ", 0) THEN pg_advisory_unlock_shared(" + k +
              ", 0) END";
  st.params.push_back({lockKey_});
  st.params.push_back({several ? lockArray() : std::to_string(locks_.front())});
  if (ahead) st.sql = failingWhenRefused(with, st.sql);
  return st;
}

std::string ServerTable::lockArray() const {
  std::string recs = "{";
  for (std::size_t i = 0; i < locks_.size(); ++i) recs += (i ? "," : "") + std::to_string(locks_[i]);
  return recs + "}";
}

// (the rows read ahead stay the record's next while the write left its
// key in the controlling order as it was)
void ServerTable::written(const std::vector<PgParam>& params) {
  dirty_ = false;
  appended_ = false;
  std::string key = ctl_ ? *params[keyParam(ctl_)].value : std::string();
  if (key != key_) ahead_.clear();
  key_ = std::move(key);
  taken();
}

// A record this area locks is read when it is locked (rlock): a row of it
// read ahead before goes, and with it the rows after it, so a walk reading
// on reads from there.
void ServerTable::cutWindowAt(std::uint32_t n) {
  auto it = std::find_if(ahead_.begin(), ahead_.end(), [n](const Row& r) { return r.recno == n; });
  if (it != ahead_.end()) ahead_.erase(it, ahead_.end());
}

void ServerTable::flush() {
  if (!dirty_ || eof_) return;
  if (PgConnection::QueuedRows* q = Snapshot::active() ? nullptr : writeQueue()) {
    queueWrite(*q);
    if (q->full()) c_.flushRows(qname_, false);
    return;
  }
  const PgStatement st = writeStatement();
  PgResult r = c_.run(st.sql, st.params, what("WRITE"), true);
  if (r.affected() != 1)
    fail(ErrorKind::Write, "WRITE " + name_ + ": record " + std::to_string(recno_) + " is missing on the server",
         name_);
  wrote(st.params);
  written(st.params);
  keepWritten(r);
}

void ServerTable::deleteRecord() {
  refuseInSnapshot("DELETE");
  requireRecord("DELETE");
  buf_[0] = table::kDeletedFlag;
  dirty_ = true;
  flush();
}

void ServerTable::recall() {
  refuseInSnapshot("RECALL");
  requireRecord("RECALL");
  buf_[0] = table::kLiveFlag;
  dirty_ = true;
  flush();
}

// ---- locks

void ServerTable::dropStrayShared() {
  try {
    c_.run("SELECT pg_advisory_unlock_shared($1::integer, 0) FROM pg_locks WHERE locktype = 'advisory' AND "
           "pid = pg_backend_pid() AND granted AND mode = 'ShareLock' AND objsubid = 2 AND "
           "classid = $1::integer::oid AND objid = 0",
           {{lockKey_}}, what("UNLOCK"));
  } catch (const table::TableError&) {
  }
}

// Key 2 of the table's locks: 0 the table lock, a record its number.
bool ServerTable::tryLock(const std::string& key2, bool shared) {
  PgResult r = c_.run(std::string("SELECT ") + (shared ? "pg_try_advisory_lock_shared" : "pg_try_advisory_lock") +
                          "($1::integer, $2::integer)",
                      {{lockKey_}, {key2}}, what("LOCK"));
  return r.rows() == 1 && r.get(0, 0) == "t";
}

void ServerTable::release(const std::string& key2, bool shared) {
  c_.run(std::string("SELECT ") + (shared ? "pg_advisory_unlock_shared" : "pg_advisory_unlock") +
             "($1::integer, $2::integer)",
         {{lockKey_}, {key2}}, what("UNLOCK"));
}

// The records the seeks of the keys find, as the unit's kept seeks hold
// them, locked in one round trip with the table's shared lock (a hold of
// its own) and read again after the locks in the same trip.  The locks
// are only tried, never waited for, so the batch cannot hold up another
// clerk's (nor be held up); they are tried in the order of the record
// numbers, so two clerks' batches over the same records meet at the
// lowest first.  When one is not had the batch gives up all of them at
// once and the caller's own locks go as they do without it (rlock, its
// waits and its refusal unchanged).  Had, each stays the session's until
// the area locks it (rlock hands it over without a trip) or the unit ends
// (then it is given up).  The rows read after the locks replace the kept
// ones they are newer than (their key and mark unchanged, else the kept
// read goes), so the seeks that follow stand on them as they are now.
void ServerTable::willLock(int order, const std::vector<lang::Value>& keys) {
  if (!Unit::active() || Snapshot::active() || tableLock_ || order < 1 || order > orderCount() || !c_.note(qname_)) return;
  if (prelockTransaction_ != c_.transactionNumber()) prelocked_.clear();
  std::vector<std::uint32_t> recs;
  {
    OrderFor in(ctl_, order);
    for (const lang::Value& key : keys) {
      const std::string k = seekBytes(orders_[static_cast<std::size_t>(order - 1)], key);
      std::vector<Row> rows;
      if (!keptSeek(k, rows) || rows.empty() || rows.front().key.compare(0, k.size(), k) != 0) continue;
      const std::uint32_t n = rows.front().recno;
      if (!holds(n) && !heldByTransaction(n) && std::find(prelocked_.begin(), prelocked_.end(), n) == prelocked_.end())
        recs.push_back(n);
    }
  }
  lockTogether(order, std::move(recs));
}

// The same for records named by number (as willRead names them): those
// the unit holds already left out, the rest locked in one round trip and
// read again after the locks, kept as the area's current order keeps the
// records it went to.
void ServerTable::willLockRecords(const std::vector<std::uint32_t>& records) {
  if (!Unit::active() || Snapshot::active() || tableLock_ || !c_.note(qname_)) return;
  if (prelockTransaction_ != c_.transactionNumber()) prelocked_.clear();
  std::vector<std::uint32_t> recs;
  for (const std::uint32_t n : records)
    if (n >= 1 && n <= 0x7fffffffu && !holds(n) && !heldByTransaction(n) &&
        std::find(prelocked_.begin(), prelocked_.end(), n) == prelocked_.end())
      recs.push_back(n);
  lockTogether(ctl_, std::move(recs));
}

// The batch of willLock and willLockRecords: the records tried in record
// order in one statement, read again after it in the same trip, the rows
// kept under `order` (the seeks' order, or the one the area goes to
// records in).
void ServerTable::lockTogether(int order, std::vector<std::uint32_t> recs) {
  std::sort(recs.begin(), recs.end());
  recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
  if (recs.size() < 2) return;  // (one: its rlock is one trip as it is)
  std::string list = "{";
  for (std::size_t i = 0; i < recs.size(); ++i) list += (i ? "," : "") + std::to_string(recs[i]);
  list += "}";
  std::vector<PgResult> r;
  std::vector<Row> fresh;
  {
    OrderFor in(ctl_, order);
    // (the records had, in the order tried)
    r = c_.runAll({{"SELECT s.ok, CASE WHEN s.ok THEN (SELECT array_agg(r) FROM unnest($2::integer[]) AS r WHERE "
                    "pg_try_advisory_lock($1::integer, r))::text END "
                    "FROM (SELECT pg_try_advisory_lock_shared($1::integer, 0) AS ok OFFSET 0) s",
                    {{lockKey_}, {list}}},
                   unitRead("qx_recno = ANY($1::integer[])", {{list}})},
                  what("LOCK"), true);
    fresh = rowsOf(r[1], 0);
  }
  const bool shared = r[0].rows() == 1 && r[0].get(0, 0) == std::string_view("\x01", 1);
  const std::string got = shared && !r[0].isNull(0, 1) ? std::string(r[0].get(0, 1)) : std::string("{}");
  if (!shared || got != list) {
    // (given up at once: those had)
    if (shared)
      c_.run("SELECT (SELECT count(pg_advisory_unlock($1::integer, r)) FROM unnest($2::integer[]) AS r), "
             "pg_advisory_unlock_shared($1::integer, 0)",
             {{lockKey_}, {got}}, what("UNLOCK"));
    return;
  }
  c_.releaseAtUnitEnd({lockKey_, recs, true});
  prelocked_.insert(prelocked_.end(), recs.begin(), recs.end());
  prelockTransaction_ = c_.transactionNumber();
  reads_ += 1;
  // (the earlier changes of the unit first, then these records noted as
  // locked for every area of the table, this one's kept reads brought up
  // to date instead of dropped)
  ReadCache* rc = readCache();
  for (std::uint32_t n : recs) touching(n);
  handedToTransaction(recs, false);
  ahead_.clear();
  refills_ = 0;
  const PgConnection::TableNote* note = c_.note(qname_);
  if (!rc || !note) return;
  rc->touched = note->touched.size();
  const std::string prefix = std::to_string(order) + '\n';
  for (auto it = rc->reads.begin(); it != rc->reads.end();) {
    bool drop = false;
    const bool sameOrder = it->first.compare(0, prefix.size(), prefix) == 0;
    for (Row& row : it->second) {
      auto f = std::find_if(fresh.begin(), fresh.end(), [&](const Row& x) { return x.recno == row.recno; });
      if (std::find(recs.begin(), recs.end(), row.recno) == recs.end()) continue;
      // (a read of another order keeps a row whose record is as the lock
      // read it: its key there is the same too)
      if (!sameOrder && f != fresh.end() && f->rec == row.rec && f->memos == row.memos) continue;
      if (!sameOrder || f == fresh.end() || f->key != row.key || f->rec[0] != row.rec[0]) {
        drop = true;
        break;
      }
      row = *f;
    }
    if (drop) {
      rc->rows -= it->second.size();
      it = rc->reads.erase(it);
    } else {
      ++it;
    }
  }
  for (std::uint32_t n : recs) {
    auto f = std::find_if(fresh.begin(), fresh.end(), [&](const Row& x) { return x.recno == n; });
    for (std::uint64_t o = 0; o <= orders_.size(); ++o) {
      auto e = rc->records.find((o << 32) | n);
      if (e == rc->records.end()) continue;
      // (the record as kept for another order stays when it is as the lock read it)
      if (o != static_cast<std::uint64_t>(order) && f != fresh.end() && e->second.rec == f->rec &&
          e->second.memos == f->memos)
        continue;
      rc->records.erase(e);
    }
    if (f != fresh.end()) rc->records[(std::uint64_t(order) << 32) | n] = *f;
  }
}

// A record a batch locked for this area (willLock), handed over: no trip.
// The table's shared lock goes with it (the batch's, or the one the
// unit's transaction holds from a releasing write); without either it is
// locked as usual.
bool ServerTable::takePrelocked(std::uint32_t n) {
  auto it = std::find(prelocked_.begin(), prelocked_.end(), n);
  if (it == prelocked_.end()) return false;
  const PgConnection::TableNote* note = c_.note(qname_);
  if (!note || prelockTransaction_ != c_.transactionNumber()) {
    prelocked_.clear();
    return false;
  }
  if (!sharedLock_) {
    if (c_.handOverShared(lockKey_)) sharedLock_ = true;
    else if (!note->sharedHeld) return false;
  }
  if (!c_.handOver(lockKey_, n)) {
    prelocked_.erase(it);
    return false;
  }
  prelocked_.erase(it);
  locks_.push_back(n);
  ahead_.clear();
  refills_ = 0;
  // (standing on it: the row as read after the lock, kept by willLock)
  if (n == recno_ && !eof_) {
    pending_ = false;
    if (ReadCache* rc = readCache())
      if (auto f = rc->records.find((std::uint64_t(ctl_) << 32) | n); f != rc->records.end()) {
        Row copy = f->second;
        take(std::move(copy));
        return true;
      }
    auto rows = fetch("qx_recno = $1::integer", {{std::to_string(n)}});
    if (rows.empty()) goEof();
    else take(std::move(rows.front()));
  }
  return true;
}

bool ServerTable::rlock(std::uint32_t n) {
  refuseInSnapshot("LOCK");
  if (std::find(locks_.begin(), locks_.end(), n) != locks_.end() || tableLock_) return true;
  flush();
  if (n < 1 || n > 0x7fffffffu) return false;
  if (takePrelocked(n)) return true;
  // A record whose lock an own releasing write of the transaction handed
  // to it, with the table's shared lock: no other session can have
  // changed it since, so the row kept is as it stands, and the area's own
  // locks (which the transaction's let it have at once) are sent ahead
  // without waiting for their answer.
  if (heldByTransaction(n) && c_.joinAhead()) {
    c_.sendAhead({sharedLock_ ? "SELECT true, pg_try_advisory_lock($1::integer, $2::integer)"
                              : "SELECT pg_try_advisory_lock_shared($1::integer, 0), pg_try_advisory_lock($1::integer, "
                                "$2::integer)",
                  {{lockKey_}, {std::to_string(n)}}},
                 what("LOCK"), std::nullopt, true, true);
    // (nothing read anew: the area's kept reads of it stand)
    sharedLock_ = true;
    locks_.push_back(n);
    return true;
  }
  // The table's shared lock (unless held) and the record's in one
  // statement, and the record read as it stands now that it is ours (a
  // row read before the lock may be another clerk's older state of it):
  // one round trip.  (The read is a statement of its own, after the lock,
  // so it sees every write committed before the lock was had.)
  const std::string nr = std::to_string(n);
  std::vector<PgStatement> st;
  if (sharedLock_)
    st.push_back({"SELECT true, pg_try_advisory_lock($1::integer, $2::integer)", {{lockKey_}, {nr}}});
  else
    st.push_back({"SELECT s.ok, CASE WHEN s.ok THEN pg_try_advisory_lock($1::integer, $2::integer) ELSE false END "
                  "FROM (SELECT pg_try_advisory_lock_shared($1::integer, 0) AS ok OFFSET 0) s",
                  {{lockKey_}, {nr}}});
  const bool reread = n == recno_ && !eof_;
  if (reread) {
    st.push_back(readStatement("qx_recno = $1::integer", {{nr}}));
    // (the rows the unit queued for the table stay queued unless this
    // record is among them)
    const PgConnection::QueuedRows* q = c_.queued(qname_);
    st.back().keepsQueued = q && !q->holds(n);
  }
  std::vector<PgResult> r = c_.runAll(st, what("LOCK"), true);
  auto yes = [&](int col) { return r[0].rows() == 1 && r[0].get(0, col) == std::string_view("\x01", 1); };
  if (!yes(0)) return false;  // another session holds the table lock
  sharedLock_ = true;
  if (!yes(1)) {
    if (locks_.empty()) {
      release("0", true);
      sharedLock_ = false;
    }
    return false;
  }
  locks_.push_back(n);
  touching(n);
  cutWindowAt(n);
  handedToTransaction({n}, false);
  if (reread) {
    ++reads_;
    std::vector<Row> rows = rowsOf(r[1], 0);
    if (rows.empty())
      goEof();
    else
      take(std::move(rows.front()));
  }
  return true;
}

void ServerTable::refresh() {
  flush();
  ahead_.clear();
  walk_.reset();
  // The rows kept of records the session holds locked stay: each was read
  // after its lock was had (a lock drops what was read of its record
  // before, see rlock and lockTogether), and no other session writes a
  // record without its lock, so each is the record as it stands.  All
  // else goes, so the next move reads what other sessions have done.
  ReadCache kept;
  if (tableLock_ || !locks_.empty() || !prelocked_.empty()) {
    kept.transaction = cache_.transaction;
    kept.moved = cache_.moved;
    kept.touched = cache_.touched;
    kept.keyMoves = cache_.keyMoves;
    const bool pre = prelockTransaction_ == c_.transactionNumber();
    auto locked = [&](std::uint32_t n) {
      return holds(n) || (pre && std::find(prelocked_.begin(), prelocked_.end(), n) != prelocked_.end());
    };
    for (auto& [k, row] : cache_.records)
      if (locked(static_cast<std::uint32_t>(k & 0xffffffffu))) {
        kept.records.emplace(k, std::move(row));
        ++kept.rows;
      }
    for (auto& [k, row] : cache_.walked)
      if (locked(static_cast<std::uint32_t>(k & 0xffffffffu))) kept.walked.emplace(k, std::move(row));
  }
  cache_ = std::move(kept);
  if (PgConnection::TableNote* n = c_.note(qname_)) n->absent.clear();
  appended_ = false;
}

void ServerTable::pack() {
  refuseInSnapshot("PACK");
  flush();
  ahead_.clear();
  changing();
  const std::string w = what("PACK");
  {
    Transaction tx(c_, w);
    c_.exec("LOCK TABLE " + qname_ + " IN EXCLUSIVE MODE", w);
    c_.exec("DELETE FROM " + qname_ + " WHERE qx_deleted", w);
    // (through negative numbers: a new number may be an old one still in use)
    c_.exec("UPDATE " + qname_ + " t SET qx_recno = -n.nr FROM (SELECT qx_recno AS alt, row_number() OVER "
            "(ORDER BY qx_recno) AS nr FROM " + qname_ + ") n WHERE t.qx_recno = n.alt",
            w);
    c_.exec("UPDATE " + qname_ + " SET qx_recno = -qx_recno", w);
    c_.exec("UPDATE " + cat_ + " SET reccount = (SELECT count(*) FROM " + qname_ + ")" +
                (stamp_ ? ", changed = clock_timestamp()" : "") + " WHERE tab = $1",
            {{name_}}, w);
    tx.commit();
  }
  changing();
  if (PgConnection::TableNote* n = c_.note(qname_)) n->count.reset();
  goTop();
}

void ServerTable::zap() {
  refuseInSnapshot("ZAP");
  flush();
  ahead_.clear();
  changing();
  // The record locks go with the records (the table lock stays).
  while (!locks_.empty()) runlock(locks_.back());
  const std::string w = what("ZAP");
  {
    Transaction tx(c_, w);
    c_.exec("LOCK TABLE " + qname_ + " IN EXCLUSIVE MODE", w);
    c_.exec("DELETE FROM " + qname_, w);
    PgResult r = c_.exec("UPDATE " + cat_ + " SET reccount = 0" + std::string() + (stamp_ ? ", changed = clock_timestamp()" : "") +
                             " WHERE tab = $1",
                         {{name_}}, w);
    if (r.affected() != 1) fail(ErrorKind::Write, "ZAP " + name_ + ": the table is gone from the server's catalogue", name_);
    tx.commit();
  }
  changing();
  if (PgConnection::TableNote* n = c_.note(qname_)) n->count.reset();
  goTop();
}

void ServerTable::runlock(std::uint32_t n) {
  auto it = std::find(locks_.begin(), locks_.end(), n);
  if (it == locks_.end()) return;
  flush();
  bool sharedNow = false;
  PgConnection::QueuedRows* q = Unit::active() ? c_.queued(qname_) : nullptr;
  if (!q || !queueRelease(*q, {n}, false, sharedNow).empty()) release(std::to_string(n), false);
  it = std::find(locks_.begin(), locks_.end(), n);
  locks_.erase(it);
  if (n == recno_) appended_ = false;
  if (locks_.empty() && sharedLock_) {
    q = Unit::active() ? c_.queued(qname_) : nullptr;
    if (q && q->sharedTakes > 0) --q->sharedTakes;
    else if (q && !q->releases.empty()) ++q->sharedReleases;
    else release("0", true);
    sharedLock_ = false;
  }
}

void ServerTable::unlock() {
  if (!locks_.empty()) {
    PgConnection::QueuedRows* q = dirty_ && !eof_ ? writeQueue() : nullptr;
    if (q) {
      // Inside a unit the write is queued, and the locks go to the
      // transaction with it (see queueRelease): the block's statement
      // hands them over, so they last to the commit.
      queueWrite(*q);
      bool sharedNow = false;
      const std::vector<std::uint32_t> now = queueRelease(*q, locks_, sharedLock_, sharedNow);
      const bool full = q->full();
      locks_ = now;
      sharedLock_ = sharedNow;
      // (what the queue holds nothing of: records the unit wrote or
      // appended go at its end, others now)
      if (!locks_.empty()) {
        if (!releaseAfterUnit()) releaseNow();
      } else if (sharedLock_) {
        release("0", true);
      }
      locksGone();
      if (full) c_.flushRows(qname_, false);
    } else if (dirty_ && !eof_) {
      // The pending write and the release of every lock in one statement
      // and one transaction (releasingWrite): one round trip.  A failed
      // write throws before anything is given up; the locks stay (but see
      // the unit's below).
      const PgStatement st = releasingWrite(false);
      // (a releasing write hands the shared table lock to its transaction:
      // inside a unit it is held to the unit's end)
      if (PgConnection::TableNote* n = c_.note(qname_); n && sharedLock_) n->sharedHeld = true;
      if (c_.sendsAhead(st.sql)) {
        // Inside the unit (once the statement is prepared) it is sent
        // without waiting for its answer (the row kept is the buffer, see
        // keepSent).  Should the server
        // refuse it, the unit is spoiled, and once it is rolled back the
        // locks are given up all the same (releaseUnreleased): the area
        // holds them no more from here on.
        c_.sendAhead(releasingWrite(true), what("WRITE"), PgConnection::LockRelease{lockKey_, locks_, sharedLock_});
        handedToTransaction(locks_);
        wrote(st.params);
        locksGone();
        written(st.params);
        keepSent();
      } else {
        PgResult r;
        try {
          r = c_.run(st.sql, st.params, what("WRITE"), true);
        } catch (const table::TableError&) {
          retakeLocks();
          throw;
        }
        wrote(st.params);
        // (the releasing writes after this one in the unit are sent ahead)
        if (Unit::active() && r.affected() == 1) {
          const PgStatement ahead = releasingWrite(true);
          c_.prepare(ahead.sql, static_cast<int>(ahead.params.size()), what("WRITE"));
        }
        if (r.affected() != 1) {
          // (the record is gone from the server: the locks go all the same)
          releaseLocks();
          fail(ErrorKind::Write, "WRITE " + name_ + ": record " + std::to_string(recno_) + " is missing on the server",
               name_);
        }
        locksGone();
        written(st.params);
        keepWritten(r);
      }
    } else {
      releaseLocks();
    }
  } else {
    flush();
  }
  if (tableLock_ && !useExclusive_) {
    // (what the table lock's holder queued goes first)
    if (c_.queued(qname_)) c_.flushRows(qname_);
    release("0", false);
    tableLock_ = false;
    // (others may write the table from now on: the walks kept go)
    keepWalk_ = 0;
    cache_.walked.clear();
    appended_ = false;
  }
}

// After a releasing write that failed.  A write the server refused never
// came to its RETURNING: the session holds its locks as before.  One that
// failed only at its commit (a deferred check someone put on the table)
// had given up the session's hold; the locks the session no longer holds
// are taken again, and a record another clerk locked in between is no
// longer the area's.  (A connection that is gone took its locks with it.)
void ServerTable::retakeLocks() {
  if (PQstatus(c_.raw()) != CONNECTION_OK) return;
  const std::string held =
      "SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND granted AND "
      "objsubid = 2 AND classid = $1::integer::oid AND objid = ";
  try {
    PgResult r = c_.run("SELECT r, pg_try_advisory_lock($1::integer, r) FROM unnest($2::integer[]) AS r WHERE NOT "
                        "EXISTS (" + held + "r::oid AND mode = 'ExclusiveLock')",
                        {{lockKey_}, {lockArray()}}, what("LOCK"));
    for (int i = 0; i < r.rows(); ++i)
      if (r.get(i, 1) != "t")
        std::erase(locks_, static_cast<std::uint32_t>(std::strtoul(std::string(r.get(i, 0)).c_str(), nullptr, 10)));
    if (sharedLock_) {
      PgResult t = c_.run("SELECT pg_try_advisory_lock_shared($1::integer, 0) WHERE NOT EXISTS (" + held +
                              "0 AND mode = 'ShareLock')",
                          {{lockKey_}}, what("LOCK"));
      if (t.rows() == 1 && t.get(0, 0) != "t") sharedLock_ = false;
    }
  } catch (const table::TableError&) {
  }
  if (std::find(locks_.begin(), locks_.end(), recno_) == locks_.end()) appended_ = false;
}

// Every record lock of the area and its shared table lock given up, in
// one statement.
void ServerTable::releaseLocks() {
  if (PgConnection::QueuedRows* q = Unit::active() ? c_.queued(qname_) : nullptr) {
    bool sharedNow = false;
    locks_ = queueRelease(*q, locks_, sharedLock_, sharedNow);
    sharedLock_ = sharedNow;
    if (locks_.empty()) {
      if (sharedLock_) release("0", true);
      locksGone();
      return;
    }
  }
  if (releaseAfterUnit()) return;
  releaseNow();
}

// Inside a unit, records this area wrote or appended in the unit's
// transaction stay locked to its commit whatever their advisory locks (the
// server's row lock holds them; nobody else sees an appended one before
// the commit): when every lock the area gives up is of such a record,
// they (and the area's shared table lock) are given up with those taken
// ahead at the unit's end, without a trip of their own, and noted as the
// transaction's, as a releasing write hands them over (so the area locks
// one again without a trip).
bool ServerTable::releaseAfterUnit() {
  PgConnection::TableNote* n = Unit::active() && !Snapshot::active() && !tableLock_ ? c_.note(qname_) : nullptr;
  if (!n || locks_.empty() || wroteTransaction_ != c_.transactionNumber()) return false;
  for (std::uint32_t r : locks_)
    if (!wroteInUnit_.count(r)) return false;
  c_.releaseAtUnitEnd({lockKey_, locks_, sharedLock_});
  if (sharedLock_) n->sharedHeld = true;
  handedToTransaction(locks_);
  locksGone();
  return true;
}

void ServerTable::wroteInUnit(std::uint32_t r) {
  if (!Unit::active() || Snapshot::active()) return;
  if (wroteTransaction_ != c_.transactionNumber()) {
    wroteInUnit_.clear();
    wroteTransaction_ = c_.transactionNumber();
  }
  if (wroteInUnit_.size() < kCachedRows) wroteInUnit_.insert(r);
}

void ServerTable::releaseNow() {
  const char* shared = sharedLock_ ? ", pg_advisory_unlock_shared($1::integer, 0)" : "";
  if (locks_.size() == 1) {
    // (one record, as after an append: no list to unnest)
    c_.run(std::string("SELECT pg_advisory_unlock($1::integer, $2::integer)") + shared,
           {{lockKey_}, {std::to_string(locks_.front())}}, what("UNLOCK"));
  } else {
    c_.run(std::string("SELECT (SELECT count(pg_advisory_unlock($1::integer, r)) FROM unnest($2::integer[]) AS r)") +
               shared,
           {{lockKey_}, {lockArray()}}, what("UNLOCK"));
  }
  locksGone();
}

void ServerTable::locksGone() {
  locks_.clear();
  appended_ = false;
  sharedLock_ = false;
}

bool ServerTable::flock() {
  refuseInSnapshot("LOCK");
  if (tableLock_) return true;
  flush();
  // The table lock replaces the record locks of this session.
  while (!locks_.empty()) runlock(locks_.back());
  if (!tryLock("0", false)) return false;
  tableLock_ = true;
  changing();
  ahead_.clear();
  return true;
}

// Inside the thread's unit of work the creation lock is the transaction's:
// what was looked for and appended under it is seen by the next holder only
// once the unit has committed, so it is held until then (its release is
// the commit's or the rollback's).
void ServerTable::creationLock() {
  refuseInSnapshot("LOCK");
  const bool inUnit = Unit::active();
  // (inside a unit the lock and the count after it are queued to go with
  // the connection's next round trip, before whatever follows them: the
  // look for a record that needs the lock is that trip, so the lock costs
  // none of its own; the count as it then stands is kept when it comes.
  // The count the unit knew goes now, an append committed by another
  // clerk before the lock is had may have moved it.)
  if (inUnit) {
    const std::uint64_t transaction = c_.transactionNumber();
    std::vector<PgConnection::HintedRead> q;
    q.push_back({nullptr, "creation lock", {"SELECT pg_advisory_xact_lock($1::integer, -2)", {{lockKey_}}},
                 [](const PgResult&) {}});
    q.push_back({this, "creation count", {"SELECT reccount::text FROM " + cat_ + " WHERE tab = $1", {{name_}}},
                 [this, transaction](const PgResult& r) {
                   PgConnection::TableNote* note = c_.note(qname_);
                   if (!note || note->appended || note->count || c_.transactionNumber() != transaction ||
                       r.rows() != 1 || r.isNull(0, 0))
                     return;
                   note->count = static_cast<std::uint32_t>(std::strtoul(std::string(r.get(0, 0)).c_str(), nullptr, 10));
                 }});
    if (c_.queueLock(std::move(q))) {
      creationHeld_.push_back(true);
      changing();
      ahead_.clear();
      if (PgConnection::TableNote* n = c_.note(qname_); n && !n->appended) n->count.reset();
      return;
    }
  }
  // (inside a unit the count as it stands once the lock is had comes in
  // the same round trip: the look for the end that follows needs it)
  std::optional<std::uint32_t> count;
  if (inUnit) {
    std::vector<PgResult> r = c_.runAll({{"SELECT pg_advisory_xact_lock($1::integer, -2)", {{lockKey_}}},
                                         {"SELECT reccount FROM " + cat_ + " WHERE tab = $1", {{name_}}}},
                                        what("LOCK"));
    if (r[1].rows() == 1)
      count = static_cast<std::uint32_t>(std::strtoul(std::string(r[1].get(0, 0)).c_str(), nullptr, 10));
  } else {
    c_.run("SELECT pg_advisory_lock($1::integer, -2)", {{lockKey_}}, what("LOCK"));
  }
  creationHeld_.push_back(inUnit);
  // (the look for the record that follows must see another clerk's append
  // committed before the lock: nothing read before it is kept)
  changing();
  ahead_.clear();
  if (PgConnection::TableNote* n = c_.note(qname_); n && !n->appended) n->count = count;
}

void ServerTable::creationUnlock() {
  const bool inUnit = !creationHeld_.empty() && creationHeld_.back();
  if (!creationHeld_.empty()) creationHeld_.pop_back();
  if (inUnit) return;
  c_.run("SELECT pg_advisory_unlock($1::integer, -2)", {{lockKey_}}, what("UNLOCK"));
}

std::string ServerTable::lockOwner(std::uint32_t n) {
  PgResult r = c_.exec(
      "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
      "WHERE l.locktype = 'advisory' AND l.granted AND l.mode = 'ExclusiveLock' AND l.objsubid = 2 "
      "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
      "AND l.classid = $1::integer::oid AND l.objid = $2::integer::oid LIMIT 1",
      {{lockKey_}, {std::to_string(n)}}, what("LOCK OWNER"));
  return r.rows() ? std::string(r.get(0, 0)) : std::string();
}

}  // namespace qx::server
