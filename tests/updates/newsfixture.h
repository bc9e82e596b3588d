#pragma once

// What the news views cannot do themselves: results for the screen, an
// announced release, the download's progress. Shared by the view tests and
// the screenshot harness.

#include "platform/prefs.h"
#include "platform/urlopener.h"
#include "shell/availableupdate.h"
#include "sync/syncengine.h"
#include "updates/ui/newsstates.h"
#include "updates/updateservice.h"

#include <QObject>
#include <QStringList>

namespace tarvolen::test {

class RecordingOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

class NewsFixture : public QObject
{
    Q_OBJECT
public:
    RecordingOpener *opener = nullptr;

    // A release newer than this build and a feed: the body of `lines` lines,
    // a link, a news item with an id and a release entry without notes.
    Q_INVOKABLE void fill(QObject *state, bool offer, bool mandatory, int lines, const QString &link) const
    {
        auto *screen = qobject_cast<NewsScreenState *>(state);
        if (!screen)
            return;
        AppRelease r;
        r.version = QStringLiteral("2.0 Beta");
        r.build = offer ? 5000 : 4107;
        r.url = QStringLiteral("https://example.test/tarvolen.deb");
        r.notes = QStringLiteral("  Новое: быстрее старт.  ");
        r.mandatory = mandatory;
        r.publishedAt = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
        NewsItem news;
        news.title = QStringLiteral("Анонс");
        QStringList body;
        for (int i = 1; i <= lines; ++i)
            body << QStringLiteral("Строка %1").arg(i);
        news.body = body.join(QLatin1Char('\n'));
        news.link = link;
        news.publishedAt = QDateTime(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC);
        AppRelease older = r;
        older.version = QStringLiteral("1.4.20 Beta");
        older.build = 4000;
        older.notes = QString();
        older.publishedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
        screen->showForTest(r, {news, newsItemFromRelease(older)});
    }
    Q_INVOKABLE void announce(int build, bool mandatory) const
    {
        AppRelease r;
        r.version = QStringLiteral("2.0 Beta");
        r.build = build;
        r.mandatory = mandatory;
        AvailableUpdate::instance().set(AvailableUpdate::Release{r.version, r.build, r.mandatory});
        UpdateService::instance().setAvailableRelease(r);
    }
    Q_INVOKABLE void clearAnnounced() const
    {
        AvailableUpdate::instance().set(std::nullopt);
        UpdateService::instance().setAvailableRelease(std::nullopt);
    }
    Q_INVOKABLE int dismissedBuild() const { return int(Prefs::instance().integer(QStringLiteral("update_dismissed_build"))); }
    Q_INVOKABLE void resetDismissed() const { Prefs::instance().remove(QStringLiteral("update_dismissed_build")); }
    Q_INVOKABLE void setProgress(double value) const { UpdateService::instance().setDownloadProgressForTest(value); }
    Q_INVOKABLE void clearProgress() const { UpdateService::instance().setDownloadProgressForTest(std::nullopt); }
    // 0 off, 1 idle, 2 syncing, 3 error: the engine as a cycle would leave it.
    Q_INVOKABLE void setSyncPhase(int phase) const
    {
        SyncEngine::instance().setStateForTest(SyncEngine::Phase(phase), {}, 0, 0, false);
    }
    Q_INVOKABLE bool announced() const { return UpdateService::instance().availableRelease().has_value(); }
    Q_INVOKABLE QStringList opened() const { return opener ? opener->opened : QStringList(); }
};

// The app's postponement, as registerScreens() plugs it in.
inline void wireAvailableUpdateForTest()
{
    AvailableUpdate &shown = AvailableUpdate::instance();
    shown.isDismissed = [](const AvailableUpdate::Release &r) {
        AppRelease a;
        a.build = r.build;
        a.mandatory = r.mandatory;
        return UpdateService::instance().isUpdateDismissed(a);
    };
    shown.dismiss = [](const AvailableUpdate::Release &r) {
        AppRelease a;
        a.build = r.build;
        UpdateService::instance().dismissUpdate(a);
    };
}

} // namespace tarvolen::test
