// Qt Quick tests of the order and client views over a real database.
#include "../common/testenv.h"
#include "../common/fakeclock.h"
#include "businessfixture.h"
#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orders/orderstore.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
#include "ui/motion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

// What the QML tests ask of the database: a fresh profile per test, rows
// written and read back through the row functions.
class ViewFixture : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void reset()
    {
        m_env.reset();
        m_env = std::make_unique<TestEnv>();
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    }
    Q_INVOKABLE void fillBusiness(int orders, int clients)
    {
        await(test::fillBusiness(Clock::instance().now(), orders, clients));
    }
    Q_INVOKABLE double addOrder(const QString &title, const QString &status, const QString &fee)
    {
        Row r{{QStringLiteral("type"), kOrderType},
              {QStringLiteral("title"), title},
              {QStringLiteral("body"), title},
              {QStringLiteral("status"), status},
              {QStringLiteral("createdAt"), isoNow()}};
        if (!fee.isEmpty())
            r.insert(QStringLiteral("fee"), fee);
        return double(await(insertNote(r)));
    }
    Q_INVOKABLE double addClient(const QString &name, const QString &phone)
    {
        return double(await(insertClient({{QStringLiteral("name"), name},
                                          {QStringLiteral("phone"), phone},
                                          {QStringLiteral("createdAt"), isoNow()}})));
    }
    // What every screen's write does after it stored something.
    Q_INVOKABLE void notifyChanged() { notifyDataChanged(); }
    Q_INVOKABLE QVariantMap orderRow(double id) { return await(getOrder(qint64(id))).value_or(Row{}); }
    Q_INVOKABLE QString storedStatus(double id) { return orderRow(id).value(QStringLiteral("status")).toString(); }
    Q_INVOKABLE QVariantList payments(double id)
    {
        QVariantList out;
        for (const Row &p : await(listOrderPayments(qint64(id))))
            out.append(p);
        return out;
    }

    Q_INVOKABLE void setFields(double id, const QVariantMap &values) { await(updateNote(qint64(id), values)); }
    Q_INVOKABLE void setChecklist(double id, const QString &text)
    {
        await(updateNote(qint64(id), {{QStringLiteral("checklist"), text}}));
    }
    // The stored stage list as the card would write it, parsed back.
    Q_INVOKABLE QVariantList storedStages(double id)
    {
        const QString text = orderRow(id).value(QStringLiteral("checklist")).toString();
        return QJsonDocument::fromJson(text.toUtf8()).array().toVariantList();
    }
    Q_INVOKABLE double addMember(const QString &name, const QString &role)
    {
        auto db = await(DatabaseService::instance().getDatabase());
        return double(db->rawInsert(QStringLiteral("INSERT INTO team_members (name, role, createdAt) VALUES (?, ?, ?)"),
                                    {name, role, isoNow()}));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        Motion::instance().setDisabledForTest(true);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        m_fixture.reset();
    }

private:
    ViewFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_ordersviews, Setup)
#include "tst_ordersviews.moc"
