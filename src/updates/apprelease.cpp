#include "apprelease.h"

#include "platform/isotime.h"

#include <QRegularExpression>
#include <QUrl>

namespace tarvolen {

#ifndef TARVOLEN_BUILD_NUMBER
#error "TARVOLEN_BUILD_NUMBER comes from the build system"
#endif
// From the same cache variable as the package's version: a package built as
// a newer release must not offer itself again once installed.
const int kAppBuild = TARVOLEN_BUILD_NUMBER;

namespace {
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}
} // namespace

QString textColumn(const QVariantMap &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (isNull(v))
        return {};
    if (v.typeId() != QMetaType::QString)
        throw RowFormatError(QStringLiteral("столбец %1 не текст").arg(column).toStdString());
    return v.toString();
}

std::optional<qint64> numberColumn(const QVariantMap &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (isNull(v))
        return std::nullopt;
    if (isIntegerType(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    throw RowFormatError(QStringLiteral("столбец %1 не число").arg(column).toStdString());
}

QDateTime parseReleaseTime(const QString &text)
{
    static const QRegularExpression zoned(QStringLiteral(R"((Z|z|[+-]\d\d(:?\d\d)?)$)"));
    const QString t = text.trimmed();
    const QDateTime parsed = parseIsoDateTime(t);
    if (!parsed.isValid())
        return {};
    // A date alone ends in "-dd", which is no offset.
    if (t.size() > 10 && zoned.match(t).hasMatch())
        return parsed.toUTC();
    return parsed;
}

AppRelease readAppRelease(const QVariantMap &row, const QDateTime &now)
{
    AppRelease r;
    r.version = textColumn(row, QStringLiteral("version"));
    const QVariant build = row.value(QStringLiteral("build"));
    if (!isNull(build)) {
        if (!isIntegerType(build))
            throw RowFormatError("столбец build не целое число");
        r.build = int(build.toLongLong());
    }
    textColumn(row, QStringLiteral("platform"));
    r.url = textColumn(row, QStringLiteral("url"));
    const QVariant sha = row.value(QStringLiteral("sha256"));
    if (!isNull(sha))
        r.sha256 = textColumn(row, QStringLiteral("sha256"));
    r.signature = textColumn(row, QStringLiteral("signature"));
    r.notes = textColumn(row, QStringLiteral("notes"));
    const QVariant mandatory = row.value(QStringLiteral("mandatory"));
    if (!isNull(mandatory)) {
        if (mandatory.typeId() != QMetaType::Bool)
            throw RowFormatError("столбец mandatory не логический");
        r.mandatory = mandatory.toBool();
    }
    const QDateTime published = parseReleaseTime(textColumn(row, QStringLiteral("published_at")));
    r.publishedAt = published.isValid() ? published : now;
    return r;
}

QString debianVersion(const QString &versionText, int build)
{
    const QStringList words = versionText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out = words.value(0);
    for (int i = 1; i < words.size(); ++i)
        out += QLatin1Char('~') + words.at(i).toLower();
    return out + QLatin1Char('+') + QString::number(build);
}

QString releaseInputProblem(const AppRelease &release)
{
    const QUrl url(release.url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("Ссылка на файл обновления неверная. Попробуй позже.");
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    const QString sha = release.sha256.value_or(QString()).trimmed().toLower();
    if (!sha.isEmpty() && !hex64.match(sha).hasMatch())
        return QStringLiteral("Контрольная сумма обновления записана с ошибкой: проверить файл нечем.");
    return {};
}

} // namespace tarvolen
