// Fuzz target: arbitrary bytes as an RTF file.  The reader must return (the
// text it could read and maybe an error), never crash or hang; what it read
// must write as RTF that reads back to the same text without an error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx::text;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  ReadResult r = readRtf(in, qx::os::CodePage::Cp850);
  std::string out = writeRtf(r.doc, qx::os::CodePage::Cp850);
  ReadResult again = readRtf(out, qx::os::CodePage::Cp850);
  if (!again.error.empty() || again.doc.plainText() != r.doc.plainText()) std::abort();
  return 0;
}
