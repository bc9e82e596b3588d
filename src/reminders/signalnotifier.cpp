#include "signalnotifier.h"

#include <QTimer>
#include <QVariantMap>

namespace tarvolen {

QString notifyKindName(NotifyKind kind)
{
    switch (kind) {
    case NotifyKind::deadline:
        return QStringLiteral("deadline");
    case NotifyKind::stage:
        return QStringLiteral("stage");
    case NotifyKind::message:
        return QStringLiteral("message");
    case NotifyKind::system:
        break;
    }
    return QStringLiteral("system");
}

SignalNotifier &SignalNotifier::instance()
{
    static SignalNotifier *notifier = new SignalNotifier;
    return *notifier;
}

int SignalNotifier::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant SignalNotifier::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != CardRole)
        return {};
    const Card &c = m_cards[size_t(index.row())];
    return QVariantMap{{QStringLiteral("id"), c.id},
                       {QStringLiteral("title"), c.signal.title},
                       {QStringLiteral("body"), c.signal.body},
                       {QStringLiteral("kind"), notifyKindName(c.signal.kind)},
                       {QStringLiteral("loud"), c.signal.loud},
                       {QStringLiteral("hasAction"), bool(c.signal.action)}};
}

QHash<int, QByteArray> SignalNotifier::roleNames() const { return {{CardRole, "card"}}; }

void SignalNotifier::setDismissMs(int ms)
{
    if (ms <= 0 || ms == m_dismissMs)
        return;
    m_dismissMs = ms;
    Q_EMIT dismissMsChanged();
}

void SignalNotifier::showSignalPopup(const NotifySignal &signal)
{
    if (!mounted()) {
        if (!m_everMounted) {
            m_beforeFirstMount.push_back(signal);
            if (m_beforeFirstMount.size() > size_t(kMaxCards))
                m_beforeFirstMount.erase(m_beforeFirstMount.begin());
        }
        return;
    }
    Card card;
    card.id = m_nextId++;
    card.signal = signal;
    card.timer = std::make_unique<QTimer>();
    card.timer->setSingleShot(true);
    const int id = card.id;
    QObject::connect(card.timer.get(), &QTimer::timeout, this, [this, id] { dismissSignalPopup(id); });
    card.timer->start(m_dismissMs);
    beginInsertRows({}, 0, 0);
    m_cards.insert(m_cards.begin(), std::move(card));
    endInsertRows();
    while (count() > kMaxCards)
        removeRow(count() - 1);
    Q_EMIT countChanged();
}

int SignalNotifier::rowOf(int cardId) const
{
    for (size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].id == cardId)
            return int(i);
    return -1;
}

void SignalNotifier::removeRow(int row)
{
    // The timer goes with the card, so a card pushed out fires no late dismissal.
    beginRemoveRows({}, row, row);
    m_cards.erase(m_cards.begin() + row);
    endRemoveRows();
}

void SignalNotifier::dismissSignalPopup(int cardId)
{
    const int row = rowOf(cardId);
    if (row < 0)
        return;
    m_cards[size_t(row)].timer->stop();
    removeRow(row);
    Q_EMIT countChanged();
}

void SignalNotifier::activate(int cardId)
{
    const int row = rowOf(cardId);
    if (row < 0)
        return;
    const std::function<void()> action = m_cards[size_t(row)].signal.action;
    dismissSignalPopup(cardId);
    if (action)
        action();
}

void SignalNotifier::overlayMounted()
{
    if (m_mounts++ == 0)
        Q_EMIT mountedChanged();
    if (!m_everMounted) {
        m_everMounted = true;
        // Oldest first, so the newest ends on top; each gets its full time from now.
        const std::vector<NotifySignal> held = std::move(m_beforeFirstMount);
        m_beforeFirstMount.clear();
        for (const NotifySignal &signal : held)
            showSignalPopup(signal);
    }
}

void SignalNotifier::overlayUnmounted()
{
    if (m_mounts == 0)
        return;
    if (--m_mounts == 0) {
        // Cards nobody can see are not kept for a later overlay.
        if (!m_cards.empty()) {
            beginResetModel();
            m_cards.clear();
            endResetModel();
            Q_EMIT countChanged();
        }
        Q_EMIT mountedChanged();
    }
}

QList<int> SignalNotifier::cardIds() const
{
    QList<int> ids;
    for (const Card &c : m_cards)
        ids.append(c.id);
    return ids;
}

NotifySignal SignalNotifier::signalOf(int cardId) const
{
    const int row = rowOf(cardId);
    return row < 0 ? NotifySignal{} : m_cards[size_t(row)].signal;
}

void SignalNotifier::resetForTest()
{
    beginResetModel();
    m_cards.clear();
    endResetModel();
    m_mounts = 0;
    m_everMounted = false;
    m_beforeFirstMount.clear();
    m_dismissMs = kDismissMs;
    Q_EMIT countChanged();
    Q_EMIT mountedChanged();
}

} // namespace tarvolen
