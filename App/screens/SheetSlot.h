#pragma once

#include "QuiventraKit/engine/VaultClient.h"

#include <QDialog>
#include <QPointer>
#include <functional>

namespace quiventra {

// The one sheet or confirmation of its kind that a view presents window-modal over itself. A sheet
// shows or acts on vault contents, so it closes by force once the vault leaves the unlocked state,
// whatever it is doing.
template <typename Dialog> class SheetSlot {
public:
    explicit SheetSlot(const VaultClient& vault) : m_vault(&vault) {}
    ~SheetSlot() { QObject::disconnect(m_closed); }
    SheetSlot(const SheetSlot&) = delete;
    SheetSlot& operator=(const SheetSlot&) = delete;

    // The open sheet, if any.
    Dialog* get() const { return m_sheet; }

    // Opens `sheet` in place of the open one, which is dismissed. When `sheet` closes, however it
    // closes, `onClosed` runs (it clears the sheet's request) and the sheet is deleted later.
    void present(Dialog* sheet, std::function<void()> onClosed = {}) {
        dismiss();
        m_sheet = sheet;
        sheet->setWindowModality(Qt::WindowModal);
        m_closed =
            QObject::connect(sheet, &QDialog::finished, sheet, [this, sheet, onClosed = std::move(onClosed)] {
                if (m_sheet != sheet)
                    return;
                m_sheet = nullptr;
                sheet->deleteLater();
                if (onClosed)
                    onClosed();
            });
        QObject::connect(m_vault, &VaultClient::stateChanged, sheet, [vault = m_vault, sheet] {
            if (vault->state() != VaultClient::State::unlocked)
                sheet->done(QDialog::Rejected);
        });
        static_cast<QDialog*>(sheet)->open(); // past a subclass's own open()
    }

    // Closes the open sheet, if any, without running its `onClosed`: the request it showed has gone
    // or been replaced.
    void dismiss() {
        if (Dialog* open = m_sheet) {
            QObject::disconnect(m_closed);
            m_sheet = nullptr;
            open->reject();
            open->deleteLater();
        }
    }

private:
    const VaultClient* m_vault;
    QPointer<Dialog> m_sheet;
    QMetaObject::Connection m_closed;
};

} // namespace quiventra
