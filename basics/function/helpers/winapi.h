// Services of the desktop system: computer and user name, screen metrics,
// opening a file with its associated program, volume information and sound.
//
// On this platform: the names come from the system, the screen is the fixed
// 96-dpi desktop of the headless GUI (1024 x 800) until a GUI layer gives its
// own, a file opens with the desktop's opener (xdg-open) started with an
// argument vector, volume information comes from the mounted file system and
// sound plays through a command-line player when one is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"
#include "platform/os/process.h"

namespace qx {

// Elements of the public XP_ComputerInfo, filled on the first call.
std::string QxGetComputername();
std::string QxGetWinUsername();
// "h" (any case) gives the width in pixels, anything else the height.
int get_WinScreenResolution(std::string_view axis);
int get_WinFontSize();  // pixels per inch

// Brings a window to the foreground; 0 when it was not (no window system here).
int QxWinToFront(std::int64_t windowHandle);

// Opens a file, folder or address with its associated program: 1 when the
// name is empty (nothing started), 0 when the opener was started, -1 when
// the request was refused (missing file, unknown verb, no opener).
int QxFileCall(const lang::Value& file, const lang::Value& owner = {}, const lang::Value& show = {},
               const lang::Value& verb = {});

// {root as passed, volume name buffer, serial number, maximum name length,
// file-system name buffer}; the empty array when the root cannot be asked.
lang::Value QxGetVolumeInfo(std::string_view root);

// Plays a wave file in the background: 0 when playback started, -1 when the
// file is missing or no player could be started.
int QxWavPlayer(std::string_view file, const lang::Value& seconds = {});

// Diagnostic probes of outside libraries that this platform does not have.
int QxPDFView();
std::string QxMemInfo();

namespace detail {
// Starts a program with an argument vector (no shell), waiting for its end
// when asked; tests replace it.  nullptr restores the default.
using ProgramStarter =
    std::function<os::ProcessResult(const std::string& program, const std::vector<std::string>& args, bool wait)>;
void setProgramStarter(ProgramStarter starter);
os::ProcessResult startProgram(const std::string& program, const std::vector<std::string>& args, bool wait);
}  // namespace detail

}  // namespace qx
