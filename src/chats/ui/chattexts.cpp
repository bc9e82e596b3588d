#include "chattexts.h"

#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/net/jsonnode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

namespace tarvolen::chattexts {

namespace {
QString chatTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

QString formatChatListTime(const QString &iso, const QDateTime &now) { return formatChatListTime(iso, now.date()); }

QString formatChatListTime(const QString &iso, const QDate &today)
{
    // A fixed-offset reading: the list words thousands of times, and a
    // local-time one asks the C library for the zone at each step.
    const QDateTime t = parseIsoInstant(iso);
    if (!t.isValid())
        return {};
    const QDate day = t.date();
    if (day == today) {
        const QTime time = t.time();
        return chatTwo(time.hour()) + QLatin1Char(':') + chatTwo(time.minute());
    }
    if (day == today.addDays(-1))
        return QStringLiteral("вчера");
    return chatTwo(day.day()) + QLatin1Char('.') + chatTwo(day.month());
}

QString chatKindFallbackText(const QString &type)
{
    if (type == QLatin1String("project"))
        return QStringLiteral("Чат проекта");
    if (type == QLatin1String("team"))
        return QStringLiteral("Общий чат команды");
    return QStringLiteral("Личный чат");
}

QString daySeparatorLabel(const QDate &day, const QDate &today)
{
    if (day == today)
        return QStringLiteral("Сегодня");
    if (day == today.addDays(-1))
        return QStringLiteral("Вчера");
    return chatTwo(day.day()) + QLatin1Char('.') + chatTwo(day.month()) + QLatin1Char('.') + QString::number(day.year());
}

QString unreadBadgeText(int count)
{
    if (count <= 0)
        return {};
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

QString roomEmptyText(const QString &type)
{
    if (type == QLatin1String("team"))
        return QStringLiteral("Общий чат команды. Напишите первое сообщение — его увидят все.");
    if (type == QLatin1String("project"))
        return QStringLiteral("Чат по проекту. Обсуждайте задачу здесь, можно позвать @ассистента.");
    return QStringLiteral("Начните переписку — сообщение уедет собеседнику, как появится сеть.");
}

QVariantList reactionPills(const QString &stored, const QString &myKey)
{
    QVariantList out;
    if (stored.trimmed().isEmpty())
        return out;
    JsonNode node;
    try {
        node = parseJson(stored);
    } catch (const JsonSyntaxError &) {
        return out;
    }
    if (!node.isObject())
        return out;
    for (const auto &[emoji, value] : node.members) {
        QStringList keys;
        for (const JsonNode &k : value.items)
            keys.append(k.kind == JsonNode::String ? k.text : k.toText());
        const int n = int(keys.size());
        out.append(QVariantMap{{QStringLiteral("emoji"), emoji},
                               {QStringLiteral("label"), n == 1 ? emoji : emoji + QLatin1Char(' ') + QString::number(n)},
                               {QStringLiteral("glyph"), emojiGlyph(emoji)},
                               {QStringLiteral("count"), n},
                               {QStringLiteral("mine"), keys.contains(myKey)}});
    }
    return out;
}

QPointF popupPlacement(QPointF pointer, QSizeF window, QSizeF popup)
{
    qreal left = pointer.x();
    qreal top = pointer.y();
    if (left + popup.width() > window.width() - 8)
        left = std::max<qreal>(8, window.width() - popup.width() - 8);
    if (top + popup.height() > window.height() - 8)
        top = std::max<qreal>(8, window.height() - popup.height() - 8);
    return {left, top};
}

QString bubbleText(const QString &content)
{
    if (content.size() <= kBubbleTextLimit)
        return content;
    int n = kBubbleTextLimit;
    if (content.at(n - 1).isHighSurrogate())
        --n;
    return content.left(n) + QStringLiteral("…");
}

QString emojiGlyph(const QString &emoji)
{
    QString out = emoji;
    out.remove(QChar(0xFE0F));
    return out;
}

const QStringList &stickers()
{
    static const QStringList list = {
        QStringLiteral("🗿"), QStringLiteral("🚀"), QStringLiteral("💎"), QStringLiteral("⚡"),
        QStringLiteral("🎬"), QStringLiteral("🎯"), QStringLiteral("🏆"), QStringLiteral("🤝"),
        QStringLiteral("☕"), QStringLiteral("💰"), QStringLiteral("📸"), QStringLiteral("🌙"),
        QStringLiteral("🫡"), QStringLiteral("🥇"), QStringLiteral("🧊"), QStringLiteral("🔨")};
    return list;
}

const QStringList &quickReactions()
{
    static const QStringList list = {QStringLiteral("👍"), QStringLiteral("🔥"), QStringLiteral("❤️"),
                                     QStringLiteral("😂"), QStringLiteral("😮"), QStringLiteral("✅")};
    return list;
}

} // namespace tarvolen::chattexts

namespace tarvolen {

QString ChatTexts::formatChatListTime(const QString &iso) const
{
    return chattexts::formatChatListTime(iso, Clock::instance().now());
}

void ChatTexts::copyText(const QString &text) const
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

} // namespace tarvolen
