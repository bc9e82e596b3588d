// One device of the three-device run: the real engine and database service
// on a profile of its own, commanded one line at a time on stdin; every
// answer is one line on stdout starting with "ok" or "err".
//   tarvolen-syncdevice <profile dir> <keyring service> <clock offset s> <backend url> <anon key>
#include "../common/testenv.h"
#include "account/accountkey.h"
#include "account/apppassword.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "data/schema.h"
#include "diagnostics/log/detached.h"
#include "orders/financeright.h"
#include "platform/clock.h"
#include "platform/keychainstore.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "platform/apppaths.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"
#include "sync/syncconflict.h"
#include "sync/syncengine.h"
#include "sync/workspaces.h"
#include "team/base/teambase.h"
#include "team/teamservice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace tarvolen;

namespace {

// The system clock moved by a fixed offset: a device whose clock is wrong.
class ShiftedClock final : public Clock
{
public:
    explicit ShiftedClock(qint64 offsetMs) : m_offset(offsetMs) {}
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_offset); }
    qint64 microsSinceEpoch() const override { return (QDateTime::currentMSecsSinceEpoch() + m_offset) * 1000; }

private:
    qint64 m_offset;
};

void answer(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Waits until no cycle runs and no switch holds the engine. Cycles start on
// their own too: a realtime row's debounce, the restart after a switch or a
// key sign-in, a re-subscribed channel.
QCoro::Task<bool> engineSettled()
{
    SyncEngine &engine = SyncEngine::instance();
    QElapsedTimer waited;
    waited.start();
    while (engine.cycleRunning() || engine.held()) {
        if (waited.elapsed() > 50'000)
            co_return false;
        if (engine.held())
            co_await waitForSignal(&engine, &SyncEngine::holdReleased, std::chrono::milliseconds(200));
        else
            co_await waitForSignal(&engine, &SyncEngine::cycleFinished, std::chrono::milliseconds(200));
    }
    co_return true;
}

// Every synced table, rows in id order, as one digest: equal digests, equal tables.
QString digest(Database &db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &t : syncedTables())
        for (const Row &r : db.query(t, {}, {}, {}, QStringLiteral("id")))
            for (auto it = r.constBegin(); it != r.constEnd(); ++it)
                h.addData((t + QLatin1Char('.') + it.key() + QLatin1Char('=') + it.value().toString() + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(h.result().toHex().left(16));
}

QCoro::Task<QString> run(QStringList a)
{
    const QString cmd = a.value(0);
    if (cmd == QLatin1String("signin")) {
        CloudClient *client = co_await CloudBackend::instance().requireCloudClient();
        co_await client->signInWithPassword(a.value(1), a.value(2));
        co_return QStringLiteral("ok ") + CloudBackend::instance().currentUserId();
    }
    if (cmd == QLatin1String("anon")) {
        const bool ok = co_await CloudBackend::instance().ensureCloudSession();
        co_return ok ? QStringLiteral("ok ") + CloudBackend::instance().currentUserId() : QStringLiteral("err no session");
    }
    if (cmd == QLatin1String("setprofile")) {
        Prefs::instance().setValue(QStringLiteral("acc_owner"), a.value(1));
        Prefs::instance().setValue(QStringLiteral("acc_company"), a.value(2));
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        co_await setAppPassword(a.value(3));
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("exportkey")) {
        const AccountKeyResult r = co_await AccountKeyService::instance().exportAccountKey();
        co_return r.ok ? QStringLiteral("ok ") + r.key : QStringLiteral("err ") + r.message;
    }
    if (cmd == QLatin1String("keysignin")) {
        const AccountKeyResult r = co_await AccountKeyService::instance().signInWithAccountKey(a.value(1));
        co_return r.ok ? QStringLiteral("ok ") + CloudBackend::instance().currentUserId() : QStringLiteral("err ") + r.message;
    }
    if (cmd == QLatin1String("profile")) {
        // owner|company|password record present|team id|team role|user id
        const QString record = co_await readAppPasswordRecord();
        const Prefs &p = Prefs::instance();
        co_return QStringLiteral("ok ") + QStringList{p.string(QStringLiteral("acc_owner")), p.string(QStringLiteral("acc_company")),
                                                      record.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"),
                                                      TeamService::instance().state().teamId, TeamService::instance().state().teamRole,
                                                      CloudBackend::instance().currentUserId()}
                                              .join(QLatin1Char('|'));
    }
    if (cmd == QLatin1String("ownkey")) {
        const bool ok = co_await PayloadCipher::instance().restorePayloadKey(a.value(1));
        co_return ok ? QStringLiteral("ok") : QStringLiteral("err key");
    }
    if (cmd == QLatin1String("team")) {
        co_await setTeamWorkspace(a.value(1), QStringLiteral("Команда"), QStringLiteral("editor"), a.value(2));
        co_await DatabaseService::instance().wipeSyncedTables();
        co_await resetPullCursor();
        co_return QStringLiteral("ok");
    }
    // The team base: what the access screen does, one command each.
    if (cmd == QLatin1String("createteam")) {
        const QString name = a.value(1), owner = QStringLiteral("Владелец");
        co_await createTeam(name, owner);
        co_return QStringLiteral("ok ") + TeamService::instance().state().teamId;
    }
    if (cmd == QLatin1String("invite")) {
        const QString role = a.value(1);
        const QString code = co_await createInvite(role);
        co_return QStringLiteral("ok ") + code;
    }
    if (cmd == QLatin1String("join")) {
        // The rest of the line as typed, blanks and all.
        const QString typed = a.mid(1).join(QLatin1Char(' ')), display = QStringLiteral("Участник");
        const QString name = co_await redeemInvite(typed, display);
        co_return QStringLiteral("ok ") + name;
    }
    if (cmd == QLatin1String("leave")) {
        co_await leaveTeam();
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("removemember")) {
        const QString user = a.value(1);
        co_await removeRemoteMember(user);
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("members")) {
        const Rows rows = co_await TeamService::instance().fetchRemoteTeamMembers();
        QStringList out;
        for (const Row &r : rows)
            out << r.value(QStringLiteral("role")).toString();
        co_return QStringLiteral("ok ") + QString::number(rows.size()) + QLatin1Char(' ') + out.join(QLatin1Char(','));
    }
    if (cmd == QLatin1String("whoami"))
        co_return QStringLiteral("ok ") + CloudBackend::instance().currentUserId();
    if (cmd == QLatin1String("teamstate")) {
        const TeamService::State s = TeamService::instance().state();
        co_return QStringLiteral("ok ") + (s.teamId.isEmpty() ? QStringLiteral("-") : s.teamId) + QLatin1Char(' ')
            + (s.teamRole.isEmpty() ? QStringLiteral("-") : s.teamRole) + QLatin1Char(' ') + workspaceScope();
    }
    if (cmd == QLatin1String("idle")) {
        // Waits until no cycle the operations started is running.
        const bool settled = co_await engineSettled();
        co_return settled ? QStringLiteral("ok") : QStringLiteral("err a cycle still running");
    }
    if (cmd == QLatin1String("start")) {
        co_await SyncEngine::instance().startSync();
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("sync")) {
        // A cycle asked for while another holds the lock returns true at
        // once, and the running one may have pulled before the rows the
        // caller expects were pushed: a sync asked for here is a whole cycle
        // that starts after the ask.
        if (!co_await engineSettled())
            co_return QStringLiteral("err a cycle still running");
        const bool ok = co_await SyncEngine::instance().runSyncCycle();
        co_return QStringLiteral("ok ") + (ok ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (cmd == QLatin1String("bgstart")) {
        // The start-up's sync left running while the next command comes in.
        runDetached([]() -> QCoro::Task<void> { co_await SyncEngine::instance().startSync(); }, QStringLiteral("device"));
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("bgsync")) {
        // A cycle left running while the next command comes in.
        runDetached([]() -> QCoro::Task<void> { co_await SyncEngine::instance().runSyncCycle(); }, QStringLiteral("device"));
        co_return QStringLiteral("ok");
    }
    auto db = co_await DatabaseService::instance().getDatabase();
    if (cmd == QLatin1String("add")) {
        // add <count> <prefix>: clients named prefix-1 ... prefix-count, one transaction
        const int n = a.value(1).toInt();
        const QString prefix = a.value(2);
        QStringList ids;
        db->transaction([&](Database &txn) {
            for (int i = 1; i <= n; ++i) {
                const QString name = prefix + QLatin1Char('-') + QString::number(i);
                // The app's own identifiers: unique across devices without coordination.
                ids << QString::number(txn.insert(QStringLiteral("clients"), {{QStringLiteral("id"), newRecordId()},
                                                                            {QStringLiteral("name"), name},
                                                                            {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}}));
            }
        });
        notifyDataChanged();
        co_return QStringLiteral("ok ") + ids.join(QLatin1Char(','));
    }
    if (cmd == QLatin1String("order") || cmd == QLatin1String("chat")) {
        // order <title> / chat <title>: one order or one team chat
        const bool order = cmd == QLatin1String("order");
        const QString now = QStringLiteral("2026-03-14T09:00:00.000");
        const qint64 id = order ? db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                                     {QStringLiteral("title"), a.value(1)},
                                                                     {QStringLiteral("body"), QString()},
                                                                     {QStringLiteral("createdAt"), now}})
                                : db->insert(QStringLiteral("chats"), {{QStringLiteral("type"), QStringLiteral("team")},
                                                                     {QStringLiteral("title"), a.value(1)},
                                                                     {QStringLiteral("createdAt"), now}});
        notifyDataChanged();
        co_return QStringLiteral("ok ") + QString::number(id);
    }
    if (cmd == QLatin1String("titles")) {
        // Order titles, then chat titles, each sorted.
        QStringList orders, chats;
        for (const Row &r : db->query(QStringLiteral("notes"), {QStringLiteral("title")}, QStringLiteral("type = 'задача'"), {}, QStringLiteral("title")))
            orders << r.value(QStringLiteral("title")).toString();
        for (const Row &r : db->query(QStringLiteral("chats"), {QStringLiteral("title")}, {}, {}, QStringLiteral("title")))
            chats << r.value(QStringLiteral("title")).toString();
        co_return QStringLiteral("ok ") + (orders.isEmpty() ? QStringLiteral("-") : orders.join(QLatin1Char(','))) + QLatin1Char(' ')
            + (chats.isEmpty() ? QStringLiteral("-") : chats.join(QLatin1Char(',')));
    }
    if (cmd == QLatin1String("edit")) {
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), a.value(2)}}, QStringLiteral("id = ?"), {a.value(1).toLongLong()});
        notifyDataChanged();
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("orphans")) {
        const int n = a.value(1).toInt();
        db->transaction([n](Database &txn) {
            for (int i = 1; i <= n; ++i)
                txn.rawInsert(QStringLiteral("INSERT OR REPLACE INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                                             "VALUES ('expenses', ?, 1, 1, 0, '2000-01-01T00:00:00.000Z')"),
                              {800000 + i});
        });
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("switch")) {
        if (a.value(1) == QLatin1String("team")) {
            // The team is joined first when it is not known yet.
            if (TeamService::instance().state().teamId.isEmpty()) {
                TeamService::State s;
                s.teamId = a.value(2);
                s.teamKey = a.value(3);
                s.teamRole = QStringLiteral("owner");
                TeamService::instance().setState(s);
                Prefs::instance().setValue(QStringLiteral("team_id"), s.teamId);
                co_await SecureStore::instance().write(kTeamKeySecret, s.teamKey);
            }
            co_await switchToTeamWorkspace();
        } else {
            co_await switchToOwnWorkspace();
        }
        co_return QStringLiteral("ok ") + workspaceScope();
    }
    if (cmd == QLatin1String("work")) {
        // work <seed> <count> <prefix>: random inserts, edits and deletes of
        // clients and orders; edits and deletes touch only rows named after
        // this prefix. Answers the created and the deleted ids (t:id).
        QRandomGenerator rnd(a.value(1).toUInt());
        const int n = a.value(2).toInt();
        const QString prefix = a.value(3);
        QStringList created, deleted;
        for (int i = 0; i < n; ++i) {
            const bool order = rnd.bounded(2) == 1;
            const QString table = order ? QStringLiteral("notes") : QStringLiteral("clients");
            const QString col = order ? QStringLiteral("title") : QStringLiteral("name");
            const Rows own = db->query(table, {QStringLiteral("id")}, col + QStringLiteral(" LIKE ?"), QVariantList{QString(prefix + QStringLiteral("-%"))}, QStringLiteral("id"));
            const int op = own.isEmpty() ? 0 : rnd.bounded(10);
            const QString label = prefix + QLatin1Char('-') + a.value(1) + QLatin1Char('-') + QString::number(i);
            if (op < 5) {
                const qint64 id = newRecordId();
                if (order)
                    db->insert(table, Row{{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("задача")}, {col, label},
                                       {QStringLiteral("body"), QString()}, {QStringLiteral("amount"), QString::number(rnd.bounded(1000) * 100)},
                                       {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
                else
                    db->insert(table, Row{{QStringLiteral("id"), id}, {col, label}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
                created << table + QLatin1Char(':') + QString::number(id);
            } else {
                const qint64 id = own.at(int(rnd.bounded(qint64(own.size())))).value(QStringLiteral("id")).toLongLong();
                if (op < 8) {
                    db->update(table, Row{{col, QString(label + QStringLiteral("-edit"))}}, QStringLiteral("id = ?"), {id});
                } else {
                    db->remove(table, QStringLiteral("id = ?"), {id});
                    deleted << table + QLatin1Char(':') + QString::number(id);
                }
            }
        }
        notifyDataChanged();
        co_return QStringLiteral("ok ") + (created.isEmpty() ? QStringLiteral("-") : created.join(QLatin1Char(','))) + QLatin1Char(' ')
            + (deleted.isEmpty() ? QStringLiteral("-") : deleted.join(QLatin1Char(',')));
    }
    if (cmd == QLatin1String("set")) {
        // set <table> <id> <column> <value>
        const int n = db->update(a.value(1), Row{{a.value(3), a.value(4)}}, QStringLiteral("id = ?"), {a.value(2).toLongLong()});
        notifyDataChanged();
        co_return n == 1 ? QStringLiteral("ok") : QStringLiteral("err no row");
    }
    if (cmd == QLatin1String("raw")) {
        // raw <sql...>: the database edited directly, past every check of the app
        const QString sql = a.mid(1).join(QLatin1Char(' '));
        db->execute(sql);
        notifyDataChanged();
        co_return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("setall")) {
        // setall <prefix> <id,...>: each client's name becomes prefix-id, one transaction
        const QString prefix = a.value(1);
        int n = 0;
        db->transaction([&](Database &txn) {
            for (const QString &id : a.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                n += txn.update(QStringLiteral("clients"), Row{{QStringLiteral("name"), QString(prefix + QLatin1Char('-') + id)}},
                                QStringLiteral("id = ?"), {id.toLongLong()});
        });
        notifyDataChanged();
        co_return QStringLiteral("ok ") + QString::number(n);
    }
    if (cmd == QLatin1String("names")) {
        // names <id,...>: each client's name in that order, "-" for none
        QStringList out;
        for (const QString &id : a.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const Rows r = db->query(QStringLiteral("clients"), {QStringLiteral("name")}, QStringLiteral("id = ?"), {id.toLongLong()});
            out << (r.isEmpty() ? QStringLiteral("-") : r.first().value(QStringLiteral("name")).toString());
        }
        co_return QStringLiteral("ok ") + out.join(QLatin1Char(','));
    }
    if (cmd == QLatin1String("get")) {
        // get <table> <id> <column>: "-" for no such row
        const Rows r = db->query(a.value(1), {a.value(3)}, QStringLiteral("id = ?"), {a.value(2).toLongLong()});
        co_return QStringLiteral("ok ") + (r.isEmpty() ? QStringLiteral("-") : r.first().value(a.value(3)).toString());
    }
    if (cmd == QLatin1String("del")) {
        const int n = db->remove(a.value(1), QStringLiteral("id = ?"), {a.value(2).toLongLong()});
        notifyDataChanged();
        co_return n == 1 ? QStringLiteral("ok") : QStringLiteral("err no row");
    }
    if (cmd == QLatin1String("missing")) {
        // missing <t:id,...>: those of the list that are not here
        QStringList out;
        for (const QString &ref : a.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (db->query(ref.section(QLatin1Char(':'), 0, 0), {QStringLiteral("id")}, QStringLiteral("id = ?"), {ref.section(QLatin1Char(':'), 1).toLongLong()}).isEmpty())
                out << ref;
        co_return QStringLiteral("ok ") + (out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(',')));
    }
    if (cmd == QLatin1String("canon")) {
        // The ten tables, each row in id order with every column: one line per
        // table "t n digest", joined by ";".
        QStringList parts;
        for (const QString &t : syncedTables()) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            const Rows rows = db->query(t, {}, {}, {}, QStringLiteral("id"));
            for (const Row &r : rows)
                for (auto it = r.constBegin(); it != r.constEnd(); ++it)
                    h.addData((it.key() + QLatin1Char('=') + it.value().toString() + QLatin1Char('\n')).toUtf8());
            parts << t + QLatin1Char('=') + QString::number(rows.size()) + QLatin1Char('/') + QString::fromLatin1(h.result().toHex().left(12));
        }
        co_return QStringLiteral("ok ") + parts.join(QLatin1Char(';'));
    }
    if (cmd == QLatin1String("unapplied"))
        co_return QStringLiteral("ok ") + QString::number(SyncEngine::instance().skippedCount());
    if (cmd == QLatin1String("dump")) {
        QStringList names;
        for (const Row &r : db->query(QStringLiteral("clients"), {QStringLiteral("name")}, {}, {}, QStringLiteral("name")))
            names << r.value(QStringLiteral("name")).toString();
        co_return QStringLiteral("ok ") + digest(*db) + QLatin1Char(' ') + QString::number(names.size()) + QLatin1Char(' ') + names.join(QLatin1Char(','));
    }
    if (cmd == QLatin1String("lost")) {
        // The replaced writes this device keeps, across restarts: "ok n t:id:v,..."
        // (sorted), then the sync page's line after "|".
        syncconflict::ensureOriginTable(*db);
        // The page's line follows the kept notices once the engine has
        // published them, a step it runs after each cycle: wait for that.
        syncconflict::ensureLostTable(*db);
        QElapsedTimer waited;
        waited.start();
        while (!syncconflict::unpublishedLostEdits(*db).isEmpty() && waited.elapsed() < 10'000)
            co_await waitForSignal(&SyncEngine::instance(), &SyncEngine::lostEditsChanged, std::chrono::milliseconds(100));
        QStringList out;
        for (const syncconflict::LostEdit &l : syncconflict::lostEditsSince(*db, QString()))
            out << l.table + QLatin1Char(':') + QString::number(l.id) + QLatin1Char(':') + QString::number(l.version);
        out.sort();
        co_return QStringLiteral("ok ") + QString::number(out.size()) + QLatin1Char(' ') + (out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(',')))
            + QLatin1Char('|') + SyncEngine::instance().lostEditsText();
    }
    if (cmd == QLatin1String("feed")) {
        // The entries the engine put in the important feed: "ok n|title|body" of the last.
        QFile f(AppPaths::filePath(QStringLiteral("feed.txt")));
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    lines << QString::fromUtf8(line);
        co_return QStringLiteral("ok ") + QString::number(lines.size()) + QLatin1Char('|') + (lines.isEmpty() ? QString() : lines.last());
    }
    if (cmd == QLatin1String("states")) {
        // What this device holds in step with the server, "t:id:v:d" sorted, and the records it keeps unapplied.
        QStringList out;
        for (const Row &r : db->rawQuery(QStringLiteral("SELECT tableName, recordId, version, deleted FROM sync_state WHERE dirty = 0")))
            out << r.value(QStringLiteral("tableName")).toString() + QLatin1Char(':') + r.value(QStringLiteral("recordId")).toString()
                    + QLatin1Char(':') + r.value(QStringLiteral("version")).toString() + QLatin1Char(':') + r.value(QStringLiteral("deleted")).toString();
        out.sort();
        syncdb::ensurePoisonTable(*db);
        QStringList poison;
        for (const Row &r : syncdb::poisonRows(*db, workspaceScope()))
            poison << r.value(QStringLiteral("tableName")).toString() + QLatin1Char(':') + r.value(QStringLiteral("recordId")).toString();
        co_return QStringLiteral("ok ") + (out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(','))) + QLatin1Char(' ')
            + (poison.isEmpty() ? QStringLiteral("-") : poison.join(QLatin1Char(',')));
    }
    if (cmd == QLatin1String("version")) {
        // version <table> <id>: the local version and its storage type, "-" for none
        const Rows r = db->rawQuery(QStringLiteral("SELECT version, typeof(version) AS t FROM sync_state WHERE tableName = ? AND recordId = ?"),
                                    {a.value(1), a.value(2).toLongLong()});
        co_return r.isEmpty() ? QStringLiteral("ok -") : QStringLiteral("ok ") + r.first().value(QStringLiteral("t")).toString() + QLatin1Char(' ')
                                                          + r.first().value(QStringLiteral("version")).toString();
    }
    if (cmd == QLatin1String("pending"))
        co_return QStringLiteral("ok ") + QString::number(syncdb::countPending(*db));
    co_return QStringLiteral("err unknown ") + cmd;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: tarvolen-syncdevice <dir> <service> <offset s> <url> <anon key>\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    // As the app wires it.
    financeRightCheck() = [] { return TeamService::instance().canEditFinances(); };
    AppPaths::setAppDataDirOverride(args[1]);
    Prefs::setInstance(new Prefs(args[1] + QStringLiteral("/prefs.ini")));
    auto *keyring = new KeychainSecureStore(args[2]);
    const SecureValue probe = QCoro::waitFor(keyring->read(QStringLiteral("probe")));
    if (probe.status == SecureValue::Unavailable) {
        // No Secret Service on this bus: the profile's secrets live in memory.
        delete keyring;
        SecureStore::setInstance(new MemorySecureStore);
    } else {
        SecureStore::setInstance(keyring);
    }
    Clock::setInstance(std::make_unique<ShiftedClock>(args[3].toLongLong() * 1000));
    CloudBackend::instance().setSettingsForTest({args[4], args[5]});
    AccountKeyService::instance().setDeviceLoginDomainForTest(QStringLiteral("devices.tarvolen.test"));
    QCoro::waitFor(PayloadCipher::instance().loadPayloadKey());
    QCoro::waitFor(CloudBackend::instance().initBackend());
    QCoro::waitFor(TeamService::instance().loadTeamWorkspace());
    QCoro::waitFor(DatabaseService::instance().getDatabase());

    // Each entry the engine puts in the important feed, kept in a file of the profile.
    SyncEventHooks hooks;
    hooks.recordLostEdit = [](QString title, QString body, QString, qint64, QString) -> QCoro::Task<void> {
        QFile f(AppPaths::filePath(QStringLiteral("feed.txt")));
        if (f.open(QIODevice::Append)) {
            f.write(QString(title + QLatin1Char('|') + body).simplified().toUtf8() + '\n');
            f.flush();
            ::fsync(f.handle());
        }
        co_return;
    };
    SyncEngine::instance().setEventHooks(std::move(hooks));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    bool busy = false;
    QList<QStringList> queue;
    std::function<void()> next = [&] {
        if (busy || queue.isEmpty())
            return;
        const QStringList cmd = queue.takeFirst();
        if (cmd.value(0) == QLatin1String("quit")) {
            answer(QStringLiteral("ok"));
            app.quit();
            return;
        }
        busy = true;
        runDetached([cmd, &busy, &next, &app]() -> QCoro::Task<void> {
            QString out;
            try {
                out = co_await run(cmd);
            } catch (const std::exception &e) {
                out = QStringLiteral("err ") + QString::fromUtf8(e.what()).simplified();
            }
            answer(out);
            busy = false;
            QTimer::singleShot(0, &app, next); // qApp is a QApplication cast here
        }, QStringLiteral("device"));
    };
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            app.quit();
            return;
        }
        buffer.append(chunk, n);
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(nl)).trimmed();
            buffer.remove(0, nl + 1);
            if (!line.isEmpty())
                queue.append(line.split(QLatin1Char(' ')));
        }
        next();
    });
    answer(QStringLiteral("ok ready"));
    return app.exec();
}
