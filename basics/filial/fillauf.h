// The exchange run of one counterpart and the sales-rep selection it keeps
// for the customer checks (see fillauf.cpp).
#pragma once

#include <optional>
#include <string>

namespace qx::filial {

// The sales-rep numbers the exchange with the current counterpart (filsys)
// is restricted to: "" without restriction, else ".x." and each number with
// a comma behind it (".x." alone: the check is on and nobody belongs to it).
std::string Fil_VNRSelektion();

// One run with the counterpart filsys stands on: 0 done, 1 its record is in
// use, 2 an export refused by the sales-rep check.  bisDatum YYYYMMDD,
// default the working date.
int QxfilLauf(const std::string& para, std::optional<std::string> bisDatum = std::nullopt);

// The duration hh:mm:ss from a time of day hh:mm:ss to now; a run that
// passed midnight counts the day it crossed.
std::string filDauer(const std::string& seit);

}  // namespace qx::filial
