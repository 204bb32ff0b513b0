#pragma once

#include "App/design/GlassSection.h"

#include <QList>

namespace quiventra {

class FormActionButton;
class GlassField;
class ItemEditorModel;

// A login's "Websites" section: one row per website, known by its index ("editor.uri.0" for the
// first), each with its remove button, then "Add Website". Removing a website moves the later ones up
// by one row; empty websites stay until the item is saved.
class WebsitesSection : public GlassSection {
    Q_OBJECT

public:
    explicit WebsitesSection(ItemEditorModel& model, QWidget* parent = nullptr);

    static QString identifier(int index);

private:
    void refresh();
    void appendRow();

    ItemEditorModel& m_model;
    QList<QWidget*> m_rows;
    QList<GlassField*> m_fields;
    QWidget* m_addRow;
};

} // namespace quiventra
