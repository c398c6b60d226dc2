// The balance-sheet tests' fixture: the demo's two companies with period
// totals, layouts and chart additions of the test's own, the run from the
// layout catalogue by the scripted driver, and the intermediate tables read
// back by an independent reader (python3-dbfread).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen::test {

inline std::string zahlText(double d) {
  std::ostringstream o;
  o.precision(2);
  o << std::fixed << d;
  return o.str();
}

class BilanzDemo : public fibu::firma::test::FirmaDemo {
 public:
  // Empties a period's totals (so demo bookings do not count here).
  static std::string leereSummen(const std::string& firma, const std::string& periode) {
    return "cDirPeriode := 'R:\\QX5\\" + firma + "\\" + periode + "\\', opendbf('QXKTOSUM', 'Z', '', .T., '', .F.), "
           "Z->(__DBZAP()), closedbf('Z')";
  }
  // The company's register without its periods before `ab` (the demo's
  // FIRMA2 registers 2024/12 and 2024/13 before 2025/01).
  static std::string periodenVor(const std::string& firma, const std::string& ab) {
    return "opendbf('QXINFO', 'I2', '', .T., 'R:\\QX5\\" + firma + "\\'), I2->(DBEVAL({|| IF(I2->ART == 'P0' .AND. "
           "LEFT(I2->KEY1, 6) < '" + ab + "', (I2->(RLOCK()), I2->ART := '', I2->KEY1 := '', I2->(DBUNLOCK())), nil)})), "
           "closedbf('I2')";
  }
  // A totals row: opening balance, debits, credits.
  static std::string summe(const std::string& firma, const std::string& periode, const std::string& konto, double e,
                           double s, double h) {
    return "cDirPeriode := 'R:\\QX5\\" + firma + "\\" + periode + "\\', opendbf('QXKTOSUM', 'T'), T->(DBAPPEND()), " +
           "T->KONTONR := '" + konto + "', T->E_SALDO := " + zahlText(e) + ", T->SOLL := " + zahlText(s) +
           ", T->HABEN := " + zahlText(h) + ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
  }
  // An account of the current company's chart.
  static std::string konto(const std::string& art, const std::string& nr, const std::string& bez,
                           const std::string& bg, const std::string& zuordnung = " ") {
    return "KTO->(DBAPPEND()), KTO->ART := '" + art + "', KTO->KONTONR := '" + nr + "', KTO->KONTOBEZ := '" + bez +
           "', KTO->B_G := '" + bg + "', KTO->ZUORDNUNG := '" + zuordnung + "', KTO->(DBUNLOCK())";
  }
  static std::string layout(const std::string& key, const std::string& name, const std::string& text4) {
    return "INFO->(DBAPPEND()), INFO->ART := 'BZ', INFO->KEY1 := '" + key + "', INFO->TEXT1 := '" + name +
           "', INFO->TEXT4 := '" + text4 + "', INFO->(DBUNLOCK())";
  }
  static std::string position(const std::string& artNr, const std::string& pos, const std::string& text,
                              const std::string& sum, const std::string& passiv = "", const std::string& druck = "") {
    return "IF(SELECT('BZ_POS') == 0, opendbf('QXBZPOS'), nil), BZ_POS->(DBAPPEND()), BZ_POS->ART := '" +
           artNr.substr(0, 1) + "', BZ_POS->NR := '" + artNr.substr(1, 1) + "', BZ_POS->POSITION := '" + pos +
           "', BZ_POS->TEXT := '" + text + "', BZ_POS->SUMSTELLE := '" + sum + "', BZ_POS->PASSIVPOS := '" + passiv +
           "', BZ_POS->DRUCKART := '" + druck + "', BZ_POS->(DBUNLOCK())";
  }
  static std::string zuordnung(const std::string& konto, const std::string& artNr, const std::string& pos) {
    return "IF(SELECT('BZ_KTO') == 0, opendbf('QXBZKTO'), nil), BZ_KTO->(DBAPPEND()), BZ_KTO->KONTONR := '" + konto +
           "', BZ_KTO->ART := '" + artNr.substr(0, 1) + "', BZ_KTO->NR := '" + artNr.substr(1, 1) +
           "', BZ_KTO->POSITION := '" + pos + "', BZ_KTO->(DBUNLOCK())";
  }
  // The selection memory with the two columns' ranges and kinds.
  static std::string gedaechtnis(const std::vector<std::pair<std::string, std::string>>& werte) {
    std::string t = "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10)";
    for (const auto& [k, v] : werte) t += " + '" + k + " = \"" + v + "\"' + CHR(13) + CHR(10)";
    return t + "), 'QXLISTEBZ.DBI')";
  }

 protected:

  // The records of an intermediate table in the temp folder, one line each:
  // the named fields separated by "|", numbers with two decimals.
  std::vector<std::string> tabelle(const std::string& datei, const std::vector<std::string>& felder) {
    std::string skript =
        "import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1], encoding='cp850'):\n"
        "    z = []\n";
    for (const auto& f : felder)
      skript += "    v = r['" + f + "']\n    z.append('%.2f' % v if isinstance(v, (int, float)) else str(v).rstrip())\n";
    skript += "    print('|'.join(z))\n";
    os::test::writeFile(path("lies.py").string(), skript);
    std::string out;
    os::test::runProgram({"/usr/bin/python3", path("lies.py").string(), path("QX5/TEMP/" + datei).string()}, out,
                         false);
    std::vector<std::string> r;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
  }
  std::vector<std::string> positionen() {
    return tabelle("BZ_POS.DBF", {"ART", "NR", "POSITION", "SUMSTELLE", "WERT1", "WERT2"});
  }
  std::vector<std::string> werte() {
    return tabelle("BZ_WERTE.DBF", {"KONTONR", "ART", "B_G", "ZUORDNUNG", "POSITION", "BETRAG_1", "BETRAG_2"});
  }
  std::string pdf(const std::string& datei) {
    return os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/" + datei).string() + "' - 2>&1");
  }
  static bool hat(const std::vector<std::string>& l, const std::string& z) {
    for (const auto& s : l)
      if (s == z) return true;
    return false;
  }
  static std::string alle(const std::vector<std::string>& l) {
    std::string t;
    for (const auto& s : l) t += s + "\n";
    return t;
  }
};

}  // namespace qx::fibu::listen::test
