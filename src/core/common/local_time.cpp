/*
 * Local time goes through localtime_r on the instant's whole seconds, so TZ decides every offset,
 * and strftime_l with a cached C locale formats it. local_to_utc inverts to_local by guessing
 * offsets and keeping only the candidates that map back to the requested wall time.
 */
#include "core/common/local_time.hpp"

#include <clocale>
#include <ctime>
#include <locale.h>

#include <algorithm>

namespace quillomore {
namespace {

std::tm local_tm(std::int64_t seconds) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    localtime_r(&t, &tm);
    return tm;
}

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

LocalDateTime to_local(Instant at) {
    const std::tm tm = local_tm(at.seconds);
    // tm counts years from 1900 and months from 0; a tm_sec of 60 is clamped to 59.
    return LocalDateTime{tm.tm_year + 1900,
                         static_cast<unsigned>(tm.tm_mon + 1),
                         static_cast<unsigned>(tm.tm_mday),
                         static_cast<unsigned>(tm.tm_hour),
                         static_cast<unsigned>(tm.tm_min),
                         static_cast<unsigned>(std::min(tm.tm_sec, 59)),
                         static_cast<unsigned>(tm.tm_wday),
                         tm.tm_gmtoff};
}

std::vector<Instant> local_to_utc(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                  unsigned second) {
    // Treat the wall time as if it were UTC, then try every offset the zone uses around it.
    const auto as_utc = Instant::from_utc_fields(year, month, day, hour, minute, second);
    if (!as_utc) return {};
    std::vector<long> offsets;
    // Offsets half a day and a day on either side catch a clock change near the wall time: a zone
    // moving from +01:00 to +02:00 yields both 3600 and 7200.
    for (std::int64_t probe : {-86'400LL, -43'200LL, 0LL, 43'200LL, 86'400LL}) {
        const long off = local_tm(as_utc->seconds + probe).tm_gmtoff;
        if (std::find(offsets.begin(), offsets.end(), off) == offsets.end()) offsets.push_back(off);
    }
    std::vector<Instant> found;
    for (long off : offsets) {
        // Only candidates that read back as the same wall time are kept, so a skipped time yields
        // none and a repeated one yields two.
        const auto candidate = add_seconds(*as_utc, -off);
        if (!candidate) continue;
        const LocalDateTime l = to_local(*candidate);
        if (l.year == year && l.month == month && l.day == day && l.hour == hour && l.minute == minute &&
            l.second == second && std::find(found.begin(), found.end(), *candidate) == found.end()) {
            found.push_back(*candidate);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string format_local(Instant at, const char* format) {
    const std::tm tm = local_tm(at.seconds);
    char buf[256];
    // strftime_l returns 0 when the text does not fit in 256 bytes, which gives an empty string.
    const std::size_t n = strftime_l(buf, sizeof buf, format, &tm, c_locale());
    return std::string(buf, n);
}

std::string local_date_key(Instant at) { return format_local(at, "%Y-%m-%d"); }

}  // namespace quillomore
