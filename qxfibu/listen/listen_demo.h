// What the lists' demo writers (listen/*demo.cpp) share.
#pragma once

#include <string>

namespace qx::fibu::listen {

// A third button, Firmen (F7, the company chooser in mode 2), beside the
// Speichern and Abbruch of an entry mask made by definition::eingabe with
// that many fields.
void firmenKnopf(const std::string& name, int felder);

}  // namespace qx::fibu::listen
