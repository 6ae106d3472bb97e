#pragma once

#include "vando_lms/src/academic_calendar.h"

#include <QDate>
#include <QFrame>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QToolButton;
class QPushButton;

namespace vando::lms {

// A card above the school pages: the current academic year and today's term with their dates, a
// warning when the calendar needs attention, and buttons to refresh and to manage it. It loads
// when shown, when its refresh key changes, when the day changes and when the application comes
// back to the foreground; only the newest load's outcome shows.
class AcademicCalendarBanner : public QFrame {
    Q_OBJECT
public:
    // Fails (throws) with the text to show.
    using Loader = std::function<QCoro::Task<AcademicCalendar>()>;

    AcademicCalendarBanner(Loader loader, QString refreshKey, std::function<void()> onManage, QWidget *parent = nullptr);

    void setRefreshKey(const QString &key);
    const QString &refreshKey() const { return m_refreshKey; }
    bool isLoading() const { return m_loading; }
    // Where "now" comes from (tests pin it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The 60-second look at the date.
    void checkDate();
    void reload();

    static QString warningText(AcademicCalendarWarning warning);

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    void render();

    Loader m_loader;
    QString m_refreshKey;
    std::function<void()> m_onManage;
    std::function<QDateTime()> m_clock;
    std::optional<AcademicCalendar> m_calendar;
    std::optional<QString> m_error;
    bool m_loading = true;
    int m_loadNumber = 0;
    QDate m_lastDate;
    QTimer m_timer;
    QProgressBar *m_progress = nullptr;
    QLabel *m_yearLine = nullptr;
    QLabel *m_termLine = nullptr;
    QWidget *m_warningRow = nullptr;
    QLabel *m_warningText = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_manage = nullptr;
};

} // namespace vando::lms
