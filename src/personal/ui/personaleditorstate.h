#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// The item editor's state from opening to closing: the title, the category
// and the due day. Nothing is written while it is open.
class PersonalItemEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the personal section")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(bool narrow READ narrow CONSTANT)
    Q_PROPERTY(double itemId READ itemIdValue CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString buttonLabel READ buttonLabel CONSTANT)
    Q_PROPERTY(bool showDelete READ showDelete CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString dueChip READ dueChip NOTIFY dueChanged)
    Q_PROPERTY(QString dateChipLabel READ dateChipLabel NOTIFY dueChanged)
    Q_PROPERTY(QString dueHint READ dueHint NOTIFY dueChanged)
    Q_PROPERTY(QString dueIso READ dueIso NOTIFY dueChanged)
    Q_PROPERTY(QDateTime pickerFirst READ pickerFirst NOTIFY dueChanged)
    Q_PROPERTY(QDateTime pickerLast READ pickerLast NOTIFY dueChanged)
    Q_PROPERTY(QDateTime pickerPreselected READ pickerPreselected NOTIFY dueChanged)
public:
    PersonalItemEditorState(qint64 id, QString title, QString category, std::optional<QDateTime> due, bool narrow,
                            QObject *parent = nullptr);

    bool isNew() const { return m_id == 0; }
    bool narrow() const { return m_narrow; }
    qint64 itemId() const { return m_id; }
    double itemIdValue() const { return double(m_id); }
    QString heading() const { return isNew() ? QStringLiteral("Новое дело") : QStringLiteral("Дело"); }
    QString buttonLabel() const { return isNew() ? QStringLiteral("Добавить") : QStringLiteral("Сохранить"); }
    bool showDelete() const { return m_narrow && !isNew(); }
    QString title() const { return m_title; }
    void setTitle(const QString &t);
    QString category() const { return m_category; }
    void setCategory(const QString &c);
    std::optional<QDateTime> due() const { return m_due; }
    // "none", "today", "tomorrow" or "date", by the calendar day of now.
    QString dueChip() const;
    QString dateChipLabel() const;
    QString dueHint() const;
    QString dueIso() const;
    // The picker runs from 1 January of last year to 1 January five years on;
    // a due outside that preselects the nearer end.
    QDateTime pickerFirst() const;
    QDateTime pickerLast() const;
    QDateTime pickerPreselected() const;

    Q_INVOKABLE void chooseNoDate();
    Q_INVOKABLE void chooseToday();
    Q_INVOKABLE void chooseTomorrow();
    // A day picked in the date picker: that day at 10:00.
    Q_INVOKABLE void pickDay(const QDateTime &day);

Q_SIGNALS:
    void titleChanged();
    void categoryChanged();
    void dueChanged();

private:
    void setDueDay(const QDate &day);
    qint64 m_id = 0;
    QString m_title;
    QString m_category;
    std::optional<QDateTime> m_due;
    bool m_narrow = false;
};

} // namespace tarvolen
