#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// What a card message shows: the kind of card and the texts its view takes.
// A payload that is no card of ours gives kind None and the message is drawn
// as its summary text.
struct PayloadCard
{
    enum Kind { None, Order, Client, Expense };
    Kind kind = None;
    QVariantMap fields;
    // The record a tap opens; none when the payload's id is not a JSON integer.
    std::optional<qint64> openId;

    QString kindName() const;
};

// A JSON value as text: strings as they are, numbers as written (5, not 5.0),
// booleans as true/false, null and absent as the empty text.
QString payloadText(const QJsonValue &value);

PayloadCard payloadCardFrom(const QJsonObject &payload);

// Decoded payloads by their text. It only saves decoding: above 300 entries it
// is emptied whole before the next one goes in.
class PayloadCardCache
{
public:
    static constexpr int kLimit = 300;
    // The decoded object, or none when the text is not a JSON object.
    std::optional<QJsonObject> decode(const QString &payload);
    PayloadCard card(const QString &payload);
    int size() const { return int(m_objects.size()); }
    void clear() { m_objects.clear(); }

private:
    QHash<QString, QJsonObject> m_objects;
};

} // namespace tarvolen
