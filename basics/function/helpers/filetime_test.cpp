#include "basics/function/helpers/filetime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "basics/function/helpers/zeitzone.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

// Central European rule: UTC+1, summer UTC+2.
class ZoneTest : public ::testing::Test {
 protected:
  ZoneTest() {
    env_.set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    ::tzset();
  }
  os::test::EnvGuard env_;  // puts TZ (and what else a test sets) back
};

std::int32_t day(int y, int m, int d) { return lang::julianFromYmd(y, m, d); }

TEST(Dateizeit, SystemTimeConversions) {
  struct Fall {
    SystemTime st;
    std::uint64_t ft;
  };
  const Fall cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 1, 6, 1, 13, 20, 10, 0}, 125911584000000000ULL + (13 * 3600 + 20 * 60 + 10) * 10000000ULL},
      {{2024, 2, 4, 29, 23, 59, 59, 999}, 0},  // checked by the round trip only
  };
  for (const auto& c : cases) {
    std::uint64_t ft = 0;
    ASSERT_TRUE(systemTimeToFileTime(c.st, ft)) << c.st.year;
    if (c.ft != 0 || c.st.year == 1601) {
      EXPECT_EQ(ft, c.ft) << c.st.year;
    }
    SystemTime back;
    ASSERT_TRUE(fileTimeToSystemTime(ft, back));
    EXPECT_EQ(back.year, c.st.year);
    EXPECT_EQ(back.month, c.st.month);
    EXPECT_EQ(back.day, c.st.day);
    EXPECT_EQ(back.hour, c.st.hour);
    EXPECT_EQ(back.minute, c.st.minute);
    EXPECT_EQ(back.second, c.st.second);
    EXPECT_EQ(back.milliseconds, c.st.milliseconds);
    EXPECT_EQ(back.dayOfWeek, c.st.dayOfWeek) << c.st.year;
  }
  const SystemTime refused[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0},
      {2024, 1, 0, 1, 24, 0, 0, 0},  {2024, 1, 0, 1, 0, 60, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000},
      {0, 0, 0, 0, 13, 0, 0, 0},
  };
  for (const auto& st : refused) {
    std::uint64_t ft = 0;
    EXPECT_FALSE(systemTimeToFileTime(st, ft)) << st.year << "-" << st.month << "-" << st.day << " " << st.hour;
  }
  SystemTime st;
  EXPECT_FALSE(fileTimeToSystemTime(0x8000000000000000ULL, st));
  EXPECT_EQ(fileTimeFromBuffer(fileTimeBuffer(0x0123456789abcdefULL)), 0x0123456789abcdefULL);
  EXPECT_EQ(fileTimeBuffer(1).substr(0, 2), std::string("\x01\x00", 2));
}

TEST(Zeitzone, AddMinutesToTime) {
  struct Fall {
    const char* in;
    int minutes;
    const char* out;
    int days;
  };
  const Fall cases[] = {
      {"00:30:00.000", -60, "23:30:00.000", -1}, {"23:30:00", 120, "01:30:00", 1},
      {"12:00:00", 0, "12:00:00", 0},            {"13:20:10.000", -120, "11:20:10.000", 0},
      {"23:59", 1, "00:00", 1},                  {"10:15:00", -24 * 60 - 15, "10:00:00", -1},
      {"00:00", 3 * 24 * 60 + 61, "01:01", 3},    {"00:00", -2 * 24 * 60 - 1, "23:59", -3},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(AddMinutesToTime(t, c.minutes), c.days) << c.in;
    EXPECT_EQ(t, c.out) << c.in;
  }
  // A time that is not a text gives 0 and leaves the variable alone.
  lang::PrivateScope scope;
  lang::declarePrivate("xZeitNichtText", Value(1234));
  EXPECT_EQ(lang::eval("AddMinutesToTime(@xZeitNichtText, 60)").asInt(), 0);
  EXPECT_EQ(lang::eval("xZeitNichtText").asInt(), 1234);
  lang::declarePrivate("cZeitText", Value("23:30:00"));
  EXPECT_EQ(lang::eval("AddMinutesToTime(@cZeitText, 120)").asInt(), 1);
  EXPECT_EQ(lang::eval("cZeitText").text(), "01:30:00");
}

TEST_F(ZoneTest, ConversionsUseTheRulesOfTheDate) {
  struct Fall {
    std::int32_t localDay;
    const char* local;
    std::int32_t utcDay;
    const char* utc;
  };
  const Fall cases[] = {
      {day(2000, 1, 2), "00:30:00.000", day(2000, 1, 1), "23:30:00.000"},
      {day(2024, 7, 1), "13:00:00.000", day(2024, 7, 1), "11:00:00.000"},
      {day(2024, 1, 15), "13:00:00.000", day(2024, 1, 15), "12:00:00.000"},  // winter, whatever the clock says
      {day(2024, 12, 31), "23:30:00", day(2024, 12, 31), "22:30:00"},
      {day(2024, 3, 31), "01:30:00", day(2024, 3, 31), "00:30:00"},  // before the change that night
      {day(2024, 3, 31), "04:00:00", day(2024, 3, 31), "02:00:00"},  // after it
  };
  for (const auto& c : cases) {
    std::int32_t d = c.localDay;
    EXPECT_EQ(ToUTC(d, c.local), c.utc) << c.local;
    EXPECT_EQ(d, c.utcDay) << c.local;
    d = c.utcDay;
    EXPECT_EQ(FromUTC(d, c.utc), c.local) << c.utc;
    EXPECT_EQ(d, c.localDay) << c.utc;
  }
  EXPECT_EQ(GetTZBias(day(2024, 1, 15), "12:00:00"), -60);
  EXPECT_EQ(GetTZBias(day(2024, 7, 15), "12:00:00"), -120);
  const int now = GetTZBias();
  EXPECT_TRUE(now == -60 || now == -120) << now;
}

TEST_F(ZoneTest, MyDateTimeKeepsUtcAndShowsLocal) {
  MyDateTime t;
  EXPECT_TRUE(t.Changed());
  EXPECT_TRUE(t.Date().isNil());
  EXPECT_TRUE(t.Time().isNil());
  t.SetDate(Value::date(day(2000, 1, 2)));
  ASSERT_TRUE(t.SetTime(Value("00:30:00.000")).has_value());
  EXPECT_EQ(t.Date().julian(), day(2000, 1, 1));  // the UTC date
  EXPECT_EQ(t.Time().text(), "00:30:00.000");      // shown locally
  EXPECT_EQ(t.AsString(), "20000102 00:30:00.000");
  const auto ft = t.FileTime();
  ASSERT_TRUE(ft.has_value());
  EXPECT_EQ(*ft, 125911584000000000ULL + (23 * 3600 + 30 * 60) * 10000000ULL);  // 1 January 23:30 UTC

  const auto copy = MyDateTime::FromFileTime(*ft);
  EXPECT_FALSE(copy->Changed());
  EXPECT_EQ(copy->AsString(), "20000102 00:30:00.0000");
  EXPECT_EQ(copy->Changed(true), false);
  EXPECT_TRUE(copy->Changed());

  // Refused time texts change nothing.
  for (const char* bad : {"13:20", "13-20-10", "13:20:10x", "13:20:1a", "1:20:10"})
    EXPECT_FALSE(t.SetTime(Value(bad)).has_value()) << bad;
  EXPECT_EQ(t.AsString(), "20000102 00:30:00.000");
  // A time that is no text only reads.
  EXPECT_EQ(t.SetTime(Value(5))->text(), "00:30:00.000");
  // A date that is no date is ignored.
  t.SetDate(Value("20240101"));
  EXPECT_EQ(t.Date().julian(), day(2000, 1, 1));

  MyDateTime dt;
  EXPECT_EQ(dt.SetDT(Value("20240701 13:00:00")), "         ");
  EXPECT_EQ(dt.AsString(), "20240701 13:00:00");
  EXPECT_EQ(dt.Date().julian(), day(2024, 7, 1));

  // An hour that stays above 23 cannot be converted; no date at all raises.
  MyDateTime late;
  late.SetDate(Value::emptyDate());
  late.SetTime(Value("13:00:00"), true);
  EXPECT_FALSE(late.FileTime().has_value());
  EXPECT_THROW(late.AsBuffer(), lang::RuntimeError);
  MyDateTime none;
  EXPECT_THROW(none.FileTime(), lang::RuntimeError);
}

class StampTest : public ZoneTest {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "DATA");
    env_.set("QX_DRIVE_T", dir_.string());
    std::ofstream(dir_ / "DATA" / "STAMP.TXT") << "x";
  }
  // Last write time of a file in UTC as "YYYY-MM-DD HH:MM:SS".
  std::string lastWriteUtc(const std::string& name) {
    struct stat st{};
    if (::stat((dir_ / "DATA" / name).c_str(), &st) != 0) return "missing";
    std::tm tm{};
    ::gmtime_r(&st.st_mtim.tv_sec, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
  }
  os::test::TempDir tmp_;
  std::filesystem::path dir_;
};

TEST_F(StampTest, QxFileTimeStampWritesTheLocalTimeAsPassed) {
  struct Fall {
    const char* date;
    const char* time;
    const char* utc;
  };
  const Fall cases[] = {
      {"20000101", "13:20:10", "2000-01-01 12:20:10"},
      {"01.01.2000", "13:20:10", "2000-01-01 12:20:10"},
      {"20240701", "13:00:00", "2024-07-01 11:00:00"},  // summer rule for a summer date
      {"20240115", "13:00:00", "2024-01-15 12:00:00"},  // winter rule for a winter date
      {"02.01.2000", "00:30:00", "2000-01-01 23:30:00"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(QxFileTimeStamp("T:\\DATA\\STAMP.TXT", c.date, c.time)) << c.date;
    EXPECT_EQ(lastWriteUtc("STAMP.TXT"), c.utc) << c.date << " " << c.time;
    // It reads back as passed.
    auto info = std::make_shared<Fileinfo>();
    info->Init("T:\\DATA\\STAMP.TXT");
    EXPECT_EQ(info->LastWrite()->Time().text(), std::string(c.time) + ".0000");
  }
}

TEST_F(StampTest, RefusedStampsLeaveTheFileAlone) {
  ASSERT_TRUE(QxFileTimeStamp("T:\\DATA\\STAMP.TXT", "20000101", "13:20:10"));
  const std::string before = lastWriteUtc("STAMP.TXT");
  struct Fall {
    const char* file;
    const char* date;
    const char* time;
  };
  const Fall cases[] = {
      {"T:\\DATA\\STAMP.TXT", "", "13:20:10"},         {"T:\\DATA\\STAMP.TXT", "20000101", ""},
      {"T:\\DATA\\STAMP.TXT", "20000101", "13:20"},    {"T:\\DATA\\STAMP.TXT", "20001301", "13:20:10"},
      {"T:\\DATA\\FEHLT.TXT", "20000101", "13:20:10"}, {"T:\\DATA\\STAMP.TXT", "20000101", "1a:20:10"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(QxFileTimeStamp(c.file, c.date, c.time)) << c.file << " " << c.date << " " << c.time;
    EXPECT_EQ(lastWriteUtc("STAMP.TXT"), before);
  }
  EXPECT_FALSE(lang::callFunction("QxFileTimeStamp", {Value("T:\\DATA\\STAMP.TXT"), Value(20000101), Value("13:20:10")})
                   .logical());
  EXPECT_TRUE(lang::callFunction("QxFileTimeStamp", {Value("T:\\DATA\\STAMP.TXT"), Value("20240101"), Value("10:00:00")})
                  .logical());
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2024-01-01 09:00:00");
  // An hour past 23 carries into the next day.
  EXPECT_TRUE(QxFileTimeStamp("T:\\DATA\\STAMP.TXT", "20000101", "25:00:00"));
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2000-01-02 00:00:00");
}

TEST_F(StampTest, BareNameLiesInTheDataDirectory) {
  lang::PrivateScope scope;
  lang::declarePrivate("cQXLaufwerk", Value("T:"));
  lang::declarePrivate("cQXVerzeichniss", Value("\\DATA\\"));
  ASSERT_TRUE(QxFileTimeStamp("STAMP.TXT", "20000101", "13:20:10"));
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2000-01-01 12:20:10");
}

TEST_F(StampTest, FileinfoWritesOnlyChangedTimes) {
  auto info = std::make_shared<Fileinfo>();
  info->Init("T:\\DATA\\STAMP.TXT");
  const std::string write = info->LastWrite()->AsString();
  // Nothing changed: nothing is written and the result is true.
  EXPECT_EQ(info->Update(), std::optional<bool>(true));

  auto access = std::make_shared<MyDateTime>();
  access->SetDT(Value("19990505 10:00:00"));
  info->SetLastAccessTime(Value(lang::ObjectRef(access)));
  EXPECT_EQ(info->Update(), std::optional<bool>(true));
  auto again = std::make_shared<Fileinfo>();
  again->Init("T:\\DATA\\STAMP.TXT");
  EXPECT_EQ(again->LastAccess()->AsString(), "19990505 10:00:00.0000");
  EXPECT_EQ(again->LastWrite()->AsString(), write);

  // Only MyDateTime objects are taken.
  const Value kept = again->SetLastWriteTime(Value("20000101"));
  EXPECT_EQ(again->LastWrite().get(), std::dynamic_pointer_cast<MyDateTime>(kept.object()).get());

  // A creation time cannot be set here: Update says so.
  auto created = std::make_shared<MyDateTime>();
  created->SetDT(Value("20000101 10:00:00"));
  again->SetCreationTime(Value(lang::ObjectRef(created)));
  EXPECT_EQ(again->Update(), std::optional<bool>(false));

  auto missing = std::make_shared<Fileinfo>();
  EXPECT_THROW(missing->Init("T:\\DATA\\FEHLT.TXT"), lang::RuntimeError);
}

TEST_F(StampTest, ClassesCalledFromExpressions) {
  lang::PrivateScope scope;
  lang::declarePrivate("oStempel", lang::eval("MyDateTime():new()"));
  lang::evalCommand("oStempel:Date := STOD('20240701')");
  lang::evalCommand("oStempel:Time := '13:00:00'");
  EXPECT_EQ(lang::eval("oStempel:DateTime").text(), "20240701 13:00:00");
  EXPECT_EQ(lang::eval("LEN(oStempel:AsBuffer())").asInt(), 8);
  lang::declarePrivate("oDatei", lang::eval("Fileinfo():new('T:\\DATA\\STAMP.TXT')"));
  lang::evalCommand("oDatei:LastWrite := oStempel");
  EXPECT_TRUE(lang::eval("oDatei:Update()").logical());
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2024-07-01 11:00:00");
  EXPECT_FALSE(lang::eval("MyDateTime():FromFileTime(oStempel:AsBuffer()):Changed()").logical());
}

// The handle calls reach the file a low-level handle opened: the Part's stamp
// 1 January 2000 13:20:10 (local, so 12:20:10 UTC in winter) set through
// SetFileTime reads back through GetFileTime and from the file itself.
TEST_F(StampTest, HandleCallsReadAndSetTheTimesOfAnOpenFile) {
  lang::PrivateScope scope;
  for (const char* name : {"nDatei", "cErstellt", "cZugriff", "cGeschrieben"}) lang::declarePrivate(name, Value(""));
  lang::declarePrivate("oStempel", lang::eval("MyDateTime():new()"));
  lang::evalCommand("oStempel:DateTime := '20000101 13:20:10.000'");

  lang::evalCommand("nDatei := FOPEN('T:\\DATA\\STAMP.TXT', 2)");
  ASSERT_GT(lang::eval("nDatei").asInt(), 0);
  EXPECT_EQ(lang::eval("SetFileTime(nDatei, 0, 0, oStempel:AsBuffer())").asInt(), 1);
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2000-01-01 12:20:10");
  EXPECT_EQ(lang::eval("GetFileTime(nDatei, @cErstellt, @cZugriff, @cGeschrieben)").asInt(), 1);
  EXPECT_EQ(lang::eval("LEN(cErstellt) + LEN(cZugriff) + LEN(cGeschrieben)").asInt(), 24);
  EXPECT_EQ(lang::eval("cGeschrieben == oStempel:AsBuffer()").logical(), true);
  EXPECT_EQ(lang::eval("MyDateTime():FromFileTime(cGeschrieben):DateTime").text(), "20000101 13:20:10.0000");
  // The access time as the file holds it.
  struct stat st{};
  ASSERT_EQ(::stat((dir_ / "DATA" / "STAMP.TXT").c_str(), &st), 0);
  const std::uint64_t access = (static_cast<std::uint64_t>(st.st_atim.tv_sec) + 11644473600ULL) * 10000000ULL +
                               static_cast<std::uint64_t>(st.st_atim.tv_nsec / 100);
  EXPECT_EQ(fileTimeFromBuffer(lang::eval("cZugriff").text()), access);
  // A creation time cannot be set here; the other times given still are.
  lang::evalCommand("oStempel:DateTime := '20100101 10:00:00.000'");
  EXPECT_EQ(lang::eval("SetFileTime(nDatei, oStempel:AsBuffer(), 0, oStempel:AsBuffer())").asInt(), 0);
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2010-01-01 09:00:00");
  lang::evalCommand("FCLOSE(nDatei)");

  // A handle opened for reading only reads; a closed handle does neither and
  // leaves the buffers alone.
  lang::evalCommand("nDatei := FOPEN('T:\\DATA\\STAMP.TXT', 0)");
  EXPECT_EQ(lang::eval("GetFileTime(nDatei, @cErstellt, @cZugriff, @cGeschrieben)").asInt(), 1);
  EXPECT_EQ(lang::eval("SetFileTime(nDatei, 0, 0, cZugriff)").asInt(), 0);
  EXPECT_EQ(lastWriteUtc("STAMP.TXT"), "2010-01-01 09:00:00");
  lang::evalCommand("FCLOSE(nDatei)");
  lang::evalCommand("cGeschrieben := 'alt'");
  EXPECT_EQ(lang::eval("GetFileTime(nDatei, @cErstellt, @cZugriff, @cGeschrieben)").asInt(), 0);
  EXPECT_EQ(lang::eval("SetFileTime(nDatei, 0, 0, cZugriff)").asInt(), 0);
  EXPECT_EQ(lang::eval("GetFileTime(-1, @cErstellt, @cZugriff, @cGeschrieben)").asInt(), 0);
  EXPECT_EQ(lang::eval("cGeschrieben").text(), "alt");
}

}  // namespace
}  // namespace qx
