// tarvolen-ocr: the text of images, for the app's assistant.
//
//   tarvolen-ocr <image path> <data parent> <language>
//       one image: the UTF-8 text on stdout; a failure exits non-zero with a
//       line on stderr (3: the data would not load).
//   tarvolen-ocr --serve <data parent> <language>
//       many images, one after another, with the data loaded once (loading it
//       costs about as much as a small page's recognition). Exits 3 at once
//       when the data would not load. Then, per line on stdin,
//           <id> <image path, percent-encoded>
//       it answers on stdout
//           <id> <code> <byte count>\n<bytes>
//       code 0: the bytes are the text; otherwise they are the error. Ends at
//       the end of stdin. Nothing else is written to stdout.
//
// Each image is read with its EXIF rotation applied, scaled to at most 2200 px
// wide, laid on white in grey and given to Tesseract with <data parent>/tessdata.
// The image file is only read.
// With TARVOLEN_OCR_TIMING naming a file, the wall and CPU seconds of the last
// recognition step alone are written there (the benchmark's measure of the
// helper's overhead).

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <malloc.h>
#include <poll.h>
#include <cstdlib>
#include <ctime>
#include <tesseract/capi.h>
#include <unistd.h>

namespace {

constexpr int kMaxWidth = 2200;
constexpr int kUsageExit = 2, kInitExit = 3, kImageExit = 4, kRecognizeExit = 5;

int fail(int code, const QByteArray &message)
{
    std::fprintf(stderr, "%s\n", message.constData());
    return code;
}

// Grey on white: transparent parts of a screenshot read as paper, not black.
QImage greyOnWhite(QImage img)
{
    if (!img.hasAlphaChannel())
        return img.convertToFormat(QImage::Format_Grayscale8);
    img = img.convertToFormat(QImage::Format_ARGB32);
    QImage out(img.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(src[x]);
            dst[x] = uchar((qGray(src[x]) * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

struct Outcome
{
    int code = 0;     // 0, kImageExit or kRecognizeExit
    QByteArray bytes; // the text, or the error
};

// 5.3.0 wants the tessdata folder itself here, not its parent. A failed init
// must never reach a recognise call: that crashes. The LSTM engine alone reads
// the same text, and skipping the older engine's tables keeps the start cheap
// (Init3 is this call with the default engine mode).
TessBaseAPI *loadData(const QByteArray &tessdata, const QByteArray &language)
{
    TessBaseAPI *api = TessBaseAPICreate();
    if (TessBaseAPIInit2(api, tessdata.constData(), language.constData(), tesseract::OEM_LSTM_ONLY) != 0) {
        TessBaseAPIDelete(api);
        return nullptr;
    }
    return api;
}

// The picture as Tesseract takes it; a null image with `error` set when it will not read.
QImage readImage(const QString &imagePath, QByteArray &error)
{
    QImageReader reader(imagePath);
    reader.setAutoTransform(true); // phone photos carry their rotation as a tag
    // A phone photo of 48 MP and more is decoded already scaled down (a JPEG
    // decodes at a fraction of its size for free): its full size would pass
    // the reader's memory limit, and the text reads as well at this size.
    const QSize raw = reader.size();
    if (raw.isValid() && qint64(raw.width()) * raw.height() > qint64(kMaxWidth) * kMaxWidth * 2) {
        const int longSide = kMaxWidth * 2; // twice the width cap: either way up the cap still decides
        reader.setScaledSize(raw.scaled(longSide, longSide, Qt::KeepAspectRatio));
    }
    QImage img = reader.read();
    if (img.isNull()) {
        // Qt's reason is English; the log reads the Russian one.
        error = "не удалось прочитать изображение: файл повреждён, слишком велик или его формат не поддержан";
        return {};
    }
    if (img.width() > kMaxWidth)
        img = img.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
    img = greyOnWhite(std::move(img));
    if (img.isNull())
        error = "не хватило памяти на изображение";
    return img;
}

// A grey page as Tesseract takes it: its layout found by itself, at 300 dpi.
void setPage(TessBaseAPI *api, const QImage &grey)
{
    TessBaseAPISetPageSegMode(api, tesseract::PSM_AUTO);
    TessBaseAPISetImage(api, grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    TessBaseAPISetSourceResolution(api, 300);
}

Outcome recognize(TessBaseAPI *api, const QImage &img)
{
    // Nothing of an earlier image (its picture, its results) stays for this one.
    TessBaseAPIClear(api);
    setPage(api, img);

    QElapsedTimer timer;
    timer.start();
    timespec cpu0{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    char *text = nullptr;
    if (TessBaseAPIRecognize(api, nullptr) == 0)
        text = TessBaseAPIGetUTF8Text(api);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    timespec cpu1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double cpuSeconds = double(cpu1.tv_sec - cpu0.tv_sec) + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
    const QString timing = qEnvironmentVariable("TARVOLEN_OCR_TIMING");
    if (!timing.isEmpty()) {
        QFile f(timing);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(seconds, 'f', 6) + ' ' + QByteArray::number(cpuSeconds, 'f', 6));
    }
    Outcome out;
    if (text) {
        out.bytes = QByteArray(text);
        TessDeleteText(text);
    } else {
        out = {kRecognizeExit, "распознавание не удалось"};
    }
    TessBaseAPIClear(api);
    return out;
}

// Right after the data loads, while the user is still picking: a blank page
// of the largest size goes through once, so the memory for a page (the
// decoded picture, its grey copy, Tesseract's own images) is taken now, and
// the heap keeps it for the pages that follow instead of giving it back and
// faulting it in again for each.
void warmUp(TessBaseAPI *api)
{
    QImage page(kMaxWidth, kMaxWidth * 3 / 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    page = QImage();
    setPage(api, grey);
    if (TessBaseAPIRecognize(api, nullptr) == 0)
        TessDeleteText(TessBaseAPIGetUTF8Text(api));
    TessBaseAPIClear(api);
}

int serve(TessBaseAPI *api)
{
    // The answers get a stream of their own: whatever a library prints to
    // stdout lands on stderr and cannot break a frame.
    FILE *answers = fdopen(dup(STDOUT_FILENO), "wb");
    if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return fail(kUsageExit, "stdout не перенаправить");
    char *buffer = nullptr;
    size_t capacity = 0;
    ssize_t got = 0;
    while ((got = getline(&buffer, &capacity, stdin)) >= 0) {
        const QByteArray line = QByteArray(buffer, got).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        const QByteArray id = space > 0 ? line.left(space) : line;
        Outcome out{kUsageExit, "нет пути к изображению"};
        if (space > 0) {
            QByteArray error;
            const QImage img = readImage(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(space + 1))), error);
            out = img.isNull() ? Outcome{kImageExit, error} : recognize(api, img);
        }
        const QByteArray head = id + ' ' + QByteArray::number(out.code) + ' ' + QByteArray::number(out.bytes.size()) + '\n';
        std::fwrite(head.constData(), 1, size_t(head.size()), answers);
        std::fwrite(out.bytes.constData(), 1, size_t(out.bytes.size()), answers);
        if (std::fflush(answers) != 0)
            return 0; // the app went away
    }
    return 0; // the end of stdin: the app is done with this helper
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // image format plugins are found through it
    if (argc != 4)
        return fail(kUsageExit, "usage: tarvolen-ocr [--serve] <image> <data parent> <language>");
    const bool serving = qstrcmp(argv[1], "--serve") == 0;
    const QByteArray tessdata = QFile::encodeName(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/tessdata"));
    const QByteArray language(argv[3]);

    if (serving) {
        TessBaseAPI *api = loadData(tessdata, language);
        if (!api)
            return fail(kInitExit, "данные распознавания не загрузились: " + tessdata);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        // An image already waiting (the helper was started for it) goes first.
        pollfd waiting{STDIN_FILENO, POLLIN, 0};
        if (poll(&waiting, 1, 0) == 0)
            warmUp(api);
        const int code = serve(api);
        std::_Exit(code); // tearing the model down would only cost time
    }

    // One image, read before the data loads: a file that is no picture costs nothing more.
    QByteArray error;
    const QImage img = readImage(QString::fromLocal8Bit(argv[1]), error);
    if (img.isNull())
        return fail(kImageExit, error);
    TessBaseAPI *api = loadData(tessdata, language);
    if (!api)
        return fail(kInitExit, "данные распознавания не загрузились: " + tessdata);
    const Outcome out = recognize(api, img);
    if (out.code != 0)
        return fail(out.code, out.bytes);
    std::fwrite(out.bytes.constData(), 1, size_t(out.bytes.size()), stdout);
    std::fflush(stdout);
    std::_Exit(0);
}
