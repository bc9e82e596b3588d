#include "shellstage.h"

#include "shell/destinations.h"
#include "shell/screenregistry.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

namespace tarvolen {

namespace {
// The narrow shell's four pages, in pager order.
const QStringList kNarrowPages = {QStringLiteral("pulse"), QStringLiteral("work"), QStringLiteral("assistant"),
                                  QStringLiteral("finance")};
const QString kNarrowPrefix = QStringLiteral("narrow:");

bool isHost(const QQuickItem *item) { return QByteArray(item->metaObject()->className()).startsWith("SectionHost"); }

void collectHosts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (isHost(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collectHosts(child, out);
}

// Position, size and visibility of every item, folded into one number.
void fold(const QQuickItem *item, size_t &h)
{
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(qHash(qRound(item->x() * 4)));
    mix(qHash(qRound(item->y() * 4)));
    mix(qHash(qRound(item->width() * 4)));
    mix(qHash(qRound(item->height() * 4)));
    mix(item->isVisible() ? 1 : 2);
    mix(qHash(qRound(item->opacity() * 100)));
    // A page sliding in moves by animators, which write its position only at the end.
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        mix(size_t(QDateTime::currentMSecsSinceEpoch()));
    // A page still loading shows a busy indicator over an unchanging tree: not settled.
    if (item->inherits("QQuickBusyIndicator") && item->isVisible())
        mix(size_t(QDateTime::currentMSecsSinceEpoch()));
    for (const QQuickItem *child : item->childItems())
        fold(child, h);
}

void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}
} // namespace

ShellStage::ShellStage(QQmlEngine &engine) : m_engine(engine) {}

ShellStage::~ShellStage() = default;

bool ShellStage::build(const Options &options, QString *error)
{
    m_options = options;
    SystemAppearance::instance().overrideForTest(options.dark, true);
    Appearance::instance().setThemeMode(options.dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(options.scale);

    QQmlComponent c(&m_engine);
    QByteArray qml = "import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Shell\n";
    if (options.signalLayer)
        qml += "import Tarvolen.Reminders\n";
    qml += "Rectangle { gradient: Gradient { GradientStop { position: 0; color: Theme.backgroundTop }"
           " GradientStop { position: 1; color: Theme.backgroundBottom } }\n"
           " property alias shell: s\n AppShell { id: s; objectName: \"appShell\"; anchors.fill: parent }\n";
    if (options.signalLayer)
        qml += " SignalPopupLayer { anchors.fill: parent; z: 900 }\n";
    qml += "}";
    c.setData(qml, QUrl(QStringLiteral("qrc:/stage/ShellStage.qml")));
    m_window = std::make_unique<QQuickWindow>();
    // Polish runs just before a frame's sync: a sync between two looks means
    // layouts changed before the first look were arranged by the second.
    QObject::connect(m_window.get(), &QQuickWindow::beforeSynchronizing, m_window.get(),
                     [syncs = m_syncs] { ++*syncs; }, Qt::DirectConnection);
    m_window->setColor(options.dark ? QColor(0x08, 0x08, 0x0B) : QColor(0xF4, 0xF5, 0xF7));
    m_root.reset(qobject_cast<QQuickItem *>(c.create()));
    if (!m_root) {
        if (error)
            *error = c.errorString();
        return false;
    }
    m_window->resize(options.size);
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(QSizeF(options.size));
    m_window->show();
    settle();
    return true;
}

QQuickWindow &ShellStage::window() const { return *m_window; }

QQuickItem *ShellStage::shell() const { return m_root ? m_root->property("shell").value<QQuickItem *>() : nullptr; }

QString ShellStage::layout() const { return shell() ? shell()->property("layout").toString() : QString(); }

QObject *ShellStage::shellState() const
{
    auto *current = shell() ? shell()->property("shell").value<QQuickItem *>() : nullptr;
    return current ? current->property("state").value<QObject *>() : nullptr;
}

QStringList ShellStage::mountableKeys() const
{
    const QStringList registered = ScreenRegistry::instance().keys();
    const bool narrow = layout() == QLatin1String("narrow");
    QStringList out;
    for (const QString &key : registered) {
        if (key.startsWith(kNarrowPrefix)) {
            if (narrow && !out.contains(key.mid(kNarrowPrefix.size())))
                out << key.mid(kNarrowPrefix.size());
            continue;
        }
        const Destination *d = destinationByKey(key);
        const bool reachable = shellPageByKey(key) || (narrow ? kNarrowPages.contains(key) : d != nullptr);
        if (reachable && !out.contains(key))
            out << key;
    }
    out.sort();
    return out;
}

void ShellStage::reset()
{
    QObject *state = shellState();
    if (!state)
        return;
    ScreenRegistry::instance().closePages();
    if (layout() == QLatin1String("narrow"))
        QMetaObject::invokeMethod(state, "selectMobileTab", Q_ARG(int, 2), Q_ARG(bool, false));
    else
        QMetaObject::invokeMethod(state, "selectTab", Q_ARG(int, Tab::Pulse));
}

QQuickItem *ShellStage::show(const QString &key, const QVariantMap &properties)
{
    QObject *state = shellState();
    if (!state)
        return nullptr;
    reset();
    settle(400);
    if (layout() == QLatin1String("narrow")) {
        const int page = int(kNarrowPages.indexOf(key));
        if (page >= 0)
            QMetaObject::invokeMethod(state, "selectMobileTab", Q_ARG(int, page), Q_ARG(bool, false));
        else
            ScreenRegistry::instance().openPage(key, properties);
    } else if (const Destination *d = destinationByKey(key)) {
        if (d->tab >= 0)
            QMetaObject::invokeMethod(state, "selectTab", Q_ARG(int, d->tab));
        else
            QMetaObject::invokeMethod(state, "openSection", Q_ARG(QString, d->section), Q_ARG(int, 0));
    } else {
        ScreenRegistry::instance().openPage(key, properties);
    }
    settle();
    return hostFor(key);
}

QQuickItem *ShellStage::hostFor(const QString &key) const
{
    QList<QQuickItem *> hosts;
    if (shell())
        collectHosts(shell(), hosts);
    // The newest page is the last host built for the key.
    for (auto it = hosts.crbegin(); it != hosts.crend(); ++it)
        if ((*it)->property("destinationKey").toString() == key && (*it)->isVisible())
            return *it;
    return nullptr;
}

void ShellStage::settle(int maxMs)
{
    // Settled: the tree unchanged over two frames and for a while, so a load
    // answered from a worker thread a moment later still lands before the look.
    constexpr int kQuietMs = 60;
    QElapsedTimer t;
    t.start();
    size_t last = 0;
    qint64 changedAt = 0;
    quint64 lastSyncs = m_syncs->load();
    int still = 0;
    while (t.elapsed() < maxMs) {
        wait(10);
        size_t h = 0;
        if (m_root)
            fold(m_root.get(), h);
        const quint64 syncs = m_syncs->load();
        // An unchanged tree counts only once a frame has been through polish
        // since the last look: a loaded machine can leave a layout unarranged
        // for longer than one look (rows all drawn at 0,0).
        if (h != last) {
            still = 0;
            changedAt = t.elapsed();
        } else if (syncs != lastSyncs) {
            ++still;
        } else if (m_window) {
            m_window->update();
        }
        last = h;
        lastSyncs = syncs;
        if (still >= 2 && t.elapsed() - changedAt >= kQuietMs)
            break;
    }
}

QImage ShellStage::grab() const { return m_window ? m_window->grabWindow() : QImage(); }

QString hostedViewFile(const QQuickItem *host)
{
    return host ? host->property("screenUrl").toUrl().toString() : QString();
}

} // namespace tarvolen
