// Fuzz target: arbitrary bytes as an HTML file.  The reader must return a
// document, never crash or hang; what it read must write as HTML that reads
// back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx::text;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Document d = readHtml(in, qx::os::CodePage::Cp850);
  Document again = readHtml(writeHtml(d, qx::os::CodePage::Cp850), qx::os::CodePage::Cp850);
  if (again.plainText() != d.plainText()) std::abort();
  return 0;
}
