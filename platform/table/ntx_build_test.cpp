// Index builds too large for one sort: sorted runs spilled to a temporary
// file and merged give the very file one sort in memory gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/table/ntx.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using testing::TempDir;

struct BuildCase {
  int keySize;
  bool unique;
  std::uint32_t keys;      // records
  std::uint32_t distinct;  // different keys among them (duplicates when fewer)
  std::uint64_t hash;      // FNV-1a of the file the in-memory writer built
};

// The case's keys in record order: a shuffled mix of `distinct` keys, so
// that equal keys lie in different runs and their record numbers interleave.
template <class Add>
void addKeys(const BuildCase& c, Add add) {
  std::mt19937 rng(static_cast<std::uint32_t>(c.keys * 31u + static_cast<std::uint32_t>(c.keySize)));
  std::uniform_int_distribution<std::uint32_t> pick(0, c.distinct ? c.distinct - 1 : 0);
  std::string k;
  for (std::uint32_t rec = 1; rec <= c.keys; ++rec) {
    const std::uint32_t v = pick(rng);
    k = std::to_string(v * 7919u % 1000003u);
    k.insert(0, "K");  // a shared first byte, then digits of different lengths
    add(k, rec);
  }
}

std::uint64_t fnv(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : bytes) h = (h ^ ch) * 1099511628211ull;
  return h;
}

// adopt: the keys handed over in one piece (padded or cut to the key size
// as add() does) instead of one by one.
std::string build(const BuildCase& c, const TempDir& dir, const std::string& name, std::size_t runBytes,
                  bool adopt = false) {
  const std::string path = dir.path(name);
  NtxBuilder b(IndexSpec{"KEY", "", c.keySize, 0, c.unique}, path, runBytes);
  if (adopt) {
    std::vector<char, LargeAllocator<char>> keys;
    const auto ks = static_cast<std::size_t>(c.keySize);
    addKeys(c, [&](std::string k, std::uint32_t) {
      k.resize(ks, ' ');
      keys.insert(keys.end(), k.begin(), k.end());
    });
    b.adoptKeys(std::move(keys));
  } else {
    b.reserve(c.keys);
    addKeys(c, [&](const std::string& k, std::uint32_t rec) { b.add(k, rec); });
  }
  b.write(path);
  return testing::readFile(dir.native(name));
}

// Sizes around page and level edges, the widest key (two keys a page), keys
// cut to fewer bytes than the text, unique indexes whose equal keys lie in
// several runs, and a few hundred thousand keys with duplicates.
TEST(NtxBuild, SpilledRunsGiveTheFileOfOneSort) {
  const BuildCase cases[] = {
      {10, false, 0, 0, 0x794698a4feac4f35},
      {10, false, 1, 1, 0x9c3818d7e41560e6},
      {10, false, 50, 50, 0xbdf44253c9e120c6},        // a full page (50 keys)
      {10, false, 51, 51, 0x6c0bae8966e47862},        // one more: two leaves and a root
      {10, false, 2600, 2600, 0xcbabbc0842851e38},    // the most two levels hold
      {10, false, 2601, 2601, 0xdbcbaf76742cdb46},    // one more: three levels
      {10, false, 820, 820, 0x7453b0954b16a986},      // the last key fills the second run of 4096 bytes
      {250, false, 3000, 900, 0x8399c368612aea26},    // two keys a page: a deep tree
      {3, false, 20000, 20000, 0x7de4d07f5a295d4f},   // keys cut: many equal
      {12, true, 50000, 4000, 0x7a77c5b13f2a84d8},
      {12, true, 40000, 40000, 0x3f86319e9fa51de4},
      {35, false, 300000, 60000, 0x3ffd13b4479be7f5},
      {35, true, 300000, 60000, 0xa0f1b34d20b2e0a5},
  };
  TempDir dir;
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keySize << (c.unique ? " unique " : " ") << c.keys);
    const std::string one = build(c, dir, "ONE.NTX", std::size_t{1} << 30);
    const std::string spilled = build(c, dir, "RUNS.NTX", 4096);
    EXPECT_EQ(fnv(one), c.hash);
    ASSERT_EQ(one.size(), spilled.size());
    EXPECT_TRUE(one == spilled);
    // The keys handed over in one piece: in memory, and spilled at once.
    EXPECT_TRUE(build(c, dir, "ADOPT.NTX", std::size_t{1} << 30, true) == one);
    EXPECT_TRUE(build(c, dir, "ADOPT.NTX", 4096, true) == one);
    auto x = NtxIndex::open(dir.path("RUNS.NTX"));
    EXPECT_EQ(x->check(), x->keyCount());
  }
  // The runs' file is gone: only the two indexes are left.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.native(""))) ++files;
  EXPECT_EQ(files, 3u);
}

// Keys in one piece come first and whole: after an added key, or cut
// within a key, they are refused before anything is built.
TEST(NtxBuild, KeysInOnePieceAreRefusedAfterOthersOrCut) {
  TempDir dir;
  const std::string path = dir.path("X.NTX");
  {
    NtxBuilder b(IndexSpec{"KEY", "", 4, 0, false}, path);
    b.add("AAAA", 1);
    EXPECT_THROW(b.adoptKeys(std::vector<char, LargeAllocator<char>>(4, 'B')), TableError);
  }
  NtxBuilder b(IndexSpec{"KEY", "", 4, 0, false}, path);
  EXPECT_THROW(b.adoptKeys(std::vector<char, LargeAllocator<char>>(6, 'B')), TableError);
}

}  // namespace
}  // namespace qx::table
