/*
 * Keeps two tables behind one mutex: providers by bare file name, and loaded libraries by handle.
 * load copies the provider reference from the first table into the second, so a later registration
 * does not change what an existing handle answers. prepare goes from handle to provider to entry
 * and wraps the entry as a callable template.
 */
#include "platform/lang/dll.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/lang/registry.h"

namespace qx::lang::dll {

namespace {

struct Libraries {
  std::mutex m;
  std::unordered_map<std::string, ProviderRef, NameHash, NameEq> providers;
  std::map<Handle, ProviderRef> loaded;
  Handle next = 1;
};
Libraries& libraries() {
  static Libraries* l = new Libraries;  // used by code that runs at exit
  return *l;
}

std::string_view bareName(std::string_view fileName) {
  const std::size_t p = fileName.find_last_of("\\/:");
  return p == std::string_view::npos ? fileName : fileName.substr(p + 1);
}

}  // namespace

void registerProvider(std::string_view fileName, ProviderRef p) {
  Libraries& l = libraries();
  std::lock_guard lk(l.m);
  const std::string name(bareName(fileName));
  if (p)
    l.providers[name] = std::move(p);
  else
    l.providers.erase(name);
}

ProviderRef provider(std::string_view fileName) {
  Libraries& l = libraries();
  std::lock_guard lk(l.m);
  auto it = l.providers.find(bareName(fileName));
  return it == l.providers.end() ? nullptr : it->second;
}

Handle load(std::string_view fileName) {
  Libraries& l = libraries();
  std::lock_guard lk(l.m);
  auto it = l.providers.find(bareName(fileName));
  if (it == l.providers.end()) return 0;
  // Counting starts at 1, so 0 stays free for failure; loading the same name twice gives two
  // handles, each unloaded separately.
  const Handle h = l.next++;
  l.loaded[h] = it->second;
  return h;
}

void unload(Handle h) {
  Libraries& l = libraries();
  std::lock_guard lk(l.m);
  l.loaded.erase(h);
}

TemplateRef prepare(Handle h, int callingConvention, int ordinal) {
  if (callingConvention != kStdCall) return nullptr;
  ProviderRef p;
  {
    // The lock covers only the lookup: the provider's own code runs without it and may call back
    // into these functions, while p keeps the provider alive.
    Libraries& l = libraries();
    std::lock_guard lk(l.m);
    auto it = l.loaded.find(h);
    if (it == l.loaded.end()) return nullptr;
    p = it->second;
  }
  Entry e = p->entry(ordinal);
  if (!e) return nullptr;
  return std::make_shared<const Template>(std::move(e));
}

}  // namespace qx::lang::dll
