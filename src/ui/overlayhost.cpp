#include "overlayhost.h"

#include <QJSEngine>
#include <QQuickItem>

namespace tarvolen {

OverlayHost &OverlayHost::instance()
{
    static OverlayHost *h = new OverlayHost;
    return *h;
}

OverlayHost *OverlayHost::create(QQmlEngine *, QJSEngine *)
{
    OverlayHost *h = &instance();
    QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
    return h;
}

OverlayHost::OverlayHost()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &OverlayHost::expire);
}

void OverlayHost::present(Snack s)
{
    const int ms = s.durationMs;
    m_current = std::move(s);
    ++m_serial;
    m_timer.start(ms);
    Q_EMIT snackChanged();
}

void OverlayHost::expire()
{
    m_current.reset();
    if (!m_queue.empty()) {
        Snack next = std::move(m_queue.front());
        m_queue.pop_front();
        present(std::move(next));
        return;
    }
    Q_EMIT snackChanged();
}

void OverlayHost::hideSnack()
{
    m_timer.stop();
    if (!m_current)
        return;
    m_current.reset();
    Q_EMIT snackChanged();
}

void OverlayHost::showSnack(Snack s)
{
    hideSnack();
    present(std::move(s));
}

void OverlayHost::showToast(const QString &text)
{
    hideSnack();
    present({text, 340, true, 2000, {}, {}});
}

void OverlayHost::toastIfMounted(QObject *screen, const QString &text)
{
    auto *item = qobject_cast<QQuickItem *>(screen);
    if (!screen || (item && !item->window()))
        return;
    Snack s{text, 460, false, 2000, {}, {}};
    if (m_current)
        m_queue.push_back(std::move(s));
    else
        present(std::move(s));
}

void OverlayHost::showFloatingToast(const QString &text, bool centred)
{
    hideSnack();
    present({text, centred ? 420 : 460, centred, 3000, {}, {}});
}

void OverlayHost::showUndoSnackBar(const QString &text, const QJSValue &undo, int durationMs,
                                   const QString &actionLabel)
{
    QJSValue fn = undo;
    showUndoSnackBarVia(
        text,
        [fn]() mutable {
            if (fn.isCallable())
                fn.call();
        },
        durationMs, actionLabel);
}

void OverlayHost::showUndoSnackBarVia(const QString &text, std::function<void()> undo, int durationMs,
                                      const QString &actionLabel)
{
    hideSnack();
    present({text, 460, false, durationMs > 0 ? durationMs : 4000, actionLabel, std::move(undo)});
}

void OverlayHost::triggerSnackAction()
{
    if (!m_current || !m_current->action)
        return;
    auto action = std::move(m_current->action);
    hideSnack();
    action();
}

void OverlayHost::showContextMenu(QPointF at, const QJSValue &items, const QString &name)
{
    m_menuName = name;
    m_menuItems.clear();
    m_menuActions.clear();
    const int n = items.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) {
        // The action stays here; the layer only draws icon, label and the destructive flag.
        const QJSValue item = items.property(quint32(i));
        m_menuItems.append(QVariantMap{
            {QStringLiteral("icon"), item.property(QStringLiteral("icon")).toString()},
            {QStringLiteral("label"), item.property(QStringLiteral("label")).toString()},
            {QStringLiteral("destructive"), item.property(QStringLiteral("destructive")).toBool()}});
        m_menuActions.append(item.property(QStringLiteral("action")));
    }
    m_menuAt = at;
    m_menuOpen = true;
    Q_EMIT menuChanged();
}

void OverlayHost::chooseMenuItem(int index)
{
    if (!m_menuOpen || index < 0 || index >= m_menuActions.size())
        return;
    QJSValue action = m_menuActions.at(index);
    closeMenu();
    if (action.isCallable())
        action.call();
}

void OverlayHost::closeMenu()
{
    if (!m_menuOpen)
        return;
    m_menuOpen = false;
    m_menuItems.clear();
    m_menuActions.clear();
    Q_EMIT menuChanged();
    Q_EMIT menuClosed();
}

void OverlayHost::addLayer(const QString &url)
{
    if (m_layers.contains(url))
        return;
    m_layers.append(url);
    Q_EMIT layersChanged();
}

} // namespace tarvolen
