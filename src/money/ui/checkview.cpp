#include "moneyviews.h"
#include "moneyviewparts.h"

#include "money/businessadvice.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "tax/taxregime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tarvolen {

using namespace viewparts;

// ---------------------------------------------------------------- reconciliation

int findingColumns(double width) { return std::clamp(int(std::floor((width + 16) / 776)), 1, 3); }

QVariantMap findingMap(const AdvisorFinding &f, int index)
{
    QVariantList actions;
    for (const FindingAction &a : f.actions)
        actions << QVariantMap{{"id", a.id}, {"label", a.label}, {"sayText", a.sayText}, {"inputHint", a.inputHint},
                               {"destructive", a.destructive}};
    return QVariantMap{{"index", index}, {"id", f.id}, {"key", findingKey(f)}, {"title", f.title}, {"body", f.body},
                       {"level", levelName(f.level)}, {"orderId", f.orderId}, {"actions", actions}};
}

QVariantMap checkTabView(const QList<AdvisorFinding> &findings, bool failed, int columns)
{
    struct G { ObsLevel level; const char *title; const char *subtitle; };
    static const G groups[] = {{ObsLevel::Alert, "ИСКАЖАЕТ ДЕНЬГИ", "из-за этого врут прибыль и налог"},
                               {ObsLevel::Warn, "РАСХОЖДЕНИЯ", "записи спорят друг с другом"},
                               {ObsLevel::Hint, "ПОДСКАЗКИ", "не срочно, но стоит закрыть"}};
    columns = std::clamp(columns, 1, 3);
    QVariantList out;
    for (const G &g : groups) {
        QVariantList items;
        for (int i = 0; i < findings.size(); ++i)
            if (findings[i].level == g.level)
                items << findingMap(findings[i], i);
        if (items.isEmpty())
            continue;
        const int n = int(items.size());
        const int per = (n + columns - 1) / columns;
        QVariantList cols;
        for (int j = 0; j < columns; ++j)
            cols << QVariant(items.mid(j * per, per));
        out << QVariantMap{{"title", QString::fromUtf8(g.title) + QStringLiteral(" · ") + QString::number(n)},
                           {"subtitle", QString::fromUtf8(g.subtitle)},
                           {"level", levelName(g.level)},
                           {"columns", cols}};
    }
    QVariantMap v;
    v["count"] = int(findings.size());
    v["groups"] = out;
    v["failed"] = failed;
    // A check that could not run never claims that everything agrees.
    v["allClear"] = !failed && findings.isEmpty();
    v["failedTitle"] = kCheckFailedTitle;
    v["failedText"] = kCheckFailedText;
    return v;
}

QVariantMap checkPanelView(const QList<AdvisorFinding> &findings, bool failed, int hiddenCount)
{
    struct G { ObsLevel level; const char *title; const char *colour; };
    static const G groups[] = {{ObsLevel::Alert, "Срочно — врёт про деньги", "#FF5A6A"},
                               {ObsLevel::Warn, "Стоит закрыть", "#F5A623"},
                               {ObsLevel::Hint, "Пробелы в данных", "#6E59F0"}};
    int counts[3] = {0, 0, 0};
    for (const auto &f : findings)
        ++counts[int(f.level)];
    QVariantList out;
    for (const G &g : groups) {
        QVariantList items;
        for (int i = 0; i < findings.size(); ++i)
            if (findings[i].level == g.level)
                items << findingMap(findings[i], i);
        if (!items.isEmpty())
            out << QVariantMap{{"title", QString::fromUtf8(g.title)}, {"badge", QString::number(items.size())},
                               {"colour", QString::fromUtf8(g.colour)}, {"items", items}};
    }
    const int n = int(findings.size());
    QVariantMap v;
    v["failed"] = failed;
    v["groups"] = out;
    v["count"] = n;
    v["colour"] = failed ? QStringLiteral("#F5A623")
        : n == 0         ? QStringLiteral("#23C98C")
        : counts[0] > 0  ? QStringLiteral("#FF5A6A")
        : counts[1] > 0  ? QStringLiteral("#F5A623")
                         : QStringLiteral("#6E59F0");
    v["allClear"] = !failed && n == 0;
    v["headline"] = failed ? kCheckFailedTitle : QStringLiteral("Всё сходится");
    v["clearText"] = failed ? kCheckFailedText : QStringLiteral("Статусы, суммы и сроки сошлись — расхождений не нашёл.");
    const QString many = pluralRu(n, QStringLiteral("расхождение не сходится"), QStringLiteral("расхождения не сходятся"),
                                  QStringLiteral("расхождений не сходится"));
    v["countWords"] = many.mid(many.indexOf(QLatin1Char(' ')) + 1);
    QVariantList counters;
    auto word = [](int i, int c) {
        const qint64 r10 = c % 10, r100 = c % 100;
        const bool one = r10 == 1 && r100 != 11;
        if (i == 0)
            return one ? QStringLiteral("срочное") : QStringLiteral("срочных");
        if (i == 1)
            return QStringLiteral("к закрытию");
        const QString s = pluralRu(c, QStringLiteral("пробел"), QStringLiteral("пробела"), QStringLiteral("пробелов"));
        return s.mid(s.indexOf(QLatin1Char(' ')) + 1);
    };
    for (int i = 0; i < 3; ++i)
        if (counts[i] > 0)
            counters << QVariantMap{{"colour", QString::fromUtf8(groups[i].colour)},
                                    {"text", QString::number(counts[i]) + QLatin1Char(' ') + word(i, counts[i])}};
    v["counters"] = counters;
    v["hiddenCount"] = hiddenCount;
    v["hiddenText"] = hiddenCount == 1 ? QStringLiteral("Показать 1 скрытую проверку")
                                       : QStringLiteral("Показать ") + QString::number(hiddenCount) + QStringLiteral(" скрытых проверок");
    return v;
}

} // namespace tarvolen
