#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace tarvolen {

// Who wrote a message of the support thread: the user ("in") or the developer ("out").
enum class SupportDirection { inbound, outbound };

QString supportDirectionWire(SupportDirection d);
SupportDirection supportDirectionFromWire(const QVariant &value);

// One file of a message: an object of the bucket `support`.
struct SupportAttachment
{
    QString path;
    QString kind = QStringLiteral("file"); // "log", "image" or "file"
    QString name;
    qint64 size = 0;

    // A stored object: text where text is expected, "file" without a kind, a
    // size only when it is a number (truncated).
    static SupportAttachment fromJson(const QVariantMap &object);
    QJsonObject toJson() const;
    bool operator==(const SupportAttachment &) const = default;
};

struct SupportMessage
{
    SupportDirection direction = SupportDirection::inbound;
    QString body;
    QList<SupportAttachment> attachments;
    QDateTime createdAt; // local time
};

// A thread row that cannot be read (its id is not a number).
class SupportRowError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads one row of support_messages; `now` stands in for a missing or
// unparsable created_at. Throws SupportRowError for a row whose id is not a number.
SupportMessage supportMessageFromRow(const QVariantMap &row, const QDateTime &now);

} // namespace tarvolen
