#include "basics/listlabel/binding.h"

#include <atomic>
#include <map>
#include <mutex>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx {

namespace {

std::atomic<int> gLL{0}, gLS{0};
std::atomic<VorschauFenster> gFenster{nullptr};

std::mutex gStorageMutex;
std::map<int, std::string> gStorages;
int gNaechsteStorage = 1;

int zahl(const Value& v) {
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (v.isLogical()) return v.logical() ? 1 : 0;
  return 0;
}
long long zahlL(const Value& v) {
  if (v.isNumber()) return v.asInt();
  if (v.isLogical()) return v.logical() ? 1 : 0;
  return 0;
}
// A value in the engine's text form.
std::string text(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToText(v);
  if (v.isDate()) return lang::dateToText(v.julian());
  if (v.isLogical()) return v.logical() ? "J" : "N";
  return {};
}

Value ergebnis(long long r) { return Value(r); }

}  // namespace

bool LL23ModuleInit() {
  ++gLL;
  return true;
}
void LL23ModuleExit() {
  if (--gLL <= 0) gLL = 0;
}
bool LS23ModuleInit() {
  ++gLS;
  return true;
}
void LS23ModuleExit() {
  if (--gLS <= 0) gLS = 0;
}
bool ll23Geladen() { return gLL > 0; }
bool ls23Geladen() { return gLS > 0; }

void setVorschauFenster(VorschauFenster f) { gFenster = f; }
VorschauFenster vorschauFenster() { return gFenster.load(); }

#define QX_LL_GELADEN \
  if (!ll23Geladen()) return Value()
#define QX_LS_GELADEN \
  if (!ls23Geladen()) return Value()

Value QX_LL23_JobOpen(const Value&) {
  QX_LL_GELADEN;
  return ergebnis(ll::jobOpen());
}
Value QX_LL23_JobClose(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::jobClose(zahl(job)));
}
Value QX_LL23_SetDebug(const Value&) {
  QX_LL_GELADEN;
  return ergebnis(0);
}
Value QX_LL23_SetOption(const Value& job, const Value& option, const Value& value) {
  QX_LL_GELADEN;
  return ergebnis(ll::setOption(zahl(job), zahl(option), zahlL(value)));
}
Value QX_LL23_SetOptionString(const Value& job, const Value& option, const Value& t) {
  QX_LL_GELADEN;
  return ergebnis(ll::setOptionString(zahl(job), zahl(option), text(t)));
}
Value QX_LL23_DefineVariableStart(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::defineVariableStart(zahl(job)));
}
Value QX_LL23_DefineFieldStart(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::defineFieldStart(zahl(job)));
}
Value QX_LL23_DefineVariable(const Value& job, const Value& name, const Value& contents) {
  QX_LL_GELADEN;
  return ergebnis(ll::defineVariable(zahl(job), text(name), text(contents), contents.isNumber() ? ll::kTypZahl : 0));
}
Value QX_LL23_DefineVariableExt(const Value& job, const Value& name, const Value& contents, const Value& type) {
  QX_LL_GELADEN;
  return ergebnis(ll::defineVariable(zahl(job), text(name), text(contents), zahlL(type)));
}
Value QX_LL23_DefineFieldExt(const Value& job, const Value& name, const Value& contents, const Value& type) {
  QX_LL_GELADEN;
  return ergebnis(ll::defineField(zahl(job), text(name), text(contents), zahlL(type)));
}
Value QX_LL23_SetPrinterDefaultsDir(const Value& job, const Value& folder) {
  QX_LL_GELADEN;
  return ergebnis(ll::setPrinterDefaultsDir(zahl(job), text(folder)));
}
Value QX_LL23_SetPrinterInPrinterFile(const Value& job, const Value&, const Value&, const Value&,
                                      const Value& printer) {
  QX_LL_GELADEN;
  return ergebnis(ll::setPrinter(zahl(job), text(printer)));
}
Value QX_LL23_XSetParameter(const Value& job, const Value&, const Value& format, const Value& key,
                            const Value& value) {
  QX_LL_GELADEN;
  return ergebnis(ll::setExportParameter(zahl(job), text(format), text(key), text(value)));
}
Value QX_LL23_PrintWithBoxStart(const Value& job, const Value& kind, const Value& project, const Value& mode,
                                const Value& box, const Value&, const Value& title) {
  QX_LL_GELADEN;
  return ergebnis(ll::printWithBoxStart(zahl(job), zahl(kind), text(project), zahl(mode), zahl(box), text(title)));
}
Value QX_LL23_PrintOptionsDialog(const Value& job, const Value&, const Value& title) {
  QX_LL_GELADEN;
  return ergebnis(ll::optionsDialog(zahl(job), text(title)));
}
Value QX_LL23_PrintSetOptionString(const Value& job, const Value& index, const Value& t) {
  QX_LL_GELADEN;
  return ergebnis(ll::printSetOptionString(zahl(job), zahl(index), text(t)));
}
Value QX_LL23_PreviewSetTempPath(const Value& job, const Value& folder) {
  QX_LL_GELADEN;
  return ergebnis(ll::previewSetTempPath(zahl(job), text(folder)));
}
Value QX_LL23_PrintIsFieldUsed(const Value& job, const Value& name) {
  QX_LL_GELADEN;
  return ergebnis(ll::isUsed(zahl(job), text(name)));
}
Value QX_LL23_PrintIsVariableUsed(const Value& job, const Value& name) {
  QX_LL_GELADEN;
  return ergebnis(ll::isUsed(zahl(job), text(name)));
}
Value QX_LL23_Print(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::print(zahl(job)));
}
Value QX_LL23_PrintFields(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::printFields(zahl(job)));
}
Value QX_LL23_PrintFieldsEnd(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::printFieldsEnd(zahl(job)));
}
Value QX_LL23_PrintEnd(const Value& job, const Value& pages) {
  QX_LL_GELADEN;
  return ergebnis(ll::printEnd(zahl(job), zahl(pages)));
}
Value QX_LL23_PrintGetCurrentPage(const Value& job) {
  QX_LL_GELADEN;
  return ergebnis(ll::currentPage(zahl(job)));
}
Value QX_LL23_PrintGetOption(const Value& job, const Value& option) {
  QX_LL_GELADEN;
  return ergebnis(ll::printGetOption(zahl(job), zahl(option)));
}
Value QX_LL23_PrintSetOption(const Value& job, const Value& option, const Value& value) {
  QX_LL_GELADEN;
  return ergebnis(ll::printSetOption(zahl(job), zahl(option), zahlL(value)));
}
Value QX_LL23_PrintSetBoxText(const Value& job, const Value& t, const Value& percent) {
  QX_LL_GELADEN;
  return ergebnis(ll::setBoxText(zahl(job), text(t), zahl(percent)));
}
Value QX_LL23_PreviewDisplay(const Value& job, const Value& name, const Value& folder, const Value&) {
  QX_LL_GELADEN;
  // A print the clerk sent to the printer or into a file has no preview.
  if (!ll::alsVorschau(zahl(job))) return ergebnis(0);
  const std::string seiten = ll::seitenDatei(text(name), text(folder));
  std::string pdf = seiten.substr(0, seiten.size() - 3) + "-VORSCHAU.PDF", fehler;
  if (ll::konvertieren(seiten, pdf, "PDF", 1, 0, fehler) != ll::kOk) {
    QxMsgBox("Vorschau nicht m\x94glich: " + fehler);
    return ergebnis(ll::kFehler);
  }
  if (VorschauFenster f = gFenster.load()) f(pdf, text(name));
  return ergebnis(0);
}
Value QX_LL23_PreviewDeleteFiles(const Value&, const Value& name, const Value& folder) {
  QX_LL_GELADEN;
  const std::string seiten = ll::seitenDatei(text(name), text(folder));
  QxFileDelete(seiten);
  QxFileDelete(seiten.substr(0, seiten.size() - 3) + "-VORSCHAU.PDF");
  return ergebnis(0);
}
Value QX_LL23_DefineLayout(const Value& job, const Value&, const Value&, const Value&, const Value&) {
  QX_LL_GELADEN;
  // The designer (a layout form) is not there yet: the engine refuses it.
  return ergebnis(ll::getOption(zahl(job), 0) < 0 ? ll::kUnbekannterJob : ll::kFehler);
}
Value QX_LL23_StgsysStorageOpen(const Value& file, const Value&, const Value&, const Value&) {
  QX_LS_GELADEN;
  std::lock_guard lk(gStorageMutex);
  const int h = gNaechsteStorage++;
  gStorages[h] = text(file);
  return ergebnis(h);
}
Value QX_LL23_StgsysStorageClose(const Value& storage) {
  QX_LS_GELADEN;
  std::lock_guard lk(gStorageMutex);
  return ergebnis(gStorages.erase(zahl(storage)) ? 0 : ll::kFehler);
}
Value QX_LL23_StgsysAppend(const Value& target, const Value& source) {
  QX_LS_GELADEN;
  std::string ziel, quelle;
  {
    std::lock_guard lk(gStorageMutex);
    auto t = gStorages.find(zahl(target)), s = gStorages.find(zahl(source));
    if (t == gStorages.end() || s == gStorages.end()) return ergebnis(ll::kFehler);
    ziel = t->second;
    quelle = s->second;
  }
  return ergebnis(ll::anhaengen(ziel, quelle) < 0 ? ll::kFehler : 0);
}
Value QX_LL23_StgsysStoragePrint(const Value& file, const Value&, const Value& printerFirst, const Value&,
                                 const Value& firstPage, const Value& lastPage, const Value&, const Value&,
                                 const Value& documentName, const Value&) {
  QX_LS_GELADEN;
  // The storage is named without its extension.
  std::string datei = text(file);
  if (lang::upperText(datei.size() >= 3 ? datei.substr(datei.size() - 3) : datei) != ".LL") datei += ".LL";
  return ergebnis(ll::drucken(datei, text(printerFirst), text(documentName), zahl(firstPage), zahl(lastPage)));
}
Value QX_LL23_StgsysStorageConvert(const Value& file, const Value& target, const Value& format) {
  QX_LS_GELADEN;
  std::string f, fehler;
  int von = 1, bis = 0;
  ll::formatText(text(format), f, von, bis);
  const int r = ll::konvertieren(text(file), text(target), f, von, bis, fehler);
  if (r != ll::kOk) QxMsgBox("Ausgabe " + text(target) + " nicht m\x94glich: " + fehler);
  return ergebnis(r);
}

#undef QX_LL_GELADEN
#undef QX_LS_GELADEN

QX_FUNCTION(LL23ModuleInit) { return Value(LL23ModuleInit()); }
QX_FUNCTION(LL23ModuleExit) {
  LL23ModuleExit();
  return Value();
}
QX_FUNCTION(LS23ModuleInit) { return Value(LS23ModuleInit()); }
QX_FUNCTION(LS23ModuleExit) {
  LS23ModuleExit();
  return Value();
}
QX_FUNCTION(QX_LL23_JobOpen) { return QX_LL23_JobOpen(args[0]); }
QX_FUNCTION(QX_LL23_JobClose) { return QX_LL23_JobClose(args[0]); }
QX_FUNCTION(QX_LL23_SetDebug) { return QX_LL23_SetDebug(args[0]); }
QX_FUNCTION(QX_LL23_SetOption) { return QX_LL23_SetOption(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_SetOptionString) { return QX_LL23_SetOptionString(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_DefineVariableStart) { return QX_LL23_DefineVariableStart(args[0]); }
QX_FUNCTION(QX_LL23_DefineFieldStart) { return QX_LL23_DefineFieldStart(args[0]); }
QX_FUNCTION(QX_LL23_DefineVariable) { return QX_LL23_DefineVariable(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_DefineVariableExt) { return QX_LL23_DefineVariableExt(args[0], args[1], args[2], args[3]); }
QX_FUNCTION(QX_LL23_DefineFieldExt) { return QX_LL23_DefineFieldExt(args[0], args[1], args[2], args[3]); }
QX_FUNCTION(QX_LL23_SetPrinterDefaultsDir) { return QX_LL23_SetPrinterDefaultsDir(args[0], args[1]); }
QX_FUNCTION(QX_LL23_SetPrinterInPrinterFile) {
  return QX_LL23_SetPrinterInPrinterFile(args[0], args[1], args[2], args[3], args[4]);
}
QX_FUNCTION(QX_LL23_XSetParameter) { return QX_LL23_XSetParameter(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(QX_LL23_PrintWithBoxStart) {
  return QX_LL23_PrintWithBoxStart(args[0], args[1], args[2], args[3], args[4], args[5], args[6]);
}
QX_FUNCTION(QX_LL23_PrintOptionsDialog) { return QX_LL23_PrintOptionsDialog(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_PrintSetOptionString) { return QX_LL23_PrintSetOptionString(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_PreviewSetTempPath) { return QX_LL23_PreviewSetTempPath(args[0], args[1]); }
QX_FUNCTION(QX_LL23_PrintIsFieldUsed) { return QX_LL23_PrintIsFieldUsed(args[0], args[1]); }
QX_FUNCTION(QX_LL23_PrintIsVariableUsed) { return QX_LL23_PrintIsVariableUsed(args[0], args[1]); }
QX_FUNCTION(QX_LL23_Print) { return QX_LL23_Print(args[0]); }
QX_FUNCTION(QX_LL23_PrintFields) { return QX_LL23_PrintFields(args[0]); }
QX_FUNCTION(QX_LL23_PrintFieldsEnd) { return QX_LL23_PrintFieldsEnd(args[0]); }
QX_FUNCTION(QX_LL23_PrintEnd) { return QX_LL23_PrintEnd(args[0], args[1]); }
QX_FUNCTION(QX_LL23_PrintGetCurrentPage) { return QX_LL23_PrintGetCurrentPage(args[0]); }
QX_FUNCTION(QX_LL23_PrintGetOption) { return QX_LL23_PrintGetOption(args[0], args[1]); }
QX_FUNCTION(QX_LL23_PrintSetOption) { return QX_LL23_PrintSetOption(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_PrintSetBoxText) { return QX_LL23_PrintSetBoxText(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_PreviewDisplay) { return QX_LL23_PreviewDisplay(args[0], args[1], args[2], args[3]); }
QX_FUNCTION(QX_LL23_PreviewDeleteFiles) { return QX_LL23_PreviewDeleteFiles(args[0], args[1], args[2]); }
QX_FUNCTION(QX_LL23_DefineLayout) { return QX_LL23_DefineLayout(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(QX_LL23_StgsysStorageOpen) { return QX_LL23_StgsysStorageOpen(args[0], args[1], args[2], args[3]); }
QX_FUNCTION(QX_LL23_StgsysStorageClose) { return QX_LL23_StgsysStorageClose(args[0]); }
QX_FUNCTION(QX_LL23_StgsysAppend) { return QX_LL23_StgsysAppend(args[0], args[1]); }
QX_FUNCTION(QX_LL23_StgsysStoragePrint) {
  return QX_LL23_StgsysStoragePrint(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                    args[9]);
}
QX_FUNCTION(QX_LL23_StgsysStorageConvert) { return QX_LL23_StgsysStorageConvert(args[0], args[1], args[2]); }

}  // namespace qx
