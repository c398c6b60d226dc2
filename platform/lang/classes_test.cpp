/*
 * Checks how classes declared through ClassBuilder behave when code reaches them by name. A test
 * declares a class, fetches its class object with callFunction, creates an instance by calling
 * "new" on it, then works on that instance with objectGet, objectSet and objectCall. Declarations
 * outlast the test that makes them, so classes used by several tests sit in helpers that build
 * them once, and such a helper has to run before the class is looked up. Classes needed by a
 * single test are built inside it under a name of their own.
 */
#include "platform/lang/classes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/lang_testutil.h"

namespace qx::lang {
namespace {

using test::genCodeOf;

// A transfer-writer-like class: members by name, an init, a method that
// returns the object.
const ClassDef& transferClass() {
  // The static makes the builder run at the first call only, so several tests can call this helper
  // without declaring LcTransfer twice.
  static const ClassDef& c = ClassBuilder<>("LcTransfer")
                                 .var("cRubrik", Value(""))
                                 .var("aRubrik")
                                 .var("aData")
                                 .method("init",
                                         [](Object& o, Args& a) {
                                           // init runs for any number of arguments: the tests
                                           // create this class with two, one and none, so a[0] and
                                           // a[1] may be read without having been passed.
                                           o.setVar("cRubrik", a[0]);
                                           o.setVar("aRubrik", a[1]);
                                           // A fresh array for each object; one array stored here
                                           // for all of them would be shared by reference.
                                           o.setVar("aData", Value::newArray());
                                           return Value();
                                         })
                                 .method("SetRubrik",
                                         [](Object& o, Args&) {
                                           // Wraps the object's existing ownership instead of a
                                           // copy, which is what lets the caller's sameReference
                                           // check hold.
                                           return Value(o.shared_from_this());
                                         })
                                 .build();
  return c;
}

TEST(LangClasses, ClassFunctionReturnsClassObjectWhoseNewRunsInit) {
  transferClass();
  // The lower-case name finds the class declared as LcTransfer; the calls below vary the case of
  // method and member names too.
  Value cls = callFunction("lctransfer", {});
  ASSERT_TRUE(cls.isObject());
  ArgList args{Value("QXBUCH"), Value::array({Value("QXBUCH"), Value("QXRECH")})};
  Value obj = objectCall(cls, "NEW", args.args());
  ASSERT_TRUE(obj.isObject());
  EXPECT_EQ(objectGet(obj, "crubrik").text(), "QXBUCH");
  EXPECT_EQ(objectGet(obj, "aRubrik").arr().items.size(), 2u);
  EXPECT_TRUE(objectGet(obj, "aData").isArray());
  ArgList ignored{Value("ignored")};
  EXPECT_TRUE(objectCall(obj, "setrubrik", ignored.args()).sameReference(obj));
  ArgList none{};
  // Both the object and its class object answer with the spelling used in the declaration, not the
  // one used for the look-up.
  EXPECT_EQ(objectCall(obj, "ClassName", none.args()).text(), "LcTransfer");
  EXPECT_EQ(objectCall(cls, "className", none.args()).text(), "LcTransfer");
  // Two objects do not share members.
  ArgList other{Value("QXRECH")};
  Value obj2 = objectCall(cls, "new", other.args());
  EXPECT_EQ(objectGet(obj, "cRubrik").text(), "QXBUCH");
  EXPECT_EQ(objectGet(obj2, "cRubrik").text(), "QXRECH");
}

// State held in C++ fields: hits is reached through a property's getter and setter, label through
// a member pointer, while cName is kept by name and has no field here.
struct Base : Object {
  int hits = 0;
  Value label;
};
struct Derived : Base {
  int extra = 0;
};

void declareBaseAndDerived() {
  // Several tests call this; the static's initializer declares the two classes once and later
  // calls do nothing.
  static bool done = [] {
    ClassBuilder<Base>("LcBase")
        .var("cName", Value("base"))
        .member("label", &Base::label)
        .property("hits", [](Base& b) { return Value(b.hits); },
                  [](Base& b, const Value& v) { b.hits = static_cast<int>(v.asInt()); })
        .method("hit", [](Base& b, Args&) { return Value(++b.hits); })
        .method("who", [](Base&, Args&) { return Value("base"); })
        .build();
    // Comes after LcBase because parent() throws for a class not yet declared. The property extra
    // has a getter but no setter, so assigning to it raises an error.
    ClassBuilder<Derived>("LcDerived")
        .parent("LcBase")
        .var("cMore", Value("more"))
        .property("extra", [](Derived& d) { return Value(d.extra); })
        .method("who", [](Derived&, Args&) { return Value("derived"); })
        .build();
    return true;
  }();
  (void)done;
}

// Two steps: calling the class's name yields the class object, and "new" on that yields the
// instance. The class must have been declared before.
Value make(std::string_view cls) {
  ArgList none{};
  return objectCall(callFunction(cls, {}), "new", none.args());
}

TEST(LangClasses, ThreadsFirstUsingAClassFindItsNamesAlike) {
  // The class's look-up tables are made at its first look-up, which here
  // several threads make at once.
  ClassBuilder<Base>("LcFirstUse")
      .var("cName", Value("first"))
      .member("label", &Base::label)
      .method("hit", [](Base& b, Args&) { return Value(++b.hits); })
      .build();
  std::vector<std::thread> threads;
  // The threads count their successes here and the main thread does the asserting, after the
  // joins.
  std::atomic<int> ok{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&ok] {
      const ClassDef* c = findClass("lcfirstuse");
      // findMember knows label, which is bound to a C++ field, but not cName, which was declared
      // with var; objectGet still finds cName below.
      if (c && c->findMethod("HIT") && c->findMember("Label") && !c->findMember("cName") && !c->findMethod("nope"))
        ++ok;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 8);
  Value o = make("LcFirstUse");
  ArgList none{};
  EXPECT_EQ(objectCall(o, "hit", none.args()).asInt(), 1);
  EXPECT_EQ(objectGet(o, "cname").text(), "first");
}

TEST(LangClasses, InheritanceMembersAndOverrides) {
  declareBaseAndDerived();
  Value d = make("LcDerived");
  ArgList none{};
  EXPECT_EQ(objectCall(d, "who", none.args()).text(), "derived");
  // The inherited method works on the Base part of the Derived object: hits goes from 0 to 1, and
  // the property then reads that same field.
  EXPECT_EQ(objectCall(d, "HIT", none.args()).asInt(), 1);
  EXPECT_EQ(objectGet(d, "Hits").asInt(), 1);
  objectSet(d, "hits", Value(10));
  // Looks at the C++ field directly, to show that the property's setter wrote it and no separate
  // member named hits was made.
  EXPECT_EQ(static_cast<Derived&>(*d.object()).hits, 10);
  EXPECT_EQ(objectGet(d, "cName").text(), "base");  // the parent's member by name
  EXPECT_EQ(objectGet(d, "cMore").text(), "more");
  objectSet(d, "label", Value("L"));
  EXPECT_EQ(objectGet(d, "label").text(), "L");
  EXPECT_TRUE(isDerivedFrom(d, Value("lcbase")));
  EXPECT_TRUE(isDerivedFrom(d, Value("LcDerived")));
  EXPECT_FALSE(isDerivedFrom(make("LcBase"), Value("LcDerived")));
  // The class may be given as its class object as well as by name.
  ArgList byClassObject{callFunction("LcBase", {})};
  EXPECT_TRUE(objectCall(d, "isDerivedFrom", byClassObject.args()).isTrue());
  // Inherited names come first: cName belongs to LcBase, cMore to LcDerived.
  EXPECT_EQ(findClass("lcderived")->memberNames().front(), "cName");
}

TEST(LangClasses, UnknownMembersAndMethodsRaiseTheRuntimesErrors) {
  declareBaseAndDerived();
  Value d = make("LcDerived");
  ArgList none{};
  EXPECT_EQ(genCodeOf([&] { objectGet(d, "nosuch"); }), kGenNoVarMethod);
  EXPECT_EQ(genCodeOf([&] { objectSet(d, "nosuch", Value(1)); }), kGenNoVarMethod);
  EXPECT_EQ(genCodeOf([&] { objectSet(d, "extra", Value(1)); }), kGenNoVarMethod);  // read-only
  EXPECT_EQ(genCodeOf([&] { objectCall(d, "nosuch", none.args()); }), kGenNoMethod);
  // Values that are no objects raise the same codes as unknown names: one code for reading a
  // member, another for calling a method.
  EXPECT_EQ(genCodeOf([&] { objectGet(Value(1), "x"); }), kGenNoVarMethod);
  EXPECT_EQ(genCodeOf([&] { objectCall(Value(), "x", none.args()); }), kGenNoMethod);
  try {
    objectCall(d, "Missing", none.args());
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.info()->description, "No exported method");
    // The error carries the name as the caller wrote it.
    EXPECT_EQ(e.info()->operation, "Missing");
  }
}

TEST(LangClasses, MembersAddedAtRunTime) {
  declareBaseAndDerived();
  Value d = make("LcDerived");
  d.object()->addMember("BefehlModus", Value(true));
  EXPECT_TRUE(objectGet(d, "befehlmodus").isTrue());
  // Another spelling must reach the member just added, not create a second one beside it.
  objectSet(d, "BEFEHLMODUS", Value(false));
  EXPECT_FALSE(objectGet(d, "BefehlModus").logical());
  EXPECT_TRUE(isMemberVar(d, "befehlModus"));
  EXPECT_TRUE(callFunction("isMemberVar", {d, Value("BefehlModus")}).isTrue());
  // A property counts as a member variable although a getter computes it; a method does not.
  EXPECT_TRUE(callFunction("isMemberVar", {d, Value("hits")}).isTrue());
  EXPECT_FALSE(callFunction("isMemberVar", {d, Value("who")}).isTrue());  // a method
  EXPECT_FALSE(callFunction("isMemberVar", {Value(1), Value("x")}).isTrue());
  EXPECT_FALSE(isMemberVar(make("LcDerived"), "BefehlModus"));  // only that object

  // With openMembers, assigning to an unknown name creates the member, where LcDerived raises
  // kGenNoVarMethod.
  ClassBuilder<>("LcOpen").openMembers().build();
  Value o = make("LcOpen");
  objectSet(o, "TITLE", Value("set by a definition file"));
  EXPECT_EQ(objectGet(o, "title").text(), "set by a definition file");
}

// An object made in C++ outside the class's factory that only claims the
// class's name must not be treated as that class's C++ type.
struct Impostor : Object {
  std::string_view className() const override { return "LcBase"; }
};

TEST(LangClasses, ObjectOfAnotherCppTypeDoesNotUseTheClassTable) {
  declareBaseAndDerived();
  Value o(std::static_pointer_cast<Object>(std::make_shared<Impostor>()));
  // Choosing the class table by name alone would run LcBase's getter on an object that has no hits
  // field.
  EXPECT_EQ(genCodeOf([&] { objectGet(o, "hits"); }), kGenNoVarMethod);
  ArgList none{};
  EXPECT_EQ(objectCall(o, "className", none.args()).text(), "LcBase");
  // An object made outside any factory that names no class has none.
  Value b(std::static_pointer_cast<Object>(std::make_shared<Base>()));
  EXPECT_EQ(objectCall(b, "className", none.args()).text(), "OBJECT");
}

// A member whose initial value is an array gets its own copy per object, as
// a list member of one mask must not grow with another mask's entries.
TEST(LangClasses, AnArrayInitialValueIsEachObjectsOwn) {
  // The nested array tells a deep copy from a shallow one: after 99 is written through a, both b
  // and inner must still read 1.
  Value inner = Value::array({Value(1), Value(2)});
  ClassBuilder<>("LcLists").var("aList", Value::newArray()).var("aRange", Value::array({Value(1), inner})).build();
  Value a = make("LcLists");
  Value b = make("LcLists");
  objectGet(a, "aList").arr().items.push_back(Value("only a"));
  objectGet(a, "aRange").arr().items[1].arr().items[0] = Value(99);
  EXPECT_EQ(objectGet(a, "aList").arr().items.size(), 1u);
  EXPECT_TRUE(objectGet(b, "aList").arr().items.empty());
  EXPECT_EQ(objectGet(b, "aRange").arr().items[1].arr().items[0].asInt(), 1);
  EXPECT_EQ(inner.arr().items[0].asInt(), 1);  // the definition's value is untouched
  // Created after a's list has grown, so it would show an entry that had leaked into the class's
  // initial value.
  Value c = make("LcLists");
  EXPECT_TRUE(objectGet(c, "aList").arr().items.empty());
}

TEST(LangClasses, MethodsSeeTheirObjectAsSelf) {
  ClassBuilder<>("LcSelf")
      .var("nCount", Value(0))
      .method("me", [](Object&, Args&) { return currentSelf(); })
      .method("bump", [](Object& o, Args&) { o.setVar("nCount", Value(o.var("nCount").asInt() + 1)); })
      .build();
  Value o = make("LcSelf");
  ArgList none{};
  EXPECT_TRUE(objectCall(o, "me", none.args()).sameReference(o));
  // bump's lambda returns nothing, which the caller sees as nil.
  EXPECT_TRUE(objectCall(o, "bump", none.args()).isNil());
  EXPECT_EQ(objectGet(o, "nCount").asInt(), 1);
  // Self is set for the duration of a method call and is nil again outside it.
  EXPECT_TRUE(currentSelf().isNil());
}

TEST(LangClasses, CppParentMustBeABaseOfTheCppType) {
  ClassBuilder<>("LcBadThread").parent("Thread").build();
  ArgList none{};
  // Declaring the class succeeds; the mismatch between plain Object and the C++ type behind Thread
  // shows when an object is created. An undeclared parent, in contrast, throws in parent() itself.
  EXPECT_THROW(objectCall(callFunction("LcBadThread", {}), "new", none.args()), std::logic_error);
  EXPECT_THROW(ClassBuilder<>("LcNoParent").parent("LcNeverDeclared"), std::logic_error);
}

TEST(LangClasses, ObjectsSharedByThreadsKeepTheirMembersWhole) {
  transferClass();
  Value o = make("LcTransfer");
  auto writer = [&](const char* text) {
    // The two texts differ in length and content, so a read that mixed them would equal neither.
    for (int i = 0; i < 2000; ++i) objectSet(o, "cRubrik", Value(std::string(text) + " with a long tail"));
  };
  std::thread a(writer, "first"), b(writer, "second");
  for (int i = 0; i < 2000; ++i) {
    std::string t = objectGet(o, "cRubrik").text();
    // Empty is accepted for reads that come before the first write, since make passes init no
    // title.
    ASSERT_TRUE(t.empty() || t == "first with a long tail" || t == "second with a long tail") << t;
  }
  a.join();
  b.join();
}

}  // namespace
}  // namespace qx::lang
