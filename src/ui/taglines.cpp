#include "taglines.h"

#include <QRandomGenerator>

namespace tarvolen {

const QStringList &taglines()
{
    static const QStringList list = {
        QStringLiteral("Сделано в России"),
        QStringLiteral("Два огня на обсидиане: индиго и эмбер"),
        QStringLiteral("Дорогой инструмент, не прототип"),
        QStringLiteral("Один код на четыре платформы"),
        QStringLiteral("Тёмная тема, родной язык"),
        QStringLiteral("Ассистент разберёт любую кашу из текста"),
        QStringLiteral("В облако уходит только шифртекст"),
        QStringLiteral("Ключ синхронизации не покидает устройство"),
        QStringLiteral("Работает и без интернета"),
        QStringLiteral("Деньги табличными цифрами, они не прыгают"),
        QStringLiteral("Пароль хранится хешем, а не текстом"),
        QStringLiteral("Кинь скриншот, сам достану заказ"),
        QStringLiteral("Голос, текст, картинка, заходит всё"),
        QStringLiteral("Диктуй фразу, получишь готовый заказ"),
        QStringLiteral("Ассистент помнит, о чём вы говорили"),
        QStringLiteral("Свернул окно, и замок защёлкнулся сам"),
        QStringLiteral("Пароль не подглядываю, честно"),
        QStringLiteral("FPS берегу как зеницу ока"),
        QStringLiteral("Ни одного магического числа в анимации"),
        QStringLiteral("Здесь могла быть ваша матрица"),
        QStringLiteral("Зелёную матрицу мы не носим"),
        QStringLiteral("Пиксель к пикселю, кромка к кромке"),
        QStringLiteral("Считаю лучше, чем ты в два ночи"),
        QStringLiteral("Батарею зря не жгу"),
        QStringLiteral("Материал-иконки сюда не пускают"),
        QStringLiteral("Твоё дело под замком"),
        QStringLiteral("Тише, идёт загрузка систем"),
        QStringLiteral("Собрано с обсидианом и упрямством"),
        QStringLiteral("Кофе пока не варю"),
        QStringLiteral("Тарволен остаётся тарволенным"),
        QStringLiteral("Меньше хрома, больше дела"),
        QStringLiteral("Клиенты, заказы, деньги в одном месте"),
        QStringLiteral("Напомню про счёт, пока ты не вспомнил"),
        QStringLiteral("Manrope говорит, Inter считает"),
        QStringLiteral("Секреты держим на сервере, не в кармане"),
        QStringLiteral("Свой UI-кит, без коробочных деталей"),
        QStringLiteral("Тут даже фон продуман"),
        QStringLiteral("Индиго значит действие"),
        QStringLiteral("Эмбер значит время"),
        QStringLiteral("Данные твои, и только твои"),
        QStringLiteral("Долго думал над этой строкой"),
        QStringLiteral("Красную таблетку не дам, только заказы"),
        QStringLiteral("Матрица есть, а Нео из тебя не делаю"),
        QStringLiteral("Работаю на твоём ноуте, не в чужом облаке"),
        QStringLiteral("Не слежу за тобой ради рекламы"),
        QStringLiteral("Проджект-менеджер, который не бесит"),
        QStringLiteral("Дедлайн помню, даже когда ты забыл"),
        QStringLiteral("Считаю деньги трезвее тебя в пятницу"),
        QStringLiteral("Скинь голосовое, разберу на заказ"),
        QStringLiteral("Экран заскучал и включил заставку"),
        QStringLiteral("Отдыхаешь? Покручу пока матрицу"),
        QStringLiteral("Тут даже замок дышит"),
        QStringLiteral("Русский софт, который не стыдно показать"),
        QStringLiteral("Один камень, ни единой трещины"),
        QStringLiteral("Тарволен, а не карточный домик"),
        QStringLiteral("Краши чиню, пока ты спишь"),
        QStringLiteral("Три часа ночи, а я всё считаю"),
        QStringLiteral("Пока ты спишь, стерегу твои сроки"),
        QStringLiteral("Про счёт не забуду, даже если ты хочешь"),
        QStringLiteral("Кидай кашу из текста, разложу по полкам"),
        QStringLiteral("Без интернета иду как часы"),
        QStringLiteral("Цифры по линеечке, не пляшут"),
        QStringLiteral("Считаю по-честному, до рубля"),
        QStringLiteral("Инди-софт с замашками Apple"),
        QStringLiteral("Дорогой на вид, свой по духу"),
        QStringLiteral("Пароль знаешь только ты, и хорошо"),
        QStringLiteral("Рекламы казино тут не будет"),
        QStringLiteral("Я не подписка на подписку на подписку"),
        QStringLiteral("Свет горит только там, где нужен"),
        QStringLiteral("Открываюсь быстрее, чем ты вспомнил пароль"),
        QStringLiteral("Тёмная тема не мода, а забота о глазах"),
        QStringLiteral("Инструмент, а не ещё одна вкладка"),
        QStringLiteral("Сделано руками, не по шаблону"),
        QStringLiteral("Твоё дело уместилось в один камень"),
    };
    return list;
}

QString pickNextTagline(const QString &current)
{
    const QStringList &all = taglines();
    QString next;
    do {
        next = all.at(QRandomGenerator::global()->bounded(int(all.size())));
    } while (next == current);
    return next;
}

} // namespace tarvolen
