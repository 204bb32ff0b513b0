#pragma once

#include "App/model/EditorRequest.h"
#include "App/screens/SheetMakers.h"
#include "App/screens/SheetSlot.h"

#include <QDialog>
#include <functional>

namespace quiventra {

class AppModel;
class EditorNameSection;
class GlassForm;
class GlassSection;
class GlassSheetBar;
class GlassText;
class ItemEditorModel;

// The sheet that creates or edits one item: it works on a copy of the request's item and saves it
// through the engine. Presented by a SheetSlot; closes itself after a successful save, after handing
// the stored item to `onSaved`. Return saves unless a multi-line field takes it; Escape cancels.
// Nothing closes it while it saves, except the vault leaving the unlocked state, which closes it (and
// the generator over it) at once; meanwhile its rows are read-only, so what it shows is what gets
// stored. A quit asked for while it saves waits for the save, as a note in the sheet tells. Deletes
// itself when it closes, and the draft with it.
class ItemEditorView : public QDialog {
    Q_OBJECT

public:
    using SavedHandler = std::function<void(const VaultItem&)>;

    static constexpr int minimumWidth = 520, minimumHeight = 520, idealWidth = 560, idealHeight = 600;

    // The generator opens through `makeGenerator`.
    ItemEditorView(AppModel& model, EditorRequest request, SheetMakers::Generator makeGenerator,
                   SavedHandler onSaved = {}, QWidget* parent = nullptr);

    ItemEditorModel& model() const { return *m_model; }
    // The generator sheet while it is open.
    QDialog* generator() const { return m_generator.get(); }

    // Refused while a save runs, unless the vault is no longer unlocked.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Hidden by the program (closed, or gone with its screen), not by the window system: a save's
    // failure from then on is told and kept by the engine (ItemEditorModel::sheetClosed).
    void hideEvent(QHideEvent* event) override;

private:
    void addTypeSections(GlassForm& form);
    void refresh();
    // Shows or hides a section at the end of the column, brought into view when it appears.
    void reveal(GlassSection* section, bool shown);
    void followGenerator();

    AppModel& m_app;
    ItemEditorModel* m_model;
    GlassForm* m_form;
    GlassSheetBar* m_bar;
    EditorNameSection* m_nameSection;
    GlassSection* m_quitNoteSection;
    GlassSection* m_errorSection;
    GlassText* m_errorText;
    SheetMakers::Generator m_makeGenerator;
    SheetSlot<QDialog> m_generator;
};

} // namespace quiventra
