#pragma once

#include <functional>

class QObject;

namespace quiventra {

// A view holding something the user would lose by leaving it (codes not yet confirmed as saved)
// asks before the settings window switches its pane or tab or closes. Hosts ask through
// LeaveGuard::mayLeave() whatever they show.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;

    // True when leaving may go ahead now. Otherwise the view asks the user and, once they agree,
    // calls `leave`, by when it answers true itself; the host stays as it is meanwhile. When the user
    // decides to stay instead (or a later request to leave takes this one's place), it calls `stay`,
    // which may be empty.
    virtual bool mayLeave(std::function<void()> leave, std::function<void()> stay) = 0;

    // Asks `view` when it is a guard; any other view (or none) may always be left.
    static bool mayLeave(QObject* view, std::function<void()> leave, std::function<void()> stay = {}) {
        auto* guard = dynamic_cast<LeaveGuard*>(view);
        return !guard || guard->mayLeave(std::move(leave), std::move(stay));
    }
};

} // namespace quiventra
