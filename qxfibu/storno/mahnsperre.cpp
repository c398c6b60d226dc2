// Two actions of an open-item list on the item under the cursor: the
// dunning block (OP_Mahnsperre toggles MSPERRE under the item's lock and
// logs the change in QxMahnsperren.LOG of the company folder, one line in
// one write) and the voucher view (OP_SichtQxBeleg starts the merchandise
// program named in QxOPSichtQxBeleg.INI with the voucher in its start
// switch, by argument vector; a voucher text with an apostrophe, which
// would end the quoted text of that switch, is refused).
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

std::string firmenOrdner() {
  std::string v = satz::publicText("cQXVerzeichnis");
  if (v.empty()) v = satz::publicText("cQXVerzeichniss");
  return satz::publicText("cQXLaufwerk") + v;
}

void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

}  // namespace

int OP_Mahnsperre() {
  table::WorkArea& rech = satz::areaOf("RECH", "OP_MAHNSPERRE");
  std::string zeile = satz::publicText("cp_datum") + " " + satz::timeNow() + " " + satz::publicText("cp_sbnr") +
                      ": " + feld(rech, "NUMMER") + " ";
  table::selectArea(rech.number());
  if (rech.eof() || !satzlock()) return 0;
  if (feld(rech, "MSPERRE") == "J") {
    text(rech, "MSPERRE", " ");
    zeile += " entsperrt\r\n";
  } else {
    text(rech, "MSPERRE", "J");
    zeile += " gesperrt\r\n";
  }
  rech.unlock();
  rech.commit();
  const std::string datei = firmenOrdner() + "QxMahnsperren.LOG";
  if (strfile(zeile, datei, true) != 0) QxError("Mahnsperre: " + os::shownPath(datei) + " kann nicht geschrieben werden.");
  Value projekt;
  if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject() && lang::isMemberVar(projekt, "aBrowser")) {
    const Value b = lang::objectGet(projekt, "aBrowser");
    if (b.isArray() && !b.arr().items.empty() && b.arr().items[0].isObject()) {
      lang::ArgList a({Value("REFRESH")});
      lang::objectCall(b.arr().items[0], "Datenladen", a);
    }
  }
  return 0;
}

int OP_SichtQxBeleg(std::string_view beleg1, std::string_view beleg2) {
  const std::string b1 = textutil::rtrim(beleg1), b2 = textutil::rtrim(beleg2);
  if (b1.find('\'') != std::string::npos || b2.find('\'') != std::string::npos) {
    QxError("Belegsicht: der Beleg " + b1 + " " + b2 + " enth\x84lt ein Hochkomma; nichts gestartet.");
    meldung("Der Beleg enth\x84lt ein Hochkomma und kann nicht gezeigt werden.");
    return 0;
  }
  const Value ini = INIRead("QxOPSichtQxBeleg.INI");
  auto wert = [&](const char* key) {
    const Value v = INIFind(ini, Value("PARAMETER"), key);
    return v.isText() ? textutil::trim(v.text()) : std::string();
  };
  const std::string programm = wert("QXWIN-EXE"), sb = wert("AUFRUF-SB");
  std::string firma = wert("AUFRUF-FIRMA");
  if (firma.empty()) firma = "FIRMA1";
  const std::string zeile = "/S=QxBelegSichtFibu('" + b1 + "','" + b2 + "')/F=" + firma + "/PS=" + sb;
  const os::MappedPath nativ = os::toNativePath(programm);
  const std::string pfad = nativ ? nativ.path : programm;
  const os::ProcessResult r = detail::startProgram(pfad, {zeile}, false);
  if (!r.started) QxError("Belegsicht: " + programm + " nicht gestartet (" + r.error + ")");
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(OP_Mahnsperre) { return Value(qx::fibu::OP_Mahnsperre()); }
QX_FUNCTION(OP_SichtQxBeleg) { return Value(qx::fibu::OP_SichtQxBeleg(textOr(args[0]), textOr(args[1]))); }
