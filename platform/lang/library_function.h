// A function of a library loaded by name at its first use.
#pragma once

#include <string>
#include <string_view>

namespace qx::lang {

// The address of the function `name` in the library named as for
// loadLibrary (registry.h), which is loaded at the first call for it;
// nullptr with the reason in *error when the library cannot be loaded or
// lacks the function.
void* libraryFunction(std::string_view fileName, const char* name, std::string* error = nullptr);

}  // namespace qx::lang
