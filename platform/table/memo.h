// Memo files beside a table: DBT (dBase III) and FPT (FoxPro).
//
// DBT: 512-byte blocks; block 0 is the header, whose first four bytes
//      (uint32 LE) give the next free block.  A memo starts at a block and
//      runs to a 0x1A byte (written as 0x1A 0x1A).
// FPT: the header (512 bytes) holds the next free block (uint32 BE at 0) and
//      the block size (uint16 BE at 6).  Each memo starts with an 8-byte
//      block header: type (uint32 BE, 1 = text) and length (uint32 BE).
// A memo is rewritten in place when the new text fits in the blocks the old
// one occupied, otherwise it goes to new blocks at the end.  New blocks are
// taken under the memo file's allocation lock, reading the next-free number
// fresh from the file, so that two processes never take the same blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace qx::table {

enum class MemoKind { Dbt, Fpt };

class MemoFile {
 public:
  static constexpr std::uint32_t kDbtBlock = 512;
  static constexpr std::uint32_t kFptDefaultBlock = 64;

  // Creates (or truncates) an empty memo file.
  static void create(std::string_view path, MemoKind kind, std::uint32_t blockSize = 0);
  // The bytes of a new, empty memo file (what create writes).
  static std::string newFileBytes(MemoKind kind, std::uint32_t blockSize = 0);
  static std::unique_ptr<MemoFile> open(std::string_view path, MemoKind kind, bool shared,
                                        bool readOnly);

  MemoKind kind() const { return kind_; }
  std::uint32_t blockSize() const { return blockSize_; }
  const std::string& path() const { return path_; }

  // The text stored at a block (block 0: the empty text).  Throws
  // TableError(Corruption) for a block outside the file or without end.
  std::string read(std::uint32_t block) const;
  // Stores a text, reusing the blocks of `oldBlock` when it fits; returns the
  // block to keep in the record (0 for the empty text).
  std::uint32_t write(std::uint32_t oldBlock, std::string_view text);
  // Empties the file (exclusive use only).
  void zap();
  bool flush() { return file_.flush(); }
  const os::File& file() const { return file_; }

 private:
  MemoFile() = default;
  std::uint32_t allocate(std::uint32_t blocks);  // under the allocation lock
  std::uint32_t occupiedBlocks(std::uint32_t block) const;
  void writeData(std::uint32_t block, std::string_view text, std::uint32_t blocks);

  os::File file_;
  MemoKind kind_ = MemoKind::Dbt;
  std::uint32_t blockSize_ = kDbtBlock;
  bool shared_ = true;
  bool readOnly_ = false;
  std::string path_;
};

}  // namespace qx::table
