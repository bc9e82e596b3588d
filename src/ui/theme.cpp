#include "theme.h"

#include "appearance.h"
#include "motion.h"

#include <QJSEngine>

namespace tarvolen {

Theme &Theme::instance()
{
    static Theme *t = new Theme;
    return *t;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *t = &instance();
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

Theme::Theme()
    : m_palette(darkPalette())
{
    connect(&Appearance::instance(), &Appearance::themeModeChanged, this, &Theme::update);
    connect(&SystemAppearance::instance(), &SystemAppearance::prefersDarkChanged, this, &Theme::update);
    update();
}

void Theme::update()
{
    bool dark = true;
    switch (Appearance::instance().themeMode()) {
    case Appearance::ThemeMode::Dark:
        dark = true;
        break;
    case Appearance::ThemeMode::Light:
        dark = false;
        break;
    case Appearance::ThemeMode::System:
        dark = SystemAppearance::instance().prefersDark();
        break;
    }
    const ThemePalette &next = dark ? darkPalette() : lightPalette();
    if (next == m_palette)
        return;
    m_palette = next;
    Q_EMIT paletteChanged();
}

const ThemePalette &paletteOf() { return Theme::instance().palette(); }

} // namespace tarvolen
