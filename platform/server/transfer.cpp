/*
 * Moves DBF tables with their memos and index orders to the database server and back, and swaps a
 * server table for a successor that stands beside it. An upload loads the rows with one COPY, then
 * reads them back and compares them with the file, so it succeeds only when the server returns the
 * same bytes. The block numbers of memos travel as raw field text beside the memo texts, which
 * lets a download put a memo back into its old block where it still fits. Failures leave as
 * exceptions, after the transaction or the new table has been taken back where one was begun.
 */
#include "platform/server/transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/server/server_table.h"
#include "platform/table/error.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::server {

using table::ErrorKind;
using table::fail;
using table::Field;

namespace {

// Strips spaces only, not tabs or NUL bytes: "  12.50 " gives "12.50", a field of blanks gives "".
std::string trimmed(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// An empty view counts as blank too.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Keeps the separator, so that a file name can be appended directly: "C:\DATA\A.DBF" gives
// "C:\DATA\", "C:A.DBF" gives "C:", and a bare name gives "".
std::string dirOf(const std::string& path) {
  const std::size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

}  // namespace

// The table is created first, filled in one transaction, and compared with the file after the
// COMMIT. Indexes with a condition and a table that exists (without replace) are refused before
// anything is created on the server.
TransferResult upload(ServerSession& s, const std::string& dbfPath, const std::vector<std::string>& ntxPaths,
                      bool replace) {
  const std::string name = tableOf(dbfPath);
  const std::string what = "UPLOAD " + name;
  table::OpenOptions oo;
  oo.shared = true;
  oo.readOnly = true;
  std::unique_ptr<table::Table> t = table::Table::open(table::withExtension(dbfPath, ".DBF"), oo);
  // The orders of the index files: name and key expression.
  std::vector<OrderDef> orders;
  for (const std::string& p : ntxPaths) {
    const std::string np = table::withExtension(p, ".NTX");
    auto idx = table::NtxIndex::open(np, true, true);
    if (!idx->forExpr().empty())
      fail(ErrorKind::Argument, what + ": the index " + np + " has a condition, which the server does not keep", name);
    orders.push_back({table::baseNameUpper(np), idx->keyExpr()});
  }
  std::shared_ptr<PgConnection> c = s.connectionFor(dbfPath);
  if (!replace && s.exists(dbfPath))
    fail(ErrorKind::Open, what + ": the table is already on the database server", name);
  // The keys' sizes from the first record, as the index files were built.
  const std::vector<Field>& sourceFields = t->fields();
  // One text per memo field, in field order. The comparison below counts through the memo fields
  // in the same order.
  auto memosOf = [&](const char* rec) {
    std::vector<std::string> m;
    for (std::size_t i = 0; i < sourceFields.size(); ++i)
      if (sourceFields[i].type == 'M') m.push_back(t->getField(rec, static_cast<int>(i)).text());
    return m;
  };
  if (t->recCount() > 0) {
    const std::string first(t->record(1), t->recordLength());
    const std::vector<std::string> firstMemos = memosOf(first.data());
    ServerTable::create(*c, name, t->structure(), orders, &first, &firstMemos);
  } else {
    ServerTable::create(*c, name, t->structure(), orders);
  }
  // Opened before the load because it computes the key values of each record for the qx_key
  // columns.
  std::unique_ptr<ServerTable> keyed = ServerTable::open(*c, name);
  TransferResult res;
  bool inTransaction = false;
  try {
    const std::vector<Field>& fields = t->fields();
    // The column order here must match the order in which the loop below writes its values: record
    // number, deletion mark, all fields, memo blocks, keys. Fields NAME and TEXT (a memo) with one
    // order give qx_recno, qx_deleted, both fields, qx_mblk2, qx_key1; the number after qx_mblk is
    // the field's position, not a count of memos.
    std::string cols = "qx_recno, qx_deleted";
    for (std::size_t i = 0; i < fields.size(); ++i) cols += ", " + c->identifier(fields[i].name);
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].type == 'M') cols += ", qx_mblk" + std::to_string(i + 1);
    for (std::size_t i = 0; i < orders.size(); ++i) cols += ", qx_key" + std::to_string(i + 1);
    static const char* hex = "0123456789abcdef";
    c->exec("BEGIN", what);
    inTransaction = true;
    const std::uint32_t count = t->recCount();
    {
      PgConnection::Copy copy(*c, "COPY " + c->identifier(name) + " (" + cols + ") FROM STDIN", what);
      std::string buf;
      for (std::uint32_t n = 1; n <= count; ++n) {
        std::string rec(t->record(n), t->recordLength());
        buf += std::to_string(n);
        buf += rec[0] == table::kDeletedFlag ? "\tt" : "\tf";
        // Collected apart and appended after the last field, since the qx_mblk columns follow all
        // the field columns.
        std::string blocks;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          const Field& f = fields[i];
          std::string_view b(rec.data() + f.offset, static_cast<std::size_t>(f.len));
          buf += '\t';
          switch (f.type) {
            // PostgreSQL's text cannot hold a NUL byte, so the record and field are named here
            // instead of leaving the COPY to fail.
            case 'C':
              if (b.find('\0') != std::string_view::npos)
                fail(ErrorKind::DataType, what + ": record " + std::to_string(n) + ", field " + f.name +
                                              " holds a NUL byte", name);
              PgConnection::copyText(buf, os::cp850ToUtf8(b));
              break;
            case 'N':
            case 'F':
            case 'D':
              // \N is COPY's NULL: a blank number or date stays distinct from a 0. The padding is
              // not sent; whether it comes back as it was is settled by the comparison after the
              // load.
              if (blank(b)) buf += "\\N";
              else PgConnection::copyText(buf, trimmed(b));
              break;
            case 'L':
              // Several letters fall together, "y" and "T" both becoming true, and anything else,
              // such as a blank or "?", becomes NULL. A letter that does not come back as the same
              // byte makes the comparison below refuse the table.
              if (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y') buf += "true";
              else if (b[0] == 'F' || b[0] == 'f' || b[0] == 'N' || b[0] == 'n') buf += "false";
              else buf += "\\N";
              break;
            default: {  // M
              const std::string m = t->getField(rec.data(), static_cast<int>(i)).text();
              if (m.find('\0') != std::string::npos)
                fail(ErrorKind::DataType, what + ": record " + std::to_string(n) + ", memo " + f.name +
                                              " holds a NUL byte", name);
              if (m.empty()) buf += "\\N";
              else PgConnection::copyText(buf, os::cp850ToUtf8(m));
              // The field's own bytes, the block number as text, are kept besides the memo's text,
              // for the download to place the memo by.
              blocks += '\t';
              if (blank(b)) blocks += "\\N";
              else PgConnection::copyText(blocks, os::cp850ToUtf8(b));
            }
          }
        }
        buf += blocks;
        if (!orders.empty()) {
          for (const std::string& k : keyed->keysFor(rec.data(), memosOf(rec.data()))) {
            // COPY's text format turns a doubled backslash into one, so the server reads a bytea
            // in hex: the key "A1" arrives as \x4131.
            buf += "\t\\\\x";
            for (unsigned char ch : k) buf += hex[ch >> 4], buf += hex[ch & 15];
          }
        }
        buf += '\n';
        // Sent in pieces of a little over 1 MiB, so that memory does not grow with the table. The
        // rest goes out after the loop.
        if (buf.size() > (1u << 20)) {
          copy.send(buf);
          buf.clear();
        }
      }
      copy.send(buf);
      // The COPY has to be ended before the UPDATE below, as the connection takes no other command
      // while it runs.
      copy.end();
    }
    // The change stamp: the file's own date (else the upload's time; never
    // later than the server's clock).
    const auto geschrieben = os::lastWriteTime(table::withExtension(dbfPath, ".DBF"));
    const std::string stamp =
        geschrieben ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(geschrieben->time_since_epoch()).count())
                    : std::string();
    // Same transaction as the rows: other sessions see the loaded rows and their count at the same
    // moment.
    c->exec("UPDATE qx_tables SET reccount = $2::integer, changed = LEAST(COALESCE(to_timestamp($3::bigint), now()), now()) "
            "WHERE tab = $1",
            {{name}, {std::to_string(count)}, stamp.empty() ? PgParam{} : PgParam{stamp}}, what);
    c->exec("COMMIT", what);
    // From here on a failure has no transaction to roll back; the handler then removes the
    // committed table by dropping it.
    inTransaction = false;
    res.records = count;
    // The planner's statistics of the rows just loaded, for a table of more
    // than the ten pages the server assumes of one never analysed: without
    // them it guesses its rows from their width (a journal of 8,000 lines
    // taken for 2,800) and reads every window of it by a scan of the whole
    // table and a sort, until its own analysis comes round.  A smaller
    // table keeps the guess: analysed while (nearly) empty, a table that
    // then grows in a run (the import's log) would be read by scans.
    if (std::uint64_t(count) * std::uint64_t(t->recordLength()) > 10u * 8192u)
      c->exec("ANALYZE " + c->identifier(name), what);

    // Everything back from the server, compared byte for byte.
    auto st = ServerTable::open(*c, name);
    // Record numbers must come as 1, 2, 3 without a gap: if 4 follows 2, record 3 is reported
    // missing. Records lacking at the end show only in the count after the scan.
    std::uint32_t expect = 0;
    st->scan([&](std::uint32_t recno, const std::string& rec, const std::vector<std::string>& memos,
                 const std::vector<std::optional<std::string>>& blocks) {
      if (recno != ++expect) fail(ErrorKind::Write, what + ": record " + std::to_string(expect) + " missing", name);
      const char* src = t->record(recno);
      std::size_t m = 0;
      if (rec[0] != src[0])
        fail(ErrorKind::DataType, what + ": record " + std::to_string(recno) + ": deletion mark not kept", name);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        std::string_view a(src + f.offset, static_cast<std::size_t>(f.len));
        bool same;
        if (f.type == 'M') {
          const std::string text = t->getField(src, static_cast<int>(i)).text();
          // A NULL block stands for a blank field, the reverse of what the load did, so it is
          // compared as blanks of the field's width.
          const std::string raw = blocks[m] ? os::utf8ToCp850(*blocks[m]) : std::string(a.size(), ' ');
          same = memos[m] == text && raw == a;
          ++m;
        } else {
          same = std::string_view(rec.data() + f.offset, a.size()) == a;
        }
        if (!same)
          fail(ErrorKind::DataType, what + ": record " + std::to_string(recno) + ", field " + f.name + ": the value \"" +
                                        std::string(a) + "\" does not come back from the server unchanged", name);
      }
    });
    if (expect != count) fail(ErrorKind::Write, what + ": records missing on the server", name);
    for (const OrderDef& o : orders) res.orders.push_back(o.name);
  } catch (...) {
    // Sent directly through libpq, whose failure is a result and not an exception, so the error
    // that led here is the one rethrown. An error of the drop is swallowed for the same reason.
    if (inTransaction) PQclear(PQexec(c->raw(), "ROLLBACK"));
    try {
      ServerTable::drop(*c, name);
    } catch (...) {
    }
    throw;
  }
  return res;
}

// Works in three passes: the records are appended while the memos are gathered in memory, then
// every memo gets its block, then the DBT file is written directly. The orders are built last,
// from the finished table.
TransferResult download(ServerSession& s, const std::string& serverPath, const std::string& targetDbf,
                        bool withOrders) {
  const std::string name = tableOf(serverPath);
  const std::string what = "DOWNLOAD " + name;
  std::shared_ptr<PgConnection> c = s.connectionFor(serverPath);
  auto st = ServerTable::open(*c, name);
  const std::vector<Field> fields = st->fields();
  table::Structure structure;
  for (const Field& f : fields) structure.push_back(f);
  const std::string target = table::withExtension(targetDbf, ".DBF");
  table::Table::create(target, structure);
  TransferResult res;

  struct Memo {
    std::uint32_t recno;
    std::size_t field;
    std::uint32_t block;  // 0: none kept
    std::string text;
  };
  // Gathered over the whole scan, because a memo's place depends on the blocks the other memos
  // keep.
  std::vector<Memo> memos;
  {
    table::OpenOptions oo;
    oo.shared = false;
    auto t = table::Table::open(target, oo);
    std::uint32_t expect = 0;
    st->scan([&](std::uint32_t recno, const std::string& rec, const std::vector<std::string>& texts,
                 const std::vector<std::optional<std::string>>& blocks) {
      if (recno != ++expect) fail(ErrorKind::Read, what + ": record " + std::to_string(expect) + " missing", name);
      std::string r = rec;
      std::size_t m = 0;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (f.type != 'M') continue;
        std::uint32_t block = 0;
        if (blocks[m]) {
          std::string raw = os::utf8ToCp850(*blocks[m]);
          // Padded or cut to the field's width, so that the copy fills exactly this field and no
          // neighbour.
          raw.resize(static_cast<std::size_t>(f.len), ' ');
          std::memcpy(r.data() + f.offset, raw.data(), raw.size());
          block = table::memoBlock(f, r.data());
        }
        if (!texts[m].empty() || block) memos.push_back({recno, i, block, texts[m]});
        ++m;
      }
      // The gathered memos refer to records by number, so the file's numbers must equal the
      // server's.
      if (t->appendRecord(r.data()) != recno) fail(ErrorKind::Write, what + ": record numbers out of step", name);
    });
    res.records = expect;

    // The kept blocks first, where the text still fits before the next
    // kept memo; the others after the last block in use.
    constexpr std::uint32_t kBlock = table::MemoFile::kDbtBlock;
    // Rounds up to whole blocks, counting the two end marks: with blocks of 512 bytes a text of
    // 510 bytes takes one block, one of 511 takes two. An empty text still takes one.
    auto need = [](const Memo& m) { return static_cast<std::uint32_t>((m.text.size() + 2 + kBlock - 1) / kBlock); };
    std::vector<Memo*> kept;
    for (Memo& m : memos)
      if (m.block) kept.push_back(&m);
    std::sort(kept.begin(), kept.end(), [](const Memo* a, const Memo* b) { return a->block < b->block; });
    // Block 0 is the file's header. From here on, end is the first block after those given out.
    std::uint32_t end = 1;
    for (std::size_t k = 0; k < kept.size(); ++k) {
      Memo& m = *kept[k];
      const std::uint32_t next = k + 1 < kept.size() ? kept[k + 1]->block : 0xffffffffu;
      // Kept blocks 1 (two blocks long), 2 and 5 (one each): the first would reach into 2 and is
      // set to 0, the others stay, and end becomes 6. The first is then placed at 6 and end
      // becomes 8. Of memos sharing one block, only the last in the sorted order can keep it.
      if (m.block >= end && m.block + need(m) <= next) {
        end = m.block + need(m);
      } else {
        m.block = 0;  // placed anew below
      }
    }
    for (Memo& m : memos) {
      if (m.block || m.text.empty()) continue;
      m.block = end;
      end += need(m);
      // The record still holds the old block number or none, so it is read again and rewritten
      // with the new one.
      std::string r(t->record(m.recno), t->recordLength());
      table::putMemoBlock(fields[m.field], r.data(), m.block);
      t->writeRecord(m.recno, r.data());
    }
    t->writePending();
    t->commit();
    // The table is written out and closed before the memo file is opened exclusively below.
    t.reset();

    if (!memos.empty() || std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; })) {
      const std::string memoPath = table::Table::memoPath(target, table::MemoKind::Dbt);
      std::error_code ec;
      os::File f = os::File::open(memoPath, os::Access::ReadWrite, os::Share::Exclusive,
                                  os::Disposition::OpenExisting, ec);
      if (!f.isOpen()) fail(ErrorKind::Open, what + ": cannot open " + memoPath, name);
      std::string header(kBlock, '\0');
      // The next free block, lowest byte first: 258 is written as 02 01 00 00. A table with memo
      // fields but no memos gets a header with 1.
      header[0] = static_cast<char>(end & 0xff);
      header[1] = static_cast<char>((end >> 8) & 0xff);
      header[2] = static_cast<char>((end >> 16) & 0xff);
      header[3] = static_cast<char>((end >> 24) & 0xff);
      if (f.writeAt(header.data(), header.size(), 0) != static_cast<std::int64_t>(header.size()))
        fail(ErrorKind::Write, what + ": cannot write " + memoPath, name);
      for (const Memo& m : memos) {
        if (!m.block) continue;
        std::string data(static_cast<std::size_t>(need(m)) * kBlock, '\0');
        std::memcpy(data.data(), m.text.data(), m.text.size());
        // Both end marks fit behind the text, because need() counted them in.
        data[m.text.size()] = 0x1A;
        data[m.text.size() + 1] = 0x1A;
        if (f.writeAt(data.data(), data.size(), static_cast<std::int64_t>(m.block) * kBlock) !=
            static_cast<std::int64_t>(data.size()))
          fail(ErrorKind::Write, what + ": cannot write " + memoPath, name);
      }
      // Blocks between memos stay zero; the file ends after the last one.
      f.flush();
    }
  }

  // The orders as NTX files beside the table, built by the NTX engine.
  if (!withOrders) return res;
  // The index files go into the target's folder, under the names the orders have on the server.
  const std::string dir = dirOf(target);
  table::KeepArea keep;
  table::WorkArea* w = table::useArea(true, "DBFNTX", target, "QX_DOWNLOAD_" + name, false);
  if (!w) fail(ErrorKind::Open, what + ": the new table is in use", name);
  try {
    for (int n = 1; n <= st->orderCount(); ++n) {
      const OrderDef& o = st->orderDef(n);
      w->orderCreate(dir + o.name, o.key, {}, false);
      res.orders.push_back(o.name);
    }
  } catch (...) {
    // The area is closed on failure too, so that the new table does not stay open; the files made
    // so far remain.
    table::closeArea();
    throw;
  }
  table::closeArea();
  return res;
}

// Renames in one transaction, which PostgreSQL allows for tables and indexes as well: either the
// successor has the table's name and the old table the backup's, or nothing has changed.
void exchange(ServerSession& s, const std::string& path, const std::string& successorPath,
              const std::string& backupPath) {
  const std::string name = tableOf(path), successor = tableOf(successorPath), backup = tableOf(backupPath);
  const std::string what = "EXCHANGE " + name;
  if (schemaOf(path) != schemaOf(successorPath) || schemaOf(path) != schemaOf(backupPath))
    fail(ErrorKind::Argument, what + ": the successor and the backup must lie in the table's folder", name);
  if (name == successor || name == backup || successor == backup)
    fail(ErrorKind::Argument, what + ": the table, its successor and its backup need three names", name);
  std::shared_ptr<PgConnection> c = s.connectionFor(path);
  // A table's name, its catalogue row and its indexes (named after it)
  // take the new name.
  auto rename = [&](const std::string& from, const std::string& to) {
    PgResult idx = c->exec("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = $1",
                           {{from}}, what);
    c->exec("ALTER TABLE " + c->identifier(from) + " RENAME TO " + c->identifier(to), what);
    for (int i = 0; i < idx.rows(); ++i) {
      const std::string n(idx.get(i, 0));
      // Only indexes that carry the table's name as a prefix are renamed, keeping the rest of
      // their name: from A to B, A_1 becomes B_1.
      if (n.rfind(from + "_", 0) != 0) continue;
      c->exec("ALTER INDEX " + c->identifier(n) + " RENAME TO " + c->identifier(to + n.substr(from.size())), what);
    }
    PgResult r = c->exec("UPDATE qx_tables SET tab = $2 WHERE tab = $1", {{from}, {to}}, what);
    // The catalogue must hold exactly one row for the table; otherwise the throw undoes the
    // renames already made.
    if (r.affected() != 1) fail(ErrorKind::Open, what + ": table " + from + " is not on the database server", from);
  };
  bool inTransaction = false;
  try {
    c->exec("BEGIN", what);
    inTransaction = true;
    // A backup left by an earlier exchange gives way; when there is none, neither statement is an
    // error.
    c->exec("DELETE FROM qx_tables WHERE tab = $1", {{backup}}, what);
    c->exec("DROP TABLE IF EXISTS " + c->identifier(backup), what);
    // The order matters: the old table must give up its name and its index names before the
    // successor can take them.
    rename(name, backup);
    rename(successor, name);
    c->exec("COMMIT", what);
    inTransaction = false;
  } catch (...) {
    if (inTransaction) PQclear(PQexec(c->raw(), "ROLLBACK"));
    throw;
  }
}

}  // namespace qx::server
