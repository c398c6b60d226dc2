// The text print of this library: a printer text file (OEM characters,
// Epson codes, form feeds between pages) sent raw to a target or printed
// through the engine's list library, one RTF document per page in one field
// of a list project, with the settings of one group section of QXLLTXT.INI.
#include "lila15/txtdruck.h"

#include <algorithm>

#include "basics/druck/rtf.h"
#include "basics/druck/txtdruck.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "lila15/aufruf.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"

namespace qx::lila {

namespace {

std::string var(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string getrimmt(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string zahlText(long long n) { return std::to_string(n); }

// The engine's RTF field type and codes the text print passes.
constexpr int kFeldRtf = 10;
constexpr int kListe = 2;
constexpr int kBox = 2;

// Opens the list library's frame and a job; false (after "Report-Engine
// nicht verfügbar", the frame left again) when the library or the job is
// not there.
bool jobOeffnen(long long sprache, Value& hJob) {
  modulInit(Bibliothek::Haupt);
  if (stand(Bibliothek::Haupt).geladen) {
    hJob = ll<"LlJobOpen">(sprache);
    if (zahl(hJob) >= 0) return true;
  }
  modulExit(Bibliothek::Haupt);
  QxMsgBox("Report-Engine nicht verf\x81gbar");
  return false;
}

void jobSchliessen(const Value& hJob) {
  ll<"LlJobClose">(hJob);
  modulExit(Bibliothek::Haupt);
}

bool markerDa() { return Qxfile(var("cQXTemp") + "QXVORSCHAU.AUSWAHL"); }

Value llTxtDruck(lang::Args& args) { return LLTxTDruck(lang::args::textOr(args[0]), lang::args::textOr(args[1])); }
Value defineListLayout(lang::Args& args) {
  DefineListLayout(lang::args::textOr(args[0]), lang::args::textOr(args[1]));
  return Value();
}
Value myGetTempPath(lang::Args&) { return Value(MyGetTempPath()); }
// GetTempPathA(nBuffSize, cBuffer): the temp folder with its closing
// backslash into the caller's buffer (passed by reference), at most
// nBuffSize - 1 characters and a NUL; the folder's length, or the size it
// needs when the buffer is too small (nothing written), 0 without a folder.
Value getTempPathA(lang::Args& args) {
  const std::string ordner = tempOrdner();
  if (ordner.empty()) return Value(0);
  const long long groesse = args[0].isNumber() ? args[0].asInt() : 0;
  const auto laenge = static_cast<long long>(ordner.size());
  if (laenge + 1 > groesse) return Value(laenge + 1);
  if (args.size() > 1 && args.isByRef(1) && args.ref(1).isText()) {
    std::string& puffer = args.ref(1).text();
    const std::size_t n = std::min(puffer.size(), ordner.size());
    puffer.replace(0, n, ordner.substr(0, n));
    if (n < puffer.size()) puffer[n] = '\0';
  }
  return Value(laenge);
}

const bool gAngemeldet = [] {
  lang::registerFunction("LLTxTDruck", &llTxtDruck, QX_MODULE);
  lang::registerFunction("DefineListLayout", &defineListLayout, QX_MODULE);
  lang::registerFunction("MyGetTempPath", &myGetTempPath, QX_MODULE);
  lang::registerFunction("GetTempPathA", &getTempPathA, QX_MODULE);
  return true;
}();

}  // namespace

std::string tempOrdner() {
  std::string t = var("cQXTemp");
  if (t.empty()) t = os::tempDirectory();
  if (t.empty()) return t;
  if (t.back() != '\\' && t.back() != '/') t += '\\';
  return t;
}

std::string MyGetTempPath() {
  Value groesse(261), puffer(std::string(261, '\0'));
  Value* slots[] = {&groesse, &puffer};
  // The buffer by reference, as the Windows call fills it.
  lang::Args args(slots, 2, 0b10);
  getTempPathA(args);
  return puffer.text();
}

void DefineListLayout(const std::string& cLSTDatei, const std::string& cLstDruckFeld) {
  Value hJob;
  if (!jobOeffnen(-1, hJob)) return;
  ll<"LlSetOption">(hJob, 20, 1);
  ll<"LlDefineFieldStart">(hJob);
  ll<"LlDefineFieldExt">(hJob, cLstDruckFeld, "", kFeldRtf, 0);
  ll<"LlSetPrinterDefaultsDir">(hJob, MyGetTempPath());
  ll<"LlDefineLayout">(hJob, 0, "Designer", kListe, cLSTDatei);
  jobSchliessen(hJob);
}

Value LLTxTDruck(const std::string& cDatei, const std::string& cLiLaGrp) {
  const Value ini = INIRead("QXLLTXT.INI");
  const Value grp(cLiLaGrp);
  auto wert = [&](const char* key) { return textVon(INIFind(ini, grp, key)); };
  const std::string cLSTDatei = wert("LST-DATEI");
  const std::string cLSTTemp = wert("TEMP");
  const std::string cLSTVorschau = lang::upperText(wert("VORSCHAU"));
  const std::string cLSTDruckFeld = wert("FELD-1");
  std::string cRTFDatei = wert("RTF-DATEI");
  cRTFDatei.erase(std::remove(cRTFDatei.begin(), cRTFDatei.end(), ' '), cRTFDatei.end());
  std::string cDosDrucker = wert("DOS-DRUCKER");
  const std::string cRTFHeader = wert("HEADER");
  const std::string pfad = var("cQXLaufwerk") + var("cQXVerzeichniss") + "QXLLTXT.INI";
  if (!Qxfile(pfad)) {
    QxMsgBox("Datei: " + pfad + " nicht vorhanden. !");
    return Value();
  }
  if (const std::size_t p = cDosDrucker.find("\r\n"); p != std::string::npos)
    cDosDrucker = getrimmt(cDosDrucker.substr(0, p));

  if (!cDosDrucker.empty()) {
    if (var("CP_START").find("/TEST") != std::string::npos) QxMsgBox(cDatei + "  " + cDosDrucker);
    if (!Qxfile(cDatei)) {
      QxMsgBox("Datei: " + cDatei + " nicht vorhanden !");
      return Value(0);
    }
    const std::string crt = INIFindUpper(ini, grp, "DOS-DRUCKER-CRT");
    // A value contained in "EIN,ON" (ON, EIN, N ...) shows the text
    // window; none at all is the plain copy.
    LLTxTRohDruck(cDatei, cDosDrucker, !crt.empty() && std::string_view("EIN,ON").find(crt) != std::string_view::npos);
    return Value(0);
  }

  // The font settings, for the converters, which read them by name.
  lang::PrivateScope scope;
  auto schrift = [&](const char* name, const char* key, bool punkte) {
    std::string v = lang::upperText(wert(key));
    if (punkte) std::replace(v.begin(), v.end(), '.', ' ');
    lang::declarePrivate(name, Value(v));
    return v;
  };
  schrift("cLSTSchrift20", "SCHRIFT-20", false);
  schrift("cLSTSchrift17", "SCHRIFT-17", false);
  schrift("cLSTSchrift15", "SCHRIFT-15", false);
  const std::string cLSTSchrift10 = schrift("cLSTSchrift10", "SCHRIFT-10", true);
  schrift("cLSTSchriftBreit", "SCHRIFT-BREIT", false);
  const std::string cLSTSchriftArt = schrift("cLSTSchriftArt", "SCHRIFT-ART", false);
  schrift("cLSTEuro", "EURO-ZEICHEN", false);
  const std::string cLSTSchrift12 = schrift("cLSTSchrift12", "SCHRIFT-12", false);
  std::string cAktSchrift = "\\plain\\f2\\fs" + cLSTSchrift12;
  // The designer runs as a job of its own before the print's.
  if (lang::upperText(wert("DESIGNER")) == "ON") DefineListLayout(cLSTDatei, cLSTDruckFeld);

  Value hJob;
  if (!jobOeffnen(0, hJob)) return Value();
  const bool marker = markerDa();
  ll<"LlSetOption">(hJob, 20, 1);
  if (marker) ll<"LlSetOptionString">(hJob, 12, "cm32l10ex.llx");
  ll<"LlDefineFieldStart">(hJob);
  ll<"LlDefineFieldExt">(hJob, cLSTDruckFeld, "", kFeldRtf, 0);
  ll<"LlSetPrinterDefaultsDir">(hJob, MyGetTempPath());
  const int modus = marker ? 2048 : cLSTVorschau == "ON" ? 512 : 256;
  ll<"LlPrintWithBoxStart">(hJob, kListe, cLSTDatei, modus, kBox, 0, "Preview");
  if (marker) ll<"LlPrintOptionsDialog">(hJob, 0, "Druck");
  ll<"LlPreviewSetTempPath">(hJob, cLSTTemp);
  long long nRet = zahl(ll<"LlPrint">(hJob));
  // A first page the engine refuses is told, not passed over in silence.
  if (nRet != 0) QxMsgBox("Textdruck nicht m\x94glich. Fehler " + zahlText(nRet));

  const std::string cDruckTxt = QxMemoRead(cDatei);
  const std::size_t nCount = std::max<std::size_t>(1, lang::memoLines(cDruckTxt, 80, 4, true).size());
  std::string cDruckSeite;
  const std::string crlf = "\r\n";
  // The text is taken line by line from the front, read from an offset.
  std::size_t bei = 0, nAkt = 0;
  while (nRet == 0 && bei < cDruckTxt.size()) {
    const std::size_t p = cDruckTxt.find(crlf, bei);
    std::string zeile;
    if (p == std::string::npos) {
      zeile = cDruckTxt.substr(bei);
      bei = cDruckTxt.size();
      if (!zeile.empty() && zeile.back() == '\x0c') zeile.pop_back();
    } else {
      zeile = cDruckTxt.substr(bei, p - bei);
      bei = p + 2;
    }
    const std::string cZeile = Epson2Rtf(DOS2RTF(zeile), cAktSchrift);
    cDruckSeite += "\\par\\plain\\f2\\fs" + cLSTSchrift10 + " " + cZeile + crlf;
    ++nAkt;
    ll<"LlPrintSetBoxText">(hJob, "Druck wird erstellt", static_cast<long long>(100 * nAkt / nCount));
  }
  if (!cRTFDatei.empty()) strfile("", cRTFDatei, false);
  // The pages are cut at the form feeds, read from an offset.
  std::size_t ab = 0;
  bool weiter = !cDruckSeite.empty();
  while (weiter) {
    std::string cD1;
    const std::size_t ff = cDruckSeite.find('\x0c', ab);
    if (ff == std::string::npos) {
      cD1 = cDruckSeite.substr(ab);
      weiter = false;
    } else {
      cD1 = cDruckSeite.substr(ab, ff - ab);
      ab = ff + 1;
      weiter = ab < cDruckSeite.size();
    }
    std::string cRtfZeile =
        !cRTFHeader.empty()
            ? cRTFHeader
            : "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset238 Arial;}"
              "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1 " +
                  cLSTSchriftArt + ";}{\\f3\\froman Times New Roman;}}" + crlf + "{\\colortbl\\red0\\green0\\blue0;}" +
                  crlf + "\\deflang1031\\pard\\plain\\f2\\fs" + cLSTSchrift10 + " ";
    cRtfZeile += crlf + cD1 + "\\par }";
    if (!cRTFDatei.empty()) strfile(cRtfZeile + crlf, cRTFDatei, true);
    ll<"LlDefineFieldExt">(hJob, cLSTDruckFeld, cRtfZeile, kFeldRtf, 0);
    nRet = zahl(ll<"LlPrintFields">(hJob));
    if (weiter) ll<"LlPrint">(hJob);
  }
  nRet = zahl(ll<"LlPrintFieldsEnd">(hJob));
  ll<"LlPrintEnd">(hJob, 0);
  if (nRet == 0) {
    ll<"LlPreviewDisplay">(hJob, cLSTDatei, cLSTTemp, 0);
    ll<"LlPreviewDeleteFiles">(hJob, cLSTDatei, cLSTTemp);
  }
  jobSchliessen(hJob);
  return Value();
}

}  // namespace qx::lila
