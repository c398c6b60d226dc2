// What the lists' demo writers (the *demo.cpp files of listen, mahnung, ust
// and bilanz) share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

// A third button, Firmen (F7, the company chooser in mode 2), beside the
// Speichern and Abbruch in that row of an entry mask (the row after the
// fields' and a blank one in a mask of definition::eingabe).
void firmenKnopf(const std::string& name, int zeile);

// The menu mask of a list's progress window: the running step's text and
// one bar.
void fortschrittMaske(const std::string& name);

// The selection mask of a period list: the fields one a row, below them the
// caption and the display list of the companies chosen for a consolidated
// run ("FI KONSOL " + suffix, drawn into the mask by the company chooser in
// mode 0 when the first field is entered, reloaded when a company is
// marked), then Speichern, Abbruch and Firmen.  The mask tables are open
// (DEFMENU, DEFEMASK).
void periodenMaske(const std::string& name, const std::string& titel,
                   const std::vector<std::pair<std::string, definition::E>>& f, const std::string& suffix);

}  // namespace qx::fibu::listen
