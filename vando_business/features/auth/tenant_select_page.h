#pragma once

class QWidget;

namespace vando::auth {

// The route's organisation chooser: the general chooser with the product's mark, going on to the
// code page or the dashboard once the organisation's sign-in needs nothing more. A signed-in user
// with nothing to choose goes straight on to the dashboard.
class TenantSelectPage {
public:
    static QWidget *create(QWidget *parent = nullptr);
};

} // namespace vando::auth
