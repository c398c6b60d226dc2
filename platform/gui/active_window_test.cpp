// The active window when the active one goes: the activity passes to its
// owner (through owners already closed) or else to the topmost shown window
// left, never to nobody while a window is open, whichever window closes
// last; such a stand-in is marked until someone activates a window.
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui {
namespace {

using test::GuiTest;
using test::make;
using test::xy;

class ActiveWindow : public GuiTest {};

TEST_F(ActiveWindow, TheLastWindowToCloseLeavesTheWindowBelowActive) {
  // The main window, a form opened from it, and a side window of the form
  // that comes up after the form was activated again (its thread was late).
  struct Case {
    const char* name;
    bool sideOwnedByForm;  // else the side window has no owner
    bool formFirst;        // the form closes before its side window
  };
  const Case cases[] = {
      {"side window owned by the form, form closes first", true, true},
      {"side window owned by the form, side closes first", true, false},
      {"side window without owner, form closes first", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto haupt = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(600, 400));
    auto form = make<Dialog>("GuiDialog", {}, xy(20, 20), xy(300, 200));
    auto seite = make<Dialog>("GuiDialog", {}, xy(340, 20), xy(200, 200));
    haupt->create();
    form->setOwner(haupt);
    form->create();
    if (c.sideOwnedByForm) seite->setOwner(form);
    seite->create();
    EXPECT_EQ(activeWindow(), seite);
    if (c.formFirst) {
      form->destroy();
      EXPECT_EQ(activeWindow(), seite);  // another open window keeps it
      seite->destroy();
    } else {
      seite->destroy();
      EXPECT_EQ(activeWindow(), form);
      EXPECT_TRUE(activeWindowByDefault());
      form->destroy();
    }
    EXPECT_EQ(activeWindow(), haupt);
    EXPECT_TRUE(activeWindowByDefault());
    // activated by someone, it is no stand-in any more
    setActiveWindow(haupt);
    EXPECT_FALSE(activeWindowByDefault());
    haupt->destroy();
    EXPECT_EQ(activeWindow(), nullptr);
    EXPECT_FALSE(activeWindowByDefault());
  }
}

TEST_F(ActiveWindow, HiddenWindowsAndWindowsThatAreNotActiveAreLeftAlone) {
  auto unten = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(600, 400));
  auto versteckt = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(100, 100));
  auto oben = make<Dialog>("GuiDialog", {}, xy(20, 20), xy(100, 100));
  unten->create();
  versteckt->create();
  versteckt->hide();
  oben->create();
  // a window that is not the active one goes: the active one stays
  auto anderes = make<Dialog>("GuiDialog", {}, xy(30, 30), xy(100, 100));
  anderes->create();
  setActiveWindow(oben);
  anderes->destroy();
  EXPECT_EQ(activeWindow(), oben);
  EXPECT_FALSE(activeWindowByDefault());
  // the hidden window above the lower one is passed over
  oben->destroy();
  EXPECT_EQ(activeWindow(), unten);
  versteckt->destroy();
  unten->destroy();
}

// A window shown for a moment (a background task's form, built and hidden
// again) takes the activity; code that noted the active window then and
// gives it back later must not make the hidden window active (keys would
// reach nobody), and the form gives the activity back to the window it took
// it from, not to the main window.
TEST_F(ActiveWindow, AHiddenWindowIsNotMadeActiveAndAWindowKnowsWhomItTookTheActivityFrom) {
  auto haupt = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(600, 400));
  auto liste = make<Dialog>("GuiDialog", {}, xy(20, 20), xy(300, 200));
  auto hintergrund = make<Dialog>("GuiDialog", {}, xy(340, 20), xy(200, 100));
  haupt->create();
  liste->setOwner(haupt);
  liste->create();
  EXPECT_EQ(activeWindowTakenFrom(liste.get()), haupt);
  hintergrund->create();
  const PartRef gemerkt = activeWindow();
  EXPECT_EQ(gemerkt, hintergrund);
  EXPECT_EQ(activeWindowTakenFrom(hintergrund.get()), liste);
  EXPECT_EQ(activeWindowTakenFrom(liste.get()), nullptr);  // taken from it since
  hintergrund->hide();
  setActiveWindow(activeWindowTakenFrom(hintergrund.get()));
  EXPECT_EQ(activeWindow(), liste);
  // the noted window given back while hidden: the activity stays
  setActiveWindow(gemerkt);
  EXPECT_EQ(activeWindow(), liste);
  // shown again it is made active as before
  hintergrund->show();
  EXPECT_EQ(activeWindow(), hintergrund);
  hintergrund->destroy();
  liste->destroy();
  haupt->destroy();
}

}  // namespace
}  // namespace qx::gui
