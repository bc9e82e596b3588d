#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace tarvolen::test {

// One fault in a laid-out view.
struct OverflowFinding
{
    QString kind;       // text-overflow, text-clip, text-outside, overlap, font-fallback, warning, squeezed,
                        // action-missing, dialog-fold, text-stub, covered, text-broken
    QString path;       // "WorkBoard.qml:Flickable/Row/Text[1]"; two siblings as "Row/a&b" (boxes
                        // overlap) or "Row/a>b" (text of a drawn over b); a warning "File.qml:line"
    QString detail;     // the figures that failed
    QStringList files;  // the QML files that declare the items involved
};

// Walks the visible item tree and finds what a person would see as broken:
//  - text-overflow: a Text wider than its box (implicitWidth > width + 0.5)
//    that neither elides nor wraps nor is truncated, or a Row, Column or
//    Grid of text given less room than its content;
//  - text-clip: a Text cut by a clipping ancestor or by the window, or put
//    wholly outside one that could hold it (below the fold with no scroll),
//    along an axis no Flickable between them scrolls;
//  - text-outside: a Text drawn past the card it sits on (the nearest
//    painted Rectangle at least a line high, or item whose painted first
//    child fills it, inside the same clipper);
//  - overlap: two visible children of a positioner or layout whose boxes
//    share more than a pixel each way, or the text of one drawn over the
//    box of the other;
//  - squeezed: a layout, or a block a layout placed, lower than its
//    implicit height whose content its clip cuts or its texts run past;
//  - text-stub: a one-line text (a title, a caption, a field's hint) elided
//    to fewer than 12 of its characters («Новый …», «обещал…»);
//  - text-broken: a text wrapped anywhere that breaks a word across lines,
//    its box narrower than its longest word («продик / туйте»);
//  - font-fallback: a Text whose family is not installed, or whose letters,
//    digits, punctuation or spaces are not all in its font (the line mixes
//    two faces).
// Not walked: invisible and fully transparent items with what they hold.
// A Text wholly outside a clipper too small to hold it is a collapsed part
// and not checked. Items scrolled out of a Flickable's view are checked as
// laid out; only their cut at the scrolling edge is not a fault.
class OverflowWalker
{
public:
    // Items whose subtree is a view of its own: its path starts anew with the
    // given label (the view's file name).
    void setViewRoots(const QHash<const QQuickItem *, QString> &roots) { m_viewRoots = roots; }
    // Subtrees left out (other views, checked on their own).
    void setSkipped(const QSet<const QQuickItem *> &skipped) { m_skipped = skipped; }

    QList<OverflowFinding> walk(QQuickItem *root, const QString &rootLabel);

private:
    void visit(QQuickItem *item, const QString &path);
    void checkText(QQuickItem *item, const QString &path);
    void checkFont(QQuickItem *item, const QString &path, const QString &text);
    void checkOverlap(QQuickItem *item, const QString &path);
    void checkSqueezed(QQuickItem *item, const QString &path, bool layout);
    bool hiddenByClip(const QQuickItem *item) const;

    QHash<const QQuickItem *, QString> m_viewRoots;
    QSet<const QQuickItem *> m_skipped;
    QList<OverflowFinding> m_out;
};

// dialog-fold: a pressable of an open dialog (outside a list's rows) that
// lies, wholly or in part, outside what the dialog shows: past the window,
// the dialog's own box, or below the fold of a body that scrolls. A dialog's
// actions are in sight as it opens. `popupItem` is the dialog's own item.
QList<OverflowFinding> dialogActionsOutOfSight(QQuickItem *popupItem, const QString &label);

// covered: a piece pinned over the page (the narrow shell's menu handle, a
// fade over the foot of a scrolling body) that lies on a text, a control or
// a card drawn before it, as the view is laid out. Backdrops as wide as the
// window are no content.
QList<OverflowFinding> contentUnderPinned(QQuickItem *pinned, const QString &label);

// The type a person reads in QML for an item: "Text", "RowLayout", "BoardCard".
QString qmlTypeName(const QQuickItem *item);
// The QML file that declares `item`, or empty.
QString declaringFile(const QQuickItem *item);

// An allow-list: lines of "<kind> <path pattern> <reason>", '#' starts a
// comment, '*' in the pattern stands for any run of characters.
class AllowList
{
public:
    struct Entry
    {
        QString kind;
        QString pattern;
        QString reason;
        QString source; // file:line
        int hits = 0;
    };
    // Reads `file`; answers false with `error` for a malformed line.
    bool load(const QString &file, const QString &module, QString *error);
    // The module whose views and components the list speaks for ("Tarvolen.Orders"), empty for every module.
    QString module() const { return m_module; }
    // The entry that allows `f`, or null.
    Entry *match(const OverflowFinding &f);
    QList<Entry> entries() const { return m_entries; }

private:
    QString m_module;
    QList<Entry> m_entries;
};

// "Tarvolen.Orders" for "qrc:/qt/qml/Tarvolen/Orders/WorkBoard.qml".
QString moduleOfFile(const QString &url);
// The module a source folder's QML belongs to: the URI in the nearest CMakeLists.txt at or above it.
QString moduleOfFolder(const QString &folder);

} // namespace tarvolen::test
