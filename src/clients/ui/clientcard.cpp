#include "clientcard.h"

#include "clients/clientstore.h"
#include "clients/completeness.h"
#include "clients/search.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "personal/trash/trash.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QPointer>
#include <climits>

namespace tarvolen {

QList<DossierFact> parseDossier(const QString &text)
{
    QList<DossierFact> out;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const int at = line.indexOf(QStringLiteral(" — "));
        if (at >= 1 && at <= 10)
            out.append({line.left(at).trimmed(), line.mid(at + 3).trimmed()});
        else
            out.append({QString(), line});
    }
    return out;
}

ClientCardPageState::ClientCardPageState(QObject *parent)
    : QObject(parent)
    , m_orders(new RowListModel(this))
{
    m_orders->setViewFunction([](const Row &o) {
        const double income = computeOrderIncome(o);
        const double transit = computeOrderTransit(o);
        QString due;
        QColor dueColour;
        const QVariant status = o.value(QStringLiteral("status"));
        // Only an order still in work has a deadline to count down; a cancelled one says so.
        if (isCancelledStatus(status)) {
            due = QStringLiteral("отменён");
            dueColour = QColor(0x8B, 0x93, 0xA1);
        } else if (isCompletedStatus(status)) {
        } else if (auto chip = dueChipFor(orderDeadline(o), INT_MAX)) {
            due = chip->text;
            dueColour = chip->colour;
        }
        return QVariantMap{{QStringLiteral("title"), o.value(QStringLiteral("title")).toString()},
                           {QStringLiteral("details"), o.value(QStringLiteral("orderDetails")).toString()},
                           {QStringLiteral("dueText"), due},
                           {QStringLiteral("dueColour"), dueColour},
                           {QStringLiteral("incomeText"), income > 0 ? formatMoney(income) : QString()},
                           {QStringLiteral("transitText"), transit > 0 ? QString(formatMoneySigned(transit) + QStringLiteral(" транзит")) : QString()}};
    });
}

void ClientCardPageState::setInitialClient(const QVariantMap &row)
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_client = row;
    Q_EMIT clientChanged();
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

QString ClientCardPageState::name() const
{
    const QVariant n = m_client.value(QStringLiteral("name"));
    return !n.isValid() || n.isNull() ? QStringLiteral("Клиент") : n.toString();
}

QString ClientCardPageState::code() const { return recordCode(QStringLiteral("CLI"), m_client); }

QString ClientCardPageState::missingText() const
{
    const QStringList m = missingClientFields(m_client);
    return m.isEmpty() ? QString() : QString(QStringLiteral("Не хватает: ") + m.join(QStringLiteral(", ")));
}

QVariantList ClientCardPageState::contacts() const
{
    QVariantList out;
    for (const char *col : {"phone", "email", "company", "notes"}) {
        const QString v = m_client.value(QString::fromLatin1(col)).toString();
        if (!v.isEmpty())
            out.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(col)}, {QStringLiteral("value"), v}});
    }
    return out;
}

QVariantList ClientCardPageState::dossier() const
{
    QVariantList out;
    for (const DossierFact &f : parseDossier(m_client.value(QStringLiteral("dossier")).toString()))
        out.append(QVariantMap{{QStringLiteral("date"), f.date}, {QStringLiteral("fact"), f.fact}});
    return out;
}

QString ClientCardPageState::dossierHint() const
{
    if (dossier().isEmpty())
        return QStringLiteral("Пока пусто. Скажите ассистенту «запомни про ") + name()
             + QStringLiteral("…» — как платит, тон общения, число правок, привычки. Наблюдения будут копиться здесь и помогут вести клиента.");
    return QStringLiteral("Скажите «запомни про ") + name() + QStringLiteral("…», чтобы добавить факт");
}

QVariantMap ClientCardPageState::money() const
{
    const ClientMoney &m = m_money;
    QString tag, tagKind;
    if (m.owed > 0) {
        tag = QStringLiteral("должен");
        tagKind = QStringLiteral("warning");
    } else if (m.income > 0) {
        tag = QStringLiteral("в расчёте");
        tagKind = QStringLiteral("success");
    }
    QString average;
    if (m.orderCount > 0) {
        average = QStringLiteral("Средний чек ") + formatMoney(m.income / m.orderCount);
        if (m.avgPayDelayDays > 0)
            average += QStringLiteral(" · платит за ") + QString::number(qRound(m.avgPayDelayDays)) + QStringLiteral(" дн");
    }
    return {{QStringLiteral("tag"), tag},
            {QStringLiteral("tagKind"), tagKind},
            {QStringLiteral("incomeText"), formatMoney(m.income)},
            {QStringLiteral("receivedText"), formatCompact(m.received)},
            {QStringLiteral("owedText"), formatCompact(m.owed)},
            {QStringLiteral("owedPositive"), m.owed > 0},
            {QStringLiteral("orderCount"), m.orderCount},
            // The count the clients list gives: cancelled orders are listed, not counted.
            {QStringLiteral("ordersHeader"), QString(QStringLiteral("ЗАКАЗЫ · ") + QString::number(m.orderCount))},
            {QStringLiteral("averageText"), average},
            {QStringLiteral("overdueText"), m.maxOverdueDays > 0 ? QString(QStringLiteral("просрочка ") + QString::number(m.maxOverdueDays) + QStringLiteral(" дн")) : QString()}};
}

void ClientCardPageState::reload()
{
    [](QPointer<ClientCardPageState> s) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->loadClientCard();
        } catch (const std::exception &e) {
            logError(QStringLiteral("clients"), QStringLiteral("client card load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> ClientCardPageState::loadClientCard()
{
    QPointer<ClientCardPageState> self(this);
    const qint64 id = rowId(m_client);
    Rows rows = co_await listClientNotes(id);
    PaymentsByOrder payments = co_await paymentsByOrder();
    if (!self)
        co_return;
    self->m_money = computeClientMoney(rows, payments);
    self->m_orders->apply(rows);
    Q_EMIT self->moneyChanged();
}

QCoro::Task<void> ClientCardPageState::refreshEditedClient()
{
    QPointer<ClientCardPageState> self(this);
    const std::optional<Row> row = co_await getClient(rowId(m_client));
    if (!self || !row)
        co_return;
    self->m_client = *row;
    Q_EMIT self->clientChanged();
}

QCoro::Task<void> ClientCardPageState::trashOrderWithUndo(qint64 orderId)
{
    QPointer<ClientCardPageState> self(this);
    QString title;
    for (int i = 0; i < m_orders->count(); ++i)
        if (rowId(m_orders->rowAt(i)) == orderId)
            title = m_orders->rowAt(i).value(QStringLiteral("title")).toString();
    co_await trashNote(orderId);
    if (!self)
        co_return;
    co_await self->loadClientCard();
    if (!self)
        co_return;
    QPointer<ClientCardPageState> s2 = self;
    OverlayHost::instance().showUndoSnackBarVia(QStringLiteral("Заказ «") + title + QStringLiteral("» удалён"), [s2, orderId] {
        [](QPointer<ClientCardPageState> s, qint64 i) -> QCoro::Task<void> {
            try {
                co_await restoreNote(i);
                if (s)
                    co_await s->loadClientCard();
            } catch (...) {
            }
        }(s2, orderId);
    });
}

QCoro::Task<void> ClientCardPageState::deleteClientFromCard()
{
    QPointer<ClientCardPageState> self(this);
    co_await trashClient(rowId(m_client));
    if (self)
        Q_EMIT self->closeRequested();
}

QString ClientCardPageState::deleteQuestion() const
{
    const QVariant n = m_client.value(QStringLiteral("name"));
    const QString nm = !n.isValid() || n.isNull() ? QStringLiteral("Клиент") : n.toString();
    return nm + QStringLiteral(" переедет в Корзину. Его можно вернуть оттуда в любой момент.");
}

void ClientCardPageState::refreshClient()
{
    [](QPointer<ClientCardPageState> s) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->refreshEditedClient();
        } catch (...) {
        }
    }(this);
}

void ClientCardPageState::trashOrder(double orderId)
{
    [](QPointer<ClientCardPageState> s, qint64 id) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->trashOrderWithUndo(id);
        } catch (...) {
        }
    }(this, qint64(orderId));
}

void ClientCardPageState::deleteClient()
{
    [](QPointer<ClientCardPageState> s) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->deleteClientFromCard();
        } catch (...) {
        }
    }(this);
}

// ---------------------------------------------------------------- editor

ClientEditorState::ClientEditorState(QObject *parent)
    : QObject(parent)
{
}

void ClientEditorState::setClient(const QVariantMap &row)
{
    m_client = row;
    m_name = row.value(QStringLiteral("name")).toString();
    m_phone = row.value(QStringLiteral("phone")).toString();
    m_email = row.value(QStringLiteral("email")).toString();
    m_company = row.value(QStringLiteral("company")).toString();
    m_notes = row.value(QStringLiteral("notes")).toString();
    Q_EMIT clientChanged();
}

void ClientEditorState::setTexts(const QString &name, const QString &phone, const QString &email,
                                 const QString &company, const QString &notes)
{
    m_name = name;
    m_phone = phone;
    m_email = email;
    m_company = company;
    m_notes = notes;
}

QCoro::Task<bool> ClientEditorState::saveClientEdits()
{
    QPointer<ClientEditorState> self(this);
    if (m_saving)
        co_return false;
    if (m_name.trimmed().isEmpty()) {
        Q_EMIT message(QStringLiteral("ФИО обязательно для заполнения"));
        OverlayHost::instance().showFloatingToast(QStringLiteral("ФИО обязательно для заполнения"), false);
        co_return false;
    }
    m_saving = true;
    Q_EMIT savingChanged();
    Row values;
    values.insert(QStringLiteral("name"), m_name.trimmed());
    values.insert(QStringLiteral("phone"), m_phone.trimmed());
    values.insert(QStringLiteral("email"), m_email.trimmed());
    values.insert(QStringLiteral("company"), m_company.trimmed());
    values.insert(QStringLiteral("notes"), m_notes.trimmed());
    bool ok = true;
    QString error;
    try {
        co_await updateClient(rowId(m_client), values);
    } catch (const std::exception &e) {
        ok = false;
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return ok;
    if (!ok) {
        logError(QStringLiteral("clients"), QStringLiteral("client save failed: ") + error);
        self->m_saving = false;
        Q_EMIT self->savingChanged();
        const QString msg = QStringLiteral("Не удалось сохранить клиента. Попробуйте ещё раз");
        Q_EMIT self->message(msg);
        OverlayHost::instance().showFloatingToast(msg, false);
        co_return false;
    }
    notifyDataChanged();
    Q_EMIT self->saved();
    co_return true;
}

void ClientEditorState::save()
{
    [](QPointer<ClientEditorState> s) -> QCoro::Task<void> {
        if (s)
            co_await s->saveClientEdits();
    }(this);
}

} // namespace tarvolen
