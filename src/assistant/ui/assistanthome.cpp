#include "assistanthome.h"

#include "assistanthooks.h"

#include "assistant/understanding/assistantstate.h"
#include "diagnostics/log/detached.h"
#include "money/ui/moneyviews.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvolen {

bool shouldShowBriefing(const std::optional<MoneyPulse> &pulse, const QList<AdvisorFinding> &findings)
{
    if (!pulse)
        return false;
    if (!findings.isEmpty())
        return true;
    return pulse->urgentAgendaCount >= 1 || pulse->receivableTotal > 0 || pulse->incomeInWork > 0;
}

QString orderCountWord(qint64 n)
{
    const qint64 m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11)
        return QStringLiteral("заказ");
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14))
        return QStringLiteral("заказа");
    return QStringLiteral("заказов");
}

QVariantList briefingTiles(const MoneyPulse &p)
{
    const auto tile = [](const QString &caption, const QString &figure, const QString &subtitle, const QString &colour) {
        return QVariantMap{{QStringLiteral("caption"), caption}, {QStringLiteral("figure"), figure},
                           {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("colour"), colour}};
    };
    QVariantList out;
    if (p.incomeInWork > 0)
        out << tile(QStringLiteral("В РАБОТЕ"), formatMoney(p.incomeInWork),
                    QString::number(p.activeOrderCount) + QLatin1Char(' ') + orderCountWord(p.activeOrderCount),
                    QStringLiteral("#F5A623"));
    if (p.receivableTotal > 0)
        out << tile(QStringLiteral("ЖДУТ ОПЛАТЫ"), formatMoney(p.receivableTotal),
                    QString::number(p.debtorCount) + QLatin1Char(' ') + orderCountWord(p.debtorCount),
                    QStringLiteral("#23C98C"));
    if (p.taxEstimate.taxPlusContributions > 0)
        out << tile(QStringLiteral("ОТЛОЖИТЬ НА НАЛОГ"), formatMoney(p.taxEstimate.taxPlusContributions),
                    QStringLiteral("по схеме"), QString()); // the text colour of the theme
    if (p.urgentAgendaCount > 0)
        out << tile(QStringLiteral("ГОРИТ"), QString::number(p.urgentAgendaCount), QStringLiteral("сегодня и просрочено"),
                    QStringLiteral("#FF5A6A"));
    return out;
}

const QList<BriefTemplate> &orderTemplates()
{
    static const QList<BriefTemplate> list = {
        {QStringLiteral("Реклама с бюджетом клиента"), QStringLiteral("гонорар отдельно от транзита, предоплата, подрядчики"),
         QStringLiteral("Рекламный ролик для компании «Северный ветер». Общий бюджет 450 000, из них мой гонорар как режиссёра "
                        "90 000, остальное смета: аренда камеры 60 000, свет 45 000, локация 80 000, гонорары группы 120 000, "
                        "постпродакшн 55 000. Клиент — юрлицо, по договору. Предоплату 40% получил 5 июля, остальное обещали "
                        "в течение 10 дней после сдачи. Съёмка 20–22 июля, сдача 5 августа. Налог 6%.")},
        {QStringLiteral("Съёмка физлицу"), QStringLiteral("ставка НПД 4%, короткий цикл, оплата сразу"),
         QStringLiteral("Свадебная съёмка 15 августа, снимаю один. Договорились на 85 000, всё это мой гонорар, расходов "
                        "клиента нет. Задаток 25 000 получил сегодня наличными, остальное в день съёмки. Клиент — частное "
                        "лицо, Мария Соколова, +7 916 555-12-34. Монтаж и цвет обещал до 10 сентября.")},
        {QStringLiteral("Долгий проект"), QStringLiteral("признание дохода помесячно, а не в день сдачи"),
         QStringLiteral("Цветокоррекция сериала из 12 серий для студии «Кадр», с 1 июня по 30 ноября. Гонорар 720 000 равными "
                        "частями по 120 000 в конце каждого месяца, июнь и июль уже оплачены. Клиент — юрлицо, налог 6%. "
                        "Аренда грейдинговой станции 15 000 в месяц — мой расход, не клиента.")},
        {QStringLiteral("Постоплата 60 дней"), QStringLiteral("дебиторка, DSO, просроченное обещание оплаты"),
         QStringLiteral("Корпоративный фильм для «Техностроя», сдал 1 июня. Мой гонорар 180 000. Производственный бюджет "
                        "320 000 продюсеры клиента оплатили напрямую, через меня он не проходил. Оплата в течение 60 рабочих "
                        "дней, то есть обещали до 20 июля; денег пока нет. Налог 6%, клиент — юрлицо.")},
        {QStringLiteral("Расходы дела"), QStringLiteral("постоянные расходы бизнеса, точка безубыточности"),
         QStringLiteral("Запиши мои постоянные расходы на дело: аренда монтажной 35 000 в месяц, подписки на две программы "
                        "для монтажа 8 500, облачное хранилище 4 000, телефон и интернет 3 000, бухгалтер 6 000. Всё это мои "
                        "деньги, не клиентов.")},
        {QStringLiteral("Бриф без деталей"), QStringLiteral("ассистент обязан спросить, где гонорар в общей сумме"),
         QStringLiteral("Клип для Артёма, договорились на 300 тысяч, съёмка в конце месяца.")},
    };
    return list;
}

QString applyOrderTemplate(const QString &brief)
{
    auto &hook = AssistantHooks::instance().fillInputHook;
    if (hook) {
        hook.fn(brief);
        return {};
    }
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(brief);
    return QStringLiteral("Бриф скопирован — вставьте ассистенту");
}

AssistantHomeState::AssistantHomeState(QObject *parent) : FindingActionsBase(parent) {}

QObject *AssistantHomeState::screen() const { return m_state.data(); }

void AssistantHomeState::setScreen(QObject *screen)
{
    auto *state = qobject_cast<AssistantScreenState *>(screen);
    if (state == m_state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &AssistantScreenState::homeChanged, this, &AssistantHomeState::sync);
    sync();
}

void AssistantHomeState::sync()
{
    m_findings = m_state ? m_state->homeFindings() : QList<AdvisorFinding>{};
    Q_EMIT changed();
}

bool AssistantHomeState::briefing() const
{
    return m_state && shouldShowBriefing(m_state->homePulse(), m_state->homeFindings());
}

QVariantList AssistantHomeState::tiles() const
{
    return m_state && m_state->homePulse() ? briefingTiles(*m_state->homePulse()) : QVariantList{};
}

QVariantList AssistantHomeState::findings() const
{
    QVariantList out;
    for (int i = 0; i < m_findings.size() && i < 4; ++i)
        out << findingMap(m_findings[i], i);
    return out;
}

QString AssistantHomeState::moreText() const
{
    if (m_findings.size() <= 4)
        return {};
    return QStringLiteral("И ещё ") + QString::number(m_findings.size() - 4)
           + QStringLiteral(" — весь список в разделе «Деньги» и в «Важном»");
}

bool AssistantHomeState::checkFailed() const { return m_state && m_state->homeFindingsFailed(); }

QStringList AssistantHomeState::heroPhrases() const
{
    return {QStringLiteral("заказ для Ивана 50000 в субботу"), QStringLiteral("по проекту Ивана бензин 3000"),
            QStringLiteral("добавь Диму в команду")};
}

QStringList AssistantHomeState::briefingPhrases() const
{
    return {QStringLiteral("заказ для Ивана 50000 в субботу"), QStringLiteral("по проекту Ивана бензин 3000"),
            QStringLiteral("что у меня по деньгам")};
}

void AssistantHomeState::fillInput(const QString &phrase)
{
    if (m_state)
        m_state->setInputText(phrase);
}

QVariantList AssistantHomeState::templates() const
{
    QVariantList out;
    for (const BriefTemplate &t : orderTemplates())
        out << QVariantMap{{QStringLiteral("title"), t.title}, {QStringLiteral("checks"), t.checks},
                           {QStringLiteral("brief"), t.brief}};
    return out;
}

void AssistantHomeState::chooseTemplate(int index)
{
    const QList<BriefTemplate> &list = orderTemplates();
    if (index < 0 || index >= list.size())
        return;
    const QString snack = applyOrderTemplate(list[index].brief);
    if (!snack.isEmpty()) {
        OverlayHost::Snack s;
        s.text = snack;
        s.durationMs = 4000;
        OverlayHost::instance().showSnack(std::move(s));
    }
}

void AssistantHomeState::saveBusinessExpense(const QString &category, const QString &title, const QString &amountText)
{
    QPointer<AssistantHomeState> self(this);
    runDetached([](QPointer<AssistantHomeState> self, QString category, QString title, QString amountText) -> QCoro::Task<void> {
        const QString refused = co_await storeBusinessExpense(category, title, amountText);
        if (!self)
            co_return;
        if (refused.isEmpty())
            Q_EMIT self->expenseSaved();
        else
            Q_EMIT self->expenseRefused(refused);
    }(self, category, title, amountText), QStringLiteral("money"));
}

QStringList AssistantHomeState::businessCategories() const
{
    return {QStringLiteral("Аренда"), QStringLiteral("Подписки"), QStringLiteral("Связь"), QStringLiteral("Налоги"),
            QStringLiteral("Прочее")};
}

void AssistantHomeState::reloadNow()
{
    if (m_state)
        m_state->loadPulseIntoChat();
}

} // namespace tarvolen
