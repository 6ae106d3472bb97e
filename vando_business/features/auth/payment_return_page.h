#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vando::auth {

// Where a payment made in the browser comes back: shows a spinner for one frame and moves on to
// the carried in-application location. When that location is missing or could lead anywhere
// else, a user not signed in goes to the start of workspace onboarding and a signed-in one to
// the dashboard: onboarding belongs to someone without a session, and for a signed-in user it
// ends on the sign-in page, which sends her back to the last page she saw (this one).
class PaymentReturnPage : public QWidget {
    Q_OBJECT
public:
    explicit PaymentReturnPage(std::optional<QString> route, QWidget *parent = nullptr);

    // The location the page moves to for a "route" value.
    static QString targetFor(const std::optional<QString> &route, bool signedIn = false);

private:
    std::optional<QString> m_route;
};

} // namespace vando::auth
