// The painted tab push-button bar (see gratab.cpp for the button entry).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The mask text of one button's section, or "" when it shows nothing.  K
// receives a browser bar's key binding; level is the lock level the bar
// found for the button's key code (" " when free).  The entry E is changed:
// a five-element entry gains its default command, an arrow caption becomes
// the arrow number text, and the rights switch leaves the caption.
std::string Projekt_GraTabPushButton_MSK(std::string T, const std::string& O, const lang::Value& E,
                                         const std::string& S, int i, const std::string& G, int B, lang::Value& K,
                                         std::string_view level = " ");
// Builds the bar of definition D as children of P through the form F.
lang::Value Projekt_GraTabPushButton(const std::string& S, const lang::Value& F, const lang::Value& P,
                                     const lang::Value& M, const lang::Value& N, const lang::Value& D);
// Turns the element of section nTabPos itself into one painted button.
lang::Value Projekt_GraTabPBSet(const std::string& S, const lang::Value& F, const lang::Value& P,
                                const lang::Value& aProjINI, const lang::Value& nTabPos, const lang::Value& E);

}  // namespace qx
