#pragma once

#include <QWidget>

namespace quiventra {

class GlassLabel;

// One row of a grouped form: its title at the leading edge, with a symbol before it when one is
// given, and the row's value or control at the trailing edge. A row without a title holds its
// control (a button) at the leading edge instead. A screen reader reads the title.
class GlassFormRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double symbolSize = 14, symbolSpacing = 8, minimumGap = 12;

    // `trailing` (may be none) is taken over as a child.
    GlassFormRow(const QString& title, QWidget* trailing, const QString& systemImage = QString(),
                 QWidget* parent = nullptr);

    // A row whose value is a text in t3, which the user can select and copy when `selectable`.
    static GlassFormRow* value(const QString& title, const QString& value, bool selectable = false,
                               const QString& systemImage = QString());

    QString title() const { return m_title; }
    QString systemImage() const { return m_systemImage; }
    QWidget* trailing() const { return m_trailing; }
    // The value of a row made by value(); none for another row.
    GlassLabel* valueLabel() const;

private:
    QString m_title;
    QString m_systemImage;
    QWidget* m_trailing;
};

} // namespace quiventra
