// A part's cargo that names an owner of the part (the element whose list
// holds it) is held weakly: it reads as the owner while that lives and as
// nil after, so owner and part do not keep each other alive; setCargo holds
// its value as given again.
#include <memory>

#include "platform/gui/gui_testutil.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

class PartCargo : public GuiTest {};

TEST_F(PartCargo, AnOwnerCargoReadsAsTheOwnerWithoutKeepingIt) {
  auto part = make("GuiStatic", {}, xy(0, 0), xy(10, 10));
  std::weak_ptr<Part> gone;
  {
    auto owner = make("GuiStatic", {}, xy(0, 0), xy(10, 10));
    owner->addMember("aUnter", Value::array({part->self()}));  // the owner holds the part
    part->setOwnerCargo(owner->self());
    EXPECT_TRUE(part->cargo().sameReference(owner->self()));
    EXPECT_TRUE(lang::objectGet(part->self(), "cargo").sameReference(owner->self()));
    gone = owner;
  }
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(part->cargo().isNil());

  // Any other value is held as given, and setCargo holds an object again.
  part->setOwnerCargo(Value::array({Value(1)}));
  EXPECT_TRUE(part->cargo().isArray());
  {
    auto kept = make("GuiStatic", {}, xy(0, 0), xy(10, 10));
    part->setOwnerCargo(kept->self());
    part->setCargo(kept->self());
    gone = kept;
  }
  EXPECT_FALSE(gone.expired());
  EXPECT_TRUE(part->cargo().isObject());
}

}  // namespace
}  // namespace qx::gui
