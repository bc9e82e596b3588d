// The written forms of a change of an existing order (its sum, deadline,
// status or client) and of stages added to it.
#include "localbrief.h"
#include "localintents.h"
#include "money/orderfinance.h"
#include "platform/net/jsonwriter.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QRegularExpression editRe(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

const QString kChangeVerb = QStringLiteral("(?:перенеси|перенести|сдвинь|передвинь|поменяй|поменять|измени|изменить|смени|сменить|"
                                           "исправь|поставь|обнови|сделай)");
const QString kOrderRef = QStringLiteral("(?:(?:по|у|для|в|на)\\s+)?(?:(?:заказ|проект)\\p{L}*\\s+)?");
// Status words as people write them; the handler reads them into the stored status.
const QString kStatusWords = QStringLiteral("выполнен\\p{L}*|готов\\p{L}*|заверш[её]н\\p{L}*|завершить|сдан\\p{L}*|закрыт\\p{L}*|"
                                            "отмен[её]н\\p{L}*|отменили|в\\s+работ\\p{L}*|на\\s+проверк\\p{L}*|нов\\p{L}*");

JsonNode update(const QString &ref, const QString &key, const QString &value)
{
    JsonObjectWriter fields;
    fields.add(key, value);
    return LocalIntent(QStringLiteral("update_task"))
        .set(QStringLiteral("taskRef"), localOrderRef(ref))
        .setJson(QStringLiteral("fields"), fields.toJson())
        .node();
}

} // namespace

std::optional<JsonNode> readOrderChangeIntent(const QString &message, const LocalContext &context)
{
    const QString t = message.trimmed();
    // «перенеси срок по Лендингу на 25 декабря»
    static const QRegularExpression deadline = editRe(QStringLiteral("^") + kChangeVerb
                                                      + QStringLiteral("\\s+(?:срок\\p{L}*|дедлайн\\p{L}*|сдач\\p{L}*|дату\\s+сдачи)\\s+")
                                                      + kOrderRef + QStringLiteral("(.+?)\\s+на\\s+(.+)$"));
    if (const QRegularExpressionMatch m = deadline.match(t); m.hasMatch()) {
        const LocalBrief when = readBriefLocally(QStringLiteral("до ") + m.captured(2), context.today);
        const QString date = when.deadline.isEmpty() ? when.datetime : when.deadline;
        if (!date.isEmpty())
            return update(m.captured(1), QStringLiteral("deadline"), date);
    }
    // «смени сумму по НеоСфере на 60000»
    static const QRegularExpression amount = editRe(QStringLiteral("^") + kChangeVerb
                                                    + QStringLiteral("\\s+(?:сумм\\p{L}*|бюджет\\p{L}*|стоимост\\p{L}*|цен\\p{L}*)\\s+")
                                                    + kOrderRef + QStringLiteral("(.*?)\\s*(?:на\\s+)?(\\d[\\d\\s\\x{00A0}]*(?:[.,]\\d+)?\\s*"
                                                                                 "(?:тыс\\p{L}*|к|₽|руб\\p{L}*)?|\\p{L}+\\s+тысяч\\p{L}*)\\s*$"));
    if (const QRegularExpressionMatch m = amount.match(t); m.hasMatch()) {
        const double value = localAmount(m.captured(2));
        if (value > 0)
            return update(m.captured(1), QStringLiteral("amount"), formatAmountPlain(value));
    }
    // «статус Логотип — выполнен», «заказ Логотип готов»
    static const QRegularExpression status = editRe(QStringLiteral("^(?:статус\\s+(?:(?:заказ|проект)\\p{L}*\\s+)?|(?:заказ|проект)\\s+)(.+?)\\s*[—–:-]?\\s*(")
                                                    + kStatusWords + QStringLiteral(")\\s*[.!]*$"));
    if (const QRegularExpressionMatch m = status.match(t); m.hasMatch())
        return update(m.captured(1), QStringLiteral("status"), m.captured(2).toLower());
    // «переведи заказ Логотип на клиента Олег Ким»
    static const QRegularExpression client = editRe(QStringLiteral(
        "^(?:переведи|перевести|перекинь|передай|привяжи)\\s+(?:(?:заказ|проект)\\p{L}*\\s+)?(.+?)\\s+(?:на|к)\\s+(?:клиент\\p{L}*|заказчи\\p{L}*)\\s+(.+?)\\s*[.!]*$"));
    if (const QRegularExpressionMatch m = client.match(t); m.hasMatch())
        return update(m.captured(1), QStringLiteral("client"), m.captured(2));
    return std::nullopt;
}

std::optional<JsonNode> readStagesIntent(const QString &message, const LocalContext &)
{
    // «Добавь этапы в Лендинг: прототип, дизайн, вёрстка»
    static const QRegularExpression stages = editRe(QStringLiteral(
        "^\\s*(?:добавь|добавить|запиши|внеси|заведи)\\s+(?:эти\\s+)?этап\\p{L}*\\s+(?:в|к|для|по)\\s+(?:(?:заказ|проект)\\p{L}*\\s+)?(.+?)\\s*[:—–-]\\s*(.+)$"));
    const QRegularExpressionMatch m = stages.match(message);
    if (!m.hasMatch())
        return std::nullopt;
    static const QRegularExpression joint = editRe(QStringLiteral("\\s*(?:[,;]|\\s+и\\s+)\\s*"));
    QStringList items;
    for (QString part : m.captured(2).split(joint, Qt::SkipEmptyParts)) {
        part = part.simplified();
        while (part.endsWith(u'.'))
            part.chop(1);
        if (part.isEmpty())
            continue;
        part[0] = part.at(0).toUpper();
        items << JsonObjectWriter().add(QStringLiteral("title"), part).toJson();
    }
    if (items.isEmpty())
        return std::nullopt;
    return LocalIntent(QStringLiteral("add_subtask"))
        .set(QStringLiteral("taskRef"), localOrderRef(m.captured(1)))
        .setJson(QStringLiteral("subtasks"), jsonArrayText(items))
        .node();
}

} // namespace tarvolen
