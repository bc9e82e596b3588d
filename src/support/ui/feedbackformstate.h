#pragma once

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// "Написать разработчику": one short text through submitFeedback.
class FeedbackFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit FeedbackFormState(QObject *parent = nullptr);
    bool sending() const { return m_sending; }
    QString error() const { return m_error; }

    // `wideWindow`: the thanks as a toast (from 900 px) or a floating snack bar.
    Q_INVOKABLE void send(const QString &text, bool wideWindow);
    QCoro::Task<void> sendFeedback(QString text, bool wideWindow);

Q_SIGNALS:
    void changed();
    // Sent: the form closes.
    void sent();

private:
    bool m_sending = false;
    QString m_error;
};

} // namespace tarvolen
