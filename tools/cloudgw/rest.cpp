// The REST layer (/rest/v1/...) in the hosted REST server's dialect: tables
// with filters, order and limit; insert, upsert, update, delete; procedures.
// Every name is looked up in the catalogue and quoted before it reaches SQL;
// every value is bound.

#include "gateway_p.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace tarvolen::cloudgw {

namespace {

constexpr int kMaxRows = 1000;  // the hosted project's default row cap

struct Filter
{
    QString column;
    QString op;  // eq | gt | is
    QString value;
};

struct Prefer
{
    bool representation = false;
    QString resolution;  // merge-duplicates | ignore-duplicates
};

Prefer parsePrefer(const QByteArray &header)
{
    Prefer p;
    for (const QByteArray &raw : header.split(',')) {
        const QByteArray item = raw.trimmed();
        if (item == "return=representation")
            p.representation = true;
        else if (item == "resolution=merge-duplicates")
            p.resolution = QStringLiteral("merge-duplicates");
        else if (item == "resolution=ignore-duplicates")
            p.resolution = QStringLiteral("ignore-duplicates");
    }
    return p;
}

// Splits a comma list, keeping commas inside double quotes; unquotes items.
bool splitNames(const QString &text, QStringList *out)
{
    QString cur;
    bool quoted = false, wasQuoted = false;
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const auto flush = [&]() {
        if (!wasQuoted && !bare.match(cur).hasMatch())
            return false;
        if (cur.isEmpty())
            return false;
        out->append(cur);
        cur.clear();
        wasQuoted = false;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cur += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            if (!cur.isEmpty() || wasQuoted)
                return false;
            quoted = true;
            wasQuoted = true;
        } else if (ch == QLatin1Char(',')) {
            if (!flush())
                return false;
        } else {
            if (wasQuoted)
                return false;
            cur += ch;
        }
    }
    if (quoted)
        return false;
    return flush();
}

HttpResponse missingColumn(const TableInfo &t, const QString &col)
{
    return restError(400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(t.name, col));
}

HttpResponse parseError(const QString &what)
{
    return restError(400, QStringLiteral("PGRST100"), what);
}

QString jsonText(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

} // namespace

HttpResponse GatewayPrivate::handleRest(const HttpRequest &r, const QString &sub)
{
    using M = QHttpServerRequest::Method;
    Caller c;
    HttpResponse refusal;
    if (!authenticate(r, Api::Rest, &c, &refusal))
        return refusal;
    const bool reading = r.method == M::Get || r.method == M::Head;
    const QByteArray profile = reading ? r.header("accept-profile") : r.header("content-profile");
    if (!profile.isEmpty() && profile != "public")
        return restError(406, QStringLiteral("PGRST106"), QStringLiteral("The schema must be one of the following: public"));

    if (sub.startsWith(QLatin1String("rpc/"))) {
        if (r.method != M::Post)
            return restError(405, QStringLiteral("PGRST101"), QStringLiteral("Only POST is supported for this function here"));
        return handleRpc(r, c, sub.mid(4));
    }
    const TableInfo t = sub.contains(QLatin1Char('/')) ? TableInfo{} : tableInfo(QStringLiteral("public"), sub);
    if (!t.found)
        return restError(404, QStringLiteral("PGRST205"), QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(sub));

    // --- the query string, all checked before any SQL is built
    QStringList selectCols;  // empty: *
    QString orderSql;
    int limit = kMaxRows;
    QStringList insertColumns;
    QStringList onConflict;
    QList<Filter> filters;
    for (const auto &kv : r.query) {
        const QString &k = kv.first;
        const QString &v = kv.second;
        if (k == QLatin1String("select")) {
            if (v != QLatin1String("*") && !v.isEmpty()) {
                if (!splitNames(v, &selectCols))
                    return parseError(QStringLiteral("failed to parse select parameter (%1)").arg(v));
                for (const QString &col : selectCols)
                    if (!t.column(col))
                        return missingColumn(t, col);
            }
        } else if (k == QLatin1String("order")) {
            QStringList parts;
            for (const QString &item : v.split(QLatin1Char(','))) {
                QStringList bits = item.split(QLatin1Char('.'));
                const QString col = bits.takeFirst();
                if (!t.column(col))
                    return missingColumn(t, col);
                QString dir, nulls;
                for (const QString &b : bits) {
                    if ((b == QLatin1String("asc") || b == QLatin1String("desc")) && dir.isEmpty() && nulls.isEmpty())
                        dir = b == QLatin1String("asc") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
                    else if ((b == QLatin1String("nullsfirst") || b == QLatin1String("nullslast")) && nulls.isEmpty())
                        nulls = b == QLatin1String("nullsfirst") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
                    else
                        return parseError(QStringLiteral("failed to parse order (%1)").arg(v));
                }
                parts.append(QStringLiteral("_t.") + quoteIdent(col) + dir + nulls);
            }
            orderSql = QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
        } else if (k == QLatin1String("limit")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 0)
                return parseError(QStringLiteral("failed to parse limit (%1)").arg(v));
            limit = qMin(n, kMaxRows);
        } else if (k == QLatin1String("columns")) {
            if (!splitNames(v, &insertColumns))
                return parseError(QStringLiteral("failed to parse columns parameter (%1)").arg(v));
            for (const QString &col : insertColumns)
                if (!t.column(col))
                    return restError(400, QStringLiteral("PGRST204"),
                                     QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(col, t.name));
        } else if (k == QLatin1String("on_conflict")) {
            if (!splitNames(v, &onConflict))
                return parseError(QStringLiteral("failed to parse on_conflict (%1)").arg(v));
            for (const QString &col : onConflict)
                if (!t.column(col))
                    return missingColumn(t, col);
        } else if (k == QLatin1String("offset") || k == QLatin1String("and") || k == QLatin1String("or")
                   || k == QLatin1String("not")) {
            return parseError(QStringLiteral("the stand-in does not take '%1'").arg(k));
        } else {
            if (!t.column(k))
                return missingColumn(t, k);
            const qsizetype dot = v.indexOf(QLatin1Char('.'));
            const QString op = dot < 0 ? v : v.left(dot);
            const QString value = dot < 0 ? QString() : v.mid(dot + 1);
            if (dot < 0 || (op != QLatin1String("eq") && op != QLatin1String("gt") && op != QLatin1String("is"))
                || (op == QLatin1String("is") && value != QLatin1String("null")))
                return parseError(QStringLiteral("failed to parse filter (%1)").arg(v));
            filters.append({k, op, value});
        }
    }

    const Prefer prefer = parsePrefer(r.header("prefer"));
    const QString tbl = qualified(t);
    const QString selectSql = selectCols.isEmpty()
        ? QStringLiteral("_t.*")
        : [&]() -> QString {
              QStringList q;
              for (const QString &col : selectCols)
                  q.append(QStringLiteral("_t.") + quoteIdent(col));
              return q.join(QStringLiteral(", "));
          }();
    QVariantList params;
    const auto whereSql = [&](int firstParam) -> QString {
        QStringList conds;
        int n = firstParam;
        for (const Filter &f : filters) {
            const QString col = QStringLiteral("_t.") + quoteIdent(f.column);
            if (f.op == QLatin1String("is")) {
                conds.append(col + QStringLiteral(" IS NULL"));
            } else {
                conds.append(col + (f.op == QLatin1String("eq") ? QStringLiteral(" = $") : QStringLiteral(" > $")) + QString::number(n++));
                params.append(f.value);
            }
        }
        return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    };
    const auto aggregate = [&](const QString &source) -> QString {
        return QStringLiteral("SELECT coalesce(json_agg(_r), '[]')::text AS body, count(*)::int AS n FROM (SELECT %1 FROM %2) _r")
            .arg(selectSql, source);
    };
    const auto answer = [&](const PgResult &res, int okStatus, bool withBody) {
        if (!res.ok)
            return restErrorFromPg(res, c);
        if (!withBody)
            return HttpResponse::empty(okStatus == 200 ? 204 : okStatus);
        const QVariantMap row = res.rows.value(0);
        const int n = row.value(QStringLiteral("n")).toInt();
        QByteArray body = row.value(QStringLiteral("body")).toString().toUtf8();
        if (r.header("accept").contains("application/vnd.pgrst.object+json")) {
            if (n != 1)
                return restError(406, QStringLiteral("PGRST116"), QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                 QStringLiteral("The result contains %1 rows").arg(n));
            const QJsonArray arr = QJsonDocument::fromJson(body).array();
            body = QJsonDocument(arr.first().toObject()).toJson(QJsonDocument::Compact);
        }
        HttpResponse out = HttpResponse::raw(okStatus, body);
        out.headers.append({"Content-Range", n > 0 ? QByteArray("0-") + QByteArray::number(n - 1) + "/*" : QByteArray("*/*")});
        return out;
    };

    if (reading) {
        const QString sql = aggregate(QStringLiteral("%1 _t%2%3 LIMIT %4").arg(tbl, whereSql(1), orderSql).arg(limit));
        HttpResponse out = answer(runInTransaction(c, r.methodName, r.path, sql, params), 200, true);
        if (r.method == M::Head)
            out.body.clear();
        return out;
    }

    if (r.method == M::Post) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        QJsonArray rows;
        if (doc.isObject())
            rows.append(doc.object());
        else if (doc.isArray())
            rows = doc.array();
        else
            return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        for (const QJsonValue &v : rows)
            if (!v.isObject())
                return restError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
        if (rows.isEmpty())
            return prefer.representation ? HttpResponse::raw(201, "[]") : HttpResponse::empty(201);
        QStringList cols = insertColumns;
        if (cols.isEmpty()) {
            cols = rows.first().toObject().keys();
            for (const QJsonValue &v : rows)
                if (v.toObject().keys() != cols)
                    return restError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
            for (const QString &col : cols)
                if (!t.column(col))
                    return restError(400, QStringLiteral("PGRST204"),
                                     QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(col, t.name));
        }
        if (cols.isEmpty())
            return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        QStringList quoted;
        for (const QString &col : cols)
            quoted.append(quoteIdent(col));
        const QString colList = quoted.join(QStringLiteral(", "));
        QString conflictSql;
        if (!prefer.resolution.isEmpty()) {
            const QStringList target = onConflict.isEmpty() ? t.primaryKey : onConflict;
            if (target.isEmpty())
                return restError(400, QStringLiteral("PGRST100"), QStringLiteral("an upsert needs on_conflict or a primary key"));
            QStringList targetQuoted;
            for (const QString &col : target)
                targetQuoted.append(quoteIdent(col));
            if (prefer.resolution == QLatin1String("ignore-duplicates")) {
                conflictSql = QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(targetQuoted.join(QStringLiteral(", ")));
            } else {
                QStringList sets;
                for (const QString &q : quoted)
                    sets.append(q + QStringLiteral(" = EXCLUDED.") + q);
                conflictSql = QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
                                  .arg(targetQuoted.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
            }
        }
        params.append(jsonText(rows));
        const QString insert = QStringLiteral("INSERT INTO %1 AS _t (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, $1::json)%3")
                                   .arg(tbl, colList, conflictSql);
        const QString sql = prefer.representation
            ? QStringLiteral("WITH _w AS (%1 RETURNING _t.*) ").arg(insert) + aggregate(QStringLiteral("_w _t"))
            : insert;
        HttpResponse out = answer(runInTransaction(c, r.methodName, r.path, sql, params), 201, prefer.representation);
        if (!prefer.resolution.isEmpty() && out.status < 300)
            out.headers.append({"Preference-Applied", "resolution=" + prefer.resolution.toLatin1()});
        return out;
    }

    if (r.method == M::Patch) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        const QJsonObject obj = doc.object();
        for (const QString &col : obj.keys())
            if (!t.column(col))
                return restError(400, QStringLiteral("PGRST204"),
                                 QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(col, t.name));
        if (filters.isEmpty())
            return restError(400, QStringLiteral("21000"), QStringLiteral("UPDATE requires a WHERE clause"));
        if (obj.isEmpty())
            return prefer.representation ? HttpResponse::raw(200, "[]") : HttpResponse::empty(204);
        QStringList sets;
        for (const QString &col : obj.keys())
            sets.append(quoteIdent(col) + QStringLiteral(" = _j.") + quoteIdent(col));
        params.append(jsonText(obj));
        const QString update = QStringLiteral("UPDATE %1 AS _t SET %2 FROM json_populate_record(NULL::%1, $1::json) AS _j%3")
                                   .arg(tbl, sets.join(QStringLiteral(", ")), whereSql(2));
        const QString sql = prefer.representation
            ? QStringLiteral("WITH _w AS (%1 RETURNING _t.*) ").arg(update) + aggregate(QStringLiteral("_w _t"))
            : update;
        return answer(runInTransaction(c, r.methodName, r.path, sql, params), 200, prefer.representation);
    }

    if (r.method == M::Delete) {
        if (filters.isEmpty())
            return restError(400, QStringLiteral("21000"), QStringLiteral("DELETE requires a WHERE clause"));
        const QString del = QStringLiteral("DELETE FROM %1 AS _t%2").arg(tbl, whereSql(1));
        const QString sql = prefer.representation
            ? QStringLiteral("WITH _w AS (%1 RETURNING _t.*) ").arg(del) + aggregate(QStringLiteral("_w _t"))
            : del;
        return answer(runInTransaction(c, r.methodName, r.path, sql, params), 200, prefer.representation);
    }
    return restError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));
}

HttpResponse GatewayPrivate::handleRpc(const HttpRequest &r, const Caller &c, const QString &fn)
{
    QJsonObject args;
    if (!r.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        args = doc.object();
    }
    QStringList given = args.keys();
    std::sort(given.begin(), given.end());
    const HttpResponse notFound = restError(404, QStringLiteral("PGRST202"),
        QStringLiteral("Could not find the function public.%1(%2) in the schema cache").arg(fn, given.join(QStringLiteral(", "))));
    if (fn.isEmpty() || fn.size() > 63 || fn.contains(QLatin1Char('/')))
        return notFound;
    const PgResult procs = admin->exec(QStringLiteral(
        "SELECT p.proretset::int AS retset, (p.prorettype = 'void'::regtype)::int AS is_void, rt.typtype::text AS typtype, "
        "p.pronargdefaults::int AS ndefaults, "
        "coalesce((SELECT json_agg(json_build_object('name', coalesce(p.proargnames[a.i], ''), 'type', format_type(a.t, NULL), "
        "  'mode', coalesce(p.proargmodes[a.i]::text, 'i')) ORDER BY a.i) "
        "  FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY a(t, i)), '[]')::text AS args "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_type rt ON rt.oid = p.prorettype "
        "WHERE n.nspname = 'public' AND p.proname = $1 AND p.prokind = 'f'"), {fn});
    if (!procs.ok)
        return restErrorFromPg(procs, c);

    struct Arg { QString name, type; };
    const QVariantMap *chosen = nullptr;
    QList<Arg> chosenArgs;
    int matches = 0;
    for (const QVariantMap &p : procs.rows) {
        QList<Arg> inputs;
        bool unnamed = false;
        for (const QJsonValue &a : QJsonDocument::fromJson(p.value(QStringLiteral("args")).toString().toUtf8()).array()) {
            const QJsonObject o = a.toObject();
            const QString mode = o.value(QLatin1String("mode")).toString();
            if (mode != QLatin1String("i") && mode != QLatin1String("b") && mode != QLatin1String("v"))
                continue;
            if (o.value(QLatin1String("name")).toString().isEmpty())
                unnamed = true;
            inputs.append({o.value(QLatin1String("name")).toString(), o.value(QLatin1String("type")).toString()});
        }
        if (unnamed)
            continue;
        const int required = int(inputs.size()) - p.value(QStringLiteral("ndefaults")).toInt();
        bool fits = true;
        QSet<QString> names;
        for (int i = 0; i < inputs.size(); ++i) {
            names.insert(inputs[i].name);
            if (i < required && !args.contains(inputs[i].name))
                fits = false;
        }
        for (const QString &k : given)
            if (!names.contains(k))
                fits = false;
        if (fits) {
            ++matches;
            chosen = &p;
            chosenArgs.clear();
            for (const Arg &a : inputs)
                if (args.contains(a.name))
                    chosenArgs.append(a);
        }
    }
    if (!chosen)
        return notFound;
    if (matches > 1)
        return restError(300, QStringLiteral("PGRST203"),
                         QStringLiteral("Could not choose the best candidate function between several of public.%1").arg(fn));

    // Named arguments read from the bound JSON with the declared types, so
    // arrays and records convert as the server would convert them.
    QStringList defs, call;
    for (const Arg &a : chosenArgs) {
        defs.append(quoteIdent(a.name) + QLatin1Char(' ') + a.type);
        call.append(quoteIdent(a.name) + QStringLiteral(" := _a.") + quoteIdent(a.name));
    }
    const QString fnName = QStringLiteral("public.") + quoteIdent(fn);
    const QString invocation = QStringLiteral("%1(%2)").arg(fnName, call.join(QStringLiteral(", ")));
    const QString argsFrom = defs.isEmpty()
        ? QString()
        : QStringLiteral("json_to_record($1::json) AS _a(%1)").arg(defs.join(QStringLiteral(", ")));
    // In FROM the function runs once per call, not once per output column.
    const auto source = [&](const QString &alias) -> QString {
        return QStringLiteral(" FROM ") + (argsFrom.isEmpty() ? QString() : argsFrom + QStringLiteral(", LATERAL ")) + invocation
            + QStringLiteral(" AS ") + alias;
    };
    const QString scalarFrom = argsFrom.isEmpty() ? QString() : QStringLiteral(" FROM ") + argsFrom;
    const bool isVoid = chosen->value(QStringLiteral("is_void")).toInt() != 0;
    const bool retset = chosen->value(QStringLiteral("retset")).toInt() != 0;
    const QString typtype = chosen->value(QStringLiteral("typtype")).toString();
    const bool composite = typtype == QLatin1String("c") || typtype == QLatin1String("p");
    QString sql;
    if (isVoid)
        sql = QStringLiteral("SELECT %1%2").arg(invocation, scalarFrom);
    else if (retset && composite)
        sql = QStringLiteral("SELECT coalesce(json_agg(_f), '[]')::text AS body") + source(QStringLiteral("_f"));
    else if (retset)
        sql = QStringLiteral("SELECT coalesce(json_agg(_f._v), '[]')::text AS body") + source(QStringLiteral("_f(_v)"));
    else if (composite)
        sql = QStringLiteral("SELECT to_json(_f)::text AS body") + source(QStringLiteral("_f"));
    else
        sql = QStringLiteral("SELECT to_json(%1)::text AS body%2").arg(invocation, scalarFrom);
    QVariantList params;
    if (!defs.isEmpty())
        params.append(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
    const PgResult res = runInTransaction(c, r.methodName, r.path, sql, params);
    if (!res.ok)
        return restErrorFromPg(res, c);
    if (isVoid)
        return HttpResponse::empty(204);
    const QVariant body = res.rows.value(0).value(QStringLiteral("body"));
    return HttpResponse::raw(200, body.isNull() ? QByteArray("null") : body.toString().toUtf8());
}

} // namespace tarvolen::cloudgw
