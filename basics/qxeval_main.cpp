// qxeval: evaluates command texts in one program instance of the base library
// and prints each result as a value literal.
//
//   qxeval [start switches] TEXT...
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
// from standard input (with a "> " prompt when it is a terminal).  The exit
// code is 1 when any text ended in an error, else 0.
//
// Texts are passed and printed as the bytes they are; nothing is converted
// between code pages.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "basics/function/appshell_services.h"
#include "basics/function/dialogs.h"
#include "basics/function/qxopen.h"
#include "platform/gui/startup.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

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

// Evaluates one command text and prints its line; false after an error.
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
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return ok;
}

}  // namespace

int evalMain(int argc, char** argv) {
  int first = 1;
  std::string start;
  // The switches follow each other without blanks, as in the program's own
  // start text ("/D=K:/F=FIRMA2/P=001"): a blank would belong to the value.
  while (first < argc && argv[first][0] == '/') start += argv[first++];
  qx::lang::declarePublic("CP_START", Value(start));
  qx::lang::declarePublic("CP_START1", Value(""));
  qx::lang::declarePublic("CP_START2", Value(""));
  qx::lang::PrivateScope scope;  // the variables the texts make live for the whole run
  // There is no window system: what the program would show in its boxes
  // goes to the standard error channel.
  qx::dialogs::setShowAction([](std::string_view kind, std::string_view text) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kind.size()), kind.data(), static_cast<int>(text.size()),
                 text.data());
  });
  if (!start.empty()) {
    try {
      qx::DeclareStartPublics(start);
      qx::qxopen();
    } catch (const qx::lang::RuntimeError& e) {
      std::printf("Error: %s: %s\n", e.info()->description.c_str(), e.info()->operation.c_str());
      return 1;
    }
  }

  bool allOk = true;
  if (first < argc) {
    for (int i = first; i < argc; ++i) allOk = run(argv[i]) && allOk;
    return allOk ? 0 : 1;
  }
  bool prompt = isatty(STDIN_FILENO) != 0;
  std::string text;
  for (;;) {
    if (prompt) {
      std::fputs("> ", stdout);
      std::fflush(stdout);
    }
    if (!std::getline(std::cin, text)) break;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    allOk = run(text) && allOk;
  }
  if (prompt) std::fputs("\n", stdout);
  return allOk ? 0 : 1;
}

// With a screen the Qt backend takes this first thread and the program runs beside it.
int main(int argc, char** argv) { return qx::gui::runWithBackend(argc, argv, evalMain); }
