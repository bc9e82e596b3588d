// Formatter costs against QLocale, and frame times of a page of 200 cards
// entering in cascade, measured in one run.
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
#include <benchmark/benchmark.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

namespace {

const QStringList kTexts = {QStringLiteral("50000"), QStringLiteral("1 234 567,89"), QStringLiteral("12,345"),
                            QStringLiteral("2500.46"), QStringLiteral("0.125"), QStringLiteral("-3 000 ₽")};
const QList<double> kAmounts = {50000, 1234567.89, 12.5, -3000, 0.46, 98500};

void BM_parseAmount(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvolen::parseAmount(kTexts[i++ % kTexts.size()]));
}

void BM_QLocaleToDouble(benchmark::State &state)
{
    const QLocale ru(QLocale::Russian);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ru.toDouble(kTexts[i++ % kTexts.size()]));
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
BENCHMARK(BM_QLocaleToDouble);
BENCHMARK(BM_formatMoney);
BENCHMARK(BM_QLocaleToString);

class Collect : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// 200 cards with staggered entrances in a flow, shown in a window; the
// interval between swapped frames during the cascade, 95th percentile.
double cascadeP95Ms(int *frames)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(R"(
        import QtQuick
        import Tarvolen.Ui
        Window {
            width: 1280; height: 800; visible: true
            color: Theme.backgroundBottom
            Flow {
                anchors.fill: parent; anchors.margins: 16; spacing: 12
                Repeater {
                    model: 200
                    StaggeredEntrance {
                        index: modelData % 10
                        width: 180; height: 96
                        SurfaceCard {
                            anchors.fill: parent
                            KitText { role: "labelLarge"; text: "Заказ " + (modelData + 1) }
                        }
                    }
                }
            }
        })", QUrl::fromLocalFile(QStringLiteral("/cards.qml")));
    while (c.isLoading())
        QCoreApplication::processEvents();
    std::unique_ptr<QObject> root(c.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "cards page did not load: %s\n", qPrintable(c.errorString()));
        return -1;
    }
    // Frames are swapped on the render thread where there is one: the stamps
    // are taken there, under a lock, and the connection is cut before reading.
    QList<qint64> stamps;
    QMutex lock;
    QElapsedTimer clock;
    clock.start();
    const auto conn = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QMutexLocker guard(&lock);
        stamps << clock.nsecsElapsed();
    }, Qt::DirectConnection);
    // The longest entrance is 260 + 440 ms; watch a little longer.
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 1200) {
        window->requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(conn);
    window->hide();
    QMutexLocker guard(&lock);
    QList<double> gaps;
    for (int i = 1; i < stamps.size(); ++i)
        gaps << (stamps[i] - stamps[i - 1]) / 1e6;
    *frames = int(stamps.size());
    if (gaps.isEmpty())
        return -1;
    std::sort(gaps.begin(), gaps.end());
    return gaps.at(std::min<qsizetype>(gaps.size() - 1, qsizetype(gaps.size() * 0.95)));
}

} // namespace

int main(int argc, char **argv)
{
    // Frame times are taken under the offscreen render loop, away from any
    // display server's pacing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto at = [&](const char *n) { return reporter.ns[n]; };
    std::printf("\nparseAmount %.0f ns, QLocale::toDouble %.0f ns, ratio %.2f\n", at("BM_parseAmount"),
                at("BM_QLocaleToDouble"), at("BM_parseAmount") / at("BM_QLocaleToDouble"));
    std::printf("formatMoney %.0f ns, QLocale::toString %.0f ns, ratio %.2f\n", at("BM_formatMoney"),
                at("BM_QLocaleToString"), at("BM_formatMoney") / at("BM_QLocaleToString"));
    int frames = 0;
    const double p95 = cascadeP95Ms(&frames);
    std::printf("200 cards entering in cascade: %d frames, frame interval p95 %.1f ms (%s)\n", frames, p95,
                qPrintable(QGuiApplication::platformName()));
    return 0;
}
