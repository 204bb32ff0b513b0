/*
 * Shows a one-time code with its countdown, or an error message when no code can be computed. The
 * timer drives tick(), which asks display() for a fresh result from the key and the clock, stores
 * it in m_display and passes it to the button and the ring. That optional is the row's whole
 * state: it decides which of the two child widgets is visible and whether a click has anything to
 * copy.
 */
#include "App/design/TOTPRow.h"

#include "App/design/CountdownRing.h"
#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "QuiventraKit/tools/TOTP.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <exception>

namespace quiventra {

namespace {

constexpr double captionSpacing = 3, ringGap = 8;
const QString caption = QStringLiteral("One-time code");

QFont captionFont() {
    return GlassFonts::mono(TextStyle::caption, FontWeight::medium);
}
QFont codeFont() {
    return GlassFonts::mono(TextStyle::title2, FontWeight::semibold);
}

// The code with its caption over the ring; the whole rectangle is the button.
class CodeButton : public QAbstractButton {
public:
    explicit CodeButton(QWidget* parent) : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(QStringLiteral("Copies the code"));
        repaintOnGlassChanges(this);
        GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    }

    // The spoken name and the painted text are set from the same display, so a screen reader and
    // the screen agree.
    void setDisplay(const TOTPDisplay& display) {
        m_display = display;
        setAccessibleName(display.spokenLabel());
        update();
    }

    QSize sizeHint() const override {
        const QFontMetricsF captionMetrics(captionFont()), codeMetrics(codeFont());
        // The two lines are stacked, so the wider one sets the text width; the gap and the ring
        // are then added beside it. The height is that of the text block or of the ring, whichever
        // is larger.
        const double text = std::max(captionMetrics.horizontalAdvance(caption),
                                     codeMetrics.horizontalAdvance(m_display.grouped()));
        const double height = captionMetrics.height() + captionSpacing + codeMetrics.height();
        return {static_cast<int>(std::ceil(text + ringGap + CountdownRing::side)),
                static_cast<int>(std::ceil(std::max(height, CountdownRing::side)))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetricsF captionMetrics(captionFont()), codeMetrics(codeFont());
        // Centres the two lines as one block. drawText() with a point takes the baseline, hence
        // the ascent added to the top of each line below.
        const double top = (height() - (captionMetrics.height() + captionSpacing + codeMetrics.height())) / 2;
        painter.setFont(captionFont());
        painter.setPen(Glass::current(GlassToken::t4));
        painter.drawText(QPointF(0, top + captionMetrics.ascent()), caption);
        painter.setFont(codeFont());
        painter.setPen(TOTPRow::codeColor(m_display, GlassEnvironment::current()));
        painter.drawText(QPointF(0, top + captionMetrics.height() + captionSpacing + codeMetrics.ascent()),
                         m_display.grouped());
    }

private:
    TOTPDisplay m_display;
};

} // namespace

QString TOTPDisplay::grouped() const {
    // Integer division puts the odd digit in the second half: 7 digits give 3, so the code splits
    // into 3 and 4.
    const qsizetype half = code.size() / 2;
    return code.left(half) + u' ' + code.mid(half);
}

bool TOTPDisplay::danger() const {
    // The limit itself counts as danger. It belongs to the ring, so the code and the ring share
    // one threshold.
    return remaining <= CountdownRing::dangerSeconds;
}

QString TOTPDisplay::spokenLabel() const {
    return QStringLiteral("One-time code ") + code + QStringLiteral(", ") + QString::number(remaining) +
           QStringLiteral(" seconds left");
}

std::optional<TOTPDisplay> TOTPRow::display(const QString& secret, qint64 unixTime) {
    // Parsing and computing both report failure by exception; either one ends here as an empty
    // result, so tick() needs no handling of its own.
    try {
        const TOTPCode code = TOTP::code(TOTP::parse(secret), unixTime);
        return TOTPDisplay{code.code, code.secondsRemaining, code.period};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QColor TOTPRow::codeColor(const TOTPDisplay& display, const GlassEnvironment& environment) {
    return Glass::color(display.danger() ? GlassToken::danger : GlassToken::t1, environment);
}

// The ring is created with the button as its parent, so m_button must stay declared before m_ring:
// members are initialised in the order of declaration.
TOTPRow::TOTPRow(const QString& secret, Clock clock, QWidget* parent)
    : QWidget(parent), m_secret(secret), m_clock(std::move(clock)), m_button(new CodeButton(this)),
      m_ring(new CountdownRing(0, 0, m_button)), m_error(new QWidget(this)), m_timer(new QTimer(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_error);
    auto* buttonLayout = new QHBoxLayout(m_button);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the ring to the right edge; the button paints its text from the left
    // edge, in the space this leaves free.
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_ring, 0, Qt::AlignVCenter);

    auto* errorLayout = new QHBoxLayout(m_error);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    const QFont errorFont = GlassFonts::sans(TextStyle::subheadline);
    auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"),
                                  QFontMetricsF(errorFont).height() * 0.8, GlassToken::t3, m_error);
    errorLayout->addWidget(symbol, 0, Qt::AlignVCenter);
    errorLayout->addWidget(
        new GlassText(QString::fromLatin1(invalidKeyMessage), errorFont, GlassToken::t3, m_error), 1);

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // The code is sent as stored, without the space that grouped() puts in for display.
        if (m_display)
            emit copyRequested(m_display->code, QStringLiteral("Code"), true);
    });
    connect(m_timer, &QTimer::timeout, this, &TOTPRow::tick);
    m_timer->start(1000);
    // The timer first fires after a second, so this call fills the row at once and hides the child
    // that does not apply. It comes last because it uses the button, the ring and the error
    // widget.
    tick();
}

QAbstractButton* TOTPRow::codeButton() const {
    return m_display ? m_button : nullptr;
}

void TOTPRow::tick() {
    // Recomputed from the clock and not counted down, so a late or skipped timer event cannot make
    // the row drift.
    m_display = display(m_secret, m_clock().toSecsSinceEpoch());
    m_button->setVisible(m_display.has_value());
    m_error->setVisible(!m_display);
    if (m_display) {
        // The cast holds because the constructor stores a CodeButton in m_button; the header knows
        // it only as a QAbstractButton.
        static_cast<CodeButton*>(m_button)->setDisplay(*m_display);
        m_ring->setValue(m_display->remaining, m_display->period);
    }
}

} // namespace quiventra
