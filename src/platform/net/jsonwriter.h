#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvolen {

// One JSON value as compact text (strings escaped as QJsonDocument does).
QString jsonValueText(const QVariant &value);
QString jsonStringText(const QString &text);

// A JSON object written in the order its members are added: QJsonObject
// sorts keys, and payloads, request bodies and stored stages keep theirs.
class JsonObjectWriter
{
public:
    JsonObjectWriter &add(const QString &key, const QString &value);
    JsonObjectWriter &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    JsonObjectWriter &add(const QString &key, qint64 value);
    JsonObjectWriter &add(const QString &key, int value) { return add(key, qint64(value)); }
    JsonObjectWriter &add(const QString &key, bool value);
    JsonObjectWriter &add(const QString &key, double value);
    JsonObjectWriter &addVariant(const QString &key, const QVariant &value);
    // `json` must already be one valid JSON value.
    JsonObjectWriter &addRaw(const QString &key, const QString &json);
    bool isEmpty() const { return m_members.isEmpty(); }
    QString toJson() const;

private:
    QStringList m_members;
};

// An array of already written JSON values.
QString jsonArrayText(const QStringList &values);

} // namespace tarvolen
