// The cost accounting's evaluations: the cost-allocation sheet of the
// definition the list "FI KLR BAB" stands on (Bab_Excel, its companies
// BAB_Ermitteln, its spreadsheet BAB_excel_aufruf) and the reports of the
// menu codes "Y/B", "Y/C" and "Y/D" (berichte.cpp).  Every function is
// registered by its name.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qx::table {
class WorkArea;
}
namespace qx::lang {
class Value;
}

namespace qx::fibu::kosten {

// The first n characters of s (all of s when shorter).
inline std::string links(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

// What an evaluation does with one record of a journal.
using JournalZeile = std::function<void(table::WorkArea&)>;
// The journals of the registered periods up to bP, from the register record
// the period register (ZWIINFO, kind P0, order 1) stands on: for each period
// vorPeriode(periode) runs, cPeriode and cDirPeriode (lw + the register's
// folder) are set, and its journal QXBUCH and then, where the period has
// one, its cost journal QXK_BU (cKLRDirPeriode set) are opened in turn
// under ZWIBUCH, in record order.  zeile(area, klr) gives the handler of
// each record of that journal (an empty one passes them over); the progress
// bar shows text(periode, " wird bearbeitet. ") and text(periode, " KLR
// wird bearbeitet. ").  nachPeriode runs after each period.  REQUIRES: the
// caller's privates cPeriode and cDirPeriode.
void periodenJournale(table::WorkArea& info, const std::string& bP, const std::string& lw,
                      const std::function<std::string(const std::string&, const char*)>& text,
                      const std::function<JournalZeile(table::WorkArea&, bool klr)>& zeile,
                      const std::function<void(const std::string&)>& vorPeriode,
                      const std::function<void()>& nachPeriode);
// The journals of the periods cVPeriode to cBPeriode of the company whose
// period register is open as ZWIINFO, read by periodenJournale from the
// register's first period record on, the progress naming the company
// (firmaName " Periode 2024/03 wird bearbeitet. "); the privates cPeriode
// and cDirPeriode live for the reading.  False, reading nothing, when
// ZWIINFO is not open.
bool firmenJournale(const std::string& firmaName, const std::function<JournalZeile(table::WorkArea&, bool klr)>& zeile,
                    const std::function<void(const std::string&)>& vorPeriode,
                    const std::function<void()>& nachPeriode);
// ermitteln(name, folder) for each company of the consolidation
// aKonsoldiert (FIRMA standing on its record) or, without one, for the
// current company (its name from SYSDAT, the folder "").
void jedeFirma(const lang::Value& aKonsoldiert,
               const std::function<void(const std::string& name, const std::string& ordner)>& ermitteln);

// A run's pointer that the functions called by name find (the run of a
// report or sheet), set for the scope and given back after it.
template <class L>
class LaufAn {
 public:
  LaufAn(L*& ziel, L* lauf) : ziel_(ziel), alt_(ziel) { ziel_ = lauf; }
  ~LaufAn() { ziel_ = alt_; }
  LaufAn(const LaufAn&) = delete;
  LaufAn& operator=(const LaufAn&) = delete;

 private:
  L*& ziel_;
  L* alt_;
};

// While a company's journals are read, the run collects the cells' amounts
// (its sammeln and offen); whatever ends the reading, the collection ends
// with it and what was not written is dropped.
template <class L>
class Sammeln {
 public:
  explicit Sammeln(L& lauf) : l_(lauf) { l_.sammeln = true; }
  ~Sammeln() {
    l_.sammeln = false;
    l_.offen.clear();
  }
  Sammeln(const Sammeln&) = delete;
  Sammeln& operator=(const Sammeln&) = delete;

 private:
  L& l_;
};

// The allocation keys of a cost centre: its record "KO" in the period
// register marked "Aufteil..." in TEXT2, then its records "K1" in order,
// each a receiving cost centre (KEY2, trimmed) with its percentage (the
// first five characters of TEXT1).  Empty when the centre is not marked,
// has no keys or ZWIINFO (the register, order 1) is not open.
struct Aufteilung {
  std::vector<std::string> ziele;
  std::vector<double> prozente;
};
Aufteilung aufteilungLesen(const std::string& kst);

// The company's tables of an evaluation, each (catalogue name, alias)
// closed and opened again shared from the company folder dir; true when
// the period register ZWIINFO is among them and open.
using Tabellen = std::vector<std::pair<const char*, const char*>>;
bool firmenTabellenOeffnen(const Tabellen& tabellen, const std::string& dir);

// The dialect's "<" and ">" of texts over the right-hand text's length: a
// trimmed upper bound acts as a prefix.
inline int vergleich(const std::string& a, const std::string& b) { return links(a, b.size()).compare(b); }

// The selection mask "FI KLR BAB EXC", the definition's checks, ZWIWERTE
// filled for the current company or each chosen one, the spreadsheet; 0.
// REQUIRES: BABKOPF on the definition, BABPOS open.
int Bab_Excel();
// One company into ZWIWERTE (an empty folder: the current company); 0.
int BAB_Ermitteln(const std::string& cName, const std::string& cOrdner);
// One side of a journal line (nurEintrag: without the checks, straight
// into the row and column): 1 when it is left out.
int BAB_Seite(const std::string& art, const std::string& ktr, const std::string& kst, double vz, double betrag,
              bool nurEintrag);
// The message of a work table the temp folder cannot take: the temp
// folder and the table's name as the table routine left it.
std::string nichtBenutzbar(const std::string& datei);
// The data file and command script of QXEXCEL_KLR_BAB.INI from ZWIWERTE
// and aAlleKoStellen, handed to QxRunFibuExcel; 0.
int BAB_excel_aufruf();

}  // namespace qx::fibu::kosten
