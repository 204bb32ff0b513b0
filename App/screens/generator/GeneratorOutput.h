#pragma once

#include <QWidget>

namespace quiventra {

class GlassTextBlock;

// The generator's value in the mono face at the title3 size, 3 pt between lines, at least 64 high:
// a password with its digits and symbols told apart and breakable anywhere, a passphrase as it is.
class GeneratorOutput : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumTextHeight = 64;
    static constexpr double lineSpacing = 3;

    explicit GeneratorOutput(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text, bool colorized);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassTextBlock block() const;

    QString m_text;
    bool m_colorized = false;
};

} // namespace quiventra
