/*
 * Checks sortKeys against a plain std::sort of key and record pairs, over a table of generated
 * inputs. For each case the loop makes keys and record numbers, then gives the same vectors to
 * sorted, which lays the keys end to end and runs sortKeys, and to reference, which sorts the
 * pairs directly. Both return pairs, so a wrong key, record or order shows up as a difference. One
 * generator with a fixed seed runs through all the cases: runs repeat, but a case added in the
 * middle changes the data of those after it.
 */
#include "platform/table/keysort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace qx::table {
namespace {

// The order an index keeps, by the plain definition: key bytes, then record number.
std::vector<std::pair<std::string, std::uint32_t>> reference(const std::vector<std::string>& keys,
                                                              const std::vector<std::uint32_t>& recs, bool unique) {
  std::vector<std::pair<std::string, std::uint32_t>> v;
  for (std::size_t i = 0; i < keys.size(); ++i) v.emplace_back(keys[i], recs[i]);
  // std::string compares its characters as unsigned bytes, like memcmp, so bytes above 127 sort
  // last here too. Equal keys end up by rising record number, and std::unique, which keeps the
  // first of a run, keeps the lowest.
  std::sort(v.begin(), v.end());
  if (unique)
    v.erase(std::unique(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first == b.first; }), v.end());
  return v;
}

std::vector<std::pair<std::string, std::uint32_t>> sorted(const std::vector<std::string>& keys,
                                                           const std::vector<std::uint32_t>& recs, bool unique) {
  // The empty case has no key to measure, so any nonzero size will do. Otherwise the first key's
  // size counts for all.
  const std::size_t ks = keys.empty() ? 1 : keys[0].size();
  std::string flat;
  for (const std::string& k : keys) flat += k;
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const SortEntry& e : sortKeys(flat.data(), ks, recs.data(), keys.size(), unique)) {
    // The position must still lead to the entry's own record number; the key is then cut out by
    // that same position.
    EXPECT_EQ(e.rec, recs[e.idx]);
    out.emplace_back(flat.substr(e.idx * ks, ks), e.rec);
  }
  return out;
}

TEST(KeySort, MatchesThePlainOrder) {
  struct Case {
    const char* what;
    std::size_t count, keySize;
    int alphabet;       // distinct byte values per key byte
    std::size_t fixed;  // leading bytes every key shares
    bool unique;
    bool shuffledRecs;  // record numbers not in input order (a pass in another order)
    int inOrder = 0;    // 1: keys given sorted; 2: sorted but for the last two
  } cases[] = {
      {"few keys", 5, 10, 26, 0, false, false},
      {"empty", 0, 10, 26, 0, false, false},
      {"one byte keys", 5000, 1, 256, 0, false, true},
      {"keys shorter than the prefix", 3000, 3, 4, 0, false, true},
      {"long shared start", 4000, 30, 10, 20, false, true},
      {"every key equal", 2000, 12, 1, 0, false, true},
      {"many ties past the prefix", 5000, 20, 2, 0, false, true},
      {"unique with ties", 5000, 9, 3, 2, true, true},
      {"unique distinct", 3000, 16, 256, 0, true, false},
      {"high bytes", 3000, 10, 256, 0, false, true},
      {"keys in their order", 5000, 7, 10, 0, false, false, 1},
      {"keys in their order, ties with falling records", 5000, 4, 3, 0, false, true, 1},
      {"keys in their order but the last two", 5000, 7, 10, 0, false, false, 2},
      {"few keys in order but the last two", 40, 7, 10, 0, false, false, 2},
      {"unique keys in their order with ties", 5000, 5, 4, 1, true, false, 1},
      {"ties up to the last byte, keys of 16", 5000, 16, 2, 0, false, true},
      {"ties far past the prefix, keys of 40", 5000, 40, 2, 0, false, true},
      {"ties past a long shared start", 5000, 25, 2, 6, true, true},
  };
  std::mt19937 rng(99);
  // The counts lie on both sides of 256, above which sortKeys takes the radix sort for input that
  // is not yet in order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recs;
    for (std::size_t i = 0; i < c.count; ++i) {
      std::string k(c.keySize, 'A');
      // The fixed bytes stay 'A'. An alphabet of 1 also yields only 'A', which makes every key
      // equal.
      for (std::size_t b = c.fixed; b < c.keySize; ++b)
        k[b] = static_cast<char>(c.alphabet == 256 ? rng() % 256 : 'A' + rng() % static_cast<unsigned>(c.alphabet));
      keys.push_back(k);
      recs.push_back(static_cast<std::uint32_t>(i + 1));
    }
    if (c.inOrder) std::sort(keys.begin(), keys.end());
    // Swapping two equal keys would change nothing, so they are swapped only when they differ,
    // which puts just the last pair out of order.
    if (c.inOrder == 2 && keys.size() >= 2 && keys[keys.size() - 2] != keys.back())
      std::swap(keys[keys.size() - 2], keys.back());
    // On sorted keys with ties this gives equal keys falling record numbers, so the input is not
    // in index order after all.
    if (c.shuffledRecs) std::shuffle(recs.begin(), recs.end(), rng);
    EXPECT_EQ(sorted(keys, recs, c.unique), reference(keys, recs, c.unique));
  }
}

}  // namespace
}  // namespace qx::table
