// Message counts in the main window title: one small file per clerk,
// QXTITEL_<clerk number>.LOG, holds the title suffix "  (<name> E-Mail
// <open>/<new>)" that QxCreateHauptTitel computes from the message table
// and QxGetHauptTitel puts at the end of the main window's title.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Counts the open and new messages of every user of QXPW (or, with
// onlyCurrent, of the logged-in clerk) and writes each suffix into the
// clerk's title file when it changed.  `expression`, when not empty, is
// evaluated with the privates cText and cSbName and its result replaces the
// suffix.  Always "".
std::string QxCreateHauptTitel(bool onlyCurrent, std::string_view expression);

// The suffix of a clerk's counts (">299" from 299 open on).
std::string titleSuffix(std::string_view name, int open, int fresh);

// Puts the logged-in clerk's title file text at the end of the main
// window's title (oWatch:oQXHaupt, else oQxMonitor:oQXHaupt).  False when
// there is no main window, no text or no title.
bool QxGetHauptTitel(std::string_view directory = {});

// Writes the text as the whole content of the file in one step: readers
// see the old or the new content, never a half-written file.  False when it
// could not be written (the old content stays).
bool replaceFileText(const std::string& windowsPath, const std::string& text);

}  // namespace qx
