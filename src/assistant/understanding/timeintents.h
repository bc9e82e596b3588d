#pragma once

#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tarvolen {

class AssistantScreenState;

// Worked time said in words: a finished entry of an order, and corrections
// of recorded entries.

// The minutes of a `minutes` field: a whole number alone, or followed by
// «мин…» («240», «90 мин»). Anything else («2 ч 30 мин», «1.5») is no
// length, so that no digit of an hour or a fraction becomes minutes.
std::optional<qint64> readWholeMinutes(const QString &text);
// "45 мин", "4 ч", "1 ч 30 мин".
QString spokenDurationText(qint64 minutes);
// The end a spoken entry gets: the given time, or now when it does not
// parse or lies ahead.
QDateTime spokenEntryEnd(const QString &datetime, const QDateTime &now);

QCoro::Task<void> applyWorklogIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyWorkEditIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
