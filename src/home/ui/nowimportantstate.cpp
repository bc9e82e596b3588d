#include "homestates.h"

#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "home/pulseseams.h"
#include "money/ui/moneystates.h"
#include "platform/clock.h"
#include "shell/screenregistry.h"
#include "ui/overlayhost.h"

#include <QPointer>

namespace tarvolen {

namespace {
void detachNow(QCoro::Task<void> task)
{
    runDetached(std::move(task), QStringLiteral("pulse"), QStringLiteral("сводка дня не загрузилась"));
}

QString nowToneName(AdviceTone tone)
{
    switch (tone) {
    case AdviceTone::Good:
        return QStringLiteral("#23C98C");
    case AdviceTone::Info:
        return QStringLiteral("#6E59F0");
    case AdviceTone::Warn:
        return QStringLiteral("#F5A623");
    case AdviceTone::Bad:
        return QStringLiteral("#FF5A6A");
    }
    return QStringLiteral("#6E59F0");
}
} // namespace

QVariantMap radarCardView(const NowImportantSummary &summary)
{
    if (!summary.nearestItem)
        return {{QStringLiteral("empty"), true}};
    const AgendaItem &item = *summary.nearestItem;
    QString phrase, colour;
    switch (item.bucket) {
    case AgendaBucket::overdue:
        phrase = QString::fromUtf8("просрочено · горит");
        colour = QStringLiteral("#FF5A6A");
        break;
    case AgendaBucket::today:
        phrase = QString::fromUtf8("сегодня горит");
        colour = QStringLiteral("#F5A623");
        break;
    case AgendaBucket::soon:
        phrase = QString::fromUtf8("на этой неделе");
        colour = QStringLiteral("#F5A623");
        break;
    case AgendaBucket::upcoming:
        phrase = QString::fromUtf8("ближайшее");
        colour = QStringLiteral("#6E59F0");
        break;
    }
    return {{QStringLiteral("empty"), false},
            {QStringLiteral("phrase"), phrase},
            {QStringLiteral("colour"), colour},
            {QStringLiteral("urgent"), QString(summary.urgentCount > 0 ? QString::number(summary.urgentCount) + QString::fromUtf8(" горит") : QString())},
            {QStringLiteral("label"), item.label},
            {QStringLiteral("nextStep"), summary.nextStepText.value_or(QString())},
            {QStringLiteral("border"), item.bucket == AgendaBucket::overdue || item.bucket == AgendaBucket::today},
            {QStringLiteral("orderId"), item.orderId}};
}

QString oneLineQuestion(const QString &text) { return text.simplified(); }

NowImportantState::NowImportantState(QObject *parent) : QObject(parent), m_opener(new OrderOpener(this))
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(m_opener, &OrderOpener::ready, this, [this](const QVariantMap &order) {
        m_awaitingCard = true;
        Q_EMIT orderCardRequested(order);
    });
    connect(m_opener, &OrderOpener::missing, this, [] {
        OverlayHost::Snack s;
        s.text = QString::fromUtf8("Этого заказа больше нет");
        s.durationMs = 4000;
        OverlayHost::instance().showSnack(std::move(s));
    });
    reload();
}

QString NowImportantState::eyebrow() const { return summaryEyebrow(Clock::instance().now().date()); }

void NowImportantState::setSummary(const NowImportantSummary &summary)
{
    m_summary = summary;
    m_radar = radarCardView(summary);
    m_advice.clear();
    for (const NowAdviceEntry &e : nowAdviceEntries(summary))
        m_advice << QVariantMap{{QStringLiteral("tone"), nowToneName(e.tone)}, {QStringLiteral("text"), e.text},
                                {QStringLiteral("icon"), e.icon}};
    m_loading = false;
    ++m_loadCount;
    Q_EMIT changed();
}

void NowImportantState::reload()
{
    QPointer<NowImportantState> self(this);
    detachNow([](QPointer<NowImportantState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    }(self));
}

QCoro::Task<void> NowImportantState::load()
{
    QPointer<NowImportantState> self(this);
    const quint64 serial = ++m_serial;
    const NowImportantSummary summary = co_await loadNextStepSummary();
    if (!self || serial != self->m_serial)
        co_return;
    self->setSummary(summary);
}

void NowImportantState::refresh()
{
    ++m_refreshing;
    Q_EMIT refreshingChanged();
    QPointer<NowImportantState> self(this);
    detachNow([](QPointer<NowImportantState> self) -> QCoro::Task<void> {
        std::exception_ptr error;
        try {
            if (self)
                co_await self->load();
        } catch (...) {
            error = std::current_exception();
        }
        if (self) {
            --self->m_refreshing;
            Q_EMIT self->refreshingChanged();
        }
        if (error)
            std::rethrow_exception(error);
    }(self));
}

bool NowImportantState::ask(const QString &text)
{
    const QString q = oneLineQuestion(text);
    if (q.isEmpty())
        return false;
    const quint64 serial = ++m_askSerial;
    m_asking = true;
    m_question = q;
    m_answer.reset();
    Q_EMIT answerChanged();
    QPointer<NowImportantState> self(this);
    detachNow([](QPointer<NowImportantState> self, QString q, quint64 serial) -> QCoro::Task<void> {
        std::optional<QString> answer;
        try {
            answer = co_await pulseQuickAnswer(q);
        } catch (...) {
            answer.reset();
        }
        // A closed page, or a newer question, drops this answer.
        if (!self || serial != self->m_askSerial)
            co_return;
        self->m_asking = false;
        self->m_answer = answer && !answer->trimmed().isEmpty() ? *answer : quickQuestionFallback();
        Q_EMIT self->answerChanged();
        Q_EMIT self->answered();
    }(self, q, serial));
    return true;
}

void NowImportantState::closeAnswer()
{
    if (m_asking)
        return;
    m_question.reset();
    m_answer.reset();
    Q_EMIT answerChanged();
}

void NowImportantState::openRadarOrder()
{
    if (!m_summary || !m_summary->nearestItem)
        return;
    m_opener->open(double(m_summary->nearestItem->orderId));
}

void NowImportantState::orderCardClosed()
{
    if (!m_awaitingCard)
        return;
    m_awaitingCard = false;
    reload();
}

} // namespace tarvolen
