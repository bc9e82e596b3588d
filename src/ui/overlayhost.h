#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The window's snack bars and context menu. One instance; the kit's overlay
// layer (inside the scaled host) draws what it holds.
class OverlayHost : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Overlay)
    QML_SINGLETON
    Q_PROPERTY(bool snackVisible READ snackVisible NOTIFY snackChanged)
    Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
    Q_PROPERTY(int snackWidth READ snackWidth NOTIFY snackChanged)
    Q_PROPERTY(bool snackCentred READ snackCentred NOTIFY snackChanged)
    Q_PROPERTY(QString snackActionLabel READ snackActionLabel NOTIFY snackChanged)
    Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuChanged)
    Q_PROPERTY(QPointF menuAt READ menuAt NOTIFY menuChanged)
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY menuChanged)
    // What a screen reader calls the open menu.
    Q_PROPERTY(QString menuName READ menuName NOTIFY menuChanged)
    // Views the app puts over every screen (the voice overlay), drawn under the snack bar.
    Q_PROPERTY(QStringList layers READ layers NOTIFY layersChanged)
public:
    struct Snack
    {
        QString text;
        int width = 460;
        bool centred = false;
        int durationMs = 2000;
        QString actionLabel;
        std::function<void()> action;
    };

    static OverlayHost &instance();
    static OverlayHost *create(QQmlEngine *, QJSEngine *);

    bool snackVisible() const { return m_current.has_value(); }
    QString snackText() const { return m_current ? m_current->text : QString(); }
    int snackWidth() const { return m_current ? m_current->width : 460; }
    bool snackCentred() const { return m_current && m_current->centred; }
    QString snackActionLabel() const { return m_current ? m_current->actionLabel : QString(); }
    int snackSerial() const { return m_serial; }
    bool menuOpen() const { return m_menuOpen; }
    QPointF menuAt() const { return m_menuAt; }
    QVariantList menuItems() const { return m_menuItems; }
    QString menuName() const { return m_menuName; }
    QStringList layers() const { return m_layers; }
    void addLayer(const QString &url);

    // Replaces what is on screen.
    void showSnack(Snack s);
    // Replaces what is on screen: centred, 340 px, 2 s.
    Q_INVOKABLE void showToast(const QString &text);
    // Only while `screen` still stands in a window; queues behind the snack bar on screen.
    Q_INVOKABLE void toastIfMounted(QObject *screen, const QString &text);
    Q_INVOKABLE void showFloatingToast(const QString &text, bool centred);
    // The undo snack bar; the undo runs at most once and not after the time is up.
    Q_INVOKABLE void showUndoSnackBar(const QString &text, const QJSValue &undo, int durationMs = 4000,
                                      const QString &actionLabel = QStringLiteral("Отменить"));
    void showUndoSnackBarVia(const QString &text, std::function<void()> undo, int durationMs = 4000,
                             const QString &actionLabel = QStringLiteral("Отменить"));
    Q_INVOKABLE void triggerSnackAction();
    Q_INVOKABLE void hideSnack();

    // items: [{icon, label, destructive, action}]; `at` is the top-left wish in window coordinates
    // (what mapToItem(null, ...) gives); the overlay brings it into its scaled units.
    Q_INVOKABLE void showContextMenu(QPointF at, const QJSValue &items, const QString &name = QStringLiteral("Меню"));
    // Closes the menu first, then runs the row's action.
    Q_INVOKABLE void chooseMenuItem(int index);
    Q_INVOKABLE void closeMenu();

Q_SIGNALS:
    void snackChanged();
    void menuChanged();
    void menuClosed();
    void layersChanged();

private:
    OverlayHost();
    void present(Snack s);
    void expire();
    std::optional<Snack> m_current;
    std::deque<Snack> m_queue;
    QTimer m_timer;
    int m_serial = 0;
    bool m_menuOpen = false;
    QPointF m_menuAt;
    QVariantList m_menuItems;
    QString m_menuName;
    QList<QJSValue> m_menuActions;
    QStringList m_layers;
};

} // namespace tarvolen
