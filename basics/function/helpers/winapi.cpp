#include "basics/function/helpers/winapi.h"


#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/codepage.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/os/system.h"

namespace qx {

using lang::Value;

namespace {

constexpr const char* kInfo = "XP_ComputerInfo";

std::string clean(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\0') out += c;
  const std::size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return out.substr(b, out.find_last_not_of(' ') - b + 1);
}

std::string systemComputerName() { return clean(os::hostName()); }

std::string systemUserName() { return clean(os::userName()); }

// The record, filled when it does not exist yet or is no array.
Value computerInfo() {
  Value info;
  if (lang::tryGetVariable(kInfo, info) && info.isArray() && info.arr().items.size() >= 5) return info;
  info = Value::array({Value(""), Value(""), Value(1024), Value(800), Value(96)});
  lang::declarePublic(kInfo, info);
  auto& items = info.arr().items;
  items[0] = Value(systemComputerName());
  items[1] = Value(systemUserName());
  // The screen of a real backend gives its size and pixels per inch; the
  // headless desktop keeps 1024 x 800 and 96 as set above.
  gui::Backend& b = gui::backend();
  if (std::string_view(b.name()) != "headless") {
    int w = 0, h = 0;
    b.desktopSize(w, h);
    if (w > 0 && h > 0) items[2] = Value(w), items[3] = Value(h);
    if (b.pixelsPerInch() > 0) items[4] = Value(b.pixelsPerInch());
  }
  lang::setVariable(kInfo, info);
  return info;
}

Value infoElement(std::size_t i) { return computerInfo().arr().items[i]; }

bool isAddress(std::string_view s) {
  return s.find("://") != std::string_view::npos || s.rfind("mailto:", 0) == 0 || s.rfind("MAILTO:", 0) == 0;
}

using qx::textutil::trim;

detail::ProgramStarter& starter() {
  static detail::ProgramStarter s;
  return s;
}

// A buffer of 256 characters as the platform leaves it: the text, a NUL,
// then the blanks it was filled with.
std::string apiBuffer(const std::string& text) {
  std::string b = text.substr(0, 255);
  b += '\0';
  b.resize(256, ' ');
  return b;
}

std::string fileSystemName(long type) {
  switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case 0xEF53UL: return "EXT4";
    case 0x01021994UL: return "TMPFS";
    case 0x794C7630UL: return "OVERLAY";
    case 0x9123683EUL: return "BTRFS";
    case 0x58465342UL: return "XFS";
    case 0x6969UL: return "NFS";
    case 0xFF534D42UL: return "CIFS";
    case 0xFE534D42UL: return "SMB2";
    case 0x4D44UL: return "FAT";
    case 0x5346544EUL: return "NTFS";
    case 0x65735546UL: return "FUSE";
    case 0x2FC12FC1UL: return "ZFS";
    case 0x01021997UL: return "V9FS";
    default: return "UNKNOWN";
  }
}

}  // namespace

namespace detail {

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

os::ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args, bool wait) {
  if (starter()) return starter()(program, args, wait);
  return os::startProgram(program, args, wait);
}

}  // namespace detail

std::string QxGetComputername() {
  const Value v = infoElement(0);
  return v.isText() ? v.text() : std::string();
}

std::string QxGetWinUsername() {
  const Value v = infoElement(1);
  return v.isText() ? v.text() : std::string();
}

int get_WinScreenResolution(std::string_view axis) {
  const bool width = axis.size() == 1 && (axis[0] == 'h' || axis[0] == 'H');
  return static_cast<int>(infoElement(width ? 2 : 3).asInt());
}

int get_WinFontSize() { return static_cast<int>(infoElement(4).asInt()); }

int QxWinToFront(std::int64_t) { return 0; }

namespace {

// Waits for a program started without waiting, so its exit code is collected.
void playbackThread(pid_t pid) {
  if (pid > 0) os::waitProcess(pid);
}

}  // namespace

int QxFileCall(const Value& file, const Value&, const Value&, const Value& verb) {
  if (!file.isText()) return 1;
  const std::string target = trim(file.text());
  if (target.empty()) return 1;
  // The desktop's opener knows one action: open (for a folder: explore).
  if (verb.isText()) {
    const std::string v = os::toUpper(os::CodePage::Cp1252, trim(verb.text()));
    if (!v.empty() && v != "OPEN" && v != "EXPLORE") return -1;
  }
  std::string argument = target;
  if (!isAddress(target)) {
    const os::MappedPath native = os::toNativePath(target);
    if (!native || !os::exists(target)) return -1;
    argument = native.path;
  }
  const os::ProcessResult r = detail::startProgram("xdg-open", {argument}, false);
  if (!r.started) return -1;
  std::thread(playbackThread, r.pid).detach();  // collects the opener's exit code
  return 0;
}

Value QxGetVolumeInfo(std::string_view root) {
  Value result = Value::newArray();
  const std::optional<os::VolumeInfo> volume = os::volumeInfo(root);
  if (!volume) return result;
  auto& items = result.arr().items;
  items.emplace_back(std::string(root));
  items.emplace_back(apiBuffer(""));  // Linux file systems carry no label the system could ask here
  items.emplace_back(Value::integer(static_cast<std::int64_t>(volume->serial)));
  items.emplace_back(Value::integer(volume->maxNameLength));
  items.emplace_back(apiBuffer(fileSystemName(static_cast<long>(volume->type))));
  return result;
}

int QxWavPlayer(std::string_view file, const Value& seconds) {
  const std::string name(file);
  if (name.empty() || !os::exists(name) || os::isDirectory(name)) return -1;
  const os::MappedPath native = os::toNativePath(name);
  if (!native) return -1;
  // The player ends by itself when the sound is over, so the duration is
  // not needed to release anything.
  (void)seconds;
  const std::string& path = native.path;
  for (const char* player : {"paplay", "aplay", "pw-play"}) {
    const os::ProcessResult r = detail::startProgram(player, {path}, false);
    if (r.started) {
      std::thread(playbackThread, r.pid).detach();
      return 0;
    }
  }
  return -1;
}

int QxPDFView() { return 0; }

std::string QxMemInfo() { return {}; }

namespace {
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxGetComputername) { return Value(QxGetComputername()); }
QX_FUNCTION(QxGetWinUsername) { return Value(QxGetWinUsername()); }
QX_FUNCTION(get_WinScreenResolution) { return Value(get_WinScreenResolution(textOr(args[0]))); }
QX_FUNCTION(get_WinFontSize) { return Value(get_WinFontSize()); }
QX_FUNCTION(QxWinToFront) { return Value(QxWinToFront(args[0].isNumber() ? args[0].asInt() : 0)); }
QX_FUNCTION(QxFileCall) { return Value(QxFileCall(args[0], args[1], args[2], args[3])); }
QX_FUNCTION(QxGetVolumeInfo) { return QxGetVolumeInfo(textOr(args[0])); }
QX_FUNCTION(QxWavPlayer) { return Value(QxWavPlayer(textOr(args[0]), args[1])); }
// QxPlaySoundA(library handle, wave file, seconds): plays the file and waits
// until the player has ended.
QX_FUNCTION(QxPlaySoundA) {
  const os::MappedPath native = os::toNativePath(textOr(args[1]));
  if (!native) return Value();
  for (const char* player : {"paplay", "aplay", "pw-play"})
    if (detail::startProgram(player, {native.path}, true).started) break;
  return Value();
}
QX_FUNCTION(QxPDFView) { return Value(QxPDFView()); }
QX_FUNCTION(QxMemInfo) { return Value(QxMemInfo()); }

}  // namespace qx
