#pragma once

#include "platform/net/jsonnode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace tarvolen {

// Personal data out of every text that goes to the language model: each
// e-mail, phone, tax or bank number becomes a label such as [ТЕЛ1], and the
// answer gets the values back. One masker per request; labels count from 1.
class PersonalDataMasker
{
public:
    QString maskText(const QString &text);
    // The label of a whole value ([Д<n>]); empty for a blank value.
    QString maskValue(const QString &value);
    // The prompt's note on labels, or empty when none was handed out.
    QString maskingNote() const;
    QString unmaskText(const QString &text) const;
    JsonNode unmaskJson(const JsonNode &value) const;
    void unmaskInPlace(JsonNode &map) const;
    bool hasLabels() const { return !m_labels.isEmpty(); }
    const QList<std::pair<QString, QString>> &labels() const { return m_labels; }

private:
    QString labelFor(const QString &kind, const QString &value);

    QList<std::pair<QString, QString>> m_labels; // label -> value, in order handed out
    QHash<QString, QString> m_values;            // value -> label
    int m_counter = 0;
};

// Whether a field's name says it holds a phone, tax, bank or card number,
// an e-mail or a passport (such values go out through maskValue).
bool isSensitiveFieldName(const QString &name);

} // namespace tarvolen
