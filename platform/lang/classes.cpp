#include "platform/lang/classes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/lang/array_clone.h"
#include "platform/lang/backref.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/textutil.h"

namespace qx::lang {

namespace {

// The object a class function returns: `new` makes instances, and class
// methods declared with ClassBuilder::classMethod run on it.
class ClassObject final : public Object {
 public:
  explicit ClassObject(const ClassDef* def) : def_(def) {}
  std::string_view className() const override { return def_->name(); }
  const ClassDef* def() const noexcept { return def_; }

 private:
  const ClassDef* def_;
};

// A batch of deferClasses and one of its names.
struct DeferredBatch {
  void (*build)() = nullptr;
  std::once_flag once;
};
struct DeferredClass {
  std::string name;
  std::string module;  // as given
  DeferredBatch* batch = nullptr;
  // The class the name stands for once registered (by the batch's build, or
  // before it by a registration from elsewhere: fromElsewhere).
  std::atomic<const ClassDef*> def{nullptr};
  bool fromElsewhere = false;
};

struct ClassTable {
  std::shared_mutex mutex;
  std::unordered_map<std::string, const ClassDef*, NameHash, NameEq> classes;
  std::vector<std::unique_ptr<ClassDef>> all;  // replaced tables stay alive
  // Names of deferClasses (built or not); the records live as long as the
  // process, since their class functions point at them.
  std::unordered_map<std::string, DeferredClass*, NameHash, NameEq> deferred;
  std::vector<std::unique_ptr<DeferredClass>> deferredRecords;
  std::vector<std::unique_ptr<DeferredBatch>> batches;
  // Classes a batch's build registered without declaring them (for
  // checkDeferredClasses).
  std::vector<std::string> undeclared;
};

ClassTable& classTable() {
  static ClassTable* t = new ClassTable;
  return *t;
}

Value classFunction(Args&, const void* data) {
  return static_cast<const ClassDef*>(data)->classObject();
}

// The batches this thread is building now (innermost last): a look-up from
// inside a build does not wait for that build.
thread_local std::vector<const DeferredBatch*> tBuilding;

bool buildingOnThisThread(const DeferredBatch* b) {
  return std::find(tBuilding.begin(), tBuilding.end(), b) != tBuilding.end();
}

// Builds the batch of a deferred name unless it is built (or being built by
// this thread).
void buildDeferred(DeferredClass& c) {
  if (c.def.load(std::memory_order_acquire)) return;
  DeferredBatch* b = c.batch;
  if (buildingOnThisThread(b)) return;
  std::call_once(b->once, [b] {
    tBuilding.push_back(b);
    struct Pop {
      ~Pop() { tBuilding.pop_back(); }
    } pop;
    b->build();
  });
}

// The class function of a deferred name: the batch first.
Value deferredClassFunction(Args&, const void* data) {
  auto& c = *static_cast<DeferredClass*>(const_cast<void*>(data));
  buildDeferred(c);
  const ClassDef* d = c.def.load(std::memory_order_acquire);
  // (only while its own batch is still being built on this thread, or from a
  // builder that does not register it: checkDeferredClasses)
  if (!d) raiseError(kGenNoFunc, "Undefined function", c.name);
  return d->classObject();
}

thread_local Value tlsSelf;

[[noreturn]] void noVariable(const Value& object, std::string_view member) {
  raiseError(kGenNoVarMethod, "No exported variable", std::string(member), {object});
}

[[noreturn]] void noMethod(const Value& object, std::string_view method) {
  raiseError(kGenNoMethod, "No exported method", std::string(method), {object});
}

const ClassObject* asClassObject(const Object& o) {
  return o.classDef() ? nullptr : dynamic_cast<const ClassObject*>(&o);
}

// ---- back-references ------------------------------------------------------

// What a back-reference member holds instead of its object: the object,
// weakly.  Never seen outside this file: getVar gives the object (or nil).
class WeakHolder final : public Object {
 public:
  explicit WeakHolder(const ObjectRef& o) : target_(o) {}
  Value get() const {
    if (ObjectRef o = target_.lock()) return Value(std::move(o));
    return Value();
  }

 private:
  std::weak_ptr<Object> target_;
};

// The back-reference members by class (declareBackReference); a class's
// members count for its subclasses too.
struct BackReferences {
  std::shared_mutex mutex;
  std::unordered_map<const ClassDef*, std::set<std::string, std::less<>>> byClass;
};
BackReferences& backReferences() {
  static BackReferences* b = new BackReferences;
  return *b;
}

bool isBackReferenceOf(const ClassDef* c, std::string_view name) {
  auto& b = backReferences();
  std::shared_lock lock(b.mutex);
  if (b.byClass.empty()) return false;
  const std::string upper = textutil::upperAscii(name);
  for (; c; c = c->parent()) {
    auto it = b.byClass.find(c);
    if (it != b.byClass.end() && it->second.count(upper)) return true;
  }
  return false;
}

// What a member stores: an owner given to a back-reference member is held
// weakly, any other value as it is.
Value held(const Object& o, std::string_view name, Value v) {
  if (!v.isObject() || !isBackReferenceOf(o.classDef(), name)) return v;
  return Value(ObjectRef(std::make_shared<WeakHolder>(v.object())));
}

// The value a member read gives: a back-reference's object (or nil).
inline const Value& unwrapped(const Value& v, Value& scratch) {
  if (!v.isObject()) return v;
  if (auto* h = dynamic_cast<const WeakHolder*>(v.object().get())) {
    scratch = h->get();
    return scratch;
  }
  return v;
}

}  // namespace

void declareBackReference(const ClassDef& c, std::string_view member) {
  auto& b = backReferences();
  std::unique_lock lock(b.mutex);
  b.byClass[&c].insert(textutil::upperAscii(member));
}

// ---- Object ---------------------------------------------------------------

std::string_view Object::className() const { return class_ ? std::string_view(class_->name()) : "OBJECT"; }

const ClassDef* Object::classDef() const {
  if (class_) return class_;
  if (dynamic_cast<const ClassObject*>(this)) return nullptr;
  // An object made outside its class's factory uses the class's table only
  // when it is of the class's C++ type (the members cast to it).
  const ClassDef* c = findClass(className());
  return c && c->isInstance_ && c->isInstance_(this) ? c : nullptr;
}

bool Object::getVar(std::string_view name, Value& out) const {
  const int i = class_ ? class_->findVar(name) : -1;
  std::lock_guard lock(varsMutex_);
  Value scratch;
  if (i >= 0 && static_cast<std::size_t>(i) < vars_.size()) {
    out = unwrapped(vars_[static_cast<std::size_t>(i)], scratch);
    return true;
  }
  for (auto& [n, v] : added_)
    if (namesEqual(n, name)) {
      out = unwrapped(v, scratch);
      return true;
    }
  return false;
}

bool Object::setVar(std::string_view name, Value v) {
  Value old;  // the previous value dies outside the lock
  v = held(*this, name, std::move(v));
  const int i = class_ ? class_->findVar(name) : -1;
  std::lock_guard lock(varsMutex_);
  if (i >= 0 && static_cast<std::size_t>(i) < vars_.size()) {
    old = std::exchange(vars_[static_cast<std::size_t>(i)], std::move(v));
    return true;
  }
  for (auto& [n, val] : added_)
    if (namesEqual(n, name)) {
      old = std::exchange(val, std::move(v));
      return true;
    }
  return false;
}

void Object::addMember(std::string_view name, Value v) {
  if (setVar(name, v)) return;
  v = held(*this, name, std::move(v));
  std::lock_guard lock(varsMutex_);
  added_.emplace_back(std::string(name), std::move(v));
}

bool Object::hasVar(std::string_view name) const {
  if (class_ && class_->findVar(name) >= 0) return true;
  std::lock_guard lock(varsMutex_);
  for (auto& [n, v] : added_)
    if (namesEqual(n, name)) return true;
  return false;
}

// ---- ClassDef -------------------------------------------------------------

bool ClassDef::isDerivedFrom(std::string_view className) const {
  for (const ClassDef* c = this; c; c = c->parent_)
    if (namesEqual(c->name_, className)) return true;
  return false;
}

bool ClassDef::indexed() const {
  if (!registered_) return false;
  std::call_once(indexOnce_, [this] {
    // The first declaration of a name wins: the class's own before its parents'.
    for (const ClassDef* c = this; c; c = c->parent_) {
      for (auto& m : c->members_) memberIndex_.emplace(m.name, &m);
      for (auto& [n, m] : c->methods_) methodIndex_.emplace(n, &m);
    }
    for (std::size_t i = 0; i < allVars_.size(); ++i) varIndex_.emplace(allVars_[i].name, static_cast<int>(i));
  });
  return true;
}

const ClassDef::Member* ClassDef::findMember(std::string_view name) const {
  if (indexed()) {
    auto it = memberIndex_.find(name);
    return it == memberIndex_.end() ? nullptr : it->second;
  }
  for (const ClassDef* c = this; c; c = c->parent_)
    for (auto& m : c->members_)
      if (namesEqual(m.name, name)) return &m;
  return nullptr;
}

int ClassDef::findVar(std::string_view name) const {
  if (indexed()) {
    auto it = varIndex_.find(name);
    return it == varIndex_.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < allVars_.size(); ++i)
    if (namesEqual(allVars_[i].name, name)) return static_cast<int>(i);
  return -1;
}

const Method* ClassDef::findMethod(std::string_view name) const {
  if (indexed()) {
    auto it = methodIndex_.find(name);
    return it == methodIndex_.end() ? nullptr : it->second;
  }
  for (const ClassDef* c = this; c; c = c->parent_)
    for (auto& [n, m] : c->methods_)
      if (namesEqual(n, name)) return &m;
  return nullptr;
}

const ClassMethod* ClassDef::findClassMethod(std::string_view name) const {
  for (const ClassDef* c = this; c; c = c->parent_)
    for (auto& [n, m] : c->classMethods_)
      if (namesEqual(n, name)) return &m;
  return nullptr;
}

std::vector<std::string> ClassDef::memberNames() const {
  std::vector<const ClassDef*> chain;
  for (const ClassDef* c = this; c; c = c->parent_) chain.insert(chain.begin(), c);
  std::vector<std::string> names;
  for (auto& v : allVars_) names.push_back(v.name);
  for (const ClassDef* c : chain)
    for (auto& m : c->members_) names.push_back(m.name);
  return names;
}

ObjectRef ClassDef::instantiate() const {
  if (!create_) throw std::logic_error("class " + name_ + " has no way to make instances");
  ObjectRef o = create_();
  if (!o) throw std::logic_error("class " + name_ + ": factory made nothing");
  if (parent_ && parent_->isInstance_ && !parent_->isInstance_(o.get()))
    throw std::logic_error("class " + name_ + " is not a C++ subclass of " + parent_->name_);
  o->class_ = this;
  o->vars_.reserve(allVars_.size());
  // An array as initial value is each object's own copy: shared, a change
  // through one object (AADD to its list) would show in every other.
  for (auto& v : allVars_) o->vars_.push_back(v.initial.isArray() ? cloneArrayDeep(v.initial) : v.initial);
  return o;
}

Value ClassDef::newObject(Args& args) const {
  Value obj(instantiate());
  if (const Method* init = findMethod("init")) {
    SelfScope self(obj);
    (*init)(*obj.object(), args);
  }
  return obj;
}

Value ClassDef::classObject() const { return Value(classObject_); }

const ClassDef* findClass(std::string_view name) {
  auto& t = classTable();
  DeferredClass* pending = nullptr;
  {
    std::shared_lock lock(t.mutex);
    auto it = t.classes.find(name);
    if (it != t.classes.end()) return it->second;
    auto d = t.deferred.find(name);
    if (d == t.deferred.end() || d->second->def.load(std::memory_order_acquire)) return nullptr;
    pending = d->second;
  }
  buildDeferred(*pending);
  std::shared_lock lock(t.mutex);
  auto it = t.classes.find(name);
  return it == t.classes.end() ? nullptr : it->second;
}

const ClassDef& registerClass(std::unique_ptr<ClassDef> def, std::string_view module) {
  def->classObject_ = std::make_shared<ClassObject>(def.get());
  def->registered_ = true;
  const ClassDef* d = def.get();
  bool withFunction = true;
  {
    auto& t = classTable();
    std::unique_lock lock(t.mutex);
    t.all.push_back(std::move(def));
    auto r = t.deferred.find(d->name());
    DeferredClass* c = r == t.deferred.end() ? nullptr : r->second;
    const bool fromItsBatch = c && buildingOnThisThread(c->batch);
    if (!c && !tBuilding.empty()) t.undeclared.push_back(d->name());
    if (c && !c->def.load(std::memory_order_relaxed)) {
      // The declared class arrives.  Its class function is the one
      // deferClasses registered, which now gives this class.
      c->fromElsewhere = !fromItsBatch;
      c->def.store(d, std::memory_order_release);
      t.classes[d->name()] = d;
      withFunction = !namesEqual(c->module, module);
    } else if (c && fromItsBatch && c->fromElsewhere) {
      // Registered from elsewhere after the declaration: that class stays.
      return *d;
    } else {
      t.classes[d->name()] = d;
    }
  }
  if (withFunction) registerFunction(d->name(), &classFunction, d, module);
  return *d;
}

void deferClasses(std::initializer_list<std::string_view> names, void (*build)(), std::string_view module) {
  auto& t = classTable();
  DeferredBatch* batch = nullptr;
  std::vector<DeferredClass*> made;
  {
    std::unique_lock lock(t.mutex);
    t.batches.push_back(std::make_unique<DeferredBatch>());
    batch = t.batches.back().get();
    batch->build = build;
    for (std::string_view n : names) {
      auto c = std::make_unique<DeferredClass>();
      c->name = std::string(n);
      c->module = std::string(module);
      c->batch = batch;
      // A class of the name registered before is replaced, as by a table
      // built now (its objects keep it).
      if (auto old = t.classes.find(n); old != t.classes.end()) t.classes.erase(old);
      t.deferred[c->name] = c.get();
      made.push_back(c.get());
      t.deferredRecords.push_back(std::move(c));
    }
  }
  for (DeferredClass* c : made) registerFunction(c->name, &deferredClassFunction, c, module);
}

std::vector<std::string> detail::checkDeferredClasses() {
  auto& t = classTable();
  std::vector<DeferredClass*> all;
  {
    std::shared_lock lock(t.mutex);
    for (auto& c : t.deferredRecords) all.push_back(c.get());
  }
  for (DeferredClass* c : all) buildDeferred(*c);
  std::vector<std::string> wrong;
  std::shared_lock lock(t.mutex);
  for (DeferredClass* c : all)
    if (!c->def.load(std::memory_order_acquire)) wrong.push_back(c->name + ": declared, not registered by its builder");
  for (const std::string& n : t.undeclared) wrong.push_back(n + ": registered by a builder that does not declare it");
  return wrong;
}

void detail::linkParent(ClassDef& def, std::string_view parentName,
                        bool (*)(const Object*),
                        std::vector<std::pair<std::string, Value>>& ownVars) {
  const ClassDef* p = findClass(parentName);
  if (!p) throw std::logic_error("class " + def.name_ + ": parent class " + std::string(parentName) +
                                 " is not declared");
  def.parent_ = p;
  def.allVars_ = p->allVars_;
  (void)ownVars;
}

// ---- the evaluator's operations -------------------------------------------

Value objectGet(const Value& object, std::string_view member) {
  if (!object.isObject()) noVariable(object, member);
  Object& o = *object.object();
  if (const ClassDef* c = o.classDef()) {
    if (const ClassDef::Member* m = c->findMember(member)) {
      if (m->get) return m->get(o);
    }
  }
  Value v;
  if (o.getVar(member, v)) return v;
  noVariable(object, member);
}

void objectSet(const Value& object, std::string_view member, Value v) {
  if (!object.isObject()) noVariable(object, member);
  Object& o = *object.object();
  const ClassDef* c = o.classDef();
  if (c) {
    if (const ClassDef::Member* m = c->findMember(member)) {
      if (!m->set) noVariable(object, member);  // read-only member
      m->set(o, v);
      return;
    }
  }
  if (o.setVar(member, v)) return;
  if (c && c->openMembers()) {
    o.addMember(member, std::move(v));
    return;
  }
  noVariable(object, member);
}

Value objectCall(const Value& object, std::string_view method, Args& args) {
  if (!object.isObject()) noMethod(object, method);
  Object& o = *object.object();
  if (const ClassObject* co = asClassObject(o)) {
    const ClassDef* def = co->def();
    if (namesEqual(method, "new")) return def->newObject(args);
    if (const ClassMethod* m = def->findClassMethod(method)) return (*m)(args);
    if (namesEqual(method, "className")) return Value(std::string(def->name()));
    if (namesEqual(method, "isDerivedFrom")) return Value(isDerivedFrom(object, args[0]));
    noMethod(object, method);
  }
  if (const ClassDef* c = o.classDef()) {
    if (const Method* m = c->findMethod(method)) {
      SelfScope self(object);
      return (*m)(o, args);
    }
  }
  if (namesEqual(method, "className")) return Value(std::string(o.className()));
  if (namesEqual(method, "isDerivedFrom")) return Value(isDerivedFrom(object, args[0]));
  if (namesEqual(method, "classObject")) {
    const ClassDef* c = o.classDef();
    return c ? c->classObject() : Value();
  }
  noMethod(object, method);
}

bool isMemberVar(const Value& object, std::string_view name) {
  if (!object.isObject()) return false;
  Object& o = *object.object();
  if (asClassObject(o)) return false;
  if (const ClassDef* c = o.classDef())
    if (c->findMember(name)) return true;
  return o.hasVar(name);
}

bool isDerivedFrom(const Value& object, const Value& classOrName) {
  if (!object.isObject()) return false;
  const Object& o = *object.object();
  const ClassDef* c = o.classDef();
  if (const ClassObject* co = asClassObject(o)) c = co->def();
  std::string wanted;
  if (classOrName.isText()) {
    wanted = classOrName.text();
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  } else if (classOrName.isObject()) {
    const Object& other = *classOrName.object();
    if (const ClassObject* oc = asClassObject(other))
      wanted = oc->def()->name();
    else
      wanted = std::string(other.className());
  } else {
    return false;
  }
  if (!c) return namesEqual(o.className(), wanted);
  return c->isDerivedFrom(wanted);
}

Value currentSelf() { return tlsSelf; }

SelfScope::SelfScope(Value self) : previous_(std::exchange(tlsSelf, std::move(self))) {}
SelfScope::~SelfScope() { tlsSelf = std::move(previous_); }

// isMemberVar(oObject, cName) as expressions call it.
QX_FUNCTION(ISMEMBERVAR) {
  return Value(args[1].isText() && isMemberVar(args[0], args[1].text()));
}

}  // namespace qx::lang
