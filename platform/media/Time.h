#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace media {

// A media time as a rational number of seconds: `value` / `timescale`. A time with a timescale
// of 0 is indefinite (a duration not known yet); its seconds read as NaN.
struct Time {
    int64_t value = 0;
    int32_t timescale = 0;

    // The preferred scale of seeks: one nanosecond.
    static constexpr int32_t kNanoseconds = 1'000'000'000;

    static Time make(int64_t value, int32_t timescale) { return {value, timescale}; }
    static Time zero() { return {0, 1}; }
    static Time indefinite() { return {0, 0}; }
    // `seconds` rounded to the nearest unit of `timescale`; a non-finite number gives
    // indefinite.
    static Time withSeconds(double seconds, int32_t timescale = kNanoseconds) {
        if (!std::isfinite(seconds) || timescale <= 0) return indefinite();
        return {static_cast<int64_t>(std::llround(seconds * timescale)), timescale};
    }

    bool isIndefinite() const { return timescale == 0; }
    double seconds() const {
        if (timescale == 0) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(value) / timescale;
    }
    // The whole seconds, fraction dropped; 0 for an indefinite time.
    int64_t wholeSeconds() const { return timescale == 0 ? 0 : value / timescale; }
};

struct TimeRange {
    Time start;
    Time duration;
    double endSeconds() const { return start.seconds() + duration.seconds(); }
};

}  // namespace media
