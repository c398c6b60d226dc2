#include "platform/table/intent.h"

#include <cstring>

#include "platform/os/fileops.h"
#include "platform/os/pages.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/exchange.h"
#include "platform/table/filekinds.h"
#include "platform/table/locks.h"

namespace qx::table {

namespace {

constexpr char kMagic[] = "QXTAB.TIN 1\n";
constexpr std::int64_t kPage = 4096;

std::int64_t stateAt(int slot) { return 16 * (1 + static_cast<std::int64_t>(slot)); }
std::int64_t ordersAt(int slot) { return kPage * (1 + static_cast<std::int64_t>(slot)); }

bool isFree(char k) { return k == 0 || k == ' '; }

// Removes the intent file when no other handle owns a slot and no slot
// names a change; false (and nothing changed) when another handle owns one.
bool removeWhenUnused(os::File& f, const std::string& path) {
  if (!f.lock(kLockBase, IntentSlot::kSlots, os::LockKind::Write, false)) return false;
  std::uint8_t head[kPage] = {};
  const std::int64_t got = f.readAt(head, sizeof head, 0);
  bool free = got >= 16;
  for (int i = 0; i < IntentSlot::kSlots && free; ++i)
    if (stateAt(i) < got && !isFree(static_cast<char>(head[stateAt(i)]))) free = false;
  if (free) os::removeNative(path);
  f.unlock(kLockBase, IntentSlot::kSlots);
  return true;
}

}  // namespace

std::string IntentSlot::pathFor(const std::string& nativeTablePath, int file) {
  return besideTable(nativeTablePath, intentExtension(file));
}

namespace {

// Is `order` an index file (.NTX) in the table's folder?  Only such a file
// can be one of the table's own orders: a run's temporary order in another
// folder (the TEMP folder, the company folder beside a period's table) is
// never written by a repair.
bool orderBeside(const std::string& nativeTablePath, const std::string& order) {
  const std::size_t slash = nativeTablePath.rfind('/');
  const std::string folder = nativeTablePath.substr(0, slash == std::string::npos ? 0 : slash + 1);
  if (order.size() <= folder.size() + 4 || order.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = order.substr(folder.size());
  if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".NTX";
}

}  // namespace

IntentSlot::~IntentSlot() {
  struct Unmap {
    std::uint8_t* p;
    ~Unmap() { os::unmapFileHead(p, static_cast<std::size_t>(kPage)); }
  } unmap{head_};
  if (slot_ < 0) return;
  if (keep_) {
    f_.unlock(kLockBase + slot_, 1);  // a dead slot now: the next open repairs
    return;
  }
  clear();
  // The last handle takes the file away: the range of every slot is granted
  // only when no other handle owns one (a repair in progress owns its slot),
  // and a slot a killed writer left still names its change.
  if (!removeWhenUnused(f_, pathFor(table_, file_))) f_.unlock(kLockBase + slot_, 1);
}

void IntentSlot::setOrders(std::vector<std::string> paths) {
  // An order outside the table's folder is a run's own (made anew by each
  // run) and no repair would write it: it stays out of the slot.
  std::erase_if(paths, [&](const std::string& p) { return !orderBeside(table_, p); });
  if (paths == orders_) return;
  orders_ = std::move(paths);
  ordersWritten_ = false;
}

bool IntentSlot::claim() {
  if (slot_ >= 0) return true;
  if (tried_) return false;
  tried_ = true;
  for (int file = 0; file < kFiles; ++file)
    if (claimIn(file)) return true;
  return false;
}

bool IntentSlot::claimIn(int file) {
  const std::string path = pathFor(table_, file);
  file_ = file;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::error_code ec;
    f_ = os::File::openNative(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
    if (!f_.isOpen()) return false;
    std::uint8_t head[kPage] = {};
    const std::int64_t got = f_.readAt(head, sizeof head, 0);
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
      // A slot left by a killed writer waits for its repair: not taken.
      const std::int64_t at = stateAt(i);
      if (at < got && !isFree(static_cast<char>(head[at]))) continue;
      if (f_.lock(kLockBase + i, 1, os::LockKind::Write, false)) slot_ = i;
    }
    if (slot_ < 0) return false;
    // Owning a slot, the file stays; but the last handle of another process
    // may have taken it away between the open and the lock.
    if (f_.isStillAt(path)) {
      if (got < 16) {
        std::uint8_t m[16];
        std::memset(m, ' ', sizeof m);
        std::memcpy(m, kMagic, sizeof kMagic - 1);
        if (f_.writeAt(m, sizeof m, 0) != 16) break;
      }
      return true;
    }
    f_.close();
    slot_ = -1;
  }
  f_.close();
  slot_ = -1;
  return false;
}

bool IntentSlot::writeState(const State& s) {
  std::uint8_t b[16] = {};
  b[0] = static_cast<std::uint8_t>(s.kind);
  put32(b + 4, s.from);
  put32(b + 8, s.to);
  if (!isFree(s.kind)) put32(b + 12, print_);
  if (head_)
    os::writeMapped(head_ + stateAt(slot_), b, sizeof b);
  else if (f_.writeAt(b, sizeof b, stateAt(slot_)) != 16)
    return false;
  state_ = s;
  return true;
}

bool IntentSlot::mark(char kind, std::uint32_t from, std::uint32_t to) {
  if (state_.kind == kind && state_.from == from && state_.to == to && slot_ >= 0)
    return true;
  if (!claim()) return false;
  if (!ordersWritten_) {
    // The list while the state is free: a kill in between leaves nothing to do.
    if (!isFree(state_.kind) && !writeState(State{})) return false;
    std::string text = std::to_string(orders_.size()) + "\n";
    for (const std::string& p : orders_) text += p + "\n";
    if (text.size() > static_cast<std::size_t>(kPage)) return false;
    if (f_.writeAt(text.data(), text.size(), ordersAt(slot_)) != static_cast<std::int64_t>(text.size())) return false;
    ordersWritten_ = true;
    // (the list lies behind the first page: the file holds that page whole)
    if (!head_) head_ = static_cast<std::uint8_t*>(os::mapFileHead(f_.fd(), static_cast<std::size_t>(kPage), true));
  }
  return writeState(State{kind, from, to});
}

void IntentSlot::clear() {
  if (slot_ < 0 || keep_ || isFree(state_.kind)) return;
  writeState(State{});
}

void IntentSlot::recover(const std::string& nativeTablePath, std::uint32_t tablePrint,
                         const std::function<bool(const Dead&)>& repair) {
  for (int file = 0; file < kFiles; ++file) {
    const std::string path = pathFor(nativeTablePath, file);
    std::error_code ec;
    os::File f = os::File::openNative(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
    if (!f.isOpen()) continue;
    std::uint8_t head[kPage] = {};
    const std::int64_t got = f.readAt(head, sizeof head, 0);
    // The dead slots first, each under its lock (its owner is gone): all
    // must belong to this table before any is applied.
    struct Found {
      int slot;
      Dead d;
    };
    std::vector<Found> dead;
    std::string foreign, passed;
    for (int i = 0; i < kSlots; ++i) {
      const std::int64_t at = stateAt(i);
      if (at + 16 > got) break;
      if (isFree(static_cast<char>(head[at]))) continue;
      if (!f.lock(kLockBase + i, 1, os::LockKind::Write, false)) continue;  // its writer is alive
      // Read again under the lock: the owner may have freed it just before.
      std::uint8_t st[16];
      if (f.readAt(st, 16, at) != 16 || isFree(static_cast<char>(st[0]))) {
        f.unlock(kLockBase + i, 1);
        continue;
      }
      Dead d;
      d.kind = static_cast<char>(st[0]);
      d.from = le32(st + 4);
      d.to = le32(st + 8);
      const std::uint32_t print = le32(st + 12);
      char text[kPage + 1] = {};
      const std::int64_t n = f.readAt(text, kPage, ordersAt(i));
      std::string list(text, static_cast<std::size_t>(n > 0 ? n : 0));
      std::size_t nl = list.find('\n');
      int count = nl == std::string::npos ? 0 : std::atoi(list.substr(0, nl).c_str());
      for (int k = 0; k < count && nl != std::string::npos; ++k) {
        const std::size_t next = list.find('\n', nl + 1);
        if (next == std::string::npos) break;
        d.orders.push_back(list.substr(nl + 1, next - nl - 1));
        nl = next;
      }
      if (print != 0 && print != tablePrint) {
        foreign = "slot " + std::to_string(i) + " is of another table";
      } else if (print == 0) {
        // Written without the table's fingerprint: nothing shows that its
        // writer had this table open, so neither its records nor its
        // orders (another table's index, built from these records, would
        // lose its keys) are touched.
        passed += (passed.empty() ? "" : "; ") + ("slot " + std::to_string(i) + " was written without the table's fingerprint");
        f.unlock(kLockBase + i, 1);
        continue;
      } else {
        std::vector<std::string> beside;
        for (std::string& o : d.orders) {
          if (orderBeside(nativeTablePath, o))
            beside.push_back(std::move(o));
          else
            passed += (passed.empty() ? "" : "; ") + ("slot " + std::to_string(i) + " names " + o +
                                                       ", no index file in the table's folder: passed over");
        }
        d.orders = std::move(beside);
      }
      dead.push_back({i, std::move(d)});
    }
    if (!foreign.empty()) {
      for (const Found& x : dead) f.unlock(kLockBase + x.slot, 1);
      // Set aside only when nobody owns a slot in it (its writers' guard;
      // one that claims a slot as it goes finds the name gone and retries).
      if (f.lock(kLockBase, IntentSlot::kSlots, os::LockKind::Write, false)) {
        f.close();
        setAside(path, foreign);
      } else {
        notice(path + " is not applied (" + foreign + ")");
      }
      continue;
    }
    std::vector<int> repaired;
    for (const Found& x : dead) {
      if (repair(x.d)) repaired.push_back(x.slot);
      if (!x.d.passedOver.empty())
        passed += (passed.empty() ? "" : "; ") + ("slot " + std::to_string(x.slot) + ": " + x.d.passedOver);
    }
    if (!passed.empty()) {
      // What could not be proven stays as evidence: once the rest is
      // repaired, the file is set aside with the states as found, when
      // nobody owns a slot in it (the dead slots' locks are this handle's).
      // (Should the rename fail, the states stay: a repair is idempotent.)
      if (repaired.size() == dead.size() && f.lock(kLockBase, IntentSlot::kSlots, os::LockKind::Write, false)) {
        f.close();
        setAside(path, passed);
        continue;
      }
      notice(path + ": " + passed);
    }
    for (int slot : repaired) {
      std::uint8_t zero[16] = {};
      f.writeAt(zero, sizeof zero, stateAt(slot));
    }
    for (const Found& x : dead) f.unlock(kLockBase + x.slot, 1);
    removeWhenUnused(f, path);
  }
}

}  // namespace qx::table
