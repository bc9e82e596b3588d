#pragma once

#include "../common/testenv.h"
#include "data/dbcipher.h"
#include "data/sqliteconnection.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

namespace tarvolen::test {

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000");

// Orders and clients with recognisable titles, through the shared connection.
inline void addRows(Database &db, int orders, int clients, const QString &tag = QStringLiteral("заказ"))
{
    db.transaction([&](Database &txn) {
        for (int i = 0; i < orders; ++i)
            txn.insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                 {QStringLiteral("title"), QString(tag + QLatin1Char(' ') + QString::number(i))},
                                                 {QStringLiteral("body"), QStringLiteral("описание")},
                                                 {QStringLiteral("createdAt"), kCreated}});
        for (int i = 0; i < clients; ++i)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                                                   {QStringLiteral("createdAt"), kCreated}});
    });
}

inline int countRows(Database &db, const QString &table)
{
    return firstValue(db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table), QStringLiteral("n")).toInt();
}

// Whether the plain sqlite3 reader can read the file's schema.
inline bool sqliteCliReads(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    if (!p.waitForFinished(10000))
        return false;
    return p.exitCode() == 0 && p.readAllStandardError().isEmpty();
}

inline void setEncryptedWithKey(MemorySecureStore &store, const QString &key)
{
    store.values().insert(kDbEncryptedFlagName, QStringLiteral("1"));
    store.values().insert(kDbCipherKeyName, key);
}

// A secret store that survives the process, for the kill tests only: the
// child and the parent see the same flag and key. Never used by the product.
class FileSecureStore final : public SecureStore
{
public:
    explicit FileSecureStore(const QString &path) : m_path(path) {}
    QCoro::Task<SecureValue> read(const QString &key) override
    {
        const QJsonObject o = load();
        if (!o.contains(key))
            co_return SecureValue::absent();
        co_return SecureValue::ofValue(o.value(key).toString());
    }
    QCoro::Task<bool> write(const QString &key, const QString &value) override
    {
        QJsonObject o = load();
        o.insert(key, value);
        co_return save(o);
    }
    QCoro::Task<bool> remove(const QString &key) override
    {
        QJsonObject o = load();
        o.remove(key);
        co_return save(o);
    }
    QString backendName() const override { return QStringLiteral("test file"); }

private:
    QJsonObject load() const { return QJsonDocument::fromJson(fileBytes(m_path)).object(); }
    bool save(const QJsonObject &o) const
    {
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(o).toJson());
        return f.commit();
    }
    QString m_path;
};

} // namespace tarvolen::test
