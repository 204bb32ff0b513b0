#include "App/screens/EditorRow.h"

#include "App/design/GlassFieldLook.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>

#include <cmath>

namespace quiventra {

int EditorRow::firstLineInset() {
    const double line = QFontMetricsF(GlassFonts::sans(TextStyle::body)).height();
    return std::max(0, static_cast<int>(std::round((GlassFieldLook::minimumHeight - line) / 2)));
}

EditorRow::EditorRow(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), m_label(new GlassText(label, GlassFonts::sans(TextStyle::body), GlassToken::t1)),
      m_content(content) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    m_label->setFixedWidth(labelWidth);
    m_label->setMaxLines(2);
    // The label stands beside the content's first line, however many lines the content grows to.
    auto* labelColumn = new QVBoxLayout;
    labelColumn->setContentsMargins(0, firstLineInset(), 0, 0);
    labelColumn->addWidget(m_label);
    labelColumn->addStretch();
    row->addLayout(labelColumn);
    row->addWidget(content, 1);
    // The field is reached by the row's label.
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(label);
}

QString EditorRow::label() const {
    return m_label->text();
}

} // namespace quiventra
