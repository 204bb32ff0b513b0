#include "App/design/GlassEmptyState.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolImage.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quiventra {

namespace {

// The symbol in its disc, with the gap below it.
class SymbolDisc : public QWidget {
public:
    SymbolDisc(const QString& systemImage, QWidget* parent) : QWidget(parent), m_systemImage(systemImage) {
        const int side = static_cast<int>(GlassEmptyState::discSize);
        setFixedSize(side, side + static_cast<int>(GlassEmptyState::discGap));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        repaintOnGlassChanges(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(0, 0, GlassEmptyState::discSize, GlassEmptyState::discSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Glass::current(GlassToken::fieldFill));
        painter.drawEllipse(disc);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Glass::current(GlassToken::line), 0.5));
        painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
        SymbolImage::paint(painter, disc, m_systemImage, GlassEmptyState::symbolSize,
                           Glass::current(GlassToken::t2));
    }

private:
    QString m_systemImage;
};

} // namespace

GlassEmptyState::GlassEmptyState(const QString& systemImage, const QString& title,
                                 const std::optional<QString>& message, QWidget* actions, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage),
      m_title(
          new GlassText(title, GlassFonts::sans(TextStyle::headline, FontWeight::semibold), GlassToken::t1)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(padding);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(static_cast<int>(spacing));
    layout->addStretch(1);
    layout->addWidget(new SymbolDisc(systemImage, this), 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    if (message) {
        m_message = new GlassText(*message, GlassFonts::sans(TextStyle::subheadline), GlassToken::t3);
        m_message->setAlignment(Qt::AlignHCenter);
        m_message->setLineSpacing(messageLineSpacing);
        m_message->setMaximumWidth(static_cast<int>(messageWidth));
        layout->addWidget(m_message, 0, Qt::AlignHCenter);
    }
    if (actions) {
        auto* holder = new QWidget(this);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, static_cast<int>(actionsGap), 0, 0);
        holderLayout->addWidget(actions, 0, Qt::AlignHCenter);
        layout->addWidget(holder, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

} // namespace quiventra
