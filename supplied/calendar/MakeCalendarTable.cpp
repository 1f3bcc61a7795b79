// Computes the table the calendar page reads: for every Chinese year from 1899 to 2100
// the Gregorian date of its first day, its leap month and the lengths of its months,
// and for every Gregorian year from 1900 to 2100 the days of its 24 solar terms.
//
// The moments come from the Swiss Ephemeris (its built-in analytical ephemeris, no data
// files): the solar terms are the Sun's apparent longitude crossing multiples of 15
// degrees, the new moons the Moon's and Sun's longitudes meeting. A day is a day of
// Beijing time (UTC+8). The months follow the present rules: the month holding the
// winter solstice is the eleventh; when 13 months begin from one such month to the next,
// the first of them without a principal term (a multiple of 30 degrees) is a leap month
// and repeats the number before it.
//
// Output, one line per year, read by the page:
//   L<year> <first day's day of the year, from 0> <leap month or 0> <month lengths, 1 for 30 days, first month first>
//   T<year> <the 24 terms' days of the month, from 小寒, each as day - 1 in base 32>

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr double kBeijing = 8.0 / 24.0;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

// Returns the Julian day number of the Beijing civil day holding a moment (UT).
long beijingDay(double jdUt) { return static_cast<long>(std::floor(jdUt + 0.5 + kBeijing)); }

void civil(long day, int& y, int& m, int& d)
{
    double hour = 0;
    swe_revjul(static_cast<double>(day), SE_GREG_CAL, &y, &m, &d, &hour);
}

long dayNumber(int y, int m, int d) { return static_cast<long>(swe_julday(y, m, d, 12.0, SE_GREG_CAL)); }

double longitude(double jdUt, int body)
{
    double x[6];
    char error[256];
    if (swe_calc_ut(jdUt, body, SEFLG_MOSEPH, x, error) < 0) {
        std::fprintf(stderr, "swe_calc_ut: %s\n", error);
        std::exit(1);
    }
    return x[0];
}

// Returns the moment (UT) the Sun's apparent longitude reaches degrees after start.
double solarTerm(double degrees, double startUt)
{
    char error[256];
    const double t = swe_solcross_ut(degrees, startUt, SEFLG_MOSEPH, error);
    if (t < startUt) {
        std::fprintf(stderr, "swe_solcross_ut: %s\n", error);
        std::exit(1);
    }
    return t;
}

// Returns the new moon nearest to a guess (UT), by Newton's steps on the elongation.
double newMoonNear(double guess)
{
    double t = guess;
    for (int i = 0; i < 20; ++i) {
        double e = std::fmod(longitude(t, SE_MOON) - longitude(t, SE_SUN), 360.0);
        if (e > 180)
            e -= 360;
        if (e < -180)
            e += 360;
        const double step = e / 12.19; // degrees a day the Moon gains on the Sun
        t -= step;
        if (std::fabs(step) < 1e-8)
            break;
    }
    return t;
}

struct Month {
    long first; // Beijing day number of its first day
    int number; // 1 to 12
    bool leap;
};

} // namespace

int main()
{
    swe_set_ephe_path(nullptr);

    // Principal terms (multiples of 30 degrees) and every term's day, by Beijing day.
    std::vector<long> principal;
    std::map<int, std::vector<int>> termDays;
    const double from = swe_julday(kFirstYear - 2, 12, 1, 0, SE_GREG_CAL);
    const double to = swe_julday(kLastYear + 2, 3, 1, 0, SE_GREG_CAL);
    std::vector<long> solstices;
    for (double t = from, degrees = 255; t < to; degrees = std::fmod(degrees + 15, 360)) {
        t = solarTerm(degrees, t + 1);
        const long day = beijingDay(t);
        if (static_cast<int>(degrees) % 30 == 0)
            principal.push_back(day);
        if (degrees == 270)
            solstices.push_back(day);
        int y, m, d;
        civil(day, y, m, d);
        termDays[y].push_back(d);
    }

    // Every new moon's Beijing day over the range.
    std::vector<long> newMoons;
    const double synodic = 29.530588861;
    const double epoch = 2451550.09766; // a new moon: 2000-01-06 18:14 UT
    for (long k = std::lround((from - epoch) / synodic) - 1; epoch + k * synodic < to + 60; ++k)
        newMoons.push_back(beijingDay(newMoonNear(epoch + k * synodic)));

    // Numbers the months of each span from one winter solstice's month to the next.
    std::vector<Month> months;
    const auto monthHolding = [&](long day) {
        std::size_t i = 0;
        while (i + 1 < newMoons.size() && newMoons[i + 1] <= day)
            ++i;
        return i;
    };
    for (std::size_t s = 0; s + 1 < solstices.size(); ++s) {
        const std::size_t start = monthHolding(solstices[s]);
        const std::size_t end = monthHolding(solstices[s + 1]);
        const bool leapSpan = end - start == 13;
        bool leapTaken = false;
        int number = 10;
        for (std::size_t i = start; i < end; ++i) {
            bool hasPrincipal = false;
            for (long p : principal)
                hasPrincipal = hasPrincipal || (p >= newMoons[i] && p < newMoons[i + 1]);
            const bool leap = leapSpan && !leapTaken && !hasPrincipal;
            leapTaken = leapTaken || leap;
            if (!leap)
                number = number % 12 + 1;
            months.push_back({newMoons[i], number, leap});
        }
        if (end - start != 12 && end - start != 13) {
            std::fprintf(stderr, "a span of %zu months\n", end - start);
            return 1;
        }
    }
    months.push_back({newMoons[monthHolding(solstices.back())], 11, false});

    for (std::size_t i = 0; i + 1 < months.size(); ++i) {
        if (months[i].number != 1 || months[i].leap)
            continue;
        int y, m, d;
        civil(months[i].first, y, m, d);
        if (y < kFirstYear - 1 || y > kLastYear)
            continue;
        std::size_t next = i + 1;
        while (next < months.size() && (months[next].number != 1 || months[next].leap))
            ++next;
        if (next >= months.size()) {
            std::fprintf(stderr, "the year %d runs past the range\n", y);
            return 1;
        }
        int leapMonth = 0;
        std::printf("L%d %ld ", y, months[i].first - dayNumber(y, 1, 1));
        for (std::size_t j = i; j < next; ++j)
            if (months[j].leap)
                leapMonth = months[j - 1].number;
        std::printf("%d ", leapMonth);
        for (std::size_t j = i; j < next; ++j) {
            const long length = months[j + 1].first - months[j].first;
            if (length != 29 && length != 30) {
                std::fprintf(stderr, "a month of %ld days\n", length);
                return 1;
            }
            std::putchar(length == 30 ? '1' : '0');
        }
        std::putchar('\n');
    }
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        const std::vector<int>& days = termDays[y];
        if (days.size() != 24) {
            std::fprintf(stderr, "%d has %zu terms\n", y, days.size());
            return 1;
        }
        std::printf("T%d ", y);
        for (int d : days)
            std::putchar("0123456789abcdefghijklmnopqrstuv"[d - 1]);
        std::putchar('\n');
    }
    return 0;
}
