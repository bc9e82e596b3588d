#pragma once

#include <QString>
#include <stdexcept>

namespace tarvolen {

// An error whose message is a short machine code ("no_session", "db_open_failed");
// screens map the code to their own Russian text. `detail` is for the log only.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &code, const QString &detail = {})
        : std::runtime_error(code.toStdString())
        , m_code(code)
        , m_detail(detail)
    {
    }

    QString code() const { return m_code; }
    QString detail() const { return m_detail; }
    // Code and detail together, as a log line shows them.
    QString text() const { return m_detail.isEmpty() ? m_code : m_code + QStringLiteral(": ") + m_detail; }

private:
    QString m_code;
    QString m_detail;
};

// The text of any exception as a log line shows it.
inline QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromUtf8(e.what());
}

} // namespace tarvolen
