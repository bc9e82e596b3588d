#include "orderrefs.h"

#include "assistant/conversation/ecmaregex.h"
#include "assistant/conversation/jsonloose.h"
#include "clients/search.h"
#include "data/databaseservice.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QSet>
#include <cmath>

namespace tarvolen {

namespace {

QString orderFieldText(const Row &row, const QString &key) { return row.value(key).toString(); }

QSet<QString> orderWords(const Row &order)
{
    QSet<QString> words;
    for (const char *key : {"clientName", "title", "project"})
        for (const QString &w : normalizedWords(normalizeText(orderFieldText(order, QString::fromLatin1(key)))))
            words.insert(w);
    return words;
}

} // namespace

// --- order references ---

bool matchesOrderRef(const Row &order, const QString &reference)
{
    const QString q = normalizeText(reference);
    if (q.isEmpty())
        return false;
    const QSet<QString> words = orderWords(order);
    if (isPhoneLikeQuery(q)) {
        const QString d = digitsOnly(q);
        if (d.isEmpty())
            return false;
        for (const QString &v : phoneVariants(d))
            if (words.contains(v))
                return true;
        return false;
    }
    const QStringList wanted = normalizedWords(q);
    if (wanted.isEmpty())
        return false;
    for (const QString &w : wanted)
        if (!words.contains(w))
            return false;
    return true;
}

bool isOpenOrder(const Row &order)
{
    const QString s = canonicalStatus(order.value(QStringLiteral("status")));
    return s != status::kDone && s != status::kCancelled;
}

std::optional<Row> matchOrderByRef(const Rows &orders, const QString &reference)
{
    if (reference.trimmed().isEmpty())
        return std::nullopt;
    for (const Row &o : orders)
        if (matchesOrderRef(o, reference))
            return o;
    return std::nullopt;
}

std::optional<Row> matchActiveOrderByRef(const Rows &orders, const QString &reference)
{
    if (reference.trimmed().isEmpty())
        return std::nullopt;
    for (const Row &o : orders)
        if (isOpenOrder(o) && matchesOrderRef(o, reference))
            return o;
    return matchOrderByRef(orders, reference);
}

std::optional<Row> findOrderByRef(Database &db, const QString &reference)
{
    if (reference.trimmed().isEmpty())
        return std::nullopt;
    return matchOrderByRef(listOrders(db), reference);
}

std::optional<Row> findActiveOrderByRef(Database &db, const QString &reference)
{
    if (reference.trimmed().isEmpty())
        return std::nullopt;
    return matchActiveOrderByRef(listOrders(db), reference);
}

QCoro::Task<std::optional<Row>> findOrderByRef(QString reference)
{
    if (reference.trimmed().isEmpty())
        co_return std::nullopt;
    const Rows orders = co_await listOrders();
    co_return matchOrderByRef(orders, reference);
}

QCoro::Task<std::optional<Row>> findActiveOrderByRef(QString reference)
{
    if (reference.trimmed().isEmpty())
        co_return std::nullopt;
    const Rows orders = co_await listOrders();
    co_return matchActiveOrderByRef(orders, reference);
}

QCoro::Task<std::optional<Row>> resolveOrder(AssistantScreenState &state, QString reference)
{
    if (!reference.trimmed().isEmpty()) {
        std::optional<Row> named = co_await findOrderByRef(reference);
        co_return named;
    }
    const qint64 lastId = state.lastOrderId;
    const QString lastClient = state.lastClientName;
    if (lastId != 0) {
        std::optional<Row> last = co_await findNoteById(lastId);
        if (last)
            co_return last;
    }
    if (!lastClient.trimmed().isEmpty()) {
        std::optional<Row> byClient = co_await findOrderByRef(lastClient);
        co_return byClient;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> replyOrderNotFound(AssistantScreenState &state, std::optional<Row> order, QString reference,
                                     QString purpose)
{
    if (order)
        co_return false;
    const QString ref = reference.trimmed();
    const QString text = QStringLiteral("Не нашёл заказ")
                       + (ref.isEmpty() ? QString() : QStringLiteral(" по «") + ref + QStringLiteral("»"))
                       + QStringLiteral(" — по какому проекту ") + purpose + QStringLiteral("?");
    co_await state.reply(text);
    co_return true;
}

QCoro::Task<std::optional<Row>> resolveOrderOrSay(AssistantScreenState &state, QString reference, QString purpose)
{
    QPointer<AssistantScreenState> guard(&state);
    QCoro::Task<std::optional<Row>> resolving = resolveOrder(state, reference);
    std::optional<Row> order = co_await std::move(resolving);
    if (!guard)
        co_return std::nullopt;
    QCoro::Task<bool> saying = replyOrderNotFound(state, order, reference, purpose);
    if (co_await std::move(saying))
        co_return std::nullopt;
    co_return order;
}

// --- references to the last mention ---

const QRegularExpression &pronounPattern()
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("(?<![а-яёa-zA-Z])(её|ее|его|их|это|этот|эту|этого|этой|тот|ту|та|там|последн[а-яё]*)(?![а-яёa-zA-Z])"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &entityWordPattern()
{
    static const QRegularExpression re = ecmaRegex(
        QStringLiteral("заказ|проект|задач|заметк|запис|клиент|заказчик|участник|сотрудник|расход|трат|плат[её]ж|оплат"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isUnnamedReference(const QString &reference, const QString &message)
{
    const QString r = reference.trimmed().toLower();
    const QString m = message.trimmed().toLower();
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    if (r.isEmpty())
        return pronounPattern().match(m).hasMatch() || m.split(blanks, Qt::SkipEmptyParts).size() <= 2;
    if (pronounPattern().match(r).hasMatch())
        return true;
    if (entityWordPattern().match(r).hasMatch() && r.split(blanks, Qt::SkipEmptyParts).size() <= 2)
        return true;
    static const QRegularExpression nonWord(QStringLiteral("[^а-яёa-z0-9]+"));
    QStringList words;
    for (const QString &w : r.split(nonWord, Qt::SkipEmptyParts))
        if (w.size() > 2)
            words << w;
    if (words.isEmpty())
        return true;
    // «удали Ромашку» says «ромашка»: a long word also counts without its
    // last two letters, the room Russian endings take. A short name in -а/-я
    // («Оля», «Петя») changes only that letter («удали Олю»): a word of the
    // message counts when it is the name with one of those case endings, so
    // «Оля» is never read into «Олега».
    static const QStringList endings{QStringLiteral("а"),  QStringLiteral("я"),  QStringLiteral("у"),  QStringLiteral("ю"),
                                     QStringLiteral("е"),  QStringLiteral("и"),  QStringLiteral("ы"),  QStringLiteral("ой"),
                                     QStringLiteral("ей"), QStringLiteral("ою"), QStringLiteral("ею")};
    const QStringList said = m.split(nonWord, Qt::SkipEmptyParts);
    for (const QString &w : words) {
        if (m.contains(w) || (w.size() >= 5 && m.contains(w.left(w.size() - 2))))
            return false;
        if (w.size() < 5 && (w.endsWith(u'а') || w.endsWith(u'я'))) {
            const QString stem = w.left(w.size() - 1);
            for (const QString &x : said)
                if (x.startsWith(stem) && endings.contains(x.mid(stem.size())))
                    return false;
        }
    }
    return true;
}

QString describeMention(const LastMention &mention)
{
    const QString &t = mention.type;
    if (t == QLatin1String("task"))
        return QStringLiteral("заказ «") + mention.name + QStringLiteral("»");
    if (t == QLatin1String("note"))
        return QStringLiteral("запись «") + mention.name + QStringLiteral("»");
    if (t == QLatin1String("client"))
        return QStringLiteral("клиента ") + mention.name;
    if (t == QLatin1String("member"))
        return QStringLiteral("участника ") + mention.name;
    if (t == QLatin1String("expense"))
        return QStringLiteral("расход «") + mention.name + QStringLiteral("»");
    return mention.name;
}

Rows pickRows(const Rows &rows, const QString &match, const QStringList &fields)
{
    if (rows.isEmpty())
        return {};
    if (match.trimmed().isEmpty())
        return {rows.first()};
    Rows out;
    for (const Row &row : rows) {
        QStringList texts;
        for (const QString &f : fields)
            if (row.contains(f))
                texts << row.value(f).toString();
        if (matchesQuery(searchKey(texts), match))
            out << row;
    }
    return out;
}

// --- names and sources ---

bool looksLikeClientName(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 2)
        return false;
    static const QRegularExpression phoneOnly = ecmaRegex(QStringLiteral("^[\\d\\s+()\\-]+$"));
    if (phoneOnly.match(t).hasMatch())
        return false;
    return detectLeadSource(t).isEmpty();
}

QString detectLeadSource(const QString &text)
{
    const QString t = text.toLower();
    if (t.isEmpty())
        return {};
    auto any = [&t](std::initializer_list<const char16_t *> words) {
        for (const char16_t *w : words)
            if (t.contains(QString::fromUtf16(w)))
                return true;
        return false;
    };
    if (any({u"авито", u"avito"}))
        return QStringLiteral("Avito");
    if (any({u"инст", u"insta"}))
        return QStringLiteral("Instagram");
    if (any({u"телег", u"teleg", u" тг"}) || t == QStringLiteral("тг"))
        return QStringLiteral("Telegram");
    if (any({u"сараф", u"рекоменд", u"знаком", u"друз", u"посовет"}))
        return QStringLiteral("Сарафан");
    if (any({u"сайт", u"site"}))
        return QStringLiteral("Сайт");
    if (any({u"реклам", u"таргет", u"директ", u"ads"}))
        return QStringLiteral("Реклама");
    if (any({u"повтор", u"постоян", u"старый"}))
        return QStringLiteral("Повторный");
    return {};
}

const QStringList &leadSourceList()
{
    static const QStringList list{QStringLiteral("Avito"),   QStringLiteral("Instagram"), QStringLiteral("Telegram"),
                                  QStringLiteral("Сарафан"), QStringLiteral("Сайт"),      QStringLiteral("Реклама"),
                                  QStringLiteral("Повторный"), QStringLiteral("Другое")};
    return list;
}

QString matchLeadSourceEntry(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return {};
    for (const QString &s : leadSourceList())
        if (s.toLower() == t)
            return s;
    return {};
}

// --- intent fields ---

QList<ExpenseItem> parseExpenseItems(const JsonNode *value)
{
    QList<ExpenseItem> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        if (!e.isObject())
            continue;
        const QString amount = fieldText(e, QStringLiteral("amount"));
        if (!(parseAmount(amount) > 0))
            continue;
        const JsonNode *category = field(e, QStringLiteral("category"));
        ExpenseItem item;
        item.category = !category || category->kind == JsonNode::Null ? QStringLiteral("Прочее")
                                                                       : fieldText(e, QStringLiteral("category"));
        item.title = fieldText(e, QStringLiteral("title"));
        item.amount = amount;
        item.payer = normalizePayer(fieldText(e, QStringLiteral("payer")));
        out << item;
    }
    return out;
}

QString normalizePayer(const QString &payer)
{
    static const QStringList client{QStringLiteral("client"), QStringLiteral("клиент"), QStringLiteral("заказчик"),
                                    QStringLiteral("клиента"), QStringLiteral("заказчика")};
    return client.contains(payer.trimmed().toLower()) ? QStringLiteral("client") : QString();
}

QStringList parseTextList(const JsonNode *value)
{
    QStringList out;
    if (!value)
        return out;
    if (value->isArray()) {
        for (const JsonNode &e : value->items) {
            const QString t = e.toText().trimmed();
            if (!t.isEmpty())
                out << t;
        }
    } else if (value->kind == JsonNode::String && !value->text.trimmed().isEmpty()) {
        out << value->text.trimmed();
    }
    return out;
}

QString salaryRolesReply(const QStringList &roles)
{
    static const QStringList generic{QStringLiteral("команда"), QStringLiteral("ребята"), QStringLiteral("команде")};
    QStringList named;
    for (const QString &r : roles) {
        const QString l = r.trimmed().toLower();
        if (!l.isEmpty() && !generic.contains(l))
            named << r.trimmed();
    }
    const QString joined = named.join(QStringLiteral(", "));
    if (!joined.isEmpty())
        return QStringLiteral("Отметил роли на заказе: ") + joined
             + QStringLiteral(". Когда определишься с оплатой, пришли суммы одним сообщением (например: дизайнер 8000, "
                              "подрядчик 10000), добавлю в расход.");
    return QStringLiteral("Зарплаты команды суммой не указаны. Напиши кому и сколько одним сообщением (например: дизайнер "
                          "8000, подрядчик 10000), добавлю в расход по заказу.");
}

bool isSameDay(const QDateTime &a, const QDateTime &b) { return a.isValid() && b.isValid() && a.date() == b.date(); }

std::optional<double> readMoneyText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    bool digit = false;
    for (const QChar c : t)
        digit = digit || (c >= u'0' && c <= u'9');
    if (!digit)
        return std::nullopt;
    double value = parseAmount(t);
    static const QRegularExpression unit(
        QStringLiteral("\\d\\s*(тысяч[а-яё]*|тыс\\.?|к|k|млн|миллион[а-яё]*)(?![а-яёa-z])"));
    const QRegularExpressionMatch m = unit.match(t);
    if (m.hasMatch()) {
        const QString u = m.captured(1);
        value *= u.startsWith(QStringLiteral("м")) ? 1e6 : 1e3;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDateTime> readIntentDate(const QString &text)
{
    const QDateTime t = parseIsoDateTime(text.trimmed());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

double applyFeeThousands(double fee, double budget)
{
    if (fee > 0 && fee < 1000 && budget > 0 && 1000 * fee <= 1.5 * budget)
        return 1000 * fee;
    return fee;
}

std::optional<double> readAmountAdd(const QString &text)
{
    const QString t = text.trimmed();
    const std::optional<double> read = readMoneyText(t);
    if (!read || *read == 0)
        return std::nullopt;
    const double d = std::abs(*read);
    const bool minus = t.startsWith(u'-') || t.toLower().startsWith(QStringLiteral("минус"));
    return minus ? -d : d;
}

double addToBudget(double budget, double delta) { return std::max(0.0, budget + delta); }

QString foldEditStatus(const QString &text)
{
    const QString l = text.trimmed().toLower();
    auto has = [&l](std::initializer_list<const char16_t *> words) {
        for (const char16_t *w : words)
            if (l.contains(QString::fromUtf16(w)))
                return true;
        return false;
    };
    if (has({u"заверш", u"выполн", u"готов", u"закрыт"}))
        return status::kDone;
    if (has({u"отмен"}))
        return status::kCancelled;
    if (has({u"провер"}))
        return status::kReview;
    if (has({u"работ"}))
        return status::kProgress;
    if (has({u"нов"}))
        return status::kNew;
    return text.trimmed();
}

QString pluralWord(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 a = n < 0 ? -n : n;
    if (a % 10 == 1 && a % 100 != 11)
        return one;
    if (a % 10 >= 2 && a % 10 <= 4 && (a % 100 < 12 || a % 100 > 14))
        return few;
    return many;
}

// --- labels ---

const QHash<QString, QString> &clientFieldLabels()
{
    static const QHash<QString, QString> labels{{QStringLiteral("name"), QStringLiteral("имя")},
                                                {QStringLiteral("phone"), QStringLiteral("телефон")},
                                                {QStringLiteral("email"), QStringLiteral("email")},
                                                {QStringLiteral("company"), QStringLiteral("компания")},
                                                {QStringLiteral("notes"), QStringLiteral("справка")}};
    return labels;
}

const QHash<QString, QString> &memberFieldLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("role"), QStringLiteral("роль")},         {QStringLiteral("phone"), QStringLiteral("телефон")},
        {QStringLiteral("rate"), QStringLiteral("ставка")},       {QStringLiteral("notes"), QStringLiteral("заметка")},
        {QStringLiteral("kind"), QStringLiteral("вид")},          {QStringLiteral("rateKind"), QStringLiteral("ставка за")},
        {QStringLiteral("rateAmount"), QStringLiteral("ставка, ₽")}, {QStringLiteral("archivedAt"), QStringLiteral("в архиве с")}};
    return labels;
}

QString memberValueText(const QString &column, const QString &value)
{
    const QString v = value.trimmed();
    if (column == QLatin1String("kind")) {
        if (v == QLatin1String("staff"))
            return QStringLiteral("команда");
        if (v == QLatin1String("contractor"))
            return QStringLiteral("подряд");
        return v;
    }
    if (column == QLatin1String("rateKind")) {
        // After the label «ставка за»: the noun of «в час», «за смену», «за проект».
        static const QHash<QString, QString> words{
            {QStringLiteral("hour"), QStringLiteral("час")},       {QStringLiteral("shift"), QStringLiteral("смену")},
            {QStringLiteral("month"), QStringLiteral("месяц")},    {QStringLiteral("project"), QStringLiteral("проект")},
            {QStringLiteral("fixed"), QStringLiteral("проект")},   {QStringLiteral("percent"), QStringLiteral("процент")}};
        return words.value(v, v);
    }
    if (column == QLatin1String("rateAmount")) {
        const double n = parseAmount(v);
        if (!std::isfinite(n) || n <= 0)
            return v;
        // The label already says «₽».
        QString money = formatMoney(n);
        while (!money.isEmpty() && (money.back() == u'₽' || isMoneyBlank(money.back())))
            money.chop(1);
        return money;
    }
    if (column == QLatin1String("archivedAt")) {
        const QDateTime at = parseIsoDateTime(v);
        return at.isValid() ? at.date().toString(QStringLiteral("dd.MM.yyyy")) : v;
    }
    return v;
}

const QHash<QString, QString> &orderFieldLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("amount"), QStringLiteral("сумма")},         {QStringLiteral("datetime"), QStringLiteral("дата начала")},
        {QStringLiteral("deadline"), QStringLiteral("дедлайн")},     {QStringLiteral("orderDetails"), QStringLiteral("детали")},
        {QStringLiteral("title"), QStringLiteral("название")},       {QStringLiteral("priority"), QStringLiteral("приоритет")},
        {QStringLiteral("status"), QStringLiteral("статус")},        {QStringLiteral("location"), QStringLiteral("локация")}};
    return labels;
}

const QHash<QString, QString> &profileFieldLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("fio"), QStringLiteral("ФИО")},
        {QStringLiteral("company"), QStringLiteral("компания")},
        {QStringLiteral("inn"), QStringLiteral("ИНН")},
        {QStringLiteral("ogrnip"), QStringLiteral("ОГРНИП")},
        {QStringLiteral("address"), QStringLiteral("адрес")},
        {QStringLiteral("taxSystem"), QStringLiteral("налоговый режим")},
        {QStringLiteral("phone"), QStringLiteral("телефон")},
        {QStringLiteral("email"), QStringLiteral("email")},
        {QStringLiteral("card"), QStringLiteral("карта")},
        {QStringLiteral("account"), QStringLiteral("счёт")},
        {QStringLiteral("bank"), QStringLiteral("банк")},
        {QStringLiteral("bik"), QStringLiteral("БИК")},
        {QStringLiteral("corrAccount"), QStringLiteral("корр. счёт")},
        {QStringLiteral("contract"), QStringLiteral("договор")}};
    return labels;
}

const QStringList &profileKeys()
{
    static const QStringList keys{QStringLiteral("fio"),       QStringLiteral("nameLast"), QStringLiteral("nameFirst"),
                                  QStringLiteral("namePatronymic"), QStringLiteral("company"), QStringLiteral("inn"),
                                  QStringLiteral("ogrnip"),    QStringLiteral("address"),  QStringLiteral("taxSystem"),
                                  QStringLiteral("phone"),     QStringLiteral("email"),    QStringLiteral("card"),
                                  QStringLiteral("account"),   QStringLiteral("bank"),     QStringLiteral("bik"),
                                  QStringLiteral("corrAccount"), QStringLiteral("contract")};
    return keys;
}

QString fieldLabel(const QHash<QString, QString> &labels, const QString &key) { return labels.value(key, key); }

} // namespace tarvolen
