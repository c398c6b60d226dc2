// Group texts as RTF and HTML files (see gruppentext.h).
#include "basics/shop/gruppentext.h"

#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/html.h"
#include "basics/masken/forms/objekt.h"
#include "basics/shop/kern.h"
#include "basics/shop/konverter.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/path.h"

namespace qx::shop {

namespace {

// Turns the current article group's description into an RTF and an HTML file and shows both in the
// form's rich-text controls. The text functions evaluate the setting for the record IAGR stands
// on, clean the resulting name and hand it to groupFile with the matching converter. The rebuild
// actions delete the file first, because groupFile returns an existing one untouched. kHtml and
// kRtf are the format numbers passed to the controls.
constexpr int kHtml = 4, kRtf = 5;

std::string setting() {
  table::WorkArea* iagr = table::areaByAlias("IAGR");
  return iagr ? companyIniText(*iagr, "VELKA-AGR-RTF-TEXT") : std::string();
}

std::string htmlName(const std::string& value) {
  // Upper case comes first so that ".rtf" is found as ".RTF"; "C:\T\gruppe.txt" has no such part
  // and just becomes "C:\T\GRUPPE.TXT".
  return groupTextFileName(textutil::replaceAll(textutil::upperAscii(value), ".RTF", ".HTML"));
}

// The ten steps shared by both files: the name, the content when asked,
// otherwise the file written from the description when missing.
std::string groupFile(const std::string& path, int nModus, std::string (*make)(const std::string&)) {
  const bool inhalt = nModus == 1;
  if (Qxfile(path)) return inhalt ? QxMemoRead(path) : path;
  if (inhalt) return {};
  lang::PrivateScope scope;
  table::WorkArea* iagr = table::areaByAlias("IAGR");
  // The qualification is needed: inside its own initialiser the name text already means the new
  // local string.
  const std::string text = iagr && !iagr->eof() ? shop::text(*iagr, "ARTGRTEXT") : std::string();
  lang::declarePrivate("mBezText", Value(text));
  // With no description nothing is written, yet the caller still gets the path and no message.
  if (text.empty()) return path;
  const std::string content = make(text);
  QxMemoWrite(content, path);
  // A missing folder shows only as a missing file, so the folder is made then and the write
  // repeated; ec keeps a failure there from throwing, and the last check reports it.
  if (!Qxfile(path)) {
    const std::size_t slash = path.rfind('\\');
    if (slash != std::string::npos && slash > 0) {
      std::error_code ec;
      os::makeDirectories(path.substr(0, slash), ec);
    }
    QxMemoWrite(content, path);
  }
  if (!Qxfile(path)) {
    QxMsgBox("Datei/Verzeichnis " + os::shownPath(path) + kDateiNichtExistent);
    return {};
  }
  return path;
}

std::string rtfOf(const std::string& t) { return IS_Text2RTF(t, "POSTEXT"); }
std::string htmlOf(const std::string& t) { return TXT2HTML(t); }

// The hosted rich-text control of a form element held in a private.
Value controlOf(std::string_view element) {
  Value e;
  if (!lang::tryGetVariable(element, e) || !e.isObject()) return Value();
  return forms::obj::member(e, "oTxControl");
}

}  // namespace

std::string groupTextFileName(std::string_view path) {
  static const std::pair<const char*, const char*> kErsatz[] = {
      {" ", "_"}, {"*", "\xD1"}, {"?", "\xF4"}, {"\xE1", "SS"}, {"\x8E", "AE"}, {"\x9A", "UE"}, {"\x99", "OE"}};
  std::string s(path);
  // Trimming before the first replacement keeps outer blanks from becoming underscores: "  C:\T\a
  // b.rtf  " gives "C:\T\a_b.rtf".
  for (const auto& [alt, neu] : kErsatz) s = textutil::replaceAll(textutil::trim(s), alt, neu);
  return s;
}

std::string IS_AGRRtfText(int nModus) {
  const std::string value = setting();
  if (value.empty()) return {};
  return groupFile(groupTextFileName(value), nModus, rtfOf);
}

std::string IS_AGRHTMLText(int nModus) {
  const std::string value = setting();
  if (value.empty()) return {};
  return groupFile(htmlName(value), nModus, htmlOf);
}

int IS_AGRBesch2RTF() {
  const std::string value = setting();
  if (!value.empty()) QxFileDelete(groupTextFileName(value));
  const Value control = controlOf("oText1");
  if (control.isObject()) {
    // Clears the old text first, so that with an empty setting, where the path is "", the control
    // ends up empty.
    forms::obj::call(control, "ResetContents");
    forms::obj::call(control, "Load", {Value(IS_AGRRtfText(0)), Value(0), Value(kRtf)});
  }
  return 0;
}

int IS_AGRBesch2HTML() {
  const std::string value = setting();
  if (!value.empty()) QxFileDelete(htmlName(value));
  const Value control = controlOf("oText2");
  if (control.isObject()) forms::obj::call(control, "Load", {Value(IS_AGRHTMLText(0)), Value(0), Value(kHtml)});
  return 3;
}

int IS_AGRRTF2HTML() {
  const Value from = controlOf("oText1"), to = controlOf("oText2");
  // Saving and loading must use the same format number, kHtml; unless both controls exist nothing
  // is copied.
  if (from.isObject() && to.isObject())
    forms::obj::call(to, "LoadFromMemory", {forms::obj::call(from, "SaveToMemory", {Value(kHtml)}), Value(kHtml)});
  return 3;
}

int IS_AgrDeleteRtfDatei(std::string_view cDatei) {
  QxFileDelete(cDatei);
  const std::string wahl = textVariable("mv_wahl");
  // 0x8E is Ä in code page 850. Other values of mv_wahl leave the link alone, as do a missing ART,
  // one at end of file and a table without SNRTEXT.
  if (wahl == "\x8E" || wahl == "N")
    if (table::WorkArea* art = table::areaByAlias("ART"); art && !art->eof() && hasField(*art, "SNRTEXT"))
      art->put("SNRTEXT", Value(0));
  return 0;
}

}  // namespace qx::shop

namespace {

using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(IS_AGRRtfText) { return Value(qx::shop::IS_AGRRtfText(intOr(args[0]))); }
QX_FUNCTION(IS_AGRHTMLText) { return Value(qx::shop::IS_AGRHTMLText(intOr(args[0]))); }
QX_FUNCTION(IS_AGRBesch2RTF) { return Value(qx::shop::IS_AGRBesch2RTF()); }
QX_FUNCTION(IS_AGRBesch2HTML) { return Value(qx::shop::IS_AGRBesch2HTML()); }
QX_FUNCTION(IS_AGRRTF2HTML) { return Value(qx::shop::IS_AGRRTF2HTML()); }
QX_FUNCTION(IS_AgrDeleteRtfDatei) { return Value(qx::shop::IS_AgrDeleteRtfDatei(textOr(args[0]))); }

}  // namespace
