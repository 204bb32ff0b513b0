/*
 * Interns short names in one process-wide table keyed by their UTF-8 bytes: a hit returns the
 * stored QString, a miss copies the UTF-16 units into a block the table owns and stores a QString
 * pointing at it.
 */
#include "QuiventraKit/model/json/KeptNames.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace quiventra {

namespace {

struct Store {
    std::mutex lock;
    QHash<QByteArray, QString> names;
    std::vector<std::unique_ptr<char16_t[]>> texts; // what the kept names point into, never freed
};

Store& store() {
    static Store* const kept = new Store; // outlives every object that holds one of its names
    return *kept;
}

} // namespace

QString KeptNames::text(std::string_view utf8) {
    if (utf8.size() > maxBytes)
        return QString();
    const QByteArray name(utf8.data(), static_cast<qsizetype>(utf8.size()));
    Store& kept = store();
    // Held from lookup to insert, so two threads missing the same name cannot both add it.
    const std::lock_guard<std::mutex> guard(kept.lock);
    if (const auto found = kept.names.constFind(name); found != kept.names.constEnd())
        return *found;
    // A full table still answers for names it holds; a 513th distinct one gets null, and
    // JSONValueReader::addKey then builds its own text.
    if (kept.names.size() >= maxNames)
        return QString();
    const QString made = QString::fromUtf8(name);
    // The extra unit stays zero from make_unique and ends the text. When the vector grows, only
    // the pointers move, so earlier names stay valid.
    auto& units = kept.texts.emplace_back(std::make_unique<char16_t[]>(static_cast<size_t>(made.size()) + 1));
    std::copy(made.utf16(), made.utf16() + made.size(), units.get());
    const QString text = QString::fromRawData(reinterpret_cast<const QChar*>(units.get()), made.size());
    kept.names.insert(name, text);
    return text;
}

} // namespace quiventra
