#pragma once

#include <QCoro/QCoroTask>

// Start-up steps whose services are built elsewhere; they forward to those services once they are
// part of this build.
namespace vando::startupseams {

// Loads the tenant's date and time format settings.
QCoro::Task<> hydrateDateFormat();

} // namespace vando::startupseams
