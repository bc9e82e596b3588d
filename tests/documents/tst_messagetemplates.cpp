// Client messages composed through the language-model stand-in: what the
// prompt carries (labels, never the person), and what the screen offers.
#include "../common/testenv.h"
#include "aiproxy/aiproxyserver.h"
#include "assistant/conversation/aiproxy.h"
#include "documents/requisites.h"
#include "documents/ui/messagetemplates.h"
#include "documents/ui/messagetemplatesstate.h"
#include "platform/prefs.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::aiproxy;
using tarvolen::test::await;

Q_DECLARE_METATYPE(QList<tarvolen::aiproxy::ScriptedReply>)

namespace {
Row order(qint64 id, const QString &title, const QString &client, const QString &status = QStringLiteral("В работе"))
{
    return {{"id", id}, {"title", title}, {"clientName", client}, {"status", status}, {"amount", "0"}};
}

const QMap<QString, QString> kPerson{
    {"fio", "Петрова Анна Сергеевна"}, {"nameLast", "Петрова"}, {"nameFirst", "Анна"}, {"namePatronymic", "Сергеевна"},
    {"address", "Казань, ул. Баумана, 12"}, {"phone", "+7 917 555-12-34"}, {"inn", "165012345678"},
    {"company", "Студия Ромашка"}, {"bank", "Тинькофф"},
};
} // namespace

class TestMessageTemplates : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<AiProxyServer> server;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        AiProxyClient &c = AiProxyClient::instance();
        c.resetForTest();
        AiProxyTimings t;
        t.attemptTimeoutsMs = {800, 800, 800};
        t.retryStepMs = 5;
        c.setTimings(t);
        c.setTokenSource([] { return QString(); });
        c.setFeatureSwitch([] { return true; });
        server = std::make_unique<AiProxyServer>();
        QVERIFY(server->listen());
        c.setBaseUrl(server->baseUrl().toString());
    }
    void cleanup()
    {
        server.reset();
        AiProxyClient::instance().resetForTest();
        env.reset();
    }

    void pickerOrders_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("offered");
        QTest::newRow("open with a client") << QVariantMap(order(1, "a", "Иван")) << true;
        QTest::newRow("Готово stays") << QVariantMap(order(1, "a", "Иван", "Готово")) << true;
        QTest::newRow("finished") << QVariantMap(order(1, "a", "Иван", "Завершено")) << false;
        QTest::newRow("cancelled, any case") << QVariantMap(order(1, "a", "Иван", "ОТМЕНЁН")) << false;
        QTest::newRow("no client") << QVariantMap(order(1, "a", "  ")) << false;
        Row byId = order(1, "a", "");
        byId.insert("clientId", qint64(7));
        QTest::newRow("client by id") << QVariantMap(byId) << true;
    }
    void pickerOrders()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, offered);
        QCOMPARE(isTemplateOrder(row), offered);
    }

    // The labels in the order of first appearance: executor lines in key
    // order (fio first), then the order's client, phone and address.
    void labelsRunInKeyOrder()
    {
        PersonalDataMasker m;
        Row o = order(5, "Сайт", "Ольга Смирнова");
        o.insert("contact", "+7 917 555-12-34");
        o.insert("location", "Москва, Тверская 1");
        o.insert("amount", "50000");
        const QString prompt = buildTemplatePrompt(QStringLiteral("Приветствие клиенту"), kPerson, o, m);
        QVERIFY(prompt.startsWith(QStringLiteral("Составь текст сообщения клиенту: \"Приветствие клиенту\".\nДанные исполнителя:\nfio: [Д1]\n")));
        QVERIFY(prompt.contains(QStringLiteral("\nnameLast: [Д2]\nnameFirst: [Д3]\nnamePatronymic: [Д4]\n")));
        QVERIFY(prompt.contains(QStringLiteral("\ncompany: Студия Ромашка\n")));
        QVERIFY(prompt.contains(QStringLiteral("\ninn: [Д5]\n")));
        QVERIFY(prompt.contains(QStringLiteral("\naddress: [Д6]\n")));
        QVERIFY(prompt.contains(QStringLiteral("\nphone: [Д7]\n")));
        QVERIFY(prompt.contains(QStringLiteral("\nbank: Тинькофф\n")));
        // The client's phone equals the executor's: one label for both.
        QVERIFY(prompt.contains(QStringLiteral("Данные заказа (используй их в тексте):\nКлиент: [Д8]\nПроект: Сайт\nСумма заказа: 50 000 ₽\nТелефон клиента: [Д7]\nАдрес: [Д9]\n")));
        QVERIFY(prompt.contains(QStringLiteral("Метки в квадратных скобках")));
        QVERIFY(prompt.endsWith(QStringLiteral("Верни только готовый текст для отправки, без пояснений.")));
    }

    void noOrderNoBlock()
    {
        PersonalDataMasker m;
        const QString prompt = buildTemplatePrompt(QStringLiteral("Реквизиты для оплаты"), {{"company", "ИП"}}, std::nullopt, m);
        QCOMPARE(prompt, QStringLiteral("Составь текст сообщения клиенту: \"Реквизиты для оплаты\".\nДанные исполнителя:\ncompany: ИП\nПравила: "
                                        "пиши ЧИСТЫМ текстом без markdown — никаких **, #, звёздочек и таблиц. Используй ТОЛЬКО данные выше, "
                                        "ничего не выдумывай. Если для текста не хватает конкретики (сумма, срок, имя, адрес, номер счёта) — "
                                        "вставь в этом месте метку в квадратных скобках [УТОЧНИТЬ: что именно], чтобы пользователь "
                                        "дозаполнил. Верни только готовый текст для отправки, без пояснений."));
    }

    // Every personal field of the requisites and of the order: none reaches
    // the model; the text shown has them back.
    void noPersonalValueLeaves()
    {
        for (auto it = kPerson.begin(); it != kPerson.end(); ++it)
            saveRequisite(it.key(), it.value());
        saveRequisite(QStringLiteral("fio"), kPerson.value("fio"));
        saveRequisite(QStringLiteral("address"), kPerson.value("address"));
        saveRequisite(QStringLiteral("email"), QStringLiteral("anna@example.test"));
        saveRequisite(QStringLiteral("card"), QStringLiteral("2200 1234 5678 9012"));
        server->setHandler([](const RecordedRequest &r) {
            // The model answers with the labels it was given, in markdown.
            const QString text = r.lastUserText();
            QStringList labels;
            static const QRegularExpression label(QStringLiteral("\\[Д\\d+\\]"));
            for (auto m = label.globalMatch(text); m.hasNext();)
                labels << m.next().captured(0);
            return ScriptedReply::answer(QStringLiteral("**Здравствуйте!**\n# Данные\n") + labels.join(QLatin1Char(' ')));
        });
        MessageTemplatesScreenState screen;
        Row o = order(9, "Ремонт", "Ольга Смирнова");
        o.insert("contact", "+7 903 111-22-33");
        o.insert("location", "Москва, Тверская 1, кв. 5");
        screen.setOrdersForTest({o});
        screen.selectOrder(9);
        await(screen.composeClientMessage(QStringLiteral("Коммерческое предложение")));
        QCOMPARE(server->requests().size(), 1);
        const QString sent = QString::fromUtf8(server->requests().first().body);
        const QStringList personal{kPerson.value("fio"), "Петрова", "Анна", "Сергеевна", kPerson.value("address"), "Баумана",
                                   "917 555", "165012345678", "anna@example.test", "2200 1234", "Ольга", "Смирнова", "903 111", "Тверская"};
        for (const QString &v : personal)
            QVERIFY2(!sent.contains(v), qPrintable(v));
        const QString shown = screen.composedText();
        QVERIFY(shown.startsWith(QStringLiteral("Здравствуйте!\nДанные\n")));
        for (const QString &v : {kPerson.value("fio"), kPerson.value("address"), QStringLiteral("Ольга Смирнова"),
                                 QStringLiteral("Москва, Тверская 1, кв. 5")})
            QVERIFY2(shown.contains(v), qPrintable(v));
        QVERIFY(!screen.composing());
    }

    void failuresBecomeTheResultText_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("text");
        QTest::newRow("no network") << QList{ScriptedReply::dropped(), ScriptedReply::dropped(), ScriptedReply::dropped()}
                                    << "Нет связи с сервером ИИ. Проверьте интернет и попробуйте ещё раз.";
        QTest::newRow("limit") << QList{ScriptedReply::withStatus(429)}
                               << "Дневной лимит ИИ исчерпан — он обновится завтра. Остальное приложение работает как обычно.";
    }
    void failuresBecomeTheResultText()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, text);
        for (const ScriptedReply &r : replies)
            server->enqueue(r);
        MessageTemplatesScreenState screen;
        await(screen.composeClientMessage(QStringLiteral("Приветствие клиенту")));
        QCOMPARE(screen.composedText(), text);
        QVERIFY(!screen.composing());
    }

    void clarifyMarkWarns()
    {
        server->enqueue(ScriptedReply::answer(QStringLiteral("Сумма: [УТОЧНИТЬ: сумма]")));
        MessageTemplatesScreenState screen;
        await(screen.composeClientMessage(QStringLiteral("Счёт / запрос оплаты")));
        QVERIFY(screen.needsClarifying());
    }

    void pickerShowsAndHides_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("candidates");
        QTest::newRow("narrow, 8, no query") << 8 << 1 << "" << 6 << 8;
        QTest::newRow("narrow, 8, a query") << 8 << 1 << "заказ" << 8 << 8;
        QTest::newRow("two columns") << 8 << 2 << "" << 8 << 8;
        QTest::newRow("a client's name") << 8 << 1 << "клиент3" << 1 << 1;
        QTest::newRow("nothing found") << 8 << 1 << "нет такого" << 0 << 0;
    }
    void pickerShowsAndHides()
    {
        QFETCH(int, orders);
        QFETCH(int, columns);
        QFETCH(QString, query);
        QFETCH(int, shown);
        QFETCH(int, candidates);
        Rows rows;
        for (int i = 0; i < orders; ++i)
            rows << order(i + 1, QStringLiteral("Заказ %1").arg(i), QStringLiteral("Клиент%1").arg(i));
        rows << order(100, "Готовый", "Кто-то", "Завершено");
        MessageTemplatesScreenState screen;
        screen.setOrdersForTest(rows);
        QCOMPARE(screen.orderCount(), orders);
        screen.setOrderQuery(QStringLiteral("  ") + query.toUpper() + QStringLiteral(" "));
        QCOMPARE(screen.orderQuery(), query);
        QCOMPARE(screen.candidates().size(), candidates);
        QCOMPARE(screen.shownCandidates(columns), shown);
    }

    void previewRowsAndHint()
    {
        MessageTemplatesScreenState screen;
        screen.load();
        QVERIFY(screen.previewHasEmpty());
        for (const QVariant &row : screen.previewRows())
            QVERIFY(row.toMap().value("value").toString().isEmpty());
        QVERIFY(screen.orderPreviewRows().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestMessageTemplates t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_messagetemplates.moc"
