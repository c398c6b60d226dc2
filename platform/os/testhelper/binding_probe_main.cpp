// Exits 0 when the program and the library share every variable and agree
// on every type; prints what differs otherwise.
#include <cstdio>
#include <memory>

#include "platform/os/testhelper/binding_probe.h"

using namespace qx::os::probe;

int main() {
  int failures = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::printf("differs: %s\n", what);
      ++failures;
    }
  };
  check(&gShared == sharedInLibrary(), "the library's variable");
  // 11 differs from the starting value 7, so a library that still read storage of its own would
  // return 7 here.
  gShared = 11;
  check(*sharedInLibrary() == 11, "a write of the library's variable");
  check(&counter() == counterInLibrary(), "an inline function's static variable");
  ++counter();
  // The counter starts at 0 and this program raises it once, so a library with a separate counter
  // would show 0.
  check(*counterInLibrary() == 1, "a count through the inline function");
  // The program owns the library's new object and deletes it through Shape's virtual destructor.
  std::unique_ptr<Shape> fromLib(squareFromLibrary());
  check(dynamic_cast<Square*>(fromLib.get()) != nullptr, "dynamic_cast of the library's object");
  check(fromLib->corners() == 4, "a virtual call on the library's object");
  check(typeid(*fromLib) == typeid(Square), "typeid of the library's object");
  check(squareTypeInLibrary() == typeid(Square), "the type information");
  Square own;
  check(isSquareInLibrary(&own), "dynamic_cast in the library of the program's object");
  bool caught = false;
  // If the type does not match, the catch-all handler keeps the program running, so the mismatch
  // is printed like the others.
  try {
    throwFromLibrary();
  } catch (const ProbeError&) {
    caught = true;
  } catch (...) {
  }
  check(caught, "catching the library's exception by its type");
  return failures == 0 ? 0 : 1;
}
