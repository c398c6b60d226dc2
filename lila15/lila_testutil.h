// What the tests of this library share: the preview window they install,
// which reads the preview's PDF back with pdftotext.
#pragma once

#include <string>

#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx::lila::test {

struct Vorschau {
  static inline std::string gezeigt;  // the last preview's text
  static inline int anzahl = 0;       // previews shown
  static void zeigen(const std::string& pdf, const std::string&) {
    ++anzahl;
    gezeigt = os::test::shellOutput("pdftotext -layout '" + os::toNativePath(pdf).path + "' - 2>&1");
  }
  static void leeren() {
    gezeigt.clear();
    anzahl = 0;
  }
};

}  // namespace qx::lila::test
