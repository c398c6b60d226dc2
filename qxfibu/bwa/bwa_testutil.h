// What the tests of the business evaluations share: the opening of the
// catalogue in a qxeval run and the steps run inside the open demo
// evaluation 01 through the line list.
#pragma once

#include <string>
#include <vector>

namespace qx::fibu::bwa::test {

// The company folder in cO, the catalogue open, the result list aR.
inline constexpr const char* kOrdner = "cO := cQXLaufwerk + cQXVerzeichniss, opendbf('QXBWASYS'), aR := {}, .T.";

// Steps run inside the open demo evaluation 01: each EVAL adds its result
// to aR, then Esc leaves the line list.
inline std::string imOffenen(const std::vector<std::string>& schritte, const std::string& danach = "") {
  std::string s = "GuiTestScript({";
  for (const auto& t : schritte) s += t + ", ";
  return s + "27}), BWASYS->(DBGOTO(1)), z28_sys(-1)" + (danach.empty() ? "" : ", " + danach) + ", aR";
}
// One step: the expression's value goes to aR.
inline std::string schritt(const std::string& ausdruck) { return "{'EVAL', \"AADD(aR, " + ausdruck + ")\"}"; }

// The line numbers of the open evaluation in record order.
inline constexpr const char* kSnrs = "(aS := {}, BWA->(DBEVAL({|| AADD(aS, ALLTRIM(SNR))})), aS)";

}  // namespace qx::fibu::bwa::test
