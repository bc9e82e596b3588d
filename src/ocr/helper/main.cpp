// tarvolen-ocr: the text of one image, for the app's assistant.
//
//   tarvolen-ocr <image path> <data parent> <language>
//
// Reads the image (its EXIF rotation applied), scales it to at most 2200 px
// wide, lays it on white in grey and runs Tesseract with <data parent>/tessdata.
// The UTF-8 text goes to stdout; a failure exits non-zero with a line on stderr
// (3: the data would not load). The image file is only read.
// With TARVOLEN_OCR_TIMING naming a file, the wall and CPU seconds of the
// recognition step alone are written there (the benchmark's measure of the
// helper's overhead).

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tesseract/capi.h>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // image format plugins are found through it
    if (argc != 4)
        return fail(kUsageExit, "usage: tarvolen-ocr <image> <data parent> <language>");
    const QString imagePath = QString::fromLocal8Bit(argv[1]);
    const QByteArray tessdata = QFile::encodeName(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/tessdata"));
    const QByteArray language(argv[3]);

    QImageReader reader(imagePath);
    reader.setAutoTransform(true); // phone photos carry their rotation as a tag
    QImage img = reader.read();
    if (img.isNull())
        return fail(kImageExit, "не удалось прочитать изображение: " + reader.errorString().toUtf8());
    if (img.width() > kMaxWidth)
        img = img.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
    img = greyOnWhite(std::move(img));
    if (img.isNull())
        return fail(kImageExit, "не хватило памяти на изображение");

    TessBaseAPI *api = TessBaseAPICreate();
    // 5.3.0 wants the tessdata folder itself here, not its parent. A failed
    // init must never reach a recognise call: that crashes. The LSTM engine
    // alone reads the same text, and skipping the older engine's tables keeps
    // the start cheap (Init3 is this call with the default engine mode).
    if (TessBaseAPIInit2(api, tessdata.constData(), language.constData(), tesseract::OEM_LSTM_ONLY) != 0) {
        TessBaseAPIDelete(api);
        return fail(kInitExit, "данные распознавания не загрузились: " + tessdata);
    }
    TessBaseAPISetPageSegMode(api, tesseract::PSM_AUTO);
    TessBaseAPISetImage(api, img.constBits(), img.width(), img.height(), 1, int(img.bytesPerLine()));
    TessBaseAPISetSourceResolution(api, 300);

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
    if (!text) {
        TessBaseAPIEnd(api);
        TessBaseAPIDelete(api);
        return fail(kRecognizeExit, "распознавание не удалось");
    }
    std::fwrite(text, 1, qstrlen(text), stdout);
    std::fflush(stdout);
    // The process ends here: tearing the model down would only cost time.
    std::_Exit(0);
}
