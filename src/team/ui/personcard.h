#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The person card: name, role, phone, note, staff or contractor, and the
// rate with a preview over the person's own hours, shifts or orders.
class PersonCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap member READ member WRITE setMember NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap settlement MEMBER m_settlement NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList positions MEMBER m_positions NOTIFY inputsChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString role MEMBER m_role NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    Q_PROPERTY(QString rateAmount MEMBER m_rateAmount NOTIFY changed)
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(QString rateKind MEMBER m_rateKind NOTIFY changed)
    Q_PROPERTY(QString rateBase MEMBER m_rateBase NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(bool overLimit READ overLimit NOTIFY changed)
    Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
    Q_PROPERTY(QVariantList positionLines READ positionLines NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QVariantList rateKinds READ rateKinds CONSTANT)
    Q_PROPERTY(QVariantList rateBases READ rateBases CONSTANT)
public:
    explicit PersonCardState(QObject *parent = nullptr);
    QVariantMap member() const { return m_member; }
    void setMember(const QVariantMap &m);
    bool isNew() const { return m_member.isEmpty(); }
    QString title() const;
    QString amountLabel() const;
    bool overLimit() const;
    QString previewText() const;
    QVariantList positionLines() const;
    QVariantList kinds() const;
    QVariantList rateKinds() const;
    QVariantList rateBases() const;

    // Closes with false for a blank name; stays open over the limit; else
    // writes and closes with true.
    Q_INVOKABLE void save();
    // The eight columns a save writes (and createdAt for a new person).
    QVariantMap columns() const;

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void finished(bool saved);

private:
    QVariantMap m_member, m_settlement;
    QVariantList m_positions;
    QString m_name, m_role, m_phone, m_note, m_rateAmount;
    QString m_kind = QStringLiteral("contractor"), m_rateKind = QStringLiteral("shift"), m_rateBase = QStringLiteral("fee");
    bool m_saving = false;
};

} // namespace tarvolen
