// Not a test: renders the assistant screen with the demo conversation, with
// each strip, the thinking bubble and a gallery of every card, dark and light,
// wide and narrow, for a person to look at. Usage: assistant-shots <out dir>
#include "../../common/testenv.h"

#include "assistant/ui/assistantscreenmodel.h"
#include "assistant/understanding/assistantstate.h"
#include "demobusiness.h"
#include "orders/financeright.h"
#include "platform/appenv.h"
#include "shell/screenregistry.h"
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
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AssistantPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)

using namespace tarvolen;

// A brief as the assistant read it: every row of the sheet has something.
static QVariantMap shotDraft()
{
    return {{QStringLiteral("fio"), QStringLiteral("Павлов Сергей Иванович")},
            {QStringLiteral("phone"), QStringLiteral("89991234567")},
            {QStringLiteral("amount"), QStringLiteral("120000")},
            {QStringLiteral("fee"), QStringLiteral("45000")},
            {QStringLiteral("source"), QStringLiteral("Сайт")},
            {QStringLiteral("location"), QStringLiteral("Москва, ул. Ленина 5, студия «Свет»")},
            {QStringLiteral("details"), QStringLiteral("Каталог весенней коллекции, 40 образов, ретушь всех кадров")},
            {QStringLiteral("datetime"), QStringLiteral("2026-03-20T11:00:00")},
            {QStringLiteral("deadline"), QStringLiteral("2026-03-31T00:00:00")},
            {QStringLiteral("taxPercent"), QStringLiteral("6")},
            {QStringLiteral("clientPerson"), QStringLiteral("Анна, арт-директор")},
            {QStringLiteral("expenses"), QVariantList{QVariantMap{{QStringLiteral("title"), QStringLiteral("Аренда студии")},
                                                                  {QStringLiteral("amount"), QStringLiteral("18000")}},
                                                      QVariantMap{{QStringLiteral("title"), QStringLiteral("Визажист")},
                                                                  {QStringLiteral("amount"), QStringLiteral("9000")}}}},
            {QStringLiteral("salaryRoles"), QVariantList{QStringLiteral("2 ассистента"), QStringLiteral("ретушёр")}},
            {QStringLiteral("subtasks"),
             QVariantList{QVariantMap{{QStringLiteral("title"), QStringLiteral("Бриф и мудборд")}, {QStringLiteral("offsetDays"), 10},
                                      {QStringLiteral("priority"), QStringLiteral("высокий")}},
                          QVariantMap{{QStringLiteral("title"), QStringLiteral("Съёмка")},
                                      {QStringLiteral("datetime"), QStringLiteral("2026-03-20T11:00:00")}},
                          QVariantMap{{QStringLiteral("title"), QStringLiteral("Ретушь и сдача")}}}},
            {QStringLiteral("raw"), QStringLiteral("Каталог для Павлова, 120 000, съёмка 20 марта")}};
}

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
    auto *clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    grantOwnWorkspaceFinanceRight(); // the owner's own base, as the app wires it
    test::await(seedDemoBusiness(clock->now()));
    // The payment strip borrows the orders section's card, as the app registers it.
    ScreenRegistry::instance().registerScreen(QStringLiteral("orderPaymentPrompt"),
                                              QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Orders/OrderPaymentPrompt.qml")));

    const auto state = [](QObject *screen) -> AssistantScreenState & {
        return qobject_cast<AssistantScreenModel *>(screen->property("model").value<QObject *>())->state();
    };
    const auto noop = []() -> QCoro::Task<void> { co_return; };
    struct Shot
    {
        QString name;
        QString qml;
        std::function<void(QObject *)> after;
    };
    const QList<Shot> shots{
        {"conversation", "AssistantScreen {}", {}},
        {"confirm-delete", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).askConfirmation(QStringLiteral("Заказ уйдёт в корзину, его можно будет вернуть."),
                                      QStringLiteral("Удалить заказ «Съёмка каталога»?"), noop, true, QStringLiteral("Удалить"));
         }},
        {"confirm-edit", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).askConfirmation(QStringLiteral("Сумма: 50 000 ₽ → 60 000 ₽"), QStringLiteral("Поменять сумму заказа?"),
                                      noop, false, QStringLiteral("Применить"));
         }},
        {"thinking", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).setBusy(true);
             settle(100);
             clock->advanceMs(7000);
         }},
        {"undo-and-created", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).offerUndo(QStringLiteral("Заказ «Съёмка» создан"), noop);
             state(o).setCreatedOrder(CreatedOrder{1, QStringLiteral("Съёмка")});
         }},
        {"payment", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).offerUndo(QStringLiteral("Правка заказа «Свадьба Петровых» записана"), noop);
             state(o).setPaymentPrompt({{QStringLiteral("taskId"), 1},
                                        {QStringLiteral("title"), QStringLiteral("Свадьба Петровых")},
                                        {QStringLiteral("rest"), 100000.0},
                                        {QStringLiteral("income"), 40000.0}});
         }},
        {"payment-part", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).setPaymentPrompt({{QStringLiteral("taskId"), 1},
                                        {QStringLiteral("title"), QStringLiteral("Свадьба Петровых")},
                                        {QStringLiteral("rest"), 30000.0},
                                        {QStringLiteral("income"), 40000.0}});
             settle(300);
             auto *card = o->findChild<QQuickItem *>(QStringLiteral("paymentPromptSlot"));
             if (auto *prompt = card ? card->property("item").value<QObject *>() : nullptr) {
                 auto *ps = prompt->property("promptState").value<QObject *>();
                 ps->setProperty("enteringAmount", true);
                 ps->setProperty("amountText", QStringLiteral("25"));
             }
         }},
        {"draft", "AssistantScreen {}", [&](QObject *o) { state(o).setPendingDraft(shotDraft()); }},
        {"draft-sheet", "AssistantScreen {}",
         [&](QObject *o) {
             state(o).setPendingDraft(shotDraft());
             settle(300);
             state(o).showDraftDetails();
         }},
        {"cards", "CardGallery {}", {}},
        {"cards-lower", "CardGallery {}", [](QObject *o) { o->setProperty("contentY", 1000); }},
    };
    struct Size
    {
        QSize size;
        double scale;
    };
    const QList<Size> sizes{{{1280, 800}, 1.25}, {{420, 800}, 1.0}};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(QStringLiteral(ASSISTANT_SHOTS_QML));
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        for (const Size &sz : sizes) {
            Appearance::instance().setUiScale(sz.scale);
            for (const Shot &s : shots) {
                QQuickWindow window;
                window.resize(sz.size);
                QQmlComponent c(&engine);
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Assistant\n"
                           "UiScaleHost { property alias inner: content\n"
                           "Rectangle { anchors.fill: parent; color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop }\n" +
                           s.qml.left(s.qml.indexOf('{')) + "{ id: content; anchors.fill: parent; " + s.qml.mid(s.qml.indexOf('{') + 1) + "\n}")
                              .toUtf8(),
                          QUrl::fromLocalFile(QStringLiteral(ASSISTANT_SHOTS_QML "/shot.qml")));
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
                settle(400);
                if (s.after)
                    s.after(obj->property("inner").value<QObject *>());
                settle(1300);
                const QString file = out + "/assistant-" + s.name + "-" + theme + "-" + QString::number(sz.size.width()) + "x" +
                    QString::number(sz.size.height()) + ".png";
                window.grabWindow().save(file);
                delete obj;
                settle(50);
            }
        }
    }
    return failures;
}
