#pragma once

// Side-by-side timing for benchmarks whose figure is a ratio: every side runs
// once per round, the order rotated each round, so all sides see the same
// machine load; each side's median over the rounds is compared.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>

namespace bench {

inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Side
{
    std::string name;
    std::function<void()> run;          // what is timed
    std::function<void()> before = {};  // untimed, before each run
    std::function<void()> after = {};   // untimed, after each run
    std::vector<double> wall, cpu;      // seconds per run
    double wallMedian() const { return median(wall); }
    double cpuMedian() const { return median(cpu); }
};

// `warmup` rounds are run and thrown away (first compile, cold caches).
inline void interleave(const std::vector<Side *> &sides, int rounds, int warmup = 1)
{
    const size_t n = sides.size();
    for (int r = 0; r < warmup + rounds; ++r) {
        for (size_t k = 0; k < n; ++k) {
            Side &s = *sides[(k + size_t(r)) % n];
            if (s.before)
                s.before();
            const double c0 = cpuSeconds();
            QElapsedTimer t;
            t.start();
            s.run();
            const double wall = double(t.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - c0;
            if (s.after)
                s.after();
            if (r >= warmup) {
                s.wall.push_back(wall);
                s.cpu.push_back(cpu);
            }
        }
    }
}

inline void printSide(const Side &s, double scale = 1e3, const char *unit = "ms")
{
    std::printf("  %-34s wall %9.3f %s   cpu %9.3f %s   (median of %zu)\n", s.name.c_str(), s.wallMedian() * scale, unit,
                s.cpuMedian() * scale, unit, s.wall.size());
}

// Prints the ratio with its target; false when it is beyond the target.
inline bool checkRatio(const char *what, double ratio, double target, double cpuRatio = -1)
{
    const bool ok = ratio > 0 && ratio <= target;
    if (cpuRatio >= 0)
        std::printf("%-58s %6.2f (cpu %5.2f)  target <= %.2f  %s\n", what, ratio, cpuRatio, target, ok ? "ok" : "FAIL");
    else
        std::printf("%-58s %6.2f               target <= %.2f  %s\n", what, ratio, target, ok ? "ok" : "FAIL");
    std::fflush(stdout);
    return ok;
}

// The median of each round's own ratio: both sides of a round ran under the
// same load, so a burst on a shared machine moves one round, not the figure.
// For short sides run many times (a few milliseconds each, dozens of rounds).
inline double pairedRatio(const Side &num, const Side &den)
{
    std::vector<double> r;
    for (size_t i = 0; i < num.wall.size() && i < den.wall.size(); ++i)
        if (den.wall[i] > 0)
            r.push_back(num.wall[i] / den.wall[i]);
    return median(r);
}

inline bool checkPairedRatio(const char *what, const Side &num, const Side &den, double target)
{
    std::vector<double> r;
    for (size_t i = 0; i < num.cpu.size() && i < den.cpu.size(); ++i)
        if (den.cpu[i] > 0)
            r.push_back(num.cpu[i] / den.cpu[i]);
    return checkRatio(what, r.empty() ? -1 : pairedRatio(num, den), target, median(r));
}

inline bool checkRatio(const char *what, const Side &num, const Side &den, double target)
{
    const double cpuDen = den.cpuMedian();
    return checkRatio(what, den.wallMedian() > 0 ? num.wallMedian() / den.wallMedian() : -1, target,
                      cpuDen > 0 ? num.cpuMedian() / cpuDen : 0);
}

} // namespace bench
