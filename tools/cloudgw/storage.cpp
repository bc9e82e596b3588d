// Storage (/storage/v1/object/...): the rows live in storage.objects and go
// through its row-level security as the caller; the bytes live in the data
// directory under the row's id, never under a name the client chose.

#include "gateway_p.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace tarvolen::cloudgw {

namespace {

HttpResponse storageError(const QString &statusCode, const QString &error, const QString &message)
{
    // The hosted storage answers 400 and carries its own status in the body.
    return HttpResponse::json(400, QJsonObject{{QStringLiteral("statusCode"), statusCode},
                                               {QStringLiteral("error"), error},
                                               {QStringLiteral("message"), message}});
}

HttpResponse storageErrorFromPg(const PgResult &r)
{
    if (r.sqlState == QLatin1String("42501"))
        return storageError(QStringLiteral("403"), QStringLiteral("Unauthorized"), QStringLiteral("new row violates row-level security policy"));
    if (r.sqlState == QLatin1String("23505"))
        return storageError(QStringLiteral("409"), QStringLiteral("Duplicate"), QStringLiteral("The resource already exists"));
    return storageError(QStringLiteral("500"), QStringLiteral("internal"), QStringLiteral("Internal Server Error"));
}

bool validBucket(const QString &b)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$"));
    return re.match(b).hasMatch() && b != QLatin1String(".") && b != QLatin1String("..");
}

bool validKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 1024)
        return false;
    for (const QChar ch : key)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == QLatin1Char('\\'))
            return false;
    for (const QString &seg : key.split(QLatin1Char('/')))
        if (seg.isEmpty() || seg == QLatin1String(".") || seg == QLatin1String(".."))
            return false;
    return true;
}

struct Upload
{
    QByteArray bytes;
    QByteArray contentType;
    QByteArray cacheControl;
};

// multipart/form-data as the platform's client sends it: a cacheControl field
// and one file part.
bool parseMultipart(const QByteArray &contentType, const QByteArray &body, Upload *out)
{
    const qsizetype b = contentType.indexOf("boundary=");
    if (b < 0)
        return false;
    QByteArray boundary = contentType.mid(b + 9);
    const qsizetype semi = boundary.indexOf(';');
    if (semi >= 0)
        boundary.truncate(semi);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return false;
    const QByteArray delim = "--" + boundary;
    qsizetype pos = body.indexOf(delim);
    bool haveFile = false;
    while (pos >= 0) {
        pos += delim.size();
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return false;
        const QByteArray head = body.mid(pos, headEnd - pos);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delim), headEnd + 4);
        if (next < 0)
            return false;
        const QByteArray content = body.mid(headEnd + 4, next - headEnd - 4);
        QByteArray disposition, type;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:"))
                disposition = l.mid(20).trimmed();
            else if (l.toLower().startsWith("content-type:"))
                type = l.mid(13).trimmed();
        }
        if (disposition.contains("filename=")) {
            out->bytes = content;
            out->contentType = type;
            haveFile = true;
        } else if (disposition.contains("name=\"cacheControl\"")) {
            out->cacheControl = "max-age=" + content.trimmed();
        }
        pos = next + 2;
    }
    return haveFile;
}

} // namespace

HttpResponse GatewayPrivate::handleStorage(const HttpRequest &r, const QString &sub)
{
    using M = QHttpServerRequest::Method;
    Caller c;
    HttpResponse refusal;
    if (!authenticate(r, Api::Storage, &c, &refusal))
        return refusal;
    QString rest;
    bool download = false;
    if (sub.startsWith(QLatin1String("object/authenticated/")) && (r.method == M::Get || r.method == M::Head)) {
        rest = sub.mid(21);
        download = true;
    } else if (sub.startsWith(QLatin1String("object/"))) {
        rest = sub.mid(7);
        download = r.method == M::Get || r.method == M::Head;
    } else {
        return storageError(QStringLiteral("404"), QStringLiteral("not_found"), QStringLiteral("Route not found"));
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString bucket = slash < 0 ? rest : rest.left(slash);
    const QString key = slash < 0 ? QString() : rest.mid(slash + 1);
    if (!validBucket(bucket))
        return storageError(QStringLiteral("400"), QStringLiteral("InvalidBucketName"), QStringLiteral("The bucket name is invalid"));
    if (!validKey(key))
        return storageError(QStringLiteral("400"), QStringLiteral("InvalidKey"), QStringLiteral("Invalid key: ") + key);
    const QDir objects(dataDir + QStringLiteral("/objects"));

    if (download) {
        const PgResult res = runInTransaction(c, r.methodName, r.path,
            QStringLiteral("SELECT id::text AS id, coalesce(metadata, '{}'::jsonb)::text AS metadata FROM storage.objects "
                           "WHERE bucket_id = $1 AND name = $2"),
            {bucket, key});
        if (!res.ok)
            return storageErrorFromPg(res);
        if (res.rows.size() != 1)
            return storageError(QStringLiteral("404"), QStringLiteral("not_found"), QStringLiteral("Object not found"));
        const QString id = res.rows.first().value(QStringLiteral("id")).toString();
        const QJsonObject meta = QJsonDocument::fromJson(res.rows.first().value(QStringLiteral("metadata")).toString().toUtf8()).object();
        QFile f(objects.filePath(id));
        if (!f.open(QIODevice::ReadOnly))
            return storageError(QStringLiteral("404"), QStringLiteral("not_found"), QStringLiteral("Object not found"));
        HttpResponse out;
        out.status = 200;
        out.contentType = meta.value(QLatin1String("mimetype")).toString(QStringLiteral("application/octet-stream")).toUtf8();
        out.body = r.method == M::Head ? QByteArray() : f.readAll();
        out.headers.append({"Cache-Control", meta.value(QLatin1String("cacheControl")).toString(QStringLiteral("no-cache")).toUtf8()});
        out.headers.append({"ETag", meta.value(QLatin1String("eTag")).toString().toUtf8()});
        return out;
    }

    if (r.method != M::Post && r.method != M::Put)
        return storageError(QStringLiteral("405"), QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed"));
    Upload up;
    const QByteArray ctype = r.header("content-type");
    if (ctype.toLower().startsWith("multipart/form-data")) {
        if (!parseMultipart(ctype, r.body, &up))
            return storageError(QStringLiteral("400"), QStringLiteral("invalid_request"), QStringLiteral("Malformed multipart body"));
    } else {
        up.bytes = r.body;
        up.contentType = ctype;
        up.cacheControl = r.header("cache-control");
    }
    if (up.contentType.isEmpty())
        up.contentType = "application/octet-stream";
    if (up.cacheControl.isEmpty())
        up.cacheControl = "max-age=3600";
    if (up.bytes.size() > cfg.maxObjectBytes)
        return storageError(QStringLiteral("413"), QStringLiteral("Payload too large"), QStringLiteral("The object exceeded the maximum allowed size"));

    const PgResult b = admin->exec(QStringLiteral("SELECT file_size_limit, coalesce(array_to_json(allowed_mime_types), '[]'::json)::text AS mimes "
                                                  "FROM storage.buckets WHERE id = $1"), {bucket});
    if (!b.ok || b.rows.size() != 1)
        return storageError(QStringLiteral("404"), QStringLiteral("Bucket not found"), QStringLiteral("Bucket not found"));
    const QVariant limit = b.rows.first().value(QStringLiteral("file_size_limit"));
    if (!limit.isNull() && up.bytes.size() > limit.toLongLong())
        return storageError(QStringLiteral("413"), QStringLiteral("Payload too large"), QStringLiteral("The object exceeded the maximum allowed size"));
    const QJsonArray mimes = QJsonDocument::fromJson(b.rows.first().value(QStringLiteral("mimes")).toString().toUtf8()).array();
    if (!mimes.isEmpty()) {
        const QString mime = QString::fromUtf8(up.contentType).section(QLatin1Char(';'), 0, 0).trimmed();
        bool allowed = false;
        for (const QJsonValue &m : mimes)
            allowed = allowed || m.toString() == mime;
        if (!allowed)
            return storageError(QStringLiteral("415"), QStringLiteral("invalid_mime_type"), QStringLiteral("mime type %1 is not supported").arg(mime));
    }

    const QString etag = QStringLiteral("\"%1\"").arg(QString::fromLatin1(QCryptographicHash::hash(up.bytes, QCryptographicHash::Md5).toHex()));
    const QJsonObject meta{{QStringLiteral("eTag"), etag},
                           {QStringLiteral("size"), up.bytes.size()},
                           {QStringLiteral("mimetype"), QString::fromUtf8(up.contentType)},
                           {QStringLiteral("cacheControl"), QString::fromUtf8(up.cacheControl)},
                           {QStringLiteral("lastModified"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("contentLength"), up.bytes.size()},
                           {QStringLiteral("httpStatusCode"), 200}};
    const QString sub_ = c.sessionToken ? c.claims.value(QLatin1String("sub")).toString() : QString();
    const QVariantList params{bucket, key, sub_.isEmpty() ? QVariant() : QVariant(sub_),
                              QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)),
                              QUuid::createUuid().toString(QUuid::WithoutBraces)};
    const bool upsert = r.method == M::Post && r.header("x-upsert").trimmed().toLower() == "true";
    QString sql;
    if (r.method == M::Put)
        sql = QStringLiteral("UPDATE storage.objects SET owner = $3::uuid, owner_id = $3::text, metadata = $4::jsonb, version = $5, "
                             "updated_at = now() WHERE bucket_id = $1 AND name = $2 RETURNING id::text AS id, 0 AS inserted");
    else
        sql = QStringLiteral("INSERT INTO storage.objects (bucket_id, name, owner, owner_id, metadata, version) "
                             "VALUES ($1, $2, $3::uuid, $3::text, $4::jsonb, $5)")
            + (upsert ? QStringLiteral(" ON CONFLICT (bucket_id, name) DO UPDATE SET owner = EXCLUDED.owner, owner_id = EXCLUDED.owner_id, "
                                       "metadata = EXCLUDED.metadata, version = EXCLUDED.version, updated_at = now()")
                      : QString())
            + QStringLiteral(" RETURNING id::text AS id, (xmax = 0)::int AS inserted");

    PgResult failure;
    if (!beginAs(c, r.methodName, r.path, &failure))
        return storageErrorFromPg(failure);
    const PgResult res = run(sql, params);
    if (!res.ok) {
        rollback();
        return storageErrorFromPg(res);
    }
    if (res.rows.size() != 1) {
        rollback();
        return storageError(QStringLiteral("404"), QStringLiteral("not_found"), QStringLiteral("Object not found"));
    }
    const QString id = res.rows.first().value(QStringLiteral("id")).toString();
    // The row is still uncommitted: a failed write leaves neither row nor bytes.
    objects.mkpath(QStringLiteral("."));
    QSaveFile f(objects.filePath(id));
    if (QUuid::fromString(id).isNull() || !f.open(QIODevice::WriteOnly) || f.write(up.bytes) != up.bytes.size() || !f.commit()) {
        rollback();
        return storageError(QStringLiteral("500"), QStringLiteral("internal"), QStringLiteral("Could not store the object"));
    }
    const PgResult cm = commit();
    if (!cm.ok) {
        rollback();
        if (res.rows.first().value(QStringLiteral("inserted")).toInt() == 1)
            QFile::remove(objects.filePath(id));
        return storageErrorFromPg(cm);
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("Key"), QString(bucket + QLatin1Char('/') + key)}, {QStringLiteral("Id"), id}});
}

} // namespace tarvolen::cloudgw
