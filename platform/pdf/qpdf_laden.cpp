// The jobs of libqpdf through the library loaded on first use (qpdf.h).
#include "platform/pdf/qpdf.h"

#include "platform/lang/library_function.h"

namespace qx::pdf {

namespace {

constexpr const char* kBibliothek = "QXPDFQPDF";

using Einbetten = bool (*)(const std::string&, const std::string&, const EingebetteteDatei&,
                           const std::function<std::string(const std::string&)>&, std::string&);
using Verbinden = bool (*)(const std::vector<std::string>&, const std::string&, std::string&);

}  // namespace

bool qpdfDateiEinbetten(const std::string& quelle, const std::string& ziel, const EingebetteteDatei& datei,
                        const std::function<std::string(const std::string& titel)>& xmp, std::string& error) {
  // The cast removes type checking, so Einbetten must be kept equal by hand to the parameter list
  // of qx_qpdf_einbetten in qpdf_arbeiten.cpp. A null f skips the call, and the result is false
  // with whatever reason the lookup gave.
  auto f = reinterpret_cast<Einbetten>(lang::libraryFunction(kBibliothek, "qx_qpdf_einbetten", &error));
  return f && f(quelle, ziel, datei, xmp, error);
}

bool qpdfSeitenVerbinden(const std::vector<std::string>& quellen, const std::string& ziel, std::string& error) {
  auto f = reinterpret_cast<Verbinden>(lang::libraryFunction(kBibliothek, "qx_qpdf_verbinden", &error));
  // Verbinden is tied to qx_qpdf_verbinden in the same way: change both signatures together.
  return f && f(quellen, ziel, error);
}

}  // namespace qx::pdf
