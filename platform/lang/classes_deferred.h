// Classes whose tables are built when first asked for.
//
// A library declares its classes as it loads, but building a class table
// (its members, methods, their closures) costs the start memory and page
// faults for classes a run may never use.  deferClasses names them instead:
// each name's class function is registered at once, in the registry's order
// and for the module given, as registerClass would register it, and the
// tables are built the first time one of the names is looked up as a class
// (findClass, and so every object of the class) or its class function is
// called.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/registry.h"

namespace qx::lang {

// Declares the classes names as if build ran now.  build runs once (on the
// thread that asks first; others asking meanwhile wait for it) and must
// register exactly these classes (ClassBuilder::build, registerClass);
// parents it names are looked up as usual, in other batches too.
// REQUIRES: module is the one the builder registers the classes for.
//
// What a batch built later keeps of the order of declarations: a class of
// one of the names registered elsewhere after this call (a program declaring
// the name again) stays the class of that name, as it would over a table
// built now; one registered before it is replaced.
void deferClasses(std::initializer_list<std::string_view> names, void (*build)(),
                  std::string_view module = QX_MODULE);

namespace detail {
// For tests: builds every batch declared so far and lists what does not hold
// (a declared name its builder did not register, a class a builder
// registered without declaring it); empty when every batch is right.
std::vector<std::string> checkDeferredClasses();
}  // namespace detail

}  // namespace qx::lang
