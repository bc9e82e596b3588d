#pragma once

#include "updates/apprelease.h"
#include "updates/newscomments.h"
#include "updates/newsitem.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// "Новости": the feed, the release on offer with its download, the notice,
// the state of the system and of this build.
class NewsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(QVariantList feed READ feed NOTIFY loaded)
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY loaded)
    Q_PROPERTY(QVariantMap offer READ offer NOTIFY loaded)
    Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(QString currentLine READ currentLine NOTIFY checkedChanged)
    Q_PROPERTY(QString narrowVersionLine READ narrowVersionLine NOTIFY checkedChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY progressChanged)
    Q_PROPERTY(bool installing READ installing NOTIFY progressChanged)
    Q_PROPERTY(QString installingText READ installingText NOTIFY progressChanged)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY progressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
    Q_PROPERTY(QString installError READ installError NOTIFY installErrorChanged)
    Q_PROPERTY(QVariantMap notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QVariantList systemRows READ systemRows NOTIFY systemChanged)
    Q_PROPERTY(QVariantList buildRows READ buildRows CONSTANT)
    Q_PROPERTY(int unreadReplies READ unreadReplies NOTIFY loaded)
public:
    explicit NewsScreenState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList feed() const { return m_feed; }
    bool hasOffer() const;
    QVariantMap offer() const;
    bool checked() const;
    QString currentLine() const;
    QString narrowVersionLine() const;
    bool downloading() const;
    bool installing() const;
    // "Устанавливаю версию 2.0 Beta…": what the password prompt is for.
    QString installingText() const;
    double barFraction() const;
    QString percentText() const;
    QString installError() const { return m_installError; }
    QVariantMap notice() const;
    QVariantList systemRows() const;
    QVariantList buildRows() const;
    int unreadReplies() const { return 0; }

    Q_INVOKABLE void load();
    // The current-version card's tap: the check and the feed again, quietly.
    Q_INVOKABLE void recheck();
    Q_INVOKABLE void install();
    Q_INVOKABLE void later();
    Q_INVOKABLE void openLink(const QString &link);

    // Tests and the screenshot harness: a fixed result instead of the backend.
    void showForTest(std::optional<AppRelease> release, QList<NewsItem> feed);

Q_SIGNALS:
    void loaded();
    void checkedChanged();
    void progressChanged();
    void installErrorChanged();
    void noticeChanged();
    void systemChanged();

private:
    void apply(std::optional<AppRelease> release, QList<NewsItem> feed);
    bool m_loading = true;
    bool m_started = false;
    QVariantList m_feed;
    std::optional<AppRelease> m_release;
    QString m_installError;
};

// The discussion under one news item: closed and empty until it is opened.
class NewsCommentsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 newsId READ newsId WRITE setNewsId NOTIFY newsIdChanged)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QVariantList comments READ comments NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
public:
    explicit NewsCommentsState(QObject *parent = nullptr);

    qint64 newsId() const { return m_newsId; }
    void setNewsId(qint64 id);
    bool available() const;
    QVariantList comments() const;
    bool expanded() const { return m_expanded; }
    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }
    QString error() const { return m_error; }
    QString headerText() const;

    Q_INVOKABLE void toggle();
    // Sends the text; `sent` tells the field to clear itself.
    Q_INVOKABLE void send(const QString &text);
    Q_INVOKABLE void remove(qint64 commentId);

Q_SIGNALS:
    void newsIdChanged();
    void changed();
    void sent();

private:
    qint64 m_newsId = -1;
    QList<NewsComment> m_comments;
    bool m_expanded = false;
    bool m_loading = false;
    bool m_sending = false;
    QString m_error;
};

} // namespace tarvolen
