#include "vando_business/features/erp_crm/crm_conversion.h"

#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QCoro/QCoroSignal>

namespace vando::crm {

namespace {

// A Material colour family as the history cards use it: shade 50 behind, 200 around, 700 for
// the icon and the filled button; on the dark theme a fixed dark tint behind and shade 700 at
// 40 % around.
struct CrmCardFamily {
    QColor shade50;
    QColor shade200;
    QColor shade700;
    QColor darkTint;
};

const CrmCardFamily kCrmGreen{QColor(0xE8F5E9), QColor(0xA5D6A7), QColor(0x388E3C), QColor(0x1B2B1E)};
const CrmCardFamily kCrmBlue{QColor(0xE3F2FD), QColor(0x90CAF9), QColor(0x1976D2), QColor(0x16222E)};

QString crmConvSingular(const QString &resource)
{
    return resource.endsWith(QLatin1Char('s')) ? resource.chopped(1) : resource;
}

QString crmConvKeepNote(bool keep, const QString &targetLabel)
{
    return keep ? QStringLiteral("A new ") + targetLabel.toLower() +
                      QStringLiteral(" will be created, but this record stays visible and can be converted again.")
                : QStringLiteral("This record will be marked as converted and hidden from the active list.");
}

// A value of the record as text; absent, null and "" all count as not set.
std::optional<QString> crmConvSet(const Json &record, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = json::optText(record, key.toStdString());
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

// A card of the conversion history: icon, one or two lines and an optional button, in one row;
// narrower than 480 pixels the button goes under the text, to the left.
class CrmHistoryCard : public QFrame {
public:
    CrmHistoryCard(const char *name, const CrmCardFamily &family, const QString &icon, const QString &first,
                   const QString &second, QWidget *parent)
        : QFrame(parent), m_family(family)
    {
        setObjectName(QLatin1String(name));
        setMaximumWidth(720);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(16, 14, 16, 14);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(24, 24);
        m_grid->addWidget(m_icon, 0, 0, Qt::AlignTop);
        auto *texts = new QWidget(this);
        auto *column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        m_first = new QLabel(first, texts);
        m_first->setObjectName(QStringLiteral("crmCardTitle"));
        m_first->setTextFormat(Qt::PlainText);
        m_first->setWordWrap(true);
        column->addWidget(m_first);
        if (!second.isEmpty()) {
            m_second = new QLabel(second, texts);
            m_second->setObjectName(QStringLiteral("crmCardText"));
            m_second->setTextFormat(Qt::PlainText);
            m_second->setWordWrap(true);
            column->addWidget(m_second);
        }
        m_grid->addWidget(texts, 0, 1);
        m_grid->setColumnStretch(1, 1);
        m_iconName = icon;
        VandoTheme::follow(this, [this] { restyle(); });
    }

    // filled: a button of the family's shade 700 with white text; else a text button.
    QPushButton *addButton(const QString &text, bool filled, std::function<void()> action)
    {
        m_button = new QPushButton(text, this);
        m_button->setObjectName(QStringLiteral("crmCardButton"));
        m_button->setCursor(Qt::PointingHandCursor);
        m_filled = filled;
        if (!filled)
            VandoTheme::setStyleProperty(m_button, "vandoVariant", QStringLiteral("text"));
        QObject::connect(m_button, &QPushButton::clicked, this, [action] { action(); });
        place(width() > 0 && width() < 480);
        restyle();
        return m_button;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        place(event->size().width() < 480);
    }

private:
    void place(bool narrow)
    {
        if (!m_button || (m_placed && m_narrow == narrow))
            return;
        m_placed = true;
        m_narrow = narrow;
        m_grid->removeWidget(m_button);
        if (narrow)
            m_grid->addWidget(m_button, 1, 1, Qt::AlignLeft);
        else
            m_grid->addWidget(m_button, 0, 2, Qt::AlignVCenter);
    }

    void restyle()
    {
        const VandoPalette &palette = VandoTheme::current().palette;
        const bool dark = palette.dark;
        const QColor ground = dark ? m_family.darkTint : m_family.shade50;
        QColor border = dark ? m_family.shade700 : m_family.shade200;
        if (dark)
            border.setAlphaF(0.4);
        setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(objectName(), ground.name(), border.name(QColor::HexArgb)));
        const QColor ink = VandoTheme::readableOn(palette.textMain, ground);
        m_first->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;").arg(ink.name()));
        if (m_second)
            m_second->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                        .arg(VandoTheme::readableOn(palette.textSecondary, ground).name()));
        m_icon->setPixmap(VandoIcons::pixmap(m_iconName, 24, VandoTheme::readableOn(m_family.shade700, ground, 3.0)));
        if (m_button) {
            if (m_filled) {
                m_button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                                                       " padding: 6px 14px; font-weight: 600; }")
                                            .arg(m_family.shade700.name()));
                m_button->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), Qt::white, 16));
            } else {
                const QColor tone = VandoTheme::readableOn(m_family.shade700, ground);
                m_button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-weight: 600; }")
                                            .arg(tone.name()));
                m_button->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), tone, 16));
            }
        }
    }

    CrmCardFamily m_family;
    QString m_iconName;
    QGridLayout *m_grid = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_first = nullptr;
    QLabel *m_second = nullptr;
    QPushButton *m_button = nullptr;
    bool m_filled = false;
    bool m_placed = false;
    bool m_narrow = false;
};

} // namespace

QString crmConvertPath(const QString &resource, const QString &id)
{
    return QStringLiteral("/crm/") + resource + QLatin1Char('/') + encodePathSegment(id) + QStringLiteral("/convert");
}

QCoro::Task<std::optional<bool>> crmConfirmConversion(QPointer<QWidget> context, QString convertLabel, QString targetLabel,
                                                      QString resource)
{
    if (!context)
        co_return std::nullopt;
    QPointer<QDialog> dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("crmConvertDialog"));
    dialog->setWindowTitle(convertLabel);
    dialog->setModal(true);
    dialog->setMinimumWidth(360);
    dialog->setMaximumWidth(480);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(12);
    auto *title = new QLabel(convertLabel, dialog);
    title->setTextFormat(Qt::PlainText);
    VandoTheme::setTextRole(title, VandoTextRole::titleMedium);
    layout->addWidget(title);
    const QString action = convertLabel.toLower();
    auto *question = new QLabel(tr3(QStringLiteral("Are you sure you want to ") + action + QLatin1Char('?'),
                                    QStringLiteral("Voulez-vous vraiment ") + action + QStringLiteral(" ?"),
                                    QStringLiteral("Una uhakika unataka ") + action + QLatin1Char('?')),
                                dialog);
    question->setObjectName(QStringLiteral("crmConvertQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto *keep = new QCheckBox(QStringLiteral("Keep this ") + crmConvSingular(resource) + QStringLiteral(" in the active list"), dialog);
    keep->setObjectName(QStringLiteral("crmConvertKeepActive"));
    layout->addWidget(keep);
    auto *note = new QLabel(crmConvKeepNote(false, targetLabel), dialog);
    note->setObjectName(QStringLiteral("crmConvertNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setContentsMargins(24, 0, 0, 0);
    VandoTheme::setTextRole(note, VandoTextRole::bodySmall);
    layout->addWidget(note);
    QObject::connect(keep, &QCheckBox::toggled, note, [note, targetLabel](bool on) { note->setText(crmConvKeepNote(on, targetLabel)); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi")), dialog);
    cancel->setObjectName(QStringLiteral("crmConvertCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    auto *confirm = new QPushButton(tr3(QStringLiteral("Convert"), QStringLiteral("Convertir"), QStringLiteral("Badilisha")), dialog);
    confirm->setObjectName(QStringLiteral("crmConvertConfirm"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<bool> answer;
    if (dialog) {
        if (code == QDialog::Accepted)
            answer = dialog->findChild<QCheckBox *>(QStringLiteral("crmConvertKeepActive"))->isChecked();
        dialog->deleteLater();
    }
    co_return answer;
}

QCoro::Task<> confirmAndConvertCrmRecord(QPointer<QWidget> context, QString convertPath, QString convertLabel,
                                         QString successMessage, QString targetRoute, QString targetLabel, QString newIdKey,
                                         QString resource)
{
    QCoro::Task<std::optional<bool>> asking = crmConfirmConversion(context, convertLabel, targetLabel, resource);
    const std::optional<bool> keepActive = co_await std::move(asking);
    if (!keepActive || !context)
        co_return;
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        const Json body{{"keep_active", *keepActive}};
        QCoro::Task<ApiResponse> request = ApiClient::instance().post(convertPath, body);
        ApiResponse reply = co_await std::move(request);
        answer = std::move(reply);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!context)
        co_return;
    if (failure) {
        VandoSnack::error(context, *failure);
        co_return;
    }
    if (!answer->isSuccess()) {
        VandoSnack::error(context, answer->message());
        co_return;
    }
    QString newId;
    if (answer->body().is_object())
        newId = json::text(answer->body(), newIdKey.toStdString());
    VandoSnack::success(context, *keepActive ? successMessage + QStringLiteral(" (kept active)") : successMessage);
    crmGo(newId.isEmpty() ? targetRoute : targetRoute + QLatin1Char('/') + encodePathSegment(newId));
}

// The history cards' own lines are English in every language; "View ..." is translated.
static QString crmConvView(const QString &label)
{
    return tr3(QStringLiteral("View "), QStringLiteral("Voir "), QStringLiteral("Angalia ")) + label;
}

// ---- the edit page ----------------------------------------------------------------------------

ConvertablePage::ConvertablePage(ConvertablePageConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("crmConvertablePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("crmConvertableScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("crmConvertableBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *cards = new QWidget(body);
    m_cards = new QVBoxLayout(cards);
    // Flush with the form's own header below.
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(24);
    column->addWidget(cards);
    m_form = new ErpFormPage(
        ErpFormConfig{
            .module = m_config.module,
            .resource = m_config.resource,
            .title = m_config.title,
            .subtitle = m_config.subtitle,
            .breadcrumbs = m_config.breadcrumbs,
            .fields = m_config.fields,
            .recordId = m_config.recordId,
            .returnTo = m_config.returnTo,
            .readOnly = false,
            .embedded = true,
            .showHeader = true,
            .showCustomFields = true,
        },
        body);
    column->addWidget(m_form);
    column->addStretch(1);
    scroll->setWidget(body);
    renderCards();
    _loadConvertStatus();
}

ConvertablePage::~ConvertablePage() = default;

bool ConvertablePage::isBlocked(const ConvertablePageConfig &config, const Json &record)
{
    if (crmConvSet(record, config.convertedIdKey))
        return true;
    if (!config.blockedStatuses)
        return false;
    return config.blockedStatuses->contains(json::text(record, "status"));
}

QString ConvertablePage::formatDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    return text->size() < 10 ? *text : text->left(10);
}

bool ConvertablePage::hasPreviousKeepActive() const
{
    return !m_state._blocked && !m_state._lastConvertedId.value_or(QString()).isEmpty();
}

QCoro::Task<> ConvertablePage::_loadConvertStatus()
{
    QPointer<ConvertablePage> self(this);
    const QString path = QLatin1Char('/') + m_config.module + QLatin1Char('/') + m_config.resource + QLatin1Char('/') +
                         encodePathSegment(m_config.recordId);
    std::optional<ApiResponse> answer;
    try {
        QCoro::Task<ApiResponse> request = ApiClient::instance().get(path);
        ApiResponse reply = co_await std::move(request);
        answer = std::move(reply);
    } catch (const std::exception &) {
        // The form below reports a failed load of the same record; the cards simply stay away.
    }
    if (!self)
        co_return;
    if (answer && answer->isSuccess() && answer->body().is_object()) {
        const Json record = answer->body();
        m_state._record = record;
        m_state._blocked = isBlocked(m_config, record);
        if (m_state._blocked)
            if (const std::optional<QString> converted = crmConvSet(record, m_config.convertedIdKey))
                m_state._convertedId = converted;
        if (const std::optional<QString> last = crmConvSet(record, m_config.lastConvertedIdKey))
            m_state._lastConvertedId = last;
        if (const std::optional<QString> at = crmConvSet(record, m_config.lastConvertedAtKey))
            m_state._lastConvertedAt = at;
        applyBlocked();
        renderCards();
    }
    m_statusLoaded = true;
    Q_EMIT convertStatusLoaded();
}

void ConvertablePage::applyBlocked()
{
    if (!m_state._blocked)
        return;
    // Disabled refuses the keyboard as well as the pointer, so the converted record cannot be
    // changed (nor saved) from here; the dimming says so.
    m_form->setEnabled(false);
    auto *dim = new QGraphicsOpacityEffect(m_form);
    dim->setOpacity(0.55);
    m_form->setGraphicsEffect(dim);
}

void ConvertablePage::renderCards()
{
    m_renderQueued = false;
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QList<QWidget *> cards;
    if (m_state._blocked)
        cards << _buildConvertCard();
    if (hasPreviousKeepActive())
        cards << _buildPreviousConversionCard();
    if (m_state._record && m_config.originIdKey)
        if (QWidget *origin = _buildOriginCard())
            cards << origin;
    m_cards->parentWidget()->setContentsMargins(0, cards.isEmpty() ? 0 : 24, 0, 0);
    for (QWidget *card : cards)
        m_cards->addWidget(card);
    m_cards->parentWidget()->setVisible(!cards.isEmpty());
}

QWidget *ConvertablePage::_buildConvertCard()
{
    const QString target = m_config.targetLabel.text();
    auto *card = new CrmHistoryCard(kConvertedCard, kCrmGreen, QStringLiteral("check_circle"),
                                    QStringLiteral("Converted to ") + target,
                                    QStringLiteral("This record has been converted and is now read-only."),
                                    m_cards->parentWidget());
    if (m_state._convertedId) {
        const QString route = m_config.targetRoute + QLatin1Char('/') + encodePathSegment(*m_state._convertedId);
        card->addButton(crmConvView(target), true,
                        [route] { crmGo(route); });
    }
    return card;
}

QWidget *ConvertablePage::_buildPreviousConversionCard()
{
    const QString target = m_config.targetLabel.text();
    const QString date = formatDate(m_state._lastConvertedAt);
    const QString second = date.isEmpty()
                               ? QStringLiteral("This record stayed active after a previous conversion.")
                               : QStringLiteral("Last conversion on ") + date + QStringLiteral(". This record stayed active after conversion.");
    auto *card = new CrmHistoryCard(kPreviousCard, kCrmBlue, QStringLiteral("history"),
                                    QStringLiteral("Previously converted to ") + target,
                                    second, m_cards->parentWidget());
    const QString route = m_config.targetRoute + QLatin1Char('/') + encodePathSegment(m_state._lastConvertedId.value_or(QString()));
    card->addButton(crmConvView(target), true,
                    [route] { crmGo(route); });
    return card;
}

QWidget *ConvertablePage::_buildOriginCard()
{
    const std::optional<QString> origin = crmConvSet(*m_state._record, m_config.originIdKey.value_or(QString()));
    if (!origin)
        return nullptr;
    const QString label = m_config.originLabel.value_or(Tr3{}).text();
    auto *card = new CrmHistoryCard(kOriginCard, kCrmBlue, QStringLiteral("link"),
                                    QStringLiteral("Converted from ") + label, QString(),
                                    m_cards->parentWidget());
    const QString route = m_config.originRoute.value_or(QString()) + QLatin1Char('/') + encodePathSegment(*origin);
    card->addButton(crmConvView(label), false,
                    [route] { crmGo(route); });
    return card;
}

void ConvertablePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards hold their texts: built again on the next turn, never inside the change itself.
    if (event->type() == QEvent::LanguageChange && !m_renderQueued) {
        m_renderQueued = true;
        QPointer<ConvertablePage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->renderCards();
        });
    }
}

} // namespace vando::crm
