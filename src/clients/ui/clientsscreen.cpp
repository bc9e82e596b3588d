#include "clientsscreen.h"

#include "clients/clientstore.h"
#include "clients/completeness.h"
#include "clients/search.h"
#include "data/datachange.h"
#include "data/datastate.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "personal/trash/trash.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"
#include "ui/palette.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace tarvolen {

namespace {
QString ordersWord(qint64 n) { return pluralRu(n, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов")).section(QLatin1Char(' '), 1); }
QString nameOr(const Row &c, const QString &fallback)
{
    const QString n = c.value(QStringLiteral("name")).toString();
    return n.isEmpty() ? fallback : n;
}

// A ranked list of at most six rows; the debt list folds the rest into one.
// Only the rows shown are made: a base of thousands ranks figures, not maps.
QVariantMap ranked(QList<QPair<double, int>> items, const std::function<QVariantMap(int)> &rowOf, bool fold,
                   const QString &emptyText, bool withTotal)
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    double total = 0;
    for (const auto &i : items)
        total += i.first;
    QVariantList rows;
    const double top = items.isEmpty() ? 0 : items.first().first;
    for (int i = 0; i < items.size() && i < 6; ++i) {
        QVariantMap r = rowOf(items.at(i).second);
        r.insert(QStringLiteral("fraction"), top > 0 ? items.at(i).first / top : 0.0);
        rows.append(r);
    }
    if (fold && items.size() > 6) {
        double rest = 0;
        for (int i = 6; i < items.size(); ++i)
            rest += items.at(i).first;
        rows.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Остальные · ") + QString::number(items.size() - 6)},
                                {QStringLiteral("valueText"), formatMoney(rest)},
                                {QStringLiteral("note"), QString()},
                                {QStringLiteral("fraction"), top > 0 ? rest / top : 0.0}});
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("emptyText"), items.isEmpty() ? emptyText : QString()},
            {QStringLiteral("totalText"), withTotal && !items.isEmpty() ? formatMoney(total) : QString()}};
}
} // namespace

ClientsScreenState::ClientsScreenState(QObject *parent)
    : QObject(parent)
    , m_book(std::make_shared<const ClientBook>())
    , m_shown(new RowListModel(this))
{
    m_shown->setViewFunction([this](const Row &c) { return cardView(c); });
    // Thousands of clients, a screenful of tiles: a card's view is made when a tile reads it.
    m_shown->setLazyViews(true);
    // A revisit with nothing changed shows the kept book at once, so the
    // screen's bindings are made once, with the figures.
    if (std::shared_ptr<const ClientBook> book = currentClientBook())
        show(std::move(book));
    else
        rebuild();
}

void ClientsScreenState::classBegin()
{
    if (!m_loading)
        return;
    []() -> QCoro::Task<void> {
        try {
            co_await prefetchClientBook();
        } catch (const std::exception &e) {
            logError(QStringLiteral("clients"), QStringLiteral("clients prefetch failed: ") + QString::fromUtf8(e.what()));
        }
    }();
}

void ClientsScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void ClientsScreenState::setQuery(const QString &q)
{
    if (q == m_query)
        return;
    m_query = q;
    Q_EMIT filterChanged();
    rebuild();
}

void ClientsScreenState::setFilter(int f)
{
    if (f == m_filter)
        return;
    m_filter = f;
    Q_EMIT filterChanged();
    rebuild();
}

void ClientsScreenState::setSelectedClientId(double id)
{
    if (qint64(id) == m_selected)
        return;
    m_selected = qint64(id);
    rebuild();
}

void ClientsScreenState::reload()
{
    [](QPointer<ClientsScreenState> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->loadClientsScreen();
        } catch (const std::exception &e) {
            logError(QStringLiteral("clients"), QStringLiteral("clients load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> ClientsScreenState::loadClientsScreen()
{
    QPointer<ClientsScreenState> self(this);
    std::shared_ptr<const ClientBook> book = co_await loadClientBook();
    if (self)
        self->show(std::move(book));
}

void ClientsScreenState::applyRows(const Rows &clients, const Rows &orders, const PaymentsByOrder &payments)
{
    show(std::make_shared<const ClientBook>(makeClientBook(clients, orders, payments)));
}

void ClientsScreenState::show(std::shared_ptr<const ClientBook> book)
{
    if (book == m_book && !m_loading)
        return; // the same data state's book: what is shown stands
    m_book = std::move(book);
    rebuild();
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    if (!m_entrancePlayed) {
        // Later rebuilds show the blocks at once; this one keeps its cascade.
        QTimer::singleShot(900, this, [this] {
            if (m_entrancePlayed)
                return;
            m_entrancePlayed = true;
            Q_EMIT entrancePlayedChanged();
        });
    }
}

QString ClientsScreenState::filterTitle() const
{
    switch (m_filter) {
    case 1:
        return QStringLiteral("С активными заказами");
    case 2:
        return QStringLiteral("Не хватает данных");
    default:
        return QStringLiteral("Все клиенты");
    }
}

QString ClientsScreenState::emptyResultText() const
{
    switch (m_filter) {
    case 1:
        return QStringLiteral("Ни у кого нет активных заказов.");
    case 2:
        return QStringLiteral("У всех клиентов данные заполнены.");
    default:
        return QString();
    }
}

// Each client's money is summed at most once per data state, in the book.
ClientMoney ClientsScreenState::moneyOf(const Row &c) const { return m_book->moneyOf(c); }

Rows ClientsScreenState::shownClients() const
{
    const QString q = m_query.trimmed().toLower();
    Rows out;
    for (const Row &c : m_book->clients) {
        if (m_filter == 2 && isClientComplete(c))
            continue;
        if (m_filter == 1 && m_book->orderFiguresOf(c).activeCount <= 0)
            continue;
        if (!q.isEmpty()) {
            QStringList texts;
            for (const char *col : {"name", "company", "email", "code"}) {
                const QVariant v = c.value(QString::fromLatin1(col));
                if (v.isValid() && !v.isNull())
                    texts << v.toString();
            }
            const QString key = searchKey(texts, {c.value(QStringLiteral("phone")).toString()});
            if (!matchesQuery(key, q))
                continue;
        }
        out.append(c);
    }
    return out;
}

QVariantMap ClientsScreenState::cardView(const Row &c) const
{
    const ClientMoney m = moneyOf(c);
    const bool complete = isClientComplete(c);
    const QString name = c.value(QStringLiteral("name")).toString();
    const QString company = c.value(QStringLiteral("company")).toString();
    const QString phone = c.value(QStringLiteral("phone")).toString();
    QString contactKind, contact;
    if (!company.isEmpty()) {
        contactKind = QStringLiteral("company");
        contact = company;
    } else if (!phone.isEmpty()) {
        contactKind = QStringLiteral("phone");
        contact = phone;
    } else {
        contact = QStringLiteral("Нет контактов");
    }
    // Narrow page subtitle: the company unless it repeats the name.
    const bool companyRepeats = company.trimmed().toLower() == name.trimmed().toLower();
    const QString subtitle = (!company.isEmpty() && !companyRepeats) ? company
                           : (!phone.isEmpty() ? phone : QStringLiteral("Нет контактов"));
    QString right, rightKind, owes;
    if (m.income > 0) {
        right = formatMoney(m.income);
        rightKind = QStringLiteral("money");
        if (m.owed > 0)
            owes = QStringLiteral("должен ") + formatMoney(m.owed);
    } else if (!complete) {
        right = QStringLiteral("нужны данные");
        rightKind = QStringLiteral("chip");
    } else if (m.orderCount > 0) {
        right = QStringLiteral("без дохода");
        rightKind = QStringLiteral("muted");
    }
    const QStringList missing = missingClientFields(c);
    // The narrow page's money column: shown once the client has any order.
    QString pageNote, pageNoteKind;
    if (m.feeMissing) {
        pageNote = QStringLiteral("сумма клиента");
        pageNoteKind = QStringLiteral("muted");
    } else if (m.owed > 0) {
        pageNote = QStringLiteral("должен ") + formatMoney(m.owed);
        pageNoteKind = m.maxOverdueDays >= 1 ? QStringLiteral("warn") : QStringLiteral("muted");
    }
    return {
        {QStringLiteral("pageMoney"), m.orderCount > 0 ? formatMoney(m.income) : QString()},
        {QStringLiteral("pageNote"), m.orderCount > 0 ? pageNote : QString()},
        {QStringLiteral("pageNoteKind"), pageNoteKind},
        {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Без имени") : name},
        {QStringLiteral("initials"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
        {QStringLiteral("code"), recordCode(QStringLiteral("CLI"), c)},
        {QStringLiteral("complete"), complete},
        {QStringLiteral("contactKind"), contactKind},
        {QStringLiteral("contact"), contact},
        {QStringLiteral("subtitle"), subtitle + QStringLiteral("  ·  ") + recordCode(QStringLiteral("CLI"), c)},
        {QStringLiteral("ordersText"), QString::number(m.orderCount) + QLatin1Char(' ') + ordersWord(m.orderCount)},
        {QStringLiteral("right"), right},
        {QStringLiteral("rightKind"), rightKind},
        {QStringLiteral("owesText"), owes},
        {QStringLiteral("owesLate"), m.maxOverdueDays >= 1},
        {QStringLiteral("feeMissing"), m.feeMissing},
        {QStringLiteral("missingText"), missing.isEmpty() ? QString() : QString(QStringLiteral("Не хватает: ") + missing.join(QStringLiteral(", ")))},
        {QStringLiteral("selected"), rowId(c) == m_cardSelected},
    };
}

void ClientsScreenState::rebuild()
{
    const Rows shown = shownClients();
    // The selection falls back to the first shown client.
    qint64 effective = 0;
    for (const Row &c : shown)
        if (rowId(c) == m_selected)
            effective = m_selected;
    if (!effective && !shown.isEmpty())
        effective = rowId(shown.first());
    m_cardSelected = effective;
    m_shown->apply(shown);
    if (!m_selected)
        m_selected = effective;
    // Reset after the apply: its signals reach tiles that read the pane of the old list.
    m_pane.reset();
    m_turnover.reset();
    m_unassigned.reset();
    m_debts.reset();
    m_earners.reset();

    // Tiles over every client, whatever the filter: what their orders give.
    qint64 clientsWithOrders = 0, orders = 0;
    double recognised = 0, income = 0;
    for (const Row &c : m_book->clients) {
        const ClientMoney m = m_book->orderFiguresOf(c);
        if (m.orderCount > 0) {
            ++clientsWithOrders;
            recognised += m.recognised;
            income += m.income;
            orders += m.orderCount;
        }
    }
    m_tiles = {
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Клиентов")}, {QStringLiteral("value"), QString::number(m_book->clients.size())}, {QStringLiteral("colour"), accentBright}, {QStringLiteral("icon"), QStringLiteral("users")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("С заказами")}, {QStringLiteral("value"), QString::number(clientsWithOrders)}, {QStringLiteral("colour"), accentBright}, {QStringLiteral("icon"), QStringLiteral("briefcase")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Признано")}, {QStringLiteral("value"), formatMoney(recognised)}, {QStringLiteral("colour"), accentBright}, {QStringLiteral("icon"), QStringLiteral("wallet")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Средний чек")}, {QStringLiteral("value"), formatMoney(orders >= 1 ? income / orders : 0)}, {QStringLiteral("colour"), warningColor}, {QStringLiteral("icon"), QStringLiteral("receipt")}},
    };
    Q_EMIT contentChanged();
    Q_EMIT selectionChanged();
}

QVariantMap ClientsScreenState::turnover() const
{
    if (!m_turnover)
        m_turnover = makeTurnover();
    return *m_turnover;
}

QVariantMap ClientsScreenState::unassigned() const
{
    if (!m_unassigned)
        m_unassigned = makeUnassigned();
    return *m_unassigned;
}

QVariantMap ClientsScreenState::debts() const
{
    if (!m_debts)
        makeRankings();
    return *m_debts;
}

QVariantMap ClientsScreenState::earners() const
{
    if (!m_earners)
        makeRankings();
    return *m_earners;
}

// Over every client, whatever the filter.
QVariantMap ClientsScreenState::makeTurnover() const
{
    qint64 clientsWithOrders = 0, debtors = 0;
    double recognised = 0, receivable = 0;
    for (const Row &c : m_book->clients) {
        const ClientMoney m = moneyOf(c);
        if (m.orderCount > 0) {
            ++clientsWithOrders;
            recognised += m.recognised;
        }
        if (m.owed > 0) {
            ++debtors;
            receivable += m.owed;
        }
    }
    const qint64 n = m_book->clients.size();
    return {
        {QStringLiteral("turnoverText"), formatMoney(recognised)},
        {QStringLiteral("caption"), QStringLiteral("признано по ") + QString::number(n) + QLatin1Char(' ')
                                        + ((n % 10 == 1 && n % 100 != 11) ? QStringLiteral("клиенту") : QStringLiteral("клиентам"))},
        {QStringLiteral("payers"), clientsWithOrders},
        {QStringLiteral("debtors"), debtors},
        {QStringLiteral("debtorsTag"), debtors > 0 ? pluralRu(debtors, QStringLiteral("должник"), QStringLiteral("должника"), QStringLiteral("должников")) : QString()},
        {QStringLiteral("receivableText"), formatCompact(receivable)},
        {QStringLiteral("receivableWarn"), receivable > 0},
    };
}

// Orders without a client.
QVariantMap ClientsScreenState::makeUnassigned() const
{
    const Rows &without = ordersWithoutClient(m_book->index);
    const ClientMoney &w = m_book->withoutClient();
    QStringList titles;
    for (int i = 0; i < without.size() && i < 4; ++i)
        titles << orderTitleOrPlaceholder(without.at(i));
    QStringList firstTitles = titles.mid(0, 3);
    return {
        {QStringLiteral("visible"), w.orderCount > 0},
        // The narrow page's card: only under "Все" and only in a non-empty list.
        {QStringLiteral("pageVisible"), w.orderCount > 0 && m_filter == 0 && !m_book->clients.isEmpty()},
        {QStringLiteral("pageAmountText"), formatMoney(w.owed > 0 ? w.owed : w.income)},
        {QStringLiteral("pageOwes"), w.owed > 0},
        {QStringLiteral("pageCountText"), QString::number(w.orderCount) + QLatin1Char(' ') + ordersWord(w.orderCount)
                                              + QStringLiteral(" без имени заказчика")
                                              + (w.owed > 0 ? QStringLiteral(" · долг не привязан ни к кому") : QString())},
        {QStringLiteral("pageTitles"), firstTitles.join(QStringLiteral(" · "))},
        {QStringLiteral("text"), QString::number(w.orderCount) + QLatin1Char(' ') + ordersWord(w.orderCount)
                                     + QStringLiteral(" без имени заказчика — впишите клиента в карточке заказа, и сумма встанет в его строку.")},
        {QStringLiteral("titles"), titles.join(QStringLiteral(" · "))},
        {QStringLiteral("incomeText"), formatMoney(w.income)},
        {QStringLiteral("owesText"), w.owed > 0 ? formatMoney(w.owed) : QString()},
    };
}

// Rankings over the shown clients: the model's list, as the last rebuild applied it.
void ClientsScreenState::makeRankings() const
{
    QList<QPair<double, int>> debtItems, incomeItems;
    for (int i = 0; i < m_shown->count(); ++i) {
        const ClientMoney m = moneyOf(m_shown->rowAt(i));
        if (m.owed > 0)
            debtItems.append({m.owed, i});
        if (m.income > 0)
            incomeItems.append({m.income, i});
    }
    const auto debtRow = [&](int i) {
        const Row &c = m_shown->rowAt(i);
        const ClientMoney m = moneyOf(c);
        return QVariantMap{{QStringLiteral("label"), nameOr(c, QStringLiteral("Без имени"))},
                           {QStringLiteral("valueText"), formatMoney(m.owed)},
                           {QStringLiteral("note"), m.maxOverdueDays >= 1
                                 ? QString(QStringLiteral("просрочка ") + QString::number(m.maxOverdueDays) + QStringLiteral(" дн"))
                                 : QString(QString::number(m.activeCount) + QStringLiteral(" в работе"))}};
    };
    const auto incomeRow = [&](int i) {
        const Row &c = m_shown->rowAt(i);
        const ClientMoney m = moneyOf(c);
        return QVariantMap{{QStringLiteral("label"), nameOr(c, QStringLiteral("Без имени"))},
                           {QStringLiteral("valueText"), formatMoney(m.income)},
                           {QStringLiteral("note"), QString::number(m.orderCount) + QLatin1Char(' ') + ordersWord(m.orderCount)
                                + (m.received > 0 ? QString(QStringLiteral(" · получено ") + formatMoney(m.received)) : QString())}};
    };
    m_debts = ranked(debtItems, debtRow, true, QStringLiteral("Никто ничего не должен — вся дебиторка закрыта"), true);
    m_earners = ranked(incomeItems, incomeRow, false, QStringLiteral("Дохода пока нет ни по одному клиенту"), false);
}

QVariantMap ClientsScreenState::pane() const
{
    // Made once per rebuild: every tile's highlight reads it.
    if (!m_pane)
        m_pane = makePane();
    return *m_pane;
}

QVariantMap ClientsScreenState::makePane() const
{
    // The shown list is the model's, as the last rebuild applied it.
    if (m_shown->count() == 0)
        return {};
    Row client = m_shown->rowAt(0);
    for (int i = 0; i < m_shown->count(); ++i)
        if (rowId(m_shown->rowAt(i)) == m_selected)
            client = m_shown->rowAt(i);
    const ClientMoney m = moneyOf(client);
    Rows orders = ordersOfClient(m_book->index, client);
    Rows counted;
    for (const Row &o : orders)
        if (!isCancelledStatus(o.value(QStringLiteral("status"))))
            counted.append(o);
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Row &a, const Row &b) { return computeOrderIncome(a) > computeOrderIncome(b); });
    QVariantList rows;
    for (const Row &o : counted) {
        const QString s = o.value(QStringLiteral("status")).toString();
        const QString low = s.toLower();
        QColor dot = accentBright;
        if (low.contains(u"заверш") || low.contains(u"выполн") || low.contains(u"готов"))
            dot = successColor;
        else if (low.contains(u"провер"))
            dot = dangerColor;
        else if (low.contains(u"работ"))
            dot = warningColor;
        rows.append(QVariantMap{{QStringLiteral("title"), orderTitleOrPlaceholder(o)},
                                {QStringLiteral("status"), s.isEmpty() ? QStringLiteral("Без статуса") : s},
                                {QStringLiteral("dot"), dot},
                                {QStringLiteral("incomeText"), formatMoney(computeOrderIncome(o))}});
    }
    // "Признано" reads the money screens' rule: a new order's fee is not in it.
    const double f = m.recognised > 0 ? std::clamp(m.received / m.recognised, 0.0, 1.0) : 0.0;
    QString share;
    if (m.recognised > 0) {
        share = QString::number(qRound(f * 100)) + QStringLiteral("% гонорара получено");
        if (m.avgPayDelayDays > 0)
            share += QStringLiteral(" · платит за ") + QString::number(qRound(m.avgPayDelayDays)) + QStringLiteral(" дн");
    }
    const QString name = client.value(QStringLiteral("name")).toString();
    const QString company = client.value(QStringLiteral("company")).toString();
    return {
        {QStringLiteral("client"), client},
        {QStringLiteral("recordId"), double(rowId(client))},
        {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Без имени") : name},
        {QStringLiteral("initials"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
        {QStringLiteral("subtitle"), company.isEmpty() ? recordCode(QStringLiteral("CLI"), client) : company},
        {QStringLiteral("complete"), isClientComplete(client)},
        {QStringLiteral("recognisedText"), formatMoney(m.recognised)},
        {QStringLiteral("receivedText"), formatMoney(m.received)},
        {QStringLiteral("owesText"), formatMoney(m.owed)},
        {QStringLiteral("owesPositive"), m.owed > 0},
        {QStringLiteral("owesCaption"), m.maxOverdueDays >= 1 ? QString(QStringLiteral("просрочка ") + QString::number(m.maxOverdueDays) + QStringLiteral(" дн"))
                                                              : QStringLiteral("по плану платежей")},
        {QStringLiteral("hasBar"), m.recognised > 0},
        {QStringLiteral("fraction"), f},
        {QStringLiteral("shareText"), share},
        {QStringLiteral("feeMissing"), m.feeMissing},
        {QStringLiteral("ordersHeader"), m.orderCount < 1 ? QStringLiteral("ЗАКАЗЫ") : QString(QStringLiteral("ЗАКАЗЫ · ") + QString::number(m.orderCount))},
        {QStringLiteral("orders"), rows},
        {QStringLiteral("phone"), client.value(QStringLiteral("phone")).toString()},
        {QStringLiteral("email"), client.value(QStringLiteral("email")).toString()},
    };
}

QVariantList ClientsScreenState::menuFor(double clientId) const
{
    const Row c = clientRow(clientId);
    QVariantList out;
    auto item = [&](const QString &label, const QString &action, const QString &text = {}, const QString &copyLabel = {}, bool destructive = false) {
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("action"), action},
                               {QStringLiteral("text"), text}, {QStringLiteral("copyLabel"), copyLabel},
                               {QStringLiteral("destructive"), destructive}});
    };
    item(QStringLiteral("Открыть карточку"), QStringLiteral("open"));
    const QString phone = c.value(QStringLiteral("phone")).toString();
    const QString email = c.value(QStringLiteral("email")).toString();
    if (!phone.isEmpty())
        item(QStringLiteral("Скопировать телефон"), QStringLiteral("copy"), phone, QStringLiteral("Телефон"));
    if (!email.isEmpty())
        item(QStringLiteral("Скопировать почту"), QStringLiteral("copy"), email, QStringLiteral("Почта"));
    item(QStringLiteral("Скопировать имя"), QStringLiteral("copy"), nameOr(c, QStringLiteral("Без имени")), QStringLiteral("Имя"));
    item(QStringLiteral("Удалить клиента"), QStringLiteral("delete"), {}, {}, true);
    return out;
}

void ClientsScreenState::copyClientField(const QString &text, const QString &label)
{
    if (auto *cb = QGuiApplication::clipboard())
        cb->setText(text);
    const QString msg = label + QStringLiteral(" скопирован");
    OverlayHost::instance().showToast(msg);
    Q_EMIT toast(msg);
}

QString ClientsScreenState::trashQuestion(double clientId) const
{
    return nameOr(clientRow(clientId), QStringLiteral("Клиент"))
         + QStringLiteral(" переедет в Корзину. Его можно вернуть оттуда или сразу через кнопку «Отменить».");
}

QCoro::Task<void> ClientsScreenState::trashClient(qint64 id)
{
    QPointer<ClientsScreenState> self(this);
    const QString name = clientRow(double(id)).value(QStringLiteral("name")).toString();
    co_await tarvolen::trashClient(id); // the trash operation, not this member
    if (!self)
        co_return;
    co_await self->loadClientsScreen();
    if (!self)
        co_return;
    QPointer<ClientsScreenState> s2 = self;
    OverlayHost::instance().showUndoSnackBarVia(QStringLiteral("Клиент «") + name + QStringLiteral("» удалён"), [s2, id] {
        [](QPointer<ClientsScreenState> s, qint64 i) -> QCoro::Task<void> {
            try {
                if (s)
                    co_await s->restoreClient(i);
            } catch (...) {
            }
        }(s2, id);
    });
}

QCoro::Task<void> ClientsScreenState::restoreClient(qint64 id)
{
    QPointer<ClientsScreenState> self(this);
    co_await tarvolen::restoreClient(id);
    if (self)
        co_await self->loadClientsScreen();
}

void ClientsScreenState::trashWithUndo(double clientId)
{
    [](QPointer<ClientsScreenState> s, qint64 id) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->trashClient(id);
        } catch (const std::exception &e) {
            logError(QStringLiteral("clients"), QStringLiteral("trash failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, qint64(clientId));
}

QVariantMap ClientsScreenState::clientRow(double clientId) const
{
    for (const Row &c : m_book->clients)
        if (rowId(c) == qint64(clientId))
            return c;
    return {};
}

} // namespace tarvolen
