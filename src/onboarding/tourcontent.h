#pragma once

#include <QCoroTask>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarvolen {

using TourAction = std::function<QCoro::Task<void>()>;

struct TourStep
{
    // The objectName of the control to highlight ("tour_work", "mtour_menu",
    // "coach_input"); empty for a centred bubble.
    QString target;
    QString title;
    QString text;
    // "OrderCardDemo", "StatusCycleDemo", "MonthProfitDemo" or empty.
    QString illustration;
    // What the step does before it is shown ("tab 2", "section finance",
    // "money tab 1", "page 3", "open menu"); empty for none.
    QString actionName;
    TourAction action;
};

struct TourChapter
{
    QString id;
    QString title;
    QString subtitle;
    QString icon;
    QList<TourStep> steps;
};

struct IntroFeature
{
    QString icon;
    QString title;
    QString text;
};

// The shell operations a step may run; each completes when the shell shows
// the result. A missing one makes its steps run without an action.
struct TourShellActions
{
    std::function<QCoro::Task<void>(int)> selectTab;
    std::function<QCoro::Task<void>(const QString &)> openSection;
    std::function<QCoro::Task<void>(int)> showMoneyTab;
    std::function<QCoro::Task<void>(int)> switchMobileTab;
    std::function<QCoro::Task<void>()> openMobileMenu;
};

QList<TourChapter> desktopTourChapters(const TourShellActions &actions);
QList<TourChapter> mobileTourChapters(const TourShellActions &actions);
const QList<IntroFeature> &introFeatures();

QString tourChapterDoneKey(const QString &chapterId);
// The ids whose done flag is stored as true; a missing flag is not done.
QCoro::Task<QSet<QString>> loadDoneTourChapters(QStringList ids);
QCoro::Task<void> markTourChapterDone(QString id);

// Where the step bubble goes in a W × H window. Exactly one of top and
// bottom is set for a bubble beside, below or above its target; a centred
// bubble has neither.
struct TourBubblePlacement
{
    double left = 0;
    std::optional<double> top;
    std::optional<double> bottom; // distance from the window's bottom
    double width = 0;
    double maxHeight = 0;
    // The tallest the bubble may grow: beside its target it may slide along
    // it up to the window's height (it covers nothing of the target), so a
    // long step shows whole; above or below it keeps to its room.
    double tallest = 0;
    bool centred = false;
};
TourBubblePlacement placeTourBubble(QSizeF window, QRectF target);
// The chapter grid's columns for a window width.
int tourMenuColumns(double windowWidth);

// "4 150 ₽"
QString formatDemoAmount(qint64 amount);
// 0 before a, 1 after b, ease-out-cubic between.
double demoInterval(double t, double a, double b);
double easeOutCubicCurve(double t);

} // namespace tarvolen
