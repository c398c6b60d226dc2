// The Quarn transfer's tests on the demo company through qxeval: the
// export tables and their .KENN companions read back by python3-dbfread
// (code page 850), the log and the settings file as text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {

// dbf FILE [FIELD...]: the record count, then per record the fields named
// (all when none), "|"-joined, one line each; a companion ".KENN" is read
// the same way (dbfread takes any name).
inline const char* kQuarnLeser = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')
felder = sys.argv[2:] or t.field_names
zeilen = list(t)
print(len(zeilen))
for r in zeilen:
    print('|'.join(str(r[f]).rstrip() if r[f] is not None else '' for f in felder))
)PY";

class QuarnDemo : public DefinitionDemo {
 protected:
  // The reader's answer for a table (relative to the company folder).
  std::string lies(const std::string& datei, const std::vector<std::string>& felder = {}) {
    const std::filesystem::path skript = path("quarnleser.py");
    if (!std::filesystem::exists(skript)) os::test::writeFile(skript.string(), kQuarnLeser);
    std::string befehl = "/usr/bin/python3 '" + skript.string() + "' '" + firma(datei) + "'";
    for (const std::string& f : felder) befehl += " '" + f + "'";
    std::string out = os::test::shellOutput(befehl + " 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  std::string firma(const std::string& rel) const { return path("QX5/FIRMA1/" + rel).string(); }
  std::string text(const std::string& rel) const {
    return std::filesystem::exists(firma(rel)) ? os::test::readFile(firma(rel)) : std::string();
  }
  bool da(const std::string& rel) const { return std::filesystem::exists(firma(rel)); }
};

}  // namespace qx::fibu::test
