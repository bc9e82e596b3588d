#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// The intro's three slides: the page shown, the main button, the skip link.
class IntroScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slides READ slides CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY currentPageChanged)
public:
    using QObject::QObject;
    static QVariantList slides();
    int currentPage() const { return m_page; }
    // The pager moved (a drag, a key); out-of-range pages are clamped.
    void setCurrentPage(int page);
    bool lastPage() const { return m_page >= 2; }
    QString buttonText() const;
    // The main button: the next slide, or done on the last one.
    Q_INVOKABLE void nextSlide();
    // Back one slide (←); nothing on the first.
    Q_INVOKABLE void previousSlide();
    // "Пропустить": done from the first two slides, inert on the last.
    Q_INVOKABLE void skip();

Q_SIGNALS:
    void currentPageChanged();
    void done();

private:
    int m_page = 0;
};

// The first-run setup's form and its one action, creating the local profile.
class SetupScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QString login MEMBER m_login NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString company MEMBER m_company NOTIFY changed)
    Q_PROPERTY(QString photoPath READ photoPath NOTIFY changed)
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool obscurePassword MEMBER m_obscure NOTIFY changed)
    Q_PROPERTY(bool consentGiven MEMBER m_consent NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(bool employeeNote READ employeeNote NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool buttonDimmed READ buttonDimmed NOTIFY changed)
    // Why the password was not taken; the form offers to go on without it.
    Q_PROPERTY(QString passwordProblem READ passwordProblem NOTIFY changed)
    // The database stays unencrypted for want of a key store: said here too.
    Q_PROPERTY(QString keyStoreNote READ keyStoreNote NOTIFY changed)
    // The configured sign-in providers: id, title, label ("Войти через " + title).
    Q_PROPERTY(QVariantList providers READ providers CONSTANT)
public:
    explicit SetupScreenState(QObject *parent = nullptr);
    ~SetupScreenState() override;

    QString role() const { return m_role; }
    void setRole(const QString &role);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString photoPath() const { return m_photo; }
    QUrl photoUrl() const;
    bool busy() const { return m_busy; }
    QString initial() const;
    bool employeeNote() const { return m_role == QLatin1String("employee"); }
    QString buttonText() const;
    bool buttonDimmed() const { return m_busy || !m_consent; }
    QString passwordProblem() const { return m_passwordProblem; }
    QString keyStoreNote() const;

    // "Создать аккаунт".
    Q_INVOKABLE void createLocalProfile();
    QCoro::Task<void> createLocalProfileTask();
    // "Продолжить без пароля": the password is dropped, the rest as typed.
    Q_INVOKABLE void continueWithoutPassword();
    static QVariantList providers();
    // "Войти через …": the provider's account becomes this device's, and the
    // profile is made from what the provider sent and the fields typed.
    Q_INVOKABLE void signInWithProviderAtSetup(const QString &providerId);
    QCoro::Task<void> signInWithProviderAtSetupTask(QString providerId);
    // A file chosen in the photo dialog; an empty url is a cancelled pick.
    Q_INVOKABLE void pickProfilePhoto(const QUrl &file);

Q_SIGNALS:
    void changed();
    void snack(const QString &text);
    void done();

private:
    QString m_role = QStringLiteral("owner");
    QString m_login;
    QString m_password;
    QString m_name;
    QString m_company;
    QString m_photo;
    QString m_passwordProblem;
    bool m_busy = false;
    bool m_obscure = true;
    bool m_consent = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The notice about a new edition of the legal texts.
class LegalNoticeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString bodyText READ bodyText CONSTANT)
public:
    using QObject::QObject;
    static QString bodyText();
    // "Принимаю": the acceptance is stored, then accepted.
    Q_INVOKABLE void accept();

Q_SIGNALS:
    void accepted();
};

} // namespace tarvolen
