#include "aboutstats.h"

#include "data/databaseservice.h"
#include "orders/orderstore.h"
#include "sync/cloud/cloudbackend.h"

#include <QFileInfo>
#include <QJsonObject>
#include <cmath>

namespace tarvolen {

QCoro::Task<LocalCounts> countLocalStats()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const auto count = [&db](const QString &sql, const QVariantList &args = {}) {
        return firstValue(db->rawQuery(sql, args), QStringLiteral("c")).toInt();
    };
    LocalCounts c;
    c.orders = count(QStringLiteral("SELECT COUNT(*) AS c FROM notes WHERE type = ? AND deletedAt IS NULL"), {kOrderType});
    c.clients = count(QStringLiteral("SELECT COUNT(*) AS c FROM clients WHERE deletedAt IS NULL"));
    c.messages = count(QStringLiteral("SELECT COUNT(*) AS c FROM chat_messages"));
    c.team = count(QStringLiteral("SELECT COUNT(*) AS c FROM team_members"));
    co_return c;
}

qint64 databaseFileSize()
{
    try {
        const QFileInfo f(DatabaseService::instance().databaseFilePath(DatabaseService::kFileName));
        return f.isFile() ? f.size() : 0;
    } catch (...) {
        return 0;
    }
}

QString formatDatabaseSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("—");
    if (bytes >= 1'048'576)
        return QString::number(double(bytes) / 1'048'576.0, 'f', 1) + QStringLiteral(" МБ");
    return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" КБ");
}

QString groupThousands(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double rounded = std::round(value);
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += digits.at(i);
    }
    return rounded < 0 ? QLatin1Char('-') + out : out;
}

QMap<QString, double> readPublicStats(const QVariant &answer)
{
    QMap<QString, double> out;
    if (answer.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap map = answer.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            out.insert(it.key(), it.value().toDouble());
            break;
        default:
            break;
        }
    }
    return out;
}

QCoro::Task<std::optional<QMap<QString, double>>> fetchPublicStats()
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    if (!cloud.isCloudEnabled() || !client)
        co_return std::nullopt;
    const QString function = QStringLiteral("public_stats");
    QCoro::Task<QVariant> call = client->rpc(function, QJsonObject(), true);
    const QVariant answer = co_await std::move(call);
    co_return readPublicStats(answer);
}

} // namespace tarvolen
