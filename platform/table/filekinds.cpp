/*
 * Tells from a name's extension which kind of table file it is, and whether a folder holds a data
 * file. fileKind and holdsTables take the same path: extensionOf cuts out the extension, upper
 * puts it in capitals and kindOfExtension looks it up. No state is kept between calls, and only
 * holdsTables reads the disk.
 */
#include "platform/table/filekinds.h"

#include <filesystem>
#include <system_error>

namespace qx::table {

namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The extension of the last part of a path ("" when none).
std::string_view extensionOf(std::string_view name) {
  // The folders go first, or the dot in "A.DBF/NOTE" would give "DBF/NOTE" as the extension.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

FileKind kindOfExtension(const std::string& ext) {
  struct Entry {
    std::string_view ext;
    FileKind kind;
  };
  static constexpr Entry kinds[] = {
      {"DBF", FileKind::Data},
      {"DBT", FileKind::Memo},
      {"FPT", FileKind::Memo},
      {"NTX", FileKind::Order},
      {kIntentExtension, FileKind::Intent},
      {kExchangeExtension, FileKind::Exchange},
      {kPackExtension, FileKind::Pack},
      {kNewCopyExtension, FileKind::NewCopy},
      {"RUNS", FileKind::SortRuns},
      {"LCK", FileKind::Lock},
      {"CDX", FileKind::OtherEngine},
      {"IDX", FileKind::OtherEngine},
      {"NDX", FileKind::OtherEngine},
      {"MDX", FileKind::OtherEngine},
      {"ADT", FileKind::OtherEngine},
      {"ADI", FileKind::OtherEngine},
      {"ADM", FileKind::OtherEngine},
  };
  for (const Entry& e : kinds)
    if (ext == e.ext) return e.kind;
  // Slot files count from 1, as file 0 is in the table above; "TI0" and "TI10" match nothing.
  for (int file = 1; file <= kIntentSlotFiles; ++file)
    if (ext == intentExtension(file)) return FileKind::Intent;
  return FileKind::None;
}

}  // namespace

std::string intentExtension(int file) {
  return file == 0 ? std::string(kIntentExtension) : "TI" + std::to_string(file);
}

FileKind fileKind(std::string_view name) {
  std::string_view ext = extensionOf(name);
  // Only one number comes off: "A.DBF.12" loses three characters and is Data, while "A.DBF.1.2"
  // leaves "1" and is None.
  if (!ext.empty() && ext.find_first_not_of("0123456789") == std::string_view::npos) {
    // "<file>.<n>": a copy set aside, of the kind of the name before it
    name.remove_suffix(ext.size() + 1);
    return kindOfExtension(upper(extensionOf(name)));
  }
  return kindOfExtension(upper(ext));
}

bool isWorkInProgress(FileKind kind) {
  return kind == FileKind::Intent || kind == FileKind::Exchange || kind == FileKind::Pack || kind == FileKind::NewCopy ||
         kind == FileKind::SortRuns;
}

bool holdsTables(const std::string& nativeFolder) {
  std::error_code ec;
  // A folder that is missing or can't be opened sets ec, which ends the loop at once and gives
  // false.
  for (std::filesystem::directory_iterator it(nativeFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Not fileKind: a copy set aside as "A.DBF.1" does not make the folder count, nor does a
    // subfolder named "A.DBF".
    if (kindOfExtension(upper(extensionOf(name))) == FileKind::Data && it->is_regular_file(ec)) return true;
  }
  return false;
}

}  // namespace qx::table
