// The classes the base library declares as it loads and builds when first
// asked for: every batch registers exactly the names it declares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"

namespace qx::forms {
namespace {

// One or more of each batch.
const char* const kNames[] = {"GuiPart",      "GuiDialog",     "GuiCrtWindow", "GuiPrinter",   "ERROR",
                              "Thread",       "Signal",        "MVProjekt",    "Emask",        "MVBrowser",
                              "TabBrowser",   "XbpReg",        "QXSOCKET",     "SERVERTHREAD", "CLIENTTHREAD",
                              "MagicHelp",    "MagicHelpLabel", "ProjektThread", "QxProgress", "QxAdsSession",
                              "QxADS",        "QxWindowsOrdner", "QxTaskThread", "LiLa",      "MxPrintScreen",
                              "MyDateTime",   "Fileinfo",      "FileInfoException", "QuickFind"};

TEST(DeferredLibraryClasses, EveryBatchRegistersExactlyTheClassesItDeclares) {
  // each name declared at load
  for (const char* name : kNames) EXPECT_TRUE(lang::isFunction(name)) << name;
  EXPECT_EQ(lang::detail::checkDeferredClasses(), std::vector<std::string>{});
  for (const char* name : kNames) {
    const lang::ClassDef* c = lang::findClass(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(lang::namesEqual(c->name(), name)) << name;
    EXPECT_EQ(lang::callFunction(name).object(), c->classObject().object()) << name;
  }
}

}  // namespace
}  // namespace qx::forms
