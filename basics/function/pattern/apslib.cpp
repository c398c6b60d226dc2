// The pattern library: a DBF file read by path into memory once per open,
// its record bytes folded to lower case, and a word looked for with a
// Boyer-Moore-Horspool scan over all records at once.  A hit counts for the
// record it lies in when it lies wholly inside that record's data (not
// across two records) and the record is not deleted.
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "basics/function/pattern/aps.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"

namespace qx::aps {

namespace {

// Letters in either case give the same byte: ASCII and the accented
// letters of the system's text code page (windows-1252).
const std::array<unsigned char, 256>& foldTable() {
  static const std::array<unsigned char, 256> t = [] {
    std::array<unsigned char, 256> f{};
    for (int c = 0; c < 256; ++c) f[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) f[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) f[c] = static_cast<unsigned char>(c + 32);
    f[0x8A] = 0x9A;  // Š
    f[0x8C] = 0x9C;  // Œ
    f[0x8E] = 0x9E;  // Ž
    f[0x9F] = 0xFF;  // Ÿ
    return f;
  }();
  return t;
}

void fold(std::string& s) {
  const auto& f = foldTable();
  for (char& c : s) c = static_cast<char>(f[static_cast<unsigned char>(c)]);
}

struct Scan {
  std::string data;  // the records, folded
  std::size_t recLen = 0;
  std::uint32_t count = 0;
  std::string pattern;  // folded
  std::uint32_t next = 1;  // record the next match call starts at
};

std::mutex gMutex;
std::map<long, std::shared_ptr<Scan>> gScans;
long gNext = 0;

std::uint32_t le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::shared_ptr<Scan> find(std::string_view handle) {
  long h = 0;
  try {
    h = std::stol(std::string(handle));
  } catch (...) {
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gScans.find(h);
  return it == gScans.end() ? nullptr : it->second;
}

}  // namespace

std::string APSOPENDBF(std::string_view path) {
  const os::MappedPath m = os::toNativePath(path);
  if (!m) return "0";
  std::ifstream in(m.path, std::ios::binary);
  if (!in) return "0";
  unsigned char head[32];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return "0";
  auto s = std::make_shared<Scan>();
  const std::uint32_t count = le(head + 4, 4);
  const std::uint32_t headLen = le(head + 8, 2);
  s->recLen = le(head + 10, 2);
  if (s->recLen == 0 || headLen < 33) return "0";
  in.seekg(0, std::ios::end);
  const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
  if (size < headLen) return "0";
  // A table being appended to may hold fewer whole records than its header
  // says, or more: the records the file holds count.
  const std::uint64_t whole = (size - headLen) / s->recLen;
  s->count = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, std::max<std::uint64_t>(count, whole)));
  s->data.resize(static_cast<std::size_t>(s->count) * s->recLen);
  in.seekg(headLen);
  if (!s->data.empty() && !in.read(s->data.data(), static_cast<std::streamsize>(s->data.size()))) return "0";
  fold(s->data);
  std::lock_guard<std::mutex> lock(gMutex);
  const long h = ++gNext;
  gScans[h] = std::move(s);
  return std::to_string(h);
}

void APSSETPATTERN(std::string_view handle, std::string_view word) {
  if (auto s = find(handle)) {
    s->pattern.assign(word);
    fold(s->pattern);
    s->next = 1;
  }
}

long APSMATCHDBF(std::string_view handle, bool first, std::vector<std::uint32_t>& batch) {
  auto s = find(handle);
  if (!s) return -1;
  batch.assign(kBatch, 0);
  if (first) s->next = 1;
  std::size_t n = 0;
  const std::string& p = s->pattern;
  if (!p.empty() && p.size() < s->recLen) {
    const std::boyer_moore_horspool_searcher search(p.begin(), p.end());
    auto from = s->data.begin() + static_cast<std::ptrdiff_t>((s->next - 1) * s->recLen);
    while (n < kBatch) {
      const auto hit = std::search(from, s->data.end(), search);
      if (hit == s->data.end()) break;
      const std::size_t pos = static_cast<std::size_t>(hit - s->data.begin());
      const std::size_t rec = pos / s->recLen, off = pos % s->recLen;
      if (off == 0 || off + p.size() > s->recLen) {
        // the deletion flag or across the end of the record
        from = hit + 1;
        continue;
      }
      if (s->data[rec * s->recLen] != '*') batch[n++] = static_cast<std::uint32_t>(rec + 1);
      from = s->data.begin() + static_cast<std::ptrdiff_t>((rec + 1) * s->recLen);
      s->next = static_cast<std::uint32_t>(rec + 2);
    }
    if (n < kBatch) s->next = s->count + 1;
  }
  return static_cast<long>(n);
}

void APSCLOSEDBF(std::string_view handle) {
  long h = 0;
  try {
    h = std::stol(std::string(handle));
  } catch (...) {
    return;
  }
  std::lock_guard<std::mutex> lock(gMutex);
  gScans.erase(h);
}

}  // namespace qx::aps

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;

std::string handleText(const Value& v) {
  if (v.isNumber()) return std::to_string(v.asInt());
  return textOr(v);
}
}  // namespace

QX_FUNCTION(APSOPENDBF) { return Value(qx::aps::APSOPENDBF(textOr(args[0]))); }

QX_FUNCTION(APSSETPATTERN) {
  qx::aps::APSSETPATTERN(handleText(args[0]), textOr(args[1]));
  return Value(true);
}

// The third argument: an array the numbers are written into from the front
// (grown to the batch size when shorter), with 0 after the last one.
QX_FUNCTION(APSMATCHDBF) {
  std::vector<std::uint32_t> batch;
  const long n = qx::aps::APSMATCHDBF(handleText(args[0]), args[1].isLogical() ? args[1].logical() : true, batch);
  if (args[2].isArray()) {
    auto& items = args[2].arr().items;
    if (items.size() < batch.size()) items.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) items[i] = Value(static_cast<long long>(batch[i]));
  }
  return Value(static_cast<long long>(n));
}

QX_FUNCTION(APSCLOSEDBF) {
  qx::aps::APSCLOSEDBF(handleText(args[0]));
  return Value(true);
}
