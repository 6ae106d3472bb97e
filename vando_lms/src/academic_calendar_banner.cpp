#include "vando_lms/src/academic_calendar_banner.h"

#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::lms {

namespace {

QString bannerDate(const QDate &date)
{
    const auto *locale = AppServices::find<LocaleController>();
    const QLocale loc(locale ? locale->tag() : QStringLiteral("en"));
    return loc.toString(date, QStringLiteral("d MMM yyyy"));
}

QString bannerPeriodText(const std::optional<Json> &record, const QString &fallback)
{
    if (!record)
        return fallback;
    const QString name = json::text(*record, "name");
    const auto start = academicDate(*record, "start_date");
    const auto end = academicDate(*record, "end_date");
    if (start && end)
        return name + QStringLiteral(" (") + bannerDate(*start) + QStringLiteral(" - ") + bannerDate(*end) + QStringLiteral(")");
    return name;
}

} // namespace

AcademicCalendarBanner::AcademicCalendarBanner(Loader loader, QString refreshKey, std::function<void()> onManage, QWidget *parent)
    : QFrame(parent), m_loader(std::move(loader)), m_refreshKey(std::move(refreshKey)), m_onManage(std::move(onManage)),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("academicCalendarBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#academicCalendarBanner { background: white; border: 1px solid #E3E6EF; border-radius: 10px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("calendarProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    m_errorText = new QLabel(this);
    m_errorText->setObjectName(QStringLiteral("calendarError"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    column->addWidget(m_errorText);
    m_yearLine = new QLabel(this);
    m_yearLine->setObjectName(QStringLiteral("calendarYear"));
    m_yearLine->setTextFormat(Qt::PlainText);
    QFont yf = m_yearLine->font();
    yf.setWeight(QFont::DemiBold);
    m_yearLine->setFont(yf);
    column->addWidget(m_yearLine);
    m_termLine = new QLabel(this);
    m_termLine->setObjectName(QStringLiteral("calendarTerm"));
    m_termLine->setTextFormat(Qt::PlainText);
    column->addWidget(m_termLine);
    m_warningRow = new QWidget(this);
    auto *warning = new QHBoxLayout(m_warningRow);
    warning->setContentsMargins(0, 8, 0, 0);
    auto *icon = new QLabel(m_warningRow);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("warning_amber"), 18, QColor(0xFFFF4D4F)));
    warning->addWidget(icon, 0, Qt::AlignTop);
    m_warningText = new QLabel(m_warningRow);
    m_warningText->setObjectName(QStringLiteral("calendarWarning"));
    m_warningText->setTextFormat(Qt::PlainText);
    m_warningText->setWordWrap(true);
    warning->addWidget(m_warningText, 1);
    column->addWidget(m_warningRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("calendarRefresh"));
    m_refresh->setFlat(true);
    m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), QColor(0xFF5F63F2), 18));
    connect(m_refresh, &QPushButton::clicked, this, &AcademicCalendarBanner::reload);
    buttons->addWidget(m_refresh);
    m_manage = new QPushButton(this);
    m_manage->setObjectName(QStringLiteral("calendarManage"));
    m_manage->setFlat(true);
    connect(m_manage, &QPushButton::clicked, this, [this] {
        if (m_onManage)
            m_onManage();
    });
    buttons->addWidget(m_manage);
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_lastDate = m_clock().toLocalTime().date();
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &AcademicCalendarBanner::checkDate);
    m_timer.start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reload();
    });
    reload();
}

QString AcademicCalendarBanner::warningText(AcademicCalendarWarning warning)
{
    switch (warning) {
    case AcademicCalendarWarning::noYear:
        return tr3(QStringLiteral("No current academic year is configured. Review the academic calendar."),
                   QStringLiteral("Aucune année scolaire actuelle n'est configurée. Vérifiez le calendrier scolaire."),
                   QStringLiteral("Hakuna mwaka wa sasa wa masomo uliosanidiwa. Kagua kalenda ya masomo."));
    case AcademicCalendarWarning::yearOutdated:
        return tr3(QStringLiteral("The current academic year does not cover today. Review and update the active year."),
                   QStringLiteral("L'année scolaire actuelle ne couvre pas aujourd'hui. Vérifiez et mettez à jour l'année active."),
                   QStringLiteral("Mwaka wa sasa wa masomo haujumuishi leo. Kagua na usasishe mwaka unaotumika."));
    case AcademicCalendarWarning::noTerms:
        return tr3(QStringLiteral("Term dates are missing or invalid for the current academic year. Configure the term schedule."),
                   QStringLiteral("Les dates des trimestres sont manquantes ou invalides. Configurez le calendrier des trimestres."),
                   QStringLiteral("Tarehe za mihula hazipo au si sahihi. Sanidi ratiba ya mihula."));
    case AcademicCalendarWarning::termsEnded:
        return tr3(QStringLiteral("The final configured term has ended. Review the term schedule or activate the next academic year."),
                   QStringLiteral("Le dernier trimestre configuré est terminé. Vérifiez le calendrier ou activez l'année scolaire suivante."),
                   QStringLiteral("Muhula wa mwisho uliosanidiwa umeisha. Kagua ratiba au washa mwaka unaofuata wa masomo."));
    }
    return {};
}

void AcademicCalendarBanner::setRefreshKey(const QString &key)
{
    if (key == m_refreshKey)
        return;
    m_refreshKey = key;
    reload();
}

void AcademicCalendarBanner::checkDate()
{
    const QDate today = m_clock().toLocalTime().date();
    if (today == m_lastDate)
        return;
    m_lastDate = today;
    reload();
}

void AcademicCalendarBanner::reload()
{
    load();
}

QCoro::Task<> AcademicCalendarBanner::load()
{
    QPointer<AcademicCalendarBanner> self(this);
    const int number = ++m_loadNumber;
    m_loading = true;
    m_calendar.reset();
    m_error.reset();
    render();
    std::optional<AcademicCalendar> calendar;
    QString failure;
    try {
        calendar = co_await m_loader();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self || number != self->m_loadNumber)
        co_return;
    self->m_loading = false;
    if (calendar)
        self->m_calendar = std::move(calendar);
    else
        self->m_error = failure;
    self->render();
}

void AcademicCalendarBanner::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void AcademicCalendarBanner::render()
{
    m_progress->setVisible(m_loading);
    m_errorText->setVisible(!m_loading && m_error.has_value());
    if (m_error) {
        m_errorText->setText(tr3(QStringLiteral("Could not load the current academic year and term."),
                                 QStringLiteral("Impossible de charger l'année scolaire et le trimestre actuels."),
                                 QStringLiteral("Imeshindikana kupakia mwaka na muhula wa sasa wa masomo."))
                             + QLatin1Char('\n') + *m_error);
    }
    const bool shown = !m_loading && m_calendar.has_value();
    m_yearLine->setVisible(shown);
    m_termLine->setVisible(shown);
    m_warningRow->setVisible(false);
    if (shown) {
        const AcademicCalendarStatus status = m_calendar->status(m_clock());
        m_yearLine->setText(tr3(QStringLiteral("Current academic year"), QStringLiteral("Année scolaire actuelle"),
                                QStringLiteral("Mwaka wa sasa wa masomo"))
                            + QStringLiteral(": ")
                            + bannerPeriodText(status.year, tr3(QStringLiteral("Not configured"), QStringLiteral("Non configuré"),
                                                                QStringLiteral("Haijasanidiwa"))));
        m_termLine->setText(tr3(QStringLiteral("Current term"), QStringLiteral("Trimestre actuel"), QStringLiteral("Muhula wa sasa"))
                            + QStringLiteral(": ")
                            + bannerPeriodText(status.term, tr3(QStringLiteral("No term scheduled today"),
                                                                QStringLiteral("Aucun trimestre prévu aujourd'hui"),
                                                                QStringLiteral("Hakuna muhula uliopangwa leo"))));
        if (status.warning) {
            m_warningText->setText(warningText(*status.warning));
            m_warningRow->setVisible(true);
        }
    }
    m_refresh->setText(m_error ? tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena"))
                               : tr3(QStringLiteral("Refresh"), QStringLiteral("Actualiser"), QStringLiteral("Onyesha upya")));
    m_refresh->setEnabled(!m_loading);
    m_manage->setText(tr3(QStringLiteral("Manage academic calendar"), QStringLiteral("Gérer le calendrier scolaire"),
                          QStringLiteral("Dhibiti kalenda ya masomo")));
}

} // namespace vando::lms
