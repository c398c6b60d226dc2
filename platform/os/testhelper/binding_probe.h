// A small library and program linked as our libraries are (cmake/link_bound.sh):
// what the program and the library share must be one thing for both.
#pragma once

#include <stdexcept>
#include <typeinfo>

namespace qx::os::probe {

// A class whose vtable and type information each object file that uses it
// makes for itself (no out-of-line virtual function).
struct Shape {
  virtual ~Shape() = default;
  virtual int corners() const { return 0; }
};
struct Square : Shape {
  int corners() const override { return 4; }
};

struct ProbeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An inline function's static variable: one object in the whole process.
inline int& counter() {
  static int n = 0;
  return n;
}

// A variable of the library that the program reads directly (the program
// keeps a copy of it, which the library must use as well).
extern int gShared;

int* sharedInLibrary();
int* counterInLibrary();
Shape* squareFromLibrary();
const std::type_info& squareTypeInLibrary();
[[noreturn]] void throwFromLibrary();
// Whether the library sees a Square made by the program.
bool isSquareInLibrary(const Shape* s);

}  // namespace qx::os::probe
