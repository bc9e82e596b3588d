#include "../common/testenv.h"

#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "achievements/statusbadge.h"
#include "achievements/ui/achievementsstates.h"
#include "achievements/ui/confetti.h"
#include "platform/share.h"
#include "ui/icons.h"
#include "ui/overlayhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGRendererInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>


Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AchievementsPlugin)
using namespace tarvolen;
using namespace tarvolen::test;

namespace {
QList<Achievement> reached(const QStringList &ids)
{
    QList<Achievement> all = evaluateAchievements({}, {}, {}, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    for (Achievement &a : all)
        a.current = ids.contains(a.id) ? a.target : 0;
    return all;
}

QVariantMap tileOf(const QVariantList &groups, const QString &id)
{
    for (const QVariant &g : groups)
        for (const QVariant &t : g.toMap().value(QStringLiteral("tiles")).toList())
            if (t.toMap().value(QStringLiteral("id")).toString() == id)
                return t.toMap();
    return {};
}
} // namespace

class TestAchievementsUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Every glyph the achievement views name resolves in the pinned icon font.
    void glyphsResolveInTheIconFont()
    {
        QFile file(QStringLiteral(":/qt/qml/Tarvolen/Ui/fonts/lucide.ttf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());
        QStringList names{"lock", "star", "circle-x", "share-2", "chevron-right", "activity", "sparkles", "circle-check"};
        for (const AchievementDef &d : achievementCatalogue())
            names << QString::fromUtf8(d.icon);
        for (const QString &name : names) {
            const char32_t code = lucideCodePoint(name);
            QVERIFY2(code != 0, qPrintable(name + " is not in the font's table"));
            QVERIFY2(font.supportsCharacter(code), qPrintable(name + " has no glyph"));
        }
    }

    void tilesOfTheScreen()
    {
        QList<Achievement> all = reached({"first_client", "first_project"});
        const QVariantList groups = achievementGroups(all, QStringLiteral("first_client"));
        QCOMPARE(groups.size(), 6);
        QCOMPARE(groups.first().toMap().value("category").toString(), QStringLiteral("Продуктивность"));
        int tiles = 0;
        for (const QVariant &g : groups)
            tiles += int(g.toMap().value("tiles").toList().size());
        QCOMPARE(tiles, 56);

        const QVariantMap hidden = tileOf(groups, "quick_draw");
        QCOMPARE(hidden.value("title").toString(), QStringLiteral("???"));
        QCOMPARE(hidden.value("description").toString(), QStringLiteral("Скрытое достижение"));
        QCOMPARE(hidden.value("icon").toString(), QStringLiteral("lock"));
        QVERIFY(!hidden.value("tappable").toBool());

        QVERIFY(tileOf(groups, "first_client").value("isStatus").toBool());
        QVERIFY(tileOf(groups, "first_client").value("tappable").toBool());
        QVERIFY(!tileOf(groups, "first_project").value("isStatus").toBool());
        // A locked tile never shows the status, even when its id is the key.
        const QVariantList locked = achievementGroups(reached({}), QStringLiteral("first_client"));
        QVERIFY(!tileOf(locked, "first_client").value("isStatus").toBool());
        QVERIFY(!tileOf(locked, "first_client").value("tappable").toBool());
        QCOMPARE(tileOf(locked, "clients_5").value("progressText").toString(), QStringLiteral("0 / 5"));
    }

    void rhythmCard_data()
    {
        QTest::addColumn<int>("thisWeek");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<double>("fraction");
        QTest::newRow("nothing") << 0 << 0 << false << 0.0;
        QTest::newRow("a streak from last week") << 1 << 2 << true << 1 / 3.0;
        QTest::newRow("three this week") << 3 << 0 << true << 1.0;
        QTest::newRow("five is a full bar") << 5 << 1 << true << 1.0;
    }
    void rhythmCard()
    {
        QFETCH(int, thisWeek);
        QFETCH(int, streak);
        QFETCH(bool, highlighted);
        QFETCH(double, fraction);
        WeeklyRhythm r;
        r.thisWeek = thisWeek;
        r.currentStreak = streak;
        const QVariantMap m = rhythmToMap(r);
        QCOMPARE(m.value("highlighted").toBool(), highlighted);
        QCOMPARE(m.value("fraction").toDouble(), fraction);
        QCOMPARE(m.value("line").toString(), QStringLiteral("%1 из 3 дел на этой неделе").arg(thisWeek));
    }

    // Unlocks reached together make one toast naming the first and counting
    // the rest; separate announcements come one after another.
    void unlocksReachedTogetherShareOneToast()
    {
        AchievementToasts &t = AchievementToasts::instance();
        t.resetForTest();
        QObject layer;
        t.attachLayer(&layer);
        t.queueAchievementToasts({}); // nothing to show
        QVERIFY(!t.showing());
        const QList<Achievement> all = reached({});
        QVERIFY(all.size() >= 22);
        t.queueAchievementToasts(all.mid(0, 22));
        QVERIFY(t.showing());
        QCOMPARE(t.current().value("id").toString(), all.at(0).id);
        QCOMPARE(t.current().value("title").toString(), all.at(0).title);
        QCOMPARE(t.current().value("moreText").toString(), QStringLiteral("и ещё 21 достижение"));
        QCOMPARE(t.waiting(), 0);
        t.queueAchievementToasts(all.mid(5, 1)); // a later announcement waits its turn
        QCOMPARE(t.waiting(), 1);
        t.finished();
        QVERIFY(t.showing());
        QCOMPARE(t.current().value("id").toString(), all.at(5).id);
        QCOMPARE(t.current().value("moreText").toString(), QString());
        t.finished();
        QVERIFY(!t.showing());
        QCOMPARE(t.waiting(), 0);
    }

    void toastCountsTheRest_data()
    {
        QTest::addColumn<int>("together");
        QTest::addColumn<QString>("moreText");
        QTest::newRow("one") << 1 << QString();
        QTest::newRow("two") << 2 << QStringLiteral("и ещё 1 достижение");
        QTest::newRow("three") << 3 << QStringLiteral("и ещё 2 достижения");
        QTest::newRow("six") << 6 << QStringLiteral("и ещё 5 достижений");
        QTest::newRow("twelve") << 12 << QStringLiteral("и ещё 11 достижений");
    }
    void toastCountsTheRest()
    {
        QFETCH(int, together);
        QFETCH(QString, moreText);
        const QList<Achievement> list = reached({}).mid(0, together);
        const QVariantMap view = unlockToastView(list);
        QCOMPARE(view.value("id").toString(), list.first().id);
        QCOMPARE(view.value("moreText").toString(), moreText);
        QCOMPARE(view.value("more").toInt(), together - 1);

        // The card shows the count only when there is one.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tarvolen.Achievements\nUnlockToastCard { maxWidth: 400 }", QUrl());
        std::unique_ptr<QObject> card(component.create());
        QVERIFY2(card, qPrintable(component.errorString()));
        card->setProperty("achievement", view);
        auto *more = card->findChild<QQuickItem *>(QStringLiteral("toastMore"));
        QVERIFY(more);
        QCOMPARE(more->isVisible(), !moreText.isEmpty());
        QCOMPARE(more->property("text").toString(), moreText);
    }

    void toastsWaitWhileTheScreenIsGoneAndDropWithoutALayer()
    {
        AchievementToasts &t = AchievementToasts::instance();
        t.resetForTest();
        const QList<Achievement> three = reached({}).mid(0, 3);
        bool mounted = true;
        {
            QObject layer;
            t.attachLayer(&layer);
            t.queueAchievementToasts(three.mid(0, 2), [&mounted] { return mounted; });
            t.queueAchievementToasts(three.mid(2, 1), [&mounted] { return mounted; });
            QVERIFY(t.showing());
            QCOMPARE(t.waiting(), 1);
            mounted = false; // the assistant screen closed while the toast shows
            t.finished();
            QVERIFY(!t.showing());
            QCOMPARE(t.waiting(), 1);
            // The next announcement carries the waiting one along.
            t.queueAchievementToasts(three.mid(0, 1), [] { return true; });
            QCOMPARE(t.current().value("id").toString(), three.at(2).id);
            t.finished();
            QCOMPARE(t.current().value("id").toString(), three.at(0).id);
            t.finished();
            QVERIFY(!t.showing());
        }
        // The layer is gone: queued toasts are dropped.
        t.queueAchievementToasts(three);
        QVERIFY(!t.showing());
        QCOMPARE(t.waiting(), 0);
    }

    void resultsCardTexts()
    {
        const ResultsReport none = computeResultsReport({}, {}, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        const QVariantMap month = resultsCardView(none, QStringLiteral("month"));
        QCOMPARE(month.value("period").toString(), QStringLiteral("Март 2026"));
        QCOMPARE(month.value("caption").toString(), QStringLiteral("Доход за месяц"));
        QCOMPARE(month.value("amount").toString(), QStringLiteral("0 ₽"));
        QStringList values, subs;
        for (const QVariant &s : month.value("stats").toList()) {
            values << s.toMap().value("value").toString();
            subs << s.toMap().value("sub").toString();
        }
        QCOMPARE(values, (QStringList{"Первый проект впереди", "0", "0", "—"}));
        QCOMPARE(subs, (QStringList{"", "", "", ""}));
        const QVariantMap all = resultsCardView(none, QStringLiteral("allTime"));
        QCOMPARE(all.value("period").toString(), QStringLiteral("Всё время"));
        QCOMPARE(all.value("caption").toString(), QStringLiteral("Выручка за всё время"));
        QCOMPARE(all.value("stats").toList().first().toMap().value("value").toString(), QStringLiteral("—"));

        ResultsReport r = none;
        r.bestMonthLabel = QStringLiteral("Янв 2026");
        r.bestMonthRevenue = 150000;
        r.averageCheque = 57750;
        QCOMPARE(resultsCardView(r, "allTime").value("stats").toList().first().toMap().value("sub").toString(),
                 QStringLiteral("150 000 ₽"));
        QCOMPARE(resultsCardView(r, "month").value("stats").toList().last().toMap().value("value").toString(),
                 QStringLiteral("57 750 ₽"));
    }

    void imagesNeverLandUnderAnOldName()
    {
        TestEnv env;
        const QString a = writeResultsImage("png-1", 1700000000000);
        const QString b = writeResultsImage("png-2", 1700000000000);
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(a != b);
        QCOMPARE(QFileInfo(a).fileName(), QStringLiteral("tarvolen_report_1700000000000.png"));
        QFile fa(a);
        QVERIFY(fa.open(QIODevice::ReadOnly));
        QCOMPARE(fa.readAll(), QByteArray("png-1"));
        // The profile's own folder, not the shared temporary one; only the user reads it.
        const QFileInfo dir(resultsImageDirectory());
        QCOMPARE(QFileInfo(a).absolutePath(), dir.absoluteFilePath());
        QVERIFY(dir.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(dir.permissions() & (others | QFile::ExeGroup | QFile::ExeOther), QFile::Permissions());
        QCOMPARE(QFileInfo(a).permissions() & others, QFile::Permissions());
    }

    // The application a card was handed to reads it later: the file stays
    // when the program that wrote it has ended.
    void imagesOutliveTheProgram()
    {
        QTemporaryDir profile;
        QProcess probe;
        probe.start(besideExecutable(TARVOLEN_RESULTS_PROBE), {profile.path()});
        QVERIFY(probe.waitForFinished(20'000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        const QString path = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        QVERIFY2(QFileInfo(path).fileName() == QStringLiteral("tarvolen_report_1700000000000.png"), qPrintable(path));
        QVERIFY(path.startsWith(profile.path() + QLatin1Char('/')));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(file.readAll(), QByteArray("png-bytes"));
    }

    // The card keeps its footer inside at the widths a sheet gives it, with
    // the longest figures the card allows (the top project on four lines).
    void resultsCardKeepsItsFooterInside_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow sheet") << 296;
        QTest::newRow("its own width") << 360;
        QTest::newRow("wide sheet") << 440;
    }
    void resultsCardKeepsItsFooterInside()
    {
        QFETCH(int, width);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tarvolen.Achievements\nResultsCard {}", QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto *card = qobject_cast<QQuickItem *>(root.get());
        QVERIFY2(card, qPrintable(component.errorString()));
        const auto stat = [](const QString &label, const QString &value, bool accent = false) {
            return QVariantMap{{"label", label}, {"value", value}, {"accent", accent}, {"sub", QString()}};
        };
        card->setProperty("card", QVariantMap{
            {"period", QStringLiteral("Декабрь 2026")}, {"caption", QStringLiteral("Доход за месяц")},
            {"amount", QStringLiteral("1 234 567 ₽")},
            {"stats", QVariantList{stat(QStringLiteral("Лучший проект"),
                                        QStringLiteral("Логотип, фирменный стиль и упаковка для сети кофеен «Зерно и пена» на Лесной"), true),
                                   stat(QStringLiteral("Заказов за месяц"), QStringLiteral("42")),
                                   stat(QStringLiteral("Новых клиентов"), QStringLiteral("17")),
                                   stat(QStringLiteral("Средний чек"), QStringLiteral("57 750 ₽"))}}});
        card->setWidth(width);
        QQuickWindow window;
        window.resize(width + 40, int(width / 0.8) + 40);
        card->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        auto *footer = card->findChild<QQuickItem *>(QStringLiteral("cardFooter"));
        QVERIFY(footer);
        const QRectF r = footer->mapRectToItem(card, QRectF(0, 0, footer->width(), footer->height()));
        QVERIFY2(r.bottom() <= card->height() && r.top() >= card->height() * 0.8,
                 qPrintable(QStringLiteral("footer at %1..%2 of %3").arg(r.top()).arg(r.bottom()).arg(card->height())));
    }

    void shareRendersThreeTimesTheCardOnce()
    {
        TestEnv env;
        auto *share = new FakeShare;
        Share::setInstance(share);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle { width: 360; height: 450; color: \"#6E59F0\" }", QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto *card = qobject_cast<QQuickItem *>(root.get());
        QVERIFY(card);
        QQuickWindow window;
        window.resize(400, 600);
        card->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ResultsShareState st;
        st.setReport(computeResultsReport({}, {}, QDateTime(QDate(2026, 3, 14), QTime(12, 0))));
        QSignalSpy done(&st, &ResultsShareState::shareFinished);
        st.share(card);
        QVERIFY(st.busy());
        st.share(card); // a second tap while the first is prepared
        QVERIFY(done.wait(10000));
        QTest::qWait(50);
        QCOMPARE(done.size(), 1);
        QVERIFY(!st.busy());
        QCOMPARE(share->files.size(), 1);
        const QString path = share->files.first().path;
        QCOMPARE(share->files.first().subject, QStringLiteral("Мои итоги в ТАРВОЛЕН"));
        QCOMPARE(share->files.first().mimeType, QStringLiteral("image/png"));
        QCOMPARE(share->files.first().text, QStringLiteral("Мой Март 2026 в ТАРВОЛЕН"));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(resultsImageDirectory()).absoluteFilePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("tarvolen_report_")));
        const QImage image(path);
        QCOMPARE(image.size(), QSize(1080, 1350));

        // The all-time card goes with its own text.
        st.setVariant(QStringLiteral("allTime"));
        st.share(card);
        QVERIFY(done.wait(10000));
        QCOMPARE(share->files.size(), 2);
        QCOMPARE(share->files.last().text, QStringLiteral("Мои результаты в ТАРВОЛЕН"));

        // A share the desktop cannot offer counts as a failure.
        share->result = false;
        st.share(card);
        QVERIFY(done.wait(10000));
        QVERIFY(done.last().first().toString().isEmpty());
        QVERIFY(!st.busy());
        QCOMPARE(OverlayHost::instance().snackText(), QStringLiteral("Не удалось подготовить карточку"));
        Share::setInstance(nullptr);
    }

    void statusChoiceOnTheScreen()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), Row{{"name", "Иван"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        AchievementsScreenState st;
        st.componentComplete();
        QTRY_VERIFY(!st.loading());
        QCOMPARE(st.total(), 56);
        QCOMPARE(st.unlockedCount(), 1);
        QSignalSpy toast(&st, &AchievementsScreenState::toast);
        st.applyStatusChoice(QStringLiteral("first_client"), QStringLiteral("set"));
        QCOMPARE(toast.last().first().toString(), QStringLiteral("Статус «Первый клиент» теперь в профиле"));
        QCOMPARE(readStatusBadgeKey().value_or(QString()), QStringLiteral("first_client"));
        QTRY_COMPARE(st.statusBadgeKey(), QStringLiteral("first_client"));
        st.applyStatusChoice(QStringLiteral("first_client"), QStringLiteral("clear"));
        QCOMPARE(toast.last().first().toString(), QStringLiteral("Статус убран из профиля"));
        QVERIFY(!Prefs::instance().contains(kStatusBadgePrefKey));
        st.applyStatusChoice(QStringLiteral("first_client"), QString()); // the sheet closed without a choice
        QCOMPARE(toast.size(), 2);
    }

    void confettiFallsOut()
    {
        QCOMPARE(confettiPillPath(QSizeF(4, 10)).boundingRect(), QRectF(0, 0, 4, 10));
        ConfettiField field;
        field.setSize(QSizeF(800, 600));
        field.start();
        QCOMPARE(field.particleCount(), 16);
        for (int i = 0; i < 60 * 30 && field.particleCount() > 0; ++i)
            field.step();
        QCOMPARE(field.particleCount(), 0);
    }
};

TARVOLEN_TEST_MAIN(TestAchievementsUi)
#include "tst_achievementsui.moc"
