// Memory taken straight from the kernel for the table engine's large
// caches, and given straight back.
//
// A heap block of megabytes comes back to the heap when freed, not to the
// system, and its pages are handed out one 4 KiB fault at a time when
// first written.  A region mapped here is aligned to 2 MiB (so the kernel
// may back it with huge pages), its pages are all made present in one call
// when asked (the kernel still zeroes them, but without a fault per page),
// and unmapping it returns them to the system at once.
#pragma once

#include <cstddef>

namespace qx::os {

constexpr std::size_t kPageRegion = std::size_t{2} << 20;

struct RegionUse {
  bool hugePages = false;  // ask for huge pages (a hint: without them it works alike)
  bool populate = false;   // make every page present now, in one call
};

// `bytes` (a multiple of kPageRegion) of zeroed memory at a kPageRegion
// boundary; nullptr when the system has none to give.
void* mapRegion(std::size_t bytes, RegionUse use);
// Makes the pages of p .. p + bytes present now (p and bytes as mapRegion
// gives them); false when the system cannot (the pages then come when first
// written, as without it).
bool populateRegion(void* p, std::size_t bytes);
// Gives back a region mapRegion gave (the same bytes).
void unmapRegion(void* p, std::size_t bytes) noexcept;

// The first `bytes` of an open file (its descriptor) mapped shared: every
// process that maps the file sees the others' writes to those bytes at
// once, and their writes through the descriptor too (the table engine's
// change mark in a table's header).  Read-only unless writable (the file
// must then be open for writing).  nullptr when the system gives none (a
// file system without shared mappings).
void* mapFileHead(int fd, std::size_t bytes, bool writable);
// Gives back what mapFileHead gave (the same bytes): the caller never
// touches it again.  The mapping is retired rather than unmapped at once:
// in a process of several threads every unmapping makes the kernel stop
// the other processors to flush their address caches (tens of
// microseconds each here), and the closes of a company's tables come in
// bursts.  Retired mappings are unmapped together (adjacent ones in one
// call) when kRetiredHeads of them wait, at the next mapping or retiring
// after they waited kRetiredQuietMs (the burst is over), or by
// unmapRetiredHeads; at a process's end the kernel takes them.  A retired
// mapping holds only its own file description (mapFileHead), never a lock:
// to every other program the file is as closed as before (removed,
// renamed, replaced or cut alike); only the space of a file removed
// meanwhile comes back when the mapping goes.
constexpr std::size_t kRetiredHeads = 64;
constexpr int kRetiredQuietMs = 1000;
void unmapFileHead(void* p, std::size_t bytes) noexcept;
// Unmaps every retired mapping now; how many there were.
std::size_t unmapRetiredHeads() noexcept;
// How many retired mappings wait (tests).
std::size_t retiredHeads() noexcept;
// Makes the calling thread's own heap reach `bytes` at once.  The C
// library gives each thread a heap of its own and grows it by what an
// allocation lacks, a page or two at a time, each growth a call that takes
// the process's map lock (a thread that allocates a megabyte in its first
// moments pays some 150 of them).  Blocks just below the size the library
// maps on its own are taken and freed here: the heap grows once a block and
// stays usable to that size after the free (its pages go back; its reach
// stays).  Elsewhere, or with another allocator, it is only allocation.
void reserveThreadHeap(std::size_t bytes) noexcept;

// Writes n bytes into such a mapping (to) as a write to the file: other
// programs read them at once, and the kill trials count it as one of the
// process's writes (QX_TEST_KILL_AT_WRITE, file.cpp).
void writeMapped(void* to, const void* from, std::size_t n);


// ---- Regions made ready beforehand for a library's own mappings
//
// A library that maps its working memory itself at every call (the
// password hash: 16 MiB a check, libcrypt's own mmap and munmap) pays
// inside the call for the kernel's fault and zeroing of each page, and at
// its end for the unmapping.  Regions made ready here beforehand, each on a
// side thread, are lent to such mappings instead: while a thread holds a
// `LendRegions`, an anonymous private read-write mapping of at least
// kLendMinimum bytes it asks for is a ready region (one still being made
// ready is waited for, at most kLendWait), and its unmapping gives the
// region back for the next one.  `releaseLentRegions` unmaps them all on a
// side thread.  This works only in a program whose own mmap and munmap pass
// every call through `lendingMap` and `lendingUnmap` first (qxfwin's, see
// qxfibu/qxfwin_main.cpp) and say so with `markMappingsHooked`; anywhere
// else nothing is made ready and every mapping is the system's.
constexpr std::size_t kLendMinimum = std::size_t{1} << 20;
constexpr int kLendWaitMs = 2000;

void markMappingsHooked() noexcept;
bool mappingsHooked() noexcept;
// Starts making `count` (at most 4) regions of `bytes` ready, each on a
// side thread; nothing when the hooks are missing or regions are held
// already.
void prepareLentRegions(std::size_t count, std::size_t bytes);
// Unmaps the regions on a side thread: the ready ones now, one still lent
// or being made ready when it comes back.
void releaseLentRegions();
// How many mappings were lent a region so far (tests and benches).
unsigned long lentMappings() noexcept;

class LendRegions {
 public:
  LendRegions() noexcept;
  ~LendRegions();
  LendRegions(const LendRegions&) = delete;
  LendRegions& operator=(const LendRegions&) = delete;
};

// The hooks' side.  lendingMap: a region for mmap's arguments, or nullptr
// (the system maps then).  lendingUnmap: true when the range was a lent
// region, now given back (munmap then reports success without a call).
void* lendingMap(void* addr, std::size_t len, int prot, int flags, int fd, long offset) noexcept;
bool lendingUnmap(void* addr, std::size_t len) noexcept;

}  // namespace qx::os
