/*
 * Maps the symbol names to icon files from one constant array. The array is the single source:
 * table() builds a hash from it for lookups by name, while symbolNames() walks it directly and so
 * keeps its order. iconFile() and filled() both ask the hash, so a new row in the array reaches
 * all of them with no other change.
 */
#include "App/design/SymbolTable.h"

#include <QHash>

namespace quiventra {

namespace {

// One row of the table, both texts in Latin-1. The icon is named without its extension, which
// table() appends. Symbols must be unique, since a later row with the same symbol would replace
// the earlier one in the hash yet still be listed twice by symbolNames(). Icons may repeat:
// "doc.on.doc" and "square.on.square" both use "files".
struct Entry {
    const char* symbol;
    const char* icon;
};

// Symbol name → bootstrap-icons file, alphabetical by symbol. Where the icon set has no exact
// counterpart the nearest picture stands in (a fingerprint for Touch ID, a person frame for Face ID).
constexpr Entry entries[] = {
    {"archivebox", "archive"},
    {"archivebox.fill", "archive-fill"},
    {"arrow.clockwise", "arrow-clockwise"},
    {"arrow.right.circle", "arrow-right-circle"},
    {"arrow.right.circle.fill", "arrow-right-circle-fill"},
    {"arrow.triangle.2.circlepath", "arrow-repeat"},
    {"arrow.up.right", "arrow-up-right"},
    {"checkmark", "check-lg"},
    {"checkmark.circle", "check-circle"},
    {"checkmark.circle.fill", "check-circle-fill"},
    {"chevron.down", "chevron-down"},
    {"chevron.left", "chevron-left"},
    {"chevron.right", "chevron-right"},
    {"chevron.up.chevron.down", "chevron-expand"},
    {"clock", "clock"},
    {"cpu", "cpu"},
    {"creditcard", "credit-card"},
    {"creditcard.fill", "credit-card-fill"},
    {"desktopcomputer", "pc-display"},
    {"doc.on.doc", "files"},
    {"doc.on.doc.fill", "files"},
    {"envelope.badge", "envelope-paper"},
    {"exclamationmark.triangle", "exclamation-triangle"},
    {"exclamationmark.triangle.fill", "exclamation-triangle-fill"},
    {"eye", "eye"},
    {"eye.slash", "eye-slash"},
    {"faceid", "person-bounding-box"},
    {"folder", "folder"},
    {"folder.badge.plus", "folder-plus"},
    {"folder.fill", "folder-fill"},
    {"gearshape", "gear"},
    {"globe", "globe"},
    {"iphone", "phone"},
    {"key", "key"},
    {"key.fill", "key-fill"},
    {"laptopcomputer", "laptop"},
    {"laptopcomputer.and.iphone", "laptop"},
    {"lock", "lock"},
    {"lock.fill", "lock-fill"},
    {"lock.open", "unlock"},
    {"lock.open.fill", "unlock-fill"},
    {"lock.shield", "shield-lock"},
    {"lock.shield.fill", "shield-lock-fill"},
    {"magnifyingglass", "search"},
    {"minus", "dash-lg"},
    {"minus.circle", "dash-circle"},
    {"note.text", "journal-text"},
    {"opticid", "eye-fill"},
    {"paintpalette", "palette"},
    {"pencil", "pencil"},
    {"person", "person"},
    {"person.crop.circle", "person-circle"},
    {"person.crop.circle.badge.exclamationmark", "person-exclamation"},
    {"person.crop.circle.badge.questionmark", "question-circle"},
    {"person.crop.circle.badge.xmark", "person-x"},
    {"person.text.rectangle", "person-vcard"},
    {"person.text.rectangle.fill", "person-vcard-fill"},
    {"plus", "plus-lg"},
    {"puzzlepiece.extension", "puzzle"},
    {"questionmark.folder", "folder-x"},
    {"questionmark.square.dashed", "question-square"},
    {"rectangle.on.rectangle", "window-stack"},
    {"rectangle.portrait.and.arrow.right", "box-arrow-right"},
    {"server.rack", "hdd-rack"},
    {"square.grid.2x2", "grid"},
    {"square.grid.2x2.fill", "grid-fill"},
    {"square.on.square", "files"},
    {"star", "star"},
    {"star.fill", "star-fill"},
    {"star.slash", "star-half"},
    {"terminal", "terminal"},
    {"touchid", "fingerprint"},
    {"trash", "trash3"},
    {"trash.fill", "trash3-fill"},
    {"tray", "inbox"},
    {"tray.fill", "inbox-fill"},
    {"wand.and.stars", "magic"},
    {"xmark.circle", "x-circle"},
    {"xmark.circle.fill", "x-circle-fill"},
};

// The hash is built on the first call, which C++ guarantees to happen once even when threads race
// for it. Afterwards it is only read, and the returned reference stays valid until the statics are
// destroyed at exit.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> map;
        // The extension is added here, so "key.fill" maps to "key-fill.svg" and iconFile() can
        // return the stored value as it is.
        for (const Entry& entry : entries)
            map.insert(QString::fromLatin1(entry.symbol),
                       QString::fromLatin1(entry.icon) + QLatin1String(".svg"));
        return map;
    }();
    return byName;
}

} // namespace

QString SymbolTable::iconFile(const QString& symbolName) {
    // value() returns an empty string for a name that is not in the hash and, unlike operator[] on
    // a mutable hash, adds no entry.
    return table().value(symbolName);
}

QStringList SymbolTable::symbolNames() {
    QStringList names;
    for (const Entry& entry : entries)
        names.append(QString::fromLatin1(entry.symbol));
    return names;
}

// The variant is found by its name alone: "lock.open" gives "lock.open.fill" because that row
// exists, while "clock" stays "clock" because "clock.fill" has no row. An unknown name also comes
// back unchanged.
QString SymbolTable::filled(const QString& symbolName) {
    static const QLatin1String suffix(".fill");
    // Checked before the lookup, so a name that ends in ".fill" is returned even when the table
    // lacks it.
    if (symbolName.endsWith(suffix))
        return symbolName;
    const QString candidate = symbolName + suffix;
    return table().contains(candidate) ? candidate : symbolName;
}

} // namespace quiventra
