#include "cloudsettings.h"

#include <QHostAddress>

#ifndef TARVOLEN_BACKEND_URL
#define TARVOLEN_BACKEND_URL ""
#endif
#ifndef TARVOLEN_BACKEND_ANON_KEY
#define TARVOLEN_BACKEND_ANON_KEY ""
#endif

namespace tarvolen {

CloudSettings CloudSettings::fromBuild()
{
    return {QStringLiteral(TARVOLEN_BACKEND_URL), QStringLiteral(TARVOLEN_BACKEND_ANON_KEY)};
}

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl CloudSettings::validatedUrl() const
{
    const QString text = backendUrl.trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(url.host())))
        return {};
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

} // namespace tarvolen
