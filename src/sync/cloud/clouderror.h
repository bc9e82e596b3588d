#pragma once

#include <QString>
#include <stdexcept>

namespace tarvolen {

// A failed backend call. `code` is the backend's own (a SQLSTATE such as
// "42501", or an auth error code), `status` the HTTP status (0 without one).
// The text form never carries a token or a key.
class CloudError : public std::runtime_error
{
public:
    enum class Kind { Http, Network, Timeout, TooLarge, Redirect, BadReply, NoSession };

    CloudError(Kind kind, int status, const QString &code, const QString &message, const QString &details = {})
        : std::runtime_error(render(code, message, details).toStdString())
        , m_kind(kind)
        , m_status(status)
        , m_code(code)
        , m_message(message)
        , m_details(details)
    {
    }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    QString code() const { return m_code; }
    QString message() const { return m_message; }
    QString details() const { return m_details; }
    bool isTimeout() const { return m_kind == Kind::Timeout; }

private:
    static QString render(const QString &code, const QString &message, const QString &details)
    {
        QString out = code.isEmpty() ? message : code + QStringLiteral(": ") + message;
        if (!details.isEmpty())
            out += QStringLiteral(" (") + details + QLatin1Char(')');
        return out;
    }

    Kind m_kind;
    int m_status;
    QString m_code;
    QString m_message;
    QString m_details;
};

// Whether an error says that a column does not exist (an older backend
// schema): never for a time-out, else by the code 42703 or the words.
bool isMissingColumnError(const std::exception &error);

} // namespace tarvolen
