#pragma once

#include "data/database.h"
#include "platform/notifier.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

struct evp_md_ctx_st;

namespace tarvolen {

// The numbers each notification carries, computed from the record and the
// kind of alarm so that nothing has to remember what was handed out. They may
// collide between records; the queue goes by NotificationKey, which does not.

inline constexpr qint64 kSmallIdLimit = 100'000'000;
inline constexpr int kStepSlots = 20;

inline constexpr int dailyPlanNotificationId = 999000;
inline constexpr int nextUpNotificationId = 999001;
inline constexpr int testNotificationId = 999999;
inline constexpr int leadNoticeNotificationId = 0x0A710000;

// FNV-1a over the decimal text of the id, low 27 bits.
int notificationIdHash(qint64 recordId);

int startAlarmId(qint64 recordId);
int startDayBeforeId(qint64 recordId);
int startNagId(qint64 recordId, int nag); // nag 0, any other value nag 1
int deadlineAlarmId(qint64 recordId);
int deadlineDayBeforeId(qint64 recordId);
int deadlineNagId(qint64 recordId, int nag);
int stageAlarmId(qint64 recordId, int slot);
int stageDayBeforeId(qint64 recordId, int slot);

// The keys the planner queues under: kind "start" (slots due, due-1d,
// due-nag0, due-nag1), "deadline" (ship, ship-1d, ship-nag0, ship-nag1) and
// "stage" (stage<j>, stage<j>-1d), each with its number above as `id`.
NotificationKey startAlarmKey(qint64 recordId);
NotificationKey startDayBeforeKey(qint64 recordId);
NotificationKey startNagKey(qint64 recordId, int nag);
NotificationKey deadlineAlarmKey(qint64 recordId);
NotificationKey deadlineDayBeforeKey(qint64 recordId);
NotificationKey deadlineNagKey(qint64 recordId, int nag);
NotificationKey stageAlarmKey(qint64 recordId, int slot);
NotificationKey stageDayBeforeKey(qint64 recordId, int slot);
NotificationKey leadNoticeKey();

// The four start keys; the four deadline keys; the 40 step keys; all 48.
QList<NotificationKey> startAlarmKeys(qint64 recordId);
QList<NotificationKey> deadlineAlarmKeys(qint64 recordId);
QList<NotificationKey> stageAlarmKeys(qint64 recordId);
QList<NotificationKey> orderAlarmKeys(qint64 recordId);

// The SHA-1 (40 lower-case hex digits) of the local date of `now` and, per
// row in order, its id, status, title, datetime, deadline, location and checklist.
QString alarmFingerprint(const Rows &rows, const QDateTime &now);

// The same, fed a row at a time (a long list between turns of the event loop).
class AlarmFingerprint
{
public:
    explicit AlarmFingerprint(const QDateTime &now);
    void addRow(const Row &row);
    QString result();

    ~AlarmFingerprint();
    AlarmFingerprint(const AlarmFingerprint &) = delete;
    AlarmFingerprint &operator=(const AlarmFingerprint &) = delete;

private:
    void add(QByteArrayView bytes);
    ::evp_md_ctx_st *m_ctx = nullptr; // OpenSSL's SHA-1: several times Qt's own over megabytes of checklists
    QByteArray m_bytes;
};

} // namespace tarvolen
