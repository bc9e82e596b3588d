#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace tarvolen {

// What the shells read of other subsystems: the record lists of the palette
// and the four badge counts. Each is a seam that the subsystem fills when it
// lands; until then a list is empty and a count is 0.
struct ShellData
{
    std::function<QCoro::Task<Rows>()> listClients;
    std::function<QCoro::Task<Rows>()> listOrders;
    std::function<QCoro::Task<int>()> countUrgent;
    std::function<QCoro::Task<int>()> countUnseenImportant;
    std::function<QCoro::Task<int>()> totalUnreadMessages;
    std::function<QCoro::Task<int>()> countAdvisorFindings;

    static ShellData &instance();
    // Back to the built-in sources (tests).
    static void reset();
};

struct BadgeCounts
{
    int urgent = 0;
    int unseenImportant = 0;
    int unreadMessages = 0;
    int issues = 0;
    bool operator==(const BadgeCounts &) const = default;
};

// The "Важное" entry of the side panel, the narrow menu and the top bar's
// bell: what burns when anything does (hot), else what is new. The narrow
// header's ImportantButton shows the sum of the two instead.
struct ImportantEntryBadge
{
    int count = 0;
    bool hot = false;
};
ImportantEntryBadge importantEntryBadge(const BadgeCounts &counts);

// Something a count reads moved without a data change (a chat was read): the
// badge states recount as they do on dataVersion. The subsystem that owns the
// count raises it through the app's wiring.
class BadgeSources : public QObject
{
    Q_OBJECT
public:
    static BadgeSources &instance();
    void announceMoved() { Q_EMIT moved(); }

Q_SIGNALS:
    void moved();

private:
    BadgeSources() = default;
};

// The narrow header's "Сообщения" button: the unread total as its badge,
// recounted on every data change and every moved read marker.
class MessagesButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY unreadCountChanged)
public:
    explicit MessagesButtonState(QObject *parent = nullptr);
    ~MessagesButtonState() override;
    int unreadCount() const { return m_unread; }
    // The number below 100, "99+" from 100 on, empty at 0.
    QString badgeText() const;
    Q_INVOKABLE void refreshUnreadBadge();
    QCoro::Task<void> refreshUnreadBadgeTask();

Q_SIGNALS:
    void unreadCountChanged();

private:
    int m_unread = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The four counts in order; the first failure stops the sequence and leaves
// the rest at 0.
QCoro::Task<BadgeCounts> countShellBadges();

} // namespace tarvolen
