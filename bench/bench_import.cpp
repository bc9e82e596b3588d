// The text import against merely reading and decoding the same file, side by
// side in one run so the ratios hold on a noisy machine. Exits non-zero when
// an import costs more than kTarget times the read.
#include "data/textimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace tarvolen;

namespace {

constexpr double kTarget = 20.0;
constexpr qsizetype kBytes = 1024 * 1024;

// Ordinary Russian prose without an order detail in it, so that every line
// is looked at and none ends the scan early.
QByteArray prose(qsizetype bytes)
{
    static const char *const words[] = {
        "утро", "было", "тихим", "и", "над", "рекой", "стоял", "туман", "он", "шёл", "медленно", "вдоль", "берега", "думая", "о",
        "том", "что", "скажет", "ей", "вечером", "когда", "вернётся", "домой", "в", "1998", "году", "всё", "было", "иначе", "лес",
        "молчал", "только", "где-то", "далеко", "лаяла", "собака", "а", "по", "небу", "плыли", "облака", "похожие", "на", "корабли",
        "Наташа", "ждала", "письма", "третью", "неделю", "не", "зная", "придёт", "ли", "оно", "вообще", "старик", "курил", "трубку",
        "глядя", "в", "окно", "поезда", "мимо", "пролетали", "станции", "берёзы", "и", "поля", "засеянные", "рожью"};
    QRandomGenerator rng(11);
    QByteArray out;
    out.reserve(bytes + 64);
    int inSentence = 0, inParagraph = 0;
    bool capital = true;
    while (out.size() < bytes) {
        QByteArray w = words[rng.bounded(int(std::size(words)))];
        if (capital) {
            QString s = QString::fromUtf8(w);
            s[0] = s[0].toUpper();
            w = s.toUtf8();
            capital = false;
        }
        out += w;
        ++inSentence;
        if (inSentence > 6 + rng.bounded(10)) {
            out += rng.bounded(5) == 0 ? "! " : ". ";
            inSentence = 0;
            capital = true;
            if (++inParagraph > 3 + rng.bounded(5)) {
                out.chop(1);
                out += "\n";
                inParagraph = 0;
            }
        } else {
            out += rng.bounded(8) == 0 ? ", " : " ";
        }
    }
    out.truncate(bytes);
    while (!out.isEmpty() && (uchar(out.back()) & 0xC0) == 0x80) // never half a letter
        out.chop(1);
    if (!out.isEmpty() && uchar(out.back()) >= 0xC0)
        out.chop(1);
    return out;
}

struct Sample
{
    QString name;
    QString path;
};

std::vector<Sample> g_samples;
QTemporaryDir *g_dir = nullptr;

Sample writeSample(const QString &name, const QByteArray &bytes)
{
    const QString path = g_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return {name, path};
}

// What a reader of the file does at the least: read it and decode it.
qsizetype readAndDecodeHere(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray bytes = f.readAll();
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(bytes);
    return text.size();
}

// The same on a worker of the same pool, awaited on the event loop like the
// import, so that both pay the same hop and allocate alike.
qsizetype readAndDecode(const QString &path)
{
    QFutureWatcher<qsizetype> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<qsizetype>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([path] { return readAndDecodeHere(path); }));
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}

// The import as the attach sheet runs it: picked by path, read and scanned
// on a worker, awaited on the event loop.
std::optional<ImportOutcome> importFile(const QString &path)
{
    auto &imp = FileImport::instance();
    imp.setFilePicker([path](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
        std::optional<PickedFile> picked = PickedFile{};
        picked->path = path;
        co_return picked;
    });
    QEventLoop loop;
    bool done = false;
    std::optional<ImportOutcome> result;
    auto attach = [&]() -> QCoro::Task<void> {
        std::optional<ImportOutcome> o = co_await imp.attachFileToAssistant();
        result = o;
        done = true;
        loop.quit();
    };
    QCoro::Task<void> task = attach();
    if (!done)
        loop.exec();
    if (!result || !result->prompt)
        qFatal("the import of %s gave no prompt", qPrintable(path));
    return result;
}

void BM_ReadAndDecode(benchmark::State &state)
{
    const Sample &s = g_samples[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndDecode(s.path));
    state.SetLabel(s.name.toStdString());
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Import(benchmark::State &state)
{
    const Sample &s = g_samples[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(importFile(s.path));
    state.SetLabel(s.name.toStdString());
    state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_ReadAndDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of interleaved rounds, so a busy moment of the machine hits both.
bool reportRatio(const Sample &s, int rounds)
{
    std::vector<double> read, import;
    for (int i = 0; i < 3; ++i) { // warm-up: page cache, thread pool
        readAndDecode(s.path);
        importFile(s.path);
    }
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        benchmark::DoNotOptimize(readAndDecode(s.path));
        read.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        benchmark::DoNotOptimize(importFile(s.path));
        import.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double r = median(read), m = median(import), ratio = m / r;
    const bool ok = ratio <= kTarget;
    std::printf("import of 1 MB %s: %.2f ms, read and decode %.2f ms, ratio %.1f (target <= %.0f) %s\n", qPrintable(s.name), m, r,
                ratio, kTarget, ok ? "ok" : "OVER");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_samples.push_back(writeSample(QStringLiteral("prose.txt"), prose(kBytes)));
    g_samples.push_back(writeSample(QStringLiteral("ones.txt"), QByteArray("1 ").repeated(kBytes / 2)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool ok = true;
    for (const Sample &s : g_samples)
        ok = reportRatio(s, 41) && ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
