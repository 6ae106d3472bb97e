#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace vando {

// Whether the server runs as the hosted multi-tenant service ("saas") or on premises ("onprem").
// Asked once; the first answer that names a mode is kept for the run.
class DeploymentModeService {
public:
    // True for SaaS; never fails (an unknown mode falls back to the build's deployment mode).
    static QCoro::Task<bool> refresh();
    static bool isSaas();

    static void setQuestionLimit(std::chrono::milliseconds limit);
    static void resetForTests();
};

} // namespace vando
