/*
 * Keeps texts in a block-structured file and identifies each one by the number of its first block,
 * which the caller stores and passes back. A write first measures the old text's blocks and
 * overwrites them if the new text fits; otherwise it reserves blocks at the end of the file and
 * fills them. The block size is fixed when the file is opened, and every offset is block number
 * times block size. Only the reservation takes the memo lock, and only for a shared file. Failures
 * leave as TableError through fail(), while block 0 stands for the empty text throughout.
 */
#include "platform/table/memo.h"
#include "platform/table/killpoint.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/os/fileops.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/locks.h"

namespace qx::table {

namespace {

constexpr std::uint32_t kFptHeader = 512;

// The header's size in blocks, rounded up, which is also the first block a memo may use: 64-byte
// blocks give (512 + 63) / 64 = 8, and 1024-byte blocks give 1.
std::uint32_t firstFptBlock(std::uint32_t bs) { return (kFptHeader + bs - 1) / bs; }

std::string headerBytes(MemoKind kind, std::uint32_t blockSize, std::uint32_t nextFree) {
  std::string h(kind == MemoKind::Dbt ? MemoFile::kDbtBlock : kFptHeader, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(h.data());
  if (kind == MemoKind::Dbt) {
    put32(p, nextFree);
  } else {
    putBe32(p, nextFree);
    // The block size is stored high byte first, as open() reads it back; 64 becomes the bytes 0
    // and 64.
    p[6] = static_cast<std::uint8_t>(blockSize >> 8);
    p[7] = static_cast<std::uint8_t>(blockSize);
  }
  return h;
}

}  // namespace

std::string MemoFile::newFileBytes(MemoKind kind, std::uint32_t blockSize) {
  if (kind == MemoKind::Dbt) blockSize = kDbtBlock;
  if (blockSize == 0) blockSize = kFptDefaultBlock;
  std::uint32_t next = kind == MemoKind::Dbt ? 1 : firstFptBlock(blockSize);
  std::string h = headerBytes(kind, blockSize, next);
  // With blocks that do not divide 512, the first data block starts past the header, so the file
  // is padded up to it: 1024-byte blocks make a new file of 1024 bytes.
  if (kind == MemoKind::Fpt && next * blockSize > h.size()) h.resize(next * blockSize, '\0');
  return h;
}

// Written beside and put in place in one step (a memo file that is open
// is not replaced).
void MemoFile::create(std::string_view path, MemoKind kind, std::uint32_t blockSize) {
  std::error_code ec;
  const std::string temp = os::writeBeside(path, newFileBytes(kind, blockSize), ec);
  if (temp.empty()) fail(ErrorKind::Open, "cannot create memo file (" + ec.message() + ")", std::string(path));
  if (!os::replaceFile(temp, path, ec)) {
    // A separate error code, so that deleting the temporary file does not overwrite the reason
    // reported below.
    std::error_code ignored;
    os::deleteFile(temp, ignored);
    fail(ErrorKind::Open, "cannot create memo file (" + ec.message() + ")", std::string(path));
  }
}

std::unique_ptr<MemoFile> MemoFile::open(std::string_view path, MemoKind kind, bool shared,
                                         bool readOnly) {
  std::error_code ec;
  std::unique_ptr<MemoFile> m(new MemoFile);
  m->file_ = os::File::open(path, readOnly ? os::Access::Read : os::Access::ReadWrite,
                            shared ? os::Share::Shared : os::Share::Exclusive,
                            os::Disposition::OpenExisting, ec);
  m->path_ = std::string(path);
  if (!m->file_.isOpen())
    fail(ErrorKind::Open, "cannot open memo file (" + ec.message() + ")", m->path_, ec.value());
  m->kind_ = kind;
  m->shared_ = shared;
  m->readOnly_ = readOnly;
  std::uint8_t h[8] = {};
  // Even an empty memo file has its header, so a file shorter than eight bytes is rejected here.
  if (m->file_.readAt(h, 8, 0) != 8) fail(ErrorKind::Corruption, "damaged memo file (truncated header)", m->path_);
  if (kind == MemoKind::Dbt) {
    m->blockSize_ = kDbtBlock;
  } else {
    m->blockSize_ = static_cast<std::uint32_t>((h[6] << 8) | h[7]);
    // Block size is a divisor in the block arithmetic, so zero must not get past this point.
    if (m->blockSize_ == 0) fail(ErrorKind::Corruption, "damaged memo file (block size 0)", m->path_);
  }
  return m;
}

std::string MemoFile::read(std::uint32_t block) const {
  if (block == 0) return {};
  std::int64_t size = file_.size();
  std::int64_t off = static_cast<std::int64_t>(block) * blockSize_;
  std::int64_t headerEnd = kind_ == MemoKind::Dbt ? kDbtBlock : kFptHeader;
  // A block number inside the header is as wrong as one past the end: with 64-byte FPT blocks,
  // block 7 starts at 448 and is refused, block 8 at 512 is the first accepted.
  if (off < headerEnd || off >= size)
    fail(ErrorKind::Corruption, "damaged memo file (memo block outside the file)", path_);
  if (kind_ == MemoKind::Fpt) {
    std::uint8_t bh[8];
    if (file_.readAt(bh, 8, off) != 8) fail(ErrorKind::Corruption, "damaged memo file (truncated memo)", path_);
    std::uint32_t len = be32(bh + 4);
    // Checked before the buffer is allocated, so a damaged length cannot ask for more memory than
    // the file has bytes.
    if (off + 8 + static_cast<std::int64_t>(len) > size)
      fail(ErrorKind::Corruption, "damaged memo file (memo longer than the file)", path_);
    std::string out(len, '\0');
    if (len && file_.readAt(out.data(), len, off + 8) != static_cast<std::int64_t>(len))
      fail(ErrorKind::Read, "cannot read memo file", path_, errno);
    return out;
  }
  std::string out;
  char buf[4096];
  while (off < size) {
    std::int64_t n = file_.readAt(buf, sizeof buf, off);
    if (n <= 0) break;
    // A DBT memo has no stored length, so the text is gathered in chunks until the first 0x1A,
    // which is not part of the result.
    const void* end = std::memchr(buf, 0x1A, static_cast<std::size_t>(n));
    if (end) {
      out.append(buf, static_cast<const char*>(end) - buf);
      return out;
    }
    out.append(buf, static_cast<std::size_t>(n));
    off += n;
  }
  fail(ErrorKind::Corruption, "damaged memo file (memo without end mark)", path_);
}

// Counts blocks from the text stored now, not from what was once reserved. A memo that shrank from
// three blocks to one counts as one, and a later longer text moves to the end.
std::uint32_t MemoFile::occupiedBlocks(std::uint32_t block) const {
  if (kind_ == MemoKind::Fpt) {
    std::uint8_t bh[8];
    std::int64_t off = static_cast<std::int64_t>(block) * blockSize_;
    // Zero blocks never suffice for a text, so an unreadable block header makes write() allocate
    // anew.
    if (file_.readAt(bh, 8, off) != 8) return 0;
    std::uint64_t len = be32(bh + 4);
    return static_cast<std::uint32_t>((8 + len + blockSize_ - 1) / blockSize_);
  }
  std::size_t len = read(block).size();
  return static_cast<std::uint32_t>((len + 1 + kDbtBlock - 1) / kDbtBlock);
}

// Writes whole blocks in one call, zero-filled behind the text so nothing of a longer old text
// remains. The caller must pass enough blocks for the text plus its 8-byte header or end marks.
void MemoFile::writeData(std::uint32_t block, std::string_view text, std::uint32_t blocks) {
  std::string data(static_cast<std::size_t>(blocks) * blockSize_, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(data.data());
  if (kind_ == MemoKind::Fpt) {
    putBe32(p, 1);
    putBe32(p + 4, static_cast<std::uint32_t>(text.size()));
    std::memcpy(p + 8, text.data(), text.size());
  } else {
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0x1A;
    if (text.size() + 1 < data.size()) p[text.size() + 1] = 0x1A;
  }
  std::int64_t off = static_cast<std::int64_t>(block) * blockSize_;
  beforeWrite();
  if (file_.writeAt(data.data(), data.size(), off) != static_cast<std::int64_t>(data.size()))
    fail(ErrorKind::Write, "cannot write memo file", path_, errno);
}

std::uint32_t MemoFile::allocate(std::uint32_t blocks) {
  // A negative offset means no lock, for a file opened exclusively. The guard spans both the size
  // check and the extension, so two handles cannot pick the same end.
  FileRangeLock guard(file_, shared_ ? kMemoLockOffset : -1, 1, path_);
  std::uint32_t first = kind_ == MemoKind::Dbt ? 1 : firstFptBlock(blockSize_);
  std::int64_t size = file_.size();
  if (size < 0) fail(ErrorKind::Read, "cannot read memo file", path_, errno);
  // New memos go to the end of the file.  The header's next-free number says
  // the same in an intact file; a damaged one (before the data area, inside
  // older memos or far behind the end) must neither overwrite memos nor
  // leave a huge hole, so the file's own end decides.
  std::uint64_t endBlock = (static_cast<std::uint64_t>(size) + blockSize_ - 1) / blockSize_;
  if (endBlock > 0xffffffffULL) fail(ErrorKind::Write, "memo file full", path_);
  // Example with 64-byte FPT blocks: a file of 700 bytes ends in block 10, so endBlock is 11 and
  // the memo starts at 704. The lower bound keeps memos out of the header area when the file is
  // shorter than that.
  std::uint32_t next = static_cast<std::uint32_t>(std::max<std::uint64_t>(endBlock, first));
  if (static_cast<std::uint64_t>(next) + blocks > 0xffffffffULL)
    fail(ErrorKind::Write, "memo file full", path_);
  std::uint32_t newNext = next + blocks;
  std::uint8_t nh[4];
  if (kind_ == MemoKind::Dbt) put32(nh, newNext); else putBe32(nh, newNext);
  // Reserve the blocks by extending the file first, then publish the new next-free number.
  std::string zero(static_cast<std::size_t>(blocks) * blockSize_, '\0');
  // Once the file has grown, the next allocation lands behind these blocks, which is why write()
  // can fill them after the lock is gone.
  if (file_.writeAt(zero.data(), zero.size(), static_cast<std::int64_t>(next) * blockSize_) !=
          static_cast<std::int64_t>(zero.size()) ||
      file_.writeAt(nh, 4, 0) != 4)
    fail(ErrorKind::Write, "cannot write memo file", path_, errno);
  return next;
}

std::uint32_t MemoFile::write(std::uint32_t oldBlock, std::string_view text) {
  if (readOnly_) fail(ErrorKind::ReadOnly, "memo file is read-only", path_);
  if (text.empty()) return 0;
  if (text.size() > 0x7fffff00u) fail(ErrorKind::DataWidth, "memo text too long", path_);
  // The extra bytes are the FPT block header or the two DBT end marks. A 511-byte DBT text needs
  // 513 bytes and so two blocks.
  std::uint64_t need = kind_ == MemoKind::Fpt ? 8 + text.size() : text.size() + 2;
  auto blocks = static_cast<std::uint32_t>((need + blockSize_ - 1) / blockSize_);
  if (oldBlock != 0) {
    std::uint32_t old = 0;
    try {
      old = occupiedBlocks(oldBlock);
    } catch (const TableError&) {
      old = 0;  // a damaged old memo is not reused
    }
    if (old >= blocks) {
      // Passes the old block count, not the needed one, so the surplus blocks are cleared too.
      writeData(oldBlock, text, old);
      return oldBlock;
    }
  }
  std::uint32_t block = allocate(blocks);
  writeData(block, text, blocks);
  return block;
}

void MemoFile::zap() {
  std::uint32_t next = kind_ == MemoKind::Dbt ? 1 : firstFptBlock(blockSize_);
  std::string h = headerBytes(kind_, blockSize_, next);
  if (kind_ == MemoKind::Fpt && next * blockSize_ > h.size()) h.resize(next * blockSize_, '\0');
  // The length is set first, which drops every memo, then the fresh header is written over what
  // remains; block numbers still held in records are invalid afterwards.
  if (!file_.truncate(static_cast<std::int64_t>(h.size())) ||
      file_.writeAt(h.data(), h.size(), 0) != static_cast<std::int64_t>(h.size()))
    fail(ErrorKind::Write, "cannot write memo file", path_, errno);
}

}  // namespace qx::table
