// A message bubble's surface: the small corner sits by its sender, and a
// bubble lower than two corners keeps its outline inside its box.
#include "../../common/testmain.h"
#include "assistant/ui/bubbleface.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tarvolen;

class TestBubbleFace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void senderCorner_data()
    {
        QTest::addColumn<bool>("fromUser");
        QTest::addColumn<QPointF>("filled");
        QTest::addColumn<QPointF>("empty");
        // A few px in from a lower corner: inside a 7 px corner, outside a 20 px one.
        QTest::newRow("user: lower right small") << true << QPointF(196, 56) << QPointF(3, 57);
        QTest::newRow("assistant: lower left small") << false << QPointF(4, 56) << QPointF(197, 57);
    }
    void senderCorner()
    {
        QFETCH(bool, fromUser);
        QFETCH(QPointF, filled);
        QFETCH(QPointF, empty);
        const QPainterPath outline = bubbleOutline(200, 60, 20, 7, fromUser);
        QVERIFY(outline.contains(filled));
        QVERIFY(!outline.contains(empty));
        QVERIFY(!outline.contains(QPointF(3, 3)));   // the upper corners are large
        QVERIFY(!outline.contains(QPointF(197, 3)));
        QCOMPARE(outline.boundingRect(), QRectF(0, 0, 200, 60));

        // Painted as the item draws itself: the gradient's ends at its corners.
        BubbleFace face;
        face.setSize(QSizeF(200, 60));
        face.setFromUser(fromUser);
        face.setStartColor(QColor(0x64, 0x57, 0xF5));
        face.setEndColor(QColor(0x9A, 0x5C, 0xF6));
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            face.paint(&p);
        }
        QCOMPARE(qAlpha(image.pixel(filled.toPoint())), 255);
        QCOMPARE(qAlpha(image.pixel(empty.toPoint())), 0);
        const QColor left = image.pixelColor(20, 30), right = image.pixelColor(180, 30);
        QVERIFY(left.red() < right.red());
    }

    void aLowBubbleKeepsItsOutlineInItsBox()
    {
        const QPainterPath outline = bubbleOutline(300, 24, 20, 7, true);
        QCOMPARE(outline.boundingRect(), QRectF(0, 0, 300, 24));
        QVERIFY(outline.contains(QPointF(150, 12)));
        QVERIFY(bubbleOutline(0, 0, 20, 7, false).boundingRect().isEmpty());
    }
};

TARVOLEN_TEST_MAIN(TestBubbleFace)
#include "tst_bubbleface.moc"
