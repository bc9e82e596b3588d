#include "personcard.h"

#include "diagnostics/log/detached.h"
#include "orders/financeright.h"
#include "platform/isotime.h"
#include "team/teamrows.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
struct PersonChoice
{
    const char *key;
    const char *label;
};
const PersonChoice kPersonKinds[] = {{"staff", "Команда"}, {"contractor", "Подряд"}};
const PersonChoice kPersonRateKinds[] = {{"hour", "в час"}, {"shift", "за смену"}, {"fixed", "фикс"}, {"percent", "процент"}};
const PersonChoice kPersonBases[] = {{"fee", "от гонорара"}, {"budget", "от бюджета"}};

template <size_t N>
QString personOneOf(const PersonChoice (&table)[N], const QString &value, const char *fallback)
{
    for (const PersonChoice &c : table)
        if (value == QLatin1String(c.key))
            return value;
    return QString::fromLatin1(fallback);
}

template <size_t N>
QVariantList personListOf(const PersonChoice (&table)[N])
{
    QVariantList out;
    for (const PersonChoice &c : table)
        out << QVariantMap{{QStringLiteral("key"), QString::fromLatin1(c.key)}, {QStringLiteral("label"), QString::fromUtf8(c.label)}};
    return out;
}

QString personBaseLabel(const QString &key) { return key == QLatin1String("budget") ? QStringLiteral("от бюджета") : QStringLiteral("от гонорара"); }
} // namespace

PersonCardState::PersonCardState(QObject *parent)
    : QObject(parent)
{
}

void PersonCardState::setMember(const QVariantMap &m)
{
    m_member = m;
    m_name = m.value(QStringLiteral("name")).toString();
    m_role = m.value(QStringLiteral("role")).toString();
    m_phone = m.value(QStringLiteral("phone")).toString();
    m_rateAmount = m.value(QStringLiteral("rateAmount")).toString();
    m_note = m.value(QStringLiteral("notes")).toString();
    // The choice tables compare exactly: " staff " opens as a contractor.
    m_kind = personOneOf(kPersonKinds, m.value(QStringLiteral("kind")).toString(), "contractor");
    m_rateKind = personOneOf(kPersonRateKinds, m.value(QStringLiteral("rateKind")).toString(), "shift");
    m_rateBase = personOneOf(kPersonBases, m.value(QStringLiteral("rateBase")).toString(), "fee");
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

QString PersonCardState::title() const { return isNew() ? QStringLiteral("Новый человек") : QStringLiteral("Карточка человека"); }

QString PersonCardState::amountLabel() const
{
    if (m_rateKind == QLatin1String("hour"))
        return QStringLiteral("Ставка, ₽ в час");
    if (m_rateKind == QLatin1String("fixed"))
        return QStringLiteral("Фикс, ₽ за проект");
    if (m_rateKind == QLatin1String("percent"))
        return QStringLiteral("Процент, 0–100");
    return QStringLiteral("Ставка, ₽ за смену");
}

bool PersonCardState::overLimit() const { return m_rateKind == QLatin1String("percent") && parseAmount(m_rateAmount) > 100; }

QString PersonCardState::previewText() const
{
    const double rate = parseAmount(m_rateAmount);
    if (m_rateAmount.trimmed().isEmpty() || !(rate > 0))
        return QStringLiteral("Впишите число — здесь появится расчёт по фактическим данным.");
    if (overLimit())
        return QStringLiteral("Процент больше 100 — так не бывает. База: ") + personBaseLabel(m_rateBase) + QStringLiteral(".");
    if (m_rateKind == QLatin1String("hour")) {
        const double seconds = m_settlement.value(QStringLiteral("seconds")).toDouble();
        const double hours = seconds / 3600.0;
        if (!(hours > 0))
            return QStringLiteral("Отмеченных часов пока нет — умножать не на что. Часы пишутся таймером в карточке заказа.");
        QString h = QString::number(hours, 'f', 1);
        if (h.endsWith(QStringLiteral(".0")))
            h.chop(2);
        return QStringLiteral("× ") + h + QStringLiteral(" ч отмеченных = ") + formatMoney(rate * hours);
    }
    if (m_rateKind == QLatin1String("shift")) {
        const qint64 shifts = m_settlement.value(QStringLiteral("sessions")).toLongLong();
        if (shifts < 1)
            return QStringLiteral("Смен пока не отмечено (смена = закрытая рабочая сессия).");
        return QStringLiteral("× ") + pluralRu(shifts, QStringLiteral("смена"), QStringLiteral("смены"), QStringLiteral("смен")) +
               QStringLiteral(" = ") + formatMoney(rate * double(shifts));
    }
    if (m_rateKind == QLatin1String("fixed"))
        return QStringLiteral("За проект целиком, на время не умножается.");
    if (m_positions.isEmpty())
        return QStringLiteral("Человек не стоит ни на одном заказе — проценту не от чего считаться. Поставьте его на заказ в карточке заказа.");
    const bool budget = m_rateBase == QLatin1String("budget");
    for (const QVariant &v : m_positions) {
        const QVariantMap p = v.toMap();
        const double base = teamAmountField(p.value(budget ? QStringLiteral("budget") : QStringLiteral("fee")));
        if (base > 0)
            return (budget ? QStringLiteral("бюджета ") : QStringLiteral("гонорара ")) + formatMoney(base) + QStringLiteral(" («") +
                   p.value(QStringLiteral("title")).toString() + QStringLiteral("») → ") + formatMoney(base * rate / 100.0);
    }
    return budget ? QStringLiteral("У заказов человека не указан бюджет — проценту не от чего считаться.")
                  : QStringLiteral("В заказах человека гонорар не выделен — проценту не от чего считаться. Укажите гонорар в карточке заказа.");
}

QVariantList PersonCardState::positionLines() const
{
    QVariantList out;
    for (const QVariant &v : m_positions) {
        const QVariantMap p = v.toMap();
        const QString role = p.value(QStringLiteral("role")).toString().trimmed();
        const double amount = teamAmountField(p.value(QStringLiteral("amount")));
        out << QVariantMap{{QStringLiteral("left"), p.value(QStringLiteral("title")).toString() + (role.isEmpty() ? QString() : QStringLiteral(" · ") + role)},
                           {QStringLiteral("right"), amount > 0 ? formatMoney(amount) : QStringLiteral("—")}};
    }
    return out;
}

QVariantList PersonCardState::kinds() const { return personListOf(kPersonKinds); }
QVariantList PersonCardState::rateKinds() const { return personListOf(kPersonRateKinds); }
QVariantList PersonCardState::rateBases() const { return personListOf(kPersonBases); }

QVariantMap PersonCardState::columns() const
{
    const QString amount = m_rateAmount.trimmed();
    QVariantMap c{{QStringLiteral("name"), m_name.trimmed()},
                  {QStringLiteral("role"), m_role.trimmed()},
                  {QStringLiteral("phone"), m_phone.trimmed()},
                  {QStringLiteral("notes"), m_note.trimmed()},
                  {QStringLiteral("kind"), m_kind},
                  {QStringLiteral("rateKind"), amount.isEmpty() ? QString(QLatin1String("")) : m_rateKind},
                  {QStringLiteral("rateAmount"), amount},
                  {QStringLiteral("rateBase"), m_rateKind == QLatin1String("percent") ? m_rateBase : QString(QLatin1String(""))}};
    if (isNew())
        c.insert(QStringLiteral("createdAt"), isoNow());
    return c;
}

void PersonCardState::save()
{
    if (m_name.trimmed().isEmpty()) {
        Q_EMIT finished(false);
        return;
    }
    if (overLimit() || m_saving)
        return;
    m_saving = true;
    QPointer<PersonCardState> self(this);
    const QVariantMap values = columns();
    const bool fresh = isNew();
    const qint64 id = teamIntField(m_member.value(QStringLiteral("id")));
    runDetached(
        [self, values, fresh, id]() -> QCoro::Task<void> {
            try {
                if (fresh)
                    co_await insertTeamMember(values);
                else
                    co_await updateTeamMember(id, values);
            } catch (const std::exception &e) {
                // The card stays open; a refused right is told, any other error goes on to the log.
                if (self)
                    self->m_saving = false;
                const QString refused = financeRefusalText(e);
                if (refused.isEmpty())
                    throw;
                OverlayHost::instance().showToast(refused);
                co_return;
            }
            if (!self)
                co_return;
            self->m_saving = false;
            Q_EMIT self->finished(true);
        },
        QStringLiteral("team"));
}

} // namespace tarvolen
