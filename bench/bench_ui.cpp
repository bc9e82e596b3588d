// parseAmount against reading its numbers already cut out (from_chars), the
// formatter against QLocale, and frame times of a page of 200 cards entering
// in cascade beside plain rectangles animated the same way, measured in one
// run. The cascade's target is for 60 Hz under
// Xvfb and Mesa:  xvfb-run -a build/bench/bench_ui
#include "benchutil.h"
#include "ui/format/moneyformat.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

namespace {

const QStringList kTexts = {QStringLiteral("50000"), QStringLiteral("1 234 567,89"), QStringLiteral("12,345"),
                            QStringLiteral("2500.46"), QStringLiteral("0.125"), QStringLiteral("-3 000 ₽"),
                            QStringLiteral("3 заказа по 10\u00a0000,5"), QStringLiteral("1.234,56"), QStringLiteral("без суммы")};
const QList<double> kAmounts = {50000, 1234567.89, 12.5, -3000, 0.46, 98500};

// The floor of reading an amount: each text's number already cut out and in
// plain ASCII, read by std::from_chars, the last step parseAmount takes
// itself. What parseAmount costs beyond it is finding and cleaning the number.
const std::vector<std::string> kNumbers = {"50000", "1234567.89", "12345", "2500.46", "0.125", "-3000", "10000.5", "1234.56", ""};

double readPreparedNumber(const std::string &n)
{
    double value = 0;
    if (n.empty() || std::from_chars(n.data(), n.data() + n.size(), value).ec != std::errc())
        return 0;
    return value;
}

void BM_parseAmount(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvolen::parseAmount(kTexts[i++ % kTexts.size()]));
}

void BM_readPreparedNumber(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPreparedNumber(kNumbers[i++ % kNumbers.size()]));
}

void BM_formatMoney(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvolen::formatMoney(kAmounts[i++ % kAmounts.size()]));
}

void BM_QLocaleToString(benchmark::State &state)
{
    const QLocale ru(QLocale::Russian);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ru.toString(kAmounts[i++ % kAmounts.size()], 'f', 0) + QStringLiteral(" ₽"));
}

BENCHMARK(BM_parseAmount);
BENCHMARK(BM_readPreparedNumber);
BENCHMARK(BM_formatMoney);
BENCHMARK(BM_QLocaleToString);

class Collect : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// 200 cards with staggered entrances in a flow, as the money page and the
// reminders build them; beside it, the same flow of plain rounded
// rectangles with one Text each, animated the same way by a bare
// NumberAnimation: what this renderer does with the same number of items
// moving, without the kit.
const char *const kCardsPage = R"(
    import QtQuick
    import Tarvolen.Ui
    Window {
        id: page
        width: 1280; height: 800; visible: true
        color: Theme.backgroundBottom
        property int finished: 0
        Flow {
            anchors.fill: parent; anchors.margins: 16; spacing: 12
            Repeater {
                model: 200
                StaggeredEntrance {
                    index: modelData % 10
                    width: 180; height: 96
                    onTChanged: if (t >= 1) page.finished++
                    Component.onCompleted: if (t >= 1) page.finished++
                    SurfaceCard {
                        anchors.fill: parent
                        KitText { role: "labelLarge"; text: "Заказ " + (modelData + 1) }
                    }
                }
            }
        }
    })";

const char *const kBarePage = R"(
    import QtQuick
    Window {
        id: page
        width: 1280; height: 800; visible: true
        color: "#101018"
        property int finished: 0
        Flow {
            anchors.fill: parent; anchors.margins: 16; spacing: 12
            Repeater {
                model: 200
                Item {
                    id: card
                    width: 180; height: 96
                    property real t: 0
                    onTChanged: if (t >= 1) page.finished++
                    NumberAnimation on t {
                        from: 0; to: 1; duration: 260 + Math.min(8, modelData % 10) * 55
                        easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                    }
                    Item {
                        width: card.width; height: card.height
                        opacity: card.t
                        y: (1 - card.t) * 14
                        Rectangle { anchors.fill: parent; radius: 20; color: "#F01E1E2A" }
                        Text { x: 16; y: 16; color: "white"; font.pixelSize: 16; text: "Заказ " + (modelData + 1) }
                    }
                }
            }
        }
    })";

struct Cascade
{
    double firstFrameMs = -1; // from the page's creation to its first swapped frame
    double p95Ms = -1;        // interval between swapped frames while the cards enter
    int frames = 0;
};

// The frames of a cascade: from the page's first swapped frame to the one
// that shows every card at rest. A cascade still running after 5 s counts
// its wait as one more interval.
Cascade runCascade(const char *qml)
{
    Cascade out;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(qml, QUrl::fromLocalFile(QStringLiteral("/cards.qml")));
    while (c.isLoading())
        QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QObject> root(c.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "cards page did not load: %s\n", qPrintable(c.errorString()));
        return out;
    }
    // Frames are swapped on the render thread where there is one: the stamps
    // are taken there, under a lock. The scene is read at the sync, while the
    // GUI thread is held; the frame it produced ends the run once swapped.
    QList<qint64> stamps;
    QMutex lock;
    bool restSynced = false, restSwapped = false;
    const auto sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (window->property("finished").toInt() >= 200) {
            QMutexLocker guard(&lock);
            restSynced = true;
        }
    }, Qt::DirectConnection);
    const auto swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QMutexLocker guard(&lock);
        if (restSwapped)
            return;
        stamps << clock.nsecsElapsed();
        restSwapped = restSynced;
    }, Qt::DirectConnection);
    QElapsedTimer run;
    run.start();
    for (;;) {
        {
            QMutexLocker guard(&lock);
            if (restSwapped)
                break;
        }
        if (run.elapsed() > 5000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(sync);
    QObject::disconnect(swap);
    const qint64 end = clock.nsecsElapsed();
    window->hide();
    QMutexLocker guard(&lock);
    out.frames = int(stamps.size());
    if (stamps.isEmpty())
        return out;
    out.firstFrameMs = stamps.first() / 1e6;
    if (!restSwapped)
        stamps.append(end);
    QList<double> gaps;
    for (int i = 1; i < stamps.size(); ++i)
        gaps << (stamps[i] - stamps[i - 1]) / 1e6;
    if (gaps.isEmpty())
        return out;
    std::sort(gaps.begin(), gaps.end());
    out.p95Ms = gaps.at(std::min<qsizetype>(gaps.size() - 1, qsizetype(gaps.size() * 0.95)));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The cascade's frames are paced by the display, as a user sees them:
    // under Xvfb with Mesa, not the offscreen platform.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    // The baseline is only fair when it reads every text's own number.
    for (qsizetype i = 0; i < kTexts.size(); ++i) {
        if (tarvolen::parseAmount(kTexts[i]) != readPreparedNumber(kNumbers[size_t(i)])) {
            std::printf("the prepared number \"%s\" is not what parseAmount reads in \"%s\" (%.17g)\n",
                        kNumbers[size_t(i)].c_str(), qPrintable(kTexts[i]), tarvolen::parseAmount(kTexts[i]));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto at = [&](const char *n) { return reporter.ns[n]; };
    bool ok = true;
    std::printf("\nCPU time per call: parseAmount %.0f ns, its number already cut out, by from_chars %.0f ns\n",
                at("BM_parseAmount"), at("BM_readPreparedNumber"));
    // Finding the number in the text and cleaning it cost about six readings
    // of it (182 against 29 ns); eight leaves room for the machine, not for a
    // slower parse.
    ok &= bench::checkRatio("parseAmount / its number read by from_chars",
                            at("BM_parseAmount") / at("BM_readPreparedNumber"), 8.0);
    std::printf("formatMoney %.0f ns, QLocale::toString %.0f ns (no target: QLocale groups with no-break spaces)\n",
                at("BM_formatMoney"), at("BM_QLocaleToString"));
    // Interleaved rounds, the order turned each round; medians.
    std::vector<double> cardsP95, cardsFirst, bareP95, bareFirst, cardsFrames, bareFrames;
    constexpr int kRounds = 5;
    for (int r = 0; r < kRounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const bool cards = (k + r) % 2 == 0;
            const Cascade m = runCascade(cards ? kCardsPage : kBarePage);
            (cards ? cardsP95 : bareP95).push_back(m.p95Ms < 0 ? 1e9 : m.p95Ms);
            (cards ? cardsFirst : bareFirst).push_back(m.firstFrameMs);
            (cards ? cardsFrames : bareFrames).push_back(m.frames);
        }
    }
    std::printf("200 cards entering in cascade on %s, median of %d interleaved runs:\n", qPrintable(QGuiApplication::platformName()),
                kRounds);
    std::printf("  the kit's cards:            first frame %6.0f ms, %3.0f frames, interval p95 %6.1f ms\n",
                bench::median(cardsFirst), bench::median(cardsFrames), bench::median(cardsP95));
    std::printf("  plain rectangles and Text:  first frame %6.0f ms, %3.0f frames, interval p95 %6.1f ms\n",
                bench::median(bareFirst), bench::median(bareFrames), bench::median(bareP95));
    const double p95 = bench::median(cardsP95);
    const bool ok95 = p95 > 0 && p95 <= 17.0;
    std::printf("%-58s %6.1f ms            target <= 17.0 ms  %s\n", "cascade frame interval, 95th percentile", p95,
                ok95 ? "ok" : "FAIL");
    if (!display)
        std::printf("  (the target is for 60 Hz under Xvfb and Mesa: run under xvfb-run -a)\n");
    return ok && ok95 ? 0 : 1;
}
