// Special folders of the desktop by their folder identifier.
//
// On this platform the user's XDG folders stand in for the Windows special
// folders that have a counterpart (desktop, documents, music, pictures,
// videos, templates, application data, local application data, cache,
// profile, fonts, autostart); they come back as Windows path texts.  Every
// other identifier has no counterpart and gives no path (nil).
#pragma once

#include <optional>
#include <string>

namespace qx {

// The folder's full path, or nullopt when there is none; with create a
// missing folder is created on the way (nullopt when that fails).
std::optional<std::string> QxWindowsOrdnerGet(int folderId = 0, bool create = true);

}  // namespace qx
