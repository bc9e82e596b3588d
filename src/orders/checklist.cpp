#include "checklist.h"

#include "platform/net/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tarvolen {

DecodedStages decodeChecklist(const QString &text)
{
    DecodedStages out;
    if (text.trimmed().isEmpty())
        return out;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray()) {
        out.unreadable = true;
        return out;
    }
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject()) {
            out.stages.clear();
            out.unreadable = true;
            return out;
        }
        QVariantMap m = v.toObject().toVariantMap();
        const QJsonValue t = v.toObject().value(QStringLiteral("text"));
        m.insert(QStringLiteral("text"), t.isString() ? t.toString() : (t.isNull() || t.isUndefined() ? QString() : t.toVariant().toString()));
        m.insert(QStringLiteral("done"), v.toObject().value(QStringLiteral("done")) == QJsonValue(true));
        out.stages.append(m);
    }
    return out;
}

QString encodeChecklist(const QList<QVariantMap> &stages)
{
    // The assistant's key order first, then any other keys as they sort.
    static const QStringList known{QStringLiteral("text"),     QStringLiteral("done"),
                                   QStringLiteral("title"),    QStringLiteral("datetime"),
                                   QStringLiteral("priority"), QStringLiteral("offsetDays"),
                                   QStringLiteral("memberId"), QStringLiteral("memberName")};
    QStringList items;
    for (const QVariantMap &s : stages) {
        JsonObjectWriter w;
        for (const QString &k : known)
            if (s.contains(k))
                w.addVariant(k, s.value(k));
        for (auto it = s.constBegin(); it != s.constEnd(); ++it)
            if (!known.contains(it.key()))
                w.addVariant(it.key(), it.value());
        items << w.toJson();
    }
    return jsonArrayText(items);
}

} // namespace tarvolen
