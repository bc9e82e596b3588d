#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvolen {

class AssistantScreenState;

// A message with several orders («Первый — …, Второй — …») cut into pieces,
// by the model and, when that gives fewer than two, by numbered or ordinal
// item starts.

struct SplitItem
{
    QString kind; // "order" or "note"
    QString text;
};

QStringList splitNumberedItems(const QString &text);
// «Два заказа: … и …»: a count of orders, then pieces joined by «и», «;» or a new line.
QStringList splitCountedItems(const QString &text);
QStringList localSplitPieces(const QString &text);
bool looksLikeOrderPiece(const QString &piece);
bool looksLikeMultiBrief(const QString &text);
QString summarizeSplitItem(const QString &text);
// The pieces the model found; errors of the model's client reach the caller.
QCoro::Task<QList<SplitItem>> splitBriefWithLlm(QString message);
// Asks «Разнести на N дел?» and answers true, or false when there is nothing to split.
QCoro::Task<bool> splitMultiBrief(AssistantScreenState &state, QString message);
// Routes every piece first; then one transaction writes every order and
// record. A piece that fails to route writes nothing at all.
QCoro::Task<void> createOrdersFromSplit(AssistantScreenState &state, QList<SplitItem> items);

} // namespace tarvolen
