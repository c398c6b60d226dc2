// Search form from classic search records: see suchmaske.h.
#include "basics/masken/service/suchmaske.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::service {

namespace {

using textutil::replaceAll;

constexpr std::string_view kMenu = "MENU";
constexpr std::string_view kSeparator = ",;\r\n";

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : rtrim(std::string(s.substr(b)));
}

std::string field(table::WorkArea& a, std::string_view name) {
  const Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}
double number(table::WorkArea& a, std::string_view name) {
  const Value v = a.get(name);
  return v.isNumber() ? v.asDouble() : 0;
}
double numberIn(const std::string& text) { return lang::callFunction("VAL", {Value(text)}).asDouble(); }

// A width as a whole number without blanks.
std::string width(double n) { return std::to_string(static_cast<long long>(n)); }

// Runs body for every record of the list whose key begins with kind, name
// and page 1, in the order of the active index of MENU.
template <class F>
void walk(table::WorkArea& menu, const std::string& kind, const std::string& name, F body) {
  const std::string key = "S" + kind + name + "1";
  table::selectArea(kMenu);
  menu.seek(Value(key));
  while (!menu.eof()) {
    const std::string k = field(menu, "ART") + field(menu, "FART") + field(menu, "MENU") + field(menu, "SEITE");
    if (k.compare(0, key.size(), key) != 0) break;
    body();
    table::selectArea(kMenu);  // an expression may have selected another area
    menu.skip(1);
  }
}

// The seek value of a condition: what follows its first "=" (and the
// character after it when the condition holds "==").
std::string seekValue(const std::string& condition) {
  const std::size_t eq = condition.find('=');
  if (eq == std::string::npos) return condition;
  const std::size_t skip = condition.find("==") != std::string::npos ? 2 : 1;
  return eq + skip <= condition.size() ? condition.substr(eq + skip) : std::string();
}

std::string titleOf(const std::string& parameter) {
  const std::size_t start = parameter.find("/T<");
  if (start == std::string::npos) return "SUCHE-Fenster";
  std::string title = parameter.substr(start + 3);
  std::size_t end = title.find("/T>");
  if (end == std::string::npos) end = title.find('>');
  return end == std::string::npos ? std::string() : title.substr(0, end);
}

}  // namespace

std::string Projekt_Strtran(std::string_view cName, std::string_view cWert) {
  const Value text = variableOrNil("cNeuMSK");
  return replaceAll(text.isText() ? text.text() : std::string(), "<*" + std::string(cName) + "*>", cWert);
}

std::string Projekt_Alt1(std::string_view ctext, int nNr) {
  std::string text;
  for (char c : ctext)
    if (c != '\'' && c != '"') text += c;
  std::string label = text, key;
  if (text.compare(0, 3, "F10") == 0) {
    label = text.substr(3);
    key = "F10";
  } else if (text.size() >= 2 && text[0] == 'F' && text[1] >= '1' && text[1] <= '9') {
    label = text.substr(2);
    key = text.substr(0, 2);
  } else if (text.compare(0, 3, "ESC") == 0) {
    label = text.substr(3);
    key = "ESC";
  }
  std::string out = "\"" + trim(nNr == 1 ? label : key) + "\"";
  if (nNr == 1 && out.size() < 20) out.append(20 - out.size(), ' ');
  return out;
}

void Projekt_CreateVonMenu(std::string_view cSUMask, std::string_view cWrite) {
  const table::KeepArea keep;
  lang::PrivateScope scope;
  lang::declarePrivate("cNeuMSK", Value(QxMemoRead("QXBROWSER.MSK")));
  std::string name(cSUMask.substr(0, 15));
  name.resize(15, ' ');
  auto set = [](std::string_view placeholder, std::string_view value) {
    lang::setVariable("cNeuMSK", Value(Projekt_Strtran(placeholder, value)));
  };

  if (QXSEEK(kMenu, 1, Value("SI" + name)).text() == kEofMarker) {
    QxMsgBox(name + "SuchMaske in QXMENU.DBF nicht vorhanden !");
    return;
  }
  table::WorkArea& menu = satz::areaOf(kMenu, "Projekt_CreateVonMenu");
  set("x", lang::numberToText(Value(numberIn(field(menu, "EINGABE")) - number(menu, "X")), 3, 0));
  set("y", lang::numberToText(Value(numberIn(field(menu, "AUSGABE")) + 3 - number(menu, "Y")), 3, 0));
  set("Titel", titleOf(rtrim(field(menu, "TEXT")) + " "));

  const Value condition = QXSEEK(kMenu, 1, Value("SB" + name), Value("menu->text"));
  if (condition.isText() && !trim(condition.text()).empty()) set("Bedingung", condition.text());
  set("Seek", seekValue(rtrim(field(menu, "TEXT"))));

  std::string header(150, ' ');
  walk(menu, "T", name, [&] {
    if (number(menu, "X") != 0) return;
    const Value text = lang::eval(field(menu, "TEXT"));
    if (!text.isText())
      lang::raiseError(lang::kGenArg, "Argument error: header text", "Projekt_CreateVonMenu", {text});
    const std::size_t at = std::min(header.size(), static_cast<std::size_t>(std::max(0.0, number(menu, "Y"))));
    header.insert(at, text.text());
  });

  std::string columns, heads;
  walk(menu, "P", name, [&] {
    const std::string expression = rtrim(field(menu, "TEXT"));
    const std::string quote = expression.find('"') != std::string::npos ? "'" : "\"";
    const double flg = number(menu, "FLG");
    const std::size_t n = static_cast<std::size_t>(std::max(0.0, flg));
    columns += std::string(kSeparator) + "           {" + quote + expression + quote + "," + width(flg) + "}";
    heads += std::string(kSeparator) + "           {'\"" + header.substr(0, std::min(n, header.size())) + "," +
             width(flg) + "\"'}";
    header.erase(0, std::min(n + 1, header.size()));
  });
  set("Spalte", columns.substr(std::min<std::size_t>(4, columns.size())));
  set("Kopf", heads.substr(std::min<std::size_t>(4, heads.size())));

  std::string buttons;
  walk(menu, "M", name, [&] {
    const std::string text = field(menu, "TEXT");
    const std::string key = Projekt_Alt1(text, 2);
    const std::string code = field(menu, "EINGABE");
    buttons += std::string(kSeparator) + "              {'" + Projekt_Alt1(text, 1) + "'," + width(number(menu, "FLG")) +
               ",'" + key + "' ,2," + trim(code.size() > 1 ? std::string_view(code).substr(1) : std::string_view()) +
               ",'" + trim(field(menu, "AUSGABE")) + "'," + (key == "\"F1\"" ? "0" : "1") + "}";
  });
  set("Befehle", buttons.substr(std::min<std::size_t>(4, buttons.size())));
  strfile(variableOrNil("cNeuMSK").text(), cWrite, false);
}

QX_FUNCTION(Projekt_CreateVonMenu) {
  Projekt_CreateVonMenu(lang::args::textOr(args[0]), lang::args::textOr(args[1]));
  return Value();
}

QX_FUNCTION(Projekt_Strtran) {
  return Value(Projekt_Strtran(lang::args::textOr(args[0]), lang::args::textOr(args[1])));
}

QX_FUNCTION(Projekt_Alt1) {
  return Value(Projekt_Alt1(lang::args::textOr(args[0]), lang::args::intOr(args[1])));
}

}  // namespace qx::service
