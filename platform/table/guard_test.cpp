// Every writer is guarded: a handle beyond the intent file's slots takes
// one in the next intent file (and refuses to write when none is left), and
// a change whose key write fails stays noted until an open repairs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/lang/settings.h"
#include "platform/os/file.h"
#include "platform/table/bulk.h"
#include "platform/table/bytes.h"
#include "platform/table/intent.h"
#include "platform/table/locks.h"
#include "platform/table/ntx.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;
using testing::inChild;
using testing::readFile;
using testing::writeFile;


constexpr int kJournalRecords = 40;

void makeJournal(const TempDir& dir) {
  createTable(dir.path("JOUR.DBF"), {{"BELEG", 'C', 8, 0}, {"BETRAG", 'N', 10, 2}});
  WorkArea* w = useArea(true, "", dir.path("JOUR.DBF"), "", false);
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= kJournalRecords; ++i) {
    ASSERT_TRUE(w->append());
    w->put("BELEG", Value("B" + std::to_string(1000 + i)));
    w->put("BETRAG", Value(i * 1.5));
  }
  w->orderCreate(dir.path("JBELEG.NTX"), "BELEG", {}, false);
  w->orderCreate(dir.path("JBETRAG.NTX"), "STR(BETRAG,10,2)", {}, false);
  closeAll();
}

WorkArea* openJournal(const TempDir& dir) {
  WorkArea* w = useArea(true, "", dir.path("JOUR.DBF"), "", true);
  if (!w) return nullptr;
  w->orderListAdd(dir.path("JBELEG.NTX"));
  w->orderListAdd(dir.path("JBETRAG.NTX"));
  return w;
}

// Other clerks' handles owning every slot of the first `files` intent
// files (as many handles as that would hold the slots' locks).
struct TakenSlots {
  std::vector<os::File> files;
  TakenSlots(const TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string path = IntentSlot::pathFor(dir.native("JOUR.DBF"), i);
      std::error_code ec;
      os::File f = os::File::openNative(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
      EXPECT_TRUE(f.isOpen()) << path;
      std::uint8_t head[16];
      std::memset(head, ' ', sizeof head);
      std::memcpy(head, "QXTAB.TIN 1\n", 12);
      EXPECT_EQ(f.writeAt(head, sizeof head, 0), 16);
      EXPECT_TRUE(f.lock(kLockBase, IntentSlot::kSlots, os::LockKind::Write, false));
      files.push_back(std::move(f));
    }
  }
};

// Every order holds exactly one entry for each record, under its key.
std::string ordersMatch(WorkArea* w) {
  std::string bad;
  for (int i = 1; i <= 2; ++i) {
    NtxIndex* x = w->index(i);
    std::uint64_t n = 0;
    for (bool ok = x->goTop(); ok; ok = x->next()) {
      ++n;
      w->goTo(x->recno());
      if (w->keyOf(i, w->recordBytes(), x->recno()) != x->key()) bad += "stale key in order " + std::to_string(i) + "; ";
    }
    if (n != w->lastRec()) bad += "order " + std::to_string(i) + " holds " + std::to_string(n) + " keys; ";
  }
  return bad;
}

// A clerk killed between its appended record and its values, in its own
// process: the child's exit code (137 when it got that far).
int killedAfterAppend(TempDir& dir) {
  return inChild([&] {
    WorkArea* w = openJournal(dir);
    if (!w || !w->append()) return 1;
    std::_Exit(137);
  });
}

TEST(IntentSlots, AWriterBeyondTheFirstFilesSlotsIsGuardedByTheNext) {
  testing::SharedOpens settings;
  TempDir dir;
  makeJournal(dir);
  TakenSlots taken(dir, 1);
  // A clerk killed between its appended record and its values: in its own
  // process, through a handle that finds every slot of the first file taken.
  ASSERT_EQ(killedAfterAppend(dir), 137);
  EXPECT_TRUE(std::filesystem::exists(IntentSlot::pathFor(dir.native("JOUR.DBF"), 1)));
  WorkArea* w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lastRec(), static_cast<std::uint32_t>(kJournalRecords)) << "the killed append's blank record stays";
  EXPECT_EQ(ordersMatch(w), "");
  closeAll();
  EXPECT_FALSE(std::filesystem::exists(IntentSlot::pathFor(dir.native("JOUR.DBF"), 1)));
}

// The first file can go while a slot file beside it keeps a killed
// writer's slot: the first file's last handle removes it once its own
// slots are free, whatever the slot file holds.  The next open still
// finds the slot file and repairs it.
TEST(IntentSlots, ASlotFileIsRepairedAfterTheFirstFileWent) {
  testing::SharedOpens settings;
  TempDir dir;
  makeJournal(dir);
  {
    TakenSlots taken(dir, 1);
    ASSERT_EQ(killedAfterAppend(dir), 137);
  }
  // (what the first file's last handle does at its close: every slot free)
  std::filesystem::remove(IntentSlot::pathFor(dir.native("JOUR.DBF"), 0));
  ASSERT_TRUE(std::filesystem::exists(IntentSlot::pathFor(dir.native("JOUR.DBF"), 1)));
  WorkArea* w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lastRec(), static_cast<std::uint32_t>(kJournalRecords)) << "the killed append's blank record stays";
  EXPECT_EQ(ordersMatch(w), "");
  closeAll();
  EXPECT_FALSE(std::filesystem::exists(IntentSlot::pathFor(dir.native("JOUR.DBF"), 1)));
}

TEST(IntentSlots, AWriterThatFindsNoSlotWritesNothing) {
  testing::SharedOpens settings;
  TempDir dir;
  makeJournal(dir);
  TakenSlots taken(dir, IntentSlot::kFiles);
  WorkArea* w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  EXPECT_ANY_THROW(w->append());
  w->goTo(3);
  ASSERT_TRUE(w->rlock());
  w->put("BELEG", Value("NEU"));
  EXPECT_ANY_THROW(w->unlock());
  closeAll();
  taken.files.clear();
  w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lastRec(), static_cast<std::uint32_t>(kJournalRecords));
  w->goTo(3);
  EXPECT_EQ(w->get("BELEG").text(), "B1003   ");
  EXPECT_EQ(ordersMatch(w), "");
  closeAll();
}

// The first order's free-page list points at a page of its tree: the next
// insertion that needs a page fails ("bad free page list").
void damageFreeList(const std::string& ntx) {
  std::string f = readFile(ntx);
  ASSERT_GE(f.size(), 2u * NtxIndex::kPageSize);
  const std::uint32_t root = le32(reinterpret_cast<const std::uint8_t*>(f.data()) + 4);
  std::uint8_t b[4];
  put32(b, root);
  std::memcpy(f.data() + 8, b, 4);
  writeFile(ntx, f);
}

TEST(KeyWrite, AFailedKeyWriteLeavesTheRecordInTheOtherOrdersAndTheNextOpenRepairs) {
  testing::SharedOpens settings;
  TempDir dir;
  makeJournal(dir);
  damageFreeList(dir.native("JBELEG.NTX"));
  WorkArea* w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  bool failed = false;
  std::uint32_t last = 0;
  // Appends until one needs a new page of the damaged order.
  for (int i = 0; i < 200 && !failed; ++i) {
    try {
      ASSERT_TRUE(w->append());
      last = w->recno();
      w->put("BELEG", Value("C" + std::to_string(1000 + i)));
      w->put("BETRAG", Value(9000.0 + i));
      w->unlock();
    } catch (const std::exception& e) {
      failed = true;
      EXPECT_NE(std::string(e.what()).find("free page"), std::string::npos) << e.what();
    }
  }
  ASSERT_TRUE(failed);
  // The healthy order has the record whose key the damaged one refused.
  EXPECT_EQ(w->index(2)->keyCount(), static_cast<std::uint64_t>(last));
  EXPECT_TRUE(w->index(2)->seek(w->keyOf(2, w->recordBytes(), last)));
  EXPECT_EQ(w->index(2)->recno(), last);
  closeAll();
  w = openJournal(dir);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lastRec(), last);
  EXPECT_EQ(ordersMatch(w), "");
  closeAll();
}

}  // namespace
}  // namespace qx::table
