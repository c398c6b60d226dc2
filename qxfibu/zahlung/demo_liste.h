// The columns of a classic search list the payment demos write: for each
// column its heading ("T") and its value ("P") record at the next column
// position, two characters apart.
#pragma once

#include <string>
#include <vector>

#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::definition {

inline void listenSpalten(std::vector<M>& l, const std::vector<Spalte>& spalten) {
  int y = 0, n = 1;
  for (const Spalte& c : spalten) {
    l.push_back({"T", pos3(n), "\"" + c.kopf + "\"", 0, 1, y, "", "", 0});
    l.push_back({"P", pos3(n), c.ausdruck, c.breite, 0, y, "", "", 0});
    y += c.breite + 2;
    ++n;
  }
}

}  // namespace qx::fibu::definition
