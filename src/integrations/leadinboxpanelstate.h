#pragma once

#include "avitolead.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

namespace tarvolen {

// The leads shown on the panel, in the bridge's order.
class LeadListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LeadInboxPanelState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, BriefRole, AuthorNameRole, DisplayNameRole, ItemTitleRole, TextRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_leads.size()); }
    const QList<AvitoLead> &leads() const { return m_leads; }
    void setLeads(const QList<AvitoLead> &leads);
    void removeLeadId(qint64 id);

Q_SIGNALS:
    void countChanged();

private:
    QList<AvitoLead> m_leads;
};

// The lead bridge page: address, token, intake switch, the check and the
// waiting leads. Loads on mount; never polls on its own.
class LeadInboxPanelState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString bridgeUrl READ bridgeUrl WRITE setBridgeUrl NOTIFY bridgeUrlChanged)
    Q_PROPERTY(QString bridgeToken READ bridgeToken WRITE setBridgeToken NOTIFY bridgeTokenChanged)
    Q_PROPERTY(bool leadsEnabled READ leadsEnabled NOTIFY leadsEnabledChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    // none: no check yet; ok: the last check passed; error: statusText says what failed.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString leadsHint READ leadsHint NOTIFY leadsHintChanged)
    Q_PROPERTY(bool showLeads READ showLeads NOTIFY leadsHintChanged)
    Q_PROPERTY(LeadListModel *leads READ leads CONSTANT)
    Q_PROPERTY(bool autoLoad MEMBER m_autoLoad)
public:
    explicit LeadInboxPanelState(QObject *parent = nullptr);

    QString bridgeUrl() const { return m_url; }
    void setBridgeUrl(const QString &url);
    QString bridgeToken() const { return m_token; }
    void setBridgeToken(const QString &token);
    bool leadsEnabled() const { return m_enabled; }
    bool checking() const { return m_checking; }
    QString statusKind() const;
    QString statusText() const;
    QString leadsHint() const;
    bool showLeads() const { return m_enabled && m_leads->count() > 0; }
    LeadListModel *leads() const { return m_leads; }
    // None before any check, empty after a good one, else the message.
    std::optional<QString> bridgeNotice() const { return m_notice; }

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleLeadIntake(bool on);
    Q_INVOKABLE void checkBridgeFromPanel();
    Q_INVOKABLE void sendLeadToAssistant(int row);
    Q_INVOKABLE void clearUrl() { setBridgeUrl({}); }
    Q_INVOKABLE void clearToken() { setBridgeToken({}); }

    // The same operations, awaitable (tests).
    QCoro::Task<void> loadLeadPanel();
    QCoro::Task<void> fetchPanelLeads();
    QCoro::Task<void> toggleLeadIntakeTask(bool on);
    QCoro::Task<void> checkBridgeTask();
    QCoro::Task<void> sendLeadTask(int row);

Q_SIGNALS:
    void bridgeUrlChanged();
    void bridgeTokenChanged();
    void leadsEnabledChanged();
    void checkingChanged();
    void statusChanged();
    void leadsHintChanged();
    void snackRequested(const QString &text, int durationMs);
    // Close every page above the navigator's first one.
    void closePagesRequested();

private:
    void setNotice(const std::optional<QString> &notice);
    void setEnabled(bool on);

    QString m_url;
    QString m_token;
    bool m_enabled = false;
    bool m_checking = false;
    std::optional<QString> m_notice;
    LeadListModel *m_leads;
    bool m_autoLoad = true;
};

} // namespace tarvolen
