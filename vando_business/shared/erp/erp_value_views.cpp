#include "vando_business/shared/erp/erp_value_views.h"

#include "vando_business/shared/media/image_loader.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace vando {

namespace {

constexpr int kImageHeight = 180;
constexpr int kFailedHeight = 80;

QString dashText()
{
    return QStringLiteral("—");
}

QCoro::Task<> fetchPreview(QPointer<ErpImagePreview> view, QString url, std::function<void(std::optional<QByteArray>)> done)
{
    const std::optional<QByteArray> bytes = co_await ImageLoader::fetch(url);
    if (view)
        done(bytes);
}

struct Day {
    const char *key;
    Tr3 name;
};

const Day kDays[] = {
    {"mon", {"Monday", "Lundi", "Jumatatu"}},   {"tue", {"Tuesday", "Mardi", "Jumanne"}},
    {"wed", {"Wednesday", "Mercredi", "Jumatano"}}, {"thu", {"Thursday", "Jeudi", "Alhamisi"}},
    {"fri", {"Friday", "Vendredi", "Ijumaa"}},  {"sat", {"Saturday", "Samedi", "Jumamosi"}},
    {"sun", {"Sunday", "Dimanche", "Jumapili"}},
};

QColor mutedColour()
{
    return VandoTheme::current().isDark() ? QColor(0xAD, 0xB5, 0xCC) : QColor(0x5A, 0x60, 0x7F);
}

QColor normalColour()
{
    return VandoTheme::current().isDark() ? QColor(0xE3, 0xE6, 0xEF) : QColor(0x27, 0x2B, 0x41);
}

} // namespace

ErpImagePreview::ErpImagePreview(QString url, QString label, QWidget *parent)
    : QWidget(parent), m_url(std::move(url).trimmed())
{
    setObjectName(QStringLiteral("erpImagePreview"));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("erpImagePreviewText"));
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    auto *spinner = new VandoSpinner(28, 3, this);
    spinner->setObjectName(QStringLiteral("erpImagePreviewSpinner"));
    m_spinner = spinner;
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    if (m_url.isEmpty()) {
        setState(State::empty);
        return;
    }
    setState(State::loading);
    fetch();
}

void ErpImagePreview::fetch()
{
    fetchPreview(QPointer<ErpImagePreview>(this), m_url, [this](std::optional<QByteArray> bytes) {
        QPixmap pixmap;
        if (bytes && pixmap.loadFromData(*bytes)) {
            m_pixmap = pixmap;
            setState(State::shown);
        } else {
            setState(State::failed);
        }
        Q_EMIT settled();
    });
}

void ErpImagePreview::setState(State state)
{
    m_state = state;
    m_spinner->setVisible(state == State::loading);
    m_text->setVisible(state == State::empty || state == State::failed);
    switch (state) {
    case State::empty:
        m_text->setText(dashText());
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFixedHeight(m_text->sizeHint().height());
        break;
    case State::loading:
    case State::shown:
        setFixedHeight(kImageHeight);
        break;
    case State::failed:
        m_text->setText(tr3(QStringLiteral("Image could not be loaded."), QStringLiteral("Impossible de charger l'image."),
                            QStringLiteral("Picha haikuweza kupakiwa.")));
        m_text->setAlignment(Qt::AlignCenter);
        setFixedHeight(kFailedHeight);
        break;
    }
    update();
}

void ErpImagePreview::paintEvent(QPaintEvent *)
{
    if (m_state != State::shown || m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_pixmap.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(target), 6, 6);
    p.setClipPath(clip);
    p.drawPixmap(target, m_pixmap);
}

void ErpImagePreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_state == State::failed)
        setState(State::failed);
}

// ---------------------------------------------------------------------------------------------

OpeningHoursSummary::OpeningHoursSummary(Json value, QWidget *parent) : QWidget(parent), m_value(std::move(value))
{
    setObjectName(QStringLiteral("openingHoursSummary"));
    render();
}

bool OpeningHoursSummary::isEmptyValue(const Json &value)
{
    return !value.is_object() || value.empty();
}

std::optional<QString> OpeningHoursSummary::hoursOf(const Json &value, const char *day)
{
    const Json *entry = value.is_object() ? json::find(value, day) : nullptr;
    if (!entry || !entry->is_object())
        return std::nullopt;
    const Json *open = json::find(*entry, "open");
    const Json *close = json::find(*entry, "close");
    const std::optional<QString> from = open ? json::textForm(*open) : std::nullopt;
    const std::optional<QString> to = close ? json::textForm(*close) : std::nullopt;
    if (!from || !to || from->isEmpty() || to->isEmpty())
        return std::nullopt;
    return *from + QStringLiteral(" – ") + *to;
}

void OpeningHoursSummary::render()
{
    delete layout();
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    const QString muted = mutedColour().name();
    const QString normal = normalColour().name();
    if (isEmptyValue(m_value)) {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        auto *dash = new QLabel(dashText(), this);
        dash->setObjectName(QStringLiteral("openingHoursEmpty"));
        dash->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(muted));
        box->addWidget(dash);
        return;
    }
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    grid->setColumnMinimumWidth(0, 96);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Day &day : kDays) {
        auto *name = new QLabel(day.name.text(), this);
        name->setObjectName(QStringLiteral("openingHoursDay_") + QLatin1String(day.key));
        name->setFixedWidth(96);
        name->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(muted));
        const std::optional<QString> hours = hoursOf(m_value, day.key);
        auto *text = new QLabel(hours.value_or(tr3(QStringLiteral("Closed"), QStringLiteral("Fermé"), QStringLiteral("Imefungwa"))), this);
        text->setObjectName(QStringLiteral("openingHoursHours_") + QLatin1String(day.key));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setProperty("closed", !hours.has_value());
        text->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(hours ? normal : muted));
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }
}

void OpeningHoursSummary::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
