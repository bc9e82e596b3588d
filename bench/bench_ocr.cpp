// Text from a photo through the helper, end to end as the app runs it
// (request, image read, recognition, text back, cleaning), against the
// recognition step alone as the helper times it inside, in the same call. The
// page: 2200 × 3000 px of Russian text, DejaVu Sans 36 px, black on white.
// Three ways the helper can stand when an image comes, interleaved by round:
//   started for it    no helper yet: process start and data load are timed too
//   started ahead     started while the user picked (the app's first image)
//   kept              left loaded by the image before (the rest of a batch)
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
#include <functional>
#include <vector>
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


// CPU seconds a process has run, from the scheduler's own count (exact, where
// /proc/<pid>/stat counts in ticks); 0 when it is gone.
double processCpu(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toDouble() / 1e9;
}

struct Way
{
    const char *name;
    std::function<void()> before;
    std::vector<double> wall, step, cpu, stepCpu;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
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

    // The child's CPU as the kernel counts a reaped one: a helper started for
    // the image and ended right after it.
    const auto reapedCpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    // Untimed: until the helper started ahead has loaded its data and done its
    // warm-up, that is until it stops using CPU, as it would while a picker
    // is open (a fixed pause was too short on a crowded machine).
    const auto waitLoaded = [] {
        QElapsedTimer t;
        t.start();
        double last = -1;
        while (t.elapsed() < 20000) {
            QElapsedTimer step;
            step.start();
            while (step.elapsed() < 250)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const double now = processCpu(warmOcrHelperPidForTest());
            if (last >= 0 && now - last < 0.005)
                return;
            last = now;
        }
    };
    const auto keepOne = [&] {
        if (warmOcrHelperPidForTest() == 0) {
            test::await(recognizeImageText(page));
        }
    };
    Way cold{"started for the image", [] { stopOcrHelperForTest(); }};
    Way ahead{"started ahead, while picking", [&] {
                  stopOcrHelperForTest();
                  prepareImageReading();
                  waitLoaded();
              }};
    Way kept{"kept from the image before", keepOne};
    std::vector<Way *> ways{&cold, &ahead, &kept};
    bool read = true;
    for (int r = 0; r < rounds + 1; ++r) {
        for (size_t k = 0; k < ways.size(); ++k) {
            Way &w = *ways[(k + size_t(r)) % ways.size()];
            w.before();
            QFile::remove(timing);
            const qint64 pidBefore = warmOcrHelperPidForTest();
            const double cpuBefore = processCpu(pidBefore), reaped0 = reapedCpu();
            QElapsedTimer t;
            t.start();
            const QString text = test::await(recognizeImageText(page));
            const double wall = double(t.nsecsElapsed()) / 1e9;
            const qint64 pidAfter = warmOcrHelperPidForTest();
            // A helper started inside the call is counted from its start.
            const double cpu = processCpu(pidAfter) - (pidAfter == pidBefore ? cpuBefore : 0) + (reapedCpu() - reaped0);
            QFile f(timing);
            const QList<QByteArray> parts = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>{};
            read &= text.contains(QStringLiteral("Итого к оплате"));
            if (r == 0)
                continue; // the first round warms the file cache
            w.wall.push_back(wall);
            w.step.push_back(parts.value(0).toDouble());
            w.cpu.push_back(cpu);
            w.stepCpu.push_back(parts.value(1).toDouble());
        }
    }
    stopOcrHelperForTest();
    if (!read) {
        std::printf("the page did not read back\n");
        return 1;
    }
    std::printf("a 2200 x 3000 page of Russian text, %d rounds, medians:\n", rounds);
    bool ok = true;
    for (Way *w : ways) {
        const double whole = bench::median(w->wall), step = bench::median(w->step);
        const double wholeCpu = bench::median(w->cpu), stepCpu = bench::median(w->stepCpu);
        std::printf("  helper %s\n", w->name);
        std::printf("    %-36s wall %7.3f s   cpu %7.3f s\n", "end to end", whole, wholeCpu);
        std::printf("    %-36s wall %7.3f s   cpu %7.3f s\n", "recognition step inside the helper", step, stepCpu);
        const std::string what = std::string("end to end / recognition step, ") + w->name;
        const bool met = bench::checkRatio(what.c_str(), step > 0 ? whole / step : -1, 1.3, stepCpu > 0 ? wholeCpu / stepCpu : 0);
        // The app's images meet a helper started ahead or kept; one started
        // for the image is shown beside them.
        if (w != &cold)
            ok &= met;
    }
    return ok ? 0 : 1;
}
