// Fuzz target: arbitrary bytes as a DBF table (with or without a DBT/FPT
// memo file), an NTX index or a memo file.  Every input must either work or
// end in a TableError; anything else (a crash, another exception, a hang)
// is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/table/error.h"
#include "platform/table/memo.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"

namespace {

using namespace qx::table;

// Turns one fuzz input into files in a temporary directory and runs the table, index or memo code
// over them. The entry point takes three header bytes for the mode and split point, writes the
// rest out through put, and calls the reader for that mode. The readers read, then also change
// what they opened. A TableError that leaves a reader ends the input quietly, while any other
// exception escapes to the fuzzer. The directory is made once per process, so later inputs reuse
// the same file names.
const std::string& workDir() {
  static std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxfuzz.XXXXXX").string();
    char* d = ::mkdtemp(tmpl.data());
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

// The stream closes on return, so the bytes are in the file before a reader opens it.
void put(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(workDir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void readTable(Flavor flavor) {
  OpenOptions o;
  o.flavor = flavor;
  o.shared = false;
  auto t = Table::open(workDir() + "/F.DBF", o);
  std::uint32_t n = std::min<std::uint32_t>(t->recCount(), 2000);
  for (std::uint32_t i = 1; i <= n; ++i) {
    const char* rec = t->record(i);
    // putField needs writable bytes, so the round trip runs on a copy and is not written back to
    // the table.
    std::string copy(rec, t->recordLength());
    for (int f = 0; f < t->fieldCount(); ++f) {
      // Caught per field, so one undecodable field does not keep the others from being tried.
      try {
        qx::lang::Value v = t->getField(copy.data(), f);
        if (t->fields()[static_cast<std::size_t>(f)].type != 'M') t->putField(copy.data(), f, v);
      } catch (const TableError&) {
      }
    }
  }
  std::string blank = t->blankRecord();
  if (t->appendRecord(blank.data()) == 0) std::abort();  // exclusive: never refused
  t->pack();
}

void readIndex() {
  auto x = NtxIndex::open(workDir() + "/F.NTX", false);
  std::uint64_t steps = 0;
  for (bool ok = x->goTop(); ok && steps < 5000; ok = x->next()) ++steps;
  // The step count carries over from the forward walk: after 5000 steps forward, 5000 remain
  // backward; after 3, 9997. The bounds end a walk whose damaged pages lead in a circle.
  for (bool ok = x->goBottom(); ok && steps < 10000; ok = x->prev()) ++steps;
  x->seek("A");
  x->seek("M", true);
  x->keyCount();
  x->check();
  std::string key(static_cast<std::size_t>(x->keySize()), 'K');
  x->insert(key, 7);
  x->remove(key, 7);
  x->check();
}

void readMemo(MemoKind kind) {
  auto m = MemoFile::open(workDir() + (kind == MemoKind::Dbt ? "/F.DBT" : "/F.FPT"), kind, false, false);
  for (std::uint32_t b = 0; b < 16; ++b) {
    try {
      std::string s = m->read(b);
      // One byte longer than what was read, so writing back also exercises growth.
      m->write(b, s + "x");
    } catch (const TableError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  int mode = data[0] % 6;
  // Computed before size shrinks, so split never passes the payload's end. The shifted byte and
  // the low byte overlap: 0x12 and 0x34 give 0x120 | 0x34 = 0x134, or 308; the most is 4095.
  std::size_t split = std::min<std::size_t>(size - 3, static_cast<std::size_t>(data[1]) << 4 | data[2]);
  data += 3;
  size -= 3;
  try {
    switch (mode) {
      case 0: put("F.DBF", data, size); readTable(Flavor::DBase3); break;
      case 1:  // table and DBT memo
        put("F.DBF", data, split);
        put("F.DBT", data + split, size - split);
        readTable(Flavor::DBase3);
        break;
      case 2:  // table and FPT memo
        put("F.DBF", data, split);
        put("F.FPT", data + split, size - split);
        readTable(Flavor::FoxPro);
        break;
      case 3: put("F.NTX", data, size); readIndex(); break;
      case 4: put("F.DBT", data, size); readMemo(MemoKind::Dbt); break;
      case 5: put("F.FPT", data, size); readMemo(MemoKind::Fpt); break;
    }
  } catch (const TableError&) {
  }
  return 0;
}
