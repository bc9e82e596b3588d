// parseAmount against the same rules written with regular expressions, the
// formatter against QLocale, and frame times of a page of 200 cards entering
// in cascade, measured in one run. The cascade's target is for 60 Hz under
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
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

namespace {

const QStringList kTexts = {QStringLiteral("50000"), QStringLiteral("1 234 567,89"), QStringLiteral("12,345"),
                            QStringLiteral("2500.46"), QStringLiteral("0.125"), QStringLiteral("-3 000 ₽"),
                            QStringLiteral("3 заказа по 10\u00a0000,5"), QStringLiteral("1.234,56"), QStringLiteral("без суммы")};
const QList<double> kAmounts = {50000, 1234567.89, 12.5, -3000, 0.46, 98500};

// The same reading as parseAmount, the way it reads when written with
// QRegularExpression and QString: the first grouped amount, else the first
// plain one; a lone minus before it; blanks out; a lone separator before
// exactly three digits after a proper leading group is a thousands mark.
double parseAmountByPatterns(const QString &text)
{
    static const QString blank = QStringLiteral("[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
                                                "\\x{3000}\\x{FEFF}]");
    static const QRegularExpression grouped(QStringLiteral("(?<!\\d)\\d{1,3}(?:") + blank + QStringLiteral("\\d{3})+(?:[.,]\\d{1,2})?"));
    static const QRegularExpression plain(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    static const QRegularExpression blanks(blank);
    static const QRegularExpression lead(QStringLiteral("^") + blank + QStringLiteral("*[-\\x{2212}]") + blank + QStringLiteral("*$"));
    QRegularExpressionMatch m = grouped.match(text);
    if (!m.hasMatch())
        m = plain.match(text);
    if (!m.hasMatch())
        return 0;
    const bool negative = lead.match(text.left(m.capturedStart())).hasMatch();
    QString raw = m.captured();
    raw.remove(blanks);
    const qsizetype commas = raw.count(u','), dots = raw.count(u'.');
    if (commas && dots) {
        const qsizetype last = std::max(raw.lastIndexOf(u','), raw.lastIndexOf(u'.'));
        raw = raw.left(last).remove(u',').remove(u'.') + u'.' + raw.mid(last + 1);
    } else if (commas || dots) {
        const QChar sep = commas ? u',' : u'.';
        const qsizetype at = raw.indexOf(sep);
        const bool thousands = commas + dots >= 2 || (raw.size() - at - 1 == 3 && at >= 1 && at <= 3 && raw.at(0) != u'0');
        raw = thousands ? raw.remove(sep) : raw.replace(sep, u'.');
    }
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

void BM_parseAmount(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvolen::parseAmount(kTexts[i++ % kTexts.size()]));
}

void BM_parseAmountByPatterns(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAmountByPatterns(kTexts[i++ % kTexts.size()]));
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
BENCHMARK(BM_parseAmountByPatterns);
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
    const qint64 end = clock.nsecsElapsed();
    window->hide();
    QMutexLocker guard(&lock);
    *frames = int(stamps.size());
    // The wait for the first frame and the time after the last one count as
    // intervals too: a window that draws twice in the whole run has not kept
    // its pace.
    stamps.prepend(0);
    stamps.append(end);
    QList<double> gaps;
    for (int i = 1; i < stamps.size(); ++i)
        gaps << (stamps[i] - stamps[i - 1]) / 1e6;
    if (gaps.isEmpty())
        return -1;
    std::sort(gaps.begin(), gaps.end());
    return gaps.at(std::min<qsizetype>(gaps.size() - 1, qsizetype(gaps.size() * 0.95)));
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
    // The baseline is only fair when it reads every text the same way.
    for (const QString &t : kTexts) {
        if (tarvolen::parseAmount(t) != parseAmountByPatterns(t)) {
            std::printf("the pattern baseline reads \"%s\" as %.17g, parseAmount as %.17g\n", qPrintable(t),
                        parseAmountByPatterns(t), tarvolen::parseAmount(t));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto at = [&](const char *n) { return reporter.ns[n]; };
    bool ok = true;
    std::printf("\nCPU time per call: parseAmount %.0f ns, the same rules by regular expressions %.0f ns\n", at("BM_parseAmount"),
                at("BM_parseAmountByPatterns"));
    ok &= bench::checkRatio("parseAmount / the same rules by regular expressions",
                            at("BM_parseAmount") / at("BM_parseAmountByPatterns"), 0.5);
    std::printf("formatMoney %.0f ns, QLocale::toString %.0f ns (no target: QLocale groups with no-break spaces)\n",
                at("BM_formatMoney"), at("BM_QLocaleToString"));
    int frames = 0;
    const double p95 = cascadeP95Ms(&frames);
    std::printf("200 cards entering in cascade: %d frames on %s\n", frames, qPrintable(QGuiApplication::platformName()));
    const bool ok95 = p95 > 0 && p95 <= 17.0;
    std::printf("%-58s %6.1f ms            target <= 17.0 ms  %s\n", "cascade frame interval, 95th percentile", p95,
                ok95 ? "ok" : "FAIL");
    if (!display)
        std::printf("  (the target is for 60 Hz under Xvfb and Mesa: run under xvfb-run -a)\n");
    return ok && ok95 ? 0 : 1;
}
