// Local time and UTC for file times.
//
// Time texts have the form hh:mm:ss with an optional fraction.  The offset
// between local time and UTC is taken for the date being converted, under
// the zone rules that apply to that date, so a winter date converts with the
// standard offset even in summer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// Minutes to add to local time to get UTC (Central European Time -60,
// summer time -120), as the clock stands now.
int GetTZBias();
// The same for a local date (day number) and time text; the present offset
// for the empty date.
int GetTZBias(std::int32_t julian, std::string_view localTime);

// Shifts a time text by minutes; returns the whole days carried (negative
// going back).  The text keeps everything from its sixth character on.
int AddMinutesToTime(std::string& time, int minutes);

// The UTC time text of a local time; a date (day number, 0 for none) moves
// by the days carried.
std::string ToUTC(std::int32_t& julian, std::string time);
// The local time text of a UTC time; the date moves likewise.
std::string FromUTC(std::int32_t& julian, std::string time);

}  // namespace qx
