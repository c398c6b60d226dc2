// The runtime's version text and the backend it names.
#include <gtest/gtest.h>

#include "platform/gui/runtime.h"

namespace qx::gui {
namespace {

class NamedBackend : public HeadlessBackend {
 public:
  const char* name() const override { return "qt"; }
};

TEST(VersionText, NamesTheBackendThatShowsTheWindows) {
  Backend& before = backend();
  ASSERT_STREQ(before.name(), "headless");
  EXPECT_EQ(versionText(), "Version 2.00 (headless)");
  NamedBackend qt;
  setBackend(&qt);
  const std::string shown = versionText();
  setBackend(&before);
  EXPECT_EQ(shown, "Version 2.00 (qt)");
  // Callers gate gestures on the major version; the text keeps it first.
  EXPECT_EQ(shown.find("Version 1"), std::string::npos);
  EXPECT_EQ(versionText(), "Version 2.00 (headless)");
}

}  // namespace
}  // namespace qx::gui
