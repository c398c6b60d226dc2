// The booking import's tests on the demo company: a file of the company
// folder by name, and a file of the test's drive read back ("<fehlt>" when
// it is not there).
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

class ImportDemo : public FibuDemo {
 protected:
  std::string firma(const std::string& name) const { return path("QX5/FIRMA1/" + name).string(); }
  std::string lies(const std::string& rel) const {
    return std::filesystem::exists(path(rel)) ? os::test::readFile(path(rel).string()) : std::string("<fehlt>");
  }
};

}  // namespace qx::fibu::test
