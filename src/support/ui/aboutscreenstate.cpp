#include "aboutscreenstate.h"

#include "diagnostics/log/detached.h"
#include "documents/legaldocuments.h"
#include "onboarding/legalacceptance.h"
#include "platform/urlopener.h"
#include "reminders/notificationservice.h"
#include "support/aboutstats.h"
#include "support/supportservice.h"
#include "ui/overlayhost.h"
#include "updates/updateservice.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("support");
} // namespace

AboutScreenState::AboutScreenState(QObject *parent)
    : QObject(parent)
{
    connect(&UpdateService::instance(), &UpdateService::availableReleaseChanged, this, &AboutScreenState::releaseChanged);
    connect(&SupportHooks::instance(), &SupportHooks::restartTutorialChanged, this, &AboutScreenState::tutorialChanged);
}

QString AboutScreenState::databaseSize() const
{
    return m_localLoading ? QStringLiteral("—") : formatDatabaseSize(m_databaseBytes);
}

QString AboutScreenState::statusText() const
{
    if (m_publicOffline)
        return QStringLiteral("нет сети");
    return m_publicLoading ? QStringLiteral("подключаюсь") : QStringLiteral("вживую");
}

double AboutScreenState::stat(const char *key) const { return m_public.value(QString::fromLatin1(key), 0.0); }

QString AboutScreenState::releaseVersion() const
{
    const std::optional<AppRelease> r = UpdateService::instance().availableRelease();
    return r ? r->version : QString();
}

bool AboutScreenState::showDonation() const { return !AboutLinks::instance().donationUrl().isEmpty(); }
bool AboutScreenState::showStore() const { return !AboutLinks::instance().storeUrl().isEmpty(); }

QVariantList AboutScreenState::documents() const
{
    QVariantList out;
    for (const LegalDocument &d : legalDocuments())
        out.append(QVariantMap{{QStringLiteral("key"), d.key}, {QStringLiteral("title"), d.title}});
    return out;
}

QString AboutScreenState::acceptanceLine() const
{
    const std::optional<LegalAcceptance> a = loadLegalAcceptance();
    if (!a)
        return {};
    return QStringLiteral("Приняты ") + a->acceptedAt.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" · редакция ") + a->edition;
}

bool AboutScreenState::canRestartTutorial() const { return SupportHooks::instance().hasRestartTutorial(); }

void AboutScreenState::load()
{
    if (std::exchange(m_loaded, true))
        return;
    runDetached(loadLocalStats());
    runDetached(loadPublicStats(), kTag);
    runDetached(loadUnreadReplies(), kTag);
}

QString AboutScreenState::groupThousands(double value) { return tarvolen::groupThousands(value); }

QCoro::Task<void> AboutScreenState::loadLocalStats()
{
    QPointer<AboutScreenState> self(this);
    // An error here goes to the handler of uncaught errors; the tiles keep "—".
    const LocalCounts counts = co_await countLocalStats();
    const qint64 bytes = databaseFileSize();
    if (!self)
        co_return;
    m_orders = counts.orders;
    m_clients = counts.clients;
    m_messages = counts.messages;
    m_team = counts.team;
    m_databaseBytes = bytes;
    m_localLoading = false;
    Q_EMIT localChanged();
}

QCoro::Task<void> AboutScreenState::loadPublicStats()
{
    QPointer<AboutScreenState> self(this);
    std::optional<QMap<QString, double>> stats;
    try {
        stats = co_await fetchPublicStats();
    } catch (...) {
        stats.reset();
    }
    if (!self)
        co_return;
    m_public = stats.value_or(QMap<QString, double>());
    m_publicLoading = false;
    m_publicOffline = m_public.isEmpty();
    Q_EMIT publicChanged();
}

QCoro::Task<void> AboutScreenState::loadUnreadReplies()
{
    QPointer<AboutScreenState> self(this);
    try {
        const int n = co_await SupportService::instance().unreadReplyCount();
        if (self && n != m_unread) {
            m_unread = n;
            Q_EMIT unreadChanged();
        }
    } catch (...) {
        // The badge keeps what it showed.
    }
}

void AboutScreenState::openDonation()
{
    const QUrl url = AboutLinks::instance().donationUrl();
    if (!url.isEmpty())
        UrlOpener::instance().open(url);
}

void AboutScreenState::openStore()
{
    const QUrl url = AboutLinks::instance().storeUrl();
    if (!url.isEmpty())
        UrlOpener::instance().open(url);
}

void AboutScreenState::openSupportChat() { runDetached(openSupportChatAndRecount(), kTag); }

QCoro::Task<void> AboutScreenState::openSupportChatAndRecount()
{
    QPointer<AboutScreenState> self(this);
    const auto open = SupportHooks::instance().openSupportChat;
    if (open)
        co_await open();
    if (self)
        co_await self->loadUnreadReplies();
}

void AboutScreenState::restartTutorial() { SupportHooks::instance().restartTutorial(); }

void AboutScreenState::sendTestNotification() { runDetached(sendTestNotificationFromAbout(), QStringLiteral("notify")); }

QCoro::Task<void> AboutScreenState::sendTestNotificationFromAbout()
{
    QPointer<AboutScreenState> self(this);
    NotificationService &service = NotificationService::instance();
    co_await service.requestNotificationPermissions();
    const bool shown = co_await service.showTestNotification();
    if (!self)
        co_return;
    // Said as it went: a refused notification is no "sent".
    const NotifierStatus status = service.serverStatus();
    QString text;
    if (!shown)
        text = status.allowed ? QStringLiteral("Рабочий стол не принял тестовое уведомление")
                              : QStringLiteral("Служба уведомлений рабочего стола не отвечает — тестовое уведомление не ушло");
    else if (status.inhibited)
        text = QStringLiteral("Отправил тестовое уведомление, но включён режим «не беспокоить» — всплывашки не будет");
    else
        text = QStringLiteral("Отправил тестовое уведомление");
    OverlayHost::instance().toastIfMounted(self, text);
}

} // namespace tarvolen
