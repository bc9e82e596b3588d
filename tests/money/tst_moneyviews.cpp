#include "../common/testenv.h"
#include "money/moneypulse.h"
#include "moneyscreenfixture.h"
#include "platform/appenv.h"
#include "ui/moneyformat.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)

using namespace tarvolen;

// One fixture business for the run; the core's own figures go to QML for comparison.
class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        Clock::setInstance(new FakeClock(test::fixtureNow()));
        Motion::instance().setDisabledForTest(true);
        test::seedMoneyBusiness(*test::openDb());
        const MoneyPulse p = test::await(computeMoneyPulse());
        QVariantMap core{{"cash", formatMoney(p.receivedThisMonth)},
                         {"tax", formatMoney(p.taxEstimate.taxPlusContributions)},
                         {"receivable", formatMoney(p.receivableTotal)},
                         {"net", formatMoney(p.totalIncome - p.ownExpensesAllTime)}};
        engine->rootContext()->setContextProperty(QStringLiteral("core"), core);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_moneyviews, Setup)
#include "tst_moneyviews.moc"
