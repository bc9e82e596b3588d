#include "icons.h"

#include "lucide_codepoints.h" // generated from the pinned lucide-static package

#include <QHash>

namespace tarvolen {

char32_t lucideCodePoint(QStringView name)
{
    static const QHash<QString, char32_t> map = [] {
        QHash<QString, char32_t> m;
        m.reserve(int(std::size(kLucideCodePoints)));
        for (const auto &e : kLucideCodePoints)
            m.insert(QString::fromLatin1(e.name), e.code);
        return m;
    }();
    return map.value(name.toString(), 0);
}

QString Icons::glyph(const QString &name) const
{
    const char32_t c = lucideCodePoint(name);
    if (c == 0)
        return {};
    return QString::fromUcs4(&c, 1);
}

} // namespace tarvolen
