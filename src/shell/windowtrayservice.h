#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The one owner of the desktop window and the tray icon: the tray menu, the
// intercepted close with its clean exit and farewell, and the compact
// always-on-top window in the screen's top-right corner.
class WindowTrayService : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowTray)
    QML_SINGLETON
    Q_PROPERTY(bool compactMode READ compactMode NOTIFY compactModeChanged)
    Q_PROPERTY(bool trayReady READ trayReady NOTIFY trayReadyChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool farewellHost READ farewellHost WRITE setFarewellHost NOTIFY farewellHostChanged)
public:
    static constexpr QSize kCompactSize{320, 158};
    static constexpr QSize kCompactTallSize{320, 330};
    static constexpr int kCompactMargin = 24;
    static constexpr QSize kNormalMinimumSize{640, 480};
    static constexpr int kFarewellLimitMs = 900;
    static inline const QString kTrayIcon = QStringLiteral(":/qt/qml/Tarvolen/Shell/assets/icon/tray_icon.ico");

    static WindowTrayService &instance();
    static WindowTrayService *create(QQmlEngine *, QJSEngine *);
    // Tests: forget compact state, closing and the farewell.
    void resetForTest();

    bool compactMode() const { return m_compact; }
    bool trayReady() const { return m_trayReady; }
    bool closing() const { return m_closing; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    bool farewellHost() const { return m_farewellHost; }
    void setFarewellHost(bool on);
    std::optional<QPoint> savedPosition() const { return m_savedPosition; }
    QSize savedSize() const { return m_savedSize; }
    int farewellLimitMs() const { return m_farewellLimitMs; }
    void setFarewellLimitMs(int ms) { m_farewellLimitMs = ms; }

    // Once, from main; never fails (a failure is logged).
    void initWindowAndTray();
    void buildTrayMenu();
    Q_INVOKABLE void onTrayMenuItem(const QString &key);

    Q_INVOKABLE void enterCompactMode();
    Q_INVOKABLE void exitCompactMode();
    void moveCompactToCorner();
    Q_INVOKABLE void setCompactPanelTall(bool tall);
    Q_INVOKABLE void startWindowDrag();

    // The close button: clean exit, farewell unless compact, then the window goes.
    QCoro::Task<void> onWindowClose();
    // The tray's "Выход": the same clean exit, without the farewell.
    void quitFromTray();
    // The farewell overlay reports the end of its animation here.
    Q_INVOKABLE void farewellFinished();

Q_SIGNALS:
    void compactModeChanged();
    void trayReadyChanged();
    void closingChanged();
    void reduceMotionChanged();
    void farewellHostChanged();
    void farewellRequested();
    void farewellDone();

private:
    WindowTrayService();
    // True when it ended in time (or there was nothing to play).
    QCoro::Task<bool> playFarewell();

    bool m_compact = false;
    bool m_trayReady = false;
    bool m_closing = false;
    bool m_reduceMotion = false;
    bool m_farewellHost = false;
    bool m_farewellPlayed = false;
    bool m_initialised = false;
    int m_farewellLimitMs = kFarewellLimitMs;
    std::optional<QPoint> m_savedPosition;
    QSize m_savedSize{1280, 720};
};

} // namespace tarvolen
