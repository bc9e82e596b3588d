#include "navigation.h"

#include "assistant/conversation/ecmaregex.h"
#include "assistantstate.h"
#include "clients/clientstore.h"
#include "data/textimport.h"
#include "pipeline.h"
#include "recognisers.h"

#include <QPointer>
#include <QRegularExpression>

namespace tarvolen {

NavigationHooks &NavigationHooks::instance()
{
    static NavigationHooks hooks;
    return hooks;
}

namespace {

using RE = QRegularExpression;

bool matchesIn(const RE &re, const QString &text) { return re.match(text).hasMatch(); }

// Russian letters count as word letters here: «открой финансы» is a command,
// «открытка» is not.
const RE &commandVerb()
{
    static const RE re = ecmaRegex(
        QStringLiteral("^(?:(?:покажи|показать|открой|открыть|зайди|давай)(?![а-яёa-z0-9_])|перейд[а-яё]*|переключ[а-яё]*)\\s*"));
    return re;
}

QStringList navWords(const QString &text)
{
    static const RE split(QStringLiteral("[^0-9a-zа-яё]+"));
    return text.split(split, Qt::SkipEmptyParts);
}

struct SectionWords
{
    RE words;
    QString name;
    int section;
};

// The first that matches names the section.
const QList<SectionWords> &sectionWords()
{
    static const QList<SectionWords> list{
        {ecmaRegex(QStringLiteral("финанс|деньг|доход|расход|баланс|прибыл")), QStringLiteral("Финансы"), NavSection::Finance},
        {ecmaRegex(QStringLiteral("клиент|заказчик|картотек")), QStringLiteral("Клиенты"), NavSection::Clients},
        {ecmaRegex(QStringLiteral("работ|заказ|канбан|доск|задач")), QStringLiteral("Работа"), NavSection::Work},
        {ecmaRegex(QStringLiteral("личн|жизн")), QStringLiteral("Личное"), NavSection::Personal},
        {ecmaRegex(QStringLiteral("профил|реквизит|настрой")), QStringLiteral("Профиль"), NavSection::Profile},
        {ecmaRegex(QStringLiteral("ассистент|чат")), QStringLiteral("Ассистент"), NavSection::Assistant},
    };
    return list;
}

QCoro::Task<bool> openClient(AssistantScreenState &state, QString name, bool saySoWhenMissing)
{
    QPointer<AssistantScreenState> guard(&state);
    const std::optional<QVariantMap> client = co_await findClientByName(name);
    if (!guard)
        co_return true;
    if (!client) {
        if (!saySoWhenMissing)
            co_return false;
        const QString missing = QStringLiteral("Клиента «") + name + QStringLiteral("» не нашёл.");
        co_await state.reply(missing);
        co_return true;
    }
    const QString opening = QStringLiteral("Открываю клиента ") + client->value(QStringLiteral("name")).toString() + QLatin1Char('.');
    co_await state.reply(opening);
    const auto open = NavigationHooks::instance().openClientCard;
    if (guard && guard->isMounted() && open)
        open(*client);
    co_return true;
}

} // namespace

QCoro::Task<bool> runNavigationCommand(AssistantScreenState &state, QString message)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString m = message.trimmed().toLower();
    NavigationHooks &hooks = NavigationHooks::instance();

    // «клиент Олег» alone opens the card when there is such a client.
    static const RE bareClient = ecmaRegex(QStringLiteral("^клиент[а-яё]*\\s+([а-яёa-z][а-яёa-z\\- ]{1,40})$"));
    if (const QRegularExpressionMatch bare = bareClient.match(m); bare.hasMatch() && navWords(bare.captured(1)).size() <= 3) {
        const bool opened = co_await openClient(state, bare.captured(1).trimmed(), false);
        co_return opened;
    }

    const QRegularExpressionMatch verb = commandVerb().match(m);
    const bool share = m.contains(QStringLiteral("подел"));
    if (!verb.hasMatch() && !share)
        co_return false;

    static const RE results = ecmaRegex(QStringLiteral("итог|успех|резул|карточ|месяц|достижени"));
    if (share && matchesIn(results, m)) {
        co_await state.reply(QStringLiteral("Открываю карточку итогов для шеринга."));
        const auto open = hooks.openResultsShareSheet;
        if (guard && guard->isMounted() && open)
            open();
        co_return true;
    }
    if (!verb.hasMatch())
        co_return false;

    // A new brief that starts with «давай» or «покажи» is no command: «давай
    // заказ Ивану 50000» goes to the draft, not to the board.
    if (looksLikeBrief(m) && hasDataMention(m))
        co_return false;
    const QString rest = m.mid(verb.capturedEnd(0));
    const QStringList restWords = navWords(rest);
    // «давай» alone asks for nothing to be shown: «давай открой финансы» does.
    // «давай в финансы», «давай к клиентам»: a place to go counts as much as a second verb.
    static const RE afterLetUs =
        ecmaRegex(QStringLiteral("^(?:(?:покажи|показать|открой|открыть|зайди)(?![а-яё])|перейд|переключ|(?:в|во|на|к|ко)\\s+[а-яё])"));
    if (verb.captured(0).trimmed() == u"давай" && !matchesIn(afterLetUs, rest))
        co_return false;

    static const RE achievements = ecmaRegex(QStringLiteral("достижени|ачив|награ|бейдж"));
    if (matchesIn(achievements, m) && restWords.size() <= 4) {
        co_await state.reply(QStringLiteral("Открываю достижения."));
        const auto open = hooks.openAchievements;
        if (guard && guard->isMounted() && open)
            open();
        co_return true;
    }

    static const RE client = ecmaRegex(QStringLiteral("клиент[а-яё]*\\s+(.{2,})$"));
    if (const QRegularExpressionMatch c = client.match(m); c.hasMatch() && navWords(c.captured(1)).size() <= 3) {
        const bool answered = co_await openClient(state, c.captured(1).trimmed(), true);
        co_return answered;
    }

    if (restWords.size() > 4 || !hooks.openSection)
        co_return false;
    for (const SectionWords &s : sectionWords()) {
        if (!matchesIn(s.words, m))
            continue;
        // Without a shell to show it the router takes the message on.
        if (!hooks.openSection(s.section))
            co_return false;
        const QString opening = QStringLiteral("Открываю раздел «") + s.name + QStringLiteral("».");
        co_await state.reply(opening);
        co_return true;
    }
    co_return false;
}

void installNavigationCommands(PipelineTable &table)
{
    table.runNavigationCommand = [](AssistantScreenState &s, QString m) -> QCoro::Task<bool> {
        const bool handled = co_await runNavigationCommand(s, m);
        co_return handled;
    };
}

} // namespace tarvolen
