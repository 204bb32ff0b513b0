#pragma once

#include "QuiventraKit/security/Pasteboard.h"

#include <optional>

namespace quiventra {

// A pasteboard that lives in this object only, for tests.
class MemoryPasteboard : public Pasteboard {
public:
    void clearContents() override;
    void writeContents(const QList<Representation>& representations, bool currentHostOnly) override;
    qint64 changeCount() const override { return m_changeCount; }

    // Another program copying text.
    void writeFromElsewhere(const QString& text);

    const QList<Representation>& contents() const { return m_contents; }
    std::optional<QString> text(QStringView type) const;
    bool isCurrentHostOnly() const { return m_currentHostOnly; }

private:
    QList<Representation> m_contents;
    qint64 m_changeCount = 0;
    bool m_currentHostOnly = false;
};

} // namespace quiventra
