#include "windowtrayservice.h"
#include "platform/signalwait.h"

#include "diagnostics/log/logservice.h"
#include "platform/windowcontrol.h"
#include "session.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QJSEngine>
#include <QTimer>

namespace tarvolen {

namespace {
QString whyText(const std::exception &e) { return QString::fromUtf8(e.what()); }
} // namespace

WindowTrayService::WindowTrayService() = default;

WindowTrayService &WindowTrayService::instance()
{
    static WindowTrayService *service = new WindowTrayService;
    return *service;
}

WindowTrayService *WindowTrayService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void WindowTrayService::resetForTest()
{
    disconnect(&WindowControl::instance(), nullptr, this, nullptr);
    m_compact = m_trayReady = m_closing = m_reduceMotion = m_farewellHost = m_farewellPlayed = m_initialised = false;
    m_farewellLimitMs = kFarewellLimitMs;
    m_savedPosition.reset();
    m_savedSize = QSize(1280, 720);
}

void WindowTrayService::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
}

void WindowTrayService::setFarewellHost(bool on)
{
    if (on == m_farewellHost)
        return;
    m_farewellHost = on;
    Q_EMIT farewellHostChanged();
}

void WindowTrayService::initWindowAndTray()
{
    if (m_initialised)
        return;
    m_initialised = true;
    try {
        WindowControl &w = WindowControl::instance();
        connect(&w, &WindowControl::closeRequested, this, [this] { onWindowClose(); });
        connect(&w, &WindowControl::trayItemChosen, this, &WindowTrayService::onTrayMenuItem);
        connect(&w, &WindowControl::trayClicked, this, [](WindowControl::TrayButton button) {
            // The right button opens the menu by itself.
            if (button == WindowControl::TrayButton::Left)
                WindowControl::instance().showAndFocus();
        });
        // However the run ends (tray, session logout, a quit from elsewhere),
        // passing through the event loop's end is a clean exit.
        if (QCoreApplication::instance())
            // Marking the end twice is harmless; a lambda cannot be a unique connection.
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] { endSessionCleanly(); });
        w.interceptClose();
        buildTrayMenu();
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("window"), QStringLiteral("инициализация окна/трея: ") + whyText(e));
    }
}

void WindowTrayService::buildTrayMenu()
{
    if (m_trayReady)
        return;
    WindowControl &w = WindowControl::instance();
    const QList<TrayItem> items = {
        {QStringLiteral("show"), QStringLiteral("Открыть ТАРВОЛЕН")},
        {QStringLiteral("compact"), QStringLiteral("Компактный режим")},
        {{}, {}},
        {QStringLiteral("quit"), QStringLiteral("Выход")},
    };
    if (!w.trayAvailable() || !w.setTray(kTrayIcon, QStringLiteral("ТАРВОЛЕН"), items)) {
        logInfo(QStringLiteral("window"), QStringLiteral("трей недоступен на этом рабочем столе: закрытие окна завершает приложение"));
        return;
    }
    m_trayReady = true;
    Q_EMIT trayReadyChanged();
}

void WindowTrayService::onTrayMenuItem(const QString &key)
{
    if (key == QLatin1String("show")) {
        exitCompactMode();
        WindowControl::instance().showAndFocus();
    } else if (key == QLatin1String("compact")) {
        enterCompactMode();
    } else if (key == QLatin1String("quit")) {
        quitFromTray();
    }
}

void WindowTrayService::enterCompactMode()
{
    if (m_compact)
        return;
    try {
        WindowControl &w = WindowControl::instance();
        m_savedPosition = w.position();
        m_compact = true;
        Q_EMIT compactModeChanged();
        if (w.isMaximized())
            w.unmaximize();
        m_savedSize = w.size();
        w.setResizable(false);
        w.setFrameless(true);
        w.setMinimumSize(kCompactSize);
        w.resize(kCompactSize);
        w.setAlwaysOnTop(true);
        moveCompactToCorner();
        logInfo(QStringLiteral("window"), QStringLiteral("компактный режим включён"));
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("window"), QStringLiteral("компактный режим не включился: ") + whyText(e));
    }
}

void WindowTrayService::moveCompactToCorner()
{
    try {
        WindowControl &w = WindowControl::instance();
        const QRect area = w.primaryAvailableGeometry();
        if (!area.isValid())
            return;
        w.move(QPoint(area.x() + area.width() - kCompactSize.width() - kCompactMargin, area.y() + kCompactMargin));
    } catch (...) {
    }
}

void WindowTrayService::exitCompactMode()
{
    if (!m_compact)
        return;
    try {
        WindowControl &w = WindowControl::instance();
        w.setAlwaysOnTop(false);
        w.setFrameless(false);
        w.setResizable(true);
        w.setMinimumSize(kNormalMinimumSize);
        w.resize(m_savedSize);
        if (m_savedPosition)
            w.move(*m_savedPosition);
        w.showAndFocus();
        m_compact = false;
        Q_EMIT compactModeChanged();
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("window"), QStringLiteral("возврат из компактного режима: ") + whyText(e));
    }
}

void WindowTrayService::setCompactPanelTall(bool tall)
{
    if (!m_compact)
        return;
    try {
        WindowControl::instance().resize(tall ? kCompactTallSize : kCompactSize);
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("window"), QStringLiteral("высота панели не поменялась: ") + whyText(e));
    }
}

void WindowTrayService::startWindowDrag()
{
    try {
        WindowControl::instance().startDrag();
    } catch (...) {
    }
}

QCoro::Task<void> WindowTrayService::onWindowClose()
{
    if (m_closing)
        co_return;
    m_closing = true;
    Q_EMIT closingChanged();
    endSessionCleanly();
    if (!m_compact) {
        QString failure;
        try {
            if (!co_await playFarewell())
                failure = QStringLiteral("не закончилось за 0,9 с");
        } catch (const std::exception &e) {
            failure = whyText(e);
        }
        if (!failure.isEmpty())
            logWarn(QStringLiteral("window"), QStringLiteral("прощание не проигралось: ") + failure);
    }
    WindowControl::instance().destroyWindow();
}

QCoro::Task<bool> WindowTrayService::playFarewell()
{
    if (m_farewellPlayed || !m_farewellHost || m_reduceMotion)
        co_return true;
    m_farewellPlayed = true;
    Q_EMIT farewellRequested();
    const auto ended = co_await waitForSignal(this, &WindowTrayService::farewellDone, std::chrono::milliseconds(m_farewellLimitMs));
    co_return ended.has_value();
}

void WindowTrayService::farewellFinished() { Q_EMIT farewellDone(); }

void WindowTrayService::quitFromTray()
{
    if (m_closing)
        return;
    m_closing = true;
    Q_EMIT closingChanged();
    endSessionCleanly();
    WindowControl::instance().destroyWindow();
}

} // namespace tarvolen
