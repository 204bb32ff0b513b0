/*
 * Builds the generator dialog and keeps its widgets in step with a GeneratorModel. The constructor
 * assembles the result, the mode switch and two option sections, then connects the model's changed
 * signal to refresh(). An edit of an option takes a copy of the model's current options, changes
 * one field and hands the copy back; refresh() writes the model's values into the widgets. The
 * slider and the toggles have their signals blocked during that write, so showing a value is not
 * taken for an edit. showEvent() tells the model that the sheet has appeared.
 */
#include "App/screens/generator/GeneratorView.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassSlider.h"
#include "App/design/GlassStepper.h"
#include "App/design/GlassText.h"
#include "App/design/GlassToggle.h"
#include "App/design/StrengthMeter.h"
#include "App/design/SymbolView.h"
#include "App/screens/EditorFields.h"
#include "App/screens/EditorRow.h"
#include "App/screens/generator/GeneratorOutput.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

namespace {

using Mode = GeneratorModel::Mode;

GlassButton* actionButton(const QString& title, const QString& symbol, GlassButton::Kind kind,
                          const QString& identifier) {
    auto* button = new GlassButton(title, kind, false, true);
    button->setSystemImage(symbol);
    button->setObjectName(identifier);
    return button;
}

// A line with a name at the leading edge and its figure, in monospaced digits, at the trailing edge.
QHBoxLayout* figureLine(const QString& name, GlassText*& figure) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = new GlassText(name, GlassFonts::sans(TextStyle::body), GlassToken::t1);
    // Handed back through the reference parameter, so the caller keeps a pointer to the label. It
    // starts empty and gets its number from refresh().
    figure = new GlassText(QString(), GlassFonts::mono(TextStyle::body), GlassToken::t3);
    for (GlassText* text : {title, figure})
        text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(title, 0, Qt::AlignVCenter);
    line->addStretch();
    line->addWidget(figure, 0, Qt::AlignVCenter);
    return line;
}

// Rows take a widget, so a bare layout is wrapped in one. setLayout() also makes the widgets
// already in the layout, nested ones included, children of the new widget, which then owns them.
QWidget* holding(QLayout* layout) {
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

} // namespace

// The model has to exist before the section builders run, because they connect buttons straight to
// it. It is a child of the dialog and is destroyed with it.
GeneratorView::GeneratorView(AppModel& app, UseHandler onUse, QWidget* parent,
                             GeneratorModel::PassphraseMaker makePassphrase)
    : QDialog(parent), m_model(new GeneratorModel(app, std::move(makePassphrase), this)),
      m_onUse(std::move(onUse)) {
    setObjectName(QStringLiteral("generator"));
    setWindowModality(Qt::WindowModal);
    // Closing deletes the dialog, so it has to be created with new and a pointer to it must not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Generator"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(idealWidth, idealHeight);

    auto* form = new GlassForm(true);
    auto* result = new GlassSection(QString());
    // Whether a handler was given is settled here, once. Without one no Use button is built, so no
    // click can call an empty function.
    result->addRow(resultSection(static_cast<bool>(m_onUse)));
    form->addSection(result);
    // The number of each mode serves as the id of its segment; it comes back through selected()
    // and is cast to Mode again.
    m_mode = new GlassSegmented({{int(Mode::password), GeneratorModel::rawValue(Mode::password)},
                                 {int(Mode::passphrase), GeneratorModel::rawValue(Mode::passphrase)}});
    m_mode->setObjectName(QStringLiteral("generator.mode"));
    auto* mode = new GlassSection(QString());
    mode->addRow(m_mode);
    form->addSection(mode);
    // Both sections stay in the form for the life of the dialog, and refresh() shows the one that
    // belongs to the mode. Each keeps its widgets while the other is on view.
    m_passwordSection = passwordOptions();
    m_passphraseSection = passphraseOptions();
    form->addSection(m_passwordSection);
    form->addSection(m_passphraseSection);

    GlassSheetBar::Options options;
    options.title = QStringLiteral("Generator");
    options.cancelTitle = QStringLiteral("Cancel");
    options.onCancel = [this] {
        reject();
    };
    auto* bar = new GlassSheetBar(std::move(options), form, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);

    connect(m_mode, &GlassSegmented::selected, this,
            [this](const QVariant& value) { m_model->setMode(static_cast<Mode>(value.toInt())); });
    // Connected after the sections are built, because refresh() writes to widgets they create. The
    // direct call below fills in the first state without waiting for a change.
    connect(m_model, &GeneratorModel::changed, this, &GeneratorView::refresh);
    refresh();
}

// Builds the value, its strength, the buttons and the error line. The widgets are created without
// a parent and get one when holding() installs the layout at the end, so anything new has to be
// added to `stack` before that.
QWidget* GeneratorView::resultSection(bool offersUse) {
    auto* stack = new QVBoxLayout;
    stack->setContentsMargins(0, 6, 0, 6);
    stack->setSpacing(14);
    m_output = new GeneratorOutput;
    m_output->setObjectName(QStringLiteral("generator.output"));
    stack->addWidget(m_output);
    m_strength = new StrengthMeter(0, QString(), std::nullopt);
    stack->addWidget(m_strength);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_copy = actionButton(QStringLiteral("Copy"), QStringLiteral("square.on.square"),
                          GlassButton::Kind::primary, QStringLiteral("generator.copy"));
    connect(m_copy, &QAbstractButton::clicked, m_model, &GeneratorModel::copy);
    buttons->addWidget(m_copy);
    GlassButton* regenerate =
        actionButton(QStringLiteral("New"), QStringLiteral("arrow.clockwise"), GlassButton::Kind::secondary,
                     QStringLiteral("generator.regenerate"));
    connect(regenerate, &QAbstractButton::clicked, m_model, &GeneratorModel::regenerate);
    buttons->addWidget(regenerate);
    if (offersUse) {
        GlassButton* use = actionButton(QStringLiteral("Use"), QStringLiteral("checkmark"),
                                        GlassButton::Kind::secondary, QStringLiteral("generator.use"));
        // Reads the value at the moment of the click, so the handler gets the current one and not
        // the one from when the button was built.
        connect(use, &QAbstractButton::clicked, this, [this] { m_onUse(m_model->generated()); });
        buttons->addWidget(use);
    }
    stack->addLayout(buttons);

    auto* error = new QHBoxLayout;
    error->setContentsMargins(0, 0, 0, 0);
    error->setSpacing(6);
    // Aligned to the top, so the symbol stays level with the first line if the message takes
    // several.
    error->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 13, GlassToken::dangerText), 0,
        Qt::AlignTop);
    m_errorText = new GlassText(QString(), GlassFonts::sans(TextStyle::body), GlassToken::dangerText);
    error->addWidget(m_errorText, 1);
    // Kept in a widget of its own, so that refresh() can hide the symbol and the text together and
    // they leave no gap in the column.
    m_error = holding(error);
    m_error->setObjectName(QStringLiteral("generator.error"));
    stack->addWidget(m_error);
    return holding(stack);
}

// Runs once, from the constructor. A second call would append the toggles to m_classToggles again
// and point m_length and m_slider at new widgets, leaving the earlier ones without updates.
GlassSection* GeneratorView::passwordOptions() {
    auto* section = new GlassSection(QStringLiteral("Options"));
    auto* length = new QVBoxLayout;
    length->setContentsMargins(0, 0, 0, 0);
    length->setSpacing(6);
    length->addLayout(figureLine(QStringLiteral("Length"), m_length));
    m_slider = new GlassSlider;
    // Set before valueChanged is connected, so a value moved into the new range by the slider
    // itself does not reach the model as an edit.
    m_slider->setRange(PasswordOptions::minLength, PasswordOptions::maxLength);
    m_slider->setSingleStep(1);
    // Paging moves by one character too; Qt's default page step is ten.
    m_slider->setPageStep(1);
    m_slider->setObjectName(QStringLiteral("generator.length"));
    m_slider->setAccessibleName(QStringLiteral("Length"));
    length->addWidget(m_slider);
    section->addRow(holding(length));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // A copy, in which just the length changes, so the flags go back as the model holds them
        // at that moment.
        PasswordOptions options = m_model->passwordOptions();
        options.length = value;
        m_model->setPasswordOptions(options);
    });
    // Each title is paired with a pointer to the field it switches, so one loop can build the
    // toggles and another in refresh() can set them. For the Digits row, `options.*flag` means
    // `options.digits`. A new flag needs one more entry here and nothing in refresh().
    const std::pair<const char*, bool PasswordOptions::*> flags[] = {
        {"Uppercase (A–Z)", &PasswordOptions::upper},
        {"Lowercase (a–z)", &PasswordOptions::lower},
        {"Digits (0–9)", &PasswordOptions::digits},
        {"Symbols (!@#$%^&*-_=+?)", &PasswordOptions::symbols},
        {"Avoid look-alikes (I, l, 1, O, 0)", &PasswordOptions::avoidAmbiguous},
    };
    for (const auto& [title, flag] : flags) {
        // Some titles contain an en dash, which lies outside ASCII, hence the decoding from UTF-8.
        auto* toggle = new GlassToggle(QString::fromUtf8(title));
        section->addRow(toggle);
        // The lambda takes its own copy of the member pointer, since it runs long after the loop
        // has ended. Naming the copy also avoids capturing a structured binding directly, which
        // C++17 does not allow.
        connect(toggle, &QAbstractButton::toggled, this,
                [this, flag = flag](bool on) { setPasswordFlag(flag, on); });
        m_classToggles.append({toggle, flag});
    }
    return section;
}

GlassSection* GeneratorView::passphraseOptions() {
    auto* section = new GlassSection(QStringLiteral("Options"));
    QHBoxLayout* words = figureLine(QStringLiteral("Words"), m_words);
    m_stepper = new GlassStepper(PassphraseOptions::minWords, PassphraseOptions::maxWords);
    m_stepper->setAccessibleName(QStringLiteral("Words"));
    // figureLine() ends with the number at the trailing edge, so the stepper added here lands
    // after it, behind a small gap.
    words->addSpacing(8);
    words->addWidget(m_stepper);
    section->addRow(holding(words));
    connect(m_stepper, &GlassStepper::valueChanged, this, [this](int value) {
        PassphraseOptions options = m_model->passphraseOptions();
        options.words = value;
        m_model->setPassphraseOptions(options);
    });

    m_separator = EditorFields::textField(QStringLiteral("-"), {}, true);
    m_separator->setAlignment(Qt::AlignRight);
    m_separator->setMaximumWidth(80);
    auto* separator = new QHBoxLayout;
    separator->setContentsMargins(0, 0, 0, 0);
    separator->addStretch();
    separator->addWidget(m_separator);
    section->addRow(new EditorRow(QStringLiteral("Separator"), holding(separator)));
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    // textEdited is sent for the user's edits and not for text set by code, so writing the
    // separator in refresh() does not come back here. An emptied field is passed on as an empty
    // separator.
    connect(m_separator, &QLineEdit::textEdited, this, [this](const QString& text) {
        PassphraseOptions options = m_model->passphraseOptions();
        options.separator = text;
        m_model->setPassphraseOptions(options);
    });

    m_capitalize = new GlassToggle(QStringLiteral("Capitalize words"));
    m_includeNumber = new GlassToggle(QStringLiteral("Include a number"));
    section->addRow(m_capitalize);
    section->addRow(m_includeNumber);
    // Both fields are bool members of PassphraseOptions, so the pairs share one type, as the
    // braced list requires, and one handler serves both toggles.
    for (auto [toggle, flag] : {std::pair{m_capitalize, &PassphraseOptions::capitalize},
                                std::pair{m_includeNumber, &PassphraseOptions::includeNumber}})
        connect(toggle, &QAbstractButton::toggled, this, [this, flag = flag](bool on) {
            PassphraseOptions options = m_model->passphraseOptions();
            options.*flag = on;
            m_model->setPassphraseOptions(options);
        });
    section->setFooter(new GlassText(QStringLiteral("Words come from the EFF large wordlist (7,776 words)."),
                                     GlassFonts::sans(TextStyle::footnote), GlassToken::t3));
    return section;
}

// Hands the model a full set of options in which one flag differs. Called with
// &PasswordOptions::digits and false, it turns digits off and passes the length and the other
// flags as they were.
void GeneratorView::setPasswordFlag(bool PasswordOptions::*flag, bool on) {
    PasswordOptions options = m_model->passwordOptions();
    options.*flag = on;
    m_model->setPasswordOptions(options);
}

// The model is told here and not in the constructor, so a dialog that is built but not shown does
// not call appear().
void GeneratorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_model->appear();
}

// Writes the model's state into the widgets as a whole, whichever part of it changed. It relies on
// the constructor having created them all, and it must not set off the edit handlers, which would
// change the model while it is still announcing a change.
void GeneratorView::refresh() {
    const Mode mode = m_model->mode();
    m_output->setText(m_model->generated(), mode == Mode::password);
    m_output->setAccessibleName(m_model->outputLabel());
    m_strength->setStrength(m_model->score(), m_model->label(), m_model->entropy());
    m_copy->setEnabled(m_model->canCopy());
    // Without an error the text is emptied as well as hidden, so an old message cannot reappear
    // with the line.
    m_errorText->setText(m_model->errorText().value_or(QString()));
    m_error->setVisible(m_model->errorText().has_value());
    m_mode->setSelection(int(mode));
    m_passwordSection->setVisible(mode == Mode::password);
    m_passphraseSection->setVisible(mode == Mode::passphrase);

    const PasswordOptions& password = m_model->passwordOptions();
    m_length->setText(QString::number(password.length));
    {
        // setValue() emits valueChanged when the number differs, and the handler would then send
        // the options to the model again. The braces end the blocking right after the write, so
        // the user's next drag gets through.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(password.length);
    }
    for (const auto& [toggle, flag] : std::as_const(m_classToggles)) {
        // Unblocked, a toggle that changes here would call setPasswordFlag() in the middle of the
        // loop, while the toggles after it still show their old state.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(password.*flag);
    }
    const PassphraseOptions& passphrase = m_model->passphraseOptions();
    m_words->setText(QString::number(passphrase.words));
    m_stepper->setValue(passphrase.words);
    EditorFields::show(*m_separator, passphrase.separator);
    for (auto [toggle, on] : {std::pair{m_capitalize, passphrase.capitalize},
                              std::pair{m_includeNumber, passphrase.includeNumber}}) {
        // toggled would otherwise reach the handler from passphraseOptions() and store the value
        // that was just read.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
}

} // namespace quiventra
