// What the tests of the asset register share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qx::fibu::test {

// M-001 ("    1") as a plain asset: the demo's partial addition of 2024 and
// its split over two cost centres taken off the asset (their records
// blanked), for the cases worked out on the asset's own schedule.  Run
// before the register's tables are opened.
inline constexpr const char* kM001Schlicht =
    "opendbf('QXAFATZUGANG', 'TZDEMO'), TZDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), TZDEMO->SNR := SPACE(5), "
    "DBUNLOCK()}, {|| SNR == '    1'})), closedbf('TZDEMO'), opendbf('QXAFAKST', 'KSDEMO'), "
    "KSDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), KSDEMO->SNR := SPACE(5), DBUNLOCK()}, {|| SNR == '    1'})), "
    "closedbf('KSDEMO'), ";

// The register's state and tables, as the register run opens them.
inline const std::string kRegisterWerte = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), .T.";

// A depreciation type of the code table.
inline std::string afaTyp(const std::string& code, const std::string& methode, const std::string& rund, const std::string& art,
                 const std::string& rest) {
  return "INFO->(DBAPPEND()), INFO->ART := 'AF', INFO->KEY1 := '" + code + "', INFO->KEY2 := '" + methode +
         "', INFO->TEXT := '" + rund + "', INFO->TEXT4 := '" + art + "', INFO->TEXT5 := '" + rest +
         "', INFO->(DBUNLOCK()), .T.";
}

// A new asset with its commercial valuation, its schedule built.
inline std::string afaAnlage(const std::string& snr, const std::string& zugang, const std::string& betrag, const std::string& art,
                   int jahre, const std::string& proz) {
  return "AFA->(DBAPPEND()), AFA->SNR := '" + snr + "', AFA->ZUGANG := '" + zugang + "', AFA->BETRAG := " + betrag +
         ", AFA->AFA_ART := '" + art + "', AFA->AFA_JAHRE := " + std::to_string(jahre) + ", AFA->AFA_PROZ := " + proz +
         ", AFA->(DBUNLOCK()), afa_werte('LOESCH_JJ NEU')";
}

// The reorganisation's trial (on folder tables and on the server): three
// assets with both valuations, their schedules built, then their costs
// changed, so that the reorganisation over both valuations rebuilds all.
inline const std::vector<std::string> kReorgAnlagen = {"  901", "  902", "  903"};
inline std::vector<std::string> reorgAnlegen() {
  std::vector<std::string> anlegen = {kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaTyp("TD", "D", "", "4", "0")};
  const char* daten[] = {"AFA->ZUGANG := '20200415', AFA->BETRAG := 12000, AFA->AFA_ART := 'TT', AFA->AFA_JAHRE := 10, "
                         "AFA->AFA_PROZ := 10, AFA->AFA_2ART := 'TD', AFA->AFA_2JAHRE := 4, AFA->AFA_2PROZ := 25",
                         "AFA->ZUGANG := '20210110', AFA->BETRAG := 5000, AFA->AFA_ART := 'TD', AFA->AFA_JAHRE := 5, "
                         "AFA->AFA_PROZ := 20, AFA->AFA_2ART := 'TT', AFA->AFA_2JAHRE := 5, AFA->AFA_2PROZ := 20",
                         "AFA->ZUGANG := '20190701', AFA->BETRAG := 800, AFA->AFA_ART := 'TT', AFA->AFA_JAHRE := 4, "
                         "AFA->AFA_PROZ := 25, AFA->AFA_2ART := 'TT', AFA->AFA_2JAHRE := 2, AFA->AFA_2PROZ := 50"};
  for (std::size_t i = 0; i < kReorgAnlagen.size(); ++i)
    anlegen.push_back("AFA->(DBAPPEND()), AFA->SNR := '" + kReorgAnlagen[i] + "', " + daten[i] +
                      ", AFA->(DBUNLOCK()), afa_werte('LOESCH_JJ NEU'), afa_werte('LOESCH_JJ NEU', 'S')");
  // (a schedule protected by hand is kept by the first run that meets its
  // mark, a killed one too, and rebuilt by the next: none is protected)
  anlegen.push_back("AFA->(DBSETORDER(0), DBEVAL({|| RLOCK(), AFA->AFA_SCHUTZ := ' ', AFA->AFA_2SCHUT := ' ', "
                    "DBUNLOCK()})), .T.");
  // the costs change; the schedules follow with the reorganisation
  anlegen.push_back("AFA->(DBSETORDER(3)), AEVAL({{'  901', 9000}, {'  902', 7500}, {'  903', 1000}}, {|a| "
                    "AFA->(DBSEEK(a[1], .F.)), AFA->(RLOCK()), AFA->BETRAG := a[2], AFA->(DBUNLOCK())}), .T.");
  return anlegen;
}
// The reorganisation confirmed; its last text 'fertig'.
inline std::vector<std::string> reorgLauf() {
  return {kRegisterWerte, "GuiTestScript({'J'}), STR(afa_reorg(), 1)", "'fertig'"};
}
// Both year tables: through the order each asset's schedule, and in record
// order every record that is not blank, with the table's length.
inline std::vector<std::string> reorgStand() {
  std::vector<std::string> stand;
  for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR"}) {
    for (const std::string& s : kReorgAnlagen)
      stand.push_back(std::string("opendbf('") + t + "', 'JJ'), cP := '', JJ->(DBSEEK('" + s +
                      "'), DBEVAL({|| cP += TRIM(JAHR) + POS + STR(BETRAG, 12, 2) + STR(BUCH_WERT, 12, 2) + ';'}, , "
                      "{|| SNR == '" + s + "'})), closedbf('JJ'), cP");
    stand.push_back(std::string("opendbf('") + t + "', 'JJ'), aS := {}, JJ->(DBSETORDER(0), DBEVAL({|| AADD(aS, SNR + "
                    "JAHR + POS + STR(BETRAG, 12, 2) + STR(BUCH_WERT, 12, 2))}, {|| !EMPTY(SNR)})), ASORT(aS), "
                    "cS := LTRIM(STR(JJ->(LASTREC()))) + ':', AEVAL(aS, {|x| cS += x + ';'}), closedbf('JJ'), cS");
  }
  return stand;
}

}  // namespace qx::fibu::test
