#include "../common/testmain.h"
#include "teamfixture.h"

#include "team/ui/personcard.h"
#include "ui/format/moneyformat.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
QString plain(QString s) { return s.replace(QChar(0xA0), u' '); }
} // namespace

class TestPersonCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preview_data()
    {
        QTest::addColumn<QString>("rateKind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QVariantMap>("settlement");
        QTest::addColumn<QVariantList>("positions");
        QTest::addColumn<QString>("text");
        const QVariantMap none;
        const QVariantList noPos;
        QTest::newRow("empty amount") << "hour" << " " << "fee" << none << noPos
                                      << "Впишите число — здесь появится расчёт по фактическим данным.";
        QTest::newRow("zero") << "hour" << "0" << "fee" << none << noPos << "Впишите число — здесь появится расчёт по фактическим данным.";
        QTest::newRow("hours") << "hour" << "1500" << "fee" << QVariantMap{{"seconds", 45000}, {"sessions", 3}} << noPos
                               << "× 12.5 ч отмеченных = 18 750 ₽";
        QTest::newRow("whole hours") << "hour" << "1000" << "fee" << QVariantMap{{"seconds", 10800}} << noPos << "× 3 ч отмеченных = 3 000 ₽";
        QTest::newRow("no hours") << "hour" << "1500" << "fee" << none << noPos
                                  << "Отмеченных часов пока нет — умножать не на что. Часы пишутся таймером в карточке заказа.";
        for (auto [n, word] : {std::pair{1, "смена"}, {3, "смены"}, {5, "смен"}, {11, "смен"}, {21, "смена"}})
            QTest::newRow(qPrintable(QStringLiteral("shifts %1").arg(n)))
                << "shift" << "1000" << "fee" << QVariantMap{{"sessions", n}} << noPos
                << QStringLiteral("× %1 %2 = %3").arg(n).arg(QString::fromUtf8(word)).arg(plain(formatMoney(1000.0 * n)));
        QTest::newRow("no shifts") << "shift" << "1000" << "fee" << none << noPos << "Смен пока не отмечено (смена = закрытая рабочая сессия).";
        QTest::newRow("fixed") << "fixed" << "30000" << "fee" << none << noPos << "За проект целиком, на время не умножается.";
        QTest::newRow("percent, nowhere") << "percent" << "10" << "fee" << none << noPos
                                          << "Человек не стоит ни на одном заказе — проценту не от чего считаться. Поставьте его на заказ в карточке заказа.";
        const QVariantList wedding{QVariantMap{{"title", "Клип"}, {"fee", "5000"}}, QVariantMap{{"title", "Свадьба"}, {"budget", "200000"}}};
        QTest::newRow("percent of the first budget") << "percent" << "10" << "budget" << none << wedding
                                                     << "бюджета 200 000 ₽ («Свадьба») → 20 000 ₽";
        QTest::newRow("percent of the fee") << "percent" << "10" << "fee" << none << wedding << "гонорара 5 000 ₽ («Клип») → 500 ₽";
        QTest::newRow("no budget") << "percent" << "10" << "budget" << none << QVariantList{QVariantMap{{"title", "x"}}}
                                   << "У заказов человека не указан бюджет — проценту не от чего считаться.";
        QTest::newRow("no fee") << "percent" << "10" << "fee" << none << QVariantList{QVariantMap{{"title", "x"}, {"fee", "0"}}}
                                << "В заказах человека гонорар не выделен — проценту не от чего считаться. Укажите гонорар в карточке заказа.";
        QTest::newRow("over 100") << "percent" << "150" << "fee" << none << wedding << "Процент больше 100 — так не бывает. База: от гонорара.";
    }
    void preview()
    {
        QFETCH(QString, rateKind);
        QFETCH(QString, amount);
        QFETCH(QString, base);
        QFETCH(QVariantMap, settlement);
        QFETCH(QVariantList, positions);
        QFETCH(QString, text);
        PersonCardState s;
        s.setProperty("settlement", settlement);
        s.setProperty("positions", positions);
        s.setProperty("rateKind", rateKind);
        s.setProperty("rateAmount", amount);
        s.setProperty("rateBase", base);
        QCOMPARE(plain(s.previewText()), text);
    }

    void opensWithTheStoredChoices_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rateKind");
        QTest::addColumn<QString>("openKind");
        QTest::addColumn<QString>("openRateKind");
        QTest::addColumn<QString>("label");
        QTest::newRow("hour") << "staff" << "hour" << "staff" << "hour" << "Ставка, ₽ в час";
        QTest::newRow("unknown rate kind") << "staff" << "week" << "staff" << "shift" << "Ставка, ₽ за смену";
        QTest::newRow("empty rate kind") << "contractor" << "" << "contractor" << "shift" << "Ставка, ₽ за смену";
        QTest::newRow("staff with blanks") << " staff " << "fixed" << "contractor" << "fixed" << "Фикс, ₽ за проект";
        QTest::newRow("percent") << "other" << "percent" << "contractor" << "percent" << "Процент, 0–100";
    }
    void opensWithTheStoredChoices()
    {
        QFETCH(QString, kind);
        QFETCH(QString, rateKind);
        PersonCardState s;
        s.setMember(QVariantMap{{"id", 5}, {"name", "Дима"}, {"kind", kind}, {"rateKind", rateKind}, {"rateAmount", "1500"}});
        QTEST(s.property("kind").toString(), "openKind");
        QTEST(s.property("rateKind").toString(), "openRateKind");
        QTEST(s.amountLabel(), "label");
        QCOMPARE(s.property("rateAmount").toString(), QStringLiteral("1500"));
        QCOMPARE(s.title(), QStringLiteral("Карточка человека"));
    }

    void overTheLimitBlocksTheSave()
    {
        TeamFixture f;
        PersonCardState s;
        QSignalSpy done(&s, &PersonCardState::finished);
        s.setProperty("name", "Оля");
        s.setProperty("rateKind", "percent");
        s.setProperty("rateAmount", "150");
        QVERIFY(s.overLimit());
        s.save();
        QTest::qWait(50);
        QCOMPARE(done.size(), 0);
        QCOMPARE(f.count("team_members"), 0);
        s.setProperty("rateAmount", "100");
        QVERIFY(!s.overLimit());
        s.save();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(f.count("team_members"), 1);
    }

    void blankNameClosesWithoutSaving()
    {
        TeamFixture f;
        PersonCardState s;
        QSignalSpy done(&s, &PersonCardState::finished);
        s.setProperty("name", "   ");
        s.save();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(f.count("team_members"), 0);
    }

    void aNewPersonWithOnlyAName()
    {
        TeamFixture f;
        PersonCardState s;
        QCOMPARE(s.title(), QStringLiteral("Новый человек"));
        QSignalSpy done(&s, &PersonCardState::finished);
        s.setProperty("name", "  Оля ");
        s.save();
        QTRY_COMPARE(done.size(), 1);
        const Row r = f.db->rawQuery(QStringLiteral("SELECT * FROM team_members")).first();
        QCOMPARE(r.value("name").toString(), QStringLiteral("Оля"));
        QCOMPARE(r.value("kind").toString(), QStringLiteral("contractor"));
        QCOMPARE(r.value("rateKind").toString(), QString(""));
        QCOMPARE(r.value("rateAmount").toString(), QString(""));
        QCOMPARE(r.value("rateBase").toString(), QString(""));
        QCOMPARE(r.value("createdAt").toString(), toIsoLocal(kTeamNoon));
    }

    void theSaveWritesEightColumnsAndKeepsTheRest()
    {
        TeamFixture f;
        f.db->rawInsert(QStringLiteral("INSERT INTO team_members (id, name, role, phone, rate, notes, kind, rateKind, rateAmount, rateBase, "
                                       "archivedAt, createdAt) VALUES (5, 'Дима', 'оператор', '1', 'старая', 'n', 'staff', 'percent', '10', "
                                       "'budget', '2026-02-01T10:00:00.000', '2026-01-01T10:00:00.000')"));
        PersonCardState s;
        s.setMember(f.db->rawQuery(QStringLiteral("SELECT * FROM team_members WHERE id = 5")).first());
        QCOMPARE(s.property("rateBase").toString(), QStringLiteral("budget"));
        s.setProperty("rateKind", "hour");
        s.setProperty("rateAmount", " 1500 ");
        s.setProperty("role", " монтажёр ");
        QSignalSpy done(&s, &PersonCardState::finished);
        s.save();
        QTRY_COMPARE(done.size(), 1);
        const Row r = f.db->rawQuery(QStringLiteral("SELECT * FROM team_members WHERE id = 5")).first();
        QCOMPARE(r.value("role").toString(), QStringLiteral("монтажёр"));
        QCOMPARE(r.value("rateKind").toString(), QStringLiteral("hour"));
        QCOMPARE(r.value("rateAmount").toString(), QStringLiteral("1500"));
        QCOMPARE(r.value("rateBase").toString(), QString("")); // only a percent keeps its base
        QCOMPARE(r.value("kind").toString(), QStringLiteral("staff"));
        QCOMPARE(r.value("archivedAt").toString(), QStringLiteral("2026-02-01T10:00:00.000"));
        QCOMPARE(r.value("rate").toString(), QStringLiteral("старая"));
        QCOMPARE(r.value("createdAt").toString(), QStringLiteral("2026-01-01T10:00:00.000"));
        QCOMPARE(s.columns().keys().size(), 8);
        // Clearing the amount writes no rate kind, whatever is chosen.
        s.setProperty("rateAmount", "");
        QCOMPARE(s.columns().value("rateKind").toString(), QString(""));
    }

    void positionLines()
    {
        PersonCardState s;
        s.setProperty("positions", QVariantList{QVariantMap{{"title", "Свадьба"}, {"role", " монтажёр "}, {"amount", "7500"}},
                                                QVariantMap{{"title", "Заказ"}, {"role", ""}, {"amount", ""}}});
        const QVariantList lines = s.positionLines();
        QCOMPARE(lines[0].toMap().value("left").toString(), QStringLiteral("Свадьба · монтажёр"));
        QCOMPARE(plain(lines[0].toMap().value("right").toString()), QStringLiteral("7 500 ₽"));
        QCOMPARE(lines[1].toMap().value("left").toString(), QStringLiteral("Заказ"));
        QCOMPARE(lines[1].toMap().value("right").toString(), QStringLiteral("—"));
    }
};

TARVOLEN_TEST_MAIN(TestPersonCard)
#include "tst_personcard.moc"
