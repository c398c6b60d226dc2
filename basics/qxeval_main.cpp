// qxeval: evaluates command texts in one program instance of the base library
// and prints each result as a value literal.
//
//   qxeval [-h|--help|--version] [--] [start switches] TEXT...
//
// The functions of the accounting program qxfwin are there as well: the
// accounting's linked in, the shell's loaded from its library
// (libqxfwinshell.so beside the program).
//
// Start switches are the arguments before the first text that begin with "/"
// (/D=, /F=, /P= ...); they are kept, joined without blanks, in the public CP_START
// as the program's command line.  With start switches the program instance
// starts as the base library's programs do: the drive and directories are
// derived from the program's own path and the switches, and the company INI,
// the table catalogue and the permanently open tables are loaded; without
// them only the runtime is there.  Each TEXT is evaluated as a command text in
// order; variables made by one text stay for the next.  Each text prints one
// line: the literal of its result, or "Error: " and the error's description
// (and operation).  Without texts the command texts are read line by line
// from standard input (on a terminal after a first line that says how to get
// help and how to leave, each with a "> " prompt); there the words help, quit
// and exit alone on a line, in any case, are the prompt's own commands.  The exit code
// is 1 when any text ended in an error, else 0.
//
// Program switches come first, before or among the start switches: -h and
// --help print the call, --version the version.  Any other argument there
// that begins with "-" and a letter, or
// with "--", is no command text but a switch the program does not know: it
// is named on the error channel and the program ends with exit code 2
// without running anything.  "--" ends the switches, so a text such as
// "-nBetrag" can follow it; a text such as "-1 + 2" needs none.  What stops
// the program before it runs a text (a switch, a start switch, the start
// of the installation) goes to the error channel; a text's own error is its
// result line.
//
// Code pages.  The system keeps its texts in the DOS code page 850 (tables,
// their keys, UPPER/LOWER, messages), the terminal speaks the locale's
// encoding (UTF-8 as a rule).  Texts typed or given as arguments are
// converted into code page 850 and everything printed back out of it, so a
// typed "ä" is the system's ä.  A character that code page 850 does not have
// is refused with an error line; nothing is stored as another character.
// Start switches name drives, folders and programs, as the Windows command
// line did, and go into the Windows code page 1252 in which the path mapping
// reads names.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/os/cli.h"
#include "platform/os/codepage.h"
#include "platform/os/path.h"
#include "platform/os/system.h"
#include "platform/gui/startup.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
using qx::os::CodePage;

// ---- the terminal's encoding <-> the system's code pages -------------------

// The locale's character encoding.  UTF-8 and plain ASCII (the C locale, in
// which terminals send UTF-8 all the same) are read as UTF-8; any other
// encoding goes through iconv.
class TerminalEncoding {
 public:
  TerminalEncoding() {
    // Only the name is wanted: the program itself keeps running in the C
    // locale, so no library function changes how it treats bytes.
    if (::setlocale(LC_CTYPE, "")) codeset_ = ::nl_langinfo(CODESET);
    ::setlocale(LC_CTYPE, "C");
    utf8_ = codeset_.empty() || codeset_ == "UTF-8" || codeset_ == "ANSI_X3.4-1968";
  }

  // The typed text in UTF-8; nullopt when it is not text of the encoding.
  std::optional<std::string> toUtf8(std::string_view typed) const {
    if (utf8_) return std::string(typed);
    return recode(codeset_.c_str(), "UTF-8", typed);
  }
  // UTF-8 in the terminal's encoding; characters it lacks come as near as
  // iconv can, else as '?'.
  std::string fromUtf8(std::string_view text) const {
    if (utf8_) return std::string(text);
    auto r = recode("UTF-8", (codeset_ + "//TRANSLIT").c_str(), text);
    return r ? *r : std::string(text);
  }

 private:
  static std::optional<std::string> recode(const char* from, const char* to, std::string_view in) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::string src(in);
    char* ip = src.data();
    std::size_t il = src.size();
    bool ok = true;
    while (il > 0) {
      char buf[256];
      char* op = buf;
      std::size_t ol = sizeof buf;
      std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
      out.append(buf, static_cast<std::size_t>(op - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        ok = false;
        break;
      }
    }
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
  }

  std::string codeset_;
  bool utf8_ = true;
};

const TerminalEncoding& terminal() {
  static const TerminalEncoding encoding;
  return encoding;
}

const char* codePageName(CodePage cp) { return cp == CodePage::Cp850 ? "850" : "1252"; }

// A typed text (terminal encoding) in the code page; nullopt and the reason
// (in UTF-8) when it holds a character the code page does not have.
std::optional<std::string> typedToSystem(std::string_view typed, CodePage cp, std::string& error) {
  auto utf8 = terminal().toUtf8(typed);
  if (!utf8) {
    error = "the input is not text of the terminal's encoding";
    return std::nullopt;
  }
  std::string out;
  for (std::size_t pos = 0; pos < utf8->size();) {
    const std::size_t at = pos;
    const char32_t c = qx::os::decodeUtf8(*utf8, pos);
    const std::string_view bytes = std::string_view(*utf8).substr(at, pos - at);
    if (c == 0xFFFD && bytes != "\xEF\xBF\xBD") {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[0]));
      error = std::string("the input is not UTF-8 (byte ") + hex + ")";
      return std::nullopt;
    }
    if (!qx::os::hasCharacter(cp, c)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      error = "the character \"" + std::string(bytes) + "\" (" + code + ") does not exist in code page " +
              codePageName(cp);
      return std::nullopt;
    }
    out += static_cast<char>(qx::os::fromUnicode(cp, c));
  }
  return out;
}

// Writes a UTF-8 line to the stream in the terminal's encoding.
void writeUtf8Line(std::FILE* stream, std::string_view utf8) {
  std::string out = terminal().fromUtf8(utf8);
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stream);
  std::fflush(stream);
}

// Writes a line of the system's texts (code page 850) to the stream.
void writeLine(std::FILE* stream, std::string_view text) {
  writeUtf8Line(stream, qx::os::toUtf8(CodePage::Cp850, text));
}

// ---- value literals ---------------------------------------------------------

// The value literal, used only when the base library's own Variable2Text is
// not registered: the same forms (nil, trimmed numbers, quoted texts with
// CR LF shown as <CR>, {a,b} arrays, ctod("...") dates, .t./.f., the type
// letter of objects and blocks in quotes).
void writeLiteral(const Value& v, std::string& out, std::vector<const qx::lang::Array*>& path) {
  switch (v.type()) {
    case qx::lang::Type::Nil: out += "nil"; return;
    case qx::lang::Type::Number: out += qx::lang::numberToTrimmedText(v); return;
    case qx::lang::Type::Text:
    case qx::lang::Type::Memo: {
      std::string t;
      const std::string& s = v.text();
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
          t += "<CR>";
          ++i;
        } else {
          t += s[i];
        }
      }
      char q = t.find('"') != std::string::npos ? '\'' : '"';
      out += q;
      out += t;
      out += q;
      return;
    }
    case qx::lang::Type::Date:
      out += "ctod(\"" + qx::lang::dateToText(v.julian()) + "\")";
      return;
    case qx::lang::Type::Logical: out += v.logical() ? ".t." : ".f."; return;
    case qx::lang::Type::Array: {
      const qx::lang::Array* a = &v.arr();
      out += '{';
      // An array that holds itself is written empty where it recurs.
      bool recurs = false;
      for (const auto* p : path) recurs = recurs || p == a;
      if (!recurs) {
        path.push_back(a);
        for (std::size_t i = 0; i < a->items.size(); ++i) {
          if (i) out += ',';
          writeLiteral(a->items[i], out, path);
        }
        path.pop_back();
      }
      out += '}';
      return;
    }
    default:
      out += '"';
      out += v.typeLetter();
      out += '"';
      return;
  }
}

std::string literal(const Value& v) {
  if (qx::lang::findFunction("Variable2Text")) {
    Value t = qx::lang::callFunction("Variable2Text", {v});
    if (t.isText()) return t.text();
  }
  std::string out;
  std::vector<const qx::lang::Array*> path;
  writeLiteral(v, out, path);
  return out;
}

// ---- evaluating -------------------------------------------------------------

// Evaluates one command text (code page 850) and prints its line; false
// after an error.
bool run(const std::string& text) {
  std::string line;
  bool ok = true;
  try {
    line = literal(qx::lang::evalCommand(text));
  } catch (const qx::lang::RuntimeError& e) {
    const auto& info = *e.info();
    line = "Error: " + info.description;
    if (!info.operation.empty()) line += ": " + info.operation;
    ok = false;
  } catch (const qx::lang::BreakSignal&) {
    line = "Error: BREAK outside of a sequence";
    ok = false;
  } catch (const std::exception& e) {
    line = std::string("Error: ") + e.what();
    ok = false;
  }
  writeLine(stdout, line);
  return ok;
}

// Converts a typed text and evaluates it; a text that cannot be converted
// prints its error line.
bool runTyped(std::string_view typed) {
  std::string error;
  auto text = typedToSystem(typed, CodePage::Cp850, error);
  if (!text) {
    writeUtf8Line(stdout, "Error: " + error);
    return false;
  }
  return run(*text);
}

// ---- the prompt's own commands -----------------------------------------------

constexpr const char* kGreeting =
    "qxeval: the command prompt of the QX base library. Type an expression or a function call; "
    "help explains, quit or Ctrl-D leaves.";

constexpr const char* kHelp =
    "qxeval evaluates command texts of the QX base library, one per line:\n"
    "  an expression or a call of any registered function   1 + 2 * 3     UPPER(\"m\x81ller\")\n"
    "  an assignment; variables stay for the next lines     nNetto := 100\n"
    "  several texts separated by commas (the last prints)   nA := 2, nA * nNetto\n"
    "Each result prints as a value literal: numbers 1234.5, texts \"abc\" (CR LF as <CR>),\n"
    "dates ctod(\"24.12.2024\"), logicals .t. and .f., arrays {1,\"a\"}, nil; blocks and\n"
    "objects as their type letter \"B\", \"O\".  A runtime error prints \"Error: ...\".\n"
    "What the program would show in a message box is written to the error channel as\n"
    "\"kind: text\".  A box waits for its answer like any dialog: steps queued before the\n"
    "call give it (GuiTestScript({13}) presses Enter); without them the text ends with\n"
    "the error \"GUI waits for input\".\n"
    "Texts are the system's: code page 850, as in the tables.  What you type is converted\n"
    "from the terminal's encoding, results back; a character code page 850 lacks is\n"
    "refused.  File names are the Windows code page 1252: a name with umlauts goes\n"
    "through DOS2OEM, as in FCREATE(DOS2OEM(\"M\x81ll.txt\")).\n"
    "Example (with run.sh's demo company):\n"
    "  > opendbf(\"SYSDAT\")\n"
    "  \"Q:\\QX5\\FIRMA1\\\"     the directory of the opened table; \"\" when it failed\n"
    "help shows this text; quit, exit or Ctrl-D leaves.";

enum class PromptWord { None, Help, Quit };

// The prompt's own words stand alone on their line; anything else, a call
// such as quit() among them, is a command text.
PromptWord promptWord(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t");
  if (first == std::string_view::npos) return PromptWord::None;
  std::string word = qx::os::toUpper(CodePage::Cp850, line.substr(first, last - first + 1));
  if (word == "HELP") return PromptWord::Help;
  if (word == "QUIT" || word == "EXIT") return PromptWord::Quit;
  return PromptWord::None;
}

// Reads the next line of standard input without its line end; false at the
// end of the input.  Through stdio, not iostreams: the iostreams' set-up
// (their locale among it) is work every start would pay for a prompt that
// most runs never show.
bool readLine(std::string& line) {
  static char* buf = nullptr;
  static std::size_t cap = 0;
  const ssize_t n = ::getline(&buf, &cap, stdin);
  if (n < 0) return false;
  line.assign(buf, static_cast<std::size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return true;
}

}  // namespace

int evalMain(int argc, char** argv) {
  qx::NotizenInsFehlerlog();  // the path mapping's and the table engine's notices
  int first = 1;
  if (first < argc && std::string_view(argv[first]) == "--") ++first;  // the end of the program switches
  std::string start;
  // The switches follow each other without blanks, as in the program's own
  // start text ("/D=K:/F=FIRMA2/P=001"): a blank would belong to the value.
  while (first < argc && argv[first][0] == '/') {
    std::string error;
    const char* arg = argv[first++];
    auto sw = typedToSystem(arg, CodePage::Cp1252, error);
    if (!sw) {
      writeUtf8Line(stderr, "Error: start switch " + terminal().toUtf8(arg).value_or(arg) + ": " + error);
      return 1;
    }
    start += *sw;
  }
  if (first < argc && std::string_view(argv[first]) == "--") ++first;
  qx::lang::declarePublic("CP_START", Value(start));
  qx::lang::declarePublic("CP_START1", Value(""));
  qx::lang::declarePublic("CP_START2", Value(""));
  qx::lang::PrivateScope scope;  // the variables the texts make live for the whole run
  // There is no window system: what the program would show in its boxes
  // goes to the standard error channel.
  qx::dialogs::setShowAction([](std::string_view kind, std::string_view text) {
    writeLine(stderr, std::string(kind) + ": " + std::string(text));
  });
  // The accounting's functions are linked in; those of the accounting
  // program's shell (its version, error handler, menu targets ...) come
  // from its library beside the program, as one deliverable finds
  // another's.  Without it the prompt still runs, only without them.
  qx::lang::loadLibrary("QXFWINSHELL.DLL");
  if (!start.empty()) {
    try {
      qx::DeclareStartPublics(start);
      qx::qxopen();
    } catch (const qx::lang::RuntimeError& e) {
      writeLine(stderr, "Error: " + e.info()->description + ": " + e.info()->operation);
      return 1;
    }
  }

  bool allOk = true;
  if (first < argc) {
    for (int i = first; i < argc; ++i) allOk = runTyped(argv[i]) && allOk;
    return allOk ? 0 : 1;
  }
  const bool prompt = qx::os::stdinIsTerminal();
  if (prompt) writeLine(stdout, kGreeting);
  std::string text;
  for (;;) {
    if (prompt) {
      std::fputs("> ", stdout);
      std::fflush(stdout);
    }
    if (!readLine(text)) break;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    const PromptWord word = promptWord(text);
    if (word == PromptWord::Quit) return allOk ? 0 : 1;
    if (word == PromptWord::Help) {
      writeLine(stdout, kHelp);
      continue;
    }
    allOk = runTyped(text) && allOk;
  }
  if (prompt) std::fputs("\n", stdout);
  return allOk ? 0 : 1;
}

namespace {

// An argument before "--" that is meant as a switch: "-" and a letter, or
// "--" and more ("-1 + 2" is a text).
bool looksLikeSwitch(std::string_view a) {
  if (a.size() < 2 || a[0] != '-') return false;
  const char c = a[1];
  return c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// With a screen the Qt backend takes this first thread and the program runs beside it.
int main(int argc, char** argv) {
  static constexpr std::string_view kUsage =
      "qxeval [-h|--help|--version] [--] [/D=<drive>][/F=<company>]... [<command text> ...]\n"
      "The command-text prompt of the QX base library.  Start switches (without blanks\n"
      "between them, as the programs take them) open the installation and its company\n"
      "first; each further argument is a command text to run, else the prompt reads\n"
      "them from standard input (\"help\" there explains the prompt).  Each text prints\n"
      "one line: its result, or \"Error: \" and why it failed.\n"
      "  -h, --help   this text\n"
      "  --version    the program's version\n"
      "  --           ends the switches: a text beginning with \"-\" and a letter follows\n"
      "Exit codes: 0 every text ran, 1 a text failed or a start switch was wrong,\n"
      "2 an unknown switch (nothing ran).\n";
  // The program's switches, among the start switches before the first text.
  for (int i = 1; i < argc && (argv[i][0] == '-' || argv[i][0] == '/'); ++i) {
    const std::string_view a = argv[i];
    if (a == "--" || (a[0] == '-' && !looksLikeSwitch(a))) break;  // the end of the switches, or a text
    if (a == "-h" || a == "--help" || a == "--version") {
      char help[] = "--help";
      char* asked[] = {argv[0], a == "-h" ? help : argv[i], nullptr};
      return *qx::os::answerStandardSwitch(2, asked, "qxeval", QX_VERSION, kUsage);
    }
    if (looksLikeSwitch(a)) {
      std::fprintf(stderr, "qxeval: unknown switch \"%s\" (qxeval --help shows the call; -- ends the switches)\n",
                   argv[i]);
      return 2;
    }
  }
  return qx::gui::runWithBackend(argc, argv, evalMain);
}
