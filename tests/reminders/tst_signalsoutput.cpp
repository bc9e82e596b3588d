// The generator's whole output over one mixed business, run on a row of
// dates, against the output saved in signals-output.txt: every event filed,
// its texts and keys, in the order filed. Any change to how the rows are read
// must leave this file as it stands. To write it afresh after a deliberate
// change of the rules: TARVOLEN_WRITE_EXPECTED=1 tst_signalsoutput.
#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "reminders/importantevents.h"
#include "reminders/signalsgenerator.h"

#include <QFile>
#include <ctime>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// A fixed sequence, so the business is the same on every run.
class Lcg
{
public:
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int below(int n) { return int(next() % quint32(n)); }
    template <typename T>
    const T &pick(const QList<T> &from) { return from.at(below(int(from.size()))); }

private:
    quint32 m_state = 20260314u;
};

const QDate kBase(2026, 3, 14);

QString at(const QDate &d, int h, int m) { return toIsoLocal(QDateTime(d, QTime(h, m))); }

// A stored time in one of the forms the data holds, around a day.
QVariant storedTime(Lcg &r, const QDate &day)
{
    const QString d = day.toString(Qt::ISODate);
    switch (r.below(12)) {
    case 0: return d;
    case 1: return QString(d + QStringLiteral("T23:59:59"));
    case 2: return QString(d + QStringLiteral("T10:00:00Z"));
    case 3: return QString(d + QStringLiteral("T09:30:00+05:00"));
    case 4: return QString(u' ' + at(day, 12, 0) + u' ');
    case 5: return QString(d + QStringLiteral(" 08:15:00"));
    case 6: return r.below(2) ? QVariant(QStringLiteral("когда-нибудь")) : QVariant();
    case 7: return at(day, 0, 0);
    default: return at(day, r.below(24), r.below(60));
    }
}

void fillBusiness(Database &db)
{
    Lcg r;
    const QList<QString> statuses{QStringLiteral("В работе"), QStringLiteral("Новый"),     QStringLiteral("Завершено"),
                                  QStringLiteral("Сдан"),     QStringLiteral("Отменён"),   QStringLiteral("ГОТОВО"),
                                  QStringLiteral("Выполнен"), QStringLiteral("На паузе"),  QString()};
    const QList<QString> amounts{QStringLiteral("90000"), QStringLiteral("12 500,50"), QStringLiteral("0"), QStringLiteral("NaN"),
                                 QStringLiteral("1e308"), QStringLiteral("40 000 ₽"),  QString(),          QStringLiteral("abc")};
    const QList<QString> percents{QString(), QString(), QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("junk")};
    db.transaction([&](Database &txn) {
        for (int c = 0; c < 12; ++c)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("id"), 70 + c},
                                                   {QStringLiteral("name"), QStringLiteral(" Клиент %1 ").arg(c)},
                                                   {QStringLiteral("company"), c % 3 ? QString() : QStringLiteral("ООО %1").arg(c)},
                                                   {QStringLiteral("createdAt"), at(kBase.addDays(-300), 10, 0)}});
        for (int i = 0; i < 240; ++i) {
            const qint64 id = 1000 + i;
            const QDate day = kBase.addDays(r.below(120) - 70);
            Row order{{QStringLiteral("id"), id},
                      {QStringLiteral("type"), i % 37 == 5 ? QStringLiteral("заметка") : kOrderType},
                      {QStringLiteral("title"), i % 23 == 4 ? QVariant() : QVariant(QStringLiteral("Заказ %1").arg(i))},
                      {QStringLiteral("body"), QString()},
                      {QStringLiteral("status"), r.pick(statuses)},
                      {QStringLiteral("clientName"), r.below(4) ? QVariant(QStringLiteral("клиент %1").arg(r.below(14))) : QVariant()},
                      {QStringLiteral("amount"), r.pick(amounts)},
                      {QStringLiteral("fee"), r.below(3) ? QString() : r.pick(amounts)},
                      {QStringLiteral("taxPercent"), r.pick(percents)},
                      {QStringLiteral("deadline"), storedTime(r, day.addDays(r.below(40)))},
                      {QStringLiteral("createdAt"), r.below(9) ? storedTime(r, day) : QVariant(at(day, 10, 0))},
                      {QStringLiteral("deletedAt"), i % 41 == 7 ? QVariant(at(kBase, 9, 0)) : QVariant()}};
            if (order.value(QStringLiteral("createdAt")).isNull())
                order.insert(QStringLiteral("createdAt"), at(day, 11, 0));
            txn.insert(QStringLiteral("notes"), order);
            const int pays = r.below(5);
            for (int k = 0; k < pays; ++k) {
                const QDate when = kBase.addDays(r.below(150) - 100);
                const bool paid = r.below(3) != 0;
                txn.insert(QStringLiteral("payments"),
                           {{QStringLiteral("id"), id * 10 + k},
                            {QStringLiteral("taskId"), r.below(30) ? id : 999},
                            {QStringLiteral("amount"), r.below(6) ? QString::number(1000 * (1 + r.below(60))) : r.pick(amounts)},
                            {QStringLiteral("paidAt"), paid ? storedTime(r, when) : (r.below(4) ? QVariant() : QVariant(QStringLiteral(" ")))},
                            {QStringLiteral("plannedAt"), r.below(3) ? storedTime(r, when.addDays(r.below(30))) : QVariant()},
                            {QStringLiteral("createdAt"), at(when, 9, 0)}});
            }
            if (r.below(3))
                txn.insert(QStringLiteral("chats"), {{QStringLiteral("id"), 500000 + i},
                                                     {QStringLiteral("type"), QStringLiteral("task")},
                                                     {QStringLiteral("title"), QStringLiteral("Чат %1").arg(i)},
                                                     {QStringLiteral("taskId"), r.below(25) ? QVariant(id) : QVariant(QStringLiteral("x"))},
                                                     {QStringLiteral("createdAt"), at(day, 9, 0)},
                                                     {QStringLiteral("lastMessageAt"), storedTime(r, day.addDays(r.below(80)))}});
        }
    });
}

struct Moment
{
    QDateTime now;
    const char *taxMode;
};

// Weeks apart and days apart, the 19th and the 20th, January, both of the
// year's clock changes in this zone, the last minute of a year.
const Moment kMoments[] = {
    {QDateTime(QDate(2026, 1, 19), QTime(23, 0)), "npd"},  {QDateTime(QDate(2026, 1, 20), QTime(8, 0)), "usn6"},
    {QDateTime(QDate(2026, 2, 20), QTime(12, 0)), "npd"},  {QDateTime(QDate(2026, 3, 14), QTime(12, 0)), "npd"},
    {QDateTime(QDate(2026, 3, 19), QTime(0, 30)), "none"}, {QDateTime(QDate(2026, 3, 20), QTime(9, 30)), "npd"},
    {QDateTime(QDate(2026, 3, 29), QTime(3, 30)), "usn6"}, {QDateTime(QDate(2026, 4, 21), QTime(10, 0)), "npd"},
    {QDateTime(QDate(2026, 10, 25), QTime(2, 30)), "npd"}, {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "npd"},
};

QString field(const Row &r, const char *column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

} // namespace

class TestSignalsOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone with clock changes, so the day rules meet both.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void outputOverTheDatesAsSaved()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(kMoments[0].now);
        ImportantEventsService::instance().resetForTest();
        std::shared_ptr<Database> db = openDb();
        fillBusiness(*db);

        QString out;
        qint64 lastId = 0;
        for (const Moment &m : kMoments) {
            clock.set(m.now);
            Prefs::instance().setValue(QStringLiteral("taxMode"), QString::fromLatin1(m.taxMode));
            // Midway the key cache goes, as at a restart: the keys come from the table.
            if (&m - kMoments == 4)
                ImportantEventsService::instance().resetForTest();
            await(generateSignals());
            out += QStringLiteral("== %1 %2\n").arg(toIsoLocal(m.now), QString::fromLatin1(m.taxMode));
            ImportantEventsService::instance().ensureImportantEventsTable(db);
            const Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM important_events WHERE id > ? ORDER BY id"), {lastId});
            for (const Row &r : rows) {
                out += QStringList{field(r, "type"), field(r, "title"), field(r, "body"), field(r, "refType"),
                                   field(r, "refId"), field(r, "dedupKey")}
                           .join(QStringLiteral(" | "))
                       + u'\n';
                lastId = std::max(lastId, r.value(QStringLiteral("id")).toLongLong());
            }
        }
        Clock::setInstance(nullptr);

        const QString path = besideExecutable(TARVOLEN_TEST_DIR "/signals-output.txt");
        if (qEnvironmentVariableIsSet("TARVOLEN_WRITE_EXPECTED")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(out.toUtf8());
            return;
        }
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList expected = QString::fromUtf8(f.readAll()).split(u'\n');
        const QStringList actual = out.split(u'\n');
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
            QCOMPARE(actual.value(i), expected.value(i));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSignalsOutput)
#include "tst_signalsoutput.moc"
