// Not a test: renders the focus and pomodoro pages per phase to PNG for a
// person to look at. Usage: time-shots <out dir>
#include "../common/testenv.h"
#include "platform/appenv.h"
#include "platform/lifecycle.h"
#include "time/pomodoro.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)

using namespace tarvolen;

static void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    setUnderTest(true);
    test::TestEnv env;
    const QDateTime start(QDate(2026, 3, 14), QTime(10, 30));
    auto *clock = new FakeClock(start);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    auto db = test::await(DatabaseService::instance().getDatabase());
    for (int i = 1; i <= 5; ++i)
        db->insert(QStringLiteral("notes"), {{QStringLiteral("id"), 100 + i},
                                             {QStringLiteral("type"), QStringLiteral("задача")},
                                             {QStringLiteral("title"), QStringList{"Логотип для кофейни «Зерно»", "Сайт-визитка студии йоги",
                                                                                   "   ", "Фирменный стиль и упаковка для пекарни на Садовой", "Баннер"}[i - 1]},
                                             {QStringLiteral("body"), QString("")},
                                             {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}});

    PomodoroService &p = PomodoroService::instance();
    struct Shot
    {
        QString name;
        QString qml;
        std::function<void()> prepare;
        std::function<void(QObject *)> after;
    };
    const auto reset = [&] {
        p.resetForTest();
        clock->set(start);
    };
    const QList<Shot> shots{
        {"pomodoro-idle", "PomodoroScreen {}", reset, {}},
        {"pomodoro-work", "PomodoroScreen {}",
         [&] {
             reset();
             p.setPomodoroTarget(104, QStringLiteral("Фирменный стиль и упаковка для пекарни на Садовой"));
             for (int i = 0; i < 2; ++i) {
                 p.startPomodoro(PomodoroPhase::Work);
                 clock->advanceMs(25 * 60'000);
                 test::await(p.pomodoroTick());
                 clock->advanceMs(5 * 60'000);
                 test::await(p.pomodoroTick());
             }
             p.startPomodoro(PomodoroPhase::Work);
             clock->advanceMs(9 * 60'000 + 12'000);
         },
         {}},
        {"pomodoro-break", "PomodoroScreen {}",
         [&] {
             reset();
             p.startPomodoro(PomodoroPhase::Work);
             clock->advanceMs(25 * 60'000);
             test::await(p.pomodoroTick());
             clock->advanceMs(2 * 60'000);
         },
         {}},
        {"pomodoro-long-break", "PomodoroScreen {}",
         [&] {
             reset();
             for (int i = 0; i < 4; ++i) {
                 p.startPomodoro(PomodoroPhase::Work);
                 clock->advanceMs(25 * 60'000);
                 test::await(p.pomodoroTick());
                 if (i < 3) {
                     clock->advanceMs(5 * 60'000);
                     test::await(p.pomodoroTick());
                 }
             }
             clock->advanceMs(4 * 60'000);
         },
         {}},
        {"pomodoro-ready", "PomodoroScreen {}",
         [&] {
             reset();
             p.startPomodoro(PomodoroPhase::Work);
             clock->advanceMs(25 * 60'000);
             test::await(p.pomodoroTick());
             test::await(p.skipPomodoroPhase());
         },
         {}},
        {"pomodoro-sheet", "PomodoroScreen {}",
         [&] {
             reset();
             p.setPomodoroTarget(102, QStringLiteral("Сайт-визитка студии йоги"));
         },
         [](QObject *o) { QMetaObject::invokeMethod(o->property("screenState").value<QObject *>(), "showTimeTargetSheet"); }},
        {"focus-start", "FocusModeScreen { orderId: 101; orderTitle: \"Логотип для кофейни «Зерно»\"; stageTitle: \"Эскизы\" }", reset, {}},
        {"focus-personal", "FocusModeScreen {}", reset, {}},
        {"focus-running", "FocusModeScreen { orderId: 101; orderTitle: \"Логотип для кофейни «Зерно»\"; stageTitle: \"Эскизы\" }", reset,
         [&](QObject *o) {
             QObject *st = o->property("screenState").value<QObject *>();
             QMetaObject::invokeMethod(st, "startFocus");
             clock->advanceMs(7 * 60'000 + 41'000);
             Lifecycle::instance().report(Lifecycle::Hidden);
             Lifecycle::instance().report(Lifecycle::Resumed);
             QMetaObject::invokeMethod(st, "tick");
         }},
        {"focus-deep", "FocusModeScreen {}", reset,
         [&](QObject *o) {
             QObject *st = o->property("screenState").value<QObject *>();
             QMetaObject::invokeMethod(st, "chooseMinutes", Q_ARG(int, 45));
             QMetaObject::invokeMethod(st, "startFocus");
             clock->advanceMs(3 * 60'000);
             QMetaObject::invokeMethod(st, "tick");
         }},
    };
    struct Size
    {
        QSize size;
        double scale;
    };
    const QList<Size> sizes{{{1280, 800}, 1.25}, {{420, 800}, 1.0}};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        for (const Size &sz : sizes) {
            Appearance::instance().setUiScale(sz.scale);
            for (const Shot &s : shots) {
                s.prepare();
                QQuickWindow window;
                window.resize(sz.size);
                QQmlComponent c(&engine);
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Time\n"
                           "UiScaleHost { property alias inner: content\n"
                           "Rectangle { anchors.fill: parent; color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop }\n" +
                           s.qml.left(s.qml.indexOf('{')) + "{ id: content; anchors.fill: parent; " + s.qml.mid(s.qml.indexOf('{') + 1) + "\n}")
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/shot.qml")));
                QObject *obj = c.create();
                if (!obj) {
                    qWarning().noquote() << s.name << c.errorString();
                    ++failures;
                    continue;
                }
                auto *item = qobject_cast<QQuickItem *>(obj);
                item->setParentItem(window.contentItem());
                item->setSize(sz.size);
                window.show();
                settle(200);
                if (s.after)
                    s.after(obj->property("inner").value<QObject *>());
                settle(600);
                const QString file = out + "/" + s.name + "-" + theme + "-" + QString::number(sz.size.width()) + "x" +
                    QString::number(sz.size.height()) + ".png";
                window.grabWindow().save(file);
                delete obj;
            }
        }
    }
    p.resetForTest();
    return failures;
}
