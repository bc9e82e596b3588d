#pragma once

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The danger zone of the profile hub: the typed confirmation, the copy saved
// first, and the wipe itself.
class DangerZoneState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString blockedText READ blockedText NOTIFY busyChanged)
    Q_PROPERTY(QString confirmWord READ confirmWord CONSTANT)
public:
    explicit DangerZoneState(QObject *parent = nullptr);
    ~DangerZoneState() override;

    static inline const QString kConfirmWord = QStringLiteral("СТЕРЕТЬ");
    QString confirmWord() const { return kConfirmWord; }
    bool busy() const { return m_busy; }
    // Non-empty in a team workspace: the wipe would reach every member.
    QString blockedText() const;

    Q_INVOKABLE static bool canWipe(const QString &typed);

    // Runs the wipe of the business data; `finished` carries the snack text.
    Q_INVOKABLE void wipe();
    QCoro::Task<QString> runWipe();

    // Saves a copy through the app's save dialog; `saveCopyFinished` reports
    // a copy written or a failure, never a cancel.
    Q_INVOKABLE void saveCopy();
    QCoro::Task<QString> runSaveCopy();

Q_SIGNALS:
    void busyChanged();
    void wipeFinished(const QString &snack);
    void saveCopyFinished(const QString &snack);

private:
    bool m_busy = false;
};

} // namespace tarvolen
