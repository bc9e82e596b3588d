#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvolen {

// Plain-language judgements of the business. Money in roubles; income is the
// user's income (fees), expenses the user's own.

enum class AdviceTone { Bad = 0, Warn = 1, Info = 2, Good = 3 };
enum class AdviceTopic { Margin, Flow, Order, Client, Tax, Backlog };

struct OrderBalanceRow
{
    QString title;
    QString clientName;
    double income = 0;
    double expense = 0;
};

struct BusinessSnapshot
{
    double income = 0;
    double expenses = 0;
    double moneyInWork = 0;
    int activeCount = 0;
    double monthlyInflow = 0;
    double monthlyOutflow = 0;
    QList<OrderBalanceRow> rows;
};

struct Advice
{
    AdviceTone tone = AdviceTone::Info;
    QString text;
    AdviceTopic topic = AdviceTopic::Margin;
};

struct BusinessAnalysis
{
    QString summary;
    QList<Advice> advice; // at most 5, most severe first
};

struct WorkTimeStats
{
    qint64 workedSeconds = 0;
    int sessions = 0;
    int interrupted = 0;
    QString topTitle;
    double hourRate = 0;
};

struct TimeAdvice
{
    AdviceTone tone = AdviceTone::Info;
    QString text;
};

BusinessAnalysis analyzeBusiness(const BusinessSnapshot &snapshot);
std::optional<TimeAdvice> adviseOnFocusAndRate(const WorkTimeStats &stats);
QString formatShare(double fraction); // "85%", held to 0..100%
std::optional<QString> describeNextSteps(const QStringList &steps);
QString stepCountText(int n); // "3 шага", "11 шагов", "21 шаг"

} // namespace tarvolen
