#include "notificationids.h"

#include <openssl/evp.h>

#include <QStringEncoder>

#include <algorithm>
#include <stdexcept>


namespace tarvolen {

namespace {

constexpr quint32 kFnvBasis = 0x811C9DC5u;
constexpr quint32 kFnvPrime = 16777619u;

NotificationKey key(qint64 record, const char *kind, const QString &slot, int id)
{
    NotificationKey k;
    k.record = record;
    k.kind = QString::fromLatin1(kind);
    k.slot = slot;
    k.id = id;
    return k;
}

QString stepSlot(int slot) { return QStringLiteral("stage") + QString::number(slot); }

} // namespace

int notificationIdHash(qint64 recordId)
{
    quint32 hash = kFnvBasis;
    const QString text = QString::number(recordId);
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= kFnvPrime;
    }
    return int(hash & 0x7FFFFFFu);
}

int startAlarmId(qint64 id)
{
    if (id >= 0 && id < kSmallIdLimit)
        return int(id);
    return notificationIdHash(id) + 0x10000000;
}

int startDayBeforeId(qint64 id)
{
    if (id >= 0 && id < kSmallIdLimit)
        return int(id) + 500000;
    return notificationIdHash(id) + 0x20000000;
}

int startNagId(qint64 id, int nag) { return notificationIdHash(id) + (nag == 0 ? 0x70000000 : 0x78000000); }
int deadlineAlarmId(qint64 id) { return notificationIdHash(id) + 0x40000000; }
int deadlineDayBeforeId(qint64 id) { return notificationIdHash(id) + 0x50000000; }
int deadlineNagId(qint64 id, int nag) { return notificationIdHash(id) + (nag == 0 ? 0x60000000 : 0x68000000); }

int stageAlarmId(qint64 id, int slot)
{
    if (id >= 0 && id < kSmallIdLimit)
        return int(id) * 20 + slot + 1000000;
    return (notificationIdHash(id) & 0x1FFFFFF) * 20 + slot + 0x30000000;
}

int stageDayBeforeId(qint64 id, int slot) { return (notificationIdHash(id) & 0x3FFFFF) * 20 + slot + 0x08000000; }

NotificationKey startAlarmKey(qint64 id) { return key(id, "start", QStringLiteral("due"), startAlarmId(id)); }
NotificationKey startDayBeforeKey(qint64 id) { return key(id, "start", QStringLiteral("due-1d"), startDayBeforeId(id)); }
NotificationKey startNagKey(qint64 id, int nag)
{
    return key(id, "start", nag == 0 ? QStringLiteral("due-nag0") : QStringLiteral("due-nag1"), startNagId(id, nag));
}
NotificationKey deadlineAlarmKey(qint64 id) { return key(id, "deadline", QStringLiteral("ship"), deadlineAlarmId(id)); }
NotificationKey deadlineDayBeforeKey(qint64 id)
{
    return key(id, "deadline", QStringLiteral("ship-1d"), deadlineDayBeforeId(id));
}
NotificationKey deadlineNagKey(qint64 id, int nag)
{
    return key(id, "deadline", nag == 0 ? QStringLiteral("ship-nag0") : QStringLiteral("ship-nag1"),
               deadlineNagId(id, nag));
}
NotificationKey stageAlarmKey(qint64 id, int slot) { return key(id, "stage", stepSlot(slot), stageAlarmId(id, slot)); }
NotificationKey stageDayBeforeKey(qint64 id, int slot)
{
    return key(id, "stage", stepSlot(slot) + QStringLiteral("-1d"), stageDayBeforeId(id, slot));
}
NotificationKey leadNoticeKey() { return key(0, "lead", QString(), leadNoticeNotificationId); }

QList<NotificationKey> startAlarmKeys(qint64 id)
{
    return {startAlarmKey(id), startDayBeforeKey(id), startNagKey(id, 0), startNagKey(id, 1)};
}

QList<NotificationKey> deadlineAlarmKeys(qint64 id)
{
    return {deadlineAlarmKey(id), deadlineDayBeforeKey(id), deadlineNagKey(id, 0), deadlineNagKey(id, 1)};
}

QList<NotificationKey> stageAlarmKeys(qint64 id)
{
    QList<NotificationKey> out;
    out.reserve(2 * kStepSlots);
    for (int j = 0; j < kStepSlots; ++j) {
        out.append(stageAlarmKey(id, j));
        out.append(stageDayBeforeKey(id, j));
    }
    return out;
}

QList<NotificationKey> orderAlarmKeys(qint64 id) { return startAlarmKeys(id) + deadlineAlarmKeys(id) + stageAlarmKeys(id); }

AlarmFingerprint::AlarmFingerprint(const QDateTime &now)
    : m_ctx(EVP_MD_CTX_new())
{
    if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 unavailable");
    const QDate day = now.date();
    add(QString(QString::number(day.year()) + u'-' + QString::number(day.month()) + u'-'
                          + QString::number(day.day()))
                      .toUtf8());
}

AlarmFingerprint::~AlarmFingerprint() { EVP_MD_CTX_free(m_ctx); }

void AlarmFingerprint::add(QByteArrayView bytes) { EVP_DigestUpdate(m_ctx, bytes.data(), size_t(bytes.size())); }

void AlarmFingerprint::addRow(const Row &row)
{
    static const QString columns[] = {QStringLiteral("id"),       QStringLiteral("status"),
                                      QStringLiteral("title"),    QStringLiteral("datetime"),
                                      QStringLiteral("deadline"), QStringLiteral("location"),
                                      QStringLiteral("checklist")};
    static const QString null = QStringLiteral("null");
    // Each value encoded straight into one reused buffer: megabytes of checklists, no copies.
    qsizetype used = 0;
    const auto append = [&](QStringView text) {
        const qsizetype room = used + text.size() * 3 + 1;
        if (m_bytes.size() < room)
            m_bytes.resize(std::max(room, m_bytes.size() * 2));
        QStringEncoder utf8(QStringEncoder::Utf8);
        char *end = utf8.appendToBuffer(m_bytes.data() + used, text);
        used = end - m_bytes.data();
    };
    bool first = true;
    for (const QString &column : columns) {
        const char16_t separator = first ? u'|' : char16_t(0x0001);
        append(QStringView(&separator, 1));
        first = false;
        const auto it = row.constFind(column);
        if (it == row.constEnd() || it->isNull())
            append(null);
        else
            append(it->toString());
    }
    add(QByteArrayView(m_bytes.constData(), used));
}

QString AlarmFingerprint::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_ctx, digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QString alarmFingerprint(const Rows &rows, const QDateTime &now)
{
    AlarmFingerprint fingerprint(now);
    for (const Row &row : rows)
        fingerprint.addRow(row);
    return fingerprint.result();
}

} // namespace tarvolen
