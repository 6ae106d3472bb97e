#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/email_templates_page.h"

#include "vando_business/features/notifications/email_template_preview.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/log/log_categories.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace vando::notifications {

namespace {

Q_LOGGING_CATEGORY(lcEmailTemplates, "vando.notifications.templates")

const Tr3 kTplTitle{"Email Templates", "E-mail Modèles", "Barua pepe Vielelezo"};
const Tr3 kTplCopy{"Copy", "Copier", "Nakili"};
const Tr3 kTplSave{"Save", "Enregistrer", "Hifadhi"};
const Tr3 kTplPreview{"Preview", "Aperçu", "Hakiki"};
const Tr3 kTplRestore{"Restore", "Restaurer", "Rejesha"};
const Tr3 kTplConfirm{"Confirm", "Confirmer", "Thibitisha"};
const Tr3 kTplCancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 kTplRetry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 kTplSearch{"Search", "Rechercher", "Tafuta"};
const Tr3 kTplNoResults{"No results", "Aucun résultat", "Hakuna matokeo"};
const Tr3 kTplActive{"Active", "Actif", "Hai"};
const Tr3 kTplDraft{"Draft", "Brouillon", "Rasimu"};
const Tr3 kTplDefault{"Default", "Par défaut", "Chaguo-msingi"};
const Tr3 kTplEnabled{"Enabled", "Activé", "Imewezeshwa"};
const Tr3 kTplDisabled{"Disabled", "Désactivé", "Imezimwa"};
const Tr3 kTplDiscard{"Discard unsaved template changes?", "Abandonner les modifications non enregistrées du modèle ?",
                      "Tupa mabadiliko ya kielelezo ambayo hayajahifadhiwa?"};
const Tr3 kTplRestoreQ{"Remove this tenant copy and restore the system content and default sending policy?",
                       "Supprimer cette copie et restaurer le contenu système et la politique d'envoi par défaut ?",
                       "Ondoa nakala hii na urejeshe maudhui ya mfumo na sera ya kawaida ya kutuma?"};
const Tr3 kTplIntro{"System templates are available to every tenant. Copy a default before editing. Save to apply the "
                    "sending policy and, when activated, your customized content.",
                    "Les modèles système sont disponibles pour chaque locataire. Copiez un modèle par défaut avant de le "
                    "modifier. Enregistrez pour appliquer la politique d'envoi et, une fois activé, votre contenu.",
                    "Vielelezo vya mfumo vinapatikana kwa kila mpangaji. Nakili kielelezo cha msingi kabla ya kuhariri. "
                    "Hifadhi ili kutumia sera ya kutuma na, kikiwashwa, maudhui yako."};
const Tr3 kTplSubject{"Subject", "Objet", "Kichwa"};
const Tr3 kTplBody{"Body (HTML / Text)", "Corps (HTML / Texte)", "Maudhui (HTML / Maandishi)"};
const Tr3 kTplKeep{"Keep the message and required action link placeholders. action_block and logo_block are generated "
                   "safely by the server.",
                   "Conservez le message et les espaces réservés du lien d'action requis. action_block et logo_block "
                   "sont générés en toute sécurité par le serveur.",
                   "Hifadhi ujumbe na vishika-nafasi vya kiungo cha kitendo. action_block na logo_block hutengenezwa "
                   "kwa usalama na seva."};
const Tr3 kTplActivate{"Activate", "Activer", "Washa"};
const Tr3 kTplEnabledNote{"Allow emails for this event, independently of whether customized content is active. Internal "
                          "reminders are opt-in.",
                          "Autoriser les e-mails pour cet événement, que le contenu personnalisé soit actif ou non. Les "
                          "rappels internes sont facultatifs.",
                          "Ruhusu barua pepe kwa tukio hili, bila kujali kama maudhui maalum yamewashwa. Vikumbusho vya "
                          "ndani ni vya hiari."};
const Tr3 kTplNote{"Preview uses sample values. Remote images are replaced with placeholders and links cannot be opened.",
                   "L'aperçu utilise des exemples. Les images distantes sont remplacées et les liens ne peuvent pas être ouverts.",
                   "Onyesho linatumia mifano. Picha za mbali zinabadilishwa na viungo haviwezi kufunguliwa."};
const Tr3 kTplClose{"Close", "Fermer", "Funga"};

constexpr int kSubjectMax = 998;
constexpr int kBodyMax = 131072;

// The shape every entry must have before the page uses it.
Json templateView(const Json &value)
{
    const auto isText = [&value](const char *k) {
        const Json *v = json::find(value, k);
        return v && v->is_string();
    };
    const auto isBool = [&value](const char *k) {
        const Json *v = json::find(value, k);
        return v && v->is_boolean();
    };
    if (!value.is_object() || !isText("key") || !isText("subject") || !isText("body") || !isBool("has_override")
        || !isBool("active") || !isBool("enabled"))
        throw std::runtime_error("Invalid email template response");
    return value;
}

Json templatePayload(const ApiResponse &res)
{
    if (!res.isSuccess())
        throw std::runtime_error(res.message().toStdString());
    return res.body();
}

bool templateFlag(const Json &entry, const char *key)
{
    const Json *v = json::find(entry, key);
    return v && v->is_boolean() && v->get<bool>();
}

QString templateName(const Json &entry)
{
    const QString name = json::text(entry, "name");
    return name.isEmpty() ? json::text(entry, "key") : name;
}

// The page's question: only the text, with "Cancel" and "Confirm".
QCoro::Task<bool> templateConfirm(QWidget *parent, const Tr3 &question)
{
    return askConfirmation(parent, QString(), question.text(), kTplCancel.text(), kTplConfirm.text(), false);
}

void logTemplateFailure(const QString &text)
{
    qCWarning(lcEmailTemplates).noquote() << "Email template operation failed:" << text;
}

// A catalogue card; a tap chooses the template.
class TemplateCard : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            QTimer::singleShot(0, this, onTap);
        QFrame::mouseReleaseEvent(event);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Page

EmailTemplatesPage::EmailTemplatesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emailTemplatesPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(12);
    m_header = new VandoPageHeader({.title = kTplTitle.text()}, this);
    col->addWidget(m_header);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("templatesProgress"));
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(4);
    m_progress->setTextVisible(false);
    col->addWidget(m_progress);

    m_errorCard = new QFrame(this);
    m_errorCard->setObjectName(QStringLiteral("templatesErrorCard"));
    notifStyle(m_errorCard, [](const VandoPalette &) -> QString { return QStringLiteral("QFrame#templatesErrorCard { %1 }").arg(notifBoxCss(kNotifRed)); });
    auto *ev = new QVBoxLayout(m_errorCard);
    m_errorText = new QLabel(m_errorCard);
    m_errorText->setObjectName(QStringLiteral("templatesErrorText"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notifStyle(m_errorText, [](const VandoPalette &) -> QString { return QStringLiteral("color: %1;").arg(notifCss(VandoTheme::chipColors(kNotifRed).text)); });
    m_retry = new QPushButton(m_errorCard);
    m_retry->setObjectName(QStringLiteral("templatesRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    ev->addWidget(m_errorText);
    ev->addWidget(m_retry, 0, Qt::AlignLeft);
    col->addWidget(m_errorCard);

    m_split = new QBoxLayout(QBoxLayout::LeftToRight);
    m_split->setSpacing(16);
    m_catalogue = new QWidget(this);
    m_catalogue->setObjectName(QStringLiteral("templatesCatalogue"));
    auto *cv = new QVBoxLayout(m_catalogue);
    cv->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_catalogue);
    m_search->setObjectName(QStringLiteral("templatesSearch"));
    connect(m_search, &QLineEdit::textChanged, this, [this] { renderCatalogue(); });
    m_noResults = new QLabel(m_catalogue);
    m_noResults->setObjectName(QStringLiteral("templatesNoResults"));
    auto *scroll = new QScrollArea(m_catalogue);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(400);
    m_cardsHost = new QWidget(scroll);
    m_cards = new QVBoxLayout(m_cardsHost);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(6);
    scroll->setWidget(m_cardsHost);
    cv->addWidget(m_search);
    cv->addWidget(m_noResults);
    cv->addWidget(scroll);
    cv->addStretch(1);
    m_split->addWidget(m_catalogue);

    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("templatesEditor"));
    auto *edv = new QVBoxLayout(m_editor);
    edv->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(m_editor);
    m_name->setObjectName(QStringLiteral("templateName"));
    QFont heading = m_name->font();
    heading.setBold(true);
    m_name->setFont(notifLarger(heading, 2));
    m_description = new QLabel(m_editor);
    m_description->setWordWrap(true);
    m_help = new QLabel(m_editor);
    m_help->setWordWrap(true);
    notifHint(m_help);
    m_subjectLabel = new QLabel(m_editor);
    m_subject = new QLineEdit(m_editor);
    m_subject->setObjectName(QStringLiteral("templateSubject"));
    m_subject->setMaxLength(kSubjectMax);
    m_subjectCount = new QLabel(m_editor);
    m_subjectCount->setAlignment(Qt::AlignRight);
    m_bodyLabel = new QLabel(m_editor);
    m_body = new QPlainTextEdit(m_editor);
    m_body->setObjectName(QStringLiteral("templateBody"));
    const int line = m_body->fontMetrics().lineSpacing();
    m_body->setMinimumHeight(line * 10 + 12);
    m_body->setMaximumHeight(line * 20 + 12);
    m_bodyCount = new QLabel(m_editor);
    m_bodyCount->setAlignment(Qt::AlignRight);
    m_variables = new QLabel(m_editor);
    m_variables->setObjectName(QStringLiteral("templateVariables"));
    m_variables->setTextFormat(Qt::PlainText);
    m_variables->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_variables->setWordWrap(true);
    m_keepNote = new QLabel(m_editor);
    m_keepNote->setWordWrap(true);
    notifHint(m_keepNote);
    m_activeSwitch = new QCheckBox(m_editor);
    m_activeSwitch->setObjectName(QStringLiteral("templateActive"));
    m_enabledSwitch = new QCheckBox(m_editor);
    m_enabledSwitch->setObjectName(QStringLiteral("templateEnabled"));
    m_enabledNote = new QLabel(m_editor);
    m_enabledNote->setWordWrap(true);
    notifHint(m_enabledNote);
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_description),
                       static_cast<QWidget *>(m_help), static_cast<QWidget *>(m_subjectLabel),
                       static_cast<QWidget *>(m_subject), static_cast<QWidget *>(m_subjectCount),
                       static_cast<QWidget *>(m_bodyLabel), static_cast<QWidget *>(m_body),
                       static_cast<QWidget *>(m_bodyCount), static_cast<QWidget *>(m_variables),
                       static_cast<QWidget *>(m_keepNote), static_cast<QWidget *>(m_activeSwitch),
                       static_cast<QWidget *>(m_enabledSwitch), static_cast<QWidget *>(m_enabledNote)})
        edv->addWidget(w);
    auto *buttons = new QHBoxLayout;
    m_copy = new QPushButton(m_editor);
    m_copy->setObjectName(QStringLiteral("templateCopy"));
    m_save = new QPushButton(m_editor);
    m_save->setObjectName(QStringLiteral("templateSave"));
    m_preview = new QPushButton(m_editor);
    m_preview->setObjectName(QStringLiteral("templatePreview"));
    m_restore = new QPushButton(m_editor);
    m_restore->setObjectName(QStringLiteral("templateRestore"));
    for (QPushButton *b : {m_copy, m_save, m_preview, m_restore})
        buttons->addWidget(b);
    buttons->addStretch(1);
    edv->addLayout(buttons);
    edv->addStretch(1);
    m_split->addWidget(m_editor, 1);
    col->addLayout(m_split, 1);

    connect(m_subject, &QLineEdit::textEdited, this, [this] { render(); });
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_rendering)
            render();
    });
    connect(m_activeSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_rendering)
            return;
        m_active = on;
        render();
    });
    connect(m_enabledSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_rendering)
            return;
        m_enabled = on;
        render();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] { copy(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { restore(); });

    render();
    VandoTheme::onChange(this, [this] { renderCatalogue(); });
    load();
}

std::optional<QString> EmailTemplatesPage::selectedKey() const
{
    if (!m_selected)
        return std::nullopt;
    return json::text(*m_selected, "key");
}

bool EmailTemplatesPage::hasCopy() const
{
    return m_selected && templateFlag(*m_selected, "has_override");
}

bool EmailTemplatesPage::isDirty() const
{
    if (!m_selected)
        return false;
    return m_subject->text() != json::text(*m_selected, "subject")
        || m_body->toPlainText() != json::text(*m_selected, "body") || m_active != templateFlag(*m_selected, "active")
        || m_enabled != templateFlag(*m_selected, "enabled");
}

QString EmailTemplatesPage::path() const
{
    const QString key = m_selected ? json::text(*m_selected, "key") : QString();
    return notifPath(QStringLiteral("/notifications/email-templates"), key);
}

void EmailTemplatesPage::select(const Json &entry)
{
    m_selected = entry;
    m_rendering = true;
    m_subject->setText(json::text(entry, "subject"));
    m_body->setPlainText(json::text(entry, "body"));
    m_rendering = false;
    m_active = templateFlag(entry, "active");
    m_enabled = templateFlag(entry, "enabled");
}

QCoro::Task<> EmailTemplatesPage::run(Op op)
{
    QPointer<EmailTemplatesPage> self(this);
    m_busy = true;
    m_error.reset();
    render();
    std::optional<QString> failure;
    const QString noSuffix;
    const QString copySuffix = QStringLiteral("/copy");
    try {
        switch (op) {
        case Op::Load:
            co_await loadOperation();
            break;
        case Op::Copy:
            co_await replaceOperation("POST", copySuffix);
            break;
        case Op::Save:
            co_await replaceOperation("PUT", noSuffix);
            break;
        case Op::Restore:
            co_await replaceOperation("DELETE", noSuffix);
            break;
        case Op::Preview:
            co_await previewOperation();
            break;
        }
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (failure)
        logTemplateFailure(*failure);
    if (!self)
        co_return;
    if (failure)
        m_error = failure;
    m_busy = false;
    render();
    Q_EMIT operationFinished();
}

QCoro::Task<> EmailTemplatesPage::load()
{
    co_await run(Op::Load);
}

QCoro::Task<> EmailTemplatesPage::loadOperation()
{
    QPointer<EmailTemplatesPage> self(this);
    const QString catalogue = QStringLiteral("/notifications/email-templates");
    const ApiResponse res = co_await ApiClient::instance().get(catalogue);
    const Json payload = templatePayload(res);
    if (!payload.is_array())
        throw std::runtime_error("Invalid email template catalog");
    QList<Json> entries;
    for (const Json &e : payload)
        entries.append(templateView(e));
    if (!self)
        co_return;
    m_templates = entries;
    if (!m_templates.isEmpty())
        select(m_templates.first());
}

QCoro::Task<> EmailTemplatesPage::choose(Json entry)
{
    if (m_busy)
        co_return;
    QPointer<EmailTemplatesPage> self(this);
    if (isDirty()) {
        const bool yes = co_await templateConfirm(this, kTplDiscard);
        if (!yes)
            co_return;
    }
    if (!self)
        co_return;
    m_error.reset();
    select(entry);
    render();
}

QCoro::Task<> EmailTemplatesPage::replaceOperation(QByteArray method, QString suffix)
{
    QPointer<EmailTemplatesPage> self(this);
    const QString target = path() + suffix;
    std::optional<ApiResponse> res;
    if (method == "POST") {
        const Json empty = Json::object();
        res = co_await ApiClient::instance().post(target, empty);
    } else if (method == "PUT") {
        Json body{{"subject", m_subject->text()},
                  {"body", m_body->toPlainText()},
                  {"active", m_active},
                  {"enabled", m_enabled}};
        res = co_await ApiClient::instance().put(target, std::move(body));
    } else {
        res = co_await ApiClient::instance().del(target);
    }
    const Json entry = templateView(templatePayload(*res));
    if (!self)
        co_return;
    const QString key = json::text(entry, "key");
    for (Json &t : m_templates)
        if (json::text(t, "key") == key)
            t = entry;
    select(entry);
}

QCoro::Task<> EmailTemplatesPage::copy()
{
    if (m_busy || !m_selected)
        co_return;
    co_await run(Op::Copy);
}

QCoro::Task<> EmailTemplatesPage::save()
{
    if (m_busy || !m_selected)
        co_return;
    co_await run(Op::Save);
}

QCoro::Task<> EmailTemplatesPage::restore()
{
    if (m_busy || !m_selected)
        co_return;
    QPointer<EmailTemplatesPage> self(this);
    const bool yes = co_await templateConfirm(this, kTplRestoreQ);
    if (!yes || !self)
        co_return;
    co_await self->run(Op::Restore);
}

QCoro::Task<> EmailTemplatesPage::preview()
{
    if (m_busy || !m_selected)
        co_return;
    co_await run(Op::Preview);
}

QCoro::Task<> EmailTemplatesPage::previewOperation()
{
    QPointer<EmailTemplatesPage> self(this);
    const QString target = path() + QStringLiteral("/preview");
    const Json *sample = json::find(*m_selected, "sample_data");
    Json body{{"subject", m_subject->text()}, {"body", m_body->toPlainText()}, {"data", sample ? *sample : Json()}};
    const ApiResponse res = co_await ApiClient::instance().post(target, std::move(body));
    const Json payload = templatePayload(res);
    const Json *html = json::find(payload, "html");
    const Json *subject = json::find(payload, "subject");
    if (!payload.is_object() || !html || !html->is_string() || !subject || !subject->is_string())
        throw std::runtime_error("Invalid email template preview");
    if (!self)
        co_return;
    // The page is not busy while the dialog is open.
    m_busy = false;
    render();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("templatePreviewDialog"));
    dialog->setWindowTitle(json::text(payload, "subject"));
    dialog->setMaximumSize(760, 800);
    // Within the window, so that its heading is never pushed off a short one.
    dialog->resize(760, qBound(320, window()->height() - 48, 720));
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(json::text(payload, "subject"), dialog);
    title->setObjectName(QStringLiteral("previewSubject"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(notifLarger(f, 2));
    auto *note = new QLabel(kTplNote.text(), dialog);
    note->setWordWrap(true);
    notifHint(note);
    auto *view = new EmailTemplatePreview(json::text(payload, "html"), dialog);
    auto *close = new QPushButton(kTplClose.text(), dialog);
    close->setObjectName(QStringLiteral("previewClose"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(title);
    v->addWidget(note);
    v->addWidget(view, 1);
    v->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
}

QCoro::Task<bool> EmailTemplatesPage::confirmLeave()
{
    if (!isDirty())
        co_return true;
    QPointer<EmailTemplatesPage> self(this);
    const bool yes =
        co_await templateConfirm(this, kTplDiscard);
    if (!yes || !self)
        co_return false;
    select(*m_selected);
    render();
    co_return true;
}

void EmailTemplatesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_split->setDirection(width() >= 900 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (width() >= 900)
        m_catalogue->setFixedWidth(300);
    else
        m_catalogue->setMaximumWidth(QWIDGETSIZE_MAX), m_catalogue->setMinimumWidth(0);
}

void EmailTemplatesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void EmailTemplatesPage::render()
{
    m_header->setTitle(kTplTitle.text());
    m_progress->setVisible(m_busy);
    m_errorCard->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    m_retry->setText(kTplRetry.text());
    m_retry->setVisible(m_templates.isEmpty());
    m_retry->setEnabled(!m_busy);
    m_search->setPlaceholderText(kTplSearch.text());
    renderCatalogue();
    renderEditor();
}

void EmailTemplatesPage::renderCatalogue()
{
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QString needle = m_search->text().toLower();
    const QString selected = selectedKey().value_or(QString());
    int shown = 0;
    for (const Json &entry : std::as_const(m_templates)) {
        const QString hay =
            (json::text(entry, "name") + QLatin1Char(' ') + json::text(entry, "category") + QLatin1Char(' ') + json::text(entry, "key"))
                .toLower();
        if (!needle.isEmpty() && !hay.contains(needle))
            continue;
        ++shown;
        const QString key = json::text(entry, "key");
        auto *card = new TemplateCard(m_cardsHost);
        card->setObjectName(QStringLiteral("templateCard_") + key);
        card->setAttribute(Qt::WA_StyledBackground, true);
        card->setCursor(Qt::PointingHandCursor);
        // The chosen template stands out in the primary colour; the others are plain cards.
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; background: %3; }")
                                .arg(card->objectName(), notifCss(key == selected ? palette.primary : palette.border),
                                     notifCss(key == selected ? palette.chipBackground : palette.card)));
        auto *h = new QHBoxLayout(card);
        auto *v = new QVBoxLayout;
        auto *name = new QLabel(templateName(entry), card);
        name->setTextFormat(Qt::PlainText);
        QFont f = name->font();
        f.setWeight(QFont::DemiBold);
        name->setFont(f);
        const bool copy = templateFlag(entry, "has_override");
        const QString state = copy ? (templateFlag(entry, "active") ? kTplActive.text() : kTplDraft.text()) : kTplDefault.text();
        auto *sub = new QLabel(json::text(entry, "category") + QStringLiteral(" · ") + state, card);
        sub->setObjectName(QStringLiteral("templateCardState"));
        sub->setTextFormat(Qt::PlainText);
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(notifCss(palette.textSecondary)));
        v->addWidget(name);
        v->addWidget(sub);
        h->addLayout(v, 1);
        const bool enabled = templateFlag(entry, "enabled");
        auto *bell = new QLabel(card);
        bell->setPixmap(VandoIcons::pixmap(enabled ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"), 18,
                                           palette.textSecondary));
        bell->setAccessibleName(enabled ? kTplEnabled.text() : kTplDisabled.text());
        bell->setToolTip(bell->accessibleName());
        h->addWidget(bell);
        card->onTap = [this, entry] {
            if (!m_busy)
                choose(entry);
        };
        m_cards->addWidget(card);
    }
    m_cards->addStretch(1);
    m_noResults->setText(kTplNoResults.text());
    m_noResults->setVisible(shown == 0 && !m_templates.isEmpty());
}

void EmailTemplatesPage::renderEditor()
{
    m_editor->setVisible(m_selected.has_value());
    if (!m_selected)
        return;
    m_rendering = true;
    const Json &t = *m_selected;
    const bool copy = hasCopy();
    const bool editable = copy && !m_busy;
    m_name->setText(templateName(t));
    m_description->setText(json::text(t, "description"));
    m_help->setText(kTplIntro.text());
    m_subjectLabel->setText(kTplSubject.text());
    m_subject->setReadOnly(!editable);
    m_subjectCount->setText(QStringLiteral("%1/%2").arg(m_subject->text().size()).arg(kSubjectMax));
    m_bodyLabel->setText(kTplBody.text());
    m_body->setReadOnly(!editable);
    if (m_body->toPlainText().size() > kBodyMax)
        m_body->setPlainText(m_body->toPlainText().left(kBodyMax));
    m_bodyCount->setText(QStringLiteral("%1/%2").arg(m_body->toPlainText().size()).arg(kBodyMax));
    QStringList vars;
    for (const QString &name : json::textList(json::list(t, "variables"), true))
        vars.append(QStringLiteral("{{") + name + QStringLiteral("}}"));
    m_variables->setText(vars.join(QStringLiteral("  ")));
    m_variables->setVisible(!vars.isEmpty());
    m_keepNote->setText(kTplKeep.text());
    m_activeSwitch->setText(kTplActivate.text());
    m_activeSwitch->setChecked(m_active);
    m_activeSwitch->setEnabled(editable);
    m_enabledSwitch->setText(kTplEnabled.text());
    m_enabledSwitch->setChecked(m_enabled);
    m_enabledSwitch->setEnabled(editable);
    m_enabledNote->setText(kTplEnabledNote.text());
    m_copy->setText(kTplCopy.text());
    m_save->setText(kTplSave.text());
    m_preview->setText(kTplPreview.text());
    m_restore->setText(kTplRestore.text());
    m_copy->setVisible(!copy);
    m_save->setVisible(copy);
    m_restore->setVisible(copy);
    for (QPushButton *b : {m_copy, m_save, m_preview, m_restore})
        b->setEnabled(!m_busy);
    m_rendering = false;
}

} // namespace vando::notifications
