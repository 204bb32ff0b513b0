/*
 * Registers the bundled font files and builds fonts from them on a fixed type scale. A weight is
 * first mapped to the PostScript name of a shipped face, and named() then looks that name up in
 * the table for the family and weight that Qt understands. Registration can start early on a
 * worker; registerFonts() then waits for that run instead of reading the files again, and should
 * come before text is laid out in these faces.
 */
#include "App/design/GlassFonts.h"

#include "QuiventraKit/platform/ResourceBundle.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace quiventra {

namespace {

// The PostScript name is only a lookup key and must match what sansName() and monoName() return;
// the family and weight are what the font is given.
struct Face {
    const char* postScriptName;
    const char* family;
    QFont::Weight weight;
};

// The seven faces the app ships and the family and weight Qt finds each one by.
constexpr Face faces[] = {
    {"IBMPlexSans", "IBM Plex Sans", QFont::Normal},
    {"IBMPlexSans-Medm", "IBM Plex Sans", QFont::Medium},
    {"IBMPlexSans-SmBld", "IBM Plex Sans", QFont::DemiBold},
    {"IBMPlexSans-Bold", "IBM Plex Sans", QFont::Bold},
    {"GeistMono-Regular", "Geist Mono", QFont::Normal},
    {"GeistMono-Medium", "Geist Mono", QFont::Medium},
    {"GeistMono-SemiBold", "Geist Mono", QFont::DemiBold},
};

// Holds the run started by registerAhead() until registerFonts() takes it; empty means none is
// pending. No lock guards it, so both belong on the same thread.
std::optional<QFuture<void>>& registrationAhead() {
    static std::optional<QFuture<void>> registering;
    return registering;
}

void registerBundled() {
    const QString& resources = ResourceBundle::directory();
    if (!resources.isEmpty())
        GlassFonts::registerFonts(QDir(resources).filePath(QStringLiteral("fonts")));
}

// Falls back to 96 when there is no application object or no screen yet, so a font can still be
// sized.
double logicalDpi() {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

void GlassFonts::registerAhead() {
    registrationAhead() = QtConcurrent::run(&registerBundled);
}

void GlassFonts::registerFonts() {
    // The exchange empties the slot as it takes the run, so a later call registers directly
    // instead of waiting on a finished run.
    if (std::optional<QFuture<void>> ahead = std::exchange(registrationAhead(), std::nullopt))
        ahead->waitForFinished();
    else
        registerBundled();
}

int GlassFonts::registerFonts(const QString& directory) {
    int registered = 0;
    const QDir dir(directory);
    // addApplicationFont gives -1 on failure, so each comparison adds 1 for a registered file and
    // 0 for one that failed.
    for (const QString& file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        registered += QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0;
    return registered;
}

QString GlassFonts::sansName(FontWeight weight) {
    switch (weight) {
    // No sans face heavier than bold is shipped, so the heavier weights share it; weights lighter
    // than medium fall to the regular face.
    case FontWeight::bold:
    case FontWeight::heavy:
    case FontWeight::black:
        return QStringLiteral("IBMPlexSans-Bold");
    case FontWeight::semibold:
        return QStringLiteral("IBMPlexSans-SmBld");
    case FontWeight::medium:
        return QStringLiteral("IBMPlexSans-Medm");
    default:
        return QStringLiteral("IBMPlexSans");
    }
}

QString GlassFonts::monoName(FontWeight weight) {
    switch (weight) {
    // The mono family stops at semibold, so bold and above use that face, unlike in sansName().
    case FontWeight::semibold:
    case FontWeight::bold:
    case FontWeight::heavy:
    case FontWeight::black:
        return QStringLiteral("GeistMono-SemiBold");
    case FontWeight::medium:
        return QStringLiteral("GeistMono-Medium");
    default:
        return QStringLiteral("GeistMono-Regular");
    }
}

double GlassFonts::size(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13.5;
    case TextStyle::subheadline:
        return 12.5;
    case TextStyle::callout:
        return 13;
    case TextStyle::footnote:
        return 12;
    case TextStyle::caption:
        return 11.5;
    case TextStyle::caption2:
        return 11;
    }
    return 13.5;
}

QFont GlassFonts::sans(TextStyle style, FontWeight weight) {
    return named(sansName(weight), size(style));
}

QFont GlassFonts::mono(TextStyle style, FontWeight weight) {
    return named(monoName(weight), size(style));
}

QFont GlassFonts::named(const QString& postScriptName, double size) {
    QFont font;
    // A name outside the table leaves the default family and weight in place, but the size below
    // still applies.
    for (const Face& face : faces) {
        if (postScriptName == QLatin1String(face.postScriptName)) {
            font.setFamilies({QString::fromLatin1(face.family)});
            font.setWeight(face.weight);
            break;
        }
    }
    // Qt turns points into pixels by dpi / 72, so the inverse is applied here to make one design
    // point one logical pixel. At 96 dpi, 13.5 becomes 13.5 * 72 / 96 = 10.125 points, which Qt
    // draws 13.5 pixels high. The dpi is read when the font is made; a font already built does not
    // follow a later change.
    font.setPointSizeF(size * 72.0 / logicalDpi());
    return font;
}

QFont GlassFonts::display() {
    return withTracking(sans(TextStyle::title, FontWeight::semibold), -0.484);
}

QFont GlassFonts::title() {
    // This is the same face and size as display(), as the scale's title is also 22; only the
    // tracking differs.
    return withTracking(named(QStringLiteral("IBMPlexSans-SmBld"), 22), -0.44);
}

QFont GlassFonts::withTracking(QFont font, double tracking) {
    // Absolute spacing is a fixed amount per letter that does not grow with the font, so each
    // tracking value suits one size only.
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace quiventra
