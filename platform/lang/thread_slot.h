// A per-thread object reached through an initial-exec TLS pointer.
//
// The object itself lives in a function-local thread_local (constructed on
// the thread's first use, destroyed at its end); the hot path reads one
// pointer of the static TLS block, with no call into the dynamic loader.
// Only the pointer takes room in the static TLS block, so large objects are
// fine.  Tag keeps slots of one type apart.
#pragma once

namespace qx::lang {

template <class T, class Tag = T>
class ThreadSlot {
 public:
  static T& get() {
    T* p = ptr_;
    return p ? *p : make();
  }

 private:
  [[gnu::noinline]] static T& make() {
    thread_local T object;
    ptr_ = &object;
    return object;
  }

  [[gnu::tls_model("initial-exec")]] static inline constinit thread_local T* ptr_ = nullptr;
};

}  // namespace qx::lang
