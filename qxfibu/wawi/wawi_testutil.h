// The transfer's tests on a company that stands in for the merchandise
// program: the catalogue entries of that program's customer, supplier and
// invoice tables (QxWawiKatalog) appended to the company's QXOPEN.INI and
// the tables made (QxWawiTabellen), as its installation would bring them;
// with `mitDaten` the demo's merchandise data too (QxWawiDemoDaten).
#pragma once

#include <string>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {

template <class Basis>
class MitWarenwirtschaft : public Basis {
 protected:
  void SetUp() override {
    Basis::SetUp();
    warenwirtschaft();
  }
  void warenwirtschaft() {
    std::string out;
    qxeval({"strfile(QxWawiKatalog(), cQXLaufwerk + cQXVerzeichniss + 'QXOPEN.INI', .T.), QxWawiTabellen()"}, out);
    if (mitDaten_) qxeval({"QxWawiDemoDaten()"}, out);
  }
  bool mitDaten_ = false;
};

}  // namespace qx::fibu::test
