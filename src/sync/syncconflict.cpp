#include "syncconflict.h"

#include "data/schema.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "platform/net/jsonwriter.h"

namespace tarvolen::syncconflict {

bool remoteWins(qint64 localVersion, const std::optional<QString> &localDevice, qint64 remoteVersion,
                const QString &remoteDevice)
{
    if (remoteVersion != localVersion)
        return remoteVersion > localVersion;
    if (!localDevice)
        return false;
    return remoteDevice.toUtf8() > localDevice->toUtf8();
}

namespace {

// Whose version each record holds, beside sync_state rather than in it: a
// backup or snapshot keeps the shape every build restores.
const QString kCreateOriginTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_origin (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, device TEXT NOT NULL, "
    "PRIMARY KEY (tableName, recordId))");
const bool kOriginShapeRegistered = registerOwnedSchema(QStringLiteral("sync_origin"), {kCreateOriginTable});

const QString kCreateBaseTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_base (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, version INTEGER NOT NULL, "
    "clocks TEXT NOT NULL DEFAULT '', replaced TEXT NOT NULL DEFAULT '', device TEXT NOT NULL DEFAULT '', "
    "PRIMARY KEY (tableName, recordId)) WITHOUT ROWID");
const bool kBaseShapeRegistered = registerOwnedSchema(QStringLiteral("sync_base"), {kCreateBaseTable});

const QString kCreateLostTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_lost (tableName TEXT NOT NULL, recordId INTEGER NOT NULL, version INTEGER NOT NULL, "
    "localDeleted INTEGER NOT NULL DEFAULT 0, remoteDeleted INTEGER NOT NULL DEFAULT 0, unreadable INTEGER NOT NULL DEFAULT 0, "
    "label TEXT NOT NULL DEFAULT '', seenAt TEXT NOT NULL, published INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (tableName, recordId, version))");
const bool kLostShapeRegistered = registerOwnedSchema(QStringLiteral("sync_lost"), {kCreateLostTable});

LostEdit lostEditOf(const Row &r)
{
    LostEdit l;
    l.table = r.value(QStringLiteral("tableName")).toString();
    l.id = r.value(QStringLiteral("recordId")).toLongLong();
    l.version = r.value(QStringLiteral("version")).toLongLong();
    l.localDeleted = r.value(QStringLiteral("localDeleted")).toInt() == 1;
    l.remoteDeleted = r.value(QStringLiteral("remoteDeleted")).toInt() == 1;
    l.unreadable = r.value(QStringLiteral("unreadable")).toInt() == 1;
    l.label = r.value(QStringLiteral("label")).toString();
    l.seenAt = r.value(QStringLiteral("seenAt")).toString();
    return l;
}

QList<LostEdit> lostEditsOf(const Rows &rows)
{
    QList<LostEdit> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.append(lostEditOf(r));
    return out;
}

} // namespace

std::optional<QString> localOrigin(Database &db, const QString &table, qint64 id, const Row &state, const QString &ownDevice)
{
    if (state.value(QStringLiteral("dirty")).toInt() == 1)
        return ownDevice;
    // Kept with the base since bases exist; before them in sync_origin.
    const Rows b = db.rawQuery(QStringLiteral("SELECT device FROM sync_base WHERE tableName = ? AND recordId = ? AND device <> ''"), {table, id});
    if (!b.isEmpty())
        return b.first().value(QStringLiteral("device")).toString();
    const Rows r = db.rawQuery(QStringLiteral("SELECT device FROM sync_origin WHERE tableName = ? AND recordId = ?"),
                               {table, id});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(QStringLiteral("device")).toString();
}

void ensureOriginTable(Database &db)
{
    // Asked every time: a restored or switched file may lack it again.
    Q_UNUSED(kOriginShapeRegistered);
    db.execute(kCreateOriginTable);
    ensureBaseTable(db);
    ensureLostTable(db);
}

void setOrigin(Database &db, const QString &table, qint64 id, const QString &device)
{
    db.rawInsert(QStringLiteral("INSERT INTO sync_origin (tableName, recordId, device) VALUES (?, ?, ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET device = excluded.device"),
                 {table, id, device});
}

void ensureBaseTable(Database &db)
{
    Q_UNUSED(kBaseShapeRegistered);
    db.execute(kCreateBaseTable);
}

std::optional<Base> baseOf(Database &db, const QString &table, qint64 id)
{
    const Rows r = db.rawQuery(QStringLiteral("SELECT version, clocks, replaced FROM sync_base WHERE tableName = ? AND recordId = ?"), {table, id});
    if (r.isEmpty())
        return std::nullopt;
    Base b;
    b.version = r.first().value(QStringLiteral("version")).toLongLong();
    b.clocks = clocksFromText(r.first().value(QStringLiteral("clocks")).toString());
    const QJsonArray replaced = QJsonDocument::fromJson(r.first().value(QStringLiteral("replaced")).toString().toUtf8()).array();
    for (const QJsonValue &v : replaced)
        if (v.isArray() && v.toArray().size() == 2)
            b.replaced.append({v.toArray().at(0).toString(), qint64(v.toArray().at(1).toDouble())});
    return b;
}

std::optional<qint64> baseVersion(Database &db, const QString &table, qint64 id)
{
    const Rows r = db.rawQuery(QStringLiteral("SELECT version FROM sync_base WHERE tableName = ? AND recordId = ?"), {table, id});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(QStringLiteral("version")).toLongLong();
}

void setBase(Database &db, const QString &table, qint64 id, const Base &base)
{
    QJsonArray replaced;
    for (const auto &[device, version] : base.replaced)
        replaced.append(QJsonArray{device, double(version)});
    db.rawInsert(QStringLiteral("INSERT INTO sync_base (tableName, recordId, version, clocks, replaced, device) VALUES (?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET version = excluded.version, clocks = excluded.clocks, "
                                "replaced = excluded.replaced, device = excluded.device"),
                 {table, id, base.version, clocksText(base.clocks),
                  replaced.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(replaced).toJson(QJsonDocument::Compact)), base.device});
}

void setBase(Database &db, const QString &table, qint64 id, qint64 version, const QString &device)
{
    db.rawInsert(QStringLiteral("INSERT INTO sync_base (tableName, recordId, version, clocks, replaced, device) VALUES (?, ?, ?, '', '', ?) "
                                "ON CONFLICT (tableName, recordId) DO UPDATE SET version = excluded.version, clocks = '', replaced = '', "
                                "device = excluded.device"),
                 {table, id, version, device});
}

namespace {

quint64 fnv(quint64 h, const void *data, qsizetype bytes)
{
    const auto *p = static_cast<const quint8 *>(data);
    for (qsizetype i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

quint64 valueHash(const QVariant &value)
{
    // FNV-1a over a kind tag and the value's text: the same on every device
    // and build, and a number reads alike stored as an integer or as a real.
    quint64 h = 1469598103934665603ULL;
    if (value.isNull() || !value.isValid())
        return fnv(h, "0", 1);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        h = fnv(h, "s", 1);
        return fnv(h, text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        const QString text = d == double(qint64(d)) && qAbs(d) < 9.0e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
        h = fnv(h, "n", 1);
        return fnv(h, text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Bool: {
        const QString text = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
        h = fnv(h, "n", 1);
        return fnv(h, text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    default: {
        const QString text = jsonValueText(value);
        h = fnv(h, "j", 1);
        return fnv(h, text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    }
}

QString clocksText(const FieldClocks &clocks)
{
    // "field:at:hash" joined by ","; field names are column names (and "~at").
    QString out;
    out.reserve(int(clocks.size()) * 40);
    for (auto it = clocks.constBegin(); it != clocks.constEnd(); ++it) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += it.key();
        out += QLatin1Char(':');
        out += QString::number(it->at);
        out += QLatin1Char(':');
        out += QString::number(it->hash, 16);
    }
    return out;
}

FieldClocks clocksFromText(const QString &json)
{
    FieldClocks out;
    if (json.isEmpty())
        return out;
    for (const QStringView item : QStringView(json).split(QLatin1Char(','))) {
        const qsizetype a = item.indexOf(QLatin1Char(':'));
        const qsizetype b = a < 0 ? -1 : item.indexOf(QLatin1Char(':'), a + 1);
        if (b < 0)
            continue;
        out.insert(item.left(a).toString(), {item.mid(a + 1, b - a - 1).toLongLong(), item.mid(b + 1).toULongLong(nullptr, 16)});
    }
    return out;
}

FieldClocks clocksOfRow(const Row &row, const QHash<QString, qint64> &at, qint64 writeAt)
{
    FieldClocks out;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        out.insert(it.key(), {at.value(it.key(), 0), valueHash(it.value())});
    out.insert(kWriteClock, {writeAt, 0});
    return out;
}

FieldClocks clocksAfterEdit(const std::optional<Row> &row, const FieldClocks &stored, qint64 editAt)
{
    FieldClocks out;
    if (row) {
        for (auto it = row->constBegin(); it != row->constEnd(); ++it) {
            const quint64 h = valueHash(it.value());
            const auto was = stored.constFind(it.key());
            out.insert(it.key(), was != stored.constEnd() && was->hash == h ? *was : FieldClock{editAt, h});
        }
    }
    out.insert(kWriteClock, {editAt, 0});
    return out;
}

qint64 latestClock(const FieldClocks &clocks)
{
    qint64 latest = 0;
    for (const FieldClock &c : clocks)
        latest = qMax(latest, c.at);
    return latest;
}

namespace {

// The later of two changes; equal times go to the larger device id.
bool remoteLater(qint64 localAt, const QString &localDevice, qint64 remoteAt, const QString &remoteDevice)
{
    if (remoteAt != localAt)
        return remoteAt > localAt;
    return remoteDevice.toUtf8() > localDevice.toUtf8();
}

} // namespace

Merged mergeWrites(const std::optional<Row> &local, const FieldClocks &localClocks, const QString &localDevice,
                   const std::optional<Row> &remote, const FieldClocks &remoteClocks, const QString &remoteDevice)
{
    Merged m;
    const qint64 localAt = localClocks.value(kWriteClock).at;
    const qint64 remoteAt = remoteClocks.value(kWriteClock).at;
    if (!local || !remote) {
        // A deletion against an edit, or two deletions: the later write decides the whole record.
        if (!local && !remote) {
            m.deleted = true;
            m.clocks = remoteClocks;
            return m;
        }
        const bool remoteWins = remoteLater(localAt, localDevice, remoteAt, remoteDevice);
        m.deleted = remoteWins ? !remote : !local;
        if (!m.deleted)
            m.row = remoteWins ? *remote : *local;
        m.clocks = remoteWins ? remoteClocks : localClocks;
        m.localLost = remoteWins;
        m.remoteLost = !remoteWins;
        m.localKept = !remoteWins;
        return m;
    }
    QSet<QString> fields;
    for (auto it = local->constBegin(); it != local->constEnd(); ++it)
        fields.insert(it.key());
    for (auto it = remote->constBegin(); it != remote->constEnd(); ++it)
        fields.insert(it.key());
    for (const QString &f : std::as_const(fields)) {
        const bool inLocal = local->contains(f), inRemote = remote->contains(f);
        const FieldClock lc = localClocks.value(f), rc = remoteClocks.value(f);
        bool takeRemote;
        if (!inLocal || !inRemote)
            takeRemote = inRemote; // a column one side's build lacks
        else
            takeRemote = remoteLater(lc.at, localDevice, rc.at, remoteDevice);
        const QVariant lv = local->value(f), rv = remote->value(f);
        // A side changed the field in its write when the field carries the write's time.
        const bool localChanged = localAt > 0 && lc.at == localAt;
        const bool remoteChanged = remoteAt > 0 && rc.at == remoteAt;
        const bool differ = jsonValueText(lv) != jsonValueText(rv);
        if (takeRemote) {
            m.row.insert(f, rv);
            m.clocks.insert(f, {rc.at, valueHash(rv)});
            if (inLocal && localChanged && differ)
                m.localLost = true;
        } else {
            m.row.insert(f, lv);
            m.clocks.insert(f, {lc.at, valueHash(lv)});
            if (inRemote && remoteChanged && differ)
                m.remoteLost = true;
            if (inRemote && differ)
                m.localKept = true;
        }
    }
    m.clocks.insert(kWriteClock, {qMax(localAt, remoteAt), 0});
    return m;
}

void ensureLostTable(Database &db)
{
    Q_UNUSED(kLostShapeRegistered);
    db.execute(kCreateLostTable);
}

bool keepLostEdit(Database &db, const LostEdit &l)
{
    return db.rawInsert(QStringLiteral("INSERT OR IGNORE INTO sync_lost (tableName, recordId, version, localDeleted, remoteDeleted, "
                                       "unreadable, label, seenAt, published) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {l.table, l.id, l.version, l.localDeleted ? 1 : 0, l.remoteDeleted ? 1 : 0, l.unreadable ? 1 : 0, l.label,
                         l.seenAt})
        > 0;
}

QList<LostEdit> unpublishedLostEdits(Database &db)
{
    return lostEditsOf(db.rawQuery(QStringLiteral("SELECT * FROM sync_lost WHERE published = 0 ORDER BY seenAt, tableName, recordId, version")));
}

void markLostEditsPublished(Database &db, const QList<LostEdit> &edits)
{
    db.transaction([&](Database &txn) {
        for (const LostEdit &l : edits)
            txn.rawUpdate(QStringLiteral("UPDATE sync_lost SET published = 1 WHERE tableName = ? AND recordId = ? AND version = ?"),
                          {l.table, l.id, l.version});
    });
}

QList<LostEdit> lostEditsSince(Database &db, const QString &sinceUtc)
{
    return lostEditsOf(db.rawQuery(QStringLiteral("SELECT * FROM sync_lost WHERE seenAt >= ? ORDER BY seenAt, tableName, recordId, version"),
                                   {sinceUtc}));
}

QString recordName(const QString &table, qint64 id)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("notes"), QStringLiteral("заказ")},
        {QStringLiteral("clients"), QStringLiteral("клиент")},
        {QStringLiteral("expenses"), QStringLiteral("расход")},
        {QStringLiteral("team_members"), QStringLiteral("участник команды")},
        {QStringLiteral("task_assignees"), QStringLiteral("исполнитель заказа")},
        {QStringLiteral("chats"), QStringLiteral("чат")},
        {QStringLiteral("chat_participants"), QStringLiteral("участник чата")},
        {QStringLiteral("messages"), QStringLiteral("сообщение")},
        {QStringLiteral("work_sessions"), QStringLiteral("учёт времени")},
        {QStringLiteral("payments"), QStringLiteral("платёж")},
    };
    return names.value(table, QStringLiteral("запись")) + QStringLiteral(" №") + QString::number(id);
}

namespace {

QString quoted(const QString &text)
{
    QString t = text.simplified();
    if (t.size() > 40)
        t = t.left(39) + QChar(0x2026);
    return QStringLiteral("«") + t + QStringLiteral("»");
}

// "14.03" of an ISO date text, empty when it is none.
QString dayMonth(const QVariant &iso)
{
    const QString t = iso.toString();
    if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return {};
    return t.mid(8, 2) + QLatin1Char('.') + t.mid(5, 2);
}

QString amountText(const QVariant &amount)
{
    const QString t = amount.toString().trimmed();
    return t.isEmpty() ? QString() : t + QStringLiteral(" ₽");
}

} // namespace

QString recordLabel(const QString &table, qint64 id, const std::optional<Row> &row)
{
    if (!row)
        return recordName(table, id);
    const QString kind = recordName(table, id).section(QStringLiteral(" №"), 0, 0);
    const auto text = [&](const char *column) { return row->value(QString::fromLatin1(column)).toString().trimmed(); };
    QString name;
    QStringList details;
    if (table == QLatin1String("clients") || table == QLatin1String("team_members")) {
        name = text("name");
    } else if (table == QLatin1String("notes") || table == QLatin1String("chats")) {
        name = text("title");
    } else if (table == QLatin1String("expenses")) {
        name = text("title");
        if (name.isEmpty())
            name = text("category");
        details << amountText(row->value(QStringLiteral("amount"))) << dayMonth(row->value(QStringLiteral("createdAt")));
    } else if (table == QLatin1String("payments")) {
        const QVariant when = !text("paidAt").isEmpty() ? row->value(QStringLiteral("paidAt"))
                            : !text("plannedAt").isEmpty() ? row->value(QStringLiteral("plannedAt"))
                                                            : row->value(QStringLiteral("createdAt"));
        details << amountText(row->value(QStringLiteral("amount"))) << dayMonth(when);
    } else if (table == QLatin1String("messages")) {
        name = text("content");
    } else if (table == QLatin1String("work_sessions")) {
        name = text("stageTitle");
        details << dayMonth(row->value(QStringLiteral("startedAt")));
    }
    details.removeAll(QString());
    if (name.isEmpty() && details.isEmpty())
        return recordName(table, id);
    QString label = kind;
    if (!name.isEmpty())
        label += QLatin1Char(' ') + quoted(name);
    if (!details.isEmpty())
        label += (name.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" — ")) + details.join(QStringLiteral(", "));
    return label;
}

QString lostEditsText(const QList<LostEdit> &edits)
{
    QStringList names, unreadable;
    for (const LostEdit &l : edits) {
        QStringList &into = l.unreadable ? unreadable : names;
        const QString name = l.label.isEmpty() ? recordName(l.table, l.id) : l.label;
        if (!into.contains(name))
            into.append(name);
    }
    constexpr int kNamed = 5;
    for (QStringList *list : {&names, &unreadable}) {
        if (list->size() > kNamed) {
            const qsizetype more = list->size() - kNamed;
            *list = list->mid(0, kNamed);
            list->append(QStringLiteral("и ещё ") + QString::number(more));
        }
    }
    const QString replaced = lostEditsLine(names);
    const QString kept = unreadableKeptLine(unreadable);
    if (replaced.isEmpty() || kept.isEmpty())
        return replaced + kept;
    return replaced + QLatin1Char(' ') + kept;
}

QString lostEditsLine(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return QStringLiteral("Изменено на другом устройстве: ") + names.join(QStringLiteral(", "))
           + QStringLiteral(". Ваша правка здесь заменена более новой версией.");
}

QString unreadableKeptLine(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return QStringLiteral("Версия с другого устройства здесь не читается: ") + names.join(QStringLiteral(", "))
           + QStringLiteral(". Сохранена ваша правка.");
}

} // namespace tarvolen::syncconflict
