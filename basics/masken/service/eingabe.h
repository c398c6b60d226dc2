// The generic input dialog QxProjekt_Eingabe, three uses by its arguments:
//
//  - quick form (cVorlage holds CR LF): the caller's element sections are
//    framed into a whole mask and run; the form's result comes back.  The
//    frame is
//        [HAUPTMASKE]
//        INIT = QxProjekt_Eingabe()
//        F10="ON"
//        :VerAenderbar=.f.
//        <cVorlage>
//    with an empty section EDIT inserted second (where the template's
//    status line, button bar and entry areas go), SCHRIFT and POSSIZE
//    wrapped in QxProjekt_Touch(<key>, <old value or default>) and, without
//    a :TITLE, the title "Eingabemaske  " + the company name.
//  - initialisation hook (no CR LF, cWirMSKForm empty): run as a form's
//    INIT with the private oSelf holding the form; merges the template mask
//    QXPROJEKT_EINGABE_VORLAGE[_<mode>].MSK into the form's aProjINI: its
//    HAUPTMASKE lines, the anchor and guide lines (SONSTIGES), the sections
//    STATUS and PB (and *EDIT, *EDIT-DISP in place of a placeholder EDIT...),
//    on-screen keyboards right after HAUPTMASKE when the touch settings ask
//    for them, and in developer mode right-mouse entries that reopen the
//    form under each font variant of QXPROJEKT.MSK.
//  - variant run (cWirMSKForm given): the mask file cMSK runs with the start
//    switch /MSKFORM=<variant>; CP_START is restored afterwards.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// The framed quick form as mask text (what the quick form runs).
std::string quickFormText(const std::string& cVorlage);

// The hook's merge of the template into the sections aINI (changed in
// place; the placeholder and keyboard sections are inserted).  cVorlage is
// the template name, empty for the default search; formName the mask file
// name the developer entries reopen.
void mergeTemplate(Value& aINI, std::string cVorlage, const std::string& formName);

Value QxProjekt_Eingabe(const std::string& cVorlage, const std::string& cWirMSKForm, const std::string& cMSK);

}  // namespace qx::service
