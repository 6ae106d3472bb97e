#include "vando_business/features/erp_scm/supplier_detail_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/party_picker_field.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_business/shared/widgets/project_return_button.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::scm {

namespace {

const Tr3 kSdDash{"—", "—", "—"};

QLabel *sdPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString sdValue(const Json &record, std::string_view key)
{
    const QString text = json::text(record, key);
    return text.isEmpty() ? kSdDash.text() : text;
}

QString sdFullName(const Json &record)
{
    const QString joined = json::text(record, "first_name") + QLatin1Char(' ') + json::text(record, "last_name");
    return joined.trimmed();
}

QFrame *sdCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("supplierCard"));
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

QWidget *sdInfoRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel *name = sdPlainLabel(label, row);
    name->setFixedWidth(140);
    QFont font = name->font();
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    layout->addWidget(name);
    layout->addWidget(sdPlainLabel(value, row), 1);
    return row;
}

} // namespace

SupplierDetailPage::SupplierDetailPage(QString supplierId, std::optional<QString> organizationId,
                                       std::optional<QString> returnTo, QWidget *parent)
    : QWidget(parent), m_id(std::move(supplierId)), m_organizationId(std::move(organizationId)), m_returnTo(std::move(returnTo))
{
    setObjectName(QStringLiteral("supplierDetailPage"));
    if (m_organizationId && m_organizationId->isEmpty())
        m_organizationId.reset();
    m_formOpen = m_organizationId.has_value();
    m_jobTitle = new QLineEdit(this);
    m_jobTitle->setObjectName(QStringLiteral("contactJobTitle"));
    m_department = new QLineEdit(this);
    m_department->setObjectName(QStringLiteral("contactDepartment"));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("contactNotes"));
    m_notes->setFixedHeight(64);
    for (QWidget *w : {static_cast<QWidget *>(m_jobTitle.data()), static_cast<QWidget *>(m_department.data()),
                       static_cast<QWidget *>(m_notes.data())})
        w->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);

    m_loadAction = new PageAction(this, PageAction::Mode::LatestWins);
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    // A transport failure ends the load with the page's own failure text, so the page never
    // spins forever.
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &) {
        m_loading = false;
        m_error = Tr3{"Failed to load supplier", "Échec du chargement du fournisseur", "Imeshindwa kupakia msambazaji"}.text();
        render();
        Q_EMIT loadFinished();
    });
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &) {
        m_saving = false;
        render();
        Q_EMIT actionFinished();
    });
    VandoTheme::onChange(this, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
    _load();
}

QString SupplierDetailPage::basePath() const
{
    return QStringLiteral("/scm/suppliers/") + encodePathSegment(m_id);
}

bool SupplierDetailPage::isSupplierUser() const
{
    const AuthController *auth = AppServices::find<AuthController>();
    return auth && auth->isSupplierUser();
}

void SupplierDetailPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    struct Loaded {
        int status = 0;
        Json supplier;
        QList<Json> contacts;
    };
    const QString path = basePath();
    m_loadAction->run(
        [path]() -> QCoro::Task<Loaded> {
            Loaded out;
            ApiResponse answer = co_await ApiClient::instance().get(path);
            out.status = answer.statusCode();
            if (!answer.isSuccess())
                co_return out;
            out.supplier = answer.body().is_object() ? answer.body() : Json::object();
            if (json::text(out.supplier, "supplier_type") == QLatin1String("company")) {
                const QString contactsPath = path + QStringLiteral("/contacts");
                ApiResponse contacts = co_await ApiClient::instance().get(contactsPath);
                if (contacts.isSuccess()) {
                    const Json &items = contacts.list();
                    for (const Json &item : items)
                        if (item.is_object())
                            out.contacts.append(item);
                }
            }
            co_return out;
        },
        [this](Loaded loaded) {
            m_loading = false;
            if (loaded.status < 200 || loaded.status > 299) {
                m_error = Tr3{"Failed to load supplier", "Échec du chargement du fournisseur", "Imeshindwa kupakia msambazaji"}.text();
            } else {
                m_supplier = std::move(loaded.supplier);
                m_contacts = std::move(loaded.contacts);
            }
            render();
            Q_EMIT loadFinished();
        });
}

void SupplierDetailPage::setChosenPerson(std::optional<QString> id, std::optional<QString> name)
{
    m_personId = std::move(id);
    m_personName = std::move(name);
}

void SupplierDetailPage::_clearContactForm()
{
    m_personId.reset();
    m_personName.reset();
    m_jobTitle->clear();
    m_department->clear();
    m_notes->clear();
    m_primary = false;
    m_formOpen = false;
}

void SupplierDetailPage::_saveContact()
{
    if (m_saving)
        return;
    if (!m_personId || m_personId->isEmpty()) {
        showSnack(false, Tr3{"Select or add a person first", "Sélectionnez ou ajoutez d'abord une personne", "Chagua au ongeza mtu kwanza"}.text());
        return;
    }
    m_saving = true;
    render();
    const QString path = basePath() + QStringLiteral("/contacts");
    Json body{{"party_id", *m_personId},
              {"job_title", m_jobTitle->text().trimmed()},
              {"department", m_department->text().trimmed()},
              {"notes", m_notes->toPlainText().trimmed()},
              {"is_primary", m_primary}};
    m_saveAction->run(
        [path, body]() -> QCoro::Task<int> {
            ApiResponse answer = co_await ApiClient::instance().post(path, body);
            co_return answer.statusCode();
        },
        [this](int status) {
            m_saving = false;
            if (status < 200 || status > 299) {
                showSnack(false, Tr3{"Failed to add contact", "Échec de l'ajout du contact", "Imeshindwa kuongeza mwasiliani"}.text());
                render();
            } else {
                _clearContactForm();
                showSnack(true, Tr3{"Contact added", "Contact ajouté", "Mwasiliani ameongezwa"}.text());
                _load();
            }
            Q_EMIT actionFinished();
        });
}

void SupplierDetailPage::_deleteContact(const QString &contactId)
{
    const QString path = basePath() + QStringLiteral("/contacts/") + encodePathSegment(contactId);
    auto *action = new PageAction(this);
    action->run(
        [path]() -> QCoro::Task<int> {
            ApiResponse answer = co_await ApiClient::instance().del(path);
            co_return answer.statusCode();
        },
        [this, action](int status) {
            action->deleteLater();
            if (status < 200 || status > 299) {
                showSnack(false, Tr3{"Failed to delete contact", "Échec de la suppression du contact", "Imeshindwa kufuta mwasiliani"}.text());
            } else {
                showSnack(true, Tr3{"Contact deleted", "Contact supprimé", "Mwasiliani amefutwa"}.text());
                _load();
            }
            Q_EMIT actionFinished();
        });
}

void SupplierDetailPage::_toggleContactLoginAccess(const Json &contact, bool canLogIn)
{
    const QString contactId = json::text(contact, "id");
    const QString path = basePath() + QStringLiteral("/contacts/") + encodePathSegment(contactId) + QStringLiteral("/login-access");
    auto *action = new PageAction(this);
    action->run(
        [path, canLogIn]() -> QCoro::Task<int> {
            Json body{{"can_log_in", canLogIn}};
            ApiResponse answer = co_await ApiClient::instance().patch(path, body);
            co_return answer.statusCode();
        },
        [this, action, contactId, canLogIn](int status) {
            action->deleteLater();
            if (status < 200 || status > 299) {
                showSnack(false, Tr3{"Failed to update login access", "Échec de la mise à jour de l'accès de connexion", "Imeshindwa kusasisha ruhusa ya kuingia"}.text());
            } else {
                for (Json &c : m_contacts)
                    if (json::text(c, "id") == contactId)
                        c["can_log_in"] = canLogIn;
                showSnack(true, canLogIn ? Tr3{"Login access granted", "Accès de connexion accordé", "Ruhusa ya kuingia imetolewa"}.text()
                                         : Tr3{"Login access revoked", "Accès de connexion révoqué", "Ruhusa ya kuingia imeondolewa"}.text());
            }
            // Either way the switch shows the value the page holds now.
            render();
            Q_EMIT actionFinished();
        });
}

void SupplierDetailPage::_toggleLoginAccess(bool canLogIn)
{
    const QString path = basePath() + QStringLiteral("/login-access");
    auto *action = new PageAction(this);
    action->run(
        [path, canLogIn]() -> QCoro::Task<int> {
            Json body{{"can_log_in", canLogIn}};
            ApiResponse answer = co_await ApiClient::instance().patch(path, body);
            co_return answer.statusCode();
        },
        [this, action, canLogIn](int status) {
            action->deleteLater();
            if (status < 200 || status > 299) {
                showSnack(false, Tr3{"Failed to update login access", "Échec de la mise à jour de l'accès de connexion", "Imeshindwa kusasisha ruhusa ya kuingia"}.text());
            } else {
                m_supplier["can_log_in"] = canLogIn;
                showSnack(true, canLogIn ? Tr3{"Login access granted", "Accès de connexion accordé", "Ruhusa ya kuingia imetolewa"}.text()
                                         : Tr3{"Login access revoked", "Accès de connexion révoqué", "Ruhusa ya kuingia imeondolewa"}.text());
            }
            render();
            Q_EMIT actionFinished();
        });
}

void SupplierDetailPage::showSnack(bool success, const QString &message)
{
    if (success)
        VandoSnack::success(this, message);
    else
        VandoSnack::error(this, message);
}

QWidget *SupplierDetailPage::buildInfoCard()
{
    QFrame *card = sdCard(nullptr);
    auto *layout = new QVBoxLayout(card);
    QLabel *title = sdPlainLabel(Tr3{"Supplier Details", "Détails du fournisseur", "Maelezo ya Msambazaji"}.text(), card);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(sdInfoRow(Tr3{"Type", "Type", "Aina"}.text(), sdValue(m_supplier, "supplier_type"), card));
    layout->addWidget(sdInfoRow(Tr3{"Name", "Nom", "Jina"}.text(), sdValue(m_supplier, "name"), card));
    if (!json::text(m_supplier, "first_name").isEmpty() || !json::text(m_supplier, "last_name").isEmpty())
        layout->addWidget(sdInfoRow(Tr3{"Full Name", "Nom complet", "Jina Kamili"}.text(), sdFullName(m_supplier), card));
    layout->addWidget(sdInfoRow(Tr3{"Email", "E-mail", "Barua pepe"}.text(), sdValue(m_supplier, "email"), card));
    layout->addWidget(sdInfoRow(Tr3{"Phone", "Téléphone", "Simu"}.text(), sdValue(m_supplier, "phone"), card));
    layout->addWidget(sdInfoRow(Tr3{"Country", "Pays", "Nchi"}.text(), sdValue(m_supplier, "country"), card));
    layout->addWidget(sdInfoRow(Tr3{"Payment Terms", "Conditions de Paiement", "Masharti ya Malipo"}.text(), sdValue(m_supplier, "payment_terms"), card));
    return card;
}

QWidget *SupplierDetailPage::buildContactForm()
{
    QFrame *card = sdCard(nullptr);
    card->setObjectName(QStringLiteral("addContactCard"));
    auto *layout = new QVBoxLayout(card);
    auto *picker = new PartyPersonPickerField(
        {.label = Tr3{"Person *", "Personne *", "Mtu *"}.text(),
         .initialPartyId = m_personId,
         .initialDisplayName = m_personName,
         .onChanged = [this](std::optional<QString> id, std::optional<QString> name) { setChosenPerson(std::move(id), std::move(name)); }},
        card);
    picker->setObjectName(QStringLiteral("contactPerson"));
    layout->addWidget(picker);
    auto *pair = new QHBoxLayout;
    m_jobTitle->setPlaceholderText(Tr3{"Job Title", "Titre du Poste", "Jina la Kazi"}.text());
    m_department->setPlaceholderText(Tr3{"Department", "Département", "Idara"}.text());
    m_notes->setPlaceholderText(Tr3{"Notes", "Notes", "Maelezo"}.text());
    m_jobTitle->setParent(card);
    m_department->setParent(card);
    m_notes->setParent(card);
    pair->addWidget(m_jobTitle);
    pair->addWidget(m_department);
    layout->addLayout(pair);
    layout->addWidget(m_notes);
    m_jobTitle->show();
    m_department->show();
    m_notes->show();
    auto *primary = new QCheckBox(Tr3{"Primary contact", "Contact principal", "Mawasiliano ya msingi"}.text(), card);
    primary->setObjectName(QStringLiteral("contactPrimary"));
    primary->setChecked(m_primary);
    connect(primary, &QCheckBox::toggled, this, [this](bool on) { m_primary = on; });
    layout->addWidget(primary);
    auto *save = new QPushButton(m_saving ? QStringLiteral("…") : Tr3{"Save Contact", "Enregistrer le contact", "Hifadhi Mawasiliano"}.text(), card);
    save->setObjectName(QStringLiteral("saveContact"));
    save->setEnabled(!m_saving);
    connect(save, &QPushButton::clicked, this, [this] { _saveContact(); });
    layout->addWidget(save);
    return card;
}

QWidget *SupplierDetailPage::buildContactCard(const Json &contact, bool editable)
{
    QFrame *card = sdCard(nullptr);
    card->setObjectName(QStringLiteral("contactCard"));
    auto *outer = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    const QString name = sdFullName(contact);
    auto *nameRow = new QHBoxLayout;
    QLabel *nameLabel = sdPlainLabel(name.isEmpty() ? Tr3{"(no name)", "(sans nom)", "(hakuna jina)"}.text() : name, card);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    nameRow->addWidget(nameLabel);
    if (json::boolean(contact, "is_primary").value_or(false)) {
        QLabel *badge = sdPlainLabel(Tr3{"Primary", "Principal", "Msingi"}.text(), card);
        badge->setObjectName(QStringLiteral("primaryBadge"));
        const QColor tone = VandoTheme::current().palette.primary;
        badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:8px;padding:1px 8px;}")
                                 .arg(erptone::css(erptone::tintOnCard(tone, 40)), erptone::css(erptone::on(tone))));
        badge->setWordWrap(false);
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    lines->addLayout(nameRow);
    for (const char *key : {"job_title", "email", "phone"}) {
        const QString text = json::text(contact, key);
        if (!text.isEmpty())
            lines->addWidget(sdPlainLabel(text, card));
    }
    top->addLayout(lines, 1);
    const QString contactId = json::text(contact, "id");
    if (editable) {
        auto *bin = new QToolButton(card);
        bin->setObjectName(QStringLiteral("deleteContact"));
        bin->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::error(), 20));
        bin->setToolTip(Tr3{"Delete Contact", "Supprimer le contact", "Futa Mawasiliano"}.text());
        bin->setAutoRaise(true);
        connect(bin, &QToolButton::clicked, this, [this, contactId, name] {
            auto *dialog = new QDialog(this);
            dialog->setObjectName(QStringLiteral("deleteContactDialog"));
            dialog->setWindowTitle(Tr3{"Delete Contact", "Supprimer le contact", "Futa Mawasiliano"}.text());
            auto *dl = new QVBoxLayout(dialog);
            const QString question = tr3(QStringLiteral("Delete ") + name + QStringLiteral("?"),
                                         QStringLiteral("Supprimer ") + name + QStringLiteral(" ?"),
                                         QStringLiteral("Futa ") + name + QStringLiteral("?"));
            dl->addWidget(sdPlainLabel(question, dialog));
            auto *buttons = new QDialogButtonBox(dialog);
            buttons->addButton(Tr3{"Cancel", "Annuler", "Ghairi"}.text(), QDialogButtonBox::RejectRole);
            QPushButton *del = buttons->addButton(Tr3{"Delete", "Supprimer", "Futa"}.text(), QDialogButtonBox::AcceptRole);
            del->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(erptone::css(erptone::error())));
            connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
            dl->addWidget(buttons);
            connect(dialog, &QDialog::finished, this, [this, dialog, contactId](int result) {
                dialog->deleteLater();
                if (result == QDialog::Accepted)
                    _deleteContact(contactId);
            });
            dialog->open();
        });
        top->addWidget(bin, 0, Qt::AlignTop);
    }
    outer->addLayout(top);
    if (editable) {
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        outer->addWidget(divider);
        auto *login = new QCheckBox(Tr3{"Login Access", "Accès de connexion", "Ufikiaji wa Kuingia"}.text(), card);
        login->setObjectName(QStringLiteral("contactLoginAccess"));
        login->setChecked(json::boolean(contact, "can_log_in").value_or(false));
        const Json copy = contact;
        connect(login, &QCheckBox::toggled, this, [this, copy](bool on) { _toggleContactLoginAccess(copy, on); });
        outer->addWidget(login);
    }
    return card;
}

void SupplierDetailPage::render()
{
    // The typed entries survive the old content going away.
    for (QWidget *w : {static_cast<QWidget *>(m_jobTitle.data()), static_cast<QWidget *>(m_department.data()),
                       static_cast<QWidget *>(m_notes.data())}) {
        w->setParent(this);
        w->hide();
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("supplierDetailContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    if (m_loading) {
        layout->addStretch(1);
        layout->addWidget(new VandoSpinner(36, 4, content), 0, Qt::AlignCenter);
        layout->addStretch(1);
        m_scroll->setWidget(content);
        return;
    }
    if (m_error) {
        QLabel *error = sdPlainLabel(*m_error, content);
        error->setObjectName(QStringLiteral("supplierLoadError"));
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::error())));
        layout->addStretch(1);
        layout->addWidget(error);
        layout->addStretch(1);
        m_scroll->setWidget(content);
        return;
    }
    const bool readOnly = isSupplierUser();
    const QString type = json::text(m_supplier, "supplier_type");

    QList<QWidget *> actions;
    if (m_organizationId)
        actions.append(new ProjectReturnButton(m_returnTo, content));
    if (!readOnly) {
        auto *edit = new QPushButton(VandoIcons::icon(QStringLiteral("edit"), VandoTheme::current().palette.primary, 18),
                                     Tr3{"Edit", "Modifier", "Hariri"}.text(), content);
        edit->setObjectName(QStringLiteral("editSupplier"));
        VandoTheme::setStyleProperty(edit, "vandoVariant", QStringLiteral("outlined"));
        const QString route = basePath() + QStringLiteral("/edit");
        connect(edit, &QPushButton::clicked, this, [route] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(route);
        });
        actions.append(edit);
    }
    const QString title = json::text(m_supplier, "name", Tr3{"Supplier", "Fournisseur", "Msambazaji"}.text());
    layout->addWidget(buildPageHeader(title,
                                      {.actions = actions,
                                       .breadcrumbs = QStringList{QStringLiteral("SCM"), Tr3{"Suppliers", "Fournisseurs", "Wasambazaji"}.text(),
                                                                  Tr3{"Detail", "Détail", "Maelezo"}.text()}},
                                      content));
    QWidget *info = buildInfoCard();
    info->setParent(content);
    layout->addWidget(info);

    if (type == QLatin1String("individual")) {
        QFrame *card = sdCard(content);
        auto *cl = new QVBoxLayout(card);
        auto *sw = new QCheckBox(Tr3{"Allow Login Access", "Autoriser accès connexion", "Ruhusu Ufikiaji wa Kuingia"}.text(), card);
        sw->setObjectName(QStringLiteral("supplierLoginAccess"));
        sw->setChecked(json::boolean(m_supplier, "can_log_in").value_or(false));
        sw->setEnabled(!readOnly);
        connect(sw, &QCheckBox::toggled, this, [this](bool on) { _toggleLoginAccess(on); });
        cl->addWidget(sw);
        cl->addWidget(sdPlainLabel(Tr3{"Allow this supplier to log into the portal", "Autoriser ce fournisseur à se connecter au portail",
                                       "Ruhusu msambazaji huyu kuingia kwenye tovuti"}.text(),
                                   card));
        layout->addWidget(card);
    } else if (type == QLatin1String("company")) {
        auto *heading = new QHBoxLayout;
        QLabel *contactsTitle = sdPlainLabel(Tr3{"Contacts", "Contacts", "Anwani"}.text(), content);
        QFont bold = contactsTitle->font();
        bold.setBold(true);
        contactsTitle->setFont(bold);
        heading->addWidget(contactsTitle, 1);
        if (!readOnly) {
            auto *toggle = new QPushButton(content);
            toggle->setObjectName(QStringLiteral("toggleContactForm"));
            toggle->setFlat(true);
            toggle->setText(m_formOpen ? Tr3{"Cancel", "Annuler", "Ghairi"}.text() : Tr3{"Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"}.text());
            toggle->setIcon(VandoIcons::icon(m_formOpen ? QStringLiteral("close") : QStringLiteral("add"), VandoTheme::current().palette.primary, 18));
            connect(toggle, &QPushButton::clicked, this, [this] {
                m_formOpen = !m_formOpen;
                QTimer::singleShot(0, this, [this] { render(); });
            });
            heading->addWidget(toggle);
        }
        layout->addLayout(heading);
        if (m_formOpen && !readOnly) {
            QWidget *form = buildContactForm();
            form->setParent(content);
            layout->addWidget(form);
        }
        if (!m_contacts.isEmpty() || m_formOpen) {
            for (const Json &contact : m_contacts) {
                QWidget *card = buildContactCard(contact, !readOnly);
                card->setParent(content);
                layout->addWidget(card);
            }
        } else {
            QLabel *empty = sdPlainLabel(Tr3{"No contacts yet. Add one above.", "Pas encore de contacts. Ajoutez-en un ci-dessus.",
                                             "Bado hakuna mawasiliano. Ongeza moja hapo juu."}.text(),
                                         content);
            empty->setObjectName(QStringLiteral("noContacts"));
            empty->setAlignment(Qt::AlignCenter);
            layout->addWidget(empty);
        }
    }
    layout->addWidget(new CustomFieldsDetailCard(QStringLiteral("scm"), QStringLiteral("suppliers"), m_id, content));
    layout->addStretch(1);
    m_scroll->setWidget(content);
}

} // namespace vando::scm
