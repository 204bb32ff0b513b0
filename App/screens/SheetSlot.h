#pragma once

#include "QuiventraKit/engine/VaultClient.h"

#include <QDialog>
#include <QPointer>
#include <functional>

namespace quiventra {

// How long a sheet may stay open: one that shows or acts on vault contents only while the vault is
// unlocked; one that belongs to the signed-in account (a question before logging out, offered while
// locked too) only while signed in; an app-wide alert, which follows a condition of its own, in any
// state.
enum class SheetLifetime { whileUnlocked, whileSignedIn, always };

// The one sheet or confirmation of its kind that a view presents window-modal over itself. It closes
// by force, whatever it is doing, once the vault leaves the states its lifetime allows. For example:
//
//     SheetSlot<AlertDialog> m_confirmLogout{app.vault(), SheetLifetime::whileSignedIn};
//     m_confirmLogout.present(AlertDialog::makeLogOut(app, this)); // closes on logging out
template <typename Dialog> class SheetSlot {
public:
    explicit SheetSlot(const VaultClient& vault, SheetLifetime lifetime = SheetLifetime::whileUnlocked)
        : m_vault(&vault), m_lifetime(lifetime) {}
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
        // Not once it closed: an action that ends the state (a log-out) runs while the sheet closes.
        QObject::connect(m_vault, &VaultClient::stateChanged, sheet,
                         [vault = m_vault, lifetime = m_lifetime, sheet] {
                             if (sheet->isVisible() && !allows(lifetime, vault->state()))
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
    static bool allows(SheetLifetime lifetime, VaultClient::State state) {
        switch (lifetime) {
        case SheetLifetime::whileUnlocked:
            return state == VaultClient::State::unlocked;
        case SheetLifetime::whileSignedIn:
            return state != VaultClient::State::loggedOut;
        case SheetLifetime::always:
            return true;
        }
        return true;
    }

    const VaultClient* m_vault;
    SheetLifetime m_lifetime;
    QPointer<Dialog> m_sheet;
    QMetaObject::Connection m_closed;
};

} // namespace quiventra
