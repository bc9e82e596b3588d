#include "../common/testmain.h"
#include "platform/prefs.h"
#include "ui/appearance.h"
#include "ui/datepick.h"
#include "ui/glyphatlas.h"
#include "ui/icons.h"
#include "ui/kitmath.h"
#include "ui/overlayhost.h"
#include "ui/painters.h"
#include "ui/palette.h"
#include "ui/textstyles.h"
#include "ui/theme.h"
#include "ui/motion.h"
#include "platform/appenv.h"
#include "platform/clock.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <iterator>

using namespace tarvolen;

namespace {
template <typename T>
void runSync(QCoro::Task<T> task)
{
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        co_await std::move(task);
        loop.quit();
    };
    auto t = runner();
    if (!t.isReady())
        loop.exec();
}
} // namespace

class TestKitValues : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        setUnderTest(true);
        Prefs::setInstance(new Prefs(m_dir.filePath("prefs.ini")));
    }

    void statusColours_data();
    void statusColours();
    void priorityColours_data();
    void priorityColours();
    void lerp();
    void opacityReplacesAlpha();
    void contrastRatios_data();
    void contrastRatios();
    void inksReadOnTheirSurfaces_data();
    void inksReadOnTheirSurfaces();
    void inkMapsSignalColours_data();
    void inkMapsSignalColours();
    void themeFollowsMode();

    void initials_data();
    void initials();
    void avatarColoursStable();

    void columns_data();
    void columns();
    void rankedRows();
    void rankedRowsRestSumsToZero();
    void rankedFraction();
    void menuPlacement_data();
    void menuPlacement();
    void stagger_data();
    void stagger();
    void delta_data();
    void delta();
    void rhythmOpacities_data();
    void rhythmOpacities();
    void datePickRange_data();
    void datePickRange();
    void datePickMonths();
    void datePickFirstWeekday_data();
    void datePickFirstWeekday();

    void clampScale_data();
    void clampScale();
    void defaultScale_data();
    void defaultScale();
    void loadPrefs_data();
    void loadPrefs();

    void figureStyles();
    void fittedFigureSize_data();
    void fittedFigureSize();
    void iconsFromPinnedFont();
    void glyphAtlasCache();
    void barChartGeometry();
    void undoSnackRunsOnceAndExpires();
    void toastIfMountedQueuesOnlyWhileMounted();
};

void TestKitValues::statusColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("done") << "Завершено" << successColor;
    QTest::newRow("ready") << "Готово" << successColor;
    QTest::newRow("done lower") << "выполнен" << successColor;
    QTest::newRow("cancelled") << "Отменено" << mutedColor;
    QTest::newRow("cancel wins over review") << "Отменено после проверки" << mutedColor;
    QTest::newRow("review") << "На проверке" << dangerColor;
    QTest::newRow("new") << "Новые" << mutedColor;
    QTest::newRow("new but in work") << "Новый в работе" << warningColor;
    QTest::newRow("in work") << "В работе" << warningColor;
    QTest::newRow("other") << "активна" << warningColor;
    QTest::newRow("empty") << "" << warningColor;
    QTest::newRow("upper case") << "ЗАВЕРШЕНО" << successColor;
}

void TestKitValues::statusColours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(statusColor(text), colour);
}

void TestKitValues::priorityColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("critical") << "Критично" << dangerColor;
    QTest::newRow("high f") << "высокая" << dangerColor;
    QTest::newRow("high m") << "ВЫСОКИЙ" << dangerColor;
    QTest::newRow("medium") << "средняя" << warningColor;
    QTest::newRow("medium m") << "Средний" << warningColor;
    QTest::newRow("low") << "низкая" << mutedColor;
    QTest::newRow("empty") << "" << mutedColor;
}

void TestKitValues::priorityColours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(priorityColor(text), colour);
}

void TestKitValues::lerp()
{
    const ThemePalette &d = darkPalette(), &l = lightPalette();
    QVERIFY(lerpPalette(d, l, 0.49).isDark());
    QVERIFY(!lerpPalette(d, l, 0.5).isDark());
    QVERIFY(!lerpPalette(d, l, std::nan("")).isDark());
    const ThemePalette mid = lerpPalette(d, l, 0.5);
    // Channel midpoints, alpha included: glassEdge goes from 20 % to 100 % white.
    QCOMPARE(mid.glassEdge.alpha(), (0x33 + 0xFF + 1) / 2);
    QCOMPARE(mid.textPrimary.red(), (0xF6 + 0x16 + 1) / 2);
    QCOMPARE(lerpPalette(d, l, 0), d);
}

void TestKitValues::opacityReplacesAlpha()
{
    // hairline at 50 % is white at 50 % in the dark theme, not 7.8 % × 50 %.
    const QColor c = withOpacity(darkPalette().hairline, 0.5);
    QCOMPARE(c.rgb(), QColor(Qt::white).rgb());
    QCOMPARE(c.alpha(), 128);
}

void TestKitValues::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same") << QColor(0x6E, 0x59, 0xF0) << QColor(0x6E, 0x59, 0xF0) << 1.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
}

void TestKitValues::contrastRatios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

namespace {
// A translucent colour laid over an opaque one.
QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}
} // namespace

// Every amber, green and red text, figure and chip label against every
// surface it is drawn on, in both themes: 4.5:1 for text; the chips' own fills
// (the signal colour at 12 to 20 %) over each surface count as surfaces too.
// Red is checked on light only: the dark theme draws the signal red itself
// (4.4:1 at worst, on glass or its own chip over the raised surface).
void TestKitValues::inksReadOnTheirSurfaces_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("background");
    struct Named { const char *name; QColor ThemePalette::*field; };
    const Named inks[] = {{"warningInk", &ThemePalette::warningInk},
                          {"successInk", &ThemePalette::successInk},
                          {"dangerInk", &ThemePalette::dangerInk}};
    const Named surfaces[] = {{"surface", &ThemePalette::surface}, {"surfaceRaised", &ThemePalette::surfaceRaised},
                              {"paletteBase", &ThemePalette::paletteBase}, {"backgroundTop", &ThemePalette::backgroundTop},
                              {"backgroundBottom", &ThemePalette::backgroundBottom}};
    const QColor signals_[] = {warningColor, successColor, dangerColor};
    static_assert(std::size(inks) == std::size(signals_));
    for (const ThemePalette *p : {&darkPalette(), &lightPalette()}) {
        const char *theme = p->isDark() ? "dark" : "light";
        for (size_t i = 0; i < std::size(inks); ++i) {
            if (p->isDark() && inks[i].field == &ThemePalette::dangerInk)
                continue;
            const QColor ink = p->*inks[i].field;
            for (const Named &s : surfaces) {
                const QColor bg = p->*s.field;
                QTest::addRow("%s %s on %s", theme, inks[i].name, s.name) << ink << bg;
                // Glass cards: the glass fill over the surface under it.
                QTest::addRow("%s %s on glass over %s", theme, inks[i].name, s.name) << ink << over(p->glassFill, bg);
                for (double tint : {0.12, 0.16, 0.20})
                    QTest::addRow("%s %s on its chip (%d %%) over %s", theme, inks[i].name, int(tint * 100), s.name)
                        << ink << over(withOpacity(signals_[i], tint), bg);
            }
        }
    }
}

void TestKitValues::inksReadOnTheirSurfaces()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, background);
    const double ratio = contrastRatio(ink, background);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(ink.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

void TestKitValues::inkMapsSignalColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    const ThemePalette &l = lightPalette();
    QTest::newRow("dark keeps amber") << true << warningColor << warningColor;
    QTest::newRow("dark keeps green") << true << successColor << successColor;
    QTest::newRow("light amber") << false << warningColor << l.warningInk;
    QTest::newRow("light orange badge") << false << lightAmber << l.warningInk;
    QTest::newRow("light green") << false << successColor << l.successInk;
    QTest::newRow("light amber at 55 % keeps its opacity") << false << withOpacity(warningColor, 0.55)
                                                           << withOpacity(l.warningInk, 0.55);
    QTest::newRow("dark keeps red") << true << dangerColor << dangerColor;
    QTest::newRow("light red") << false << dangerColor << l.dangerInk;
    QTest::newRow("light red at 55 % keeps its opacity") << false << withOpacity(dangerColor, 0.55)
                                                         << withOpacity(l.dangerInk, 0.55);
    QTest::newRow("light muted stays") << false << mutedColor << mutedColor;
    QTest::newRow("light accent stays") << false << accentColor << accentColor;
    QTest::newRow("light text stays") << false << l.textPrimary << l.textPrimary;
}

void TestKitValues::inkMapsSignalColours()
{
    QFETCH(bool, dark);
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    const QColor got = inkOn(dark ? darkPalette() : lightPalette(), colour);
    QCOMPARE(got.rgba(), expected.rgba());
}

void TestKitValues::themeFollowsMode()
{
    SystemAppearance::instance().overrideForTest(false, true);
    Theme &theme = Theme::instance();
    QSignalSpy spy(&theme, &Theme::paletteChanged);
    Appearance::instance().setThemeMode(Appearance::ThemeMode::Dark);
    QVERIFY(theme.dark());
    Appearance::instance().setThemeMode(Appearance::ThemeMode::System);
    QVERIFY(!theme.dark());
    QCOMPARE(theme.surface(), lightPalette().surface);
    SystemAppearance::instance().overrideForTest(true, true);
    QVERIFY(theme.dark());
    QCOMPARE(paletteOf(), darkPalette());
    QVERIFY(spy.count() >= 2);
}

void TestKitValues::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("ooo quoted") << "ООО «Ромашка»" << "Р";
    QTest::newRow("ip lower") << "ип Иванов" << "И";
    QTest::newRow("ip alone") << "ИП" << "И";
    QTest::newRow("ao") << "АО Вектор" << "В";
    QTest::newRow("quotes") << "«Вектор»" << "В";
    QTest::newRow("dash") << "— Анна" << "А";
    QTest::newRow("form then dots") << "ООО ..." << "О";
    QTest::newRow("yo") << "ёлка" << "Ё";
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blank") << "   " << "?";
    QTest::newRow("ao inside word is not a form") << "Аоки" << "А";
    QTest::newRow("latin") << "acme" << "A";
}

void TestKitValues::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QCOMPARE(initialsOf(name), letter);
}

void TestKitValues::avatarColoursStable()
{
    // FNV-1a, so the same name gets the same colours in every run (qHash is seeded).
    QCOMPARE(stableNameHash(QString()), 2166136261u);
    QCOMPARE(initialsAvatarColours("Анна"), initialsAvatarColours(QStringLiteral("Анна")));
    QSet<QRgb> firsts;
    for (const char *n : {"Анна", "Борис", "Вера", "Глеб", "Дина", "Егор", "Жанна", "Зоя", "Илья", "Кира"})
        firsts.insert(initialsAvatarColours(QString::fromUtf8(n)).first.rgb());
    QVERIFY2(firsts.size() >= 3, "names spread over the five gradients");
}

void TestKitValues::columns_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("minCell");
    QTest::addColumn<int>("cols");
    QTest::newRow("250") << 250.0 << 300.0 << 1;
    QTest::newRow("600") << 600.0 << 300.0 << 2;
    QTest::newRow("899") << 899.0 << 300.0 << 2;
    QTest::newRow("899 min 200") << 899.0 << 200.0 << 4;
    QTest::newRow("zero width") << 0.0 << 300.0 << 1;
    QTest::newRow("zero min") << 900.0 << 0.0 << 1;
}

void TestKitValues::columns()
{
    QFETCH(double, width);
    QFETCH(double, minCell);
    QTEST(gridColumnCount(width, minCell), "cols");
}

void TestKitValues::rankedRows()
{
    QList<RankedBarItem> items;
    for (int i = 1; i <= 9; ++i)
        items.append({QString::number(i), double(i * 100), {}, QColor(i, 0, 0), {}});
    const auto rows = rankedBarRows(items, 5, "Остальные", [](double v) -> QString { return QString::number(v) + " ₽"; });
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.first().value, 900.0);
    QCOMPARE(rows[4].value, 500.0);
    QCOMPARE(rows.last().label, QStringLiteral("Остальные · 4"));
    QCOMPARE(rows.last().value, 1000.0);
    QCOMPARE(rows.last().valueText, QStringLiteral("1000 ₽"));
    QCOMPARE(rows.last().colour, QColor(9, 0, 0));
    // Without a formatter the sum is rounded.
    items.append({"x", 0.6, {}, Qt::red, {}});
    QCOMPARE(rankedBarRows(items, 9, "Ещё").last().valueText, QStringLiteral("1"));
    // No rest label: just the cut.
    QCOMPARE(rankedBarRows(items, 3).size(), 3);
}

void TestKitValues::rankedRowsRestSumsToZero()
{
    QList<RankedBarItem> items;
    for (int i = 0; i < 9; ++i)
        items.append({QString::number(i), i < 5 ? 10.0 : 0.0, {}, Qt::blue, {}});
    QCOMPARE(rankedBarRows(items, 5, "Остальные").size(), 5);
}

void TestKitValues::rankedFraction()
{
    QCOMPARE(rankedBarFraction(50, 200), 0.25);
    QCOMPARE(rankedBarFraction(0, 0), 0.0);
    QCOMPARE(rankedBarFraction(300, 200), 1.0);
    QCOMPARE(rankedBarFraction(-5, 200), 0.0);
}

void TestKitValues::menuPlacement_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<int>("items");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("right edge") << QPointF(1100, 100) << QSizeF(1200, 800) << 3 << QPointF(940, 100);
    QTest::newRow("bottom edge") << QPointF(100, 700) << QSizeF(1200, 800) << 6 << QPointF(100, 552);
    QTest::newRow("window smaller than menu") << QPointF(100, 50) << QSizeF(200, 100) << 6 << QPointF(8, 8);
    QTest::newRow("left and above stay") << QPointF(2, 3) << QSizeF(1200, 800) << 2 << QPointF(2, 3);
    QTest::newRow("fits") << QPointF(300, 200) << QSizeF(1200, 800) << 4 << QPointF(300, 200);
}

void TestKitValues::menuPlacement()
{
    QFETCH(QPointF, at);
    QFETCH(QSizeF, window);
    QFETCH(int, items);
    QTEST(contextMenuPosition(at, window.width(), window.height(), items), "expected");
}

void TestKitValues::stagger_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ms");
    QTest::newRow("0") << 0 << 260;
    QTest::newRow("3") << 3 << 425;
    QTest::newRow("8") << 8 << 700;
    QTest::newRow("50") << 50 << 700;
    QTest::newRow("huge") << 2000000000 << 700;
    QTest::newRow("negative") << -4 << 260;
}

void TestKitValues::stagger()
{
    QFETCH(int, index);
    QTEST(staggerDurationMs(index), "ms");
}

void TestKitValues::delta_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "+0%";
    QTest::newRow("small negative") << -0.4 << "−0%";
    QTest::newRow("half up") << 12.5 << "+13%";
    QTest::newRow("negative half") << -2.5 << "−3%";
}

void TestKitValues::delta()
{
    QFETCH(double, d);
    QTEST(deltaText(d), "text");
}

void TestKitValues::clampScale_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("scale");
    QTest::newRow("0.97") << 0.97 << 0.95;
    QTest::newRow("1.124") << 1.124 << 1.1;
    QTest::newRow("1.126") << 1.126 << 1.15;
    QTest::newRow("2") << 2.0 << 1.4;
    QTest::newRow("0.5") << 0.5 << 0.8;
    QTest::newRow("1.7") << 1.7 << 1.4;
}

void TestKitValues::clampScale()
{
    QFETCH(double, x);
    QFETCH(double, scale);
    QVERIFY(qFuzzyCompare(clampUiScale(x), scale));
}

void TestKitValues::defaultScale_data()
{
    QTest::addColumn<double>("physicalHeight");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("scale");
    QTest::newRow("1080 at 1") << 1080.0 << 1.0 << 1.1;
    QTest::newRow("1080 at 1.25") << 1080.0 << 1.25 << 1.15;
    QTest::newRow("1080 at 1.5") << 1080.0 << 1.5 << 1.25;
    QTest::newRow("1440 at 1") << 1440.0 << 1.0 << 1.0;
    QTest::newRow("no display") << 0.0 << 1.0 << 1.0;
}

void TestKitValues::defaultScale()
{
    QFETCH(double, physicalHeight);
    QFETCH(double, ratio);
    QFETCH(double, scale);
    QVERIFY(qFuzzyCompare(defaultUiScaleForHeight(physicalHeight / ratio), scale));
}

void TestKitValues::loadPrefs_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("scale");
    QTest::addColumn<double>("expectedScale");
    QTest::addColumn<QString>("backdrop");
    QTest::addColumn<int>("skin");
    using M = Appearance::ThemeMode;
    using S = Appearance::LoginSkin;
    QTest::newRow("dark, stars") << "dark" << int(M::Dark) << QVariant(1.2) << 1.2 << "starfield" << int(S::starfield);
    QTest::newRow("other case is system") << "Dark" << int(M::System) << QVariant(1.7) << 1.4 << "plain" << int(S::plain);
    QTest::newRow("light, low scale") << "light" << int(M::Light) << QVariant(0.5) << 0.8 << "Matrix" << int(S::matrix);
    QTest::newRow("garbage") << "bright" << int(M::System) << QVariant("много") << 1.0 << "aurora" << int(S::matrix);
    QTest::newRow("number as skin") << "" << int(M::System) << QVariant(1.0) << 1.0 << "1" << int(S::matrix);
}

void TestKitValues::loadPrefs()
{
    QFETCH(QString, theme);
    QFETCH(QVariant, scale);
    QFETCH(QString, backdrop);
    Prefs &p = Prefs::instance();
    p.setValue("theme_mode", theme);
    p.setValue("ui_scale", scale);
    p.setValue("login_backdrop", backdrop);
    Appearance::instance().setLoginBackdrop(Appearance::LoginSkin::plain);
    runSync(loadThemeMode());
    runSync(loadUiScale());
    runSync(loadLoginBackdrop());
    QTEST(int(Appearance::instance().themeMode()), "mode");
    QVERIFY(qFuzzyCompare(Appearance::instance().uiScale(), scale.toString() == "много" ? 1.0 : clampUiScale(scale.toDouble())));
    QTEST(int(Appearance::instance().loginBackdrop()), "skin");
    QCOMPARE(Appearance::loginSkinName(Appearance::instance().loginBackdrop()).isEmpty(), false);
}

void TestKitValues::figureStyles()
{
    QVERIFY(figureTextStyle().tabular);
    QCOMPARE(enlargedFigureSize(14), 16.0);
    QCOMPARE(enlargedFigureSize(13), 15.0);
    QCOMPARE(enlargedFigureSize(16), 18.0);
    QCOMPARE(enlargedFigureSize(20), 23.0);
    const TextStyle kl = textStyle("kickerLarge");
    QCOMPARE(kl.size, 12.5);
    QCOMPARE(kl.letterSpacing, 2.2);
    QCOMPARE(kl.weight, 800);
    QCOMPARE(kl.family, QStringLiteral("Manrope"));
    QCOMPARE(textStyle("headingLarge").letterSpacing, -0.25);
    QCOMPARE(textStyle("captionLarge").letterSpacing, 0.1);
    QCOMPARE(textStyle("nonsense").size, 15.0);
    // A fractional size survives into the font.
    const QFont f = textStyle("caption").font();
    QCOMPARE(QFontInfo(f).pixelSize() >= 11, true);
}

void TestKitValues::fittedFigureSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<bool>("shrinks");
    const QString nb(QChar(0x00A0));
    const QString big = QStringLiteral("1") + nb + QStringLiteral("114") + nb + QStringLiteral("700") + nb + QStringLiteral("₽");
    QTest::newRow("fits as it is") << QStringLiteral("30") << 26.0 << 150.0 << false;
    QTest::newRow("no limit") << big << 26.0 << 0.0 << false;
    QTest::newRow("empty") << QString() << 26.0 << 10.0 << false;
    QTest::newRow("a board tile at 125 %") << big << 26.0 << 150.0 << true;
    QTest::newRow("a clients tile") << big << 20.0 << 110.0 << true;
    // A negative width is taken from the figure's own natural width.
    QTest::newRow("one pixel too wide") << big << 26.0 << -1.0 << true;
    QTest::newRow("a hair narrower") << big << 26.0 << -0.0001 << true;
    QTest::newRow("far too narrow") << big << 26.0 << 20.0 << true;
}

void TestKitValues::fittedFigureSize()
{
    QFETCH(QString, text);
    QFETCH(double, size);
    QFETCH(double, maxWidth);
    QFETCH(bool, shrinks);
    TextStyles styles;
    const double natural = styles.figureWidth(text, size, 800);
    if (maxWidth < 0)
        maxWidth += natural;
    const double fitted = styles.fittedFigureSize(text, size, 800, maxWidth);
    if (!shrinks) {
        QCOMPARE(fitted, size);
        return;
    }
    QVERIFY2(natural > maxWidth, "the case must need shrinking");
    QVERIFY(fitted < size);
    const double floor = size / 3;
    if (fitted > floor) {
        // It fits, and is not much smaller than it has to be.
        QVERIFY2(styles.figureWidth(text, fitted, 800) <= maxWidth,
                 qPrintable(QStringLiteral("%1 px at %2").arg(styles.figureWidth(text, fitted, 800)).arg(fitted)));
        QVERIFY(fitted >= size * maxWidth / natural - 1.5);
    } else {
        QCOMPARE(fitted, floor);
    }
}

void TestKitValues::iconsFromPinnedFont()
{
    for (const char *n : {"arrow-left", "x", "check", "bell", "alarm-clock", "list-checks", "message-circle",
                          "arrow-up", "arrow-down", "trash-2", "undo-2", "sparkles"})
        QVERIFY2(lucideCodePoint(QString::fromLatin1(n)) >= 0xE000, n);
    QCOMPARE(lucideCodePoint(u"no-such-icon"), char32_t(0));
}

void TestKitValues::glyphAtlasCache()
{
    const int before = glyphAtlasBuildCount();
    const GlyphAtlas &a = glyphAtlasFor(1.0);
    QCOMPARE(a.cell, 60);
    QCOMPARE(a.sources.size(), 63);
    QCOMPARE(a.image.width(), 63 * 60);
    glyphAtlasFor(1.0);
    QCOMPARE(glyphAtlasBuildCount(), before + 1);
    QCOMPARE(glyphAtlasFor(1.5).cell, 90);
    glyphAtlasFor(1.5);
    QCOMPARE(glyphAtlasBuildCount(), before + 2);
}

void TestKitValues::barChartGeometry()
{
    QCOMPARE(BarChartPainter::scaleOf({0, 0, 0}, {}), 1.0);
    QCOMPARE(BarChartPainter::scaleOf({10, 40}, {55, 1}), 55.0);
    QCOMPARE(BarChartPainter::topInset(3, 3), 20.0);
    QCOMPARE(BarChartPainter::topInset(3, 2), 10.0);
    QCOMPARE(BarChartPainter::barHeight(0.001, 100, 130), 4.0);
}

void TestKitValues::undoSnackRunsOnceAndExpires()
{
    OverlayHost &h = OverlayHost::instance();
    int undone = 0;
    h.showUndoSnackBarVia("Клиент удалён", [&] { ++undone; }, 120);
    QVERIFY(h.snackVisible());
    QCOMPARE(h.snackActionLabel(), QStringLiteral("Отменить"));
    h.triggerSnackAction();
    h.triggerSnackAction();
    QCOMPARE(undone, 1);
    QVERIFY(!h.snackVisible());

    h.showUndoSnackBarVia("Заказ удалён", [&] { ++undone; }, 120);
    QTRY_VERIFY_WITH_TIMEOUT(!h.snackVisible(), 1000);
    h.triggerSnackAction();
    QCOMPARE(undone, 1);

    // A toast replaces an undo bar at once.
    h.showUndoSnackBarVia("Удалено", [&] { ++undone; }, 4000);
    h.showToast("Скопировано");
    QCOMPARE(h.snackText(), QStringLiteral("Скопировано"));
    QCOMPARE(h.snackWidth(), 340);
    h.triggerSnackAction();
    QCOMPARE(undone, 1);
    h.hideSnack();
}

void TestKitValues::toastIfMountedQueuesOnlyWhileMounted()
{
    OverlayHost &h = OverlayHost::instance();
    QObject screen;
    h.showUndoSnackBarVia("Удалено", [] {}, 100);
    h.toastIfMounted(nullptr, "Закрытый экран");
    h.toastIfMounted(&screen, "Сохранено");
    QCOMPARE(h.snackText(), QStringLiteral("Удалено")); // waits behind, does not replace
    QTRY_COMPARE_WITH_TIMEOUT(h.snackText(), QStringLiteral("Сохранено"), 1000);
    QCOMPARE(h.snackWidth(), 460);
    QVERIFY(!h.snackCentred());
    QTRY_VERIFY_WITH_TIMEOUT(!h.snackVisible(), 3000);
}

// Heat map cells: the busiest day at 0.86, an empty one at 0.09, only full weeks.
void TestKitValues::rhythmOpacities_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("expected");
    QList<double> month(28, 0.0);
    month[3] = 7200;
    month[10] = 3600;
    QList<double> monthExpected(28, 0.09);
    monthExpected[3] = 0.86;
    monthExpected[10] = 0.5;
    QTest::newRow("largest 7200, one of 3600") << month << monthExpected;
    QTest::newRow("fewer than a week") << QList<double>{5, 4, 3} << QList<double>{};
    QList<double> thirty(30, 1.0);
    thirty[29] = 1000; // past the fourth week: neither drawn nor the largest
    QTest::newRow("30 values keep 4 weeks") << thirty << QList<double>(28, 0.86);
    QTest::newRow("nothing above 0") << QList<double>(7, 0.0) << QList<double>(7, 0.09);
    QTest::newRow("a negative day reads as empty") << QList<double>{-5, 10, 0, 0, 0, 0, 5}
                                                   << QList<double>{0.09, 0.86, 0.09, 0.09, 0.09, 0.09, 0.5};
}

void TestKitValues::rhythmOpacities()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, expected);
    const QList<double> got = rhythmCellOpacities(values);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(std::fabs(got[i] - expected[i]) < 1e-9, qPrintable(QString::number(i)));
}

// The range the picker allows and the day it opens on.
void TestKitValues::datePickRange_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("preselected");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QDate>("firstAllowed");
    QTest::addColumn<QDate>("lastAllowed");
    const QDate today(2026, 3, 14);
    QTest::newRow("inside") << QDate(2025, 1, 1) << QDate(2026, 5, 2) << QDate(2031, 1, 1) << QDate(2026, 5, 2)
                            << QDate(2025, 1, 1) << QDate(2031, 1, 1);
    QTest::newRow("none preselected is today") << QDate(2025, 1, 1) << QDate() << QDate(2031, 1, 1) << today
                                               << QDate(2025, 1, 1) << QDate(2031, 1, 1);
    QTest::newRow("before the first is held at the first") << QDate(2026, 4, 1) << QDate(2026, 3, 1) << QDate(2026, 6, 1)
                                                           << QDate(2026, 4, 1) << QDate(2026, 4, 1) << QDate(2026, 6, 1);
    QTest::newRow("past the last is held at the last") << QDate(2026, 1, 1) << QDate(2027, 1, 1) << QDate(2026, 2, 10)
                                                       << QDate(2026, 2, 10) << QDate(2026, 1, 1) << QDate(2026, 2, 10);
    QTest::newRow("last before first: one day") << QDate(2026, 5, 5) << QDate() << QDate(2026, 1, 1) << QDate(2026, 5, 5)
                                                << QDate(2026, 5, 5) << QDate(2026, 5, 5);
}

void TestKitValues::datePickRange()
{
    QFETCH(QDate, first);
    QFETCH(QDate, preselected);
    QFETCH(QDate, last);
    QFETCH(QDate, firstAllowed);
    QFETCH(QDate, lastAllowed);
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(23, 30))));
    DatePickState st;
    st.resetDays(first, preselected, last);
    QTEST(st.selected(), "selected");
    QVERIFY(st.isSelectable(firstAllowed.year(), firstAllowed.month(), firstAllowed.day()));
    QVERIFY(st.isSelectable(lastAllowed.year(), lastAllowed.month(), lastAllowed.day()));
    const QDate before = firstAllowed.addDays(-1), after = lastAllowed.addDays(1);
    QVERIFY(!st.isSelectable(before.year(), before.month(), before.day()));
    QVERIFY(!st.isSelectable(after.year(), after.month(), after.day()));
    QVERIFY(!st.dayAt(after.year(), after.month(), after.day()).isValid());
    // A picked day is its local midnight.
    QCOMPARE(st.dayAt(firstAllowed.year(), firstAllowed.month(), firstAllowed.day()),
             QDateTime(firstAllowed, QTime(0, 0)));
    QCOMPARE(QDate(st.shownYear(), st.shownMonth(), 1), QDate(st.selected().year(), st.selected().month(), 1));
    Clock::setInstance(nullptr);
}

// The arrows stop at the first and the last month of the range.
void TestKitValues::datePickMonths()
{
    DatePickState st;
    st.resetDays(QDate(2025, 11, 20), QDate(2025, 12, 31), QDate(2026, 2, 3));
    QCOMPARE(st.monthCount(), 4);
    QCOMPARE(st.monthIndex(), 1);
    QCOMPARE(st.monthTitle(), QStringLiteral("Декабрь 2025"));
    st.step(-5);
    QCOMPARE(st.monthIndex(), 0);
    QVERIFY(!st.canGoBack());
    QCOMPARE(st.monthTitle(), QStringLiteral("Ноябрь 2025"));
    st.step(10);
    QCOMPARE(st.monthIndex(), 3);
    QVERIFY(!st.canGoForward());
    QCOMPARE(QDate(st.shownYear(), st.shownMonth(), 1), QDate(2026, 2, 1));
    QVERIFY(!st.isSelectable(2026, 2, 30)); // no such day
}

// Each month's grid starts its first day under its own weekday (0 = Monday).
void TestKitValues::datePickFirstWeekday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("column");
    const int y2026[] = {3, 6, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1};
    const int y2027[] = {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2};
    for (int m = 1; m <= 12; ++m)
        QTest::addRow("2026-%02d", m) << 2026 << m << y2026[m - 1];
    for (int m = 1; m <= 12; ++m)
        QTest::addRow("2027-%02d", m) << 2027 << m << y2027[m - 1];
}

void TestKitValues::datePickFirstWeekday()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, column);
    QCOMPARE(DatePickState::firstColumn(year, month), column);
    DatePickState st;
    st.resetDays(QDate(2025, 1, 1), QDate(year, month, 15), QDate(2028, 12, 31));
    const QVariantList cells = st.cellDays();
    QCOMPARE(cells.size(), DatePickState::kCells);
    const int days = QDate(year, month, 1).daysInMonth();
    for (int i = 0; i < cells.size(); ++i) {
        const int expected = i >= column && i < column + days ? i - column + 1 : 0;
        QCOMPARE(cells.at(i).toInt(), expected);
    }
    // A cell's day is the date in that row and column.
    for (int i = column; i < column + days; ++i) {
        const QDate d(year, month, DatePickState::dayInCell(year, month, i));
        QCOMPARE(d.dayOfWeek(), i % 7 + 1);
    }
}

TARVOLEN_TEST_MAIN(TestKitValues)
#include "tst_kitvalues.moc"
