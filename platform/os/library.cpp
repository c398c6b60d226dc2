// Shared libraries (see library.h).
#include "platform/os/library.h"

#include <dlfcn.h>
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

std::string objectPathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace qx::os
