#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The chat views' texts and fixed lists, computed here so the views only bind.
namespace chattexts {
// "HH:mm" today, "вчера", else "dd.MM"; empty when the text is not a date.
QString formatChatListTime(const QString &iso, const QDateTime &now);
QString formatChatListTime(const QString &iso, const QDate &today);
// "Чат проекта", "Общий чат команды" or "Личный чат".
QString chatKindFallbackText(const QString &type);
// "Сегодня", "Вчера" or "05.03.2026" for the day of `at`.
QString daySeparatorLabel(const QDate &day, const QDate &today);
// The unread badge: the number below 100, "99+" from 100 on, empty at 0.
QString unreadBadgeText(int count);
// The room's empty-state line by chat type.
QString roomEmptyText(const QString &type);
// Reaction pills of a stored `reactions` text, in its order: {emoji, label,
// mine, count}; nothing for a text that is not a JSON object.
QVariantList reactionPills(const QString &stored, const QString &myKey);
// The top-left of a popup of w × h at the pointer, kept 8 px inside the window.
QPointF popupPlacement(QPointF pointer, QSizeF window, QSizeF popup = QSizeF(268, 112));
// A bubble shows at most this much of a message; copying takes all of it.
inline constexpr int kBubbleTextLimit = 20000;
QString bubbleText(const QString &content);
const QStringList &stickers();
QString emojiGlyph(const QString &emoji);
const QStringList &quickReactions();
} // namespace chattexts

// The same for QML.
class ChatTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList stickers READ stickers CONSTANT)
    Q_PROPERTY(QStringList quickReactions READ quickReactions CONSTANT)
    // Emoji such as ⚡ and ☕ have a plain text form that the text fonts draw
    // in one colour; emoji texts ask for the colour font by name.
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
public:
    using QObject::QObject;
    QStringList stickers() const { return chattexts::stickers(); }
    QStringList quickReactions() const { return chattexts::quickReactions(); }
    QString emojiFamily() const { return QStringLiteral("Noto Color Emoji"); }
    Q_INVOKABLE QString formatChatListTime(const QString &iso) const;
    // The emoji as the colour font draws it: without the variation selector
    // U+FE0F, which that font has no glyph for (the stored key keeps it).
    Q_INVOKABLE QString glyph(const QString &emoji) const { return chattexts::emojiGlyph(emoji); }
    Q_INVOKABLE QString chatKindFallbackText(const QString &type) const { return chattexts::chatKindFallbackText(type); }
    Q_INVOKABLE QString unreadBadgeText(int count) const { return chattexts::unreadBadgeText(count); }
    Q_INVOKABLE QPointF popupPlacement(QPointF pointer, QSizeF window) const { return chattexts::popupPlacement(pointer, window); }
    // Puts the text on the clipboard unchanged.
    Q_INVOKABLE void copyText(const QString &text) const;
};

} // namespace tarvolen
