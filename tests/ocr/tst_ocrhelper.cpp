#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testpaths.h"

#include "ocr/ocrdata.h"
#include "ocr/recognize.h"
#include "platform/apperror.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtEndian>
#include <signal.h>

using namespace tarvolen;

namespace {

const QString kInvoice = QStringLiteral("Счёт № 12 для Ивановой");
const QString kTotal = QStringLiteral("Итого: 5 000 рублей");
const QString kShoot = QStringLiteral("Съёмка свадьбы 15 августа");

QString g_family;

// Black text on white (or on `background`), DejaVu Sans 36 px, one line each.
QImage page(const QStringList &lines, QImage::Format format = QImage::Format_RGB32, QColor background = Qt::white)
{
    const int lineHeight = 70;
    QImage img(1200, 60 + lineHeight * int(lines.size()), format);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(g_family);
    f.setPixelSize(36);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(40, 30 + lineHeight * i + 45), lines[i]);
    return img;
}

quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A PNG that claims 30000 × 30000 pixels: far above what a reader may allocate.
QByteArray hugePng()
{
    QByteArray ihdr = be32(30000) + be32(30000);
    ihdr += char(8); // bit depth
    ihdr += char(0); // greyscale
    ihdr += QByteArray(3, '\0');
    const QByteArray idat = qCompress(QByteArray(30001, '\0')).mid(4); // zlib stream of one row
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A JPEG whose pixels stand turned a quarter to the left, with the EXIF tag
// that tells a reader to turn them back (orientation 6). Qt writes no tag of
// its own, so it goes in by hand, right after the start marker.
QByteArray jpegWithOrientation(const QImage &upright, quint16 orientation)
{
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    QByteArray jpeg;
    {
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        stored.save(&buf, "JPEG", 95);
    }
    QByteArray tiff("MM\0\x2a", 4);
    tiff += be32(8);
    tiff += QByteArray("\0\x01", 2);                                   // one entry
    tiff += QByteArray("\x01\x12\0\x03", 4) + be32(1);                 // orientation, SHORT, 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray(2, '\0');
    tiff += be32(0); // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((payload.size() + 2) >> 8);
    app1 += char((payload.size() + 2) & 0xFF);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

QString saveImage(const QString &path, const QImage &img)
{
    QDir().mkpath(QFileInfo(path).path());
    return img.save(path) ? path : QString();
}

QString standIn(const QString &dir, const QByteArray &body)
{
    const QString path = dir + QStringLiteral("/stand-in.sh");
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A stand-in for the helper's serving mode: `perImage` runs for each request
// with $id, $name (the image's file name) and `say TEXT`, which answers it.
QString servingStandIn(const QString &dir, const QByteArray &perImage)
{
    return standIn(dir, R"sh(say() { printf '%s 0 %s\n%s' "$id" "$(printf %s "$1" | wc -c)" "$1"; }
[ "$1" = --serve ] || { echo "not serving: $*" >&2; exit 9; }
while read -r id path; do
  name="${path##*%2F}"
)sh" + perImage + "\ndone");
}

// "<name> <pid>" as a serving stand-in answers: the pid of the process that read it.
qint64 pidOf(const QString &answer) { return answer.section(QLatin1Char(' '), -1).toLongLong(); }

bool processGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0; }

// The text's lines without the empty ones Tesseract puts between the blocks it finds.
QStringList lines(const QString &text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

qint64 assetSize() { return QFileInfo(QStringLiteral(":/assets/tessdata/rus.traineddata")).size(); }

} // namespace

class TstOcrHelper : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> m_env;
    QString m_helper;

    QString recognize(const QString &path) { return test::await(recognizeImageText(path)); }
    QString target() const { return m_env->path() + QStringLiteral("/tessdata/rus.traineddata"); }

private Q_SLOTS:
    void initTestCase()
    {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY2(id >= 0, "DejaVu Sans is missing (Debian fonts-dejavu-core)");
        g_family = QFontDatabase::applicationFontFamilies(id).value(0);
        m_helper = test::besideExecutable(TARVOLEN_OCR_HELPER);
        QVERIFY2(QFileInfo(m_helper).isExecutable(), qPrintable(m_helper));
        QVERIFY(assetSize() > 1000000);
    }
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        resetOcrDataForTest();
        OcrSeams::instance() = OcrSeams{m_helper, std::chrono::milliseconds(60000)};
    }
    void cleanup()
    {
        stopOcrHelperForTest();
        OcrSeams::instance() = OcrSeams{};
        m_env.reset();
    }

    void readsRenderedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("invoice") << kInvoice;
        QTest::newRow("total") << kTotal;
        QTest::newRow("shoot") << kShoot;
    }
    void readsRenderedLines()
    {
        QFETCH(QString, line);
        const QString path = saveImage(m_env->filePath(QStringLiteral("line.png")), page({line}));
        QCOMPARE(recognize(path), line);
    }

    void readsAPageLineByLine()
    {
        const QString path = saveImage(m_env->filePath(QStringLiteral("page.png")), page({kInvoice, kTotal, kShoot}));
        QCOMPARE(lines(recognize(path)), (QStringList{kInvoice, kTotal, kShoot}));
    }

    // A phone photo: turned pixels plus the tag; read as the phone showed it.
    void followsTheExifOrientation()
    {
        const QImage upright = page({kInvoice, kTotal});
        const QString tagged = writeFile(m_env->filePath(QStringLiteral("tagged.jpg")), jpegWithOrientation(upright, 6));
        QCOMPARE(lines(recognize(tagged)), (QStringList{kInvoice, kTotal}));
        // The same pixels with the tag saying "as stored" do not read: the tag is what turned them.
        const QString plain = writeFile(m_env->filePath(QStringLiteral("plain.jpg")), jpegWithOrientation(upright, 1));
        QVERIFY(lines(recognize(plain)) != (QStringList{kInvoice, kTotal}));
    }

    void blankAndSymbolsGiveNoText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("blank") << QStringList();
        QTest::newRow("dashes") << QStringList{QStringLiteral("— — — — — — — —")};
        QTest::newRow("bullets") << QStringList{QStringLiteral("• • • • • • • •")};
        QTest::newRow("equals") << QStringList{QStringLiteral("= = = = = = = =")};
        QTest::newRow("mixed") << QStringList{QStringLiteral("— — —   = = =   • • •")};
        QTest::newRow("plus") << QStringList{QStringLiteral("+ + + + + + + +")};
    }
    void blankAndSymbolsGiveNoText()
    {
        QFETCH(QStringList, lines);
        const QString path = saveImage(m_env->filePath(QStringLiteral("empty.png")), page(lines));
        QCOMPARE(recognize(path), QString());
    }

    // Files a user may pick that hold no readable picture: no text, no crash,
    // and the next image still reads.
    void badInputGivesNoText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QByteArray png;
        {
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            page({kInvoice}).save(&b, "PNG");
        }
        QTest::newRow("not an image") << QByteArray("Счёт № 12, это просто текст") << QStringLiteral("note.png");
        QTest::newRow("truncated") << png.left(png.size() / 3) << QStringLiteral("cut.png");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("empty.jpg");
        QTest::newRow("30000 x 30000") << hugePng() << QStringLiteral("huge.png");
        QTest::newRow("HEIC without a reader") << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) << QStringLiteral("photo.heic");
    }
    void badInputGivesNoText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = writeFile(m_env->filePath(name), bytes);
        QCOMPARE(recognize(path), QString());
        QVERIFY(test::countLogLines(QStringLiteral("сбой распознавания: ")) >= 1);
        QCOMPARE(QFile(path).size(), qint64(bytes.size()));
        const QString good = saveImage(m_env->filePath(QStringLiteral("good.png")), page({kTotal}));
        QCOMPARE(recognize(good), kTotal);
    }

    void missingFileGivesNoText()
    {
        QCOMPARE(recognize(m_env->filePath(QStringLiteral("gone.png"))), QString());
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания: ")), 1);
    }

    void unusualButReadableImages_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("name");
        QTest::newRow("16-bit PNG") << page({kTotal}, QImage::Format_RGBA64) << QStringLiteral("deep.png");
        // Text on nothing: laid on white it reads, on black it would not.
        QTest::newRow("transparent PNG") << page({kTotal}, QImage::Format_ARGB32, Qt::transparent) << QStringLiteral("clear.png");
        QTest::newRow("Cyrillic, spaced path") << page({kTotal}) << QStringLiteral("Мои фото/счёт от клиента 1.png");
        // The picker offers them: their readers come with the package's Qt image plugins.
        QTest::newRow("WebP") << page({kTotal}) << QStringLiteral("photo.webp");
        QTest::newRow("TIFF") << page({kTotal}) << QStringLiteral("scan.tiff");
    }
    void unusualButReadableImages()
    {
        QFETCH(QImage, image);
        QFETCH(QString, name);
        const QString path = saveImage(m_env->filePath(name), image);
        QVERIFY(!path.isEmpty());
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QCOMPARE(recognize(path), kTotal);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // the original is only read
    }

    // A 48 MP phone photo is scaled down and read, not refused.
    void aPhoneSizedPhotoIsRead()
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(Qt::white);
        {
            QPainter p(&photo);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QImage text = page({kTotal});
            p.drawImage(QRect(0, 1000, 8000, 8000 * text.height() / text.width()), text);
        }
        const QString path = m_env->filePath(QStringLiteral("IMG_48MP.jpg"));
        QVERIFY(photo.save(path, "JPEG", 92));
        photo = QImage();
        QCOMPARE(recognize(path), kTotal);
    }

    void helperGetsOneThreadAndItsArguments()
    {
        OcrSeams::instance().helperPath = servingStandIn(m_env->path(), R"sh(say "$OMP_THREAD_LIMIT $1 $3 $name")sh");
        QCOMPARE(recognize(m_env->filePath(QStringLiteral("shot.png"))), QStringLiteral("1 --serve rus shot.png"));
    }

    void slowHelperIsKilledAtTheLimit()
    {
        OcrSeams::instance().helperPath = standIn(m_env->path(), "exec sleep 30");
        OcrSeams::instance().timeout = std::chrono::milliseconds(400);
        QElapsedTimer t;
        t.start();
        QCOMPARE(recognize(m_env->filePath(QStringLiteral("shot.png"))), QString());
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания: время вышло")), 1);
    }

    void failingHelperIsLogged()
    {
        OcrSeams::instance().helperPath = standIn(m_env->path(), "echo 'не удалось прочитать изображение' >&2; exit 4");
        QCOMPARE(recognize(m_env->filePath(QStringLiteral("shot.png"))), QString());
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания: не удалось прочитать изображение")), 1);
    }

    void longTextIsCapped()
    {
        OcrSeams::instance().helperPath = servingStandIn(m_env->path(), R"sh(say "$(yes 'Строка счёта номер 12 на 5 000 рублей' | head -n 2000)")sh");
        const QString text = recognize(m_env->filePath(QStringLiteral("chat.png")));
        QVERIFY2(text.size() <= 20000 && text.size() > 19900, qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(QStringLiteral("Строка счёта номер 12")));
    }

    // ------------------------------------------------------------ the kept helper

    // One helper reads the whole batch, each image on its own: a page without
    // text after one with text gives nothing, and a file that is no picture
    // (or is gone) leaves the helper serving the next.
    void oneHelperReadsABatchImageByImage()
    {
        const QString pids = m_env->filePath(QStringLiteral("pids"));
        OcrSeams::instance().helperPath = standIn(m_env->path(), "echo $$ >> '" + QFile::encodeName(pids) + "'\nexec '"
                                                                    + QFile::encodeName(m_helper) + "' \"$@\"");
        const QString blank = saveImage(m_env->filePath(QStringLiteral("blank.png")), page({}));
        const QList<std::pair<QString, QString>> batch = {
            {saveImage(m_env->filePath(QStringLiteral("invoice.png")), page({kInvoice})), kInvoice},
            {blank, QString()},
            {writeFile(m_env->filePath(QStringLiteral("note.png")), "Счёт № 12, это просто текст"), QString()},
            {saveImage(m_env->filePath(QStringLiteral("total.png")), page({kTotal})), kTotal},
            {saveImage(m_env->filePath(QStringLiteral("dashes.png")), page({QStringLiteral("— — — — — — — —")})), QString()},
            {m_env->filePath(QStringLiteral("gone.png")), QString()},
            {saveImage(m_env->filePath(QStringLiteral("deep.png")), page({kShoot}, QImage::Format_RGBA64)), kShoot},
            {blank, QString()},
        };
        for (const auto &[path, text] : batch)
            QCOMPARE(recognize(path), text);
        QFile f(pids);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> started = f.readAll().trimmed().split('\n');
        QCOMPARE(started.size(), 1);
        QCOMPARE(warmOcrHelperPidForTest(), started.first().toLongLong());
    }

    // The kept helper going wrong on one image: that image has no text, that
    // helper is ended, and the next image reads in a fresh one.
    void aBrokenHelperIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("logged");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QStringLiteral("помощник упал");
        QTest::newRow("hang") << QByteArray("exec sleep 30") << QStringLiteral("время вышло");
        QTest::newRow("quiet exit") << QByteArray("exit 0") << QStringLiteral("помощник закрылся без ответа");
        QTest::newRow("exit with a message") << QByteArray("echo 'сломался на файле' >&2; exit 7")
                                             << QStringLiteral("сломался на файле");
        QTest::newRow("answer cut short") << QByteArray(R"sh(printf '%s 0 100\nИтого' "$id"; exit 0)sh")
                                          << QStringLiteral("помощник закрылся без ответа");
        QTest::newRow("not a frame") << QByteArray(R"sh(printf 'Итого: 5 000 рублей\n')sh")
                                     << QStringLiteral("помощник ответил не по правилам");
        // A text for some other request must never stand for this image's.
        QTest::newRow("out of turn") << QByteArray(R"sh(id=$((id + 1)); say "Итого: 5 000 рублей")sh")
                                     << QStringLiteral("помощник ответил не по правилам");
    }
    void aBrokenHelperIsReplaced()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, logged);
        OcrSeams::instance().timeout = std::chrono::milliseconds(2000);
        OcrSeams::instance().helperPath =
            servingStandIn(m_env->path(), "case \"$name\" in bad*) " + fault + ";; *) say \"$name $$\";; esac");
        const QString first = recognize(m_env->filePath(QStringLiteral("one.png")));
        QVERIFY2(first.startsWith(QStringLiteral("one.png ")), qPrintable(first));
        const qint64 pid = pidOf(first);
        QCOMPARE(warmOcrHelperPidForTest(), pid);
        QCOMPARE(recognize(m_env->filePath(QStringLiteral("bad.png"))), QString());
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания: ") + logged), 1);
        QTRY_VERIFY(processGone(pid));
        const QString next = recognize(m_env->filePath(QStringLiteral("two.png")));
        QVERIFY2(next.startsWith(QStringLiteral("two.png ")), qPrintable(next));
        QVERIFY(pidOf(next) != pid);
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания")), 1);
    }

    void anIdleHelperEnds()
    {
        OcrSeams::instance().keepWarm = std::chrono::milliseconds(300);
        OcrSeams::instance().helperPath = servingStandIn(m_env->path(), R"sh(say "$name $$")sh");
        const qint64 pid = pidOf(recognize(m_env->filePath(QStringLiteral("one.png"))));
        QVERIFY(pid > 0);
        QCOMPARE(warmOcrHelperPidForTest(), pid);
        QTRY_VERIFY(processGone(pid));
        QCOMPARE(warmOcrHelperPidForTest(), 0);
        const QString next = recognize(m_env->filePath(QStringLiteral("two.png")));
        QVERIFY2(next.startsWith(QStringLiteral("two.png ")) && pidOf(next) != pid, qPrintable(next));
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания")), 0);
    }

    // Started while the user picks: the first image goes to that helper.
    // Started ahead on a spoilt copy, it ends at once; the image still reads.
    void aHelperStartedAheadServesTheFirstImage_data()
    {
        QTest::addColumn<bool>("spoilt");
        QTest::addColumn<int>("starts");
        QTest::newRow("good copy") << false << 1;
        QTest::newRow("spoilt copy") << true << 3; // ahead, on the image, after the copy is written again
    }
    void aHelperStartedAheadServesTheFirstImage()
    {
        QFETCH(bool, spoilt);
        QFETCH(int, starts);
        if (spoilt)
            writeFile(target(), QByteArray(int(assetSize()), 'x'));
        const QString pids = m_env->filePath(QStringLiteral("pids"));
        OcrSeams::instance().helperPath = standIn(m_env->path(), "echo $$ >> '" + QFile::encodeName(pids) + "'\nexec '"
                                                                    + QFile::encodeName(m_helper) + "' \"$@\"");
        prepareImageReading();
        const qint64 ahead = warmOcrHelperPidForTest();
        QVERIFY(ahead > 0);
        prepareImageReading(); // already there: no second one
        QCOMPARE(warmOcrHelperPidForTest(), ahead);
        if (spoilt)
            QTRY_COMPARE(warmOcrHelperPidForTest(), 0);
        const QString path = saveImage(m_env->filePath(QStringLiteral("line.png")), page({kInvoice}));
        QCOMPARE(recognize(path), kInvoice);
        QFile f(pids);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed().split('\n').size(), starts);
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания")), 0);
    }

    // A picker opened after a batch keeps the helper past its usual idle time.
    void aPickerKeepsTheHelperLonger()
    {
        OcrSeams::instance().keepWarm = std::chrono::milliseconds(300);
        OcrSeams::instance().keepAhead = std::chrono::milliseconds(2500);
        OcrSeams::instance().helperPath = servingStandIn(m_env->path(), R"sh(say "$name $$")sh");
        const qint64 pid = pidOf(recognize(m_env->filePath(QStringLiteral("one.png"))));
        prepareImageReading();
        QTest::qWait(1200);
        QVERIFY(!processGone(pid));
        QCOMPARE(pidOf(recognize(m_env->filePath(QStringLiteral("two.png")))), pid);
        QTRY_VERIFY(processGone(pid)); // after the batch, the usual idle time again
    }

    // A second read while the kept helper is busy: each gets its own text.
    void twoReadsAtOnceEachGetTheirOwnText()
    {
        const QString a = saveImage(m_env->filePath(QStringLiteral("a.png")), page({kInvoice}));
        const QString b = saveImage(m_env->filePath(QStringLiteral("b.png")), page({kShoot}));
        QCoro::Task<QString> first = recognizeImageText(a);
        QCoro::Task<QString> second = recognizeImageText(b);
        QCOMPARE(test::await(std::move(second)), kShoot);
        QCOMPARE(test::await(std::move(first)), kInvoice);
        QCOMPARE(recognize(b), kShoot);
    }

    // ------------------------------------------------------------ the data copy

    void firstUseCopiesTheData()
    {
        QVERIFY(!QFile::exists(target()));
        QCOMPARE(ensureOcrData(), m_env->path());
        QCOMPARE(QFileInfo(target()).size(), assetSize());
        // Later calls of the process reuse it without writing.
        const QDateTime written = QFileInfo(target()).lastModified();
        QTest::qWait(20);
        QCOMPARE(ensureOcrData(), m_env->path());
        QCOMPARE(QFileInfo(target()).lastModified(), written);
    }

    void aCopyCutShortIsReplaced()
    {
        writeFile(target(), QByteArray(1000, 'x'));
        const QString path = saveImage(m_env->filePath(QStringLiteral("line.png")), page({kShoot}));
        QCOMPARE(recognize(path), kShoot);
        QCOMPARE(QFileInfo(target()).size(), assetSize());
    }

    // Whole in size but spoilt: the helper cannot load it, the data is written again once.
    void aSpoiltCopyIsWrittenAgainOnce()
    {
        writeFile(target(), QByteArray(int(assetSize()), 'x'));
        const QString path = saveImage(m_env->filePath(QStringLiteral("line.png")), page({kShoot}));
        QCOMPARE(recognize(path), kShoot);
        QFile copy(target()), asset(QStringLiteral(":/assets/tessdata/rus.traineddata"));
        QVERIFY(copy.open(QIODevice::ReadOnly) && asset.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == asset.readAll());
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания")), 0);
    }

    void unwritableFolderFailsThatImageOnly()
    {
        // A file where the folder should be: no process may create it, root included.
        writeFile(m_env->filePath(QStringLiteral("tessdata")), "not a folder");
        QVERIFY_THROWS_EXCEPTION(AppError, ensureOcrData());
        const QString path = saveImage(m_env->filePath(QStringLiteral("line.png")), page({kInvoice}));
        QCOMPARE(recognize(path), QString());
        QCOMPARE(test::countLogLines(QStringLiteral("сбой распознавания: ocr_data")), 1);
        QVERIFY(QFile::remove(m_env->filePath(QStringLiteral("tessdata"))));
        QCOMPARE(recognize(path), kInvoice);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TstOcrHelper t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ocrhelper.moc"
