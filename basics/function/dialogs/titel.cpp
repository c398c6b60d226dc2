// Message counts in the main window title (see titel.h).
#include "basics/function/dialogs/titel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

constexpr int kCountLimit = 300;  // open entries counted per clerk at most
constexpr int kShownLimit = 299;  // from here on the count shows as ">299"

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string trim(std::string s) {
  s = rtrim(std::move(s));
  std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string fieldText(table::WorkArea& a, std::string_view field) {
  Value v = a.get(field);
  return v.isText() ? v.text() : std::string();
}
Value variableOrNil(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}

// Does the user of PW's current record take part?  The rights subsystem's
// filter decides when it is there; otherwise every user does.
bool userTakesPart() {
  if (!lang::isFunction("PW_Filter")) return true;
  Value r = lang::callFunction("PW_Filter", {});
  return r.isLogical() && r.logical();
}

// Counts the open entries of the clerk (and the new ones among them) in
// TELE by order 2, stopping at kCountLimit.
void countMessages(table::WorkArea& tele, const std::string& prefix, bool hasNew, int& open, int& fresh) {
  open = fresh = 0;
  tele.setOrder(2);
  const std::string key = prefix + " ";
  tele.seek(Value(key), false);
  while (!tele.eof() && open < kCountLimit) {
    if (fieldText(tele, "SB_ERL") + fieldText(tele, "ERLEDIGT") != key) break;
    ++open;
    if (hasNew && fieldText(tele, "NEUZGANG") == "J") ++fresh;
    tele.skip(1);
  }
}

// The main window the title belongs to: a member oQXHaupt with a title, of
// the watch object or else of the monitor object.
Value mainWindow() {
  for (const char* holder : {"oWatch", "oQxMonitor"}) {
    Value h = variableOrNil(holder);
    if (!h.isObject() || !lang::isMemberVar(h, "oQXHaupt")) continue;
    Value w = lang::objectGet(h, "oQXHaupt");
    if (!w.isObject()) continue;
    try {
      lang::objectGet(w, "title");
      return w;
    } catch (const std::exception&) {
    }
  }
  return Value();
}

}  // namespace

std::string titleSuffix(std::string_view name, int open, int fresh) {
  return "  (" + rtrim(std::string(name)) + " E-Mail " + (open >= kShownLimit ? ">299" : std::to_string(open)) + "/" +
         std::to_string(fresh) + ")";
}

bool replaceFileText(const std::string& windowsPath, const std::string& text) {
  std::error_code ec;
  // A temporary name no other writer (process or thread) uses.
  static std::atomic<unsigned> serial{0};
  const std::string temp =
      windowsPath + "." + std::to_string(os::processId()) + "_" + std::to_string(serial.fetch_add(1)) + ".TMP";
  {
    os::File f = os::File::open(temp, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!f.isOpen()) return false;
    if (f.writeAt(text.data(), text.size(), 0) != static_cast<std::int64_t>(text.size())) {
      f.close();
      os::deleteFile(temp, ec);
      return false;
    }
  }
  bool done = Qxfile(windowsPath) ? os::replaceFile(temp, windowsPath, ec) : os::renameFile(temp, windowsPath, ec);
  if (!done) os::deleteFile(temp, ec);
  return done;
}

std::string QxCreateHauptTitel(bool onlyCurrent, std::string_view expression) {
  const int callerArea = table::currentAreaNumber();
  const bool hadCaller = table::currentArea() != nullptr;
  Value opened = Value::array({});
  ifopendbf(opened, "QXPW", "PW");
  ifopendbf(opened, "QXTELE", "TELE");
  table::WorkArea* pw = table::areaByAlias("PW");
  table::WorkArea* tele = table::areaByAlias("TELE");
  if (pw && tele) {
    const bool hasNew = tele->fieldPos("NEUZGANG") > 0;
    int width = 0;
    if (int i = tele->fieldPos("SB_ERL") - 1; i >= 0) width = tele->fields()[static_cast<std::size_t>(i)].len;
    const bool display = upper(publicText("cp_para") + publicText("CP_START")).find("EMAIL-DISPLAY=ON") != std::string::npos;
    table::selectArea(pw->number());
    if (!onlyCurrent) pw->goTop();
    while (!pw->eof()) {
      if (!userTakesPart()) {
        table::selectArea(pw->number());
        pw->skip(1);
        continue;
      }
      const std::string number = onlyCurrent ? publicText("cp_sbnr") : fieldText(*pw, "SBNR");
      const std::string name = rtrim(onlyCurrent ? publicText("cp_sbname") : fieldText(*pw, "NAME"));
      std::string prefix = number + "  ";
      prefix.resize(static_cast<std::size_t>(width), ' ');
      int open = 0, fresh = 0;
      countMessages(*tele, prefix, hasNew, open, fresh);

      lang::PrivateScope scope;
      std::string suffix = titleSuffix(name, open, fresh);
      lang::declarePrivate("cText", Value(suffix));
      lang::declarePrivate("cSbName", Value(name));
      if (!expression.empty()) {
        Value r = lang::eval(expression);
        suffix = r.isText() ? r.text() : std::string();
      }
      const std::string file = "QXTITEL_" + trim(number) + ".LOG";
      if (QxMemoRead(file) != suffix) replaceFileText(QxGetDir(file), suffix);
      if (onlyCurrent) break;
      if (display) CRTBOX(Value(suffix));
      table::selectArea(pw->number());
      pw->skip(1);
    }
  }
  ifclosedbfAll(opened);
  if (hadCaller) table::selectArea(callerArea);
  if (!onlyCurrent) dialogs::Pause(2);
  return {};
}

bool QxGetHauptTitel(std::string_view directory) {
  Value window = mainWindow();
  if (!window.isObject()) return false;
  Value title = lang::objectGet(window, "title");
  const std::string text = QxMemoRead(std::string(directory) + "QXTITEL_" + trim(publicText("cp_sbnr")) + ".LOG");
  if (text.empty() || !title.isText()) return false;
  std::string t = title.text();
  if (t.find(text) != std::string::npos) return true;
  if (std::size_t mark = t.find("  ("); mark != std::string::npos) {
    // Cut before the clerk's own suffix; when his name changed, before the
    // first suffix, so that the title's first part stays.
    std::size_t own = t.find("  (" + rtrim(publicText("cp_sbname")));
    t.resize(own != std::string::npos ? own : mark);
  }
  lang::objectSet(window, "title", Value(t + text));
  return true;
}

QX_FUNCTION(QxCreateHauptTitel) {
  return Value(QxCreateHauptTitel(!args[0].empty(), args[1].isText() ? args[1].text() : std::string()));
}
QX_FUNCTION(QxGetHauptTitel) {
  return Value(QxGetHauptTitel(args[0].isText() ? args[0].text() : std::string()));
}

}  // namespace qx
