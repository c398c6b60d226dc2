// Back-references (backref.h): an owner named by its child does not keep
// itself alive through the child.
#include <gtest/gtest.h>

#include <memory>

#include "platform/lang/backref.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"

namespace qx::lang {
namespace {

// A parent holding its child strongly (oKind) and a child naming its parent
// as a back-reference (oEltern); the child class derives from a class that
// declares the back-reference, so the flag must survive the parent link.
const ClassDef& parentClass() {
  static const ClassDef& c = ClassBuilder<>("LwEltern").var("oKind").var("cName", Value("")).build();
  return c;
}
const ClassDef& childBase() {
  static const ClassDef& c = []() -> const ClassDef& {
    const ClassDef& d = ClassBuilder<>("LwKindBasis").var("oEltern").var("nNr", Value(0)).openMembers().build();
    declareBackReference(d, "oEltern");
    declareBackReference(d, "oAddedOwner");  // a member added at run time
    return d;
  }();
  return c;
}
const ClassDef& childClass() {
  childBase();
  static const ClassDef& c = ClassBuilder<>("LwKind").parent("LwKindBasis").var("cText", Value("")).build();
  return c;
}

TEST(LangWeakMembers, BackReferenceReadsAsTheOwnerWhileItLivesAndAsNilAfter) {
  Value parent(parentClass().instantiate());
  Value child(childClass().instantiate());
  objectSet(parent, "oKind", child);
  objectSet(child, "oEltern", parent);
  objectSet(parent, "cName", Value("Hauptmaske"));
  // The script sees the owner itself through the back-reference.
  Value back = objectGet(child, "oEltern");
  ASSERT_TRUE(back.isObject());
  EXPECT_TRUE(back.sameReference(parent));
  EXPECT_EQ(objectGet(back, "cName").text(), "Hauptmaske");
  back = Value();

  std::weak_ptr<Object> parentAlive = parent.object(), childAlive = child.object();
  Value keepChild = child;
  parent = Value();
  child = Value();
  // The cycle parent -> child -> parent does not keep the parent.
  EXPECT_TRUE(parentAlive.expired());
  EXPECT_FALSE(childAlive.expired());
  EXPECT_TRUE(objectGet(keepChild, "oEltern").isNil());
  keepChild = Value();
  EXPECT_TRUE(childAlive.expired());
}

TEST(LangWeakMembers, AClosedCycleFreesBothObjects) {
  std::weak_ptr<Object> p, c;
  {
    Value parent(parentClass().instantiate());
    Value child(childClass().instantiate());
    objectSet(parent, "oKind", child);
    objectSet(child, "oEltern", parent);
    p = parent.object();
    c = child.object();
  }
  EXPECT_TRUE(p.expired());
  EXPECT_TRUE(c.expired());
}

TEST(LangWeakMembers, OtherValuesAreHeldAsUsual) {
  Value child(childClass().instantiate());
  // Texts, numbers and arrays stay as they were stored; only objects are
  // held weakly.
  objectSet(child, "oEltern", Value("kein Objekt"));
  EXPECT_EQ(objectGet(child, "oEltern").text(), "kein Objekt");
  Value list = Value::newArray(2);
  objectSet(child, "oEltern", list);
  EXPECT_TRUE(objectGet(child, "oEltern").sameReference(list));
  list = Value();
  EXPECT_TRUE(objectGet(child, "oEltern").isArray());
  // An object replaced by nil reads as nil, not as the object before.
  Value owner(parentClass().instantiate());
  objectSet(child, "oEltern", owner);
  objectSet(child, "oEltern", Value());
  EXPECT_TRUE(objectGet(child, "oEltern").isNil());
  // The ordinary members of the class (and of its parent) are not affected.
  objectSet(child, "cText", owner);
  objectSet(child, "nNr", owner);
  std::weak_ptr<Object> ownerAlive = owner.object();
  owner = Value();
  EXPECT_FALSE(ownerAlive.expired());
  EXPECT_TRUE(objectGet(child, "cText").isObject());
}

TEST(LangWeakMembers, MembersAddedAtRunTimeAndNamesInAnyCase) {
  Value child(childClass().instantiate());
  Value owner(parentClass().instantiate());
  objectSet(child, "OADDEDOWNER", owner);  // added by assignment (open class)
  objectSet(child, "OELTERN", owner);
  EXPECT_TRUE(objectGet(child, "oAddedOwner").sameReference(owner));
  std::weak_ptr<Object> alive = owner.object();
  owner = Value();
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(objectGet(child, "oAddedOwner").isNil());
  EXPECT_TRUE(objectGet(child, "oEltern").isNil());
}

TEST(LangWeakMembers, BackReferenceFieldHoldsAnObjectWeaklyAndOtherValuesAsTheyAre) {
  BackReference field;
  EXPECT_TRUE(field.get().isNil());
  Value owner(parentClass().instantiate());
  field = owner;
  EXPECT_TRUE(field.get().sameReference(owner));
  Value read = field;  // reads as the Value field it replaces
  EXPECT_TRUE(read.sameReference(owner));
  read = Value();
  std::weak_ptr<Object> alive = owner.object();
  owner = Value();
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(field.get().isNil());
  field = Value(7);
  EXPECT_EQ(field.get().asInt(), 7);
  field = Value();
  EXPECT_TRUE(field.get().isNil());
}

}  // namespace
}  // namespace qx::lang
