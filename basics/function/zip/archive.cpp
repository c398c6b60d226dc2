// .ZIP archives: the names' checks here, the archives themselves through
// libzip in a library of its own loaded at the first archive
// (libzip/zip_archiv.cpp), so a start that touches none does not load it.
#include "basics/function/zip/archive.h"

#include <atomic>

#include "platform/lang/library_function.h"

namespace qx::zip {

namespace {

// The library's function `name`; a ZipError of that fault when the library
// or the function is missing.
template <class F>
F archivFunktion(const char* name, ZipFault fault) {
  std::string error;
  auto f = reinterpret_cast<F>(lang::libraryFunction("QXZIP", name, &error));
  if (!f) throw ZipError(fault, {}, error);
  return f;
}

std::atomic<std::int64_t> gFactor{UnpackLimits{}.factor};
std::atomic<std::int64_t> gFloor{UnpackLimits{}.floor};
std::atomic<std::int64_t> gTotal{UnpackLimits{}.total};

}  // namespace

UnpackLimits unpackLimits() { return {gFactor.load(), gFloor.load(), gTotal.load()}; }

void setUnpackLimits(const UnpackLimits& limits) {
  gFactor = limits.factor;
  gFloor = limits.floor;
  gTotal = limits.total;
}

std::vector<std::string> entryElements(std::string_view name) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool safeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find(':') != std::string_view::npos) return false;  // a drive ("C:x") or an NTFS stream
  if (name.find('\0') != std::string_view::npos) return false;
  const std::vector<std::string> parts = entryElements(name);
  if (parts.empty()) return false;
  for (const std::string& p : parts)
    if (p == ".." || p == ".") return false;
  return true;
}

void writeArchive(const std::string& nativeArchive, const std::vector<PackItem>& files, std::string_view comment) {
  using Schreiben = void (*)(const std::string&, const std::vector<PackItem>&, std::string_view);
  archivFunktion<Schreiben>("qx_zip_schreiben", ZipFault::Write)(nativeArchive, files, comment);
}

std::vector<EntryInfo> listArchive(const std::string& nativeArchive) {
  using Liste = void (*)(const std::string&, std::vector<EntryInfo>&);
  std::vector<EntryInfo> out;
  archivFunktion<Liste>("qx_zip_liste", ZipFault::Open)(nativeArchive, out);
  return out;
}

std::vector<std::string> testArchive(const std::string& nativeArchive) {
  using Pruefen = void (*)(const std::string&, std::vector<std::string>&);
  std::vector<std::string> problems;
  archivFunktion<Pruefen>("qx_zip_pruefen", ZipFault::Open)(nativeArchive, problems);
  return problems;
}

std::vector<Extracted> extractArchive(const std::string& nativeArchive, const std::string& nativeFolder,
                                      std::string_view mask) {
  using Entpacken = void (*)(const std::string&, const std::string&, std::string_view, const UnpackLimits&,
                             std::vector<Extracted>&);
  std::vector<Extracted> done;
  archivFunktion<Entpacken>("qx_zip_entpacken", ZipFault::Open)(nativeArchive, nativeFolder, mask, unpackLimits(),
                                                                 done);
  return done;
}

}  // namespace qx::zip
