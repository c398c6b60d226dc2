// Images of shop articles and groups: a large image (bildname), a small
// one (thumbnail) and a technical drawing (zeichname), each a file name in
// the folder (or one of the folders) of its kind, [VERZEICHNIS] BILD GROSS,
// BILD KLEIN, TECHZEICH of QXI_SHOP.INI; further images are records of
// QXI_BLD (owner's kennung, file name).
//
// A file name taken from outside (a link file, the file dialog) is used
// only as its base name after the last "\" or "/"; "." and ".." and an
// empty name are refused, so a name never leads out of the image folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx::shop {

// The base name of a path, or nullopt for an empty name, "." or "..".
std::optional<std::string> safeBaseName(std::string_view path);

// "" when cDatei is empty or lies in a folder of the kind cKey, else
// "Datei nicht vorhanden !"; cVerzeichnis receives the folder tried last.
std::string is_scandir(std::string_view cDatei, std::string_view cKey, std::string& cVerzeichnis);
// The status of image field nArt (1-3 article, 4-6 group).
std::string is_pruefBild(int nArt);
// Chooses an image file for field nArt (1-3 article, 4-6 group: large,
// drawing, small): 3 when a file was taken, else 0.
int is_Art_Bild(int nArt);
// The images form's keys: F1 add from the merchandise images, F5 delete,
// F7 the outside function nr_cartnr.
int nr_iartbild(int nKey);

inline constexpr std::string_view kDateiFehlt = "Datei nicht vorhanden !";

}  // namespace qx::shop
