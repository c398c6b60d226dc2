/*
 * Holds the chosen language as a number and picks menu captions and commands by it. Init loads the
 * number from a file in the temp folder, and Set writes file and variable together. The lookups
 * read only the variable, so language 0 applies until one of the two has run. Fields come from the
 * current record of a named work area, and the caller's own area is selected again afterwards.
 */
#include "basics/function/ini/sprache.h"

#include <cstdlib>

#include "basics/function/ini/ini_intern.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace qx {

using lang::Value;

namespace {

constexpr std::string_view kVariable = "CP_FREMDSPRACHE";
constexpr std::string_view kFile = "QXSPRACHE.TXT";

std::string tempFolder() {
  Value v;
  return lang::tryGetVariable("cQXTemp", v) && v.isText() ? v.text() : std::string();
}

// The field of the current record of the work area under the alias; false
// when there is no such work area or field.
bool fieldOf(std::string_view alias, std::string_view field, Value& out) {
  lang::WorkAreaHooks* hooks = lang::workAreaHooks();
  if (!hooks) return false;
  int token;
  try {
    // Selects the area and returns a token for the way back; an unknown alias raises an error,
    // which here just means "not found".
    token = hooks->selectAlias(alias);
  } catch (const lang::RuntimeError&) {
    return false;
  }
  bool found = false;
  try {
    // Positions count from 1, so 0 means that the area has no such field.
    if (int pos = hooks->fieldPos(field); pos > 0) {
      out = hooks->getField(pos);
      found = true;
    }
  } catch (...) {
    // The caller's area must be selected again even when getField fails, before the error goes on.
    hooks->restoreArea(token);
    throw;
  }
  hooks->restoreArea(token);
  return found;
}

int language() {
  Value v;
  return lang::tryGetVariable(kVariable, v) && v.isNumber() ? static_cast<int>(v.asInt()) : 0;
}

void setLanguage(int n) {
  // Declared on first use only; an existing variable keeps its scope and just gets the new value.
  if (!lang::variableExists(kVariable)) lang::declarePublic(kVariable);
  lang::setVariable(kVariable, Value(n));
}

// The numeric value of a text as VAL() reads it: 0 when it is no number.
int numberOf(std::string_view text) {
  // Leading digits count and the rest is ignored: "2x" gives 2. The range isn't limited, so "7"
  // gives 7.
  std::string t(ini::trim(text));
  return static_cast<int>(std::strtol(t.c_str(), nullptr, 10));
}

std::string inLanguage(const std::string& dflt, const char* field1, const char* field2) {
  int n = language();
  // Numbers outside 1 and 2, such as a 7 from the file, behave like the default language here.
  if (n != 1 && n != 2) return dflt;
  Value v;
  // An untranslated record has a blank field and falls back to the default. A filled one is
  // returned with its trailing blanks.
  if (!fieldOf("menu", n == 1 ? field1 : field2, v) || !v.isText() || ini::trim(v.text()).empty()) return dflt;
  return v.text();
}

}  // namespace

void QxFremdSpracheInit() {
  std::string text = ini::memoRead(tempFolder() + std::string(kFile));
  int n = numberOf(text);
  Value probe;
  // Only text1 is probed. The file keeps its number even when the variable is forced to 0.
  if (!fieldOf("menu", "text1", probe)) n = 0;
  setLanguage(n);
}

std::string QxFremdSpracheText(const std::string& defaultText) { return inLanguage(defaultText, "text1", "text2"); }

std::string QxFremdSpracheBefehl(const std::string& defaultCommand) {
  return inLanguage(defaultCommand, "eingabe1", "eingabe2");
}

std::string QxFremdSpracheOk(std::string_view letter) {
  // Only the first letter counts, in either case, so "Englisch" matches language 1; an empty text
  // gives "N".
  std::string up = ini::upper(letter);
  int n = language();
  bool yes = (n == 2 && up.starts_with("F")) || (n == 1 && up.starts_with("E")) || (n == 0 && up.starts_with("D"));
  return yes ? "J" : "N";
}

int QxFremdSpracheSet() {
  Value knr;
  if (!fieldOf("info", "knr", knr) || !knr.isText() || knr.text().empty()) return 6;
  char c = ini::up(knr.text()[0]);
  // An unknown first letter gives -1, which leaves both file and variable as they were.
  int n = c == 'F' ? 2 : c == 'E' ? 1 : c == 'D' ? 0 : -1;
  if (n < 0) return 6;
  ini::writeFile(tempFolder() + std::string(kFile), std::to_string(n));
  setLanguage(n);
  return 6;
}

// ---- calls by name -------------------------------------------------------

namespace {
std::string textArg(const Value& v) { return v.isText() ? v.text() : std::string(); }
}  // namespace

QX_FUNCTION(QxFremdSpracheInit) {
  QxFremdSpracheInit();
  return Value();
}
QX_FUNCTION(QxFremdSpracheText) { return Value(QxFremdSpracheText(textArg(args[0]))); }
QX_FUNCTION(QxFremdSpracheBefehl) { return Value(QxFremdSpracheBefehl(textArg(args[0]))); }
QX_FUNCTION(QxFremdSpracheOk) { return Value(QxFremdSpracheOk(textArg(args[0]))); }
QX_FUNCTION(QxFremdSpracheSet) { return Value(QxFremdSpracheSet()); }

}  // namespace qx
