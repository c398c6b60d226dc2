// File times: one point in time as a UTC date and time text (MyDateTime),
// the three times of a file (Fileinfo), and the stamp a file gets from a
// local date and time (QxFileTimeStamp).
//
// File times are counted as on the desktop platform: 100-nanosecond
// intervals since 1 January 1601 00:00 UTC, passed as an 8-byte buffer (low
// 32 bits, then high 32 bits, little-endian) or as a number.
//
// On this platform the last-write and last-access times are read and set
// through the file's handle; a creation time is read where the file system
// records one and can never be set: a Fileinfo whose creation time was
// changed reports failure from Update.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx {

// The fields of a SYSTEMTIME (the day of week 0 = Sunday).
struct SystemTime {
  int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// The calendar conversions of the platform: false for a value it refuses
// (a file time with its top bit set; a system time outside 1601 to 30827 or
// with a field out of range).
bool fileTimeToSystemTime(std::uint64_t fileTime, SystemTime& out);
bool systemTimeToFileTime(const SystemTime& in, std::uint64_t& out);
// The 8-byte buffer of a file time and back.
std::string fileTimeBuffer(std::uint64_t fileTime);
std::uint64_t fileTimeFromBuffer(std::string_view buffer);

// One point in time, held as UTC date and time text.
class MyDateTime : public lang::Object {
 public:
  // A new object: change flag true, no date, no time.
  MyDateTime() = default;
  // A new object made through the class table (as MyDateTime():new() makes it).
  static std::shared_ptr<MyDateTime> New();
  // An object set from a file time, change flag false.
  static std::shared_ptr<MyDateTime> FromFileTime(std::uint64_t fileTime);

  // The previous change flag; sets it when a value is given.
  bool Changed(std::optional<bool> flag = std::nullopt);

  // The stored UTC date (nil when none is stored).
  lang::Value Date() const;
  // Stores a date value unconverted; anything else changes nothing.
  lang::Value SetDate(const lang::Value& date);
  // The local time text (nil when no time is stored).
  lang::Value Time() const;
  // Sets the time from a local time text (UTC when utc), moving a stored
  // date by the days carried.  Returns the previous local time text, or
  // nullopt when the text is refused (shorter than 8, not hh:mm:ss[.f...]).
  std::optional<lang::Value> SetTime(const lang::Value& time, bool utc = false);
  // Local "YYYYMMDD hh:mm:ss..." and its setter (returns the previous text).
  std::string AsString() const;
  std::string SetDT(const lang::Value& text);
  // The file time of the stored date and time; nullopt when the platform
  // refuses them.  Raises a runtime error when no date or no time is stored.
  std::optional<std::uint64_t> FileTime() const;
  // Sets date and time from a file time, as UTC; returns the previous file
  // time (nullopt when no date was stored).  A refused value changes nothing.
  std::optional<std::uint64_t> SetFileTime(std::uint64_t fileTime);
  // The 8-byte buffer of FileTime(); raises a runtime error when there is none.
  std::string AsBuffer() const;

  bool hasDate() const { return date_.has_value(); }
  bool hasTime() const { return time_.has_value(); }

 private:
  bool changed_ = true;
  std::optional<std::int32_t> date_;  // day number, 0 the empty date
  std::optional<std::string> time_;   // UTC time text
};
using MyDateTimeRef = std::shared_ptr<MyDateTime>;

// The three times of one file, read when the object is made.
class Fileinfo : public lang::Object {
 public:
  Fileinfo() = default;
  // A new object made through the class table, times not yet read.
  static std::shared_ptr<Fileinfo> New();
  // Reads the file's times; raises "File not found" or "File info data
  // access failed" (FileInfoException).
  void Init(const std::string& file);
  // Writes the changed times back: the result of SaveFileInfo, or nullopt
  // when the file is missing or cannot be opened for writing.
  std::optional<bool> Update();

  MyDateTimeRef Creation() const { return creation_; }
  MyDateTimeRef LastAccess() const { return lastAccess_; }
  MyDateTimeRef LastWrite() const { return lastWrite_; }
  // Each accepts only a MyDateTime (or derived) object and returns the previous one.
  lang::Value SetCreationTime(const lang::Value& v);
  lang::Value SetLastAccessTime(const lang::Value& v);
  lang::Value SetLastWriteTime(const lang::Value& v);

 private:
  std::string file_;
  MyDateTimeRef creation_, lastAccess_, lastWrite_;
};

// Raises the two errors of Fileinfo (description, code 0, the file name as
// the one argument).
[[noreturn]] void RaiseFileNotFound(const std::string& file);
[[noreturn]] void RaiseFileAccessFailed(const std::string& file);

// Gives a file the last-write date and time of a local date ("DD.MM.YYYY" or
// "YYYYMMDD") and time ("hh:mm:ss").  A name without backslash lies in the
// directory of the kind "DBF".  False when an argument is empty, the file is
// missing, the date or time is refused or the time could not be set.
bool QxFileTimeStamp(std::string_view file, std::string_view date, std::string_view time);

}  // namespace qx
