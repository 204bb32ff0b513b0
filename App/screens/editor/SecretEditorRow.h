#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace quiventra {

class GlassIconButton;

// A secret text of the item editor that stays masked until its eye button reveals it: masked, a
// single-line secure field; revealed, a multi-line field in the mono face that grows within its line
// limits. Both carry the identifier (when one is given), and only one of them exists at a time.
// Without a prompt the empty field shows its label. Revealing never changes the text; typing in either state
// reports the text at once. Starts masked.
class SecretEditorRow : public QWidget {
    Q_OBJECT

public:
    struct LineLimit {
        int least = 1;
        int most = 1;
    };

    SecretEditorRow(const QString& label, const QString& prompt, const QString& noun, LineLimit lineLimit,
                    const QString& identifier = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The draft's text; the field keeps its cursor when it already shows it.
    void setText(const QString& text);
    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed);

    // The field shown now: a GlassField while masked, a GlassTextEditor while revealed.
    QWidget* field() const { return m_field; }
    GlassIconButton* eyeButton() const { return m_eye; }

signals:
    void textEdited(const QString& text);

private:
    void buildField();
    void typed(const QString& text);

    QString m_label, m_prompt, m_noun, m_identifier;
    LineLimit m_lineLimit;
    QString m_text;
    bool m_revealed = false;
    QHBoxLayout* m_row;
    QWidget* m_field = nullptr;
    GlassIconButton* m_eye;
};

} // namespace quiventra
