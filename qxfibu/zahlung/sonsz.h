// What the entry, the copy of old payments and the takeover of proposals
// share when they add an other payment to an SZ order: the payment's number
// within the order, the counter account of the order head and the item line
// that points at the payment.  Each reads the window's context
// (cAuftragsnummer, the work areas SEPAKOPF, SEPASONSZ and SEPASPLIT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::sepa {

// The number an order's payments may reach: four digits.
inline constexpr int kMaxSonsZNr = 9999;
inline constexpr const char* kSonsZVoll = "Der Auftrag hat bereits 9999 Zahlungen!";

// The next payment number of the order cAuftragsnummer as four digits: one
// more than the highest number the order holds, "0001" for an order without
// payments (whatever other orders hold).  "" when the order already holds
// number 9999.
std::string naechsteSonsZNr();

// The head's transit account, or its bank account when it has none.
std::string gegenKonto();

// The holder of a payment: the one entered, else the two name lines joined
// by one blank.
std::string inhaberOderName(std::string_view inhaber, std::string_view name1, std::string_view name2);

// Appends the item line of the payment sz stands on (order number, account,
// amount, number, kind of item) and releases it; false when SEPASPLIT is not
// open or the append failed.
bool zeileZurZahlung(table::WorkArea& sz);

// The time of day HH:MM:SS.
std::string uhrzeit();

// While a form of the selection window runs over it, the item line the
// clerk chose stays current: at the end the window's list is loaded again
// and SEPASPLIT put back on that line.
class ZeileBleibt {
 public:
  ZeileBleibt();
  ~ZeileBleibt();
  ZeileBleibt(const ZeileBleibt&) = delete;
  ZeileBleibt& operator=(const ZeileBleibt&) = delete;

 private:
  std::uint32_t recno_ = 0;
};

// Sends browser nr of the running form DatenLaden(befehl[, arg[, arg2]]).
void browserBefehl(const char* befehl, const lang::Value& arg = {}, const lang::Value& arg2 = {},
                   std::size_t nr = 1);

// The one-time takeover of the archived payments of the older run as
// templates; the number of templates written.
int altZahlungenUebernehmen();
int QxSepa_SonsZAlt();
int QxSepa_SonsZAltCopy();
int QxSepa_SonsZSuchen();

// The entry variables of a payment or proposal (cEMFibuKonto ... cEMVZweck4,
// tfNeu, tfVorschlag false), empty for a new one; filled from a record of
// QXSEPA_SZ or QXSEPA_SV; written into one (date and time of the entry,
// kind of item cRechFArt, holder, tax amount).
void eingabeVariablen(bool neu);
void eingabeAusSatz(table::WorkArea& a);
void eingabeInSatz(table::WorkArea& a);
// ST_BETRAG of the record by ErmSteuer(ST_SCHL, BETRAG).
void steuerBetrag(table::WorkArea& a);
// SEPASONSZ put on the payment of the current item line; false when the
// line has none.
bool zahlungDerZeile();

// The entry of one payment (see sonsz_eingabe.cpp).
int QxSepa_SonsZNeu(int nArt = 0);
int QxSepa_SonsZAendern();
int QxSepa_SonsZNeu_Pruef();
int QxSepa_SonsZNeu_Eintrag();
lang::Value QxSepa_SonsZNeu_NRFiBuKonto();
lang::Value QxSepa_SonsZNeu_NRSteuer();
lang::Value QxSepa_SonsZNeu_NRSuchkode();
lang::Value QxSepa_SonsZ_NRRechNr();
lang::Value QxSepa_SonsZ_F7KST();
lang::Value QxSepa_SonsZVorausZ_NrFiBuKonto();

}  // namespace qx::fibu::sepa
