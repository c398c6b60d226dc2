// Loading shared libraries and finding where code lives.
#pragma once

#include <string>

namespace qx::os {

// Loads a shared library (a path, or a bare file name searched on the
// loader's path) with all its symbols, for good: the library is never
// unloaded.  False with the loader's reason in *error when it cannot be
// loaded.
bool loadSharedLibrary(const std::string& file, std::string* error = nullptr);

// The address of a symbol of a library that is loaded already (a path or a
// bare file name, as it was loaded); nullptr when the library is not loaded
// or has no such symbol.  Never loads anything.
void* loadedSymbol(const std::string& file, const char* name);

// Is there a file at the native (Linux) path?  For library candidates, which
// are native paths already.
bool nativeFileExists(const std::string& nativePath);

// The full path of the shared object (program or library) holding the
// address; "" when the loader does not know it.
std::string objectPathOf(const void* address);

}  // namespace qx::os
