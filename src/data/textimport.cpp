#include "textimport.h"

#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <zip.h>
#include <memory>

namespace tarvolen {

namespace {

constexpr int kLineMax = 200;
constexpr int kLinesTotalMax = 1500;
constexpr int kFallbackMax = 600;

// ECMAScript's \s also takes the no-break and other Unicode spaces (even
// without Unicode mode); PCRE's does not, so they are spelled out.
#define WS "\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

const QRegularExpression &re(const char *pattern, bool caseless)
{
    // One compiled expression per pattern text for the life of the process.
    static QHash<QByteArray, QRegularExpression> cache[2];
    auto &c = cache[caseless ? 1 : 0];
    auto it = c.find(pattern);
    if (it == c.end()) {
        QRegularExpression::PatternOptions opts = QRegularExpression::NoPatternOption;
        if (caseless)
            opts |= QRegularExpression::CaseInsensitiveOption;
        it = c.insert(pattern, QRegularExpression(QString::fromUtf8(pattern), opts));
    }
    return *it;
}

const QRegularExpression &phonePattern() { return re("(?:\\+7|8)?[" WS "(-]*\\d{3}[" WS ")-]*\\d{3}[" WS "-]*\\d{2}[" WS "-]*\\d{2}", false); }
const QRegularExpression &emailPattern() { return re("[\\w.\\-]+@[\\w\\-]+\\.\\w{2,}", false); }
const QRegularExpression &moneyPattern() { return re("\\d[\\d" WS "]{2,}[" WS "]*(?:₽|руб|р\\.|тыс|к\\b)|₽|\\bруб", true); }
const QRegularExpression &datePattern()
{
    return re("\\d{1,2}[.\\/]\\d{1,2}(?:[.\\/]\\d{2,4})?|\\b(?:янв|фев|мар|апр|ма[йя]|июн|июл|авг|сен|окт|ноя|дек)", true);
}
const QRegularExpression &addressPattern() { return re("\\b(?:г\\.|город|ул\\.|улица|просп|пр-кт|д\\.|дом|кв\\.|адрес|локац|студи[яи])", true); }
const QRegularExpression &orderWordsPattern()
{
    return re("заказ|съёмк|съемк|клип|монтаж|фото|видео|договор|услуг|оплат|бриф|reels|рилс|сваде?б|репортаж|предоплат|аванс|смет|"
              "источник|бюджет|клиент|контакт|заказчик|проект",
              true);
}

// JavaScript's trim: white space and line terminators at both ends.
bool isJsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x20 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString jsTrim(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isJsSpace(s[b]))
        ++b;
    while (e > b && isJsSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

QString decodeUtf8(const QByteArray &bytes)
{
    // Malformed sequences become U+FFFD; a leading byte-order mark is dropped.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return dec.decode(bytes);
}

QString replaceEntities(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

[[noreturn]] void archiveError(const QString &what) { throw AppError(QStringLiteral("archive_error"), what); }

// The first member of that exact name that is a file, read within the cap.
// None when the archive has no such member.
std::optional<QByteArray> zipMember(const QByteArray &bytes, const char *memberName)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src) {
        const QString why = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        archiveError(why);
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(src, ZIP_RDONLY, &err));
    if (!archive) {
        zip_source_free(src);
        const QString why = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        archiveError(why);
    }
    zip_error_fini(&err);
    const zip_int64_t n = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name || qstrcmp(name, memberName) != 0)
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0)
            archiveError(QString::fromUtf8(zip_strerror(archive.get())));
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kImportMaxBytes))
            archiveError(QStringLiteral("внутри архива больше 20 МБ текста"));
        zip_file_t *f = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        if (!f)
            archiveError(QString::fromUtf8(zip_strerror(archive.get())));
        QByteArray out;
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
            if (out.size() + got > kImportMaxBytes) {
                zip_fclose(f);
                archiveError(QStringLiteral("внутри архива больше 20 МБ текста"));
            }
            out.append(buf, qsizetype(got));
        }
        zip_fclose(f);
        return out;
    }
    return std::nullopt;
}

const QStringList kExtensions = {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("docx"), QStringLiteral("xlsx"),
                                  QStringLiteral("pdf")};
const QString kPickFailed = QStringLiteral("Не удалось открыть файл");
const QString kRead = QStringLiteral("Файл прочитан — проверьте и отправьте");
const QString kNothing = QStringLiteral("В файле не нашёл текста для разбора");
const QString kUnsupported = QStringLiteral("Формат пока не поддержан");
const QString kTooLarge = QStringLiteral("Не получилось прочитать файл: файл больше 20 МБ");

} // namespace

bool looksLikeBrief(const QString &text)
{
    return moneyPattern().match(text).hasMatch() || phonePattern().match(text).hasMatch() || emailPattern().match(text).hasMatch() ||
           orderWordsPattern().match(text.toLower()).hasMatch();
}

QString docxText(const QByteArray &bytes)
{
    const std::optional<QByteArray> member = zipMember(bytes, "word/document.xml");
    if (!member)
        return {};
    QString s = decodeUtf8(*member);
    s.replace(QRegularExpression(QStringLiteral("<w:tab\\s*/>")), QStringLiteral("\t"));
    s.replace(QRegularExpression(QStringLiteral("<w:br\\s*/>")), QStringLiteral("\n"));
    s.replace(QStringLiteral("</w:p>"), QStringLiteral("\n"));
    s.replace(QRegularExpression(QStringLiteral("<[^>]+>")), QString());
    s = replaceEntities(s);
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+\\n")), QStringLiteral("\n"));
    s.replace(QRegularExpression(QStringLiteral("\\n{3,}")), QStringLiteral("\n\n"));
    return jsTrim(s);
}

QString xlsxText(const QByteArray &bytes)
{
    const std::optional<QByteArray> member = zipMember(bytes, "xl/sharedStrings.xml");
    if (!member || member->isEmpty())
        return {};
    const QString xml = decodeUtf8(*member);
    static const QRegularExpression cell(QStringLiteral("<t[^>]*>(.*?)</t>"), QRegularExpression::DotMatchesEverythingOption);
    QStringList kept;
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QString t = jsTrim(replaceEntities(it.next().captured(1)));
        if (!t.isEmpty())
            kept << t;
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
            r.text = decodeUtf8(bytes);
    } catch (const std::exception &e) {
        const auto *app = dynamic_cast<const AppError *>(&e);
        r.text.clear();
        r.error = QStringLiteral("Не получилось прочитать файл: ") + (app ? app->detail() : QString::fromUtf8(e.what()));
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
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        QString line = jsTrim(QStringView(text).mid(pos, end - pos));
        pos = end;
        while (pos < n && (text[pos] == QLatin1Char('\r') || text[pos] == QLatin1Char('\n')))
            ++pos;
        if (line.size() < 2)
            continue;
        const bool relevant = phonePattern().match(line).hasMatch() || emailPattern().match(line).hasMatch() ||
                              moneyPattern().match(line).hasMatch() || datePattern().match(line).hasMatch() ||
                              addressPattern().match(line).hasMatch() || orderWordsPattern().match(line.toLower()).hasMatch();
        if (!relevant)
            continue;
        if (line.size() > kLineMax)
            line = line.left(kLineMax) + QStringLiteral("…");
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
        body = jsTrim(text);
        if (body.size() > kFallbackMax)
            body = body.left(kFallbackMax) + QStringLiteral("…");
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
        failed.message = kPickFailed;
        co_return failed;
    }
    if (!picked)
        co_return std::nullopt;
    setBusy(true);
    FileTextResult result;
    QByteArray bytes = picked->bytes;
    const QString name = picked->name.isEmpty() ? QFileInfo(picked->path).fileName() : picked->name;
    if (bytes.isEmpty() && !picked->path.isEmpty()) {
        QFile f(picked->path);
        // Never read more than the cap into memory.
        if (f.size() > kImportMaxBytes)
            bytes = QByteArray(); // handled below as too large
        else if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        if (f.size() > kImportMaxBytes) {
            result = extractFileText(name, QByteArray());
            if (result.supported)
                result.error = kTooLarge;
        } else {
            result = extractFileText(name, bytes);
        }
    } else {
        result = extractFileText(name, bytes);
    }
    setBusy(false);
    ImportOutcome outcome;
    if (result.supported && !result.error) {
        if (!jsTrim(result.text).isEmpty()) {
            outcome.prompt = importPrompt(name, result.text);
            outcome.message = kRead;
        } else {
            outcome.message = kNothing;
        }
    } else {
        outcome.message = result.error ? *result.error : kUnsupported;
    }
    co_return outcome;
}

} // namespace tarvolen
