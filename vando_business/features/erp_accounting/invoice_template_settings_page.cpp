#include "vando_business/features/erp_accounting/invoice_template_settings_page.h"

#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::accounting {

namespace invoice_template_text {
const Tr3 title{"Invoice Template", "Modèle de facture", "Kiolezo cha ankara"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 setup{"Setup", "Configuration", "Mpangilio"};
const Tr3 defaultLayout{"Default layout", "Mise en page par défaut", "Mpangilio chaguo-msingi"};
const Tr3 classic{"Classic", "Classique", "Wa kawaida"};
const Tr3 compact{"Compact", "Compact", "Fupi"};
const Tr3 services{"Services", "Services", "Huduma"};
const Tr3 uploadLogo{"Upload logo", "Importer le logo", "Pakia nembo"};
const Tr3 replaceLogo{"Replace logo", "Remplacer le logo", "Badilisha nembo"};
const Tr3 logoAttached{"Logo attached to this template.", "Logo joint à ce modèle.", "Nembo imeambatishwa kwenye kiolezo hiki."};
const Tr3 companyName{"Company name", "Nom de l'entreprise", "Jina la kampuni"};
const Tr3 companyAddress{"Company address", "Adresse de l'entreprise", "Anwani ya kampuni"};
const Tr3 taxId{"Tax ID / PIN", "N° fiscal / PIN", "Nambari ya Kodi / PIN"};
const Tr3 showCompanyAddress{"Show company address", "Afficher l'adresse de l'entreprise", "Onyesha anwani ya kampuni"};
const Tr3 showTaxId{"Show tax ID / PIN", "Afficher l'identifiant fiscal / PIN", "Onyesha kitambulisho cha kodi / PIN"};
const Tr3 paymentInstructions{"Payment instructions", "Instructions de paiement", "Maelekezo ya malipo"};
const Tr3 showPaymentInstructions{"Show payment instructions", "Afficher les instructions de paiement", "Onyesha maelekezo ya malipo"};
const Tr3 footerText{"Footer text", "Texte de pied de page", "Maandishi ya chini"};
const Tr3 saveTemplate{"Save template", "Enregistrer le modèle", "Hifadhi kiolezo"};
const Tr3 saving{"Saving...", "Enregistrement...", "Inahifadhi..."};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 saved{"Invoice template saved", "Modèle de facture enregistré", "Kiolezo cha ankara kimehifadhiwa"};
const Tr3 chooseImage{"Choose a PNG or JPEG logo.", "Choisissez un logo PNG ou JPEG.", "Chagua nembo ya PNG au JPEG."};
const Tr3 uploadFailed{"Logo upload failed", "Échec du téléversement du logo", "Imeshindwa kupakia nembo"};
const Tr3 loadFailed{"The invoice template could not be loaded, so saving is off to keep the stored template safe.",
                     "Le modèle de facture n'a pas pu être chargé : l'enregistrement est désactivé pour protéger le modèle enregistré.",
                     "Kiolezo cha ankara hakikuweza kupakiwa, kwa hivyo kuhifadhi kumezimwa ili kulinda kiolezo kilichohifadhiwa."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const QString defaultFooter = QStringLiteral("Thank you for your business.");
} // namespace invoice_template_text

namespace {

namespace itt = invoice_template_text;

const QString kTemplatePath = QStringLiteral("/accounting/invoice-templates/");

// The template's value, else the profile's, else nothing; each trimmed.
QString templateProfileFallback(const QString &value, const QString &fallback)
{
    if (const QString v = value.trimmed(); !v.isEmpty())
        return v;
    return fallback.trimmed();
}

void templateSnack(QWidget *view, const QString &message, SnackTone tone)
{
    VandoSnack::show(view, tone, message);
}

} // namespace

QString InvoiceTemplateSettingsPage::profileAddress(const Json &profile)
{
    QStringList parts;
    for (const char *key : {"address", "city", "country"})
        if (const QString part = json::text(profile, key).trimmed(); !part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

InvoiceTemplateSettingsPage::InvoiceTemplateSettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceTemplateSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_loadingView = new QWidget(this);
    auto *lv = new QVBoxLayout(m_loadingView);
    lv->addStretch(1);
    lv->addWidget(new VandoSpinner(36, 4, m_loadingView), 0, Qt::AlignCenter);
    lv->addStretch(1);
    outer->addWidget(m_loadingView);
    m_errorView = new QWidget(this);
    m_errorView->setObjectName(QStringLiteral("templateLoadFailed"));
    auto *ev = new QVBoxLayout(m_errorView);
    ev->setContentsMargins(24, 24, 24, 24);
    m_errorText = new QLabel(m_errorView);
    m_errorText->setObjectName(QStringLiteral("templateLoadError"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(m_errorText, [label = m_errorText] {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.error.name()));
    });
    m_retryButton = new QPushButton(m_errorView);
    m_retryButton->setObjectName(QStringLiteral("templateRetry"));
    connect(m_retryButton, &QPushButton::clicked, this, [this] { _load(); });
    ev->addStretch(1);
    ev->addWidget(m_errorText);
    ev->addWidget(m_retryButton, 0, Qt::AlignCenter);
    ev->addStretch(1);
    m_errorView->setVisible(false);
    outer->addWidget(m_errorView);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVisible(false);
    outer->addWidget(m_scroll);
    build();
    _load();
}

void InvoiceTemplateSettingsPage::build()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    auto *form = new QWidget;
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(10);
    const auto tr = [this](std::function<void()> apply) {
        apply();
        m_texts.append(std::move(apply));
    };
    auto *header = buildPageHeader(itt::title.text(), {.breadcrumbs = QStringList{itt::accounting.text(), itt::setup.text(), itt::title.text()}}, form);
    tr([header] {
        header->setTitle(itt::title.text());
        header->setBreadcrumbs(QStringList{itt::accounting.text(), itt::setup.text(), itt::title.text()});
    });
    v->addWidget(header);

    const auto caption = [&](const Tr3 &text) {
        auto *label = new QLabel(form);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        tr([label, text] { label->setText(text.text()); });
        v->addWidget(label);
    };
    caption(itt::defaultLayout);
    m_layoutBox = new QComboBox(form);
    m_layoutBox->setObjectName(QStringLiteral("templateLayout"));
    tr([this] {
        m_layoutBox->clear();
        m_layoutBox->addItem(itt::classic.text(), QStringLiteral("classic"));
        m_layoutBox->addItem(itt::compact.text(), QStringLiteral("compact"));
        m_layoutBox->addItem(itt::services.text(), QStringLiteral("services"));
        m_layoutBox->setCurrentIndex(std::max(0, m_layoutBox->findData(m_layout)));
    });
    connect(m_layoutBox, &QComboBox::activated, this, [this](int index) { m_layout = m_layoutBox->itemData(index).toString(); });
    v->addWidget(m_layoutBox, 0, Qt::AlignLeft);

    m_uploadButton = accountingButton(QString(), palette.primary, false, form, QStringLiteral("upload"));
    m_uploadButton->setObjectName(QStringLiteral("templateUploadLogo"));
    connect(m_uploadButton, &QPushButton::clicked, this, [this] { _uploadLogo(); });
    v->addWidget(m_uploadButton, 0, Qt::AlignLeft);
    m_logoLine = new QLabel(form);
    m_logoLine->setObjectName(QStringLiteral("templateLogoAttached"));
    m_logoLine->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
    v->addWidget(m_logoLine);
    tr([this] { refreshLogo(); });

    caption(itt::companyName);
    m_companyName = new QLineEdit(form);
    m_companyName->setObjectName(QStringLiteral("templateCompanyName"));
    v->addWidget(m_companyName);
    m_companyNameError = new QLabel(form);
    m_companyNameError->setObjectName(QStringLiteral("templateCompanyNameError"));
    m_companyNameError->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(palette.error.name()));
    m_companyNameError->setVisible(false);
    tr([this] { m_companyNameError->setText(itt::required.text()); });
    v->addWidget(m_companyNameError);
    const auto area = [&](const QString &name, int lines) {
        auto *edit = new QPlainTextEdit(form);
        edit->setObjectName(name);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 18);
        v->addWidget(edit);
        return edit;
    };
    const auto toggle = [&](const QString &name, const Tr3 &text, bool *flag) {
        auto *box = new QCheckBox(form);
        box->setObjectName(name);
        tr([box, text] { box->setText(text.text()); });
        connect(box, &QCheckBox::toggled, this, [flag](bool on) { *flag = on; });
        v->addWidget(box);
        return box;
    };
    caption(itt::companyAddress);
    m_companyAddress = area(QStringLiteral("templateCompanyAddress"), 2);
    caption(itt::taxId);
    m_taxId = new QLineEdit(form);
    m_taxId->setObjectName(QStringLiteral("templateTaxId"));
    v->addWidget(m_taxId);
    m_showAddressSwitch = toggle(QStringLiteral("templateShowCompanyAddress"), itt::showCompanyAddress, &m_showCompanyAddress);
    m_showTaxSwitch = toggle(QStringLiteral("templateShowTaxId"), itt::showTaxId, &m_showTaxId);
    caption(itt::paymentInstructions);
    m_paymentInstructions = area(QStringLiteral("templatePaymentInstructions"), 3);
    m_showPaymentSwitch = toggle(QStringLiteral("templateShowPaymentInstructions"), itt::showPaymentInstructions, &m_showPaymentInstructions);
    caption(itt::footerText);
    m_footer = area(QStringLiteral("templateFooter"), 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_saveButton = accountingButton(QString(), palette.primary, true, form, QStringLiteral("save"));
    m_saveButton->setObjectName(QStringLiteral("templateSave"));
    tr([this] { m_saveButton->setText((m_saving ? itt::saving : itt::saveTemplate).text()); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    buttons->addWidget(m_saveButton);
    v->addLayout(buttons);
    v->addStretch(1);
    m_scroll->setWidget(form);
    tr([this] {
        m_retryButton->setText(itt::retry.text());
        showLoadFailure();
    });
}

void InvoiceTemplateSettingsPage::refreshLogo()
{
    m_uploadButton->setText((m_logoDocumentId.isEmpty() ? itt::uploadLogo : itt::replaceLogo).text());
    m_logoLine->setText(itt::logoAttached.text());
    m_logoLine->setVisible(!m_logoDocumentId.isEmpty());
}

void InvoiceTemplateSettingsPage::showLoadFailure()
{
    m_errorText->setText(itt::loadFailed.text() + (m_loadError.isEmpty() ? QString() : QStringLiteral("\n") + m_loadError));
    m_errorView->setVisible(!m_loading && m_loadFailed);
    m_scroll->setVisible(!m_loading && !m_loadFailed);
    m_loadingView->setVisible(m_loading);
    m_saveButton->setEnabled(!m_saving && !m_loadFailed);
}

void InvoiceTemplateSettingsPage::setSaving(bool saving)
{
    m_saving = saving;
    m_saveButton->setEnabled(!saving && !m_loadFailed);
    m_uploadButton->setEnabled(!saving);
    m_saveButton->setText((saving ? itt::saving : itt::saveTemplate).text());
}

void InvoiceTemplateSettingsPage::retranslate()
{
    for (const auto &apply : m_texts)
        apply();
}

void InvoiceTemplateSettingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_saveButton)
        retranslate();
}

QCoro::Task<> InvoiceTemplateSettingsPage::_load()
{
    if (m_loading && m_loadStarted)
        co_return;
    m_loadStarted = true;
    QPointer<InvoiceTemplateSettingsPage> self(this);
    m_loading = true;
    showLoadFailure();
    Json templ = Json::object();
    Json profile = Json::object();
    std::optional<QString> failure;
    try {
        ApiClient &api = ApiClient::instance();
        QCoro::Task<ApiResponse> templateTask = api.get(kTemplatePath);
        QCoro::Task<ApiResponse> profileTask = api.get(QStringLiteral("/auth/tenant-profile"));
        const ApiResponse templateAnswer = co_await std::move(templateTask);
        const ApiResponse profileAnswer = co_await std::move(profileTask);
        // A refused read says nothing about the stored template: opening on the defaults would
        // let them be saved over it. Only "none stored yet" (404) opens on the defaults.
        if (!templateAnswer.isSuccess() && templateAnswer.statusCode() != 404)
            failure = templateAnswer.message();
        else if (templateAnswer.body().is_object())
            templ = templateAnswer.body();
        if (profileAnswer.body().is_object())
            profile = profileAnswer.body();
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    m_loading = false;
    m_loadFailed = failure.has_value();
    m_loadError = failure.value_or(QString());
    if (m_loadFailed) {
        showLoadFailure();
        Q_EMIT loadFinished();
        co_return;
    }
    m_companyName->setText(templateProfileFallback(json::text(templ, "company_name"), json::text(profile, "name")));
    m_companyAddress->setPlainText(templateProfileFallback(json::text(templ, "company_address"), profileAddress(profile)));
    m_taxId->setText(json::text(templ, "tax_id"));
    m_paymentInstructions->setPlainText(json::text(templ, "payment_instructions"));
    m_logoDocumentId = json::text(templ, "logo_document_id");
    m_footer->setPlainText(json::has(templ, "footer_text") ? json::text(templ, "footer_text") : itt::defaultFooter);
    m_layout = json::has(templ, "layout") ? json::text(templ, "layout") : QStringLiteral("classic");
    m_accentColor = json::has(templ, "accent_color") ? json::text(templ, "accent_color") : QStringLiteral("#1F5E9D");
    // Only a stored false turns a part off; anything else leaves it shown.
    const auto shown = [&](const char *key) {
        const Json *value = json::find(templ, key);
        return !(value && value->is_boolean() && !value->get<bool>());
    };
    m_showCompanyAddress = shown("show_company_address");
    m_showTaxId = shown("show_tax_id");
    m_showPaymentInstructions = shown("show_payment_instructions");
    m_showAddressSwitch->setChecked(m_showCompanyAddress);
    m_showTaxSwitch->setChecked(m_showTaxId);
    m_showPaymentSwitch->setChecked(m_showPaymentInstructions);
    const int index = m_layoutBox->findData(m_layout);
    if (index < 0) {
        // A layout this page does not know stays as stored until another is chosen.
        m_layoutBox->addItem(m_layout, m_layout);
        m_layoutBox->setCurrentIndex(m_layoutBox->count() - 1);
    } else {
        m_layoutBox->setCurrentIndex(index);
    }
    refreshLogo();
    showLoadFailure();
    Q_EMIT loadFinished();
}

Json InvoiceTemplateSettingsPage::saveBody() const
{
    Json body = Json::object();
    body["layout"] = m_layout;
    body["accent_color"] = m_accentColor;
    body["logo_document_id"] = m_logoDocumentId;
    body["company_name"] = m_companyName->text().trimmed();
    body["company_address"] = m_companyAddress->toPlainText().trimmed();
    body["tax_id"] = m_taxId->text().trimmed();
    body["payment_instructions"] = m_paymentInstructions->toPlainText().trimmed();
    body["footer_text"] = m_footer->toPlainText().trimmed();
    body["show_company_address"] = m_showCompanyAddress;
    body["show_tax_id"] = m_showTaxId;
    body["show_payment_instructions"] = m_showPaymentInstructions;
    return body;
}

bool InvoiceTemplateSettingsPage::validate()
{
    const bool ok = !m_companyName->text().trimmed().isEmpty();
    m_companyNameError->setVisible(!ok);
    return ok;
}

QCoro::Task<> InvoiceTemplateSettingsPage::_save()
{
    if (m_saving || m_loading || m_loadFailed)
        co_return;
    if (!validate())
        co_return;
    QPointer<InvoiceTemplateSettingsPage> self(this);
    setSaving(true);
    Json body = saveBody();
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        answer = co_await ApiClient::instance().put(kTemplatePath, std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    setSaving(false);
    if (failure)
        templateSnack(this, *failure, SnackTone::error);
    else if (answer->isSuccess())
        templateSnack(this, itt::saved.text(), SnackTone::success);
    else
        templateSnack(this, answer->message(), SnackTone::error);
    Q_EMIT saveFinished();
}

QCoro::Task<> InvoiceTemplateSettingsPage::_uploadLogo()
{
    if (m_saving)
        co_return;
    QPointer<InvoiceTemplateSettingsPage> self(this);
    FilePickRequest request{.multiple = false, .imagesOnly = true, .extensions = {}};
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(this, request);
    if (!self || !picked || picked->isEmpty())
        co_return;
    const PickedFile file = picked->first();
    const QString mime = DocumentsApi::mimeTypeFor(file.name, QString());
    const std::optional<QByteArray> bytes = file.content();
    if (!bytes || (mime != QLatin1String("image/png") && mime != QLatin1String("image/jpeg"))) {
        templateSnack(this, itt::chooseImage.text(), SnackTone::error);
        co_return;
    }
    setSaving(true);
    DocumentsApi::Upload upload{.fileName = file.name, .content = *bytes, .title = QStringLiteral("Invoice logo"),
                                .description = QStringLiteral("Tenant invoice template logo")};
    Json body = DocumentsApi::uploadBody(upload, DocumentsApi::currentUsername());
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        answer = co_await DocumentsApi::upload(std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    setSaving(false);
    if (failure) {
        templateSnack(this, *failure, SnackTone::error);
    } else if (const QString id = DocumentsApi::newDocumentId(*answer); id.isEmpty()) {
        const QString message = answer->message();
        templateSnack(this, QStringLiteral("Exception: ") + (message.isEmpty() ? itt::uploadFailed.text() : message), SnackTone::error);
    } else {
        m_logoDocumentId = id;
        refreshLogo();
    }
    Q_EMIT uploadFinished();
}

} // namespace vando::accounting
