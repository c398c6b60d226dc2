// The program's own mmap and munmap (mapping_hooks.cpp, compiled into the
// program itself, qxfwin): in front of the C library's for every library of
// the process, they lend the pool's made-ready regions (platform/os/pages.h)
// and pass every other call to the kernel as the C library does.
#pragma once

namespace qx::os {

// Tells the pool that the hooks are in place (nothing in a sanitizer
// build, whose run time watches the mappings itself and has no hooks here).
void useMappingHooks() noexcept;

}  // namespace qx::os
