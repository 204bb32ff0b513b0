/*
 * Builds one row of the device list from left to right: symbol, name over details, and a sign-out
 * button unless the device is the one in use. The wording comes from DeviceRowText. The row does
 * not sign anything out; it emits signOutRequested and leaves the rest to whoever listens.
 */
#include "App/screens/settings/DeviceRow.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/SymbolView.h"
#include "App/screens/settings/BorderlessButton.h"
#include "App/screens/settings/CapsuleBadge.h"
#include "App/screens/settings/DeviceRowText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

DeviceRow::DeviceRow(const Device& device, QWidget* parent) : QWidget(parent), m_device(device) {
    setObjectName(QStringLiteral("devices.row.") + device.id);
    const QString details = DeviceRowText::details(device);
    // Screen readers get the row as one phrase; an unnamed "cli" device reads "Unnamed device,
    // Command line · last seen" and the date.
    setAccessibleName(DeviceRowText::name(device) + QStringLiteral(", ") + details);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(spacing));
    auto* symbol = new SymbolView(DeviceRowText::symbol(device.type), symbolSize, GlassToken::t3);
    // The box has the same size whatever the symbol, so the names line up from row to row.
    symbol->setBoxSize(QSizeF(symbolColumn, symbolFrame));
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new GlassTitleLabel(DeviceRowText::name(device), GlassFonts::sans(TextStyle::body)), 0,
                     Qt::AlignVCenter);
    if (device.current)
        title->addWidget(new CapsuleBadge(QStringLiteral("This device"),
                                          {GlassToken::t1, GlassToken::accentSoft, 1, GlassToken::border}),
                         0, Qt::AlignVCenter);
    title->addStretch();
    text->addLayout(title);
    text->addWidget(new GlassText(details, GlassFonts::sans(TextStyle::caption), GlassToken::t3));
    // The stretch gives the text all spare width, which keeps the button at the right edge.
    row->addLayout(text, 1);

    if (!device.current) {
        m_signOut = new BorderlessButton(QStringLiteral("Sign Out"), true);
        m_signOut->setObjectName(QStringLiteral("devices.signOut.") + device.id);
        // Sends the row's own copy, because the constructor's argument may be gone by the time of
        // the click.
        connect(m_signOut, &QAbstractButton::clicked, this, [this] { emit signOutRequested(m_device); });
        row->addWidget(m_signOut, 0, Qt::AlignVCenter);
    }
}

} // namespace quiventra
