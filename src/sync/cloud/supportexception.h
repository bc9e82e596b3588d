#pragma once

#include <QString>
#include <stdexcept>

namespace tarvolen {

// The error of every support operation and of requireCloudClient: one Russian
// sentence, shown to the user unchanged.
class SupportException : public std::runtime_error
{
public:
    explicit SupportException(const QString &message)
        : std::runtime_error(QString(QStringLiteral("SupportException: ") + message).toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }
    QString text() const { return QStringLiteral("SupportException: ") + m_message; }

private:
    QString m_message;
};

} // namespace tarvolen
