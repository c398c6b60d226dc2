// The dunning (menu code "L/4"): QxMahnung loads the company's settings
// QxMahnung.DBI into privates, makes sure dunning languages exist, finds the
// highest defined level, prepares the work table QXAKTMA (alias mahn, held
// exclusively) and runs the dunning form QxFib_Mahn.MSK, whose buttons call
// the proposal run MAHN_ERM and the later steps by name.
//
// The item rules of an open item on the work area RECH read the privates of
// the running dunning; the run reads them once into MahnWerte.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "platform/table/workarea.h"

namespace qx::fibu::listen {

int QxMahnung();
int MAHN_ERM();
// The proposal run after its selection mask: both passes, the final
// selection and the order; 10.
int mahnVorschlaege();
int Mahn_wahl(long long element, long long key);
void Mahn_DruckEinzel(const std::string& flag);
int Mahn_NachPos();
int Mahn_buch();
// The recording after the clerk's "JA": the kept positions of the printed
// notices raised, the addresses dated, both work tables emptied; 6.
int mahnBuchen();
int Mahn_excel();

// The list of the positions printed on paper (QXAKTMAP beside the work
// table, alias mahnpos): account, record number, kind and number of each
// item a notice showed.
table::Structure mahnPosStruktur();

// The settings and selections the item rules need, read from the privates.
struct MahnWerte {
  std::string bisFrist;      // cut-off date YYYYMMDD
  int maxStufe = 0;          // highest defined level
  int keinMahnstop = 0;      // escalation cap (0: none)
  std::string zinsen;        // "J": interest
  std::string gutKeineZinsen;
  std::string abStufeZinsen; // first character, or "" for none
  double zinsSatz = 0, jahrTage = 365;
  int monateVerjaehrung = 0;
  std::int32_t arbeitsdatum = 0;  // cp_datum as day number
  std::int32_t heute = 0;         // the system date
  std::map<std::string, bool> bankEinzug;  // direct-debit answers per code
  static MahnWerte lesen();
  bool istBankEinzug(const std::string& zkode);
};

// The item rules on the current record of the open items.
std::string Mahn_Frist(table::WorkArea& rech);
// The level the item reaches in this run (0: not dunned now).  An item with
// no open amount is not dunned; the cap of KEIN-MAHNSTOP applies to the
// item's own level.
int mahnAktStufe(table::WorkArea& rech, MahnWerte& w);
double mahnZinsen(table::WorkArea& rech, MahnWerte& w);
bool mahnVerjaehrt(table::WorkArea& rech, const MahnWerte& w);

// A date moved by whole calendar months; a day beyond the target month's
// end becomes its last day.
std::int32_t plusMonate(std::int32_t julian, int monate);

// The level records ART "MF": minimum amount, fee and days per level 0-9
// (a missing record counts 0 in each).
struct MahnStufe {
  bool da = false;
  double minimum = 0, gebuehr = 0;
  int tage = 0;
};
std::array<MahnStufe, 10> mahnStufen();

// The company folder (drive + folder, ending in a backslash).
std::string firmenOrdner();

// ---- shared by the item lists (open items, invoices, ageing, dunning) ----

// A function of another part by name; when no part of the program
// registers it, says "Funktion <name> nicht vorhanden !" and gives NIL.
lang::Value listenTeil(const std::string& name, std::initializer_list<lang::Value> args);
// The list currency's rate at the working date: FwrErmKurs run (when it is
// there) with the current area kept; true when the list may go on, false
// (the clerk told) when a foreign currency cFwKode has no rate.
bool listenKursDa();

}  // namespace qx::fibu::listen
