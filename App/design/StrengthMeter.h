#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace quiventra {

// A password-strength estimate: five segments lit up to the score, and a caption with the strength
// word and, when known, the entropy ("Strong · about 73 bits"). Read as "Strength: " and the word.
class StrengthMeter : public QWidget {
    Q_OBJECT

public:
    static constexpr int segments = 5;
    static constexpr double segmentHeight = 4, segmentSpacing = 4, captionSpacing = 5;

    StrengthMeter(int score, const QString& label, std::optional<double> bits, QWidget* parent = nullptr);

    void setStrength(int score, const QString& label, std::optional<double> bits);
    int score() const { return m_score; }
    const QString& label() const { return m_label; }
    const std::optional<double>& bits() const { return m_bits; }

    // Segment `index` (0 to 4): unlit (border) past the score; else danger for a score of 0, warning
    // for 1 and 2, accent text from 3 on.
    static QColor segmentColor(int index, int score, const GlassEnvironment& environment);
    // The word, then one space and "· about 73 bits" with the bits rounded half away from zero when
    // they are known: "Strong · about 73 bits".
    static QString caption(const QString& label, std::optional<double> bits);
    static QString spokenLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_score;
    QString m_label;
    std::optional<double> m_bits;
};

} // namespace quiventra
