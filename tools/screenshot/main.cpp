// tarvolen-screenshot: render a QML view to PNG.
//
//   tarvolen-screenshot [--theme dark|light] [--size 1280x800] [--scale 1.0]
//                       [--wait 900] [--no-motion] --out shot.png <file.qml | Module/Component>
//   tarvolen-screenshot [--theme ...] [--size ...] [--scale ...] --key work --out shot.png
//   tarvolen-screenshot [--theme ...] [--size ...] [--scale ...] --contact-sheet --out sheet.png
//   tarvolen-screenshot [--theme ...] [--size ...] [--scale ...] --key work --signals --out shot.png
//   tarvolen-screenshot [--theme ...] [--size ...] [--scale ...] --tour menu --out shot.png
//   tarvolen-screenshot ... --key assistant --empty-chat [--open templatesSheet] --out shot.png
//   tarvolen-screenshot ... --key assistant --local-draft --out shot.png
//
// A file path is loaded as is; "Ui/Gallery" means qrc:/qt/qml/Tarvolen/Ui/Gallery.qml.
// --key shows the view registered under that key inside the app's shell, over
// the demo business in a private profile; --contact-sheet does so for every
// registered view and lays them out on one PNG. Both switch motion off.
// --signals puts three signal cards over the view, as the app's root shows them.
// --tour opens the guided tour over the shell: "welcome", "menu", or
// "<chapter>:<step>" (a chapter's step from 1, its actions run as in the app).
// --empty-chat clears the demo's conversation (the assistant shows its home);
// --fresh shows a new profile with no business at all; --open opens the
// popup of that object name inside the view (a sheet, a dialog).
// Run it under `xvfb-run -a` (Mesa) so shaders draw; QT_QPA_PLATFORM=offscreen works
// for everything but the shader backdrops.

#include "orders/financeright.h"
#include "../../tests/common/testenv.h"
#include "app/composition.h"
#include "app/screens.h"
#include "assistant/ui/assistantscreenmodel.h"
#include "assistant/understanding/assistantstate.h"
#include "assistant/understanding/draftflow.h"
#include "assistant/understanding/orderdraft.h"
#include "data/databaseservice.h"
#include "demobusiness.h"
#include "onboarding/ui/tourstate.h"
#include "grabview.h"
#include "platform/appenv.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/windowcontrol.h"
#include "reminders/signalnotifier.h"
#include "shellstage.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)

using namespace tarvolen;

namespace {

struct Tile
{
    QString label;
    QImage image;
};

// The views side by side, a caption under each, four or more to a row.
QImage contactSheet(const QList<Tile> &tiles, QSize window, bool dark)
{
    const qreal shrink = window.width() > 900 ? 0.5 : 1.0;
    const QSize cell(qRound(window.width() * shrink), qRound(window.height() * shrink));
    const int caption = 30, gap = 16;
    const int columns = std::max(1, std::min<int>(int(tiles.size()), window.width() > 900 ? 4 : 6));
    const int rows = int((tiles.size() + columns - 1) / columns);
    QImage sheet(gap + columns * (cell.width() + gap), gap + rows * (cell.height() + caption + gap), QImage::Format_RGB32);
    sheet.fill(dark ? QColor(0x20, 0x20, 0x26) : QColor(0xD8, 0xDA, 0xE0));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(dark ? Qt::white : Qt::black);
    for (int i = 0; i < tiles.size(); ++i) {
        const int x = gap + (i % columns) * (cell.width() + gap);
        const int y = gap + (i / columns) * (cell.height() + caption + gap);
        p.drawImage(QRect(QPoint(x, y), cell), tiles[i].image);
        p.drawText(QRect(x, y + cell.height(), cell.width(), caption), Qt::AlignLeft | Qt::AlignVCenter, tiles[i].label);
    }
    return sheet;
}

int showInShell(QApplication &app, const QCommandLineParser &cli, QSize size, bool dark)
{
    test::TestEnv env;
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));
    Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Анна"));
    WindowControl::setInstance(new FakeWindowControl);
    Motion::instance().setDisabledForTest(true);
    // The demo business is the own workspace's, written before the app's wiring.
    grantOwnWorkspaceFinanceRight();
    if (!cli.isSet("fresh"))
        test::await(seedDemoBusiness(Clock::instance().now()));
    else // the welcome would fill the empty conversation
        Prefs::instance().setValue(QStringLiteral("tutorial_welcomed"), true);
    if (cli.isSet("empty-chat") || cli.isSet("fresh"))
        test::await(DatabaseService::instance().getDatabase())->rawDelete(QStringLiteral("DELETE FROM chat_messages"));
    if (cli.isSet("local-draft")) // a brief read without the model, its card restored with the conversation
        Prefs::instance().setValue(kPendingDraftKey,
                                   encodePendingDraft({{QStringLiteral("fio"), QStringLiteral("Иван Петров")},
                                                       {QStringLiteral("phone"), QStringLiteral("89991234567")},
                                                       {QStringLiteral("amount"), QStringLiteral("50000")},
                                                       {QStringLiteral("source"), QStringLiteral("Сарафан")},
                                                       {QStringLiteral("deadline"), QStringLiteral("2026-03-20T00:00:00.000")},
                                                       {QStringLiteral("title"), QStringLiteral("Логотип")},
                                                       {QStringLiteral("raw"), QStringLiteral("заказ для Ивана Петрова логотип 50000 до пятницы")},
                                                       {kReadLocallyKey, QStringLiteral("1")}}));
    registerScreens();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ShellStage stage(engine);
    QString error;
    const bool signalCards = cli.isSet("signals");
    if (!stage.build({size, cli.value("scale").toDouble(), dark, signalCards}, &error)) {
        std::fprintf(stderr, "the shell did not load: %s\n", qPrintable(error));
        return 1;
    }
    const QString out = cli.value("out");
    if (cli.isSet("tour")) {
        const QString layout = stage.layout() == QLatin1String("desktop") ? QStringLiteral("desktop") : QStringLiteral("narrow");
        const QString what = cli.value("tour");
        stage.reset();
        stage.settle();
        TourService &tour = TourService::instance();
        if (what == QLatin1String("welcome")) {
            tour.showTourWelcome(layout);
        } else {
            tour.showTourMenu(layout);
            const QStringList parts = what.split(QLatin1Char(':'));
            if (parts.size() == 2 && tour.overlay()) {
                TourOverlayState *state = tour.overlay();
                stage.settle();
                int chapter = -1;
                for (int i = 0; i < state->chapters().size(); ++i)
                    if (state->chapters().at(i).id == parts[0])
                        chapter = i;
                if (chapter < 0) {
                    std::fprintf(stderr, "no chapter %s in the %s tour\n", qPrintable(parts[0]), qPrintable(layout));
                    return 1;
                }
                state->openChapter(chapter);
                stage.settle();
                for (int i = 1; i < parts[1].toInt(); ++i) {
                    state->next();
                    stage.settle();
                }
            }
        }
        stage.settle(int(cli.value("wait").toInt()) + 600);
        const QImage img = stage.grab();
        if (img.isNull() || !img.save(out)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(out));
            return 1;
        }
        std::printf("%s %dx%d\n", qPrintable(out), img.width(), img.height());
        return 0;
    }
    QList<Tile> tiles;
    const QStringList keys = cli.isSet("contact-sheet") ? QStringList{QString()} + stage.mountableKeys()
                                                        : QStringList{cli.value("key")};
    for (const QString &key : keys) {
        if (key.isEmpty()) {
            stage.reset();
            stage.settle();
            tiles.append({QStringLiteral("shell (%1)").arg(stage.layout()), stage.grab()});
            continue;
        }
        QQuickItem *host = stage.show(key, test::await(demoPageProperties(key)));
        if (!host) {
            std::fprintf(stderr, "%s: the %s layout shows no view for it\n", qPrintable(key), qPrintable(stage.layout()));
            if (!cli.isSet("contact-sheet"))
                return 1;
            continue;
        }
        // A view whose figures come after its entrance shows nothing that
        // changes meanwhile, which would read as settled: wait for its data.
        if (auto *screen = host->property("screen").value<QObject *>()) {
            QElapsedTimer loading;
            loading.start();
            while (!screenHasData(screen) && loading.elapsed() < 5000)
                stage.settle(50);
        }
        if (signalCards) {
            SignalNotifier &cards = SignalNotifier::instance();
            cards.showSignalPopup({QStringLiteral("Сдача: Логотип для «Ромашки»"), QStringLiteral("Срок сдачи сегодня"),
                                   NotifyKind::deadline, true, {}});
            cards.showSignalPopup({QStringLiteral("Этап: Согласовать эскизы с клиентом"),
                                   QStringLiteral("Проект «Сайт пекарни на Лесной»"), NotifyKind::stage, false, {}});
            cards.showSignalPopup({QStringLiteral("И ещё 2 напоминания"),
                                   QStringLiteral("Пока вас не было. Всё лежит в «Важном»."), NotifyKind::system, false, {}});
        }
        stage.settle(int(cli.value("wait").toInt()));
        if (cli.isSet("photo-texts"))
            if (auto *screen = host->property("screen").value<QObject *>())
                if (auto *model = qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())) {
                    model->state().pendingAttachmentTexts = {QStringLiteral("Счёт № 12 для Ивановой"),
                                                             QStringLiteral("Итого: 5 000 рублей"),
                                                             QStringLiteral("Съёмка свадьбы 15 августа")};
                    Q_EMIT model->state().attachmentsChanged();
                    stage.settle(int(cli.value("wait").toInt()));
                }
        if (cli.isSet("open")) {
            // Popups live in the window's overlay, not under the view: look in the whole window.
            QObject *popup = stage.window().contentItem()->findChild<QObject *>(cli.value("open"));
            if (!popup)
                popup = host->findChild<QObject *>(cli.value("open"));
            if (!popup || !QMetaObject::invokeMethod(popup, "open")) {
                std::fprintf(stderr, "%s: nothing named %s to open\n", qPrintable(key), qPrintable(cli.value("open")));
                return 1;
            }
            stage.settle(int(cli.value("wait").toInt()));
        }
        tiles.append({key + QStringLiteral(" · ") + QUrl(hostedViewFile(host)).fileName(), stage.grab()});
    }
    const QImage img = cli.isSet("contact-sheet") ? contactSheet(tiles, size, dark) : tiles.value(0).image;
    if (img.isNull() || !img.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(out), img.width(), img.height());
    Q_UNUSED(app);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale (0.8..1.4)", "scale", "1.0"});
    cli.addOption({"wait", "ms to wait before grabbing", "ms", "900"});
    cli.addOption({"no-motion", "switch animations off (final frames at once)"});
    cli.addOption({"key", "show the view registered under this key, inside the shell", "key"});
    cli.addOption({"contact-sheet", "every registered view, inside the shell, on one PNG"});
    cli.addOption({"signals", "three signal cards over the view (with --key)"});
    cli.addOption({"tour", "the guided tour over the shell: welcome, menu or chapter:step", "view"});
    cli.addOption({"empty-chat", "the assistant's conversation empty (with --key)"});
    cli.addOption({"fresh", "a new profile without the demo business (with --key)"});
    cli.addOption({"open", "open the popup of this object name in the view (with --key)", "name"});
    cli.addOption({"local-draft", "a draft read without the model waiting on its card (with --key assistant)"});
    cli.addOption({"photo-texts", "three photo texts waiting in the assistant's input (with --key assistant)"});
    cli.addOption({"out", "PNG to write", "file", "shot.png"});
    cli.addPositionalArgument("view", "QML file or Module/Component");
    cli.process(app);

    const bool dark = cli.value("theme") != QLatin1String("light");
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280;
    const int h = wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800;
    setUnderTest(true);
    if (cli.isSet("key") || cli.isSet("contact-sheet") || cli.isSet("tour"))
        return showInShell(app, cli, QSize(w, h), dark);
    if (cli.positionalArguments().isEmpty())
        cli.showHelp(2);

    // A private profile: the harness never reads or writes the user's.
    QTemporaryDir profile;
    Prefs::setInstance(new Prefs(profile.filePath(QStringLiteral("prefs.ini"))));
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));

    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(cli.value("scale").toDouble());
    if (cli.isSet("no-motion"))
        Motion::instance().setDisabledForTest(true);

    const QString view = cli.positionalArguments().first();
    QUrl url;
    if (QFileInfo::exists(view)) {
        url = QUrl::fromLocalFile(QFileInfo(view).absoluteFilePath());
    } else {
        const QStringList parts = view.split(QLatin1Char('/'));
        url = QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/%1/%2.qml").arg(parts.value(0), parts.value(1)));
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    return grabViewToPng(engine, url, QSize(w, h), dark, cli.value("wait").toInt(), cli.value("out"));
}
