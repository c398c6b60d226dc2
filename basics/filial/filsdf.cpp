#include "basics/filial/filsdf.h"

#include <string>

#include "basics/filial/filhilfe.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::filial {

void SDF_DATEI(std::string_view artV, std::string_view inV, std::string_view outV) {
  lang::PrivateScope scope;
  std::string in(inV), out(outV);
  if (in.find('.') == std::string::npos) in += ".SDF";
  if (out.find('.') == std::string::npos) out += ".ASC";
  out = varText("cFilTMP") + out;
  auto eigene = [](const std::string& n) {
    const std::string u = satz::upper(n);
    return u.rfind("QX", 0) == 0 && u.find(".DBF") != std::string::npos;
  };
  if (!Qxfile(in) || eigene(in) || eigene(out)) {
    QxMsgBox(in + " " + out + "  nicht zugelassen !");
    return;
  }
  table::WorkArea* cur = table::currentArea();
  privat("cAlias", Value(cur ? cur->alias() : std::string()));
  table::KeepArea keep;
  const std::string path = in.find('\\') == std::string::npos ? QxGetDir(in) : in;
  table::WorkArea* sdf = table::useArea(true, varText("cFilVia"), path, "NEUSDF", false);
  if (!sdf) lang::raiseError(lang::kGenOpen, "Cumulative table cannot be opened", path);
  const std::string art(artV);
  if (art == "L") {
    sdf->zap();
  } else if (art == "N") {
    table::WorkArea& zwi = satz::areaOf("ZWIDATEI", "SDF_DATEI");
    std::string tmp = varText("cQXTemp");
    if (tmp.empty()) tmp = varText("cFilTMP");
    const std::string staging = tmp + "ZWISDF" + textutil::trim(varText("cp_sbnr")) + ".DBF";
    table::copyTo(zwi, staging, {}, {});
    table::appendFrom(*sdf, staging, {}, {});
    sdf->unlock();
    QxFErase(staging);
    table::TextForm form;
    form.sdf = true;
    table::copyToText(*sdf, out, {}, {}, form);
  }
  closeAlias("NEUSDF");
}

}  // namespace qx::filial

QX_FUNCTION(SDF_DATEI) {
  using qx::lang::args::textOr;
  qx::filial::SDF_DATEI(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return {};
}
