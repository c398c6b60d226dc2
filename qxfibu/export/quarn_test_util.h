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

// The balance of each Quarn booking (by LFDNR): "ok <n>" when debit equals
// credit in every one, else the first that does not.
inline const char* kQuarnSaldo = R"PY(
import sys
from decimal import Decimal
from dbfread import DBF
b = {}
for r in DBF(sys.argv[1], encoding='cp850'):
    s = b.setdefault(r['LFDNR'], [Decimal(0), Decimal(0)])
    s[0 if r['SH'] == 'S' else 1] += Decimal(str(r['BETRAG']))
for k, (soll, haben) in sorted(b.items()):
    if soll != haben:
        raise SystemExit('booking %s: S %s H %s' % (k, soll, haben))
print('ok %d' % len(b))
)PY";

class QuarnDemo : public DefinitionDemo {
 protected:
  // The reader's answer for a table (relative to the company folder).
  std::string lies(const std::string& datei, const std::vector<std::string>& felder = {}) {
    return liesDatei(firma(datei), felder);
  }
  // The same for a table anywhere (a full path).
  std::string liesDatei(const std::string& pfad, const std::vector<std::string>& felder = {}) {
    const std::filesystem::path skript = path("quarnleser.py");
    if (!std::filesystem::exists(skript)) os::test::writeFile(skript.string(), kQuarnLeser);
    std::string befehl = "/usr/bin/python3 '" + skript.string() + "' '" + pfad + "'";
    for (const std::string& f : felder) befehl += " '" + f + "'";
    std::string out = os::test::shellOutput(befehl + " 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  // The balance reader's answer for an export table of bookings.
  std::string saldoVon(const std::string& datei) {
    const std::filesystem::path skript = path("quarnsaldo.py");
    if (!std::filesystem::exists(skript)) os::test::writeFile(skript.string(), kQuarnSaldo);
    std::string out = os::test::shellOutput("/usr/bin/python3 '" + skript.string() + "' '" + firma(datei) + "' 2>&1");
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
