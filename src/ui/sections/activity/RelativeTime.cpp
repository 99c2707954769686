/*
 * Formats the seconds between two instants as a short English age. It picks the largest unit that
 * fits and floors the count.
 */
#include "ui/sections/activity/RelativeTime.hpp"

#include <cmath>
#include <cstdint>

namespace penwright::ui {
namespace {

// Units are in seconds. A month is a flat 30 days and a year a flat 365, so the result never
// depends on the calendar.
constexpr double minute = 60;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;
constexpr double week = 7 * day;
constexpr double month = 30 * day;
constexpr double year = 365 * day;

std::string counted(double elapsed, double unit, const char* one, const char* many) {
    // Flooring means 119 s gives "1 min ago". Only a count of exactly 1 takes the singular suffix.
    const auto count = static_cast<std::int64_t>(std::floor(elapsed / unit));
    return std::to_string(count) + (count == 1 ? one : many);
}

} // namespace

std::string relativeTime(Instant time, Instant now) {
    const double elapsed = now.secondsSince(time);
    // The comparison is negated, so a NaN, which fails every comparison, also lands here.
    if (!(elapsed >= minute)) { // also a future time and NaN
        return "now";
    }
    if (elapsed < hour) {
        return counted(elapsed, minute, " min ago", " min ago");
    }
    if (elapsed < day) {
        return counted(elapsed, hour, " h ago", " h ago");
    }
    // Between 24 and 48 hours reads "yesterday", so the day counts below start at 2. For example,
    // 10 days (864000 s) falls in the week branch and floors to "1 week ago".
    if (elapsed < 2 * day) {
        return "yesterday";
    }
    if (elapsed < week) {
        return counted(elapsed, day, " day ago", " days ago");
    }
    if (elapsed < month) {
        return counted(elapsed, week, " week ago", " weeks ago");
    }
    if (elapsed < year) {
        return counted(elapsed, month, " month ago", " months ago");
    }
    return counted(elapsed, year, " year ago", " years ago");
}

} // namespace penwright::ui
