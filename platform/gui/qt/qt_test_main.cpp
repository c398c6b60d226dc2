// Test entry: Qt runs on the first thread, the tests on a second one, as a
// program runs beside the Qt backend.
#include <gtest/gtest.h>

#include "platform/gui/qt/qt_app.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return qx::gui::qt::runQtApp(argc, argv, [] { return RUN_ALL_TESTS(); });
}
