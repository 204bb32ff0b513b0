#pragma once

#include "App/design/GlassEnvironment.h"
#include "App/design/TextRun.h"

#include <QWidget>
#include <optional>

class QAbstractButton;

namespace quiventra {

class GlassIconButton;

// How a field row treats its value.
struct FieldRowOptions {
    // A secret: hidden until revealed, copied as sensitive, with an eye button.
    bool concealed = false;
    // Set in the mono face, breaking at any character.
    bool monospaced = false;
    // Digits and symbols set apart from letters.
    bool colorized = false;
    // Copied as sensitive even when not concealed.
    bool sensitive = false;
    // Shown in place of the value (a grouped card number); never copied.
    std::optional<QString> display;

    friend bool operator==(const FieldRowOptions&, const FieldRowOptions&) = default;
};

// One labelled value of an item: the whole row is a button that asks for the value to be copied; a
// concealed value shows as ten bullets until its eye button reveals it; long values wrap (a
// monospaced or concealed one at any character). What is copied is always the real value, never the
// bullets or the display text; a screen reader hears the real value while it is shown and only that
// it is hidden otherwise. The screen connects the two signals to the app model's copy (which ignores
// an empty value) and user-activity calls.
class FieldRow : public QWidget {
    Q_OBJECT

public:
    using Options = FieldRowOptions;

    static constexpr double spacing = 10, labelSpacing = 3, minimumGap = 8;
    static constexpr double copySymbolSize = 12.5, copyBox = 28, revealSize = 28;
    static constexpr int shownLines = 4, hiddenLines = 1;

    FieldRow(const QString& label, const QString& value, Options options = {}, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    const QString& value() const { return m_value; }
    const Options& options() const { return m_options; }
    bool isRevealed() const { return m_revealed; }
    bool isValueHidden() const { return hides(m_options, m_revealed); }

    QAbstractButton* copyButton() const { return m_copy; }
    // None for a row that is not concealed.
    GlassIconButton* revealButton() const { return m_reveal; }

    static bool hides(const Options& options, bool revealed);
    // The text the row shows, as runs: ten bullets while hidden; the colorized value; the value (or
    // the display text) made breakable when monospaced or concealed; else the display text or value.
    static TextRuns shownText(const QString& value, const Options& options, bool revealed,
                              const GlassEnvironment& environment);
    // "Password, hunter2" while shown, "Password, hidden" while hidden.
    static QString spokenLabel(const QString& label, const QString& value, bool hidden);
    static QString copyHint(const QString& label);
    static QString revealLabel(const QString& label, bool revealed);

signals:
    // The real value with the row's label; sensitive when concealed or marked sensitive.
    void copyRequested(const QString& value, const QString& label, bool sensitive);
    // After the eye button switched the value between hidden and shown.
    void revealToggled(bool revealed);

private:
    void toggleReveal();
    void refresh();

    QString m_label;
    QString m_value;
    Options m_options;
    bool m_revealed = false;
    QAbstractButton* m_copy;
    GlassIconButton* m_reveal = nullptr;
};

} // namespace quiventra
