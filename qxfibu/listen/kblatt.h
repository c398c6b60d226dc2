// The account sheet: the computation of one company (ListeKBlatt_Ermitteln)
// over the period register, the rows one account contributes in one period
// (ListeKBlatt_PeriodenWerte) and the print run (ListeKBlatt_Druck) with its
// filter, order and print hook.  The run's privates (cVPeriode, cBPeriode as
// YYYYMM, cKTOArt, cKTOVon, cKTOBis, cKBlattNr, cFwKode, nFwKurs, nFwEinheit,
// tfUStID) and the work tables ZWIWERTE, neukto and EWAHL are read by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx::fibu::listen {

// The EC acquisition tax of an amount at a rate in percent, rounded half
// away from zero to the cent on the decimal values (10.50 at 19 % is 2.00).
double kblattEuSteuer(double betrag, double satzProzent);

// An amount of the sheet.  Home amounts when cFwKode is blank or the home
// currency; for an account kept in cFwKode its stored foreign amount; any
// other account's home amount converted at the run's rate (umgerechnet set).
struct KBlattWaehrung {
  bool fremd = false;       // a foreign sheet currency
  std::string kode;         // cFwKode, 3 characters
  double kurs = 0, einheit = 1;
  double betrag(const std::string& kontoFw, double heim, double fw, bool* umgerechnet = nullptr) const;
};
KBlattWaehrung kblattWaehrung();

// What a run met that it could not list: periods whose tables did not open
// and posting lines whose journal record is missing, blank or another's.
// Reset by the print run, told once at its end.
struct KBlattProtokoll {
  std::vector<std::string> perioden;
  long long zeilen = 0;
  std::vector<std::string> zeilenOrte;  // "FIRMA 2024/03" per period with such lines
  std::vector<std::string> firmen;      // companies whose tables did not open
  void leeren() { *this = {}; }
  std::string meldung() const;
};
KBlattProtokoll& kblattProtokoll();

// The print run's own finding of ZWIWERTE's rows while the computation
// appends them: the opening row (key "konto.") and the merged row of a
// voucher date (the full key) are kept here by key and first record, so
// ZWIWERTE gets its index "kontonr+datum+periode" built once after the
// appends instead of updated on each.  Off (the area's own seek) when the
// computation runs on its own.  A call of another variant than the run's
// builds the index at once and goes on with seeks, so the rows found are
// the same either way.
struct KBlattSuche {
  bool aktiv = false;
  bool verdichtet = false;     // the run's variant is the merged one
  std::string indexDatei;      // the file the index is built into
  std::map<std::string, std::uint32_t> eroeffnung;           // keys whose date begins with "."
  std::unordered_map<std::string, std::uint32_t> voll;       // every key (merged variant only)
  void starten(const std::string& datei, bool verdichtetLauf);
  // Builds ZWIWERTE's index now and ends the run's own finding.
  void indexBauen();
  void beenden() { *this = {}; }
};
KBlattSuche& kblattSuche();
// Test switch (also QX_KBLATT_OHNE_SUCHE=1 in the environment, for a
// test's qxeval): the print run keeps ZWIWERTE's index up to date on every
// append (the plain path) instead of using KBlattSuche.
void setKBlattOhneSuche(bool ohne);
bool kblattOhneSuche();

// One company's rows into ZWIWERTE and its accounts into neukto.  Result 0.
int ListeKBlatt_Ermitteln(const std::string& cName, const std::string& cDir);
// The rows of the account on which ZWIKTO stands in the period cPeriode:
// 1 when the account has no posting line there, else 0.
int ListeKBlatt_PeriodenWerte();

// The print run of the key in nKBlattWahl for the variant cKBlattNr.
int ListeKBlatt_Druck();
// Drops the accounts all of whose rows are zero (cBeBucht "J").  Result 0.
int ListeKBlatt_Filter();
// The filter, handing every record of ZWIWERTE's table file to satz (its
// number and bytes, in record order, deleted ones too) as its first pass
// reads them.  True when satz was given every record of the table as it
// stands afterwards (no row was deleted), so the caller need not read them
// again; false when the filter did not run, took the area's steps (a
// server table, an area filter) or deleted rows.
bool kblattFilter(const std::function<void(std::uint32_t, const char*)>& satz);

}  // namespace qx::fibu::listen
