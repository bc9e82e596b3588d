#include "textimport.h"

#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "textscan.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>
#include <zip.h>
#include <algorithm>
#include <memory>

namespace tarvolen {

namespace {

using textscan::isJsSpace;

constexpr int kLineMax = 200;
constexpr int kLinesTotalMax = 1500;
constexpr int kFallbackMax = 600;

// JavaScript's trim: white space and line terminators at both ends.
QStringView jsTrimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isJsSpace(s[b].unicode()))
        ++b;
    while (e > b && isJsSpace(s[e - 1].unicode()))
        --e;
    return s.mid(b, e - b);
}

QString jsTrim(QStringView s) { return jsTrimmed(s).toString(); }

// "[ \t]+\n" by a line feed, then "\n{3,}" by two line feeds.
QString tidyLineBreaks(const QString &s)
{
    QString once;
    once.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\n') {
            while (!once.isEmpty() && (once.back() == u' ' || once.back() == u'\t'))
                once.chop(1);
        }
        once += c;
    }
    QString out;
    out.reserve(once.size());
    qsizetype run = 0;
    for (QChar c : once) {
        run = c == u'\n' ? run + 1 : 0;
        if (run <= 2)
            out += c;
    }
    return out;
}

[[noreturn]] void archiveError(const QString &what) { throw AppError(QStringLiteral("archive_error"), what); }

const QString kArchiveTooLarge = QStringLiteral("внутри архива больше 20 МБ текста");

// The element's name without its prefix: the formats' own prefixes ("w:",
// "x:") differ between writers, their local names do not.
QStringView localName(const QXmlStreamReader &r)
{
    const QStringView q = r.qualifiedName();
    const qsizetype colon = q.lastIndexOf(u':');
    return colon < 0 ? q : q.mid(colon + 1);
}

// A member's XML, read as a parser reads it (character references and
// entities decoded, numbers and texts told apart by their elements). The
// bytes are decoded first, so a broken sequence reads as U+FFFD.
class MemberXml
{
public:
    explicit MemberXml(const QByteArray &bytes)
    {
        // Prefixes are matched by hand (see localName): a fragment that never
        // declares its namespace still reads.
        m_reader.setNamespaceProcessing(false);
        m_reader.addData(textscan::decodeUtf8(bytes));
    }
    QXmlStreamReader &reader() { return m_reader; }
    // A member cut short keeps what was read; markup that is not XML is a read error.
    void finish() const
    {
        // Qt's reason is English and technical («Entity expands to more characters…»): the user reads Russian.
        if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            archiveError(QStringLiteral("разметка внутри документа повреждена или раздута до небезопасного размера"));
    }

private:
    QXmlStreamReader m_reader;
};

// Texts repeated by reference (a shared string in a million cells, an entity
// in a thousand places) can outgrow the archive: the text read is capped too.
void checkTextSize(qsizetype size)
{
    if (size > kImportMaxBytes)
        archiveError(kArchiveTooLarge);
}

// A document's paragraphs: the text of its runs, tabs and breaks.
QString documentText(const QByteArray &bytes)
{
    MemberXml xml(bytes);
    QXmlStreamReader &r = xml.reader();
    QString out;
    int inText = 0; // inside a text element
    int inTabs = 0; // inside a paragraph's tab stops, whose "tab" elements are no tabs
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = localName(r);
            if (name == u"t")
                ++inText;
            else if (name == u"tabs")
                ++inTabs;
            else if (name == u"tab" && inTabs == 0)
                out += u'\t';
            else if (name == u"br" || name == u"cr")
                out += u'\n';
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = localName(r);
            if (name == u"t")
                inText = std::max(0, inText - 1);
            else if (name == u"tabs")
                inTabs = std::max(0, inTabs - 1);
            else if (name == u"p")
                out += u'\n';
            break;
        }
        case QXmlStreamReader::Characters:
            if (inText > 0)
                out += r.text();
            break;
        default:
            break;
        }
        checkTextSize(out.size());
    }
    xml.finish();
    return out;
}

// The text of a rich-text string ("si" of the shared strings, "is" of a
// cell): its "t" elements in order, the phonetic readings ("rPh") left out.
// The reader stands on the string's start element; it ends on its end element.
QString richText(QXmlStreamReader &r)
{
    QString out;
    int depth = 1, inText = 0, inPhonetic = 0;
    while (depth > 0 && !r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (localName(r) == u"t")
                ++inText;
            else if (localName(r) == u"rPh")
                ++inPhonetic;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (localName(r) == u"t")
                inText = std::max(0, inText - 1);
            else if (localName(r) == u"rPh")
                inPhonetic = std::max(0, inPhonetic - 1);
            break;
        case QXmlStreamReader::Characters:
            if (inText > 0 && inPhonetic == 0)
                out += r.text();
            break;
        default:
            break;
        }
        checkTextSize(out.size());
    }
    return out;
}

// The workbook's shared strings, by their index.
QStringList sharedStrings(const QByteArray &bytes)
{
    MemberXml xml(bytes);
    QXmlStreamReader &r = xml.reader();
    QStringList out;
    qsizetype total = 0;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && localName(r) == u"si") {
            out << richText(r);
            total += out.back().size();
            checkTextSize(total);
        }
    }
    xml.finish();
    return out;
}

// A sheet's rows as lines, the row's filled cells joined by " | ": shared and
// inline strings, numbers and the results of formulas alike. Cells outside
// any row make a line of their own.
void sheetLines(const QByteArray &bytes, const QStringList &shared, QStringList &lines, qsizetype &total)
{
    MemberXml xml(bytes);
    QXmlStreamReader &r = xml.reader();
    QStringList cells;
    auto endRow = [&] {
        if (cells.isEmpty())
            return;
        lines << cells.join(QStringLiteral(" | "));
        total += lines.back().size() + 1;
        cells.clear();
        checkTextSize(total);
    };
    auto addCell = [&](const QString &text) {
        const QString t = jsTrim(text);
        if (t.isEmpty())
            return;
        cells << t;
        total += t.size() + 3;
        checkTextSize(total);
    };
    bool inCell = false, inValue = false, inRow = false;
    QString type, value, inlineText;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = localName(r);
            if (name == u"row") {
                endRow();
                inRow = true;
            } else if (name == u"c") {
                inCell = true;
                type = r.attributes().value(QStringLiteral("t")).toString();
                value.clear();
                inlineText.clear();
            } else if (inCell && name == u"v") {
                inValue = true;
            } else if (inCell && name == u"is") {
                inlineText += richText(r);
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = localName(r);
            if (name == u"v") {
                inValue = false;
            } else if (name == u"c" && inCell) {
                inCell = false;
                if (type == u"inlineStr") {
                    addCell(inlineText);
                } else if (type == u"s") {
                    bool ok = false;
                    const qsizetype index = jsTrimmed(value).toLongLong(&ok);
                    if (ok && index >= 0 && index < shared.size())
                        addCell(shared.at(index));
                } else if (type != u"e") { // an error value ("#DIV/0!") says nothing
                    addCell(value);
                }
                if (!inRow)
                    endRow();
            } else if (name == u"row") {
                endRow();
                inRow = false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inValue) {
                value += r.text();
                checkTextSize(value.size());
            }
            break;
        default:
            break;
        }
    }
    endRow();
    xml.finish();
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// A docx or xlsx archive. What its members inflate to counts against one cap
// for the whole file, whatever their headers declare.
class ZipArchive
{
public:
    explicit ZipArchive(const QByteArray &bytes)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
        if (!src) {
            const QString why = QString::fromUtf8(zip_error_strerror(&err));
            zip_error_fini(&err);
            archiveError(why);
        }
        m_zip.reset(zip_open_from_source(src, ZIP_RDONLY, &err));
        if (!m_zip) {
            zip_source_free(src);
            const QString why = QString::fromUtf8(zip_error_strerror(&err));
            zip_error_fini(&err);
            archiveError(why);
        }
        zip_error_fini(&err);
    }

    zip_int64_t count() const { return zip_get_num_entries(m_zip.get(), 0); }
    const char *name(zip_int64_t i) const { return zip_get_name(m_zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW); }

    // The first member of that exact name that is a file; none when there is none.
    std::optional<QByteArray> member(const char *memberName)
    {
        const zip_int64_t n = count();
        for (zip_int64_t i = 0; i < n; ++i) {
            const char *nm = name(i);
            if (nm && qstrcmp(nm, memberName) == 0)
                return read(i);
        }
        return std::nullopt;
    }

    QByteArray read(zip_int64_t i)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &st) != 0)
            archiveError(QString::fromUtf8(zip_strerror(m_zip.get())));
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kImportMaxBytes - m_inflated))
            archiveError(kArchiveTooLarge);
        zip_file_t *f = zip_fopen_index(m_zip.get(), zip_uint64_t(i), 0);
        if (!f)
            archiveError(QString::fromUtf8(zip_strerror(m_zip.get())));
        QByteArray out;
        if (st.valid & ZIP_STAT_SIZE)
            out.reserve(qsizetype(st.size));
        char buf[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(f, buf, sizeof buf);
            if (got < 0) {
                const QString why = QString::fromUtf8(zip_file_strerror(f));
                zip_fclose(f);
                archiveError(why);
            }
            if (got == 0)
                break;
            // The declared size can lie: the cap holds on what is actually inflated.
            m_inflated += got;
            if (m_inflated > kImportMaxBytes) {
                zip_fclose(f);
                archiveError(kArchiveTooLarge);
            }
            out.append(buf, qsizetype(got));
        }
        zip_fclose(f);
        return out;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    qint64 m_inflated = 0;
};

// "xl/worksheets/sheetN.xml" in the order of N.
QList<QPair<qint64, zip_int64_t>> sheetMembers(const ZipArchive &zip)
{
    static const QByteArray prefix = "xl/worksheets/sheet";
    QList<QPair<qint64, zip_int64_t>> sheets;
    const zip_int64_t n = zip.count();
    for (zip_int64_t i = 0; i < n; ++i) {
        const QByteArray nm(zip.name(i));
        if (!nm.startsWith(prefix) || !nm.endsWith(".xml"))
            continue;
        bool ok = false;
        const qint64 number = nm.mid(prefix.size(), nm.size() - prefix.size() - 4).toLongLong(&ok);
        if (ok)
            sheets.append({number, i});
    }
    std::sort(sheets.begin(), sheets.end());
    return sheets;
}

const QStringList kExtensions = {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("docx"), QStringLiteral("xlsx"),
                                  QStringLiteral("pdf")};
const QString kImportPickFailed = QStringLiteral("Не удалось открыть файл");
const QString kRead = QStringLiteral("Файл прочитан — проверьте и отправьте");
const QString kNothing = QStringLiteral("В файле не нашёл текста для разбора");
const QString kUnsupported = QStringLiteral("Формат пока не поддержан");
const QString kTooLarge = QStringLiteral("Не получилось прочитать файл: файл больше 20 МБ");
const QString kReadFailed = QStringLiteral("Не получилось прочитать файл: ");

bool isRelevantLine(QStringView line)
{
    return textscan::hasPhone(line) || textscan::hasEmail(line) || textscan::hasMoney(line) || textscan::hasDate(line) ||
           textscan::hasAddress(line) || textscan::hasOrderWords(line);
}

ImportOutcome outcomeOf(const QString &name, const FileTextResult &result)
{
    ImportOutcome outcome;
    if (result.supported && !result.error) {
        if (!jsTrimmed(result.text).isEmpty()) {
            outcome.prompt = importPrompt(name, result.text);
            outcome.message = kRead;
        } else {
            outcome.message = kNothing;
        }
    } else {
        outcome.message = result.error ? *result.error : kUnsupported;
    }
    return outcome;
}

// The file's bytes, never more than the cap and one byte more, even when the
// file grows meanwhile.
QByteArray readCapped(QFile &f)
{
    QByteArray bytes;
    qint64 want = std::min<qint64>(f.size(), kImportMaxBytes) + 1;
    for (;;) {
        const qsizetype have = bytes.size();
        bytes.resize(have + qsizetype(want));
        const qint64 got = f.read(bytes.data() + have, want);
        bytes.resize(have + qsizetype(std::max<qint64>(got, 0)));
        if (got < want || bytes.size() > kImportMaxBytes)
            return bytes;
        want = std::min<qint64>(64 * 1024, kImportMaxBytes + 1 - bytes.size());
    }
}

// Reading, extraction and the prompt: everything that grows with the file.
// Runs on a worker thread and touches nothing shared.
ImportOutcome importPicked(const PickedFile &picked)
{
    const QString name = picked.name.isEmpty() ? QFileInfo(picked.path).fileName() : picked.name;
    try {
        if (!picked.bytes.isEmpty() || picked.path.isEmpty())
            return outcomeOf(name, extractFileText(name, picked.bytes));
        QFile f(picked.path);
        QByteArray bytes;
        bool tooLarge = f.size() > kImportMaxBytes;
        if (!tooLarge && f.open(QIODevice::ReadOnly)) {
            bytes = readCapped(f);
            tooLarge = bytes.size() > kImportMaxBytes;
        }
        if (tooLarge) {
            FileTextResult result = extractFileText(name, QByteArray());
            if (result.supported)
                result.error = kTooLarge;
            return outcomeOf(name, result);
        }
        return outcomeOf(name, extractFileText(name, bytes));
    } catch (const std::exception &e) {
        ImportOutcome failed;
        failed.message = kReadFailed + errorText(e);
        return failed;
    } catch (...) {
        ImportOutcome failed;
        failed.message = kReadFailed + QStringLiteral("ошибка");
        return failed;
    }
}

} // namespace

bool looksLikeBrief(const QString &text)
{
    return textscan::hasMoney(text) || textscan::hasPhone(text) || textscan::hasEmail(text) || textscan::hasOrderWords(text);
}

QString docxText(const QByteArray &bytes)
{
    ZipArchive zip(bytes);
    std::optional<QByteArray> member = zip.member("word/document.xml");
    if (!member)
        return {};
    const QByteArray xml = std::move(*member);
    member.reset();
    return jsTrim(tidyLineBreaks(documentText(xml)));
}

QString xlsxText(const QByteArray &bytes)
{
    ZipArchive zip(bytes);
    QStringList shared;
    if (const std::optional<QByteArray> member = zip.member("xl/sharedStrings.xml"))
        shared = sharedStrings(*member);
    QStringList lines;
    qsizetype total = 0;
    for (const auto &sheet : sheetMembers(zip))
        sheetLines(zip.read(sheet.second), shared, lines, total);
    // A workbook of shared strings without its sheets still has its texts.
    if (lines.isEmpty()) {
        for (const QString &s : std::as_const(shared)) {
            const QString t = jsTrim(s);
            if (!t.isEmpty())
                lines << t;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

FileTextResult extractFileText(const QString &fileName, const QByteArray &bytes)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    FileTextResult r;
    if (ext == QLatin1String("pdf")) {
        r.error = QStringLiteral("PDF пока не поддержан — пришлите текст, DOCX, XLSX или фото");
        return r;
    }
    if (ext != QLatin1String("txt") && ext != QLatin1String("csv") && ext != QLatin1String("docx") && ext != QLatin1String("xlsx")) {
        r.error = QStringLiteral("Формат .") + ext + QStringLiteral(" пока не поддержан");
        return r;
    }
    r.supported = true;
    try {
        if (bytes.size() > kImportMaxBytes)
            throw AppError(QStringLiteral("too_large"), QStringLiteral("файл больше 20 МБ"));
        if (ext == QLatin1String("docx"))
            r.text = docxText(bytes);
        else if (ext == QLatin1String("xlsx"))
            r.text = xlsxText(bytes);
        else
            r.text = textscan::decodeText(bytes);
    } catch (const std::exception &e) {
        const auto *app = dynamic_cast<const AppError *>(&e);
        r.text.clear();
        r.error = kReadFailed + (app ? app->detail() : QString::fromUtf8(e.what()));
    }
    return r;
}

QString relevantLines(const QString &text)
{
    QStringList kept;
    QSet<QString> seen;
    int total = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // The next carriage return and line feed, each found once (-1: none
    // left, -2: not looked for yet).
    qsizetype cr = -2, lf = -2;
    auto nextBreak = [&](qsizetype from) {
        if (cr == -2 || (cr >= 0 && cr < from))
            cr = text.indexOf(QLatin1Char('\r'), from);
        if (lf == -2 || (lf >= 0 && lf < from))
            lf = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype a = cr < 0 ? n : cr, b = lf < 0 ? n : lf;
        return std::min(a, b);
    };
    while (pos < n) {
        const qsizetype end = nextBreak(pos);
        const QStringView piece = jsTrimmed(QStringView(text).mid(pos, end - pos));
        pos = end;
        while (pos < n && (text[pos] == QLatin1Char('\r') || text[pos] == QLatin1Char('\n')))
            ++pos;
        if (piece.size() < 2 || !isRelevantLine(piece))
            continue;
        const QString line = piece.size() > kLineMax ? piece.left(kLineMax).toString() + QStringLiteral("…") : piece.toString();
        if (seen.contains(line))
            continue;
        if (total + line.size() > kLinesTotalMax)
            break;
        seen.insert(line);
        kept << line;
        total += int(line.size()) + 1;
    }
    return kept.join(QLatin1Char('\n'));
}

QString importPrompt(const QString &fileName, const QString &text)
{
    const QString lines = relevantLines(text);
    const QString head = looksLikeBrief(text)
        ? QStringLiteral("Импорт из файла «") + fileName + QStringLiteral("». Похоже на заказ — проверь и оформи:")
        : QStringLiteral("Импорт из файла «") + fileName + QStringLiteral("». На заказ не похоже — проверь, нужно ли заводить:");
    QString body = lines;
    if (body.isEmpty()) {
        const QStringView trimmed = jsTrimmed(text);
        body = trimmed.size() > kFallbackMax ? trimmed.left(kFallbackMax).toString() + QStringLiteral("…") : trimmed.toString();
    }
    return head + QLatin1Char('\n') + body;
}

FileImport &FileImport::instance()
{
    static FileImport import;
    return import;
}

void FileImport::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT importBusyChanged();
}

QCoro::Task<std::optional<ImportOutcome>> FileImport::attachFileToAssistant()
{
    if (m_busy)
        co_return std::nullopt;
    std::optional<PickedFile> picked;
    QString pickError;
    try {
        if (!m_picker)
            throw AppError(QStringLiteral("no_picker"), QStringLiteral("выбор файла недоступен"));
        const FilePicker pick = m_picker; // outlives a picker replaced while the dialog is open
        picked = co_await pick(kExtensions);
    } catch (const std::exception &e) {
        pickError = errorText(e);
        if (pickError.isEmpty())
            pickError = QStringLiteral("ошибка");
    }
    if (!pickError.isEmpty()) {
        logWarn(QStringLiteral("import"), QStringLiteral("выбор файла не удался: ") + pickError);
        ImportOutcome failed;
        failed.message = kImportPickFailed;
        co_return failed;
    }
    if (!picked)
        co_return std::nullopt;
    setBusy(true);
    // A large or hostile file takes its time on a worker; the window keeps
    // drawing and shows the busy state meanwhile.
    const PickedFile file = *picked;
    picked.reset();
    QFuture<ImportOutcome> future = QtConcurrent::run([file]() { return importPicked(file); });
    ImportOutcome outcome = co_await future;
    setBusy(false);
    co_return outcome;
}

} // namespace tarvolen
