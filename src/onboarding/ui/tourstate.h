#pragma once

#include "onboarding/tourcontent.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <cmath>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// One tour on screen: its view (welcome, menu, steps), the chapter and step
// shown, the measured target and the done chapters. The view only draws it.
class TourOverlayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tour service")
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString layout READ layout CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QVariantList chapters READ chapterList NOTIFY doneChanged)
    Q_PROPERTY(QVariantList features READ featureList CONSTANT)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY doneChanged)
    Q_PROPERTY(QString menuText READ menuText NOTIFY doneChanged)
    Q_PROPERTY(int chapterIndex READ chapterIndex NOTIFY stepChanged)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY stepChanged)
    Q_PROPERTY(QVariantMap step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY stepChanged)
    Q_PROPERTY(bool transitioning READ transitioning NOTIFY transitioningChanged)
    Q_PROPERTY(QRectF targetRect READ targetRect NOTIFY targetChanged)
    // True when the hole glides from the previous rectangle to this one.
    Q_PROPERTY(bool glide READ glide NOTIFY targetChanged)
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)
public:
    TourOverlayState(QString layout, QList<TourChapter> chapters, QString view, int startChapter, QString subtitle,
                     QObject *parent = nullptr);
    ~TourOverlayState() override;

    QString view() const { return m_view; }
    QString layout() const { return m_layout; }
    QString subtitle() const { return m_subtitle; }
    QVariantList chapterList() const;
    QVariantList featureList() const;
    const QList<TourChapter> &chapters() const { return m_chapters; }
    QSet<QString> doneIds() const { return m_done; }
    int doneCount() const;
    QString menuText() const;
    int chapterIndex() const { return m_chapter; }
    int stepIndex() const { return m_step; }
    int stepCount() const;
    QVariantMap step() const;
    bool isLast() const { return m_step >= stepCount() - 1; }
    bool transitioning() const { return m_transitioning; }
    QRectF targetRect() const { return m_target; }
    bool glide() const { return m_glide; }
    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);

    // "Показать, как это работает"
    Q_INVOKABLE void start();
    Q_INVOKABLE void openChapter(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // "Пропустить" on the first step: back to the menu, not done.
    Q_INVOKABLE void skip();
    // "Пропустить, я сам" and "Закрыть обучение".
    Q_INVOKABLE void close();
    // Enter: the welcome's "Показать, как это работает", a step's "Дальше" or
    // "Готово". The menu has no one action, so Enter there does nothing.
    Q_INVOKABLE void primaryAction();
    // The target measured again (a resize, a layout that settled).
    Q_INVOKABLE void remeasure();

    QCoro::Task<void> goToTourStep(int index);
    QCoro::Task<void> finishTourChapter(bool done);
    // Waits for the frame after an action (tests shorten it).
    std::function<QCoro::Task<void>()> waitForFrame;

Q_SIGNALS:
    void viewChanged();
    void doneChanged();
    void stepChanged();
    void transitioningChanged();
    void targetChanged();
    void stackChanged();
    void closeRequested();

private:
    QCoro::Task<void> loadDone();
    void setTransitioning(bool on);
    void measureTourTarget();
    QCoro::Task<void> frame();

    QString m_layout;
    QList<TourChapter> m_chapters;
    QString m_view;
    QString m_subtitle;
    int m_chapter = -1;
    int m_step = 0;
    bool m_transitioning = false;
    QRectF m_target;
    bool m_glide = false;
    QSet<QString> m_done;
    bool m_doneLoaded = false;
    QPointer<QQuickItem> m_stack;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Finds a control by its objectName under the window's content and maps its
// bounds into `into`, grown by 6 px; empty when it is not on screen.
QRectF tourTargetRect(QQuickItem *into, const QString &objectName);

// Geometry and figures the tour's views draw with.
class TourMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // {left, top, bottom (each -1 when unset), width, maxHeight, centred}
    Q_INVOKABLE static QVariantMap placeBubble(double windowWidth, double windowHeight, QRectF target);
    Q_INVOKABLE static int menuColumns(double windowWidth) { return tourMenuColumns(windowWidth); }
    Q_INVOKABLE static QString demoAmount(double amount) { return formatDemoAmount(qint64(std::llround(amount))); }
    Q_INVOKABLE static double interval(double t, double a, double b) { return demoInterval(t, a, b); }
    Q_INVOKABLE static double easeOutCubic(double t) { return easeOutCubicCurve(t); }
};

// The tour's process-wide entry: at most one overlay at a time, opened by the
// shells' hooks, the starters after the first frame and the tutorial restart.
class TourService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Tour)
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY overlayChanged)
    Q_PROPERTY(tarvolen::TourOverlayState *overlay READ overlay NOTIFY overlayChanged)
public:
    static TourService &instance();
    static TourService *create(QQmlEngine *, QJSEngine *);

    // Fills the shell's tour hooks (the app does this once).
    static void install();

    bool shown() const { return m_overlay != nullptr; }
    TourOverlayState *overlay() const { return m_overlay; }

    // The chapters for "desktop" or "narrow", with the mounted shell's actions.
    static QList<TourChapter> chaptersFor(const QString &layout);
    // Does nothing while a tour is shown.
    void showTourOverlay(const QString &layout, const QString &view, const QString &subtitle = {});
    void showTourWelcome(const QString &layout);
    Q_INVOKABLE void showTourMenu(const QString &layout);
    QCoro::Task<void> startTourIfPending(QString layout);
    // The about screen's "Пройти интерактивное обучение": the welcome opens at
    // the next start; in the narrow layout the app returns to the assistant
    // and the chapter menu opens there now.
    Q_INVOKABLE static void restartTutorial();
    // The narrow layout has just shown its assistant tab.
    void narrowAssistantShown();

    void resetForTest();

Q_SIGNALS:
    void overlayChanged();

private:
    TourService() = default;
    void closeOverlay();
    QPointer<TourOverlayState> m_overlay;
    bool m_menuArmed = false;
};

} // namespace tarvolen
