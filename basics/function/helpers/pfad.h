// Path helpers: trailing backslash, folder creation level by level, file
// name and extension, the notices that name a file.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Upper case of a path text (code page 1252).
std::string upperPath(std::string_view path);

// The path right-trimmed with one trailing backslash; "" for an empty path.
// A Linux folder ("/srv/datev") is given its Windows form first, so every
// folder setting may be typed the Linux way (os::folderText).
std::string PruefBackSlash(std::string_view path);
// A folder setting as its form shows it: a Linux folder as it was typed
// (trailing blanks removed), any other through PruefBackSlash.  The run
// joins names to PruefBackSlash of the setting.
std::string ordnerImFeld(std::string_view path);
// Creates the folders of a drive or network path level by level; returns the
// argument unchanged.
std::string QxDirMake(std::string_view path);
// Splits the name at its last dot; true when the extension (dot included,
// upper-cased) is in the comma list.
bool ifExtension(std::string_view name, std::string_view list, std::string& extension, std::string& baseName);

// The notices every run words alike about a file it makes, the file named
// as the clerk finds it on this machine (os::shownPath: the Linux path of
// "R:\QX5\...", a text that names no file as given); the path the run
// opens stays the system's own.
// "Datei <pfad> kann nicht angelegt werden !"
std::string dateiNichtAngelegt(std::string_view pfad);
// "Datei <pfad> erstellt !"
std::string dateiErstellt(std::string_view pfad);
// "Datei <pfad> ist in Benutzung !"
std::string dateiInBenutzung(std::string_view pfad);
// "Datei <pfad> nicht vorhanden !"
std::string dateiNichtVorhanden(std::string_view pfad);
// "Verzeichnis <pfad> nicht benutzbar !"
std::string verzeichnisNichtBenutzbar(std::string_view pfad);

}  // namespace qx
