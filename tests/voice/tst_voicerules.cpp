#include "../common/testmain.h"
#include "voice/audio.h"
#include "voice/voicerules.h"

#include <QTest>
#include <cmath>

using namespace tarvolen;

namespace {

QVector<float> tone(double hz, int rate, int channels, double seconds)
{
    const int frames = int(rate * seconds);
    QVector<float> out(frames * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = float(0.5 * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

// Power of one frequency (Goertzel), normalised by the length.
double goertzel(const QVector<float> &x, double hz, int rate)
{
    const double w = 2 * M_PI * hz / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s = v + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (double(x.size()) * x.size());
}

} // namespace

class TstVoiceRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pcm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<float>>("samples");
        QTest::newRow("five bytes give two samples") << QByteArray::fromHex("0100ffff7f") << QVector<float>{1 / 32768.0f, -1 / 32768.0f};
        QTest::newRow("lowest") << QByteArray::fromHex("0080") << QVector<float>{-1.0f};
        QTest::newRow("highest") << QByteArray::fromHex("ff7f") << QVector<float>{32767 / 32768.0f};
        QTest::newRow("empty") << QByteArray() << QVector<float>{};
        QTest::newRow("one byte") << QByteArray("\x01", 1) << QVector<float>{};
    }
    void pcm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<float>, samples);
        QCOMPARE(pcm16ToFloat(bytes), samples);
    }

    void resampler_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("48 kHz stereo") << 48000 << 2;
        QTest::newRow("44.1 kHz mono") << 44100 << 1;
        QTest::newRow("44.1 kHz stereo") << 44100 << 2;
        QTest::newRow("16 kHz mono passes") << 16000 << 1;
    }
    void resampler()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QVector<float> in = tone(1000, rate, channels, 1.0);
        Resampler r(rate, channels);
        QVector<float> out;
        // Chunks of odd sizes, as a device delivers them.
        qsizetype at = 0;
        int chunk = 137;
        while (at < in.size() / channels) {
            const qsizetype n = std::min<qsizetype>(chunk, in.size() / channels - at);
            out += r.process(in.constData() + at * channels, n);
            at += n;
            chunk = chunk * 7 % 1009 + 1;
        }
        QVERIFY2(std::abs(out.size() - 16000) <= 3, qPrintable(QString::number(out.size())));
        for (float v : out)
            QVERIFY(std::isfinite(v));
        const double at1k = goertzel(out, 1000, 16000);
        const double at3k = goertzel(out, 3000, 16000);
        QVERIFY2(at1k > 0.05, qPrintable(QString::number(at1k))); // 0.5 amplitude: ideal 0.0625
        QVERIFY(at1k > 100 * at3k);
    }
    void resamplerDropsNaN()
    {
        Resampler r(48000, 1);
        QVector<float> in(480, std::nanf(""));
        for (float v : r.process(in))
            QVERIFY(std::isfinite(v));
    }

    void wake_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("command");
        QTest::newRow("longer phrase first") << "привет тарволен добавь расход 500" << true << "добавь расход 500";
        QTest::newRow("alone") << "ассистент" << true << "";
        QTest::newRow("inside a word") << "скажи тарволену" << true << "у";
        QTest::newRow("case kept in the command") << "Окей Тарволен Заказ Ивана" << true << "Заказ Ивана";
        QTest::newRow("nothing") << "просто разговор" << false << "";
        QTest::newRow("empty") << "   " << false << "";
        QTest::newRow("first in list order wins") << "ассистент слушай тарволен стоп" << true << "стоп";
    }
    void wake()
    {
        QFETCH(QString, words);
        QFETCH(bool, found);
        QFETCH(QString, command);
        const WakeMatch m = detectWakePhrase(words);
        QCOMPARE(m.found, found);
        QCOMPARE(m.command, command);
    }

    void restartPlan_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<qint64>("sessionMs");
        QTest::addColumn<qint64>("silenceMs");
        QTest::addColumn<bool>("keepGoing");
        QTest::addColumn<bool>("dead");
        QTest::addColumn<int>("newCount");
        QTest::addColumn<int>("delay");
        QTest::newRow("first empty") << 0 << false << 200LL << 1000LL << true << false << 1 << 150;
        QTest::newRow("third empty") << 2 << false << 200LL << 1000LL << true << false << 3 << 150;
        QTest::newRow("fourth empty") << 3 << false << 200LL << 1000LL << true << false << 4 << 500;
        QTest::newRow("fifteenth empty") << 14 << false << 200LL << 1000LL << true << false << 15 << 500;
        QTest::newRow("sixteenth empty stops") << 15 << false << 200LL << 1000LL << false << true << 16 << 0;
        QTest::newRow("600 ms resets") << 9 << false << 600LL << 1000LL << true << false << 0 << 150;
        QTest::newRow("words reset") << 9 << true << 100LL << 0LL << true << false << 0 << 150;
        QTest::newRow("31 s silence stops") << 0 << false << 600LL << 31000LL << false << false << 0 << 0;
        QTest::newRow("30 s silence goes on") << 0 << false << 600LL << 30000LL << true << false << 0 << 150;
    }
    void restartPlan()
    {
        QFETCH(int, count);
        QFETCH(bool, heard);
        QFETCH(qint64, sessionMs);
        QFETCH(qint64, silenceMs);
        const DictationRestartDecision d = planDictationRestart(count, heard, sessionMs, silenceMs);
        QTEST(d.keepGoing, "keepGoing");
        QTEST(d.microphoneDead, "dead");
        QTEST(d.emptySessions, "newCount");
        QTEST(d.delayMs, "delay");
    }

    void finalPieces_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("committed");
        QTest::newRow("grows") << QStringList{"привет", "привет как дела"} << "привет как дела";
        QTest::newRow("repeat of the end") << QStringList{"привет", "привет как дела", "как дела"} << "привет как дела";
        QTest::newRow("same, other case") << QStringList{"Привет", "привет"} << "Привет";
        QTest::newRow("empty piece") << QStringList{"раз", "  "} << "раз";
        QTest::newRow("new words") << QStringList{"раз", "два"} << "раз два";
    }
    void finalPieces()
    {
        QFETCH(QStringList, pieces);
        QString c;
        for (const QString &p : pieces)
            c = appendFinalPiece(c, p);
        QTEST(c, "committed");
    }

    void prefixAndTime()
    {
        QCOMPARE(dictationPrefixOf(QStringLiteral("Заказ для   ")), QStringLiteral("Заказ для "));
        QCOMPARE(dictationPrefixOf(QStringLiteral("   ")), QString());
        QCOMPARE(QString(dictationPrefixOf(QStringLiteral("Заказ для")) + QStringLiteral("Ивана")), QStringLiteral("Заказ для Ивана"));
        QCOMPARE(formatDictationElapsed(65000), QStringLiteral("01:05"));
        QCOMPARE(formatDictationElapsed(3600000 + 1000), QStringLiteral("00:01"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstVoiceRules)
#include "tst_voicerules.moc"
