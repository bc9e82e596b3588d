#include "messagetemplates.h"

#include "documents/requisites.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>

namespace tarvolen {

QVariantList templateKinds()
{
    const auto kind = [](const char *key, const char *title, const char *desc) {
        return QVariantMap{{QStringLiteral("key"), QString::fromUtf8(key)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("desc"), QString::fromUtf8(desc)}};
    };
    return {
        kind("greeting", "Приветствие клиенту", "Тёплое первое сообщение и знакомство"),
        kind("offer", "Коммерческое предложение", "Расчёт стоимости с вашими данными"),
        kind("requisites", "Реквизиты для оплаты", "Счёт, карта и банк одним сообщением"),
        kind("invoice", "Счёт / запрос оплаты", "Вежливое напоминание оплатить"),
        kind("thanks", "Благодарность после проекта", "Финал сделки и задел на повтор"),
    };
}

bool isTemplateOrder(const Row &order)
{
    const QString status = order.value(QStringLiteral("status")).toString().toLower();
    if (status.contains(QStringLiteral("заверш")) || status.contains(QStringLiteral("отмен")))
        return false;
    if (!order.value(QStringLiteral("clientName")).toString().trimmed().isEmpty())
        return true;
    const QVariant clientId = order.value(QStringLiteral("clientId"));
    return clientId.isValid() && !clientId.isNull();
}

bool isSensitiveRequisiteKey(const QString &key)
{
    static const QRegularExpression numbers(
        QStringLiteral("(телефон|phone|contact|инн|inn|бик|bik|сч[её]т|account|карта|card|огрн|ogrn|кпп|kpp|снилс|паспорт|passport|email|почта|mail)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The person and where they are registered are personal data as much as their numbers.
    static const QStringList person{QStringLiteral("fio"), QStringLiteral("nameLast"), QStringLiteral("nameFirst"),
                                    QStringLiteral("namePatronymic"), QStringLiteral("address")};
    return numbers.match(key).hasMatch() || person.contains(key);
}

QString requisiteLine(PersonalDataMasker &masker, const QString &key, const QString &value)
{
    return key + QStringLiteral(": ") + (isSensitiveRequisiteKey(key) ? masker.maskValue(value) : value);
}

QString buildOrderDataForTemplate(const std::optional<Row> &order, PersonalDataMasker &masker)
{
    if (!order)
        return {};
    const Row &o = *order;
    const auto text = [&o](const char *column) { return o.value(QString::fromLatin1(column)).toString().trimmed(); };
    QStringList lines;
    const auto add = [&lines](const QString &label, const QString &value) {
        if (!value.trimmed().isEmpty())
            lines.append(label + QStringLiteral(": ") + value);
    };
    add(QStringLiteral("Клиент"), masker.maskValue(text("clientName")));
    add(QStringLiteral("Проект"), text("title"));
    const double amount = parseAmount(o.value(QStringLiteral("amount")));
    if (amount > 0)
        add(QStringLiteral("Сумма заказа"), formatMoney(amount));
    add(QStringLiteral("Телефон клиента"), masker.maskValue(text("contact")));
    add(QStringLiteral("Дата начала"), formatDateTimeLong(text("datetime")));
    add(QStringLiteral("Дедлайн сдачи"), formatDateTimeLong(text("deadline")));
    add(QStringLiteral("Адрес"), masker.maskValue(text("location")));
    add(QStringLiteral("Детали"), text("orderDetails"));
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Данные заказа (используй их в тексте):\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString buildTemplatePrompt(const QString &kindTitle, const QMap<QString, QString> &requisites,
                            const std::optional<Row> &order, PersonalDataMasker &masker)
{
    QStringList executor;
    for (const QString &key : requisiteKeys()) {
        const QString value = requisites.value(key);
        if (!value.isEmpty())
            executor.append(requisiteLine(masker, key, value));
    }
    const QString orderBlock = buildOrderDataForTemplate(order, masker);
    return QStringLiteral("Составь текст сообщения клиенту: \"") + kindTitle + QStringLiteral("\".\nДанные исполнителя:\n")
        + executor.join(QLatin1Char('\n')) + QLatin1Char('\n') + orderBlock + masker.maskingNote()
        + QStringLiteral("Правила: пиши ЧИСТЫМ текстом без markdown — никаких **, #, звёздочек и таблиц. Используй ТОЛЬКО данные "
                         "выше, ничего не выдумывай. Если для текста не хватает конкретики (сумма, срок, имя, адрес, номер счёта) "
                         "— вставь в этом месте метку в квадратных скобках [УТОЧНИТЬ: что именно], чтобы пользователь "
                         "дозаполнил. Верни только готовый текст для отправки, без пояснений.");
}

} // namespace tarvolen
