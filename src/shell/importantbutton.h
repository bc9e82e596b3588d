#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// The badge of the important button: unseen events plus urgent agenda items,
// counted through ShellData and recounted on every data change.
class ImportantButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int unseen READ unseen NOTIFY countsChanged)
    Q_PROPERTY(int urgent READ urgent NOTIFY countsChanged)
    Q_PROPERTY(bool badgeVisible READ badgeVisible NOTIFY countsChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY countsChanged)
    // Urgent work paints the badge amber to red and makes it pulse.
    Q_PROPERTY(bool hot READ hot NOTIFY countsChanged)
public:
    explicit ImportantButtonState(QObject *parent = nullptr);
    ~ImportantButtonState() override;
    int unseen() const { return m_unseen; }
    int urgent() const { return m_urgent; }
    bool badgeVisible() const { return m_unseen + m_urgent > 0; }
    QString badgeText() const { return importantBadgeText(m_unseen + m_urgent); }
    bool hot() const { return m_urgent > 0; }

    // The sum below 100, else "99+"; "" for none.
    static QString importantBadgeText(int sum);

    Q_INVOKABLE void refreshImportantBadge();

Q_SIGNALS:
    void countsChanged();

private:
    int m_unseen = 0;
    int m_urgent = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
