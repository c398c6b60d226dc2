// Shared libraries (see library.h).
#include "platform/os/library.h"

#include <cstdint>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace qx::os {

bool loadSharedLibrary(const std::string& file, std::string* error) {
  if (::dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL)) return true;
  if (error) {
    const char* why = ::dlerror();
    *error = why ? why : file + ": cannot be loaded";
  }
  return false;
}

void* loadedSymbol(const std::string& file, const char* name) {
  void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  return h ? ::dlsym(h, name) : nullptr;
}

bool nativeFileExists(const std::string& nativePath) { return ::access(nativePath.c_str(), F_OK) == 0; }

namespace {
// The loaded library whose segments hold an address (its name as the
// loader holds it; "" for the program itself, which has none there).
struct Holder {
  std::uintptr_t address;
  const char* name = nullptr;
};
int findHolder(dl_phdr_info* info, std::size_t, void* data) {
  auto& h = *static_cast<Holder*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (h.address >= start && h.address - start < ph.p_memsz) {
      h.name = info->dlpi_name ? info->dlpi_name : "";
      return 1;
    }
  }
  return 0;
}
}  // namespace

std::string objectPathOf(const void* address) {
  // A walk over the loaded objects' segments: dladdr would also search the
  // holder's whole symbol table for the nearest symbol (thousands of names
  // in the base library, at every start).  dladdr still names the program
  // itself (the name it was started by).
  Holder h{reinterpret_cast<std::uintptr_t>(address)};
  if (::dl_iterate_phdr(&findHolder, &h) && h.name && h.name[0]) return h.name;
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace qx::os
