// The VAT advance return (menu code "L/6"): the variant form and the
// settings (uva.cpp), the computation over the period journals into
// ZWIWERTE and the position totals aUVA (uva_erm.cpp), and the print and
// spreadsheet run (uva_druck.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

// The installation's base folder from the program folder: upper case,
// every "\PROG" removed, cut before a "__" (then ending in "\").
std::string uvaOhnePROG(const std::string& exeVerzeichnis);
// The program folder's directory (cQXExeVerzeichniss; cQXExeVerzeichnis
// where a program holds it under that name).
std::string uvaProgrammVerzeichnis();

// The default EU tables of the settings (rows {label, base, rate, counter}).
lang::Value uvaEuDatenStandard();
lang::Value uvaEuKrediDatenStandard();

// One group of the position totals: the ZWIWERTE rows of one position,
// tax key and direct flag.  vorsteuer marks a key on deductible input tax
// (kind "V" with a rate of its own): its booked tax is kept.
struct UvaGruppe {
  std::string pos, schl, direkt;
  double betrag = 0, steuer = 0, prozNeu = 0;
  bool vorsteuer = false;
};

// The position totals: 100 elements {base, tax}.  Output tax of a key is
// recomputed (unless steuerNeu is false) from the position's base per rate,
// cut to whole euros once (not when uvaA); input tax keeps the booked tax.
std::vector<std::pair<double, double>> uvaSummen(const std::vector<UvaGruppe>& gruppen, bool steuerNeu, bool uvaA);
// The counter positions' tax from one EU table.  A base position named a
// second time in the table is skipped and reported in fehler.
void uvaEuRundung(std::vector<std::pair<double, double>>& aUVA, const lang::Value& tabelle, double faktor,
                  std::vector<std::string>* fehler = nullptr);
// The moves between positions the form's layout needs (none with "UVA=A").
void uvaUmbuchen(std::vector<std::pair<double, double>>& aUVA, const std::string& vPeriode);

// The period codes of a range YYYYMM..YYYYMM; zulaessig is false when the
// range is no single month, calendar quarter or calendar year.
struct UvaKodes {
  std::string jahr, monat, quartal;
  bool zulaessig = false;
};
UvaKodes uvaPeriodenKodes(const std::string& vPeriode, const std::string& bPeriode);

// What the computation found that makes the return unfit for filing
// (unreadable periods, unknown tax keys, EU tables naming a position twice,
// self-assessed positions without an EU row).  Cleared by uvaFehlerNeu.
std::vector<std::string>& uvaFehler();
void uvaFehlerNeu();
// True when a period of the range could not be read (the run stops).
bool uvaPeriodeFehlt();

// ZWIWERTE's layout and index.
lang::Value uvaStruktur();
extern const char* const kUvaIndex;

// The run's position totals from the open ZWIWERTE, the EU counter
// positions and the moves (steps of a print), into the private aUVA.
void uvaPositionen();

int ListeUVA_Druck();

}  // namespace qx::fibu::listen
