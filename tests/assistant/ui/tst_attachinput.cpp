// The attach flow on fake pickers and a fake recogniser: how many photos are
// read, what the snack bars say, the chips, and the file choice.
#include "../../common/loglines.h"
#include "../../common/testenv.h"

#include "../../common/testmain.h"
#include "assistant/ui/attachinput.h"
#include "assistant/understanding/assistantstate.h"
#include "data/textimport.h"

#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using tarvolen::test::await;

namespace {
QStringList paths(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("/фото/снимок %1.jpg").arg(i);
    return out;
}
} // namespace

class TstAttachInput : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AssistantScreenState> m_state;
    std::unique_ptr<AttachmentInput> m_input;
    QStringList m_snacks;
    QStringList m_read;     // paths given to the recogniser, in order
    QStringList m_texts;    // what the recogniser answers, by call
    int m_pickerCalls = 0;
    int m_prepared = 0;        // the reader made ready
    int m_preparedAtPick = -1; // ... as the picker opened
    bool m_readingSeen = false;

    void useGallery(QStringList picked)
    {
        AttachSeams::instance().pickGalleryImages = [this, picked]() -> QCoro::Task<QStringList> {
            ++m_pickerCalls;
            m_preparedAtPick = m_prepared;
            co_return picked;
        };
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        m_state = std::make_unique<AssistantScreenState>();
        m_input = std::make_unique<AttachmentInput>(*m_state);
        m_snacks.clear();
        m_read.clear();
        m_texts.clear();
        m_pickerCalls = 0;
        m_prepared = 0;
        m_preparedAtPick = -1;
        m_readingSeen = false;
        AttachSeams &s = AttachSeams::instance();
        s.prepareRecognize = [this] { ++m_prepared; };
        s.snack = [this](const QString &text, int ms) {
            QCOMPARE(ms, 4000);
            m_snacks << text;
        };
        s.recognize = [this](QString path) -> QCoro::Task<QString> {
            m_readingSeen = m_readingSeen || m_input->readingPhoto();
            const int call = int(m_read.size());
            m_read << path;
            QString text = call < m_texts.size() ? m_texts[call] : QStringLiteral("Текст ") + path;
            co_return text;
        };
    }
    void cleanup()
    {
        AttachSeams::instance().resetForTest();
        m_input.reset();
        m_state.reset();
        m_env.reset();
    }

    void onlyTheFreePlacesAreRead()
    {
        m_state->pendingAttachmentTexts = QStringList(6, QStringLiteral("ждёт"));
        useGallery(paths(5));
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_read, paths(2));
        QCOMPARE(m_state->pendingAttachmentTexts.size(), 8);
        QCOMPARE(m_snacks, QStringList{QStringLiteral("Прикреплено фото: 2 — допишите и отправьте")});
        QVERIFY(m_readingSeen);
        QVERIFY(!m_input->readingPhoto());
        QCOMPARE(m_preparedAtPick, 1); // the reader starts while the user picks
    }

    void eightWaitingOpensNoPicker()
    {
        m_state->pendingAttachmentTexts = QStringList(8, QStringLiteral("ждёт"));
        useGallery(paths(1));
        QSignalSpy asked(m_input.get(), &AttachmentInput::cameraRequested);
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        await(m_input->attachPhotoText(QStringLiteral("camera")));
        QCOMPARE(m_pickerCalls, 0);
        QCOMPARE(asked.size(), 0);
        QCOMPARE(m_prepared, 0);
        QCOMPARE(m_snacks, QStringList(2, QStringLiteral("Уже прикреплено 8 фото — отправьте их сначала")));
    }

    void aFailingPickerAttachesNothing()
    {
        AttachSeams::instance().pickGalleryImages = []() -> QCoro::Task<QStringList> {
            throw std::runtime_error("portal gone");
            co_return QStringList();
        };
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_snacks, QStringList{QStringLiteral("Не удалось открыть камеру или галерею")});
        QCOMPARE(test::countLogLines(QStringLiteral("пикер фото не открылся: portal gone")), 1);
        QVERIFY(m_read.isEmpty());
    }

    void noCameraSaysSoAndOpensNoPage()
    {
        AttachSeams::instance().cameraAvailable = [] { return false; };
        QSignalSpy asked(m_input.get(), &AttachmentInput::cameraRequested);
        await(m_input->attachPhotoText(QStringLiteral("camera")));
        QCOMPARE(asked.size(), 0);
        QCOMPARE(m_snacks, QStringList{QStringLiteral("Не удалось открыть камеру или галерею")});
        QCOMPARE(test::countLogLines(QStringLiteral("пикер фото не открылся: no_camera")), 1);
        QCOMPARE(m_prepared, 0); // no reader for a camera that is not there
    }

    // The camera page's still, answered through the view.
    void aCameraStillIsRead()
    {
        AttachSeams::instance().cameraAvailable = [] { return true; };
        AttachmentInput *input = m_input.get();
        connect(input, &AttachmentInput::cameraRequested, this, [this, input] {
            m_preparedAtPick = m_prepared;
            QTimer::singleShot(0, input, [input] { input->answerImages({input->captureFolder() + QStringLiteral("/kadr.jpg")}); });
        });
        m_texts = {QStringLiteral("Счёт № 12")};
        await(m_input->attachPhotoText(QStringLiteral("camera")));
        QCOMPARE(m_read.size(), 1);
        QVERIFY(m_read[0].endsWith(QStringLiteral("/kadr.jpg")));
        QCOMPARE(m_preparedAtPick, 1);
        QVERIFY(!m_input->captureFolder().isEmpty());
        QCOMPARE(m_state->pendingAttachmentTexts, QStringList{QStringLiteral("Счёт № 12")});
    }

    void cancelledPickerSaysNothing()
    {
        useGallery({});
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_pickerCalls, 1);
        QVERIFY(m_snacks.isEmpty());
        QVERIFY(!m_input->readingPhoto());
    }

    void resultSnackBars_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("attached");
        QTest::addColumn<QString>("snack");
        QTest::newRow("one") << QStringList{QStringLiteral("  Итого: 5 000  ")} << 1
                             << QStringLiteral("Текст с фото прикреплён — допишите и отправьте");
        QTest::newRow("one of two read") << QStringList{QString(), QStringLiteral("Итого")} << 1
                                         << QStringLiteral("Текст с фото прикреплён — допишите и отправьте");
        QTest::newRow("three") << QStringList{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")} << 3
                               << QStringLiteral("Прикреплено фото: 3 — допишите и отправьте");
        QTest::newRow("none") << QStringList{QString(), QStringLiteral(" \n ")} << 0
                              << QStringLiteral("Не разобрал текст на фото. Попробуйте кадр чётче и крупнее");
    }
    void resultSnackBars()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, attached);
        QFETCH(QString, snack);
        m_texts = texts;
        useGallery(paths(int(texts.size())));
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_state->pendingAttachmentTexts.size(), attached);
        for (const QString &t : std::as_const(m_state->pendingAttachmentTexts))
            QCOMPARE(t, t.trimmed());
        QCOMPARE(m_snacks, QStringList{snack});
        QCOMPARE(m_input->chips().size(), attached);
    }

    void theSecondOfTwoEqualChipsRemovesOne()
    {
        m_texts = {QStringLiteral("Счёт № 12"), QStringLiteral("Счёт № 12")};
        useGallery(paths(2));
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_input->chips().size(), 2);
        QCOMPARE(m_input->chips()[1].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Фото 2"));
        QCOMPARE(m_input->chips()[1].toMap().value(QStringLiteral("count")).toString(), QStringLiteral("· 9"));
        QSignalSpy changed(m_input.get(), &AttachmentInput::changed);
        m_input->removeChip(1);
        QCOMPARE(m_state->pendingAttachmentTexts, QStringList{QStringLiteral("Счёт № 12")});
        QVERIFY(changed.size() >= 1);
        m_input->removeChip(5); // out of range: nothing
        QCOMPARE(m_input->chips().size(), 1);
    }

    // The picked gallery through the view's dialog: file URLs become paths.
    void theViewsDialogAnswers()
    {
        AttachmentInput *input = m_input.get();
        connect(input, &AttachmentInput::galleryRequested, this, [input] {
            QTimer::singleShot(0, input, [input] { input->answerImages({QStringLiteral("file:///tmp/мой%20скрин.png")}); });
        });
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(m_read, QStringList{QStringLiteral("/tmp/мой скрин.png")});
    }

    void notIdleRefusesToStart_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("busy") << QStringLiteral("busy");
        QTest::newRow("draft") << QStringLiteral("draft");
    }
    void notIdleRefusesToStart()
    {
        QFETCH(QString, why);
        if (why == QLatin1String("busy"))
            m_state->setBusy(true);
        else
            m_state->setPendingDraft({{QStringLiteral("fio"), QStringLiteral("Анна")}});
        useGallery(paths(1));
        QSignalSpy sheet(m_input.get(), &AttachmentInput::sheetRequested);
        m_input->attachTapped();
        await(m_input->attachPhotoText(QStringLiteral("gallery")));
        QCOMPARE(sheet.size(), 0);
        QCOMPARE(m_pickerCalls, 0);
        m_state->setBusy(false);
        m_state->setPendingDraft({});
        m_input->attachTapped();
        QCOMPARE(sheet.size(), 1);
    }

    void aFileGoesIntoTheInput()
    {
        const QString path = m_env->filePath(QStringLiteral("заказ.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Заказ для Ивана 50000 в субботу, телефон +7 916 555-12-34\n");
        f.close();
        AttachmentInput *input = m_input.get();
        connect(input, &AttachmentInput::fileRequested, this, [input, path](const QStringList &extensions) {
            QVERIFY(extensions.contains(QStringLiteral("docx")));
            QTimer::singleShot(0, input, [input, path] { input->answerFile(QUrl::fromLocalFile(path).toString()); });
        });
        await(m_input->attachPhotoText(QStringLiteral("file")));
        QVERIFY2(m_state->inputText().startsWith(QStringLiteral("Импорт из файла «заказ.txt»")), qPrintable(m_state->inputText()));
        QVERIFY(m_state->inputText().contains(QStringLiteral("Заказ для Ивана 50000")));
        QCOMPARE(m_snacks, QStringList{QStringLiteral("Файл прочитан — проверьте и отправьте")});
        QVERIFY(m_state->pendingAttachmentTexts.isEmpty());
        QVERIFY(!m_input->readingFile());
    }

    void aCancelledFileChangesNothing()
    {
        AttachmentInput *input = m_input.get();
        connect(input, &AttachmentInput::fileRequested, this, [input] {
            QTimer::singleShot(0, input, [input] { input->answerFile(QString()); });
        });
        m_state->setInputFieldText(QStringLiteral("мой текст"));
        await(m_input->attachPhotoText(QStringLiteral("file")));
        QCOMPARE(m_state->inputText(), QStringLiteral("мой текст"));
        QVERIFY(m_snacks.isEmpty());
    }
};

TARVOLEN_TEST_MAIN(TstAttachInput)
#include "tst_attachinput.moc"
