// The assistant screen's first full frame over a long conversation: the
// screen made, the history read, the list laid out and the first frame with
// the messages drawn, with 10,000 stored messages against 100 (a third of
// them cards). The list builds only the rows in view and decodes only their
// payloads, so the history's length should barely show.
// Median of interleaved runs; the first is left out.
//   bench_assistantscreen [rounds]
#include "benchutil.h"

#include "assistant/conversation/conversationstore.h"

#include "../tests/common/testenv.h"
#include "platform/appenv.h"
#include "platform/prefs.h"
#include "ui/motion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AssistantPlugin)

using namespace tarvolen;

namespace {

struct Profile
{
    QTemporaryDir dir;
    int messages = 0;
};

void use(Profile &p)
{
    DatabaseService::instance().resetForTest();
    AppPaths::setAppDataDirOverride(p.dir.path());
    Prefs::setInstance(new Prefs(p.dir.filePath(QStringLiteral("prefs.ini"))));
    Prefs::instance().setValue(QStringLiteral("tutorial_welcomed"), true);
}

std::unique_ptr<Profile> makeProfile(int messages)
{
    auto p = std::make_unique<Profile>();
    p->messages = messages;
    use(*p);
    test::openDb()->transaction([&](Database &txn) {
        for (int i = 0; i < messages; ++i) {
            const bool card = i % 3 == 2;
            Row row{{QStringLiteral("role"), i % 3 == 0 ? QStringLiteral("user") : QStringLiteral("bot")},
                    {QStringLiteral("text"), card ? QStringLiteral("Заказ «Съёмка %1» для НеоСферы, 50 000 ₽, статус Новые.").arg(i)
                                                  : QStringLiteral("**Сообщение** номер %1: сколько мне должны по заказам этой недели?").arg(i)},
                    {QStringLiteral("kind"), card ? QStringLiteral("card") : QStringLiteral("text")},
                    {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}};
            row.insert(QStringLiteral("payload"),
                       card ? QVariant(QStringLiteral(R"({"card":"order","id":%1,"client":"НеоСфера","title":"Съёмка %1","amount":"50 000 ₽","status":"Новые","datetime":"","deadline":"2026-03-20T18:00:00","code":"ORD-%1"})")
                                           .arg(i))
                            : QVariant());
            txn.insert(QStringLiteral("chat_messages"), row);
        }
    });
    return p;
}

// Creates the screen and waits for the first frame that shows the list.
double firstFrame(QQmlEngine &engine, QQuickWindow &window, std::unique_ptr<QObject> &screen)
{
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Tarvolen.Assistant\nAssistantScreen { width: 1280; height: 800 }", QUrl(QStringLiteral("qrc:/bench.qml")));
    QElapsedTimer t;
    t.start();
    screen.reset(c.create());
    if (!screen) {
        std::printf("%s\n", qPrintable(c.errorString()));
        std::exit(2);
    }
    auto *item = qobject_cast<QQuickItem *>(screen.get());
    item->setParentItem(window.contentItem());
    QObject *model = screen->property("model").value<QObject *>();
    auto *list = item->findChild<QQuickItem *>(QStringLiteral("messageList"));
    bool shown = false;
    const auto conn = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (!model->property("loadingHistory").toBool() && list->isVisible() && list->property("count").toInt() > 0)
            shown = true;
    });
    while (!shown) {
        window.requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(conn);
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setUnderTest(true);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    test::TestEnv env;
    Motion::instance().setDisabledForTest(true);
    auto small = makeProfile(100);
    auto large = makeProfile(10000);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1280, 800);
    window.show();
    std::unique_ptr<QObject> screen;
    const auto drop = [&] {
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    bench::Side few{"first frame, 100 messages", [&] { firstFrame(engine, window, screen); }, [&] { use(*small); test::openDb(); },
                    drop};
    bench::Side many{"first frame, 10,000 messages", [&] { firstFrame(engine, window, screen); },
                     [&] { use(*large); test::openDb(); }, drop};
    // The read of the history alone, to tell it from the screen's own work.
    const auto load = [] {
        ConversationStore store;
        test::await(store.loadConversation());
    };
    bench::Side readFew{"history read, 100 messages", load, [&] { use(*small); test::openDb(); }};
    bench::Side readMany{"history read, 10,000 messages", load, [&] { use(*large); test::openDb(); }};
    bench::interleave({&few, &many, &readFew, &readMany}, rounds);
    std::printf("the assistant screen's first full frame, %d rounds interleaved:\n", rounds);
    bench::printSide(few);
    bench::printSide(many);
    bench::printSide(readFew);
    bench::printSide(readMany);
    const bool ok = bench::checkRatio("first frame 10,000 messages / 100 messages", many, few, 1.5);
    return ok ? 0 : 1;
}
