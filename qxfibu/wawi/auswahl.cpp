// U1_BuchLauf: the invoice selection run of one side ("D" customers, "K"
// suppliers) and one kind ("R" invoices, "G" credit notes).  Every document
// of that kind in DRECH is checked (deletion mark, selection, release,
// block), its account found (the invoice recipient, else the customer or
// supplier, a collective account first), and then a document never
// transferred goes to the posting (NEU_RECH), one transferred earlier gets
// the accounting's payment state back (bez_rech, teil_rech, u1_mahndat),
// and one whose item is nowhere is reported ("RG FEHLT").
//
// An invoice recipient that is not in the customer table is reported with
// "KNR PRUEF" like a missing customer, instead of posting to an empty
// account.
#include <algorithm>
#include <cctype>
#include <string>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;

namespace {

using textutil::trim;
std::string gross(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // umlaut bytes can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
// A table that is not open counts as not found. On a hit the area stands on the record, and the
// run below relies on this when it reads RECH and ALTR.
bool gefunden(const char* alias, const std::string& key) {
  return table::areaByAlias(alias) && QXSEEK(alias, 1, Value(key)).text() != kEofMarker;
}
// Writes the report line and brings back the selected area, so the run can report from any point.
void fehler(const char* was) {
  table::KeepArea keep;
  U1_WRITE(was, "FF");
}

// The selection expression evaluated in DRECH: false only for a logical false.
bool ausgewaehlt(const std::string& ausdruck) {
  if (leer(ausdruck)) return true;
  try {
    const Value v = lang::eval(ausdruck);
    // Anything but a logical false selects the document, as in the address pass; a failing
    // expression does too.
    return !(v.isLogical() && !v.isTrue());
  } catch (...) {
    return true;
  }
}

}  // namespace

// Returns 0 in every case; results go out through the variables set for each document and through
// the steps called for it.
int U1_BuchLauf(std::string_view seite, std::string_view kind) {
  lang::PrivateScope scope;
  table::WorkArea* drech = table::areaByAlias("DRECH");
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  if (!drech || !kunde) return 0;
  const std::string side(seite), fart(kind), para = varText("cp_para");
  const Value firma = varWert("aINIFirma");
  // Release checking is on unless FIB_JN is set to OFF in the company INI, and it needs the field
  // in DRECH.
  const bool freigabe = gross(textVon(INIFind(firma, Value("PARAMETER"), "FIB_JN"))) != "OFF" && hat(*drech, "FIB_JN");
  const bool sperre = hat(*drech, "FIB_SPERRE");
  const Value nullen = INIFind(firma, Value("PARAMETER"), "DEBITOR-FNULL");
  // The entry may arrive as a number or as text; a missing or unreadable one gives 0, which
  // switches off the search without leading zeros.
  const int fnull = static_cast<int>(nullen.isNumber() ? nullen.asInt() : std::atoi(textVon(nullen).c_str()));
  const std::string selektion = side == "K" ? varText("cSelektionKreditorRG") : varText("cSelektionDebitorRG");
  const int rgLen = satz::fieldLen(*drech, "NUMMER");
  lang::declarePrivate("cRechArt", Value(side));
  lang::declarePrivate("cRechFArt", Value(fart));
  lang::declarePrivate("nRGLen", Value(static_cast<long long>(rgLen)));
  lang::declarePrivate("cDRechFart", Value(fart));
  lang::declarePrivate("tfKRgSperre", Value(para.find("SPERRE=on") != std::string::npos));
  lang::declarePrivate("tfVerband", Value(para.find("VERBAND=on") != std::string::npos));
  for (const char* n : {"cKontoNr", "cRechNr", "cBelNr", "cFremdBelNr", "cStSH", "cBelDat"})
    if (!lang::variableExists(n)) lang::declarePrivate(n, Value(""));
  // the names the list writer reads
  lang::declarePrivate("cRechFart", Value(fart));
  lang::declarePrivate("cKontonr", Value(""));

  table::selectArea(drech->number());
  drech->setOrder(1);
  QxProgressSet(static_cast<double>(drech->lastRec()), std::string("Debitor ") + (fart == "R" ? "Rechnungen" : "Gutschriften"));
  drech->seek(Value(fart));
  const std::string bis = varText("cBisDatum"), periode = varText("cPeriode"), art = varText("cQX_JN");
  const long long ordKnr = static_cast<long long>(varZahl("nIndexOrdKNR"));
  // DRECH is selected again before each skip because the steps inside, and the many continues, can
  // leave another area current. The loop ends at the first document of another kind.
  for (; !drech->eof() && feld(*drech, "FART") == fart; table::selectArea(drech->number()), drech->skip()) {
    QxProgressLauf();
    const std::uint32_t satz = drech->recno();
    const std::string knr = feld(*drech, "KNR"), nummer = feld(*drech, "NUMMER");
    const double aufwert = zahl(*drech, "AUFWERT");
    // an archiving a killed run left at "1" is finished by the next one
    const bool angefangen = feld(*drech, "LOESCHEN") == "1";
    if (leer(knr) || (!leer(feld(*drech, "LOESCHEN")) && !angefangen) || leer(nummer) || aufwert == 0) continue;
    if (!ausgewaehlt(selektion)) continue;
    // Evaluating the selection may have moved DRECH, so the document is fetched again by its
    // record number.
    drech->goTo(satz);
    const bool nieUebergeben = leer(feld(*drech, "FIB_DAT"));
    // Release matters only before the first transfer. An unreleased document of an earlier period
    // is reported, one of the current period is passed over silently: with period 202404 a date of
    // 20240331 gives "RG ALT", 20240402 nothing.
    if (freigabe && feld(*drech, "FIB_JN") != "J" && nieUebergeben) {
      if (feld(*drech, "DATUM").substr(0, 6) < periode) fehler("RG ALT");
      continue;
    }
    // Unlike the release, the block also stops documents that were already transferred.
    if (sperre && feld(*drech, "FIB_SPERRE") == "J") {
      fehler("RG ALT");
      continue;
    }
    // 8. the account
    const std::string rfart = aufwert < 0 ? (fart == "R" ? "G" : "R") : fart;
    varSetzen("cRechFArt", Value(rfart));
    varSetzen("cRechFart", Value(rfart));
    std::string konto;
    const bool empfaenger = side == "D" && hat(*drech, "RECHKNR") && !varWahr("tfRechKnrOff") &&
                            !leer(feld(*drech, "RECHKNR"));
    if (empfaenger) {
      table::selectArea(kunde->number());
      if (QxGoKnrKunde(feld(*drech, "RECHKNR")).text() == kEofMarker) {
        fehler("KNR PRUEF");
        continue;
      }
    } else {
      table::selectArea(kunde->number());
      // The customer is sought in the order named by nIndexOrdKNR, then the former order is set
      // again; the position reached by the seek is what counts from here on.
      if (ordKnr > 0) {
        const int alt = kunde->order();
        kunde->setOrder(static_cast<int>(ordKnr));
        kunde->seek(Value(knr));
        kunde->setOrder(alt);
      } else {
        QxGoKnrKunde(knr);
      }
      if (kunde->eof() && ordKnr == 0) {
        fehler("KNR PRUEF");
        continue;
      }
      // With that order in use, a number without a customer may itself be an account: "10500" is
      // padded to seven characters and must exist in KTO, otherwise it is reported.
      if (kunde->eof()) {
        konto = pad(knr, 7);
        if (!gefunden("KTO", konto)) {
          fehler("KNR PRUEF");
          continue;
        }
      }
    }
    if (konto.empty())
      konto = hat(*kunde, "FIB_SAMMEL") && !leer(feld(*kunde, "FIB_SAMMEL")) ? feld(*kunde, "FIB_SAMMEL")
                                                                              : feld(*kunde, "FIBU_KONTO");
    // 9. the document's variables
    table::selectArea(drech->number());
    // Brings the document number to exactly 15 characters, its width in the search keys: longer
    // numbers keep their first 15.
    const std::string rechNr = pad(pad(nummer, nummer.size() + 10).substr(0, 15), 15);
    varSetzen("cKontoNr", Value(konto));
    varSetzen("cKontonr", Value(konto));
    varSetzen("cRechNr", Value(rechNr));
    varSetzen("cBelNr", Value(nummer));
    std::string fremd;
    if (side == "K" && hat(*drech, "LRECHNR")) {
      const std::string l = trim(feld(*drech, "LRECHNR"));
      // Here the end is kept instead: of an 18-character supplier number the first three are
      // dropped.
      fremd = pad(l.size() > 15 ? l.substr(l.size() - 15) : l, 15);
    }
    varSetzen("cFremdBelNr", Value(fremd));
    varSetzen("cStSH", Value(side == "D" ? "H" : "S"));
    const std::string datum = DatCheck(feld(*drech, "DATUM"));
    varSetzen("cBelDat", Value(datum));
    // Mode "Z" posts nothing new, and a document whose archiving was begun must not be posted
    // again.
    if (nieUebergeben && art != "Z" && !angefangen) {
      if (datum > bis) continue;
      if (hat(*drech, "FIB_UDAT")) {
        const std::string u = trim(feld(*drech, "FIB_UDAT"));
        // FIB_UDAT can hold a document back: "N" holds it, "J" or blank lets it go, and a date
        // holds it until the run's end date reaches it. With an end date of 20240430 an entry of
        // 20240515 waits.
        if (u == "N" || (u != "J" && !u.empty() && u > bis)) continue;
      }
      // The posting period must match exactly; a document meant for an earlier period is not taken
      // either.
      if (hat(*drech, "FIB_PDAT") && feld(*drech, "FIB_PDAT") != periode) continue;
      NEU_RECH();
      continue;
    }
    if (!nieUebergeben && art != "R") {
      const std::string k = side + rechNr + rfart + pad(konto, 7);
      // 0 means found in RECH, 1 found in ALTR, 2 in neither. RECH is asked first, and each
      // fallback below runs only while the result is still 2.
      int stand = gefunden("RECH", k) ? 0 : gefunden("ALTR", k) ? 1 : 2;
      if (stand == 2 && side == "D" && fnull > 0 && rechNr.substr(0, static_cast<std::size_t>(fnull)) ==
                                                        std::string(static_cast<std::size_t>(fnull), '0')) {
        // Drops the leading zeros and refills at the end, so the key keeps its length: with
        // DEBITOR-FNULL 3, "00012345" is sought as "12345" followed by blanks up to 15.
        const std::string k2 = side + rechNr.substr(static_cast<std::size_t>(fnull)) +
                               std::string(static_cast<std::size_t>(fnull), ' ') + rfart + pad(konto, 7);
        stand = gefunden("RECH", k2) ? 0 : gefunden("ALTR", k2) ? 1 : 2;
      } else if (stand == 2 && rgLen > 5 && std::atof(rechNr.substr(0, static_cast<std::size_t>(rgLen - 5)).c_str()) == 0) {
        // Tries the last five places when those before them count as zero. With a field length of
        // 8, "00012345" becomes "12345"; a prefix of letters also reads as zero.
        const std::string k3 = side + rechNr.substr(static_cast<std::size_t>(rgLen - 5)) +
                               std::string(static_cast<std::size_t>(rgLen - 5), ' ') + rfart + pad(konto, 7);
        // A shortened number can belong to another document, so a hit in ALTR counts only if the
        // date agrees too.
        if (gefunden("RECH", k3)) stand = 0;
        else if (gefunden("ALTR", k3) && feld(*table::areaByAlias("ALTR"), "DATUM") == feld(*drech, "DATUM")) stand = 1;
      }
      if (stand == 2 && para.find("QX-OHNEKTO=on") != std::string::npos) {
        // The key ends before the account, so the item is sought by side, number and kind alone.
        const std::string k4 = side + rechNr + rfart;
        stand = gefunden("RECH", k4) ? 0 : gefunden("ALTR", k4) ? 1 : 2;
      }
      if (stand == 2 && para.find("QX-FREMDNR=on") != std::string::npos && side == "K" && !leer(fremd)) {
        const std::string k5 = side + fremd + rfart;
        stand = gefunden("RECH", k5) ? 0 : gefunden("ALTR", k5) ? 1 : 2;
      }
      // A begun archiving is carried on only if the item is already in ALTR.
      if (angefangen && stand != 1) continue;
      if (stand == 1) {
        schrittRufen("bez_rech");
      } else if (stand == 2) {
        fehler("RG FEHLT");
      } else {
        table::WorkArea& rech = *table::areaByAlias("RECH");
        // RECH still stands on the item found. Part payments are written back only when something
        // was booked or paid, the dunning data for each item found there.
        if (chck(SumRBuch("RECH")) != 0 || zahl(rech, "BIS_ZAHL") != 0) schrittRufen("teil_rech");
        schrittRufen("u1_mahndat");
      }
    }
  }
  return 0;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(U1_BuchLauf) {
  // Without text arguments the run covers customer invoices.
  const std::string s = args.size() && args[0].isText() ? args[0].text() : "D";
  const std::string k = args.size() > 1 && args[1].isText() ? args[1].text() : "R";
  return qx::lang::Value(static_cast<long long>(qx::fibu::wawi::U1_BuchLauf(s, k)));
}
