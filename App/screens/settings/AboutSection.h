#pragma once

#include "App/design/GlassSection.h"

namespace quiventra {

class InfoDictionary;

// The program's version and the fixed facts of its cryptography, last on the Account tab.
class AboutSection : public GlassSection {
    Q_OBJECT

public:
    explicit AboutSection(QWidget* parent = nullptr);

    // "1.0 (1)" from the information dictionary's short version and build; a missing value, or one
    // that is no text, takes the default.
    static QString version(const InfoDictionary& info);
};

} // namespace quiventra
