#pragma once

#include "QuiventraKit/model/json/JSONObject.h"

#include <QLatin1StringView>
#include <QString>

namespace quiventra {

class JSONValue;

// The name of a member a wire record reads: a literal, which names it in ASCII and is looked up
// without being made into a QString, or a text. Lives for the call it is passed to.
class WireKey {
public:
    WireKey(const char* ascii) noexcept : m_ascii(ascii) {}
    WireKey(QLatin1StringView ascii) noexcept : m_ascii(ascii) {}
    WireKey(const QString& text) noexcept : m_text(&text) {}

    const JSONValue* in(const JSONObject& object) const {
        return m_text ? object.value(*m_text) : object.value(m_ascii);
    }
    QString text() const { return m_text ? *m_text : QString(m_ascii); }

private:
    QLatin1StringView m_ascii;
    const QString* m_text = nullptr;
};

} // namespace quiventra
