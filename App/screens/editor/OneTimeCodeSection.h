#pragma once

#include "App/design/GlassSection.h"

namespace quiventra {

class ItemEditorModel;
class SecretEditorRow;

// A login's "One-Time Codes" section: the authenticator key, masked until revealed, checked only
// when the item is saved.
class OneTimeCodeSection : public GlassSection {
    Q_OBJECT

public:
    explicit OneTimeCodeSection(ItemEditorModel& model, QWidget* parent = nullptr);

    SecretEditorRow* keyRow() const { return m_key; }

private:
    ItemEditorModel& m_model;
    SecretEditorRow* m_key;
};

} // namespace quiventra
