#pragma once

#include "App/design/GlassToken.h"

#include <QLineEdit>

namespace quiventra {

// A file's or folder's path on one line, in a glass font and token colour, that the user can select
// and copy whole: elided in its middle where it does not fit, and whole (scrolling) once a click gave
// it the focus, until the focus goes. Read-only; no stop of the Tab chain.
class PathLine : public QLineEdit {
    Q_OBJECT

public:
    PathLine(const QString& path, const QFont& font, GlassToken color, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showElided();
    void applyColor();

    QString m_path;
    GlassToken m_color;
};

} // namespace quiventra
