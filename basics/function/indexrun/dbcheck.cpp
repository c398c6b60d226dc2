// The database check: which tables of the catalogue cannot be opened
// exclusively (held by somebody else), written into the run's day log.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/indexrun/lauf_intern.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using namespace indexlauf;

namespace {

// The directory the check tests an entry's table in.
std::string pruefVerzeichnis(const std::string& name) {
  const std::string dirWert = katText(name, "DIR");
  std::string dir;
  if (!dirWert.empty()) {
    dir = dirWert;
    if (katalog::up(dir).substr(0, 5) == "FIRMA" && dir.size() <= 7) {
      dir = katalog::firmaDir(name);
      const std::string firma = publicText("cQXFirma");
      if (dir.empty() && !firma.empty()) {
        auto a = xpAds();
        const std::string daten = a && a->cDatenDir.isText() ? katalog::up(a->cDatenDir.text()) : std::string();
        dir = katalog::replaceAll(daten, katalog::up(firma), dirWert);
      }
    }
  } else {
    dir = katalog::firmaDir(name);
  }
  if (dir.empty()) return XpAdsDatenDir();
  return QxGetDir(dir, "DBF");
}

}  // namespace

int QxIndexDBCheck() {
  aktuelleFirmaSchalter();
  const std::string info = varText("cIndexInfo");
  if (info.empty()) return 0;
  const std::string log = info + "_" + tagDesMonats() + ".LOG";
  strfile("\r\n\r\nPr\x81" "fung Datenbank-Dateien\r\n", log, true);
  int gesehen = 0, fehler = 0;
  for (const std::string& name : sektionen()) {
    ++gesehen;
    if (std::string(",QXSYSDAT,PARAMETER,").find("," + name + ",") != std::string::npos ||
        std::string(",QXMENU,QXEMASK,").find("," + name + ",") != std::string::npos)
      continue;
    {
      lang::PrivateScope firmaScope;
      if (andereFirma(name)) continue;
    }
    if (ausgeschaltet(name) || !leer(kat(name, "INDEX-EXTERN")) || ohneArbeit(name)) continue;
    const std::string dir = pruefVerzeichnis(name);
    const std::string datei = katText(name, "DATEI");
    if (!QxIfFileExclusive(dir + datei)) {
      ++fehler;
      strfile("Datei " + dir + datei + " ist nicht zu \x94" "ffnen !\r\n", log, true);
    }
  }
  strfile(std::to_string(gesehen) + " Dateien gepr\x81" "ft, davon " + std::to_string(fehler) + " nicht zu \x94" "ffnen\r\n",
          log, true);
  return 0;
}

}  // namespace qx

QX_FUNCTION(QxIndexDBCheck) { return qx::Value(qx::QxIndexDBCheck()); }
