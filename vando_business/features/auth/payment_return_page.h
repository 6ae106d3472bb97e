#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vando::auth {

// Where a payment made in the browser comes back: shows a spinner for one frame and moves on to
// the carried in-application location, or to the start of workspace onboarding when that
// location is missing or could lead anywhere else.
class PaymentReturnPage : public QWidget {
    Q_OBJECT
public:
    explicit PaymentReturnPage(std::optional<QString> route, QWidget *parent = nullptr);

    // The location the page moves to for a "route" value.
    static QString targetFor(const std::optional<QString> &route);

private:
    std::optional<QString> m_route;
};

} // namespace vando::auth
