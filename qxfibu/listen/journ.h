// The journal and the entry journal: the selection, the gathering of the
// bookings of the period range into the booking copy ZWIBUCH (one company
// per call of ListeJOURN_Ermitteln), the payment code of a booking's open
// item, and the output through the print function.
#pragma once

#include <string>

namespace qx::fibu::listen {

// The selection the gathering applies; empty bounds set no condition.
struct JournAuswahl {
  std::string periode, ktoVon, ktoBis, vonDatum, bisDatum, vonBelDat, bisBelDat, vonBelNr, bisBelNr, sachb, buchArten,
      kst;
};
// The fields of a journal line the selection looks at.
struct JournBuchung {
  std::string soll, haben, periode, einDat, belDat, belNr, buchArt, sachbe, kst;
};
// Is the trimmed value a whole entry of the comma list ("01, 05" holds "05")?
bool journEintrag(const std::string& liste, const std::string& wert);
// Does the selection take the line?  Lines without both accounts (blanked
// by a reversal) never.
bool journBuchungNehmen(const JournAuswahl& s, const JournBuchung& b);

// The payment code of the open item of a booking of kind cArt (KR, KG, DR,
// DG, DU, DY, KU, KY; U and Y look up the invoice and the credit note) and
// invoice cRechNr, from the open tables ZWIRECH and ZWIALTR; three blanks
// when there is none.
std::string ListeJourn_zkode(const std::string& cArt, const std::string& cRechNr);
// One company's selected bookings into ZWIBUCH.  Result 0.
int ListeJOURN_Ermitteln(const std::string& cName, const std::string& cDir);
// One run of the variant cJOURNNr with the key nJOURNWahl.  Result 0.
int ListeJOURN_Druck();

}  // namespace qx::fibu::listen
