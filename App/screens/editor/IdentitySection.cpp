/*
 * Builds the text rows of one identity group from a table shared by the three groups. Each table
 * row names a member of the identity part through a member pointer, which serves both directions:
 * typing writes that member, and refresh() reads it back. The constructor records the field and
 * pointer pairs that refresh() walks, so a section touches only its own rows.
 */
#include "App/screens/editor/IdentitySection.h"

#include "App/design/GlassField.h"
#include "App/screens/EditorFields.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/ItemEditorModel.h"

namespace quiventra {

namespace {

// One row of the form. An empty identifier is passed on as it is, and verbatim is set for the
// email alone.
struct RowSpec {
    IdentitySection::Group group;
    const char* label;
    QString IdentityData::*text;
    const char* identifier;
    bool verbatim;
};

// In the order shown: the company stands with the name, although the part stores it after the phone.
const RowSpec rows[] = {
    {IdentitySection::Group::name, "Title", &IdentityData::title, "", false},
    {IdentitySection::Group::name, "First name", &IdentityData::firstName, "editor.firstName", false},
    {IdentitySection::Group::name, "Last name", &IdentityData::lastName, "editor.lastName", false},
    {IdentitySection::Group::name, "Company", &IdentityData::company, "", false},
    {IdentitySection::Group::contact, "Email", &IdentityData::email, "editor.identityEmail", true},
    {IdentitySection::Group::contact, "Phone", &IdentityData::phone, "", false},
    {IdentitySection::Group::address, "Address", &IdentityData::address1, "", false},
    {IdentitySection::Group::address, "Address line 2", &IdentityData::address2, "", false},
    {IdentitySection::Group::address, "City", &IdentityData::city, "", false},
    {IdentitySection::Group::address, "State / province", &IdentityData::state, "", false},
    {IdentitySection::Group::address, "Postal code", &IdentityData::postalCode, "", false},
    {IdentitySection::Group::address, "Country", &IdentityData::country, "", false},
};

} // namespace

// title() is static, so it can be called here before the object itself is constructed.
IdentitySection::IdentitySection(ItemEditorModel& model, Group group, QWidget* parent)
    : GlassSection(title(group), parent), m_model(model) {
    for (const RowSpec& spec : rows) {
        if (spec.group != group)
            continue;
        const QString label = QString::fromUtf8(spec.label);
        GlassField* field = EditorFields::textField(label, QString::fromUtf8(spec.identifier), spec.verbatim);
        addRow(new EditorRow(label, field));
        // Takes the whole part, replaces one member and writes the part back, so the other members
        // keep their draft values. Typing "Oslo" under City changes city and leaves country as it
        // was. The member pointer is captured by value because spec is only the loop's reference.
        connect(field, &QLineEdit::textEdited, this, [this, text = spec.text](const QString& typed) {
            IdentityData identity = m_model.identity();
            identity.*text = typed;
            m_model.setIdentity(std::move(identity));
        });
        m_bindings.append({field, spec.text});
    }
    connect(&m_model, &ItemEditorModel::draftChanged, this, &IdentitySection::refresh);
    refresh();
}

QString IdentitySection::title(Group group) {
    switch (group) {
    case Group::name:
        return QStringLiteral("Name");
    case Group::contact:
        return QStringLiteral("Contact");
    case Group::address:
        return QStringLiteral("Address");
    }
    // Reached only for a value outside the enumerators. With no default case, compilers can warn
    // when a new group lacks a title.
    return {};
}

void IdentitySection::refresh() {
    // One copy serves all the rows, so they show the same state of the part.
    const IdentityData identity = m_model.identity();
    for (const Binding& binding : std::as_const(m_bindings))
        EditorFields::show(*binding.field, identity.*binding.text);
}

} // namespace quiventra
