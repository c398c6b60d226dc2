// VerwCopy: copies the files of a folder that fit a DOS mask into another
// folder, replacing files of the same name there, one progress step a file.
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "qxfibu/firma/neu.h"

namespace qx::fibu::firma {

int VerwCopy(std::string_view von, std::string_view nach, std::string_view maske, std::string_view text,
             int* fehler) {
  const std::string quelle = PruefBackSlash(von), ziel = PruefBackSlash(nach);
  std::error_code ec;
  const auto dateien = os::listDirectory(quelle, maske, false, ec);
  QxProgressSet(static_cast<double>(dateien.size()),
                text.empty() ? "Datei: " + std::string(maske) + " wird kopiert" : std::string(text));
  int kopiert = 0;
  for (const auto& d : dateien) {
    if (SichCopy(quelle + d.name, ziel + d.name) == 1) ++kopiert;
    else if (fehler) ++*fehler;
    QxProgressLauf();
  }
  return kopiert;
}

}  // namespace qx::fibu::firma

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

// VerwCopy(cVon, cNach, cMaske [, cText]): 0.
QX_FUNCTION(VerwCopy) {
  qx::fibu::firma::VerwCopy(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]));
  return Value(0);
}
