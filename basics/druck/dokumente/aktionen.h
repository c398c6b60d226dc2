// The browser's actions, each run inside the frame of wtext_funct (the
// document table selected, order 1 set, the action's privates declared).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::dokumente {

using lang::Value;

void QXTEXT(const std::string& pArt, const std::string& pArtkenn, const std::string& cIniDatei);
long long wtext_funct(long long taste);
long long upr_wtext(long long taste);

// The template list aVorlage: its length and its n-th name ("" outside).
long long vorlagenAnzahl();
std::string vorlageName(long long n);

void neuesDokument();   // F1
void eintragAendern();  // F3
void notizDrucken();    // F6
long long WText_DokumentOeffnen();  // F2

// The list of all documents (F9); 0.
long long WText_AlleDokumenteAnzeigen();
long long WText_EintragLoeschen();
long long WText_Neusortierung();
long long WText_LoeschLauf(const std::string& art, const std::string& artkenn, const std::string& ini);
// Enter in the all-documents list: the listed document copied onto the
// current partner (9 after a copy, 0 otherwise).
long long WText_KopieAufPartner();
// The copy merge: 1 when it failed and removed the new entry, else "".
Value WTextDokumentenKopieErstellen();
long long WTextZaehlen(const std::string& art, const std::string& artkenn);

}  // namespace qx::dokumente
