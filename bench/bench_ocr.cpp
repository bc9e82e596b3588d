// Text from a photo through the helper, end to end as the app runs it
// (process start, image read, data load, recognition, text back), against the
// recognition step alone as the helper times it inside, in the same runs. The
// page: 2200 × 3000 px of Russian text, DejaVu Sans 36 px, black on white.
//   bench_ocr [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"

#include "ocr/ocrdata.h"
#include "ocr/recognize.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <sys/resource.h>

using namespace tarvolen;

namespace {

QImage russianPage()
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QImage img(2200, 3000, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(QFontDatabase::applicationFontFamilies(id).value(0));
    f.setPixelSize(36);
    p.setFont(f);
    p.setPen(Qt::black);
    const QStringList lines = {
        QStringLiteral("Счёт № 12 для Ивановой Марии Петровны от 15 августа"),
        QStringLiteral("Съёмка свадьбы, монтаж и цветокоррекция ролика"),
        QStringLiteral("Аренда камеры на два дня: 60 000 рублей"),
        QStringLiteral("Свет и операторская группа: 45 000 рублей"),
        QStringLiteral("Предоплата 40% получена 5 июля, остаток после сдачи"),
        QStringLiteral("Итого к оплате: 135 000 рублей, без НДС"),
    };
    for (int y = 80, i = 0; y < 2940; y += 62, ++i)
        p.drawText(QPoint(90, y), lines[i % lines.size()]);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 3;
    test::TestEnv env;
    OcrSeams::instance().helperPath = QStringLiteral(TARVOLEN_OCR_HELPER);
    const QString page = env.filePath(QStringLiteral("page.png"));
    if (!russianPage().save(page)) {
        std::printf("could not write the page\n");
        return 1;
    }
    ensureOcrData();
    const QString timing = env.filePath(QStringLiteral("timing.txt"));
    qputenv("TARVOLEN_OCR_TIMING", QFile::encodeName(timing));

    // The helper's own CPU time, whole, as the kernel counts a reaped child.
    const auto childCpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    std::vector<double> endToEnd, inside, cpuWhole, cpuInside;
    bool read = true;
    for (int r = 0; r < rounds + 1; ++r) {
        QFile::remove(timing);
        const double cpu0 = childCpu();
        QElapsedTimer t;
        t.start();
        const QString text = test::await(recognizeImageText(page));
        const double wall = double(t.nsecsElapsed()) / 1e9;
        const double cpu = childCpu() - cpu0;
        QFile f(timing);
        const QList<QByteArray> parts = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>{};
        const double step = parts.value(0).toDouble(), stepCpu = parts.value(1).toDouble();
        read &= text.contains(QStringLiteral("Итого к оплате"));
        if (r == 0)
            continue; // the first run warms the file cache
        endToEnd.push_back(wall);
        inside.push_back(step);
        cpuWhole.push_back(cpu);
        cpuInside.push_back(stepCpu);
    }
    if (!read) {
        std::printf("the page did not read back\n");
        return 1;
    }
    const double whole = bench::median(endToEnd), step = bench::median(inside);
    std::printf("a 2200 x 3000 page of Russian text, %d rounds:\n", rounds);
    const double wholeCpu = bench::median(cpuWhole), stepCpu = bench::median(cpuInside);
    std::printf("  %-40s wall %8.3f s   cpu %8.3f s\n", "through the helper, end to end", whole, wholeCpu);
    std::printf("  %-40s wall %8.3f s   cpu %8.3f s\n", "recognition step inside the helper", step, stepCpu);
    return bench::checkRatio("helper end to end / recognition step", step > 0 ? whole / step : -1, 1.3,
                             stepCpu > 0 ? wholeCpu / stepCpu : 0)
               ? 0
               : 1;
}
