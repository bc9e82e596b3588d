#include "feedback.h"

#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "platform/errortext.h"
#include "platform/prefs.h"
#include "sync/cloud/cloudbackend.h"
#include "updates/apprelease.h"

namespace tarvolen {

QString feedbackVersionLine()
{
    return QStringLiteral("TARVOLEN ") + kAppVersion + QStringLiteral(" (") + QString::number(kAppBuild) + QStringLiteral(", ")
        + kPlatformKey + QLatin1Char(')');
}

QJsonObject feedbackParams(const QString &text, const QString &accountId)
{
    const QString account = accountId.trimmed();
    return QJsonObject{
        {QStringLiteral("account"), account.isEmpty() ? kFeedbackFallbackAccount : account},
        {QStringLiteral("body"), QString(text.trimmed() + QStringLiteral("\n· ") + feedbackVersionLine())},
    };
}

QCoro::Task<std::optional<QString>> submitFeedback(QString text)
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (!client)
        co_return QStringLiteral("Облако выключено — фидбэк отправить не выйдет.");
    if (text.trimmed().isEmpty())
        co_return QStringLiteral("Напиши хотя бы пару слов.");
    QString account;
    try {
        account = Prefs::instance().string(QStringLiteral("acc_id"));
    } catch (...) {
        account.clear();
    }
    QString failure;
    try {
        const QString function = QStringLiteral("submit_feedback");
        const QJsonObject params = feedbackParams(text, account);
        QCoro::Task<QVariant> call = client->rpc(function, params);
        co_await std::move(call);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure.isNull())
        co_return std::nullopt;
    logWarn(QStringLiteral("update"), QStringLiteral("фидбэк не ушёл: ") + failure);
    if (failure.contains(QLatin1String("rate limit")))
        co_return QStringLiteral("На сегодня лимит сообщений исчерпан. Продолжим завтра.");
    co_return QStringLiteral("Не получилось отправить: проверь сеть и попробуй ещё раз.");
}

} // namespace tarvolen
