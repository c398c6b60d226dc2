// Back-references: members and fields that name an owner of their object
// (an element its form, a browser its form, a scroll area's content its
// scroll bars).  Objects are counted references, so an owner that holds its
// child and is named by it would keep both alive for good; a back-reference
// holds the object weakly instead.  It reads as the object while something
// else holds it and as nil after; any other value is held as usual.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::lang {

// Declares a member held by name (ClassBuilder::var, or one added at run
// time) of the class and of every class derived from it a back-reference.
void declareBackReference(const ClassDef& c, std::string_view member);

// A Value field of a C++ object that is a back-reference (for a member
// backed by a field, ClassBuilder::property).
class BackReference {
 public:
  BackReference() = default;
  BackReference(const Value& v) { *this = v; }  // NOLINT: stands in for a Value field
  BackReference& operator=(const Value& v) {
    if (v.isObject()) {
      object_ = v.object();
      other_ = Value();
    } else {
      object_.reset();
      other_ = v;
    }
    return *this;
  }
  // The object while it lives (else nil); a value of another type as stored.
  Value get() const {
    if (!other_.isNil()) return other_;
    if (ObjectRef o = object_.lock()) return Value(std::move(o));
    return Value();
  }
  operator Value() const { return get(); }  // NOLINT: reads as the Value field it replaces

 private:
  std::weak_ptr<Object> object_;
  Value other_;
};

}  // namespace qx::lang
