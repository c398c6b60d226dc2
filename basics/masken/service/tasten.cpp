// Key names of masks: see tasten.h.
#include "basics/masken/service/tasten.h"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "basics/function/helpers/befehl.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::service {

namespace {

struct KeyName {
  std::string_view name;
  long long number;
};

// The key-name table in the order of replacement.
constexpr std::array<KeyName, 40> kKeyNames{{
    {"xbeK_ALT_LEFT", 327717},      {"xbeK_ALT_RIGHT", 327719},     {"xbeK_CTRL_LEFT", 589861},
    {"xbeK_CTRL_RIGHT", 589863},    {"xbeK_CTRL_UP", 589862},       {"xbeK_CTRL_DOWN", 589864},
    {"xbeK_CTRL_INS", 589869},      {"xbeK_ALT_INS", 327725},       {"xbeK_CTRL_F", 589935},
    {"xbeK_ALT_F", 327791},         {"xbeK_ALT_", 327648},          {"xbeK_CTRL_", -96},
    {"xbeK_SH_CTRL_UP", 720934},    {"xbeK_SH_CTRL_DOWN", 720936},  {"xbeK_SH_CTRL_LEFT", 720933},
    {"xbeK_SH_CTRL_RIGHT", 720935}, {"xbeK_SH_CTRL_HOME", 720932},  {"xbeK_SH_CTRL_END", 720931},
    {"xbeK_SH_CTRL_PGUP", 720929},  {"xbeK_SH_CTRL_PGDN", 720930},  {"xbeK_SH_CTRL_NUM", 720944},
    {"xbeK_SH_CTRL_", 655264},      {"xbeK_F", 65647},              {"xbeK_UP", 65574},
    {"xbeK_DOWN", 65576},           {"xbeK_LEFT", 65573},           {"xbeK_RIGHT", 65575},
    {"xbeK_HOME", 65572},           {"xbeK_END", 65571},            {"xbeK_PGUP", 65569},
    {"xbeK_PGDN", 65570},           {"xbeK_ENTER", 13},             {"xbeK_RETURN", 13},
    {"xbeK_SPACE", 32},             {"xbeK_ESC", 27},               {"xbeK_INS", 65581},
    {"xbeK_DEL", 65582},            {"xbeK_BS", 8},                 {"xbeK_TAB", 9},
    {"xbeP_User", 134217728},
}};

// The event and frame-state names PROJEKT_keyboard replaces before the keys.
constexpr KeyName kFrameMinimized{"XBPDLG_FRAMESTAT_MINIMIZED", 1};
constexpr KeyName kClose{"xbeP_Close", 1048632};

void appendNumber(std::string& out, long long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%10lld", n);
  out += buf;
}

// Replacing the rows one after another over the whole text is the same as
// one scan that, at each place where "xbe" starts, takes the first row that
// matches there: every name begins with "xbe" and holds it nowhere else, so
// two matches never overlap, and a number text (blanks, then digits) never
// forms a new name with its neighbours.  For the same reason a second pass
// changes nothing, and the repeated passes of PROJEKT_keyboard need not run.
//   withClose: xbeP_Close is replaced too (PROJEKT_keyboard; a text holding
//   it holds "xbeP_", its condition).
std::string replaceNames(std::string_view text, bool withClose) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t from = 0;
  for (std::size_t p = text.find("xbe"); p != std::string_view::npos; p = text.find("xbe", p)) {
    std::string_view rest = text.substr(p);
    const KeyName* hit = nullptr;
    if (withClose && rest.starts_with(kClose.name)) {
      hit = &kClose;
    } else {
      for (const KeyName& k : kKeyNames)
        if (rest.starts_with(k.name)) {
          hit = &k;
          break;
        }
    }
    if (!hit) {
      p += 3;
      continue;
    }
    out.append(text.substr(from, p - from));
    appendNumber(out, hit->number);
    p += hit->name.size();
    from = p;
  }
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The converted texts of this thread by their source text: mask texts repeat
// (every key event asks for the same few), and the evaluator finds a text it
// has seen at the same place fastest.  Entries are never removed (an
// evaluation may ask again while it runs on one of them), so once the table
// is full further texts are converted each time.
constexpr std::size_t kCachedTexts = 512;
const std::string* convertedCached(const std::string& text) {
  thread_local std::unordered_map<std::string, std::string> cache;
  auto it = cache.find(text);
  if (it != cache.end()) return &it->second;
  if (cache.size() >= kCachedTexts) return nullptr;
  return &cache.emplace(text, keyNamesReplaced(text)).first->second;
}

}  // namespace

std::string PROJEKT_keyboard_Change(std::string_view text) { return replaceNames(text, false); }

std::string keyNamesReplaced(std::string_view text) {
  std::string minimized;
  if (text.find(kFrameMinimized.name) != std::string_view::npos) {
    for (std::size_t p = 0;;) {
      std::size_t q = text.find(kFrameMinimized.name, p);
      if (q == std::string_view::npos) {
        minimized.append(text.substr(p));
        break;
      }
      minimized.append(text.substr(p, q - p));
      appendNumber(minimized, kFrameMinimized.number);
      p = q + kFrameMinimized.name.size();
    }
    text = minimized;
  }
  return replaceNames(text, true);
}

Value PROJEKT_keyboard(const Value& text, const std::optional<Value>& fallback, bool execute) {
  if (text.isNil()) return Value("");
  if (!text.isText()) return text;  // already a value: nothing to convert
  if (blank(text.text())) return Value("");
  std::string own;
  const std::string* cached = convertedCached(text.text());
  if (!cached) own = keyNamesReplaced(text.text());
  const std::string& converted = cached ? *cached : own;
  if (fallback) {
    Value result;
    return QxBefehlok(converted, &result) ? result : *fallback;
  }
  if (execute) return lang::eval(converted);
  return Value(converted);
}

QX_FUNCTION(PROJEKT_keyboard) {
  std::optional<Value> fallback;
  if (!args[1].isNil()) fallback = args[1];
  return PROJEKT_keyboard(args[0], fallback, lang::args::logicalOr(args[2], true));
}

QX_FUNCTION(PROJEKT_keyboard_Change) {
  return Value(PROJEKT_keyboard_Change(args[0].isText() ? std::string_view(args[0].text()) : std::string_view()));
}

}  // namespace qx::service
