// The booking text and the counter accounts of an open item from its
// period's journal: an invoice by its own reference, a split invoice with
// reference kind "U", a payment under "O", the period taken from the
// document month, and an item whose period has no journal.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

class OpText : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

std::string zeile(const char* art, const char* nr, const char* beleg, const char* soll, const char* haben,
                  double betrag, const char* schl, const char* text) {
  return std::string("BUCH->(DBAPPEND()), BUCH->ART := '") + art + "', BUCH->RECH_NR := '" + nr +
         "', BUCH->BEL_NR := '" + beleg + "', BUCH->SOLL := '" + soll + "', BUCH->HABEN := '" + haben +
         "', BUCH->BETRAG := " + std::to_string(betrag) + ", BUCH->ST_SCHL := '" + schl + "', BUCH->BUCH_TEXT := '" +
         text + "', BUCH->(DBUNLOCK())";
}
std::string posten(const char* fart, const char* nr, const char* periode, const char* datum, const char* info = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '10000', RECH->PERIODE := '" + periode + "', RECH->DATUM := '" + datum +
         "', RECH->INFOTEXT := '" + info + "', RECH->(DBUNLOCK())";
}

TEST_F(OpText, TextsAndCounterAccountsFromThePeriodsJournal) {
  const auto l = eval(
      {"cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', opendbf('QXBUCH', 'BUCH')",
       zeile("DR", "R1", "B1", "10000", "8400", 1190, "3", "Rechnung Maschine"),
       zeile("DU", "R2", "B2", "10000", "8400", 119, "3", "Teil 19"),
       zeile("DU", "R2", "B2", "10000", "8300", 107, "2", "Teil 7"),
       zeile("DR", "R2", "B2", "10000", "1400", 226, "", "Gesamt"),
       zeile("DO", "Z1", "Z1", "1200", "10000", 500, "", "Zahlung Mueller"), "closedbf('BUCH')",
       posten("R", "R1", "202403", "20240310", "Kunde ruft an"), posten("R", "R2", "202403", "20240311"),
       posten("Z", "Z1", "      ", "20240320"), posten("R", "R9", "202405", "20240501", "ohne Journal"),
       "DBSELECTAREA('KTO'), RECH->(DBSETORDER(0)), aR := {}, "
       "RECH->(DBEVAL({|| AADD(aR, TRIM(NUMMER) + '|' + OpText() + '|' + STRTRAN(RechGKonten(), CHR(13), '/') + '|' + "
       "InfoBuchText())})), {aR, ALIAS(), RECH->(RECNO())}"});
  ASSERT_GE(l.size(), 1u) << output_;
  // The booking text as BuchText gives it; the counter account 7 wide.
  EXPECT_EQ(l.back(),
            "{{\"R1|Rechnung Maschine|8400         1190.00 3   Rechnung Maschine|B: Rechnung Maschine I: Kunde ruft "
            "an\",\"R2|Gesamt|8400          119.00 3   Teil 19/8300          107.00 2   Teil 7|B: Gesamt\",\"Z1|Zahlung "
            "Mueller|1200          500.00     Zahlung Mueller|B: Zahlung Mueller\",\"R9|                              ||I: "
            "ohne Journal\"},\"KTO\",5}")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
