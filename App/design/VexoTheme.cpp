/*
 * Holds the accent colour in memory and keeps its stored copy in the settings. Reading happens in
 * the constructor, where m_defaults must be initialised before m_trim.
 */
#include "App/design/VexoTheme.h"

namespace quiventra {

namespace {

std::optional<QString> storedText(const QSettings& settings) {
    const QVariant value = settings.value(QLatin1String(VexoTheme::trimKey));
    // A missing key gives an invalid variant, so it ends here as well.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

VexoTheme::VexoTheme(std::unique_ptr<QSettings> defaults, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_trim(TrimColor::fromHex(storedText(*m_defaults))) {}

VexoTheme::~VexoTheme() = default;

VexoTheme& VexoTheme::shared() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static VexoTheme* const instance =
        new VexoTheme(std::make_unique<QSettings>(QStringLiteral("Quiventra"), QStringLiteral("Quiventra")));
    return *instance;
}

void VexoTheme::setTrimValue(const std::optional<TrimColor>& trim) {
    if (trim == m_trim)
        return;
    m_trim = trim;
    emit trimChanged();
}

void VexoTheme::setTrim(const std::optional<TrimColor>& trim) {
    // Listeners run inside this call, before the settings are written.
    setTrimValue(trim);
    if (trim)
        m_defaults->setValue(QLatin1String(trimKey), trim->hex());
    else
        m_defaults->remove(QLatin1String(trimKey));
}

} // namespace quiventra
