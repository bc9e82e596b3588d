// Qt's file dialogs behind the seam: the save dialog offers the suggested
// name, the chosen file comes back, and a cancel answers the empty text.
#include "../common/testmain.h"
#include "platform/qtfiledialogs.h"

#include <QApplication>
#include <QDir>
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

    // A home without «Documents»: the dialog opens in the home folder and offers
    // an absolute name there, and no folder is made for it.
    void saveOffersAnAbsoluteNameWhereTheFolderExists_data()
    {
        QTest::addColumn<bool>("withDocuments");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }
    void saveOffersAnAbsoluteNameWhereTheFolderExists()
    {
        QFETCH(bool, withDocuments);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"), oldDocs = qgetenv("XDG_DOCUMENTS_DIR");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        if (withDocuments)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QString folder = withDocuments ? home.filePath(QStringLiteral("Documents")) : home.path();
        QCOMPARE(QtFileDialogs::startFolder(), folder);
        QtFileDialogs dialogs;
        std::optional<QString> answer;
        auto ask = [&]() -> QCoro::Task<void> {
            FileDialogs::Request request;
            request.title = QStringLiteral("Выгрузка заказов");
            request.suggestedName = QStringLiteral("tarvolen-zakazy-20261218.csv");
            answer = co_await dialogs.askSavePath(std::move(request));
        };
        auto task = ask();
        QFileDialog *d = nullptr;
        QTRY_VERIFY((d = shownDialog()));
        QCOMPARE(d->directory().absolutePath(), folder);
        const QString offered = d->selectedFiles().value(0);
        QVERIFY2(QFileInfo(offered).isAbsolute(), qPrintable(offered));
        QCOMPARE(offered, QDir(folder).filePath(QStringLiteral("tarvolen-zakazy-20261218.csv")));
        d->reject();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(QDir(home.path()).exists(QStringLiteral("Documents")), withDocuments);
        qputenv("HOME", oldHome);
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
        if (!oldDocs.isNull())
            qputenv("XDG_DOCUMENTS_DIR", oldDocs);
    }

    // Qt's own texts in the dialogs are Russian once its translations are in.
    void qtsOwnTextsAreRussian()
    {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(installQtTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Сохранить"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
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
