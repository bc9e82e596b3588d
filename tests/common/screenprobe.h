#pragma once

#include "shell/screenregistry.h"

#include <QFile>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace tarvolen::test {

// A stand-in screen for a section key: a list of 30 rows named
// "probeRow_<key>", and a call to `ScreenProbe.built(key)` when it is made,
// through a singleton the test registers under the module TestProbe.
// Returns the file's URL; the directory must outlive the engine.
inline QUrl writeProbeScreen(const QTemporaryDir &dir, const QString &key)
{
    const QString path = dir.filePath(QStringLiteral("Probe_") + key + QStringLiteral(".qml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(QStringLiteral("import QtQuick\nimport TestProbe\n"
                           "Item {\n"
                           "  Component.onCompleted: ScreenProbe.built(\"%1\")\n"
                           "  ListView { anchors.fill: parent; model: 30\n"
                           "    delegate: Item { objectName: \"probeRow_%1\"; width: 100; height: 20 } }\n"
                           "}\n")
                .arg(key)
                .toUtf8());
    return QUrl::fromLocalFile(path);
}

// Which probe screens were made, in order, over every engine of the test.
class ScreenProbe : public QObject
{
    Q_OBJECT
public:
    static QStringList &keys()
    {
        static QStringList k;
        return k;
    }
    Q_INVOKABLE void built(const QString &key) { keys() << key; }
};

// Every narrow page becomes a probe; the desktop shell uses none of them.
inline void registerNarrowPageProbes(const QTemporaryDir &dir)
{
    qmlRegisterSingletonType<ScreenProbe>("TestProbe", 1, 0, "ScreenProbe",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * { return new ScreenProbe; });
    for (const QString &key : {QStringLiteral("pulse"), QStringLiteral("work"), QStringLiteral("assistant"), QStringLiteral("finance")})
        ScreenRegistry::instance().registerScreen(QStringLiteral("narrow:") + key, writeProbeScreen(dir, key));
}

} // namespace tarvolen::test
