// Field lookups of the entry masks (F7 in an account, cost-centre, cost-unit,
// tax-key or association field), the lengths of cost-centre and cost-unit
// numbers, and the rule which cost centres an account may carry: an account
// without lines in KSTDEF takes every cost centre; otherwise the cost centre
// itself ("KO") or its main cost centre ("KH", TEXT6 of the cost centre) must
// be listed for it.  Keys are compared exactly as stored (trimmed), never as
// prefixes.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu {

int LaengeKST();
int LaengeKTraeger();
bool KST_Check(std::string_view kst, std::string_view konto);

}  // namespace qx::fibu
