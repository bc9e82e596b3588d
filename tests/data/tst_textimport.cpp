#include "data/textimport.h"

#include <QTest>
#include <zip.h>

using namespace tarvolen;

namespace {

// A zip archive built here, so no opaque binary is checked in.
QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>> &members)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(src);
    zip_t *z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    QList<QByteArray> keep = {};
    for (const auto &m : members) {
        keep << m.second;
        zip_source_t *data = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(z, m.first.constData(), data, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QByteArray out;
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    out.resize(qsizetype(size));
    zip_source_read(src, out.data(), zip_uint64_t(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

QByteArray docx(const QByteArray &bodyXml)
{
    return makeZip({{"[Content_Types].xml", "<Types/>"},
                    {"word/document.xml", "<?xml version=\"1.0\"?><w:document><w:body>" + bodyXml + "</w:body></w:document>"}});
}

} // namespace

class TestTextImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("error");
        QTest::newRow("txt") << "бриф.TXT" << QByteArray("Свадьба 12.08") << "Свадьба 12.08" << true << "";
        QTest::newRow("csv, malformed utf-8") << "a.csv" << QByteArray("a;\xff;b") << QString::fromUtf8("a;\xEF\xBF\xBD;b") << true << "";
        QTest::newRow("pdf") << "scan.pdf" << QByteArray("%PDF") << "" << false << "PDF пока не поддержан — пришлите текст, DOCX, XLSX или фото";
        QTest::newRow("rtf") << "x.rtf" << QByteArray("{\\rtf}") << "" << false << "Формат .rtf пока не поддержан";
        QTest::newRow("no extension") << "README" << QByteArray("x") << "" << false << "Формат . пока не поддержан";
        QTest::newRow("empty docx") << "пусто.docx" << QByteArray() << "" << true << ""; // reads as nothing to parse
        QTest::newRow("random bytes named docx") << "r.docx" << QByteArray(4096, '\x37') << "" << true << "Не получилось прочитать файл: Not a zip archive";
        QTest::newRow("xlsx without shared strings") << "t.xlsx" << makeZip({{"xl/workbook.xml", "<workbook/>"}}) << "" << true << "";
        QTest::newRow("docx without the document member") << "t.docx" << makeZip({{"word/", ""}, {"other.xml", "<x/>"}}) << "" << true << "";
    }

    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, supported);
        QFETCH(QString, error);
        const FileTextResult r = extractFileText(name, bytes);
        QCOMPARE(r.text, text);
        QCOMPARE(r.supported, supported);
        QCOMPARE(r.error.value_or(QString()), error);
    }

    void docxMarkupBecomesText()
    {
        const QByteArray xml = "<w:p><w:r><w:t>Иван &amp; Мария</w:t><w:tab/><w:t>&amp;lt;кв.&gt;</w:t></w:r></w:p>"
                               "<w:p><w:r><w:t>строка</w:t><w:br/><w:t>дальше   </w:t></w:r></w:p>"
                               "<w:p></w:p><w:p></w:p><w:p></w:p><w:p><w:t>конец</w:t></w:p>";
        QCOMPARE(docxText(docx(xml)), QStringLiteral("Иван & Мария\t&lt;кв.>\nстрока\nдальше\n\nконец"));
    }

    void xlsxSharedStringsAreLines()
    {
        const QByteArray shared = "<sst><si><t>Фотосессия</t></si><si><t xml:space=\"preserve\"> 15 000 ₽ </t></si><si><t>  </t></si></sst>";
        QCOMPARE(xlsxText(makeZip({{"xl/sharedStrings.xml", shared}})), QStringLiteral("Фотосессия\n15 000 ₽"));
    }

    void archiveMembersAreCapped()
    {
        // A small archive that inflates past the cap: a zip bomb must not be read.
        const QByteArray huge(kImportMaxBytes + 1024, 'a');
        const QByteArray bomb = makeZip({{"word/document.xml", huge}});
        QVERIFY(bomb.size() < 1024 * 1024);
        const FileTextResult r = extractFileText(QStringLiteral("bomb.docx"), bomb);
        QVERIFY(r.text.isEmpty());
        QVERIFY(r.error && r.error->startsWith(QStringLiteral("Не получилось прочитать файл: ")));
    }

    void aHugeTextFileIsRefused()
    {
        const QByteArray big(50 * 1024 * 1024, 'x');
        const FileTextResult r = extractFileText(QStringLiteral("big.txt"), big);
        QVERIFY(r.text.isEmpty());
        QCOMPARE(r.error.value_or(QString()), QStringLiteral("Не получилось прочитать файл: файл больше 20 МБ"));
    }

    void relevantLinesKeepDetails()
    {
        const QString longShoot = QStringLiteral("съёмка ") + QString(243, QLatin1Char('x'));
        const QString text = QStringLiteral("Привет!\r\n\r\nСвадьба 15.08, бюджет 80 000 ₽\nпросто болтовня\nтел. +7 912 345-67-89\n"
                                            "тел. +7 912 345-67-89\nx\n") + longShoot;
        const QStringList lines = relevantLines(text).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Свадьба 15.08, бюджет 80 000 ₽"));
        QCOMPARE(lines[1], QStringLiteral("тел. +7 912 345-67-89"));
        QCOMPARE(lines[2], longShoot.left(200) + QStringLiteral("…"));
    }

    void keptLinesStayWithinTheirBudget()
    {
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("заказ номер %1 на монтаж ролика\n").arg(i);
        const QString kept = relevantLines(text);
        QVERIFY(kept.size() + 1 <= 1500 + 1);
        QVERIFY(kept.split(QLatin1Char('\n')).size() < 100);
    }

    void promptHeads()
    {
        QCOMPARE(importPrompt(QStringLiteral("бриф.txt"), QStringLiteral("Свадьба 12.08, +7 912 345-67-89")),
                 QStringLiteral("Импорт из файла «бриф.txt». Похоже на заказ — проверь и оформи:\nСвадьба 12.08, +7 912 345-67-89"));
        const QString prose = QString(700, QLatin1Char('a'));
        QCOMPARE(importPrompt(QStringLiteral("p.txt"), QStringLiteral("  ") + prose),
                 QStringLiteral("Импорт из файла «p.txt». На заказ не похоже — проверь, нужно ли заводить:\n") + prose.left(600) + QStringLiteral("…"));
    }

    void attachSheetOutcomes()
    {
        auto &imp = FileImport::instance();
        auto run = [&](PickedFile f) -> std::optional<ImportOutcome> {
            imp.setFilePicker([f](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> { co_return f; });
            std::optional<std::optional<ImportOutcome>> out;
            auto attach = [&]() -> QCoro::Task<void> { out = co_await imp.attachFileToAssistant(); };
            auto t = attach();
            QTest::qWaitFor([&] { return out.has_value(); }, 5000);
            return out ? *out : std::nullopt;
        };
        PickedFile blank;
        blank.name = QStringLiteral("пусто.txt");
        blank.bytes = "   \n\t ";
        auto o = run(blank);
        QVERIFY(o && !o->prompt);
        QCOMPARE(o->message.value_or(QString()), QStringLiteral("В файле не нашёл текста для разбора"));
        PickedFile brief;
        brief.name = QStringLiteral("бриф.txt");
        brief.bytes = "Съёмка 3 марта, 20 000 руб";
        o = run(brief);
        QVERIFY(o && o->prompt);
        QCOMPARE(o->message.value_or(QString()), QStringLiteral("Файл прочитан — проверьте и отправьте"));
        QVERIFY(!imp.importBusy());
    }
};

QTEST_GUILESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
