// The reversal form's pieces shared between its sources: the journal's
// order by clerk and newest entry, the start line, the messages, and the
// commands of formular.cpp (marking and the run) and befehle.cpp (search,
// change, SEPA view and the move into another period).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/workarea.h"

namespace qx::fibu::stornoform {

// The journal's order by clerk and descending entry key (SACHBE +
// DATUM_DSC) as order 1 of BUCH: an order of the journal keyed so is used
// as it is; otherwise the form builds one in the temp folder for the time it
// is open and puts it in front of the journal's other orders.
void journalOrdnungAn(const std::string& zwiDatei);
// The journal's orders as they were before the form.
void journalOrdnungAus();
// Positions the journal as the form does on opening: the clerk cSach in
// order 1, or the first line not below the character 35 when the clerk has
// none.
void journalAnfang();
// Selects the journal, goes to record nRec and answers 1.
int startZeile(std::uint32_t nRec);
// A classic message or question mask by name; the answer trimmed ("" when
// the mask runner is not there).
std::string frage(const std::string& maske);
// Is the current period locked for the clerk?  cSperre "J" or "X", the
// register mark of cPeriode read afresh (not blank), or the clerk's period
// lock "X".
bool periodeGesperrt();
// The marker table's index on PERIODE, built anew into cZwiDatei.
void zwiIndex(table::WorkArea& zwi);

// The booking's period context as privates of the caller's scope (the
// period given, else the newest one open for booking), the period opened;
// false with a message when it cannot be opened.
bool buchKontext(std::string_view periode);
// The reversal run over the marked bookings (after the question); 10.
int lauf();

// The commands of befehle.cpp; each answers STOR_DEF's result.
int suchen();
int aendern(std::uint32_t nRec);
int sepaSicht();
int verschieben();

}  // namespace qx::fibu::stornoform
