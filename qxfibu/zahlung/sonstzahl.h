// Other payments of the payment runs (booking kind SZ of the booking mask):
// payments to free recipients collected in the clerk's work table (alias
// SONSZ, ZWSONSZ<clerk>.DBF in the company folder, kept from one program
// run to the next), handed to the payment media, posted and archived in
// QXALTSO.  Recipients are kept in QXSONSE (alias EMPF).
//
// QxBuchSZahlung declares the window's variables (nGesZahl, cBank, cDatei,
// aSZOpen, cDruckArt, cUmlauf, nInfoBankRecno, cFreitextSuche) as privates
// of its call; the form, the hooks of the entry mask "FI SONSZ" and the
// posting read them by name.  Every function is registered under its name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::sonstzahl {

// ---- the window and the entry -------------------------------------------------
// 0 after the form or Esc at the bank choice, 1 when the work table is in use.
int QxBuchSZahlung();
// The form's command: 28 new, -1 change, -4 delete, -5 old payments, -7 list.
int SONSZ_EIN(int code);
// Hooks of the entry mask: before-hooks 0 open / 1 skipped, after-hooks 0
// accepted / 1 refused.
int vr_ssteuer();
int nr_ssteuer();
int vr_srech();
int nr_srech();
int VR_SKST();
int NR_SKST();
int nr_szahl();

// ---- the recipients -------------------------------------------------------------
// After-hook of SUCHKODE: 3 after a take-over or the list, else 0.
int sons_suchk();
int sonsz_EmpfAendern(bool tfNeu);
int sonsz_EmpfAendernPruef();
int sonsz_EmpfLoeschen();
int sonsz_Suchen();

// ---- payment media, posting, copy back ---------------------------------------
int sonsz_druck();
// 6 after posting, 0 when the posting mask was not left with F10.
int sonsz_buch();
void SONSZ_OP();
int szaltcopy();

// The ART of the account in KTO (order 1); one blank when it is missing.
std::string kontoArt(std::string_view konto);
// The kind of item a payment on an account of that ART settles: "R" for a
// creditor, else "G".
std::string postenArt(std::string_view art);

}  // namespace qx::fibu::sonstzahl
