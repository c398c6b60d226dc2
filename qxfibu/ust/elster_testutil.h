// The fixture of the filing tests (VAT return, EC sales list, their forms
// under Qt): the demo company with the installation's filing folder
// QX5/ELSTER of the built demo copied beside it.
#pragma once

#include <filesystem>
#include <string>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen::test {

class ElsterDemo : public fibu::firma::test::FirmaDemo {
 protected:
  void SetUp() override {
    FirmaDemo::SetUp();
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/ELSTER", path("QX5/ELSTER"),
                          std::filesystem::copy_options::recursive);
  }
};

}  // namespace qx::fibu::listen::test
