#include "../common/fakeclock.h"
#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "voice/microphone.h"
#include "voice/speechmodel.h"
#include "voice/voicecontroller.h"
#include "voice/voiceoverlay.h"
#include "voice/voicetimers.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tarvolen;

namespace {

class FakeMic final : public MicrophoneCapture
{
public:
    std::optional<QString> openMicrophone(SampleSink s) override
    {
        if (refuse)
            return *refuse;
        sink = std::move(s);
        ++opens;
        return std::nullopt;
    }
    void closeMicrophone() override { sink = nullptr; }
    bool isOpen() const override { return sink != nullptr; }
    bool hasDevice() const override { return true; }
    void push(int n) { if (sink) sink(QVector<float>(n, 0.1f)); }
    void lose() { closeMicrophone(); Q_EMIT deviceLost(); }
    SampleSink sink;
    int opens = 0;
    std::optional<QString> refuse;
};

// Each stream "hears" the words it is told, one more per chunk.
class FakeEngine final : public SpeechEngine
{
public:
    QStringList words;
    struct Stream final : SpeechStream
    {
        FakeEngine *e;
        int chunks = 0;
        explicit Stream(FakeEngine *engine) : e(engine) {}
        QString accept(const QVector<float> &) override { ++chunks; return e->words.mid(0, chunks).join(' '); }
        QString finish() override { return e->words.mid(0, chunks).join(' '); }
    };
    std::unique_ptr<SpeechStream> createStream() override { return std::make_unique<Stream>(this); }
};

class FakeSpeech final : public PlatformSpeech
{
public:
    bool available = true;
    SpeechUnavailable why;
    bool listening = false;
    bool throwOnListen = false;
    ListenOptions last;
    ErrorCallback onError;
    StatusCallback onStatus;
    int listens = 0;
    QCoro::Task<bool> initialize(ErrorCallback e, StatusCallback s) override
    {
        onError = std::move(e);
        onStatus = std::move(s);
        co_return available;
    }
    void listen(const ListenOptions &o) override
    {
        ++listens;
        if (throwOnListen)
            throw std::runtime_error("нет");
        last = o;
        listening = true;
    }
    void stop() override { end("done"); }
    void cancel() override { end("notListening"); }
    void end(const char *status)
    {
        if (!listening)
            return;
        listening = false;
        if (onStatus)
            onStatus(QString::fromLatin1(status));
    }
    bool isListening() const override { return listening; }
    SpeechUnavailable unavailable() const override { return why; }
};

class FakeHost final : public VoiceHost
{
public:
    bool mounted = true, busy = false, draft = false;
    QString input;
    QStringList sent;
    QStringList snacks;
    QString reply;
    std::function<void()> lastAction;
    bool wake = false;
    int used = 0;
    bool voiceMounted() const override { return mounted; }
    bool voiceBusy() const override { return busy; }
    bool voiceDraftPending() const override { return draft; }
    QString voiceInputText() const override { return input; }
    void voiceSetInput(const QString &t) override { input = t; }
    QCoro::Task<void> voiceSend() override
    {
        sent << input.trimmed();
        input.clear();
        reply = QStringLiteral("Записал");
        co_return;
    }
    QString voiceLastBotReply() const override { return reply; }
    void voiceClearLastBotReply() override { reply.clear(); }
    void voiceSnack(const QString &t, int, const QString &label, std::function<void()> action) override
    {
        snacks << (label.isEmpty() ? t : t + " [" + label + "]");
        lastAction = std::move(action);
    }
    void voiceUsed() override { ++used; }
    void voiceWakeModeChanged(bool on) override { wake = on; }
};

} // namespace

class TstVoiceController : public QObject
{
    Q_OBJECT
    std::optional<test::TestEnv> env;
    FakeClock *clock = nullptr;
    std::unique_ptr<SpeechModelManager> model;
    std::shared_ptr<FakeEngine> engine;
    FakeMic mic;
    FakeSpeech speech;
    std::unique_ptr<FakeVoiceTimers> timersBox;
    FakeHost host;
    std::unique_ptr<VoiceController> voice;

    void makeVoice(bool local = true)
    {
        VoiceController::Deps d{model.get(), &speech, timersBox.get(), &VoiceOverlayController::instance(), local};
        voice = std::make_unique<VoiceController>(host, d);
    }
    void placeModel()
    {
        const QDir dir(model->speechModelDir());
        for (const QString &n : SpeechModelManager::modelFiles()) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(2048, 'm'));
        }
    }
    void advance(qint64 ms) { timersBox->advance(ms, [this](qint64 step) { clock->advanceMs(step); }); }

private Q_SLOTS:
    void init()
    {
        env.emplace();
        clock = test::installFakeClock();
        model = std::make_unique<SpeechModelManager>();
        engine = std::make_shared<FakeEngine>();
        model->setEngineFactory([e = engine](const QString &) { return std::static_pointer_cast<SpeechEngine>(e); });
        model->setMicrophone(&mic);
        mic.refuse.reset();
        mic.opens = 0;
        speech.available = true;
        speech.why = {};
        speech.listening = false;
        speech.throwOnListen = false;
        speech.listens = 0;
        timersBox = std::make_unique<FakeVoiceTimers>();
        host = FakeHost{};
        makeVoice();
    }
    void cleanup()
    {
        voice.reset();
        model.reset();
        env.reset();
        VoiceOverlayController::instance().hideVoiceOverlay();
    }

    void holdToTalkJoinsTheTypedTextAndSends()
    {
        placeModel();
        engine->words = {QStringLiteral("Ивана")};
        host.input = QStringLiteral("Заказ для   ");
        test::await(voice->startPushToTalk());
        QVERIFY(voice->dictating());
        QVERIFY(mic.isOpen());
        mic.push(160);
        QCOMPARE(voice->liveText(), QStringLiteral("Ивана"));
        test::await(voice->stopPushToTalk());
        QVERIFY(!mic.isOpen());
        QCOMPARE(host.sent, QStringList{QStringLiteral("Заказ для Ивана")});
        QCOMPARE(host.used, 1);
    }

    void withoutModelTheDownloadIsOffered()
    {
        test::await(voice->startPushToTalk());
        QVERIFY(!voice->dictating());
        QCOMPARE(host.snacks.size(), 1);
        QVERIFY(host.snacks.first().endsWith("[Скачать]"));
        QVERIFY(host.snacks.first().contains("28 МБ"));
    }

    void modelThatFailsToLoadIsOfferedAgainAndItsFilesGo()
    {
        placeModel();
        model->setEngineFactory([](const QString &) -> std::shared_ptr<SpeechEngine> {
            throw SpeechError(SpeechError::Kind::Model, QStringLiteral("Модель распознавания не загрузилась — скачайте её заново"));
        });
        test::await(voice->startPushToTalk());
        QVERIFY(!voice->dictating());
        QCOMPARE(host.snacks, QStringList{"Модель распознавания не загрузилась — скачайте её заново [Скачать]"});
        QVERIFY(!model->isSpeechModelReady());
    }

    void pinnedRecordingStopsAt90sUnsent()
    {
        placeModel();
        engine->words = {QStringLiteral("длинный"), QStringLiteral("рассказ")};
        voice->micTapped();
        QTRY_VERIFY(voice->dictating());
        QVERIFY(voice->dictationPinned());
        mic.push(10);
        mic.push(10);
        advance(89000);
        QVERIFY(voice->dictating());
        advance(1000);
        QTRY_VERIFY(!voice->dictating());
        QCOMPARE(host.input, QStringLiteral("длинный рассказ"));
        QVERIFY(host.sent.isEmpty());
    }

    void swipeOf49ReleasesAnd50Pins()
    {
        placeModel();
        test::await(voice->startPushToTalk());
        voice->updateSwipeToPin(-49);
        QVERIFY(!voice->dictationPinned());
        QCOMPARE(voice->pinProgress(), 49 / 50.0);
        voice->updateSwipeToPin(-50);
        QVERIFY(voice->dictationPinned());
        voice->micReleased();
        QVERIFY(voice->dictating()); // the release no longer stops it
    }

    // The screen goes mid-recording: the microphone closes with it, and the
    // next screen's start opens a fresh recording instead of continuing the old one.
    void disposalClosesTheMicrophone()
    {
        placeModel();
        engine->words = {QStringLiteral("старое")};
        test::await(voice->startPushToTalk());
        mic.push(10);
        QVERIFY(model->streaming());
        host.mounted = false;
        voice->dispose();
        QVERIFY(!mic.isOpen());
        QVERIFY(!model->streaming());
        host.mounted = true;
        makeVoice();
        engine->words = {QStringLiteral("новое")};
        test::await(voice->startPushToTalk());
        QCOMPARE(mic.opens, 2);
        mic.push(10);
        QCOMPARE(voice->liveText(), QStringLiteral("новое"));
    }

    void microphoneLostKeepsTheWordsUnsent()
    {
        placeModel();
        engine->words = {QStringLiteral("успел")};
        test::await(voice->startPushToTalk());
        mic.push(10);
        mic.lose();
        QTRY_VERIFY(!voice->dictating());
        QTRY_COMPARE(host.input, QStringLiteral("успел"));
        QVERIFY(host.sent.isEmpty());
        QVERIFY(host.snacks.contains("Микрофон отключился"));
    }

    void wakeModeStaysOffWithoutEngine_data()
    {
        QTest::addColumn<bool>("modelMissing");
        QTest::addColumn<QString>("snack");
        QTest::newRow("no model") << true << "Распознавание речи работает офлайн — нужен разовый файл (28 МБ). Скачать? Голос при этом никуда не отправляется. [Скачать]";
        QTest::newRow("no microphone") << false << "Прослушка не включилась: Микрофон не найден — подключите его и попробуйте снова";
    }
    void wakeModeStaysOffWithoutEngine()
    {
        QFETCH(bool, modelMissing);
        speech.available = false;
        speech.why = {modelMissing, modelMissing ? QStringLiteral("модель") : kNoMicrophoneText};
        test::await(voice->toggleWakeMode());
        QVERIFY(!voice->wakeMode());
        QVERIFY(!host.wake);
        QVERIFY(!Prefs::instance().contains("wake_mode"));
        QTEST(host.snacks.value(0), "snack");
        QCOMPARE(timersBox->pending(), 0); // no retry loop
    }

    void storedWakeModeWithoutEngineStaysOffAndKept()
    {
        Prefs::instance().setValue("wake_mode", true);
        speech.available = false;
        speech.why = {false, QStringLiteral("нет библиотеки")};
        test::await(voice->resumeWakeMode());
        QVERIFY(!voice->wakeMode());
        QVERIFY(Prefs::instance().boolean("wake_mode"));
        QVERIFY(host.snacks.isEmpty());
        Prefs::instance().sync();
    }

    // The recogniser outlives the screen that started it and keeps its
    // callbacks: they must stay safe to call and to drop once the screen is gone.
    void engineCallbacksOutliveTheirScreen()
    {
        QVERIFY(test::await(voice->ensureSpeechEngine()));
        voice.reset();
        QVERIFY(speech.onStatus);
        speech.onStatus(QStringLiteral("done"));
        speech.onError(QStringLiteral("сеть"), true);
        speech.onError = nullptr;
        speech.onStatus = nullptr;
        makeVoice();
        QVERIFY(test::await(voice->ensureSpeechEngine()));
    }

    void wakePhraseStartsACommandAndShowsTheReply()
    {
        placeModel();
        test::await(voice->toggleWakeMode());
        QVERIFY(voice->wakeMode());
        QVERIFY(Prefs::instance().boolean("wake_mode"));
        QVERIFY(speech.listening);
        speech.last.onResult({QStringLiteral("привет тарволен добавь расход 500"), false});
        QVERIFY(!speech.listening);
        advance(350);
        QTRY_VERIFY(voice->voiceCommandActive() && voice->dictating());
        VoiceOverlayController &o = VoiceOverlayController::instance();
        QVERIFY(o.shown());
        QCOMPARE(o.overlayLiveText(), QStringLiteral("добавь расход 500"));
        test::await(voice->finishVoiceCommand());
        QCOMPARE(host.sent, QStringList{QStringLiteral("добавь расход 500")});
        QCOMPARE(o.overlayMode(), AssistantOverlayMode::result);
        QCOMPARE(o.overlayResultText(), QStringLiteral("Записал"));
        advance(4000);
        QVERIFY(!o.shown());
    }

    void dictationEndsTheWakeSessionFirst()
    {
        placeModel();
        test::await(voice->toggleWakeMode());
        QVERIFY(voice->wakeListening());
        test::await(voice->startPushToTalk());
        QVERIFY(!speech.listening);
        QVERIFY(!voice->wakeListening());
        QVERIFY(voice->dictating());
        // Wake restarts refuse while the dictation runs.
        voice->scheduleWakeRestart();
        advance(1000);
        QCOMPARE(speech.listens, 1);
    }

    void failingWakeSessionBacksOff()
    {
        placeModel();
        speech.throwOnListen = true;
        test::await(voice->toggleWakeMode());
        // The first try failed and scheduled a restart; each restart fails again.
        QList<qint64> gaps;
        qint64 last = timersBox->now();
        int listens = speech.listens;
        for (int i = 0; i < 11; ++i) {
            while (speech.listens == listens)
                advance(100);
            gaps << timersBox->now() - last;
            last = timersBox->now();
            listens = speech.listens;
        }
        QCOMPARE(gaps.mid(0, 8), QList<qint64>(8, 500));
        QCOMPARE(gaps.mid(8), QList<qint64>(3, 4000));
    }

    void platformDictationStopsAfter16EmptySessions()
    {
        makeVoice(false);
        test::await(voice->startPushToTalk());
        QVERIFY(voice->sessionActive());
        // Each session hears nothing for 200 ms; the restart comes after its own delay.
        QList<qint64> delays;
        for (int i = 0; i < 16; ++i) {
            const qint64 stoppedAt = timersBox->now();
            for (int step = 0; !speech.listening && step < 100; ++step)
                advance(10);
            QVERIFY2(speech.listening, qPrintable(QStringLiteral("session %1").arg(i + 1)));
            if (i > 0)
                delays << timersBox->now() - stoppedAt;
            advance(200);
            speech.stop();
        }
        QCOMPARE(delays.mid(0, 3), QList<qint64>(3, 150));
        QCOMPARE(delays.mid(3), QList<qint64>(12, 500));
        QVERIFY(!voice->sessionActive());
        QVERIFY(!voice->dictating());
        QCOMPARE(test::countLogLines("микрофон не слышен (16 пустых сессий), мягкий стоп"), 1);
    }

    void platformFinalsAreJoined()
    {
        makeVoice(false);
        host.input = QStringLiteral("Итак");
        test::await(voice->startPushToTalk());
        speech.last.onResult({QStringLiteral("привет"), true});
        speech.last.onResult({QStringLiteral("привет как дела"), true});
        speech.last.onResult({QStringLiteral("как дела"), true});
        QCOMPARE(voice->committedText(), QStringLiteral("привет как дела"));
        test::await(voice->stopPushToTalk());
        QCOMPARE(host.sent, QStringList{QStringLiteral("Итак привет как дела")});
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TstVoiceController)
#include "tst_voicecontroller.moc"
