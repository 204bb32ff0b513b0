#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QMenu;

namespace quiventra {

// A picker row of a grouped form: its title at the leading edge and, at the trailing edge, a pop-up
// button showing the chosen option's title, which opens the list of options with the chosen one
// checked. Choosing an option emits `selected` with its value (the chosen one too); setSelection()
// emits nothing. A selection that equals no option shows an empty button. Read as its title. A
// read-only picker shows its choice as usual and opens no list.
class GlassPicker : public QWidget {
    Q_OBJECT

public:
    struct Option {
        QVariant value;
        QString title;
    };

    static constexpr double buttonHeight = 28, buttonRadius = 8, buttonPadding = 10, chevronSize = 11;

    explicit GlassPicker(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    const QList<Option>& options() const { return m_options; }
    // Replaces the options; the selection stays as it is.
    void setOptions(QList<Option> options);
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& value);
    // The option index of the selection; -1 when it equals no option's value.
    int selectedIndex() const;
    // The chosen option's title; empty when the selection equals no option.
    QString selectedTitle() const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The list the button opens: one checkable action per option, in order.
    QMenu* menu() const { return m_menu; }
    QAbstractButton* button() const { return m_button; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selected(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMenu();
    void syncChecks();
    void openMenu();

    QString m_title;
    QList<Option> m_options;
    QVariant m_selection;
    QMenu* m_menu;
    QAbstractButton* m_button;
    bool m_readOnly = false;
};

} // namespace quiventra
