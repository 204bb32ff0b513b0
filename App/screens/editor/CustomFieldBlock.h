#pragma once

#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace quiventra {

class GlassField;
class GlassTextEditor;
class GlassToggle;
class ItemEditorModel;
class SecretEditorRow;
struct CustomField;

// One custom field in the editor: its name with the remove button, its value (a masked secret row
// while the field is hidden, else a plain multi-line field) and the "Hide value" toggle. Bound to
// the field by its id, so it keeps its own reveal state when fields before it go.
class CustomFieldBlock : public QWidget {
    Q_OBJECT

public:
    CustomFieldBlock(ItemEditorModel& model, const QUuid& id, QWidget* parent = nullptr);

    const QUuid& fieldID() const { return m_id; }
    // Shows the field as the draft has it.
    void refresh(const CustomField& field);

    GlassField* nameField() const { return m_name; }
    // The value's field: a SecretEditorRow while hidden, a GlassTextEditor otherwise.
    QWidget* valueWidget() const { return m_value; }
    GlassToggle* hideToggle() const { return m_hide; }
    QAbstractButton* removeButton() const { return m_remove; }

private:
    void buildValue(bool hidden);

    ItemEditorModel& m_model;
    QUuid m_id;
    QVBoxLayout* m_column;
    GlassField* m_name;
    QAbstractButton* m_remove;
    QWidget* m_value = nullptr;
    bool m_hidden = false;
    GlassToggle* m_hide;
};

} // namespace quiventra
