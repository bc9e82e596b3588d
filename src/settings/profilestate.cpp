#include "profilestate.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "personal/trash/trash.h"
#include "platform/prefs.h"
#include "platform/timelimit.h"
#include "profiletexts.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"
#include "documents/requisites.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QCoroSignal>
#include <QCoroTimer>
#include <memory>

namespace tarvolen {

namespace {
const QString kProfileTag = QStringLiteral("settings");

QVariantMap prefsAccountInfo()
{
    auto &p = Prefs::instance();
    return {{QStringLiteral("type"), p.string(QStringLiteral("acc_type"), QStringLiteral("owner"))},
            {QStringLiteral("id"), p.string(QStringLiteral("acc_id"))},
            {QStringLiteral("login"), p.string(QStringLiteral("acc_login"))},
            {QStringLiteral("owner"), p.string(QStringLiteral("acc_owner"))},
            {QStringLiteral("company"), p.string(QStringLiteral("acc_company"))},
            {QStringLiteral("photo"), p.string(QStringLiteral("acc_photo"))}};
}

// Without the team subsystem there is no backend to ask: a user with no team
// is alone, a team member's count cannot be read here.
QCoro::Task<int> noTeamBackend(std::stop_token)
{
    if (Prefs::instance().string(QStringLiteral("team_id")).isEmpty())
        co_return 0;
    throw AppError(QStringLiteral("team_unreachable"), QStringLiteral("команда недоступна в этой сборке"));
}

QCoro::Task<bool> noPermanentAccount() { co_return false; }

ProfileSources defaults()
{
    ProfileSources s;
    s.accountInfo = prefsAccountInfo;
    s.hasPermanentAccount = noPermanentAccount;
    s.statusBadge = []() -> QCoro::Task<std::optional<StatusBadge>> { co_return std::nullopt; };
    s.fetchTeamMembers = noTeamBackend;
    s.trashCount = [] { return tarvolen::trashCount(); };
    s.syncPhase = [] { return QStringLiteral("off"); };
    s.pendingCount = [] { return 0; };
    s.watchSync = [](QObject *, std::function<void()>) { return QMetaObject::Connection(); };
    return s;
}
} // namespace

ProfileSources &ProfileSources::instance()
{
    static ProfileSources s = defaults();
    return s;
}

void ProfileSources::resetToDefaults() { instance() = defaults(); }

// ---- RequisitesForm

RequisitesForm::RequisitesForm(QObject *parent)
    : QObject(parent)
{
    for (const QString &k : requisiteFormKeys())
        m_texts.insert(k, QString());
}

QVariantMap RequisitesForm::texts() const
{
    QVariantMap m;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

QString RequisitesForm::label(const QString &key) { return requisiteLabel(key); }

QString RequisitesForm::hint(const QString &key) { return requisiteHint(key); }

void RequisitesForm::setText(const QString &key, const QString &value)
{
    if (!m_texts.contains(key) || m_texts.value(key) == value)
        return;
    m_texts[key] = value;
    Q_EMIT textsChanged();
    checkDirty();
}

void RequisitesForm::checkDirty()
{
    if (m_saved.isEmpty())
        return;
    bool dirty = false;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (it.value() != m_saved.value(it.key()))
            dirty = true;
    }
    if (dirty != m_dirty) {
        m_dirty = dirty;
        Q_EMIT dirtyChanged();
    }
}

void RequisitesForm::applyStored(const QMap<QString, QString> &stored)
{
    QMap<QString, QString> values;
    for (const QString &k : requisiteFormKeys())
        values.insert(k, stored.value(k));
    const bool namesEmpty = values.value(QStringLiteral("nameLast")).trimmed().isEmpty() &&
                            values.value(QStringLiteral("nameFirst")).trimmed().isEmpty() &&
                            values.value(QStringLiteral("namePatronymic")).trimmed().isEmpty();
    const QString fio = stored.value(QStringLiteral("fio")).trimmed();
    if (namesEmpty && !fio.isEmpty()) {
        const FullName n = splitFullName(fio);
        values[QStringLiteral("nameLast")] = n.last;
        values[QStringLiteral("nameFirst")] = n.first;
        values[QStringLiteral("namePatronymic")] = n.patronymic;
    }
    if (!m_dirty && values != m_texts) {
        m_texts = values;
        Q_EMIT textsChanged();
    }
    m_saved = values;
    if (!m_dirty)
        return;
    checkDirty();
}

QString RequisitesForm::save()
{
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        it.value() = it.value().trimmed();
        saveRequisite(it.key(), it.value());
    }
    saveFullNameParts(m_texts.value(QStringLiteral("nameLast")), m_texts.value(QStringLiteral("nameFirst")),
                      m_texts.value(QStringLiteral("namePatronymic")));
    // The name parts were rewritten from the joined name: show what is stored.
    const QMap<QString, QString> stored = loadRequisites();
    for (const QString &k : requisiteFormKeys())
        m_texts[k] = stored.value(k);
    m_saved = m_texts;
    Q_EMIT textsChanged();
    if (m_dirty) {
        m_dirty = false;
        Q_EMIT dirtyChanged();
    }
    notifyDataChanged();
    return QStringLiteral("Реквизиты сохранены");
}

// ---- ProfileHubState

ProfileHubState::ProfileHubState(bool followDataChanges, QObject *parent)
    : QObject(parent)
    , m_form(new RequisitesForm(this))
    , m_follow(followDataChanges)
{
    connect(m_form, &RequisitesForm::textsChanged, this, &ProfileHubState::headerChanged);
}

ProfileHubState::~ProfileHubState()
{
    disconnect(m_dataConn);
    disconnect(m_syncConn);
}

void ProfileHubState::componentComplete()
{
    if (m_follow)
        m_dataConn = connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    if (ProfileSources::instance().watchSync)
        m_syncConn = ProfileSources::instance().watchSync(this, [this] { Q_EMIT headerChanged(); });
    reload();
}

void ProfileHubState::reload() { load(); }

QCoro::Task<void> ProfileHubState::load()
{
    // One load at a time; a change during it asks for one more run.
    if (m_loadRunning) {
        m_loadAgain = true;
        co_return;
    }
    m_loadRunning = true;
    QPointer<ProfileHubState> self(this);
    do {
        m_loadAgain = false;
        QStringList failed;
        std::optional<ErrorInfo> firstError;
        auto note = [&](const QString &what, const std::exception &e) {
            failed.append(what);
            if (!firstError)
                firstError = ErrorInfo::fromException(e);
        };
        try {
            m_form->applyStored(loadRequisites());
        } catch (const std::exception &e) {
            note(QStringLiteral("реквизиты"), e);
        }
        reloadTaxRegime();
        const ProfileSources &src = ProfileSources::instance();
        QVariantMap account = m_account;
        std::optional<StatusBadge> badge = m_badge;
        bool hasKey = m_hasKey;
        qint64 trash = m_trash;
        try {
            account = src.accountInfo();
        } catch (const std::exception &e) {
            note(QStringLiteral("аккаунт"), e);
        }
        try {
            const auto readBadge = src.statusBadge;
            badge = co_await readBadge();
        } catch (const std::exception &e) {
            note(QStringLiteral("статус"), e);
        }
        if (!self)
            co_return;
        try {
            // Copies: a seam replaced meanwhile must not take the running coroutine's closure with it.
            const auto readHasKey = src.hasPermanentAccount;
            hasKey = co_await readHasKey();
        } catch (const std::exception &e) {
            note(QStringLiteral("ключ"), e);
        }
        if (!self)
            co_return;
        try {
            const auto readTrash = src.trashCount;
            trash = co_await readTrash();
        } catch (const std::exception &e) {
            note(QStringLiteral("корзина"), e);
        }
        if (!self)
            co_return;
        m_account = account;
        m_badge = badge;
        m_hasKey = hasKey;
        m_trash = trash;
        m_error = failed.isEmpty() ? QString() : QStringLiteral("Не всё загрузилось: ") + failed.join(QStringLiteral(", "));
        if (firstError)
            logError(kProfileTag, QStringLiteral("профиль загружен не полностью: ") + failed.join(QStringLiteral(", ")), firstError);
        Q_EMIT headerChanged();
        if (m_loading) {
            m_loading = false;
            Q_EMIT loadingChanged();
        }
        readTeamCount();
    } while (m_loadAgain);
    m_loadRunning = false;
    Q_EMIT loaded();
}

void ProfileHubState::reloadTaxRegime()
{
    const QString name = findTaxRegime(loadTaxSettings().mode).title;
    if (name == m_taxRegime)
        return;
    m_taxRegime = name;
    Q_EMIT taxRegimeChanged();
}

QCoro::Task<void> ProfileHubState::readTeamCount()
{
    QPointer<ProfileHubState> self(this);
    const QString teamId = Prefs::instance().string(QStringLiteral("team_id"));
    if (!teamId.isEmpty() && m_teamCount < 0) {
        const QString key = QStringLiteral("team_members_count_") + teamId;
        if (Prefs::instance().contains(key)) {
            m_teamCount = int(Prefs::instance().integer(key));
            Q_EMIT headerChanged();
        }
    }
    // A fetch that loses to its time limit is told to stop; its late answer is dropped.
    std::optional<int> count;
    try {
        const std::chrono::milliseconds limit(ProfileSources::instance().teamFetchTimeoutMs);
        auto fetch = withTimeout<int>(this, limit, ProfileSources::instance().fetchTeamMembers);
        count = co_await fetch;
    } catch (const std::exception &) {
        count.reset();
    }
    if (!self)
        co_return;
    if (count && *count >= 0) {
        m_teamCount = *count;
        m_teamOffline = false;
    } else {
        m_teamOffline = true;
    }
    Q_EMIT headerChanged();
}

QString ProfileHubState::name() const
{
    const QString joined = joinFullName({m_form->text(QStringLiteral("nameLast")), m_form->text(QStringLiteral("nameFirst")),
                                         m_form->text(QStringLiteral("namePatronymic"))});
    return joined.isEmpty() ? m_account.value(QStringLiteral("owner")).toString() : joined;
}

QString ProfileHubState::displayName() const
{
    const QString n = name();
    return n.isEmpty() ? QStringLiteral("Профиль") : n;
}

QString ProfileHubState::mobileSubtitle() const
{
    const QString company = m_form->text(QStringLiteral("company")).trimmed();
    if (!company.isEmpty())
        return company;
    const QString owner = m_account.value(QStringLiteral("owner")).toString();
    if (!owner.isEmpty() && owner != name())
        return owner;
    return {};
}

QString ProfileHubState::subtitle() const
{
    const QString s = mobileSubtitle();
    return s.isEmpty() ? QStringLiteral("Личное дело") : s;
}

QString ProfileHubState::initials() const { return profileInitials(name()); }

QString ProfileHubState::role() const
{
    return m_account.value(QStringLiteral("type"), QStringLiteral("owner")).toString() == QLatin1String("employee")
               ? QStringLiteral("Сотрудник")
               : QStringLiteral("Руководитель");
}

QVariantList ProfileHubState::statusChips() const
{
    const ProfileSources &src = ProfileSources::instance();
    const SyncChip sync = syncChip(src.syncPhase(), src.pendingCount());
    auto chip = [](const char *key, const char *icon, const char *title, const QString &value, const QString &tone) {
        return QVariantMap{{QStringLiteral("key"), QString::fromUtf8(key)},
                           {QStringLiteral("icon"), QString::fromUtf8(icon)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("tone"), tone}};
    };
    return {chip("sync", "cloud", "Облако", sync.text, sync.tone),
            chip("key", "key-round", "Ключ", m_hasKey ? QStringLiteral("создан") : QStringLiteral("ещё не создан"),
                 m_hasKey ? QStringLiteral("success") : QStringLiteral("warning")),
            chip("access", "users", "Команда", teamChipText(m_teamCount, m_teamOffline), QStringLiteral("muted")),
            chip("trash", "trash-2", "Корзина", trashChipText(m_trash), QStringLiteral("muted"))};
}

QString ProfileHubState::copyAccountId()
{
    if (auto *cb = QGuiApplication::clipboard())
        cb->setText(accountId());
    return QStringLiteral("ID аккаунта скопирован");
}

void ProfileHubState::reloadStatusBadge()
{
    QPointer<ProfileHubState> self(this);
    const auto readBadge = ProfileSources::instance().statusBadge;
    runDetached([](QPointer<ProfileHubState> self, std::function<QCoro::Task<std::optional<StatusBadge>>()> readBadge)
               -> QCoro::Task<void> {
        try {
            std::optional<StatusBadge> badge = co_await readBadge();
            if (!self)
                co_return;
            self->m_badge = std::move(badge);
        } catch (const std::exception &e) {
            logError(kProfileTag, QStringLiteral("статус-бейдж не прочитан"), ErrorInfo::fromException(e));
            co_return;
        }
        Q_EMIT self->headerChanged();
    }(self, readBadge), kProfileTag);
}

// ---- ProfileScreenState

ProfileScreenState::ProfileScreenState(QObject *parent)
    : ProfileHubState(true, parent)
{
}

QVariantMap ProfileScreenState::current() const { return findSettingsSection(m_section).toMap(); }

QVariantList ProfileScreenState::groups() const
{
    QVariantList out;
    for (const SettingsGroup &g : settingsSectionGroups()) {
        QVariantList rows;
        for (const SettingsSection &s : g.rows)
            rows.append(s.toMap());
        out.append(QVariantMap{{QStringLiteral("title"), g.title}, {QStringLiteral("rows"), rows}});
    }
    return out;
}

QVariantMap ProfileScreenState::trash() const { return trashSection().toMap(); }

bool ProfileScreenState::selectSection(const QString &key)
{
    if (key == QLatin1String("tour")) {
        Q_EMIT tourMenuRequested();
        if (const auto &open = ProfileSources::instance().openTourMenu)
            open(QStringLiteral("desktop"));
        return false;
    }
    if (key == m_section)
        return false;
    const bool leftAchievements = m_section == QLatin1String("achievements");
    m_section = key;
    Q_EMIT sectionChanged();
    if (leftAchievements)
        reloadStatusBadge();
    return true;
}

MobileProfileScreenState::MobileProfileScreenState(QObject *parent)
    : ProfileHubState(false, parent)
{
}

void MobileProfileScreenState::openTourMenu()
{
    if (const auto &open = ProfileSources::instance().openTourMenu)
        open(QStringLiteral("narrow"));
}

} // namespace tarvolen
