// Opening a table of another company: that company's settings are put into
// the publics for one open and the instance's own are put back afterwards,
// on every path (also when the open raises an error or the company INI ends
// the program).
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/catalogue/qxads.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/katalog.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx {

using namespace katalog;

namespace {

// Every switch "/F" of the start text, in any case, becomes "/oF".
std::string ohneFirmaSchalter(const std::string& start) {
  std::string out;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (start[i] == '/' && i + 1 < start.size() && (start[i + 1] == 'F' || start[i + 1] == 'f')) {
      out += "/o";
      out += start[i + 1];
      ++i;
    } else {
      out += start[i];
    }
  }
  return out;
}

void sitzungNachIni() {
  if (auto a = xpAds()) {
    a->aSetDir = INIFind(firmaIni(), Value("PARAMETER"), "SET-DIR");
    a->cDatenDir = Value(QxGetDir({}, "DBF"));
  }
}

class FirmaTausch {
 public:
  FirmaTausch()
      : ini_(tiefeKopie(publicValue("aINIFirma"))),
        katalog_(tiefeKopie(publicValue("aINIQxDateien"))),
        start_(publicValue("CP_START")),
        verz_(publicValue("cQXVerzeichniss")),
        firma_(publicValue("cQXFirma")) {}
  ~FirmaTausch() {
    setPublic("CP_START", start_);
    setPublic("cQXVerzeichniss", verz_);
    setPublic("cQXFirma", firma_);
    setPublic("aINIFirma", ini_);
    try {
      sitzungNachIni();
    } catch (...) {
      // The settings are back; a company INI value that cannot be
      // evaluated leaves the session's directories as they are.
    }
    setPublic("aINIQxDateien", katalog_);
  }
  FirmaTausch(const FirmaTausch&) = delete;
  FirmaTausch& operator=(const FirmaTausch&) = delete;

 private:
  Value ini_, katalog_, start_, verz_, firma_;
};

}  // namespace

std::string opendbfFirma(std::string_view cFirma, std::string_view cRubrik, std::string_view cAlias) {
  std::lock_guard lk(KatalogMutex());
  FirmaTausch tausch;
  const std::string verz = publicText("cQXVerzeichniss");
  const std::string firma = publicText("cQXFirma");
  setPublic("cQXVerzeichniss", Value(firma.empty() ? up(verz) : replaceAll(up(verz), up(firma), up(cFirma))));
  setPublic("cQXFirma", Value(cFirma));
  setPublic("CP_START", Value(ohneFirmaSchalter(publicText("CP_START")) + "/F=" + std::string(cFirma)));
  setPublic("aINIFirma", INIReadFirma());
  setPublic("aINIQxDateien", INIRead("QXOPEN.INI"));
  sitzungNachIni();
  return opendbf(cRubrik, cAlias);
}

}  // namespace qx

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(opendbfFirma) { return qx::Value(qx::opendbfFirma(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
