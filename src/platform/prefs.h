#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tarvolen {

// The preferences store: QSettings in INI form under the app's config location,
// keys exactly as the product names them. Tests give it a file of their own.
class Prefs : public QObject
{
    Q_OBJECT
public:
    explicit Prefs(const QString &iniPath = {}, QObject *parent = nullptr);

    static Prefs &instance();
    // Replace the process store (tests); takes ownership. nullptr restores the default.
    static void setInstance(Prefs *prefs);

    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    QString string(const QString &key, const QString &fallback = {}) const;
    bool boolean(const QString &key, bool fallback = false) const;
    qint64 integer(const QString &key, qint64 fallback = 0) const;
    double real(const QString &key, double fallback = 0) const;
    QStringList stringList(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void sync();
    QString fileName() const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tarvolen
