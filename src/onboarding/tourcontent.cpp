#include "tourcontent.h"

#include "platform/prefs.h"

#include <QEasingCurve>
#include <algorithm>

namespace tarvolen {

namespace {
struct StepRow
{
    const char *layout;
    const char *chapter;
    QString target;
    QString action;
    QString illustration;
    QString title;
    QString text;
};

// Every step of both layouts, in chapter order.
const QList<StepRow> &stepRows()
{
    static const QList<StepRow> rows = {
    {"desktop", "overview", QStringLiteral("tour_assistant"), QStringLiteral("tab 2"), QStringLiteral("OrderCardDemo"), QStringLiteral("Здесь начинается всё"), QStringLiteral("Скажите «Свадебная съёмка для Ирины, 15 августа, 80 000, предоплата 30%». Я сам заведу заказ, клиента и напоминания. Формы заполнять не нужно.")},
    {"desktop", "overview", QStringLiteral("tour_create"), QString(), QString(), QStringLiteral("Или кнопкой — как удобнее"), QStringLiteral("Если под рукой готовый текст заказа, жмите «Создать заказ» (или Ctrl N). Откроется то же окно диктовки — заведу всё сам. Кнопка на виду с любого экрана.")},
    {"desktop", "overview", QStringLiteral("tour_search"), QString(), QString(), QStringLiteral("Найти что угодно"), QStringLiteral("Поиск и команды — по клику или Ctrl K. Ищет клиентов, заказы и открывает любой раздел с клавиатуры. Быстрее, чем искать глазами по меню.")},
    {"desktop", "overview", QStringLiteral("tour_pulse"), QStringLiteral("tab 1"), QString(), QStringLiteral("Пульс дела"), QStringLiteral("Обзор всего разом: что горит сегодня, деньги, заказы в работе. С этого экрана состояние дела видно за пару секунд.")},
    {"desktop", "overview", QStringLiteral("tour_work"), QStringLiteral("tab 0"), QStringLiteral("StatusCycleDemo"), QStringLiteral("Работа: ваши проекты"), QStringLiteral("Все заказы одним списком с фильтром по статусам. Статус ведёт заказ от «Новые» до «Завершено», приоритет подсвечивает срочное. Меняются в карточке или голосом.")},
    {"desktop", "overview", QStringLiteral("tour_finance"), QStringLiteral("section finance"), QStringLiteral("MonthProfitDemo"), QStringLiteral("Деньги считаются сами"), QStringLiteral("Доход, расход и прибыль по каждому проекту, налог и прогноз на 30 дней. Скажите «покажи финансы» и я открою этот раздел сам.")},
    {"desktop", "overview", QStringLiteral("tour_clients"), QStringLiteral("section clients"), QString(), QStringLiteral("Клиенты и досье"), QStringLiteral("Клиент заводится сам, когда вы упоминаете его в заказе. Веду досье: телефон, историю, заметки. «Запомни про Ивана: платит вовремя» осядет в карточке.")},
    {"desktop", "overview", QStringLiteral("tour_team"), QStringLiteral("section team"), QString(), QStringLiteral("Команда и роли"), QStringLiteral("Назначайте людей на роли. Назвали гонорар я учту его в расходах проекта и посчитаю чистую прибыль. Роль без человека станет слотом «нужен …».")},
    {"desktop", "overview", QStringLiteral("tour_important"), QStringLiteral("section important"), QString(), QStringLiteral("Важное: что нельзя пропустить"), QStringLiteral("Сигналы и план в одном месте: что горит сегодня, что просрочено, чему пора напомнить. Красным только то, что реально можно сорвать.")},
    {"desktop", "overview", QStringLiteral("tour_life"), QStringLiteral("tab 3"), QString(), QStringLiteral("Личное"), QStringLiteral("Дела не по работе живут отдельно, чтобы не мешались с заказами. Тот же ассистент, та же логика.")},
    {"desktop", "overview", QStringLiteral("tour_profile"), QStringLiteral("tab 4"), QString(), QStringLiteral("Вот где я живу"), QStringLiteral("Реквизиты для документов, тема оформления, достижения. А захотите глубже — Профиль → Обучение откроет главы по каждому разделу. Теперь вы знаете, где меня найти.")},
    {"desktop", "ch_assistant", QStringLiteral("tour_content"), QStringLiteral("tab 2"), QStringLiteral("OrderCardDemo"), QStringLiteral("Просто пишите"), QStringLiteral("Внизу — окно, куда вы говорите со мной. Киньте кашу из переписки, надиктуйте голосом или вставьте текст. Я разберу.")},
    {"desktop", "ch_assistant", QStringLiteral("tour_content"), QStringLiteral("tab 2"), QString(), QStringLiteral("Я понимаю больше, чем заказы"), QStringLiteral("Заказ, клиент, расход, напоминание, задача по личному — ловлю всё из обычной фразы. «Аренда студии 40000» станет расходом, «позвонить Ире в пятницу» — напоминанием.")},
    {"desktop", "ch_assistant", QStringLiteral("tour_content"), QStringLiteral("tab 2"), QString(), QStringLiteral("Сначала покажу, потом сделаю"), QStringLiteral("Прежде чем что-то создать, отдаю карточку на проверку глазами. Соглашаетесь — записываю. Так ничего не появляется у вас за спиной.")},
    {"desktop", "ch_pulse", QStringLiteral("tour_content"), QStringLiteral("tab 1"), QString(), QStringLiteral("Весь день на одном экране"), QStringLiteral("Вверху — переключатель периода: сегодня, неделя, месяц, полгода. Всё под ним пересчитывается сразу — доход, заказы, налог за выбранный срок.")},
    {"desktop", "ch_pulse", QStringLiteral("tour_content"), QStringLiteral("tab 1"), QString(), QStringLiteral("Что горит и что ждёт денег"), QStringLiteral("«Что горит» — дедлайны, которые нельзя сорвать. «Ждут оплаты» — кто вам должен и сколько просрочено. Это две вещи, ради которых сюда и заходят утром.")},
    {"desktop", "ch_pulse", QStringLiteral("tour_content"), QStringLiteral("tab 1"), QString(), QStringLiteral("Деньги и налог как есть"), QStringLiteral("Блок денег показывает, сколько пришло, сколько транзит клиентов и сколько отложить на налог. Без формул руками — считаю сам.")},
    {"desktop", "ch_finance", QStringLiteral("tour_content"), QStringLiteral("money tab 0"), QString(), QStringLiteral("Вкладка «Обзор»"), QStringLiteral("Лестница прибыли: выручка, минус расходы, что осталось. Рядом касса — сколько реально пришло — и точка безубыточности: при каком обороте месяц выходит в ноль.")},
    {"desktop", "ch_finance", QStringLiteral("tour_content"), QStringLiteral("money tab 1"), QString(), QStringLiteral("Вкладка «Расходы»"), QStringLiteral("Все траты с фильтром: проектные, постоянные, оплаченные клиентом. Клиентские в налог не идут — это его деньги, не ваши. Записываются голосом или кнопкой.")},
    {"desktop", "ch_finance", QStringLiteral("tour_content"), QStringLiteral("money tab 2"), QString(), QStringLiteral("Вкладка «Налоги»"), QStringLiteral("Сколько отложить, по какому режиму, к какому сроку. Внизу — «что если другой режим»: посчитаю налог на ваших числах для каждого, чтобы видеть, не пора ли сменить.")},
    {"desktop", "ch_finance", QStringLiteral("tour_content"), QStringLiteral("money tab 3"), QString(), QStringLiteral("Вкладка «Проверка»"), QStringLiteral("Сверяю статусы, суммы и сроки между собой и показываю, что не сходится. Тот же список вызывает чип «Проверить N» в шапке — расхождение в деньгах не ждёт, пока вы его найдёте.")},
    {"desktop", "ch_finance", QStringLiteral("tour_content"), QStringLiteral("money tab 0"), QString(), QStringLiteral("Режим налога — вверху"), QStringLiteral("Чип с названием режима рядом с вкладками ведёт в мастер финсхемы: ставки, вычет, взносы, планка. От него зависит каждая цифра на вкладке «Налоги».")},
    {"desktop", "ch_work", QStringLiteral("tour_content"), QStringLiteral("tab 0"), QStringLiteral("StatusCycleDemo"), QStringLiteral("Все заказы — здесь"), QStringLiteral("Смотрите доской по статусам или списком по датам — переключатель вверху. Статус ведёт заказ от «Новые» до «Завершено».")},
    {"desktop", "ch_work", QStringLiteral("tour_content"), QStringLiteral("tab 0"), QString(), QStringLiteral("Статус и приоритет"), QStringLiteral("Правый клик по карточке меняет статус, не открывая заказ. Приоритет подсвечивает срочное. Всё это можно и голосом: «заказ НеоСфера в работу».")},
    {"desktop", "ch_clients", QStringLiteral("tour_content"), QStringLiteral("section clients"), QString(), QStringLiteral("Картотека клиентов"), QStringLiteral("Фильтры вверху: все, с активными заказами, кому не хватает данных. Клиент заводится сам, когда вы называете его в заказе — вручную заполнять не нужно.")},
    {"desktop", "ch_clients", QStringLiteral("tour_content"), QStringLiteral("section clients"), QString(), QStringLiteral("Досье под рукой"), QStringLiteral("Открыв клиента, видите телефон, историю заказов и заметки. «Запомни про Ивана: платит вовремя» осядет прямо в его карточке.")},
    {"desktop", "ch_team", QStringLiteral("tour_content"), QStringLiteral("section team"), QString(), QStringLiteral("Люди на задачах"), QStringLiteral("Назначайте подрядчиков на роли проекта. Роль без человека станет слотом «нужен монтажёр» — видно, кого ещё не хватает.")},
    {"desktop", "ch_team", QStringLiteral("tour_content"), QStringLiteral("section team"), QString(), QStringLiteral("Гонорар идёт в расходы"), QStringLiteral("Назвали гонорар — учту его в расходах проекта и посчитаю чистую прибыль. Доступ и роли для общего аккаунта — в Профиле, раздел «Доступ и роли».")},
    {"desktop", "ch_profile", QStringLiteral("tour_content"), QStringLiteral("tab 4"), QString(), QStringLiteral("Реквизиты для документов"), QStringLiteral("Слева — рельс разделов. Реквизиты (ФИО, ИНН, счёт) подставляются в счета и договоры, поэтому их стоит заполнить один раз.")},
    {"desktop", "ch_profile", QStringLiteral("tour_content"), QStringLiteral("tab 4"), QString(), QStringLiteral("Финсхема и оформление"), QStringLiteral("«Финансовая схема» — налоговый режим и ставки. «Оформление» — тема, масштаб, плотность и фон входа. «Безопасность входа» — замок и авто-блокировка.")},
    {"desktop", "ch_profile", QStringLiteral("tour_content"), QStringLiteral("tab 4"), QString(), QStringLiteral("Обучение всегда здесь"), QStringLiteral("Захотите пройти любую главу заново — «Обучение» в группе «Приложение» открывает это меню. Ничего не потеряется.")},
    {"mobile", "overview", QStringLiteral("mtour_content"), QStringLiteral("page 2"), QStringLiteral("OrderCardDemo"), QStringLiteral("Здесь начинается всё"), QStringLiteral("Скажите «Свадебная съёмка для Ирины, 15 августа, 80 000, предоплата 30%» — голосом или текстом. Заказ, клиента и сроки заведу сам. Формы заполнять не нужно.")},
    {"mobile", "overview", QStringLiteral("mtour_content"), QStringLiteral("page 0"), QString(), QStringLiteral("Пульс: как идут дела"), QStringLiteral("Доход, что горит сегодня, сколько ждёт оплаты. Сверху переключатель периода: сегодня, неделя, месяц, полгода.")},
    {"mobile", "overview", QStringLiteral("mtour_content"), QStringLiteral("page 1"), QStringLiteral("StatusCycleDemo"), QStringLiteral("Работа: ваши заказы"), QStringLiteral("Доска по статусам или список по датам. Сверху — ближайшая сдача, чтобы не искать её глазами. Статус меняется в карточке или голосом.")},
    {"mobile", "overview", QStringLiteral("mtour_content"), QStringLiteral("page 3"), QStringLiteral("MonthProfitDemo"), QStringLiteral("Деньги считаются сами"), QStringLiteral("Прибыль по каждому заказу, налог по вашей схеме, прогноз на месяц. Ничего не считайте руками — просто говорите мне о расходах и оплатах.")},
    {"mobile", "overview", QStringLiteral("mtour_menu"), QStringLiteral("page 2"), QString(), QStringLiteral("Остальное — за этим язычком"), QStringLiteral("Четыре страницы листаются пальцем, а все прочие разделы живут в меню. Тянется от края или открывается тапом. Сторону можно сменить на левую — в подвале меню.")},
    {"mobile", "overview", QString(), QStringLiteral("open menu"), QString(), QStringLiteral("Всё дело одним списком"), QStringLiteral("Клиенты, команда, важное, сообщения, проверка расхождений, помидор, учёт времени, шаблоны, корзина, настройки. Цифры справа горят, когда что-то ждёт вас.")},
    {"mobile", "overview", QStringLiteral("mtour_important"), QStringLiteral("page 0"), QString(), QStringLiteral("Важное — что нельзя пропустить"), QStringLiteral("Колокол в шапке считает сигналы: просрочки, молчащие заказы, деньги, которые не пришли. Красным помечено только то, что реально можно сорвать.")},
    {"mobile", "overview", QStringLiteral("mtour_messages"), QString(), QString(), QStringLiteral("Переписка по проектам"), QStringLiteral("Чат на каждый заказ: команда, клиент и я в одном месте. Непрочитанные показываются числом рядом с иконкой.")},
    {"mobile", "overview", QStringLiteral("mtour_menu"), QString(), QString(), QStringLiteral("Где меня искать"), QStringLiteral("Профиль, реквизиты и оформление — в подвале меню. Там же «Обучение»: любую главу можно пройти заново, когда понадобится.")},
    {"mobile", "ch_assistant", QStringLiteral("coach_input"), QStringLiteral("page 2"), QStringLiteral("OrderCardDemo"), QStringLiteral("Пишите, диктуйте, вставляйте"), QStringLiteral("Внизу окно ввода. Кнопка микрофона пишет голосом, скрепка берёт фото — с него я читаю текст. Кашу из переписки тоже разберу, вставляйте как есть.")},
    {"mobile", "ch_assistant", QStringLiteral("mtour_content"), QStringLiteral("page 2"), QString(), QStringLiteral("Я понимаю не только заказы"), QStringLiteral("«Аренда студии 40 000» станет расходом, «позвонить Ире в пятницу» — напоминанием, «добавь Диму в команду» — человеком на проекте.")},
    {"mobile", "ch_assistant", QStringLiteral("mtour_content"), QStringLiteral("page 2"), QString(), QStringLiteral("Сначала показываю, потом делаю"), QStringLiteral("Перед записью отдаю карточку на проверку глазами. Соглашаетесь — записываю. За вашей спиной ничего не появится.")},
    {"mobile", "ch_pulse", QStringLiteral("mtour_content"), QStringLiteral("page 0"), QString(), QStringLiteral("Период сверху"), QStringLiteral("Сегодня, неделя, месяц, полгода. Число в карточке — наш доход, признанный по этапам, а не всё, что клиент обещал. Рядом — насколько это больше прошлого такого же отрезка.")},
    {"mobile", "ch_pulse", QStringLiteral("mtour_content"), QStringLiteral("page 0"), QString(), QStringLiteral("Что горит"), QStringLiteral("Только сдачи, которые можно сорвать: просроченные и ближайшие. Тап по строке открывает заказ. Прошедшее начало работы сюда не попадает — оно не срочность.")},
    {"mobile", "ch_pulse", QStringLiteral("mtour_content"), QStringLiteral("page 0"), QString(), QStringLiteral("Дела, деньги, ритм"), QStringLiteral("Сколько в работе и сколько ждёт оплаты — двумя плитками. Ниже ритм: часы по заказам и честная ставка часа, когда наберётся хотя бы час учёта.")},
    {"mobile", "ch_work", QStringLiteral("mtour_content"), QStringLiteral("page 1"), QStringLiteral("StatusCycleDemo"), QStringLiteral("Доска или даты"), QStringLiteral("Доска показывает конвейер по статусам, «По датам» — календарный порядок. Чипы под переключателем фильтруют: все, новые, в работе, просроченные.")},
    {"mobile", "ch_work", QStringLiteral("mtour_content"), QStringLiteral("page 1"), QString(), QStringLiteral("Срок — это сдача"), QStringLiteral("На карточке стоит дата сдачи, а не дата старта. Просрочка считается от неё же, так что красное здесь означает ровно то, что кажется.")},
    {"mobile", "ch_work", QStringLiteral("mtour_content"), QStringLiteral("page 1"), QString(), QStringLiteral("Внутри заказа"), QStringLiteral("Откройте карточку: чек-лист с ответственными, расходы, оплата, таймер работы. Время с таймера потом видно в «Учёте времени» и в ставке часа.")},
    {"mobile", "ch_money", QStringLiteral("mtour_content"), QStringLiteral("page 3"), QStringLiteral("MonthProfitDemo"), QStringLiteral("Чистыми, а не оборот"), QStringLiteral("Крупное число — доход минус расход. Деньги клиента, которые проходят транзитом на площадку и подрядчиков, доходом не считаются, если вы выделили свой гонорар.")},
    {"mobile", "ch_money", QStringLiteral("mtour_content"), QStringLiteral("page 3"), QString(), QStringLiteral("Касса и налог"), QStringLiteral("«Деньги на руках» — то, что реально пришло по платежам. Ниже налог по вашей схеме: НПД, УСН или патент, с лимитом режима и сроком уплаты.")},
    {"mobile", "ch_money", QStringLiteral("mtour_content"), QStringLiteral("page 3"), QString(), QStringLiteral("Экономика и прогноз"), QStringLiteral("За сколько дней вам платят, сколько часов оплачиваемы, что придёт до конца месяца. Вкладка «Выполнение» рядом — та же работа в разрезе заказов.")},
    {"mobile", "ch_sections", QStringLiteral("mtour_menu"), QStringLiteral("page 2"), QString(), QStringLiteral("Язычок открывает всё"), QStringLiteral("Тап или тяга от края. Меню сгруппировано так же, как разделы на компьютере: рабочее пространство, личное, инструменты, аккаунт.")},
    {"mobile", "ch_sections", QString(), QStringLiteral("open menu"), QString(), QStringLiteral("Проверка: что не сходится"), QStringLiteral("Отдельный экран с расхождениями — заказ без гонорара, платёж без отметки, расходы, которых не может не быть. Цифра рядом с пунктом говорит, сколько нашлось.")},
    {"mobile", "ch_sections", QString(), QStringLiteral("open menu"), QString(), QStringLiteral("Помидор и учёт времени"), QStringLiteral("Помидор пишет время на выбранный заказ, «Учёт времени» показывает факт: сколько записано, куда ушло, какая честная ставка часа выходит.")},
    {"mobile", "ch_sections", QString(), QStringLiteral("open menu"), QString(), QStringLiteral("Клиенты, команда, шаблоны"), QStringLiteral("Досье клиента с деньгами и историей, ростер команды с гонорарами и нагрузкой, готовые тексты для клиента — счёт, реквизиты, напоминание об оплате.")},
    };
    return rows;
}

struct ChapterRow
{
    const char *id;
    QString title;
    QString subtitle;
    const char *icon;
};

const QList<ChapterRow> &desktopChapterRows()
{
    static const QList<ChapterRow> rows = {
        {"overview", QStringLiteral("Обзор за минуту"), QStringLiteral("быстрый круг по разделам — где что живёт"), "sparkles"},
        {"ch_assistant", QStringLiteral("Ассистент"), QStringLiteral("как со мной разговаривать"), "sparkles"},
        {"ch_pulse", QStringLiteral("Пульс дела"), QStringLiteral("приборная панель за пару секунд"), "activity"},
        {"ch_finance", QStringLiteral("Деньги и налоги"), QStringLiteral("обзор, расходы, налоги, проверка"), "wallet"},
        {"ch_work", QStringLiteral("Работа"), QStringLiteral("заказы, статусы, приоритеты"), "briefcase"},
        {"ch_clients", QStringLiteral("Клиенты"), QStringLiteral("картотека и досье"), "users"},
        {"ch_team", QStringLiteral("Команда"), QStringLiteral("роли, гонорары, доступ"), "users-round"},
        {"ch_profile", QStringLiteral("Профиль"), QStringLiteral("реквизиты, оформление, безопасность"), "user-cog"},
    };
    return rows;
}

const QList<ChapterRow> &mobileChapterRows()
{
    static const QList<ChapterRow> rows = {
        {"overview", QStringLiteral("Обзор за минуту"), QStringLiteral("где что лежит на телефоне"), "sparkles"},
        {"ch_assistant", QStringLiteral("Ассистент"), QStringLiteral("как со мной разговаривать"), "sparkles"},
        {"ch_pulse", QStringLiteral("Пульс дела"), QStringLiteral("приборная панель за пару секунд"), "activity"},
        {"ch_work", QStringLiteral("Работа"), QStringLiteral("заказы, статусы, время"), "briefcase"},
        {"ch_money", QStringLiteral("Деньги и налоги"), QStringLiteral("что считается само"), "wallet"},
        {"ch_sections", QStringLiteral("Разделы и инструменты"), QStringLiteral("что лежит в меню"), "layout-grid"},
    };
    return rows;
}

// The operation behind an action's name, or none when the shell lacks it.
TourAction actionFor(const QString &name, const TourShellActions &a)
{
    const QStringList words = name.split(QLatin1Char(' '));
    const int n = words.isEmpty() ? 0 : words.last().toInt();
    if (name.startsWith(QLatin1String("money tab ")) && a.showMoneyTab)
        return [f = a.showMoneyTab, n] { return f(n); };
    if (name.startsWith(QLatin1String("tab ")) && a.selectTab)
        return [f = a.selectTab, n] { return f(n); };
    if (name.startsWith(QLatin1String("section ")) && a.openSection)
        return [f = a.openSection, key = words.last()] { return f(key); };
    if (name.startsWith(QLatin1String("page ")) && a.switchMobileTab)
        return [f = a.switchMobileTab, n] { return f(n); };
    if (name == QLatin1String("open menu") && a.openMobileMenu)
        return a.openMobileMenu;
    return {};
}

QList<TourChapter> build(const char *layout, const QList<ChapterRow> &chapters, const TourShellActions &actions)
{
    QList<TourChapter> out;
    for (const ChapterRow &c : chapters) {
        TourChapter chapter{QString::fromLatin1(c.id), c.title, c.subtitle, QString::fromLatin1(c.icon), {}};
        for (const StepRow &r : stepRows()) {
            if (qstrcmp(r.layout, layout) != 0 || qstrcmp(r.chapter, c.id) != 0)
                continue;
            chapter.steps.append({r.target, r.title, r.text, r.illustration, r.action, actionFor(r.action, actions)});
        }
        out.append(chapter);
    }
    return out;
}
} // namespace

QList<TourChapter> desktopTourChapters(const TourShellActions &actions) { return build("desktop", desktopChapterRows(), actions); }

QList<TourChapter> mobileTourChapters(const TourShellActions &actions) { return build("mobile", mobileChapterRows(), actions); }

const QList<IntroFeature> &introFeatures()
{
    static const QList<IntroFeature> features = {
        {QStringLiteral("sparkles"), QStringLiteral("Говорите как есть"),
         QStringLiteral("Киньте кашу из переписки или надиктуйте. Разберу на заказ, клиента и сроки.")},
        {QStringLiteral("layers"), QStringLiteral("Всё дело в одном месте"),
         QStringLiteral("Заказы, деньги, команда, клиенты и напоминания под одной крышей.")},
        {QStringLiteral("wallet"), QStringLiteral("Деньги считаются сами"),
         QStringLiteral("Доход, расход, налог и прогноз без единой формулы руками.")},
    };
    return features;
}

QString tourChapterDoneKey(const QString &chapterId) { return QStringLiteral("tour_chapter_") + chapterId + QStringLiteral("_done"); }

QCoro::Task<QSet<QString>> loadDoneTourChapters(QStringList ids)
{
    QSet<QString> done;
    const Prefs &prefs = Prefs::instance();
    for (const QString &id : ids) {
        const QVariant v = prefs.value(tourChapterDoneKey(id));
        // Only a stored true counts; INI files give booleans back as text.
        if (v.isValid() && (v.typeId() == QMetaType::Bool ? v.toBool() : v.toString() == QLatin1String("true")))
            done.insert(id);
    }
    co_return done;
}

QCoro::Task<void> markTourChapterDone(QString id)
{
    Prefs::instance().setValue(tourChapterDoneKey(id), true);
    co_return;
}

TourBubblePlacement placeTourBubble(QSizeF window, QRectF r)
{
    // Room a bubble needs for its title and some text besides its footer.
    constexpr double kLeastRoom = 240;
    const double W = window.width(), H = window.height();
    TourBubblePlacement p;
    p.width = std::max(0.0, std::min(360.0, W - 24));
    const double w = p.width;
    if (!(r.width() > 1 && r.height() > 1)) {
        p.centred = true;
        p.left = std::max(20.0, (W - w) / 2);
        p.maxHeight = H - 96;
        p.tallest = p.maxHeight;
        return p;
    }
    const auto clampX = [&](double x) { return std::clamp(x, 12.0, std::max(12.0, W - w - 12)); };
    const double x = clampX(r.center().x() - w / 2);
    double s = 0;
    if (r.left() > w + 32)
        s = r.left() - 32;
    else if (W - r.right() > w + 32)
        s = W - r.right() - 32;
    if (s >= w) {
        const double left = clampX(r.center().x() >= W / 2 ? r.left() - w - 24 : r.right() + 24);
        const double top = std::clamp(r.top(), 16.0, std::max(16.0, H - 16));
        if (H - top - 16 >= kLeastRoom) {
            p.left = left;
            p.top = top;
            p.maxHeight = H - top - 16;
            p.tallest = std::max(p.maxHeight, H - 32);
            return p;
        }
        // A target low in the window (the profile block at the panel's foot)
        // left only the step label above the buttons: the bubble rises from
        // the target's bottom instead, or takes the rules below when that is
        // short too.
        const double foot = std::clamp(r.bottom(), 16.0, std::max(16.0, H - 16));
        if (foot - 16 >= kLeastRoom) {
            p.left = left;
            p.bottom = H - foot;
            p.maxHeight = foot - 16;
            p.tallest = std::max(p.maxHeight, H - 32);
            return p;
        }
    }
    const double below = H - r.bottom() - 32, above = r.top() - 32;
    p.left = x;
    if (below >= kLeastRoom && below >= above) {
        p.top = r.bottom() + 16;
        p.maxHeight = below;
    } else if (above >= kLeastRoom) {
        p.bottom = H - r.top() + 16;
        p.maxHeight = above;
    } else {
        p.bottom = 32;
        p.maxHeight = 0.62 * H;
    }
    p.tallest = p.maxHeight;
    return p;
}

int tourMenuColumns(double windowWidth)
{
    const double available = std::min(820.0, windowWidth - 56);
    return available >= 700 ? 3 : available >= 460 ? 2 : 1;
}

QString formatDemoAmount(qint64 amount)
{
    const QString digits = QString::number(amount);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits.at(i - 1).isDigit())
            out += QLatin1Char(' ');
        out += digits.at(i);
    }
    return out + QStringLiteral(" ₽");
}

double easeOutCubicCurve(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double demoInterval(double t, double a, double b)
{
    if (t <= a)
        return 0;
    if (t >= b)
        return 1;
    return easeOutCubicCurve((t - a) / (b - a));
}

} // namespace tarvolen
