#include "demobusiness.h"

#include "../../tests/orders/businessfixture.h"
#include "chats/chatservice.h"
#include "clients/clientstore.h"
#include "clients/search.h"
#include "money/orderfinance.h"
#include "platform/prefs.h"
#include "ui/format/moneyformat.h"
#include "money/expenses.h"
#include "data/databaseservice.h"
#include "data/recordid.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "reminders/importantevents.h"
#include "time/dayjournal.h"
#include "time/worksessions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iterator>

namespace tarvolen {

namespace {
struct BusinessExpense
{
    const char *title, *category;
    int amount, daysAgo;
};
// Kept outside the coroutine: GCC 12 cannot put an initialised array into its frame.
constexpr BusinessExpense kBusiness[] = {{"Аренда студии", "Аренда", 30000, 3},
                                         {"Облако для фото", "Подписки", 990, 10},
                                         {"Мобильная связь", "Связь", 650, 20},
                                         {"Аренда студии", "Аренда", 30000, 34}};
// The row with the most filled fields: the one that shows the most of a card.
Row fullest(const Rows &rows)
{
    Row best;
    qsizetype most = -1;
    for (const Row &r : rows) {
        qsizetype filled = 0;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            filled += it.value().isValid() && !it.value().toString().isEmpty();
        if (filled > most) {
            most = filled;
            best = r;
        }
    }
    return best;
}

// Four weeks of work on the newest orders, every origin among them: the
// timer, focus (whole and interrupted), manual hours and the assistant.
int writeDemoSessions(Database &db, const Rows &orders, const QDateTime &now)
{
    static const char *const stages[] = {"Эскизы", "Согласование", "Вёрстка", nullptr};
    int written = 0;
    const int busy = int(std::min<qsizetype>(orders.size(), 8));
    for (int day = 27; day >= 0; --day) {
        const QDate date = now.date().addDays(-day);
        if (date.dayOfWeek() == 7)
            continue;
        for (int slot = 0; slot < 3; ++slot) {
            const int pick = (day * 3 + slot * 5) % std::max(1, busy);
            if (busy == 0 || (day + slot) % 4 == 3)
                continue;
            const qint64 taskId = orders.at(pick).value(QStringLiteral("id")).toLongLong();
            const int origin = (day + slot * 2) % 5;
            const qint64 seconds = origin == 1 || origin == 2 ? 25 * 60 : (40 + (day * 7 + slot * 13) % 110) * 60;
            const QDateTime end(date, QTime(10 + slot * 3, (day * 11) % 60));
            if (end > now)
                continue;
            const char *stage = stages[(day + slot) % 4];
            WorkSessionExtras x;
            x.endedAt = end;
            switch (origin) {
            case 0: { // the order timer
                const qint64 id = newRecordId();
                db.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageIndex, stageTitle, memberName, "
                                            "startedAt, endedAt, seconds, note, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)"),
                             {id, taskId, stage ? QVariant((day + slot) % 4) : QVariant(),
                              stage ? QVariant(QString::fromUtf8(stage)) : QVariant(), QStringLiteral("Анна"),
                              toIsoLocal(end.addSecs(-seconds)), toIsoLocal(end), seconds, toIsoLocal(end)});
                break;
            }
            case 1: // focus, whole
                x.memberName = QStringLiteral("Анна");
                recordWorkSessionOn(db, taskId, seconds, stage ? QString::fromUtf8(stage) : QString(), x);
                break;
            case 2: // focus, interrupted
                x.interruptions = 1 + day % 3;
                recordWorkSessionOn(db, taskId, seconds, QString(), x);
                break;
            case 3:
                x.note = kManualHoursNote;
                x.endedAt = QDateTime(date, QTime(18, 0));
                if (x.endedAt > now)
                    x.endedAt = now;
                recordWorkSessionOn(db, taskId, seconds, stage ? QString::fromUtf8(stage) : QString(), x);
                break;
            default:
                x.note = kSpokenNote;
                recordWorkSessionOn(db, taskId, seconds, QString(), x);
                break;
            }
            ++written;
        }
    }
    return written;
}
// A week of the important feed: today's, yesterday's and older events of
// every kind, the older half already seen.
int writeDemoFeed(Database &db, const Rows &orders, const QDateTime &now)
{
    struct Event
    {
        const char *type, *title, *body, *refType;
        int order; // index into the orders; -1: `ref` is the id
        int ref, daysAgo, hour, minute;
    };
    static const Event events[] = {
        {"overdue", "«%1»", "Сдача была %2, заказ не закрыт.", "task", 0, 0, 0, 9, 12},
        {"chat", "Ольга — «Команда»", "Клиент просит перенести съёмку на завтра — успеем?", "chat", -1, 3, 0, 8, 40},
        {"amount", "«%1»: сумма изменена", "40 000 ₽ → 52 000 ₽.", "task", 1, 0, 0, 7, 55},
        {"reminder", "Сдача: %1", "Срок сдачи сегодня", "task", 2, 0, 1, 18, 20},
        {"money", "Оплата просрочена: «%1»", "Обещали 15 000 ₽ к %2, платёж не пришёл. Напомнить клиенту?", "task", 3, 0, 1, 11, 5},
        {"lead", "Новый лид с Авито", "Фотосессия на выпускной, 12 человек, бюджет обсуждаем", "lead", -1, 0, 3, 16, 30},
        {"stale", "«%1»", "Ни сообщений, ни правок с %2. Клиент молчит?", "task", 4, 0, 5, 10, 0},
    };
    int written = 0;
    for (const Event &e : events) {
        const Row order = e.order >= 0 && e.order < orders.size() ? orders.at(e.order) : Row();
        const QString dayMonth = now.date().addDays(-4 - e.daysAgo).toString(QStringLiteral("dd.MM"));
        QString title = QString::fromUtf8(e.title);
        QString body = QString::fromUtf8(e.body);
        if (title.contains(QLatin1String("%1")))
            title = title.arg(order.value(QStringLiteral("title")).toString());
        if (body.contains(QLatin1String("%2")))
            body = body.replace(QLatin1String("%2"), dayMonth);
        const QDateTime at(now.date().addDays(-e.daysAgo), QTime(e.hour, e.minute));
        db.insert(QStringLiteral("important_events"),
                  {{QStringLiteral("id"), newRecordId()},
                   {QStringLiteral("type"), QString::fromLatin1(e.type)},
                   {QStringLiteral("title"), title},
                   {QStringLiteral("body"), body},
                   {QStringLiteral("refType"), QString::fromLatin1(e.refType)},
                   {QStringLiteral("refId"), e.order >= 0 ? order.value(QStringLiteral("id")).toLongLong() : qint64(e.ref)},
                   {QStringLiteral("dedupKey"), QStringLiteral("demo-%1").arg(written)},
                   {QStringLiteral("createdAt"), toIsoLocal(at > now ? now.addSecs(-60 * (written + 1)) : at)}});
        ++written;
    }
    Prefs::instance().setValue(ImportantEventsService::kSeenAtKey,
                               toIsoLocal(QDateTime(now.date().addDays(-1), QTime(12, 0))));
    return written;
}

// The user's own items in every due bucket, the day journal of the last
// days, and a few rows in the trash: an order, a personal item and a client.
int writeDemoPersonal(Database &db, const QDateTime &now)
{
    struct Item
    {
        const char *title;
        const char *category;
        int days;   // from today; 1000: no date
        bool done;
    };
    static const Item items[] = {
        {"Продлить страховку машины", "личное", -3, false},
        {"Оплатить интернет", "бытовое", -1, false},
        {"Забрать посылку на почте", "бытовое", 0, false},
        {"Позвонить маме", "личное", 0, false},
        {"Записаться к стоматологу", "личное", 1, false},
        {"Обновить портфолио на сайте", "рабочее", 4, false},
        {"Купить подарок Оле на день рождения", "личное", 6, false},
        {"Сдать декларацию", "рабочее", 20, false},
        {"Разобрать шкаф с зимними вещами", "бытовое", 1000, false},
        {"Прочитать книгу про переговоры", "личное", 1000, false},
        {"Купить продукты", "бытовое", -1, true},
        {"Отправить документы в банк", "рабочее", -2, true},
        {"Полить цветы", "бытовое", 1000, true},
    };
    int written = 0;
    for (const Item &it : items) {
        Row r;
        const QString title = QString::fromUtf8(it.title);
        r.insert(QStringLiteral("type"), QStringLiteral("заметка"));
        r.insert(QStringLiteral("category"), QString::fromUtf8(it.category));
        r.insert(QStringLiteral("project"), QString());
        r.insert(QStringLiteral("title"), title);
        r.insert(QStringLiteral("body"), title);
        r.insert(QStringLiteral("priority"), QStringLiteral("обычный"));
        r.insert(QStringLiteral("datetime"), it.days == 1000 ? QString()
                                                               : toIsoLocal(QDateTime(now.date().addDays(it.days), QTime(10, 0))));
        r.insert(QStringLiteral("status"), it.done ? QStringLiteral("выполнено") : QStringLiteral("активна"));
        r.insert(QStringLiteral("createdAt"), toIsoLocal(now.addDays(-10)));
        insertNote(db, r);
        ++written;
    }
    // The day journal: energy on most days, focus minutes on some.
    static const char *const energy[] = {"высокая", "средняя", "низкая", "средняя", ""};
    for (int day = 20; day >= 1; --day) {
        const QString key = dayKey(now.date().addDays(-day));
        setDayEnergyOn(db, key, QString::fromUtf8(energy[day % 5]));
        addFocusMinutesOn(db, key, day % 3 == 0 ? 25 : 0);
    }
    addFocusMinutesOn(db, dayKey(now.date()), 25);
    // The trash.
    Row gone;
    gone.insert(QStringLiteral("type"), QStringLiteral("заметка"));
    gone.insert(QStringLiteral("category"), QStringLiteral("личное"));
    gone.insert(QStringLiteral("title"), QStringLiteral("Старый список покупок"));
    gone.insert(QStringLiteral("body"), QStringLiteral("Старый список покупок"));
    gone.insert(QStringLiteral("createdAt"), toIsoLocal(now.addDays(-20)));
    const qint64 goneId = insertNote(db, gone);
    db.update(QStringLiteral("notes"), {{QStringLiteral("deletedAt"), toIsoLocal(now.addDays(-2))}}, QStringLiteral("id = ?"), {goneId});
    Row order;
    order.insert(QStringLiteral("type"), kOrderType);
    order.insert(QStringLiteral("category"), QStringLiteral("рабочее"));
    order.insert(QStringLiteral("title"), QStringLiteral("Логотип для кофейни «Зерно»"));
    order.insert(QStringLiteral("body"), QStringLiteral("Логотип для кофейни «Зерно»"));
    order.insert(QStringLiteral("clientName"), QStringLiteral("Ирина Зернова"));
    order.insert(QStringLiteral("amount"), QStringLiteral("18000"));
    order.insert(QStringLiteral("createdAt"), toIsoLocal(now.addDays(-30)));
    const qint64 orderId = insertNote(db, order);
    db.update(QStringLiteral("notes"), {{QStringLiteral("deletedAt"), toIsoLocal(now.addDays(-1))}}, QStringLiteral("id = ?"), {orderId});
    const qint64 client = db.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Семён Лаптев")},
                                                                {QStringLiteral("phone"), QStringLiteral("+7 912 555-20-14")},
                                                                {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-40))}});
    db.update(QStringLiteral("clients"), {{QStringLiteral("deletedAt"), toIsoLocal(now.addDays(-3))}}, QStringLiteral("id = ?"), {client});
    return written;
}

struct DemoPerson
{
    const char *name, *role, *kind, *rateKind, *rateAmount, *rateBase;
    bool archived;
};
constexpr DemoPerson kPeople[] = {
    {"Анна Лебедева", "монтажёр", "staff", "hour", "1500", "", false},
    {"Борис Ким", "оператор", "contractor", "shift", "12000", "", false},
    {"Вера Соколова", "колорист", "contractor", "percent", "10", "fee", false},
    {"Глеб Орлов", "звукорежиссёр", "contractor", "fixed", "15000", "", false},
    {"Дина Петрова", "продюсер", "staff", "", "", "", false},
    {"Егор Власов", "гафер", "contractor", "shift", "8000", "", true},
};

// People with rates, their slots and pay on the orders, payouts (part of
// them from the client's budget), open slots and sessions of their own: owed
// money on delivered orders, remainders that wait, an archived contractor
// still owed.
void writeDemoTeam(Database &db, const Rows &orders, const QDateTime &now)
{
    QList<qint64> people;
    for (const DemoPerson &p : kPeople) {
        const qint64 id = newRecordId();
        db.insert(QStringLiteral("team_members"),
                  Row{{QStringLiteral("id"), id},
                      {QStringLiteral("name"), QString::fromUtf8(p.name)},
                      {QStringLiteral("role"), QString::fromUtf8(p.role)},
                      {QStringLiteral("phone"), QStringLiteral("+7 900 000-0%1").arg(people.size())},
                      {QStringLiteral("kind"), QString::fromUtf8(p.kind)},
                      {QStringLiteral("rateKind"), QString::fromUtf8(p.rateKind)},
                      {QStringLiteral("rateAmount"), QString::fromUtf8(p.rateAmount)},
                      {QStringLiteral("rateBase"), QString::fromUtf8(p.rateBase)},
                      {QStringLiteral("archivedAt"), p.archived ? QVariant(toIsoLocal(now.addDays(-20))) : QVariant()},
                      {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-90))}});
        people << id;
    }
    auto slot = [&](qint64 taskId, int person, const char *role, const QVariant &amount) {
        const bool open = person < 0;
        db.insert(QStringLiteral("task_assignees"),
                  Row{{QStringLiteral("id"), newRecordId()},
                      {QStringLiteral("taskId"), taskId},
                      {QStringLiteral("memberId"), open ? 0 : people.at(person)},
                      {QStringLiteral("memberName"), open ? QString(QLatin1String("")) : QString::fromUtf8(kPeople[person].name)},
                      {QStringLiteral("role"), QString::fromUtf8(role)},
                      {QStringLiteral("note"), QString(QLatin1String(""))},
                      {QStringLiteral("amount"), amount},
                      {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-14))}});
    };
    auto payout = [&](qint64 taskId, int person, double amount, bool byClient, int daysAgo) {
        db.insert(QStringLiteral("expenses"),
                  Row{{QStringLiteral("id"), newRecordId()},
                      {QStringLiteral("taskId"), taskId},
                      {QStringLiteral("category"), QStringLiteral("Подряд")},
                      {QStringLiteral("title"), QString(QStringLiteral("Выплата: ") + QString::fromUtf8(kPeople[person].name))},
                      {QStringLiteral("amount"), paymentAmountText(amount)},
                      {QStringLiteral("payer"), byClient ? QStringLiteral("client") : QString(QLatin1String(""))},
                      {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-daysAgo))},
                      {QStringLiteral("memberId"), people.at(person)}});
    };
    Rows done, working;
    for (const Row &o : orders)
        (isCompletedStatus(o.value(QStringLiteral("status"))) ? done : working) << o;
    auto idOf = [](const Rows &rows, int i) { return rows.isEmpty() ? qint64(0) : rows.at(i % rows.size()).value(QStringLiteral("id")).toLongLong(); };
    if (!done.isEmpty()) {
        slot(idOf(done, 0), 0, "монтажёр", QStringLiteral("18000"));
        slot(idOf(done, 0), 1, "оператор", QStringLiteral("24000"));
        slot(idOf(done, 1), 2, "колорист", QStringLiteral("9500"));
        slot(idOf(done, 2), 1, "оператор", QStringLiteral("12000"));
        slot(idOf(done, 2), 5, "гафер", QStringLiteral("8000"));
        payout(idOf(done, 0), 1, 10000, false, 6);
        payout(idOf(done, 2), 1, 12000, true, 9);
        payout(idOf(done, 1), 2, 9500, false, 3);
    }
    if (!working.isEmpty()) {
        slot(idOf(working, 0), 0, "монтажёр", QStringLiteral("15000"));
        slot(idOf(working, 0), 3, "звукорежиссёр", QStringLiteral("15000"));
        slot(idOf(working, 0), -1, "оператор", QVariant());
        slot(idOf(working, 1), 1, "оператор", QStringLiteral("12000"));
        slot(idOf(working, 1), 4, "", QVariant());
        slot(idOf(working, 2), -1, "колорист", QStringLiteral("7000"));
        payout(idOf(working, 0), 3, 5000, false, 2);
    }
    // Their own hours this month and before.
    for (int day = 20; day >= 0; day -= 2) {
        const QDateTime end(now.date().addDays(-day), QTime(17, 0));
        if (end > now)
            continue;
        const int person = day % 4;
        const qint64 seconds = (2 + day % 5) * 3600;
        db.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, memberId, memberName, startedAt, endedAt, seconds, createdAt) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {newRecordId(), idOf(working.isEmpty() ? done : working, day), people.at(person), QString::fromUtf8(kPeople[person].name),
                      toIsoLocal(end.addSecs(-seconds)), toIsoLocal(end), seconds, toIsoLocal(end)});
    }
}

// What the pulse reads beyond the orders' own dates: payments promised on
// days around today (one late, one today, one tomorrow, the rest later), and
// dated steps on unfinished orders, so every block of the home has figures.
int writeDemoPulse(Database &db, const Rows &orders, const QDateTime &now)
{
    static const int promisedDays[] = {-3, 0, 1, 5, 12};
    static const int promisedAmounts[] = {18000, 9500, 24000, 6000, 42000};
    static const char *const stepTitles[] = {"Согласовать эскизы с клиентом", "Отправить счёт", "Сверстать макет"};
    static const int stepDays[] = {-1, 0, 3};
    int written = 0;
    int promised = 0, stepped = 0;
    for (const Row &o : orders) {
        const QString status = o.value(QStringLiteral("status")).toString().toLower();
        if (status.contains(QString::fromUtf8("заверш")) || status.contains(QString::fromUtf8("отмен")))
            continue;
        const qint64 id = o.value(QStringLiteral("id")).toLongLong();
        if (promised < int(std::size(promisedDays))) {
            PaymentFields f;
            f.kind = QStringLiteral("payment");
            f.plannedAt = QDateTime(now.date().addDays(promisedDays[promised]), QTime(12, 0));
            insertPayment(db, id, promisedAmounts[promised], f);
            ++promised;
            ++written;
        } else if (stepped < int(std::size(stepDays))) {
            const QString at = toIsoLocal(QDateTime(now.date().addDays(stepDays[stepped]), QTime(16, 0)));
            const QString checklist = QStringLiteral("[{\"title\":\"Бриф\",\"done\":true},{\"title\":\"%1\",\"done\":false,"
                                                     "\"datetime\":\"%2\",\"priority\":\"%3\"},{\"title\":\"Сдать файлы\",\"done\":false}]")
                                          .arg(QString::fromUtf8(stepTitles[stepped]), at,
                                               stepped == 0 ? QString::fromUtf8("высокий") : QString::fromUtf8("обычный"));
            updateNote(db, id, {{QStringLiteral("checklist"), checklist}});
            ++stepped;
            ++written;
        } else {
            break;
        }
    }
    return written;
}
} // namespace

// A conversation with the assistant that shows each kind of card: an order,
// a client and an order's expenses among typed messages and answers. The
// user was welcomed long ago.
// The chats: a project chat for each order with people on it, the team chat
// and direct chats with two people, peers' messages over yesterday and today
// with stickers and reactions, some of them still unread.
int writeDemoChats(Database &db, const QDateTime &now)
{
    const Rows people = db.rawQuery(QStringLiteral("SELECT id, name FROM team_members WHERE archivedAt IS NULL ORDER BY name"));
    const Rows staffed = db.rawQuery(QStringLiteral(
        "SELECT n.id AS id, n.title AS title FROM notes n WHERE n.deletedAt IS NULL AND n.id IN "
        "(SELECT taskId FROM task_assignees WHERE memberId > 0) ORDER BY n.id"));
    if (people.size() < 3)
        return 0;
    int written = 0;
    const auto personAt = [&](int i) -> Row { return people.at(i % people.size()); };
    const auto say = [&](qint64 chatId, const QString &key, const QString &name, const QString &text, int minutesAgo,
                         const QString &type, const QVariant &reactions) {
        const QString at = toIsoLocal(now.addSecs(-60 * minutesAgo));
        db.insert(kMessagesTable, Row{{QStringLiteral("id"), newRecordId()},
                                      {QStringLiteral("chatId"), chatId},
                                      {QStringLiteral("senderKey"), key},
                                      {QStringLiteral("senderName"), name},
                                      {QStringLiteral("content"), text},
                                      {QStringLiteral("type"), type},
                                      {QStringLiteral("reactions"), reactions},
                                      {QStringLiteral("createdAt"), at}});
        updateChatPreview(db, chatId, type == QLatin1String("sticker") ? QString(QStringLiteral("Стикер ") + text) : text, at);
        ++written;
    };
    const QString me = ChatService::instance().chatSenderKey();
    const QString myName = ChatService::instance().chatSenderName();
    const auto peerKey = [](const Row &p) -> QString { return QStringLiteral("m-") + p.value(QStringLiteral("id")).toString(); };
    const auto peerName = [](const Row &p) -> QString { return p.value(QStringLiteral("name")).toString(); };
    const QString both = QStringLiteral("{\"👍\":[\"%1\",\"%2\"],\"❤️\":[\"%1\"]}");

    for (int i = 0; i < staffed.size(); ++i) {
        const Row &o = staffed.at(i);
        const qint64 chat = createProjectChat(db, o.value(QStringLiteral("id")).toLongLong(), o.value(QStringLiteral("title")).toString());
        if (i > 2) {
            // Chats made days ago, when their orders came in.
            const QString made = toIsoLocal(now.addDays(-3 - i % 5));
            db.rawUpdate(QStringLiteral("UPDATE chats SET createdAt = ?, lastMessageAt = ? WHERE id = ?"), {made, made, chat});
            db.rawUpdate(QStringLiteral("UPDATE messages SET createdAt = ? WHERE chatId = ?"), {made, chat});
            continue;
        }
        const QString opened = toIsoLocal(now.addDays(-2));
        db.rawUpdate(QStringLiteral("UPDATE chats SET createdAt = ? WHERE id = ?"), {opened, chat});
        db.rawUpdate(QStringLiteral("UPDATE messages SET createdAt = ? WHERE chatId = ?"), {opened, chat});
        const Row a = personAt(i), b = personAt(i + 1);
        say(chat, peerKey(a), peerName(a), QStringLiteral("Исходники залил в общую папку, посмотрите до вечера"), 26 * 60 + 40, QStringLiteral("text"),
            QVariant(both.arg(me, peerKey(b))));
        say(chat, me, myName, QStringLiteral("Спасибо! Гляну после обеда и отпишусь"), 26 * 60, QStringLiteral("text"), QVariant());
        say(chat, peerKey(b), peerName(b), QStringLiteral("🚀"), 95, QStringLiteral("sticker"), QVariant());
        say(chat, peerKey(b), peerName(b), QStringLiteral("Клиент просит сдвинуть презентацию на пятницу — успеваем?"), 40,
            QStringLiteral("text"), QVariant(QStringLiteral("{\"🔥\":[\"%1\"]}").arg(peerKey(a))));
        say(chat, QStringLiteral("assistant"), QStringLiteral("Ассистент"),
            QStringLiteral("По заказу открыты два этапа, ближайший срок — завтра в 10:00."), 38, QStringLiteral("text"), QVariant());
        if (i == 0)
            Prefs::instance().setValue(kChatReadPrefix + QString::number(chat), toIsoLocal(now.addSecs(-60 * 90))); // the last two stay unread
    }

    const qint64 team = openTeamChat(db);
    db.rawUpdate(QStringLiteral("UPDATE messages SET createdAt = ? WHERE chatId = ?"), {toIsoLocal(now.addDays(-2)), team});
    say(team, peerKey(personAt(0)), peerName(personAt(0)), QStringLiteral("Всем привет! В пятницу планёрка в 11:00"), 23 * 60, QStringLiteral("text"),
        QVariant(QStringLiteral("{\"👍\":[\"%1\",\"%2\",\"%3\"]}").arg(me, peerKey(personAt(1)), peerKey(personAt(2)))));
    say(team, peerKey(personAt(2)), peerName(personAt(2)), QStringLiteral("☕"), 30, QStringLiteral("sticker"), QVariant());

    for (int i = 0; i < 2; ++i) {
        const Row p = personAt(i + 1);
        const qint64 dm = openDirectChat(db, p.value(QStringLiteral("id")).toLongLong(), peerName(p));
        if (i == 1) {
            // A direct chat opened last week, still without messages.
            const QString made = toIsoLocal(now.addDays(-6));
            db.rawUpdate(QStringLiteral("UPDATE chats SET createdAt = ?, lastMessageAt = ? WHERE id = ?"), {made, made, dm});
            continue;
        }
        say(dm, peerKey(p), peerName(p), QStringLiteral("Можно аванс за смену в среду?"), 3 * 24 * 60, QStringLiteral("text"), QVariant());
        say(dm, me, myName, QStringLiteral("Да, переведу в среду утром"), 3 * 24 * 60 - 20, QStringLiteral("text"),
            QVariant(QStringLiteral("{\"❤️\":[\"%1\"]}").arg(peerKey(p))));
        say(dm, peerKey(p), peerName(p), QStringLiteral("🤝"), 15, QStringLiteral("sticker"), QVariant());
    }
    return written;
}

int writeDemoConversation(Database &db, const Rows &orders, const Rows &clients, const QDateTime &now)
{
    Row order, client;
    for (const Row &o : orders)
        if (!o.value(QStringLiteral("title")).toString().isEmpty() && !o.value(QStringLiteral("clientName")).toString().isEmpty()
            && !o.value(QStringLiteral("deadline")).toString().isEmpty()) {
            order = o;
            break;
        }
    for (const Row &c : clients)
        if (!c.value(QStringLiteral("phone")).toString().isEmpty()) {
            client = c;
            break;
        }
    if (order.isEmpty() && !orders.isEmpty())
        order = orders.first();
    if (client.isEmpty() && !clients.isEmpty())
        client = clients.first();
    const auto text = [](const Row &r, const char *key) { return r.value(QLatin1String(key)).toString().trimmed(); };
    const auto json = [](const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    const QString title = text(order, "title");
    const double budget = order.value(QStringLiteral("amount")).toString().toDouble();

    struct Message
    {
        QString role, text, kind, payload;
    };
    QList<Message> messages;
    const auto say = [&](const QString &role, const QString &t) { messages.append({role, t, QStringLiteral("text"), {}}); };
    say(QStringLiteral("user"), QStringLiteral("Новый заказ: ") + title + QStringLiteral(" для ") + text(order, "clientName"));
    if (!order.isEmpty()) {
        QJsonObject p{{QStringLiteral("card"), QStringLiteral("order")},
                      {QStringLiteral("id"), order.value(QStringLiteral("id")).toLongLong()},
                      {QStringLiteral("client"), text(order, "clientName")},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("amount"), formatMoney(computeOrderIncome(order))},
                      {QStringLiteral("status"), order.value(QStringLiteral("status")).isNull() ? QStringLiteral("Новые") : text(order, "status")},
                      {QStringLiteral("datetime"), text(order, "datetime")},
                      {QStringLiteral("deadline"), text(order, "deadline")},
                      {QStringLiteral("code"), recordCode(QStringLiteral("ORD"), order)}};
        messages.append({QStringLiteral("bot"), QStringLiteral("Заказ «") + title + QStringLiteral("»."), QStringLiteral("card"), json(p)});
    }
    say(QStringLiteral("bot"), QStringLiteral("Готово. Можно сразу внести расход или отправить клиенту подтверждение."));
    say(QStringLiteral("user"), QStringLiteral("кто такой ") + text(client, "name") + QStringLiteral("?"));
    if (!client.isEmpty()) {
        QJsonObject p{{QStringLiteral("card"), QStringLiteral("client")},
                      {QStringLiteral("id"), client.value(QStringLiteral("id")).toLongLong()},
                      {QStringLiteral("name"), text(client, "name")},
                      {QStringLiteral("subtitle"), text(client, "company")},
                      {QStringLiteral("phone"), text(client, "phone")},
                      {QStringLiteral("code"), recordCode(QStringLiteral("CLI"), client)}};
        messages.append({QStringLiteral("bot"), QStringLiteral("Клиент ") + text(client, "name") + QStringLiteral("."),
                         QStringLiteral("card"), json(p)});
    }
    say(QStringLiteral("user"), QStringLiteral("по заказу ") + title + QStringLiteral(" расход такси 800 и печать 2400"));
    if (!order.isEmpty()) {
        const double total = 3200;
        QJsonObject p{{QStringLiteral("card"), QStringLiteral("expense")},
                      {QStringLiteral("taskId"), order.value(QStringLiteral("id")).toLongLong()},
                      {QStringLiteral("taskTitle"), title},
                      {QStringLiteral("lines"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Такси")},
                                                                        {QStringLiteral("amount"), formatMoney(800)}},
                                                           QJsonObject{{QStringLiteral("title"), QStringLiteral("Печать")},
                                                                        {QStringLiteral("amount"), formatMoney(2400)}}}},
                      {QStringLiteral("total"), formatMoney(total)},
                      {QStringLiteral("profit"), budget > 0 ? formatMoney(budget - total) : QString()},
                      {QStringLiteral("profitPositive"), budget - total >= 0}};
        messages.append({QStringLiteral("bot"), QStringLiteral("Расход по заказу «") + title + QStringLiteral("»."),
                         QStringLiteral("card"), json(p)});
    }
    say(QStringLiteral("user"), QStringLiteral("сколько мне должны?"));
    say(QStringLiteral("bot"), QStringLiteral("По активным заказам клиенты ещё должны заплатить. Самые крупные долги — у заказов "
                                              "со сроком сдачи на этой неделе; напомнить клиентам можно из карточки заказа, "
                                              "кнопкой «Отправить клиенту»."));
    QDateTime at = now.addSecs(-60 * int(messages.size()));
    for (const Message &m : messages) {
        at = at.addSecs(60);
        Row row{{QStringLiteral("role"), m.role},
                {QStringLiteral("text"), m.text},
                {QStringLiteral("kind"), m.kind},
                {QStringLiteral("createdAt"), at.toString(Qt::ISODateWithMs)}};
        row.insert(QStringLiteral("payload"), m.payload.isEmpty() ? QVariant() : QVariant(m.payload));
        db.insert(QStringLiteral("chat_messages"), row);
    }
    Prefs::instance().setValue(QStringLiteral("tutorial_welcomed"), true);
    return int(messages.size());
}

QCoro::Task<QVariantMap> demoPageProperties(QString key)
{
    QVariantMap out;
    if (key == QLatin1String("orderCard")) {
        const Rows orders = co_await listOrders();
        out.insert(QStringLiteral("order"), fullest(orders));
    } else if (key == QLatin1String("clientCard")) {
        const Rows clients = co_await listClients();
        out.insert(QStringLiteral("client"), fullest(clients));
    } else if (key == QLatin1String("orderList")) {
        const Rows orders = co_await listOrders();
        QVariantList some;
        for (const Row &r : orders.mid(0, 6))
            some << r;
        out.insert(QStringLiteral("title"), QStringLiteral("Заказы"));
        out.insert(QStringLiteral("orders"), some);
    } else if (key == QLatin1String("chatRoom")) {
        // The project chat with the most people on its order.
        auto db = co_await DatabaseService::instance().getDatabase();
        const Rows chats = db->rawQuery(QStringLiteral(
            "SELECT c.id AS id FROM chats c LEFT JOIN chat_participants p ON p.chatId = c.id WHERE c.type = 'project' "
            "GROUP BY c.id ORDER BY COUNT(p.id) DESC, c.id LIMIT 1"));
        if (!chats.isEmpty())
            out.insert(QStringLiteral("chatId"), chats.first().value(QStringLiteral("id")).toDouble());
    } else if (key == QLatin1String("focusMode")) {
        const Rows orders = co_await listOrders();
        const Row order = fullest(orders);
        const QString title = order.value(QStringLiteral("title")).toString();
        out.insert(QStringLiteral("orderId"), order.value(QStringLiteral("id")).toLongLong());
        out.insert(QStringLiteral("orderTitle"), title.isEmpty() ? QStringLiteral("Заказ") : title);
        out.insert(QStringLiteral("stageTitle"), QStringLiteral("Макеты"));
    }
    co_return out;
}

QCoro::Task<DemoBusiness> seedDemoBusiness(QDateTime now, int orders, int clients)
{
    const test::BusinessFixture f = co_await test::fillBusiness(now, orders, clients);
    for (const BusinessExpense &e : kBusiness) {
        Row row;
        row.insert(QStringLiteral("taskId"), 0);
        row.insert(QStringLiteral("title"), QString::fromUtf8(e.title));
        row.insert(QStringLiteral("category"), QString::fromUtf8(e.category));
        row.insert(QStringLiteral("amount"), QString::number(e.amount));
        row.insert(QStringLiteral("createdAt"), now.addDays(-e.daysAgo).toString(Qt::ISODateWithMs));
        co_await insertExpense(row);
    }
    const Rows live = co_await listOrders();
    auto db = co_await DatabaseService::instance().getDatabase();
    DemoBusiness out;
    const Rows liveClients = co_await listClients();
    db->transaction([&](Database &txn) {
        out.sessions = writeDemoSessions(txn, live, now);
        out.personal = writeDemoPersonal(txn, now);
        writeDemoTeam(txn, live, now);
        out.chatMessages = writeDemoChats(txn, now);
        out.messages = writeDemoConversation(txn, live, liveClients, now);
        writeDemoPulse(txn, live, now);
    });
    ImportantEventsService::instance().ensureImportantEventsTable(db);
    db->transaction([&](Database &txn) { out.feed = writeDemoFeed(txn, live, now); });
    out.orders = f.orders;
    out.clients = f.clients;
    out.expenses = int(std::size(kBusiness));
    co_return out;
}

} // namespace tarvolen
