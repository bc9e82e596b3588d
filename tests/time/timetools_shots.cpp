// Not a test: renders the compact pomodoro panel (at its own size), the
// time-tracking settings (tracker on, unavailable) and the idle screensaver
// to PNG for a person to look at. Usage: timetools-shots <out dir>
#include "../common/testenv.h"
#include "platform/activewindow.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
#include "time/activitytracker.h"
#include "time/pomodoro.h"
#include "time/ui/pomodoropanelstate.h"
#include "ui/appearance.h"
#include "ui/motion.h"
#include "ui/overlayhost.h"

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

namespace {
void settleShot(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    setUnderTest(true);
    test::TestEnv env;
    const QDateTime start(QDate(2026, 3, 14), QTime(16, 42));
    auto *clock = new FakeClock(start);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    auto db = test::await(DatabaseService::instance().getDatabase());
    const QStringList titles{"Логотип для кофейни «Зерно»", "Сайт-визитка студии йоги", "   ",
                             "Фирменный стиль и упаковка для пекарни на Садовой", "Баннер"};
    for (int i = 1; i <= 5; ++i)
        db->insert(QStringLiteral("notes"), {{QStringLiteral("id"), 100 + i},
                                             {QStringLiteral("type"), QStringLiteral("задача")},
                                             {QStringLiteral("title"), titles[i - 1]},
                                             {QStringLiteral("body"), QString("")},
                                             {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}});
    const QList<QPair<QString, int>> day{{"code", 2 * 3600 + 14 * 60}, {"firefox-esr", 3600 + 37 * 60},
                                         {"telegram-desktop", 41 * 60}, {"soffice.bin", 28 * 60},
                                         {"", 12 * 60}, {"gimp-2.10", 9 * 60}, {"kate", 6 * 60},
                                         {"org.gnome.Nautilus", 4 * 60}, {"mpv", 2 * 60}};
    int minutes = 20;
    for (const auto &[app, seconds] : day) {
        const QDateTime s = start.addSecs(-60LL * (minutes += 30));
        db->insert(QStringLiteral("activity_spans"), {{"startedAt", toIsoLocal(s)}, {"endedAt", toIsoLocal(s.addSecs(seconds))},
                                                      {"seconds", seconds}, {"app", app}, {"title", "t"},
                                                      {"createdAt", toIsoLocal(s)}});
    }

    PomodoroService &p = PomodoroService::instance();
    ActivityTracker &tracker = ActivityTracker::instance();
    FakeActiveWindow window;
    tracker.setActiveWindow(&window);
    const auto reset = [&] {
        p.resetForTest();
        clock->set(start);
    };
    const auto trackerOn = [&](bool available) {
        window.isAvailable = available;
        test::await(tracker.setTrackerEnabled(true));
        tracker.saveTrackerSecrets({QStringLiteral("банк"), QStringLiteral("Telegram"), QStringLiteral("личное")});
        window.current = {true, QStringLiteral("/usr/share/code/code"), QStringLiteral("main.cpp — tarvolen")};
        tracker.sampleTick();
    };
    struct Shot
    {
        QString name;
        QString qml;
        QList<QSize> sizes; // empty: 1280×800 at 1.25 and 420×800
        std::function<void()> prepare;
        std::function<void(QObject *)> after;
    };
    const QList<QSize> panel{{320, 158}};
    const QList<Shot> shots{
        {"panel-work", "PomodoroPanel {}", panel,
         [&] {
             reset();
             trackerOn(true);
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
        {"panel-break", "PomodoroPanel {}", panel,
         [&] {
             reset();
             p.startPomodoro(PomodoroPhase::Work);
             clock->advanceMs(25 * 60'000);
             test::await(p.pomodoroTick());
             clock->advanceMs(2 * 60'000);
         },
         {}},
        {"panel-choice", "PomodoroPanel {}", {{320, 330}},
         [&] {
             reset();
             p.setPomodoroTarget(102, QStringLiteral("Сайт-визитка студии йоги"));
         },
         [](QObject *o) { QMetaObject::invokeMethod(o->property("panelState").value<QObject *>(), "openTimeTargetPicker"); }},
        {"settings-on", "TimeTrackingSettings {}", {}, [&] { reset(); trackerOn(true); }, {}},
        {"settings-on-wide", "TimeTrackingSettings {}", {{1400, 800}}, [&] { reset(); trackerOn(true); }, {}},
        {"settings-today", "TimeTrackingSettings {}", {}, [&] { reset(); trackerOn(true); },
         [](QObject *o) {
             if (auto *flick = o->findChild<QObject *>(QStringLiteral("scroll")))
                 flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->property("height").toDouble()));
         }},
        {"settings-unavailable", "TimeTrackingSettings {}", {}, [&] { reset(); trackerOn(false); }, {}},
        {"settings-off", "TimeTrackingSettings {}", {}, [&] { reset(); test::await(tracker.setTrackerEnabled(false)); }, {}},
        {"settings-empty", "TimeTrackingSettings {}", {},
         [&] {
             reset();
             db->rawDelete(QStringLiteral("DELETE FROM work_sessions"));
             test::await(tracker.setTrackerEnabled(false));
         },
         {}},
        {"screensaver", "ScreensaverOverlay { active: true }", {}, reset,
         [](QObject *) { OverlayHost::instance().showToast(QStringLiteral("Снек-бар под заставкой")); }},
    };
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        for (const Shot &s : shots) {
            const QList<QPair<QSize, double>> sizes = s.sizes.isEmpty()
                ? QList<QPair<QSize, double>>{{{1280, 800}, 1.25}, {{420, 800}, 1.0}}
                : QList<QPair<QSize, double>>{{s.sizes.first(), 1.0}};
            for (const auto &[size, scale] : sizes) {
                Appearance::instance().setUiScale(scale);
                s.prepare();
                QQuickWindow w;
                w.resize(size);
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
                item->setParentItem(w.contentItem());
                item->setSize(size);
                w.show();
                settleShot(300);
                if (s.after)
                    s.after(obj->property("inner").value<QObject *>());
                settleShot(700);
                const QString file = out + "/" + s.name + "-" + theme + "-" + QString::number(size.width()) + "x" +
                    QString::number(size.height()) + ".png";
                w.grabWindow().save(file);
                delete obj;
            }
        }
    }
    tracker.resetForTest();
    p.resetForTest();
    return failures;
}
