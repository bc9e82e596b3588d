#pragma once

#include "team/teamload.h"
#include "team/ui/positionrows.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// What the team and contractors screens share: the five row lists read at
// every load (a data change, a team change), the figures over them, the
// payout with its undo, the member delete and the person card's inputs.
class TeamDataState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool canEditFinances READ canEditFinances NOTIFY changed)
    Q_PROPERTY(bool hasMembers READ hasMembers NOTIFY changed)
public:
    explicit TeamDataState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    bool canEditFinances() const;
    bool hasMembers() const { return !m_rows.members.isEmpty(); }

    Q_INVOKABLE void reload();
    QCoro::Task<void> load();
    // Pays the position's remainder (by its index in the last load's list).
    Q_INVOKABLE void payout(int positionIndex);
    Q_INVOKABLE void undoPayout(double expenseId);
    Q_INVOKABLE void deleteMember(double memberId);
    // {member, settlement, positions} for the person card; a negative id is a new person.
    Q_INVOKABLE QVariantMap personCardInputs(double memberId) const;

    // The members and slots of the last load (the other lists are read into the figures only).
    const TeamData &rows() const { return m_rows; }
    const TeamFigures &figures() const { return m_fig; }

Q_SIGNALS:
    void changed();
    void payoutRecorded(const QString &text, double expenseId);
    void memberDeleted();
    void notice(const QString &text);

protected:
    virtual void applied() {}
    // Shows the snapshot of the current data state, kept or read now when it
    // can be without waiting; for the constructors of the screens (applied()
    // is theirs by then).
    void takeCurrentSnapshot();
    void take(std::shared_ptr<const TeamSnapshot> snapshot);
    std::shared_ptr<const TeamSnapshot> m_snapshot;
    Row memberRow(qint64 id) const;
    QString positionRemainderText(const OpenPosition &p) const;
    bool m_loading = true;
    TeamData m_rows;
    TeamFigures m_fig;

private:
    QCoro::Task<void> runPayout(OpenPosition p);
};

// The team section: summary, staff and contractor groups, what is payable,
// this month's output, open slots, the archive and the member panel.
class TeamScreenState : public TeamDataState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(double selectedMemberId READ selectedMemberId NOTIFY changed)
    Q_PROPERTY(bool archiveOpen READ archiveOpen NOTIFY changed)
    Q_PROPERTY(bool inWorkOpen READ inWorkOpen NOTIFY changed)
    // The position rows, payable now and in work (the latter only while shown).
    Q_PROPERTY(tarvolen::PositionRowsModel *payableRows READ payableRows CONSTANT)
    Q_PROPERTY(tarvolen::PositionRowsModel *inWorkRows READ inWorkRows CONSTANT)
public:
    explicit TeamScreenState(QObject *parent = nullptr);
    PositionRowsModel *payableRows() { return &m_payableRows; }
    PositionRowsModel *inWorkRows() { return &m_inWorkRows; }
    QVariantMap view() const { return m_view; }
    QVariantMap detail() const { return m_detail; }
    double selectedMemberId() const { return m_selected ? double(*m_selected) : -1; }
    bool archiveOpen() const { return m_archiveOpen; }
    bool inWorkOpen() const { return m_inWorkOpen; }

    Q_INVOKABLE void tapMember(double id);
    Q_INVOKABLE void selectMember(double id);
    Q_INVOKABLE void toggleArchive();
    Q_INVOKABLE void toggleInWork();

protected:
    void applied() override;

private:
    void rebuild();
    QVariantMap memberCard(const Row &m) const;
    QVariantMap positionRow(const OpenPosition &p, int index, const QDateTime &now) const;
    static QByteArray positionRowKey(const OpenPosition &p, int index, const QDateTime &now);
    QVariantMap buildDetail() const;
    std::optional<qint64> m_selected;
    bool m_archiveOpen = false;
    bool m_inWorkOpen = false;
    QVariantMap m_view;
    QVariantMap m_detail;
    PositionRowsModel m_payableRows;
    PositionRowsModel m_inWorkRows;
};

// "Подрядчики": totals, payable positions, every active member's card with
// their steps, open slots and the archive.
class ContractorsScreenState : public TeamDataState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(bool archiveOpen READ archiveOpen NOTIFY changed)
    Q_PROPERTY(bool entrancePlayed READ entrancePlayed NOTIFY changed)
public:
    explicit ContractorsScreenState(QObject *parent = nullptr);
    QVariantMap view() const { return m_view; }
    bool archiveOpen() const { return m_archiveOpen; }
    bool entrancePlayed() const { return m_entrancePlayed; }
    Q_INVOKABLE void toggleArchive();
    // Columns and card width for the body's available width.
    Q_INVOKABLE QVariantMap columnsFor(double availableWidth) const;
    Q_INVOKABLE QVariantList overdueOf(double memberId) const;

protected:
    void applied() override;

private:
    void rebuild();
    QVariantMap memberCard(const Row &m) const;
    bool m_archiveOpen = false;
    bool m_entrancePlayed = false;
    bool m_entranceScheduled = false;
    QVariantMap m_view;
};

// Shared texts, tested on their own.
QString peopleWord(qint64 n);                 // "человек" / "человека"
QString debtorsTagText(qint64 n);             // "1 должнику", "11 должникам"
QString contractorsLineText(qint64 n);        // "по 2 подрядчикам"
QString waitingLineText(qint64 n, double sum); // "Ещё 3 заказа в работе на … — платить рано"
QString hoursText(qint64 seconds);            // "2.5 ч", "2 ч"

} // namespace tarvolen
