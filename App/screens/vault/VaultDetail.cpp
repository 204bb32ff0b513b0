/*
 * Keeps one of two child views in the column: the detail of the selected item or an empty state.
 * Changes of the selection and of the engine's items both lead to one refresh, which picks the
 * view; each show method first discards the other kind and returns early when the right view
 * already stands. The children are placed by hand, so a new one is laid out at once and again at
 * each resize.
 */
#include "App/screens/vault/VaultDetail.h"

#include "App/design/GlassEmptyState.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/MacState.h"
#include "App/screens/vault/ItemDetailView.h"

namespace quiventra {

namespace {

// The view may be the sender of what led here (the detail's own delete or move): it goes once that
// is over, and no longer shows or answers to its name meanwhile.
template <typename View> void discard(QPointer<View>& view) {
    if (!view)
        return;
    view->hide();
    view->setObjectName(QString());
    // Deletion waits for the event loop, so a callback still running inside the view can finish.
    // Clearing the pointer now makes the column count the view as gone at once.
    view->deleteLater();
    view = nullptr;
}

} // namespace

VaultDetail::VaultDetail(AppModel& app, MacState& state, QWidget* parent)
    : QWidget(parent), m_app(app), m_state(state) {
    setObjectName(QStringLiteral("detail"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_state, &MacState::selectedItemIDChanged, this, &VaultDetail::refresh);
    connect(&m_app.vault(), &VaultClient::itemsChanged, this, &VaultDetail::refresh);
    refresh();
}

void VaultDetail::refresh() {
    const VaultClient& vault = m_app.vault();
    const std::optional<QString>& selected = m_state.selectedItemID();
    // Only a switch between item and empty state is announced, after the new view stands; going
    // from one item to another emits nothing.
    const bool before = showsItem();
    if (selected && vault.item(*selected)) {
        showDetail(*selected);
    } else {
        showEmptyState(vault.items().isEmpty()
                           ? QStringLiteral("Press %1 to add your first item.")
                                 .arg(CommandShortcuts::newLogin().toString(QKeySequence::NativeText))
                           : QStringLiteral("Select an item to see its details."));
    }
    if (before != showsItem())
        emit showsItemChanged();
}

void VaultDetail::showDetail(const QString& itemID) {
    discard(m_empty);
    // The items change often while the same one stays selected, and its view must survive that
    // with its state.
    if (m_detail && m_detailID == itemID)
        return;
    // A detail of another item starts afresh: nothing of the previous one's view state stays.
    discard(m_detail);
    MacState* state = &m_state;
    AppModel* app = &m_app;
    m_detailID = itemID;
    m_detail = new ItemDetailView(
        m_app, m_state, itemID,
        [state, itemID] {
            // By the time the view calls back, the selection may already name another item, which
            // must stay selected.
            if (state->selectedItemID() == itemID)
                state->setSelectedItemID(std::nullopt);
        },
        [state, app](const VaultItem& copy) {
            state->reveal(copy, app->vault().items(), app->vault().folders());
        },
        this);
    m_detail->setObjectName(QStringLiteral("detail.item"));
    layOut();
    // A child made after its parent was shown stays hidden until shown explicitly.
    m_detail->show();
}

void VaultDetail::showEmptyState(const QString& message) {
    discard(m_detail);
    m_detailID.clear();
    // The message differs between an empty vault and a mere lack of selection, so the first item
    // added replaces the view.
    if (m_empty && m_emptyMessage == message)
        return;
    discard(m_empty);
    m_empty = new GlassEmptyState(QStringLiteral("rectangle.on.rectangle"),
                                  QStringLiteral("No Item Selected"), message, nullptr, this);
    m_empty->setObjectName(QStringLiteral("detail.empty"));
    m_emptyMessage = message;
    layOut();
    m_empty->show();
}

void VaultDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void VaultDetail::layOut() {
    if (m_empty)
        m_empty->setGeometry(rect());
    if (m_detail) {
        // A column 1000 wide gives a detail of 720 at x = 140; one 500 wide gives the full 500 at
        // x = 0.
        const int width = std::min(maximumDetailWidth, this->width());
        m_detail->setGeometry((this->width() - width) / 2, 0, width, height());
    }
}

} // namespace quiventra
