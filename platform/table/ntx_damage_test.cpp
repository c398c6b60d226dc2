// An index whose tree reaches a page twice (a page split torn by a power
// loss leaves two branch items pointing at one page): refused on the way
// down with a named reason, never written into, and built anew from the
// table by the next open after the refused key write.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/lang/error.h"
#include "platform/table/bulk.h"
#include "platform/table/error.h"
#include "platform/table/ntx.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;
using testing::readFile;
using testing::writeFile;

constexpr int kDamRecords = 5000;

std::uint32_t damLe16(const std::string& f, std::size_t at) {
  return static_cast<unsigned char>(f[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(f[at + 1])) << 8);
}
std::uint32_t damLe32(const std::string& f, std::size_t at) { return damLe16(f, at) | (damLe16(f, at + 2) << 16); }
void damPut32(std::string& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string damKey(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "R%04d", i);
  return b;
}

// T1.DBF with kDamRecords records R0001.. (record n holds key n) and T1K.NTX on KEY.
void damMakeT1(const TempDir& dir) {
  createTable(dir.path("T1.DBF"), {{"KEY", 'C', 10, 0}, {"N", 'N', 6, 0}});
  WorkArea* w = useArea(true, "", dir.path("T1.DBF"), "", false);
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= kDamRecords; ++i) {
    ASSERT_TRUE(w->append());
    w->put("KEY", Value(damKey(i)));
    w->put("N", Value(static_cast<double>(i)));
  }
  w->orderCreate(dir.path("T1K.NTX"), "KEY", {}, false);
  closeAll();
}

// The root's first branch item made to point at the page of the second.
void damPointFirstAtSecond(const std::string& ntx) {
  std::string f = readFile(ntx);
  const std::uint32_t root = damLe32(f, 4);
  ASSERT_GE(damLe16(f, root), 1u) << "the root needs a key";
  const std::uint32_t first = root + damLe16(f, root + 2), second = root + damLe16(f, root + 4);
  ASSERT_NE(damLe32(f, first), 0u) << "the root must be a branch page";
  damPut32(f, first, damLe32(f, second));
  writeFile(ntx, f);
}

std::string damErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const lang::RuntimeError& e) {
    return e.info() ? e.info()->description + " " + e.info()->operation : std::string("runtime error");
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(DamagedIndex, APageReachedTwiceIsRefusedWithItsReasonAndBuiltAnewAfterTheRefusedWrite) {
  testing::SharedOpens settings;
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(damMakeT1(dir));
  const std::string ntx = dir.native("T1K.NTX");
  ASSERT_NO_FATAL_FAILURE(damPointFirstAtSecond(ntx));
  const std::string damaged = readFile(ntx);

  // The engine's own handle: the way down, the walks and the check name it.
  {
    auto idx = NtxIndex::open(dir.path("T1K.NTX"), true, true);
    struct Case {
      const char* what;
      std::function<void()> run;
    };
    const Case cases[] = {
        {"a seek into the first branch", [&] { idx->seek(damKey(1)); }},
        {"the first key", [&] { idx->goTop(); }},
        {"a walk from the key the second branch reaches", [&] {
           ASSERT_TRUE(idx->seek(damKey(kDamRecords / 2)));
           while (idx->prev()) {
           }
         }},
        {"the check", [&] { idx->check(); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      try {
        c.run();
        ADD_FAILURE() << "not refused";
      } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Corruption);
        const std::string why = e.what();
        EXPECT_TRUE(why.find("outside their parent's separators") != std::string::npos ||
                    why.find("reached twice") != std::string::npos ||
                    why.find("out of order") != std::string::npos)
            << why;
      }
    }
  }

  // A work area: the seek is refused as damage, and so is the key write of
  // a record whose key goes into the damaged branch; the record stays, the
  // index file is not written, and the next open builds it anew.
  WorkArea* w = useArea(true, "", dir.path("T1.DBF"), "", true);
  ASSERT_NE(w, nullptr);
  w->orderListAdd(dir.path("T1K.NTX"));
  w->setOrder(1);
  const std::string seek = damErrorText([&] { w->seek(Value(damKey(1))); });
  EXPECT_NE(seek.find("outside their parent's separators"), std::string::npos) << seek;
  const std::string write = damErrorText([&] {
    ASSERT_TRUE(w->append());
    w->put("KEY", Value(damKey(0)));
    w->put("N", Value(0.0));
    w->commit();
    w->unlock();
  });
  EXPECT_NE(write.find("outside their parent's separators"), std::string::npos) << write;
  closeAll();
  EXPECT_TRUE(readFile(ntx) == damaged) << "written into the damaged tree";

  w = useArea(true, "", dir.path("T1.DBF"), "", true);
  ASSERT_NE(w, nullptr);
  w->orderListAdd(dir.path("T1K.NTX"));
  w->setOrder(1);
  ASSERT_EQ(w->lastRec(), static_cast<std::uint32_t>(kDamRecords + 1));
  EXPECT_EQ(w->keyCount(), static_cast<std::uint64_t>(kDamRecords + 1));
  for (int i = 0; i <= kDamRecords; ++i) {
    ASSERT_TRUE(w->seek(Value(damKey(i)))) << damKey(i);
    EXPECT_EQ(w->get("N").asDouble(), static_cast<double>(i)) << damKey(i);
  }
  closeAll();
  auto idx = NtxIndex::open(dir.path("T1K.NTX"), true, true);
  EXPECT_EQ(idx->check(), static_cast<std::uint64_t>(kDamRecords + 1));
}

}  // namespace
}  // namespace qx::table
