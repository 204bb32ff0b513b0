#pragma once

#include "App/screens/generator/GeneratorModel.h"

#include <QDialog>
#include <functional>

namespace quiventra {

class AppModel;
class GeneratorOutput;
class GlassButton;
class GlassField;
class GlassSection;
class GlassSegmented;
class GlassSlider;
class GlassStepper;
class GlassText;
class GlassToggle;
class StrengthMeter;

// The password generator sheet: the value with its strength, Copy, New and (when the presenter takes
// values) Use, the mode, and the options of the mode. Every presentation starts from the defaults.
// Window-modal: open() it; Cancel closes it, Use leaves closing to the presenter. Deletes itself when
// it closes.
class GeneratorView : public QDialog {
    Q_OBJECT

public:
    using UseHandler = std::function<void(const QString& generated)>;

    static constexpr int minimumWidth = 460, minimumHeight = 500, idealWidth = 480, idealHeight = 580;

    GeneratorView(AppModel& app, UseHandler onUse = {}, QWidget* parent = nullptr,
                  GeneratorModel::PassphraseMaker makePassphrase = {});

    GeneratorModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* resultSection(bool offersUse);
    GlassSection* passwordOptions();
    GlassSection* passphraseOptions();
    void setPasswordFlag(bool PasswordOptions::*flag, bool on);
    void refresh();

    GeneratorModel* m_model;
    UseHandler m_onUse;
    GeneratorOutput* m_output;
    StrengthMeter* m_strength;
    GlassButton* m_copy;
    QWidget* m_error;
    GlassText* m_errorText;
    GlassSegmented* m_mode;
    GlassSection* m_passwordSection;
    GlassSection* m_passphraseSection;
    GlassText* m_length;
    GlassSlider* m_slider;
    QList<std::pair<GlassToggle*, bool PasswordOptions::*>> m_classToggles;
    GlassText* m_words;
    GlassStepper* m_stepper;
    GlassField* m_separator;
    GlassToggle* m_capitalize;
    GlassToggle* m_includeNumber;
};

} // namespace quiventra
