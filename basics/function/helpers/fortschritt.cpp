// Progress displays, headless: see fortschritt.h.
#include "basics/function/helpers/fortschritt.h"

#include <atomic>
#include <optional>

#include "basics/function/helpers/appshell_services.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx {

namespace {

struct Klassisch {
  std::mutex mu;
  std::vector<std::string> events;
  long steps = 0;
  int depth = 0;
};
Klassisch& klassik() {
  static Klassisch k;
  return k;
}

std::atomic<int> ohneBenutzerSchalter{-1};  // -1: from the start line

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

void buildClass() {
  lang::ClassBuilder<QxProgress>("QxProgress")
      .member("cTextGross", &QxProgress::cTextGross)
      .member("cTextMitte", &QxProgress::cTextMitte)
      .member("cVersion", &QxProgress::cVersion)
      .member("cLog", &QxProgress::cLog)
      .member("cText", &QxProgress::cText)
      .member("nMax", &QxProgress::nMax)
      .member("nAnz2", &QxProgress::nAnz2)
      .member("cFileNachGroesse", &QxProgress::cFileNachGroesse)
      .member("cMaske", &QxProgress::cMaske)
      .member("lLog", &QxProgress::lLog)
      .method("init",
              [](QxProgress& o, lang::Args& a) {
                o.cTextGross = Value(textOf(a[0]));
                o.cTextMitte = Value(textOf(a[1]));
                o.cVersion = Value(textOf(a[2]));
                o.lLog = Value(a[3].isLogical() && a[3].logical());
                return Value();
              })
      .method("start",
              [](QxProgress& o, lang::Args& a) {
                o.cMaske = Value(textOf(a[0]));
                return Value(true);
              })
      .method("Wechsel",
              [](QxProgress& o, lang::Args& a) {
                o.Wechsel(a[0], a[1], a[3]);
                return Value();
              })
      .method("ende",
              [](QxProgress& o, lang::Args&) {
                o.ende();
                return Value();
              })
      .build();
}

const lang::ClassDef& progressClass() {
  static const bool built = [] {
    buildClass();
    return true;
  }();
  (void)built;
  return *lang::findClass("QxProgress");
}

const bool classBuilt = [] {
  progressClass();
  return true;
}();

}  // namespace

void QxProgress::Wechsel(const Value& max, const Value& text, const Value& file) {
  std::lock_guard lk(mu_);
  nMax = max.isNumber() ? max : Value(0);
  cText = Value(textOf(text));
  nAnz2 = Value(0);
  if (file.isText()) cFileNachGroesse = file;
}

void QxProgress::weiter(long long n) {
  std::lock_guard lk(mu_);
  nAnz2 = Value(static_cast<long long>(nAnz2.isNumber() ? nAnz2.asInt() + n : n));
}

bool weiterIn(std::string_view variable) {
  if (auto p = progressOf(publicValue(variable))) p->weiter();
  return true;
}

void QxProgress::ende() {
  std::lock_guard lk(mu_);
  ende_ = true;
}

bool QxProgress::beendet() const {
  std::lock_guard lk(mu_);
  return ende_;
}

void QxProgress::appendLog(std::string_view text) {
  std::lock_guard lk(mu_);
  cLog = Value(textOf(cLog) + std::string(text));
}

Value NewQxProgress(std::string_view headline, std::string_view middle, std::string_view version, bool logFlag) {
  (void)classBuilt;
  lang::ArgList args{Value(headline), Value(middle), Value(version), Value(logFlag)};
  return progressClass().newObject(args);
}

std::shared_ptr<QxProgress> progressOf(const Value& v) {
  if (!v.isObject()) return nullptr;
  return std::dynamic_pointer_cast<QxProgress>(v.object());
}

Value QxProgressMini(double max, std::string_view text, std::string_view maskFile) {
  Value p = NewQxProgress(text);
  auto o = progressOf(p);
  o->cMaske = Value(maskFile);
  o->Wechsel(Value(max), Value(text));
  Value list = publicValue("XP_PROGRESSMINI");
  if (!list.isArray()) list = Value::newArray();
  list.arr().items.push_back(p);
  setPublic("XP_PROGRESSMINI", list);
  return p;
}

void QxProgressStart(std::string_view mask, std::string_view text) {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  ++k.depth;
  k.events.push_back("START " + std::string(mask) + "|" + std::string(text));
}

void QxProgressSet(double max, std::string_view text) {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  if (k.depth == 0) return;
  k.events.push_back("SET " + std::to_string(static_cast<long long>(max)) + "|" + std::string(text));
}

void QxProgressLauf() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  if (k.depth > 0) ++k.steps;
}

void QxProgressENDE() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  if (k.depth == 0) return;
  --k.depth;
  k.events.push_back("ENDE");
}

bool QxOhneBenutzer() {
  const int s = ohneBenutzerSchalter.load();
  if (s >= 0) return s == 1;
  std::string start = publicText("CP_START");
  for (char& c : start) c = lang::upperAscii(c);
  return start.find("INDEX") != std::string::npos;
}

void setOhneBenutzer(std::optional<bool> value) { ohneBenutzerSchalter = value ? (*value ? 1 : 0) : -1; }

namespace fortschritt {
std::vector<std::string> klassisch() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.events;
}
long klassischeSchritte() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.steps;
}
int klassischeTiefe() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  return k.depth;
}
void reset() {
  auto& k = klassik();
  std::lock_guard lk(k.mu);
  k.events.clear();
  k.steps = 0;
  k.depth = 0;
}
}  // namespace fortschritt

}  // namespace qx

using qx::lang::args::numberOr;
using qx::lang::args::textOr;

QX_FUNCTION(QxProgressMini) { return qx::QxProgressMini(numberOr(args[0]), textOr(args[1]), textOr(args[2])); }
QX_FUNCTION(QxProgressStart) {
  qx::QxProgressStart(textOr(args[0]), textOr(args[1]));
  return qx::Value();
}
QX_FUNCTION(QxProgressSet) {
  qx::QxProgressSet(numberOr(args[0]), textOr(args[1]));
  return qx::Value();
}
QX_FUNCTION(QxProgressLauf) {
  qx::QxProgressLauf();
  return qx::Value();
}
QX_FUNCTION(QxProgressENDE) {
  qx::QxProgressENDE();
  return qx::Value();
}
