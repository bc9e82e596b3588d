// Every registered view, shown in the app's shell over the demo business, walked
// as a screen reader and a keyboard meet it: each interactive item that is shown
// and enabled (a mouse area or tap handler that answers a press, a text input,
// a control) has a name, directly or through the control it stands for, and is
// in the Tab order. One CTest entry per layout:
//   tst_access --size 1280x800
//
// Every figure (an amount, a percentage, a count drawn by `Figure`) is a node of
// its own whose name is the figure as a person says it («18 000 ₽»), never its
// digits one by one; a control's name is at most 120 characters (a card is named
// by its title and main figure, the rest is its description); an item that offers
// a press to a screen reader is named and a Tab stop. Per view it prints how many
// controls a screen reader meets, how many are named and how many are not.
//
// Not interactive by rule: a mouse area that takes no button or connects no
// press or click (hover only, a click swallowed), a read-only text, and an item
// marked `Accessible.ignored` (a dismissing scrim, with its own close button or Escape).
#include "../common/testenv.h"
#include "../common/fakeclock.h"

#include "app/screens.h"
#include "demobusiness.h"
#include "platform/appenv.h"
#include "platform/windowcontrol.h"
#include "shell/screenregistry.h"
#include "shellstage.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QSize g_size{1280, 800};

// The engine's signal handlers count as connections; the check is protected
// in QObject. Named through a subclass, it is a pointer to QObject's own
// member, called on the object as it is (no cast to a type it is not).
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};
constexpr bool (QObject::*kIsSignalConnected)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
bool connected(const QObject *o, const char *signature)
{
    const int index = o->metaObject()->indexOfSignal(signature);
    return index >= 0 && (o->*kIsSignalConnected)(o->metaObject()->method(index));
}
bool anyConnected(const QObject *o, std::initializer_list<const char *> signatures)
{
    for (const char *s : signatures)
        if (connected(o, s))
            return true;
    return false;
}

// The item's own `Accessible` attached object, when QML made one.
QObject *accessibleAttached(const QObject *item)
{
    for (QObject *c : item->children())
        if (c->inherits("QQuickAccessibleAttached"))
            return c;
    return nullptr;
}

// Ignored by a screen reader: the item itself, not what it holds (Qt still shows
// an ignored item's children, as a card's that takes no tap).
bool ignored(const QQuickItem *item)
{
    const QObject *att = accessibleAttached(item);
    return att && att->property("ignored").toBool();
}

bool shown(const QQuickItem *item)
{
    for (const QQuickItem *a = item; a; a = a->parentItem())
        if (!a->isVisible() || a->opacity() <= 0.01)
            return false;
    return item->isEnabled();
}

// What the item does for a person, or empty when it does nothing: the kind named in a finding.
QString interactiveKind(const QQuickItem *item)
{
    if (item->inherits("QQuickMouseArea")) {
        // Its own `enabled` stands apart from the item's.
        if (item->property("acceptedButtons").toInt() == 0 || !item->property("enabled").toBool())
            return {};
        return anyConnected(item, {"clicked(QQuickMouseEvent*)", "pressed(QQuickMouseEvent*)", "released(QQuickMouseEvent*)",
                                   "doubleClicked(QQuickMouseEvent*)", "pressAndHold(QQuickMouseEvent*)"})
            ? QStringLiteral("MouseArea")
            : QString();
    }
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return item->property("readOnly").toBool() || !item->property("enabled").toBool() ? QString() : QStringLiteral("text input");
    for (const char *control : {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider", "QQuickRangeSlider", "QQuickSpinBox", "QQuickDial"})
        if (item->inherits(control))
            return QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
    for (const QObject *c : item->children())
        if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool()
            && anyConnected(c, {"tapped(QEventPoint,Qt::MouseButton)", "singleTapped(QEventPoint,Qt::MouseButton)",
                                "doubleTapped(QEventPoint,Qt::MouseButton)", "longPressed()", "pressedChanged()"}))
            return QStringLiteral("TapHandler");
    return {};
}

bool actingRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ListItem:
        return true;
    default:
        return false;
    }
}

bool inTabOrder(const QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    // A control's own policy stands for its Tab stop.
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

QString describe(const QQuickItem *item)
{
    QString s = QString::fromLatin1(item->metaObject()->className()).section(QLatin1String("_QML"), 0, 0);
    if (!item->objectName().isEmpty())
        s += QLatin1Char('#') + item->objectName();
    if (const QQmlContext *ctx = qmlContext(item); ctx && !ctx->baseUrl().isEmpty())
        s += QLatin1String(" in ") + ctx->baseUrl().fileName();
    return s;
}

// The item that speaks and takes Tab for an interactive one: itself or the nearest
// ancestor a screen reader sees as a control.
const QQuickItem *actingFor(const QQuickItem *item, const QQuickItem *root)
{
    // An editable text is a control by itself, whatever role the engine gives it.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return item;
    for (const QQuickItem *a = item; a; a = a->parentItem()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(a)))
            if (actingRole(iface->role()))
                return a;
        if (a == root)
            break;
    }
    return nullptr;
}

constexpr int kMaxName = 120;

bool isFigure(const QQuickItem *item)
{
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("Figure_QML"));
}

// Spaces of any kind made one plain space, as a speech engine hears them.
QString spoken(QString s)
{
    for (QChar &c : s)
        if (c.isSpace())
            c = QLatin1Char(' ');
    return s.simplified();
}

// Three or more digits standing apart: read out one by one («1 8 0 0 0 ₽»).
bool digitByDigit(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("(?:^|\\D)\\d \\d \\d(?:\\D|$)"));
    return re.match(spoken(name)).hasMatch();
}

bool offersPress(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

struct Counts
{
    QSet<const QQuickItem *> controls, named;
};

void walk(const QQuickItem *item, const QQuickItem *root, QStringList &faults, Counts &counts)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if (isFigure(item) && shown(item) && !ignored(item)) {
        const QString text = spoken(item->property("text").toString());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item));
        const QString name = iface ? spoken(iface->text(QAccessible::Name)) : QString();
        if (!text.isEmpty() && name != text)
            faults << QStringLiteral("figure «%1» %2: a screen reader hears «%3»").arg(text, describe(item), name);
    }
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item));
        iface && shown(item) && !ignored(item)) {
        const QString name = iface->text(QAccessible::Name).trimmed();
        const bool acting = actingRole(iface->role());
        const bool presses = offersPress(iface);
        if (acting || presses) {
            // TARVOLEN_ACCESS_NAMES=1 lists what a screen reader says of each control.
            static const bool list = qEnvironmentVariableIntValue("TARVOLEN_ACCESS_NAMES") == 1;
            if (list)
                qInfo().noquote() << "[access name]" << describe(item) << "—" << name << "|" << iface->text(QAccessible::Description);
            counts.controls.insert(item);
            if (!name.isEmpty())
                counts.named.insert(item);
        }
        // A press offered on something a screen reader cannot tell apart: no name, or a bare filler.
        const bool filler = iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client;
        if (presses && !acting && (name.isEmpty() || (filler && !inTabOrder(item))))
            faults << QStringLiteral("pressable %1 (role %2): %3").arg(describe(item)).arg(int(iface->role()))
                          .arg(name.isEmpty() ? QStringLiteral("no name, no control role") : QStringLiteral("no control role"));
        // A text a screen reader stops at and hears nothing from (an empty label of a chart).
        if (iface->role() == QAccessible::StaticText && name.isEmpty() && !presses)
            faults << QStringLiteral("empty text %1: a screen reader stops at it and hears nothing").arg(describe(item));
        if (acting || presses) {
            if (name.size() > kMaxName)
                faults << QStringLiteral("%1 named in %2 characters: «%3»").arg(describe(item)).arg(name.size()).arg(name);
            if (digitByDigit(name))
                faults << QStringLiteral("%1 read digit by digit: «%2»").arg(describe(item), name);
        }
    }
    const QString kind = interactiveKind(item);
    if (!kind.isEmpty() && shown(item) && !ignored(item)) {
        const QQuickItem *acting = actingFor(item, root);
        QString name;
        if (acting)
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(acting)))
                name = iface->text(QAccessible::Name).trimmed();
        QStringList what;
        if (!acting)
            what << QStringLiteral("no control a screen reader sees");
        else if (name.isEmpty())
            what << QStringLiteral("no name");
        if (!acting || !inTabOrder(acting))
            what << QStringLiteral("not in the Tab order");
        if (!what.isEmpty())
            faults << QStringLiteral("%1 %2%3: %4")
                          .arg(kind, describe(item), acting && acting != item ? QStringLiteral(" (for ") + describe(acting) + QLatin1Char(')') : QString(),
                               what.join(QStringLiteral(", ")));
    }
    for (const QQuickItem *c : item->childItems())
        walk(c, root, faults, counts);
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<ShellStage> m_stage;

    void verifyTree(const QQuickItem *root, const QString &name)
    {
        QStringList faults;
        Counts counts;
        walk(root, root, faults, counts);
        faults.removeDuplicates();
        qInfo().noquote() << "[access counts]" << name << "— controls" << counts.controls.size() << "named" << counts.named.size()
                          << "unnamed" << (counts.controls.size() - counts.named.size());
        for (const QString &line : std::as_const(faults))
            qInfo().noquote() << "[access]" << name << "—" << line;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 item(s) in %2 a screen reader or Tab cannot reach, listed above")
                                                  .arg(faults.size()).arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUnderTest(true);
        // As an assistive technology asks: the controls fill in their names.
        QAccessible::setActive(true);
        m_env = std::make_unique<TestEnv>();
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Анна"));
        WindowControl::setInstance(new FakeWindowControl);
        Motion::instance().setDisabledForTest(true);
        await(seedDemoBusiness(Clock::instance().now()));
        registerScreens();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_stage = std::make_unique<ShellStage>(*m_engine);
        QString error;
        QVERIFY2(m_stage->build({g_size, 1.0, true, true}, &error), qPrintable(error));
        qInfo().noquote() << g_size << "lays out as" << m_stage->layout();
    }

    void cleanupTestCase()
    {
        m_stage.reset();
        m_engine.reset();
    }

    // The shell around the views, at its start page.
    void shell()
    {
        m_stage->reset();
        m_stage->settle();
        verifyTree(m_stage->window().contentItem(), QStringLiteral("shell"));
    }

    void views_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : m_stage->mountableKeys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void views()
    {
        QFETCH(QString, key);
        const QVariantMap props = await(demoPageProperties(key));
        QQuickItem *host = m_stage->show(key, props);
        QVERIFY2(host, qPrintable(key + QStringLiteral(": the shell shows no view for it")));
        auto *screen = host->property("screen").value<QQuickItem *>();
        QVERIFY2(screen, qPrintable(key + QStringLiteral(": the view did not load")));
        m_stage->settle();
        verifyTree(screen, key + QStringLiteral(" (") + QUrl(hostedViewFile(host)).fileName() + QLatin1Char(')'));
    }
};

int main(int argc, char **argv)
{
    QList<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--size" && i + 1 < argc) {
            const QList<QByteArray> wh = QByteArray(argv[++i]).split('x');
            g_size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
            continue;
        }
        rest << argv[i];
    }
    int n = int(rest.size());
    QApplication app(n, rest.data());
    TestAccess t;
    return QTest::qExec(&t, n, rest.data());
}

#include "tst_access.moc"
