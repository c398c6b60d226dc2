// The open-items list: entry, button handler, run, item filter and list
// currency (see oplisten.cpp).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

int QxListeOp();
int ListeOp(const lang::Value& nOpWahl);
bool OpKonsolOK();
int QxListeOpDruck();
int ListeOp_NPos(long long nSkip);
double ListeOp_FwrBetrag(const std::string& kode, double betrag, double fwBetrag);
int ListeOp_check();

}  // namespace qx::fibu::listen
