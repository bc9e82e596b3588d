// Briefs written the way freelancers write them, kept apart from the readers'
// tables and never tuned to: the run reports how many become the right draft
// offline (client, sum, start, delivery and the job in the title) and lists
// the forms still not read. It fails on nothing but a crash: the count is the result.
#include "../common/testmain.h"
#include "assistant/understanding/localbrief.h"
#include "assistant/understanding/localintents.h"

#include <QTest>
#include <cstdio>

using namespace tarvolen;

namespace {

const QDate kToday(2026, 12, 2); // a Wednesday

struct HeldOut
{
    const char *brief;
    const char *client;
    const char *amount;
    const char *start;    // date (time after a T)
    const char *deadline; // date
    const char *title;    // a part of the title
};

// clang-format off
const HeldOut kBriefs[] = {
    {"Сделать логотип для пекарни «Колосок», клиент Анна Сергеева, 18 000, до 15 декабря", "Анна Сергеева", "18000", "", "2026-12-15", "огот"},
    {"нужен монтаж ролика для Дениса, 7000р, к понедельнику", "Денис", "7000", "", "2026-12-07", "онтаж"},
    {"Фотосессия в студии для Ольги Кравец 12 декабря в 14:00, 9 500", "Ольга Кравец", "9500", "2026-12-12T14:00", "", "отосессия"},
    {"Свадьба Ивановых 20.06.2027, съёмка весь день, 120 тыс, от Елены", "Елена", "120000", "2027-06-20", "", "вадьба"},
    {"Лендинг для стоматологии, заказчик Павел Громов, бюджет 60 000, срок 25.12", "Павел Громов", "60000", "", "2026-12-25", "ендинг"},
    {"Ремонт ноутбука у Сергея, 3500, завтра", "Сергей", "3500", "2026-12-03", "", "емонт"},
    {"Перевод документов для ООО «Альфа», 15 тысяч, через неделю", "ООО «Альфа»", "15000", "2026-12-09", "", "еревод"},
    {"Копирайтинг 10 статей для блога, клиент Марина Лебедева, 25000, до конца месяца", "Марина Лебедева", "25000", "", "2026-12-31", "опирайтинг"},
    {"Иван Смирнов, настройка рекламы, 30 000 в месяц, старт с понедельника", "Иван Смирнов", "30000", "2026-12-07", "", "астройка"},
    {"Дизайн меню для кафе «Ромашка» за двадцать тысяч к пятнице, клиент Тимур", "Тимур", "20000", "", "2026-12-04", "изайн меню"},
    {"видеосъёмка корпоратива 26 декабря с 18:00, бюджет 80к, заказчик ООО Техно", "ООО Техно", "80000", "2026-12-26T18:00", "", "идеосъёмка"},
    {"Для Кристины Орловой портретная съёмка, 6000, в субботу", "Кристина Орлова", "6000", "2026-12-05", "", "ортретная"},
    {"Макет визиток для ИП Козлов, 2500 руб, сегодня", "ИП Козлов", "2500", "2026-12-02", "", "акет визиток"},
    {"Монтаж подкаста, 4 выпуска, 16 000, от Артёма, сдать через две недели", "Артём", "16000", "", "2026-12-16", "онтаж подкаста"},
    {"Анастасия Белова — съёмка предметки 30 позиций, 12 тыс, до 10.12", "Анастасия Белова", "12000", "", "2026-12-10", "предметки"},
    {"Разработка сайта для автосервиса «Мотор», 150 000, клиент Виктор Павлов, сдать 1 февраля", "Виктор Павлов", "150000", "", "2027-02-01", "сайта"},
    {"Озвучка рекламного ролика для студии «Звук», пятнадцать тысяч, послезавтра", "Студия «Звук»", "15000", "2026-12-04", "", "звучка"},
    {"Помочь Лене с презентацией, 5000, к четвергу", "Лена", "5000", "", "2026-12-03", "резентац"},
    {"Таргет для салона красоты «Лилия», 40 000, с 5 января", "Салон «Лилия»", "40000", "2027-01-05", "", "аргет"},
    {"Курьерская доставка документов, клиент Игорь, 1500, завтра в 9:00", "Игорь", "1500", "2026-12-03T09:00", "", "оставка"},
    {"Обучение сотрудников Excel, 3 занятия, 27 000, для компании «Север»", "Компания «Север»", "27000", "", "", "бучение"},
    {"Катя Морозова хочет фотокнигу, 8 000, до 20-го", "Катя Морозова", "8000", "", "2026-12-20", "фотокниг"},
    {"Свадебный макияж для Дарьи 14.02 в 8 утра, 7000", "Дарья", "7000", "2027-02-14T08:00", "", "акияж"},
    {"Сборка мебели у Романа Кузнецова, 4500, в воскресенье", "Роман Кузнецов", "4500", "2026-12-06", "", "борка мебели"},
    {"SMM на месяц для кофейни «Бобы», клиент Алина, 35000", "Алина", "35000", "", "", "SMM"},
    {"Заказ: брендбук, клиент ООО «Гранит», 250 000, срок 28 февраля", "ООО «Гранит»", "250000", "", "2027-02-28", "рендбук"},
    {"Нарисовать иллюстрацию к статье для Никиты, 3000, к 10-му", "Никита", "3000", "", "2026-12-10", "ллюстрац"},
    {"ретушь 50 фото для Светланы, полторы тысячи, завтра", "Светлана", "1500", "2026-12-03", "", "етушь"},
    {"Аудит сайта для ИП Васильева, 10 000, до пятницы", "ИП Васильев", "10000", "", "2026-12-04", "удит"},
    {"Мастер-класс по керамике для 12 человек, 24 000, 19 декабря, заказчица Ирина Соколова", "Ирина Соколова", "24000", "2026-12-19", "", "астер-класс"},
    {"Клининг квартиры у Марии, 6 500, в пятницу в 10", "Мария", "6500", "2026-12-04T10:00", "", "лининг"},
    {"Фирменный стиль для барбершопа «Борода», 45 тысяч, клиент Руслан, сдача 30.01", "Руслан", "45000", "", "2027-01-30", "ирменный стиль"},
    {"Сценарий для ролика, заказчик Андрей Волков, 12000, через 10 дней", "Андрей Волков", "12000", "2026-12-12", "", "ценарий"},
    {"Вёрстка email-рассылки для магазина «Уют», 7 500, до вторника", "Магазин «Уют»", "7500", "", "2026-12-08", "ёрстка"},
    {"Съёмка выпускного 25 июня, 30 000, от Галины Петровны", "Галина Петровна", "30000", "2027-06-25", "", "ъёмка выпускного"},
    {"Бот для телеграма, клиент Олег, сотка, сдать к 15 января", "Олег", "100000", "", "2027-01-15", "от для телеграма"},
    {"Юрконсультация для Веры Андреевой, 3000, сегодня в 16:00", "Вера Андреева", "3000", "2026-12-02T16:00", "", "онсультация"},
    {"Упаковка для мёда, клиент ИП Фролова, тридцать тысяч, до 18.12", "ИП Фролова", "30000", "", "2026-12-18", "паковка"},
    {"Монтаж свадебного клипа для Артура и Алисы, 25000, через месяц", "Артур", "25000", "2027-01-02", "", "онтаж свадебного клипа"},
    {"Поклейка обоев у Тамары Ивановны, 9 000, с 8 декабря по 10 декабря", "Тамара Ивановна", "9000", "2026-12-08", "2026-12-10", "оклейка обоев"},
    {"Логотип и визитки для студии йоги «Прана», 22 000, клиент Юлия Романова, к 24 декабря", "Юлия Романова", "22000", "", "2026-12-24", "оготип и визитки"},
    {"Нужно снять рилс для ресторана «Белуга», 15к, в четверг", "Ресторан «Белуга»", "15000", "2026-12-03", "", "рилс"},
    {"Иллюстрации для детской книги, 40 иллюстраций, 80 000, клиент издательство «Сказка», до 1 марта", "Издательство «Сказка»", "80000", "", "2027-03-01", "ллюстрации"},
    {"Ретушь фотографий для Натальи, 3 500, до среды", "Наталья", "3500", "", "2026-12-09", "етушь"},
};
// clang-format on

QString isoOf(const char *date)
{
    const QString d = QString::fromUtf8(date);
    if (d.isEmpty())
        return d;
    return d.contains(u'T') ? d + QStringLiteral(":00.000") : d + QStringLiteral("T00:00:00.000");
}

// Prepayments as people mention them in a brief: the sum or the share, and
// whether it is already in. Written before the reader was, never tuned to.
struct HeldOutPrepay
{
    const char *brief;
    const char *amount;  // the order's sum
    const char *prepay;  // a sum in digits
    const char *percent; // or a share
    bool paid;
};

// clang-format off
const HeldOutPrepay kPrepays[] = {
    {"Свадебная съёмка для Ирины, 15 августа, 80 000 ₽, предоплата 30%", "80000", "", "30", false},
    {"Сайт для ООО «Кедр», 150 000, предоплата 50 процентов, до 1 марта", "150000", "", "50", false},
    {"Ролик для Антона, 40 000, аванс 20 000 уже перевёл", "40000", "20000", "", true},
    {"Фотосессия для Веры Котовой, 12 000, задаток 3000 получила", "12000", "3000", "", true},
    {"Дизайн упаковки для ИП Орлов, 60 тысяч, предоплата половина", "60000", "", "50", false},
    {"Монтаж для Кати, 15 000, 5 тысяч уже скинула", "15000", "5000", "", true},
    {"Логотип для Олега Кима, 25 000, аванс 10 000 пришёл вчера", "25000", "10000", "", true},
    {"Банкет для Светланы Юрьевой на 30 человек, 90 000, предоплата 30 000 до пятницы", "90000", "30000", "", false},
    {"Сайт-визитка для Марины, 35 000, предоплата 100%", "35000", "", "100", false},
    {"Съёмка выпускного для школы №5, 50 000, аванс 25%", "50000", "", "25", false},
};
// clang-format on

} // namespace

class TestHeldOutBriefs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heldOutBriefsBecomeTheirDrafts()
    {
        int right = 0;
        QStringList misses;
        const LocalContext context{kToday};
        for (const HeldOut &h : kBriefs) {
            const QString text = QString::fromUtf8(h.brief);
            const std::optional<JsonNode> intent = readIntentLocally(text, context);
            const LocalBrief b = readBriefLocally(text, kToday);
            QStringList wrong;
            const auto check = [&wrong](const char *what, const QString &got, const QString &want) {
                if (got != want)
                    wrong << QString::fromLatin1(what) + QStringLiteral(" «") + got + QStringLiteral("» ≠ «") + want + QStringLiteral("»");
            };
            const QString kind = intent ? intent->member(QStringLiteral("intent"))->toText() : QStringLiteral("none");
            check("intent", kind, QStringLiteral("task"));
            check("client", b.client, QString::fromUtf8(h.client));
            check("amount", b.amount, QString::fromUtf8(h.amount));
            check("start", b.datetime, isoOf(h.start));
            check("deadline", b.deadline, isoOf(h.deadline));
            if (!b.title.contains(QString::fromUtf8(h.title), Qt::CaseInsensitive))
                wrong << QStringLiteral("title «") + b.title + QStringLiteral("»");
            if (wrong.isEmpty())
                ++right;
            else
                misses << text + QStringLiteral("\n      ") + wrong.join(QStringLiteral("; "));
        }
        const int total = int(std::size(kBriefs));
        std::printf("held-out briefs read right offline: %d of %d\n", right, total);
        for (const QString &m : misses)
            std::printf("  - %s\n", qPrintable(m));
        std::fflush(stdout);
    }

    void heldOutPrepaymentsAreRead()
    {
        int right = 0;
        QStringList misses;
        for (const HeldOutPrepay &h : kPrepays) {
            const QString text = QString::fromUtf8(h.brief);
            const LocalBrief b = readBriefLocally(text, kToday);
            const bool ok = b.amount == QString::fromUtf8(h.amount) && b.prepay == QString::fromUtf8(h.prepay)
                         && b.prepayPercent == QString::fromUtf8(h.percent) && b.prepayPaid == h.paid;
            if (ok)
                ++right;
            else
                misses << text + QStringLiteral("\n      sum «") + b.amount + QStringLiteral("», prepay «") + b.prepay
                              + QStringLiteral("», share «") + b.prepayPercent + QStringLiteral("», in ")
                              + (b.prepayPaid ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        std::printf("held-out prepayments read right offline: %d of %d\n", right, int(std::size(kPrepays)));
        for (const QString &m : misses)
            std::printf("  - %s\n", qPrintable(m));
        std::fflush(stdout);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestHeldOutBriefs)
#include "tst_heldoutbriefs.moc"
