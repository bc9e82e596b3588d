#include "overflowcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>

namespace tarvolen::test {

namespace {

constexpr qreal kOverflowSlack = 0.5; // sub-pixel layout rounding
constexpr qreal kClipSlack = 1.0;     // antialiased glyph edges
constexpr qreal kOverlapSlack = 1.0;  // hairline borders that touch

bool isFlickable(const QQuickItem *item) { return item->inherits("QQuickFlickable"); }

// Where a clipping ancestor (or the window) leaves `rect` of `item`: entirely
// out of sight, or cut at an edge, on an axis no Flickable in between scrolls.
struct ClipState
{
    bool hidden = false;
    bool cut = false;
    const QQuickItem *by = nullptr;
    QRectF rect, bounds;
};

ClipState clipState(const QQuickItem *item, const QRectF &rect)
{
    ClipState s;
    bool scrollX = false, scrollY = false;
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
        if (isFlickable(a)) {
            scrollX = scrollX || a->property("contentWidth").toReal() > a->width() + kOverflowSlack;
            scrollY = scrollY || a->property("contentHeight").toReal() > a->height() + kOverflowSlack;
        }
        // The window's own content item has no parent and clips to the window.
        if (!a->clip() && a->parentItem())
            continue;
        const QRectF r = item->mapRectToItem(a, rect);
        const QRectF b(0, 0, a->width(), a->height());
        // Out of sight entirely in a clipper too small to hold it is a
        // collapsed part, hidden on purpose; out of sight in one that could
        // hold it is a part nobody can reach (below the fold, no scroll).
        const bool outX = r.right() <= b.left() || r.left() >= b.right();
        const bool outY = r.bottom() <= b.top() || r.top() >= b.bottom();
        if ((!scrollX && outX && b.width() < r.width()) || (!scrollY && outY && b.height() < r.height())) {
            s.hidden = true;
            return s;
        }
        const bool cutX = !scrollX && (r.left() < b.left() - kClipSlack || r.right() > b.right() + kClipSlack);
        const bool cutY = !scrollY && (r.top() < b.top() - kClipSlack || r.bottom() > b.bottom() + kClipSlack);
        if ((cutX || cutY) && !s.cut) {
            s.cut = true;
            s.by = a;
            s.rect = r;
            s.bounds = b;
        }
    }
    return s;
}

// The box a Text's glyphs take inside the item, by its alignment.
QRectF textContentRect(const QQuickItem *t)
{
    const qreal cw = t->property("contentWidth").toReal();
    const qreal ch = t->property("contentHeight").toReal();
    const int h = t->property("effectiveHorizontalAlignment").toInt();
    const int v = t->property("verticalAlignment").toInt();
    qreal x = 0, y = 0;
    if (h & Qt::AlignRight)
        x = t->width() - cw;
    else if (h & Qt::AlignHCenter)
        x = (t->width() - cw) / 2;
    if (v & Qt::AlignBottom)
        y = t->height() - ch;
    else if (v & Qt::AlignVCenter)
        y = (t->height() - ch) / 2;
    return QRectF(x, y, cw, ch);
}

QString shortText(const QString &s)
{
    QString t = s.simplified();
    return t.size() > 48 ? t.left(47) + QChar(0x2026) : t;
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
}

QString segment(const QQuickItem *item)
{
    const QString own = item->objectName().isEmpty() ? qmlTypeName(item) : item->objectName();
    const QQuickItem *parent = item->parentItem();
    if (!parent)
        return own;
    int index = 0, same = 0;
    for (const QQuickItem *sibling : parent->childItems()) {
        const QString name = sibling->objectName().isEmpty() ? qmlTypeName(sibling) : sibling->objectName();
        if (name != own)
            continue;
        if (sibling == item)
            index = same;
        ++same;
    }
    return same > 1 ? own + QStringLiteral("[%1]").arg(index) : own;
}

bool shown(const QQuickItem *item) { return item->isVisible() && item->opacity() > 0.01; }

// A card, tile or chip: a Rectangle that paints a fill or an edge.
bool isSurface(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle") || !shown(item))
        return false;
    const QColor fill = item->property("color").value<QColor>();
    QObject *border = item->property("border").value<QObject *>();
    const bool edge = border && border->property("width").toReal() > 0
                      && border->property("color").value<QColor>().alpha() > 0;
    return fill.alpha() > 0 || edge;
}

// A card: a painted Rectangle, or an item whose first painted child fills it
// (the kit's cards draw their face as a background child).
bool isCard(const QQuickItem *item, const QQuickItem *not_)
{
    if (isSurface(item))
        return true;
    for (const QQuickItem *c : item->childItems()) {
        if (c == not_ || !isSurface(c))
            continue;
        return qAbs(c->x()) < 1 && qAbs(c->y()) < 1 && qAbs(c->width() - item->width()) < 1
               && qAbs(c->height() - item->height()) < 1;
    }
    return false;
}

// Where each visible text inside `item` is drawn, in `in`'s coordinates.
void textInk(const QQuickItem *item, const QQuickItem *in, QList<QRectF> &out, const QRectF &clip = {})
{
    if (!shown(item))
        return;
    QRectF within = clip;
    if (item->clip()) {
        const QRectF own = item->mapRectToItem(in, item->boundingRect());
        within = within.isNull() ? own : within & own;
    }
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
        QRectF r = item->mapRectToItem(in, textContentRect(item));
        if (!within.isNull())
            r &= within;
        if (!r.isEmpty())
            out << r;
    }
    for (const QQuickItem *c : item->childItems())
        textInk(c, in, out, within);
}

} // namespace

QString qmlTypeName(const QQuickItem *item)
{
    QString n = QString::fromLatin1(item->metaObject()->className());
    for (const QLatin1String mark : {QLatin1String("_QMLTYPE_"), QLatin1String("_QML_")}) {
        const qsizetype at = n.indexOf(mark);
        if (at > 0)
            n.truncate(at);
    }
    n = n.section(QStringLiteral("::"), -1);
    if (n.startsWith(QLatin1String("QQuick")) && n.size() > 6)
        n = n.mid(6);
    return n;
}

QString declaringFile(const QQuickItem *item)
{
    const QQmlContext *ctx = qmlContext(item);
    return ctx ? ctx->baseUrl().toString() : QString();
}

QList<OverflowFinding> OverflowWalker::walk(QQuickItem *root, const QString &rootLabel)
{
    m_out.clear();
    if (root)
        visit(root, rootLabel);
    return m_out;
}

void OverflowWalker::visit(QQuickItem *item, const QString &path)
{
    if (m_skipped.contains(item) || !shown(item))
        return;
    checkText(item, path);
    checkOverlap(item, path);
    const bool viewRoot = m_viewRoots.contains(item);
    for (QQuickItem *child : item->childItems()) {
        const QString childPath = m_viewRoots.contains(child)
                                      ? m_viewRoots.value(child)
                                      : path + (viewRoot || path.indexOf(QLatin1Char(':')) < 0 ? QStringLiteral(":") : QStringLiteral("/"))
                                            + segment(child);
        visit(child, childPath);
    }
}

void OverflowWalker::checkFont(QQuickItem *item, const QString &path, const QString &text)
{
    const QFont font = item->property("font").value<QFont>();
    const QString family = QFontInfo(font).family();
    // A family nobody installed, or Qt's default one ("Sans Serif", an alias):
    // a Text that lost the family its style gave it. The generic monospace of
    // a log is asked for by name.
    static const QStringList generic = {QStringLiteral("monospace")};
    if (!generic.contains(font.family(), Qt::CaseInsensitive) && !QFontDatabase::hasFamily(font.family())) {
        m_out.append({QStringLiteral("font-fallback"), path,
                      QStringLiteral("\"%1\" asks for %2 and gets %3").arg(shortText(text), font.family(), family),
                      {declaringFile(item)}});
        return;
    }
    // Letters, digits, punctuation and spaces come from the asked family or
    // the line mixes two faces; emoji and other pictographs are left to the
    // system's symbol fonts.
    // The first face's own glyphs: QFontMetricsF counts the fallbacks in.
    const QRawFont face = QRawFont::fromFont(font);
    QString missing;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Symbol_Other || cat == QChar::Other_Control || cat == QChar::Other_Format
            || cat == QChar::Other_PrivateUse || c == U'\n' || c == U'\t')
            continue;
        if (!face.supportsCharacter(c) && !missing.contains(QString::fromUcs4(&c, 1)))
            missing += QString::fromUcs4(&c, 1);
    }
    if (missing.isEmpty())
        return;
    QStringList codes;
    for (const char32_t c : missing.toUcs4())
        codes << QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    m_out.append({QStringLiteral("font-fallback"), path,
                  QStringLiteral("\"%1\": %2 has no %3").arg(shortText(text), family, codes.join(QLatin1Char(' '))),
                  {declaringFile(item)}});
}

void OverflowWalker::checkText(QQuickItem *item, const QString &path)
{
    if (!item->inherits("QQuickText"))
        return;
    const QString text = item->property("text").toString();
    if (text.trimmed().isEmpty())
        return;
    const QRectF content = textContentRect(item);
    const ClipState clip = clipState(item, content);
    if (clip.hidden)
        return;
    checkFont(item, path, text);

    constexpr int kStubChars = 12; // fewer kept than this is no text at all
    constexpr int kElideNone = 3;  // Text.ElideNone
    constexpr int kNoWrap = 0;     // Text.NoWrap
    constexpr int kFixedSize = 0;  // Text.FixedSize
    const bool elides = item->property("elide").toInt() != kElideNone;
    const bool wraps = item->property("wrapMode").toInt() != kNoWrap;
    const bool truncated = item->property("truncated").toBool();
    // A Text that shrinks its font to fit is measured as drawn.
    const qreal natural = item->property("fontSizeMode").toInt() != kFixedSize ? item->property("contentWidth").toReal()
                                                                                : item->implicitWidth();
    if (!elides && !wraps && !truncated && natural > item->width() + kOverflowSlack) {
        m_out.append({QStringLiteral("text-overflow"), path,
                      QStringLiteral("\"%1\" needs %2 px, has %3").arg(shortText(text)).arg(natural, 0, 'f', 1).arg(item->width(), 0, 'f', 1),
                      {declaringFile(item)}});
    }
    // Elided to a stub: a line of text that keeps fewer than a few words of
    // itself («Новый …», «Напишите,…», «обещал…»), which says nothing. Where
    // a name in a long list may be cut so, its view's allow-list says so.
    if (elides && truncated && item->property("lineCount").toInt() <= 1 && item->implicitWidth() > 0) {
        const int kept = int(text.size() * std::min(1.0, item->width() / item->implicitWidth()));
        if (kept < kStubChars && text.size() > kept + 2)
            m_out.append({QStringLiteral("text-stub"), path,
                          QStringLiteral("\"%1\" keeps about %2 of %3 characters").arg(shortText(text)).arg(kept).arg(text.size()),
                          {declaringFile(item)}});
    }
    // A word broken across two lines («продик / туйте»): a text that may wrap
    // anywhere, given less room than its longest word.
    constexpr int kWrapAnywhere = 3, kWrap = 4; // Text.WrapAnywhere, Text.Wrap
    const int wrapMode = item->property("wrapMode").toInt();
    if ((wrapMode == kWrap || wrapMode == kWrapAnywhere) && item->property("lineCount").toInt() > 1
        && (item->property("textFormat").toInt() == Qt::PlainText || !text.contains(QLatin1Char('<')))) {
        const QFontMetricsF fm(item->property("font").value<QFont>());
        QString longest;
        qreal widest = 0;
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        for (const QString &word : text.split(spaces, Qt::SkipEmptyParts)) {
            const qreal w = fm.horizontalAdvance(word);
            if (w > widest) {
                widest = w;
                longest = word;
            }
        }
        if (widest > item->width() + kClipSlack)
            m_out.append({QStringLiteral("text-broken"), path,
                          QStringLiteral("«%1» needs %2 px, the line has %3").arg(shortText(longest)).arg(widest, 0, 'f', 1).arg(item->width(), 0, 'f', 1),
                          {declaringFile(item)}});
    }
    // The card it sits on: the nearest painted Rectangle at least a line high.
    bool scrollX = false, scrollY = false;
    const QQuickItem *below = item;
    for (const QQuickItem *a = item->parentItem(); a && a->parentItem(); below = a, a = a->parentItem()) {
        if (isFlickable(a)) {
            scrollX = scrollX || a->property("contentWidth").toReal() > a->width() + kOverflowSlack;
            scrollY = scrollY || a->property("contentHeight").toReal() > a->height() + kOverflowSlack;
        }
        if (a->clip())
            break; // what a clipper holds is judged by the clip
        if (!isCard(a, below) || a->height() < content.height() || a->width() < 4)
            continue;
        const QRectF r = item->mapRectToItem(a, content);
        const bool pastX = !scrollX && (r.left() < -kClipSlack || r.right() > a->width() + kClipSlack);
        const bool pastY = !scrollY && (r.top() < -kClipSlack || r.bottom() > a->height() + kClipSlack);
        if (pastX || pastY)
            m_out.append({QStringLiteral("text-outside"), path,
                          QStringLiteral("\"%1\" at %2 runs past %3 (%4)")
                              .arg(shortText(text), rectText(r), segment(a), rectText(a->boundingRect())),
                          {declaringFile(item), declaringFile(a)}});
        break;
    }
    if (clip.cut) {
        m_out.append({QStringLiteral("text-clip"), path,
                      QStringLiteral("\"%1\" at %2 is cut by %3 (%4)")
                          .arg(shortText(text), rectText(clip.rect), segment(clip.by), rectText(clip.bounds)),
                      {declaringFile(item), declaringFile(clip.by)}});
    }
}

void OverflowWalker::checkOverlap(QQuickItem *item, const QString &path)
{
    const bool positioner = item->inherits("QQuickBasePositioner");
    // A positioner given less room than its content: its texts run past the box
    // (a figure of digit cells wider than its tile). Flows wrap; Layouts shrink.
    if (positioner && !item->inherits("QQuickFlow")) {
        const bool wide = item->implicitWidth() > item->width() + kOverflowSlack;
        const bool tall = item->implicitHeight() > item->height() + kOverflowSlack;
        QList<QRectF> ink;
        textInk(item, item, ink);
        bool inkPast = false;
        for (const QRectF &r : std::as_const(ink))
            inkPast = inkPast || r.right() > item->width() + kOverflowSlack || r.bottom() > item->height() + kOverflowSlack;
        if ((wide || tall) && inkPast && !clipState(item, item->boundingRect()).hidden)
            m_out.append({QStringLiteral("text-overflow"), path,
                          QStringLiteral("%1 holds %2 × %3 px, has %4 × %5")
                              .arg(qmlTypeName(item))
                              .arg(item->implicitWidth(), 0, 'f', 1)
                              .arg(item->implicitHeight(), 0, 'f', 1)
                              .arg(item->width(), 0, 'f', 1)
                              .arg(item->height(), 0, 'f', 1),
                          {declaringFile(item)}});
    }
    const bool layout = item->inherits("QQuickLayout") && !item->inherits("QQuickStackLayout");
    checkSqueezed(item, path, layout);
    if (!positioner && !layout)
        return;
    // A child the layout squeezed to nothing still draws what it holds, over
    // its neighbours: it takes part by its text, not by its box.
    QList<QQuickItem *> kids;
    for (QQuickItem *c : item->childItems()) {
        if (!shown(c))
            continue;
        const bool sized = c->width() > kOverlapSlack && c->height() > kOverlapSlack;
        if (sized && clipState(c, c->boundingRect()).hidden)
            continue;
        kids << c;
    }
    const auto sized = [](const QQuickItem *c) { return c->width() > kOverlapSlack && c->height() > kOverlapSlack; };
    const QString sep = path.indexOf(QLatin1Char(':')) < 0 || m_viewRoots.contains(item) ? QStringLiteral(":") : QStringLiteral("/");
    for (int i = 0; i < kids.size(); ++i) {
        for (int j = i + 1; j < kids.size(); ++j) {
            const QRectF a(kids[i]->position(), kids[i]->size());
            const QRectF b(kids[j]->position(), kids[j]->size());
            const QRectF both = a & b;
            if (!sized(kids[i]) || !sized(kids[j]) || both.width() <= kOverlapSlack || both.height() <= kOverlapSlack) {
                // Boxes apart, but the text of one drawn over the other.
                for (int k = 0; k < 2; ++k) {
                    QQuickItem *from = k ? kids[j] : kids[i];
                    QQuickItem *onto = k ? kids[i] : kids[j];
                    if (!sized(onto))
                        continue;
                    QList<QRectF> inks;
                    textInk(from, item, inks);
                    QRectF ink;
                    for (const QRectF &r : std::as_const(inks)) {
                        const QRectF on = r & QRectF(onto->position(), onto->size());
                        if (on.width() > kOverlapSlack && on.height() > kOverlapSlack && on.width() * on.height() > ink.width() * ink.height())
                            ink = on;
                    }
                    if (ink.isEmpty())
                        continue;
                    m_out.append({QStringLiteral("overlap"), path + sep + segment(from) + QStringLiteral(">") + segment(onto),
                                  QStringLiteral("text of the first runs %1 × %2 px into the second (%3)")
                                      .arg(ink.width(), 0, 'f', 1)
                                      .arg(ink.height(), 0, 'f', 1)
                                      .arg(rectText(QRectF(onto->position(), onto->size()))),
                                  {declaringFile(item), declaringFile(from), declaringFile(onto)}});
                }
                continue;
            }
            m_out.append({QStringLiteral("overlap"), path + sep + segment(kids[i]) + QStringLiteral("&") + segment(kids[j]),
                          QStringLiteral("%1 and %2 share %3 × %4 px")
                              .arg(rectText(a), rectText(b))
                              .arg(both.width(), 0, 'f', 1)
                              .arg(both.height(), 0, 'f', 1),
                          {declaringFile(item), declaringFile(kids[i]), declaringFile(kids[j])}});
        }
    }
}

void OverflowWalker::checkSqueezed(QQuickItem *item, const QString &path, bool layout)
{
    // A layout, or a block a layout placed, given less height than its content
    // needs: what it holds is cut by its clip or drawn past its bottom. A list
    // that scrolls holds any height; a positioner is judged above.
    const QQuickItem *parent = item->parentItem();
    const bool placed = parent && parent->inherits("QQuickLayout") && !parent->inherits("QQuickStackLayout");
    if ((!layout && !placed) || isFlickable(item) || item->inherits("QQuickText") || item->inherits("QQuickBasePositioner")
        || item->childItems().isEmpty())
        return;
    const qreal need = item->implicitHeight();
    if (need <= item->height() + kOverlapSlack || item->height() <= kOverlapSlack)
        return;
    if (clipState(item, item->boundingRect()).hidden)
        return;
    bool cut = false;
    if (item->clip()) {
        cut = true;
    } else {
        QList<QRectF> ink;
        for (const QQuickItem *c : item->childItems())
            if (!isFlickable(c))
                textInk(c, item, ink);
        for (const QRectF &r : std::as_const(ink))
            cut = cut || r.bottom() > item->height() + kClipSlack;
    }
    if (!cut)
        return;
    m_out.append({QStringLiteral("squeezed"), path,
                  QStringLiteral("%1 needs %2 px high, has %3").arg(qmlTypeName(item)).arg(need, 0, 'f', 1).arg(item->height(), 0, 'f', 1),
                  {declaringFile(item)}});
}

namespace {

bool pressable(const QQuickItem *item)
{
    const QMetaObject *mo = item->metaObject();
    return mo->indexOfSignal("tapped()") >= 0 || mo->indexOfSignal("clicked()") >= 0;
}

QString buttonText(const QQuickItem *item)
{
    for (const char *p : {"label", "text", "title"}) {
        const QString t = item->property(p).toString();
        if (!t.trimmed().isEmpty())
            return t;
    }
    return item->objectName();
}

void collectButtons(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!shown(item) || item->inherits("QQuickItemView"))
        return; // a list's rows scroll by design
    if (pressable(item) && item->width() > kOverlapSlack && item->height() > kOverlapSlack) {
        out << item;
        return;
    }
    for (QQuickItem *c : item->childItems())
        collectButtons(c, out);
}

} // namespace

QList<OverflowFinding> dialogActionsOutOfSight(QQuickItem *popupItem, const QString &label)
{
    QList<OverflowFinding> out;
    if (!popupItem || !popupItem->window())
        return out;
    const QQuickWindow *w = popupItem->window();
    QList<QQuickItem *> buttons;
    for (QQuickItem *c : popupItem->childItems())
        collectButtons(c, buttons);
    for (QQuickItem *b : std::as_const(buttons)) {
        if (clipState(b, b->boundingRect()).hidden)
            continue; // a collapsed part
        // The part of the dialog a person sees: the dialog, the window, and
        // every clipper or scrolling body between it and the button.
        QRectF seen = popupItem->mapRectToScene(popupItem->boundingRect()) & QRectF(0, 0, w->width(), w->height());
        for (const QQuickItem *a = b->parentItem(); a && a != popupItem; a = a->parentItem())
            if (a->clip() || isFlickable(a))
                seen &= a->mapRectToScene(a->boundingRect());
        const QRectF r = b->mapRectToScene(b->boundingRect());
        if (seen.adjusted(-kClipSlack, -kClipSlack, kClipSlack, kClipSlack).contains(r))
            continue;
        out.append({QStringLiteral("dialog-fold"), label + QLatin1Char(':') + segment(b),
                    QStringLiteral("«%1» at %2 lies outside the dialog's visible %3").arg(shortText(buttonText(b)), rectText(r), rectText(seen)),
                    {declaringFile(b)}});
    }
    return out;
}

namespace {

// Where `item` is seen in the scene: its box cut by every clipper above it.
QRectF seenRect(const QQuickItem *item, const QRectF &rect)
{
    QRectF r = item->mapRectToScene(rect);
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            r &= a->mapRectToScene(a->boundingRect());
    return r;
}

void collectUnder(QQuickItem *item, const QQuickItem *pinned, const QRectF &over, qreal windowWidth, const QString &path,
                  QList<OverflowFinding> &out)
{
    if (item == pinned || !shown(item))
        return;
    QString what;
    QRectF box(0, 0, item->width(), item->height());
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
        what = QStringLiteral("text «%1»").arg(shortText(item->property("text").toString()));
        box = textContentRect(item);
    } else if (pressable(item) && item->width() > kOverlapSlack && item->height() > kOverlapSlack) {
        what = QStringLiteral("control «%1»").arg(shortText(buttonText(item)));
    } else if (isSurface(item) && item->mapRectToScene(box).width() < windowWidth - 1) {
        what = QStringLiteral("card");
    }
    if (!what.isEmpty()) {
        const QRectF both = seenRect(item, box) & over;
        if (both.width() > kOverlapSlack && both.height() > kOverlapSlack) {
            out.append({QStringLiteral("covered"), path,
                        QStringLiteral("%1 at %2 lies %3 × %4 px under it").arg(what, rectText(item->mapRectToScene(box))).arg(both.width(), 0, 'f', 1).arg(both.height(), 0, 'f', 1),
                        {declaringFile(item)}});
            return; // what the card holds is under it too
        }
    }
    for (QQuickItem *c : item->childItems())
        collectUnder(c, pinned, over, windowWidth, path + QLatin1Char('/') + segment(c), out);
}

} // namespace

QList<OverflowFinding> contentUnderPinned(QQuickItem *pinned, const QString &label)
{
    QList<OverflowFinding> out;
    if (!pinned || !shown(pinned) || !pinned->window())
        return out;
    for (const QQuickItem *a = pinned->parentItem(); a; a = a->parentItem())
        if (!shown(a))
            return out;
    const QRectF over = pinned->mapRectToScene(pinned->boundingRect());
    // Only what is drawn before the handle lies under it: its parent's older
    // children and what they hold (the page area), not the pop-ups over it.
    const QQuickItem *parent = pinned->parentItem();
    for (QQuickItem *c : parent->childItems()) {
        if (c == pinned)
            break;
        collectUnder(c, pinned, over, pinned->window()->width(), label + QLatin1Char(':') + segment(c), out);
    }
    return out;
}

bool AllowList::load(const QString &file, const QString &module, QString *error)
{
    m_module = module;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file + QStringLiteral(": cannot read");
        return false;
    }
    static const QStringList kinds = {QStringLiteral("text-overflow"), QStringLiteral("text-clip"),
                                      QStringLiteral("text-outside"), QStringLiteral("overlap"),
                                      QStringLiteral("font-fallback"), QStringLiteral("warning"),
                                      QStringLiteral("squeezed"), QStringLiteral("action-missing"),
                                      QStringLiteral("dialog-fold"), QStringLiteral("text-stub"),
                                      QStringLiteral("covered"), QStringLiteral("text-broken")};
    int n = 0;
    while (!f.atEnd()) {
        ++n;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        static const QRegularExpression split(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(.+)$"));
        const QRegularExpressionMatch m = split.match(line);
        const QString where = QStringLiteral("%1:%2").arg(file).arg(n);
        if (!m.hasMatch() || !kinds.contains(m.captured(1))) {
            *error = where + QStringLiteral(": expected \"<kind> <path pattern> <reason>\", kind one of ") + kinds.join(QStringLiteral(", "));
            return false;
        }
        m_entries.append({m.captured(1), m.captured(2), m.captured(3).trimmed(), where, 0});
    }
    return true;
}

AllowList::Entry *AllowList::match(const OverflowFinding &f)
{
    for (Entry &e : m_entries) {
        if (e.kind != f.kind)
            continue;
        QStringList parts = e.pattern.split(QLatin1Char('*'));
        for (QString &p : parts)
            p = QRegularExpression::escape(p);
        const QRegularExpression re(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
        if (re.match(f.path).hasMatch()) {
            ++e.hits;
            return &e;
        }
    }
    return nullptr;
}

QString moduleOfFile(const QString &url)
{
    const QString path = QUrl(url).path();
    const qsizetype at = path.indexOf(QLatin1String("/qt/qml/"));
    if (at < 0)
        return {};
    QString dir = QFileInfo(path.mid(at + 8)).path();
    return dir == QLatin1String(".") ? QString() : dir.replace(QLatin1Char('/'), QLatin1Char('.'));
}

QString moduleOfFolder(const QString &folder)
{
    static const QRegularExpression uri(QStringLiteral("\\bURI\\s+([A-Za-z0-9_.]+)"));
    QDir dir(folder);
    for (int up = 0; up < 3; ++up) {
        QFile f(dir.filePath(QStringLiteral("CMakeLists.txt")));
        if (f.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch m = uri.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                return m.captured(1);
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

} // namespace tarvolen::test
