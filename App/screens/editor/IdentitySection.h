#pragma once

#include "App/design/GlassSection.h"
#include "QuiventraKit/model/IdentityData.h"

#include <QList>

namespace quiventra {

class GlassField;
class ItemEditorModel;

// One of an identity's three sections, "Name", "Contact" and "Address": a text row per field of the
// identity part, stored as typed.
class IdentitySection : public GlassSection {
    Q_OBJECT

public:
    enum class Group { name, contact, address };

    IdentitySection(ItemEditorModel& model, Group group, QWidget* parent = nullptr);

    static QString title(Group group);

private:
    struct Binding {
        GlassField* field;
        QString IdentityData::*text;
    };

    void refresh();

    ItemEditorModel& m_model;
    QList<Binding> m_bindings;
};

} // namespace quiventra
