// The code-table tests on the demo company: qxeval's results and, apart
// from them, the message boxes it showed (qxeval prints those as
// "QxMsgBox: text" lines on its error channel, and the input boxes as
// "InputBox: label").
#pragma once

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {

class DefinitionDemo : public FibuDemo {
 protected:
  std::vector<std::string> evalM(const std::vector<std::string>& texts) {
    output_.clear();
    meldungen_.clear();
    qxeval(texts, output_, {.mitFehlern = true});
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("QxMsgBox: ", 0) == 0) meldungen_ += l.substr(10) + "\n";
      else if (l.rfind("InputBox: ", 0) == 0) meldungen_ += l + "\n";
      else lines.push_back(l);
    }
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  // The demo company copied afresh, for the next case of a table.
  void frisch() {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(demoDaten(ohneBuchungen_) + "/FIRMA1", path("QX5/FIRMA1"),
                          std::filesystem::copy_options::recursive);
  }
  std::string meldungen_;
};

}  // namespace qx::fibu::test
