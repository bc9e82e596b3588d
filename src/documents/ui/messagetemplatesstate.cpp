#include "messagetemplatesstate.h"

#include "assistant/conversation/aiproxy.h"
#include "assistant/conversation/conversationstore.h"
#include "clients/search.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "documents/requisites.h"
#include "documents/ui/messagetemplates.h"
#include "orders/orderstore.h"
#include "platform/errortext.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("templates");

QString chipLabel(const Row &o)
{
    QString label = o.value(QStringLiteral("title")).toString().trimmed();
    if (label.isEmpty())
        label = o.value(QStringLiteral("clientName")).toString().trimmed();
    if (label.isEmpty())
        label = QStringLiteral("Заказ");
    const double amount = parseAmount(o.value(QStringLiteral("amount")));
    if (amount > 0)
        label += QStringLiteral(" · ") + formatMoney(amount);
    return label;
}

QVariantMap previewRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value.trimmed()}};
}
} // namespace

MessageTemplatesScreenState::MessageTemplatesScreenState(QObject *parent)
    : QObject(parent)
{
}

QVariantList MessageTemplatesScreenState::templateKinds() { return tarvolen::templateKinds(); }

QList<Row> MessageTemplatesScreenState::filtered() const
{
    if (m_query.isEmpty())
        return m_orders;
    QList<Row> out;
    for (const Row &o : m_orders) {
        const QString key = searchKey({o.value(QStringLiteral("clientName")).toString(), o.value(QStringLiteral("title")).toString(),
                                       o.value(QStringLiteral("project")).toString()});
        if (matchesQuery(key, m_query))
            out.append(o);
    }
    return out;
}

QVariantList MessageTemplatesScreenState::candidates() const
{
    QVariantList out;
    const qint64 selected = m_selected ? m_selected->value(QStringLiteral("id")).toLongLong() : -1;
    for (const Row &o : filtered()) {
        const qint64 id = o.value(QStringLiteral("id")).toLongLong();
        out.append(QVariantMap{{QStringLiteral("id"), double(id)}, {QStringLiteral("label"), chipLabel(o)}, {QStringLiteral("selected"), id == selected}});
    }
    return out;
}

int MessageTemplatesScreenState::shownCandidates(int columns) const
{
    const int n = int(filtered().size());
    if (columns <= 1 && m_query.isEmpty() && n > 6)
        return 6;
    return n;
}

double MessageTemplatesScreenState::selectedOrderId() const
{
    return m_selected ? double(m_selected->value(QStringLiteral("id")).toLongLong()) : -1;
}

QVariantList MessageTemplatesScreenState::previewRows() const
{
    const auto r = [this](const char *key) { return m_requisites.value(QString::fromLatin1(key)).trimmed(); };
    QStringList name;
    for (const QString &part : {r("nameLast"), r("nameFirst")})
        if (!part.isEmpty())
            name.append(part);
    return {
        previewRow(QStringLiteral("Имя"), name.join(QLatin1Char(' '))),
        previewRow(QStringLiteral("Команда / ИП"), r("company")),
        previewRow(QStringLiteral("Телефон"), r("phone")),
        previewRow(QStringLiteral("Email"), r("email")),
        previewRow(QStringLiteral("Счёт или карта"), r("account").isEmpty() ? r("card") : r("account")),
    };
}

QVariantList MessageTemplatesScreenState::orderPreviewRows() const
{
    if (!m_selected)
        return {};
    const Row &o = *m_selected;
    const double amount = parseAmount(o.value(QStringLiteral("amount")));
    return {
        previewRow(QStringLiteral("Клиент"), o.value(QStringLiteral("clientName")).toString()),
        previewRow(QStringLiteral("Проект"), o.value(QStringLiteral("title")).toString()),
        previewRow(QStringLiteral("Сумма"), amount > 0 ? formatMoney(amount) : QString()),
        previewRow(QStringLiteral("Дедлайн"), formatDateTimeLong(o.value(QStringLiteral("deadline")).toString())),
    };
}

bool MessageTemplatesScreenState::previewHasEmpty() const
{
    for (const QVariantList &rows : {previewRows(), orderPreviewRows()})
        for (const QVariant &row : rows)
            if (row.toMap().value(QStringLiteral("value")).toString().isEmpty())
                return true;
    return false;
}

void MessageTemplatesScreenState::load()
{
    if (std::exchange(m_loaded, true))
        return;
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { runDetached(loadTemplateOrders(), kTag); });
    runDetached(loadTemplateOrders(), kTag);
    try {
        m_requisites = loadRequisites();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("реквизиты не прочитались: ") + errorText(e));
    }
    Q_EMIT previewChanged();
}

QCoro::Task<void> MessageTemplatesScreenState::loadTemplateOrders()
{
    QPointer<MessageTemplatesScreenState> self(this);
    const Rows orders = co_await listOrders();
    if (!self || m_ordersGiven)
        co_return;
    Rows kept;
    for (const Row &o : orders)
        if (isTemplateOrder(o))
            kept.append(o);
    m_orders = kept;
    Q_EMIT ordersChanged();
}

void MessageTemplatesScreenState::setOrdersForTest(Rows orders)
{
    m_ordersGiven = true;
    Rows kept;
    for (const Row &o : orders)
        if (isTemplateOrder(o))
            kept.append(o);
    m_orders = kept;
    Q_EMIT ordersChanged();
}

void MessageTemplatesScreenState::setOrderQuery(const QString &text)
{
    const QString q = text.trimmed().toLower();
    if (q == m_query)
        return;
    m_query = q;
    Q_EMIT ordersChanged();
}

void MessageTemplatesScreenState::selectOrder(double id)
{
    m_selected.reset();
    if (id >= 0) {
        for (const Row &o : m_orders)
            if (o.value(QStringLiteral("id")).toLongLong() == qint64(id))
                m_selected = o;
    }
    Q_EMIT ordersChanged();
    Q_EMIT previewChanged();
}

void MessageTemplatesScreenState::compose(const QString &kindTitle)
{
    if (m_composing)
        return;
    runDetached(composeClientMessage(kindTitle), kTag);
}

QCoro::Task<void> MessageTemplatesScreenState::composeClientMessage(QString kindTitle)
{
    QPointer<MessageTemplatesScreenState> self(this);
    m_composing = true;
    m_composedText.clear();
    Q_EMIT composedChanged();
    PersonalDataMasker masker;
    QString result;
    try {
        const QMap<QString, QString> requisites = loadRequisites();
        const QString prompt = buildTemplatePrompt(kindTitle, requisites, m_selected, masker);
        QCoro::Task<QString> asking = askLlmPlain(prompt);
        const QString answer = co_await std::move(asking);
        result = masker.unmaskText(stripMarkdown(answer)).trimmed();
    } catch (const AiProxyException &e) {
        result = e.network() ? QStringLiteral("Нет связи с сервером ИИ. Проверьте интернет и попробуйте ещё раз.") : e.message();
    } catch (const std::exception &e) {
        logWarn(kTag, QStringLiteral("текст не составился: ") + errorText(e));
        result = QStringLiteral("Не получилось составить текст, детали в журнале отладки.");
    }
    if (!self)
        co_return;
    m_composedText = result;
    m_composing = false;
    Q_EMIT composedChanged();
}

void MessageTemplatesScreenState::copyComposed()
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(m_composedText);
    OverlayHost::Snack s;
    s.text = QStringLiteral("Скопировано");
    OverlayHost::instance().showSnack(std::move(s));
}

} // namespace tarvolen
