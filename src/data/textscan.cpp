#include "textscan.h"

#include <QChar>
#include <QtAlgorithms>
#include <QStringConverter>
#include <QStringDecoder>
#include <array>
#include <bitset>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tarvolen::textscan {

namespace {

// The regular expressions ran without Unicode properties: \d and \w are ASCII,
// \s is ASCII white space (the patterns add the Unicode blanks themselves).
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isWord(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }

// The first index from i on whose character is at or above `limit` (a
// power of two), or n: plain ASCII is stepped over eight characters at once.
inline qsizetype skipBelow(const char16_t *d, qsizetype i, qsizetype n, char16_t limit)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i high = _mm_set1_epi16(short(~(limit - 1)));
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int low = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero));
        if (low != 0xFFFF) {
            i += qsizetype(qCountTrailingZeroBits(quint32(~low & 0xFFFF)) / 2);
            return i;
        }
        i += 8;
    }
#endif
    while (i < n && d[i] < limit)
        ++i;
    return i;
}

// The first index from i on whose character is not ASCII or is `letter` in
// either case, or n.
inline qsizetype skipAsciiBut(const char16_t *d, qsizetype i, qsizetype n, char16_t letter)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i lower = _mm_set1_epi16(0x20);
    const __m128i wanted = _mm_set1_epi16(short(letter));
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(v, lower), wanted),
                                         _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero), _mm_set1_epi16(-1)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return i + qsizetype(qCountTrailingZeroBits(quint32(mask)) / 2);
        i += 8;
    }
#endif
    while (i < n && d[i] < 0x80 && (d[i] | 0x20) != letter)
        ++i;
    return i;
}

// The first index from i at which three ASCII digits stand in a row, or n.
inline qsizetype nextDigitTriple(const char16_t *d, qsizetype i, qsizetype n)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zeroChar = _mm_set1_epi16(u'0');
    const __m128i nine = _mm_set1_epi16(9);
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i digit = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, zeroChar), nine), zero);
        const quint32 m = quint32(_mm_movemask_epi8(digit));
        // Two bits a character: bit 2k set when characters k, k+1 and k+2 are digits (k up to 5).
        const quint32 triple = m & (m >> 2) & (m >> 4) & 0x0FFF;
        if (triple)
            return i + qsizetype(qCountTrailingZeroBits(triple) / 2);
        i += 6;
    }
#endif
    for (; i + 2 < n; ++i) {
        if (isDigit(d[i]) && isDigit(d[i + 1]) && isDigit(d[i + 2]))
            return i;
    }
    return n;
}

// Case-insensitive comparison as the regular expressions do it: equal simple
// case folds (so "ᲃ" is an "с" and "ſ" an "s").
inline char16_t fold(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0x430 && c <= 0x45F)
        return c;
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

// Literals (written in folded form) looked up by the first character.
class LiteralSet
{
public:
    LiteralSet(std::initializer_list<std::u16string_view> literals)
    {
        for (std::u16string_view l : literals) {
            m_buckets[bucket(l.front())].push_back(l);
            m_pairs[bucket(l.front())].set(bucket(l[1]));
            if (l.front() < 0x80) {
                // One ASCII first letter can be looked for eight characters at once.
                m_asciiLetter = !m_anyAscii && l.front() >= u'a' && l.front() <= u'z' ? l.front() : 0;
                m_anyAscii = true;
                m_ascii[l.front()] = true;
                if (l.front() >= u'a' && l.front() <= u'z')
                    m_ascii[l.front() - 32] = true;
            }
        }
    }

    // Whether one of the literals starts at i.
    bool at(QStringView s, qsizetype i) const
    {
        const char16_t f = fold(s[i].unicode());
        const size_t b = bucket(f);
        if (m_buckets[b].empty() || i + 1 >= s.size())
            return false;
        // Every literal has two characters at least; most places fail on the pair.
        const char16_t g = fold(s[i + 1].unicode());
        if (!m_pairs[b].test(bucket(g)))
            return false;
        for (std::u16string_view l : m_buckets[b]) {
            if (l[0] != f || l[1] != g || i + qsizetype(l.size()) > s.size())
                continue;
            qsizetype k = 2;
            while (k < qsizetype(l.size()) && fold(s[i + k].unicode()) == l[size_t(k)])
                ++k;
            if (k == qsizetype(l.size()))
                return true;
        }
        return false;
    }

    // Whether one of the literals (none starting with an ASCII character)
    // starts right after an ASCII word character: "\b" before a letter that
    // is not an ASCII word character.
    bool afterWordChar(QStringView s) const
    {
        const char16_t *d = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 1; i < n; ++i) {
            if (d[i] < 0x80) {
                i = skipBelow(d, i, n, 0x80) - 1;
                continue;
            }
            if (isWord(d[i - 1]) && at(s, i))
                return true;
        }
        return false;
    }

    bool anywhere(QStringView s) const
    {
        const char16_t *d = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Of ASCII only the first letters of ASCII literals matter (an
            // "ſ" or a Kelvin sign folds to ASCII but is above it).
            if (d[i] < 0x80 && !m_ascii[d[i]]) {
                if (m_asciiLetter)
                    i = skipAsciiBut(d, i, n, m_asciiLetter) - 1;
                continue;
            }
            if (at(s, i))
                return true;
        }
        return false;
    }

private:
    // ASCII and the basic Cyrillic letters each have a bucket of their own.
    static size_t bucket(char16_t f)
    {
        if (f < 0x80)
            return f;
        if (f >= 0x430 && f < 0x4B0)
            return 0x80 + (f - 0x430);
        return 0xFF;
    }
    std::array<std::vector<std::u16string_view>, 256> m_buckets;
    std::array<std::bitset<256>, 256> m_pairs;
    std::array<bool, 128> m_ascii{};
    bool m_anyAscii = false;
    char16_t m_asciiLetter = 0;
};

inline bool foldedAt(QStringView s, qsizetype i, char16_t c) { return i < s.size() && fold(s[i].unicode()) == c; }

// A money suffix after a run of digits and blanks: "₽", "руб", "р.", "тыс" or
// "к" before an ASCII word character.
bool moneySuffixAt(QStringView s, qsizetype j)
{
    if (j >= s.size())
        return false;
    const char16_t c = s[j].unicode();
    if (c == u'₽')
        return true;
    switch (fold(c)) {
    case u'р':
        return (foldedAt(s, j + 1, u'у') && foldedAt(s, j + 2, u'б')) || (j + 1 < s.size() && s[j + 1] == u'.');
    case u'т':
        return foldedAt(s, j + 1, u'ы') && foldedAt(s, j + 2, u'с');
    case u'к':
        return j + 1 < s.size() && isWord(s[j + 1].unicode());
    default:
        return false;
    }
}

inline bool isPhoneLead(char16_t c) { return isJsSpace(c) || c == u')' || c == u'-'; }
inline bool isPhoneGap(char16_t c) { return isJsSpace(c) || c == u'-'; }

} // namespace


bool hasMoney(QStringView s)
{
    // Found from its suffix backwards: a letter that can start a suffix is
    // rare outside Cyrillic text, and the run of digits and blanks before one
    // suffix is never the run before another.
    const char16_t *d = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype j = 0; j < n; ++j) {
        const char16_t c = d[j];
        if (c < 0x41A) {
            if (c < 0x400)
                j = skipBelow(d, j, n, 0x400) - 1;
            continue;
        }
        if (c == u'₽')
            return true;
        const char16_t f = fold(c);
        if (f != u'р' && f != u'т' && f != u'к')
            continue;
        // "\bруб": the "р" right after an ASCII word character.
        if (f == u'р' && j > 0 && isWord(d[j - 1]) && foldedAt(s, j + 1, u'у') && foldedAt(s, j + 2, u'б'))
            return true;
        if (j < 3 || !moneySuffixAt(s, j))
            continue;
        for (qsizetype k = j - 1; k >= 0 && (isDigit(d[k]) || isJsSpace(d[k])); --k) {
            if (k <= j - 3 && isDigit(d[k]))
                return true;
        }
    }
    return false;
}

bool hasPhone(QStringView s)
{
    // The optional "+7"/"8" and the leading blanks never decide whether it
    // matches; what remains starts with three digits and goes on as a chain
    // of digits and separators, followed here by the set of places reached
    // in it (bit k: k items matched).
    //   0-2 digit, 3 [\s)-]*, 4-6 digit, 7 [\s-]*, 8-9 digit, 10 [\s-]*, 11-12 digit, 13 done
    constexpr quint32 kDigitItems = 0b1101101110111;
    constexpr quint32 kDone = 1u << 13;
    auto closure = [](quint32 m) {
        if (m & (1u << 3))
            m |= 1u << 4;
        if (m & (1u << 7))
            m |= 1u << 8;
        if (m & (1u << 10))
            m |= 1u << 11;
        return m;
    };
    const char16_t *d = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (;;) {
        i = nextDigitTriple(d, i, n);
        if (i >= n)
            return false;
        quint32 cur = 0;
        for (; i < n; ++i) {
            const char16_t c = d[i];
            cur |= 1u;
            quint32 next = 0;
            if (isDigit(c))
                next |= (cur & kDigitItems) << 1;
            if (isPhoneLead(c))
                next |= cur & (1u << 3);
            if (isPhoneGap(c))
                next |= cur & ((1u << 7) | (1u << 10));
            next = closure(next);
            if (next & kDone)
                return true;
            cur = next;
            if (cur == 0) {
                ++i;
                break;
            }
        }
    }
    return false;
}

bool hasEmail(QStringView s)
{
    const qsizetype n = s.size();
    for (qsizetype at = s.indexOf(u'@', 1); at >= 0; at = s.indexOf(u'@', at + 1)) {
        const char16_t before = s[at - 1].unicode();
        if (!isWord(before) && before != u'.' && before != u'-')
            continue;
        qsizetype m = at + 1;
        while (m < n && (isWord(s[m].unicode()) || s[m] == u'-'))
            ++m;
        if (m > at + 1 && m + 2 < n && s[m] == u'.' && isWord(s[m + 1].unicode()) && isWord(s[m + 2].unicode()))
            return true;
    }
    return false;
}

bool hasDate(QStringView s)
{
    static const LiteralSet months = {u"янв", u"фев", u"мар", u"апр", u"май", u"мая", u"июн",
                                      u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
    for (const char16_t sep : {u'.', u'/'}) {
        for (qsizetype i = s.indexOf(QChar(sep), 1); i >= 0 && i + 1 < s.size(); i = s.indexOf(QChar(sep), i + 1)) {
            if (isDigit(s[i - 1].unicode()) && isDigit(s[i + 1].unicode()))
                return true;
        }
    }
    return months.afterWordChar(s);
}

bool hasAddress(QStringView s)
{
    static const LiteralSet words = {u"г.", u"город", u"ул.", u"улица", u"просп", u"пр-кт", u"д.",
                                     u"дом", u"кв.", u"адрес", u"локац", u"студия", u"студии"};
    return words.afterWordChar(s);
}

bool hasOrderWords(QStringView s)
{
    static const LiteralSet words = {u"заказ", u"съёмк", u"съемк", u"клип", u"монтаж", u"фото", u"видео", u"договор",
                                     u"услуг", u"оплат", u"бриф", u"reels", u"рилс", u"свадб", u"свадеб", u"репортаж",
                                     u"аванс", u"смет", u"источник", u"бюджет", u"клиент", u"контакт", u"проект"};
    return words.anywhere(s);
}

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return dec.decode(bytes);
}

QString decodeWindows1251(const QByteArray &bytes)
{
    // The upper half of the code page; 0x98 is unassigned and kept as U+0098.
    static constexpr char16_t kHigh[128] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
        0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
        0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
        0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
        0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    };
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = b < 0x80 ? char16_t(b) : kHigh[b - 0x80];
    }
    return out;
}

namespace {

// UTF-8 whose only fault is a character cut off at the end, as a file cut
// short leaves it: still UTF-8, not another code page.
bool isCutUtf8(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    qsizetype lead = n - 1;
    while (lead >= 0 && lead > n - 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return false;
    const uchar b = uchar(bytes[lead]);
    const qsizetype length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || n - lead >= length)
        return false;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString head = dec.decode(QByteArrayView(bytes).first(lead));
    return !dec.hasError();
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*bom, QStringDecoder::Flag::Stateless);
        return dec.decode(bytes);
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (!dec.hasError() || isCutUtf8(bytes))
        return text;
    text.clear();
    return decodeWindows1251(bytes);
}

} // namespace tarvolen::textscan
