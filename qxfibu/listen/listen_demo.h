// What the lists' demo writers (the *demo.cpp files of listen, mahnung, ust
// and bilanz) share.
#pragma once

#include <string>

namespace qx::fibu::listen {

// A third button, Firmen (F7, the company chooser in mode 2), beside the
// Speichern and Abbruch in that row of an entry mask (the row after the
// fields' and a blank one in a mask of definition::eingabe).
void firmenKnopf(const std::string& name, int zeile);

}  // namespace qx::fibu::listen
