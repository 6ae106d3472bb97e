#include "vando_business/features/erp_crm/crm_ai_actions.h"

#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/features/erp_crm/crm_requests.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::crm {

namespace {

const QColor kCrmAiIndigo(0x5F, 0x63, 0xF2);
const QColor kCrmAiRed(0xFF, 0x4D, 0x4F);

QString crmAiText(const Json &result, std::string_view key)
{
    return json::text(result, key);
}

QLabel *crmAiIcon(const QString &name, const QColor &tone, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    VandoTheme::follow(icon, [icon, name, tone] { icon->setPixmap(VandoIcons::pixmap(name, 20, erptone::on(tone))); });
    return icon;
}

} // namespace

Json crmAnswerPayload(const ApiResponse &answer)
{
    const Json &body = answer.body();
    if (body.is_object()) {
        const auto inner = body.find("data");
        if (inner != body.end() && !inner->is_null())
            return *inner;
    }
    return body;
}

QString crmAiPath(const QString &action, const QString &entityType, const QString &id)
{
    const QString kind = action == QLatin1String("summarize") ? QStringLiteral("summarize") : QStringLiteral("draft-followup");
    return QStringLiteral("/crm/ai/") + kind + QLatin1Char('/') + encodePathSegment(entityType) + QLatin1Char('/') + encodePathSegment(id);
}

QString crmAiSummaryCopyText(const Json &result)
{
    return crmAiText(result, "summary") + QStringLiteral("\n\n")
           + tr3(QStringLiteral("Next: "), QStringLiteral("Étape suivante : "), QStringLiteral("Hatua inayofuata: "))
           + crmAiText(result, "next_action");
}

QString crmAiDraftCopyText(const Json &result)
{
    return tr3(QStringLiteral("Subject: "), QStringLiteral("Objet : "), QStringLiteral("Mada: ")) + crmAiText(result, "subject")
           + QStringLiteral("\n\n") + crmAiText(result, "body");
}

CrmAiResultSheet::CrmAiResultSheet(QString entityType, QString id, QString action, QWidget *parent)
    : VandoBottomDialog(parent), m_entityType(std::move(entityType)), m_id(std::move(id)), m_action(std::move(action))
{
    setObjectName(QStringLiteral("crmAiSheet"));
    setMaxWidth(900);
    setDraggableHeight(0.95, 0.95, 0.95);
    contentLayout()->setContentsMargins(16, 4, 16, 16);
    m_frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout()->addWidget(m_frame, 1);
    render();
    load(QPointer<CrmAiResultSheet>(this), crmAiPath(m_action, m_entityType, m_id));
}

QCoro::Task<> CrmAiResultSheet::load(QPointer<CrmAiResultSheet> self, QString path)
{
    CrmFetched fetched = co_await crmFetch(path, {}, CrmPayload::AggregatedData);
    if (self)
        self->finish(std::move(fetched.payload), std::move(fetched.failure));
}

void CrmAiResultSheet::finish(std::optional<Json> payload, std::optional<QString> failure)
{
    m_loading = false;
    if (failure)
        m_error = *failure;
    else if (payload && payload->is_object())
        m_result = std::move(*payload);
    else
        m_error = tr3(QStringLiteral("Unexpected AI response shape"), QStringLiteral("Format de réponse de l'IA inattendu"),
                      QStringLiteral("Muundo usiotarajiwa wa jibu la AI"));
    render();
    Q_EMIT loadFinished();
}

void CrmAiResultSheet::changeEvent(QEvent *event)
{
    VandoBottomDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { render(); });
}

void CrmAiResultSheet::render()
{
    auto *layout = static_cast<QVBoxLayout *>(m_frame->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto *header = new QWidget(m_frame);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(crmAiIcon(QStringLiteral("auto_awesome"), kCrmAiIndigo, header));
    const QString title = isSummary() ? tr3(QStringLiteral("AI Summary"), QStringLiteral("Résumé IA"), QStringLiteral("Muhtasari wa AI"))
                                      : tr3(QStringLiteral("Suggested Follow-up Email"), QStringLiteral("E-mail de relance suggéré"),
                                            QStringLiteral("Barua Pepe ya Ufuatiliaji Iliyopendekezwa"));
    auto *titleLabel = new ElidedLabel(title, 2, header);
    titleLabel->setObjectName(QStringLiteral("crmAiTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    headerRow->addWidget(titleLabel, 1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("crmAiClose"));
    close->setAutoRaise(true);
    close->setToolTip(tr3(QStringLiteral("Close"), QStringLiteral("Fermer"), QStringLiteral("Funga")));
    VandoTheme::follow(close, [close] { close->setIcon(VandoIcons::icon(QStringLiteral("close"), erptone::hint(), 20)); });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);
    auto *divider = new QFrame(m_frame);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    if (m_loading) {
        layout->addStretch(1);
        layout->addWidget(new VandoSpinner(28, 3, m_frame), 0, Qt::AlignHCenter);
        layout->addStretch(1);
        return;
    }
    if (m_error) {
        QLabel *error = crmPlainLabel(tr3(QStringLiteral("Failed: "), QStringLiteral("Échec : "), QStringLiteral("Imeshindwa: ")) + *m_error, m_frame);
        error->setObjectName(QStringLiteral("crmAiError"));
        error->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(error, [error] { error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(kCrmAiRed)))); });
        layout->addStretch(1);
        layout->addWidget(error);
        layout->addStretch(1);
        return;
    }
    auto *scroll = new QScrollArea(m_frame);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(isSummary() ? buildSummary(scroll) : buildEmail(scroll));
    layout->addWidget(scroll, 1);
}

QWidget *CrmAiResultSheet::buildSummary(QWidget *parent)
{
    const Json &result = *m_result;
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(10);
    QLabel *summary = crmPlainLabel(crmAiText(result, "summary"), view, true);
    summary->setObjectName(QStringLiteral("crmAiSummary"));
    layout->addWidget(summary);
    const Json &highlights = json::list(result, "highlights");
    if (!highlights.empty()) {
        QLabel *heading = crmPlainLabel(tr3(QStringLiteral("Highlights"), QStringLiteral("Points forts"), QStringLiteral("Mambo Muhimu")), view);
        QFont bold = heading->font();
        bold.setWeight(QFont::DemiBold);
        heading->setFont(bold);
        layout->addWidget(heading);
        for (const Json &item : highlights) {
            QLabel *bullet = crmPlainLabel(QStringLiteral("• ") + json::textForm(item).value_or(QString()), view);
            bullet->setObjectName(QStringLiteral("crmAiHighlight"));
            layout->addWidget(bullet);
        }
    }
    const QString next = crmAiText(result, "next_action");
    if (!next.isEmpty()) {
        auto *box = new QFrame(view);
        box->setObjectName(QStringLiteral("crmAiNextAction"));
        VandoTheme::follow(box, [box] {
            box->setStyleSheet(QStringLiteral("QFrame#crmAiNextAction { background: %1; border-radius: 8px; }")
                                   .arg(erptone::css(erptone::tintOnCard(kCrmAiIndigo, 0x1A))));
        });
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(crmAiIcon(QStringLiteral("lightbulb"), kCrmAiIndigo, box), 0, Qt::AlignTop);
        row->addWidget(crmPlainLabel(next, box, true), 1);
        layout->addWidget(box);
    }
    layout->addWidget(buildFooter(view));
    layout->addStretch(1);
    return view;
}

QWidget *CrmAiResultSheet::buildEmail(QWidget *parent)
{
    const Json &result = *m_result;
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(crmPlainLabel(tr3(QStringLiteral("Subject"), QStringLiteral("Matière"), QStringLiteral("Somo")), view));
    auto *subject = new QLineEdit(crmAiText(result, "subject"), view);
    subject->setObjectName(QStringLiteral("crmAiSubject"));
    subject->setReadOnly(true);
    layout->addWidget(subject);
    layout->addWidget(crmPlainLabel(tr3(QStringLiteral("Body"), QStringLiteral("Corps"), QStringLiteral("Mwili")), view));
    auto *body = new QPlainTextEdit(view);
    body->setObjectName(QStringLiteral("crmAiBody"));
    body->setPlainText(crmAiText(result, "body"));
    body->setReadOnly(true);
    body->setMinimumHeight(body->fontMetrics().lineSpacing() * 10 + 16);
    layout->addWidget(body);
    layout->addWidget(buildFooter(view));
    layout->addStretch(1);
    return view;
}

QWidget *CrmAiResultSheet::buildFooter(QWidget *parent)
{
    auto *footer = new QWidget(parent);
    auto *flow = new FlowLayout(footer, 12, 6);
    const QString engine = crmAiText(*m_result, "engine");
    if (!engine.isEmpty()) {
        QLabel *line = crmPlainLabel(tr3(QStringLiteral("engine: "), QStringLiteral("moteur : "), QStringLiteral("injini: ")) + engine, footer);
        line->setObjectName(QStringLiteral("crmAiEngine"));
        line->setWordWrap(false);
        VandoTheme::setTextRole(line, VandoTextRole::bodySmall);
        VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
        flow->addWidget(line);
    }
    auto *copy = new QPushButton(tr3(QStringLiteral("Copy"), QStringLiteral("Copier"), QStringLiteral("Nakili")), footer);
    copy->setObjectName(QStringLiteral("crmAiCopy"));
    VandoTheme::setStyleProperty(copy, "vandoVariant", QStringLiteral("text"));
    VandoTheme::follow(copy, [copy] { copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), VandoTheme::current().palette.primaryText, 18)); });
    connect(copy, &QPushButton::clicked, this, &CrmAiResultSheet::copyResult);
    flow->addWidget(copy);
    return footer;
}

void CrmAiResultSheet::copyResult()
{
    if (!m_result)
        return;
    const QString text = isSummary() ? crmAiSummaryCopyText(*m_result) : crmAiDraftCopyText(*m_result);
    QGuiApplication::clipboard()->setText(text);
    VandoSnack::success(this, tr3(QStringLiteral("Copied to clipboard"), QStringLiteral("Copié dans le presse-papiers"),
                                  QStringLiteral("Imenakiliwa kwenye ubao wa nakili")));
}

CrmAiResultSheet *showCrmAi(QWidget *context, const QString &entityType, const QString &id, const QString &action)
{
    auto *sheet = new CrmAiResultSheet(entityType, id, action, context ? context->window() : nullptr);
    // Nothing waits for the sheet: it goes when it closes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

CrmAiButtons::CrmAiButtons(QString entityType, QString id, QWidget *parent)
    : QWidget(parent), m_entityType(std::move(entityType)), m_id(std::move(id))
{
    setObjectName(QStringLiteral("crmAiButtons"));
    auto *flow = new FlowLayout(this, 8, 8);
    m_summarize = new QPushButton(this);
    m_summarize->setObjectName(QStringLiteral("crmAiSummarize"));
    m_draft = new QPushButton(this);
    m_draft->setObjectName(QStringLiteral("crmAiDraftFollowup"));
    for (QPushButton *button : {m_summarize, m_draft}) {
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
        flow->addWidget(button);
    }
    VandoTheme::follow(this, [this] {
        const QColor tone = VandoTheme::current().palette.primaryText;
        m_summarize->setIcon(VandoIcons::icon(QStringLiteral("auto_awesome"), tone, 18));
        m_draft->setIcon(VandoIcons::icon(QStringLiteral("mark_email_unread"), tone, 18));
    });
    connect(m_summarize, &QPushButton::clicked, this,
            [this] { Q_EMIT sheetOpened(showCrmAi(this, m_entityType, m_id, QStringLiteral("summarize"))); });
    connect(m_draft, &QPushButton::clicked, this,
            [this] { Q_EMIT sheetOpened(showCrmAi(this, m_entityType, m_id, QStringLiteral("draft-followup"))); });
    retranslate();
}

void CrmAiButtons::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CrmAiButtons::retranslate()
{
    m_summarize->setText(tr3(QStringLiteral("Summarize"), QStringLiteral("Résumer"), QStringLiteral("Fanya Muhtasari")));
    m_draft->setText(tr3(QStringLiteral("Draft Follow-up"), QStringLiteral("Rédiger un suivi"), QStringLiteral("Rasimu ya Ufuatiliaji")));
}

} // namespace vando::crm
