// Qt's file dialogs behind the seam: the save dialog offers the suggested
// name, the chosen file comes back, and a cancel answers the empty text.
#include "../common/testmain.h"
#include "platform/qtfiledialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace tarvolen;

namespace {

QFileDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

class TestQtFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Qt's own dialog, which the test can answer.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void saveAnswersTheChosenFileOrNothing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void saveAnswersTheChosenFileOrNothing()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        QtFileDialogs dialogs;
        std::optional<QString> answer;
        auto ask = [&]() -> QCoro::Task<void> {
            FileDialogs::Request request;
            request.title = QStringLiteral("Резервная копия ТАРВОЛЕН");
            request.suggestedName = QStringLiteral("tarvolen-backup-20260305-0905.db");
            request.nameFilters = QStringList{QStringLiteral("База ТАРВОЛЕН (*.db)")};
            answer = co_await dialogs.askSavePath(std::move(request));
        };
        auto task = ask();
        QFileDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog()));
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(d->windowTitle(), QStringLiteral("Резервная копия ТАРВОЛЕН"));
        QCOMPARE(QFileInfo(d->selectedFiles().value(0)).fileName(), QStringLiteral("tarvolen-backup-20260305-0905.db"));
        QVERIFY(!answer);
        const QString target = dir.filePath(QStringLiteral("копия.db"));
        if (accept) {
            d->selectFile(target);
            static_cast<QDialog *>(d)->accept(); // QFileDialog::accept, which checks the name
        } else {
            d->reject();
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, accept ? target : QString());
    }

    void openAnswersAnExistingFile()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("tarvolen-backup.db"));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QtFileDialogs dialogs;
        std::optional<QString> answer;
        auto ask = [&]() -> QCoro::Task<void> {
            FileDialogs::Request request;
            request.title = QStringLiteral("Восстановить из файла");
            answer = co_await dialogs.askOpenPath(std::move(request));
        };
        auto task = ask();
        QFileDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog()));
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
        d->setDirectory(dir.path());
        d->selectFile(chosen);
        static_cast<QDialog *>(d)->accept();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, chosen);
    }
};

TARVOLEN_TEST_MAIN(TestQtFileDialogs)
#include "tst_qtfiledialogs.moc"
