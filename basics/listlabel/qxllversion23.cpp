/*
 * Drives one print, from a print definition to the engine's finished pages, in phases picked by
 * marks in a command text: /START opens the job, /WRITE or /LABEL prints the positions, /ENDE
 * closes it. QxLuL23_DruckVersion runs the phases, in one call or spread over several, so whatever
 * must last between them sits in members of the current job object (job, nRet, nSeiZae, nZeiZae,
 * nPos). Field expressions are evaluated as macros, defined to the engine and then printed; a
 * page-full answer makes the driver begin a page and send the line again. QxLuL23_Def must have
 * stored the job number before anything else here can print. The designer shares that set-up but
 * starts no print.
 */
#include "basics/listlabel/qxllversion23.h"

#include <algorithm>

#include "basics/druck/lila.h"
#include "basics/druck/wandel.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/listlabel/binding.h"
#include "basics/listlabel/druckaufrufe.h"
#include "basics/listlabel/engine.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

lang::ObjectRef lila() { return druck::aktuellerJob(); }

// Without a current job a member reads as nil, and setze below drops its write, so callers need no
// check of their own.
Value mitglied(std::string_view name) {
  lang::ObjectRef o = lila();
  return o ? o->var(name) : Value();
}
void setze(std::string_view name, Value v) {
  if (lang::ObjectRef o = lila()) o->setVar(name, std::move(v));
}
std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string textMitglied(std::string_view name) { return textVon(mitglied(name)); }
// A member that is missing or holds no number reads as 0, which for nRet is the same as success.
long long zahlMitglied(std::string_view name) {
  const Value v = mitglied(name);
  return v.isNumber() ? v.asInt() : 0;
}
void addiere(std::string_view name, long long n) { setze(name, Value(zahlMitglied(name) + n)); }
Value aDef() { return mitglied("aLLDruck"); }
Value job() { return mitglied("job"); }
bool label() { return mitglied("okLabel").isTrue(); }
bool enthaelt(std::string_view t, std::string_view s) { return t.find(s) != std::string_view::npos; }
std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
// An engine answer: only a number is one; the nil of a binding that made
// no call is a failure, never a success.
int ergebnis(const Value& v) { return v.isNumber() ? static_cast<int>(v.asInt()) : ll::kFehler; }
bool stapelOffen() {
  Value v;
  return lang::tryGetVariable("cLiLaStapelDruck", v) && v.isText() && !v.text().empty();
}
// Anything but an array counts as an empty list, so loops need no type check. The reference points
// into the array of v, which has to live on while it is used.
const std::vector<Value>& items(const Value& v) {
  static const std::vector<Value> leer;
  return v.isArray() ? v.arr().items : leer;
}
bool hatEintraege(std::string_view name) { return !items(mitglied(name)).empty(); }

// The value of a field definition as the engine takes it; zahl tells
// whether it counts as a number.
Value engineWert(const Value& ausdruck, bool& zahl) {
  // INIMacro evaluates the expression text. A number leaves as text with zahl set, because the
  // caller can no longer tell it from the value's type. Logicals and nil pass through unchanged.
  zahl = false;
  Value v = INIMacro(textVon(ausdruck));
  if (v.isArray()) return Value(ll_dos2oem(LL_Tabelle_als_Feld(v)));
  if (v.isNumber()) {
    zahl = true;
    return Value(lang::numberToText(v));
  }
  if (v.isText()) return Value(ll_dos2oem(v.text()));
  // A date goes to the engine as DTOC writes it (its pattern was defined
  // with that length).
  if (v.isDate()) return Value(lang::dateToText(v.julian()));
  return v;
}

std::string feldName(const Value& f) { return items(f).empty() ? std::string() : textVon(items(f)[0]); }
Value feldAusdruck(const Value& f) { return items(f).size() > 1 ? items(f)[1] : Value(""); }
std::string feldTyp(const Value& f) { return items(f).size() > 2 ? textVon(items(f)[2]) : std::string(); }

void setzeFeldName(const std::string& name) { lang::setVariable("cFeldName", Value(name)); }

// The case lists of a group: 1 positions, 2 footers, 3 head.
std::vector<Value> fallListen(int nArt) {
  // The result is a list of field lists in either case. With case conditions aPos and aFuss
  // already hold one list per case; without them the single list is wrapped. The head knows no
  // cases.
  if (nArt == 3) return {mitglied("aKopf")};
  const char* liste = nArt == 1 ? "aPos" : "aFuss";
  const char* faelle = nArt == 1 ? "aPosCase" : "aFussCase";
  if (!hatEintraege(faelle)) return {mitglied(liste)};
  return items(mitglied(liste));
}

// The field list of a record: the first case whose condition is true.
Value gewaehlteListe(int nArt) {
  const char* liste = nArt == 1 ? "aPos" : "aFuss";
  const char* faelle = nArt == 1 ? "aPosCase" : "aFussCase";
  if (!hatEintraege(faelle)) return mitglied(liste);
  const auto& cases = items(mitglied(faelle));
  const auto& listen = items(mitglied(liste));
  // Conditions and lists belong together by index: if the second condition is the first true one,
  // the second list is printed. A case without a list, or no true case at all, gives an empty
  // list, and QxLuL23_Felder then prints nothing for that record.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (INIMacro(INIWertRechts(textVon(cases[i]))).isTrue()) return i < listen.size() ? listen[i] : Value::newArray();
  }
  return Value::newArray();
}

// The job is closed before the two libraries are let go, the counterpart of llInit and lsInit in
// QxLuL23_Def. The member job keeps its old number, so no engine call may follow with it.
void jobEnde() {
  druckAufrufe().JobClose(job());
  druckAufrufe().llExit();
  druckAufrufe().lsExit();
}

// Runs the export function with cDatei bound to the file it gets; a failing
// text is reported.
void exportFunktion(const std::string& datei, const std::string& gezeigt) {
  const std::string funktion = textMitglied("cExportFunction");
  lang::PrivateScope scope;
  lang::declarePrivate("cDatei", Value(datei));
  if (!QxBefehlok(funktion)) CRTBOX(Value("Fehler Function : " + funktion + "  " + gezeigt));
}

// An empty file counts as missing, so an export that only created its target is reported as
// failed.
bool dateiDa(const std::string& datei) { return Qxfile(datei) && QxfileSize(datei) > 0; }

// The preview file of the job: temp folder + project name + ".LL".
std::string seitenDatei() { return publicText("cQXTemp") + textMitglied("cLSTName") + ".LL"; }

std::string seitenBis() { return "1-" + std::to_string(zahlMitglied("nLastPage")); }

}  // namespace

// Codes the position loop works with: a logical true becomes 0 (go on), false becomes 1 (stop), a
// number stays itself, and any other answer becomes 9, which leaves the default behaviour to the
// loop.
int hookCode(const Value& v) {
  if (v.isNumber()) return static_cast<int>(v.asInt());
  if (v.isLogical()) return v.logical() ? 0 : 1;
  return 9;
}

int QxLuL23_Function(std::string_view key) { return hookCode(INIFind(aDef(), Value("PARAMETER"), key)); }

// Compares beginnings only, and in capitals as written: "NUM" counts as a number, while "C", "D"
// or an empty type falls through to text.
long long QxLuL23_Type(std::string_view typ) {
  auto beginnt = [&](std::string_view w) { return typ.substr(0, w.size()) == w; };
  if (beginnt("BARCODE EAN13")) return ll::kTypEan13;
  if (beginnt("BARCODE EAN128")) return ll::kTypEan128;
  if (beginnt("BMP")) return ll::kTypBild;
  if (beginnt("RTF")) return ll::kTypRtf;
  if (beginnt("N")) return ll::kTypZahl;
  return ll::kTypText;
}

// Tells the engine the names, types and sample contents before the print starts; the real values
// follow in QxLuL23_Kopf and QxLuL23_Felder. All case lists are defined, since which case a record
// takes is known only while printing. Answers nil when the group has case conditions, otherwise 0.
Value QxLuL23_FeldVarDef(const Value& jobH, int nArt, bool lVariable, bool) {
  const std::vector<Value> listen = fallListen(nArt);
  if (listen.empty()) return Value(0);
  const Value def = aDef();
  for (const Value& liste : listen) {
    for (const Value& f : items(liste)) {
      // Shorter entries are no complete field definition; the check also guarantees that the
      // fourth element written below exists.
      if (items(f).size() < 6) continue;
      bool zahl = false;
      const Value wert = engineWert(feldAusdruck(f), zahl);
      const std::string name = feldName(f);
      setzeFeldName(name);
      // A type given under DEFINITION for this name goes before the type in the field entry
      // itself.
      const Value d = INIFind(def, Value("DEFINITION"), name);
      const long long typ =
          QxLuL23_Type(d.isArray() && !items(d).empty() ? textVon(items(d)[0]) : feldTyp(f));
      f.arr().items[3] = Value(typ);
      // The sample shows the engine how long a content is: a text of eight characters becomes
      // eight X, each number 999.99. A nil value leaves the sample empty.
      std::string muster;
      if (zahl) muster = "999.99";
      else if (wert.isText()) muster = std::string(wert.text().size(), 'X');
      else if (wert.isDate()) muster = std::string(lang::dateToText(wert.julian()).size(), 'X');
      else if (wert.isLogical()) muster = "X";
      if (lVariable) druckAufrufe().DefineVariableExt(jobH, Value(name), Value(muster), Value(typ), Value());
      else druckAufrufe().DefineFieldExt(jobH, Value(name), Value(muster), Value(typ), Value());
    }
  }
  return hatEintraege(nArt == 1 ? "aPosCase" : nArt == 2 ? "aFussCase" : "") ? Value() : Value(0);
}

// Only defines the head's variables with their present values; the page that shows them begins
// with the Print call the caller makes afterwards.
int QxLuL23_Kopf() {
  const Value jobH = job();
  for (const Value& f : items(mitglied("aKopf"))) {
    bool zahl = false;
    const Value wert = engineWert(feldAusdruck(f), zahl);
    const std::string name = feldName(f);
    setzeFeldName(name);
    // engineWert has already turned numbers into text, so their letter must come from zahl.
    const std::string buchstabe(1, zahl ? 'N' : wert.typeLetter());
    const std::string typ = feldTyp(f);
    // True when the declared type is empty or exactly the value's one letter. Any longer type goes
    // to the explicit calls below, where a value that is neither number nor text is not defined at
    // all.
    if (buchstabe.compare(0, typ.size(), typ) == 0 && typ.size() <= 1) {
      druckAufrufe().DefineVariable(jobH, Value(name), wert);
    } else if (zahl) {
      druckAufrufe().DefineVariableExt(jobH, Value(name), wert, Value(ll::kTypZahl), Value());
    } else if (wert.isText()) {
      druckAufrufe().DefineVariableExt(jobH, Value(name), wert, Value(ll::kTypText), Value());
    }
  }
  return 0;
}

// Defines the values of one record and prints it: labels as variables with Print, table lines as
// fields with PrintFields. The engine's answer is returned, so kSeiteVoll reaches the caller, who
// has to begin a page and call again.
int QxLuL23_Felder(int nArt) {
  const Value jobH = job();
  const bool etikett = label();
  const Value liste = gewaehlteListe(nArt);
  if (etikett) druckAufrufe().DefineVariableStart(jobH);
  else druckAufrufe().DefineFieldStart(jobH);
  // No list, no line: 0 counts as success, so a record that matches no case is passed over
  // quietly.
  if (items(liste).empty()) return 0;
  for (const Value& f : items(liste)) {
    const std::string name = feldName(f);
    // Set before the evaluation, so that an expression can read in cFeldName which field it is
    // working for.
    setzeFeldName(name);
    bool zahl = false;
    const Value wert = engineWert(feldAusdruck(f), zahl);
    if (etikett) {
      // For labels the bar code is recognised by the text EAN13 in either the field's name or its
      // expression, not by the declared type.
      if (enthaelt(name + textVon(feldAusdruck(f)), "EAN13"))
        druckAufrufe().DefineVariableExt(jobH, Value(name), wert, Value(ll::kTypEan13), Value());
      else druckAufrufe().DefineVariable(jobH, Value(name), wert);
    } else {
      druckAufrufe().DefineFieldExt(jobH, Value(name), wert, Value(0), Value());
    }
  }
  return ergebnis(etikett ? druckAufrufe().Print(jobH) : druckAufrufe().PrintFields(jobH));
}

int QxLuL23_Label() { return QxLuL23_Felder(1); }

// Keeps the fields the layout really uses, so the expressions of the others are not evaluated
// again for each position. Both questions are asked because a name may be used as a field or as a
// variable.
Value QxLuL23_FeldFilter(const Value& liste, bool lCases) {
  const Value jobH = job();
  std::vector<Value> listen = lCases ? items(liste) : std::vector<Value>{liste};
  std::vector<Value> neu;
  for (const Value& l : listen) {
    Value gefiltert = Value::newArray();
    for (const Value& f : items(l)) {
      const Value name(feldName(f));
      if (ergebnis(druckAufrufe().PrintIsFieldUsed(jobH, name)) == 1 || ergebnis(druckAufrufe().PrintIsVariableUsed(jobH, name)) == 1)
        gefiltert.arr().items.push_back(Value::array(items(f)));
    }
    // A list that lost all its fields is still added, as the case conditions find their list by
    // index.
    neu.push_back(gefiltert);
  }
  if (lCases) return Value::array(neu);
  return neu.empty() ? Value::newArray() : neu[0];
}

// Opens the job and defines everything; with lDruck it also chooses the output and starts the
// print. Answers the job number, or nil when there is no engine, which callers test with isNumber.
Value QxLuL23_Def(bool lDruck) {
  const Value def = aDef();
  std::string para = publicText("cLiLaPara");
  if (label()) {
    // A label job turns /START/WRITE/ENDE into /START/LABEL/ENDE. The changed text goes back into
    // the private cLiLaPara, where QxLuL23_DruckVersion reads it again for its later phases.
    for (std::size_t p; (p = para.find("/WRITE")) != std::string::npos;) para.replace(p, 6, "/LABEL");
    lang::setVariable("cLiLaPara", Value(para));
  }
  const bool ll = druckAufrufe().llInit();
  const bool ls = druckAufrufe().lsInit();
  auto wert = [&](const char* key) { return textVon(druck::defWert(def, key)); };
  auto gross = [&](const char* key) { return druck::defUpper(def, key); };
  if (ll && wert("DEBUGGER").rfind("ON", 0) == 0) druckAufrufe().SetDebug(Value(1));
  const Value jobH = ll && ls ? druckAufrufe().JobOpen(Value(0)) : Value();
  // Only a library that did initialise is let go again. Setting abbruch makes later calls without
  // /START return at once instead of printing with no job.
  if (!jobH.isNumber() || jobH.asInt() < 0) {
    // No engine to print with: the run ends here, nothing is printed.
    if (ll) druckAufrufe().llExit();
    if (ls) druckAufrufe().lsExit();
    setze("job", Value());
    setze("nRet", Value(ll::kFehler));
    setze("abbruch", Value(true));
    QxMsgBox("Report-Engine nicht verf\x81gbar");
    return Value();
  }
  setze("job", jobH);
  const std::string vorschau = textMitglied("cVorschau"), format = textMitglied("cExportFormat");
  if (gross("VARINHALT-LOESCHEN") != "NEIN") druckAufrufe().SetOption(jobH, Value(183), Value(2));
  druckAufrufe().SetOption(jobH, Value(161), Value(1));
  druckAufrufe().SetOption(jobH, Value(79), Value(gross("INCLUDEFONTDESCENT") == "NEIN" ? 0 : 1));
  if (stapelOffen() || (vorschau == "DATEI" && format == "LL")) druckAufrufe().SetOption(jobH, Value(135), Value(0));
  druckAufrufe().SetOption(jobH, Value(20), Value(1));
  druckAufrufe().SetOption(jobH, Value(189), Value(0));
  druckAufrufe().SetOption(jobH, Value(210), Value(0));
  if (gross("ALLE-DRUCKER") == "JA") druckAufrufe().SetOption(jobH, Value(67), Value(0));
  druckAufrufe().SetOption(jobH, Value(107), Value(1));
  druckAufrufe().DefineVariableStart(jobH);
  druckAufrufe().DefineFieldStart(jobH);
  // Head values are variables in each kind of print; positions and footers are variables for
  // labels only and fields otherwise, matching the way QxLuL23_Felder sends them.
  QxLuL23_FeldVarDef(jobH, 3, true, lDruck);
  QxLuL23_FeldVarDef(jobH, 1, label(), lDruck);
  QxLuL23_FeldVarDef(jobH, 2, label(), lDruck);
  std::string dir = wert("DRUCKERDIR");
  if (dir.empty()) dir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  druckAufrufe().SetPrinterDefaultsDir(jobH, Value(dir));
  // The designer needs the definitions alone; from here on a print is set up.
  if (!lDruck) return jobH;

  const std::string temp = publicText("cQXTemp");
  const bool auswahl = (vorschau.rfind("AUSWAHL", 0) == 0 || Qxfile(temp + "QXVORSCHAU.AUSWAHL")) &&
                       !enthaelt(para, "/DESI") && !enthaelt(para, "/EXCEL");
  int modus = ll::kVorschau;
  // The order decides: a file target comes before an open stack, and the stack before the clerk's
  // choice and the printer. So cVorschau "OFF" with an open stack still makes a preview, and
  // format LL does too, because the page file itself is the result.
  if (vorschau == "DATEI" && format == "LL") modus = ll::kVorschau;
  else if (vorschau == "DATEI") modus = ll::kExport;
  else if (stapelOffen()) modus = ll::kVorschau;
  else if (auswahl) modus = ll::kExport;
  else if (vorschau.rfind("OFF", 0) == 0 && !Qxfile(temp + "QXDESIGN.ON")) modus = ll::kDrucker;
  else if (vorschau.rfind("USER", 0) == 0) modus = ll::kExport;
  // The export target is set before the print starts, as PrintWithBoxStart below begins the
  // output.
  if (vorschau == "DATEI" && format != "LL") {
    const Value fmt(format);
    druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("Export.File"), mitglied("cExportDatei"));
    druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("Export.Path"), mitglied("cExportPath"));
    druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("Export.Quiet"), Value("1"));
    if (format == "TXT") druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("Export.OnlyTableData"), Value("0"));
    if (format == "PDF" && !textMitglied("cPDFAMode").empty())
      druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("PDF.PDFAMode"), mitglied("cPDFAMode"));
    const std::string zugferd = PruefBackSlash(textMitglied("cZugferdPath")) + textMitglied("cZugferdDatei");
    // The invoice file is attached only if it exists at this moment; otherwise the PDF is made
    // without it.
    if (format == "PDF" && !textMitglied("cZugferdDatei").empty() && Qxfile(zugferd)) {
      druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("PDF.ZUGFeRDConformanceLevel"), Value("EXTENDED"));
      druckAufrufe().XSetParameter(jobH, Value(1), fmt, Value("PDF.ZUGFeRDXmlPath"), Value(zugferd));
    }
  }
  const int art = label() ? 1 : 2;
  const std::string drucker = wert("PRINTER");
  if (!drucker.empty())
    setze("nRet", druckAufrufe().SetPrinterInPrinterFile(jobH, Value(art), mitglied("cLSTDatei"), Value(-1),
                                                          Value(drucker), Value()));
  // Its answer replaces the one SetPrinterInPrinterFile left in nRet. Box kind 2 asks for the
  // print box, BOX = OFF passes 255 instead.
  setze("nRet", druckAufrufe().PrintWithBoxStart(jobH, Value(art), mitglied("cLSTDatei"), Value(modus),
                                          Value(wert("BOX").rfind("OFF", 0) == 0 ? 255 : 2), Value(0),
                                          Value("Erstelle Druck (" + textMitglied("cLSTDatei") + ")")));
  // The dialog's answer is not looked at here: after a cancel each later print call answers
  // kAbgebrochen, and the position loop stops on that.
  if (vorschau == "DATEI") druckAufrufe().PrintSetOptionString(jobH, Value(2), Value(format));
  else if (auswahl) druckAufrufe().PrintOptionsDialog(jobH, Value(0), Value("Druck"));
  druckAufrufe().PreviewSetTempPath(jobH, Value(temp));
  return jobH;
}

// When the page is full, the head is defined anew, Print begins the next page and the same record
// is sent once more. A break on page 3 leaves nSeiZae at 4 and nZeiZae at 0, and the loop then
// counts the repeated line as 1.
bool QxLuL23_Pos() {
  setze("nRet", Value(QxLuL23_Felder(1)));
  while (zahlMitglied("nRet") == ll::kSeiteVoll) {
    addiere("nSeiZae", 1);
    setze("nZeiZae", Value(0));
    QxLuL23_Kopf();
    druckAufrufe().Print(job());
    setze("nRet", Value(QxLuL23_Felder(1)));
  }
  return true;
}

bool QxLuL23_Fuss() {
  const Value jobH = job();
  setze("nRet", Value(QxLuL23_Felder(2)));
  // The answer of PrintFieldsEnd is the one that decides; while it reports a full page, the footer
  // fields are sent again on the new page and the table end is tried again.
  setze("nRet", Value(ergebnis(druckAufrufe().PrintFieldsEnd(jobH))));
  while (zahlMitglied("nRet") == ll::kSeiteVoll) {
    addiere("nSeiZae", 1);
    setze("nZeiZae", Value(0));
    QxLuL23_Kopf();
    druckAufrufe().Print(jobH);
    setze("nRet", Value(QxLuL23_Felder(2)));
    setze("nRet", Value(ergebnis(druckAufrufe().PrintFieldsEnd(jobH))));
  }
  return true;
}

// Needs the finished page file and nLastPage, so it runs after PrintEnd. The format is the last
// three letters of the target: LISTE.PDF with five pages gives "PDF; Export.PageIndexRange=1-5".
void QxLuL23_StorageConvert() {
  const Value ziele = druck::defWert(aDef(), "DRUCKAUSGABE-STORAGECONVERT");
  for (const Value& z : items(ziele)) {
    const std::string name = textVon(z);
    if (name.empty()) continue;
    const std::string format = lang::upperText(name.size() > 3 ? name.substr(name.size() - 3) : name);
    druckAufrufe().StgsysStorageConvert(Value(seitenDatei()), Value(name),
                                 Value(format + "; Export.PageIndexRange=" + seitenBis()));
  }
}

namespace {

// One position loop (write or label phase) over the current work area.
void positionen(int& status, bool etikett) {
  table::WorkArea* pos = table::currentArea();
  const bool keineBox = textVon(druck::defWert(aDef(), "BOX")).rfind("OFF", 0) == 0;
  // An empty position table prints its head but no line; a print without
  // any work area (its fields are expressions alone) prints once.
  const bool leer = pos && pos->eof();
  while (status != 1) {
    if (!etikett) {
      if (!keineBox) {
        // Record 25 of 200 shows 12 percent. The lower bound of 1 avoids dividing by zero in an
        // empty table, the upper bound of 100 covers a record number past the last one.
        const double n = pos ? std::max<double>(1, pos->lastRec()) : 1;
        const int prozent = pos ? static_cast<int>(std::min<double>(100, 100.0 * pos->recno() / n)) : 100;
        druckAufrufe().PrintSetBoxText(job(), Value("Printing"), Value(prozent));
      }
      // The head of the first page only; further pages get theirs in QxLuL23_Pos. The counters are
      // job members, so a later /WRITE call does not repeat the head once lines have been counted.
      if (zahlMitglied("nZeiZae") == 0 && zahlMitglied("nSeiZae") == 1) {
        QxLuL23_Kopf();
        if (textVon(druck::defWert(aDef(), "DRUCKERDIR")).empty() && lang::isFunction("StandardDruckerAnzeigen"))
          druckAufrufe().SetOptionString(job(), Value(71), lang::callFunction("StandardDruckerAnzeigen", {Value(2)}));
        druckAufrufe().Print(job());
      }
    }
    if (leer) break;
    // Counted before the hook, so the hook already sees the number of its own position; positions
    // it turns down are counted as well.
    addiere("nPos", 1);
    status = QxLuL23_Function("FUNCTION VOR POSITION");
    // 1 ends the loop, 0 and 9 print. Any other code leaves this position out but still runs the
    // hook after it.
    if (status == 0 || status == 9) {
      if (etikett) {
        QxLuL23_Felder(1);
      } else {
        QxLuL23_Pos();
        const long long r = zahlMitglied("nRet");
        // A cancel, and any other failure of the engine, ends the positions.
        if (r < 0 && r != ll::kSeiteVoll) break;
      }
    }
    if (status != 1) {
      status = QxLuL23_Function("FUNCTION NACH POSITION");
      // With 9 the loop moves to the next record itself, in the work area selected now, which a
      // hook may have changed. Without a work area it ends after one pass. A hook that answers 0
      // must move on itself and answer 1 at some time, or the loop does not end.
      if (status == 9) {
        table::WorkArea* a = table::currentArea();
        if (a) a->skip(1);
        status = !a || a->eof() ? 1 : 0;
      }
      if (!etikett) addiere("nZeiZae", 1);
    }
  }
}

}  // namespace

// Returns false when there is no job, the job was aborted or the engine could not be opened. True
// says only that the phases were run; how the print went is in nRet.
bool QxLuL23_DruckVersion(std::string_view cINIDatei, std::string_view cLiLaPara) {
  lang::PrivateScope scope;
  lang::declarePrivate("cINIDatei", Value(std::string(cINIDatei)));
  lang::declarePrivate("cLiLaPara", Value(std::string(cLiLaPara)));
  lang::declarePrivate("cFeldName", Value(""));
  // Read afresh at each phase, because QxLuL23_Def and the Excel switch below rewrite the text
  // while this function runs.
  auto para = [] { return publicText("cLiLaPara"); };
  if (!lila()) return false;
  const std::string temp = publicText("cQXTemp");
  int status = 0;
  if (!enthaelt(para(), "/START") && mitglied("abbruch").isTrue()) return false;

  if (enthaelt(para(), "/START")) {
    LL_DateiUse();
    if (!QxLuL23_Def(true).isNumber()) {
      // If this call was to end the job as well, it is reset here. Otherwise it stays with abbruch
      // set, and the calls for the later phases are refused.
      if (enthaelt(para(), "/ENDE"))
        if (lang::ObjectRef o = lila()) druck::liLaReset(*o);
      return false;
    }
    druck::defWert(aDef(), "FUNCTION VOR DRUCK");
    setze("nSeiZae", Value(1));
    // A start page of 12 goes to the engine alone. nSeiZae still begins at 1, since the position
    // loop recognises the first page by it.
    const double start = druck::defZahl(aDef(), "FUNCTION START-SEITENNR");
    if (start > 0) {
      druckAufrufe().PrintSetOption(job(), Value(1), Value(static_cast<long long>(start)));
      status = 0;
    } else {
      status = static_cast<int>(start);
    }
    // From here on the job holds the shortened lists. The job must be open for the question, so
    // this cannot move before QxLuL23_Def.
    setze("aKopf", QxLuL23_FeldFilter(mitglied("aKopf"), false));
    setze("aPos", QxLuL23_FeldFilter(mitglied("aPos"), hatEintraege("aPosCase")));
    setze("aFuss", QxLuL23_FeldFilter(mitglied("aFuss"), hatEintraege("aFussCase")));
    const std::string vorschau = textMitglied("cVorschau");
    if (vorschau == "EXCEL" || Qxfile(temp + "QXEXCEL.ON") || Qxfile(temp + "QXEXCEL.DEF")) {
      // Replacing the whole text skips /WRITE, /LABEL and /ENDE in this call; only the /EXCEL part
      // at the end runs. QXEXCEL.DEF counts for one print and is deleted, QXEXCEL.ON stays.
      lang::setVariable("cLiLaPara", Value("/EXCEL"));
      if (Qxfile(temp + "QXEXCEL.DEF")) QxFErase(temp + "QXEXCEL.DEF");
    }
    if (vorschau == "SOFORT") druckAufrufe().PreviewDisplay(job(), mitglied("cLSTDatei"), Value(temp), Value(0));
  }

  if (enthaelt(para(), "/WRITE")) {
    positionen(status, false);
    QxLuL23_Fuss();
    // Prints nothing, but gives a page begun later, such as the one of SEITEN-VORSCHUB, the head
    // values as they are after the last position.
    QxLuL23_Kopf();
  }
  if (enthaelt(para(), "/LABEL")) positionen(status, true);

  if (enthaelt(para(), "/ENDE")) {
    const Value jobH = job();
    druck::defWert(aDef(), "FUNCTION VOR ENDE");
    while (zahlMitglied("nRet") == ll::kSeiteVoll) {
      druckAufrufe().Print(jobH);
      setze("nRet", Value(ergebnis(druckAufrufe().PrintFields(jobH))));
      setze("nRet", Value(ergebnis(druckAufrufe().PrintFieldsEnd(jobH))));
    }
    setze("nSeiZae", Value(ergebnis(druckAufrufe().PrintGetOption(jobH, Value(1)))));
    if (textVon(druck::defWert(aDef(), "FUNCTION SEITEN-VORSCHUB")).rfind("J", 0) == 0) {
      druckAufrufe().Print(jobH);
      setze("nSeiZae", Value(ergebnis(druckAufrufe().PrintGetOption(jobH, Value(1)))));
    }
    // Asked while the print is still open; the page range of the conversions below is built from
    // it.
    setze("nLastPage", Value(ergebnis(druckAufrufe().PrintGetCurrentPage(jobH))));
    // A print the engine could not finish (its page file or export file not
    // written) is a failure like a cancel.
    const int ende = ergebnis(druckAufrufe().PrintEnd(jobH, Value(0)));
    // An earlier failure or cancel is kept, as it tells more than the failing end that follows
    // from it.
    if (ende < 0 && zahlMitglied("nRet") == 0) setze("nRet", Value(ende));
    const std::string vorschau = textMitglied("cVorschau"), format = textMitglied("cExportFormat");
    const std::string funktion = textMitglied("cExportFunction");
    const std::string ziel = textMitglied("cExportPath") + textMitglied("cExportDatei");
    if (vorschau == "DATEI" && format != "LL" && zahlMitglied("nRet") == 0 && !dateiDa(ziel)) {
      QxMsgBox("Die Ausgabedatei " + os::shownPath(ziel) + " wurde nicht erstellt.");
      setze("nRet", Value(ll::kFehler));
    }
    if (vorschau != "DATEI") QxLuL23_StorageConvert();
    // The page file itself is the export: the job is closed first, then the file is copied under a
    // free number and the function gets the copy, so the next print of this project can write the
    // original name again.
    if (format == "LL" && !funktion.empty() && vorschau == "DATEI") {
      jobEnde();
      const std::string name = textMitglied("cLSTName");
      std::string kopie;
      for (int n = 1; n <= 100; ++n) {
        // Numbers run from 01 to 99, as in LISTE07.LL; reaching 100 means that none could be used.
        if (n == 100) {
          QxMsgBox("Bitte alle Zwischendateien l\x94schen!; " + temp + name + "??.LL ");
          kopie.clear();
          break;
        }
        const std::string kandidat = temp + name + (n < 10 ? "0" : "") + std::to_string(n) + ".LL";
        if (!Qxfile(kandidat) || QxIfFileExclusive(kandidat)) {
          QxFErase(kandidat);
          QXFILECOPY(seitenDatei(), kandidat);
          // If the copy did not arrive, the next number is tried.
          if (Qxfile(kandidat)) {
            kopie = kandidat;
            break;
          }
        }
      }
      // No export function runs without its file.
      if (!kopie.empty()) exportFunktion(kopie, kopie);
      QxFErase(seitenDatei());
    } else if (zahlMitglied("nRet") == 0) {
      // Exports of one stack into the same file follow each other in it
      // instead of each overwriting the one before.
      if (stapelOffen() && vorschau == "DATEI" && format != "LL" && !QxLuL23_DruckStapelExport(ziel, format)) {
        QxMsgBox("Die Ausgabedatei " + os::shownPath(ziel) + " wurde nicht erstellt.");
        setze("nRet", Value(ll::kFehler));
      }
      if (stapelOffen() && vorschau != "DATEI") {
        // A print the stack could not take is shown on its own.
        if (QxLuL23_DruckStapelAppendVersion() != 0)
          druckAufrufe().PreviewDisplay(jobH, mitglied("cLSTDatei"), Value(temp), Value(0));
      } else if (vorschau != "SOFORT" && vorschau != "DATEI") {
        druckAufrufe().PreviewDisplay(jobH, mitglied("cLSTDatei"), Value(temp), Value(0));
      }
      bool behalten = false;
      if (!funktion.empty()) {
        const std::string exportZiel = textMitglied("cExportPath") + textMitglied("cExportDatei");
        const int r = ergebnis(druckAufrufe().StgsysStorageConvert(
            Value(seitenDatei()), Value(exportZiel), Value(format + "; Export.PageIndexRange=" + seitenBis())));
        // The built-in engine reports the reason of a failed conversion itself, so only a missing
        // file after a reported success needs a message here. The page file is then kept, as the
        // print's remaining output.
        if (r != 0 || !dateiDa(exportZiel)) {
          if (r == 0) QxMsgBox("Die Ausgabedatei " + os::shownPath(exportZiel) + " wurde nicht erstellt.");
          setze("nRet", Value(r != 0 ? r : ll::kFehler));
          behalten = true;
        } else {
          exportFunktion(exportZiel, textMitglied("cLSTDatei"));
        }
      }
      if (!behalten) druckAufrufe().PreviewDeleteFiles(jobH, mitglied("cLSTDatei"), Value(temp));
      jobEnde();
      // Copied only when nRet is still 0, so a failed export leaves the earlier copy untouched.
      const std::string kopieName = textVon(druck::defWert(aDef(), "COPY-PDF-DATEINAME"));
      if (vorschau == "DATEI" && format == "PDF" && !kopieName.empty() && zahlMitglied("nRet") == 0)
        QXFILECOPY(ziel, kopieName);
    } else {
      jobEnde();
    }
    druck::defWert(aDef(), "FUNCTION NACH DRUCK");
    // Last of all, because everything above still reads the job's members.
    if (lang::ObjectRef o = lila()) druck::liLaReset(*o);
  }

  if (enthaelt(para(), "/EXCEL")) {
    const Value jobH = job();
    druckAufrufe().PrintEnd(jobH, Value(0));
    // Nothing was printed: the job's empty page file is not kept.
    druckAufrufe().PreviewDeleteFiles(jobH, mitglied("cLSTDatei"), Value(temp));
    jobEnde();
  }
  return true;
}

void QxLuL23_Designer(std::string_view cINIDatei, std::string_view cLiLaPara) {
  lang::PrivateScope scope;
  lang::declarePrivate("cINIDatei", Value(std::string(cINIDatei)));
  lang::declarePrivate("cLiLaPara", Value(std::string(cLiLaPara)));
  lang::declarePrivate("cFeldName", Value(""));
  // The designer shows the definition's names with sample contents; what a
  // value names that only the print run holds (its totals, its open
  // tables) is not there yet and reads as the marker text, also when the
  // designer is opened from a running form, whose errors in INI values
  // otherwise reach the error handler.
  lang::declarePrivate("IniMacroAufruf", Value(false));
  if (!lila()) return;
  // No print is started, so a missing engine is the only thing to catch here; QxLuL23_Def has
  // already told the clerk.
  const Value jobH = QxLuL23_Def(false);
  if (!jobH.isNumber()) {
    if (lang::ObjectRef o = lila()) druck::liLaReset(*o);
    return;
  }
  LL_DateiUse();
  const std::string projekt = textMitglied("cLSTDatei");
  // A project file that somebody else holds open is not handed to the designer.
  if (Qxfile(projekt) && !QxIfFileExclusive(projekt)) {
    QxKeineRechte(projekt);
  } else {
    const Value r = druckAufrufe().DefineLayout(jobH, Value(0), Value("Designer"), Value(label() ? 1 : 2), Value(projekt));
    // An answer that is no number means no call was made, and it is shown as kFehler.
    if (!r.isNumber() || r.asInt() != 0)
      QxMsgBox("Designer kann nicht Ausgef\x81hrt werden. Fehler " +
               lang::numberToText(r.isNumber() ? r : Value(ll::kFehler)));
  }
  druckAufrufe().PrintEnd(jobH, Value(0));
  jobEnde();
  if (lang::ObjectRef o = lila()) druck::liLaReset(*o);
}

QX_FUNCTION(QxLuL23_DruckVersion) {
  return Value(QxLuL23_DruckVersion(lang::args::textOr(args[0]), lang::args::textOr(args[1])));
}
// Without an argument this starts a print; only an explicit false stops after the definitions.
QX_FUNCTION(QxLuL23_Def) { return QxLuL23_Def(lang::args::logicalOr(args[0], true)); }
QX_FUNCTION(QxLuL23_FeldVarDef) {
  return QxLuL23_FeldVarDef(args[0], lang::args::intOr(args[1]), lang::args::logicalOr(args[2], false),
                            lang::args::logicalOr(args[3], false));
}
QX_FUNCTION(QxLuL23_Kopf) { return Value(QxLuL23_Kopf()); }
QX_FUNCTION(QxLuL23_Felder) { return Value(QxLuL23_Felder(lang::args::intOr(args[0], 1))); }
QX_FUNCTION(QxLuL23_Label) { return Value(QxLuL23_Label()); }
QX_FUNCTION(QxLuL23_FeldFilter) { return QxLuL23_FeldFilter(args[0], lang::args::logicalOr(args[1], false)); }
QX_FUNCTION(QxLuL23_Type) { return Value(QxLuL23_Type(lang::args::textOr(args[0]))); }
QX_FUNCTION(QxLuL23_Pos) { return Value(QxLuL23_Pos()); }
QX_FUNCTION(QxLuL23_Fuss) { return Value(QxLuL23_Fuss()); }
QX_FUNCTION(QxLuL23_StorageConvert) {
  QxLuL23_StorageConvert();
  return Value();
}
QX_FUNCTION(QxLuL23_Function) { return Value(QxLuL23_Function(lang::args::textOr(args[0]))); }
// The designer of the print definition; those of the engine versions 18
// and 21 are the same, as every version runs the one built-in driver.
static Value designerAufruf(lang::Args& args) {
  QxLuL23_Designer(lang::args::textOr(args[0]), lang::args::textOr(args[1]));
  return Value();
}
QX_FUNCTION(QxLuL23_Designer) { return designerAufruf(args); }
QX_FUNCTION(QxLuL_Designer) { return designerAufruf(args); }
QX_FUNCTION(QxLuL21_Designer) { return designerAufruf(args); }

}  // namespace qx
