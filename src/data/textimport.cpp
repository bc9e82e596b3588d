#include "textimport.h"

#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "textscan.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// The regular expressions' \s: ASCII white space.
inline bool isAsciiSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Every step below is one pass over the text, so a file of any shape costs
// time in proportion to its size (a regular expression or QString::replace
// turns quadratic on some of them: tags that never close, a million
// paragraphs).

// "<w:tab\s*/>" (or another empty element) replaced by one character.
QString replaceEmptyElement(const QString &s, QStringView open, QChar with)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    for (;;) {
        const qsizetype lt = s.indexOf(open, i);
        if (lt < 0)
            break;
        qsizetype j = lt + open.size();
        while (j < s.size() && isAsciiSpace(s[j]))
            ++j;
        if (j + 1 < s.size() && s[j] == u'/' && s[j + 1] == u'>') {
            out += QStringView(s).mid(i, lt - i);
            out += with;
            i = j + 2;
        } else {
            out += QStringView(s).mid(i, lt + 1 - i);
            i = lt + 1;
        }
    }
    out += QStringView(s).mid(i);
    return out;
}

QString replaceText(const QString &s, QStringView what, QStringView with)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    for (qsizetype at; (at = s.indexOf(what, i)) >= 0; i = at + what.size()) {
        out += QStringView(s).mid(i, at - i);
        out += with;
    }
    out += QStringView(s).mid(i);
    return out;
}

// "<[^>]+>" removed.
QString stripTags(const QString &s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    for (;;) {
        const qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0)
            break;
        const qsizetype gt = s.indexOf(u'>', lt + 1);
        if (gt < 0)
            break; // no tag can close any more
        if (gt == lt + 1) { // "<>" is text
            out += QStringView(s).mid(i, gt - i);
            i = gt;
            continue;
        }
        out += QStringView(s).mid(i, lt - i);
        i = gt + 1;
    }
    out += QStringView(s).mid(i);
    return out;
}

// The entities, as if each were replaced in turn: "&lt;", "&gt;", "&quot;",
// "&apos;", "&#39;", then "&amp;" (so "&amp;lt;" reads "&lt;"). None of them
// holds another's start, so one pass gives the same text.
QString replaceEntities(QStringView s)
{
    struct Entity
    {
        QStringView text;
        QChar ch;
    };
    static const Entity entities[] = {{u"&lt;", u'<'},   {u"&gt;", u'>'},   {u"&quot;", u'"'},
                                      {u"&apos;", u'\''}, {u"&#39;", u'\''}, {u"&amp;", u'&'}};
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    for (;;) {
        qsizetype amp = s.indexOf(u'&', i);
        if (amp < 0)
            break;
        out += s.mid(i, amp - i);
        i = amp + 1;
        out += u'&';
        for (const Entity &e : entities) {
            if (s.mid(amp).startsWith(e.text)) {
                out.back() = e.ch;
                i = amp + e.text.size();
                break;
            }
        }
    }
    out += s.mid(i);
    return out;
}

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

// The captured texts of "<t[^>]*>(.*?)</t>" (the dot matching line breaks),
// entities replaced and trimmed, the empty ones left out.
void collectTexts(QStringView xml, QStringList &kept)
{
    qsizetype i = 0;
    qsizetype gt = -1;    // the first ">" after the latest "<t"
    qsizetype close = -1; // the first "</t>" after it
    for (;;) {
        const qsizetype start = xml.indexOf(u"<t", i);
        if (start < 0)
            return;
        if (gt < start + 2) {
            gt = xml.indexOf(u'>', start + 2);
            if (gt < 0)
                return;
        }
        if (close < gt + 1) {
            close = xml.indexOf(u"</t>", gt + 1);
            if (close < 0)
                return;
        }
        QString t = jsTrim(replaceEntities(xml.mid(gt + 1, close - gt - 1)));
        if (!t.isEmpty())
            kept << t;
        i = close + 4;
    }
}

// The texts of the inline-string cells of a sheet: each "<is>…</is>" read
// like an entry of the shared strings.
void collectInlineTexts(QStringView xml, QStringList &kept)
{
    qsizetype i = 0;
    qsizetype close = -1;
    for (;;) {
        const qsizetype start = xml.indexOf(u"<is", i);
        if (start < 0)
            return;
        const qsizetype after = start + 3;
        if (after >= xml.size())
            return;
        const QChar c = xml[after];
        if (c != u'>' && !isAsciiSpace(c)) { // "<isFoo", or "<is/>": no text
            i = after;
            continue;
        }
        const qsizetype gt = xml.indexOf(u'>', after);
        if (gt < 0)
            return;
        if (xml[gt - 1] == u'/') {
            i = gt + 1;
            continue;
        }
        if (close < gt + 1) {
            close = xml.indexOf(u"</is>", gt + 1);
            if (close < 0)
                return;
        }
        collectTexts(xml.mid(gt + 1, close - gt - 1), kept);
        i = close + 5;
    }
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

[[noreturn]] void archiveError(const QString &what) { throw AppError(QStringLiteral("archive_error"), what); }

const QString kArchiveTooLarge = QStringLiteral("внутри архива больше 20 МБ текста");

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
    QString s = textscan::decodeUtf8(*member);
    member.reset();
    s = replaceEmptyElement(s, u"<w:tab", u'\t');
    s = replaceEmptyElement(s, u"<w:br", u'\n');
    s = replaceText(s, u"</w:p>", u"\n");
    s = stripTags(s);
    s = replaceEntities(s);
    s = tidyLineBreaks(s);
    return jsTrim(s);
}

QString xlsxText(const QByteArray &bytes)
{
    ZipArchive zip(bytes);
    QStringList kept;
    if (const std::optional<QByteArray> shared = zip.member("xl/sharedStrings.xml"))
        collectTexts(textscan::decodeUtf8(*shared), kept);
    // Generators that write their texts into the cells themselves write no
    // shared strings (Excel moves such texts into them when it saves), so the
    // sheets are read only when the shared strings hold nothing.
    if (kept.isEmpty()) {
        for (const auto &sheet : sheetMembers(zip))
            collectInlineTexts(textscan::decodeUtf8(zip.read(sheet.second)), kept);
    }
    return kept.join(QLatin1Char('\n'));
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
