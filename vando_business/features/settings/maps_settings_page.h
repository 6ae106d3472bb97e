#pragma once

class QWidget;

namespace vando::settings {

// Which map provider serves each capability, the tenant's own provider keys, and map usage.
class MapsSettingsPage {
public:
    static QWidget *create(QWidget *parent);
};

} // namespace vando::settings
