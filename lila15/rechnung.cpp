// The sample invoice of the version-15 library: the designer on the
// project "invoice.lst" with the sample tables INVOICE (heads) and ITEMS
// (lines) of the current folder, the print of the second invoice's lines to
// the preview, and the definition of a table's columns for the engine.
#include "lila15/rechnung.h"

#if QX_LILA_VERSION == 15

#include "basics/function/helpers/dialog_hooks.h"
#include "lila15/aufruf.h"
#include "lila15/txtdruck.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::lila {

namespace {

constexpr long long kText = 268435456;
constexpr long long kZahl = 134217728;
constexpr long long kDatum = 67108864;
constexpr long long kLogisch = 33554432;
constexpr long long kEan128 = 1073741836;
constexpr const char* kProjekt = "invoice.lst";

std::string ohneEndBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The temp folder as the engine takes it (up to the first NUL).
std::string temp() {
  const std::string t = MyGetTempPath();
  return t.substr(0, t.find('\0'));
}

// Opens a sample table of the current folder in a new work area.
table::WorkArea* oeffnen(const char* name) { return table::useArea(true, "", name, {}, false); }

Spalten struktur(const table::WorkArea& a) {
  Spalten s;
  for (const auto& f : a.fields()) {
    s.aField.push_back(f.name);
    s.aType.push_back(std::string(1, f.type));
    s.aLen.push_back(f.len);
    s.aDec.push_back(f.dec);
  }
  return s;
}

bool jobOeffnen(Value& hJob) {
  modulInit(Bibliothek::Haupt);
  modulInit(Bibliothek::Speicher);
  if (stand(Bibliothek::Haupt).geladen && stand(Bibliothek::Speicher).geladen) {
    hJob = ll<"LlJobOpen">(-1.0);
    if (zahl(hJob) >= 0) return true;
  }
  modulExit(Bibliothek::Haupt);
  modulExit(Bibliothek::Speicher);
  QxMsgBox("Report-Engine nicht verf\x81gbar");
  return false;
}

void jobSchliessen(const Value& hJob) {
  ll<"LlJobClose">(hJob);
  modulExit(Bibliothek::Haupt);
  modulExit(Bibliothek::Speicher);
}

Value defineInvoiceLayout(lang::Args&) {
  DefineInvoiceLayout();
  return Value();
}
Value printInvoice(lang::Args&) {
  PrintInvoice();
  return Value();
}
// DefineData(bAsField, aField, aType, aLen, aDec, alteform) over the
// current work area, for the job in the public or private hJob.
Value defineData(lang::Args& args) {
  Spalten s;
  auto texte = [](const Value& v, std::vector<std::string>& out) {
    if (v.isArray())
      for (const Value& e : v.arr().items) out.push_back(e.isText() ? e.text() : std::string());
  };
  texte(args[1], s.aField);
  texte(args[2], s.aType);
  Value hJob;
  lang::tryGetVariable("hJob", hJob);
  DefineData(hJob, args[0].isTrue(), s, args[5].isTrue());
  return Value();
}

const bool gAngemeldet = [] {
  lang::registerFunction("DefineInvoiceLayout", &defineInvoiceLayout, QX_MODULE);
  lang::registerFunction("PrintInvoice", &printInvoice, QX_MODULE);
  lang::registerFunction("DefineData", &defineData, QX_MODULE);
  return true;
}();

}  // namespace

void DefineData(const Value& hJob, bool bAsField, const Spalten& s, bool alteform) {
  table::WorkArea* a = table::currentArea();
  if (!a) return;
  // One entry per column of the table, however many it has.
  const int n = a->fieldCount();
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const std::string typ = k < s.aType.size() ? s.aType[k] : std::string();
    const std::string name = k < s.aField.size() ? s.aField[k] : a->fieldName(i);
    const Value v = a->get(i);
    std::string inhalt;
    long long art = kText;
    if (typ == "N") {
      art = kZahl;
      inhalt = lang::numberToText(v.isNumber() ? v : Value(0));
    } else if (typ == "D") {
      art = kDatum;
      // The engine computes the date's content itself.
      Value puffer(std::string(255, '\0'));
      const std::string ausdruck =
          "DateToJulian(DATE(\"" + lang::dateToText(v.isDate() ? v.julian() : 0) + "\"))";
      const Value hExpr = ll<"LlExprParse">(hJob, ausdruck, false);
      Value job = hJob, expr = hExpr, groesse(255);
      Value* slots[] = {&job, &expr, &puffer, &groesse};
      // The buffer by reference: the engine's text comes back in it.
      lang::Args args(slots, 4, 0b100);
      lang::callFunction("LlExprEvaluate", args, QX_MODULE);
      ll<"LlExprFree">(hJob, hExpr);
      inhalt = puffer.text().substr(0, puffer.text().find('\0'));
    } else if (typ == "L") {
      art = kLogisch;
      inhalt = v.isLogical() && !v.logical() ? "FALSE" : "TRUE";
    } else if (typ == "C") {
      inhalt = ohneEndBlanks(v.isText() ? v.text() : std::string());
      if (i == 1) {
        if (bAsField)
          ll<"LlDefineFieldExt">(hJob, "ARTICLENO_EAN128", inhalt, kEan128, 0);
        else
          ll<"LlDefineVariableExt">(hJob, "ARTICLENO_EAN128", inhalt, kEan128, 0);
      }
    } else if (typ == "M") {
      inhalt = v.isText() ? v.text() : std::string();
    }
    // Any other type: an empty text of its own, never the column before's.
    if (alteform)
      ll<"LlDefineFieldExt">(hJob, name, inhalt, 0);
    else if (!bAsField)
      ll<"LlDefineVariableExt">(hJob, name, inhalt, art, 0);
    else
      ll<"LlDefineFieldExt">(hJob, name, inhalt, art, 0);
  }
}

void DefineInvoiceLayout() {
  Value hJob;
  if (!jobOeffnen(hJob)) return;
  ll<"LlSetOption">(hJob, 183, 1);
  ll<"LlSetOption">(hJob, 79, true);
  ll<"LlSetOption">(hJob, 20, 1);
  ll<"LlDefineFieldStart">(hJob);
  ll<"LlDefineVariableStart">(hJob);
  {
    table::KeepArea behalten;
    if (table::WorkArea* a = oeffnen("INVOICE")) {
      DefineData(hJob, false, struktur(*a), false);
      table::closeArea();
    }
    if (table::WorkArea* a = oeffnen("ITEMS")) {
      DefineData(hJob, true, struktur(*a), false);
      table::closeArea();
    }
  }
  const std::string t = temp();
  CRTBOX(Value(t));
  ll<"LlSetPrinterDefaultsDir">(hJob, t);
  // The designer opens at once: no print is started before it.
  ll<"LlDefineLayout">(hJob, 0, "Designer", 2, kProjekt);
  jobSchliessen(hJob);
  PrintInvoice();
}

void PrintInvoice() {
  Value hJob;
  if (!jobOeffnen(hJob)) return;
  table::KeepArea behalten;
  Value sSelectedNo;
  if (table::WorkArea* a = oeffnen("INVOICE")) {
    a->goTop();
    a->skip(1);
    sSelectedNo = a->get(1);
    ll<"LlDefineVariableStart">(hJob);
    DefineData(hJob, false, struktur(*a), false);
    table::closeArea();
  }
  table::WorkArea* items = oeffnen("ITEMS");
  ll<"LlSetOption">(hJob, 183, 1);
  ll<"LlDefineFieldStart">(hJob);
  Spalten s;
  if (items) {
    s = struktur(*items);
    DefineData(hJob, true, s, false);
  }
  ll<"LlSetOption">(hJob, 20, 1);
  long long nRet = 0;
  const long long nCount = items ? items->lastRec() : 0;
  long long nAkt = 0;
  const std::string t = temp();
  ll<"LlSetPrinterDefaultsDir">(hJob, t);
  ll<"LlPrintWithBoxStart">(hJob, 2, kProjekt, 512, 2, 0, "Preview");
  ll<"LlPreviewSetTempPath">(hJob, t);
  nRet = zahl(ll<"LlPrint">(hJob));
  auto gleich = [](const Value& a, const Value& b) {
    if (a.isText() && b.isText()) return ohneEndBlanks(a.text()) == ohneEndBlanks(b.text());
    if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
    return a.isNil() && b.isNil();
  };
  if (items) items->goTop();
  while (items && nCount > 0 && nRet == 0 && !items->eof()) {
    ll<"LlDefineFieldStart">(hJob);
    while (nCount > 0 && nRet == 0 && !items->eof()) {
      if (gleich(items->get(1), sSelectedNo)) {
        DefineData(hJob, true, s, true);
        nRet = zahl(ll<"LlPrintFields">(hJob));
      }
      items->skip(1);
      ++nAkt;
      ll<"LlPrintSetBoxText">(hJob, "Printing", 100 * nAkt / nCount);
    }
    while (nRet == -998) {
      ll<"LlPrint">(hJob);
      nRet = zahl(ll<"LlPrintFields">(hJob));
    }
  }
  do {
    nRet = zahl(ll<"LlPrintFieldsEnd">(hJob));
  } while (nRet == -998);
  ll<"LlPrintEnd">(hJob, 0);
  ll<"LlPreviewDisplay">(hJob, kProjekt, t, 0);
  ll<"LlPreviewDeleteFiles">(hJob, kProjekt, t);
  jobSchliessen(hJob);
  if (items && table::selectArea(items->number())) table::closeArea();
}

}  // namespace qx::lila

#endif
