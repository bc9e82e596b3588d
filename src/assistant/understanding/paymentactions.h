#pragma once

#include <QCoroTask>

namespace tarvolen {

class AssistantScreenState;

// The payment strip's actions: each records one payment of the prompt's
// order in its own write and offers to take it back.

// A part that came in (client money); nothing without a prompt or above-zero amount.
QCoro::Task<void> recordOrderPaymentFromChat(AssistantScreenState &state, double amount);
// The whole remainder the client still owed.
QCoro::Task<void> markRemainderReceivedFromChat(AssistantScreenState &state);

} // namespace tarvolen
