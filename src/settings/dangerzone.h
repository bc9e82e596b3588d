#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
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

    // Saves a copy through the save dialog the view opens on
    // `saveDialogRequested`; `finished` reports only a file actually written.
    Q_INVOKABLE void saveCopy();
    QCoro::Task<QString> runSaveCopy();
    // The view's answer: the chosen file, or an empty url when cancelled.
    Q_INVOKABLE void finishSaveDialog(const QUrl &chosen);
    Q_INVOKABLE static QUrl suggestedFolder();
    Q_INVOKABLE static QUrl suggestedTarget(const QString &name);

Q_SIGNALS:
    void busyChanged();
    void saveDialogRequested(const QString &suggestedName);
    void saveDialogFinished(const QString &path);
    void wipeFinished(const QString &snack);
    void saveCopyFinished(const QString &snack);

private:
    bool m_busy = false;
};

} // namespace tarvolen
