// Small functions for mask expressions: see kleine.h.
#include "basics/masken/service/kleine.h"

#include "basics/function/helpers/zahltext.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::service {

namespace {

// Every occurrence of from in text replaced by to (from not empty).
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (!from.empty() && text.find(from) != std::string::npos) text = textutil::replaceAll(text, from, to);
}

[[noreturn]] void argumentError(const char* fn, const Value& v) {
  lang::raiseError(lang::kGenArg, "Argument error", fn, {v});
}

}  // namespace

std::string replacementText(const char* fn, const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return lang::numberToTrimmedText(v);
  if (v.isNil()) return {};
  argumentError(fn, v);
}

Value Projekt_StrTranTabelle(const Value& aNeu, const Value& aVarWerte) {
  if (!aNeu.isArray() || !aVarWerte.isArray()) return aNeu;
  const auto values = aVarWerte.arr().items;  // a copy: aNeu may be the same list
  for (std::size_t n = 1; n <= values.size(); ++n) {
    std::string wert = replacementText("Projekt_StrTranTabelle", values[n - 1]);
    // The placeholder number is written with width 1: "*" from 10 on.
    std::string marker = "%" + lang::numberToText(Value(static_cast<long long>(n)), 1, 0);
    for (Value& entry : aNeu.arr().items) {
      if (!entry.isText()) argumentError("Projekt_StrTranTabelle", entry);
      std::string t = entry.text();
      replaceAll(t, marker, wert);
      entry = Value(std::move(t));
    }
  }
  return aNeu;
}

std::string Projekt_Text(std::string_view text) {
  std::string t(text);
  replaceAll(t, "&", "&&");
  while (t.find("  ") != std::string::npos) replaceAll(t, "  ", " ");
  replaceAll(t, "\n \n", "\n");
  replaceAll(t, "\n ", "\n");
  std::size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::size_t e = t.find_last_not_of(' ');
  return t.substr(b, e - b + 1);
}

Value Projekt_Destroy(const Value& o) {
  if (!o.isObject()) return Value();
  lang::ArgList none{};
  return lang::objectCall(o, "destroy", none);
}

Value NOTHING(const Value& xWert, const Value& nL, const Value& nK, std::size_t argCount) {
  if (xWert.isArray()) return xWert;
  if (argCount >= 2 && xWert.isNumber() && nL.isNumber()) return Value::array({xWert, nL, nK});
  return xWert;
}

std::string QxProjekt_EingabeChange(std::string text, const Value& pairs) {
  if (!pairs.isArray()) return text;
  const auto items = pairs.arr().items;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    if (!items[i].isText()) argumentError("QxProjekt_EingabeChange", items[i]);
    replaceAll(text, items[i].text(), replacementText("QxProjekt_EingabeChange", items[i + 1]));
  }
  return text;
}

QX_FUNCTION(Projekt_StrTranTabelle) { return Projekt_StrTranTabelle(args[0], args[1]); }

QX_FUNCTION(Projekt_Text) { return Value(Projekt_Text(lang::args::textOr(args[0]))); }

QX_FUNCTION(Projekt_Destroy) { return Projekt_Destroy(args[0]); }

QX_FUNCTION(NOTHING) { return NOTHING(args[0], args[1], args[2], args.size()); }

QX_FUNCTION(QxProjekt_EingabeChange) {
  return Value(QxProjekt_EingabeChange(lang::args::textOr(args[0]), args[1]));
}

}  // namespace qx::service
