#pragma once

#include "App/design/GlassSection.h"
#include "QuiventraKit/model/CardData.h"

namespace quiventra {

class GlassField;
class GlassIconButton;
class GlassPicker;
class ItemEditorModel;

// A card's "Card" section: cardholder, brand, number, expiry month and year, and security code. The
// number and the code are masked until the number's eye button shows both; nothing is checked or
// reformatted, and a brand or month the lists lack stays on offer.
class CardSection : public GlassSection {
    Q_OBJECT

public:
    explicit CardSection(ItemEditorModel& model, QWidget* parent = nullptr);

private:
    // Binds a field to one text of the card part.
    void bind(GlassField* field, QString CardData::*text);
    void bind(GlassPicker* picker, QString CardData::*text);
    void refresh();

    ItemEditorModel& m_model;
    GlassField* m_cardholder;
    GlassPicker* m_brand;
    GlassField* m_number;
    GlassIconButton* m_eye;
    GlassPicker* m_month;
    GlassField* m_year;
    GlassField* m_code;
};

} // namespace quiventra
