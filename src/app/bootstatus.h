#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "data/dbcipher.h"
#include "ui/taglines.h"

namespace tarvolen {

// What the boot screen's rows state; each row says what is true right now.
struct BootFacts
{
    enum class Db { Opening, Open, Failed };
    bool logToFile = false;
    Db database = Db::Opening;
    // The database file's encryption as this start leaves it; asking while
    // the desktop's "new keyring" dialog is about to come up or is up.
    enum class Cipher { Checking, Asking, Encrypted, Plain };
    Cipher cipher = Cipher::Checking;
    PlainCause plainCause = PlainCause::None;
    bool payloadKeyLoaded = false;
    QString keyPlace; // where the secure store keeps keys
    bool backendInitialised = false;
    bool passwordKnown = false;
    bool passwordSet = false;
    bool remoteSession = false;
};

struct BootRow
{
    QString icon;
    QString label;
    QString status;
    bool ok = true; // false draws the status as a problem
};

QList<BootRow> bootRows(const BootFacts &facts);
// The sentence under the rows: why the system is about to ask for a keyring
// password, or why the database stays unencrypted; empty otherwise.
QString bootNotice(const BootFacts &facts);
// "ключ в связке ключей" and the like, from the secure store's backend name.
QString keyPlaceText(const QString &backendName);

// The boot screen's model: the rows, rebuilt when the chain settles and when
// the password record has been read.
class BootStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool servicesDone READ servicesDone NOTIFY rowsChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY rowsChanged)
    Q_PROPERTY(QString tagline READ tagline CONSTANT)
public:
    explicit BootStatus(QObject *parent = nullptr);

    QVariantList rows() const;
    bool servicesDone() const { return m_servicesDone; }
    QString notice() const { return bootNotice(m_facts); }
    QString tagline() const { return m_tagline; }
    BootFacts facts() const { return m_facts; }

    // Rebuilds from the live services.
    void refresh();

Q_SIGNALS:
    void rowsChanged();

private:
    QCoro::Task<void> readPassword();
    BootFacts m_facts;
    bool m_servicesDone = false;
    QString m_tagline;
};

} // namespace tarvolen
