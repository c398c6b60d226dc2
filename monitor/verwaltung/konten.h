// The mail accounts of the monitor (QxMKonten.DBI, one section per
// account) and their editor: the list, the edit form and its advanced
// form.  The texts below are the editor's forms of the stored values.
#pragma once

#include <string>

namespace qx::monitor::konten {

// The size as the editor shows it: whole megabytes as "<n> MB", else whole
// kilobytes as "<n> KB", else "50 MB"; nothing stored (0) shows "0 MB".
std::string groesseText(double bytes);
// The bytes of an entered size: the number at the start of the text before
// its last two characters, times 1000, times 1000 again for "MB".
double groesseBytes(const std::string& text);
// True when the text (trailing blanks removed) ends with the unit MB or KB.
bool groesseMitEinheit(const std::string& text);

// The stored form of a password: "..\" + its conversion; "" for none.
std::string passwortSpeichern(const std::string& klar);
// The password field's text of a stored value: the marker "..\" converted
// back, any other value as it stands.
std::string passwortAnzeigen(const std::string& gespeichert);

}  // namespace qx::monitor::konten
