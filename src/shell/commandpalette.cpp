#include "commandpalette.h"

#include <QSet>
#include <algorithm>

#ifdef TARVOLEN_HAVE_CLIENT_SEARCH
#include "clients/search.h"
#endif

namespace tarvolen {

namespace {

#ifdef TARVOLEN_HAVE_CLIENT_SEARCH
QString keyOf(const QString &label, const QString &hint, const QStringList &phones = {})
{
    return searchKey({label, hint}, phones);
}
bool matches(const QString &key, const QString &q) { return matchesQuery(key, q); }
#else
// Until the shared search lands: lower case, ё as е, every word must occur.
QString normalise(const QString &s)
{
    return s.toLower().replace(QChar(0x0451), QChar(0x0435)).simplified();
}
QString keyOf(const QString &label, const QString &hint, const QStringList &phones = {})
{
    QString key = normalise(label + QLatin1Char(' ') + hint);
    for (const QString &p : phones) {
        QString digits;
        for (QChar c : p)
            if (c.isDigit())
                digits += c;
        if (!digits.isEmpty())
            key += QLatin1Char(' ') + digits;
    }
    return key;
}
bool matches(const QString &key, const QString &q)
{
    const QStringList words = normalise(q).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString &w) { return key.contains(w); });
}
#endif

PaletteItem item(const QString &group, const QString &icon, const QString &label, const QString &hint,
                 PaletteAction action)
{
    return {icon, label, hint, group, keyOf(label, hint), std::move(action)};
}

PaletteAction act(const QString &kind, const QVariant &arg = {}) { return {kind, arg, {}}; }

int groupRank(const QString &group)
{
    static const QStringList order = {PaletteGroup::Navigation, PaletteGroup::Actions, PaletteGroup::Settings,
                                      PaletteGroup::Clients, PaletteGroup::Orders};
    return order.indexOf(group);
}

QString text(const Row &row, const char *column) { return row.value(QLatin1String(column)).toString(); }

} // namespace

QVariantMap PaletteAction::toMap() const
{
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("arg"), arg}, {QStringLiteral("row"), row}};
}

QList<PaletteItem> fixedPaletteItems()
{
    using namespace PaletteGroup;
    const QString none;
    return {
        item(Navigation, QStringLiteral("activity"), QStringLiteral("Пульс"), none, act(QStringLiteral("tab"), 1)),
        item(Navigation, QStringLiteral("briefcase"), QStringLiteral("Работа"), none, act(QStringLiteral("tab"), 0)),
        item(Navigation, QStringLiteral("sparkles"), QStringLiteral("Ассистент"), none, act(QStringLiteral("tab"), 2)),
        item(Navigation, QStringLiteral("users"), QStringLiteral("Клиенты"), none,
             act(QStringLiteral("section"), QStringLiteral("clients"))),
        item(Navigation, QStringLiteral("bell"), QStringLiteral("Важное"), none,
             act(QStringLiteral("section"), QStringLiteral("important"))),
        item(Navigation, QStringLiteral("message-circle"), QStringLiteral("Сообщения"), none,
             act(QStringLiteral("section"), QStringLiteral("messages"))),
        item(Navigation, QStringLiteral("wallet"), QStringLiteral("Деньги"), QStringLiteral("учёт, расходы, налоги"),
             act(QStringLiteral("section"), QStringLiteral("finance"))),
        item(Navigation, QStringLiteral("heart"), QStringLiteral("Личное"), none, act(QStringLiteral("tab"), 3)),
        item(Navigation, QStringLiteral("users-round"), QStringLiteral("Команда"), none,
             act(QStringLiteral("section"), QStringLiteral("team"))),
        item(Navigation, QStringLiteral("user"), QStringLiteral("Профиль"), none, act(QStringLiteral("tab"), 4)),
        item(Actions, QStringLiteral("mic"), QStringLiteral("Создать заказ"), QStringLiteral("Ctrl N · диктовка ассистенту"),
             act(QStringLiteral("dictation"))),
        item(Actions, QStringLiteral("flame"), QStringLiteral("Сводка дня"), QStringLiteral("что горит прямо сейчас"),
             act(QStringLiteral("page"), QStringLiteral("importantNow"))),
        item(Actions, QStringLiteral("file-text"), QStringLiteral("Шаблоны сообщений"), none,
             act(QStringLiteral("page"), QStringLiteral("templates"))),
        item(Actions, QStringLiteral("trophy"), QStringLiteral("Достижения"), none, act(QStringLiteral("achievements"))),
        item(Actions, QStringLiteral("trash"), QStringLiteral("Корзина"), none, act(QStringLiteral("page"), QStringLiteral("trash"))),
        item(Actions, QStringLiteral("eraser"), QStringLiteral("Очистить историю ассистента"),
             QStringLiteral("уйдёт только переписка"), act(QStringLiteral("clearChat"))),
        item(Actions, QStringLiteral("store"), QStringLiteral("Демо маркета"), none,
             act(QStringLiteral("page"), QStringLiteral("marketDemo"))),
        item(Actions, QStringLiteral("newspaper"), QStringLiteral("Новости и обновления"),
             QStringLiteral("что нового · новая версия"), act(QStringLiteral("page"), QStringLiteral("news"))),
        item(Actions, QStringLiteral("bug"), QStringLiteral("Сообщить о проблеме"), QStringLiteral("фидбэк уходит в разработку"),
             act(QStringLiteral("feedback"))),
        item(Actions, QStringLiteral("life-buoy"), QStringLiteral("Чат с разработчиком"),
             QStringLiteral("вопрос, поломка, ответ придёт сюда"), act(QStringLiteral("page"), QStringLiteral("developer"))),
        item(Actions, QStringLiteral("keyboard"), QStringLiteral("Горячие клавиши"), QStringLiteral("Ctrl /"),
             act(QStringLiteral("hotkeys"))),
        item(Settings, QStringLiteral("landmark"), QStringLiteral("Финансовая схема и налоги"),
             QStringLiteral("режим, ставки, лимиты, сроки"), act(QStringLiteral("page"), QStringLiteral("financialScheme"))),
        item(Settings, QStringLiteral("refresh-cw"), QStringLiteral("Синхронизация"), none,
             act(QStringLiteral("page"), QStringLiteral("sync"))),
        item(Settings, QStringLiteral("plug"), QStringLiteral("Интеграции"), none,
             act(QStringLiteral("page"), QStringLiteral("integrations"))),
        item(Settings, QStringLiteral("bell-ring"), QStringLiteral("Уведомления"), none,
             act(QStringLiteral("page"), QStringLiteral("notifications"))),
        item(Settings, QStringLiteral("shield"), QStringLiteral("Доступ и роли"), none,
             act(QStringLiteral("page"), QStringLiteral("access"))),
        item(Settings, QStringLiteral("key-round"), QStringLiteral("Ключ аккаунта"), QStringLiteral("вход на другом устройстве"),
             act(QStringLiteral("page"), QStringLiteral("accountKey"))),
        item(Settings, QStringLiteral("info"), QStringLiteral("О приложении"), none,
             act(QStringLiteral("page"), QStringLiteral("about"))),
    };
}

QList<PaletteItem> buildPaletteItems(const Rows &clients, const Rows &orders)
{
    QList<PaletteItem> items = fixedPaletteItems();
    for (const Row &c : clients) {
        QString label = text(c, "name");
        if (label.isEmpty())
            label = QStringLiteral("Без имени");
        const QString company = text(c, "company");
        const QString phone = text(c, "phone");
        const QString hint = !company.isEmpty() ? company : !phone.isEmpty() ? phone : QStringLiteral("");
        items.append({QStringLiteral("users"), label, hint, PaletteGroup::Clients, keyOf(label, hint, {phone}),
                      {QStringLiteral("client"), {}, c}});
    }
    for (const Row &o : orders) {
        QString label = text(o, "title");
        if (label.isEmpty())
            label = QStringLiteral("Без названия");
        QString hint = text(o, "clientName");
        if (hint.isNull())
            hint = QStringLiteral("");
        items.append({QStringLiteral("briefcase"), label, hint, PaletteGroup::Orders, keyOf(label, hint),
                      {QStringLiteral("order"), {}, o}});
    }
    return items;
}

QList<PaletteItem> filterPaletteItems(const QList<PaletteItem> &items, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<PaletteItem> out;
    if (q.isEmpty()) {
        for (const PaletteItem &i : items)
            if (i.group == PaletteGroup::Navigation || i.group == PaletteGroup::Actions || i.group == PaletteGroup::Settings)
                out.append(i);
        return out;
    }
    for (const PaletteItem &i : items)
        if (matches(i.searchKey, q))
            out.append(i);
    std::stable_sort(out.begin(), out.end(), [&](const PaletteItem &a, const PaletteItem &b) {
        const bool pa = a.searchKey.startsWith(q), pb = b.searchKey.startsWith(q);
        if (pa != pb)
            return pa;
        return a.label.size() < b.label.size();
    });
    if (out.size() > 12)
        out.resize(12);
    // Shown group by group, and the selection walks the rows as shown.
    std::stable_sort(out.begin(), out.end(),
                     [](const PaletteItem &a, const PaletteItem &b) { return groupRank(a.group) < groupRank(b.group); });
    return out;
}

PaletteModel::PaletteModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PaletteModel::setItems(QList<PaletteItem> items)
{
    m_items = std::move(items);
    m_query.clear();
    Q_EMIT queryChanged();
    refilter();
}

void PaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refilter();
}

void PaletteModel::refilter()
{
    beginResetModel();
    m_shown = filterPaletteItems(m_items, m_query);
    endResetModel();
    Q_EMIT countChanged();
    m_selected = -1;
    setSelectedIndex(0);
}

void PaletteModel::setSelectedIndex(int index)
{
    // Past the end means the last row; an empty list keeps 0.
    const int clamped = m_shown.isEmpty() ? 0 : std::clamp(index, 0, int(m_shown.size()) - 1);
    if (clamped == m_selected)
        return;
    const int old = m_selected;
    m_selected = clamped;
    if (old >= 0 && old < m_shown.size())
        Q_EMIT dataChanged(this->index(old), this->index(old), {SelectedRole});
    if (m_selected < m_shown.size())
        Q_EMIT dataChanged(this->index(m_selected), this->index(m_selected), {SelectedRole});
    Q_EMIT selectedIndexChanged();
}

int PaletteModel::groupCount() const
{
    QSet<QString> groups;
    for (const PaletteItem &i : m_shown)
        groups.insert(i.group);
    return int(groups.size());
}

int PaletteModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant PaletteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const PaletteItem &i = m_shown.at(index.row());
    switch (role) {
    case LabelRole: return i.label;
    case HintRole: return i.hint;
    case HasHintRole: return !i.hint.isNull();
    case GroupRole: return i.group;
    case IconRole: return i.icon;
    case SelectedRole: return index.row() == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> PaletteModel::roleNames() const
{
    return {{LabelRole, "label"}, {HintRole, "hint"}, {HasHintRole, "hasHint"},
            {GroupRole, "group"}, {IconRole, "icon"}, {SelectedRole, "selected"}};
}

void PaletteModel::moveSelection(int step)
{
    const int n = int(m_shown.size());
    if (n == 0)
        return;
    setSelectedIndex(((m_selected + step) % n + n) % n);
}

bool PaletteModel::runSelected() { return runAt(m_selected); }

bool PaletteModel::runAt(int index)
{
    if (m_shown.isEmpty())
        return false;
    const int i = std::clamp(index, 0, int(m_shown.size()) - 1);
    Q_EMIT activated(m_shown.at(i).action.toMap());
    return true;
}

} // namespace tarvolen
