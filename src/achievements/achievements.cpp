#include "achievements.h"

#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "data/datastate.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "team/teamrows.h"
#include "ui/format/moneyformat.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QSet>

namespace tarvolen {

namespace {

const char *const kProductivity = "Продуктивность";
const char *const kFinance = "Финансы";
const char *const kClients = "Клиенты";
const char *const kTeam = "Команда";
const char *const kTenure = "Стаж";
const char *const kSpecial = "Особые";

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

bool hasZoneDesignator(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.size() <= 10)
        return false;
    if (t.endsWith(QLatin1Char('Z')) || t.endsWith(QLatin1Char('z')))
        return true;
    for (int i = 11; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
            return true;
    }
    return false;
}

// Column names made once: a lookup by a Latin-1 literal would build a QString per row.
const QString kStatus = QStringLiteral("status");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kDeadline = QStringLiteral("deadline");
const QString kLocation = QStringLiteral("location");
const QString kClientName = QStringLiteral("clientName");
const QString kDossier = QStringLiteral("dossier");
const QString kRole = QStringLiteral("role");

QString column(const Row &row, const QString &name) { return row.value(name).toString(); }

// On a lower-cased text: a case-blind search costs far more than lowering once.
bool has(const QString &lower, QStringView part) { return lower.contains(part); }

bool isClosedStatus(const QString &status)
{
    return has(status, u"заверш") || has(status, u"выполн") || has(status, u"готов") || has(status, u"сдан");
}

// The fields the date rules read, and a key that orders the times.
struct OrderTime
{
    QDate date;
    int hour = 0;
    qint64 order = 0; // local wall time in ms from the Julian epoch
    bool valid() const { return date.isValid(); }
};

int digits(QStringView t, qsizetype at, qsizetype n)
{
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The stored form (a local date with an optional time and no zone) read
// straight from its digits; every other form through the full reader. Passes
// over thousands of orders make no date object per row this way.
OrderTime readTimeFields(const QString &text)
{
    OrderTime out;
    const QStringView t = QStringView(text).trimmed();
    const bool plainDate = t.size() == 10;
    const bool plainTime = t.size() >= 16 && (t[10] == u'T' || t[10] == u' ') && t[13] == u':';
    if ((plainDate || plainTime) && t[4] == u'-' && t[7] == u'-' && !hasZoneDesignator(text)) {
        const int y = digits(t, 0, 4), m = digits(t, 5, 2), d = digits(t, 8, 2);
        const int h = plainTime ? digits(t, 11, 2) : 0, min = plainTime ? digits(t, 14, 2) : 0;
        const QDate date = y >= 0 && m >= 0 && d >= 0 ? QDate(y, m, d) : QDate();
        if (date.isValid() && h >= 0 && h < 24 && min >= 0 && min < 60) {
            bool rest = true; // seconds and beyond, when given, must read as well
            if (t.size() > 16)
                rest = t[16] == u':' && t.size() >= 19 && digits(t, 17, 2) >= 0;
            if (rest) {
                out.date = date;
                out.hour = h;
                const int sec = t.size() >= 19 ? digits(t, 17, 2) : 0;
                out.order = date.toJulianDay() * kDayMs + (qint64(h) * 3600 + min * 60 + sec) * 1000;
                return out;
            }
        }
    }
    const QDateTime fields = readOrderTime(text);
    if (!fields.isValid())
        return out;
    out.date = fields.date();
    out.hour = fields.time().hour();
    const QDateTime local = fields.toLocalTime();
    out.order = local.date().toJulianDay() * kDayMs + local.time().msecsSinceStartOfDay();
    return out;
}

// 30 whole days or more between the local midnights, as a span of time: a
// change of summer time in between makes 30 calendar days 23 or 25 hours
// shorter or longer, so only that boundary needs the clock's answer.
bool isLongProject(const QDate &created, const QDate &due)
{
    const qint64 days = created.daysTo(due);
    if (days != 30)
        return days > 30;
    return localInstant(created).msecsTo(localInstant(due)) / kDayMs > 29;
}

} // namespace

double Achievement::progressFraction() const
{
    if (target < 1)
        return 0;
    return std::clamp(current / target, 0.0, 1.0);
}

QString Achievement::valueText(double value) const
{
    if (isMoney)
        return formatMoney(value);
    return QString::number(qint64(value));
}

QString Achievement::progressText() const { return valueText(current) + QStringLiteral(" / ") + valueText(target); }

const QList<AchievementDef> &achievementCatalogue()
{
    static const QList<AchievementDef> list = {
        {"first_project", "Первый камень", "Создать первый проект", kProductivity, 1, "flag"},
        {"proj_5", "Набираю ход", "5 проектов", kProductivity, 5, "footprints"},
        {"proj_10", "Титановая продуктивность", "10 проектов", kProductivity, 10, "zap"},
        {"proj_25", "Постоянный поток", "25 проектов", kProductivity, 25, "waves"},
        {"proj_50", "Легендарный созидатель", "50 проектов", kProductivity, 50, "crown"},
        {"proj_100", "Тарволен", "100 проектов", kProductivity, 100, "rocket"},
        {"closed_10", "Дело на потоке", "10 закрытых задач", kProductivity, 10, "circle-check"},
        {"closed_25", "Беспощадная машина", "25 закрытых задач", kProductivity, 25, "cog"},
        {"closed_50", "Несокрушимый", "50 закрытых задач", kProductivity, 50, "shield-check"},
        {"proj_250", "Комбинат", "250 проектов", kProductivity, 250, "medal"},
        {"closed_100", "Сто закрытых", "100 закрытых задач", kProductivity, 100, "award"},
        {"multitasker", "Жонглёр", "3 проекта одновременно в работе", kProductivity, 3, "layers"},
        {"conductor", "Дирижёр", "10 проектов одновременно в работе", kProductivity, 10, "wand-sparkles"},
        {"rhythm_4", "Держу ритм", "4 недели подряд по 3+ дела", kProductivity, 4, "activity"},
        {"rhythm_12", "Квартал в ритме", "12 недель подряд по 3+ дела", kProductivity, 12, "activity"},
        {"perfect_week", "Идеальная неделя", "Все задачи недели вовремя", kProductivity, 1, "calendar-check"},
        {"early_bird", "На опережение", "Закрыть проект досрочно", kProductivity, 1, "sunrise"},
        {"first_revenue", "Первые деньги", "Первый доход в деле", kFinance, 1, "coins"},
        {"rev_100k", "Первые 100 000", "100 000 ₽ выручки", kFinance, 100000, "banknote"},
        {"rev_500k", "Полмиллиона", "500 000 ₽ выручки", kFinance, 500000, "trending-up"},
        {"rev_1m", "Миллион", "1 000 000 ₽ выручки", kFinance, 1000000, "gem"},
        {"rev_3m", "Три миллиона", "3 000 000 ₽ выручки", kFinance, 3000000, "coins"},
        {"rev_10m", "Десять миллионов", "10 000 000 ₽ выручки", kFinance, 10000000, "medal"},
        {"whale_hunter", "Крупная рыба", "Средний чек 100 000 ₽", kFinance, 100000, "fish"},
        {"round_sum", "Красивое число", "Заказ на круглую сумму от 100 000 ₽", kFinance, 1, "circle-dollar-sign"},
        {"trusted", "Без просрочек", "5 проектов оплачены вовремя", kFinance, 5, "shield-check"},
        {"first_client", "Первый клиент", "Первый клиент в базе", kClients, 1, "user-plus"},
        {"clients_5", "Своя клиентура", "5 клиентов", kClients, 5, "users"},
        {"clients_10", "Сеть контактов", "10 клиентов", kClients, 10, "network"},
        {"clients_20", "Магнит", "20 клиентов", kClients, 20, "magnet"},
        {"clients_50", "Полгорода знакомых", "50 клиентов", kClients, 50, "medal"},
        {"loyal_client", "Вернулся!", "Клиент с повторным заказом", kClients, 1, "repeat"},
        {"profiler", "Чуткий", "Заметка в досье клиента", kClients, 1, "notebook-pen"},
        {"negotiator", "Переговорщик", "10 проектов без конфликтов", kClients, 1, "handshake"},
        {"first_team", "Не один", "Первый участник команды", kTeam, 1, "user-plus"},
        {"role_assigned", "Распределитель", "Назначена роль участнику", kTeam, 1, "badge-check"},
        {"team_builder", "Команда мечты", "3+ человека в команде", kTeam, 3, "users"},
        {"team_5", "Цех", "5 человек в команде", kTeam, 5, "building-2"},
        {"team_10", "Фабрика", "10 человек в команде", kTeam, 10, "medal"},
        {"solo_10", "Человек-оркестр", "10 проектов без единого сотрудника", kTeam, 1, "music"},
        {"year_1", "Год в деле", "Год с первой записи", kTenure, 1, "calendar"},
        {"year_2", "Второй сезон", "Два года с ТАРВОЛЕНОМ", kTenure, 2, "calendar-days"},
        {"year_3", "Старожил", "Три года в деле", kTenure, 3, "award"},
        {"year_5", "Пятилетка", "Пять лет в деле", kTenure, 5, "medal"},
        {"night_owl", "Ночной режим", "Создать задачу после полуночи", kSpecial, 1, "moon"},
        {"explorer", "Выездной", "Проект с указанной локацией", kSpecial, 1, "map-pin"},
        {"friday_evening", "Пятница, вечер", "Принять заказ в пятницу после 18:00", kSpecial, 1, "beer"},
        {"monday_morning", "Понедельник, 7 утра", "Завести дело в понедельник до 8 утра", kSpecial, 1, "coffee"},
        {"sprint_same_day", "Спринтер", "Проект со сдачей в день старта", kSpecial, 1, "timer"},
        {"deadline_yesterday", "Дедлайн был вчера", "Взять проект с уже горящим сроком", kSpecial, 1, "flame"},
        {"marathon_30", "Марафонец", "Проект длиной 30 дней и больше", kSpecial, 1, "mountain"},
        {"day_triple", "Три за день", "Три дела за один день", kSpecial, 1, "list-checks"},
        {"procrastinator", "Откладыватель", "Перенести дедлайн 3 раза подряд", kSpecial, 3, "hourglass"},
        {"voice_overlord", "Повелитель голоса", "10 голосовых сообщений подряд", kSpecial, 10, "mic"},
        {"quick_draw", "Снайпер", "Удалить задачу через 10 секунд", kSpecial, 1, "timer"},
        {"perfectionist", "Перфекционист", "Редактировать проект 5 раз", kSpecial, 5, "wand-sparkles"},
    };
    return list;
}

QStringList achievementIds()
{
    QStringList ids;
    for (const AchievementDef &d : achievementCatalogue())
        ids.append(QString::fromUtf8(d.id));
    return ids;
}

QDateTime readOrderTime(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QDateTime t = parseIsoInstant(text);
    if (!t.isValid())
        return t;
    return hasZoneDesignator(text) ? t.toUTC() : t;
}

QDateTime weekStartOf(const QDateTime &time)
{
    const QDate d = time.date();
    return localInstant(d.addDays(1 - d.dayOfWeek()));
}

int fullYearsSince(const QDateTime &first, const QDateTime &now)
{
    if (now < first)
        return 0;
    const QDate f = first.date();
    const QDate today = now.date();
    int years = today.year() - f.year();
    QDate anniversary(today.year(), f.month(), f.day());
    if (!anniversary.isValid()) // 29 February in a year without it
        anniversary = QDate(today.year(), 3, 1);
    if (anniversary > today)
        --years;
    return std::max(years, 0);
}

namespace {
QDate mondayOf(const QDate &d) { return d.addDays(1 - d.dayOfWeek()); }

WeeklyRhythm rhythmFromWeeks(const QHash<QDate, int> &perWeek, const QDate &today)
{
    WeeklyRhythm r;
    const QDate thisWeek = mondayOf(today);
    r.thisWeek = perWeek.value(thisWeek, 0);
    QDate cursor = r.thisWeek >= 3 ? thisWeek : thisWeek.addDays(-7);
    while (perWeek.value(cursor, 0) >= 3) {
        ++r.currentStreak;
        cursor = cursor.addDays(-7);
    }
    QList<QDate> qualifying;
    for (auto it = perWeek.cbegin(); it != perWeek.cend(); ++it) {
        if (it.value() >= 3)
            qualifying.append(it.key());
    }
    std::sort(qualifying.begin(), qualifying.end());
    int best = 0;
    int run = 0;
    for (int i = 0; i < qualifying.size(); ++i) {
        if (i == 0 || qualifying[i - 1].daysTo(qualifying[i]) != 7)
            run = 1;
        else
            ++run;
        best = std::max(best, run);
    }
    r.bestStreak = std::max(best, r.currentStreak);
    return r;
}
} // namespace

WeeklyRhythm computeWeeklyRhythm(const QList<QDateTime> &times, const QDateTime &now)
{
    QHash<QDate, int> perWeek;
    for (const QDateTime &t : times)
        ++perWeek[mondayOf(t.date())];
    return rhythmFromWeeks(perWeek, now.date());
}

namespace {

// The orders' measures, one order at a time: rows held in memory and rows
// stepped through by a scan are added the same way.
struct OrderTally
{
    double revenue = 0;
    int incomeOrders = 0;
    bool roundSum = false;
    int closed = 0;
    int inWork = 0;
    bool night = false, fridayEvening = false, mondayMorning = false;
    bool sameDay = false, pastDeadline = false, longProject = false;
    bool location = false;
    OrderTime earliest;
    QHash<QDate, int> perDay;
    QHash<QDate, int> perWeek;
    QHash<QString, int> perClient;
    qsizetype count = 0;

    // A scan does not know its count ahead: its tables grow as they go.
    explicit OrderTally(qsizetype expected = 0)
    {
        // Sized once where known: growing tables mid-pass cost more than the pass itself.
        perDay.reserve(expected);
        perWeek.reserve(expected / 3 + 1);
        perClient.reserve(expected);
    }

    void add(const Row &o)
    {
        ++count;
        const double income = computeOrderIncome(o);
        revenue += income;
        if (income > 0)
            ++incomeOrders;
        if (income >= 100000 && std::fmod(income, 100000.0) == 0)
            roundSum = true;

        const QString status = column(o, kStatus).toLower();
        if (isClosedStatus(status))
            ++closed;
        else if (!has(status, u"отмен"))
            ++inWork;

        const OrderTime created = readTimeFields(column(o, kCreatedAt));
        if (created.valid()) {
            const QDate day = created.date;
            const int hour = created.hour;
            const int weekday = day.dayOfWeek();
            ++perWeek[mondayOf(day)];
            if (!earliest.valid() || created.order < earliest.order)
                earliest = created;
            if (hour <= 4)
                night = true;
            if (weekday == Qt::Friday && hour >= 18)
                fridayEvening = true;
            if (weekday == Qt::Monday && hour < 8)
                mondayMorning = true;
            ++perDay[day];
            const OrderTime deadline = readTimeFields(column(o, kDeadline));
            if (deadline.valid()) {
                const QDate due = deadline.date;
                if (due == day)
                    sameDay = true;
                else if (due < day)
                    pastDeadline = true;
                else if (!longProject && isLongProject(day, due))
                    longProject = true;
            }
        }

        if (!location && !column(o, kLocation).trimmed().isEmpty())
            location = true;
        const QString client = column(o, kClientName).trimmed().toLower();
        if (!client.isEmpty())
            ++perClient[client];
    }
};

QList<Achievement> achievementsOf(const OrderTally &t, const Rows &clients, const Rows &members, const QDateTime &now)
{
    const auto &[revenue, incomeOrders, roundSum, closed, inWork, night, fridayEvening, mondayMorning, sameDay, pastDeadline,
                 longProject, location, earliest, perDay, perWeek, perClient, count] = t;
    const double averageCheque = incomeOrders > 0 ? revenue / incomeOrders : 0;
    const bool tripleDay = std::any_of(perDay.cbegin(), perDay.cend(), [](int n) { return n >= 3; });
    const bool returning = std::any_of(perClient.cbegin(), perClient.cend(), [](int n) { return n >= 2; });
    const bool dossier = std::any_of(clients.cbegin(), clients.cend(),
                                     [](const Row &c) { return !column(c, kDossier).trimmed().isEmpty(); });
    const bool roleAssigned = std::any_of(members.cbegin(), members.cend(),
                                          [](const Row &m) { return !column(m, kRole).trimmed().isEmpty(); });
    const double orderCount = count;
    const double clientCount = clients.size();
    const double memberCount = members.size();
    const bool solo = count >= 10 && members.isEmpty();
    const double years = earliest.valid() ? fullYearsSince(QDateTime(earliest.date, QTime(earliest.hour, 0)), now) : 0;
    const double bestStreak = rhythmFromWeeks(perWeek, now.date()).bestStreak;
    const auto flag = [](bool b) { return b ? 1.0 : 0.0; };

    const QHash<QString, double> current = {
        {QStringLiteral("first_project"), orderCount},
        {QStringLiteral("proj_5"), orderCount},
        {QStringLiteral("proj_10"), orderCount},
        {QStringLiteral("proj_25"), orderCount},
        {QStringLiteral("proj_50"), orderCount},
        {QStringLiteral("proj_100"), orderCount},
        {QStringLiteral("closed_10"), double(closed)},
        {QStringLiteral("closed_25"), double(closed)},
        {QStringLiteral("closed_50"), double(closed)},
        {QStringLiteral("proj_250"), orderCount},
        {QStringLiteral("closed_100"), double(closed)},
        {QStringLiteral("multitasker"), double(inWork)},
        {QStringLiteral("conductor"), double(inWork)},
        {QStringLiteral("rhythm_4"), bestStreak},
        {QStringLiteral("rhythm_12"), bestStreak},
        {QStringLiteral("first_revenue"), flag(revenue > 0)},
        {QStringLiteral("rev_100k"), revenue},
        {QStringLiteral("rev_500k"), revenue},
        {QStringLiteral("rev_1m"), revenue},
        {QStringLiteral("rev_3m"), revenue},
        {QStringLiteral("rev_10m"), revenue},
        {QStringLiteral("whale_hunter"), averageCheque},
        {QStringLiteral("round_sum"), flag(roundSum)},
        {QStringLiteral("first_client"), clientCount},
        {QStringLiteral("clients_5"), clientCount},
        {QStringLiteral("clients_10"), clientCount},
        {QStringLiteral("clients_20"), clientCount},
        {QStringLiteral("clients_50"), clientCount},
        {QStringLiteral("loyal_client"), flag(returning)},
        {QStringLiteral("profiler"), flag(dossier)},
        {QStringLiteral("first_team"), memberCount},
        {QStringLiteral("role_assigned"), flag(roleAssigned)},
        {QStringLiteral("team_builder"), memberCount},
        {QStringLiteral("team_5"), memberCount},
        {QStringLiteral("team_10"), memberCount},
        {QStringLiteral("solo_10"), flag(solo)},
        {QStringLiteral("year_1"), years},
        {QStringLiteral("year_2"), years},
        {QStringLiteral("year_3"), years},
        {QStringLiteral("year_5"), years},
        {QStringLiteral("night_owl"), flag(night)},
        {QStringLiteral("explorer"), flag(location)},
        {QStringLiteral("friday_evening"), flag(fridayEvening)},
        {QStringLiteral("monday_morning"), flag(mondayMorning)},
        {QStringLiteral("sprint_same_day"), flag(sameDay)},
        {QStringLiteral("deadline_yesterday"), flag(pastDeadline)},
        {QStringLiteral("marathon_30"), flag(longProject)},
        {QStringLiteral("day_triple"), flag(tripleDay)},
    };

    static const QSet<QString> hiddenIds = {
        QStringLiteral("perfect_week"), QStringLiteral("early_bird"), QStringLiteral("trusted"),
        QStringLiteral("negotiator"), QStringLiteral("procrastinator"), QStringLiteral("voice_overlord"),
        QStringLiteral("quick_draw"), QStringLiteral("perfectionist")};
    static const QSet<QString> moneyIds = {QStringLiteral("rev_100k"), QStringLiteral("rev_500k"),
                                           QStringLiteral("rev_1m"),   QStringLiteral("rev_3m"),
                                           QStringLiteral("rev_10m"),  QStringLiteral("whale_hunter")};

    QList<Achievement> out;
    out.reserve(achievementCatalogue().size());
    for (const AchievementDef &d : achievementCatalogue()) {
        Achievement a;
        a.id = QString::fromUtf8(d.id);
        a.title = QString::fromUtf8(d.title);
        a.description = QString::fromUtf8(d.description);
        a.icon = QString::fromUtf8(d.icon);
        a.target = d.target;
        a.category = QString::fromUtf8(d.category);
        a.hidden = hiddenIds.contains(a.id);
        a.isMoney = moneyIds.contains(a.id);
        // The hidden ones have no measure yet and never unlock.
        a.current = a.hidden ? 0 : current.value(a.id, 0);
        out.append(a);
    }
    return out;
}

} // namespace

QList<Achievement> evaluateAchievements(const Rows &orders, const Rows &clients, const Rows &members,
                                        const QDateTime &now)
{
    OrderTally tally(orders.size());
    for (const Row &o : orders)
        tally.add(o);
    return achievementsOf(tally, clients, members, now);
}

const QStringList &achievementOrderColumns()
{
    static const QStringList columns{kStatus,   kCreatedAt,   kDeadline,           kLocation,
                                     kClientName, QStringLiteral("fee"), QStringLiteral("amount")};
    return columns;
}

namespace {

// What the pass reads: the orders', clients' and members' tables, and the day
// (the years and the streaks count whole days).
TablesStateKey currentAchievementsKey()
{
    return currentTablesStateKey({QStringLiteral("notes"), QStringLiteral("clients"), kTeamMembersTable});
}

} // namespace

QCoro::Task<QList<Achievement>> evaluateAchievements()
{
    // After every assistant message: a message that wrote no order, client or
    // member finds the last pass's result, not a sum over every order again.
    static std::optional<std::pair<TablesStateKey, QList<Achievement>>> last;
    const TablesStateKey key = currentAchievementsKey();
    // A copy: co_return of a non-const lvalue moves from it (QCoro's
    // forwarding return_value), which would empty the kept list.
    if (last && last->first == key)
        co_return QList<Achievement>(last->second);
    // Only the columns the pass reads, one order at a time: an order's body,
    // checklist and the rest would be read for nothing, and thousands of
    // rows held at once cost more to make and free than the pass itself.
    const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    const Rows clients = listClientColumns(*db, {QStringLiteral("id"), kDossier});
    OrderTally tally;
    scanOrderColumns(*db, achievementOrderColumns(), [&](const Row &o) { tally.add(o); });
    const Rows members = co_await listTeamMembers();
    const QDateTime now = Clock::instance().now();
    QList<Achievement> found = achievementsOf(tally, clients, members, now);
    // Keyed as the reads began: a write during them leaves the next call to read again.
    last.emplace(key, found);
    co_return found;
}

QString streakUnit(int n)
{
    const int mod10 = n % 10;
    const int mod100 = n % 100;
    if (mod10 == 1 && mod100 != 11)
        return QStringLiteral("неделя подряд");
    if (mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14))
        return QStringLiteral("недели подряд");
    return QStringLiteral("недель подряд");
}

TileColumns achievementColumns(double listWidth)
{
    const double w = std::max(0.0, listWidth - 28);
    TileColumns c;
    c.columns = std::clamp(int(std::floor(w / 460)), 1, 3);
    c.tileWidth = c.columns == 1 ? w : (w - (c.columns - 1) * 10) / c.columns;
    return c;
}

} // namespace tarvolen
