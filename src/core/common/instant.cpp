/*
 * Converts between Instant (seconds since the epoch plus nanoseconds), civil UTC fields and RFC
 * 3339 text, using std::chrono's civil-calendar types for the day arithmetic. Each Instant built
 * here goes through from_unix, which keeps seconds within kMinSeconds..kMaxSeconds and nanos below
 * one second, so the formatters can assume a four-digit year. parse_rfc3339 first tries a
 * fixed-position reader for the program's own UTC spellings. It then falls back to a cursor-based
 * reader that accepts any offset and words the errors users see.
 */
#include "core/common/instant.hpp"

#include <chrono>
#include <cstdio>
#include <limits>

namespace quillomore {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Integer division rounded toward negative infinity, where C++ truncates toward zero:
// floor_div(-1, 86400) is -1, not 0, so one second before the epoch falls on the previous day with
// 86399 seconds left.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool in_range(std::int64_t seconds) {
    return seconds >= Instant::kMinSeconds && seconds <= Instant::kMaxSeconds;
}

}  // namespace

std::optional<Instant> Instant::from_unix(std::int64_t seconds, std::uint32_t nanos) {
    // The formatters rely on both limits: a four-digit year and a fraction of at most nine digits.
    if (nanos > 999'999'999u || !in_range(seconds)) return std::nullopt;
    return Instant{seconds, nanos};
}

std::optional<Instant> Instant::from_utc_fields(int year, unsigned month, unsigned day, unsigned hour,
                                                unsigned minute, unsigned second, std::uint32_t nanos) {
    using namespace std::chrono;
    // The year is bounded here before chrono sees it; a leap second 60 is refused.
    if (year < 0 || year > 9999 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() rejects dates that do not exist, such as day 30 of month 2 or month 13.
    if (!ymd.ok()) return std::nullopt;
    // sys_days counts days from the epoch: the epoch day gives 0, and the day after gives 1, that
    // is 86400 seconds.
    const std::int64_t days = sys_days{ymd}.time_since_epoch().count();
    return from_unix(days * kSecondsPerDay + hour * 3600 + minute * 60 + second, nanos);
}

std::optional<Instant> add_seconds(Instant at, std::int64_t seconds) {
    std::int64_t sum = 0;
    // Overflow of the int64 sum is caught before from_unix applies the year range.
    if (__builtin_add_overflow(at.seconds, seconds, &sum)) return std::nullopt;
    return Instant::from_unix(sum, at.nanos);
}

std::int64_t seconds_between(Instant a, Instant b) {
    std::int64_t diff = a.seconds - b.seconds;
    // Borrows a second when a's fraction is smaller. With a = 10 s and b = 5.5 s this gives 5 - 1
    // = 4, the floor of 4.5. With a = 5 s and b = 10.5 s it gives -5 - 1 = -6, the floor of -5.5.
    if (a.nanos < b.nanos) --diff;
    return diff;
}

UtcFields utc_fields(Instant at) {
    using namespace std::chrono;
    // floor_div keeps rest in 0..86399 for instants before the epoch too, so the hour, minute and
    // second divisions never see a negative number.
    const std::int64_t days = floor_div(at.seconds, kSecondsPerDay);
    const std::int64_t rest = at.seconds - days * kSecondsPerDay;
    const sys_days day_point{std::chrono::days{days}};
    const year_month_day ymd{day_point};
    // c_encoding numbers the days from Sunday 0 to Saturday 6.
    const weekday wd{day_point};
    return UtcFields{static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()),
                     static_cast<unsigned>(rest / 3600),
                     static_cast<unsigned>(rest % 3600 / 60),
                     static_cast<unsigned>(rest % 60),
                     at.nanos,
                     wd.c_encoding()};
}

namespace {

// Writes exactly `count` digits from right to left, padding with zeros; any higher digits are
// dropped.
void put_digits(char* at, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

void append_rfc3339(std::string& out, Instant at, OffsetStyle style) {
    using namespace std::chrono;
    const std::int64_t days = floor_div(at.seconds, kSecondsPerDay);
    const auto rest = static_cast<std::uint32_t>(at.seconds - days * kSecondsPerDay);
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    // Years are 0000-9999, so every field has a fixed width; the text goes out in one append,
    // as writers of long lists call this for every instant.
    char buf[40] = "0000-00-00T00:00:00";
    put_digits(buf, static_cast<std::uint32_t>(static_cast<int>(ymd.year())), 4);
    put_digits(buf + 5, static_cast<unsigned>(ymd.month()), 2);
    put_digits(buf + 8, static_cast<unsigned>(ymd.day()), 2);
    put_digits(buf + 11, rest / 3600, 2);
    put_digits(buf + 14, rest % 3600 / 60, 2);
    put_digits(buf + 17, rest % 60, 2);
    std::size_t n = 19;
    if (at.nanos != 0) {
        buf[n++] = '.';
        // The fraction is cut to the shortest of 3, 6 or 9 digits that loses nothing: 500,000,000
        // ns gives ".500", 1,000 ns gives ".000001", and 1,500 ns gives ".000001500".
        if (at.nanos % 1'000'000 == 0) {
            put_digits(buf + n, at.nanos / 1'000'000, 3);
            n += 3;
        } else if (at.nanos % 1'000 == 0) {
            put_digits(buf + n, at.nanos / 1'000, 6);
            n += 6;
        } else {
            put_digits(buf + n, at.nanos, 9);
            n += 9;
        }
    }
    if (style == OffsetStyle::Z) {
        buf[n++] = 'Z';
    } else {
        for (const char c : {'+', '0', '0', ':', '0', '0'}) buf[n++] = c;
    }
    // The longest text is 19 + 10 + 6 = 35 bytes, within buf and within the reserve in
    // format_rfc3339.
    out.append(buf, n);
}

std::string format_rfc3339(Instant at, OffsetStyle style) {
    std::string out;
    out.reserve(35);
    append_rfc3339(out, at, style);
    return out;
}

std::string format_utc_seconds_z(Instant at) {
    const UtcFields f = utc_fields(at);
    // The widest output for a year of 0000-9999 is 20 characters, which fits in the 32-byte
    // buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02uZ", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

namespace {

// Error texts of the date-time parser, as users see them after "Invalid due date format: ".
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kTrailing = "trailing input";

// Reads the general spelling from left to right; callers check at_end() before each peek().
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    void skip() { ++pos_; }
    std::size_t remaining() const { return text_.size() - pos_; }

    // Reads exactly `count` decimal digits.
    Result<unsigned, std::string> digits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            // Fails with kTooShort at the end of the text and with kInvalid on a non-digit, so
            // "12:3" and "12:x" get different messages.
            if (at_end()) return err(kTooShort);
            const char c = peek();
            if (c < '0' || c > '9') return err(kInvalid);
            value = value * 10 + static_cast<unsigned>(c - '0');
            skip();
        }
        return value;
    }

    Status expect(char wanted) {
        if (at_end()) return err(kTooShort);
        if (peek() != wanted) return err(kInvalid);
        skip();
        return {};
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads `count` decimal digits at `at`, or answers false.
bool fixed_digits(const char* at, int count, unsigned& value) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) {
        // Unsigned subtraction wraps bytes below '0' to large values, so the single test `digit >
        // 9` rejects every non-digit.
        const unsigned digit = static_cast<unsigned char>(at[i]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        sum = sum * 10 + digit;
    }
    value = sum;
    return true;
}

// The UTC spellings this program writes ("YYYY-MM-DDTHH:MM:SS", an optional fraction of up to
// nine digits, then "Z" or "+00:00"), read at fixed positions: every stored instant and most
// received ones take this path. Anything else, and anything out of range, answers nothing so
// that the general reader below decides it and words its error.
std::optional<Instant> parse_plain_utc(std::string_view text) {
    const char* p = text.data();
    const std::size_t size = text.size();
    // Twenty bytes is the shortest accepted form, "YYYY-MM-DDTHH:MM:SSZ", and it guarantees that
    // p[19] below can be read.
    if (size < 20) return std::nullopt;
    if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':') return std::nullopt;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!fixed_digits(p, 4, year) || !fixed_digits(p + 5, 2, month) || !fixed_digits(p + 8, 2, day) ||
        !fixed_digits(p + 11, 2, hour) || !fixed_digits(p + 14, 2, minute) || !fixed_digits(p + 17, 2, second)) {
        return std::nullopt;
    }

    std::size_t pos = 19;
    std::uint32_t nanos = 0;
    if (p[pos] == '.') {
        ++pos;
        int count = 0;
        // Takes at most nine fraction digits. A tenth digit is then left in the zone part, which
        // fails, and the general reader takes the text.
        while (pos < size && count < 9) {
            const unsigned digit = static_cast<unsigned char>(p[pos]) - static_cast<unsigned>('0');
            if (digit > 9) break;
            nanos = nanos * 10 + digit;
            ++count;
            ++pos;
        }
        if (count == 0) return std::nullopt;
        // Scales the digits read to nanoseconds: ".5" gives 5, then 500,000,000.
        for (int i = count; i < 9; ++i) nanos *= 10;
    }

    const std::string_view zone = text.substr(pos);
    if (zone != "Z" && zone != "+00:00") return std::nullopt;
    // Out-of-range fields such as month 13 make from_utc_fields answer nothing, which passes the
    // text on to the general reader.
    return Instant::from_utc_fields(static_cast<int>(year), month, day, hour, minute, second, nanos);
}

}  // namespace

Result<Instant, std::string> parse_rfc3339(std::string_view text) {
    // Text the fast path cannot read, valid or not, goes to the general reader, which alone
    // produces the error texts.
    if (const auto plain = parse_plain_utc(text)) return *plain;

    Cursor in(text);
// Both macros return the Cursor's error unchanged from parse_rfc3339. QM_TRY_DIGITS also declares
// `var`, holding the digits read.
#define QM_TRY_DIGITS(var, n)              \
    auto var##_r = in.digits(n);           \
    if (!var##_r) return err(var##_r.error()); \
    const unsigned var = *var##_r;
#define QM_TRY(expr)                  \
    if (auto st_ = (expr); !st_) return err(st_.error());

    QM_TRY_DIGITS(year, 4)
    QM_TRY(in.expect('-'))
    QM_TRY_DIGITS(month, 2)
    QM_TRY(in.expect('-'))
    QM_TRY_DIGITS(day, 2)
    if (in.at_end()) return err(kTooShort);
    if (const char sep = in.peek(); sep == 'T' || sep == 't' || sep == ' ') {
        in.skip();
    } else {
        return err(kInvalid);
    }
    QM_TRY_DIGITS(hour, 2)
    QM_TRY(in.expect(':'))
    QM_TRY_DIGITS(minute, 2)
    QM_TRY(in.expect(':'))
    QM_TRY_DIGITS(second, 2)

    std::uint32_t nanos = 0;
    if (!in.at_end() && in.peek() == '.') {
        in.skip();
        int count = 0;
        // Every fraction digit is consumed, but only the first nine count: ".1234567891" reads as
        // 123456789 ns, truncated, not rounded.
        while (!in.at_end() && in.peek() >= '0' && in.peek() <= '9') {
            if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(in.peek() - '0');
            ++count;
            in.skip();
        }
        // A dot with no digit after it gives kTooShort at the end of the text and kInvalid before
        // any other character, as in ".Z".
        if (count == 0) return err(in.at_end() ? kTooShort : kInvalid);
        for (int i = count; i < 9; ++i) nanos *= 10;
    }

    if (in.at_end()) return err(kTooShort);
    std::int64_t offset_seconds = 0;
    const char zone = in.peek();
    if (zone == 'Z' || zone == 'z') {
        in.skip();
    } else if (zone == '+' || zone == '-') {
        in.skip();
        QM_TRY_DIGITS(off_h, 2)
        QM_TRY(in.expect(':'))
        QM_TRY_DIGITS(off_m, 2)
        if (off_h > 23 || off_m > 59) return err(kOutOfRange);
        // Example: "10:30:00+01:00" sets offset_seconds to 3600 and ends as 09:30:00 UTC; for a
        // "-" offset the sign flips, so the offset is added.
        offset_seconds = static_cast<std::int64_t>(off_h) * 3600 + off_m * 60;
        if (zone == '-') offset_seconds = -offset_seconds;
    } else {
        return err(kInvalid);
    }
    if (!in.at_end()) return err(kTrailing);
#undef QM_TRY_DIGITS
#undef QM_TRY

    // Ranges are checked only after the whole text has been read, so a syntax error anywhere takes
    // precedence over an out-of-range field.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return err(kOutOfRange);
    }
    // Fields checked without the offset first, so the local date itself must exist.
    const auto local = Instant::from_utc_fields(static_cast<int>(year), month, day, hour, minute, second, nanos);
    // Catches a day the month lacks, such as day 31 of a 30-day month.
    if (!local) return err(kOutOfRange);
    const auto utc = add_seconds(*local, -offset_seconds);
    // The offset can push an instant at the year limits outside them, which is reported as out of
    // range too.
    if (!utc) return err(kOutOfRange);
    return *utc;
}

}  // namespace quillomore
