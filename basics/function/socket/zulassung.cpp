/*
 * Takes a text holding one function call, decides whether that call may run here, and runs it.
 * fuehreAus leads through the steps: leseAufruf splits the text into a name and literal arguments,
 * funktionErlaubt checks the name against the built-in table and the configured list, and
 * pfadErlaubt checks the arguments the table marks as file names against the roots of pfadWurzeln.
 * The function is looked up and called only after these steps, and the first one that fails ends
 * with false.
 */
#include "basics/function/socket/zulassung.h"

#include <cctype>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/socket/literal_reader.h"
#include "basics/function/socket/qxsocket.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::socket {

using lang::Value;

namespace {

// The socket interface and the argument positions (0-based) that name files.
struct Schnittstelle {
  const char* name;
  // fuehreAus checks exactly these positions, so an entry for a function that takes file names
  // must list each of them. For SOCKET_COPYWRITE the 1 is the second argument.
  std::vector<std::size_t> pfade;
};
const std::vector<Schnittstelle>& schnittstelle() {
  static const std::vector<Schnittstelle> list = {
      {"SOCKET_COPYREAD", {0}}, {"QXCOPYFROM", {0}},       {"SOCKET_COPYWRITE", {1}}, {"SOCKET_PRUEF", {}},
      {"SOCKETDIRECTORY", {0}}, {"NOTFALLEXPORT", {1}}, {"FERASE", {0}},
  };
  return list;
}

// The comparison is exact and the table is in capitals, so the caller has to raise the name first.
const Schnittstelle* findeSchnittstelle(std::string_view upperName) {
  for (const Schnittstelle& s : schnittstelle())
    if (upperName == s.name) return &s;
  return nullptr;
}

// Parts are trimmed and empty ones dropped: "A; ;B" split at ";" gives A and B. The flush after
// the loop delivers the last part, which no separator ends.
std::vector<std::string> teile(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::string t(textutil::ltrimView(textutil::rtrimView(cur)));
    if (!t.empty()) out.push_back(t);
    cur.clear();
  };
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) flush();
    else cur += c;
  }
  flush();
  return out;
}

std::string publicText(const char* name) {
  Value v;
  return lang::tryGetPublic(name, v) && v.isText() ? v.text() : std::string();
}

bool hatPunktPunkt(std::string_view name) {
  std::size_t start = 0;
  // The loop runs one step past the end so that the last element is tested too, as in "A\..". Only
  // a whole element counts; a name such as "..B" passes.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      std::string_view el = name.substr(start, i - start);
      if (el == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

bool liegtUnter(const std::string& native, const std::string& root) {
  if (root.empty()) return false;
  if (root == "/") return true;
  // The character after the root must be a slash. Under "/srv/qx" lies "/srv/qx/a" but not
  // "/srv/qx5", which a mere prefix test would accept.
  return native == root || (native.size() > root.size() && native.compare(0, root.size(), root) == 0 &&
                            native[root.size()] == '/');
}

}  // namespace

// Accepts a name, a bracket, literals separated by commas and the closing bracket, with blanks
// between them. Arguments are read as values and not evaluated, so a variable or a nested call is
// not run as part of parsing.
std::optional<Aufruf> leseAufruf(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const std::size_t nameStart = pos;
  while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
  // A name must not be empty or begin with a digit.
  if (pos == nameStart || std::isdigit(static_cast<unsigned char>(text[nameStart]))) return std::nullopt;
  Aufruf call;
  call.name = std::string(text.substr(nameStart, pos - nameStart));
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size() || text[pos] != '(') return std::nullopt;
  ++pos;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == ')') {
    ++pos;
  } else {
    for (;;) {
      auto v = readLiteralAt(text, pos);
      if (!v) return std::nullopt;
      call.args.push_back(std::move(*v));
      while (pos < text.size() && text[pos] == ' ') ++pos;
      if (pos >= text.size()) return std::nullopt;
      if (text[pos] == ',') {
        ++pos;
        continue;
      }
      if (text[pos] != ')') return std::nullopt;
      ++pos;
      break;
    }
  }
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
  // After the closing bracket only blanks and line ends may follow. A text such as "F(1)+G()" is
  // refused as a whole instead of having its first call run.
  if (pos != text.size()) return std::nullopt;
  return call;
}

bool funktionErlaubt(std::string_view name) {
  // Both sides are raised to capitals, so the spelling in the call and in FUNCT-ERLAUBT may differ
  // in case.
  const std::string upper = textutil::upperAscii(name);
  if (findeSchnittstelle(upper)) return true;
  for (const std::string& n : teile(socketIniText("FUNCT-ERLAUBT"), ",;"))
    if (textutil::upperAscii(n) == upper) return true;
  return false;
}

std::vector<std::string> pfadWurzeln() {
  std::vector<std::string> roots = teile(socketIniText("PFAD-WURZELN"), ";");
  // The defaults apply only when PFAD-WURZELN yields no entry; a configured list replaces them
  // entirely and is not added to them.
  if (roots.empty()) {
    const std::string drive = publicText("cQXLaufwerk");
    const std::string dir = publicText("cQXVerzeichniss");
    // "\QX5\FIRMA1\" -> "\QX5\": the folder of all companies.
    std::size_t from = dir.find_first_not_of('\\');
    if (!drive.empty() && from != std::string::npos) {
      const std::size_t end = dir.find('\\', from);
      // With K: and "\QX5\FIRMA1\", from is 1 and end is 4, which gives "K:\QX5". Without a second
      // backslash the rest of the text is taken.
      roots.push_back(drive + "\\" + dir.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
    roots.push_back(publicText("cQXTemp"));
    roots.push_back(socketIniText("CARGO_DIR"));
  }
  std::vector<std::string> out;
  for (const std::string& r : roots)
    if (!textutil::rtrim(r).empty()) out.push_back(PruefBackSlash(textutil::rtrim(r)));
  return out;
}

bool pfadErlaubt(std::string_view name) {
  if (textutil::rtrimView(name).empty() || hatPunktPunkt(name)) return false;
  // Only full paths of a drive or a share: a path from the root of "the
  // current drive" would depend on the server's current folder.
  const std::string full = QxGetDir(name);
  // A drive needs its separator as well: "K:\A" qualifies and "K:A" does not. The only other
  // accepted form begins with two backslashes.
  const bool drive = full.size() >= 3 && std::isalpha(static_cast<unsigned char>(full[0])) && full[1] == ':' &&
                     (full[2] == '\\' || full[2] == '/');
  if (!drive && full.rfind("\\\\", 0) != 0) return false;
  // Name and roots are compared as native paths, so both sides go through the same mapping. A name
  // that cannot be mapped is refused.
  const os::MappedPath target = os::toNativePath(full);
  if (!target) return false;
  for (const std::string& root : pfadWurzeln()) {
    std::string r = root;
    while (r.size() > 3 && (r.back() == '\\' || r.back() == '/')) r.pop_back();
    const os::MappedPath native = os::toNativePath(r);
    // A root that cannot be mapped is skipped, and the remaining ones still count.
    if (native && liegtUnter(target.path, native.path)) return true;
  }
  return false;
}

bool fuehreAus(std::string_view text, Value& result) {
  // Cleared first and filled only after a successful call, so every false comes with an empty
  // result.
  result = Value();
  std::optional<Aufruf> call = leseAufruf(text);
  if (!call || !funktionErlaubt(call->name)) return false;
  if (const Schnittstelle* s = findeSchnittstelle(textutil::upperAscii(call->name))) {
    for (std::size_t i : s->pfade) {
      // An omitted trailing argument is no reason to refuse; one that is present must be text and
      // lie below a root.
      if (i >= call->args.size()) continue;
      const Value& a = call->args[i];
      if (!a.isText() || !pfadErlaubt(a.text())) return false;
    }
  }
  // A permitted name need not be registered in this program, so it is looked up before the call.
  if (!lang::findFunction(call->name)) return false;
  Value out;
  // The value goes into out first and reaches result only when unterFalle reports success.
  const bool ok = unterFalle([&] {
    lang::ArgList args(call->args);
    out = lang::callFunction(call->name, args.args());
  });
  if (ok) result = out;
  return ok;
}

}  // namespace qx::socket
