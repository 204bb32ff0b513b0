#pragma once

#include "App/screens/SheetSlot.h"

#include <QUuid>
#include <optional>

namespace quiventra {

// The sheet or confirmation that follows one request of the window state: it shows the sheet made for
// the request while one is set, and nothing while none is. A request with the id of the one shown
// keeps its sheet (asked again, the same request does not reopen it); any other request dismisses the
// open sheet and opens its own. It closes by force once the vault leaves the unlocked state
// (SheetLifetime::whileUnlocked). MainView::follow ties each request of the main view to its sheet
// so, with `make` building the sheet of a request:
//
//     connect(&state, &MacState::editorChanged, this, [this, make] {
//         m_editor.follow(m_state.editor(), make, [this] { m_state.setEditor(std::nullopt); });
//     });
template <typename Dialog> class RequestSheet {
public:
    explicit RequestSheet(const VaultClient& vault) : m_slot(vault) {}

    // The open sheet, if any.
    Dialog* get() const { return m_slot.get(); }

    // Shows what `request` asks for: `make` builds the sheet of a new request (a child of the view, not
    // yet open); `onClosed` runs when that sheet closes, however it closes, and clears the request.
    template <typename Request, typename Make>
    void follow(const std::optional<Request>& request, Make make, std::function<void()> onClosed) {
        if (request && m_slot.get() && request->id == m_shownID)
            return;
        m_slot.dismiss();
        if (!request)
            return;
        m_shownID = request->id;
        m_slot.present(make(*request), std::move(onClosed));
    }

private:
    SheetSlot<Dialog> m_slot;
    QUuid m_shownID;
};

} // namespace quiventra
