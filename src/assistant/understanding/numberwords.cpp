#include "numberwords.h"

#include <QHash>
#include <QRegularExpression>

namespace tarvolen {

namespace {

// The number words of a written sum: units, teens, tens and hundreds in the
// forms people type them.
const QHash<QString, int> &numberWords()
{
    static const QHash<QString, int> words{
        {QStringLiteral("ноль"), 0},          {QStringLiteral("один"), 1},        {QStringLiteral("одна"), 1},
        {QStringLiteral("одну"), 1},          {QStringLiteral("два"), 2},         {QStringLiteral("две"), 2},
        {QStringLiteral("три"), 3},           {QStringLiteral("четыре"), 4},      {QStringLiteral("пять"), 5},
        {QStringLiteral("шесть"), 6},         {QStringLiteral("семь"), 7},        {QStringLiteral("восемь"), 8},
        {QStringLiteral("девять"), 9},        {QStringLiteral("десять"), 10},     {QStringLiteral("одиннадцать"), 11},
        {QStringLiteral("двенадцать"), 12},   {QStringLiteral("тринадцать"), 13}, {QStringLiteral("четырнадцать"), 14},
        {QStringLiteral("пятнадцать"), 15},   {QStringLiteral("шестнадцать"), 16}, {QStringLiteral("семнадцать"), 17},
        {QStringLiteral("восемнадцать"), 18}, {QStringLiteral("девятнадцать"), 19}, {QStringLiteral("двадцать"), 20},
        {QStringLiteral("тридцать"), 30},     {QStringLiteral("сорок"), 40},      {QStringLiteral("пятьдесят"), 50},
        {QStringLiteral("шестьдесят"), 60},   {QStringLiteral("семьдесят"), 70},  {QStringLiteral("восемьдесят"), 80},
        {QStringLiteral("девяносто"), 90},    {QStringLiteral("сто"), 100},       {QStringLiteral("двести"), 200},
        {QStringLiteral("триста"), 300},      {QStringLiteral("четыреста"), 400}, {QStringLiteral("пятьсот"), 500},
        {QStringLiteral("шестьсот"), 600},    {QStringLiteral("семьсот"), 700},   {QStringLiteral("восемьсот"), 800},
        {QStringLiteral("девятьсот"), 900}};
    return words;
}

// Scale words: the thousand and the million in their cases and short forms.
double scaleOf(const QString &w)
{
    static const QHash<QString, double> scales{
        {QStringLiteral("тысяча"), 1e3},    {QStringLiteral("тысячи"), 1e3},    {QStringLiteral("тысяч"), 1e3},
        {QStringLiteral("тысячу"), 1e3},    {QStringLiteral("тыс"), 1e3},       {QStringLiteral("тыщ"), 1e3},
        {QStringLiteral("тыщи"), 1e3},      {QStringLiteral("тыщу"), 1e3},      {QStringLiteral("тыща"), 1e3},
        {QStringLiteral("косарь"), 1e3},    {QStringLiteral("косаря"), 1e3},    {QStringLiteral("косарей"), 1e3},
        {QStringLiteral("миллион"), 1e6},   {QStringLiteral("миллиона"), 1e6},  {QStringLiteral("миллионов"), 1e6},
        {QStringLiteral("млн"), 1e6},       {QStringLiteral("лям"), 1e6},       {QStringLiteral("ляма"), 1e6},
        {QStringLiteral("лямов"), 1e6}};
    return scales.value(w, 0);
}

// Sums that are one word of their own.
double slangSum(const QString &w)
{
    static const QHash<QString, double> slang{
        {QStringLiteral("полтинник"), 50000}, {QStringLiteral("полтос"), 50000},   {QStringLiteral("сотка"), 100000},
        {QStringLiteral("сотку"), 100000},    {QStringLiteral("сотня"), 100000},   {QStringLiteral("сотню"), 100000},
        {QStringLiteral("косарь"), 1000},     {QStringLiteral("пятихатка"), 500},  {QStringLiteral("пятихатку"), 500},
        {QStringLiteral("тысяча"), 1000},     {QStringLiteral("тысячу"), 1000},    {QStringLiteral("полторашка"), 1500}};
    return slang.value(w, 0);
}

bool isHalfWord(const QString &w) { return w == QStringLiteral("полтора") || w == QStringLiteral("полторы"); }

QString digitsOf(double value)
{
    if (value == double(qint64(value)))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

} // namespace

QString spellMoneyWords(const QString &text)
{
    static const QRegularExpression wordRe(QStringLiteral("\\p{L}+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression currencyAfter(QStringLiteral("^\\s*(?:₽|руб|р\\.|р(?!\\p{L})|рубл)"),
                                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression moneyBefore(
        QStringLiteral("(?:бюджет\\p{L}*|сумм\\p{L}*|стоимост\\p{L}*|цен\\p{L}*|гонорар\\p{L}*|оплат\\p{L}*|предоплат\\p{L}*|аванс\\p{L}*|"
                       "за|получил\\p{L}*|пришл\\p{L}*|потратил\\p{L}*|заплатил\\p{L}*|перев[её]л\\p{L}*|скинул\\p{L}*)\\s*[:—–-]?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression countedAfter(
        QStringLiteral("^\\s*(?:дн|день|недел|месяц|час|минут|год|лет|раз(?!\\p{L})|человек|гост|штук|шт(?!\\p{L})|страниц|слайд|фото|видео|ролик)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    struct Word
    {
        qsizetype start, end;
        QString lower;
    };
    QList<Word> words;
    for (auto it = wordRe.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.capturedStart(0), m.capturedEnd(0), m.captured(0).toLower().replace(u'ё', u'е')});
    }
    QString out;
    qsizetype copied = 0;
    for (int i = 0; i < words.size();) {
        // A run of number words, scales and halves, blanks only between them.
        int j = i;
        double total = 0, current = 0;
        bool scaled = false, any = false, half = false;
        double slang = 0;
        while (j < words.size()) {
            if (j > i) {
                const QString gap = text.mid(words.at(j - 1).end, words.at(j).start - words.at(j - 1).end);
                if (!gap.trimmed().isEmpty())
                    break;
            }
            const QString &w = words.at(j).lower;
            if (numberWords().contains(w)) {
                current += numberWords().value(w);
                any = true;
            } else if (isHalfWord(w) && j + 1 < words.size() && scaleOf(words.at(j + 1).lower) > 0) {
                half = true;
                any = true;
            } else if (const double s = scaleOf(w); s > 0 && (any || j == i)) {
                if (j == i && !slangSum(w))
                    break; // «тысяч» alone is no sum
                if (j == i) {
                    slang = slangSum(w);
                    ++j;
                    break;
                }
                total += (half ? 1.5 : (current > 0 ? current : 1)) * s;
                current = 0;
                half = false;
                scaled = true;
            } else if (j == i && slangSum(w) > 0) {
                slang = slangSum(w);
                ++j;
                break;
            } else {
                break;
            }
            ++j;
        }
        if (j == i) {
            ++i;
            continue;
        }
        const double value = slang > 0 ? slang : total + current;
        const qsizetype start = words.at(i).start;
        const qsizetype end = words.at(j - 1).end;
        // «за две недели» counts days, not roubles.
        const bool counted = countedAfter.match(text.mid(end)).hasMatch();
        const bool money = slang > 0 || scaled || currencyAfter.match(text.mid(end)).hasMatch()
                           || (!counted && moneyBefore.match(text.left(start)).hasMatch());
        if (money && value > 0) {
            // Said with a scale it is money: marked so, as a figure with its currency.
            const bool marked = (slang > 0 || scaled) && !currencyAfter.match(text.mid(end)).hasMatch();
            out += text.mid(copied, start - copied) + digitsOf(value) + (marked ? QStringLiteral(" ₽") : QString());
            copied = end;
        }
        i = j;
    }
    out += text.mid(copied);
    return out;
}

} // namespace tarvolen
