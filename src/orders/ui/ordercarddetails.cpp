#include "ordercarddetails.h"

#include "ordercard.h"

#include "clients/clientstore.h"
#include "clients/search.h"
#include "team/teamservice.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "orders/orderalarmhook.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "orders/ui/ordercardpayments.h"
#include "personal/trash/trash.h"
#include "tax/taxregime.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"
#include "ui/palette.h"

#include <QPointer>

namespace tarvolen {

QString OrderCardDetails::editorTitle(const QString &column)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("title"), QStringLiteral("Название заказа")},
        {QStringLiteral("amount"), QStringLiteral("Сумма заказа")},
        {QStringLiteral("fee"), QStringLiteral("Наш гонорар")},
        {QStringLiteral("project"), QStringLiteral("Проект")},
        {QStringLiteral("orderDetails"), QStringLiteral("Детали заказа")},
        {QStringLiteral("taxPercent"), QStringLiteral("Налог с дохода, %")},
        {QStringLiteral("contactName"), QStringLiteral("Контактное лицо клиента")},
        {QStringLiteral("contact"), QStringLiteral("Телефон контакта")},
        {QStringLiteral("body"), QStringLiteral("Описание")},
    };
    return titles.value(column);
}

bool OrderCardDetails::isMultiLineColumn(const QString &column)
{
    return column == u"orderDetails" || column == u"body";
}

OrderCardDetails::OrderCardDetails(OrderCardState *card)
    : OrderCardSection(card)
{
}

QVariantList OrderCardDetails::rows() const
{
    QVariantList out;
    auto row = [&](const QString &label, const QString &value, const QString &action, const QString &extra = {}) {
        const bool missing = value.trimmed().isEmpty();
        const QString column = action.startsWith(u"edit:") ? action.mid(5) : QString();
        out.append(QVariantMap{{QStringLiteral("label"), label},
                               {QStringLiteral("value"), missing ? QStringLiteral("не задано") : value},
                               {QStringLiteral("missing"), missing},
                               {QStringLiteral("extra"), extra},
                               {QStringLiteral("action"), action},
                               {QStringLiteral("editorTitle"), editorTitle(column)},
                               {QStringLiteral("multiLine"), isMultiLineColumn(column)}});
    };
    auto text = [&](const char *col) { return order().value(QString::fromLatin1(col)).toString(); };
    row(QStringLiteral("Клиент"), text("clientName"), QStringLiteral("client"));
    row(QStringLiteral("Тип"), text("type"), QStringLiteral("type"));
    row(QStringLiteral("Категория"), text("category"), QStringLiteral("category"));
    row(QStringLiteral("Проект"), text("project"), QStringLiteral("edit:project"));
    row(QStringLiteral("Детали заказа"), text("orderDetails"), QStringLiteral("edit:orderDetails"));
    const QString tax = text("taxPercent").trimmed();
    if (!tax.isEmpty()) {
        row(QStringLiteral("Налог, %"), tax + QLatin1Char('%'), QStringLiteral("edit:taxPercent"));
    } else {
        const double rate = m_taxLoaded ? taxPercentForClient(m_taxSettings, m_clientIsCompany) : 0;
        if (rate > 0)
            row(QStringLiteral("Налог, %"), formatAmountPlain(rate) + QLatin1Char('%'), QStringLiteral("edit:taxPercent"),
                QStringLiteral("по схеме · ") + findTaxRegime(m_taxSettings.mode).shortName);
        else
            row(QStringLiteral("Налог, %"), QString(), QStringLiteral("edit:taxPercent"));
    }
    row(QStringLiteral("Источник"), text("source"), QStringLiteral("source"));
    const QString pr = text("priority");
    QVariantMap prRow{{QStringLiteral("label"), QStringLiteral("Приоритет")},
                      {QStringLiteral("value"), pr.isEmpty() ? QStringLiteral("обычный") : pr},
                      {QStringLiteral("missing"), false},
                      {QStringLiteral("tagColour"), priorityColor(pr)},
                      {QStringLiteral("action"), QStringLiteral("priority")}};
    out.append(prRow);
    row(QStringLiteral("Контактное лицо"), text("contactName"), QStringLiteral("edit:contactName"));
    row(QStringLiteral("Телефон"), text("contact"), QStringLiteral("edit:contact"));
    const QString body = text("body").trimmed();
    row(QStringLiteral("Описание"), body == text("title").trimmed() ? QString() : body, QStringLiteral("edit:body"));
    return out;
}

QCoro::Task<void> OrderCardDetails::loadClientTax()
{
    QPointer<OrderCardDetails> self(this);
    const TaxSettings settings = loadTaxSettings();
    bool ok = false;
    const qint64 cid = order().value(QStringLiteral("clientId")).toString().toLongLong(&ok);
    bool company = false;
    if (ok && cid >= 1) {
        const std::optional<Row> client = co_await getClient(cid);
        company = client && !client->value(QStringLiteral("company")).toString().trimmed().isEmpty();
    }
    if (!self)
        co_return;
    self->m_taxSettings = settings;
    self->m_clientIsCompany = company;
    self->m_taxLoaded = true;
    Q_EMIT self->card()->orderChanged();
}

bool OrderCardDetails::requiresFinanceRight(const QString &column)
{
    return column == u"fee" || column == u"amount" || column == u"taxPercent";
}

QCoro::Task<bool> OrderCardDetails::editOrderTextField(QString column, QString text)
{
    if (requiresFinanceRight(column) && !canEditFinances()) {
        financeOnly();
        co_return false;
    }
    const QString t = text.trimmed();
    // A text without any number would read as 0 and silently wipe the sum.
    if (requiresFinanceRight(column) && isUnreadableAmount(t)) {
        say(column == u"taxPercent" ? QStringLiteral("Не понял процент «") + t + QStringLiteral("». Впишите число, например 6")
                                    : QStringLiteral("Не понял сумму «") + t + QStringLiteral("». Впишите число, например 50 000"));
        co_return false;
    }
    if (!orderId())
        co_return false;
    co_await saveOrderField(column, t);
    co_return true;
}

QCoro::Task<bool> OrderCardDetails::changeOrderStatus(QString newStatus)
{
    QPointer<OrderCardDetails> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    co_await setOrderStatus(*id, newStatus);
    if (!self)
        co_return true;
    self->setColumn(QStringLiteral("status"), newStatus);
    notifyDataChanged(ChangedRows{{*id}});
    self->say(QStringLiteral("Статус: ") + newStatus);
    co_return true;
}

QVariantList OrderCardDetails::optionsFor(const QString &column) const
{
    QStringList opts;
    if (column == u"priority")
        opts = {QStringLiteral("высокий"), QStringLiteral("средний"), QStringLiteral("обычный")};
    else if (column == u"source")
        opts = {QStringLiteral("Avito"), QStringLiteral("Instagram"), QStringLiteral("Telegram"), QStringLiteral("Сарафан"),
                QStringLiteral("Сайт"), QStringLiteral("Реклама"), QStringLiteral("Повторный"), QStringLiteral("Другое")};
    else if (column == u"category")
        opts = {QStringLiteral("рабочее"), QStringLiteral("личное"), QStringLiteral("бытовое")};
    else if (column == u"type")
        opts = {QStringLiteral("задача"), QStringLiteral("заметка"), QStringLiteral("событие")};
    else if (column == u"status")
        opts = {status::kNew, status::kProgress, status::kReview, status::kDone, status::kCancelled};
    const QString current = order().value(column).toString();
    QVariantList out;
    for (const QString &o : opts) {
        QColor colour;
        if (column == u"priority")
            colour = priorityColor(o);
        else if (column == u"status")
            colour = statusColor(o);
        out.append(QVariantMap{{QStringLiteral("label"), o},
                               {QStringLiteral("current"), o == current},
                               {QStringLiteral("colour"), colour}});
    }
    return out;
}

QVariantMap OrderCardDetails::pickerFor(const QString &column) const
{
    static const QHash<QString, QString> titles{{QStringLiteral("priority"), QStringLiteral("Приоритет")},
                                                {QStringLiteral("source"), QStringLiteral("Источник")},
                                                {QStringLiteral("category"), QStringLiteral("Категория")},
                                                {QStringLiteral("type"), QStringLiteral("Тип записи")},
                                                {QStringLiteral("status"), QStringLiteral("Статус")}};
    // Only priority and status have colours of their own; the others get a plain dot.
    const bool coloured = column == u"priority" || column == u"status";
    return {{QStringLiteral("title"), titles.value(column)},
            {QStringLiteral("coloured"), coloured},
            {QStringLiteral("options"), optionsFor(column)}};
}

namespace {
const QString kTypeIsFixed = QStringLiteral("У заказа с клиентом тип всегда «задача». Тип переключается у внутренних записей без клиента.");
} // namespace

QVariantMap OrderCardDetails::openPicker(const QString &column)
{
    // An order with a client stays a task: the sheet would only offer a refusal.
    if (column == u"type" && card()->orderHasClient()) {
        say(kTypeIsFixed);
        return {};
    }
    return pickerFor(column);
}

QCoro::Task<bool> OrderCardDetails::pickOrderOption(QString column, QString choice)
{
    const QString current = order().value(column).toString();
    if (column == u"status")
        co_return co_await changeOrderStatus(choice);
    if (column == u"type") {
        if (card()->orderHasClient()) {
            say(kTypeIsFixed);
            co_return false;
        }
        if (choice == current)
            co_return false;
        co_await saveOrderField(column, choice);
        say(choice == kOrderType ? QStringLiteral("Теперь это задача: видна на доске «Работа».")
                                 : QStringLiteral("Теперь это ") + choice + QStringLiteral(": запись живёт в секторе «Личное»."));
        co_return true;
    }
    if (column == u"category") {
        if (choice == current)
            co_return false;
        co_await saveOrderField(column, choice);
        if (!card()->orderHasClient() && choice != u"рабочее")
            say(QStringLiteral("Категория «") + choice + QStringLiteral("»: запись видна в секторе «Личное»."));
        co_return true;
    }
    // Priority and source are written even when unchanged.
    co_await saveOrderField(column, choice);
    co_return true;
}

void OrderCardDetails::loadClientChoices()
{
    launch([](QPointer<OrderCardDetails> self) -> QCoro::Task<void> {
        if (!self || !self->orderId())
            co_return;
        const Rows clients = co_await listClients();
        if (!self)
            co_return;
        if (clients.isEmpty()) {
            self->say(QStringLiteral("Клиентов пока нет — заведите клиента в разделе «Клиенты»"));
            co_return;
        }
        bool ok = false;
        const qint64 current = self->order().value(QStringLiteral("clientId")).toString().toLongLong(&ok);
        QVariantList out;
        for (const Row &c : clients) {
            QVariantMap m = c;
            m.insert(QStringLiteral("recordId"), double(rowId(c)));
            m.insert(QStringLiteral("current"), ok && rowId(c) == current);
            out.append(m);
        }
        Q_EMIT self->card()->clientChoicesReady(out, ok && current > 0);
    }(this));
}

QCoro::Task<bool> OrderCardDetails::linkClient(qint64 clientId, QString name)
{
    QPointer<OrderCardDetails> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    const QVariant idValue = clientId < 1 ? QVariant() : QVariant(clientId);
    const QString nameValue = clientId < 1 ? QString(QLatin1String("")) : name;
    Row values;
    values.insert(QStringLiteral("clientId"), idValue);
    values.insert(QStringLiteral("clientName"), nameValue);
    co_await updateNote(*id, values);
    if (!self)
        co_return true;
    self->orderRow().insert(QStringLiteral("clientId"), idValue);
    self->orderRow().insert(QStringLiteral("clientName"), nameValue);
    Q_EMIT self->card()->orderChanged();
    co_await self->loadClientTax();
    notifyDataChanged(ChangedRows{{*id}});
    co_return true;
}

QCoro::Task<bool> OrderCardDetails::trashOrder()
{
    QPointer<OrderCardDetails> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    co_await trashNote(*id);
    const qint64 orderIdValue = *id;
    if (OrderAlarmHook::instance().trashed)
        co_await OrderAlarmHook::instance().trashed(orderIdValue);
    if (self)
        Q_EMIT self->card()->closeRequested();
    OverlayHost::instance().showUndoSnackBarVia(QStringLiteral("Заказ в Корзине, можно вернуть"), [orderIdValue] {
        [](qint64 i) -> QCoro::Task<void> {
            try {
                co_await restoreNote(i);
            } catch (...) {
            }
        }(orderIdValue);
    });
    co_return true;
}

void OrderCardDetails::openClient()
{
    launch([](QPointer<OrderCardDetails> self) -> QCoro::Task<void> {
        if (!self || !self->card()->hasClient())
            co_return;
        const qint64 cid = self->order().value(QStringLiteral("clientId")).toLongLong();
        const Rows clients = co_await listClients();
        if (!self)
            co_return;
        for (const Row &c : clients) {
            if (rowId(c) == cid) {
                Q_EMIT self->card()->openClientRequested(c);
                co_return;
            }
        }
        self->say(QStringLiteral("Клиент не найден"));
    }(this));
}

} // namespace tarvolen
