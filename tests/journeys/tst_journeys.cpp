// A user's paths through the running app: each journey starts the app as
// main() composes it, on a profile of its own, and walks one path end to end.
#include "journeyapp.h"

#include "../common/testmain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

class TestJourneys : public QObject
{
    Q_OBJECT

    std::unique_ptr<JourneyApp> m_app;

    JourneyApp &app() { return *m_app; }

private Q_SLOTS:
    void cleanup() { m_app.reset(); }

    // A returning user lands on the pulse and reaches every section of the side panel.
    void theSidePanelReachesEverySection()
    {
        m_app = std::make_unique<JourneyApp>();
        QVERIFY2(app().start(), qPrintable(app().failure()));
        for (const char *key : {"work", "clients", "finance", "important", "pulse"}) {
            QVERIFY2(app().openSection(QString::fromLatin1(key)), key);
            QVERIFY2(app().waitUntil([&] { return !app().showsText(QStringLiteral("раздел в работе")); }), key);
            app().settle(600);
            app().shot(QStringLiteral("section-") + QString::fromLatin1(key));
            qDebug() << key << app().visibleTexts().mid(0, 25);
        }
    }
};

TARVOLEN_TEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
