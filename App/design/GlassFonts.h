#pragma once

#include "App/design/FontWeight.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace quiventra {

// The two bundled families, IBM Plex Sans for running text and Geist Mono for codes, numbers, labels
// and badges, on one type scale. Faces are named by their PostScript names; sizes are in points of
// the design, one logical pixel each.
class GlassFonts {
public:
    // Starts registerFonts() on a worker, for the next registerFonts() to wait for: the font
    // database's first reading of the system's fonts then runs beside the making of the model.
    static void registerAhead();
    // Registers every ".ttf" file of the resource folder's "fonts" directory for this process, or
    // waits for registerAhead() to have done so. Files that fail are skipped; without any, text gets
    // the platform's substitute at the same size.
    static void registerFonts();
    // The same for one directory; gives how many files it registered.
    static int registerFonts(const QString& directory);

    static QString sansName(FontWeight weight);
    static QString monoName(FontWeight weight);
    // The type scale: the size of a text style; 13.5 for a style outside the scale.
    static double size(TextStyle style);

    static QFont sans(TextStyle style, FontWeight weight = FontWeight::regular);
    static QFont mono(TextStyle style, FontWeight weight = FontWeight::regular);
    // The face of a PostScript name at a size in points of the design (fractions kept).
    static QFont named(const QString& postScriptName, double size);

    // The headline of the sign-in and unlock screens: title, semibold, tracking -0.484.
    static QFont display();
    // The title over the item list: "IBMPlexSans-SmBld" at 22 (not the scale's title2), tracking -0.44.
    static QFont title();

    static QFont withTracking(QFont font, double tracking);
};

} // namespace quiventra
