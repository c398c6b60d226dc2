// The new-message sound.  A WAV file is played by aplay (alsa-utils),
// started by argument vector without waiting; the six tones become a WAV
// file of their own in the monitor's temp folder, played the same way.
// Headless programs and tests switch the recorder on: nothing is played,
// each sound and wait is noted instead, so no sound device is needed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "monitor/kern/monitor.h"
#include "monitor/nachrichten/wait.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::monitor {

namespace {

// The tones: hertz and eighteenths of a second.
constexpr int kToene[6][2] = {{200, 3}, {300, 9}, {500, 6}, {400, 3}, {300, 6}, {300, 6}};

std::mutex& klangMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& protokoll() {
  static std::vector<std::string> p;
  return p;
}
int& aufnahme() {
  // -1: not decided yet (by the environment at the first sound).
  static int a = -1;
  return a;
}

bool nimmtAuf() {
  std::lock_guard<std::mutex> l(klangMutex());
  if (aufnahme() < 0) {
    const char* gui = std::getenv("QX_GUI");
    const bool ohneBild = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    aufnahme() = (gui && std::string(gui) == "headless") || ohneBild ? 1 : 0;
  }
  return aufnahme() == 1;
}

void notiere(std::string s) {
  std::lock_guard<std::mutex> l(klangMutex());
  protokoll().push_back(std::move(s));
}

void abspielen(const std::string& datei) {
  if (nimmtAuf()) {
    notiere("WAV " + datei);
    return;
  }
  os::startProgram("aplay", {"-q", os::toNativePath(datei).path}, false, os::Output::Discard);
}

std::string einstellung(const Value& mon, const char* key) {
  const Value ini = get(mon, "aUserDBI");
  if (!ini.isArray()) return {};
  return literalText(lang::callFunction("INIFindOhne", {ini, Value("PARAMETER"), Value(key)}).text());
}

void putLe(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

void klangAufnehmen(bool an) {
  std::lock_guard<std::mutex> l(klangMutex());
  aufnahme() = an ? 1 : 0;
}

std::vector<std::string> klangProtokoll(bool leeren) {
  std::lock_guard<std::mutex> l(klangMutex());
  std::vector<std::string> r = protokoll();
  if (leeren) protokoll().clear();
  return r;
}

std::string tonfolgeWav() {
  constexpr int rate = 8000;
  std::string pcm;
  for (const auto& t : kToene) {
    const int n = rate * t[1] / 18;
    for (int i = 0; i < n; ++i)
      pcm.push_back(static_cast<char>(128 + std::lround(100 * std::sin(2 * M_PI * t[0] * i / rate))));
  }
  std::string w = "RIFF";
  putLe(w, static_cast<std::uint32_t>(36 + pcm.size()), 4);
  w += "WAVEfmt ";
  putLe(w, 16, 4);
  putLe(w, 1, 2);  // PCM
  putLe(w, 1, 2);  // mono
  putLe(w, rate, 4);
  putLe(w, rate, 4);  // bytes per second
  putLe(w, 1, 2);
  putLe(w, 8, 2);
  w += "data";
  putLe(w, static_cast<std::uint32_t>(pcm.size()), 4);
  return w + pcm;
}

int QxWait_Player(const Value& nWaitIn) {
  Value mon;
  lang::tryGetVariable("oQxMonitor", mon);
  const std::string wav = mon.isObject() ? einstellung(mon, "WAIT-WAVDATEI") : std::string();
  const bool wavAn = mon.isObject() && einstellung(mon, "WAIT-WAVAKTIV") == "J";
  if (wavAn && !wav.empty() && Qxfile(wav)) {
    double nWait = 0;
    if (nWaitIn.isNumber()) {
      nWait = nWaitIn.asDouble();
    } else {
      // About one second per 100,000 bytes, halves upwards.
      nWait = std::floor(static_cast<double>(QxfileSize(wav)) / 1000.0 / 100.0 + 0.5);
    }
    abspielen(wav);
    if (nimmtAuf()) notiere("WARTE " + std::to_string(static_cast<long long>(nWait)));
    lang::sleepHundredths(static_cast<std::int64_t>(nWait * 100));
    return 0;
  }
  if (nimmtAuf()) {
    for (const auto& t : kToene) notiere("TON " + std::to_string(t[0]) + " " + std::to_string(t[1]));
    return 0;
  }
  // The tone generator's stand-in: the six tones as one WAV file.
  std::string ordner = monitorTemp();
  if (!ordner.empty() && ordner.back() != '\\') ordner += '\\';
  const std::string datei = ordner + "QXWAIT_TOENE.WAV";
  if (!Qxfile(datei) && QxStrfile(tonfolgeWav(), datei, false) != 0) return 0;
  abspielen(datei);
  return 0;
}

}  // namespace qx::monitor

QX_FUNCTION(QxWait_Player) { return qx::Value(qx::monitor::QxWait_Player(args[0])); }
