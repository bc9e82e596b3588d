#pragma once

#include <QString>
#include <QUrl>

namespace tarvolen {

// The build's donation and store pages; an empty one hides its card, and
// nothing in the app names a card that is not there.
struct AboutLinks
{
    QString donationPage;
    QString storePage;
    static AboutLinks &instance(); // the build's values; tests replace them

    // Only a web page leaves for the browser: the address, else empty.
    static QUrl webPage(const QString &text);
    QUrl donationUrl() const { return webPage(donationPage); }
    QUrl storeUrl() const { return webPage(storePage); }
};

} // namespace tarvolen
