// The message list's model over the conversation: an append is one row at
// the front, a load or a clear a reset, and card rows carry their decoded card.
#include "../../common/testenv.h"

#include "../../common/testmain.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/ui/chatmessagemodel.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

class TestChatMessageModel : public QObject
{
    Q_OBJECT

    static QVariant at(const ChatMessageModel &m, int row, int role) { return m.data(m.index(row), role); }

private Q_SLOTS:
    void followsTheStore()
    {
        TestEnv env;
        await(insertChatMessage(QStringLiteral("user"), QStringLiteral("первое")));
        await(insertChatMessage(QStringLiteral("bot"), QStringLiteral("второе")));
        ConversationStore store;
        ChatMessageModel model;
        model.setStore(&store);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(await(store.loadConversation()));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(at(model, 0, ChatMessageModel::TextRole).toString(), QStringLiteral("второе"));
        QCOMPARE(at(model, 1, ChatMessageModel::FromUserRole).toBool(), true);

        await(store.appendChatMessage(QStringLiteral("bot"), QStringLiteral("Заказ «Съёмка»."), QStringLiteral("card"),
                                      QStringLiteral(R"({"card":"order","id":5,"title":"Съёмка"})")));
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(inserts.first().at(1).toInt(), 0);
        QCOMPARE(inserts.first().at(2).toInt(), 0);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(at(model, 0, ChatMessageModel::CardKindRole).toString(), QStringLiteral("order"));
        QCOMPARE(at(model, 0, ChatMessageModel::OpenIdRole).toLongLong(), qint64(5));
        QCOMPARE(at(model, 0, ChatMessageModel::CardRole).toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Съёмка"));
        // A text row is never a card, whatever its text.
        QCOMPARE(at(model, 1, ChatMessageModel::CardKindRole).toString(), QString());

        await(store.clearConversation());
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!at(model, 0, ChatMessageModel::TextRole).isValid());
    }

    // A card kind with a payload that is no card of ours draws as text.
    void cardRowWithoutACardIsText()
    {
        TestEnv env;
        ConversationStore store;
        ChatMessageModel model;
        model.setStore(&store);
        await(store.loadConversation());
        await(store.appendChatMessage(QStringLiteral("bot"), QStringLiteral("Сводка"), QStringLiteral("card"),
                                      QStringLiteral("[]")));
        await(store.appendChatMessage(QStringLiteral("bot"), QStringLiteral("Сводка"), QStringLiteral("card"), QString()));
        QCOMPARE(model.rowCount(), 2);
        for (int row : {0, 1}) {
            QCOMPARE(at(model, row, ChatMessageModel::CardKindRole).toString(), QString());
            QCOMPARE(at(model, row, ChatMessageModel::TappableRole).toBool(), false);
        }
    }

    // A screen made again at the same data state (a revisit) shows the last
    // history read without reading; a message written since, by a screen or
    // by anyone else, is read and shown.
    void aRevisitAtTheSameDataReadsNoHistory()
    {
        TestEnv env;
        await(insertChatMessage(QStringLiteral("user"), QStringLiteral("первое")));
        const auto build = [](ConversationStore &store, ChatMessageModel &model) {
            model.setStore(&store);
            QVERIFY(await(store.loadConversation()));
        };
        const auto texts = [](const ChatMessageModel &m) {
            QStringList out;
            for (int row = 0; row < m.rowCount(); ++row)
                out << at(m, row, ChatMessageModel::TextRole).toString();
            return out;
        };
        {
            ConversationStore store;
            ChatMessageModel model;
            build(store, model);
            QCOMPARE(texts(model), QStringList{QStringLiteral("первое")});
        }
        const int reads = ConversationStore::historyReads();
        {
            ConversationStore again;
            ChatMessageModel model;
            build(again, model);
            QCOMPARE(ConversationStore::historyReads(), reads);
            QCOMPARE(texts(model), QStringList{QStringLiteral("первое")});
            await(again.appendChatMessage(QStringLiteral("bot"), QStringLiteral("второе")));
        }
        {
            ConversationStore afterReply;
            ChatMessageModel model;
            build(afterReply, model);
            QCOMPARE(ConversationStore::historyReads(), reads + 1);
            QCOMPARE(texts(model), (QStringList{QStringLiteral("второе"), QStringLiteral("первое")}));
        }
        // Written with no screen told (a reminder, the support chat): still read.
        await(insertChatMessage(QStringLiteral("bot"), QStringLiteral("третье")));
        ConversationStore afterWrite;
        ChatMessageModel model;
        build(afterWrite, model);
        QCOMPARE(ConversationStore::historyReads(), reads + 2);
        QCOMPARE(texts(model).first(), QStringLiteral("третье"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestChatMessageModel)
#include "tst_chatmessagemodel.moc"
