#include "basics/function/helpers/filetime.h"

#include <cstdio>
#include <mutex>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/zeitzone.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/file_handles.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx {

using lang::Value;

namespace {

constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
constexpr std::uint64_t kTicksPerDay = kTicksPerSecond * 86400ULL;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDelta = 11644473600LL;

std::int32_t julian1601() {
  static const std::int32_t j = lang::julianFromYmd(1601, 1, 1);
  return j;
}

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

int number(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return 0;
  return static_cast<int>(lang::valueOfText(text.substr(from, count)).asInt());
}

using qx::textutil::trim;

// The time text is hh:mm:ss, optionally "." and digits.
bool timeAccepted(const std::string& t) {
  if (t.size() < 8 || t[2] != ':' || t[5] != ':') return false;
  if (t.size() > 8 && t[8] != '.') return false;
  for (char c : t)
    if (c != ':' && c != '.' && (c < '0' || c > '9')) return false;
  return true;
}

std::uint64_t toFileTime(const os::FileStamp& ts) {
  return static_cast<std::uint64_t>(ts.seconds + kEpochDelta) * kTicksPerSecond +
         static_cast<std::uint64_t>(ts.nanoseconds / 100);
}

os::FileStamp toStamp(std::uint64_t ft) {
  os::FileStamp ts;
  ts.seconds = static_cast<std::int64_t>(ft / kTicksPerSecond) - kEpochDelta;
  ts.nanoseconds = static_cast<std::int64_t>((ft % kTicksPerSecond) * 100);
  return ts;
}

std::uint64_t toFileTime(os::FileTime t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  return static_cast<std::uint64_t>(ns / 100 + kEpochDelta * static_cast<std::int64_t>(kTicksPerSecond));
}

// The last-access and last-write times of an open file as file times.
bool readFileTimes(const os::File& f, std::uint64_t& access, std::uint64_t& write) {
  os::FileStamp a, w;
  if (!os::fileTimes(f, a, w)) return false;
  access = toFileTime(a);
  write = toFileTime(w);
  return true;
}

bool writeFileTimes(const os::File& f, std::optional<std::uint64_t> access, std::optional<std::uint64_t> write) {
  std::optional<os::FileStamp> a, w;
  if (access) a = toStamp(*access);
  if (write) w = toStamp(*write);
  return os::setFileTimes(f, a, w);
}

}  // namespace

bool fileTimeToSystemTime(std::uint64_t ft, SystemTime& out) {
  if (ft & 0x8000000000000000ULL) return false;
  const std::uint64_t days = ft / kTicksPerDay;
  const std::uint64_t rest = ft % kTicksPerDay;
  const std::int32_t julian = julian1601() + static_cast<std::int32_t>(days);
  const lang::Ymd d = lang::ymdFromJulian(julian);
  out.year = d.year;
  out.month = d.month;
  out.day = d.day;
  out.dayOfWeek = lang::dayOfWeek(julian) - 1;
  const std::uint64_t ms = rest / 10000ULL;
  out.milliseconds = static_cast<int>(ms % 1000);
  out.second = static_cast<int>(ms / 1000 % 60);
  out.minute = static_cast<int>(ms / 60000 % 60);
  out.hour = static_cast<int>(ms / 3600000);
  return true;
}

bool systemTimeToFileTime(const SystemTime& st, std::uint64_t& out) {
  if (st.year < 1601 || st.year > 30827 || st.month < 1 || st.month > 12) return false;
  if (st.day < 1 || st.day > daysInMonth(st.year, st.month)) return false;
  if (st.hour < 0 || st.hour > 23 || st.minute < 0 || st.minute > 59 || st.second < 0 || st.second > 59 ||
      st.milliseconds < 0 || st.milliseconds > 999)
    return false;
  const std::int32_t days = lang::julianFromYmd(st.year, st.month, st.day) - julian1601();
  out = static_cast<std::uint64_t>(days) * kTicksPerDay +
        (static_cast<std::uint64_t>((st.hour * 60 + st.minute) * 60 + st.second) * 1000ULL +
         static_cast<std::uint64_t>(st.milliseconds)) *
            10000ULL;
  return true;
}

std::string fileTimeBuffer(std::uint64_t ft) {
  std::string b(8, '\0');
  for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((ft >> (8 * i)) & 0xff);
  return b;
}

std::uint64_t fileTimeFromBuffer(std::string_view buffer) {
  std::uint64_t ft = 0;
  for (std::size_t i = 0; i < 8 && i < buffer.size(); ++i)
    ft |= static_cast<std::uint64_t>(static_cast<unsigned char>(buffer[i])) << (8 * i);
  return ft;
}

// ---- MyDateTime -----------------------------------------------------------

namespace {

void registerClasses();

// Objects are made through their class tables so expressions reach their members.
template <class T>
std::shared_ptr<T> newObject(const char* className) {
  static const bool registered = (registerClasses(), true);
  (void)registered;
  if (const lang::ClassDef* def = lang::findClass(className))
    if (auto o = std::dynamic_pointer_cast<T>(def->instantiate())) return o;
  return std::make_shared<T>();
}

// SYSTEMTIME from a date and a time text; false when the platform refuses it.
std::optional<std::uint64_t> fileTimeFromDateTime(std::int32_t julian, const std::string& time) {
  SystemTime st;
  if (julian != 0) {
    const lang::Ymd d = lang::ymdFromJulian(julian);
    st.year = d.year;
    st.month = d.month;
    st.day = d.day;
    st.dayOfWeek = lang::dayOfWeek(julian) - 1;
  }
  st.hour = number(time, 0, 2);
  st.minute = number(time, 3, 2);
  st.second = number(time, 6, 2);
  st.milliseconds = time.size() > 8 ? number(time, 9, std::string::npos) : 0;
  std::uint64_t ft = 0;
  if (!systemTimeToFileTime(st, ft)) return std::nullopt;
  return ft;
}

bool dateTimeFromFileTime(std::uint64_t ft, std::int32_t& julian, std::string& time) {
  SystemTime st;
  if (!fileTimeToSystemTime(ft, st)) return false;
  julian = lang::julianFromYmd(st.year, st.month, st.day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%04d", st.hour, st.minute, st.second, st.milliseconds);
  time = buf;
  return true;
}

}  // namespace

std::shared_ptr<MyDateTime> MyDateTime::New() { return newObject<MyDateTime>("MyDateTime"); }

std::shared_ptr<Fileinfo> Fileinfo::New() { return newObject<Fileinfo>("Fileinfo"); }

std::shared_ptr<MyDateTime> MyDateTime::FromFileTime(std::uint64_t fileTime) {
  auto o = New();
  o->SetFileTime(fileTime);
  o->Changed(false);
  return o;
}

bool MyDateTime::Changed(std::optional<bool> flag) {
  const bool previous = changed_;
  if (flag) changed_ = *flag;
  return previous;
}

Value MyDateTime::Date() const { return date_ ? Value::date(*date_) : Value(); }

Value MyDateTime::SetDate(const Value& date) {
  if (date.isDate()) date_ = date.julian();
  return Date();
}

Value MyDateTime::Time() const {
  if (!time_) return Value();
  std::int32_t day = date_.value_or(0);
  return Value(FromUTC(day, *time_));
}

std::optional<Value> MyDateTime::SetTime(const Value& time, bool utc) {
  if (!time.isText()) return Time();
  Value previous = Time();
  const std::string t = trim(time.text());
  if (!timeAccepted(t)) return std::nullopt;
  if (utc) {
    time_ = t;
  } else {
    std::int32_t day = date_.value_or(0);
    time_ = ToUTC(day, t);
    if (date_) date_ = day;
  }
  return previous;
}

std::string MyDateTime::AsString() const {
  std::int32_t day = date_.value_or(0);
  const std::string t = time_ ? FromUTC(day, *time_) : std::string();
  return lang::dtos(day) + " " + t;
}

std::string MyDateTime::SetDT(const Value& text) {
  std::string previous = AsString();
  if (!text.isText()) return previous;
  const std::string& s = text.text();
  SetDate(Value::date(lang::stod(std::string_view(s).substr(0, std::min<std::size_t>(8, s.size())))));
  SetTime(Value(trim(s.size() > 8 ? std::string_view(s).substr(8) : std::string_view())));
  return previous;
}

std::optional<std::uint64_t> MyDateTime::FileTime() const {
  if (!date_ || !time_) lang::raiseError(lang::kGenArg, "No date or time stored", "FileTime");
  return fileTimeFromDateTime(*date_, *time_);
}

std::optional<std::uint64_t> MyDateTime::SetFileTime(std::uint64_t fileTime) {
  std::optional<std::uint64_t> previous;
  if (date_ && time_) previous = fileTimeFromDateTime(*date_, *time_);
  std::int32_t day = 0;
  std::string t;
  if (!dateTimeFromFileTime(fileTime, day, t)) return previous;
  date_ = day;
  SetTime(Value(t), true);
  return previous;
}

std::string MyDateTime::AsBuffer() const {
  const auto ft = FileTime();
  if (!ft) lang::raiseError(lang::kGenArg, "Date or time cannot be converted", "AsBuffer");
  return fileTimeBuffer(*ft);
}

// ---- Fileinfo -------------------------------------------------------------

void RaiseFileNotFound(const std::string& file) {
  auto err = lang::makeError(0, "File not found");
  err->args = {Value(file)};
  lang::raise(err);
}

void RaiseFileAccessFailed(const std::string& file) {
  auto err = lang::makeError(0, "File info data access failed");
  err->args = {Value(file)};
  lang::raise(err);
}

void Fileinfo::Init(const std::string& file) {
  if (!Qxfile(file)) RaiseFileNotFound(file);
  file_ = file;
  std::error_code ec;
  os::File f = os::File::open(file, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) RaiseFileNotFound(file);
  std::uint64_t access = 0, write = 0;
  if (!readFileTimes(f, access, write)) {
    f.close();
    RaiseFileAccessFailed(file);
  }
  lastAccess_ = MyDateTime::FromFileTime(access);
  lastWrite_ = MyDateTime::FromFileTime(write);
  // Where the file system records no creation time the object holds none.
  if (const auto born = os::creationTime(f)) {
    creation_ = MyDateTime::FromFileTime(toFileTime(*born));
  } else {
    creation_ = MyDateTime::New();
    creation_->Changed(false);
  }
}

std::optional<bool> Fileinfo::Update() {
  if (!Qxfile(file_)) return std::nullopt;
  std::error_code ec;
  os::File f = os::File::open(file_, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) return std::nullopt;
  // SaveFileInfo: only the changed times are written.
  bool ok = true;
  std::optional<std::uint64_t> access, write;
  if (creation_ && creation_->Changed()) {
    creation_->AsBuffer();  // an unconvertible time raises as on the desktop platform
    ok = false;            // the file system here cannot set a creation time
  }
  if (lastAccess_ && lastAccess_->Changed()) access = fileTimeFromBuffer(lastAccess_->AsBuffer());
  if (lastWrite_ && lastWrite_->Changed()) write = fileTimeFromBuffer(lastWrite_->AsBuffer());
  if (!writeFileTimes(f, access, write)) ok = false;
  return ok;
}

namespace {

Value replaceTime(MyDateTimeRef& slot, const Value& v) {
  Value previous = slot ? Value(lang::ObjectRef(slot)) : Value();
  if (v.isObject())
    if (auto t = std::dynamic_pointer_cast<MyDateTime>(v.object())) slot = t;
  return previous;
}

}  // namespace

Value Fileinfo::SetCreationTime(const Value& v) { return replaceTime(creation_, v); }
Value Fileinfo::SetLastAccessTime(const Value& v) { return replaceTime(lastAccess_, v); }
Value Fileinfo::SetLastWriteTime(const Value& v) { return replaceTime(lastWrite_, v); }

// ---- QxFileTimeStamp ------------------------------------------------------

namespace {

// DD.MM.YYYY, or YYYYMMDD turned into it first; the empty date when the text
// names no date.
std::int32_t stampDate(std::string_view text) {
  const std::string shown = text.find('.') != std::string_view::npos ? std::string(text) : datlang(text);
  return lang::julianFromYmd(number(shown, 6, 4), number(shown, 3, 2), number(shown, 0, 2));
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

bool QxFileTimeStamp(std::string_view fileArg, std::string_view date, std::string_view time) {
  // Any runtime error on the way ends the stamp with false.
  lang::ErrorBlockScope scope(Value(lang::makeBlock([](lang::Args& a) -> Value { throw lang::BreakSignal(a[0]); })));
  bool result = false;
  try {
    lang::guard([&]() -> Value {
      std::string file(fileArg);
      if (file.find('\\') == std::string::npos) file = QxGetDir({}, "DBF") + file;
      if (blank(date) || blank(time) || !Qxfile(file)) return Value();
      auto info = Fileinfo::New();
      info->Init(file);
      auto stamp = MyDateTime::New();
      stamp->SetDate(Value::date(stampDate(date)));
      stamp->SetTime(Value(std::string(time) + ".000"));
      info->SetLastWriteTime(Value(lang::ObjectRef(stamp)));
      // Unlike the desktop original, a time that could not be set is reported.
      const auto ok = info->Update();
      result = ok.value_or(false);
      return Value();
    });
  } catch (const lang::RuntimeError&) {
    result = false;
  }
  return result;
}

// ---- Calls by name --------------------------------------------------------

namespace {

void buildClasses();

std::string systemTimeBuffer(const SystemTime& st) {
  const int fields[] = {st.year, st.month, st.dayOfWeek, st.day, st.hour, st.minute, st.second, st.milliseconds};
  std::string b;
  for (int f : fields) {
    b += static_cast<char>(f & 0xff);
    b += static_cast<char>((f >> 8) & 0xff);
  }
  return b;
}

SystemTime systemTimeFromBuffer(std::string_view b) {
  auto field = [&](std::size_t i) {
    if (2 * i + 1 >= b.size()) return 0;
    return static_cast<int>(static_cast<unsigned char>(b[2 * i]) | (static_cast<unsigned char>(b[2 * i + 1]) << 8));
  };
  SystemTime st;
  st.year = field(0);
  st.month = field(1);
  st.dayOfWeek = field(2);
  st.day = field(3);
  st.hour = field(4);
  st.minute = field(5);
  st.second = field(6);
  st.milliseconds = field(7);
  return st;
}

void putInt32(std::string& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

Value fileTimeValue(const std::optional<std::uint64_t>& ft) {
  return ft ? Value::integer(static_cast<std::int64_t>(*ft), 20) : Value();
}

void registerClasses() {
  static std::once_flag once;
  std::call_once(once, [] { buildClasses(); });
}

void buildClasses() {
  lang::ClassBuilder<MyDateTime>("MyDateTime")
      .classMethod("FromFileTime",
                   [](lang::Args& a) -> Value {
                     const std::uint64_t ft = a[0].isText() ? fileTimeFromBuffer(a[0].text())
                                              : a[0].isNumber() ? static_cast<std::uint64_t>(a[0].asInt())
                                                                : 0;
                     return Value(lang::ObjectRef(MyDateTime::FromFileTime(ft)));
                   })
      .method("init", [](MyDateTime&, lang::Args&) { return Value(); })
      .method("Changed",
              [](MyDateTime& o, lang::Args& a) {
                return Value(o.Changed(a[0].isLogical() ? std::optional<bool>(a[0].logical()) : std::nullopt));
              })
      .property(
          "DateTime", [](MyDateTime& o) { return Value(o.AsString()); },
          [](MyDateTime& o, const Value& v) { o.SetDT(v); })
      .method("SetDT", [](MyDateTime& o, lang::Args& a) { return Value(o.SetDT(a[0])); })
      .property(
          "Time", [](MyDateTime& o) { return o.Time(); }, [](MyDateTime& o, const Value& v) { o.SetTime(v); })
      .method("SetTime",
              [](MyDateTime& o, lang::Args& a) {
                return o.SetTime(a[0], a[1].isLogical() && a[1].logical()).value_or(Value());
              })
      .property(
          "Date", [](MyDateTime& o) { return o.Date(); }, [](MyDateTime& o, const Value& v) { o.SetDate(v); })
      .method("SetDate", [](MyDateTime& o, lang::Args& a) { return o.SetDate(a[0]); })
      .property(
          "FileTime", [](MyDateTime& o) { return fileTimeValue(o.FileTime()); },
          [](MyDateTime& o, const Value& v) {
            if (v.isNumber()) o.SetFileTime(static_cast<std::uint64_t>(v.asInt()));
          })
      .method("SetFileTime",
              [](MyDateTime& o, lang::Args& a) {
                if (!a[0].isNumber()) return fileTimeValue(o.FileTime());
                return fileTimeValue(o.SetFileTime(static_cast<std::uint64_t>(a[0].asInt())));
              })
      .method("AsBuffer", [](MyDateTime& o, lang::Args&) { return Value(o.AsBuffer()); })
      .build();

  lang::ClassBuilder<Fileinfo>("Fileinfo")
      .method("init",
              [](Fileinfo& o, lang::Args& a) {
                o.Init(a[0].isText() ? a[0].text() : std::string());
                return Value();
              })
      .method("Update",
              [](Fileinfo& o, lang::Args&) {
                const auto ok = o.Update();
                return ok ? Value(*ok) : Value();
              })
      .property(
          "Creation", [](Fileinfo& o) { return Value(lang::ObjectRef(o.Creation())); },
          [](Fileinfo& o, const Value& v) { o.SetCreationTime(v); })
      .property(
          "LastAccess", [](Fileinfo& o) { return Value(lang::ObjectRef(o.LastAccess())); },
          [](Fileinfo& o, const Value& v) { o.SetLastAccessTime(v); })
      .property(
          "LastWrite", [](Fileinfo& o) { return Value(lang::ObjectRef(o.LastWrite())); },
          [](Fileinfo& o, const Value& v) { o.SetLastWriteTime(v); })
      .method("SetCreationTime", [](Fileinfo& o, lang::Args& a) { return o.SetCreationTime(a[0]); })
      .method("SetLastAccessTime", [](Fileinfo& o, lang::Args& a) { return o.SetLastAccessTime(a[0]); })
      .method("SetLastWriteTime", [](Fileinfo& o, lang::Args& a) { return o.SetLastWriteTime(a[0]); })
      .build();

  lang::ClassBuilder<lang::Object>("FileInfoException")
      .classMethod("RaiseFileNotFound",
                   [](lang::Args& a) -> Value { RaiseFileNotFound(a[0].isText() ? a[0].text() : std::string()); })
      .classMethod("RaiseFileAccessFailed",
                   [](lang::Args& a) -> Value { RaiseFileAccessFailed(a[0].isText() ? a[0].text() : std::string()); })
      .build();
}

// (built when first asked for)
const bool classesRegistered =
    (lang::deferClasses({"MyDateTime", "Fileinfo", "FileInfoException"}, &registerClasses), true);

}  // namespace

QX_FUNCTION(QxFileTimeStamp) {
  if (!args[0].isText() || !args[1].isText() || !args[2].isText()) return Value(false);
  return Value(QxFileTimeStamp(args[0].text(), args[1].text(), args[2].text()));
}

// FileTimeToSystemTime(cFileTime, @cSystemTime) -> 1 or 0
QX_FUNCTION(FileTimeToSystemTime) {
  SystemTime st;
  if (!args[0].isText() || !fileTimeToSystemTime(fileTimeFromBuffer(args[0].text()), st)) return Value(0);
  if (args.isByRef(1)) args.ref(1) = Value(systemTimeBuffer(st) + std::string(16, ' '));
  return Value(1);
}

// SystemTimeToFileTime(cSystemTime, @cFileTime) -> 1 or 0
QX_FUNCTION(SystemTimeToFileTime) {
  std::uint64_t ft = 0;
  if (!args[0].isText() || !systemTimeToFileTime(systemTimeFromBuffer(args[0].text()), ft)) return Value(0);
  if (args.isByRef(1)) args.ref(1) = Value(fileTimeBuffer(ft));
  return Value(1);
}

// GetTimeZoneInformation(@cBuffer): Bias at 0, StandardBias at 84,
// DaylightBias at 168 (minutes, UTC = local + bias); 0 when the zone knows
// no daylight saving, else 1 standard time or 2 daylight saving time in force.
QX_FUNCTION(GetTimeZoneInformation) {
  const os::LocalDateTime now = os::localNow();
  const os::UtcOffset winter = os::utcOffsetAt(now.year, 1, 15);
  const os::UtcOffset summer = os::utcOffsetAt(now.year, 7, 15);
  const os::UtcOffset current = os::utcOffsetAt(now.year, now.month, now.day, now.hour, now.minute);
  const os::UtcOffset& standard = winter.daylightSaving ? summer : winter;
  const os::UtcOffset& daylight = winter.daylightSaving ? winter : summer;
  const bool hasDaylight = daylight.daylightSaving && daylight.minutes != standard.minutes;
  std::string buffer(172, '\0');
  putInt32(buffer, 0, -standard.minutes);
  putInt32(buffer, 84, 0);
  putInt32(buffer, 168, hasDaylight ? -(daylight.minutes - standard.minutes) : 0);
  if (args.isByRef(0)) args.ref(0) = Value(buffer);
  if (!hasDaylight) return Value(0);
  return Value(current.daylightSaving ? 2 : 1);
}

namespace {

// A file-time argument of SetFileTime: an 8-byte buffer sets that time, the
// number 0 (or anything else) leaves it.
std::optional<std::uint64_t> timeToSet(const Value& v) {
  if (!v.isText() || v.text().size() < 8) return std::nullopt;
  return fileTimeFromBuffer(v.text());
}

}  // namespace

// GetFileTime(nHandle, @cCreation, @cLastAccess, @cLastWrite) -> 1 or 0: the
// three times of a file open through FOPEN/FCREATE as file-time buffers.  A
// file system that records no creation time gives 8 zero bytes for it.
QX_FUNCTION(GetFileTime) {
  std::uint64_t creation = 0, access = 0, write = 0;
  const bool ok = lang::withFileHandle(args[0], [&](const os::File& f, bool) {
    if (!readFileTimes(f, access, write)) return false;
    if (const auto born = os::creationTime(f)) creation = toFileTime(*born);
    return true;
  });
  if (!ok) return Value(0);
  if (args.isByRef(1)) args.ref(1) = Value(fileTimeBuffer(creation));
  if (args.isByRef(2)) args.ref(2) = Value(fileTimeBuffer(access));
  if (args.isByRef(3)) args.ref(3) = Value(fileTimeBuffer(write));
  return Value(1);
}

// SetFileTime(nHandle, cCreation|0, cLastAccess|0, cLastWrite|0) -> 1 or 0:
// sets the times given as buffers on a file open for writing.  A creation
// time cannot be set on this platform: asking for one fails (0), the other
// times are still set.
QX_FUNCTION(SetFileTime) {
  const auto creation = timeToSet(args[1]);
  const auto access = timeToSet(args[2]);
  const auto write = timeToSet(args[3]);
  const bool ok = lang::withFileHandle(
      args[0], [&](const os::File& f, bool canWrite) { return canWrite && writeFileTimes(f, access, write); });
  return Value(ok && !creation ? 1 : 0);
}

}  // namespace qx
