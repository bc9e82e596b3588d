#pragma once

#include <QString>

namespace tarvolen {

class AssistantScreenState;

// Local recognisers: short replies, briefs and small talk understood on the
// device. Patterns keep ECMAScript's ASCII \d, \w and \b.

// A number, a sum, a date (a day with a month name too) or a day word.
bool hasDataMention(const QString &text);
bool isActionableMessage(const QString &message, const QString &date);
// looksLikeBrief is the file import's (data/textimport.h): one rule for both.
bool isCreateConfirmation(const QString &text);

// The answer to a pending yes/no question: the first word is a whole yes
// word (or begins «удал», «подтвержд») and no word is «не» or «нет».
bool isConfirmationYes(const QString &message);
bool isConfirmationNo(const QString &message);

// The answer to "append to the order or a new one"; new wins.
enum class AppendAnswer { Unclear, Append, New };
AppendAnswer readAppendOrNewAnswer(const QString &message);

bool isSmallTalk(const QString &text);
QString replyToSmallTalk(const QString &text);
bool hasCommandVerb(const QString &text);

// Memory of what was mentioned.
void rememberMention(AssistantScreenState &state, const QString &type, qint64 id, const QString &name);
void rememberRecentMention(AssistantScreenState &state, const QString &type, qint64 id, const QString &name,
                           const QString &date = {}, const QString &amount = {});
QString recentMentionsJson(const AssistantScreenState &state);

} // namespace tarvolen
