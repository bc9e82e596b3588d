#pragma once

#include "reminders/notifykind.h"

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace tarvolen {

// One in-app signal: what a card shows, and what a tap on it opens.
struct NotifySignal
{
    QString title;
    QString body;
    NotifyKind kind = NotifyKind::system;
    bool loud = false; // may bring the window forward
    std::function<void()> action;
};

QString notifyKindName(NotifyKind kind);

// The popup cards of delivered signals, newest first, at most three, each
// gone by itself after 9 s. The root view's overlay shows this model; until
// one is mounted (early in the start) a signal shows no card.
class SignalNotifier : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool mounted READ mounted NOTIFY mountedChanged)
    // Whether the overlay has anything to show: it exists exactly while a card does.
    Q_PROPERTY(bool shown READ shown NOTIFY countChanged)
    Q_PROPERTY(int dismissMs READ dismissMs WRITE setDismissMs NOTIFY dismissMsChanged)
public:
    static constexpr int kMaxCards = 3;
    static constexpr int kDismissMs = 9000;

    enum Role { CardRole = Qt::UserRole + 1 };

    static SignalNotifier &instance();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    bool shown() const { return !m_cards.empty(); }
    bool mounted() const { return m_mounts > 0; }
    int dismissMs() const { return m_dismissMs; }
    // A shorter life for the Qt Quick tests; cards already shown keep theirs.
    void setDismissMs(int ms);

    // Puts a card on top; the oldest beyond three goes at once, with its timer.
    // Before the overlay was ever mounted the signal waits for it; after it
    // went away, nobody sees the card and it is dropped.
    void showSignalPopup(const NotifySignal &signal);
    // Removes the card; a card no longer shown is ignored.
    Q_INVOKABLE void dismissSignalPopup(int cardId);
    // A tap on the card: its action first, then the card goes.
    Q_INVOKABLE void activate(int cardId);

    // The root overlay reports itself here.
    Q_INVOKABLE void overlayMounted();
    Q_INVOKABLE void overlayUnmounted();

    // The cards' ids, newest first.
    QList<int> cardIds() const;
    NotifySignal signalOf(int cardId) const;

    void resetForTest();

Q_SIGNALS:
    void countChanged();
    void mountedChanged();
    void dismissMsChanged();

private:
    SignalNotifier() = default;
    struct Card
    {
        int id = 0;
        NotifySignal signal;
        std::unique_ptr<QTimer> timer;
    };
    int rowOf(int cardId) const;
    void removeRow(int row);

    std::vector<Card> m_cards;
    // Signals of the start (the missed ones' burst) come before the shell
    // mounts its overlay: held, at most three, for the first mount only.
    std::vector<NotifySignal> m_beforeFirstMount;
    bool m_everMounted = false;
    int m_nextId = 1;
    int m_mounts = 0;
    int m_dismissMs = kDismissMs;
};

} // namespace tarvolen
