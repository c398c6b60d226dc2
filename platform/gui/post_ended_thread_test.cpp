// An event posted to a part whose thread has ended is dropped, as the queue
// of an ended thread drops it; it never lands in the queue of the thread
// that posts it, where its handler would run outside the part's form.  A
// part not yet created still takes its events in the caller's thread.
#include <thread>

#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui {
namespace {

using test::GuiTest;
using test::make;
using test::xy;

class PostToEndedThread : public GuiTest {};

TEST_F(PostToEndedThread, TheEventOfAWindowWhoseThreadEndedIsDropped) {
  auto seite = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(200, 100));
  // The side window is made in a thread of its own that ends while the
  // window is still on the desktop (found by another thread just before).
  std::thread([&] { seite->create(); }).join();
  ASSERT_EQ(seite->status(), 1);
  EXPECT_EQ(seite->thread(), nullptr);
  GuiThread& hier = GuiThread::current();
  const std::size_t vorher = hier.pending();
  seite->post(ev::kUser, lang::Value("FUNCTION=oProjekt:ende:=.t."));
  EXPECT_EQ(hier.pending(), vorher) << "the side window's command landed in the caller's queue";
  seite->destroy();
}

TEST_F(PostToEndedThread, APartNotYetCreatedTakesItsEventsInTheCallersThread) {
  auto teil = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(200, 100));
  GuiThread& hier = GuiThread::current();
  const std::size_t vorher = hier.pending();
  teil->post(ev::kUser, lang::Value("x"));
  EXPECT_EQ(hier.pending(), vorher + 1);
  hier.discardIf([](const Event& e) { return e.code == ev::kUser; });
}

}  // namespace
}  // namespace qx::gui
