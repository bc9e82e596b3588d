// The desktop share of a file: a new mail with the file attached through
// xdg-email, or the clipboard with the image where no mailer starts.
#include "../common/testmain.h"
#include "platform/share.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen;

class TestShare : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_path;
    QString m_image;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = qgetenv("PATH");
        // No file manager over the bus: the fallback must not depend on one.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QImage image(30, 20, QImage::Format_ARGB32);
        image.fill(QColor(0x6E, 0x59, 0xF0));
        m_image = m_dir.filePath(QStringLiteral("card с пробелом.png"));
        QVERIFY(image.save(m_image, "PNG"));
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }

    void aMailerGetsTheFileAttachedWithTheTexts()
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString log = m_dir.filePath(QStringLiteral("args.txt"));
        QFile script(bin + QStringLiteral("/xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log.toUtf8() + ".part\"\nmv \""
                     + log.toUtf8() + ".part\" \"" + log.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8() + ":" + m_path);

        DesktopShare share;
        QVERIFY(share.shareFile(m_image, QStringLiteral("image/png"), QStringLiteral("Мои итоги в ТАРВОЛЕН"),
                                QStringLiteral("Мой Март 2026 в ТАРВОЛЕН; $(touch x)")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 5000);
        QFile out(log);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Мои итоги в ТАРВОЛЕН"),
                                    QStringLiteral("--body"), QStringLiteral("Мой Март 2026 в ТАРВОЛЕН; $(touch x)"),
                                    QStringLiteral("--attach"), m_image}));
        qputenv("PATH", m_path);
    }

    void withoutAMailerTheClipboardHoldsTheImage()
    {
        qputenv("PATH", m_dir.filePath(QStringLiteral("nothing")).toUtf8());
        QGuiApplication::clipboard()->clear();
        DesktopShare share;
        QVERIFY(share.shareFile(m_image, QStringLiteral("image/png"), QStringLiteral("Мои итоги в ТАРВОЛЕН"),
                                QStringLiteral("Мои результаты в ТАРВОЛЕН")));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(30, 20));
        QCOMPARE(data->text(), QStringLiteral("Мои результаты в ТАРВОЛЕН"));
        qputenv("PATH", m_path);
    }

    void aMissingFileIsNotShared()
    {
        DesktopShare share;
        QVERIFY(!share.shareFile(m_dir.filePath(QStringLiteral("gone.png")), QStringLiteral("image/png"), {}, {}));
    }
};

TARVOLEN_TEST_MAIN(TestShare)
#include "tst_share.moc"
