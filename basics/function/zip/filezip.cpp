/*
 * Maps Windows path texts to native ones, passes them to the archive layer and turns each ZipError
 * into a result, so none leaves FileZip, FileUnZip or FileZipDir. FileZip packs first and then
 * lists the finished archive for the names, while FileUnZip lists first and then extracts. The
 * functions called by name at the end wrap these three and hand the lists back as arrays.
 */
#include "basics/function/zip/filezip.h"

#include <system_error>

#include "basics/function/zip/archive.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/dir.h"
#include "platform/os/path.h"

namespace qx {

namespace zip {

std::string errorText(std::string_view archive, const ZipError& e) {
  const std::string a(archive);
  switch (e.fault()) {
    case ZipFault::Open: return "FEHLER: Archiv " + a + " nicht lesbar: " + e.what();
    case ZipFault::Damaged: return "FEHLER: Archiv " + a + " ist defekt: " + e.entry() + ": " + e.what();
    case ZipFault::Unsafe:
      return "FEHLER: Eintrag " + e.entry() + " in " + a + " abgelehnt (ausserhalb des Zielordners): " + e.what();
    // The one text without the FEHLER: prefix, so a caller testing only for that prefix misses it.
    case ZipFault::Unreadable: return "Datei nicht lesbar !";
    case ZipFault::TooLarge:
      return "FEHLER: Archiv " + a + " abgelehnt (entpackt zu gross): " + (e.entry().empty() ? "" : e.entry() + ": ") +
             e.what();
    // Write leaves the switch for the text below, which names the entry, or the archive when the
    // error carries no entry.
    case ZipFault::Write: break;
  }
  return "FEHLER: " + (e.entry().empty() ? a : e.entry()) + " nicht geschrieben: " + e.what();
}

}  // namespace zip

namespace {

// Call it inside a try block: an unmappable path throws as Open, so even a bad target folder is
// reported as an unreadable archive.
std::string native(std::string_view windowsPath) {
  os::MappedPath m = os::toNativePath(windowsPath);
  if (!m) throw zip::ZipError(zip::ZipFault::Open, {}, m.error);
  return m.path;
}

std::vector<std::string> namesOf(const std::vector<zip::EntryInfo>& entries) {
  std::vector<std::string> names;
  for (const zip::EntryInfo& e : entries) names.push_back(e.name);
  return names;
}

}  // namespace

std::string FileZip(std::string_view fileSpec, std::string_view archive, std::vector<std::string>* names) {
  std::string archiveName(archive);
  // The search covers the whole text: "a.zip" and "a.zip.bak" stay as they are, "daten" becomes
  // "daten.ZIP".
  if (textutil::upperAscii(archiveName).find(".ZIP") == std::string::npos) archiveName += ".ZIP";
  const std::size_t cut = fileSpec.rfind('\\');
  const std::string mask(cut == std::string_view::npos ? fileSpec : fileSpec.substr(cut + 1));
  const std::string folder(cut == std::string_view::npos ? std::string_view{} : fileSpec.substr(0, cut));
  try {
    const std::string nativeArchive = native(archiveName);
    const std::string nativeFolder = native(folder.empty() ? std::string_view(".") : std::string_view(folder));
    std::error_code ec;
    std::vector<zip::PackItem> items;
    for (const os::DirEntry& e : os::listDirectory(folder.empty() ? "." : folder, mask, false, ec)) {
      const std::string path = native((folder.empty() ? std::string(".") : folder) + "\\" + e.name);
      if (path == nativeArchive) continue;  // the archive never packs itself
      // The bare name is cut from the native path, "/data/a.txt" giving "a.txt"; as all items come
      // from one folder, the names stay distinct, which writeArchive requires.
      items.push_back({path, path.substr(path.rfind('/') + 1)});
    }
    zip::writeArchive(nativeArchive, items, kFileZipComment);
    // Without items no archive was written, so listing would fail or show an older archive of that
    // name; the result is still OK.
    if (names) *names = items.empty() ? std::vector<std::string>{} : namesOf(zip::listArchive(nativeArchive));
    return "OK";
  } catch (const zip::ZipError& e) {
    if (names) names->clear();
    return zip::errorText(archiveName, e);
  }
}

std::string FileUnZip(std::string_view archive, std::string_view targetFolder, std::vector<std::string>& names,
                      std::string_view mask) {
  names.clear();
  try {
    const std::string nativeArchive = native(archive);
    std::string folder(targetFolder);
    // Trailing separators go, but a root keeps its own: "C:\out\\" becomes "C:\out", while "C:\"
    // and "\" stay.
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
           !(folder.size() == 3 && folder[1] == ':'))
      folder.pop_back();
    const std::string nativeFolder = native(folder.empty() ? std::string(".") : folder);
    // Filled before unpacking, so the list survives a failed extraction, whereas FileZip clears
    // its list on an error.
    names = namesOf(zip::listArchive(nativeArchive));
    zip::extractArchive(nativeArchive, nativeFolder, mask.empty() ? std::string_view("*.*") : mask);
    return "OK";
  } catch (const zip::ZipError& e) {
    return zip::errorText(archive, e);
  }
}

std::vector<std::string> FileZipDir(std::string_view archive) {
  try {
    return namesOf(zip::listArchive(native(archive)));
  } catch (const zip::ZipError&) {
    return {};
  }
}

}  // namespace qx

// ---- calls by name ---------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;

Value textList(const std::vector<std::string>& names) {
  qx::lang::Values items;
  for (const std::string& n : names) items.emplace_back(n);
  return Value::array(std::move(items));
}
}  // namespace

QX_FUNCTION(FileZip) {
  std::vector<std::string> names;
  const bool wantNames = args.isByRef(2);
  // The names are requested even when the caller passes no reference, so a failed read-back of the
  // new archive also becomes the result.
  std::string r = qx::FileZip(textOr(args[0]), textOr(args[1]), &names);
  if (wantNames) args.ref(2) = textList(names);
  return Value(std::move(r));
}

QX_FUNCTION(FileUnZip) {
  std::vector<std::string> names;
  std::string r = qx::FileUnZip(textOr(args[0]), textOr(args[1]), names, textOr(args[3], "*.*"));
  args.ref(2) = textList(names);
  return Value(std::move(r));
}

// A failed listing and an archive without entries both give an empty array.
QX_FUNCTION(FileZipDir) { return textList(qx::FileZipDir(textOr(args[0]))); }
