#pragma once

#include "App/screens/vault/ItemDetailRules.h"

#include <QWidget>

class QAbstractButton;

namespace quiventra {

class GlassIconButton;

// One web address of a login in the item detail: the address itself is a button that copies it as
// stored; beside it, for an address that can be opened, a button that opens it.
class DetailWebsiteRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 10, minimumGap = 8, openSize = 28;
    static constexpr int maxLines = 2;

    explicit DetailWebsiteRow(DetailWebsite website, QWidget* parent = nullptr);

    const DetailWebsite& website() const { return m_website; }
    QAbstractButton* copyButton() const { return m_copy; }
    // None for an address that cannot be opened.
    GlassIconButton* openButton() const { return m_open; }

signals:
    void copyRequested(const QString& entry);
    void openRequested(const QUrl& url);

private:
    DetailWebsite m_website;
    QAbstractButton* m_copy;
    GlassIconButton* m_open = nullptr;
};

} // namespace quiventra
