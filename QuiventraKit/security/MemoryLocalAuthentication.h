#pragma once

#include "QuiventraKit/security/LocalAuthentication.h"

#include <atomic>
#include <mutex>

namespace quiventra {

// An owner check answered from memory, for tests: what the policy check reports, and the outcome
// of every prompt (nothing = passed, else the error code). Counts the prompts shown.
class MemoryLocalAuthentication final : public LocalAuthentication {
public:
    explicit MemoryLocalAuthentication(PolicyCheck check = {true, BiometryType::touchID, std::nullopt})
        : m_check(check) {}

    void setPolicyCheck(PolicyCheck check) {
        std::lock_guard lock(m_mutex);
        m_check = check;
    }
    void setPromptOutcome(std::optional<int> errorCode) {
        std::lock_guard lock(m_mutex);
        m_outcome = errorCode;
    }
    int promptCount() const { return m_prompts; }

    PolicyCheck canEvaluatePolicy() const override {
        std::lock_guard lock(m_mutex);
        return m_check;
    }
    void evaluatePolicy(const QString&) const override {
        ++m_prompts;
        std::lock_guard lock(m_mutex);
        if (m_outcome)
            throw LocalAuthenticationError(*m_outcome);
    }

private:
    mutable std::mutex m_mutex;
    PolicyCheck m_check;
    std::optional<int> m_outcome;
    mutable std::atomic<int> m_prompts = 0;
};

} // namespace quiventra
