#include "teamscreens.h"

#include "clients/search.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "orders/financeright.h"
#include "platform/clock.h"
#include "team/payouts.h"
#include "team/teamrows.h"
#include "team/teamservice.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolen {

namespace {
const QString kTeamScreensTag = QStringLiteral("team");

qint64 teamRowId(const Row &r) { return teamIntField(r.value(QStringLiteral("id"))); }
QString teamNameOr(const Row &m, const QString &fallback)
{
    const QString n = m.value(QStringLiteral("name")).toString();
    return n.isEmpty() ? fallback : n;
}
QString teamJoined(const QStringList &parts, const QString &sep) { return parts.join(sep); }
} // namespace

QString peopleWord(qint64 n)
{
    const qint64 m10 = n % 10, m100 = n % 100;
    return (m10 >= 2 && m10 <= 4 && !(m100 >= 12 && m100 <= 14)) ? QStringLiteral("человека") : QStringLiteral("человек");
}

static bool teamEndsInOne(qint64 n) { return n % 10 == 1 && n % 100 != 11; }

QString debtorsTagText(qint64 n) { return QString::number(n) + (teamEndsInOne(n) ? QStringLiteral(" должнику") : QStringLiteral(" должникам")); }

QString contractorsLineText(qint64 n)
{
    return QStringLiteral("по ") + QString::number(n) + (teamEndsInOne(n) ? QStringLiteral(" подрядчику") : QStringLiteral(" подрядчикам"));
}

QString waitingLineText(qint64 n, double sum)
{
    return QStringLiteral("Ещё ") + QString::number(n) + QStringLiteral(" ") +
           pluralFormRu(n, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов")) +
           QStringLiteral(" в работе на ") + formatMoney(sum) + QStringLiteral(" — платить рано");
}

QString hoursText(qint64 seconds)
{
    QString h = QString::number(double(seconds) / 3600.0, 'f', 1);
    if (h.endsWith(QStringLiteral(".0")))
        h.chop(2);
    return h + QStringLiteral(" ч");
}

// --- shared ---

TeamDataState::TeamDataState(QObject *parent)
    : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(&TeamService::instance(), &TeamService::changed, this, [this] { reload(); });
    // A screen that took the current snapshot when made has nothing to read.
    QTimer::singleShot(0, this, [this] {
        if (!m_snapshot || m_snapshot != currentTeamSnapshot())
            reload();
    });
}

void TeamDataState::takeCurrentSnapshot()
{
    // Read here when the connection is open: a screen made without its rows
    // is built twice, empty and then again with them.
    if (std::shared_ptr<const TeamSnapshot> s = teamSnapshotIfReadable())
        take(std::move(s));
}

void TeamDataState::take(std::shared_ptr<const TeamSnapshot> snapshot)
{
    m_snapshot = std::move(snapshot);
    m_rows = TeamData{};
    m_rows.members = m_snapshot->members;
    m_rows.assignments = m_snapshot->assignments;
    m_fig = m_snapshot->figures;
    m_loading = false;
    applied();
}

bool TeamDataState::canEditFinances() const { return TeamService::instance().canEditFinances(); }

void TeamDataState::reload() { runDetached(load(), kTeamScreensTag); }

QCoro::Task<void> TeamDataState::load()
{
    QPointer<TeamDataState> self(this);
    std::shared_ptr<const TeamSnapshot> snapshot = co_await loadTeamSnapshot();
    if (!self)
        co_return;
    take(std::move(snapshot));
    Q_EMIT changed();
}

Row TeamDataState::memberRow(qint64 id) const
{
    for (const Row &m : m_rows.members)
        if (teamRowId(m) == id)
            return m;
    return {};
}

QString TeamDataState::positionRemainderText(const OpenPosition &p) const { return formatMoney(p.remainder()); }

void TeamDataState::payout(int positionIndex)
{
    if (positionIndex < 0 || positionIndex >= m_fig.openPositions.size())
        return;
    runDetached(runPayout(m_fig.openPositions.at(positionIndex)), kTeamScreensTag);
}

QCoro::Task<void> TeamDataState::runPayout(OpenPosition p)
{
    QPointer<TeamDataState> self(this);
    const PayoutResult r = co_await recordMemberPayout(p.memberId, p.taskId, p.memberName);
    if (!self)
        co_return;
    if (r.status == PayoutResult::Forbidden) {
        Q_EMIT self->notice(QStringLiteral("Финансы правит только владелец базы"));
        co_return;
    }
    if (r.status != PayoutResult::Recorded)
        co_return;
    Q_EMIT self->payoutRecorded(QStringLiteral("Выплата ") + formatMoney(r.amount) + QStringLiteral(" записана из своего кармана"),
                                double(r.expenseId));
}

void TeamDataState::undoPayout(double expenseId)
{
    const qint64 id = qint64(expenseId);
    runDetached([id]() -> QCoro::Task<void> { co_await undoMemberPayout(id); }, kTeamScreensTag);
}

void TeamDataState::deleteMember(double memberId)
{
    QPointer<TeamDataState> self(this);
    runDetached(
        [self, memberId]() -> QCoro::Task<void> {
            const QString refused = co_await financeRefusalOf(deleteTeamMember(qint64(memberId)));
            if (!refused.isEmpty()) {
                OverlayHost::instance().showToast(refused);
                co_return;
            }
            if (!self)
                co_return;
            Q_EMIT self->memberDeleted();
            co_await self->load();
        },
        kTeamScreensTag);
}

QVariantMap TeamDataState::personCardInputs(double memberId) const
{
    QVariantMap out;
    if (memberId < 0)
        return out;
    const qint64 id = qint64(memberId);
    const Row m = memberRow(id);
    if (m.isEmpty())
        return out;
    out.insert(QStringLiteral("member"), m);
    if (const MemberSettlement *s = m_fig.settlements.find(id))
        out.insert(QStringLiteral("settlement"),
                   QVariantMap{{QStringLiteral("seconds"), double(s->seconds)}, {QStringLiteral("sessions"), s->sessions}});
    out.insert(QStringLiteral("positions"), memberPositionsForCard(id, m_rows.assignments, m_fig.ordersById));
    return out;
}

// --- team screen ---

TeamScreenState::TeamScreenState(QObject *parent)
    : TeamDataState(parent)
{
    // A revisit with nothing changed: the bindings are made once, with the figures.
    takeCurrentSnapshot();
}

void TeamScreenState::applied()
{
    if (m_selected && memberRow(*m_selected).isEmpty())
        m_selected.reset();
    if (!m_selected)
        m_selected = pickDefaultMember(m_rows.members, m_fig.settlements);
    rebuild();
}

void TeamScreenState::tapMember(double id)
{
    const qint64 i = qint64(id);
    if (m_selected && *m_selected == i)
        m_selected.reset();
    else
        m_selected = i;
    rebuild();
    Q_EMIT changed();
}

void TeamScreenState::selectMember(double id)
{
    m_selected = qint64(id);
    rebuild();
    Q_EMIT changed();
}

void TeamScreenState::toggleArchive()
{
    m_archiveOpen = !m_archiveOpen;
    Q_EMIT changed();
}

void TeamScreenState::toggleInWork()
{
    m_inWorkOpen = !m_inWorkOpen;
    rebuild();
    Q_EMIT changed();
}

QVariantMap TeamScreenState::memberCard(const Row &m) const
{
    const qint64 id = teamRowId(m);
    const MemberSettlement s = m_fig.settlements.value(id);
    const QString role = m.value(QStringLiteral("role")).toString();
    QString rate = memberRateText(m);
    if (rate.isEmpty())
        rate = QStringLiteral("ставка не задана");
    QStringList parts;
    const qint64 month = m_fig.monthOutput.value(id).seconds;
    if (month > 0)
        parts << formatDurationShort(month) + QStringLiteral(" в этом месяце");
    auto last = m_fig.lastPayoutAt.constFind(id);
    if (last != m_fig.lastPayoutAt.constEnd())
        parts << QStringLiteral("платили ") + formatDayMonth(last->date());
    else if (s.accrued > 0)
        parts << QStringLiteral("ещё не платили");
    const QString suffix = parts.isEmpty() ? QString() : QStringLiteral(" · ") + teamJoined(parts, QStringLiteral(" · "));
    QString kind, text, caption;
    const double debt = s.debt();
    if (s.accrued == 0 && s.paid == 0 && s.seconds == 0 && s.orders == 0) {
        kind = QStringLiteral("none");
        caption = QStringLiteral("нет назначений");
    } else if (debt > 0) {
        kind = QStringLiteral("debt");
        text = formatMoney(debt);
        caption = QStringLiteral("должны");
    } else if (debt == 0) {
        kind = QStringLiteral("closed");
        caption = QStringLiteral("закрыто");
    } else {
        kind = QStringLiteral("over");
        text = formatMoney(-debt);
        caption = QStringLiteral("переплата");
    }
    return QVariantMap{{QStringLiteral("id"), double(id)},
                       {QStringLiteral("name"), teamNameOr(m, QStringLiteral("Без имени"))},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("rest"), (role.isEmpty() ? QString() : QStringLiteral(" · ")) + rate + suffix},
                       {QStringLiteral("selected"), m_selected && *m_selected == id},
                       {QStringLiteral("moneyKind"), kind},
                       {QStringLiteral("moneyText"), text},
                       {QStringLiteral("moneyCaption"), caption}};
}

QByteArray TeamScreenState::positionRowKey(const OpenPosition &p, int index, const QDateTime &now)
{
    // What positionRow() shows, as bytes: equal keys make equal rows.
    QByteArray k;
    const auto put = [&k](auto v) { k.append(reinterpret_cast<const char *>(&v), sizeof v); };
    const auto text = [&](const QString &t) {
        put(t.size());
        k.append(reinterpret_cast<const char *>(t.utf16()), t.size() * qsizetype(sizeof(char16_t)));
    };
    put(index);
    put(p.memberId);
    put(p.remainder());
    put(p.paid > 0);
    put(p.orderClosed);
    put(p.deadline ? p.deadline->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    put(p.deadline && *p.deadline < now);
    text(p.memberName);
    text(p.orderTitle);
    return k;
}

QVariantMap TeamScreenState::positionRow(const OpenPosition &p, int index, const QDateTime &now) const
{
    QStringList parts;
    parts << (p.orderClosed ? QStringLiteral("заказ закрыт") : QStringLiteral("заказ в работе"));
    if (p.deadline) {
        const QString dm = formatDayMonth(p.deadline->date());
        if (p.orderClosed)
            parts << QStringLiteral("срок был ") + dm;
        else if (*p.deadline < now)
            parts << QStringLiteral("сдача была ") + dm;
        else
            parts << QStringLiteral("сдача ") + dm;
    }
    if (p.paid > 0)
        parts << QStringLiteral("часть выплачена");
    return QVariantMap{{QStringLiteral("index"), index},
                       {QStringLiteral("memberId"), double(p.memberId)},
                       {QStringLiteral("name"), p.memberName.isEmpty() ? QStringLiteral("Без имени") : p.memberName},
                       {QStringLiteral("title"), p.orderTitle},
                       {QStringLiteral("meta"), QStringLiteral(" · ") + teamJoined(parts, QStringLiteral(" · "))},
                       {QStringLiteral("amountText"), formatMoney(p.remainder())},
                       {QStringLiteral("payable"), p.orderClosed}};
}

void TeamScreenState::rebuild()
{
    QVariantMap v;
    const TeamPayoutTotals totals = sumTeamPayouts(m_fig.active, m_fig.settlements);
    double byClient = 0;
    for (const Row &m : m_fig.active)
        byClient += m_fig.settlements.value(teamRowId(m)).paidByClient;
    const double ownPocket = roundKopecks(totals.paid - byClient);
    const qint64 n = m_fig.active.size();
    const QString people = QString::number(n) + QStringLiteral(" ") + peopleWord(n);
    QVariantMap summary;
    summary.insert(QStringLiteral("owed"), totals.owed > 0);
    summary.insert(QStringLiteral("owedText"), formatMoney(totals.owed));
    summary.insert(QStringLiteral("line"), totals.owed > 0 ? QStringLiteral("должны людям по назначениям · ") + people + QStringLiteral(" в деле")
                                                           : people + QStringLiteral(" в деле, никому не должны"));
    summary.insert(QStringLiteral("figures"),
                   QVariantList{QVariantMap{{QStringLiteral("caption"), QStringLiteral("Начислено")}, {QStringLiteral("value"), formatCompact(totals.accrued)}},
                                QVariantMap{{QStringLiteral("caption"), QStringLiteral("Выплачено")}, {QStringLiteral("value"), formatCompact(totals.paid)}},
                                QVariantMap{{QStringLiteral("caption"), QStringLiteral("Из своего кармана")}, {QStringLiteral("value"), formatCompact(ownPocket)}}});
    v.insert(QStringLiteral("summary"), summary);
    v.insert(QStringLiteral("empty"), m_rows.members.isEmpty());

    QVariantList staff, contractors;
    for (const Row &m : m_fig.active)
        (isStaffMember(m) ? staff : contractors) << memberCard(m);
    v.insert(QStringLiteral("staff"), staff);
    v.insert(QStringLiteral("contractors"), contractors);

    // What is payable now and what waits for its order.
    // Each list keeps the positions' indices; a row's texts are made when the view shows it.
    QList<int> payable, inWork;
    QList<QByteArray> payableKeys, inWorkKeys;
    double payableSum = 0, inWorkSum = 0;
    int inWorkCount = 0;
    const QDateTime now = Clock::instance().now();
    int payableCount = 0;
    for (const OpenPosition &p : m_fig.openPositions)
        payableCount += p.orderClosed;
    // Rows in work are listed only while they are shown.
    const bool showInWork = payableCount == 0 || m_inWorkOpen;
    for (int i = 0; i < m_fig.openPositions.size(); ++i) {
        const OpenPosition &p = m_fig.openPositions.at(i);
        if (p.orderClosed) {
            payable << i;
            payableKeys << positionRowKey(p, i, now);
            payableSum += p.remainder();
        } else {
            ++inWorkCount;
            if (showInWork) {
                inWork << i;
                inWorkKeys << positionRowKey(p, i, now);
            }
            inWorkSum += p.remainder();
        }
    }
    payableSum = roundKopecks(payableSum);
    inWorkSum = roundKopecks(inWorkSum);
    QVariantMap pay;
    pay.insert(QStringLiteral("present"), !m_fig.openPositions.isEmpty());
    pay.insert(QStringLiteral("sumText"), payableSum > 0 ? formatMoney(payableSum) : QString());
    pay.insert(QStringLiteral("rightText"), payable.isEmpty() ? QStringLiteral("по сданным заказам чисто")
                                                              : QStringLiteral("по сданным заказам · ") + QString::number(payable.size()));
    pay.insert(QStringLiteral("payableCount"), payable.size());
    pay.insert(QStringLiteral("inWorkCount"), inWorkCount);
    pay.insert(QStringLiteral("inWorkLine"), QStringLiteral("ЕЩЁ В РАБОТЕ · ") + QString::number(inWorkCount) + QStringLiteral(" · ") +
                                                 formatMoney(inWorkSum));
    pay.insert(QStringLiteral("inWorkTappable"), !payable.isEmpty());
    v.insert(QStringLiteral("payable"), pay);
    // The makers read the figures of this rebuild: the next one sets the rows again.
    m_payableRows.setRows(std::move(payableKeys), [this, payable, now](int row) {
        return positionRow(m_fig.openPositions.at(payable.at(row)), payable.at(row), now);
    });
    m_inWorkRows.setRows(std::move(inWorkKeys), [this, inWork, now](int row) {
        return positionRow(m_fig.openPositions.at(inWork.at(row)), inWork.at(row), now);
    });

    // This month's output.
    QVariantList items;
    double totalHours = 0;
    for (const Row &m : m_fig.active) {
        const MemberMonthOutput o = m_fig.monthOutput.value(teamRowId(m));
        if (o.seconds <= 0)
            continue;
        const double hours = double(o.seconds) / 3600.0;
        totalHours += hours;
        const QString rate = memberRateText(m);
        items << QVariantMap{{QStringLiteral("label"), teamNameOr(m, QStringLiteral("Без имени"))},
                             {QStringLiteral("value"), hours},
                             {QStringLiteral("valueText"), formatDurationShort(o.seconds)},
                             {QStringLiteral("colour"), QColor(QStringLiteral("#7B6BFF"))},
                             {QStringLiteral("note"), pluralRu(o.sessions, QStringLiteral("смена"), QStringLiteral("смены"), QStringLiteral("смен")) +
                                                          (rate.isEmpty() ? QString() : QStringLiteral(" · ") + rate)}};
    }
    v.insert(QStringLiteral("output"), QVariantMap{{QStringLiteral("present"), !items.isEmpty()},
                                                   {QStringLiteral("totalText"), QStringLiteral("этот месяц · ") +
                                                                                     formatDurationShort(qint64(std::llround(totalHours * 3600)))},
                                                   {QStringLiteral("items"), items}});

    // Slots nobody fills.
    QVariantList open;
    for (const Row &a : m_rows.assignments) {
        if (teamIntField(a.value(QStringLiteral("memberId"))) != 0)
            continue;
        const QVariant role = a.value(QStringLiteral("role"));
        const qint64 task = teamIntField(a.value(QStringLiteral("taskId")));
        open << QVariantMap{{QStringLiteral("role"), role.isNull() ? QStringLiteral("Роль") : role.toString()},
                            {QStringLiteral("order"), m_fig.orderTitles.value(task, QStringLiteral("заказ"))}};
    }
    v.insert(QStringLiteral("unfilled"), open);

    const TeamPayoutTotals arch = sumTeamPayouts(m_fig.archived, m_fig.settlements);
    QVariantList archived;
    for (const Row &m : m_fig.archived)
        archived << memberCard(m);
    v.insert(QStringLiteral("archive"), QVariantMap{{QStringLiteral("count"), archived.size()},
                                                    {QStringLiteral("owedText"), arch.owed > 0 ? QStringLiteral("должен ") + formatMoney(arch.owed) : QString()},
                                                    {QStringLiteral("cards"), archived}});
    m_view = v;
    m_detail = buildDetail();
}

QVariantMap TeamScreenState::buildDetail() const
{
    if (!m_selected)
        return {};
    const Row m = memberRow(*m_selected);
    if (m.isEmpty())
        return {};
    const qint64 id = *m_selected;
    const MemberSettlement s = m_fig.settlements.value(id);
    QVariantMap d;
    d.insert(QStringLiteral("id"), double(id));
    d.insert(QStringLiteral("name"), teamNameOr(m, QStringLiteral("Без имени")));
    d.insert(QStringLiteral("code"), recordCode(QStringLiteral("TM"), m));
    d.insert(QStringLiteral("accruedText"), formatMoney(s.accrued));
    d.insert(QStringLiteral("paidText"), formatMoney(s.paid));
    d.insert(QStringLiteral("transitText"), s.paidByClient > 0 ? formatMoney(s.paidByClient) : QString());
    d.insert(QStringLiteral("ownText"), s.paidOwn() > 0 ? formatMoney(s.paidOwn()) : QString());
    const double debt = s.debt();
    d.insert(QStringLiteral("debtCaption"), debt >= 0 ? QStringLiteral("Долг") : QStringLiteral("Переплата"));
    d.insert(QStringLiteral("debtText"), formatMoney(std::fabs(debt)));
    d.insert(QStringLiteral("debtTone"), debt > 0 ? QStringLiteral("warn") : debt < 0 ? QStringLiteral("good") : QStringLiteral("plain"));
    d.insert(QStringLiteral("hoursText"), s.seconds > 0 ? hoursText(s.seconds) : QString());
    if (m_fig.steps.contains(id)) {
        const MemberStepSummary st = m_fig.steps.value(id);
        QStringList parts;
        if (st.open > 0)
            parts << QStringLiteral("в работе ") + QString::number(st.open);
        if (st.done > 0)
            parts << QStringLiteral("закрыто ") + QString::number(st.done);
        QVariantList overdue;
        for (const OverdueStep &o : st.overdue)
            overdue << QVariantMap{{QStringLiteral("title"), o.stepTitle + QStringLiteral(" — ") + o.orderTitle},
                                   {QStringLiteral("due"), QStringLiteral("до ") + formatDayMonth(o.due.date())},
                                   {QStringLiteral("orderId"), double(o.orderId)}};
        d.insert(QStringLiteral("steps"), QVariantMap{{QStringLiteral("line"), parts.join(QStringLiteral(" · "))},
                                                      {QStringLiteral("overdueText"), st.overdue.isEmpty() ? QString()
                                                                                                           : QStringLiteral("просрочено ") + QString::number(st.overdue.size())},
                                                      {QStringLiteral("overdue"), overdue}});
    }
    QHash<qint64, double> rests; // order → the first position's remainder
    for (const OpenPosition &p : m_fig.openPositions)
        if (p.memberId == id && !rests.contains(p.taskId))
            rests.insert(p.taskId, p.remainder());
    QVariantList slots;
    for (const Row &a : m_rows.assignments) {
        if (teamIntField(a.value(QStringLiteral("memberId"))) != id)
            continue;
        const qint64 task = teamIntField(a.value(QStringLiteral("taskId")));
        const double amount = teamAmountField(a.value(QStringLiteral("amount")));
        QString rest;
        const double r = rests.value(task, 0);
        if (r > 0)
            rest = QStringLiteral("ещё ") + formatMoney(r);
        slots << QVariantMap{{QStringLiteral("title"), m_fig.orderTitles.value(task, QStringLiteral("Заказ"))},
                             {QStringLiteral("role"), a.value(QStringLiteral("role")).toString()},
                             {QStringLiteral("amountText"), amount > 0 ? formatMoney(amount) : QStringLiteral("—")},
                             {QStringLiteral("restText"), rest}};
    }
    d.insert(QStringLiteral("slots"), slots);
    return d;
}

// --- contractors ---

ContractorsScreenState::ContractorsScreenState(QObject *parent)
    : TeamDataState(parent)
{
    takeCurrentSnapshot();
}

void ContractorsScreenState::applied()
{
    if (!m_entranceScheduled) {
        m_entranceScheduled = true;
        // The flag changes without a rebuild: the next one shows the cards in place.
        QTimer::singleShot(900, this, [this] { m_entrancePlayed = true; });
    }
    rebuild();
}

void ContractorsScreenState::toggleArchive()
{
    m_archiveOpen = !m_archiveOpen;
    Q_EMIT changed();
}

QVariantMap ContractorsScreenState::columnsFor(double availableWidth) const
{
    const double content = std::max(0.0, availableWidth - 32);
    const int cols = std::max(1, int(std::floor(content / 440)));
    const double card = cols == 1 ? content : (content - 12 * (cols - 1)) / cols;
    return QVariantMap{{QStringLiteral("content"), content}, {QStringLiteral("columns"), cols}, {QStringLiteral("cardWidth"), card}};
}

QVariantList ContractorsScreenState::overdueOf(double memberId) const
{
    QVariantList out;
    for (const OverdueStep &o : m_fig.steps.value(qint64(memberId)).overdue)
        out << QVariantMap{{QStringLiteral("title"), o.stepTitle},
                           {QStringLiteral("order"), o.orderTitle},
                           {QStringLiteral("due"), QStringLiteral("до ") + formatDayMonth(o.due.date())},
                           {QStringLiteral("orderId"), double(o.orderId)}};
    return out;
}

QVariantMap ContractorsScreenState::memberCard(const Row &m) const
{
    const qint64 id = teamRowId(m);
    const MemberSettlement s = m_fig.settlements.value(id);
    const QString name = m.value(QStringLiteral("name")).toString();
    const QString role = m.value(QStringLiteral("role")).toString().trimmed();
    const QString code = recordCode(QStringLiteral("TM"), m);
    QString moneyText, moneyCaption;
    if (s.debt() > 0) {
        moneyText = formatMoney(s.debt());
        moneyCaption = QStringLiteral("должен");
    } else if (s.accrued > 0) {
        moneyText = formatMoney(s.accrued);
        moneyCaption = QStringLiteral("начислено");
    }
    const MemberStepSummary st = m_fig.steps.value(id);
    const qint64 month = m_fig.monthOutput.value(id).seconds;
    QStringList parts;
    if (st.open > 0)
        parts << QStringLiteral("в работе ") + QString::number(st.open);
    if (st.done > 0)
        parts << QStringLiteral("закрыто ") + QString::number(st.done);
    if (month > 0)
        parts << formatDurationShort(month) + QStringLiteral(" в этом месяце");
    auto last = m_fig.lastPayoutAt.constFind(id);
    if (last != m_fig.lastPayoutAt.constEnd())
        parts << QStringLiteral("платили ") + formatDayMonth(last->date());
    const bool showWork = st.open > 0 || st.done > 0 || !st.overdue.isEmpty() || month > 0 || last != m_fig.lastPayoutAt.constEnd();
    return QVariantMap{{QStringLiteral("id"), double(id)},
                       {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Без имени") : name},
                       {QStringLiteral("initials"), name.isEmpty() ? QStringLiteral("?") : name},
                       {QStringLiteral("roleLine"), (role.isEmpty() ? QStringLiteral("Подрядчик") : role) + QStringLiteral("  ·  ") + code},
                       {QStringLiteral("moneyText"), moneyText},
                       {QStringLiteral("moneyCaption"), moneyCaption},
                       {QStringLiteral("showWork"), showWork},
                       {QStringLiteral("workLine"), parts.join(QStringLiteral("  ·  "))},
                       {QStringLiteral("overdueCount"), st.overdue.size()},
                       {QStringLiteral("overdueText"), QStringLiteral("просрочено ") + QString::number(st.overdue.size())},
                       {QStringLiteral("sheetName"), name.isEmpty() ? QStringLiteral("Подрядчик") : name},
                       {QStringLiteral("actionsTitle"), name.isEmpty() ? QStringLiteral("Участник") : name}};
}

void ContractorsScreenState::rebuild()
{
    QVariantMap v;
    const TeamPayoutTotals t = sumTeamPayouts(m_fig.active, m_fig.settlements);
    v.insert(QStringLiteral("totals"), QVariantMap{{QStringLiteral("accruedText"), formatMoney(t.accrued)},
                                                   {QStringLiteral("debtorsTag"), t.debtors > 0 ? debtorsTagText(t.debtors) : QString()},
                                                   {QStringLiteral("membersLine"), contractorsLineText(t.members)},
                                                   {QStringLiteral("paidText"), formatCompact(t.paid)},
                                                   {QStringLiteral("debtors"), t.debtors},
                                                   {QStringLiteral("owedText"), formatCompact(t.owed)},
                                                   {QStringLiteral("owedAmber"), t.owed > 0}});
    QVariantList closed;
    double closedSum = 0, waitingSum = 0;
    int waiting = 0;
    for (int i = 0; i < m_fig.openPositions.size(); ++i) {
        const OpenPosition &p = m_fig.openPositions.at(i);
        if (!p.orderClosed) {
            ++waiting;
            waitingSum += p.remainder();
            continue;
        }
        closedSum += p.remainder();
        closed << QVariantMap{{QStringLiteral("index"), i},
                              {QStringLiteral("taskId"), double(p.taskId)},
                              {QStringLiteral("name"), p.memberName.isEmpty() ? QStringLiteral("Без имени") : p.memberName},
                              {QStringLiteral("amountText"), formatMoney(p.remainder())},
                              {QStringLiteral("title"), p.orderTitle + (p.paid > 0 ? QStringLiteral(" · часть выплачена") : QString())}};
    }
    closedSum = roundKopecks(closedSum);
    v.insert(QStringLiteral("payable"), QVariantMap{{QStringLiteral("present"), !m_fig.openPositions.isEmpty()},
                                                    {QStringLiteral("badge"), closedSum > 0 ? formatCompact(closedSum) : QString()},
                                                    {QStringLiteral("rows"), closed},
                                                    {QStringLiteral("waitingLine"), waiting > 0 ? waitingLineText(waiting, roundKopecks(waitingSum)) : QString()}});
    QVariantList cards;
    for (const Row &m : m_fig.active)
        cards << memberCard(m);
    v.insert(QStringLiteral("activeCount"), cards.size());
    v.insert(QStringLiteral("cards"), cards);
    QVariantList open;
    for (const Row &a : m_rows.assignments) {
        if (teamIntField(a.value(QStringLiteral("memberId"))) != 0)
            continue;
        const QVariant role = a.value(QStringLiteral("role"));
        const qint64 task = teamIntField(a.value(QStringLiteral("taskId")));
        auto o = m_fig.ordersById.constFind(task);
        QString title = o == m_fig.ordersById.constEnd() ? QString() : o->value(QStringLiteral("title")).toString();
        open << QVariantMap{{QStringLiteral("role"), role.isNull() ? QStringLiteral("Роль") : role.toString()},
                            {QStringLiteral("order"), title.isEmpty() ? QStringLiteral("заказ") : title},
                            {QStringLiteral("taskId"), double(task)}};
    }
    v.insert(QStringLiteral("unfilled"), open);
    const TeamPayoutTotals arch = sumTeamPayouts(m_fig.archived, m_fig.settlements);
    QVariantList archived;
    for (const Row &m : m_fig.archived)
        archived << memberCard(m);
    v.insert(QStringLiteral("archive"), QVariantMap{{QStringLiteral("count"), archived.size()},
                                                    {QStringLiteral("owedText"), arch.owed > 0 ? QStringLiteral("должен ") + formatMoney(arch.owed) : QString()},
                                                    {QStringLiteral("cards"), archived}});
    m_view = v;
}

} // namespace tarvolen
