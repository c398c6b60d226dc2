// Key replacement hooks, called by name from the record expressions of the
// exchange definitions: a record that refers to a customer or supplier by
// number travels with the customer's or supplier's key (field KENNUNG of
// KUNDE / LIEF, whose record number is the number) in ZWIKENN->REF_MACRO,
// and the receiving side turns the key back into its own number.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::filial {

int ReplFeld(std::string_view alias, std::string_view feld, const lang::Value& wert);
int ReplREF(const lang::Value& inhalt);
int ReplKennREF(const lang::Value& inhalt, std::string_view art);
int ReplKNR(int index);
int ReplKENN(int index);
bool KNRUpdVor(std::string_view alias);
bool KNRUpdNach(std::string_view alias);
std::string RechSammelKenn();

}  // namespace qx::filial
