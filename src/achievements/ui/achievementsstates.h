#pragma once

#include "achievements/achievements.h"
#include "achievements/results.h"
#include "achievements/statusbadge.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;
class QQuickItem;
class QQuickWindow;

namespace tarvolen {

// Plain maps of the values for the views.
QVariantMap achievementToMap(const Achievement &a);
QVariantMap rhythmToMap(const WeeklyRhythm &r);
// The toast of unlocks reached together: the first one, and "moreText"
// ("и ещё 21 достижение", empty for one) counting the rest.
QVariantMap unlockToastView(const QList<Achievement> &together);
// The views' tiles for an evaluation: grouped by category in catalogue order.
QVariantList achievementGroups(const QList<Achievement> &all, const QString &statusKey);

// "Достижения": the catalogue by category, the summary, the weekly rhythm and
// the choice of the status badge. Loads once when made, again after a status change.
class AchievementsScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int unlockedCount READ unlockedCount NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QVariantMap rhythm READ rhythm NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(QString statusBadgeKey READ statusBadgeKey NOTIFY changed)
public:
    explicit AchievementsScreenState(QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override { reload(); }

    bool loading() const { return !m_loaded; }
    int unlockedCount() const;
    int total() const { return int(m_data.achievements.size()); }
    QVariantMap rhythm() const { return rhythmToMap(m_data.rhythm); }
    QVariantList groups() const;
    QString statusBadgeKey() const { return m_data.statusBadgeKey.value_or(QString()); }

    // {columns, tileWidth} for the list's width.
    Q_INVOKABLE QVariantMap columns(double listWidth) const;
    // The sheet's outcome for the tile `id`: "set" or "clear"; anything else changes nothing.
    Q_INVOKABLE void applyStatusChoice(const QString &id, const QString &result);
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();
    void toast(const QString &text);

private:
    QCoro::Task<void> load();
    AchievementsData m_data;
    bool m_loaded = false;
};

// The celebration toasts: one on screen at a time, the rest waiting in order.
// Unlocks reached together make one toast (and one burst of confetti), so a
// first look at a full base does not cover the screen for a minute. The toast
// layer over every screen draws `current`; it calls `finished` when its toast
// has left.
class AchievementToasts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
public:
    static AchievementToasts &instance();
    static AchievementToasts *create(QQmlEngine *, QJSEngine *);

    bool showing() const { return m_showing; }
    QVariantMap current() const { return m_current; }
    int serial() const { return m_serial; }
    // Toasts waiting, each for one batch of unlocks.
    int waiting() const { return int(m_queue.size()); }

    // The list is one toast. `stillMounted` tells whether the screen that queued them still stands;
    // once it is gone the queue waits for the next call.
    void queueAchievementToasts(const QList<Achievement> &list, std::function<bool()> stillMounted = {});
    void showNextAchievementToast();
    Q_INVOKABLE void finished();

    // The layer that draws the toasts; without one the queued toasts are dropped.
    Q_INVOKABLE void attachLayer(QObject *layer);
    Q_INVOKABLE void detachLayer(QObject *layer);

    void resetForTest();

Q_SIGNALS:
    void currentChanged();

private:
    AchievementToasts() = default;
    std::deque<QList<Achievement>> m_queue;
    bool m_showing = false;
    QVariantMap m_current;
    int m_serial = 0;
    QPointer<QObject> m_layer;
    std::function<bool()> m_mounted;
};

// The results sheet: the report of the live data, the variant shown and the
// share of the card as a PNG.
class ResultsShareState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY reportChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY reportChanged)
    Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY variantChanged)
    Q_PROPERTY(QVariantMap card READ card NOTIFY variantChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ResultsShareState(QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    bool ready() const { return m_report.has_value(); }
    bool failed() const { return m_failed; }
    QString variant() const { return m_variant; }
    void setVariant(const QString &v);
    QVariantMap card() const;
    bool busy() const { return m_busy; }

    // Tests and the harness give the report instead of reading it.
    void setReport(const ResultsReport &r);

    // Renders `card` at three times its size into the run's private folder
    // and hands the PNG to the share seam. A second tap while busy does nothing.
    Q_INVOKABLE void share(QQuickItem *card);
    // The text that goes with the file: "Мой <month> в ТАРВОЛЕН" or, for all time, "Мои результаты в ТАРВОЛЕН".
    QString shareText() const;

Q_SIGNALS:
    void reportChanged();
    void variantChanged();
    void busyChanged();
    // The share ended: the file written, or empty after a failure.
    void shareFinished(const QString &path);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> shareTask(QPointer<QQuickItem> card);
    std::optional<ResultsReport> m_report;
    bool m_failed = false;
    bool m_loadOnComplete = true;
    QString m_variant = QStringLiteral("month");
    bool m_busy = false;
};

// The card's figures for a variant ("month" or "allTime").
QVariantMap resultsCardView(const ResultsReport &r, const QString &variant);
// The profile's folder for shared images ("reports" in the application-data
// directory, owner-only), made on first use; its files are kept.
QString resultsImageDirectory();
// Writes `png` under a new name in that folder (never over an existing file);
// empty when it could not.
QString writeResultsImage(const QByteArray &png, qint64 msecsSinceEpoch);

} // namespace tarvolen
