#pragma once

#include <QFrame>
#include <QPointer>

namespace vando::lms {

class AcademicCalendarBanner;

// The academic calendar banner above the school pages: shown on "/lms" and below it, to users who
// may read academic years and terms, while a school institution is active. Elsewhere it shows
// nothing and asks for nothing.
class LmsCalendarBanner : public QFrame {
    Q_OBJECT
public:
    explicit LmsCalendarBanner(QWidget *parent = nullptr);

    // The banner of the active tenant and institution, when one shows.
    AcademicCalendarBanner *banner() const;
    void refresh();

private:
    QPointer<AcademicCalendarBanner> m_banner;
    QString m_identity;
};

} // namespace vando::lms
