// One MascotPainter frame at scale 2 (a 208 × 248 box), for every mood at
// reaction phase 0.5, against the 16.7 ms budget of a 60 Hz frame. The
// overlay repaints the cat every frame while it moves, so each mood's frame
// must stay a small part of the budget: at most 0.05 of it. The figure
// judged is the fastest of the runs, the frame's own cost: on a shared
// machine the median mostly measures the other processes.

#include "mascot/mascotbus.h"
#include "mascot/ui/mascotpainter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvolen;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    constexpr double kBudgetMs = 1000.0 / 60.0;
    constexpr double kLimit = 0.05;
    QImage target(208, 248, QImage::Format_ARGB32_Premultiplied);
    double worst = 0;
    QString worstMood;
    std::printf("%-8s %8s %10s %8s\n", "mood", "best ms", "median ms", "ratio");
    for (int m = 0; m < kMascotMoodCount; ++m) {
        MascotFrame f;
        f.mood = MascotMood(m);
        f.reactionPhase = 0.5;
        f.idlePhase = 0.3;
        f.dark = m % 2 == 0;
        std::vector<double> runs;
        for (int i = 0; i < 220; ++i) {
            target.fill(Qt::transparent);
            QElapsedTimer t;
            t.start();
            {
                QPainter p(&target);
                paintMascot(p, target.size(), f);
            }
            if (i >= 20) // warm-up: fonts and gradients cached
                runs.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(runs.begin(), runs.end());
        const double best = runs.front();
        const double median = runs[runs.size() / 2];
        const double ratio = best / kBudgetMs;
        std::printf("%-8s %8.3f %10.3f %8.4f\n", qPrintable(mascotMoodName(f.mood)), best, median, ratio);
        if (ratio > worst) {
            worst = ratio;
            worstMood = mascotMoodName(f.mood);
        }
    }
    std::printf("worst: %s at %.4f of the frame (target <= %.2f)\n", qPrintable(worstMood), worst, kLimit);
    return worst <= kLimit ? 0 : 1;
}
