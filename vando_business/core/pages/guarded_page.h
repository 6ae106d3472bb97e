#pragma once

#include <QCoro/QCoroTask>

namespace vando {

// A page that may refuse to be closed by a back navigation, typically because it holds unsaved
// edits: the router asks it before popping it, and it may ask the user first. Answers true when
// the page may go.
class GuardedPage {
public:
    virtual ~GuardedPage() = default;
    virtual QCoro::Task<bool> allowPop() = 0;
};

} // namespace vando
