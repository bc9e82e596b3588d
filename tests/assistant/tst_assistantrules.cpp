// The assistant's pure rules as tables: masking, the model's JSON, the local
// recognisers, the yes/no rule, confirmations, quick answers and plain text.
#include "../common/testmain.h"
#include "assistant/conversation/conversationstore.h"
#include "assistant/conversation/ecmaregex.h"
#include "assistant/conversation/jsonloose.h"
#include "assistant/conversation/masker.h"
#include "assistant/understanding/confirmations.h"
#include "assistant/understanding/operatorcontext.h"
#include "assistant/understanding/quickanswers.h"
#include "assistant/understanding/recognisers.h"
#include "data/textimport.h"

#include <QTest>

using namespace tarvolen;

namespace {
JsonNode object(const QString &json)
{
    const std::optional<JsonNode> n = parseJsonObjectLoose(json);
    return n ? *n : JsonNode();
}
Row order(qint64 id, const QString &title, const QVariant &amount, const QVariant &fee, const QString &status,
          const QVariant &datetime = {})
{
    return Row{{QStringLiteral("id"), id},         {QStringLiteral("title"), title},   {QStringLiteral("amount"), amount},
               {QStringLiteral("fee"), fee},       {QStringLiteral("status"), status}, {QStringLiteral("datetime"), datetime}};
}
} // namespace

class TestAssistantRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("name, e-mail, phone") << "Иван Петров ivan.p@mail.ru +7 (900) 123-45-67"
                                              << "Иван Петров [ПОЧТА1] [ТЕЛ2]";
        QTest::newRow("same e-mail twice") << "a@b.ru и снова a@b.ru" << "[ПОЧТА1] и снова [ПОЧТА1]";
        QTest::newRow("ten digits") << "ИНН 7707083893" << "ИНН [ИНН1]";
        QTest::newRow("twelve digits") << "500100732259" << "[ИНН1]";
        QTest::newRow("fifteen digits") << "304500116000157" << "[ОГРН1]";
        QTest::newRow("thirteen digits") << "1027700132195" << "[ОГРН1]";
        QTest::newRow("sixteen digits") << "карта 2202200012345678" << "карта [КАРТА1]";
        QTest::newRow("card in groups of four") << "карта 2202 2000 1234 5678" << "карта [КАРТА1]";
        QTest::newRow("card with hyphens") << "2202-2000-1234-5678" << "[КАРТА1]";
        QTest::newRow("twenty digits") << "40817810099910004312" << "[СЧЕТ1]";
        QTest::newRow("snils") << "112-233-445 95" << "[СНИЛС1]";
        QTest::newRow("passport") << "4509 123456" << "[ПАСПОРТ1]";
        QTest::newRow("phone with 8") << "8 900 123 45 67" << "[ТЕЛ1]";
        QTest::newRow("phone as 7 and ten digits") << "wa.me/79001234567" << "wa.me/[ТЕЛ1]";
        QTest::newRow("ten-digit phone in groups") << "звони 999 123 45 67" << "звони [ТЕЛ1]";
        QTest::newRow("ten-digit phone with brackets") << "(999) 123-45-67" << "[ТЕЛ1]";
        QTest::newRow("ten-digit phone with a leading 7") << "7 999 123-45-67" << "[ТЕЛ1]";
        QTest::newRow("no-break spaces in a phone") << QString::fromUtf8("8\u00a0900\u00a0123\u00a045\u00a067") << "[ТЕЛ1]";
        QTest::newRow("other 11 digits stay") << "номер 12345678901" << "номер 12345678901";
        QTest::newRow("a sum stays") << "бюджет 150 000 руб" << "бюджет 150 000 руб";
        QTest::newRow("digits beside Cyrillic") << "ИНН7707083893р" << "ИНН[ИНН1]р";
        QTest::newRow("empty") << "" << "";
    }
    // Written forms of the same kinds that went out whole or in part.
    void maskingWrittenForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("phone 3-2-2-3 after +7") << "+7 912 34 56 789" << "[ТЕЛ1]";
        QTest::newRow("phone 3-2-2-3 after 8, brackets") << "тел. 8 (912) 34-56-789" << "тел. [ТЕЛ1]";
        QTest::newRow("phone 3-2-3-2") << "8-912-34-567-89" << "[ТЕЛ1]";
        QTest::newRow("phone 3-3-4") << "+7 912 345 6789" << "[ТЕЛ1]";
        QTest::newRow("phone 3-2-2-3 alone") << "звони 912 34 56 789" << "звони [ТЕЛ1]";
        QTest::newRow("card of 19 in groups") << "карта 2200 1234 5678 9012 345" << "карта [КАРТА1]";
        QTest::newRow("card of 19 together") << "карта 2200123456789012345" << "карта [КАРТА1]";
        QTest::newRow("card of 18 with hyphens") << "6762-1234-5678-9012-34" << "[КАРТА1]";
        QTest::newRow("account 5-3-1-4-7") << "р/с 40817 810 0 9999 1234567" << "р/с [СЧЕТ1]";
        QTest::newRow("account in fours") << "счёт 4081 7810 0999 9123 4567" << "счёт [СЧЕТ1]";
        QTest::newRow("account with hyphens") << "40817-810-0-9999-1234567" << "[СЧЕТ1]";
        QTest::newRow("e-mail in Cyrillic") << "пиши на иван@почта.рф" << "пиши на [ПОЧТА1]";
        QTest::newRow("e-mail, Cyrillic local part") << "иван.петров@mail.ru, спасибо" << "[ПОЧТА1], спасибо";
        QTest::newRow("e-mail with a tag") << "ivan+shop@mail.ru" << "[ПОЧТА1]";
        QTest::newRow("e-mail, two-level domain") << "ivan@mail.co.uk." << "[ПОЧТА1].";
        QTest::newRow("snils together") << "СНИЛС 11223344595" << "СНИЛС [СНИЛС1]";
        QTest::newRow("snils with spaces") << "112 233 445 95" << "[СНИЛС1]";
        QTest::newRow("snils all hyphens") << "112-233-445-95" << "[СНИЛС1]";
        QTest::newRow("snils after its name, any digits") << "снилс: 123 456 789 01" << "снилс: [СНИЛС1]";
        QTest::newRow("bik after its name") << "БИК 044525225" << "БИК [Д1]";
        QTest::newRow("bik with a colon") << "бик: 044525225" << "бик: [Д1]";
        QTest::newRow("kpp after its name") << "ИНН 7707083893, КПП 773601001" << "ИНН [ИНН1], КПП [Д2]";
        QTest::newRow("kpp in Latin") << "KPP:773601001" << "KPP:[Д1]";
        QTest::newRow("inn and kpp through a slash") << "ИНН/КПП 7707083893/773601001" << "ИНН/КПП [ИНН1]/[Д2]";
        QTest::newRow("passport with its words") << "паспорт серия 45 10 номер 123456" << "паспорт [ПАСПОРТ1]";
        QTest::newRow("passport series together, №") << "паспорт серия 4510 № 123456, выдан" << "паспорт [ПАСПОРТ1], выдан";
        QTest::newRow("passport 2-2-6") << "паспорт 45 06 123456" << "паспорт [ПАСПОРТ1]";
        QTest::newRow("passport with the number sign") << "45 06 № 123456" << "[ПАСПОРТ1]";
        // Forms near these that are not personal data.
        QTest::newRow("nine digits without a name stay") << "заказ 044525225" << "заказ 044525225";
        QTest::newRow("eleven digits failing the check stay") << "123 456 789 01" << "123 456 789 01";
        QTest::newRow("a big sum stays") << "оборот 12 500 000 000 руб" << "оборот 12 500 000 000 руб";
        QTest::newRow("a date and time stay") << "8 марта 2026 в 10 30" << "8 марта 2026 в 10 30";
        QTest::newRow("two sums stay") << "1 500 и 2 000" << "1 500 и 2 000";
    }
    void maskingWrittenForms() { masking(); }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        PersonalDataMasker m;
        const QString out = m.maskText(text);
        QCOMPARE(out, masked);
        QCOMPARE(m.unmaskText(out), text);
        QCOMPARE(m.maskingNote().isEmpty(), !m.hasLabels());
    }

    void maskValueSharesTheCounter()
    {
        PersonalDataMasker m;
        QCOMPARE(m.maskText(QStringLiteral("a@b.ru")), QStringLiteral("[ПОЧТА1]"));
        QCOMPARE(m.maskValue(QStringLiteral("  40817810099910004312 ")), QStringLiteral("[Д2]"));
        QCOMPARE(m.unmaskText(QStringLiteral("[Д2]")), QStringLiteral("40817810099910004312"));
        QCOMPARE(m.maskValue(QStringLiteral("   ")), QString());
        // [ТЕЛ1] never matches inside [ТЕЛ12]; an invented label stays.
        QCOMPARE(m.unmaskText(QStringLiteral("[ПОЧТА12] [ТЕЛ7]")), QStringLiteral("[ПОЧТА12] [ТЕЛ7]"));
    }

    void unmaskJsonAtEveryDepth()
    {
        PersonalDataMasker m;
        m.maskText(QStringLiteral("+7 900 123-45-67"));
        JsonNode n = object(QStringLiteral(R"({"contact":"[ТЕЛ1]","n":5,"ok":true,"list":[{"p":"звони [ТЕЛ1]"}]})"));
        m.unmaskInPlace(n);
        QCOMPARE(n.toJson(), QStringLiteral(R"({"contact":"+7 900 123-45-67","n":5,"ok":true,"list":[{"p":"звони +7 900 123-45-67"}]})"));
    }

    void sensitiveNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sensitive");
        for (const char *k : {"inn", "ogrnip", "phone", "email", "card", "account", "bik", "corrAccount", "contact"})
            QTest::newRow(k) << QString::fromLatin1(k) << true;
        for (const char *k : {"fio", "nameLast", "company", "address", "taxSystem", "bank", "contract"})
            QTest::newRow(k) << QString::fromLatin1(k) << false;
    }
    void sensitiveNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, sensitive);
        QCOMPARE(isSensitiveFieldName(name), sensitive);
    }

    void looseJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("json"); // empty: nothing comes out
        QTest::newRow("prose and fence") << "Вот ответ:\n```json\n{\"intent\":\"chat\"}\n```" << R"({"intent":"chat"})";
        QTest::newRow("trailing commas") << "{\"a\":[1,2,],\"b\":\"x\",}" << R"({"a":[1,2],"b":"x"})";
        QTest::newRow("typographic quotes") << QString::fromUtf8("{“intent”: «task», “amount”: “5000”}")
                                            << R"({"intent":"task","amount":"5000"})";
        QTest::newRow("member order and number tokens kept") << R"({"z":1.50,"a":9007199254740993})"
                                                             << R"({"z":1.50,"a":9007199254740993})";
        QTest::newRow("no braces") << "просто текст" << "";
        QTest::newRow("brace order reversed") << "} и {" << "";
        QTest::newRow("not json inside") << "{это не json}" << "";
        QTest::newRow("a list is not an object") << "[{\"a\":1}]" << R"({"a":1})";
        QTest::newRow("deep nesting") << QString(200, QLatin1Char('{')) + QString(200, QLatin1Char('}')) << "";
    }
    void looseJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, json);
        const std::optional<JsonNode> n = parseJsonObjectLoose(text);
        QCOMPARE(n ? n->toJson() : QString(), json);
    }

    void extractRaisesNoJson()
    {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, extractJsonObject(QStringLiteral("нет")));
        QCOMPARE(extractJsonObject(QStringLiteral("x {\"a\": [1, ], } y")), QStringLiteral("{\"a\": [1]}"));
    }

    void fieldTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("string trimmed") << "s" << "x";
        QTest::newRow("number token") << "n" << "50000";
        QTest::newRow("negative") << "neg" << "-50000";
        QTest::newRow("boolean") << "b" << "true";
        QTest::newRow("null") << "z" << "";
        QTest::newRow("absent") << "none" << "";
        QTest::newRow("list") << "l" << "";
        QTest::newRow("object") << "o" << "";
    }
    void fieldTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const JsonNode n = object(QStringLiteral(R"({"s":" x ","n":50000,"neg":-50000,"b":true,"z":null,"l":["a"],"o":{"a":1}})"));
        QCOMPARE(fieldText(n, key), text);
    }

    void wideSpaces_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("no-break space") << "^a\\sb$" << QString::fromUtf8("a\u00a0b") << true;
        QTest::newRow("narrow no-break space in a class") << "^a[\\s-]b$" << QString::fromUtf8("a\u202fb") << true;
        QTest::newRow("not-space skips it") << "^a\\Sb$" << QString::fromUtf8("a\u00a0b") << false;
        QTest::newRow("word stays ASCII") << "^\\w+$" << QStringLiteral("дом") << false;
        QTest::newRow("boundary beside Cyrillic") << "\\b\\d{2}\\b" << QStringLiteral("в12р") << true;
    }
    void wideSpaces()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(ecmaRegex(pattern).match(text).hasMatch(), match);
    }

    void yesNo_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("no");
        QTest::newRow("ок") << "ок" << true << false;
        QTest::newRow("Да, давай") << "Да, давай" << true << false;
        QTest::newRow("удаляй") << "удаляй" << true << false;
        QTest::newRow("подтверждаю") << "подтверждаю" << true << false;
        QTest::newRow("давайте") << "давайте" << true << false;
        QTest::newRow("давай не будем") << "давай не будем" << false << false;
        QTest::newRow("да нет") << "да нет" << false << false;
        QTest::newRow("дата is a word of its own") << "дата" << false << false;
        QTest::newRow("окно") << "окно" << false << false;
        QTest::newRow("нет") << "нет" << false << true;
        QTest::newRow("отмена") << "отмена" << false << true;
        QTest::newRow("a new command") << "добавь расход 500" << false << false;
        QTest::newRow("удали её") << "удали её" << true << false;
        QTest::newRow("удали этот заказ") << "удали этот заказ" << true << false;
        QTest::newRow("a delete naming its own record") << "удали Олю" << false << false;
        QTest::newRow("a delete naming a client") << "удали клиента Петрова" << false << false;
        QTest::newRow("yes with the card's verb") << "да, удали её" << true << false;
        QTest::newRow("yes about this order") << "да, по этому заказу" << true << false;
        QTest::newRow("a new brief after давай") << "давай заказ для Ивана Петрова логотип 50000 до пятницы" << false << false;
        QTest::newRow("a new brief without figures") << "давай съёмку для Оли" << false << false;
        QTest::newRow("a brief naming its client") << "давай Олегу монтаж" << false << false;
        QTest::newRow("a navigation command") << "давай открой финансы" << false << false;
        QTest::newRow("a command naming its record") << "да, запиши расход такси" << false << false;
        QTest::newRow("create it") << "давай оформляй" << true << false;
    }
    void yesNo()
    {
        QFETCH(QString, message);
        QFETCH(bool, yes);
        QFETCH(bool, no);
        QCOMPARE(isConfirmationYes(message), yes);
        QCOMPARE(isConfirmationNo(message), no);
    }

    void appendOrNew_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("answer");
        QTest::newRow("давай новый") << "давай новый" << int(AppendAnswer::New);
        QTest::newRow("допиши") << "допиши" << int(AppendAnswer::Append);
        QTest::newRow("дописать туда") << "дописать" << int(AppendAnswer::Append);
        QTest::newRow("да") << "да" << int(AppendAnswer::Append);
        QTest::newRow("в существующий") << "в существующий" << int(AppendAnswer::Append);
        QTest::newRow("новый, не туда") << "в новый, не туда" << int(AppendAnswer::New);
        QTest::newRow("наверное") << "наверное" << int(AppendAnswer::Unclear);
    }
    void appendOrNew()
    {
        QFETCH(QString, message);
        QFETCH(int, answer);
        QCOMPARE(int(readAppendOrNewAnswer(message)), answer);
    }

    void smallTalk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("reply");
        QTest::newRow("empty") << "" << true << "Понял.";
        QTest::newRow("greeting") << "Привет!" << true << "На связи. Диктуйте или пишите, что записать.";
        QTest::newRow("command and sum") << "привет, запиши заказ 5000" << false << "";
        QTest::newRow("thanks before praise") << "спасибо, ты молодец" << true << "Не за что.";
        QTest::newRow("praise") << "ты молодец" << true << "Записал только то, что реально ушло в базу. Что дальше?";
        QTest::newRow("correction") << "нет, не так" << true << "Понял, поправьте меня одной строкой: что и на что менять.";
        QTest::newRow("long correction") << "нет, не так, я про другое совсем и вообще это было вчера а не сегодня и не там где надо было" << false << "";
        QTest::newRow("tomorrow is data") << "ок, давай завтра" << false << "";
        QTest::newRow("a day with a month name is data") << "ок, к 20 декабря" << false << "";
        QTest::newRow("a day with a month name, genitive") << "давай 3 марта" << false << "";
        QTest::newRow("question mark") << "ок?" << false << "";
        QTest::newRow("to the 25th") << "ок, к 25-му" << false << "";
        QTest::newRow("on the 25th") << "давай 25-го" << false << "";
        QTest::newRow("in a week") << "давай через неделю" << false << "";
        QTest::newRow("in two days") << "ок, через 2 дня" << false << "";
        QTest::newRow("next week") << "давай на следующей неделе" << false << "";
        QTest::newRow("by the end of the month") << "ок, к концу месяца" << false << "";
        QTest::newRow("wait") << "погоди" << true << "Жду команду.";
    }
    void smallTalk()
    {
        QFETCH(QString, text);
        QFETCH(bool, small);
        QFETCH(QString, reply);
        QCOMPARE(isSmallTalk(text), small);
        if (small)
            QCOMPARE(replyToSmallTalk(text), reply);
    }

    void recognisers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("actionable");
        QTest::addColumn<bool>("brief");
        QTest::addColumn<bool>("create");
        QTest::newRow("купить хлеб") << "купить хлеб" << false << false << false;
        QTest::newRow("купить хлеб завтра") << "купить хлеб завтра" << true << false << false;
        QTest::newRow("напомни купить хлеб") << "напомни купить хлеб" << true << false << false;
        QTest::newRow("хлеб 300 руб") << "хлеб 300 руб" << true << true << false;
        QTest::newRow("отчёт к 5 мая") << "отчёт к 5 мая" << true << false << false;
        QTest::newRow("заказ для Олега") << "заказ для Олега" << false << true << false;
        QTest::newRow("позвони маме") << "позвони маме" << false << false << false;
        QTest::newRow("давай оформляй") << "давай оформляй" << false << false << true;
        QTest::newRow("да, заводи") << "да, заводи" << false << false << true;
        QTest::newRow("создай это") << "создай это" << false << false << false;
        QTest::newRow("создай этот заказ") << "создай этот заказ" << false << true << true;
        QTest::newRow("сделай потом") << "сделай потом" << false << false << false;
        QTest::newRow("81 characters") << "оформляй " + QString(72, QLatin1Char('x')) << false << false << false;
    }
    void recognisers()
    {
        QFETCH(QString, text);
        QFETCH(bool, actionable);
        QFETCH(bool, brief);
        QFETCH(bool, create);
        QCOMPARE(isActionableMessage(text, QString()), actionable);
        QCOMPARE(looksLikeBrief(text), brief);
        QCOMPARE(isCreateConfirmation(text), create);
    }

    void stripMarkdown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("bold") << "**Итого:** 5 000 ₽" << "Итого: 5 000 ₽";
        QTest::newRow("bold across lines") << "**а\nб**" << "а\nб";
        QTest::newRow("underline") << "__важно__" << "важно";
        QTest::newRow("code") << "`код`" << "код";
        QTest::newRow("heading") << "### Заголовок" << "Заголовок";
        QTest::newRow("bullets") << "* один\n  • два" << "- один\n  - два";
        QTest::newRow("single marks stay") << "a*b_c [x](y) 1. z" << "a*b_c [x](y) 1. z";
    }
    void stripMarkdown()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(tarvolen::stripMarkdown(text), plain);
    }

    void confirmations_data()
    {
        QTest::addColumn<QString>("intent");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("destructive");
        QTest::newRow("update_task, empty fields") << R"({"intent":"update_task","fields":{}})" << "" << "" << "" << false;
        QTest::newRow("update_task, minus to the budget")
            << R"({"intent":"update_task","fields":{"amountAdd":"-50000"}})" << "Изменить заказ последний обсуждаемый?"
            << "к бюджету: -50 000 ₽" << "Изменить" << false;
        QTest::newRow("fields in the model's order")
            << R"({"intent":"update_task","taskRef":"Сайт","fields":{"status":"завершена","amount":60000}})"
            << "Изменить заказ Сайт?" << "статус: завершена · сумма: 60 000 ₽" << "Изменить" << false;
        QTest::newRow("worklog of 0") << R"({"intent":"worklog","minutes":"0"})" << "" << "" << "" << false;
        QTest::newRow("worklog in words") << R"({"intent":"worklog","minutes":"полчаса"})" << "" << "" << "" << false;
        QTest::newRow("worklog 80") << R"({"intent":"worklog","taskRef":"Сайт","minutes":80,"stage":"монтаж"})"
                                    << "Записать 1 ч 20 мин работы по Сайт?" << "монтаж" << "Записать" << false;
        QTest::newRow("invoice on the rest") << R"({"intent":"add_payment","whole":"True","paid":"FALSE","taskRef":"Сайт"})"
                                             << "Выставить счёт на остаток по Сайт?" << "деньги ещё не пришли" << "Выставить" << false;
        QTest::newRow("stage remove is destructive")
            << R"({"intent":"stage_edit","ops":[{"op":"rename","match":"а"},{"op":"remove","match":"б"}]})"
            << "Изменить этапы в последний обсуждаемый?" << "переименовать «а»; убрать «б»" << "Изменить" << true;
        QTest::newRow("renames only") << R"({"intent":"stage_edit","ops":[{"op":"rename","match":"а"}]})"
                                      << "Изменить этапы в последний обсуждаемый?" << "переименовать «а»" << "Изменить" << false;
        QTest::newRow("task never asks") << R"({"intent":"task","title":"x"})" << "" << "" << "" << false;
        QTest::newRow("delete never asks") << R"({"intent":"delete","ref":"x"})" << "" << "" << "" << false;
        QTest::newRow("note with a date") << R"({"intent":"note","title":"Купить","datetime":"2026-12-20T10:00:00"})"
                                          << "Записать: Купить?" << "напомню 20.12" << "Записать" << false;
        QTest::newRow("expense items") << R"({"intent":"expense","taskRef":"Олег","items":[{"title":"Такси","amount":"800"},{"title":"Бензин","amount":"1500"}]})"
                                       << "Записать 2 расходов на 2 300 ₽?" << "Такси, Бензин · заказ Олег" << "Записать" << false;
    }
    void confirmations()
    {
        QFETCH(QString, intent);
        QFETCH(QString, question);
        QFETCH(QString, details);
        QFETCH(QString, label);
        QFETCH(bool, destructive);
        const std::optional<IntentConfirmation> c = buildIntentConfirmation(object(intent));
        QCOMPARE(c.has_value(), !question.isEmpty());
        if (!c)
            return;
        QCOMPARE(c->question, question);
        QCOMPARE(c->details, details);
        QCOMPARE(c->confirmLabel, label);
        QCOMPARE(c->destructive, destructive);
    }

    void guards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refusal");
        QTest::addColumn<bool>("claim");
        QTest::newRow("no access") << "У меня НЕТ ДОСТУПА к базе" << true << false;
        QTest::newRow("developer") << "Обратитесь к разработчику" << true << false;
        QTest::newRow("sorry") << "К сожалению, я не могу" << true << false;
        QTest::newRow("status updated") << "Статус обновлён на «Готово»" << false << true;
        QTest::newRow("created") << "я создал заказ" << false << true;
        QTest::newRow("saved") << "данные сохранены" << false << true;
        QTest::newRow("status as a fact") << "статус: в работе" << false << false;
    }
    void guards()
    {
        QFETCH(QString, text);
        QFETCH(bool, refusal);
        QFETCH(bool, claim);
        QCOMPARE(isRefusalReply(text), refusal);
        QCOMPARE(claimsDoneAction(text), claim);
    }

    void quickAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer"); // empty: none
        const QString nb = QStringLiteral(" "); // formatMoney groups digits with plain spaces
        QTest::newRow("income counts fees, not cancelled budgets")
            << "какой мой доход" << "Доход за всё время: 130" + nb + "000 ₽.";
        QTest::newRow("profit by the summary")
            << "какая прибыль" << "Прибыль за всё время: 120" + nb + "000 ₽ (доход 130" + nb + "000 ₽, расход 10" + nb + "000 ₽).";
        QTest::newRow("profit with no question word") << "прибыль по заказу Альфа" << "";
        // A question that names its month is answered with the pulse's figures of that month.
        QTest::newRow("earned this month")
            << "сколько я заработал в этом месяце?" << "Доход за этот месяц (признано по этапам): 40" + nb + "000 ₽.";
        QTest::newRow("income last month")
            << "какой доход в прошлом месяце" << "Доход за прошлый месяц (признано по этапам): 25" + nb + "000 ₽.";
        QTest::newRow("spent this month") << "сколько потратил в этом месяце" << "Расходы за этот месяц: 15" + nb + "000 ₽.";
        QTest::newRow("profit this month")
            << "какая прибыль за этот месяц" << "Прибыль за этот месяц: 25" + nb + "000 ₽ (доход 40" + nb + "000 ₽, расход 15" + nb + "000 ₽).";
        QTest::newRow("clients") << "сколько клиентов" << "Клиентов в базе: 2.";
        QTest::newRow("total") << "сколько всего заказов" << "Всего заказов и задач: 3.";
        QTest::newRow("closed") << "сколько закрыто заказов" << "Закрыто задач: 1.";
        QTest::newRow("today") << "что на сегодня?" << "Сегодня (1):\n• 10:30 Съёмка";
        QTest::newRow("thirteen words") << "сколько всего заказов у меня было за всё время работы в этом приложении вообще" << "";
        QTest::newRow("a command") << "добавь заказ сколько всего" << "";
    }
    void quickAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QuickData data;
        // A fee order (budget 100 000, fee 30 000), a plain one and a cancelled one.
        data.orders = {order(1, QStringLiteral("Съёмка"), QStringLiteral("100000"), QStringLiteral("30000"), QStringLiteral("В работе"),
                             QStringLiteral("2026-03-14T10:30:00.000")),
                       order(2, QStringLiteral("Сайт"), QStringLiteral("100000"), QVariant(), QStringLiteral("Новые")),
                       order(3, QStringLiteral("Отменённый"), QStringLiteral("500000"), QVariant(), QStringLiteral("Отменено"))};
        data.clientCount = 2;
        data.ownExpensesAllTime = 10000;
        data.split.insert(2, ExpenseSplit{0, 10000});
        data.month.income = 40000;
        data.month.ownExpenses = 15000;
        data.month.prevIncome = 25000;
        data.month.prevOwnExpenses = 5000;
        const std::optional<QString> a = quickAnswerFor(text, data, QDate(2026, 3, 14));
        QCOMPARE(a.value_or(QString()), answer);
    }

    // Transit that pays own costs is named beside the expense, so income − expense is the profit shown.
    void quickProfitAddsUp()
    {
        const QString nb = QStringLiteral(" ");
        QuickData data;
        data.orders = {order(1, QStringLiteral("Съёмка"), QStringLiteral("100000"), QStringLiteral("60000"), QStringLiteral("В работе"))};
        data.split.insert(1, ExpenseSplit{30000, 15000});
        data.ownExpensesAllTime = 15000;
        QCOMPARE(quickAnswerFor(QStringLiteral("какая прибыль"), data, QDate(2026, 3, 14)).value_or(QString()),
                 "Прибыль за всё время: 55" + nb + "000 ₽ (доход 60" + nb + "000 ₽, расход 5" + nb + "000 ₽; ещё 10" + nb
                     + "000 ₽ расходов покрыл транзит клиентов).");
    }

    void summaryProfit()
    {
        // Budget 100 000, fee 60 000, 30 000 from the client's budget and 15 000 own:
        // 10 000 of transit is left to cover own costs, so the order adds 55 000.
        Rows orders{order(1, QStringLiteral("Съёмка"), QStringLiteral("100000"), QStringLiteral("60000"), QStringLiteral("В работе"))};
        ExpenseSplitByOrder split;
        split.insert(1, ExpenseSplit{30000, 15000});
        QCOMPARE(summaryFigures(orders, 15000, split).profit, 55000.0);
        // A cancelled order's income is left out, its own costs are not.
        orders.append(order(2, QStringLiteral("Отмена"), QStringLiteral("50000"), QVariant(), QStringLiteral("отменён")));
        split.insert(2, ExpenseSplit{0, 5000});
        const SummaryFigures f = summaryFigures(orders, 20000, split);
        QCOMPARE(f.income, 60000.0);
        QCOMPARE(f.profit, 50000.0);
    }

    void matchOrders()
    {
        const Rows candidates{order(1, QStringLiteral("Ремонт кухни"), 1, 0, QString()),
                              order(2, QStringLiteral("Сайт"), 1, 0, QString())};
        const Rows asked = matchOrdersToQuestion(candidates, QStringLiteral("как там с ремонта?"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().value(QStringLiteral("id")).toInt(), 1);
        QVERIFY(matchOrdersToQuestion(candidates, QStringLiteral("что там?")).isEmpty());
    }

    // Orders as "title|client|project"; the answer is the ids of those asked about, best first.
    void matchOrdersByWords_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("number word, more words first")
            << QStringLiteral("как дела у Клиент 7?")
            << QStringList{QStringLiteral("Заказ 1|Клиент 70|"), QStringLiteral("Заказ 2|Клиент 7|"), QStringLiteral("Заказ 3|Клиент 17|")}
            << QList<qint64>{2, 1, 3};
        QTest::newRow("ё as е, a stem of five")
            << QStringLiteral("что со съемкой") << QStringList{QStringLiteral("Съёмка|ООО СЪЕМКИ|"), QStringLiteral("Монтаж||")}
            << QList<qint64>{1};
        QTest::newRow("latin capitals, repeated words once")
            << QStringLiteral("smm ремонт")
            << QStringList{QStringLiteral("Ремонт ремонт РЕМОНТ||"), QStringLiteral("SMM ремонт||"), QStringLiteral("smm||")}
            << QList<qint64>{2, 1, 3};
        QTest::newRow("short words and punctuation part words")
            << QStringLiteral("ип сайт 5")
            << QStringList{QStringLiteral("«Сайт»—№5|ИП|"), QStringLiteral("Ип Иванов||"), QStringLiteral("сайты||")}
            << QList<qint64>{1};
        QTest::newRow("letters outside а-я part words")
            << QStringLiteral("caf ремо")
            << QStringList{QStringLiteral("Café||"), QStringLiteral("Ремо\u0301нт||"), QStringLiteral("Ремонт||"),
                           QStringLiteral("Ўрок caf||")}
            << QList<qint64>{1, 2, 4};
        QTest::newRow("a letter lowered into latin")
            << QStringLiteral("печь 500k") << QStringList{QStringLiteral("Печь 500\u212A||"), QStringLiteral("|Печник|")}
            << QList<qint64>{1};
        QTest::newRow("project words count")
            << QStringLiteral("проект альфа") << QStringList{QStringLiteral("Заказ||Альфа"), QStringLiteral("Альфа|Альфа|Бета")}
            << QList<qint64>{1, 2};
    }
    void matchOrdersByWords()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, orders);
        QFETCH(QList<qint64>, expected);
        Rows candidates;
        for (int i = 0; i < orders.size(); ++i) {
            const QStringList f = orders.at(i).split(u'|');
            candidates.append(Row{{QStringLiteral("id"), i + 1}, {QStringLiteral("title"), f.at(0)},
                                  {QStringLiteral("clientName"), f.at(1)}, {QStringLiteral("project"), f.at(2)}});
        }
        QList<qint64> ids;
        for (const Row &o : matchOrdersToQuestion(candidates, question))
            ids.append(o.value(QStringLiteral("id")).toLongLong());
        QCOMPARE(ids, expected);
    }

    void clientCardSubtitle_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("summary");
        QTest::newRow("40 characters whole") << QString(40, QLatin1Char('a')) << "Клиент Олег (" + QString(40, QLatin1Char('a')) + ").";
        QTest::newRow("41 cut") << QString(41, QLatin1Char('a')) << "Клиент Олег (" + QString(40, QLatin1Char('a')) + "…).";
        QTest::newRow("placeholder note") << "создан автоматически из задачи" << "Клиент Олег.";
    }
    void clientCardSubtitle()
    {
        QFETCH(QString, notes);
        QFETCH(QString, summary);
        const CardMessage c = clientCardMessage(Row{{QStringLiteral("id"), 7}, {QStringLiteral("name"), QStringLiteral("Олег")},
                                                    {QStringLiteral("notes"), notes}});
        QCOMPARE(c.summary, summary);
        QVERIFY(c.payload.startsWith(QStringLiteral(R"({"card":"client","id":7,"name":"Олег",)")));
    }

    void orderCardPayload()
    {
        const CardMessage c = orderCardMessage(Row{{QStringLiteral("id"), 3}, {QStringLiteral("title"), QString()},
                                                   {QStringLiteral("status"), QVariant()},
                                                   {QStringLiteral("amount"), QStringLiteral("50000")},
                                                   {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T10:00:00.000")}});
        QVERIFY(c.summary.startsWith(QStringLiteral("Заказ «без названия»,")));
        QVERIFY(c.summary.endsWith(QStringLiteral(", статус Новые.")));
        QVERIFY(c.payload.startsWith(QStringLiteral(R"({"card":"order","id":3,"client":"","title":"",)")));
    }

    void expenseCardWithoutBudget()
    {
        const Row o{{QStringLiteral("id"), 3}, {QStringLiteral("title"), QStringLiteral("Съёмка")}, {QStringLiteral("amount"), QStringLiteral("0")}};
        const CardMessage c = expenseCardMessage(3, o, {{QStringLiteral("Такси"), QStringLiteral("800 ₽")}}, 800, -800);
        QCOMPARE(c.summary, QStringLiteral("Расход по заказу «Съёмка»: Такси 800 ₽. Итого расход 800 ₽."));
        QVERIFY(c.payload.contains(QStringLiteral(R"("profit":"","profitPositive":false)")));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAssistantRules)
#include "tst_assistantrules.moc"
