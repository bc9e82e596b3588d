#include "../common/testenv.h"
#include "../common/fakeclock.h"
#include "money/moneypulse.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "moneyscreenfixture.h"
#include "platform/appenv.h"
#include "money/advisor.h"
#include "money/ui/moneystates.h"
#include "shell/screenregistry.h"
#include "shell/shelldata.h"
#include "shell/shellhooks.h"
#include "ui/format/moneyformat.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

// Figures that earlier tests may have changed, read when asked.
class LiveBusiness : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE int liveOrders() const
    {
        int n = 0;
        for (const Row &o : test::await(listOrders()))
            if (!isCancelledStatus(o.value(QStringLiteral("status"))))
                ++n;
        return n;
    }
    Q_INVOKABLE QVariantMap orderRow(qint64 id) const { return test::await(getOrder(id)).value_or(Row{}); }
    // Puts a status back after a test changed it, for the tests after it.
    Q_INVOKABLE void restoreStatus(qint64 id, const QString &status) const
    {
        test::await(updateNote(id, Row{{QStringLiteral("status"), status}}));
    }
};

// One fixture business for the run; the core's own figures go to QML for comparison.
class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        tarvolen::test::installFakeClock(test::fixtureNow());
        Motion::instance().setDisabledForTest(true);
        test::seedMoneyBusiness(*test::openDb());
        const MoneyPulse p = test::await(computeMoneyPulse());
        QVariantMap core{{"cash", formatMoney(p.receivedThisMonth)},
                         {"tax", formatMoney(p.taxEstimate.taxPlusContributions)},
                         {"receivable", formatMoney(p.receivableTotal)},
                         {"net", formatMoney(p.totalIncome - p.ownExpensesAllTime)},
                         {"withoutFee", p.ordersWithoutFee}};
        engine->rootContext()->setContextProperty(QStringLiteral("core"), core);
        engine->rootContext()->setContextProperty(QStringLiteral("business"), &m_business);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The order card places the money block the way the app registers it.
        ScreenRegistry::instance().registerScreen(QStringLiteral("orderMoneyBlock"),
                                                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/OrderMoneySection.qml")));
        ScreenRegistry::instance().registerScreen(QStringLiteral("orderFindings"),
                                                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/OrderFindingsSection.qml")));
        // Stands in for the results card's tile, which the achievements screens give the app.
        ScreenRegistry::instance().registerScreen(QStringLiteral("shareResultsTile"),
                                                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Ui/SurfaceCard.qml")));
        // The desktop shell over the money screens, as the app mounts them.
        ScreenRegistry::instance().registerScreen(QStringLiteral("finance"), QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/MoneyScreen.qml")));
        ScreenRegistry::instance().registerScreen(QStringLiteral("financialScheme"),
                                                  QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Money/FinancialSchemeScreen.qml")));
        ShellHooks::instance().requestMoneyTab = [](int tab) { MoneyTabRequest::instance().setValue(tab); };
        ShellData::instance().countAdvisorFindings = [] { return countAdvisorFindings(); };
    }

private:
    std::optional<test::TestEnv> m_env;
    LiveBusiness m_business;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_moneyviews, Setup)
#include "tst_moneyviews.moc"
