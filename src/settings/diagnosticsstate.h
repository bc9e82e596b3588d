#pragma once

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The page "Журнал отладки": the in-memory log as one text, send and clear.
// It shows the log as of its last refresh, not every new entry.
class LogViewerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY textChanged)
public:
    explicit LogViewerState(QObject *parent = nullptr);
    QString text() const { return m_text; }
    bool empty() const { return m_text.isEmpty(); }

    Q_INVOKABLE void refresh();
    // Writes the file at once, then shows it through the share seam.
    Q_INVOKABLE bool shareLogFile();
    Q_INVOKABLE void clearLog();

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

// The statistics switch of the about screen.
class AnonymousStatsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    explicit AnonymousStatsState(QObject *parent = nullptr);
    bool enabled() const { return m_enabled; }
    // The switch follows at once; the service then drops the queue when off.
    Q_INVOKABLE void setEnabled(bool on);
    QCoro::Task<void> apply(bool on);
Q_SIGNALS:
    void enabledChanged();
private:
    bool m_enabled;
};

// "Витрина": writes the packaged prototype page and opens it in the browser.
class MarketDemoPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    explicit MarketDemoPageState(QObject *parent = nullptr);
    QString errorText() const { return m_error; }
    Q_INVOKABLE void openShowcasePage();
    // Where the page is written: the application's own cache directory.
    static QString showcaseFilePath();
Q_SIGNALS:
    void errorTextChanged();
private:
    void setError(const QString &e);
    QString m_error;
};

} // namespace tarvolen
