#pragma once

#include <QWidget>

namespace quiventra {

class GlassText;
class VaultClient;

// The one-line warning above the item list: an ended session, or items that could not be decrypted.
// Hidden, taking no space, while neither holds; the list gives it its background and padding.
class VaultStatusBanner : public QWidget {
    Q_OBJECT

public:
    explicit VaultStatusBanner(VaultClient& vault, QWidget* parent = nullptr);

    QString text() const;

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    VaultClient& m_vault;
    GlassText* m_text;
};

} // namespace quiventra
