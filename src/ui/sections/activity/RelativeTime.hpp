#pragma once

#include "model/Instant.hpp"

#include <string>

namespace penwright::ui {

// How long ago `time` was, seen from `now`, in short English: "now", "1 min ago", "3 h ago",
// "yesterday", "4 days ago", "2 weeks ago", "5 months ago", "1 year ago". Counted in elapsed
// time, not calendar days, so a row reads the same whatever the time zone. A time in the
// future (a clock set back) reads "now".
std::string relativeTime(Instant time, Instant now);

} // namespace penwright::ui
