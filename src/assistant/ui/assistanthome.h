#pragma once

#include "money/advisor.h"
#include "money/moneypulse.h"
#include "money/ui/moneystates.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

class AssistantScreenState;

// Whether the empty conversation shows the money briefing (else the greeting):
// findings, something urgent, money owed or money in work. A tax estimate
// alone is no news.
bool shouldShowBriefing(const std::optional<MoneyPulse> &pulse, const QList<AdvisorFinding> &findings);
// "заказ" / "заказа" / "заказов" after a count.
QString orderCountWord(qint64 n);
// The briefing's tiles {caption, figure, subtitle, colour}, each only above 0.
QVariantList briefingTiles(const MoneyPulse &pulse);

struct BriefTemplate
{
    QString title;
    QString checks;
    QString brief;
};
const QList<BriefTemplate> &orderTemplates();
// A template's brief into the mounted assistant's input; with none it is
// copied. Answers the snack bar text (empty when the input took it).
QString applyOrderTemplate(const QString &brief);

// The empty conversation's home: what the briefing and the greeting show,
// read from the screen's state, and the briefing's finding actions.
class AssistantHomeState : public FindingActionsBase
{
    Q_OBJECT
    QML_ELEMENT
    // The screen's AssistantScreenState.
    Q_PROPERTY(QObject *screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(bool briefing READ briefing NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The first four findings as the advice cards read them.
    Q_PROPERTY(QVariantList findings READ findings NOTIFY changed)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
    Q_PROPERTY(bool checkFailed READ checkFailed NOTIFY changed)
    Q_PROPERTY(QStringList heroPhrases READ heroPhrases CONSTANT)
    Q_PROPERTY(QStringList briefingPhrases READ briefingPhrases CONSTANT)
public:
    explicit AssistantHomeState(QObject *parent = nullptr);

    QObject *screen() const;
    void setScreen(QObject *screen);
    bool briefing() const;
    QVariantList tiles() const;
    QVariantList findings() const;
    int findingCount() const { return int(m_findings.size()); }
    QString moreText() const;
    bool checkFailed() const;
    QStringList heroPhrases() const;
    QStringList briefingPhrases() const;

    // A sample chip: into the input, caret at the end; nothing is sent.
    Q_INVOKABLE void fillInput(const QString &phrase);
    // {title, checks, brief} of the six templates.
    Q_INVOKABLE QVariantList templates() const;
    Q_INVOKABLE void chooseTemplate(int index);
    // The briefing's "Записать расход": the money screen's business expense.
    Q_INVOKABLE void saveBusinessExpense(const QString &category, const QString &title, const QString &amountText);
    Q_INVOKABLE QStringList businessCategories() const;

Q_SIGNALS:
    void changed();
    void expenseRefused(const QString &text);
    void expenseSaved();

protected:
    void reloadNow() override;

private:
    void sync();
    QPointer<AssistantScreenState> m_state;
};

} // namespace tarvolen
