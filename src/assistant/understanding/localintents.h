#pragma once

#include "platform/net/jsonnode.h"
#include "platform/net/jsonwriter.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tarvolen {

// The offline understanding: the written forms of each intent read into the
// same intent JSON the model's router gives, marked `_local`, so the
// confirmation cards, the handlers and the undo run one path. The readers are
// tried in a fixed order; the first that reads the message wins.
struct LocalContext
{
    QDate today;
    bool hasLastOrder = false;
    double lastOrderAmount = 0;
};

std::optional<JsonNode> readIntentLocally(const QString &message, const LocalContext &context);
// A payment, an expense, a client, a reminder or an edit of an order: a command, never an answer to a draft's question.
bool readsAsRecordCommand(const QString &message, const QDate &today);

// One intent's reader; nothing when the message is not of its forms.
std::optional<JsonNode> readCorrectionIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readPaymentIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readExpenseIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readClientIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readReminderIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readOrderChangeIntent(const QString &message, const LocalContext &context);
std::optional<JsonNode> readStagesIntent(const QString &message, const LocalContext &context);

// An order named after «по», «для», «заказу»: the words back in the form the
// order's title or client has («по Лендингу» → «Лендинг», «по НеоСфере» → «НеоСфера»).
QString localOrderRef(const QString &words);
// A sum said in the message, in words or figures; 0 when none.
double localAmount(const QString &text);

// An intent object built member by member (string values; nested values as JSON text).
class LocalIntent
{
public:
    explicit LocalIntent(const QString &name);
    LocalIntent &set(const QString &key, const QString &value);
    LocalIntent &setJson(const QString &key, const QString &json);
    JsonNode node() const;

private:
    JsonObjectWriter m_fields;
};

} // namespace tarvolen
