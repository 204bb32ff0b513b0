/*
 * Turns the values of one vault item into a top-to-bottom list of section widgets. ItemDetailRules
 * decides what the login, card, identity, custom field and history rows say; the helpers here
 * build the widgets and wire their signals to the callbacks in DetailRowActions. The sections come
 * back without a parent, so the caller has to put them in a layout or delete them. showSame()
 * belongs with make(): it compares the parts of an item that make() reads, so a caller can tell
 * when the sections must be made again.
 */
#include "App/screens/vault/ItemDetailSections.h"

#include "App/design/FieldRow.h"
#include "App/design/FormActionButton.h"
#include "App/design/GlassDivider.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassText.h"
#include "App/design/TOTPRow.h"
#include "App/screens/vault/DetailWebsiteRow.h"
#include "App/screens/vault/DisclosureGroup.h"
#include "App/screens/vault/ItemDetailRules.h"

#include <QVBoxLayout>

namespace quiventra {

namespace {

constexpr double notesLineSpacing = 3, notesButtonGap = 8, historyRowGap = 6;

// The row is both sender and context of its connections, so they end with it. Both callbacks must
// be set, because calling an empty std::function throws.
FieldRow* fieldRow(const DetailField& field, const DetailRowActions& actions) {
    auto* row = new FieldRow(field.label, field.value, field.options);
    QObject::connect(row, &FieldRow::copyRequested, row, actions.copy);
    // The callback is copied into the lambda: `actions` is only a reference and may be gone by the
    // time the row is used.
    QObject::connect(row, &FieldRow::revealToggled, row, [interact = actions.interact] { interact(); });
    return row;
}

// Returns a section even for an empty list, so a caller that wants none has to check first, as
// make() does for a card.
GlassSection* fieldSection(const QString& title, const QList<DetailField>& fields,
                           const DetailRowActions& actions) {
    auto* section = new GlassSection(title);
    for (const DetailField& field : fields)
        section->addRow(fieldRow(field, actions));
    return section;
}

void addLogin(QList<QWidget*>& sections, const LoginData& data, const DetailRowActions& actions) {
    const DetailLogin login = ItemDetailRules::login(data);
    GlassSection* section = fieldSection(QString(), login.fields, actions);
    if (login.oneTimeKey) {
        auto* code = new TOTPRow(*login.oneTimeKey, actions.clock);
        QObject::connect(code, &TOTPRow::copyRequested, code, actions.copy);
        section->addRow(code);
    }
    // The note is a row of the same section, so a login with nothing saved still has a first
    // section.
    if (login.showsNothingSaved)
        section->addRow(new GlassText(QString::fromLatin1(ItemDetailRules::nothingSavedText),
                                      GlassFonts::sans(TextStyle::body), GlassToken::t3));
    sections.append(section);
    if (login.websites.isEmpty())
        return;
    auto* websites = new GlassSection(login.websitesTitle);
    for (const DetailWebsite& website : login.websites) {
        auto* row = new DetailWebsiteRow(website);
        // The row reports only its entry, so the label and the flag are fixed here: an address is
        // copied as not sensitive, a note further down as sensitive.
        QObject::connect(
            row, &DetailWebsiteRow::copyRequested, row,
            [copy = actions.copy](const QString& entry) { copy(entry, QStringLiteral("Website"), false); });
        QObject::connect(row, &DetailWebsiteRow::openRequested, row, actions.open);
        websites->addRow(row);
    }
    sections.append(websites);
}

QWidget* notesSection(const QString& notes, const DetailRowActions& actions) {
    auto* section = new GlassSection(QStringLiteral("Notes"));
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(notesButtonGap));
    auto* text = new GlassText(notes, GlassFonts::sans(TextStyle::body), GlassToken::t1);
    text->setLineSpacing(notesLineSpacing);
    layout->addWidget(text);
    auto* copy = new FormActionButton(QStringLiteral("Copy Note"), QStringLiteral("square.on.square"));
    copy->setObjectName(QStringLiteral("detail.copyNote"));
    // The lambda keeps its own copy of the notes, so changed notes need a new section; showSame()
    // compares them for that reason. Inside the lambda `copy` is the callback, not the button.
    QObject::connect(copy, &QAbstractButton::clicked, copy,
                     [copy = actions.copy, notes] { copy(notes, QStringLiteral("Note"), true); });
    layout->addWidget(copy, 0, Qt::AlignLeft);
    section->addRow(row);
    return section;
}

QWidget* historySection(const QList<PasswordHistoryEntry>& history, const DetailRowActions& actions) {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(historyRowGap));
    bool first = true;
    for (const DetailField& field : ItemDetailRules::history(history)) {
        // A divider goes before each row but the first, so three entries give row, divider, row,
        // divider, row, with none at either end.
        if (!first)
            layout->addWidget(new GlassDivider);
        first = false;
        layout->addWidget(fieldRow(field, actions));
    }
    auto* section = new GlassSection(QString());
    auto* group = new DisclosureGroup(ItemDetailRules::historyTitle(history), rows);
    group->setObjectName(QStringLiteral("detail.history"));
    section->addRow(group);
    return section;
}

} // namespace

QList<QWidget*> ItemDetailSections::make(const VaultItem& item, const DetailRowActions& actions) {
    QList<QWidget*> sections;
    switch (item.type.kind()) {
    case ItemType::login:
        addLogin(sections, item.login.value_or(LoginData()), actions);
        break;
    case ItemType::card:
        // An empty card shows no rows, and so no section.
        if (const QList<DetailField> card = ItemDetailRules::card(item.card.value_or(CardData()));
            !card.isEmpty())
            sections.append(fieldSection(QString(), card, actions));
        break;
    case ItemType::identity:
        for (const DetailSection& section : ItemDetailRules::identity(item.identity.value_or(IdentityData())))
            sections.append(fieldSection(section.title, section.fields, actions));
        break;
    // These kinds have no section of their own but still get the notes, custom fields and history
    // below.
    case ItemType::note:
    case ItemType::unknown:
        break;
    }
    if (!item.notes.isEmpty())
        sections.append(notesSection(item.notes, actions));
    if (!item.fields.isEmpty())
        sections.append(fieldSection(QStringLiteral("Custom Fields"),
                                     ItemDetailRules::customFields(item.fields), actions));
    if (!item.passwordHistory.isEmpty())
        sections.append(historySection(item.passwordHistory, actions));
    return sections;
}

// Has to cover each part that make() reads, or a change to a part left out would leave old rows on
// screen. It may report a difference where nothing visible changed, such as an absent login
// against an empty one; that costs only a needless rebuild.
bool ItemDetailSections::showSame(const VaultItem& a, const VaultItem& b) {
    return a.type == b.type && a.login == b.login && a.card == b.card && a.identity == b.identity &&
           a.notes == b.notes && a.fields == b.fields && a.passwordHistory == b.passwordHistory;
}

} // namespace quiventra
