#include "prompts.h"

#include <QFile>

namespace tarvolen {

namespace {
QString readPrompt(const QString &name)
{
    QFile f(QStringLiteral(":/tarvolen/assistant/prompts/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The file ends with a line break for editors; the prompt does not.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
} // namespace

QString routerPrompt()
{
    static const QString text = readPrompt(QStringLiteral("router.txt"));
    return text;
}

QString operatorPromptTemplate()
{
    static const QString text = readPrompt(QStringLiteral("operator.txt"));
    return text;
}

QString fillPrompt(const QString &text, const QList<std::pair<QString, QString>> &values)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QStringLiteral("{{"), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("}}"), open + 2);
        if (close < 0)
            break;
        out += QStringView(text).mid(pos, open - pos);
        const QString name = text.mid(open + 2, close - open - 2);
        bool known = false;
        for (const auto &[key, value] : values) {
            if (key == name) {
                out += value;
                known = true;
                break;
            }
        }
        if (!known)
            out += QStringView(text).mid(open, close + 2 - open);
        pos = close + 2;
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace tarvolen
