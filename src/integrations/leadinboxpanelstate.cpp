#include "leadinboxpanelstate.h"
#include "diagnostics/log/detached.h"

#include "assistanthandoff.h"
#include "avitobridge.h"

#include <QPointer>

namespace tarvolen {

int LeadListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_leads.size()); }

QVariant LeadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_leads.size())
        return {};
    const AvitoLead &l = m_leads.at(index.row());
    switch (role) {
    case IdRole: return l.id;
    case BriefRole: return l.brief;
    case AuthorNameRole: return l.authorName;
    case DisplayNameRole: return l.authorName.isEmpty() ? QStringLiteral("Клиент с Avito") : l.authorName;
    case ItemTitleRole: return l.itemTitle;
    case TextRole: return l.text;
    default: return {};
    }
}

QHash<int, QByteArray> LeadListModel::roleNames() const
{
    return {{IdRole, "leadId"},          {BriefRole, "brief"},         {AuthorNameRole, "authorName"},
            {DisplayNameRole, "displayName"}, {ItemTitleRole, "itemTitle"}, {TextRole, "text"}};
}

void LeadListModel::setLeads(const QList<AvitoLead> &leads)
{
    beginResetModel();
    m_leads = leads;
    endResetModel();
    Q_EMIT countChanged();
}

void LeadListModel::removeLeadId(qint64 id)
{
    for (qsizetype i = m_leads.size() - 1; i >= 0; --i) {
        if (m_leads.at(i).id != id)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_leads.removeAt(i);
        endRemoveRows();
    }
    Q_EMIT countChanged();
}

LeadInboxPanelState::LeadInboxPanelState(QObject *parent)
    : QObject(parent)
    , m_leads(new LeadListModel(this))
{
    connect(m_leads, &LeadListModel::countChanged, this, &LeadInboxPanelState::leadsHintChanged);
}

void LeadInboxPanelState::componentComplete()
{
    if (m_autoLoad)
        load();
}

void LeadInboxPanelState::setBridgeUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT bridgeUrlChanged();
}

void LeadInboxPanelState::setBridgeToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;
    Q_EMIT bridgeTokenChanged();
}

void LeadInboxPanelState::setEnabled(bool on)
{
    m_enabled = on;
    // Also on no change: the switch went back to where it was.
    Q_EMIT leadsEnabledChanged();
    Q_EMIT leadsHintChanged();
}

void LeadInboxPanelState::setNotice(const std::optional<QString> &notice)
{
    m_notice = notice;
    Q_EMIT statusChanged();
}

QString LeadInboxPanelState::statusKind() const
{
    if (!m_notice)
        return QStringLiteral("none");
    return m_notice->isEmpty() ? QStringLiteral("ok") : QStringLiteral("error");
}

QString LeadInboxPanelState::statusText() const
{
    if (!m_notice)
        return QStringLiteral("Мост принимает лиды из чатов Avito.");
    if (m_notice->isEmpty())
        return QStringLiteral("Связь и токен в порядке");
    return *m_notice;
}

QString LeadInboxPanelState::leadsHint() const
{
    if (!m_enabled)
        return QStringLiteral("Включи «Получать лиды», чтобы видеть обращения.");
    if (m_leads->count() > 0)
        return QStringLiteral("Тап по лиду — бриф уходит ассистенту на разбор.");
    return QStringLiteral("Новых лидов нет. Потяни вниз, чтобы обновить.");
}

QCoro::Task<void> LeadInboxPanelState::loadLeadPanel()
{
    QPointer<LeadInboxPanelState> self(this);
    const BridgeSettings s = co_await AvitoBridge::instance().readBridgeSettings();
    if (!self)
        co_return;
    setBridgeUrl(s.url);
    setBridgeToken(s.token);
    setEnabled(s.enabled);
    if (s.enabled)
        co_await fetchPanelLeads();
}

QCoro::Task<void> LeadInboxPanelState::fetchPanelLeads()
{
    QPointer<LeadInboxPanelState> self(this);
    QString failure;
    QList<AvitoLead> leads;
    bool ok = false;
    try {
        leads = co_await AvitoBridge::instance().fetchInbox();
        ok = true;
    } catch (const BridgeError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (ok)
        m_leads->setLeads(leads); // the status line stays until the next check
    else
        setNotice(QStringLiteral("Лиды не получены: ") + failure);
}

QCoro::Task<void> LeadInboxPanelState::toggleLeadIntakeTask(bool on)
{
    if (m_url.trimmed().isEmpty() || m_token.trimmed().isEmpty()) {
        setEnabled(m_enabled);
        Q_EMIT snackRequested(QStringLiteral("Сначала адрес моста и токен"), 4000);
        co_return;
    }
    QPointer<LeadInboxPanelState> self(this);
    const bool kept = co_await AvitoBridge::instance().saveBridgeSettings(m_token, m_url, on);
    if (!self)
        co_return;
    if (!kept)
        setNotice(QStringLiteral("Токен не сохранён: хранилище ключей недоступно"));
    setEnabled(on);
    if (on)
        co_await fetchPanelLeads();
}

QCoro::Task<void> LeadInboxPanelState::checkBridgeTask()
{
    if (m_checking)
        co_return;
    QPointer<LeadInboxPanelState> self(this);
    m_checking = true;
    Q_EMIT checkingChanged();
    AvitoBridge &bridge = AvitoBridge::instance();
    const bool kept = co_await bridge.saveBridgeSettings(m_token, m_url);
    const BridgeSettings s = co_await bridge.readBridgeSettings();
    if (!self)
        co_return;
    setBridgeUrl(s.url);
    const std::optional<QString> result = co_await bridge.checkBridge();
    if (!self)
        co_return;
    m_checking = false;
    Q_EMIT checkingChanged();
    if (!kept) {
        // Never checked with a token the store refused to keep.
        setNotice(QStringLiteral("Токен не сохранён: хранилище ключей недоступно"));
        co_return;
    }
    setNotice(result.value_or(QString()));
    if (!result && m_enabled)
        co_await fetchPanelLeads();
}

namespace {
QCoro::Task<void> acknowledgeLead(qint64 id)
{
    co_await AvitoBridge::instance().ackLead(id); // a failed acknowledgement is not reported
}
} // namespace

QCoro::Task<void> LeadInboxPanelState::sendLeadTask(int row)
{
    if (row < 0 || row >= m_leads->count())
        co_return;
    const AvitoLead lead = m_leads->leads().at(row);
    const qint64 id = lead.id;
    const QString text = lead.brief.isEmpty() ? lead.text : lead.brief;
    m_leads->removeLeadId(id);
    // Closing the pages may take this panel with it: nothing below touches it.
    Q_EMIT closePagesRequested();
    if (text.isEmpty()) {
        // Nothing to lose on the way.
        co_await acknowledgeLead(id);
        co_return;
    }
    // The bridge forgets the lead only once its text is in the assistant's
    // input; until then it stays in the inbox and comes back on the next fetch.
    AssistantHandoff::instance().handOver(text, [id] { runDetached(acknowledgeLead(id)); });
}

namespace {
// Fire-and-forget from QML; the tasks check that the panel still exists.
void detach(QCoro::Task<void> task) { runDetached(std::move(task)); }
} // namespace

void LeadInboxPanelState::load() { detach(loadLeadPanel()); }
void LeadInboxPanelState::refresh() { detach(fetchPanelLeads()); }
void LeadInboxPanelState::toggleLeadIntake(bool on) { detach(toggleLeadIntakeTask(on)); }
void LeadInboxPanelState::checkBridgeFromPanel() { detach(checkBridgeTask()); }
void LeadInboxPanelState::sendLeadToAssistant(int row) { detach(sendLeadTask(row)); }

} // namespace tarvolen
