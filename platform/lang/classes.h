// Objects of classes made in C++ and exposed to expressions.
//
// A class publishes its members and methods to expressions through a name
// table (names in any case), may derive from another class, and objects may
// get members added at run time (definition files set members by name).
//
// Classes are declared with a ClassBuilder and registered by name; the class
// name is also registered as a function (the class function) that returns the
// class object, whose method `new` makes an instance and runs its `init`:
//
//   struct Counter : Object { int n = 0; };
//   ClassBuilder<Counter>("Counter")
//       .var("cTitel", "")                         // a member held by name
//       .property("nZZ", [](Counter& c) { return Value(c.n); },
//                        [](Counter& c, const Value& v) { c.n = int(v.asInt()); })
//       .method("init", [](Counter& c, Args& a) { c.n = int(a[0].asInt()); return Value(); })
//       .method("ok", [](Counter& c, Args&) { return Value(++c.n < 10); })
//       .build();
//
//   eval("Counter():new(5):ok()")  -> .T.
//
// Every object also answers the methods className(), isDerivedFrom(name or
// class object) and classObject(); the function isMemberVar(object, name)
// tells whether an object has a member of that name.
//
// Members held by name (var) and members added at run time are guarded by a
// lock of their object, so threads that share an object (a form thread and
// its creator) read and write them safely.  Members backed by C++ fields are
// the class's own concern.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::lang {

class Args;
class ClassDef;
class Object;

namespace detail {
// Inserts the parent's vars before the class's own and links the parent.
void linkParent(ClassDef& def, std::string_view parentName, bool (*isInstance)(const Object*),
                std::vector<std::pair<std::string, Value>>& ownVars);
}

// Base of every object an expression can hold.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The class's name as it was declared ("OBJECT" for an object of no class).
  virtual std::string_view className() const;
  // The class's name table (nullptr for an object of no declared class).
  const ClassDef* classDef() const;

  // Members held by name: those declared with ClassBuilder::var and those
  // added at run time.  getVar/setVar return false when the object has no
  // such member.
  bool getVar(std::string_view name, Value& out) const;
  bool setVar(std::string_view name, Value v);
  // Adds a member at run time (or sets it when it exists).
  void addMember(std::string_view name, Value v);
  bool hasVar(std::string_view name) const;
  // A member held by name, nil when the object has none.
  Value var(std::string_view name) const {
    Value v;
    getVar(name, v);
    return v;
  }

 private:
  friend class ClassDef;
  const ClassDef* class_ = nullptr;
  mutable std::mutex varsMutex_;
  std::vector<Value> vars_;                          // ClassBuilder::var, by index
  std::vector<std::pair<std::string, Value>> added_;  // added at run time
};

using Getter = std::function<Value(Object&)>;
using Setter = std::function<void(Object&, const Value&)>;
using Method = std::function<Value(Object&, Args&)>;
using ClassMethod = std::function<Value(Args&)>;

// The name table of a class.  Made by ClassBuilder; lives as long as the
// process.
class ClassDef {
 public:
  struct Member {
    std::string name;
    Getter get;       // empty for a member held by name
    Setter set;       // empty: read-only
    int varIndex = -1;
  };

  const std::string& name() const noexcept { return name_; }
  const ClassDef* parent() const noexcept { return parent_; }
  // Is this class the named one or derived from it (any case)?
  bool isDerivedFrom(std::string_view className) const;
  const Member* findMember(std::string_view name) const;  // through the parents
  const Method* findMethod(std::string_view name) const;
  const ClassMethod* findClassMethod(std::string_view name) const;
  // Open to members added by assignment: the class or one of its parents
  // said so (a class derived from an open class stays open).
  bool openMembers() const noexcept { return open_ || (parent_ && parent_->openMembers()); }
  // Names of the members, the parents' first, in declaration order.
  std::vector<std::string> memberNames() const;

  // A new instance with its members at their initial values, init not run.
  ObjectRef instantiate() const;
  // `new`: a new instance whose init (when the class has one) runs with args.
  Value newObject(Args& args) const;
  // The class object, as the class function returns it.
  Value classObject() const;

 private:
  template <class T>
  friend class ClassBuilder;
  friend class Object;
  friend void detail::linkParent(ClassDef&, std::string_view, bool (*)(const Object*),
                                 std::vector<std::pair<std::string, Value>>&);
  struct Var {
    std::string name;
    Value initial;
  };
  ClassDef() = default;
  int totalVars() const noexcept { return static_cast<int>(allVars_.size()); }

  std::string name_;
  const ClassDef* parent_ = nullptr;
  bool open_ = false;
  std::vector<Member> members_;
  std::vector<std::pair<std::string, Method>> methods_;
  std::vector<std::pair<std::string, ClassMethod>> classMethods_;
  std::vector<Var> allVars_;  // parents' vars first
  std::function<ObjectRef()> create_;
  bool (*isInstance_)(const Object*) = nullptr;
  ObjectRef classObject_;
  // Look-up tables over the class and its parents (the class's own names
  // first), made at the first look-up of a registered class (most classes
  // a program declares are never used in a run); the name lists above stay
  // the declaration.
  mutable std::unordered_map<std::string, const Member*, NameHash, NameEq> memberIndex_;
  mutable std::unordered_map<std::string, const Method*, NameHash, NameEq> methodIndex_;
  // Position of each member held by name in an object's value list (the
  // first declaration of a name, as the parents' vars come first).
  mutable std::unordered_map<std::string, int, NameHash, NameEq> varIndex_;
  bool registered_ = false;
  mutable std::once_flag indexOnce_;
  // The tables above, made once; false before the class is registered
  // (look-ups then walk the lists).
  bool indexed() const;
  // Index of the member held by name, -1 when the class has none.
  int findVar(std::string_view name) const;

  friend const ClassDef& registerClass(std::unique_ptr<ClassDef> def, std::string_view module);
};

// Finds a class by name (any case); nullptr when none is declared.
const ClassDef* findClass(std::string_view name);

// Registers a finished class table and its class function.  Declaring a
// class name again replaces the table for new objects (existing objects keep
// theirs).
const ClassDef& registerClass(std::unique_ptr<ClassDef> def, std::string_view module);

template <class T = Object>
class ClassBuilder {
  static_assert(std::is_base_of_v<Object, T>, "classes derive from qx::lang::Object");

 public:
  explicit ClassBuilder(std::string_view name, std::string_view module = QX_MODULE)
      : def_(new ClassDef), module_(module) {
    def_->name_ = std::string(name);
    if constexpr (std::is_default_constructible_v<T>)
      def_->create_ = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    def_->isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
  }

  // Derives from a declared class (its C++ type must be a base of T; an
  // instance that is not raises std::logic_error when it is made).
  ClassBuilder& parent(std::string_view className);
  // A member held by name, with its initial value.
  ClassBuilder& var(std::string_view name, Value initial = {}) {
    def_->allVars_.push_back({std::string(name), std::move(initial)});
    return *this;
  }
  // A member backed by a Value field of T.
  ClassBuilder& member(std::string_view name, Value T::*field) {
    return property(
        name, [field](T& o) { return o.*field; }, [field](T& o, const Value& v) { o.*field = v; });
  }
  // A member computed by C++: get(T&) -> Value, set(T&, const Value&).
  template <class G>
  ClassBuilder& property(std::string_view name, G get) {
    def_->members_.push_back({std::string(name), wrapGet(std::move(get)), {}, -1});
    return *this;
  }
  template <class G, class S>
  ClassBuilder& property(std::string_view name, G get, S set) {
    def_->members_.push_back({std::string(name), wrapGet(std::move(get)),
                              [set = std::move(set)](Object& o, const Value& v) {
                                set(static_cast<T&>(o), v);
                              },
                              -1});
    return *this;
  }
  // A method: f(T& self, Args& args) -> Value (a method returning nothing
  // gives nil).
  template <class F>
  ClassBuilder& method(std::string_view name, F f) {
    def_->methods_.emplace_back(std::string(name), [f = std::move(f)](Object& o, Args& a) -> Value {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, T&, Args&>>) {
        f(static_cast<T&>(o), a);
        return Value();
      } else {
        return f(static_cast<T&>(o), a);
      }
    });
    return *this;
  }
  // A method of the class object: f(Args&) -> Value.
  ClassBuilder& classMethod(std::string_view name, ClassMethod f) {
    def_->classMethods_.emplace_back(std::string(name), std::move(f));
    return *this;
  }
  // Instances accept assignment to members they do not have (added then);
  // so do the instances of every class derived from this one.
  ClassBuilder& openMembers() {
    def_->open_ = true;
    return *this;
  }
  // Makes instances with a factory of one's own instead of T's default.
  ClassBuilder& factory(std::function<std::shared_ptr<T>()> make) {
    def_->create_ = [make = std::move(make)] { return std::static_pointer_cast<Object>(make()); };
    return *this;
  }
  // Registers the class and its class function.
  const ClassDef& build() { return registerClass(std::move(def_), module_); }

 private:
  template <class G>
  static Getter wrapGet(G get) {
    return [get = std::move(get)](Object& o) -> Value { return get(static_cast<T&>(o)); };
  }
  std::unique_ptr<ClassDef> def_;
  std::string module_;
};

template <class T>
ClassBuilder<T>& ClassBuilder<T>::parent(std::string_view className) {
  std::vector<std::pair<std::string, Value>> own;
  for (auto& v : def_->allVars_) own.emplace_back(v.name, v.initial);
  def_->allVars_.clear();
  detail::linkParent(*def_, className, def_->isInstance_, own);
  for (auto& [n, v] : own) def_->allVars_.push_back({n, v});
  return *this;
}

// The three operations the expression evaluator needs on any object value.
// Unknown members or methods raise the runtime error of the runtime
// (kGenNoVarMethod "No exported variable" / kGenNoMethod "No exported
// method", operation = the name).  A value that is no object raises the
// same errors.
Value objectGet(const Value& object, std::string_view member);          // o:member
void objectSet(const Value& object, std::string_view member, Value v);  // o:member := v
Value objectCall(const Value& object, std::string_view method, Args& args);  // o:method(...)

// isMemberVar(object, name): has the object a member of that name?
bool isMemberVar(const Value& object, std::string_view name);
// o:isDerivedFrom(x): x a class name or a class object (or any object: its class).
bool isDerivedFrom(const Value& object, const Value& classOrName);

// The object whose method runs now on this thread (`::` inside methods and
// the blocks they compile); nil outside methods.  objectCall sets it for the
// method's duration.
Value currentSelf();
class SelfScope {
 public:
  explicit SelfScope(Value self);
  ~SelfScope();
  SelfScope(const SelfScope&) = delete;
  SelfScope& operator=(const SelfScope&) = delete;

 private:
  Value previous_;
};

}  // namespace qx::lang
