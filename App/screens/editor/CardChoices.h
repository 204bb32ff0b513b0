#pragma once

#include <QString>
#include <QStringList>

namespace quiventra {

// The choices of the card section's two pickers: the brands and the expiry months, each list led by
// the empty text ("Not set"). A stored value the list lacks is offered as one more choice at the end,
// so it stays selected and is saved unchanged.
struct CardChoices {
    // "", "Visa", "Mastercard", "American Express", "Discover", "Diners Club", "JCB", "Maestro",
    // "UnionPay", "Other".
    static const QStringList& brands();
    // "", "01" to "12".
    static const QStringList& months();

    // The list, followed by `current` when it is none of its entries.
    static QStringList options(const QStringList& list, const QString& current);
    // How a choice is shown: "Not set" for the empty text, else the text itself.
    static QString title(const QString& option);
};

} // namespace quiventra
