// The form thread's signal to its waiters: see formsignal.h.
#include "basics/function/helpers/formsignal.h"

#include <algorithm>
#include <chrono>

#include "platform/lang/thread.h"

namespace qx {

void FormSignal::melden() {
  {
    std::lock_guard lock(mu_);
    ++gen_;
  }
  cv_.notify_all();
}

void FormSignal::endeMelden() {
  {
    std::lock_guard lock(mu_);
    ende_ = true;
    ++gen_;
  }
  cv_.notify_all();
}

void FormSignal::fensterMelden() {
  {
    std::lock_guard lock(mu_);
    fenster_ = true;
    ++gen_;
  }
  cv_.notify_all();
}

bool FormSignal::fensterGemeldet() const {
  std::lock_guard lock(mu_);
  return fenster_;
}

bool FormSignal::endeGemeldet() const {
  std::lock_guard lock(mu_);
  return ende_;
}

bool FormSignal::warten(const std::function<bool()>& done, std::int64_t ms, std::int64_t nachsehenMs) {
  lang::Clock& uhr = lang::clock();
  auto* virtuell = dynamic_cast<lang::VirtualClock*>(&uhr);
  // A test moves its clock: the bound is counted on it.
  const bool aufDerUhr = virtuell && !virtuell->autoAdvance();
  const std::int64_t uhrBis = aufDerUhr ? uhr.nowMs() + ms : 0;
  const auto realBis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::uint64_t gesehen;
    {
      std::lock_guard lock(mu_);
      gesehen = gen_;
    }
    // Looked at after the generation was read: a change from now on wakes
    // the wait below.
    if (done()) return true;
    std::unique_lock lock(mu_);
    auto geaendert = [&] { return gen_ != gesehen; };
    if (aufDerUhr) {
      const std::int64_t jetzt = uhr.nowMs();
      if (jetzt >= uhrBis) break;
      const std::int64_t bis = nachsehenMs > 0 ? std::min(uhrBis, jetzt + nachsehenMs) : uhrBis;
      uhr.waitUntil(cv_, lock, bis, geaendert);
    } else {
      const auto jetzt = std::chrono::steady_clock::now();
      if (jetzt >= realBis) break;
      const auto bis = nachsehenMs > 0 ? std::min(realBis, jetzt + std::chrono::milliseconds(nachsehenMs)) : realBis;
      cv_.wait_until(lock, bis, geaendert);
    }
  }
  return done();
}

FormSignal* formSignalOf(const lang::Value& thread) {
  return thread.isObject() ? dynamic_cast<FormSignal*>(thread.object().get()) : nullptr;
}

}  // namespace qx
