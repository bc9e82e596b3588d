#include "availableupdate.h"

#include <QJSEngine>

namespace tarvolen {

AvailableUpdate &AvailableUpdate::instance()
{
    static AvailableUpdate *s = new AvailableUpdate;
    return *s;
}

AvailableUpdate *AvailableUpdate::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void AvailableUpdate::set(std::optional<Release> release)
{
    if (release == m_release)
        return;
    m_release = std::move(release);
    Q_EMIT changed();
}

UpdateBannerState::UpdateBannerState(QObject *parent)
    : QObject(parent)
{
    connect(&AvailableUpdate::instance(), &AvailableUpdate::changed, this, &UpdateBannerState::follow);
    follow();
}

void UpdateBannerState::follow()
{
    const AvailableUpdate &u = AvailableUpdate::instance();
    if (const auto r = u.release(); r && m_askedBuild != r->build) {
        m_dismissed = u.isDismissed ? u.isDismissed(*r) : false;
        m_askedBuild = r->build;
    }
    Q_EMIT changed();
}

bool UpdateBannerState::shown() const
{
    const auto r = AvailableUpdate::instance().release();
    return r && m_askedBuild == r->build && !m_dismissed;
}

QString UpdateBannerState::text() const
{
    return QStringLiteral("Доступна версия ") + AvailableUpdate::instance().version() + QStringLiteral(" — что нового");
}

void UpdateBannerState::close()
{
    const AvailableUpdate &u = AvailableUpdate::instance();
    const auto r = u.release();
    if (!r)
        return;
    if (u.dismiss)
        u.dismiss(*r);
    m_dismissed = true;
    Q_EMIT changed();
}

} // namespace tarvolen
