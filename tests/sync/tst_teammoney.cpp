// A team's money against a member's own device: the owner sets an order's
// sums, an editor's database is edited directly (the sums, a payment, the
// order's money record), and after a sync the owner's device, the editor's
// and a third device pulling the team for the first time all show the
// owner's money, while the editor's other edit of the order goes through.
#include "../common/cloudgwfixture.h"
#include "../common/testmain.h"
#include "devicedriver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

class TestTeamMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        rig.setGateway(gw.url(), gw.anonKey());
        for (int i = 0; i < 3; ++i)
            QVERIFY(rig.addWithAccount(QStringLiteral("m%1").arg(i + 1), QStringLiteral("money%1@example.test").arg(i + 1)));
    }
    void cleanupTestCase()
    {
        rig.clear();
        gw.stop();
    }

    void theOwnerSetsTheMoneyAndTheEditorSeesIt()
    {
        const QString created = d(0).call(QStringLiteral("createteam Бригада"));
        QVERIFY2(created.startsWith(QLatin1String("ok ")), qPrintable(created));
        QCOMPARE(d(0).call(QStringLiteral("idle")), QStringLiteral("ok"));
        const QString order = d(0).call(QStringLiteral("order Свадьба"));
        QVERIFY(order.startsWith(QLatin1String("ok ")));
        orderId = field(order, 1);
        QCOMPARE(d(0).call(QStringLiteral("set notes ") + orderId + QStringLiteral(" amount 50000")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("set notes ") + orderId + QStringLiteral(" fee 40000")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        join(1, QStringLiteral("editor"));
        QCOMPARE(money(1), QStringLiteral("50000/40000"));
    }

    void theEditorsDatabaseEditedDirectlyChangesNoMoney()
    {
        const QString id = orderId;
        QCOMPARE(d(1).call(QStringLiteral("set notes ") + id + QStringLiteral(" amount 9999999")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("set notes ") + id + QStringLiteral(" fee 1")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("set notes ") + id + QStringLiteral(" title Свадьба-Иванов")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("raw INSERT INTO payments (id, taskId, amount, kind, paidAt, createdAt) VALUES (777, ") + id
                               + QStringLiteral(", '9999999.0', 'payment', '2026-03-14T09:00:00.000', '2026-03-14T09:00:00.000')")),
                 QStringLiteral("ok"));
        QCOMPARE(money(1), QStringLiteral("9999999/1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        // Every device: the owner's money; the title, which is every member's, moved.
        for (int i : {0, 1}) {
            QCOMPARE(money(i), QStringLiteral("50000/40000"));
            QCOMPARE(d(i).call(QStringLiteral("get payments 777 amount")), QStringLiteral("ok -"));
            QCOMPARE(d(i).call(QStringLiteral("get notes ") + id + QStringLiteral(" title")), QStringLiteral("ok Свадьба-Иванов"));
        }
        // Nothing waits on the editor's device for a send the server refuses.
        QCOMPARE(d(1).call(QStringLiteral("pending")), QStringLiteral("ok 0"));
    }

    void theMoneyRecordEditedDirectlyIsPutBack()
    {
        QCOMPARE(d(1).call(QStringLiteral("raw UPDATE order_money SET amount = '1' WHERE id = ") + orderId), QStringLiteral("ok"));
        QCOMPARE(money(1), QStringLiteral("1/40000"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(money(1), QStringLiteral("50000/40000"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(money(0), QStringLiteral("50000/40000"));
    }

    void aDevicePullingForTheFirstTimeShowsTheOwnersMoney()
    {
        join(2, QStringLiteral("viewer"));
        QCOMPARE(money(2), QStringLiteral("50000/40000"));
        QCOMPARE(d(2).call(QStringLiteral("get notes ") + orderId + QStringLiteral(" title")), QStringLiteral("ok Свадьба-Иванов"));
        QCOMPARE(d(2).call(QStringLiteral("get payments 777 amount")), QStringLiteral("ok -"));
    }

    void theOwnersNewSumsReachEveryone()
    {
        QCOMPARE(d(0).call(QStringLiteral("set notes ") + orderId + QStringLiteral(" amount 65000")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        for (int i : {1, 2}) {
            QCOMPARE(d(i).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
            QCOMPARE(money(i), QStringLiteral("65000/40000"));
        }
    }

private:
    Device &d(int i) { return rig.device(i); }
    QString money(int i)
    {
        return field(d(i).call(QStringLiteral("get notes ") + orderId + QStringLiteral(" amount")), 1) + u'/'
               + field(d(i).call(QStringLiteral("get notes ") + orderId + QStringLiteral(" fee")), 1);
    }
    void join(int i, const QString &role)
    {
        const QString invited = d(0).call(QStringLiteral("invite ") + role);
        QVERIFY2(invited.startsWith(QLatin1String("ok TRV-")), qPrintable(invited));
        QCOMPARE(d(i).call(QStringLiteral("join ") + field(invited, 1)), QStringLiteral("ok Бригада"));
        QCOMPARE(d(i).call(QStringLiteral("idle")), QStringLiteral("ok"));
        QCOMPARE(d(i).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
    }

    CloudGwFixture gw;
    DeviceRig rig;
    QString orderId;
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamMoney)
#include "tst_teammoney.moc"
