// The engine of this system (engine.h) as the provider of the engine's two
// libraries, CMLL23.DLL and CMLS23.DLL (and those of versions 15 and 11,
// CMLL15.DLL ... CMLS11.DLL), for the bindings (binding.h, lila15/): it
// answers the ordinals the print driver calls, with the arguments the
// binding hands on; an ordinal it does not answer cannot be prepared.
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/dll.h"
#include "platform/lang/format.h"

namespace qx {

namespace {

using lang::dll::Arg;
using Argumente = std::span<const Arg>;

std::atomic<VorschauFenster> gFenster{nullptr};

std::mutex gStorageMutex;
std::map<int, std::string> gStorages;
int gNaechsteStorage = 1;

const Value& arg(Argumente a, std::size_t i) {
  static const Value nil;
  return i < a.size() && a[i].value ? *a[i].value : nil;
}
int zahl(Argumente a, std::size_t i) {
  const Value& v = arg(a, i);
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (v.isLogical()) return v.logical() ? 1 : 0;
  return 0;
}
long long zahlL(Argumente a, std::size_t i) {
  const Value& v = arg(a, i);
  if (v.isNumber()) return v.asInt();
  if (v.isLogical()) return v.logical() ? 1 : 0;
  return 0;
}
// A value in the engine's text form.
std::string text(Argumente a, std::size_t i) {
  const Value& v = arg(a, i);
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToText(v);
  if (v.isDate()) return lang::dateToText(v.julian());
  if (v.isLogical()) return v.logical() ? "J" : "N";
  return {};
}

using Antwort = std::int32_t (*)(Argumente);

// The expressions the engine evaluates: DateToJulian(DATE("<date text>")),
// the date's Julian day number; kept by handle until freed.
std::mutex gAusdruckMutex;
std::map<int, std::string> gAusdruecke;
int gNaechsterAusdruck = 1;

std::int32_t ausdruckParsen(const std::string& t) {
  const std::string g = lang::upperText(t);
  const std::string vorn = "DATETOJULIAN(DATE(\"", hinten = "\"))";
  if (g.size() < vorn.size() + hinten.size() || g.rfind(vorn, 0) != 0 ||
      g.compare(g.size() - hinten.size(), hinten.size(), hinten) != 0)
    return 0;  // no expression the engine knows
  const std::string datum = t.substr(vorn.size(), t.size() - vorn.size() - hinten.size());
  const std::int32_t j = lang::textToDate(datum);
  std::lock_guard lk(gAusdruckMutex);
  const int h = gNaechsterAusdruck++;
  gAusdruecke[h] = std::to_string(j);
  return h;
}

// The RTF field type of engine versions 15 and 11.
constexpr long long kRtfAlt = 10;

// The main library's ordinals.
const std::unordered_map<int, Antwort>& hauptFunktionen() {
  static const std::unordered_map<int, Antwort> f = {
      {10, [](Argumente) { return ll::jobOpen(); }},  // LlJobOpen
      {11, [](Argumente a) { return ll::jobClose(zahl(a, 0)); }},  // LlJobClose
      {13, [](Argumente) { return 0; }},  // LlSetDebug: the engine has no debug output
      {19, [](Argumente a) {  // LlDefineFieldExt
         return ll::defineField(zahl(a, 0), text(a, 1), text(a, 2), zahlL(a, 3));
       }},
      {21, [](Argumente a) { return ll::defineFieldStart(zahl(a, 0)); }},  // LlDefineFieldStart
      {22, [](Argumente a) {  // LlDefineVariable
         return ll::defineVariable(zahl(a, 0), text(a, 1), text(a, 2), arg(a, 2).isNumber() ? ll::kTypZahl : 0);
       }},
      {23, [](Argumente a) {  // LlDefineVariableExt
         return ll::defineVariable(zahl(a, 0), text(a, 1), text(a, 2), zahlL(a, 3));
       }},
      {26, [](Argumente a) { return ll::defineVariableStart(zahl(a, 0)); }},  // LlDefineVariableStart
      {28, [](Argumente a) {  // LlDefineLayout: the designer (a layout form) is not there: refused
         return static_cast<std::int32_t>(ll::getOption(zahl(a, 0), 0) < 0 ? ll::kUnbekannterJob : ll::kFehler);
       }},
      {31, [](Argumente a) { return ll::previewSetTempPath(zahl(a, 0), text(a, 1)); }},  // LlPreviewSetTempPath
      {32, [](Argumente a) {  // LlPreviewDeleteFiles
         const std::string seiten = ll::seitenDatei(text(a, 1), text(a, 2));
         QxFileDelete(seiten);
         QxFileDelete(seiten.substr(0, seiten.size() - 3) + "-VORSCHAU.PDF");
         return 0;
       }},
      {33, [](Argumente a) {  // LlPreviewDisplay
         // A print the clerk sent to the printer or into a file has no preview.
         if (!ll::alsVorschau(zahl(a, 0))) return 0;
         const std::string seiten = ll::seitenDatei(text(a, 1), text(a, 2));
         std::string pdf = seiten.substr(0, seiten.size() - 3) + "-VORSCHAU.PDF", fehler;
         if (ll::konvertieren(seiten, pdf, "PDF", 1, 0, fehler) != ll::kOk) {
           QxMsgBox("Vorschau nicht m\x94glich: " + fehler);
           return ll::kFehler;
         }
         const std::string name = ll::druckName(seiten);
         if (VorschauFenster f = gFenster.load()) f(pdf, name.empty() ? text(a, 1) : name);
         return 0;
       }},
      {35, [](Argumente a) { return ll::print(zahl(a, 0)); }},  // LlPrint
      {38, [](Argumente a) { return ll::printEnd(zahl(a, 0), zahl(a, 1)); }},  // LlPrintEnd
      {39, [](Argumente a) { return ll::printFields(zahl(a, 0)); }},  // LlPrintFields
      {40, [](Argumente a) { return ll::printFieldsEnd(zahl(a, 0)); }},  // LlPrintFieldsEnd
      {41, [](Argumente a) { return ll::currentPage(zahl(a, 0)); }},  // LlPrintGetCurrentPage
      {46, [](Argumente a) {  // LlPrintGetOption
         return static_cast<std::int32_t>(ll::printGetOption(zahl(a, 0), zahl(a, 1)));
       }},
      {48, [](Argumente a) { return ll::optionsDialog(zahl(a, 0), text(a, 2)); }},  // LlPrintOptionsDialog
      {50, [](Argumente a) { return ll::setBoxText(zahl(a, 0), text(a, 1), zahl(a, 2)); }},  // LlPrintSetBoxText
      {51, [](Argumente a) { return ll::printSetOption(zahl(a, 0), zahl(a, 1), zahlL(a, 2)); }},  // LlPrintSetOption
      {54, [](Argumente a) {  // LlPrintWithBoxStart
         return ll::printWithBoxStart(zahl(a, 0), zahl(a, 1), text(a, 2), zahl(a, 3), zahl(a, 4), text(a, 6));
       }},
      {59, [](Argumente a) { return ausdruckParsen(text(a, 1)); }},  // LlExprParse
      {62, [](Argumente a) {  // LlExprFree
         std::lock_guard lk(gAusdruckMutex);
         gAusdruecke.erase(zahl(a, 1));
         return 0;
       }},
      {63, [](Argumente a) {  // LlExprEvaluate: the answer into the buffer, at most its size - 1
         std::string wert;
         {
           std::lock_guard lk(gAusdruckMutex);
           auto it = gAusdruecke.find(zahl(a, 1));
           if (it == gAusdruecke.end()) return ll::kFehler;
           wert = it->second;
         }
         if (a.size() < 3 || !a[2].ref || !a[2].ref->isText()) return 0;
         std::string& puffer = a[2].ref->text();
         const std::size_t platz = std::min<std::size_t>(puffer.size(), static_cast<std::size_t>(std::max(0, zahl(a, 3))));
         if (platz == 0) return 0;
         const std::size_t n = std::min(wert.size(), platz - 1);
         puffer.replace(0, n, wert.substr(0, n));
         puffer[n] = '\0';
         return 0;
       }},
      {64, [](Argumente a) { return ll::setOption(zahl(a, 0), zahl(a, 1), zahlL(a, 2)); }},  // LlSetOption
      {66, [](Argumente a) { return ll::setOptionString(zahl(a, 0), zahl(a, 1), text(a, 2)); }},  // LlSetOptionString
      {68, [](Argumente a) {  // LlPrintSetOptionString
         return ll::printSetOptionString(zahl(a, 0), zahl(a, 1), text(a, 2));
       }},
      {75, [](Argumente a) { return ll::isUsed(zahl(a, 0), text(a, 1)); }},  // LlPrintIsVariableUsed
      {76, [](Argumente a) { return ll::isUsed(zahl(a, 0), text(a, 1)); }},  // LlPrintIsFieldUsed
      {200, [](Argumente a) { return ll::setPrinterDefaultsDir(zahl(a, 0), text(a, 1)); }},  // LlSetPrinterDefaultsDir
      {204, [](Argumente a) { return ll::setPrinter(zahl(a, 0), text(a, 4)); }},  // LlSetPrinterInPrinterFile
      {246, [](Argumente a) {  // LlXSetParameter
         return ll::setExportParameter(zahl(a, 0), text(a, 2), text(a, 3), text(a, 4));
       }},
  };
  return f;
}

// The older versions' main library: the same ordinals, and a field of
// their RTF type 10 shows the lines of its RTF document.
const std::unordered_map<int, Antwort>& hauptFunktionenAlt() {
  static const std::unordered_map<int, Antwort> f = [] {
    std::unordered_map<int, Antwort> a = hauptFunktionen();
    a[19] = [](Argumente x) {  // LlDefineFieldExt
      const long long typ = zahlL(x, 3);
      return ll::defineField(zahl(x, 0), text(x, 1), text(x, 2), typ == kRtfAlt ? ll::kTypRtf : typ);
    };
    return a;
  }();
  return f;
}

// The storage and viewer library's ordinals: the storage files are page
// files of the engine, opened by name.
const std::unordered_map<int, Antwort>& speicherFunktionen() {
  static const std::unordered_map<int, Antwort> f = {
      {1, [](Argumente a) {  // LlStgsysStorageOpen
         std::lock_guard lk(gStorageMutex);
         const int h = gNaechsteStorage++;
         gStorages[h] = text(a, 0);
         return h;
       }},
      {3, [](Argumente a) {  // LlStgsysStorageClose
         std::lock_guard lk(gStorageMutex);
         return gStorages.erase(zahl(a, 0)) ? 0 : ll::kFehler;
       }},
      {17, [](Argumente a) {  // LlStgsysAppend
         std::string ziel, quelle;
         {
           std::lock_guard lk(gStorageMutex);
           auto t = gStorages.find(zahl(a, 0)), s = gStorages.find(zahl(a, 1));
           if (t == gStorages.end() || s == gStorages.end()) return ll::kFehler;
           ziel = t->second;
           quelle = s->second;
         }
         return ll::anhaengen(ziel, quelle) < 0 ? ll::kFehler : 0;
       }},
      {28, [](Argumente a) {  // LlStgsysStoragePrint; the storage is named without its extension
         std::string datei = text(a, 0);
         if (lang::upperText(datei.size() >= 3 ? datei.substr(datei.size() - 3) : datei) != ".LL") datei += ".LL";
         std::string titel = text(a, 8);
         if (titel.empty()) {
           titel = ll::druckName(datei);
           if (const std::size_t bs = titel.find_last_of("\\/"); bs != std::string::npos) titel = titel.substr(bs + 1);
           if (const std::size_t dot = titel.rfind('.'); dot != std::string::npos) titel = titel.substr(0, dot);
         }
         return ll::drucken(datei, text(a, 2), titel, zahl(a, 4), zahl(a, 5));
       }},
      {70, [](Argumente a) {  // LlStgsysStorageConvert
         std::string f, fehler;
         int von = 1, bis = 0;
         ll::formatText(text(a, 2), f, von, bis);
         const int r = ll::konvertieren(text(a, 0), text(a, 1), f, von, bis, fehler);
         if (r != ll::kOk) QxMsgBox("Ausgabe " + text(a, 1) + " nicht m\x94glich: " + fehler);
         return r;
       }},
  };
  return f;
}

class EngineAnbieter final : public lang::dll::Provider {
 public:
  explicit EngineAnbieter(const std::unordered_map<int, Antwort>& f) : f_(f) {}
  lang::dll::Entry entry(int ordinal) override {
    auto it = f_.find(ordinal);
    if (it == f_.end()) return {};
    return it->second;
  }

 private:
  const std::unordered_map<int, Antwort>& f_;
};

// The ordinals the driver uses are the same in versions 23, 15 and 11, so
// the engine answers the older versions' library names as well.
const bool gAngemeldet = [] {
  for (const char* v : {"23", "15", "11"}) {
    const bool alt = std::string_view(v) != "23";
    lang::dll::registerProvider(std::string("CMLL") + v + ".DLL",
                                std::make_shared<EngineAnbieter>(alt ? hauptFunktionenAlt() : hauptFunktionen()));
    lang::dll::registerProvider(std::string("CMLS") + v + ".DLL",
                                std::make_shared<EngineAnbieter>(speicherFunktionen()));
  }
  return true;
}();

}  // namespace

void setVorschauFenster(VorschauFenster f) { gFenster = f; }
VorschauFenster vorschauFenster() { return gFenster.load(); }

}  // namespace qx
