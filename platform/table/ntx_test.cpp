#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "platform/table/error.h"
#include "platform/table/ntx.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;
using Entry = std::pair<std::string, std::uint32_t>;

IndexSpec spec(int keySize, bool unique = false) {
  IndexSpec s;
  s.keyExpr = "KEY";
  s.keySize = keySize;
  s.unique = unique;
  return s;
}

std::string randomKey(std::mt19937& rng, int len) {
  std::string k(static_cast<std::size_t>(len), ' ');
  std::uniform_int_distribution<int> ch('A', 'F');  // few letters: many equal prefixes and keys
  for (auto& c : k) c = static_cast<char>(ch(rng));
  return k;
}

// Walks the index forwards and backwards and compares with the expected entries.
void expectSame(NtxIndex& x, const std::set<Entry>& want) {
  std::vector<Entry> got;
  for (bool ok = x.goTop(); ok; ok = x.next()) got.emplace_back(x.key(), x.recno());
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
  std::vector<Entry> back;
  for (bool ok = x.goBottom(); ok; ok = x.prev()) {
    back.emplace_back(x.key(), x.recno());
    if (back.size() > want.size()) break;
  }
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, got);
  EXPECT_EQ(x.keyCount(), want.size());
  EXPECT_EQ(x.check(), want.size());
}

TEST(Ntx, HeaderLayout) {
  TempDir dir;
  NtxBuilder b(IndexSpec{"UPPER(NAME)", "!DELETED()", 20, 0, true});
  b.add("X", 1);
  b.write(dir.path("H.NTX"));
  std::string f = testing::readFile(dir.native("H.NTX"));
  ASSERT_EQ(f.size(), 2048u);
  EXPECT_EQ(f[0], 6);
  EXPECT_EQ(static_cast<unsigned char>(f[4]) | (static_cast<unsigned char>(f[5]) << 8), 1024);  // root
  EXPECT_EQ(f[12], 28);  // item size
  EXPECT_EQ(f[14], 20);  // key size
  EXPECT_EQ(f[18], 1020 / 30 - 1);
  EXPECT_EQ(f[20], (1020 / 30 - 1) / 2);
  EXPECT_EQ(f.substr(22, 12), "UPPER(NAME)" + std::string(1, '\0'));
  EXPECT_EQ(f[278], 1);
  auto x = NtxIndex::open(dir.path("H.NTX"));
  EXPECT_EQ(x->keyExpr(), "UPPER(NAME)");
  EXPECT_EQ(x->forExpr(), "!DELETED()");
  EXPECT_TRUE(x->unique());
  EXPECT_EQ(x->keySize(), 20);
  // The leaf page: one item, offset table, item with record 1 and the padded key.
  EXPECT_EQ(f[1024], 1);
  int off = static_cast<unsigned char>(f[1026]) | (static_cast<unsigned char>(f[1027]) << 8);
  EXPECT_EQ(f[1024 + off + 4], 1);
  EXPECT_EQ(f.substr(1024 + static_cast<std::size_t>(off) + 8, 20), "X" + std::string(19, ' '));
}

TEST(Ntx, RandomInsertsAndDeletesMatchASortedScan) {
  TempDir dir;
  const std::string path = dir.path("R.NTX");
  NtxBuilder(spec(6)).write(path);
  auto x = NtxIndex::open(path, false);
  std::mt19937 rng(1234);
  std::set<Entry> want;
  std::vector<Entry> live;
  for (std::uint32_t rec = 1; rec <= 20000; ++rec) {
    Entry e{randomKey(rng, 6), rec};
    ASSERT_TRUE(x->insert(e.first, e.second));
    want.insert(e);
    live.push_back(e);
    if (rec % 3 == 0) {  // delete a random earlier entry
      std::size_t i = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
      ASSERT_TRUE(x->remove(live[i].first, live[i].second)) << i;
      want.erase(live[i]);
      live[i] = live.back();
      live.pop_back();
    }
  }
  EXPECT_FALSE(x->remove("ZZZZZZ", 1));
  expectSame(*x, want);
  // Delete nearly everything: merges down to a small tree.
  std::shuffle(live.begin(), live.end(), rng);
  while (live.size() > 5) {
    ASSERT_TRUE(x->remove(live.back().first, live.back().second));
    want.erase(live.back());
    live.pop_back();
  }
  expectSame(*x, want);
  // The freed pages are used again.
  std::int64_t before = static_cast<std::int64_t>(testing::readFile(dir.native("R.NTX")).size());
  for (std::uint32_t rec = 30001; rec <= 32000; ++rec) {
    Entry e{randomKey(rng, 6), rec};
    x->insert(e.first, e.second);
    want.insert(e);
  }
  expectSame(*x, want);
  EXPECT_EQ(static_cast<std::int64_t>(testing::readFile(dir.native("R.NTX")).size()), before);
  // Reopened from the file, the tree is the same.
  x.reset();
  auto again = NtxIndex::open(path);
  expectSame(*again, want);
}

// A key taken out of a leaf (its first, one inside, its last) leaves the
// page byte for byte as a page of the remaining keys is written whole, and
// the entries as they were without it.
TEST(Ntx, ALeafAKeyIsTakenFromReadsAsThePageOfTheKeysLeft) {
  TempDir dir;
  const std::string path = dir.path("L.NTX"), fresh = dir.path("F.NTX");
  std::set<Entry> want;
  NtxBuilder b(spec(20));
  const auto key = [](std::uint32_t k) { return "K" + std::to_string(k) + std::string(18, ' '); };
  for (std::uint32_t rec = 1; rec <= 10; ++rec) {
    want.insert({key(rec % 4), rec});
    b.add(key(rec % 4), rec);
  }
  b.write(path);
  auto x = NtxIndex::open(path, false);
  for (const Entry& e : std::vector<Entry>{*want.begin(), {key(2), 6}, *want.rbegin()}) {
    ASSERT_TRUE(x->remove(e.first, e.second)) << e.first << " " << e.second;
    want.erase(e);
    expectSame(*x, want);
  }
  x.reset();
  NtxBuilder left(spec(20));
  for (const Entry& e : want) left.add(e.first, e.second);
  left.write(fresh);
  const std::string got = testing::readFile(dir.native("L.NTX")), made = testing::readFile(dir.native("F.NTX"));
  ASSERT_EQ(got.size(), 2048u);
  ASSERT_EQ(made.size(), 2048u);
  EXPECT_EQ(got.substr(1024), made.substr(1024));
  expectSame(*NtxIndex::open(path), want);
}

// Builds an index of `count` random 8-byte keys (records 1..count) and
// returns its entries.
std::set<Entry> buildRandom(const std::string& path, std::uint32_t count, std::mt19937& rng) {
  std::set<Entry> want;
  NtxBuilder b(spec(8));
  for (std::uint32_t rec = 1; rec <= count; ++rec) {
    Entry e{randomKey(rng, 8), rec};
    b.add(e.first, rec);
    want.insert(e);
  }
  b.write(path);
  return want;
}

TEST(Ntx, BulkBuildThenChanges) {
  TempDir dir;
  const std::string path = dir.path("B.NTX");
  std::mt19937 rng(99);
  std::set<Entry> want = buildRandom(path, 30000, rng);
  auto x = NtxIndex::open(path);
  expectSame(*x, want);
  // keyNo agrees with the position in the sorted set.
  auto it = want.begin();
  std::advance(it, 12345);
  ASSERT_TRUE(x->seekEntry(it->first, it->second));
  EXPECT_EQ(x->keyNo(), 12346u);
  std::vector<Entry> live(want.begin(), want.end());
  for (std::uint32_t rec = 1; rec <= 3000; ++rec) {
    std::size_t i = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
    ASSERT_TRUE(x->remove(live[i].first, live[i].second));
    want.erase(live[i]);
    Entry e{randomKey(rng, 8), 40000 + rec};
    x->insert(e.first, e.second);
    want.insert(e);
    live[i] = e;
  }
  expectSame(*x, want);
}

// Appends in key order split their pages where the key goes in: with a key
// above the run (the demo's records of a later order) and at the index's
// right end alike, the run fills its pages as a bulk build does instead of
// leaving them half full, the tree stays whole, and later changes anywhere
// in it (removals that take pages below half, inserts between the keys)
// keep every entry in order.
TEST(Ntx, AppendsInKeyOrderFillTheirPages) {
  for (const bool above : {true, false}) {
    SCOPED_TRACE(above ? "a key above the run" : "at the right end");
    TempDir dir;
    const std::string path = dir.path("R.NTX"), built = dir.path("BUILT.NTX");
    std::set<Entry> want;
    {
      NtxBuilder b(spec(10));
      if (above) {
        b.add("ZZZZZZZZZZ", 1);
        want.emplace("ZZZZZZZZZZ", 1);
      }
      b.write(path);
    }
    auto x = NtxIndex::open(path);
    constexpr std::uint32_t kRun = 6000;
    for (std::uint32_t rec = 2; rec < 2 + kRun; ++rec) {
      char k[16];
      std::snprintf(k, sizeof k, "K%09u", rec);
      ASSERT_TRUE(x->insert(k, rec));
      want.emplace(k, rec);
    }
    expectSame(*x, want);
    NtxBuilder b(spec(10));
    for (const Entry& e : want) b.add(e.first, e.second);
    b.write(built);
    const std::uintmax_t ours = std::filesystem::file_size(dir.native("R.NTX")),
                         full = std::filesystem::file_size(dir.native("BUILT.NTX"));
    EXPECT_LE(ours, full + full / 8) << "appended " << ours << " bytes, built " << full;
    std::mt19937 rng(7);
    std::vector<Entry> live(want.begin(), want.end());
    for (int i = 0; i < 3000; ++i) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
      if (live[at].second == 0) continue;
      ASSERT_TRUE(x->remove(live[at].first, live[at].second));
      want.erase(live[at]);
      live[at].second = 0;
      if (i % 3 == 0) {
        Entry e{randomKey(rng, 10), 20000u + static_cast<std::uint32_t>(i)};
        x->insert(e.first, e.second);
        want.insert(e);
      }
    }
    expectSame(*x, want);
  }
}

// Keys go into leaves with room in place; a leaf whose items are not at
// ascending offsets (as other programs may write them) is still a valid
// page, and inserting into it keeps every entry in order.
TEST(Ntx, InsertsIntoLeavesOfEitherItemLayout) {
  TempDir dir;
  const std::string path = dir.path("L.NTX");
  std::set<Entry> want;
  NtxBuilder b(spec(6));
  for (std::uint32_t r = 1; r <= 6; ++r) {
    Entry e{"K" + std::to_string(r * 10) + "00", r};  // K1000 .. K6000, one leaf
    e.first.resize(6, ' ');
    b.add(e.first, e.second);
    want.insert(e);
  }
  b.write(path);
  for (int layout = 0; layout < 2; ++layout) {
    SCOPED_TRACE(layout);
    if (layout == 1) {
      // The root leaf with items 0 and 1 swapped in the page and in the offset table.
      std::string f = testing::readFile(dir.native("L.NTX"));
      const std::size_t root = static_cast<unsigned char>(f[4]) | static_cast<unsigned char>(f[5]) << 8 |
                               static_cast<std::size_t>(static_cast<unsigned char>(f[6])) << 16;
      char* pg = f.data() + root;
      auto off = [&](int i) { return static_cast<unsigned char>(pg[2 + 2 * i]) | static_cast<unsigned char>(pg[3 + 2 * i]) << 8; };
      const int o0 = off(0), o1 = off(1), itemSize = 6 + 8;
      ASSERT_LT(o0, o1);
      std::string i0(pg + o0, itemSize), i1(pg + o1, itemSize);
      std::copy(i1.begin(), i1.end(), pg + o0);
      std::copy(i0.begin(), i0.end(), pg + o1);
      std::swap(pg[2], pg[4]);
      std::swap(pg[3], pg[5]);
      testing::writeFile(dir.native("L.NTX"), f);
    }
    auto x = NtxIndex::open(path);
    expectSame(*x, want);
    for (const char* k : {"A00000", "K3500 ", "K9999 "}) {  // front, middle, end
      Entry e{k, 100u + static_cast<std::uint32_t>(want.size())};
      ASSERT_TRUE(x->insert(e.first, e.second));
      want.insert(e);
    }
    expectSame(*x, want);
    auto other = NtxIndex::open(path);
    expectSame(*other, want);
    // Back to the six built keys for the next layout.
    for (auto it = want.begin(); it != want.end();)
      if (it->second >= 100) {
        ASSERT_TRUE(x->remove(it->first, it->second));
        it = want.erase(it);
      } else {
        ++it;
      }
    b = NtxBuilder(spec(6));
    for (const Entry& e : want) b.add(e.first, e.second);
    x.reset();
    other.reset();
    b.write(path);
  }
}

TEST(Ntx, SeekPartialSoftAndLast) {
  TempDir dir;
  NtxBuilder b(spec(5));
  const char* keys[] = {"APPLE", "APRIL", "BAKER", "BAKER", "BAKES", "CIDER"};
  for (std::uint32_t i = 0; i < 6; ++i) b.add(keys[i], i + 1);
  b.write(dir.path("S.NTX"));
  auto x = NtxIndex::open(dir.path("S.NTX"));
  struct Case {
    const char* key;
    bool last;
    bool found;
    std::uint32_t rec;  // 0: eof
  } cases[] = {
      {"BAKER", false, true, 3}, {"BAKER", true, true, 4}, {"BAK", false, true, 3},
      {"BAK", true, true, 5},    {"AP", false, true, 1},   {"APR", false, true, 2},
      {"B", true, true, 5},      {"BB", false, false, 6},  {"BB", true, false, 6},
      {"A", false, true, 1},     {"0", false, false, 1},   {"D", false, false, 0},
      {"D", true, false, 0},     {"", false, true, 1},     {"CIDERX", false, true, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x->seek(c.key, c.last), c.found) << c.key << c.last;
    EXPECT_EQ(x->recno(), c.rec) << c.key << c.last;
    EXPECT_EQ(x->eof(), c.rec == 0) << c.key;
  }
  ASSERT_TRUE(x->seek("BAKES"));
  EXPECT_EQ(x->keyNo(), 5u);
  EXPECT_TRUE(x->next());
  EXPECT_EQ(x->recno(), 6u);
  EXPECT_FALSE(x->next());
  EXPECT_TRUE(x->eof());
  EXPECT_TRUE(x->prev());  // from eof to the last key
  EXPECT_EQ(x->recno(), 6u);
  ASSERT_TRUE(x->goTop());
  EXPECT_FALSE(x->prev());  // stays on the first key
  EXPECT_EQ(x->recno(), 1u);
}

TEST(Ntx, DescendingKeysAreComplementedBytes) {
  TempDir dir;
  auto descend = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    return s;
  };
  NtxBuilder b(spec(4));
  const char* keys[] = {"0010", "0300", "0200", "0020", "9999"};
  for (std::uint32_t i = 0; i < 5; ++i) b.add(descend(keys[i]), i + 1);
  b.write(dir.path("D.NTX"));
  auto x = NtxIndex::open(dir.path("D.NTX"));
  std::vector<std::uint32_t> order;
  for (bool ok = x->goTop(); ok; ok = x->next()) order.push_back(x->recno());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 2, 3, 4, 1}));
  // Soft seek on a descending order goes to the next smaller value.
  EXPECT_FALSE(x->seek(descend("0250")));
  EXPECT_EQ(x->recno(), 3u);
  // Insert keys with bytes above 0x7F: compared unsigned.
  x->insert(descend("0250"), 6);
  EXPECT_TRUE(x->seek(descend("0250")));
  EXPECT_EQ(x->recno(), 6u);
  EXPECT_EQ(x->check(), 6u);
}

TEST(Ntx, UniqueKeepsTheFirstRecordOfAKey) {
  TempDir dir;
  NtxBuilder b(spec(3, true));
  b.add("BBB", 2);
  b.add("AAA", 5);
  b.add("BBB", 1);
  b.write(dir.path("U.NTX"));
  auto x = NtxIndex::open(dir.path("U.NTX"));
  EXPECT_EQ(x->keyCount(), 2u);
  EXPECT_TRUE(x->seek("BBB"));
  EXPECT_EQ(x->recno(), 1u);
  EXPECT_FALSE(x->insert("AAA", 7));
  EXPECT_TRUE(x->insert("CCC", 7));
  EXPECT_EQ(x->keyCount(), 3u);
}

TEST(Ntx, CreateFromTableWithCondition) {
  TempDir dir;
  Table::create(dir.path("T.DBF"), {{"NAME", 'C', 6, 0}, {"N", 'N', 4, 0}});
  auto t = Table::open(dir.path("T.DBF"), OpenOptions{false});
  for (int i = 1; i <= 50; ++i) {
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, lang::Value(std::string("K").append(std::to_string(100 - i))));
    t->putField(r.data(), 1, lang::Value(i));
    t->appendRecord(r.data());
  }
  std::vector<std::uint32_t> seen;
  NtxIndex::create(
      dir.path("T.NTX"), *t, IndexSpec{"NAME", "N % 2 = 0", 6, 0, false},
      [](const Record& r) { return r.field(0).text(); },
      [](const Record& r) { return r.field(1).asInt() % 2 == 0; }, [&](std::uint32_t n) { seen.push_back(n); });
  EXPECT_EQ(seen.size(), 50u);
  auto x = NtxIndex::open(dir.path("T.NTX"));
  EXPECT_EQ(x->keyCount(), 25u);
  ASSERT_TRUE(x->goTop());
  EXPECT_EQ(x->recno(), 50u);  // K50 is the smallest name
  EXPECT_TRUE(x->seek("K98"));
  EXPECT_EQ(x->recno(), 2u);
  EXPECT_FALSE(x->seek("K99"));  // record 1 fails the condition
}

TEST(Ntx, OtherHandlesChangesAreSeenAfterRefreshAndOnCacheMiss) {
  TempDir dir;
  const std::string path = dir.path("O.NTX");
  NtxBuilder b(spec(4));
  for (std::uint32_t i = 1; i <= 2000; ++i) b.add(std::to_string(10000 + i * 2).substr(1), i);
  b.write(path);
  auto a = NtxIndex::open(path);
  auto r = NtxIndex::open(path, true, true, 64);  // a reader with a small cache
  ASSERT_TRUE(r->seek("0500"));
  std::uint32_t before = r->recno();
  // a changes the tree a lot (splits move keys to new pages).
  for (std::uint32_t i = 1; i <= 3000; ++i) a->insert(std::to_string(10000 + i * 2 + 1).substr(1), 5000 + i);
  // The reader's cursor goes on from its entry; pages it reads now belong to the new tree.
  ASSERT_TRUE(r->next());
  r->refresh();
  EXPECT_EQ(r->keyCount(), 5000u);
  EXPECT_TRUE(r->seek("0501"));
  EXPECT_EQ(r->recno(), 5250u);
  EXPECT_TRUE(r->seek("0500"));
  EXPECT_EQ(r->recno(), before);
  EXPECT_EQ(r->check(), 5000u);
  EXPECT_THROW(r->insert("XXXX", 1), TableError);  // read-only
}

TEST(Ntx, DamagedIndexGivesErrors) {
  TempDir dir;
  NtxBuilder b(spec(4));
  for (std::uint32_t i = 1; i <= 500; ++i) b.add(std::to_string(1000 + i), i);
  b.write(dir.path("G.NTX"));
  std::string good = testing::readFile(dir.native("G.NTX"));
  auto put16 = [](std::string s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
    return s;
  };
  std::string rootBeyond = good;
  rootBeyond[6] = 0x7f;
  std::string loop = good;  // a branch page pointing at itself
  std::size_t root = static_cast<unsigned char>(good[4]) | (static_cast<unsigned char>(good[5]) << 8) |
                     (static_cast<std::size_t>(static_cast<unsigned char>(good[6])) << 16);
  {
    std::size_t off = static_cast<unsigned char>(good[root + 2]) | (static_cast<unsigned char>(good[root + 3]) << 8);
    loop[root + off] = static_cast<char>(root & 0xff);
    loop[root + off + 1] = static_cast<char>((root >> 8) & 0xff);
    loop[root + off + 2] = static_cast<char>((root >> 16) & 0xff);
  }
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, 1500)},
      {"signature", put16(good, 0, 0x4242)},
      {"key size", put16(good, 14, 0)},
      {"max items", put16(good, 18, 400)},
      {"root beyond end", rootBeyond},
      {"item count", put16(good, 1024, 900)},
      {"item offset", put16(good, 1026, 1020)},
      {"page cycle", loop},
      {"branch page without keys", put16(good, root, 0)},
  };
  for (const Case& c : cases) {
    testing::writeFile(dir.native("G.NTX"), c.bytes);
    try {
      auto x = NtxIndex::open(dir.path("G.NTX"));
      x->check();
      x->seek("1250");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Corruption) << c.what << ": " << e.what();
    }
  }
}

// What seek(probe, last) must give on the entries of an index, in key order:
// found, and the record it stands on (0 at eof).
std::pair<bool, std::uint32_t> expectedSeek(const std::vector<Entry>& all, const std::string& probe, bool last) {
  const std::size_t len = probe.size();
  auto cmp = [&](const Entry& e) { return e.first.compare(0, len, probe); };
  auto first = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return cmp(e) >= 0; });
  auto greater = std::find_if(first, all.end(), [&](const Entry& e) { return cmp(e) > 0; });
  if (first != greater) return {true, (last ? std::prev(greater) : first)->second};
  return {false, greater == all.end() ? 0u : greater->second};
}

// Keys of the shapes that lead a search within a page astray: long shared
// prefixes that differ only late, runs of equal keys, bytes above 0x7F (as
// descending orders store them), and keys too short for four bytes after
// their shared prefix.
std::string shapedKey(std::mt19937& rng, int size) {
  std::string k(static_cast<std::size_t>(size), ' ');
  std::uniform_int_distribution<int> shape(0, 3), pick(0, 2);
  const char alpha[] = {'A', 'B', '\xC3'};
  switch (shape(rng)) {
    case 0:  // one of few words, then a counter at the very end
      for (auto& c : k) c = alpha[pick(rng)];
      break;
    case 1:  // a fixed head, a difference in the last byte
      k.assign(static_cast<std::size_t>(size), 'H');
      k.back() = alpha[pick(rng)];
      break;
    case 2:  // a fixed head, a difference somewhere after the fourth byte
      k.assign(static_cast<std::size_t>(size), 'H');
      k[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, size - 1)(rng))] = alpha[pick(rng)];
      break;
    default:  // the same key again and again
      k.assign(static_cast<std::size_t>(size), 'Q');
  }
  return k;
}

// The search through a page's summary gives the same position as comparing
// key by key, for whole and partial keys, first and last of equal keys, at
// page edges (every key of the index is sought, and a byte past each),
// before and after changes made through this handle and another.
TEST(Ntx, SeeksAgreeWithTheKeysInOrder) {
  for (int size : {1, 3, 4, 5, 9, 12, 30}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string path = dir.path("P.NTX");
    std::mt19937 rng(static_cast<std::uint32_t>(size));
    std::set<Entry> want;
    NtxBuilder b(spec(size));
    for (std::uint32_t rec = 1; rec <= 3000; ++rec) {
      Entry e{shapedKey(rng, size), rec};
      b.add(e.first, rec);
      want.insert(e);
    }
    b.write(path);
    auto x = NtxIndex::open(path);
    auto other = NtxIndex::open(path);
    auto checkAll = [&](NtxIndex& idx) {
      std::vector<Entry> all(want.begin(), want.end());
      std::vector<std::string> probes;
      for (std::size_t i = 0; i < all.size(); i += 7) {
        const std::string& k = all[i].first;
        probes.push_back(k);
        for (std::size_t len : {std::size_t{1}, std::size_t{4}, std::size_t{5}, k.size() - 1})
          if (len > 0 && len < k.size()) probes.push_back(k.substr(0, len));
        std::string after = k;  // a key between this one and the next
        after.back() = static_cast<char>(static_cast<unsigned char>(after.back()) + 1);
        probes.push_back(after);
      }
      probes.push_back(std::string(static_cast<std::size_t>(size), '\xFF'));
      probes.push_back("");
      for (const std::string& probe : probes)
        for (bool last : {false, true}) {
          auto [found, rec] = expectedSeek(all, probe, last);
          ASSERT_EQ(idx.seek(probe, last), found) << probe << " last " << last;
          ASSERT_EQ(idx.recno(), rec) << probe << " last " << last;
        }
      for (std::size_t i = 0; i < all.size(); i += 5) {
        ASSERT_TRUE(idx.seekEntry(all[i].first, all[i].second));
        ASSERT_EQ(idx.recno(), all[i].second);
      }
    };
    checkAll(*x);
    checkAll(*other);
    // Changes: in place in leaves with room and with splits, through x.
    for (std::uint32_t rec = 5000; rec < 5400; ++rec) {
      Entry e{shapedKey(rng, size), rec};
      ASSERT_TRUE(x->insert(e.first, rec));
      want.insert(e);
      if (rec % 50 == 0) {
        auto [found, got] = expectedSeek(std::vector<Entry>(want.begin(), want.end()), e.first, true);
        ASSERT_TRUE(x->seek(e.first, true));
        ASSERT_EQ(x->recno(), got);
      }
    }
    for (int i = 0; i < 300; ++i) {
      auto it = want.begin();
      std::advance(it, static_cast<long>(rng() % want.size()));
      ASSERT_TRUE(x->remove(it->first, it->second));
      want.erase(it);
    }
    {
      SCOPED_TRACE("after changes, x");
      checkAll(*x);
    }
    SCOPED_TRACE("after changes, other");
    other->refresh();  // its cached pages (and their summaries) were from before the changes
    checkAll(*other);
  }
}

}  // namespace
}  // namespace qx::table

namespace qx::table {
namespace {

// Once its pages are cached, a seek or skip does not touch the file: the
// file can even be overwritten underneath.  refresh() looks at the file again.
TEST(Cache, CachedSeeksAndReadsTouchNoFile) {
  TempDir dir;
  Table::create(dir.path("C.DBF"), {{"NAME", 'C', 8, 0}});
  auto t = Table::open(dir.path("C.DBF"), OpenOptions{false});
  for (int i = 0; i < 3000; ++i) {
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, lang::Value(std::string("N").append(std::to_string(100000 + i))));
    t->appendRecord(r.data());
  }
  NtxIndex::create(dir.path("C.NTX"), *t, IndexSpec{"NAME", "", 8, 0, false},
                   [](const Record& r) { return r.field(0).text(); });
  auto x = NtxIndex::open(dir.path("C.NTX"));
  EXPECT_EQ(x->check(), 3000u);  // reads every page
  for (std::uint32_t n = 1; n <= t->recCount(); ++n) t->record(n);
  std::string garbage(testing::readFile(dir.native("C.NTX")).size(), 'x');
  testing::writeFile(dir.native("C.NTX"), garbage);
  testing::writeFile(dir.native("C.DBF"), std::string(100, 'y'));
  EXPECT_TRUE(x->seek("N101234"));
  EXPECT_EQ(x->recno(), 1235u);
  EXPECT_TRUE(x->next());
  EXPECT_EQ(x->recno(), 1236u);
  EXPECT_EQ(t->getField(t->record(1236), 0).text(), "N101235 ");
  EXPECT_THROW(x->refresh(), TableError);
  EXPECT_THROW(t->refresh(), TableError);
}

// A walk through the leaves of an index far larger than the walks' share
// of its cache, forwards and back: every entry in its order, and memory
// grows by the share, not by the index.  Entries another process adds are
// found after refresh(); walks that keep coming back get the pages kept,
// so that a walk at last reads nothing.
TEST(Cache, WalksThroughTheLeavesKeepTheirShareOfPages) {
  TempDir dir;
  const std::string path = dir.path("W.NTX");
  constexpr std::uint32_t kKeys = 500000;  // about 11 MB of pages
  auto keyOf = [](std::uint32_t i) {
    char b[16];
    std::snprintf(b, sizeof b, "K%011u", i);
    return std::string(b);
  };
  {
    NtxBuilder b(spec(12));
    for (std::uint32_t i = 1; i <= kKeys; ++i) b.add(keyOf(i), i);
    b.write(path);
  }
  std::vector<Entry> want;
  for (std::uint32_t i = 1; i <= kKeys; ++i) want.emplace_back(keyOf(i), i);
  const testing::ReadsSoFar probe = testing::readsSoFar();
  const std::uint64_t ownCalls = testing::readsSoFar().calls - probe.calls;
  auto x = NtxIndex::open(path);
  // The read calls of a walk, forwards or back (each entry compared as it
  // comes: a list of them would take more memory than the cache).
  auto walk = [&](bool forwards) {
    const testing::ReadsSoFar from = testing::readsSoFar();
    std::size_t seen = 0;
    for (bool ok = forwards ? x->goTop() : x->goBottom(); ok && seen < want.size();
         ok = forwards ? x->next() : x->prev()) {
      const Entry& e = want[forwards ? seen : want.size() - 1 - seen];
      ++seen;
      if (x->key() != e.first || x->recno() != e.second) {
        ADD_FAILURE() << "entry " << seen << ": " << x->key() << " " << x->recno() << ", not " << e.first;
        break;
      }
    }
    EXPECT_EQ(seen, want.size());
    return testing::readsSoFar().calls - from.calls - ownCalls;
  };
  const std::size_t before = testing::residentBytes();
  walk(true);
  walk(false);
  // What the cache holds, and (but under the address checker, whose
  // allocator keeps freed memory in quarantine) what the process grew by.
  EXPECT_LT(x->cacheBytes(), std::size_t{6} << 20);
#ifndef __SANITIZE_ADDRESS__
  const std::size_t now = testing::residentBytes();
  EXPECT_LT(now > before ? now - before : 0, std::size_t{6} << 20);
#else
  (void)before;
#endif

  ASSERT_EQ(testing::inChild([&] {
              auto other = NtxIndex::open(path);
              return other->insert("A00000000000", kKeys + 1) && other->insert("Z00000000000", kKeys + 2) ? 0 : 2;
            }),
            0);
  want.insert(want.begin(), Entry("A00000000000", kKeys + 1));
  want.emplace_back("Z00000000000", kKeys + 2);
  x->refresh();
  std::uint64_t calls = 0;
  for (int round = 0; round < 6; ++round) calls = walk(true);
  EXPECT_EQ(calls, 0u);
}

// The keys of two accounts added in turn (as the items of two payees are
// booked): their leaves lie alternately in the file, with the branch pages
// the splits added among them.  A walk through one account's keys reads on
// from its leaves with one call for several pages; the branch pages it
// reads on the way to the next leaves do not break that off.
TEST(Cache, AWalkReadsOnPastTheBranchPagesAmongItsLeaves) {
  TempDir dir;
  const std::string path = dir.path("T.NTX");
  constexpr std::uint32_t kEach = 40000;
  auto keyOf = [](char account, std::uint32_t i) {
    char b[16];
    std::snprintf(b, sizeof b, "%c%07u", account, i);
    return std::string(b);
  };
  NtxBuilder(spec(8)).write(path);
  {
    auto x = NtxIndex::open(path, false);
    for (std::uint32_t i = 0; i < kEach; ++i) {
      ASSERT_TRUE(x->insert(keyOf('A', i), 2 * i + 1));
      ASSERT_TRUE(x->insert(keyOf('B', i), 2 * i + 2));
    }
  }
  const std::uint64_t pages = std::filesystem::file_size(dir.native("T.NTX")) / 1024;
  const testing::ReadsSoFar probe = testing::readsSoFar();
  const std::uint64_t ownCalls = testing::readsSoFar().calls - probe.calls;
  auto x = NtxIndex::open(path);
  const testing::ReadsSoFar from = testing::readsSoFar();
  std::uint32_t seen = 0;
  for (bool ok = x->seek("A"); ok && x->key()[0] == 'A'; ok = x->next()) {
    ASSERT_EQ(x->key(), keyOf('A', seen));
    ASSERT_EQ(x->recno(), 2 * seen + 1);
    ++seen;
  }
  EXPECT_EQ(seen, kEach);
  const std::uint64_t calls = testing::readsSoFar().calls - from.calls - ownCalls;
  // Half the pages are the walk's leaves, read sixteen pages a call (eight
  // of them its own), besides the branch pages one by one and the first
  // leaves of the descent: about a ninth of the file's pages in calls (a
  // walk that went back to one page a call after each branch page: 333
  // for these 2,857 pages).
  EXPECT_LE(calls, pages / 9) << pages << " pages";
}

// A cache far smaller than the index drops leaf pages as it goes: walks,
// seeks and changes still find every entry where it belongs.
TEST(Cache, SmallCacheDropsPagesAndKeepsPositions) {
  TempDir dir;
  const std::string path = dir.path("S.NTX");
  std::mt19937 rng(7);
  std::set<Entry> want = buildRandom(path, 20000, rng);
  auto x = NtxIndex::open(path, true, false, 64, 64);  // about 400 pages in the file
  expectSame(*x, want);
  std::vector<Entry> live(want.begin(), want.end());
  for (int i = 0; i < 3000; ++i) {
    std::size_t k = std::uniform_int_distribution<std::size_t>(0, live.size() - 2)(rng);
    ASSERT_TRUE(x->seekEntry(live[k].first, live[k].second));
    ASSERT_TRUE(x->next());
    ASSERT_EQ(Entry(x->key(), x->recno()), live[k + 1]);
    if (i % 3 == 0) {
      ASSERT_TRUE(x->remove(live[k].first, live[k].second));
      want.erase(live[k]);
      live[k] = Entry{randomKey(rng, 8), 30000u + static_cast<std::uint32_t>(i)};
      ASSERT_TRUE(x->insert(live[k].first, live[k].second));
      want.insert(live[k]);
      live.assign(want.begin(), want.end());
    }
  }
  expectSame(*x, want);
}

// Seeks alone through a cache far smaller than the index: pages leave and
// come back all the time, and every seek still lands on its entry.
TEST(Cache, SmallCacheSeeksWithoutChanges) {
  TempDir dir;
  const std::string path = dir.path("R.NTX");
  std::mt19937 rng(11);
  std::set<Entry> want = buildRandom(path, 20000, rng);
  std::vector<Entry> all(want.begin(), want.end());
  auto x = NtxIndex::open(path, true, true, 64, 64);
  for (int i = 0; i < 20000; ++i) {
    const Entry& e = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
    ASSERT_TRUE(x->seekEntry(e.first, e.second)) << i;
    ASSERT_EQ(x->recno(), e.second) << i;
    const std::string probe = e.first.substr(0, 5);
    auto [found, rec] = expectedSeek(all, probe, i % 2 == 1);
    ASSERT_EQ(x->seek(probe, i % 2 == 1), found) << i;
    ASSERT_EQ(x->recno(), rec) << i;
  }
}

}  // namespace
}  // namespace qx::table
