#pragma once

#include <QPlainTextEdit>

namespace quiventra {

class GlassFieldChrome;

// A multi-line text field in the glass look of GlassField: Return inserts a line break, Tab moves
// the focus on. Its height follows its text between a least and a most number of lines (it scrolls
// beyond the most), or, without line limits, it keeps a fixed height and scrolls. Plain text only.
class GlassTextEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr double radius = 10, verticalPadding = 7;

    explicit GlassTextEditor(QWidget* parent = nullptr);

    // Grows with its text from `least` to `most` lines.
    void setLineLimits(int least, int most);
    // No line limits: this height, scrolling inside.
    void setFixedEditorHeight(int height);
    // Takes the text exactly as typed: no prediction, no automatic capitals.
    void setVerbatim();

    // The lines the text takes at the editor's width, wrapped as it wraps them (at least 1).
    int wrappedLineCount() const;
    std::pair<int, int> lineLimits() const { return {m_least, m_most}; }
    bool isFocusedLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    int heightFor(int lines) const;

    int m_least = 0, m_most = 0; // 0: no line limits
    GlassFieldChrome* m_chrome;
};

} // namespace quiventra
