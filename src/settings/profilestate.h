#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <stop_token>

namespace tarvolen {

// The requisites fields of a profile hub, with the snapshot they were loaded
// or saved as; dirty while some field differs from it.
class RequisitesForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a profile hub")
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
public:
    explicit RequisitesForm(QObject *parent = nullptr);

    QVariantMap texts() const;
    bool dirty() const { return m_dirty; }
    Q_INVOKABLE QString text(const QString &key) const { return m_texts.value(key); }
    Q_INVOKABLE void setText(const QString &key, const QString &value);
    Q_INVOKABLE static QString label(const QString &key);
    // The line under a desktop field; "" for the keys without one.
    Q_INVOKABLE static QString hint(const QString &key);

    // Stored values arrived. While the user holds unsaved edits the fields
    // stay as typed; only the snapshot follows the store.
    void applyStored(const QMap<QString, QString> &stored);
    bool loaded() const { return !m_saved.isEmpty(); }
    // Writes every field trimmed, then fio from the name parts; answers the snack text.
    Q_INVOKABLE QString save();

Q_SIGNALS:
    void textsChanged();
    void dirtyChanged();

private:
    void checkDirty();
    QMap<QString, QString> m_texts;
    QMap<QString, QString> m_saved;
    bool m_dirty = false;
};

struct StatusBadge
{
    QString title;
    QString icon;
};

// Where the profile hubs read what belongs to later subsystems (account,
// achievements, team, sync). Each default answers honestly with what this
// build has; the subsystems plug in their own.
struct ProfileSources
{
    std::function<QVariantMap()> accountInfo;                 // from the preferences
    std::function<QCoro::Task<bool>()> hasPermanentAccount;    // false: no account service yet
    std::function<QCoro::Task<std::optional<StatusBadge>>()> statusBadge; // none: no badge chosen or reached
    std::function<QCoro::Task<int>(std::stop_token)> fetchTeamMembers; // throws when unreachable; ends when asked to stop
    std::function<QCoro::Task<qint64>()> trashCount;           // the database
    std::function<QString()> syncPhase;                        // off, idle, syncing, error
    std::function<int()> pendingCount;
    // Calls `changed` whenever the phase or the count moves; the header rebuilds on it.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)> watchSync;
    // The tour's chapter menu for "desktop" or "narrow"; nothing until the app sets it.
    std::function<void(const QString &layout)> openTourMenu;
    int teamFetchTimeoutMs = 6000;

    static ProfileSources &instance();
    static void resetToDefaults();
};

// The state of both profile hubs: the header, the requisites form and, on the
// desktop, the chosen settings section.
class ProfileHubState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY headerChanged)
    Q_PROPERTY(RequisitesForm *form READ form CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY headerChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY headerChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
    Q_PROPERTY(QString mobileSubtitle READ mobileSubtitle NOTIFY headerChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY headerChanged)
    Q_PROPERTY(QString photo READ photo NOTIFY headerChanged)
    Q_PROPERTY(QString accountId READ accountId NOTIFY headerChanged)
    Q_PROPERTY(QString role READ role NOTIFY headerChanged)
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY headerChanged)
    Q_PROPERTY(QString badgeIcon READ badgeIcon NOTIFY headerChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY headerChanged)
    Q_PROPERTY(int teamCount READ teamCount NOTIFY headerChanged)
    Q_PROPERTY(bool teamOffline READ teamOffline NOTIFY headerChanged)
    Q_PROPERTY(qint64 trashCount READ trashCount NOTIFY headerChanged)
    Q_PROPERTY(QVariantList statusChips READ statusChips NOTIFY headerChanged)
    // The regime the tax settings name, for the requisites' tax row.
    Q_PROPERTY(QString taxRegime READ taxRegime NOTIFY taxRegimeChanged)
public:
    explicit ProfileHubState(bool followDataChanges, QObject *parent = nullptr);
    ~ProfileHubState() override;

    void classBegin() override {}
    void componentComplete() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    RequisitesForm *form() const { return m_form; }
    QString name() const;
    QString displayName() const;
    QString subtitle() const;
    QString mobileSubtitle() const;
    QString initials() const;
    QString photo() const { return m_account.value(QStringLiteral("photo")).toString(); }
    QString accountId() const { return m_account.value(QStringLiteral("id")).toString(); }
    QString role() const;
    QString badgeTitle() const { return m_badge ? m_badge->title : QString(); }
    QString badgeIcon() const { return m_badge ? m_badge->icon : QString(); }
    bool hasKey() const { return m_hasKey; }
    int teamCount() const { return m_teamCount; }
    bool teamOffline() const { return m_teamOffline; }
    qint64 trashCount() const { return m_trash; }
    QVariantList statusChips() const;
    QString taxRegime() const { return m_taxRegime; }
    // Reads the tax settings again (the tax page was closed).
    Q_INVOKABLE void reloadTaxRegime();

    QCoro::Task<void> load();
    Q_INVOKABLE void reload();
    // Puts the id on the clipboard; answers the toast text.
    Q_INVOKABLE QString copyAccountId();
    // Re-reads the badge (after the achievements page).
    Q_INVOKABLE void reloadStatusBadge();

Q_SIGNALS:
    void loadingChanged();
    void headerChanged();
    void taxRegimeChanged();
    void loaded();

private:
    QCoro::Task<void> readTeamCount();

    RequisitesForm *m_form;
    bool m_follow;
    bool m_loading = true;
    bool m_loadRunning = false;
    bool m_loadAgain = false;
    QString m_error;
    QVariantMap m_account;
    std::optional<StatusBadge> m_badge;
    bool m_hasKey = false;
    int m_teamCount = -1;
    bool m_teamOffline = false;
    qint64 m_trash = 0;
    QString m_taxRegime;
    QMetaObject::Connection m_dataConn;
    QMetaObject::Connection m_syncConn;
};

class ProfileScreenState : public ProfileHubState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
    Q_PROPERTY(QVariantMap current READ current NOTIFY sectionChanged)
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)
    Q_PROPERTY(QVariantMap trash READ trash CONSTANT)
public:
    explicit ProfileScreenState(QObject *parent = nullptr);

    QString section() const { return m_section; }
    QVariantMap current() const;
    QVariantList groups() const;
    QVariantMap trash() const;

    // Answers whether the current section changed.
    Q_INVOKABLE bool selectSection(const QString &key);

Q_SIGNALS:
    void sectionChanged();
    // The tour's chapter menu; the host calls the desktop shell's hook when set.
    void tourMenuRequested();

private:
    QString m_section = QStringLiteral("req");
};

class MobileProfileScreenState : public ProfileHubState
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MobileProfileScreenState(QObject *parent = nullptr);
    // "Обучение": the page closes and the chapter menu opens over the shell.
    Q_INVOKABLE void openTourMenu();
};

} // namespace tarvolen
