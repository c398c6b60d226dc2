// A whole company to the database server: every table of the catalogue
// that lies in a folder of the company, with the index files its entry
// names, uploaded by the transfer tool.
#include <algorithm>
#include <filesystem>
#include <set>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"

namespace qx::ads {

using namespace katalog;

namespace {

// The folders of the periods below a company folder ("202411\\" and so on):
// their journals and period tables open by the same catalogue entries.
std::vector<std::string> periodenOrdner(const std::string& firmaDir) {
  std::vector<std::string> out;
  const os::MappedPath m = os::toNativePath(firmaDir);
  if (!m) return out;
  std::error_code ec;
  const std::filesystem::path nativ(m.path);
  for (const auto& e : std::filesystem::directory_iterator(nativ, ec)) {
    const std::string n = e.path().filename().string();
    if (e.is_directory() && n.size() == 6 && n.find_first_not_of("0123456789") == std::string::npos)
      out.push_back(n + "\\");
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::uint32_t>> ServerUploadFirma() {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  std::set<std::string> done;
  const std::string firma = XpAdsDatenDir();
  const std::vector<std::string> perioden = periodenOrdner(firma);
  for (const std::string& s : sektionen(katalogIni())) {
    const std::string entry = KatalogEintrag(s, false);
    if (entry.empty() || text(entry, "DATEI").empty()) continue;
    std::string file;
    std::string entryDir = KatalogVerzeichnis(entry, "", &file);
    entryDir = entryDir.empty() ? firma : QxGetDir(entryDir, "DBF");
    std::string ohne = text(entry, "DATEI");
    if (up(ohne).size() >= 4 && up(ohne).substr(up(ohne).size() - 4) == ".DBF") ohne.resize(ohne.size() - 4);
    // the table in its own folder, and in every period folder of the
    // company; a period table's copy in the company folder is the template
    // its new periods are made from (QXBUCH, QXKASBU, QXBUCH_TRA)
    std::vector<std::string> dirs = {entryDir};
    if (up(trim(INIFindOhne(katalogIni(), Value(entry), "DIR"))) == "CDIRPERIODE") dirs.push_back(firma);
    for (const std::string& p : perioden) dirs.push_back(firma + p);
    for (const std::string& dir : dirs) {
      std::string path = dir + file;
      if (up(path).size() < 4 || up(path).substr(up(path).size() - 4) != ".DBF") path += ".DBF";
      if (!done.insert(up(path)).second || !Qxfile(path)) continue;
      std::vector<std::string> ntx;
      for (int n = 1; n <= 99; ++n) {
        const Value v = wert(entry, "INDEX-" + twoDigits(n));
        if (!v.isArray()) break;
        const Value& first = v.arr().items.empty() ? Value() : v.arr().items[0];
        std::string name = replaceAll(first.isText() ? first.text() : std::string(), "*", ohne);
        std::string idxDir = dir;
        if (const std::size_t bs = name.rfind('\\'); bs != std::string::npos) {
          idxDir = QxGetDir(name.substr(0, bs + 1));
          name = name.substr(bs + 1);
        }
        std::string p = idxDir + name;
        if (up(p).find(".NTX") == std::string::npos) p += ".NTX";
        if (Qxfile(p)) ntx.push_back(p);
      }
      out.emplace_back(path, ServerUpload(path, ntx, true));
    }
  }
  return out;
}

}  // namespace qx::ads

// QxADSUploadFirma() -> {{cDBF, nRecords}, ...}
QX_FUNCTION(QxADSUploadFirma) {
  (void)args;
  qx::Value list = qx::Value::newArray();
  for (const auto& [path, n] : qx::ads::ServerUploadFirma()) {
    qx::Value e = qx::Value::newArray();
    e.arr().items.push_back(qx::Value(path));
    e.arr().items.push_back(qx::Value(static_cast<double>(n)));
    list.arr().items.push_back(e);
  }
  return list;
}
