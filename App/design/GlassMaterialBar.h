#pragma once

#include <QWidget>

namespace quiventra {

// A bar filled with the regular material (a sheet's title or action bar); its layout is the caller's.
class GlassMaterialBar : public QWidget {
    Q_OBJECT

public:
    explicit GlassMaterialBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quiventra
