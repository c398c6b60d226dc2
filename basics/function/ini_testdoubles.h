// Test doubles of the record helpers dbtwrite and DBTRead (memo chains of a
// side table), registered by name for tests of functions that keep texts in
// chains, as long as the base library does not register its own.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/lang/registry.h"

namespace qx::testing {

inline constexpr const char* kDoublesModule = "QXTESTDOUBLES";

struct MemoChains {
  std::mutex mutex;
  std::map<long long, std::string> chains;
  std::map<long long, std::string> labels;
  long long next = 1;
};

inline MemoChains& memoChains() {
  static MemoChains m;
  return m;
}

inline lang::Value doubleDbtWrite(lang::Args& a) {
  MemoChains& m = memoChains();
  std::lock_guard lock(m.mutex);
  long long link = a[0].isNumber() ? a[0].asInt() : 0;
  std::string text = a[3].isText() ? a[3].text() : std::string();
  if (link <= 0) {
    if (text.empty()) return lang::Value(0);
    link = m.next++;
  }
  m.chains[link] = text;
  m.labels[link] = a[2].isText() ? a[2].text() : std::string();
  return lang::Value(link);
}

inline lang::Value doubleDbtRead(lang::Args& a) {
  MemoChains& m = memoChains();
  std::lock_guard lock(m.mutex);
  long long link = a[0].isNumber() ? a[0].asInt() : 0;
  auto it = m.chains.find(link);
  return lang::Value(link < 1 || it == m.chains.end() ? std::string() : it->second);
}

// Registers the doubles unless the library has the real helpers; true when
// the doubles are the ones in use.
inline bool useMemoChainDoubles() {
  static const bool ours = [] {
    if (lang::isFunction("dbtwrite")) return false;
    lang::registerFunction("dbtwrite", &doubleDbtWrite, kDoublesModule);
    lang::registerFunction("DBTRead", &doubleDbtRead, kDoublesModule);
    return true;
  }();
  return ours;
}

}  // namespace qx::testing
