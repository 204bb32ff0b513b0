#pragma once

#include "App/design/GlassSection.h"

namespace quiventra {

class FormActionButton;
class GlassField;
class GlassIconButton;
class ItemEditorModel;
class StrengthMeter;

// A login's "Sign-in" section: the username, the password with its eye button, the strength of the
// password while there is one, and the button that opens the generator.
class SignInSection : public GlassSection {
    Q_OBJECT

public:
    explicit SignInSection(ItemEditorModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    ItemEditorModel& m_model;
    GlassField* m_username;
    GlassField* m_password;
    GlassIconButton* m_eye;
    StrengthMeter* m_strength;
    FormActionButton* m_generate;
};

} // namespace quiventra
