#include "achievementsstates.h"

#include "achievements/statusbadge.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/share.h"
#include "platform/signalwait.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <chrono>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("achievements");
const QString kShareFailed = QStringLiteral("Не удалось подготовить карточку");
} // namespace

QVariantMap achievementToMap(const Achievement &a)
{
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("title"), a.title},
            {QStringLiteral("description"), a.description},
            {QStringLiteral("icon"), a.icon},
            {QStringLiteral("unlocked"), a.unlocked()},
            {QStringLiteral("hidden"), a.hidden},
            {QStringLiteral("fraction"), a.progressFraction()},
            {QStringLiteral("progressText"), a.progressText()},
            {QStringLiteral("category"), a.category}};
}

QVariantMap unlockToastView(const QList<Achievement> &together)
{
    if (together.isEmpty())
        return {};
    QVariantMap m = achievementToMap(together.first());
    const qint64 more = together.size() - 1;
    m.insert(QStringLiteral("more"), more);
    m.insert(QStringLiteral("moreText"),
             more > 0 ? QString(QStringLiteral("и ещё ")
                                + pluralRu(more, QStringLiteral("достижение"), QStringLiteral("достижения"),
                                           QStringLiteral("достижений")))
                      : QString());
    return m;
}

QVariantMap rhythmToMap(const WeeklyRhythm &r)
{
    return {{QStringLiteral("thisWeek"), r.thisWeek},
            {QStringLiteral("goal"), r.goal},
            {QStringLiteral("currentStreak"), r.currentStreak},
            {QStringLiteral("bestStreak"), r.bestStreak},
            {QStringLiteral("line"), QString::number(r.thisWeek) + QStringLiteral(" из ") + QString::number(r.goal)
                                         + QStringLiteral(" дел на этой неделе")},
            {QStringLiteral("unit"), streakUnit(r.currentStreak)},
            {QStringLiteral("highlighted"), r.thisWeek >= 3 || r.currentStreak >= 1},
            {QStringLiteral("fraction"), std::clamp(r.thisWeek / 3.0, 0.0, 1.0)}};
}

QVariantList achievementGroups(const QList<Achievement> &all, const QString &statusKey)
{
    QVariantList groups;
    QString category;
    QVariantList tiles;
    const auto close = [&] {
        if (!tiles.isEmpty())
            groups.append(QVariantMap{{QStringLiteral("category"), category}, {QStringLiteral("tiles"), tiles}});
        tiles.clear();
    };
    for (const Achievement &a : all) {
        if (a.category != category) {
            close();
            category = a.category;
        }
        const bool lockedHidden = a.hidden && !a.unlocked();
        QVariantMap t = achievementToMap(a);
        t.insert(QStringLiteral("lockedHidden"), lockedHidden);
        if (lockedHidden) {
            t.insert(QStringLiteral("title"), QStringLiteral("???"));
            t.insert(QStringLiteral("description"), QStringLiteral("Скрытое достижение"));
            t.insert(QStringLiteral("icon"), QStringLiteral("lock"));
        }
        const bool tappable = a.unlocked() && !lockedHidden;
        t.insert(QStringLiteral("tappable"), tappable);
        t.insert(QStringLiteral("isStatus"), tappable && a.id == statusKey);
        // The sheet shows the real title and description.
        t.insert(QStringLiteral("realTitle"), a.title);
        t.insert(QStringLiteral("realDescription"), a.description);
        tiles.append(t);
    }
    close();
    return groups;
}

// ---- AchievementsScreenState

AchievementsScreenState::AchievementsScreenState(QObject *parent) : QObject(parent) {}

int AchievementsScreenState::unlockedCount() const
{
    return int(std::count_if(m_data.achievements.cbegin(), m_data.achievements.cend(),
                             [](const Achievement &a) { return a.unlocked(); }));
}

QVariantList AchievementsScreenState::groups() const
{
    return achievementGroups(m_data.achievements, statusBadgeKey());
}

QVariantMap AchievementsScreenState::columns(double listWidth) const
{
    const TileColumns c = achievementColumns(listWidth);
    return {{QStringLiteral("columns"), c.columns}, {QStringLiteral("tileWidth"), c.tileWidth}};
}

void AchievementsScreenState::reload() { runDetached(load(), kTag); }

QCoro::Task<void> AchievementsScreenState::load()
{
    QPointer<AchievementsScreenState> self(this);
    // A failed load keeps the progress indicator; the error goes to the log.
    AchievementsData data = co_await loadAchievementsScreen();
    if (!self)
        co_return;
    m_data = std::move(data);
    m_loaded = true;
    Q_EMIT changed();
}

void AchievementsScreenState::applyStatusChoice(const QString &id, const QString &result)
{
    if (result != QLatin1String("set") && result != QLatin1String("clear"))
        return;
    QString title;
    for (const Achievement &a : m_data.achievements) {
        if (a.id == id)
            title = a.title;
    }
    try {
        saveStatusBadge(result == QLatin1String("set") ? std::optional<QString>(id) : std::nullopt);
    } catch (const std::exception &e) {
        logError(kTag, QStringLiteral("статус не сохранён"), ErrorInfo::fromException(e));
        return;
    }
    const QString text = result == QLatin1String("set")
                             ? QStringLiteral("Статус «") + title + QStringLiteral("» теперь в профиле")
                             : QStringLiteral("Статус убран из профиля");
    OverlayHost::instance().showSnack({text, 460, false, 4000, {}, {}});
    Q_EMIT toast(text);
    reload();
}

// ---- AchievementToasts

AchievementToasts &AchievementToasts::instance()
{
    static AchievementToasts *t = new AchievementToasts;
    return *t;
}

AchievementToasts *AchievementToasts::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void AchievementToasts::queueAchievementToasts(const QList<Achievement> &list, std::function<bool()> stillMounted)
{
    if (list.isEmpty())
        return;
    m_queue.push_back(list);
    m_mounted = std::move(stillMounted);
    showNextAchievementToast();
}

void AchievementToasts::showNextAchievementToast()
{
    if (m_showing || m_queue.empty())
        return;
    if (!m_layer) {
        m_queue.clear();
        return;
    }
    m_showing = true;
    m_current = unlockToastView(m_queue.front());
    m_queue.pop_front();
    ++m_serial;
    Q_EMIT currentChanged();
}

void AchievementToasts::finished()
{
    if (!m_showing)
        return;
    m_showing = false;
    m_current.clear();
    Q_EMIT currentChanged();
    if (!m_mounted || m_mounted())
        showNextAchievementToast();
}

void AchievementToasts::attachLayer(QObject *layer) { m_layer = layer; }

void AchievementToasts::detachLayer(QObject *layer)
{
    if (m_layer == layer)
        m_layer = nullptr;
}

void AchievementToasts::resetForTest()
{
    m_queue.clear();
    m_showing = false;
    m_current.clear();
    m_mounted = {};
    m_layer = nullptr;
    Q_EMIT currentChanged();
}

// ---- results card

QVariantMap resultsCardView(const ResultsReport &r, const QString &variant)
{
    const auto stat = [](const QString &label, const QString &value, const QString &sub = {}, bool accent = false) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("sub"), sub},
                           {QStringLiteral("accent"), accent}};
    };
    const auto moneyOrNone = [](double v) { return v > 0 ? formatMoney(v) : QString(); };
    const bool month = variant != QLatin1String("allTime");
    QVariantList stats;
    if (month) {
        stats << stat(QStringLiteral("Топ-проект"), r.topProject, moneyOrNone(r.topProjectAmount), true)
              << stat(QStringLiteral("Заказов за месяц"), QString::number(r.monthOrders))
              << stat(QStringLiteral("Новых клиентов"), QString::number(r.monthClients))
              << stat(QStringLiteral("Средний чек"),
                      r.averageCheque > 0 ? formatMoney(r.averageCheque) : QStringLiteral("—"));
    } else {
        stats << stat(QStringLiteral("Лучший месяц"),
                      r.bestMonthLabel.isEmpty() ? QStringLiteral("—") : r.bestMonthLabel,
                      moneyOrNone(r.bestMonthRevenue), true)
              << stat(QStringLiteral("Всего проектов"), QString::number(r.totalOrders))
              << stat(QStringLiteral("Клиентов"), QString::number(r.totalClients))
              << stat(QStringLiteral("Закрыто задач"), QString::number(r.closedOrders));
    }
    return {{QStringLiteral("period"), month ? r.monthTitle : QStringLiteral("Всё время")},
            {QStringLiteral("caption"), month ? QStringLiteral("Доход за месяц") : QStringLiteral("Выручка за всё время")},
            {QStringLiteral("amount"), formatMoney(month ? r.monthRevenue : r.totalRevenue)},
            {QStringLiteral("stats"), stats}};
}

QString resultsImageDirectory()
{
    // The profile's own folder, owner-only: the application a card was
    // handed to may read it long after this program has ended.
    const QString dir = AppPaths::filePath(QStringLiteral("reports"));
    const QFileInfo info(dir);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return {};
    if (!QDir().mkpath(dir))
        return {};
    AppPaths::restrictToOwner(dir);
    return dir;
}

QString writeResultsImage(const QByteArray &png, qint64 msecsSinceEpoch)
{
    const QString dir = resultsImageDirectory();
    if (dir.isEmpty() || png.isEmpty())
        return {};
    const QString base = QStringLiteral("tarvolen_report_") + QString::number(msecsSinceEpoch);
    for (int n = 0; n < 100; ++n) {
        const QString name = base + (n ? QStringLiteral("_") + QString::number(n) : QString()) + QStringLiteral(".png");
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            continue;
        if (f.write(png) != png.size() || !f.flush()) {
            f.remove();
            return {};
        }
        return f.fileName();
    }
    return {};
}

ResultsShareState::ResultsShareState(QObject *parent) : QObject(parent) {}

void ResultsShareState::componentComplete()
{
    if (m_loadOnComplete)
        runDetached(load(), kTag);
}

QCoro::Task<void> ResultsShareState::load()
{
    QPointer<ResultsShareState> self(this);
    try {
        const ResultsReport r = co_await computeResultsReport();
        if (self)
            self->setReport(r);
    } catch (const std::exception &e) {
        logError(kTag, QStringLiteral("итоги не посчитаны"), ErrorInfo::fromException(e));
        if (self) {
            self->m_failed = true;
            Q_EMIT self->reportChanged();
        }
    }
}

void ResultsShareState::setReport(const ResultsReport &r)
{
    m_loadOnComplete = false;
    m_report = r;
    Q_EMIT reportChanged();
    Q_EMIT variantChanged();
}

void ResultsShareState::setVariant(const QString &v)
{
    const QString value = v == QLatin1String("allTime") ? v : QStringLiteral("month");
    if (value == m_variant)
        return;
    m_variant = value;
    Q_EMIT variantChanged();
}

QVariantMap ResultsShareState::card() const
{
    return m_report ? resultsCardView(*m_report, m_variant) : QVariantMap();
}

QString ResultsShareState::shareText() const
{
    if (m_variant == QLatin1String("allTime") || !m_report)
        return QStringLiteral("Мои результаты в ТАРВОЛЕН");
    return QStringLiteral("Мой ") + m_report->monthTitle + QStringLiteral(" в ТАРВОЛЕН");
}

void ResultsShareState::share(QQuickItem *card)
{
    if (m_busy)
        return;
    m_busy = true;
    Q_EMIT busyChanged();
    runDetached(shareTask(QPointer<QQuickItem>(card)), kTag);
}

QCoro::Task<void> ResultsShareState::shareTask(QPointer<QQuickItem> card)
{
    QPointer<ResultsShareState> self(this);
    // The text of the variant drawn now, as the grab is.
    const QString text = shareText();
    QString path;
    try {
        // The grab renders with the next frame, so the card is drawn as laid out now.
        QSharedPointer<QQuickItemGrabResult> grab;
        if (card && card->window() && card->width() > 0 && card->height() > 0)
            grab = card->grabToImage(QSize(qRound(card->width() * 3), qRound(card->height() * 3)));
        if (grab) {
            const auto ready = co_await waitForSignal(grab.data(), &QQuickItemGrabResult::ready,
                                                      std::chrono::milliseconds(10000));
            const QImage image = ready ? grab->image() : QImage();
            QByteArray png;
            if (!image.isNull()) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
            path = writeResultsImage(png, Clock::instance().now().toMSecsSinceEpoch());
        }
        if (!path.isEmpty() && !Share::instance().shareFile(path, QStringLiteral("image/png"), QStringLiteral("Мои итоги в ТАРВОЛЕН"), text))
            path.clear();
    } catch (const std::exception &e) {
        logError(kTag, QStringLiteral("карточка итогов не готова"), ErrorInfo::fromException(e));
        path.clear();
    }
    if (!self)
        co_return;
    if (path.isEmpty())
        OverlayHost::instance().showSnack({kShareFailed, 460, false, 4000, {}, {}});
    m_busy = false;
    Q_EMIT busyChanged();
    Q_EMIT shareFinished(path);
}

} // namespace tarvolen
