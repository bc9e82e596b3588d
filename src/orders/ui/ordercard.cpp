#include "ordercard.h"

#include "team/teamrows.h"
#include "team/teamservice.h"

#include "clients/clientstore.h"
#include "clients/search.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "money/moneyperiods.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/orderalarmhook.h"
#include "orders/steptime.h"
#include "orders/ui/orderfigures.h"
#include "personal/trash/trash.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "platform/urlopener.h"
#include "tax/taxregime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"
#include "ui/palette.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tarvolen {

namespace {

// A payment write names its order to the change signal when the payment is
// one of the card's own; any other announces an unknown change.
std::optional<ChangedRows> paymentChange(const std::optional<qint64> &orderId, const Rows &payments, qint64 paymentId)
{
    if (!orderId)
        return std::nullopt;
    for (const Row &p : payments)
        if (rowId(p) == paymentId)
            return ChangedRows{{*orderId}};
    return std::nullopt;
}

void announce(const std::optional<ChangedRows> &rows)
{
    if (rows)
        notifyDataChanged(*rows);
    else
        notifyDataChanged();
}

const QString kFinanceOnly = QStringLiteral("Финансы правит только владелец базы");
const QString kMapsHost = QStringLiteral("https://yandex.ru/maps/");

QString genitiveMonth(int m)
{
    static const QStringList names{QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
                                   QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
                                   QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
                                   QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    return names.value(m - 1);
}

} // namespace

QString dayMonthText(const QDate &d)
{
    QString s = QString::number(d.day()) + QLatin1Char(' ') + genitiveMonth(d.month());
    if (d.year() != Clock::instance().now().date().year())
        s += QLatin1Char(' ') + QString::number(d.year());
    return s;
}

namespace {

QString longDateText(const QDate &d)
{
    return QString::number(d.day()) + QLatin1Char(' ') + genitiveMonth(d.month()) + QLatin1Char(' ')
         + QString::number(d.year());
}

bool isDoneStatusText(const QVariant &status)
{
    const QString s = status.toString().toLower();
    return s.contains(u"заверш") || s.contains(u"выполн") || s.contains(u"готов");
}
bool isCancelledText(const QVariant &status) { return status.toString().toLower().contains(u"отмен"); }

// Finds the card's stage in the stored list: the same place when its text
// still matches there, else the first stage with that text.
int locateStage(const QList<QVariantMap> &stored, int index, const QString &text)
{
    if (index >= 0 && index < stored.size() && stored.at(index).value(QStringLiteral("text")).toString() == text)
        return index;
    for (int i = 0; i < stored.size(); ++i)
        if (stored.at(i).value(QStringLiteral("text")).toString() == text)
            return i;
    return -1;
}
} // namespace

// ---------------------------------------------------------------- stages

QString stageTitle(const QVariantMap &stage)
{
    const QString title = stage.value(QStringLiteral("title")).toString().trimmed();
    if (!title.isEmpty())
        return title;
    QString t = stage.value(QStringLiteral("text")).toString();
    t.remove(QStringLiteral("❗ "));
    const auto m = ChecklistStepText::dueSuffixPattern().match(t);
    if (m.hasMatch())
        return m.captured(1).trimmed();
    return t;
}

QString formatStageText(const QVariantMap &stage, const QString &deadline)
{
    const QString marker =
        stage.value(QStringLiteral("priority")).toString().contains(u"высок") ? QStringLiteral("❗ ") : QString();
    QString suffix;
    if (auto due = stepEventTime(stage, deadline))
        suffix = QStringLiteral(" — до ") + formatDayMonth(due->date());
    return marker + stageTitle(stage) + suffix;
}

// ---------------------------------------------------------------- payments

QString inferPaymentKind(double x, double budget, double income, const Rows &payments)
{
    const double paid = sumPaidPayments(payments);
    const double target = budget > 0 ? budget : income;
    if (x >= target - paid - 0.005 && !payments.isEmpty())
        return QStringLiteral("final");
    if (paid > 0)
        return QStringLiteral("payment");
    if (x < target - 0.005)
        return QStringLiteral("prepay");
    return QStringLiteral("payment");
}

QString paymentKindLabel(const QVariant &kind)
{
    const QString k = kind.toString();
    if (k == u"prepay")
        return QStringLiteral("Предоплата");
    if (k == u"milestone")
        return QStringLiteral("Этап");
    if (k == u"final")
        return QStringLiteral("Остаток");
    return QStringLiteral("Платёж");
}

bool isUnreadableAmount(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c.isDigit())
            return false;
    return true;
}

// ---------------------------------------------------------------- state

OrderCardState::OrderCardState(QObject *parent)
    : QObject(parent)
    , m_paymentRows(new RowListModel(this))
{
    // The money actions follow the team right, read again on every team change.
    m_canEditFinances = TeamService::instance().canEditFinances();
    connect(&TeamService::instance(), &TeamService::changed, this, [this] {
        const bool can = TeamService::instance().canEditFinances();
        if (can == m_canEditFinances)
            return;
        m_canEditFinances = can;
        Rows rows;
        for (int i = 0; i < m_paymentRows->count(); ++i)
            rows << m_paymentRows->rowAt(i);
        m_paymentRows->apply(rows);
        Q_EMIT orderChanged();
    });
    m_paymentRows->setViewFunction([this](const Row &p) {
        const double amount = paymentAmount(p);
        const QDateTime paid = rowDate(p, QStringLiteral("paidAt"));
        const QDateTime planned = rowDate(p, QStringLiteral("plannedAt"));
        const QString note = p.value(QStringLiteral("note")).toString();
        const QDate today = Clock::instance().now().date();
        const bool received = paid.isValid();
        const qint64 overdueDays = !received && planned.isValid() ? planned.date().daysTo(today) : 0;
        QString status;
        if (received)
            status = QStringLiteral("получен ") + dayMonthText(paid.date())
                   + (note.isEmpty() ? QString() : QString(QStringLiteral(" · ") + note));
        else if (planned.isValid() && overdueDays < 1)
            status = QStringLiteral("ждём к ") + dayMonthText(planned.date())
                   + (note.isEmpty() ? QString() : QString(QStringLiteral(" · ") + note));
        else if (planned.isValid())
            status = QStringLiteral("обещан к ") + dayMonthText(planned.date()) + QStringLiteral(" · просрочен ")
                   + QString::number(overdueDays) + QStringLiteral(" дн");
        else
            status = note;
        return QVariantMap{{QStringLiteral("kindLabel"), paymentKindLabel(p.value(QStringLiteral("kind")))},
                           {QStringLiteral("statusText"), status},
                           {QStringLiteral("received"), received},
                           {QStringLiteral("overdue"), overdueDays >= 1},
                           {QStringLiteral("amountText"), formatMoney(amount)},
                           {QStringLiteral("showReceivedPill"), !received && m_canEditFinances}};
    });
}

void OrderCardState::launch(QCoro::Task<void> &&task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            logError(QStringLiteral("order"), QStringLiteral("order card: ") + QString::fromUtf8(e.what()));
        }
    }(std::move(task));
}

void OrderCardState::setInitialOrder(const QVariantMap &row)
{
    // The copy is made once; the caller's map is never read again.
    if (m_initialised)
        return;
    m_initialised = true;
    m_order = row;
    const QString dt = m_order.value(QStringLiteral("datetime")).toString();
    const QDateTime start = parseIsoDateTime(dt);
    if (!dt.isEmpty() && start.isValid())
        m_startDate = start;
    for (const QString &part : m_order.value(QStringLiteral("links")).toString().split(QLatin1Char('\n'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            m_links << t;
    }
    const DecodedStages decoded = decodeChecklist(m_order.value(QStringLiteral("checklist")).toString());
    m_stages = decoded.stages;
    m_stagesUnreadable = decoded.unreadable;
    Q_EMIT orderChanged();
    Q_EMIT stagesChanged();
    Q_EMIT linksChanged();

    // Expenses belong to the money block, which is not on the card yet.
    m_loading = false;
    Q_EMIT loadingChanged();
    launch(loadOrderCardPayments());
    launch(loadOrderCardClientTax());
}

std::optional<qint64> OrderCardState::orderId() const
{
    const QVariant v = m_order.value(QStringLiteral("id"));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString OrderCardState::pageTitle() const
{
    const QVariant t = m_order.value(QStringLiteral("title"));
    return !t.isValid() || t.isNull() ? QStringLiteral("Задача") : t.toString();
}

QString OrderCardState::headerTitle() const { return orderTitleOrPlaceholder(m_order); }

QString OrderCardState::recordCodeText() const { return orderId() ? recordCode(QStringLiteral("ORD"), m_order) : QString(); }

bool OrderCardState::amountSet() const { return parseAmount(m_order.value(QStringLiteral("amount"))) > 0; }

QString OrderCardState::amountText() const
{
    const double a = parseAmount(m_order.value(QStringLiteral("amount")));
    return a > 0 ? formatMoney(a) : QStringLiteral("Указать сумму");
}

QVariantMap OrderCardState::feeLine() const
{
    const double amount = parseAmount(m_order.value(QStringLiteral("amount")));
    const double fee = parseAmount(m_order.value(QStringLiteral("fee")));
    if (amount <= 0 && fee <= 0)
        return {{QStringLiteral("kind"), QStringLiteral("none")}};
    if (fee > 0)
        return {{QStringLiteral("kind"), QStringLiteral("fee")},
                {QStringLiteral("feeText"), formatMoney(fee)},
                {QStringLiteral("transitText"), amount > fee ? formatMoney(amount - fee) : QString()}};
    return {{QStringLiteral("kind"), QStringLiteral("notice")},
            {QStringLiteral("text"), QStringLiteral("Гонорар не выделен — доходом считается вся сумма. Указать")}};
}

QString OrderCardState::statusText() const
{
    const QString s = m_order.value(QStringLiteral("status")).toString();
    return s.isEmpty() ? status::kNew : s;
}

QColor OrderCardState::statusColour() const { return statusColor(statusText()); }

bool OrderCardState::hasClient() const
{
    const QVariant v = m_order.value(QStringLiteral("clientId"));
    return v.isValid() && !v.isNull();
}

bool OrderCardState::orderHasClient() const
{
    bool ok = false;
    const qint64 id = m_order.value(QStringLiteral("clientId")).toString().toLongLong(&ok);
    return ok && id > 0;
}

QString OrderCardState::openClientText() const
{
    const QString name = m_order.value(QStringLiteral("clientName")).toString();
    return name.isEmpty() ? QStringLiteral("Открыть клиента") : QStringLiteral("Открыть клиента: ") + name;
}

QVariantList OrderCardState::details() const
{
    QVariantList out;
    auto row = [&](const QString &label, const QString &value, const QString &action, const QString &extra = {}) {
        const bool missing = value.trimmed().isEmpty();
        out.append(QVariantMap{{QStringLiteral("label"), label},
                               {QStringLiteral("value"), missing ? QStringLiteral("не задано") : value},
                               {QStringLiteral("missing"), missing},
                               {QStringLiteral("extra"), extra},
                               {QStringLiteral("action"), action}});
    };
    auto text = [&](const char *col) { return m_order.value(QString::fromLatin1(col)).toString(); };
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

QVariantList OrderCardState::stagesView() const
{
    const QString deadline = m_order.value(QStringLiteral("deadline")).toString();
    QVariantList out;
    for (const QVariantMap &s : m_stages) {
        const QString member = s.value(QStringLiteral("memberName")).toString().trimmed();
        // The app's fonts lack the "❗" glyph: the view draws the marker itself.
        QString text = s.value(QStringLiteral("text")).toString();
        const bool urgent = text.startsWith(QStringLiteral("❗ "));
        if (urgent)
            text = text.mid(QStringLiteral("❗ ").size());
        out.append(QVariantMap{{QStringLiteral("text"), s.value(QStringLiteral("text"))},
                               {QStringLiteral("shownText"), text},
                               {QStringLiteral("urgent"), urgent},
                               {QStringLiteral("done"), s.value(QStringLiteral("done")).toBool()},
                               {QStringLiteral("memberName"), member},
                               {QStringLiteral("hasMember"), !member.isEmpty()},
                               // The day the reschedule picker opens on: the stage's due day, else today.
                               {QStringLiteral("dueDay"), QDate(stepEventTime(s, deadline).value_or(Clock::instance().now()).date())}});
    }
    return out;
}

QVariantMap OrderCardState::dates() const
{
    QVariantMap d;
    d.insert(QStringLiteral("hasStart"), bool(m_startDate));
    d.insert(QStringLiteral("startText"), m_startDate ? longDateText(m_startDate->date()) : QStringLiteral("не задано"));
    d.insert(QStringLiteral("startTimeText"), m_startDate ? m_startDate->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"));
    const auto deadline = orderDeadline(m_order);
    d.insert(QStringLiteral("hasDeadline"), bool(deadline));
    d.insert(QStringLiteral("deadlineText"), deadline ? longDateText(deadline->date()) : QStringLiteral("не задана"));
    d.insert(QStringLiteral("deadlineDay"), deadline ? deadline->date() : Clock::instance().now().date().addDays(7));
    d.insert(QStringLiteral("startDay"), m_startDate ? m_startDate->date() : Clock::instance().now().date());
    // The time picker opens on the start's time, else on now.
    const QTime startClock = m_startDate ? m_startDate->time() : Clock::instance().now().time();
    d.insert(QStringLiteral("startHour"), startClock.hour());
    d.insert(QStringLiteral("startMinute"), startClock.minute());
    QString line;
    const double income = computeOrderIncome(m_order);
    if (income > 0 && m_startDate && deadline && *deadline > *m_startDate) {
        const int n = int(splitAcrossMonths(*m_startDate, *deadline, income).size());
        if (n > 1)
            line = QStringLiteral("Доход признаётся по ") + QString::number(n) + QStringLiteral(" мес · ≈ ")
                 + formatMoney(income / n) + QStringLiteral("/мес");
    }
    d.insert(QStringLiteral("incomeLine"), line);
    return d;
}

QString OrderCardState::emptyBlockText() const
{
    return QStringLiteral("Этот блок появится в следующей версии");
}

void OrderCardState::say(const QString &text)
{
    Q_EMIT snack(text);
    OverlayHost::instance().showFloatingToast(text, false);
}

void OrderCardState::financeOnly() { say(kFinanceOnly); }

void OrderCardState::setColumn(const QString &column, const QVariant &value)
{
    m_order.insert(column, value);
    Q_EMIT orderChanged();
}

// ---------------------------------------------------------------- loads

QCoro::Task<void> OrderCardState::loadOrderCardPayments()
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    Rows rows = co_await listOrderPayments(*id);
    if (!self)
        co_return;
    self->m_payments = rows;
    self->m_paymentRows->apply(rows);
    Q_EMIT self->paymentsChanged();
}

QCoro::Task<void> OrderCardState::loadOrderCardClientTax()
{
    QPointer<OrderCardState> self(this);
    const TaxSettings settings = loadTaxSettings();
    bool ok = false;
    const qint64 cid = m_order.value(QStringLiteral("clientId")).toString().toLongLong(&ok);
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
    Q_EMIT self->orderChanged();
}

QCoro::Task<void> OrderCardState::refreshOrderRow()
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    const std::optional<Row> row = co_await getOrder(*id);
    if (!self || !row)
        co_return;
    self->m_order = *row;
    Q_EMIT self->orderChanged();
}

// ---------------------------------------------------------------- field edits

bool OrderCardState::requiresFinanceRight(const QString &column) const
{
    return column == u"fee" || column == u"amount" || column == u"taxPercent";
}

QCoro::Task<void> OrderCardState::saveOrderField(QString column, QVariant value)
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    Row values;
    values.insert(column, value);
    co_await updateNote(*id, values);
    if (self)
        self->setColumn(column, value);
    notifyDataChanged(ChangedRows{{*id}});
}

QCoro::Task<bool> OrderCardState::editOrderTextField(QString column, QString text)
{
    if (requiresFinanceRight(column) && !m_canEditFinances) {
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

QCoro::Task<bool> OrderCardState::changeOrderStatus(QString newStatus)
{
    QPointer<OrderCardState> self(this);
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

QVariantList OrderCardState::optionsFor(const QString &column) const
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
    const QString current = m_order.value(column).toString();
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

QCoro::Task<bool> OrderCardState::pickOrderOption(QString column, QString choice)
{
    const QString current = m_order.value(column).toString();
    if (column == u"status")
        co_return co_await changeOrderStatus(choice);
    if (column == u"type") {
        if (orderHasClient()) {
            say(QStringLiteral("У заказа с клиентом тип всегда «задача». Тип переключается у внутренних записей без клиента."));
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
        if (!orderHasClient() && choice != u"рабочее")
            say(QStringLiteral("Категория «") + choice + QStringLiteral("»: запись видна в секторе «Личное»."));
        co_return true;
    }
    // Priority and source are written even when unchanged.
    co_await saveOrderField(column, choice);
    co_return true;
}

void OrderCardState::loadClientChoices()
{
    launch([](QPointer<OrderCardState> self) -> QCoro::Task<void> {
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
        const qint64 current = self->m_order.value(QStringLiteral("clientId")).toString().toLongLong(&ok);
        QVariantList out;
        for (const Row &c : clients) {
            QVariantMap m = c;
            m.insert(QStringLiteral("recordId"), double(rowId(c)));
            m.insert(QStringLiteral("current"), ok && rowId(c) == current);
            out.append(m);
        }
        Q_EMIT self->clientChoicesReady(out, ok && current > 0);
    }(this));
}

namespace {
// The roster as the picker shows it: every person (archived ones too) by name.
QVariantList memberChoices(const Rows &members)
{
    QVariantList out;
    for (const Row &m : members) {
        QVariantMap row = m;
        row.insert(QStringLiteral("recordId"), double(rowId(m)));
        row.insert(QStringLiteral("name"), m.value(QStringLiteral("name")).toString());
        row.insert(QStringLiteral("role"), m.value(QStringLiteral("role")).toString());
        out.append(row);
    }
    return out;
}
const char *const kNoMembersText = "Сначала добавьте участников в разделе Команда (меню вверху).";
} // namespace

void OrderCardState::loadMemberChoices(int stageIndex)
{
    launch([](QPointer<OrderCardState> self, int index) -> QCoro::Task<void> {
        if (!self || index < 0 || index >= self->m_stages.size())
            co_return;
        const Rows members = co_await listTeamMembers();
        if (!self || index >= self->m_stages.size())
            co_return;
        if (members.isEmpty()) {
            self->say(QString::fromUtf8(kNoMembersText));
            co_return;
        }
        const bool assigned = self->m_stages.at(index).value(QStringLiteral("memberId")).toLongLong() > 0;
        Q_EMIT self->memberChoicesReady(index, memberChoices(members), assigned);
    }(this, stageIndex));
}

void OrderCardState::loadTeamMemberChoices(bool allowClear)
{
    launch([](QPointer<OrderCardState> self, bool clear) -> QCoro::Task<void> {
        const Rows members = co_await listTeamMembers();
        if (!self)
            co_return;
        if (members.isEmpty()) {
            self->say(QString::fromUtf8(kNoMembersText));
            co_return;
        }
        Q_EMIT self->teamMemberChoicesReady(memberChoices(members), clear);
    }(this, allowClear));
}

QCoro::Task<bool> OrderCardState::linkClient(qint64 clientId, QString name)
{
    QPointer<OrderCardState> self(this);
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
    self->m_order.insert(QStringLiteral("clientId"), idValue);
    self->m_order.insert(QStringLiteral("clientName"), nameValue);
    Q_EMIT self->orderChanged();
    co_await self->loadOrderCardClientTax();
    notifyDataChanged(ChangedRows{{*id}});
    co_return true;
}

QCoro::Task<bool> OrderCardState::trashOrder()
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    co_await trashNote(*id);
    const qint64 orderIdValue = *id;
    if (OrderAlarmHook::instance().trashed)
        co_await OrderAlarmHook::instance().trashed(orderIdValue);
    if (self)
        Q_EMIT self->closeRequested();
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

void OrderCardState::openClient()
{
    launch([](QPointer<OrderCardState> self) -> QCoro::Task<void> {
        if (!self || !self->hasClient())
            co_return;
        const qint64 cid = self->m_order.value(QStringLiteral("clientId")).toLongLong();
        const Rows clients = co_await listClients();
        if (!self)
            co_return;
        for (const Row &c : clients) {
            if (rowId(c) == cid) {
                Q_EMIT self->openClientRequested(c);
                co_return;
            }
        }
        self->say(QStringLiteral("Клиент не найден"));
    }(this));
}

// ---------------------------------------------------------------- stages

QCoro::Task<bool> OrderCardState::writeStages(std::function<bool(QList<QVariantMap> &)> change)
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id) {
        // Shown on the card, stored nowhere.
        change(m_stages);
        Q_EMIT stagesChanged();
        co_return false;
    }
    if (m_stagesUnreadable) {
        say(QStringLiteral("Чек-лист сохранён в виде, который карточка не читает, — правка закрыта, чтобы его не потерять"));
        co_return false;
    }
    // Apply the change to what is stored now: the assistant or another
    // screen may have written the list since the card opened.
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows stored = db->query(QStringLiteral("notes"), {QStringLiteral("checklist")}, QStringLiteral("id = ?"), {*id});
    const DecodedStages current = decodeChecklist(stored.value(0).value(QStringLiteral("checklist")).toString());
    if (!self)
        co_return false;
    if (current.unreadable) {
        self->m_stages.clear();
        self->m_stagesUnreadable = true;
        Q_EMIT self->stagesChanged();
        self->say(QStringLiteral("Чек-лист сохранён в виде, который карточка не читает, — правка закрыта, чтобы его не потерять"));
        co_return false;
    }
    QList<QVariantMap> next = current.stages;
    const bool applied = change(next);
    if (!applied) {
        self->m_stages = current.stages;
        Q_EMIT self->stagesChanged();
        co_return false;
    }
    const QString json = encodeChecklist(next);
    Row values;
    values.insert(QStringLiteral("checklist"), json);
    co_await updateNote(*id, values);
    if (self) {
        self->m_stages = next;
        self->m_order.insert(QStringLiteral("checklist"), json);
        Q_EMIT self->stagesChanged();
    }
    if (OrderAlarmHook::instance().stepsChanged) {
        const QString title = self ? self->m_order.value(QStringLiteral("title")).toString() : QString();
        const QString deadline = self ? self->m_order.value(QStringLiteral("deadline")).toString() : QString();
        co_await OrderAlarmHook::instance().stepsChanged(*id, title, deadline, next);
    }
    co_return true;
}

QCoro::Task<bool> OrderCardState::addStage(QString text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        co_return false;
    std::function<bool(QList<QVariantMap> &)> change = [t](QList<QVariantMap> &list) {
        list.append(QVariantMap{{QStringLiteral("text"), t}, {QStringLiteral("done"), false}});
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardState::toggleStageDone(int index)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    const bool done = !m_stages.at(index).value(QStringLiteral("done")).toBool();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        list[at].insert(QStringLiteral("done"), done);
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardState::removeStage(int index)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        list.removeAt(at);
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardState::rescheduleStage(int index, QDate day)
{
    if (index < 0 || index >= m_stages.size() || !day.isValid())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    const QString deadline = m_order.value(QStringLiteral("deadline")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        QVariantMap &s = list[at];
        s.insert(QStringLiteral("title"), stageTitle(s));
        s.insert(QStringLiteral("datetime"), toIsoLocal(QDateTime(day, QTime(10, 0))));
        s.insert(QStringLiteral("offsetDays"), QVariant::fromValue(nullptr));
        s.insert(QStringLiteral("text"), formatStageText(s, deadline));
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

QCoro::Task<bool> OrderCardState::assignStageMember(int index, qint64 memberId, QString name)
{
    if (index < 0 || index >= m_stages.size())
        co_return false;
    const QString text = m_stages.at(index).value(QStringLiteral("text")).toString();
    std::function<bool(QList<QVariantMap> &)> change = [=](QList<QVariantMap> &list) {
        const int at = locateStage(list, index, text);
        if (at < 0)
            return false;
        if (memberId > 0) {
            list[at].insert(QStringLiteral("memberId"), memberId);
            list[at].insert(QStringLiteral("memberName"), name);
        } else {
            list[at].remove(QStringLiteral("memberId"));
            list[at].remove(QStringLiteral("memberName"));
        }
        return true;
    };
    const bool written = co_await writeStages(std::move(change));
    co_return written;
}

// ---------------------------------------------------------------- dates, location, links

QCoro::Task<void> OrderCardState::pickStartDate(QDate day)
{
    const QTime time = m_startDate ? m_startDate->time() : QTime(12, 0);
    m_startDate = QDateTime(day, QTime(time.hour(), time.minute()));
    Q_EMIT orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardState::pickStartTime(int hour, int minute)
{
    const QDate day = m_startDate ? m_startDate->date() : Clock::instance().now().date();
    m_startDate = QDateTime(day, QTime(hour, minute));
    Q_EMIT orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardState::clearStartDate()
{
    m_startDate.reset();
    Q_EMIT orderChanged();
    co_await saveOrderStartDate();
}

QCoro::Task<void> OrderCardState::saveOrderStartDate()
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id) {
        say(QStringLiteral("У задачи нет id, срок не сохранить"));
        co_return;
    }
    const std::optional<QDateTime> picked = m_startDate;
    const QString text = picked ? toIsoLocal(*picked) : QString(QLatin1String(""));
    const QString title = m_order.value(QStringLiteral("title")).toString();
    const QString location = m_order.value(QStringLiteral("location")).toString();
    co_await saveOrderField(QStringLiteral("datetime"), text);
    bool alarmSet = false;
    if (OrderAlarmHook::instance().startSaved)
        alarmSet = co_await OrderAlarmHook::instance().startSaved(*id, title, text, location);
    if (!self)
        co_return;
    if (!picked)
        self->say(QStringLiteral("Дата начала очищена"));
    else if (*picked < Clock::instance().now())
        self->say(QStringLiteral("Дата начала сохранена — доход признаётся с неё"));
    else if (alarmSet)
        self->say(QStringLiteral("Дата начала сохранена, напоминание поставлено"));
    else
        self->say(QStringLiteral("Дата начала сохранена")); // alarms off: promise none
}

QCoro::Task<void> OrderCardState::saveOrderDeadline(QString iso)
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return;
    co_await saveOrderField(QStringLiteral("deadline"), iso);
    if (!self || !OrderAlarmHook::instance().deadlineSaved)
        co_return;
    const QString title = m_order.value(QStringLiteral("title")).toString();
    co_await OrderAlarmHook::instance().deadlineSaved(*id, title, iso, m_stages);
}

QCoro::Task<bool> OrderCardState::saveOrderLocation(QString text)
{
    QPointer<OrderCardState> self(this);
    const auto id = orderId();
    if (!id)
        co_return false;
    const QString t = text.trimmed();
    Row values;
    values.insert(QStringLiteral("location"), t);
    co_await updateNote(*id, values);
    if (!self)
        co_return true;
    self->setColumn(QStringLiteral("location"), t);
    self->say(QStringLiteral("Локация сохранена"));
    co_return true;
}

bool OrderCardState::openOnMap(const QString &fieldText)
{
    const QString place = fieldText.trimmed();
    if (place.isEmpty())
        return false;
    QUrl url(kMapsHost);
    url.setQuery(QStringLiteral("text=") + QString::fromUtf8(QUrl::toPercentEncoding(place)));
    return UrlOpener::instance().open(url);
}

bool OrderCardState::routeFromHome(const QString &fieldText)
{
    const QString place = fieldText.trimmed();
    if (place.isEmpty())
        return false;
    const QString home = Prefs::instance().string(QStringLiteral("address")).trimmed();
    if (home.isEmpty()) {
        say(QStringLiteral("Адрес дома не задан. Впиши его в Профиль, поле Адрес регистрации."));
        return openOnMap(place);
    }
    QUrl url(kMapsHost);
    url.setQuery(QStringLiteral("rtext=") + QString::fromUtf8(QUrl::toPercentEncoding(home)) + QStringLiteral("~")
                     + QString::fromUtf8(QUrl::toPercentEncoding(place)) + QStringLiteral("&rtt=auto"),
                 QUrl::StrictMode);
    return UrlOpener::instance().open(url);
}

namespace {
QStringList splitOrderLinks(const QVariant &stored)
{
    QStringList out;
    for (const QString &part : stored.toString().split(QLatin1Char('\n'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Applies one change to the order's links as stored now, in one transaction,
// so a link added elsewhere since the card opened is kept. Answers the
// stored list, or none when the order is gone.
QCoro::Task<std::optional<QStringList>> changeOrderLinks(qint64 id, std::function<void(QStringList &)> change)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    std::optional<QStringList> result;
    db->transaction([&](Database &txn) {
        const std::optional<Row> order = getOrder(txn, id);
        if (!order)
            return;
        QStringList links = splitOrderLinks(order->value(QStringLiteral("links")));
        change(links);
        Row values;
        values.insert(QStringLiteral("links"), links.join(QLatin1Char('\n')));
        updateNote(txn, id, values);
        result = links;
    });
    co_return result;
}
} // namespace

QCoro::Task<bool> OrderCardState::addOrderLink(QString link)
{
    QPointer<OrderCardState> self(this);
    const QString t = link.trimmed();
    if (t.isEmpty())
        co_return false;
    m_links.append(t);
    Q_EMIT linksChanged();
    const auto id = orderId();
    if (!id)
        co_return false;
    const std::function<void(QStringList &)> append = [t](QStringList &links) { links.append(t); };
    QCoro::Task<std::optional<QStringList>> writing = changeOrderLinks(*id, append);
    const std::optional<QStringList> stored = co_await std::move(writing);
    if (self && stored)
        self->setStoredLinks(*stored);
    co_return stored.has_value();
}

QCoro::Task<void> OrderCardState::removeOrderLink(int index)
{
    QPointer<OrderCardState> self(this);
    if (index < 0 || index >= m_links.size())
        co_return;
    const QString removed = m_links.takeAt(index);
    Q_EMIT linksChanged();
    const auto id = orderId();
    if (!id)
        co_return;
    const std::function<void(QStringList &)> take = [removed](QStringList &links) { links.removeOne(removed); };
    QCoro::Task<std::optional<QStringList>> writing = changeOrderLinks(*id, take);
    const std::optional<QStringList> stored = co_await std::move(writing);
    if (self && stored)
        self->setStoredLinks(*stored);
}

void OrderCardState::setStoredLinks(const QStringList &links)
{
    m_order.insert(QStringLiteral("links"), links.join(QLatin1Char('\n')));
    if (links == m_links)
        return;
    m_links = links;
    Q_EMIT linksChanged();
}

bool OrderCardState::openOrderLink(const QString &link)
{
    const QString text = link.startsWith(QStringLiteral("http")) ? link : QStringLiteral("https://") + link;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return UrlOpener::instance().open(url);
}

// ---------------------------------------------------------------- payments

double OrderCardState::clientRemainder() const
{
    return computeClientRemainder(isDoneStatusText(m_order.value(QStringLiteral("status"))), m_payments,
                                  getClientBudget(m_order), computeOrderIncome(m_order));
}

QVariantMap OrderCardState::paymentsSection() const
{
    QVariantMap s;
    const QVariant st = m_order.value(QStringLiteral("status"));
    const bool done = isDoneStatusText(st);
    const bool cancelled = isCancelledText(st);
    const double I = computeOrderIncome(m_order);
    const double B = getClientBudget(m_order);
    const double P = sumPaidPayments(m_payments);
    const double R = computeReceivedIncome(done, m_payments, B, I);
    const double L = computeRemainingIncome(done, m_payments, B, I);
    const bool noRows = m_payments.isEmpty();
    s.insert(QStringLiteral("visible"), !(cancelled && noRows));
    s.insert(QStringLiteral("canEdit"), m_canEditFinances);
    s.insert(QStringLiteral("hasIncome"), I > 0);
    s.insert(QStringLiteral("transit"), I > 0 && B > I);
    s.insert(QStringLiteral("paidText"), formatMoney(P));
    s.insert(QStringLiteral("budgetText"), QString(QStringLiteral("  из ") + formatMoney(B)));
    s.insert(QStringLiteral("receivedLabel"), B > I ? QStringLiteral("Из них ваш гонорар") : QStringLiteral("Получено"));
    s.insert(QStringLiteral("receivedText"), formatMoney(R));
    s.insert(QStringLiteral("incomeText"), QString(QStringLiteral("  из ") + formatMoney(I)));
    s.insert(QStringLiteral("progress"), I > 0 ? std::clamp(R / I, 0.0, 1.0) : 0.0);
    double F = 0;
    if (I > 0 && P > 0)
        F = B > I ? P * I / B : P;
    const double O = F - I;
    s.insert(QStringLiteral("leftLabel"), L > 0 ? (B > I ? QStringLiteral("Осталось получить гонораром") : QStringLiteral("Осталось получить"))
                                                : QStringLiteral("Оплачен целиком"));
    s.insert(QStringLiteral("leftFigure"), L > 0 ? formatMoney(L) : (O > 0.005 ? formatMoneySigned(O) : QStringLiteral("✓")));
    s.insert(QStringLiteral("leftDone"), L <= 0);
    s.insert(QStringLiteral("overpaid"), I > 0 && O > 0.005);
    QString note;
    if (done && noRows && I > 0)
        note = QStringLiteral("Заказ завершён и платежи не велись — считается оплаченным целиком. Отметьте платёж, чтобы вести точно.");
    else if (noRows)
        note = I <= 0 ? QStringLiteral("Платежей нет. Отметьте полученные деньги или поставьте дату, к которой ждёте оплату.")
                      : QStringLiteral("Платежи не отмечены — весь гонорар числится в ожидании");
    s.insert(QStringLiteral("note"), note);
    s.insert(QStringLiteral("showPills"), noRows && m_canEditFinances && !cancelled);
    s.insert(QStringLiteral("showWaitPill"), noRows && m_canEditFinances && !cancelled && I > 0);
    s.insert(QStringLiteral("hasRows"), !noRows);
    return s;
}

QVariantMap OrderCardState::paymentEditorDefaults(const QVariantMap &payment) const
{
    const double remainder = clientRemainder();
    QVariantMap d;
    d.insert(QStringLiteral("hint"), remainder > 0 ? QString(QStringLiteral("остаток ") + formatMoney(remainder)) : QString());
    if (payment.isEmpty()) {
        d.insert(QStringLiteral("title"), QStringLiteral("Платёж по заказу"));
        d.insert(QStringLiteral("amountText"), remainder > 0 ? formatAmountPlain(remainder) : QString());
        d.insert(QStringLiteral("note"), QString());
        d.insert(QStringLiteral("received"), true);
        d.insert(QStringLiteral("date"), Clock::instance().now());
        d.insert(QStringLiteral("kind"), QString());
        d.insert(QStringLiteral("paymentId"), 0.0);
        return d;
    }
    const QDateTime paid = rowDate(payment, QStringLiteral("paidAt"));
    const QDateTime planned = rowDate(payment, QStringLiteral("plannedAt"));
    d.insert(QStringLiteral("title"), QStringLiteral("Правка платежа"));
    d.insert(QStringLiteral("amountText"), formatAmountPlain(paymentAmount(payment)));
    d.insert(QStringLiteral("note"), payment.value(QStringLiteral("note")).toString());
    d.insert(QStringLiteral("received"), paid.isValid());
    d.insert(QStringLiteral("date"), paid.isValid() ? paid : planned.isValid() ? planned : Clock::instance().now());
    const QString kind = payment.value(QStringLiteral("kind")).toString();
    d.insert(QStringLiteral("kind"), kind.isEmpty() ? QStringLiteral("payment") : kind);
    d.insert(QStringLiteral("paymentId"), double(rowId(payment)));
    d.insert(QStringLiteral("plannedAt"), planned);
    d.insert(QStringLiteral("paidAt"), paid);
    return d;
}

QCoro::Task<QString> OrderCardState::savePayment(qint64 paymentId, QString amountText, bool received, QDateTime date,
                                                 QString kind, QString note)
{
    QPointer<OrderCardState> self(this);
    if (!m_canEditFinances) {
        financeOnly();
        co_return QString();
    }
    const auto id = orderId();
    if (!id)
        co_return QString();
    const double x = parseAmount(amountText);
    if (!(x > 0))
        co_return QStringLiteral("Укажите сумму платежа");
    // Money received later than today is a promise: every sum would skip it until then.
    if (received && date.isValid() && date.date() > Clock::instance().now().date())
        co_return QStringLiteral("Полученный платёж не может быть датирован позже сегодняшнего дня — отметьте его как «Ждём к дате»");
    const QString n = note.trimmed();
    const QVariant noteValue = n.isEmpty() ? QVariant() : QVariant(n);
    const QString k = kind.isEmpty()
                          ? inferPaymentKind(x, getClientBudget(m_order), computeOrderIncome(m_order), m_payments)
                          : kind;
    std::optional<ChangedRows> touched = ChangedRows{{*id}};
    if (paymentId) {
        Row old;
        for (const Row &p : m_payments)
            if (rowId(p) == paymentId)
                old = p;
        const QDateTime oldPlanned = rowDate(old, QStringLiteral("plannedAt"));
        Row values;
        values.insert(QStringLiteral("amount"), paymentAmountText(x));
        values.insert(QStringLiteral("kind"), k);
        values.insert(QStringLiteral("paidAt"), received ? QVariant(toIsoLocal(date)) : QVariant());
        values.insert(QStringLiteral("plannedAt"), received ? (oldPlanned.isValid() ? QVariant(toIsoLocal(oldPlanned)) : QVariant())
                                                            : QVariant(toIsoLocal(date)));
        values.insert(QStringLiteral("note"), noteValue);
        touched = paymentChange(id, m_payments, paymentId);
        co_await updatePayment(paymentId, values);
    } else {
        PaymentFields f;
        f.kind = k;
        if (received)
            f.paidAt = date;
        else
            f.plannedAt = date;
        f.note = n.isEmpty() ? QString() : n;
        co_await insertPayment(*id, x, f);
    }
    if (self)
        co_await self->loadOrderCardPayments();
    announce(touched);
    co_return QString();
}

QCoro::Task<void> OrderCardState::deleteOrderPayment(qint64 paymentId)
{
    QPointer<OrderCardState> self(this);
    if (!m_canEditFinances) {
        financeOnly();
        co_return;
    }
    const std::optional<ChangedRows> touched = paymentChange(orderId(), m_payments, paymentId);
    co_await deletePayment(paymentId);
    if (self)
        co_await self->loadOrderCardPayments();
    announce(touched);
}

QCoro::Task<void> OrderCardState::markPaymentReceived(qint64 paymentId)
{
    QPointer<OrderCardState> self(this);
    if (!m_canEditFinances) {
        financeOnly();
        co_return;
    }
    double amount = 0;
    for (const Row &p : m_payments)
        if (rowId(p) == paymentId)
            amount = paymentAmount(p);
    const std::optional<ChangedRows> touched = paymentChange(orderId(), m_payments, paymentId);
    co_await markPaymentPaid(paymentId, Clock::instance().now());
    if (self)
        co_await self->loadOrderCardPayments();
    announce(touched);
    if (self)
        self->say(QStringLiteral("Получено ") + formatMoney(amount));
}

QCoro::Task<bool> OrderCardState::requestRemainder(QDate day)
{
    QPointer<OrderCardState> self(this);
    if (!m_canEditFinances) {
        financeOnly();
        co_return false;
    }
    const auto id = orderId();
    if (!id)
        co_return false;
    // The promise is what the client transfers, so it is client money, not
    // the remaining fee; after it is paid the order owes nothing.
    const double x = clientRemainder();
    if (x <= 0) {
        say(QStringLiteral("Сначала укажите сумму заказа или добавьте платёж вручную"));
        co_return false;
    }
    if (!day.isValid())
        co_return false;
    PaymentFields f;
    f.kind = inferPaymentKind(x, getClientBudget(m_order), computeOrderIncome(m_order), m_payments);
    f.plannedAt = QDateTime(day, QTime(0, 0));
    co_await insertPayment(*id, x, f);
    if (self)
        co_await self->loadOrderCardPayments();
    notifyDataChanged(ChangedRows{{*id}});
    if (self)
        self->say(QStringLiteral("Ждём ") + formatMoney(x) + QStringLiteral(" к ") + dayMonthText(day));
    co_return true;
}

// ---------------------------------------------------------------- QML entries

void OrderCardState::editField(const QString &column, const QString &text) { launch([](QPointer<OrderCardState> s, QString c, QString t) -> QCoro::Task<void> { if (s) co_await s->editOrderTextField(c, t); }(this, column, text)); }
void OrderCardState::setStatus(const QString &st) { launch([](QPointer<OrderCardState> s, QString v) -> QCoro::Task<void> { if (s) co_await s->changeOrderStatus(v); }(this, st)); }
void OrderCardState::pickOption(const QString &column, const QString &choice) { launch([](QPointer<OrderCardState> s, QString c, QString v) -> QCoro::Task<void> { if (s) co_await s->pickOrderOption(c, v); }(this, column, choice)); }
void OrderCardState::setClient(double clientId, const QString &name) { launch([](QPointer<OrderCardState> s, qint64 c, QString n) -> QCoro::Task<void> { if (s) co_await s->linkClient(c, n); }(this, qint64(clientId), name)); }
void OrderCardState::trash() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->trashOrder(); }(this)); }
void OrderCardState::stageAdd(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->addStage(t); }(this, text)); }
void OrderCardState::stageToggle(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->toggleStageDone(i); }(this, index)); }
void OrderCardState::stageRemove(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->removeStage(i); }(this, index)); }
void OrderCardState::stageAssign(int index, double memberId, const QString &name) { launch([](QPointer<OrderCardState> s, int i, qint64 m, QString n) -> QCoro::Task<void> { if (s) co_await s->assignStageMember(i, m, n); }(this, index, qint64(memberId), name)); }
void OrderCardState::stageReschedule(int index, const QDate &day) { launch([](QPointer<OrderCardState> s, int i, QDate d) -> QCoro::Task<void> { if (s) co_await s->rescheduleStage(i, d); }(this, index, day)); }
void OrderCardState::startDay(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->pickStartDate(d); }(this, day)); }
void OrderCardState::startTime(int hour, int minute) { launch([](QPointer<OrderCardState> s, int h, int m) -> QCoro::Task<void> { if (s) co_await s->pickStartTime(h, m); }(this, hour, minute)); }
void OrderCardState::startClear() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->clearStartDate(); }(this)); }
void OrderCardState::deadlineSet(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->saveOrderDeadline(toIsoLocal(QDateTime(d, QTime(0, 0)))); }(this, day)); }
void OrderCardState::deadlineClear() { launch([](QPointer<OrderCardState> s) -> QCoro::Task<void> { if (s) co_await s->saveOrderDeadline(QString(QLatin1String(""))); }(this)); }
void OrderCardState::locationSave(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->saveOrderLocation(t); }(this, text)); }
void OrderCardState::linkAdd(const QString &text) { launch([](QPointer<OrderCardState> s, QString t) -> QCoro::Task<void> { if (s) co_await s->addOrderLink(t); }(this, text)); }
void OrderCardState::linkRemove(int index) { launch([](QPointer<OrderCardState> s, int i) -> QCoro::Task<void> { if (s) co_await s->removeOrderLink(i); }(this, index)); }
void OrderCardState::paymentDelete(double id) { launch([](QPointer<OrderCardState> s, qint64 i) -> QCoro::Task<void> { if (s) co_await s->deleteOrderPayment(i); }(this, qint64(id))); }
void OrderCardState::paymentReceived(double id) { launch([](QPointer<OrderCardState> s, qint64 i) -> QCoro::Task<void> { if (s) co_await s->markPaymentReceived(i); }(this, qint64(id))); }
void OrderCardState::remainderRequest(const QDate &day) { launch([](QPointer<OrderCardState> s, QDate d) -> QCoro::Task<void> { if (s) co_await s->requestRemainder(d); }(this, day)); }

void OrderCardState::paymentSave(double paymentId, const QString &amountText, bool received, const QDateTime &date,
                                 const QString &kind, const QString &note)
{
    launch([](QPointer<OrderCardState> s, qint64 id, QString a, bool r, QDateTime d, QString k, QString n) -> QCoro::Task<void> {
        if (!s)
            co_return;
        const QString error = co_await s->savePayment(id, a, r, d, k, n);
        if (!s)
            co_return;
        if (error.isEmpty())
            Q_EMIT s->paymentSaved();
        else
            Q_EMIT s->paymentError(error);
    }(this, qint64(paymentId), amountText, received, date, kind, note));
}

} // namespace tarvolen
