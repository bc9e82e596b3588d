#include "isotime.h"

#include "clock.h"

#include <QHash>
#include <QTimeZone>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <optional>
#include <string>

namespace tarvolen {

QString toIsoLocal(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString isoNow() { return toIsoLocal(Clock::instance().now()); }

QString toIsoUtc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime parseIsoDateTimeFields(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    // Qt reads at most milliseconds; drop extra fraction digits (microseconds).
    const int dot = text.indexOf(QLatin1Char('.'), 19);
    if (dot == 19) {
        int end = dot + 1;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end - dot - 1 > 3)
            text.remove(dot + 4, end - dot - 4);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QDateTime parseIsoDateTime(const QString &text)
{
    QDateTime t = parseIsoDateTimeFields(text);
    if (t.isValid() && t.timeSpec() != Qt::LocalTime)
        t = t.toLocalTime();
    return t;
}

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The local offsets of calendar days, read from the C library through Qt once
// per day and per thread. A day is "steady" when its whole length has one
// offset; a day with a zone transition (or a gap at midnight) is left to Qt.
class LocalZoneCache
{
public:
    static LocalZoneCache &get()
    {
        thread_local LocalZoneCache cache;
        cache.checkZone();
        return cache;
    }

    // The offset of the whole local day, when it has one.
    std::optional<int> steadyOffsetOfDay(qint64 julianDay)
    {
        if (auto it = m_days.constFind(julianDay); it != m_days.constEnd())
            return it->steady ? std::optional<int>(it->offset) : std::nullopt;
        if (m_days.size() > 20000)
            m_days.clear();
        const Day d = readDay(julianDay);
        m_days.insert(julianDay, d);
        return d.steady ? std::optional<int>(d.offset) : std::nullopt;
    }

    // The local offset at an instant, when its local day is steady.
    std::optional<int> offsetAt(qint64 utcMs)
    {
        int guess = m_lastOffset;
        for (int pass = 0; pass < 2; ++pass) {
            const qint64 day = floorDiv(utcMs + qint64(guess) * 1000, kMsPerDay) + kEpochJulianDay;
            const std::optional<int> off = steadyOffsetOfDay(day);
            if (!off)
                return std::nullopt;
            if (floorDiv(utcMs + qint64(*off) * 1000, kMsPerDay) + kEpochJulianDay == day) {
                m_lastOffset = *off;
                return off;
            }
            guess = *off;
        }
        return std::nullopt;
    }

private:
    struct Day
    {
        int offset = 0;
        bool steady = false;
    };

    static Day readDay(qint64 julianDay)
    {
        if (const std::optional<int> off = clearlySteadyOffset(julianDay))
            return Day{*off, true};
        const QDate date = QDate::fromJulianDay(julianDay);
        const QDateTime first(date, QTime(0, 0));
        const QDateTime last(date, QTime(23, 59, 59, 999));
        Day d;
        if (!first.isValid() || !last.isValid() || first.date() != date || first.time() != QTime(0, 0))
            return d;
        const int offset = first.offsetFromUtc();
        if (last.offsetFromUtc() != offset || last.toMSecsSinceEpoch() - first.toMSecsSinceEpoch() != kMsPerDay - 1)
            return d;
        d.offset = offset;
        d.steady = true;
        return d;
    }

#if defined(Q_OS_UNIX)
    static std::optional<int> offsetAtSecond(time_t utc)
    {
        struct tm fields;
        if (!localtime_r(&utc, &fields))
            return std::nullopt;
        return int(fields.tm_gmtoff);
    }
#endif

    // Qt's reading of a local wall time has the C library check the zone
    // (a file check when TZ is unset) several times per value; a forward
    // conversion does not. One offset at both ends of the day, and two hours
    // and a day beyond each, leaves no gap or repeated hour at either end, so
    // Qt reads both ends at it. Days near a change, or outside 1970-2037, are
    // left to Qt.
    static std::optional<int> clearlySteadyOffset(qint64 julianDay)
    {
#if defined(Q_OS_UNIX)
        constexpr qint64 kFirstDay = kEpochJulianDay + 2, kLastDay = 2465424; // 1970-01-03, 2037-12-31
        if (julianDay < kFirstDay || julianDay > kLastDay)
            return std::nullopt;
        const qint64 wallMidnight = (julianDay - kEpochJulianDay) * 86400;
        std::optional<int> off = offsetAtSecond(time_t(wallMidnight));
        for (int pass = 0; off && pass < 2; ++pass) {
            const std::optional<int> at = offsetAtSecond(time_t(wallMidnight - *off));
            if (at == off)
                break;
            off = pass == 0 ? at : std::nullopt;
        }
        if (!off)
            return std::nullopt;
        const qint64 first = wallMidnight - *off, last = first + 86399;
        for (const qint64 at : {first - 26 * 3600, first - 2 * 3600, first, last, last + 2 * 3600, last + 26 * 3600})
            if (offsetAtSecond(time_t(at)) != off)
                return std::nullopt;
        return off;
#else
        Q_UNUSED(julianDay);
        return std::nullopt;
#endif
    }

    // The TZ variable is looked at on every call (a test or the user may set
    // it); the system zone's name a few times a minute at most.
    void checkZone()
    {
        bool changed = false;
        const char *tz = std::getenv("TZ");
        if ((tz != nullptr) != m_hasTz || (tz && m_tz != tz)) {
            m_hasTz = tz != nullptr;
            m_tz = tz ? tz : "";
            changed = true;
        }
        const auto now = std::chrono::steady_clock::now();
        bool reload = false;
        if (now >= m_nextNameCheck) {
            m_nextNameCheck = now + std::chrono::seconds(5);
            reload = true;
            const QByteArray name = QTimeZone::systemTimeZoneId();
            if (name != m_zoneName) {
                m_zoneName = name;
                changed = true;
            }
        }
        if (changed)
            m_days.clear();
#if defined(Q_OS_UNIX)
        // The library's forward conversions use the zone it read last.
        if (changed || reload)
            tzset();
#endif
    }

    QHash<qint64, Day> m_days;
    int m_lastOffset = 0;
    bool m_hasTz = false;
    std::string m_tz;
    QByteArray m_zoneName;
    std::chrono::steady_clock::time_point m_nextNameCheck{};
};

QDateTime fixedAt(qint64 utcMs, int offset) { return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, offset); }

// A QDateTime Qt has read (any spec) as a fixed-offset value at its instant.
QDateTime fromQt(const QDateTime &t)
{
    if (!t.isValid())
        return {};
    const qint64 utc = t.toMSecsSinceEpoch();
    if (const std::optional<int> off = LocalZoneCache::get().offsetAt(utc))
        return fixedAt(utc, *off);
    return fixedAt(utc, t.toLocalTime().offsetFromUtc());
}

// Local wall fields as a fixed-offset value: a steady day from the cache,
// a transition day as Qt reads it.
QDateTime fromLocalFields(qint64 julianDay, int msOfDay)
{
    if (const std::optional<int> off = LocalZoneCache::get().steadyOffsetOfDay(julianDay)) {
        const qint64 wall = (julianDay - kEpochJulianDay) * kMsPerDay + msOfDay;
        return fixedAt(wall - qint64(*off) * 1000, *off);
    }
    const QDateTime local(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msOfDay));
    if (!local.isValid())
        return {};
    return fixedAt(local.toMSecsSinceEpoch(), local.offsetFromUtc());
}

int digits(QStringView s, qsizetype at, qsizetype n)
{
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

struct FastFields
{
    qint64 julianDay = 0;
    int msOfDay = 0;
    bool zoned = false;
    int offset = 0; // seconds east of UTC, when zoned
};

// QDate(y, m, d).toJulianDay() for a valid date of a year from 1, without making the QDate.
qint64 julianDayOf(int y, int m, int d)
{
    const int a = m < 3 ? 1 : 0;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// The forms the app writes and the change-capture triggers write:
// yyyy-MM-dd, then [T or space]HH:mm:ss, then .zzz (more digits are cut),
// then nothing, "Z" or ±HH:mm. Anything else is Qt's to read.
std::optional<FastFields> readFast(QStringView s)
{
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return std::nullopt;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 1 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
        return std::nullopt;
    FastFields f;
    f.julianDay = julianDayOf(y, mo, d);
    if (s.size() == 10)
        return f;
    if (s.size() < 19 || (s.at(10) != u'T' && s.at(10) != u' ') || s.at(13) != u':' || s.at(16) != u':')
        return std::nullopt;
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    qsizetype at = 19;
    int ms = 0;
    if (at < s.size() && s.at(at) == u'.') {
        qsizetype end = at + 1;
        while (end < s.size() && s.at(end).isDigit())
            ++end;
        if (end - at - 1 < 3)
            return std::nullopt;
        ms = digits(s, at + 1, 3);
        at = end;
    }
    f.msOfDay = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    if (at == s.size())
        return f;
    if (s.at(at) == u'Z' && at + 1 == s.size()) {
        f.zoned = true;
        return f;
    }
    if ((s.at(at) == u'+' || s.at(at) == u'-') && at + 6 == s.size() && s.at(at + 3) == u':') {
        const int oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
        if (oh < 0 || oh > 13 || om < 0 || om > 59)
            return std::nullopt;
        f.zoned = true;
        f.offset = (s.at(at) == u'-' ? -1 : 1) * (oh * 3600 + om * 60);
        return f;
    }
    return std::nullopt;
}

} // namespace

QDateTime parseIsoInstant(const QString &text)
{
    QStringView s(text);
    if (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()))
        s = s.trimmed();
    if (s.isEmpty())
        return {};
    const std::optional<FastFields> f = readFast(s);
    if (!f)
        return fromQt(parseIsoDateTimeFields(text));
    if (!f->zoned)
        return fromLocalFields(f->julianDay, f->msOfDay);
    const qint64 wall = (f->julianDay - kEpochJulianDay) * kMsPerDay + f->msOfDay;
    const qint64 utc = wall - qint64(f->offset) * 1000;
    if (const std::optional<int> off = LocalZoneCache::get().offsetAt(utc))
        return fixedAt(utc, *off);
    return fromQt(QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC));
}

QDateTime localInstant(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    return fromLocalFields(date.toJulianDay(), time.msecsSinceStartOfDay());
}

QDateTime asInstant(const QDateTime &t)
{
    if (!t.isValid() || t.timeSpec() != Qt::LocalTime)
        return t;
    // On a steady day the wall fields name one instant; on a transition day
    // only Qt knows which of two equal wall times this one is.
    if (const std::optional<int> off = LocalZoneCache::get().steadyOffsetOfDay(t.date().toJulianDay())) {
        const qint64 wall = (t.date().toJulianDay() - kEpochJulianDay) * kMsPerDay + t.time().msecsSinceStartOfDay();
        return fixedAt(wall - qint64(*off) * 1000, *off);
    }
    return fixedAt(t.toMSecsSinceEpoch(), t.offsetFromUtc());
}

QDateTime toLocalInstant(const QDateTime &t) { return fromQt(t); }

} // namespace tarvolen
