#include "vando_business/features/erp_party/party_dialogs.h"

#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::party {

namespace dialog_text {
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 update{"Update", "Mettre à jour", "Sasisha"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 saveChanges{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 failedToSave{"Failed to save", "Échec de sauvegarde", "Imeshindwa kuhifadhi"};
const Tr3 valueRequired{"Value is required", "La valeur est requise", "Thamani inahitajika"};
const Tr3 kind{"Kind", "Type", "Aina"};
const Tr3 usage{"Usage", "Usage", "Matumizi"};
const Tr3 primary{"Primary", "Principal", "Msingi"};
const Tr3 setAsPrimary{"Set as primary", "Définir comme principal", "Weka kama Msingi"};
const Tr3 expiryDate{"Expiry Date (YYYY-MM-DD)", "Date d'expiration (AAAA-MM-JJ)", "Tarehe ya kuisha (YYYY-MM-DD)"};
} // namespace dialog_text

namespace {

using Field = SubRecordField;
using Kind = SubRecordField::Kind;

bool dialogOk(int status)
{
    return status >= 200 && status <= 299;
}

// A stored value that is not one of the list's values falls back to the default.
QString dialogOneOf(const QString &value, const QStringList &choices, const QString &fallback)
{
    return choices.contains(value) ? value : fallback;
}

QString dialogExisting(const std::optional<Json> &existing, std::string_view key)
{
    return existing ? partyapi::textOf(*existing, key) : QString();
}

QString dialogOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

Json dialogNullable(const QString &text)
{
    return text.isEmpty() ? Json(nullptr) : Json(text);
}

const QStringList kContactKinds{"email", "phone_mobile", "phone_landline", "url", "fax"};
const QStringList kContactUsages{"work", "personal", "home", "other"};
const QStringList kAddressUsages{"home", "work", "postal", "billing", "shipping", "other"};
const QStringList kIdKinds{"national_id", "passport", "driving_license", "tax_pin", "company_reg", "other"};
const QStringList kAccountTypes{"current", "savings", "mobile_money", "fixed_deposit", "other"};
const QStringList kTaxTypes{"vat", "income_tax", "withholding", "customs", "other"};
const QStringList kVatStatuses{"", "registered", "exempt", "not_applicable"};
const QStringList kKycLevels{"basic", "standard", "enhanced"};
const QStringList kKycStatuses{"pending", "passed", "failed", "expired"};
const QStringList kConsentTypes{"marketing", "transactional", "analytics", "profiling", "third_party"};
const QStringList kChannels{"email", "sms", "push", "whatsapp", "phone", "post", "all"};
const QStringList kClassKinds{"industry", "segment", "category", "tier", "other"};

} // namespace

SubRecordDialog::SubRecordDialog(SubRecordSpec spec, ApiClient *api, QWidget *parent)
    : QDialog(parent), m_spec(std::move(spec)), m_api(api), m_values(m_spec.start)
{
    setObjectName(m_spec.name + QStringLiteral("Dialog"));
    setWindowTitle(m_spec.title.text());
    setModal(true);
    setMinimumWidth(420);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(m_spec.title.text(), this);
    title->setObjectName(m_spec.name + QStringLiteral("Title"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    outer->addWidget(title);

    auto *controls = new QWidget(this);
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    m_errorLabel = new QLabel(controls);
    m_errorLabel->setObjectName(m_spec.name + QStringLiteral("Error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13pt;").arg(erptone::error().name()));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    QWidget *focus = nullptr;
    for (const Field &field : m_spec.fields) {
        const QString objectName = m_spec.name + QLatin1Char('_') + field.key;
        switch (field.kind) {
        case Kind::Text:
        case Kind::Notes: {
            column->addWidget(new QLabel(field.label.text(), controls));
            if (field.kind == Kind::Notes) {
                auto *edit = new QPlainTextEdit(m_values.raw(field.key), controls);
                edit->setObjectName(objectName);
                edit->setMaximumHeight(64);
                connect(edit, &QPlainTextEdit::textChanged, this,
                        [this, edit, key = field.key] { m_values.texts[key] = edit->toPlainText(); });
                column->addWidget(edit);
            } else {
                auto *edit = new QLineEdit(m_values.raw(field.key), controls);
                edit->setObjectName(objectName);
                connect(edit, &QLineEdit::textChanged, this, [this, key = field.key](const QString &text) { m_values.texts[key] = text; });
                column->addWidget(edit);
                if (!focus)
                    focus = edit;
            }
            break;
        }
        case Kind::Choice: {
            column->addWidget(new QLabel(field.label.text(), controls));
            auto *box = new QComboBox(controls);
            box->setObjectName(objectName);
            for (const QString &choice : field.choices)
                box->addItem(choice.isEmpty() && field.noneLabel ? field.noneLabel->text() : choice, choice);
            // A stored value outside the list stays the working value and the list shows no choice.
            box->setCurrentIndex(box->findData(m_values.raw(field.key)));
            connect(box, &QComboBox::activated, this, [this, box, key = field.key](int index) {
                if (index >= 0)
                    m_values.texts[key] = box->itemData(index).toString();
            });
            column->addWidget(box);
            break;
        }
        case Kind::Check:
        case Kind::Switch: {
            auto *check = new QCheckBox(field.label.text(), controls);
            check->setObjectName(objectName);
            check->setChecked(m_values.flag(field.key));
            connect(check, &QCheckBox::toggled, this, [this, key = field.key](bool on) { m_values.flags[key] = on; });
            column->addWidget(check);
            break;
        }
        case Kind::Country: {
            CountryPickerConfig config;
            config.value = m_values.raw(field.key).isEmpty() ? std::nullopt : std::optional<QString>(m_values.raw(field.key));
            config.label = field.label.text();
            config.required = field.required;
            config.defaultToTenantCountry = field.countryDefaultsToTenant;
            config.api = m_api;
            config.onChanged = [this, key = field.key](std::optional<QString> code) { m_values.texts[key] = code.value_or(QString()); };
            auto *picker = new CountryPickerField(config, controls);
            picker->setObjectName(objectName);
            column->addWidget(picker);
            break;
        }
        case Kind::Currency: {
            CurrencyPickerConfig config;
            config.currency = m_values.raw(field.key);
            config.label = field.label.text();
            config.onChanged = [this, key = field.key](QString code) { m_values.texts[key] = code; };
            auto *picker = new CurrencyPickerField(config, controls);
            picker->setObjectName(objectName);
            column->addWidget(picker);
            break;
        }
        }
    }
    column->addStretch(1);
    if (m_spec.scrolls) {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(controls);
        outer->addWidget(scroll, 1);
    } else {
        outer->addWidget(controls, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(dialog_text::cancel.text(), this);
    cancel->setObjectName(m_spec.name + QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_saveButton = new QPushButton(m_spec.saveLabel.text(), this);
    m_saveButton->setObjectName(m_spec.name + QStringLiteral("Save"));
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);
    if (focus)
        focus->setFocus();
}

void SubRecordDialog::done(int result)
{
    m_closed = true;
    QDialog::done(result);
}

void SubRecordDialog::showError()
{
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<> SubRecordDialog::save()
{
    // A second press while the save runs would post the record twice.
    if (m_saving || m_closed)
        co_return;
    for (const QString &key : m_spec.required) {
        if (m_values.trimmed(key).isEmpty()) {
            m_error = m_spec.requiredMessage.text();
            showError();
            co_return;
        }
    }
    if (!m_spec.path) {
        m_error = dialog_text::failedToSave.text();
        showError();
        co_return;
    }
    const Json body = m_spec.body(m_values);
    const QString path = *m_spec.path;
    const QByteArray method = m_spec.method;
    QPointer<SubRecordDialog> self(this);
    m_saving = true;
    m_saveButton->setEnabled(false);
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    try {
        if (method == "PUT")
            response = co_await m_api->put(path, body);
        else if (method == "PATCH")
            response = co_await m_api->patch(path, body);
        else
            response = co_await m_api->post(path, body);
    } catch (const ConnectionFailure &error) {
        failure = error.message();
    }
    if (!self || self->m_closed)
        co_return;
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (response && dialogOk(response->statusCode())) {
        accept();
        co_return;
    }
    if (failure) {
        m_error = *failure;
    } else {
        const QString message = response->message();
        m_error = m_spec.showsServerMessage && !message.isEmpty() ? message : dialog_text::failedToSave.text();
    }
    showError();
}

QCoro::Task<> runSubRecordDialog(QWidget *parent, SubRecordSpec spec, ApiClient *api, std::function<void()> onSaved)
{
    auto *dialog = new SubRecordDialog(std::move(spec), api, parent);
    QPointer<SubRecordDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    if (result == QDialog::Accepted && onSaved)
        onSaved();
}

namespace dialogs {

SubRecordSpec contactPoint(const QString &partyId, const std::optional<Json> &existing)
{
    const bool editing = existing.has_value();
    SubRecordSpec spec;
    spec.name = QStringLiteral("contactPoint");
    spec.title = editing ? Tr3{"Edit Contact Point", "Modifier le point de contact", "Hariri sehemu ya mawasiliano"}
                         : Tr3{"Add Contact Point", "Ajouter un point de contact", "Ongeza Hatua ya Mawasiliano"};
    spec.saveLabel = editing ? dialog_text::update : dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "kind", .label = dialog_text::kind, .choices = kContactKinds},
        {.kind = Kind::Choice, .key = "usage", .label = dialog_text::usage, .choices = kContactUsages},
        {.kind = Kind::Text, .key = "value", .label = {"Value", "Valeur", "Thamani"}},
        {.kind = Kind::Check, .key = "is_primary", .label = dialog_text::primary},
    };
    spec.start.texts = {{"kind", dialogOneOf(dialogExisting(existing, "kind"), kContactKinds, "email")},
                        {"usage", dialogOneOf(dialogExisting(existing, "usage"), kContactUsages, "work")},
                        {"value", dialogExisting(existing, "value")}};
    spec.start.flags = {{"is_primary", existing && partyapi::isTrue(*existing, "is_primary")}};
    spec.required = {"value"};
    spec.requiredMessage = dialog_text::valueRequired;
    spec.body = [](const SubRecordValues &v) {
        return Json{{"kind", v.raw("kind")}, {"value", v.trimmed("value")}, {"usage", v.raw("usage")}, {"is_primary", v.flag("is_primary")}};
    };
    spec.method = editing ? "PATCH" : "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("contact-points"),
                                        editing ? std::optional<QString>(dialogExisting(existing, "id")) : std::nullopt);
    spec.showsServerMessage = true;
    return spec;
}

SubRecordSpec address(const QString &partyId)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("address");
    spec.title = {"Add Address", "Ajouter une adresse", "Ongeza Anwani"};
    spec.saveLabel = dialog_text::add;
    spec.fields = {
        {.kind = Kind::Choice, .key = "usage", .label = dialog_text::usage, .choices = kAddressUsages},
        {.kind = Kind::Text, .key = "line1", .label = {"Line 1 *", "Ligne 1 *", "Mstari wa 1 *"}},
        {.kind = Kind::Text, .key = "line2", .label = {"Line 2", "Ligne 2", "Mstari 2"}},
        {.kind = Kind::Text, .key = "city", .label = {"City", "Ville", "Jiji"}},
        {.kind = Kind::Text, .key = "state_region", .label = {"State / Region", "État / Région", "Jimbo / Mkoa"}},
        {.kind = Kind::Text, .key = "postal_code", .label = {"Postal Code", "Code postal", "Nambari ya Posta"}},
        {.kind = Kind::Country, .key = "country_code", .label = {"Country Code (ISO) *", "Code pays (ISO) *", "Msimbo wa nchi (ISO) *"},
         .countryDefaultsToTenant = true, .required = true},
        {.kind = Kind::Check, .key = "is_primary", .label = dialog_text::setAsPrimary},
    };
    spec.start.texts = {{"usage", "home"}};
    spec.start.flags = {{"is_primary", false}};
    spec.required = {"line1", "country_code"};
    spec.requiredMessage = {"Line 1 and country code are required", "La ligne 1 et le code pays sont requis",
                            "Mstari wa 1 na msimbo wa nchi vinahitajika"};
    spec.body = [](const SubRecordValues &v) {
        Json body{{"usage", v.raw("usage")}, {"line1", v.trimmed("line1")}, {"country_code", v.raw("country_code")},
                  {"is_primary", v.flag("is_primary")}};
        for (const char *key : {"line2", "city", "state_region", "postal_code"})
            if (const QString text = v.trimmed(QString::fromLatin1(key)); !text.isEmpty())
                body[key] = text;
        return body;
    };
    spec.method = "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("addresses"));
    return spec;
}

SubRecordSpec identification(const QString &partyId, const std::optional<Json> &existing)
{
    const bool editing = existing.has_value();
    SubRecordSpec spec;
    spec.name = QStringLiteral("identification");
    spec.title = editing ? Tr3{"Edit Identification", "Modifier l'identification", "Hariri kitambulisho"}
                         : Tr3{"Add Identification", "Ajouter une identification", "Ongeza kitambulisho"};
    spec.saveLabel = editing ? dialog_text::update : dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "kind", .label = dialog_text::kind, .choices = kIdKinds},
        {.kind = Kind::Text, .key = "value", .label = {"ID Number / Value", "Numéro d'identité / valeur", "Nambari ya kitambulisho / thamani"}},
        {.kind = Kind::Country, .key = "issuing_country", .label = {"Issuing Country (e.g. KE)", "Pays émetteur (ex. KE)", "Nchi iliyotoa (mf. KE)"},
         .countryDefaultsToTenant = !editing},
        {.kind = Kind::Text, .key = "issue_date", .label = {"Issue Date (YYYY-MM-DD)", "Date d'émission (AAAA-MM-JJ)", "Tarehe ya kutolewa (YYYY-MM-DD)"}},
        {.kind = Kind::Text, .key = "expiry_date", .label = dialog_text::expiryDate},
        {.kind = Kind::Check, .key = "is_primary", .label = dialog_text::primary},
    };
    spec.start.texts = {{"kind", dialogOr(dialogExisting(existing, "kind"), "national_id")},
                        {"value", dialogExisting(existing, "value")},
                        {"issuing_country", dialogExisting(existing, "issuing_country")},
                        {"issue_date", dialogExisting(existing, "issue_date").left(10)},
                        {"expiry_date", dialogExisting(existing, "expiry_date").left(10)}};
    spec.start.flags = {{"is_primary", existing && partyapi::isTrue(*existing, "is_primary")}};
    spec.required = {"value"};
    spec.requiredMessage = dialog_text::valueRequired;
    spec.body = [](const SubRecordValues &v) {
        Json body{{"kind", v.raw("kind")}, {"value", v.trimmed("value")}, {"is_primary", v.flag("is_primary")}};
        if (const QString country = v.trimmed("issuing_country").toUpper(); !country.isEmpty())
            body["issuing_country"] = country;
        for (const char *key : {"issue_date", "expiry_date"})
            if (const QString text = v.trimmed(QString::fromLatin1(key)); !text.isEmpty())
                body[key] = text;
        return body;
    };
    spec.method = editing ? "PATCH" : "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("identifications"),
                                        editing ? std::optional<QString>(dialogExisting(existing, "id")) : std::nullopt);
    spec.showsServerMessage = true;
    return spec;
}

SubRecordSpec bankAccount(const QString &partyId, const std::optional<Json> &existing, const QString &tenantCurrency)
{
    const bool editing = existing.has_value();
    SubRecordSpec spec;
    spec.name = QStringLiteral("bankAccount");
    spec.title = editing ? Tr3{"Edit Bank Account", "Modifier le compte bancaire", "Hariri akaunti ya benki"}
                         : Tr3{"Add Bank Account", "Ajouter un compte bancaire", "Ongeza akaunti ya benki"};
    spec.saveLabel = editing ? dialog_text::saveChanges : dialog_text::add;
    spec.fields = {
        {.kind = Kind::Text, .key = "bank_name", .label = {"Bank Name *", "Nom de la banque *", "Jina la benki *"}},
        {.kind = Kind::Text, .key = "account_name", .label = {"Account Name", "Nom du compte", "Jina la Akaunti"}},
        {.kind = Kind::Text, .key = "account_number", .label = {"Account Number *", "Numéro de compte *", "Nambari ya akaunti *"}},
        {.kind = Kind::Text, .key = "branch_name", .label = {"Branch Name", "Nom de l'agence", "Jina la Tawi"}},
        {.kind = Kind::Choice, .key = "account_type", .label = {"Account Type", "Type de Compte", "Aina ya Akaunti"}, .choices = kAccountTypes},
        {.kind = Kind::Currency, .key = "currency", .label = {"Currency", "Devise", "Sarafu"}},
        {.kind = Kind::Text, .key = "iban", .label = {"IBAN", "IBAN", "IBAN"}},
        {.kind = Kind::Text, .key = "swift_bic", .label = {"SWIFT / BIC", "SWIFT / BIC", "SWIFT / BIC"}},
        {.kind = Kind::Check, .key = "is_primary", .label = dialog_text::setAsPrimary},
    };
    for (const char *key : {"bank_name", "account_name", "account_number", "branch_name", "iban", "swift_bic"})
        spec.start.texts[QString::fromLatin1(key)] = dialogExisting(existing, key);
    spec.start.texts["account_type"] = dialogOr(dialogExisting(existing, "account_type"), "current");
    spec.start.texts["currency"] = dialogOr(dialogExisting(existing, "currency"), tenantCurrency);
    spec.start.flags = {{"is_primary", existing && partyapi::isTrue(*existing, "is_primary")}};
    spec.required = {"bank_name", "account_number"};
    spec.requiredMessage = {"Bank name and account number are required", "Le nom de la banque et le numéro de compte sont requis",
                            "Jina la benki na nambari ya akaunti zinahitajika"};
    spec.body = [](const SubRecordValues &v) {
        return Json{{"bank_name", v.trimmed("bank_name")},
                    {"account_name", v.trimmed("account_name")},
                    {"account_number", v.trimmed("account_number")},
                    {"branch_name", dialogNullable(v.trimmed("branch_name"))},
                    {"currency", v.raw("currency")},
                    {"account_type", v.raw("account_type")},
                    {"iban", dialogNullable(v.trimmed("iban"))},
                    {"swift_bic", dialogNullable(v.trimmed("swift_bic"))},
                    {"is_primary", v.flag("is_primary")}};
    };
    spec.method = editing ? "PUT" : "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("bank-accounts"),
                                        editing ? std::optional<QString>(dialogExisting(existing, "id")) : std::nullopt);
    return spec;
}

SubRecordSpec taxProfile(const QString &partyId)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("taxProfile");
    spec.title = {"Add Tax Profile", "Ajouter un profil fiscal", "Ongeza Wasifu wa Kodi"};
    spec.saveLabel = dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "tax_type", .label = {"Tax Type", "Type de Taxe", "Aina ya Kodi"}, .choices = kTaxTypes},
        {.kind = Kind::Text, .key = "registration_no", .label = {"Registration No", "N° d'enregistrement", "Nambari ya usajili"}},
        {.kind = Kind::Text, .key = "jurisdiction", .label = {"Jurisdiction (e.g. KE)", "Juridiction (ex. KE)", "Mamlaka (mf. KE)"}},
        {.kind = Kind::Choice, .key = "vat_status", .label = {"VAT Status (optional)", "Statut TVA (optionnel)", "Hali ya VAT (hiari)"},
         .choices = kVatStatuses, .noneLabel = Tr3{"- None -", "- Aucun -", "- Hakuna -"}},
        {.kind = Kind::Check, .key = "is_primary", .label = dialog_text::primary},
    };
    spec.start.texts = {{"tax_type", "vat"}, {"vat_status", ""}};
    spec.start.flags = {{"is_primary", false}};
    spec.required = {"registration_no"};
    spec.requiredMessage = {"Registration number is required", "Le numéro d'enregistrement est requis", "Nambari ya usajili inahitajika"};
    spec.body = [](const SubRecordValues &v) {
        Json body{{"tax_type", v.raw("tax_type")}, {"registration_no", v.trimmed("registration_no")},
                  {"jurisdiction", v.trimmed("jurisdiction")}, {"is_primary", v.flag("is_primary")}};
        if (!v.raw("vat_status").isEmpty())
            body["vat_status"] = v.raw("vat_status");
        return body;
    };
    spec.method = "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("tax-profiles"));
    return spec;
}

SubRecordSpec kyc(const QString &partyId, const std::optional<Json> &current)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("kyc");
    spec.title = current ? Tr3{"Edit KYC Record", "Modifier le dossier KYC", "Hariri rekodi ya KYC"}
                         : Tr3{"Add KYC Record", "Ajouter un dossier KYC", "Ongeza Rekodi ya KYC"};
    spec.saveLabel = dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "level", .label = {"Level", "Niveau", "Kiwango"}, .choices = kKycLevels},
        {.kind = Kind::Choice, .key = "status", .label = {"Status", "Statut", "Hali"}, .choices = kKycStatuses},
        {.kind = Kind::Text, .key = "score", .label = {"Score (0-100)", "Score (0-100)", "Alama (0-100)"}},
        {.kind = Kind::Text, .key = "expiry_date", .label = dialog_text::expiryDate},
        {.kind = Kind::Notes, .key = "notes", .label = {"Notes", "Notes", "Maelezo"}},
    };
    spec.start.texts = {{"level", dialogOr(dialogExisting(current, "level"), "basic")},
                        {"status", dialogOr(dialogExisting(current, "status"), "pending")},
                        {"score", dialogExisting(current, "score")},
                        {"expiry_date", dialogExisting(current, "expiry_date")},
                        {"notes", dialogExisting(current, "notes")}};
    spec.body = [](const SubRecordValues &v) {
        Json body{{"level", v.raw("level")}, {"status", v.raw("status")}};
        if (const QString score = v.trimmed("score"); !score.isEmpty()) {
            bool ok = false;
            const double number = score.toDouble(&ok);
            body["score"] = ok ? Json(number) : Json(nullptr);
        }
        for (const char *key : {"expiry_date", "notes"})
            if (const QString text = v.trimmed(QString::fromLatin1(key)); !text.isEmpty())
                body[key] = text;
        return body;
    };
    spec.method = "PUT";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("kyc"));
    return spec;
}

QString consentStamp(const QDateTime &now)
{
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

SubRecordSpec consent(const QString &partyId)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("consent");
    spec.title = {"Add / Update Consent", "Ajouter / Mettre à jour le consentement", "Ongeza / Sasisha Idhini"};
    spec.saveLabel = dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "consent_type", .label = {"Consent Type", "Type de consentement", "Aina ya idhini"}, .choices = kConsentTypes},
        {.kind = Kind::Choice, .key = "channel", .label = {"Channel", "Canal", "Njia"}, .choices = kChannels},
        {.kind = Kind::Switch, .key = "granted", .label = {"Consent Given", "Consentement donné", "Idhini Imetolewa"}},
    };
    spec.start.texts = {{"consent_type", "marketing"}, {"channel", "email"}};
    spec.start.flags = {{"granted", true}};
    spec.body = [](const SubRecordValues &v) {
        Json body{{"consent_type", v.raw("consent_type")}, {"channel", v.raw("channel")}};
        body[v.flag("granted") ? "granted_at" : "revoked_at"] = consentStamp(QDateTime::currentDateTime());
        return body;
    };
    spec.method = "PUT";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("consents"));
    spec.scrolls = false;
    return spec;
}

SubRecordSpec tag(const QString &partyId)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("tag");
    spec.title = {"Add Tag", "Ajouter une étiquette", "Ongeza Lebo"};
    spec.saveLabel = dialog_text::save;
    spec.fields = {{.kind = Kind::Text, .key = "tag", .label = {"Tag", "Étiquette", "Lebo"}}};
    spec.required = {"tag"};
    spec.requiredMessage = {"Tag is required", "Le tag est requis", "Lebo inahitajika"};
    spec.body = [](const SubRecordValues &v) { return Json{{"tag", v.trimmed("tag")}}; };
    spec.method = "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("tags"));
    spec.scrolls = false;
    return spec;
}

SubRecordSpec classification(const QString &partyId)
{
    SubRecordSpec spec;
    spec.name = QStringLiteral("classification");
    spec.title = {"Add Classification", "Ajouter une classification", "Ongeza Uainishaji"};
    spec.saveLabel = dialog_text::save;
    spec.fields = {
        {.kind = Kind::Choice, .key = "kind", .label = dialog_text::kind, .choices = kClassKinds},
        {.kind = Kind::Text, .key = "code", .label = {"Code", "Code", "Msimbo"}},
        {.kind = Kind::Text, .key = "label", .label = {"Label", "Étiquette", "Lebo"}},
    };
    spec.start.texts = {{"kind", "industry"}};
    spec.required = {"code"};
    spec.requiredMessage = {"Code is required", "Le code est requis", "Msimbo unahitajika"};
    spec.body = [](const SubRecordValues &v) {
        return Json{{"kind", v.raw("kind")}, {"code", v.trimmed("code")}, {"label", v.trimmed("label")}};
    };
    spec.method = "POST";
    spec.path = partyapi::subRecordPath(partyId, QStringLiteral("classifications"));
    return spec;
}

} // namespace dialogs

QCoro::Task<> _showAddContactPointDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved,
                                         std::optional<Json> existing)
{
    return runSubRecordDialog(context, dialogs::contactPoint(partyId, existing), api, std::move(onSaved));
}

QCoro::Task<> _showAddAddressDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::address(partyId), api, std::move(onSaved));
}

QCoro::Task<> _showAddIdentificationDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved,
                                           std::optional<Json> existing)
{
    return runSubRecordDialog(context, dialogs::identification(partyId, existing), api, std::move(onSaved));
}

QCoro::Task<> _showAddBankAccountDialog(QWidget *context, QString partyId, ApiClient *api, std::optional<Json> existing,
                                        std::function<void()> onSaved)
{
    QPointer<QWidget> guard(context);
    QString currency = existing ? partyapi::textOf(*existing, "currency") : QString();
    if (currency.isEmpty()) {
        const QString fallback = QStringLiteral("USD");
        const QString tenant = co_await TenantProfileCache::currency(fallback);
        currency = tenant;
    }
    if (!guard)
        co_return;
    SubRecordSpec spec = dialogs::bankAccount(partyId, existing, currency);
    co_await runSubRecordDialog(context, std::move(spec), api, std::move(onSaved));
}

QCoro::Task<> _showAddTaxProfileDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::taxProfile(partyId), api, std::move(onSaved));
}

QCoro::Task<> _showUpsertKYCDialog(QWidget *context, QString partyId, ApiClient *api, std::optional<Json> current,
                                   std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::kyc(partyId, current), api, std::move(onSaved));
}

QCoro::Task<> _showUpsertConsentDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::consent(partyId), api, std::move(onSaved));
}

QCoro::Task<> _showAddTagDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::tag(partyId), api, std::move(onSaved));
}

QCoro::Task<> _showAddClassificationDialog(QWidget *context, QString partyId, ApiClient *api, std::function<void()> onSaved)
{
    return runSubRecordDialog(context, dialogs::classification(partyId), api, std::move(onSaved));
}

} // namespace vando::party
