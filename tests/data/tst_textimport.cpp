#include "../common/testmain.h"
#include "data/textimport.h"
#include "data/textscan.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <zip.h>
#include <zlib.h>
#ifdef Q_OS_UNIX
#include <time.h>
#endif

using namespace tarvolen;

namespace {

// A zip archive built here, so no opaque binary is checked in. Small members
// are stored, so an archive of many members builds quickly.
QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>> &members)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(src);
    zip_t *z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const auto &m : members) {
        zip_source_t *data = zip_source_buffer(z, m.second.constData(), zip_uint64_t(m.second.size()), 0);
        const zip_int64_t index = zip_file_add(z, m.first.constData(), data, ZIP_FL_OVERWRITE);
        if (m.second.size() < 4096)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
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

void putLe(QByteArray &b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// One deflated member that inflates to `megabytes` MB of "a" while its
// headers declare 1000 bytes. Written by hand: one flushed block of 1 MB,
// repeated, costs nothing to build.
QByteArray lyingZip(const QByteArray &name, int megabytes)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray mb(1024 * 1024, 'a');
    QByteArray block(64 * 1024, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(mb.data());
    zs.avail_in = uInt(mb.size());
    zs.next_out = reinterpret_cast<Bytef *>(block.data());
    zs.avail_out = uInt(block.size());
    deflate(&zs, Z_FULL_FLUSH);
    block.resize(block.size() - qsizetype(zs.avail_out));
    QByteArray tail(64, '\0');
    zs.next_out = reinterpret_cast<Bytef *>(tail.data());
    zs.avail_out = uInt(tail.size());
    deflate(&zs, Z_FINISH);
    tail.resize(tail.size() - qsizetype(zs.avail_out));
    deflateEnd(&zs);
    const QByteArray data = block.repeated(megabytes) + tail;

    auto header = [&](bool central) -> QByteArray {
        QByteArray h;
        putLe(h, central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            putLe(h, 20, 2); // made by
        putLe(h, 20, 2);     // needed
        putLe(h, 0, 2);      // flags
        putLe(h, 8, 2);      // deflate
        putLe(h, 0, 2);      // time
        putLe(h, 0x21, 2);   // date
        putLe(h, 0x12345678, 4);
        putLe(h, quint32(data.size()), 4);
        putLe(h, 1000, 4); // the lie
        putLe(h, quint32(name.size()), 2);
        putLe(h, 0, 2);
        if (central) {
            putLe(h, 0, 2); // comment
            putLe(h, 0, 2); // disk
            putLe(h, 0, 2); // internal attributes
            putLe(h, 0, 4); // external attributes
            putLe(h, 0, 4); // local header offset
        }
        return h + name;
    };
    QByteArray zip = header(false) + data;
    const QByteArray central = header(true);
    const quint32 centralAt = quint32(zip.size());
    zip += central;
    putLe(zip, 0x06054b50, 4);
    putLe(zip, 0, 2);
    putLe(zip, 0, 2);
    putLe(zip, 1, 2);
    putLe(zip, 1, 2);
    putLe(zip, quint32(central.size()), 4);
    putLe(zip, centralAt, 4);
    putLe(zip, 0, 2);
    return zip;
}

QByteArray docx(const QByteArray &bodyXml)
{
    return makeZip({{"[Content_Types].xml", "<Types/>"},
                    {"word/document.xml", "<?xml version=\"1.0\"?><w:document><w:body>" + bodyXml + "</w:body></w:document>"}});
}

QByteArray sheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\"?><worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray inlineCell(const QByteArray &ref, const QByteArray &is)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\">" + is + "</c>";
}

// Ordinary Russian prose with no order details in it: every line has to be
// looked at, none is kept.
QByteArray prose(qsizetype bytes)
{
    static const char *const words[] = {"утро", "было", "тихим", "и", "над", "рекой", "стоял", "туман", "он", "шёл", "медленно",
                                        "вдоль", "берега", "думая", "о", "том", "что", "скажет", "ей", "вечером", "когда",
                                        "вернётся", "домой", "в", "1998", "году", "всё", "было", "иначе", "лес", "молчал"};
    QRandomGenerator rng(7);
    QByteArray out;
    out.reserve(bytes + 64);
    int inLine = 0;
    while (out.size() < bytes) {
        out += words[rng.bounded(int(std::size(words)))];
        ++inLine;
        if (inLine % 11 == 0)
            out += ". ";
        else if (inLine % 7 == 0)
            out += ", ";
        else
            out += ' ';
        if (inLine > 60 + rng.bounded(40)) {
            out += "\n";
            inLine = 0;
        }
    }
    out.truncate(bytes);
    while (!out.isEmpty() && (uchar(out.back()) & 0xC0) == 0x80) // never half a letter
        out.chop(1);
    if (!out.isEmpty() && uchar(out.back()) >= 0xC0)
        out.chop(1);
    return out;
}

const QString kReadFailed = QStringLiteral("Не получилось прочитать файл: ");
const QString kRead = QStringLiteral("Файл прочитан — проверьте и отправьте");
const QString kNothing = QStringLiteral("В файле не нашёл текста для разбора");
const QString kNotBrief = QStringLiteral("». На заказ не похоже — проверь, нужно ли заводить:\n");
const QString kBrief = QStringLiteral("». Похоже на заказ — проверь и оформи:\n");

// The patterns the detectors stand in for, as regular expressions.
#define WS "\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"
const char *const kMoneyPattern = "\\d[\\d" WS "]{2,}[" WS "]*(?:₽|руб|р\\.|тыс|к\\b)|₽|\\bруб";
const char *const kPhonePattern = "(?:\\+7|8)?[" WS "(-]*\\d{3}[" WS ")-]*\\d{3}[" WS "-]*\\d{2}[" WS "-]*\\d{2}";
const char *const kEmailPattern = "[\\w.\\-]+@[\\w\\-]+\\.\\w{2,}";
const char *const kDatePattern =
    "\\d{1,2}[.\\/]\\d{1,2}(?:[.\\/]\\d{2,4})?|\\b(?:янв|фев|мар|апр|ма[йя]|июн|июл|авг|сен|окт|ноя|дек)";
const char *const kAddressPattern = "\\b(?:г\\.|город|ул\\.|улица|просп|пр-кт|д\\.|дом|кв\\.|адрес|локац|студи[яи])";
const char *const kOrderWordsPattern = "заказ|съёмк|съемк|клип|монтаж|фото|видео|договор|услуг|оплат|бриф|reels|рилс|сваде?б|"
                                       "репортаж|предоплат|аванс|смет|источник|бюджет|клиент|контакт|заказчик|проект";

using Detector = bool (*)(QStringView);

// CPU time of the calling thread: on a loaded machine a late timer may only
// mean the thread waited for a core; time spent working is what blocks it.
qint64 threadCpuMs(const QElapsedTimer &wall)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(wall);
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#else
    return wall.elapsed();
#endif
}

// What a picked file ended with, and how the event loop fared meanwhile.
struct ImportRun
{
    std::optional<ImportOutcome> outcome;
    qint64 longestStallMs = 0; // wall time between two ticks
    qint64 longestBusyMs = 0;  // the UI thread's own work between two ticks
    bool busySeen = false;
    qint64 elapsedMs = 0;
};

ImportRun importThroughPicker(const PickedFile &file)
{
    auto &imp = FileImport::instance();
    imp.setFilePicker([file](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
        std::optional<PickedFile> picked = file;
        co_return picked;
    });
    ImportRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 lastCpu = 0;
    // Stands in for the window's frames: it has to keep firing while the file is read.
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(4);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 cpu = threadCpuMs(clock);
        run.longestStallMs = std::max(run.longestStallMs, now - lastTick);
        run.longestBusyMs = std::max(run.longestBusyMs, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
        run.busySeen = run.busySeen || imp.importBusy();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    bool done = false;
    auto attach = [&]() -> QCoro::Task<void> {
        std::optional<ImportOutcome> o = co_await imp.attachFileToAssistant();
        run.outcome = o;
        done = true;
        loop.quit();
    };
    clock.start();
    lastCpu = threadCpuMs(clock);
    frames.start();
    QCoro::Task<void> task = attach();
    if (!done)
        loop.exec();
    run.longestStallMs = std::max(run.longestStallMs, clock.elapsed() - lastTick);
    run.longestBusyMs = std::max(run.longestBusyMs, threadCpuMs(clock) - lastCpu);
    run.elapsedMs = clock.elapsed();
    frames.stop();
    return run;
}

enum class Hostile {
    RandomDocx,
    RandomXlsx,
    LyingDocx,
    LyingXlsx,
    ManyMembersDocx,
    ManySheetsXlsx,
    DeepDocx,
    DeepXlsx,
    Ones,
    Prose,
    FiftyMegabytes,
};

} // namespace

Q_DECLARE_METATYPE(Hostile)
Q_DECLARE_METATYPE(Detector)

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
        QTest::newRow("utf-8 with a byte-order mark") << "a.txt" << QByteArray("\xEF\xBB\xBFСвадьба") << "Свадьба" << true << "";
        QTest::newRow("windows-1251 csv") << "a.csv" << QByteArray("\xC8\xE2\xE0\xED;\xD1\xFA\xB8\xEC\xEA\xE0;15 000 \xF0\xF3\xE1\r\n")
                                          << "Иван;Съёмка;15 000 руб\r\n" << true << "";
        QTest::newRow("not utf-8 reads as windows-1251") << "a.csv" << QByteArray("a;\xff;b") << "a;я;b" << true << "";
        QTest::newRow("utf-8 cut off mid-letter stays utf-8") << "a.txt" << QByteArray("\xD0\x98\xD0\xB2\xD0") << QString::fromUtf8("Ив\xEF\xBF\xBD")
                                                        << true << "";
        QTest::newRow("windows-1251 ending in a lead byte") << "a.txt" << QByteArray("\xC8\xE2\xE0\xED \xD0") << "Иван Р" << true << "";
        QTest::newRow("utf-16 by its byte-order mark") << "a.txt" << QByteArray("\xFF\xFE\x18\x04\x32\x04", 6) << "Ив" << true << "";
        QTest::newRow("utf-8 bom keeps utf-8") << "a.txt" << QByteArray("\xEF\xBB\xBF" "a\xff") << QString::fromUtf8("a\xEF\xBF\xBD") << true << "";
        QTest::newRow("pdf") << "scan.pdf" << QByteArray("%PDF") << "" << false << "PDF пока не поддержан — пришлите текст, DOCX, XLSX или фото";
        QTest::newRow("rtf") << "x.rtf" << QByteArray("{\\rtf}") << "" << false << "Формат .rtf пока не поддержан";
        QTest::newRow("no extension") << "README" << QByteArray("x") << "" << false << "Формат . пока не поддержан";
        QTest::newRow("empty docx") << "пусто.docx" << QByteArray() << "" << true << ""; // reads as nothing to parse
        QTest::newRow("random bytes named docx") << "r.docx" << QByteArray(4096, '\x37') << "" << true << "Не получилось прочитать файл: Not a zip archive";
        QTest::newRow("xlsx without any texts") << "t.xlsx" << makeZip({{"xl/workbook.xml", "<workbook/>"}}) << "" << true << "";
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

    void windows1251IsTheCodePage()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString mine = textscan::decodeWindows1251(all);
        QCOMPARE(mine.size(), 256);
        QCOMPARE(mine.mid(0xC0, 32), QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
        QCOMPARE(mine.mid(0xE0, 32), QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя"));
        QCOMPARE(mine[0xA8], QChar(u'Ё'));
        QCOMPARE(mine[0xB8], QChar(u'ё'));
        QCOMPARE(mine[0xB9], QChar(u'№'));
        QCOMPARE(mine[0x88], QChar(u'€'));
        QCOMPARE(mine[0x96], QChar(u'–'));
        QCOMPARE(mine[0x97], QChar(u'—'));
        QCOMPARE(mine[0xAB], QChar(u'«'));
        QCOMPARE(mine[0xBB], QChar(u'»'));
        QCOMPARE(mine[0xA0], QChar(0xA0));
        // Where the toolkit has the code page (through ICU), both agree byte for byte.
        QStringDecoder system("windows-1251");
        if (!system.isValid())
            QSKIP("no windows-1251 codec in this Qt build");
        QCOMPARE(mine, system.decode(all));
    }

    void detectorsMatchTheirPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseless");
        QTest::addColumn<bool>("lowered");
        QTest::addColumn<Detector>("detector");
        QTest::newRow("money") << QString::fromUtf8(kMoneyPattern) << true << false << Detector(&textscan::hasMoney);
        QTest::newRow("phone") << QString::fromUtf8(kPhonePattern) << false << false << Detector(&textscan::hasPhone);
        QTest::newRow("email") << QString::fromUtf8(kEmailPattern) << false << false << Detector(&textscan::hasEmail);
        QTest::newRow("date") << QString::fromUtf8(kDatePattern) << true << false << Detector(&textscan::hasDate);
        QTest::newRow("address") << QString::fromUtf8(kAddressPattern) << true << false << Detector(&textscan::hasAddress);
        QTest::newRow("order words") << QString::fromUtf8(kOrderWordsPattern) << true << true << Detector(&textscan::hasOrderWords);
    }

    // Each detector answers what its regular expression answers: on ordinary
    // lines, and on many short random texts built from the pieces that decide.
    void detectorsMatchTheirPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, caseless);
        QFETCH(bool, lowered);
        QFETCH(Detector, detector);
        const QRegularExpression re(pattern, caseless ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
        QVERIFY(re.isValid());
        auto expected = [&](const QString &s) { return re.match(lowered ? s.toLower() : s).hasMatch(); };
        const QStringList ordinary = {
            QStringLiteral("Свадьба 15.08, бюджет 80 000 ₽"), QStringLiteral("тел. +7 912 345-67-89"), QStringLiteral("8 (912) 345 67 89"),
            QStringLiteral("пишите на ivan.petrov@mail.ru"), QStringLiteral("50 000 руб."), QStringLiteral("50\u202F000\u00A0р."),
            QStringLiteral("от 30 тыс до 45 тыс"), QStringLiteral("100 000к"), QStringLiteral("100 000кг"), QStringLiteral("500руб"),
            QStringLiteral("5янв"), QStringLiteral("15 января"), QStringLiteral("1/2"), QStringLiteral("Москва, ул. Ленина, д. 5, кв. 12"),
            QStringLiteral("5ул. Ленина"), QStringLiteral("Съёмка клипа"), QStringLiteral("СВАДЕБНЫЙ РЕПОРТАЖ"), QStringLiteral("REELS для студии"),
            QStringLiteral("просто болтовня"), QStringLiteral("утро было тихим и над рекой стоял туман"), QStringLiteral("в 1998 году"),
            QStringLiteral("1 1 1 1 1 1 1 1"), QStringLiteral("12345678901"), QStringLiteral("a@b.c"), QStringLiteral("a@b.cd"),
        };
        for (const QString &s : ordinary)
            QVERIFY2(detector(s) == expected(s), qPrintable(s));

        const QStringList pieces = {
            QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral(" "),
            QStringLiteral("\u00A0"), QStringLiteral("\u202F"), QStringLiteral("\u2009"), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"),
            QStringLiteral("\u000B"), QStringLiteral("\uFEFF"), QStringLiteral("\u0085"), QStringLiteral("₽"), QStringLiteral("р"),
            QStringLiteral("Р"), QStringLiteral("у"), QStringLiteral("б"), QStringLiteral("Т"), QStringLiteral("ы"), QStringLiteral("с"),
            QStringLiteral("ᲃ"), QStringLiteral("ᲄ"), QStringLiteral("к"), QStringLiteral("К"), QStringLiteral("."), QStringLiteral("/"),
            QStringLiteral("@"), QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("_"), QStringLiteral("-"), QStringLiteral("("),
            QStringLiteral(")"), QStringLiteral("+"), QStringLiteral("ſ"), QStringLiteral("é"), QStringLiteral("ё"), QStringLiteral("İ"),
            QStringLiteral("😀"), QStringLiteral("руб"), QStringLiteral("тыс"), QStringLiteral("янв"), QStringLiteral("МАЯ"),
            QStringLiteral("ул."), QStringLiteral("г."), QStringLiteral("дом"), QStringLiteral("студии"), QStringLiteral("пр-кт"),
            QStringLiteral("заказ"), QStringLiteral("СЪЁМК"), QStringLiteral("свадеб"), QStringLiteral("сваб"), QStringLiteral("reels"),
            QStringLiteral("REELſ"), QStringLiteral("ᲀидео"), QStringLiteral("mail"), QStringLiteral(".ru"), QStringLiteral("123"),
            QStringLiteral("45"), QStringLiteral("+7"), QStringLiteral("Ѐ"), QStringLiteral("Ё"), QStringLiteral("㐀"),
            QStringLiteral("가"), QStringLiteral("abcdefgh"), QStringLiteral("12 345 678"),
        };
        QRandomGenerator rng(2024);
        for (int round = 0; round < 30000; ++round) {
            QString s;
            const int n = rng.bounded(20);
            for (int i = 0; i < n; ++i)
                s += pieces[rng.bounded(int(pieces.size()))];
            if (detector(s) != expected(s))
                QFAIL(qPrintable(QStringLiteral("differs on \"%1\" (%2)").arg(s, s.toUtf8().toHex(' '))));
        }
    }

    void docxMarkupBecomesText()
    {
        const QByteArray xml = "<w:p><w:r><w:t>Иван &amp; Мария</w:t><w:tab/><w:t>&amp;lt;кв.&gt;</w:t></w:r></w:p>"
                               "<w:p><w:r><w:t>строка</w:t><w:br/><w:t>дальше   </w:t></w:r></w:p>"
                               "<w:p></w:p><w:p></w:p><w:p></w:p><w:p><w:t>конец</w:t></w:p>";
        QCOMPARE(docxText(docx(xml)), QStringLiteral("Иван & Мария\t&lt;кв.>\nстрока\nдальше\n\nконец"));
    }

    void docxEdgesOfMarkup_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text");
        QTest::newRow("spaced empty elements") << QByteArray("<w:r><w:t>a</w:t><w:tab \n /><w:t>b</w:t><w:br\t/><w:t>c</w:t></w:r>") << "a\tb\nc";
        QTest::newRow("tab stops are no tabs")
            << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                          "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p>")
            << "a\tb";
        QTest::newRow("text outside runs and field codes is no text")
            << QByteArray("<w:p>шум<w:r><w:instrText> HYPERLINK \"x\" </w:instrText><w:t>ссылка</w:t></w:r>"
                          "<w:del><w:r><w:delText>удалено</w:delText></w:r></w:del></w:p>")
            << "ссылка";
        QTest::newRow("every entity") << QByteArray("<w:t>&lt;&gt;&quot;&apos;&#39;&amp;&amp;amp;</w:t>") << "<>\"''&&amp;";
        QTest::newRow("character references")
            << QByteArray("<w:p><w:r><w:t>&#1057;&#1098;&#1105;&#1084;&#1082;&#1072; &#x0441;&#x0432;&#x0430;&#x0434;&#x044C;&#x0431;&#x044B;</w:t></w:r></w:p>")
            << "Съёмка свадьбы";
        QTest::newRow("blank tails and runs of breaks")
            << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">a \t</w:t></w:r></w:p><w:p/><w:p/><w:p/>"
                          "<w:p><w:r><w:t xml:space=\"preserve\"> b</w:t></w:r></w:p>")
            << "a\n\n b";
    }

    void docxEdgesOfMarkup()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        QCOMPARE(docxText(docx(xml)), text);
    }

    void aDocumentCutShortKeepsWhatWasRead()
    {
        const QByteArray cut = makeZip({{"word/document.xml", "<w:document><w:body><w:p><w:r><w:t>начало</w:t></w:r></w:p><w:p><w:r><w:t>об"}});
        QCOMPARE(docxText(cut), QStringLiteral("начало"));
    }

    void xlsxSharedStringsAreLines()
    {
        const QByteArray shared = "<sst><si><t>Фотосессия</t></si><si><t xml:space=\"preserve\"> 15 000 ₽ </t></si><si><t>  </t></si></sst>";
        QCOMPARE(xlsxText(makeZip({{"xl/sharedStrings.xml", shared}})), QStringLiteral("Фотосессия\n15 000 ₽"));
    }

    void xlsxInlineStringsAreLines()
    {
        // As generators write them: texts in the cells, no shared strings.
        const QByteArray one = sheet("<row r=\"1\">" + inlineCell("A1", "<is><t>Свадьба</t></is>") + "<c r=\"B1\"><v>15000</v></c>" +
                                     inlineCell("C1", "<is><r><rPr><b/></rPr><t>Иван</t></r><r><t xml:space=\"preserve\"> &amp; Мария </t></r></is>") +
                                     inlineCell("D1", "<is/>") + inlineCell("E1", "<is><t>  </t></is>") + "</row>");
        const QByteArray two = sheet("<row r=\"1\">" + inlineCell("A1", "<is>\n<t>второй лист</t></is>") + "</row>");
        const QByteArray ten = sheet("<row r=\"1\">" + inlineCell("A1", "<is><t>десятый лист</t></is>") + "</row>");
        const QByteArray book = makeZip({{"xl/workbook.xml", "<workbook/>"},
                                         {"xl/worksheets/sheet10.xml", ten},
                                         {"xl/worksheets/_rels/sheet1.xml.rels", "<Relationships><t>нет</t></Relationships>"},
                                         {"xl/worksheets/sheet2.xml", two},
                                         {"xl/worksheets/sheet1.xml", one}});
        QCOMPARE(xlsxText(book), QStringLiteral("Свадьба | 15000 | Иван & Мария\nвторой лист\nдесятый лист"));
        const FileTextResult r = extractFileText(QStringLiteral("выгрузка.xlsx"), book);
        QVERIFY(!r.error);
        QVERIFY(r.text.contains(QStringLiteral("Свадьба")));
    }

    // Each row of a sheet is a line of its filled cells, whatever kind of
    // value they hold.
    void xlsxCellsOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("shared"); // empty: no shared strings member
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("text");
        const QByteArray ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        QTest::newRow("numbers beside shared strings")
            << QByteArray("<sst" + ns + "><si><t>Бюджет</t></si><si><t>Предоплата</t></si></sst>")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>50000</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"n\"><v>12500.5</v></c></row>")
            << "Бюджет | 50000\nПредоплата | 12500.5";
        QTest::newRow("inline strings, numbers and formula results")
            << QByteArray()
            << QByteArray("<row r=\"1\">" + inlineCell("A1", "<is><t>Съёмка</t></is>") + "<c r=\"B1\"><v>3</v></c>"
                          "<c r=\"C1\" t=\"str\"><f>A1&amp;\"!\"</f><v>Съёмка!</v></c><c r=\"D1\"><f>B1*2</f><v>6</v></c></row>")
            << "Съёмка | 3 | Съёмка! | 6";
        QTest::newRow("character references, as openpyxl writes them")
            << QByteArray("<sst" + ns + " uniqueCount=\"1\"><si><t>&#1059;&#1089;&#1083;&#1091;&#1075;&#1072; &#x444;&#x43E;&#x442;&#x43E;&#x433;&#x440;&#x430;&#x444;&#x430;</t></si></sst>")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>&#1041;&#1102;&#1076;&#1078;&#1077;&#1090; &amp; &#8381;</t></is></c></row>")
            << "Услуга фотографа | Бюджет & ₽";
        QTest::newRow("one rich string is one cell, its readings left out")
            << QByteArray("<sst><si><r><t>Иван</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> Петров</t></r><rPh><t>ИВАН</t></rPh></si></sst>")
            << QByteArray("<row><c t=\"s\"><v>0</v></c></row>")
            << "Иван Петров";
        QTest::newRow("errors, blanks and a missing index are left out")
            << QByteArray("<sst><si><t>текст</t></si></sst>")
            << QByteArray("<row><c t=\"e\"><v>#DIV/0!</v></c><c t=\"s\"><v>7</v></c><c t=\"s\"><v>x</v></c><c/><c><v> </v></c>"
                          "<c t=\"s\"><v>0</v></c></row><row><c t=\"e\"><v>#N/A</v></c></row>")
            << "текст";
        QTest::newRow("a prefixed workbook")
            << QByteArray("<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:si><x:t>Клиент</x:t></x:si></x:sst>")
            << QByteArray("<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c><x:v>1</x:v></x:c></x:row>")
            << "Клиент | 1";
    }

    void xlsxCellsOfEveryKind()
    {
        QFETCH(QByteArray, shared);
        QFETCH(QByteArray, rows);
        QFETCH(QString, text);
        QList<QPair<QByteArray, QByteArray>> members = {{"xl/worksheets/sheet1.xml", sheet(rows)}};
        if (!shared.isEmpty())
            members.prepend({"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + shared});
        QCOMPARE(xlsxText(makeZip(members)), text);
    }

    void aBudgetRowReachesThePrompt()
    {
        const QByteArray book = makeZip({{"xl/sharedStrings.xml", "<sst><si><t>Бюджет</t></si><si><t>Срок</t></si></sst>"},
                                         {"xl/worksheets/sheet1.xml", sheet("<row><c t=\"s\"><v>0</v></c><c><v>50000</v></c></row>"
                                                                            "<row><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>12.08</t></is></c></row>")}});
        const FileTextResult r = extractFileText(QStringLiteral("смета.xlsx"), book);
        QVERIFY(!r.error);
        QCOMPARE(importPrompt(QStringLiteral("смета.xlsx"), r.text),
                 QStringLiteral("Импорт из файла «смета.xlsx") + kBrief + QStringLiteral("Бюджет | 50000\nСрок | 12.08"));
    }

    void xlsxSheetsAreReadBesideSharedStrings()
    {
        const QByteArray book = makeZip({{"xl/sharedStrings.xml", "<sst><si><t>общий текст</t></si></sst>"},
                                         {"xl/worksheets/sheet1.xml", sheet("<row><c t=\"s\"><v>0</v></c>" + inlineCell("B1", "<is><t>в ячейке</t></is>") + "</row>")}});
        QCOMPARE(xlsxText(book), QStringLiteral("общий текст | в ячейке"));
    }

    void markupThatIsNotXmlIsAReadError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("docx, an undeclared entity") << "a.docx" << docx("<w:p><w:r><w:t>a&nbsp;b</w:t></w:r></w:p>");
        QTest::newRow("docx, tags crossed") << "a.docx" << docx("<w:p><w:r><w:t>a</w:r></w:t></w:p>");
        QTest::newRow("xlsx, shared strings broken") << "a.xlsx" << makeZip({{"xl/sharedStrings.xml", "<sst><si><t>a<</t></si></sst>"}});
        QTest::newRow("xlsx, a sheet broken") << "a.xlsx" << makeZip({{"xl/worksheets/sheet1.xml", "<worksheet><c><v>1</c></v></worksheet>"}});
    }

    void markupThatIsNotXmlIsAReadError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const FileTextResult r = extractFileText(name, bytes);
        QVERIFY(r.supported);
        QVERIFY(r.text.isEmpty());
        QVERIFY2(r.error && r.error->startsWith(kReadFailed) && r.error->size() > kReadFailed.size(), qPrintable(r.error.value_or(QString())));
    }

    void repeatedTextsShareTheCap_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One shared string of 1 MB in 100 000 cells: a small archive, 100 GB of text.
        const QByteArray cells = QByteArray("<c t=\"s\"><v>0</v></c>").repeated(100000);
        QTest::newRow("a shared string in many cells")
            << makeZip({{"xl/sharedStrings.xml", "<sst><si><t>" + QByteArray(1024 * 1024, 'a') + "</t></si></sst>"},
                        {"xl/worksheets/sheet1.xml", sheet("<row>" + cells + "</row>")}});
        // An entity of 4 KB (the parser's own limit per entity) used a million times.
        QTest::newRow("an entity used many times")
            << makeZip({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY e \"" + QByteArray(4000, 'a') +
                                                  "\">]><w:document><w:body>" + QByteArray("<w:t>&e;</w:t>").repeated(1000000) +
                                                  "</w:body></w:document>"}});
    }

    void repeatedTextsShareTheCap()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.size() < 20 * 1024 * 1024);
        QElapsedTimer clock;
        clock.start();
        const bool isDocx = bytes.contains("word/document.xml");
        const FileTextResult r = extractFileText(isDocx ? QStringLiteral("a.docx") : QStringLiteral("a.xlsx"), bytes);
        QVERIFY(r.text.isEmpty());
        QVERIFY2(r.error, "read without a bound");
        qInfo("%lld ms: %s", clock.elapsed(), qPrintable(*r.error));
    }

    // Nested entities (a «billion laughs» document): refused, and told in Russian.
    void anEntityBombIsRefusedInRussian()
    {
        QByteArray dtd = "<!ENTITY l0 \"хаха\">";
        for (int i = 1; i < 10; ++i)
            dtd += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        const QByteArray doc = makeZip({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE w:document [" + dtd
                                                                  + "]><w:document><w:body><w:t>&l9;</w:t></w:body></w:document>"}});
        const FileTextResult r = extractFileText(QStringLiteral("смех.docx"), doc);
        QVERIFY(r.text.isEmpty());
        QVERIFY2(r.error, "read without a bound");
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!r.error->contains(latin), qPrintable(*r.error));
        QVERIFY2(r.error->startsWith(QStringLiteral("Не получилось прочитать файл: ")), qPrintable(*r.error));
    }

    void archiveMembersAreCapped()
    {
        // A small archive that inflates past the cap: a zip bomb must not be read.
        const QByteArray huge(kImportMaxBytes + 1024, 'a');
        const QByteArray bomb = makeZip({{"word/document.xml", huge}});
        QVERIFY(bomb.size() < 1024 * 1024);
        const FileTextResult r = extractFileText(QStringLiteral("bomb.docx"), bomb);
        QVERIFY(r.text.isEmpty());
        QCOMPARE(r.error.value_or(QString()), kReadFailed + QStringLiteral("внутри архива больше 20 МБ текста"));
    }

    void sheetsShareOneCap()
    {
        // Many sheets each below the cap must not inflate past it together.
        const QByteArray big = sheet(QByteArray(8 * 1024 * 1024, ' '));
        const QByteArray book = makeZip({{"xl/worksheets/sheet1.xml", big}, {"xl/worksheets/sheet2.xml", big}, {"xl/worksheets/sheet3.xml", big}});
        const FileTextResult r = extractFileText(QStringLiteral("many.xlsx"), book);
        QCOMPARE(r.error.value_or(QString()), kReadFailed + QStringLiteral("внутри архива больше 20 МБ текста"));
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
        PickedFile blank;
        blank.name = QStringLiteral("пусто.txt");
        blank.bytes = "   \n\t ";
        ImportRun run = importThroughPicker(blank);
        QVERIFY(run.outcome && !run.outcome->prompt);
        QCOMPARE(run.outcome->message.value_or(QString()), kNothing);
        PickedFile brief;
        brief.name = QStringLiteral("бриф.txt");
        brief.bytes = "Съёмка 3 марта, 20 000 руб";
        run = importThroughPicker(brief);
        QVERIFY(run.outcome && run.outcome->prompt);
        QCOMPARE(run.outcome->message.value_or(QString()), kRead);
        QCOMPARE(*run.outcome->prompt, QStringLiteral("Импорт из файла «бриф.txt") + kBrief + QStringLiteral("Съёмка 3 марта, 20 000 руб"));
        QVERIFY(!FileImport::instance().importBusy());
    }

    void aWindows1251FileThroughThePicker()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("заказы.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xC7\xE0\xEA\xE0\xE7;\xD1\xE2\xE0\xE4\xFC\xE1\xE0 12.08;50 000 \xF0\xF3\xE1\r\n"); // Заказ;Свадьба 12.08;50 000 руб
        f.close();
        PickedFile picked;
        picked.path = path;
        const ImportRun run = importThroughPicker(picked);
        QVERIFY(run.outcome && run.outcome->prompt);
        QCOMPARE(*run.outcome->prompt, QStringLiteral("Импорт из файла «заказы.csv") + kBrief + QStringLiteral("Заказ;Свадьба 12.08;50 000 руб"));
    }

    void aSecondPickWhileReadingDoesNothing()
    {
        auto &imp = FileImport::instance();
        PickedFile file;
        file.name = QStringLiteral("ones.txt");
        file.bytes = QByteArray("1 ").repeated(512 * 1024);
        imp.setFilePicker([file](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
            std::optional<PickedFile> picked = file;
            co_return picked;
        });
        QEventLoop loop;
        int finished = 0;
        std::optional<ImportOutcome> first, second = ImportOutcome{};
        auto attachFirst = [&]() -> QCoro::Task<void> {
            first = co_await imp.attachFileToAssistant();
            ++finished;
            loop.quit();
        };
        auto attachSecond = [&]() -> QCoro::Task<void> {
            second = co_await imp.attachFileToAssistant();
            ++finished;
        };
        // Every worker held: the read waits in the pool's queue, so it is
        // still running when the second pick comes, however fast it would be.
        // The gate is shared with the held tasks and opened on every way out:
        // a task the pool starts only after this test returned must not wait
        // on a semaphore that is gone, or the pool never drains at exit.
        QThreadPool *pool = QThreadPool::globalInstance();
        const auto gate = std::make_shared<QSemaphore>();
        const int workers = pool->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            pool->start([gate] { gate->acquire(); });
        auto open = qScopeGuard([&] { gate->release(workers); });
        QCoro::Task<void> a = attachFirst();
        QVERIFY(imp.importBusy());
        QCoro::Task<void> b = attachSecond();
        QCOMPARE(finished, 1);
        QVERIFY(!second);
        open.dismiss();
        gate->release(workers);
        if (finished < 2)
            loop.exec();
        QVERIFY(first && first->prompt);
        QVERIFY(!imp.importBusy());
    }

    // Hostile and huge files through the real import: each ends with its
    // message or a prompt, and the event loop keeps turning meanwhile.
    void hostileFiles_data()
    {
        QTest::addColumn<Hostile>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("promptHead"); // empty: no prompt
        const QString notZip = kReadFailed + QStringLiteral("Not a zip archive");
        const QString tooMuch = kReadFailed + QStringLiteral("внутри архива больше 20 МБ текста");
        QTest::newRow("random bytes as docx") << Hostile::RandomDocx << "r.docx" << notZip << "";
        QTest::newRow("random bytes as xlsx") << Hostile::RandomXlsx << "r.xlsx" << notZip << "";
        QTest::newRow("docx member lying about its size, 1 GB") << Hostile::LyingDocx << "bomb.docx" << tooMuch << "";
        QTest::newRow("xlsx shared strings lying about their size, 1 GB") << Hostile::LyingXlsx << "bomb.xlsx" << tooMuch << "";
        QTest::newRow("docx with 100 000 members") << Hostile::ManyMembersDocx << "many.docx" << kRead << kBrief;
        QTest::newRow("xlsx with 100 000 sheets") << Hostile::ManySheetsXlsx << "many.xlsx" << kRead << kBrief;
        QTest::newRow("docx nested a million deep") << Hostile::DeepDocx << "deep.docx" << kRead << kBrief;
        QTest::newRow("xlsx nested a million deep, never closed") << Hostile::DeepXlsx << "deep.xlsx" << kNothing << "";
        QTest::newRow("1 1 1 … at 1 MB") << Hostile::Ones << "ones.txt" << kRead << kNotBrief;
        QTest::newRow("19 MB of prose") << Hostile::Prose << "prose.txt" << kRead << kNotBrief;
        QTest::newRow("50 MB of text") << Hostile::FiftyMegabytes << "big.txt" << QStringLiteral("Не получилось прочитать файл: файл больше 20 МБ") << "";
    }

    void hostileFiles()
    {
        QFETCH(Hostile, kind);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, promptHead);
        QByteArray bytes;
        switch (kind) {
        case Hostile::RandomDocx:
        case Hostile::RandomXlsx: {
            QRandomGenerator rng(kind == Hostile::RandomDocx ? 1 : 2);
            bytes.resize(256 * 1024);
            rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            break;
        }
        case Hostile::LyingDocx:
            bytes = lyingZip("word/document.xml", 1024);
            break;
        case Hostile::LyingXlsx:
            bytes = lyingZip("xl/sharedStrings.xml", 1024);
            break;
        case Hostile::ManyMembersDocx: {
            QList<QPair<QByteArray, QByteArray>> members;
            for (int i = 0; i < 99999; ++i)
                members.emplaceBack(QByteArray("word/media/m" + QByteArray::number(i) + ".xml"), QByteArray("<x/>"));
            members.emplaceBack(QByteArray("word/document.xml"), QByteArray("<w:p><w:t>Съёмка 12.08</w:t></w:p>"));
            bytes = makeZip(members);
            break;
        }
        case Hostile::ManySheetsXlsx: {
            QList<QPair<QByteArray, QByteArray>> members;
            for (int i = 1; i <= 100000; ++i)
                members.emplaceBack(QByteArray("xl/worksheets/sheet" + QByteArray::number(i) + ".xml"),
                                    QByteArray("<c t=\"inlineStr\"><is><t>заказ " + QByteArray::number(i) + "</t></is></c>"));
            bytes = makeZip(members);
            break;
        }
        case Hostile::DeepDocx:
            bytes = docx(QByteArray("<w:p>").repeated(1000000) + "<w:t>Съёмка 12.08</w:t>" + QByteArray("</w:p>").repeated(1000000));
            break;
        case Hostile::DeepXlsx:
            bytes = makeZip({{"xl/sharedStrings.xml", "<sst>" + QByteArray("<si><t>").repeated(1000000)}});
            break;
        case Hostile::Ones:
            bytes = QByteArray("1 ").repeated(512 * 1024);
            break;
        case Hostile::Prose:
            bytes = prose(19 * 1024 * 1024);
            break;
        case Hostile::FiftyMegabytes:
            bytes = QByteArray(50 * 1024 * 1024, 'x');
            break;
        }
        // Large files come by path, as the desktop picker gives them, so that
        // reading them is part of what must not stall the loop.
        QTemporaryDir dir;
        PickedFile picked;
        picked.name = name;
        if (bytes.size() > 1024 * 1024) {
            picked.path = dir.filePath(name);
            QFile f(picked.path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            bytes.clear();
        } else {
            picked.bytes = bytes;
        }

        ImportRun run = importThroughPicker(picked);
        // Two frames at 60 Hz of the UI thread's own work at a stretch; the
        // wall-clock bound is loose, for a machine where threads wait for a
        // core, and catches a thread that sleeps until the import ends. A
        // loaded machine (or its host) can stall one run; a stall that the
        // import causes comes again.
        auto withinFrames = [](const ImportRun &r) { return r.longestBusyMs <= 34 && r.longestStallMs <= 250; };
        if (!withinFrames(run)) {
            qInfo("%s: stalled for %lld ms, %lld ms of it working; once more", QTest::currentDataTag(), run.longestStallMs,
                  run.longestBusyMs);
            run = importThroughPicker(picked);
        }
        qInfo("%s: %lld ms; between two ticks at most %lld ms, %lld ms of them working", QTest::currentDataTag(), run.elapsedMs,
              run.longestStallMs, run.longestBusyMs);
        QVERIFY(run.outcome);
        QCOMPARE(run.outcome->message.value_or(QString()), message);
        if (promptHead.isEmpty()) {
            QVERIFY(!run.outcome->prompt);
        } else {
            QVERIFY(run.outcome->prompt);
            QVERIFY2(run.outcome->prompt->startsWith(QStringLiteral("Импорт из файла «") + name + promptHead), qPrintable(run.outcome->prompt->left(200)));
        }
        QVERIFY(!FileImport::instance().importBusy());
        QVERIFY2(run.longestBusyMs <= 34, qPrintable(QStringLiteral("the UI thread worked %1 ms at a stretch").arg(run.longestBusyMs)));
        QVERIFY2(run.longestStallMs <= 250, qPrintable(QStringLiteral("the event loop stalled for %1 ms").arg(run.longestStallMs)));
        if (run.elapsedMs > 100)
            QVERIFY(run.busySeen);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
