#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvolen {

inline const QString kFeedbackFallbackAccount = QStringLiteral("TRV-OWN-LOCAL-0000");

// "TARVOLEN 1.4.23 Beta (4107, linux)": the build line every feedback ends with.
QString feedbackVersionLine();
// The parameters of submit_feedback for this text (trimmed) and account id.
QJsonObject feedbackParams(const QString &text, const QString &accountId);

// Sends a short text to the developer's private feedback table. Nothing
// means it was sent; otherwise the Russian text to show under the field.
QCoro::Task<std::optional<QString>> submitFeedback(QString text);

} // namespace tarvolen
