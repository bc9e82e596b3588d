#include "aboutlinks.h"

#ifndef TARVOLEN_DONATION_PAGE_URL
#define TARVOLEN_DONATION_PAGE_URL ""
#endif
#ifndef TARVOLEN_STORE_PAGE_URL
#define TARVOLEN_STORE_PAGE_URL ""
#endif

namespace tarvolen {

AboutLinks &AboutLinks::instance()
{
    static AboutLinks links{QStringLiteral(TARVOLEN_DONATION_PAGE_URL), QStringLiteral(TARVOLEN_STORE_PAGE_URL)};
    return links;
}

QUrl AboutLinks::webPage(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return {};
    return url;
}

} // namespace tarvolen
