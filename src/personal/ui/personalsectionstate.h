#pragma once

#include "personal/personalsnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

class PersonalItemEditorState;

// The personal section's state, one behaviour for both forms: the snapshot,
// the task list by due bucket with its filter and done list, the cards above
// it (today, energy and focus, rhythm, time by order) and the actions on
// items. QML lays out what the lists here hold.
class PersonalSectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PersonalScreenState or PersonalTabState")
    Q_PROPERTY(bool narrow READ narrow CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(bool doneExpanded READ doneExpanded NOTIFY changed)
    Q_PROPERTY(bool entrancePlayed READ entrancePlayed NOTIFY changed)
    Q_PROPERTY(int openTaskCount READ openTaskCount NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(bool showFilterChips READ showFilterChips NOTIFY changed)
    Q_PROPERTY(QVariantList filterChips READ filterChips NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QVariantList doneItems READ doneItems NOTIFY changed)
    Q_PROPERTY(bool categoryEmpty READ categoryEmpty NOTIFY changed)
    // Today card.
    Q_PROPERTY(QString todayDateText READ todayDateText NOTIFY changed)
    Q_PROPERTY(QVariantList todayRows READ todayRows NOTIFY changed)
    Q_PROPERTY(int todayCount READ todayCount NOTIFY changed)
    Q_PROPERTY(int todayOverdue READ todayOverdue NOTIFY changed)
    Q_PROPERTY(QString todaySummary READ todaySummary NOTIFY changed)
    Q_PROPERTY(QString todayMore READ todayMore NOTIFY changed)
    Q_PROPERTY(QString todayNearest READ todayNearest NOTIFY changed)
    // Energy and focus.
    Q_PROPERTY(int energyLevel READ energyLevel NOTIFY changed)
    Q_PROPERTY(bool energyEditing READ energyEditing NOTIFY changed)
    Q_PROPERTY(bool energyAsking READ energyAsking NOTIFY changed)
    Q_PROPERTY(QString energyTitle READ energyTitle NOTIFY changed)
    Q_PROPERTY(QString energyAdvice READ energyAdviceText NOTIFY changed)
    Q_PROPERTY(QString focusLine READ focusLine NOTIFY changed)
    // Rhythm and time by order.
    Q_PROPERTY(bool rhythmExpanded READ rhythmExpanded NOTIFY changed)
    Q_PROPERTY(QString rhythmFigure READ rhythmFigure NOTIFY changed)
    Q_PROPERTY(QVariantList rhythmDays READ rhythmDays NOTIFY changed)
    Q_PROPERTY(bool hasRhythmPeak READ hasRhythmPeak NOTIFY changed)
    Q_PROPERTY(QString rhythmOldestLabel READ rhythmOldestLabel NOTIFY changed)
    Q_PROPERTY(QString rhythmPeakLabel READ rhythmPeakLabel NOTIFY changed)
    Q_PROPERTY(QVariantList rhythmStats READ rhythmStats NOTIFY changed)
    Q_PROPERTY(bool hasWorkTime READ hasWorkTime NOTIFY changed)
    Q_PROPERTY(QString totalFigure READ totalFigure NOTIFY changed)
    Q_PROPERTY(QVariantList orderRows READ orderRows NOTIFY changed)
    Q_PROPERTY(QVariantMap advice READ advice NOTIFY changed)
public:
    explicit PersonalSectionState(bool narrow, QObject *parent = nullptr);

    bool narrow() const { return m_narrow; }
    bool loading() const { return m_loading; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &f);
    bool doneExpanded() const { return m_doneExpanded; }
    bool entrancePlayed() const { return m_entrancePlayed; }
    int openTaskCount() const;
    bool hasItems() const;
    bool showFilterChips() const { return !m_snapshot.openByCategory.isEmpty(); }
    QVariantList filterChips() const;
    QVariantList sections() const;
    QVariantList doneItems() const;
    bool categoryEmpty() const;

    QString todayDateText() const;
    QVariantList todayRows() const;
    int todayCount() const;
    int todayOverdue() const;
    QString todaySummary() const;
    QString todayMore() const;
    QString todayNearest() const;

    int energyLevel() const;
    bool energyEditing() const { return m_energyEditing; }
    bool energyAsking() const { return !m_narrow && (energyLevel() == 0 || m_energyEditing); }
    QString energyTitle() const;
    QString energyAdviceText() const;
    QString focusLine() const;

    bool rhythmExpanded() const { return m_rhythmExpanded; }
    QString rhythmFigure() const;
    QVariantList rhythmDays() const;
    qint64 peakDaySeconds() const;
    bool hasRhythmPeak() const { return peakDaySeconds() > 0; }
    QString rhythmOldestLabel() const;
    QString rhythmPeakLabel() const;
    QVariantList rhythmStats() const;
    bool hasWorkTime() const { return m_snapshot.totalSeconds > 0; }
    QString totalFigure() const;
    QVariantList orderRows() const;
    QVariantMap advice() const;

    const PersonalSnapshot &snapshot() const { return m_snapshot; }
    // Tests and the screenshot harness: show this snapshot as if loaded.
    void setSnapshot(PersonalSnapshot s);

    Q_INVOKABLE void reload();
    QCoro::Task<void> reloadNow();
    Q_INVOKABLE void toggleDoneExpanded();
    Q_INVOKABLE void toggleRhythmExpanded();
    Q_INVOKABLE void editEnergy();
    Q_INVOKABLE void setTodayEnergy(const QString &word);
    QCoro::Task<void> setTodayEnergyNow(QString word);
    Q_INVOKABLE void toggleDone(double id);
    QCoro::Task<void> togglePersonalTaskDone(qint64 id);
    Q_INVOKABLE void deleteItem(double id);
    QCoro::Task<void> deletePersonalItem(qint64 id);
    // The editor for an item (0: a new one with `prefill` as its title); the
    // sheet answers true (store), false (delete) or nothing.
    Q_INVOKABLE tarvolen::PersonalItemEditorState *openEditor(double id, const QString &prefill = {});
    Q_INVOKABLE void finishEditor(tarvolen::PersonalItemEditorState *editor, const QVariant &result);
    QCoro::Task<void> storeEditorResult(qint64 id, QString title, QString category, QString datetime, QVariant result);
    Q_INVOKABLE void startFocus();
    QCoro::Task<void> startFocusFromPersonal();
    // Desktop: two cards side by side from 900 px of content width.
    Q_INVOKABLE bool pairSideBySide(double width) const { return width >= 900; }
    Q_INVOKABLE int gridColumns(double width) const;
    Q_INVOKABLE double gridCardWidth(double width) const;

Q_SIGNALS:
    void changed();
    // The sheet asks QML to show this editor.
    void editorOpened(tarvolen::PersonalItemEditorState *editor);

private:
    const PersonalTask *findTask(qint64 id) const;
    QList<PersonalTask> filtered(LifeBucket b) const;
    QList<PersonalTask> todayList() const;
    QVariantMap taskMap(const PersonalTask &t) const;
    void showSnack(const QString &text, std::function<void()> undo);

    bool m_narrow = false;
    bool m_loading = true;
    QString m_filter = QStringLiteral("все");
    bool m_doneExpanded = false;
    bool m_entrancePlayed = false;
    bool m_energyEditing = false;
    bool m_rhythmExpanded = false;
    PersonalSnapshot m_snapshot;
};

class PersonalScreenState : public PersonalSectionState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonalScreenState(QObject *parent = nullptr) : PersonalSectionState(false, parent) {}
};

class PersonalTabState : public PersonalSectionState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonalTabState(QObject *parent = nullptr) : PersonalSectionState(true, parent) {}
};

} // namespace tarvolen
