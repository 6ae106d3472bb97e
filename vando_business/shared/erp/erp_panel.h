#pragma once

#include <functional>

class QWidget;

namespace vando {

// A view a module adds to a dashboard or report page, built when the page is.
using ErpPanelFactory = std::function<QWidget *(QWidget *parent)>;

} // namespace vando
