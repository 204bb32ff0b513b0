#pragma once

#include <QWidget>

namespace quiventra {

class AuthModel;
class GlassField;
class GlassText;
class ServerToggle;

// The foot of the sign-in form and of the closed panel: the server row, which opens and closes the
// address field, and, while open, the field with its footer. Bound to the sign-in screen's model.
class ServerSection : public QWidget {
    Q_OBJECT

public:
    explicit ServerSection(AuthModel& model, QWidget* parent = nullptr);

    GlassField* field() const { return m_field; }

private:
    void refresh();

    AuthModel& m_model;
    ServerToggle* m_toggle;
    QWidget* m_open;
    GlassField* m_field;
};

} // namespace quiventra
