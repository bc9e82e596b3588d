#include "datachange.h"

#include "databaseservice.h"
#include "diagnostics/log/logservice.h"
#include "querycache.h"

#include <QCoroTimer>
#include <utility>

namespace tarvolen {

DataVersion &DataVersion::instance()
{
    static DataVersion version;
    return version;
}

void announceChange(bool known, const ChangedRows &rows)
{
    auto &v = DataVersion::instance();
    ++v.m_value;
    Q_EMIT v.changedRows(v.m_value, known, rows);
    Q_EMIT v.changed(v.m_value);
}

void notifyDataChanged()
{
    QueryCache::instance().clear();
    announceChange(false, {});
}

void notifyDataChanged(const ChangedRows &rows)
{
    QueryCache::instance().clear();
    announceChange(true, rows);
}

void notifyDataWritten() { announceChange(false, {}); }

ChangePulse &ChangePulse::instance()
{
    static ChangePulse pulse;
    return pulse;
}

ChangePulse::ChangePulse()
{
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { pollChangeCount(); });
}

void ChangePulse::startChangePulse()
{
    m_timer.stop();
    m_timer.start();
}

void ChangePulse::stop() { m_timer.stop(); }

QCoro::Task<void> ChangePulse::pollChangeCount()
{
    if (m_busy)
        co_return;
    m_busy = true;
    try {
        auto db = co_await DatabaseService::instance().getDatabase();
        const Rows rows = db->rawQuery(QStringLiteral("SELECT total_changes() AS c"));
        // total_changes() counts this connection's writes only; data_version
        // moves when another connection or process (the demo-data tool, a
        // second window) commits. Either moving is a change.
        const Rows outside = db->rawQuery(QStringLiteral("PRAGMA data_version"));
        const qint64 others = firstValue(outside, QStringLiteral("data_version")).toLongLong();
        const qint64 c = firstValue(rows, QStringLiteral("c")).toLongLong() + others;
        if (m_lastCount >= 0) {
            if (c != m_lastCount) {
                m_pending = true;
                m_outsidePending = m_outsidePending || others != m_lastOutside;
            } else if (m_pending) {
                m_pending = false;
                // This connection's writes passed the caching wrapper, which
                // dropped what they touched; another writer's rows it never saw.
                if (std::exchange(m_outsidePending, false))
                    notifyDataChanged();
                else
                    notifyDataWritten();
            }
        }
        m_lastCount = c;
        m_lastOutside = others;
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("pulse"), QStringLiteral("счётчик изменений не прочитан: ") + errorText(e));
    }
    m_busy = false;
}

void ChangePulse::resetForTest()
{
    m_timer.stop();
    m_lastCount = -1;
    m_busy = false;
    m_pending = false;
    m_lastOutside = -1;
    m_outsidePending = false;
}

} // namespace tarvolen
