#pragma once

#include "App/design/GlassEmptyState.h"
#include "App/screens/vault/ItemDetailView.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace quiventra {

class AppModel;
class MacState;

// The third column of the main window: the detail of the selected item, at most 720 wide and centred,
// made anew whenever the selection names another item; an empty state while nothing that exists is
// selected. An item that disappears (deleted here or on another device) turns the column into the
// empty state without clearing the selection.
class VaultDetail : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumDetailWidth = 720;

    VaultDetail(AppModel& app, MacState& state, QWidget* parent = nullptr);

    // The detail on show; none while the empty state shows.
    ItemDetailView* detailView() const { return m_detail; }
    GlassEmptyState* emptyState() const { return m_empty; }
    bool showsItem() const { return m_detail != nullptr; }

signals:
    void showsItemChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showDetail(const QString& itemID);
    void showEmptyState(const QString& message);
    void layOut();

    AppModel& m_app;
    MacState& m_state;
    QPointer<ItemDetailView> m_detail;
    QString m_detailID;
    QPointer<GlassEmptyState> m_empty;
    QString m_emptyMessage;
};

} // namespace quiventra
