/*
 * Turns a text into an HTML fragment by running an ordered table of replacements over it. The text
 * first passes through OEM2DOS, then each row works on the result of the rows before it, and an
 * optional code page conversion comes last. The function registered for expressions checks the
 * argument types, fills in defaults and hands over to the C++ function.
 */
#include "basics/function/helpers/html.h"

#include "basics/function/helpers/codepage.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

struct Ersetzung {
  const char* from;
  const char* to;
  bool always;
};

// In this order: the ampersands of the entities added later stay untouched.
const Ersetzung kErsetzungen[] = {
    {"&", "&amp;", true},         {"<", "&lt;", true},          {">", "&gt;", true},
    {"\r\n", "<br>", true},       {"\x8e", "&Auml;", false},    {"\x99", "&Ouml;", false},
    {"\x9a", "&Uuml;", false},    {"\x84", "&auml;", false},    {"\x94", "&ouml;", false},
    {"\x81", "&uuml;", false},    {"\xe1", "&szlig;", false},   {"\xb7", "&Agrave;", false},
    {"\xe3", "&Ograve;", false},  {"\xeb", "&Ugrave;", false},  {"\xd4", "&Egrave;", false},
    {"\x85", "&agrave;", false},  {"\x95", "&ograve;", false},  {"\x97", "&ugrave;", false},
    {"\x8a", "&egrave;", false},  {"\xb5", "&Aacute;", false},  {"\xe0", "&Oacute;", false},
    {"\xe9", "&Uacute;", false},  {"\x90", "&Eacute;", false},  {"\xa0", "&aacute;", false},
    {"\xa2", "&oacute;", false},  {"\xa3", "&uacute;", false},  {"\x82", "&eacute;", false},
    {"\xb6", "&Acirc;", false},   {"\xe2", "&Ocirc;", false},   {"\xea", "&Ucirc;", false},
    {"\xd2", "&Ecirc;", false},   {"\x83", "&acirc;", false},   {"\x93", "&ocirc;", false},
    {"\x96", "&ucirc;", false},   {"\x88", "&ecirc;", false},   {"\xf8", "&deg;", false},
    {"\xf5", "&sect;", false},    {"\x9b", "&Oslash;", false},  {"\xfd", "&sup2;", false},
    {"\xef", "&acute;", true},    {"'", "&rsquo;", true},
};

using qx::textutil::replaceAll;

}  // namespace

std::string TXT2HTML(std::string_view text, bool entities, bool toOem) {
  std::string s = OEM2DOS(text);
  // Example: "a<b" becomes "a&lt;b". If the ampersand row came later, it would turn this into
  // "a&amp;lt;b". Only the pair CR LF becomes a break; a lone line feed stays.
  for (const Ersetzung& e : kErsetzungen)
    if (e.always || entities) s = replaceAll(s, e.from, e.to);
  if (toOem) s = os::cp1252ToCp850(s);
  return s;
}

QX_FUNCTION(TXT2HTML) {
  // An argument of another type counts as missing: no text gives an empty result, entities
  // defaults to true and toOem to false.
  const std::string text = args[0].isText() ? args[0].text() : std::string();
  const bool entities = args[1].isLogical() ? args[1].logical() : true;
  const bool toOem = args[2].isLogical() && args[2].logical();
  return Value(TXT2HTML(text, entities, toOem));
}

}  // namespace qx
