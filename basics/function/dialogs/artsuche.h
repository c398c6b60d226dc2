// The article search of the product family and the watch event loop.
//
// QxArt_Suche runs the installation's form (QXART_SUCHE.MSK) over the
// article table (work area "art") with the privates its companions read:
// QxArt_SucheFreiText reloads the form's first browser with a full-text
// search (asking for the term with QxEingabe, except the first search of a
// form started in free-text mode), QxArt_SucheEingabe runs the classic
// search mask "MSK ART SUCHE" and returns the browser's reload arguments.
// The chosen article goes into the caller's variable named by cFeld; the
// article table's order and the caller's work area are put back.
//
// oWatchEvent serves a watch object (oWatch): it waits for events with the
// watch's interval, dispatches them and runs its cycle TaskZyklus after
// each event or time-out, until the thread is ended.
#pragma once

#include "platform/lang/value.h"

namespace qx::dialogs {

lang::Value QxArt_Suche(lang::Value cSeek = {}, lang::Value nIndex = {}, lang::Value cFeld = {},
                        lang::Value cReplace = {}, lang::Value cMSK = {}, lang::Value cRefresh = {});
int QxArt_SucheFreiText();
lang::Value QxArt_SucheEingabe();
// Runs the watch loop; returns only when the thread is asked to end (or
// after `rounds` rounds, when given, for tests).
void oWatchEvent(long long rounds = -1);

}  // namespace qx::dialogs
