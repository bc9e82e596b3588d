// Not a test: one data change with the messages screen (its list, the
// selected room and its context panel) and the shell's unread badges mounted,
// until all of them are updated, against one count of the chats with their
// unread messages. Prints the ratio and its target; exits 1 beyond it.
//   bench_chats [rounds]
#include "benchutil.h"

#include "../tests/common/testenv.h"
#include "chats/chatservice.h"
#include "chats/ui/chatliststate.h"
#include "chats/ui/chatroomstate.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "platform/isotime.h"
#include "shell/desktopshellstate.h"
#include "shell/shelldata.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <cstdio>

using namespace tarvolen;

namespace {
constexpr int kChatOrders = 2000, kChatMessages = 100000, kChatMembers = 40;

void seedChats(Database &db, const QDateTime &now)
{
    db.transaction([&](Database &t) {
        for (int m = 1; m <= kChatMembers; ++m)
            t.rawInsert(QStringLiteral("INSERT INTO team_members (id, name, role, kind, rateKind, rateAmount, createdAt) "
                                       "VALUES (?, ?, 'оператор', 'contractor', 'hour', '1500', '2026-01-01T10:00:00.000')"),
                        {m, QStringLiteral("Участник %1").arg(m)});
        for (int o = 1; o <= kChatOrders; ++o) {
            t.rawInsert(QStringLiteral("INSERT INTO notes (id, type, title, body, status, deadline, amount, fee, clientName, createdAt) "
                                       "VALUES (?, 'задача', ?, '', 'В работе', ?, '100000', '40000', 'Клиент', '2026-01-02T10:00:00.000')"),
                        {o, QStringLiteral("Заказ %1").arg(o), toIsoLocal(now.addDays(o % 60 - 10))});
            for (int s = 0; s < 2; ++s)
                t.rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, memberName, role, note, amount, createdAt) "
                                           "VALUES (?, ?, ?, 'x', 'оператор', '', '5000', '2026-03-01T10:00:00.000')"),
                            {o * 2 + s, o, 1 + (o + s) % kChatMembers});
            t.rawInsert(QStringLiteral("INSERT INTO expenses (id, taskId, memberId, category, title, amount, createdAt) "
                                       "VALUES (?, ?, ?, 'Подряд', 'Выплата', '2000', '2026-03-05T10:00:00.000')"),
                        {o, o, 1 + o % kChatMembers});
            const QString last = toIsoLocal(now.addSecs(-o * 60));
            t.rawInsert(QStringLiteral("INSERT INTO chats (id, type, title, taskId, createdAt, lastMessageAt, lastPreview) "
                                       "VALUES (?, 'project', ?, ?, '2026-01-02T10:00:00.000', ?, 'последнее')"),
                        {o + kProjectChatBase, QStringLiteral("Заказ %1").arg(o), o, last});
        }
        t.rawInsert(QStringLiteral("INSERT INTO chats (id, type, title, createdAt, lastMessageAt, lastPreview) "
                                   "VALUES (?, 'team', 'Команда', '2026-01-02T10:00:00.000', ?, '')"),
                    {kTeamChatId, toIsoLocal(now.addSecs(-30))});
        const int perChat = kChatMessages / kChatOrders;
        for (int i = 0; i < kChatMessages; ++i) {
            const int o = 1 + i / perChat;
            const QString key = i % 3 == 0 ? QStringLiteral("owner") : QStringLiteral("m-%1").arg(1 + i % kChatMembers);
            t.rawInsert(QStringLiteral("INSERT INTO messages (id, chatId, senderKey, senderName, content, type, createdAt) "
                                       "VALUES (?, ?, ?, 'Пётр', 'Сообщение по заказу', 'text', ?)"),
                        {i + 1, o + kProjectChatBase, key, toIsoLocal(now.addSecs(-o * 60 - (perChat - i % perChat) * 600))});
        }
    });
    // Half of the chats were read an hour ago.
    for (int o = 1; o <= kChatOrders; o += 2)
        Prefs::instance().setValue(kChatReadPrefix + QString::number(o + kProjectChatBase), toIsoLocal(now.addSecs(-3600)));
}

void processAll()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Figure
{
    double ratio = 0;
    double cpuRatio = 0;
};

// One change, with the screen showing `chatId`, against one count.
bool measure(qint64 chatId, const char *label, int rounds, double target, bool enforce)
{
    MessagesScreenState screen;
    processAll();
    screen.selectChat(double(chatId));
    processAll();
    ChatRoomState room;
    room.setChatId(double(chatId));
    room.setEmbedded(true);
    room.start();
    DesktopShellState shell;
    MessagesButtonState button;
    processAll();

    auto db = test::openDb();
    int counted = 0;
    bench::Side count{"one count of the chats with unread", [&] { counted = int(ChatService::instance().countChatsWithUnread(*db).size()); },
                      [] { QueryCache::instance().clear(); }};
    int reloads = 0;
    bench::Side change{"one change, all views updated", [&] {
                           const int before = room.reloadCount();
                           notifyDataChanged();
                           processAll();
                           reloads = room.reloadCount() - before;
                       }};
    bench::interleave({&count, &change}, rounds);
    std::printf("%s (chat %lld): %d chats counted, the room reloaded %d time(s) per change, badge %d\n", label,
                static_cast<long long>(chatId), counted, reloads, button.unreadCount());
    bench::printSide(count);
    bench::printSide(change);
    if (!enforce) {
        // Reported beside the gated figure, with no target of its own.
        const double ratio = count.wallMedian() > 0 ? change.wallMedian() / count.wallMedian() : -1;
        std::printf("%-58s %6.2f (cpu %5.2f)  no target\n", label, ratio,
                    count.cpuMedian() > 0 ? change.cpuMedian() / count.cpuMedian() : -1);
        std::fflush(stdout);
        return true;
    }
    return bench::checkRatio(label, change, count, target);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    test::TestEnv env;
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    seedChats(*test::openDb(), now);
    ShellData::instance().totalUnreadMessages = [] { return ChatService::instance().totalUnreadMessages(); };

    std::printf("%d project chats and the team chat, %d messages, %d members, %d rounds interleaved:\n", kChatOrders, kChatMessages,
                kChatMembers, rounds);
    const bool project = measure(1 + kProjectChatBase, "change / count, a project chat selected", rounds, 1.5, true);
    measure(kTeamChatId, "change / count, the team chat selected (reported)", rounds, 0, false);
    ShellData::reset();
    Clock::setInstance(nullptr);
    return project ? 0 : 1;
}
