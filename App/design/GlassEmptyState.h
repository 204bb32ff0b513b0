#pragma once

#include <QWidget>
#include <optional>

namespace quiventra {

class GlassText;

// The centred placeholder of an empty pane: a symbol in a disc, a title, an optional message that
// wraps within 300 pt, and optional actions below. It takes all the room it is given. Its title and
// message stay separately readable by a screen reader.
class GlassEmptyState : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double spacing = 12, discGap = 4, actionsGap = 8, padding = 24;
    static constexpr double messageWidth = 300, messageLineSpacing = 2;

    // `actions` (usually buttons) is taken over as a child; none shows no actions.
    GlassEmptyState(const QString& systemImage, const QString& title,
                    const std::optional<QString>& message = std::nullopt, QWidget* actions = nullptr,
                    QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    GlassText* titleText() const { return m_title; }
    // None without a message.
    GlassText* messageText() const { return m_message; }

private:
    QString m_systemImage;
    GlassText* m_title;
    GlassText* m_message = nullptr;
};

} // namespace quiventra
