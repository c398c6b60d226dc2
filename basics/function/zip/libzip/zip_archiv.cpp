// The archives over libzip, in a library of its own (libqxzip.so beside the
// program), loaded at the first archive written or read (archive.cpp), so a
// start that touches none does not load libzip and libcrypto behind it.
#include <zip.h>


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "basics/function/zip/archive.h"
#include "platform/os/codepage.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::zip {

namespace {

std::string to1252(std::string_view utf8) { return os::fromUtf8(os::CodePage::Cp1252, utf8); }

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

std::string errorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string t = zip_error_strerror(&e);
  zip_error_fini(&e);
  return t;
}

ArchivePtr openForReading(const std::string& nativeArchive) {
  int code = 0;
  zip_t* z = zip_open(nativeArchive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!z) throw ZipError(ZipFault::Open, {}, errorText(code));
  return ArchivePtr(z);
}

bool validUtf8(std::string_view t) {
  for (std::size_t pos = 0; pos < t.size();)
    if (os::decodeUtf8(t, pos) == 0xFFFD) return false;
  return true;
}

// A name for the archive: UTF-8 as it stands, any other bytes taken as the
// system's code page 1252.
std::string utf8Name(const std::string& name) { return validUtf8(name) ? name : os::cp1252ToUtf8(name); }

// Did this system's FileZip write the archive before its names were UTF-8?
// Its comment says so; its names without the UTF-8 flag are code page 850.
bool ownOlderArchive(zip_t* z) {
  int len = 0;
  const char* c = zip_get_archive_comment(z, &len, ZIP_FL_ENC_RAW);
  return c && std::string_view(c, static_cast<std::size_t>(len)) == "Qx-FileZip Version 2008.1a";
}

// The entry's name in UTF-8.  With the UTF-8 flag libzip's strict reading
// gives the stored bytes; without it, code page 437 converted, so a name
// beyond ASCII whose strict reading differs from its bytes has no flag.
std::string entryName(zip_t* z, zip_uint64_t i, bool ownOlder) {
  const char* raw = zip_get_name(z, i, ZIP_FL_ENC_RAW);
  if (!raw) return {};
  const std::string bytes = raw;
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return bytes;
  const char* strict = zip_get_name(z, i, ZIP_FL_ENC_STRICT);
  if (strict && bytes == strict) return bytes;  // flagged UTF-8
  if (ownOlder) return os::cp850ToUtf8(bytes);
  const char* guessed = zip_get_name(z, i, ZIP_FL_ENC_GUESS);  // valid UTF-8 as it is, else code page 437
  return guessed ? guessed : bytes;
}

bool isSymlinkEntry(zip_t* z, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // The Unix mode in the upper half: file type 0120000 is a symbolic link.
  return ((attributes >> 16) & 0170000u) == 0120000u;
}

// Reads an entry to its end and hands its bytes to `sink`; libzip checks
// the CRC when the last byte is read.
template <class Sink>
void inflateEntry(zip_t* z, zip_uint64_t i, const std::string& shown, Sink&& sink) {
  EntryPtr f(zip_fopen_index(z, i, 0));
  if (!f) throw ZipError(ZipFault::Damaged, shown, zip_strerror(z));
  std::vector<char> buf(1 << 16);
  for (;;) {
    zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
    if (n < 0) throw ZipError(ZipFault::Damaged, shown, zip_file_strerror(f.get()));
    if (n == 0) break;
    sink(buf.data(), static_cast<std::size_t>(n));
  }
}

bool isLink(const std::string& native) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(native, ec));
}

// Makes the folders of an entry below the target, refusing a way through a
// symbolic link that is already there.
void makeFolders(const std::string& base, const std::vector<std::string>& parts, std::size_t count,
                 const std::string& shown) {
  std::string at = base;
  for (std::size_t k = 0; k < count; ++k) {
    at += "/" + parts[k];
    if (isLink(at)) throw ZipError(ZipFault::Unsafe, shown, "symbolic link in the target folder");
    std::error_code ec;
    if (std::filesystem::exists(at, ec)) {
      if (!std::filesystem::is_directory(at, ec))
        throw ZipError(ZipFault::Write, shown, "a file stands in the folder's place");
      continue;
    }
    if (!os::makeDirectories(os::toWindowsPath(at).path, ec))
      throw ZipError(ZipFault::Write, shown, ec ? ec.message() : "folder not made");
  }
}

// A planned target: the entry, its final path and the file it is inflated into.
struct Planned {
  zip_uint64_t index;
  std::string shown;
  std::vector<std::string> parts;
  std::string target;
  std::string temp;
  std::time_t mtime;
};

// The inflated file takes its target's place (the native paths as planned:
// mapping them back through the Windows names would search the folder
// once per entry).  Both are held exclusively while the name moves, so
// nobody of this system has either open.
bool replaceNative(const std::string& from, const std::string& to, std::error_code& ec) {
  os::File source = os::File::openNative(from, os::Access::Read, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
  if (!source.isOpen()) return false;
  os::File target;
  std::error_code statusEc;
  const std::filesystem::file_status st = std::filesystem::symlink_status(to, statusEc);
  if (!statusEc && std::filesystem::exists(st)) {
    if (std::filesystem::is_directory(st)) {
      ec = std::make_error_code(std::errc::is_a_directory);
      return false;
    }
    target = os::File::openNative(to, os::Access::Read, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
    if (!target.isOpen()) return false;
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  return true;
}

void removeTemps(const std::vector<Planned>& plan) {
  for (const Planned& p : plan)
    if (!p.temp.empty()) os::removeNative(p.temp);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void qx_zip_schreiben(const std::string& nativeArchive,
                                                                       const std::vector<PackItem>& files,
                                                                       std::string_view comment) {
  // Each file is opened once before libzip reads it, so an unreadable one is
  // named (libzip would only fail the whole archive at its close).
  for (const PackItem& item : files) {
    std::error_code ec;
    os::File probe = os::File::openNative(item.nativePath, os::Access::Read, os::Share::Shared,
                                          os::Disposition::OpenExisting, ec);
    if (!probe.isOpen()) throw ZipError(ZipFault::Unreadable, to1252(item.entryName), ec.message());
  }
  int code = 0;
  zip_t* raw = zip_open(nativeArchive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!raw) throw ZipError(ZipFault::Write, {}, errorText(code));
  ArchivePtr z(raw);
  for (const PackItem& item : files) {
    zip_source_t* src = zip_source_file(z.get(), item.nativePath.c_str(), 0, -1);
    if (!src) throw ZipError(ZipFault::Unreadable, to1252(item.entryName), zip_strerror(z.get()));
    const zip_int64_t index =
        zip_file_add(z.get(), utf8Name(item.entryName).c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      throw ZipError(ZipFault::Write, to1252(item.entryName), zip_strerror(z.get()));
    }
    // zlib's default level (libzip's own default is the slowest, 9).
    zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  if (!comment.empty() &&
      zip_set_archive_comment(z.get(), comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
    throw ZipError(ZipFault::Write, {}, zip_strerror(z.get()));
  if (zip_close(z.get()) != 0) throw ZipError(ZipFault::Write, {}, zip_strerror(z.get()));
  z.release();  // closed
}

extern "C" __attribute__((visibility("default"))) void qx_zip_liste(const std::string& nativeArchive,
                                                                   std::vector<EntryInfo>& out) {
  ArchivePtr z = openForReading(nativeArchive);
  const bool ownOlder = ownOlderArchive(z.get());
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), i, ZIP_FL_ENC_GUESS, &st) != 0) throw ZipError(ZipFault::Damaged, {}, zip_strerror(z.get()));
    EntryInfo e;
    const std::string name = entryName(z.get(), i, ownOlder);
    e.name = to1252(name);
    e.size = static_cast<std::int64_t>(st.size);
    e.packed = static_cast<std::int64_t>(st.comp_size);
    e.mtime = st.mtime;
    e.directory = !name.empty() && name.back() == '/';
    e.symlink = isSymlinkEntry(z.get(), i);
    out.push_back(std::move(e));
  }
}

extern "C" __attribute__((visibility("default"))) void qx_zip_pruefen(const std::string& nativeArchive,
                                                                     std::vector<std::string>& problems) {
  ArchivePtr z = openForReading(nativeArchive);
  const bool ownOlder = ownOlderArchive(z.get());
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const std::string shown = to1252(entryName(z.get(), i, ownOlder));
    try {
      inflateEntry(z.get(), i, shown, [](const char*, std::size_t) {});
    } catch (const ZipError& e) {
      problems.push_back(shown + ": " + e.what());
    }
  }
}

extern "C" __attribute__((visibility("default"))) void qx_zip_entpacken(const std::string& nativeArchive,
                                                                       const std::string& nativeFolder,
                                                                       std::string_view mask,
                                                                       const UnpackLimits& limits,
                                                                       std::vector<Extracted>& done) {
  ArchivePtr z = openForReading(nativeArchive);
  const bool ownOlder = ownOlderArchive(z.get());
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  // What the archive may unpack to: a factor of its own size, and a cap.
  std::error_code ec;
  const std::uintmax_t archiveSize = std::filesystem::file_size(nativeArchive, ec);
  const std::int64_t factor = std::max<std::int64_t>(limits.factor, 1);
  const auto size = static_cast<std::int64_t>(ec ? 0 : std::min<std::uintmax_t>(archiveSize, INT64_MAX));
  const std::int64_t limit =
      std::min(limits.total, std::max(limits.floor, size > INT64_MAX / factor ? INT64_MAX : size * factor));
  auto tooLarge = [&](const std::string& shown) {
    return ZipError(ZipFault::TooLarge, shown, "more than " + std::to_string(limit) + " bytes");
  };

  // Pass 1 (the central directory): every name and the sizes the entries
  // declare are checked before anything is written.
  std::vector<Planned> plan;
  std::vector<std::vector<std::string>> folders;  // folder entries, made too when empty
  std::int64_t declared = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    const std::string name = entryName(z.get(), i, ownOlder);
    const std::string shown = to1252(name);
    if (!safeEntryName(name)) throw ZipError(ZipFault::Unsafe, shown, "entry outside the target folder");
    if (isSymlinkEntry(z.get(), i)) throw ZipError(ZipFault::Unsafe, shown, "symbolic link");
    std::vector<std::string> parts = entryElements(name);
    if (!os::matchesMask(to1252(parts.back()), mask)) continue;
    if (name.back() == '/') {
      folders.push_back(std::move(parts));
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z.get(), i, 0, &st);
    if (st.valid & ZIP_STAT_SIZE) {
      if (st.size > static_cast<zip_uint64_t>(limit) || (declared += static_cast<std::int64_t>(st.size)) > limit)
        throw tooLarge(shown);
    }
    Planned p{static_cast<zip_uint64_t>(i), shown, parts, {}, {}, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0};
    p.target = nativeFolder;
    for (const std::string& e : parts) p.target += "/" + e;
    plan.push_back(std::move(p));
  }

  if ((!plan.empty() || !folders.empty()) && !os::makeDirectories(os::toWindowsPath(nativeFolder).path, ec))
    throw ZipError(ZipFault::Write, {}, ec ? ec.message() : "target folder not made");

  // Pass 2 (the entries, in archive order): each inflated into its own file
  // beside its target; what the entries really unpack to is counted as it
  // comes, so a size the directory understates stops at the limit.
  std::int64_t written = 0;
  try {
    for (const std::vector<std::string>& f : folders) makeFolders(nativeFolder, f, f.size(), to1252(f.back()));
    for (Planned& p : plan) {
      makeFolders(nativeFolder, p.parts, p.parts.size() - 1, p.shown);
      if (isLink(p.target)) throw ZipError(ZipFault::Unsafe, p.shown, "symbolic link in the target folder");
      const std::size_t cut = p.target.rfind('/');
      p.temp = p.target.substr(0, cut + 1) + "." + p.target.substr(cut + 1) + ".qxunzip";
      os::File out = os::File::openNative(p.temp, os::Access::ReadWrite, os::Share::Exclusive,
                                          os::Disposition::CreateAlways, ec);
      if (!out.isOpen()) {
        p.temp.clear();
        throw ZipError(ZipFault::Write, p.shown, ec.message());
      }
      std::int64_t at = 0;
      inflateEntry(z.get(), p.index, p.shown, [&](const char* data, std::size_t len) {
        if (written + static_cast<std::int64_t>(len) > limit) throw tooLarge(p.shown);
        if (out.writeAt(data, len, at) != static_cast<std::int64_t>(len))
          throw ZipError(ZipFault::Write, p.shown, "write failed");
        at += static_cast<std::int64_t>(len);
        written += static_cast<std::int64_t>(len);
      });
    }
    // One flush of the file system for all of them (one per file made a
    // folder of many small entries take minutes), before any takes its place.
    if (!plan.empty()) {
      std::error_code syncEc;
      if (!os::syncFileSystemNative(nativeFolder, syncEc)) throw ZipError(ZipFault::Write, {}, "write failed");
    }
  } catch (...) {
    removeTemps(plan);
    throw;
  }

  // Pass 3: all are sound; they take their targets' places.
  for (Planned& p : plan) {
    if (!replaceNative(p.temp, p.target, ec)) {
      removeTemps(plan);
      throw ZipError(ZipFault::Write, p.shown, ec.message());
    }
    p.temp.clear();
    if (p.mtime != 0) {
      std::error_code zeitEc;
      std::filesystem::last_write_time(
          p.target, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(p.mtime)), zeitEc);
    }
    done.push_back({p.shown, p.target});
  }
}

}  // namespace qx::zip
