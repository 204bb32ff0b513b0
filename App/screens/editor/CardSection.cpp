/*
 * Connects the card rows to the ItemEditorModel. An edit takes the model's current card, replaces
 * one member and hands the whole card back; the model's signals lead to refresh, which shows the
 * card and the reveal state in the widgets. Both bind overloads take a pointer to a CardData
 * member, so one function serves several fields.
 */
#include "App/screens/editor/CardSection.h"

#include "App/design/GlassField.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassPicker.h"
#include "App/screens/EditorFields.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/CardChoices.h"
#include "App/screens/editor/ItemEditorModel.h"

#include <QHBoxLayout>

namespace quiventra {

namespace {

const QString cardNumberNoun = QStringLiteral("card number");

// Each option pairs the stored text with its title, so an unset brand is shown as "Not set" but
// saved as the empty text.
QList<GlassPicker::Option> choices(const QStringList& list, const QString& current) {
    QList<GlassPicker::Option> options;
    for (const QString& option : CardChoices::options(list, current))
        options.append({option, CardChoices::title(option)});
    return options;
}

} // namespace

CardSection::CardSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QStringLiteral("Card"), parent), m_model(model),
      m_cardholder(
          EditorFields::textField(QStringLiteral("Cardholder"), QStringLiteral("editor.cardholder"))),
      m_brand(new GlassPicker(QStringLiteral("Brand"))),
      m_number(
          EditorFields::textField(QStringLiteral("Card number"), QStringLiteral("editor.cardNumber"), true)),
      m_eye(EditorFields::eyeButton()), m_month(new GlassPicker(QStringLiteral("Expiry month"))),
      m_year(EditorFields::textField(QStringLiteral("YYYY"), QStringLiteral("editor.cardYear"), true)),
      m_code(EditorFields::textField(QStringLiteral("Security code"), {}, true)) {
    addRow(new EditorRow(QStringLiteral("Cardholder"), m_cardholder));
    addRow(m_brand);
    // The number and its eye button share one widget, because the row is given a single one; the
    // stretch of 1 leaves the spare width to the number.
    auto* number = new QWidget;
    auto* numberRow = new QHBoxLayout(number);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(m_eye, 0, Qt::AlignVCenter);
    addRow(new EditorRow(QStringLiteral("Number"), number));
    addRow(m_month);
    addRow(new EditorRow(QStringLiteral("Expiry year"), m_year));
    auto* code = new EditorRow(QStringLiteral("Security code"), m_code);
    code->setObjectName(QStringLiteral("editor.cardCode"));
    addRow(code);
    m_cardholder->setAccessibleName(QStringLiteral("Cardholder"));
    m_number->setAccessibleName(QStringLiteral("Card number"));
    m_year->setAccessibleName(QStringLiteral("YYYY"));
    m_code->setAccessibleName(QStringLiteral("Security code"));

    bind(m_cardholder, &CardData::cardholderName);
    bind(m_brand, &CardData::brand);
    bind(m_number, &CardData::number);
    bind(m_month, &CardData::expMonth);
    bind(m_year, &CardData::expYear);
    bind(m_code, &CardData::code);
    // One flag in the model covers both the number and the security code, so this button reveals
    // or hides the two together.
    connect(m_eye, &QAbstractButton::clicked, this,
            [this] { m_model.setShowCardSecrets(!m_model.showCardSecrets()); });
    connect(&m_model, &ItemEditorModel::draftChanged, this, &CardSection::refresh);
    connect(&m_model, &ItemEditorModel::revealChanged, this, &CardSection::refresh);
    // Shows the model's card at the start, before any signal has come.
    refresh();
}

void CardSection::bind(GlassField* field, QString CardData::*text) {
    connect(field, &QLineEdit::textEdited, this, [this, text](const QString& typed) {
        // The card is fetched at the time of the edit and not when binding, so changes made
        // meanwhile to its other members are kept. textEdited does not fire for text set by the
        // program, so refresh does not lead back here.
        CardData card = m_model.card();
        card.*text = typed;
        m_model.setCard(std::move(card));
    });
}

void CardSection::bind(GlassPicker* picker, QString CardData::*text) {
    connect(picker, &GlassPicker::selected, this, [this, text](const QVariant& value) {
        CardData card = m_model.card();
        // The value is the option's stored text and not its title, so choosing "Not set" writes an
        // empty text.
        card.*text = value.toString();
        m_model.setCard(std::move(card));
    });
}

void CardSection::refresh() {
    // One copy serves the whole pass, so all rows show the same state of the card.
    const CardData card = m_model.card();
    EditorFields::show(*m_cardholder, card.cardholderName);
    // The options come before the selection, because a stored value outside the list only becomes
    // a choice here. An expiry month "3" gives 14 options, the 13 fixed ones and "3" at the end,
    // which is then selected.
    m_brand->setOptions(choices(CardChoices::brands(), card.brand));
    m_brand->setSelection(card.brand);
    EditorFields::show(*m_number, card.number);
    m_month->setOptions(choices(CardChoices::months(), card.expMonth));
    m_month->setSelection(card.expMonth);
    EditorFields::show(*m_year, card.expYear);
    EditorFields::show(*m_code, card.code);
    // Both fields and the eye follow the same value, so the button cannot disagree with what is
    // shown.
    const bool shown = m_model.showCardSecrets();
    EditorFields::reveal(*m_number, shown);
    EditorFields::reveal(*m_code, shown);
    EditorFields::setEye(*m_eye, shown, cardNumberNoun);
}

} // namespace quiventra
