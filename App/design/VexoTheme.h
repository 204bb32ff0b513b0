#pragma once

#include "QuiventraKit/tools/TrimColor.h"

#include <QObject>
#include <QSettings>
#include <memory>
#include <optional>

namespace quiventra {

// The user's accent colour, the trim, which the accent tokens follow; absent means monochrome. It is
// read from the settings once, at creation, and stored only through setTrim().
class VexoTheme : public QObject {
    Q_OBJECT

public:
    // The settings key holding the trim as "#rrggbb".
    static constexpr const char* trimKey = "accentTrim";

    // A theme over the given settings store (tests pass one over a private file).
    explicit VexoTheme(std::unique_ptr<QSettings> defaults, QObject* parent = nullptr);
    ~VexoTheme() override;

    // The one instance of the process, made on first use over the user's settings
    // (organisation and application "Quiventra").
    static VexoTheme& shared();

    const std::optional<TrimColor>& trim() const { return m_trim; }
    // Changes the trim in memory and signals it; stores nothing. An equal value signals nothing.
    void setTrimValue(const std::optional<TrimColor>& trim);
    // Sets the trim as above, then stores its hex text under "accentTrim", or removes the key.
    void setTrim(const std::optional<TrimColor>& trim);

    QSettings& defaults() const { return *m_defaults; }

signals:
    void trimChanged();

private:
    std::unique_ptr<QSettings> m_defaults;
    std::optional<TrimColor> m_trim;
};

} // namespace quiventra
