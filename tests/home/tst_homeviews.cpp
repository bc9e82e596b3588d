// The pulse, its narrow tab and "Сейчас важно" as views, over a small
// business in a real database file.
#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "home/pulseseams.h"
#include "money/moneypulse.h"
#include "reminders/agenda.h"
#include "platform/appenv.h"
#include "platform/isotime.h"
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
Q_IMPORT_QML_PLUGIN(Tarvolen_HomePlugin)

using namespace tarvolen;

namespace {

const QDateTime kViewsNow(QDate(2026, 3, 14), QTime(10, 30));

qint64 addViewOrder(Database &db, const QString &title, int deadlineDays, const QString &fee)
{
    return db.insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")},
                                                  {"title", title},
                                                  {"body", QString()},
                                                  {"status", QStringLiteral("В работе")},
                                                  {"fee", fee},
                                                  {"clientName", QStringLiteral("Ромашка")},
                                                  {"deadline", toIsoLocal(QDateTime(kViewsNow.date().addDays(deadlineDays), QTime(18, 0)))},
                                                  {"createdAt", toIsoLocal(kViewsNow.addDays(-30))}});
}

// Six dated orders (one overdue, one today, four later), one promised payment.
void seedViews(Database &db)
{
    const qint64 late = addViewOrder(db, QStringLiteral("Свадьба Морозовых"), -2, QStringLiteral("50000.0"));
    addViewOrder(db, QStringLiteral("Фотосессия"), 0, QStringLiteral("20000.0"));
    addViewOrder(db, QStringLiteral("Каталог"), 3, QStringLiteral("15000.0"));
    addViewOrder(db, QStringLiteral("Лендинг"), 10, QStringLiteral("30000.0"));
    addViewOrder(db, QStringLiteral("Баннер"), 12, QStringLiteral("8000.0"));
    addViewOrder(db, QStringLiteral("Визитки"), 20, QStringLiteral("4000.0"));
    db.insert(QStringLiteral("payments"), Row{{"id", newRecordId()},
                                              {"taskId", late},
                                              {"amount", QStringLiteral("12000.0")},
                                              {"kind", QStringLiteral("payment")},
                                              {"plannedAt", toIsoLocal(kViewsNow.addDays(1))},
                                              {"createdAt", toIsoLocal(kViewsNow.addDays(-5))}});
}

} // namespace

// What the views cannot do themselves.
class Business : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void changed() const { notifyDataChanged(); }
    Q_INVOKABLE QString paidAt() const
    {
        return firstValue(test::openDb()->rawQuery(QStringLiteral("SELECT paidAt FROM payments")), QStringLiteral("paidAt")).toString();
    }
    // Gone behind the page's back: no change is announced.
    Q_INVOKABLE void dropOrder(const QString &title) const
    {
        test::openDb()->rawUpdate(QStringLiteral("UPDATE notes SET deletedAt = ? WHERE title = ?"),
                                  {toIsoLocal(kViewsNow), title});
        QueryCache::instance().clear();
    }
    // A promise already late, so "Ждём на счёт" names an overdue sum beside the month's rest.
    Q_INVOKABLE void addLatePromise() const
    {
        const QVariant order = firstValue(test::openDb()->rawQuery(QStringLiteral("SELECT id FROM notes ORDER BY id LIMIT 1")),
                                          QStringLiteral("id"));
        test::openDb()->insert(QStringLiteral("payments"), Row{{"id", newRecordId()},
                                                               {"taskId", order},
                                                               {"amount", QStringLiteral("14400.0")},
                                                               {"kind", QStringLiteral("payment")},
                                                               {"plannedAt", toIsoLocal(kViewsNow.addDays(-3))},
                                                               {"createdAt", toIsoLocal(kViewsNow.addDays(-9))}});
        notifyDataChanged();
    }
    Q_INVOKABLE void dropLatePromise() const
    {
        test::openDb()->rawUpdate(QStringLiteral("DELETE FROM payments WHERE amount = '14400.0'"));
        notifyDataChanged();
    }
    // Orders due today, more than "Что горит" shows at once; a page made
    // after this reads them.
    Q_INVOKABLE void addOrdersDueToday(int count) const
    {
        auto db = test::openDb();
        for (int i = 0; i < count; ++i)
            addViewOrder(*db, QStringLiteral("Срочный заказ %1").arg(i + 1), 0, QStringLiteral("1000.0"));
        notifyDataChanged();
    }
    // Gone behind the page's back, as dropOrder.
    Q_INVOKABLE void dropOrdersDueToday() const
    {
        test::openDb()->rawUpdate(QStringLiteral("DELETE FROM notes WHERE title LIKE 'Срочный заказ %'"));
        QueryCache::instance().clear();
    }
    Q_INVOKABLE void restoreOrders() const
    {
        test::openDb()->rawUpdate(QStringLiteral("UPDATE notes SET deletedAt = NULL"));
        QueryCache::instance().clear();
    }
    Q_INVOKABLE void setQuickAnswer(const QString &answer) const
    {
        PulseSources::instance().answerQuickQuestion = [answer](QString) -> QCoro::Task<std::optional<QString>> {
            if (answer.isEmpty())
                co_return std::nullopt;
            co_return answer;
        };
    }
    Q_INVOKABLE int questionsAsked() const { return m_asked; }
    Q_INVOKABLE void countQuestions()
    {
        m_asked = 0;
        PulseSources::instance().answerQuickQuestion = [this](QString) -> QCoro::Task<std::optional<QString>> {
            ++m_asked;
            co_return std::nullopt;
        };
    }

private:
    int m_asked = 0;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        test::installFakeClock(kViewsNow);
        Motion::instance().setDisabledForTest(true);
        seedViews(*test::openDb());
        // The app's agenda source: the pulse carries the agenda.
        setAgendaSource([](const Rows &orders, const QDateTime &now) {
            const QList<AgendaItem> items = buildAgenda(orders, now);
            AgendaFigures f;
            for (const AgendaItem &i : items)
                f.items.append(agendaItemToMap(i));
            f.urgentCount = countUrgentAgendaItems(items);
            return f;
        });
        engine->rootContext()->setContextProperty(QStringLiteral("business"), &m_business);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    Business m_business;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_homeviews, Setup)
#include "tst_homeviews.moc"
