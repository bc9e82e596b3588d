#include "personalsectionstate.h"

#include "personaleditorstate.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "money/businessadvice.h"
#include "orders/orderstore.h"
#include "personal/personaltasks.h"
#include "personal/personaltexts.h"
#include "personal/trash/trash.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "reminders/alarmplanner.h"
#include "shell/screenregistry.h"
#include "time/dayjournal.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <cmath>

namespace tarvolen {

namespace {
const QString kPersonalTag = QStringLiteral("personal");
const QString kAll = QStringLiteral("все");
constexpr int kRhythmDays = 28;

QDateTime now() { return Clock::instance().now().toLocalTime(); }

QString colourText(const std::optional<QColor> &c) { return c ? c->name(QColor::HexRgb) : QString(); }

QString adviceColour(AdviceTone tone)
{
    switch (tone) {
    case AdviceTone::Good: return QStringLiteral("#23C98C");
    case AdviceTone::Info: return QStringLiteral("#6E59F0");
    case AdviceTone::Warn: return QStringLiteral("#F5A623");
    case AdviceTone::Bad: return QStringLiteral("#FF5A6A");
    }
    return QStringLiteral("#6E59F0");
}
} // namespace

PersonalSectionState::PersonalSectionState(bool narrow, QObject *parent)
    : QObject(parent)
    , m_narrow(narrow)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, &PersonalSectionState::reload);
    QTimer::singleShot(0, this, &PersonalSectionState::reload);
}

void PersonalSectionState::setSnapshot(PersonalSnapshot s)
{
    m_snapshot = std::move(s);
    m_loading = false;
    Q_EMIT changed();
    if (m_narrow && !m_entrancePlayed) {
        // Rows animate in right after the page opens only; later rows read the flag as they are made.
        QTimer::singleShot(900, this, [this] { m_entrancePlayed = true; });
    }
}

void PersonalSectionState::reload() { runDetached(reloadNow(), kPersonalTag); }

QCoro::Task<void> PersonalSectionState::reloadNow()
{
    QPointer<PersonalSectionState> self(this);
    // A failed load throws past here: the shown snapshot stays.
    PersonalSnapshot s = co_await loadPersonalSnapshot();
    if (self)
        self->setSnapshot(std::move(s));
}

void PersonalSectionState::setFilter(const QString &f)
{
    m_filter = f;
    Q_EMIT changed();
}

void PersonalSectionState::toggleDoneExpanded()
{
    m_doneExpanded = !m_doneExpanded;
    Q_EMIT changed();
}

void PersonalSectionState::toggleRhythmExpanded()
{
    m_rhythmExpanded = !m_rhythmExpanded;
    Q_EMIT changed();
}

void PersonalSectionState::editEnergy()
{
    if (m_narrow || energyLevel() == 0)
        return;
    m_energyEditing = true;
    Q_EMIT changed();
}

int PersonalSectionState::openTaskCount() const
{
    int n = 0;
    for (auto it = m_snapshot.tasksByBucket.cbegin(); it != m_snapshot.tasksByBucket.cend(); ++it)
        if (it.key() != LifeBucket::done)
            n += int(it->size());
    return n;
}

bool PersonalSectionState::hasItems() const
{
    for (const auto &list : m_snapshot.tasksByBucket)
        if (!list.isEmpty())
            return true;
    return false;
}

QList<PersonalTask> PersonalSectionState::filtered(LifeBucket b) const
{
    const QList<PersonalTask> all = m_snapshot.tasksByBucket.value(b);
    if (m_filter == kAll)
        return all;
    QList<PersonalTask> out;
    for (const PersonalTask &t : all)
        if (t.category == m_filter)
            out << t;
    return out;
}

QVariantMap PersonalSectionState::taskMap(const PersonalTask &t) const
{
    return {{QStringLiteral("id"), double(t.id)},
            {QStringLiteral("title"), t.title},
            {QStringLiteral("category"), t.category},
            {QStringLiteral("categoryLabel"), categoryLabel(t.category)},
            {QStringLiteral("categoryColour"), categoryColor(t.category).name()},
            {QStringLiteral("typeIcon"), personalTypeIcon(t.type)},
            {QStringLiteral("done"), t.done},
            {QStringLiteral("dueText"), dueText(t)},
            {QStringLiteral("dueColour"), colourText(t.dueColour)}};
}

QVariantList PersonalSectionState::filterChips() const
{
    QVariantList out;
    out << QVariantMap{{QStringLiteral("value"), kAll}, {QStringLiteral("label"), QStringLiteral("Все")},
                       {QStringLiteral("count"), openTaskCount()}, {QStringLiteral("colour"), QString()},
                       {QStringLiteral("selected"), m_filter == kAll}};
    for (const QString &c : kPersonalCategories)
        out << QVariantMap{{QStringLiteral("value"), c}, {QStringLiteral("label"), categoryLabel(c)},
                           {QStringLiteral("count"), m_snapshot.openByCategory.value(c, 0)},
                           {QStringLiteral("colour"), categoryColor(c).name()},
                           {QStringLiteral("selected"), m_filter == c}};
    return out;
}

QVariantList PersonalSectionState::sections() const
{
    QVariantList out;
    int before = 0;
    for (LifeBucket b : kLifeBuckets) {
        if (b == LifeBucket::done)
            continue;
        const QList<PersonalTask> items = filtered(b);
        if (items.isEmpty())
            continue;
        QVariantList rows;
        for (const PersonalTask &t : items)
            rows << taskMap(t);
        const QColor c = bucketHeaderColor(b);
        out << QVariantMap{{QStringLiteral("key"), lifeBucketText(b)},
                           {QStringLiteral("header"), bucketHeader(b).toUpper()},
                           {QStringLiteral("colour"), c.isValid() ? c.name() : QString()},
                           {QStringLiteral("count"), int(items.size())},
                           {QStringLiteral("firstIndex"), before},
                           {QStringLiteral("items"), rows}};
        before += int(items.size());
    }
    return out;
}

QVariantList PersonalSectionState::doneItems() const
{
    QVariantList out;
    for (const PersonalTask &t : filtered(LifeBucket::done))
        out << taskMap(t);
    return out;
}

bool PersonalSectionState::categoryEmpty() const { return hasItems() && sections().isEmpty() && doneItems().isEmpty(); }

QList<PersonalTask> PersonalSectionState::todayList() const
{
    QList<PersonalTask> out = m_snapshot.tasksByBucket.value(LifeBucket::overdue);
    out << m_snapshot.tasksByBucket.value(LifeBucket::today);
    return out;
}

QString PersonalSectionState::todayDateText() const
{
    const QDate d = now().date();
    return m_narrow ? formatDayMonthShort(d) : weekdayNameRu(d) + QStringLiteral(", ") + formatDayMonthShort(d);
}

QVariantList PersonalSectionState::todayRows() const
{
    const QList<PersonalTask> all = todayList();
    QVariantList out;
    for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), m_narrow ? 4 : 6); ++i)
        out << taskMap(all.at(i));
    return out;
}

int PersonalSectionState::todayCount() const { return int(todayList().size()); }
int PersonalSectionState::todayOverdue() const { return int(m_snapshot.tasksByBucket.value(LifeBucket::overdue).size()); }

QString PersonalSectionState::todaySummary() const
{
    const int n = todayCount();
    const int o = todayOverdue();
    if (n == 0)
        return {};
    if (o == 0)
        return formatDelaCount(n) + QStringLiteral(" на сегодня");
    return formatDelaCount(n) + QStringLiteral(" ждут ответа, из них ") + QString::number(o) + QStringLiteral(" просрочено");
}

QString PersonalSectionState::todayMore() const
{
    const qsizetype hidden = todayCount() - todayRows().size();
    return hidden > 0 ? QStringLiteral("и ещё ") + QString::number(hidden) + QStringLiteral(" ниже в списке") : QString();
}

QString PersonalSectionState::todayNearest() const
{
    for (LifeBucket b : {LifeBucket::week, LifeBucket::later}) {
        const QList<PersonalTask> list = m_snapshot.tasksByBucket.value(b);
        if (!list.isEmpty())
            return QStringLiteral("Ближайшее: ") + list.first().title + QStringLiteral(" · ") + dueText(list.first());
    }
    return QStringLiteral("Дела со сроком встанут сюда сами — свои или от ассистента.");
}

int PersonalSectionState::energyLevel() const { return tarvolen::energyLevel(m_snapshot.todayEnergy); }

QString PersonalSectionState::energyTitle() const
{
    const QString word = m_snapshot.todayEnergy;
    if (m_narrow)
        return energyLevel() == 0 ? QStringLiteral("Как энергия?") : QStringLiteral("Энергия · ") + word;
    return energyAsking() ? QStringLiteral("Как энергия сегодня?") : QStringLiteral("Энергия · ") + word;
}

QString PersonalSectionState::energyAdviceText() const
{
    if (energyLevel() == 0 || energyAsking())
        return {};
    return energyAdvice(m_snapshot.todayEnergy);
}

QString PersonalSectionState::focusLine() const
{
    return (m_narrow ? QStringLiteral("сегодня ") : QStringLiteral("Сегодня ")) + QString::number(m_snapshot.todayFocusMinutes)
        + QStringLiteral(" мин · за неделю ") + QString::number(m_snapshot.weekFocusMinutes) + QStringLiteral(" мин");
}

QString PersonalSectionState::rhythmFigure() const { return formatDurationShort(m_snapshot.rhythmSeconds); }

qint64 PersonalSectionState::peakDaySeconds() const
{
    qint64 peak = 0;
    for (const RhythmDay &d : m_snapshot.rhythm)
        peak = std::max(peak, d.seconds);
    return peak;
}

QVariantList PersonalSectionState::rhythmDays() const
{
    const qint64 peak = peakDaySeconds();
    const QDate today = now().date();
    QVariantList out;
    for (const RhythmDay &d : m_snapshot.rhythm) {
        const double r = peak > 0 ? double(d.seconds) / double(peak) : 0.0;
        const bool isToday = d.date.date().day() == today.day() && d.date.date().month() == today.month();
        const bool worked = d.seconds > 0;
        const int level = tarvolen::energyLevel(d.energy);
        const QString day = formatDayMonthShort(d.date.date());
        out << QVariantMap{
            {QStringLiteral("worked"), worked},
            {QStringLiteral("today"), isToday},
            {QStringLiteral("height"), worked ? (m_narrow ? 8 + 46 * r : 10 + 78 * r) : 3.0},
            {QStringLiteral("opacity"), worked ? (isToday ? 1.0 : 0.45 + 0.4 * r) : 0.16},
            {QStringLiteral("tooltip"), worked ? day + QStringLiteral(" · ") + formatDurationShort(d.seconds)
                                               : day + QStringLiteral(" · без отметок")},
            {QStringLiteral("energyLevel"), level},
            {QStringLiteral("energyOpacity"), level == 0 ? 0.18 : (level == 1 ? 0.6 : level == 2 ? 0.8 : 1.0)}};
    }
    return out;
}

QString PersonalSectionState::rhythmOldestLabel() const
{
    return formatDayMonthShort(now().date().addDays(-(kRhythmDays - 1)));
}

QString PersonalSectionState::rhythmPeakLabel() const
{
    return QStringLiteral("пик ") + formatDurationShort(peakDaySeconds()) + QStringLiteral(" в день");
}

QVariantList PersonalSectionState::rhythmStats() const
{
    int unmarked = 0;
    for (const RhythmDay &d : m_snapshot.rhythm)
        if (d.seconds <= 0 && d.focusMinutes <= 0)
            ++unmarked;
    const int days = int(m_snapshot.rhythm.size());
    QVariantList out;
    out << QVariantMap{{QStringLiteral("value"), QString::number(days - unmarked) + QStringLiteral(" из ") + QString::number(days)},
                       {QStringLiteral("label"), QStringLiteral("дней с отметками")}, {QStringLiteral("amber"), false}};
    out << QVariantMap{{QStringLiteral("value"), QString::number(unmarked)},
                       {QStringLiteral("label"), QStringLiteral("дней без отметок")}, {QStringLiteral("amber"), false}};
    const qint64 sessions = m_snapshot.focusSessions;
    if (sessions > 0) {
        const qint64 interrupted = std::clamp<qint64>(m_snapshot.focusInterrupted, 0, sessions);
        const double depth = double(sessions - interrupted) / double(sessions);
        out << QVariantMap{{QStringLiteral("value"), formatShare(depth)},
                           {QStringLiteral("label"), QStringLiteral("глубина фокуса")},
                           {QStringLiteral("amber"), depth < 0.5}};
    }
    return out;
}

QString PersonalSectionState::totalFigure() const { return formatDurationShort(m_snapshot.totalSeconds); }

QVariantList PersonalSectionState::orderRows() const
{
    QVariantList out;
    for (const OrderTimeShare &o : m_snapshot.topOrders) {
        const qint64 p = qint64(std::round(o.share * 100.0));
        QString share = QString::number(p) + QStringLiteral("% времени");
        if (o.hourlyRate > 0)
            share += QStringLiteral(" · ≈ ") + formatMoney(o.hourlyRate) + QStringLiteral("/час");
        out << QVariantMap{{QStringLiteral("title"), o.title},
                           {QStringLiteral("duration"), formatDurationShort(o.seconds)},
                           {QStringLiteral("fraction"), std::clamp(o.share, 0.0, 1.0)},
                           {QStringLiteral("shareText"), share}};
    }
    return out;
}

QVariantMap PersonalSectionState::advice() const
{
    if (m_snapshot.totalSeconds <= 0)
        return {};
    WorkTimeStats stats;
    stats.workedSeconds = m_snapshot.totalSeconds;
    stats.sessions = int(m_snapshot.focusSessions);
    stats.interrupted = int(m_snapshot.focusInterrupted);
    if (!m_snapshot.topOrders.isEmpty()) {
        stats.topTitle = m_snapshot.topOrders.first().title;
        stats.hourRate = m_snapshot.topOrders.first().hourlyRate;
    }
    const std::optional<TimeAdvice> a = adviseOnFocusAndRate(stats);
    if (!a)
        return {};
    return {{QStringLiteral("text"), a->text}, {QStringLiteral("colour"), adviceColour(a->tone)}};
}

int PersonalSectionState::gridColumns(double width) const { return tarvolen::gridColumns(width, 300, 14, 6).columns; }
double PersonalSectionState::gridCardWidth(double width) const { return tarvolen::gridColumns(width, 300, 14, 6).cardWidth; }

const PersonalTask *PersonalSectionState::findTask(qint64 id) const
{
    for (const auto &list : m_snapshot.tasksByBucket)
        for (const PersonalTask &t : list)
            if (t.id == id)
                return &t;
    return nullptr;
}

void PersonalSectionState::showSnack(const QString &text, std::function<void()> undo)
{
    OverlayHost::instance().showUndoSnackBarVia(text, std::move(undo));
}

void PersonalSectionState::setTodayEnergy(const QString &word) { runDetached(setTodayEnergyNow(word), kPersonalTag); }

QCoro::Task<void> PersonalSectionState::setTodayEnergyNow(QString word)
{
    QPointer<PersonalSectionState> self(this);
    co_await setDayEnergy(dayKey(now()), word);
    if (!self)
        co_return;
    if (!self->m_narrow) {
        self->m_energyEditing = false;
        Q_EMIT self->changed();
    }
    co_await self->reloadNow();
}

void PersonalSectionState::toggleDone(double id) { runDetached(togglePersonalTaskDone(qint64(id)), kPersonalTag); }

QCoro::Task<void> PersonalSectionState::togglePersonalTaskDone(qint64 id)
{
    const PersonalTask *found = findTask(id);
    if (!found)
        co_return;
    const bool wasDone = found->done;
    const QString title = found->title;
    QPointer<PersonalSectionState> self(this);
    const QString previous = co_await setNoteDone(id, !wasDone);
    if (!self)
        co_return;
    co_await self->reloadNow();
    if (!self)
        co_return;
    const QString text = wasDone ? QStringLiteral("Дело вернулось в список") : QStringLiteral("Сделано: ") + title;
    self->showSnack(text, [self, id, wasDone, previous] {
        runDetached(
            [self, id, wasDone, previous]() -> QCoro::Task<void> {
                co_await setNoteDone(id, wasDone, previous);
                if (self)
                    co_await self->reloadNow();
            },
            kPersonalTag);
    });
}

void PersonalSectionState::deleteItem(double id) { runDetached(deletePersonalItem(qint64(id)), kPersonalTag); }

QCoro::Task<void> PersonalSectionState::deletePersonalItem(qint64 id)
{
    QPointer<PersonalSectionState> self(this);
    co_await AlarmPlanner::cancelOrderAlarms(id);
    co_await trashNote(id);
    if (!self)
        co_return;
    co_await self->reloadNow();
    if (!self)
        co_return;
    // The restored row's alarms come back with the planner's resync on the data change.
    self->showSnack(QStringLiteral("Запись удалена"), [self, id] {
        runDetached(
            [self, id]() -> QCoro::Task<void> {
                co_await restoreNote(id);
                if (self)
                    co_await self->reloadNow();
            },
            kPersonalTag);
    });
}

PersonalItemEditorState *PersonalSectionState::openEditor(double id, const QString &prefill)
{
    PersonalItemEditorState *editor = nullptr;
    if (const PersonalTask *t = id > 0 ? findTask(qint64(id)) : nullptr)
        editor = new PersonalItemEditorState(t->id, t->title, t->category, t->due, m_narrow);
    else
        editor = new PersonalItemEditorState(0, prefill, kCategoryPersonal, std::nullopt, m_narrow);
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
    Q_EMIT editorOpened(editor);
    return editor;
}

void PersonalSectionState::finishEditor(PersonalItemEditorState *editor, const QVariant &result)
{
    if (!editor)
        return;
    runDetached(storeEditorResult(editor->itemId(), editor->title(), editor->category(), editor->dueIso(), result), kPersonalTag);
}

QCoro::Task<void> PersonalSectionState::storeEditorResult(qint64 id, QString title, QString category, QString datetime,
                                                          QVariant result)
{
    QPointer<PersonalSectionState> self(this);
    if (!result.isValid() || result.isNull())
        co_return;
    if (!result.toBool()) {
        if (id > 0 && m_narrow)
            co_await deletePersonalItem(id);
        co_return;
    }
    const QString text = title.trimmed();
    if (text.isEmpty())
        co_return;
    qint64 rowId = id;
    if (id == 0) {
        Row values{{QStringLiteral("type"), kPersonalType},      {QStringLiteral("category"), category},
                   {QStringLiteral("project"), QStringLiteral("")}, {QStringLiteral("title"), text},
                   {QStringLiteral("body"), text},               {QStringLiteral("datetime"), datetime},
                   {QStringLiteral("priority"), QStringLiteral("обычный")}, {QStringLiteral("createdAt"), isoNow()}};
        rowId = co_await insertNote(values);
    } else {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) {
            const Row stored = txn.query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}, {}, 1).value(0);
            Row values{{QStringLiteral("title"), text}, {QStringLiteral("category"), category}, {QStringLiteral("datetime"), datetime}};
            // A body longer than the title (the assistant keeps the user's whole message there) is not the editor's to replace.
            const QString body = stored.value(QStringLiteral("body")).toString().trimmed();
            if (body.isEmpty() || body == stored.value(QStringLiteral("title")).toString().trimmed())
                values.insert(QStringLiteral("body"), text);
            // The editor shows one date, from `datetime` or else `deadline`: cleared or moved, the deadline
            // must not stay behind with its alarms.
            const bool dueFromDeadline = !parseIsoDateTime(stored.value(QStringLiteral("datetime")).toString()).isValid()
                                         && personalDueDate(stored).has_value();
            if (datetime.isEmpty() || dueFromDeadline)
                values.insert(QStringLiteral("deadline"), QStringLiteral(""));
            updateNote(txn, id, values);
        });
    }
    co_await AlarmPlanner::schedulePersonalTaskReminder(rowId, text, datetime);
    if (self)
        co_await self->reloadNow();
}

void PersonalSectionState::startFocus() { runDetached(startFocusFromPersonal(), kPersonalTag); }

QCoro::Task<void> PersonalSectionState::startFocusFromPersonal()
{
    QPointer<PersonalSectionState> self(this);
    const QString key = QStringLiteral("focusMode");
    const QVariant result = co_await ScreenRegistry::instance().openPageForResult(key);
    if (!self)
        co_return;
    co_await self->reloadNow();
    if (!self)
        co_return;
    const int minutes = result.isValid() ? result.toInt() : 0;
    if (minutes <= 0)
        co_return;
    QString text = QStringLiteral("Фокус-сессия: +") + QString::number(minutes) + QStringLiteral(" мин.");
    if (self->m_narrow)
        text += QStringLiteral(" Сегодня ") + QString::number(self->m_snapshot.todayFocusMinutes) + QStringLiteral(" мин.");
    OverlayHost::instance().showFloatingToast(text, false);
}

} // namespace tarvolen
