#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::notifications {

QList<Json> filterContacts(const QList<Json> &all, const QString &search)
{
    const QString needle = search.toLower();
    if (needle.isEmpty())
        return all;
    QList<Json> out;
    for (const Json &c : all)
        for (const char *k : {"name", "email", "phone"})
            if (json::text(c, k).toLower().contains(needle)) {
                out.append(c);
                break;
            }
    return out;
}

namespace {

const Tr3 kCtComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kCtContacts{"Contacts", "Contacts", "Anwani"};
const Tr3 kCtCancel{"Cancel", "Annuler", "Ghairi"};

void contactClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->blockSignals(true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

class ContactRow : public QFrame {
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

class ContactsListPage : public QWidget {
public:
    explicit ContactsListPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("contactsListPage"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(24, 16, 24, 24);
        const auto action = [this](const QString &name, const QString &icon, const QString &text) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(name);
            notifIcon(b, icon, 18, NotifInk::onPrimary);
            return b;
        };
        m_export = action(QStringLiteral("contactsExport"), QStringLiteral("download"), tr3("Export", "Exporter", "Hamisha"));
        m_template = action(QStringLiteral("contactsTemplate"), QStringLiteral("description"), tr3("Template", "Modèle", "Templeti"));
        m_import = action(QStringLiteral("contactsImport"), QStringLiteral("upload"), QStringLiteral("Import CSV"));
        auto *add = action(QStringLiteral("contactsAdd"), QStringLiteral("person_add"), tr3("Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"));
        auto *trash = action(QStringLiteral("contactsTrash"), QStringLiteral("delete_sweep"), tr3("Trash", "Corbeille", "Takataka"));
        connect(m_export, &QPushButton::clicked, this, [this] {
            download(QStringLiteral("/notifications/contacts/export"), QStringLiteral("contacts_export.csv"));
        });
        connect(m_template, &QPushButton::clicked, this, [this] {
            download(QStringLiteral("/notifications/contacts/template/download"), QStringLiteral("contacts_template.csv"));
        });
        connect(m_import, &QPushButton::clicked, this, [this] { importCsv(); });
        connect(add, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/contacts/add")); });
        connect(trash, &QPushButton::clicked, this, [this] { showTrash(); });
        col->addWidget(new VandoPageHeader({.title = kCtContacts.text(),
                                            .actions = {m_export, m_template, m_import, add, trash},
                                            .breadcrumbs = QStringList{kCtComms.text(), kCtContacts.text()}},
                                           this));
        m_result = new QLabel(this);
        m_result->setObjectName(QStringLiteral("contactsImportResult"));
        m_result->setWordWrap(true);
        m_result->hide();
        VandoTheme::onChange(m_result, [this] { m_result->setStyleSheet(notifBoxCss(m_resultOk ? kNotifGreen : kNotifRed) + QStringLiteral(" padding: 8px;")); });
        col->addWidget(m_result);
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("contactsSearch"));
        m_search->setPlaceholderText(tr3("Search by name, email or phone…", "Rechercher par nom, e-mail ou téléphone…",
                                         "Tafuta kwa jina, barua pepe au simu…"));
        connect(m_search, &QLineEdit::textChanged, this, [this] {
            m_shown = filterContacts(m_all, m_search->text());
            render();
        });
        col->addWidget(m_search);
        m_bodyHost = new QWidget(this);
        m_body = new QVBoxLayout(m_bodyHost);
        m_body->setContentsMargins(0, 0, 0, 0);
        m_body->setSpacing(0);
        col->addWidget(m_bodyHost);
        col->addStretch(1);
        load();
    }

    QCoro::Task<> load()
    {
        QPointer<ContactsListPage> self(this);
        m_loading = true;
        m_error.reset();
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/contacts");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (res && res->isSuccess()) {
            m_all = notifRows(res->list());
            m_shown = m_all;
        } else {
            m_error = res ? res->message() : failure;
        }
        m_loading = false;
        render();
    }

private:
    QCoro::Task<> download(QString path, QString fileName)
    {
        // An import under way owns the contacts until the server has answered it.
        if (m_importing)
            co_return;
        QPointer<ContactsListPage> self(this);
        try {
            const RawResponse raw = co_await ApiClient::instance().getRaw(path);
            if (!self)
                co_return;
            if (raw.statusCode != 200) {
                VandoSnack::error(this, fileName == QLatin1String("contacts_export.csv") ? QStringLiteral("Export failed")
                                                                                          : QStringLiteral("Download failed"));
                co_return;
            }
            const QString size = QString::number(raw.body.size() / 1024.0, 'f', 1);
            const QString written = co_await saveOrShareBytes(raw.body, fileName);
            if (self)
                VandoSnack::success(this, fileName == QLatin1String("contacts_export.csv")
                                              ? QStringLiteral("Export saved (%1 KB) → %2").arg(size, written)
                                              : QStringLiteral("Template saved (%1 KB) → %2").arg(size, written));
        } catch (...) {
            if (self)
                VandoSnack::error(this, notificationFailureText(std::current_exception()));
        }
    }

    QCoro::Task<> importCsv()
    {
        if (m_importing)
            co_return;
        QPointer<ContactsListPage> self(this);
        const FilePickRequest request{.extensions = {QStringLiteral("csv")}};
        const auto files = co_await FilePicker::pick(this, request);
        if (!self || !files || files->isEmpty())
            co_return;
        const PickedFile file = files->first();
        const std::optional<QByteArray> bytes = file.content();
        if (!bytes || bytes->isEmpty())
            co_return;
        m_importing = true;
        m_resultText.reset();
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/contacts/import");
            const QByteArray content = *bytes;
            const QString name = file.name;
            res = co_await ApiClient::instance().uploadFile(path, content, name);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_importing = false;
        const bool ok = res && res->isSuccess();
        m_resultOk = ok;
        m_resultText = ok ? notifSuccessText(*res, QStringLiteral("Import successful"))
                          : (res ? notifMessage(*res, QStringLiteral("Import failed")) : failure);
        render();
        if (ok)
            co_await self->load();
    }

    QCoro::Task<> showTrash()
    {
        QPointer<ContactsListPage> self(this);
        const QString resource = QStringLiteral("contacts");
        const QString title = tr3("Contacts Trash", "Corbeille contacts", "Vitanzi vya Mawasiliano");
        co_await NotifTrashDialog::openOver(this, resource, title);
        if (self)
            co_await self->load();
    }

    QCoro::Task<> remove(QString id)
    {
        QPointer<ContactsListPage> self(this);
        const QString title = tr3("Delete Contact", "Supprimer le contact", "Futa Mawasiliano");
        const QString text = tr3("Move this contact to trash?", "Mettre ce contact à la corbeille ?", "Hamisha anwani hii kwenye takataka?");
        const QString cancel = kCtCancel.text();
        const QString yesText = tr3("Delete", "Supprimer", "Futa");
        const bool yes = co_await askConfirmation(this, title, text, cancel, yesText, true);
        if (!yes || !self)
            co_return;
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contacts"), id);
            res = co_await ApiClient::instance().del(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (res && res->isSuccess())
            co_await self->load();
        else
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Delete failed")) : failure);
    }

    void render()
    {
        m_import->setText(m_importing ? QStringLiteral("Importing…") : QStringLiteral("Import CSV"));
        m_import->setEnabled(!m_importing);
        m_export->setEnabled(!m_importing);
        m_template->setEnabled(!m_importing);
        m_result->setVisible(m_resultText.has_value());
        m_result->setText(m_resultText.value_or(QString()));
        m_result->setStyleSheet(notifBoxCss(m_resultOk ? kNotifGreen : kNotifRed) + QStringLiteral(" padding: 8px;"));
        contactClear(m_body);
        if (m_loading) {
            m_body->addWidget(new VandoSpinner(36, 4, m_bodyHost), 0, Qt::AlignCenter);
            return;
        }
        if (m_error) {
            auto *e = new QLabel(*m_error, m_bodyHost);
            e->setObjectName(QStringLiteral("contactsError"));
            notifErrorText(e);
            m_body->addWidget(e, 0, Qt::AlignCenter);
            return;
        }
        if (m_shown.isEmpty()) {
            auto *e = new QLabel(tr3("No contacts found", "Aucun contact trouvé", "Hakuna anwani"), m_bodyHost);
            e->setObjectName(QStringLiteral("contactsEmpty"));
            notifHint(e);
            m_body->addWidget(e, 0, Qt::AlignCenter);
            return;
        }
        for (const Json &c : std::as_const(m_shown)) {
            const QString id = json::text(c, "id");
            auto *row = new ContactRow(m_bodyHost);
            row->setObjectName(QStringLiteral("contactRow_") + id);
            row->setCursor(Qt::PointingHandCursor);
            auto *h = new QHBoxLayout(row);
            const QString name = json::text(c, "name");
            auto *avatar = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), row);
            avatar->setFixedSize(32, 32);
            avatar->setAlignment(Qt::AlignCenter);
            notifStyle(avatar, [](const VandoPalette &p) -> QString {
                return QStringLiteral("background: %1; color: %2; border-radius: 16px;")
                    .arg(notifCss(p.chipBackground), notifCss(VandoTheme::readableOn(p.primary, p.chipBackground)));
            });
            h->addWidget(avatar);
            auto *texts = new QVBoxLayout;
            auto *title = new QLabel(name, row);
            title->setTextFormat(Qt::PlainText);
            QStringList sub;
            for (const char *k : {"email", "phone"})
                if (const QString t = json::text(c, k); !t.isEmpty())
                    sub << t;
            auto *subtitle = new QLabel(sub.join(QStringLiteral(" · ")), row);
            subtitle->setObjectName(QStringLiteral("contactSubtitle"));
            notifHint(subtitle);
            texts->addWidget(title);
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            const bool active = json::find(c, "is_active") && c["is_active"] == true;
            auto *chip = new QLabel(active ? tr3("Active", "Actif", "Hai") : tr3("Inactive", "Inactif", "Haitumiki"), row);
            chip->setObjectName(QStringLiteral("contactStatus"));
            notifStyle(chip, [active](const VandoPalette &) -> QString {
                return notifChipCss(active ? kNotifGreen : kNotifGrey) + QStringLiteral(" border-radius: 10px; padding: 2px 10px;");
            });
            h->addWidget(chip);
            const QString editRoute = notifRoute(QStringLiteral("/notifications/contacts"), id, QStringLiteral("/edit"));
            auto *edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("contactEdit"));
            edit->setAutoRaise(true);
            notifIcon(edit, QStringLiteral("edit"), 18, NotifInk::secondary);
            connect(edit, &QToolButton::clicked, this, [editRoute] { notifGo(editRoute); });
            auto *del = new QToolButton(row);
            del->setObjectName(QStringLiteral("contactDelete"));
            del->setAutoRaise(true);
            notifIcon(del, QStringLiteral("delete"), 18, NotifInk::error);
            connect(del, &QToolButton::clicked, this, [this, id] { remove(id); });
            h->addWidget(edit);
            h->addWidget(del);
            row->onTap = [editRoute] { notifGo(editRoute); };
            m_body->addWidget(row);
        }
    }

    QList<Json> m_all;
    QList<Json> m_shown;
    bool m_loading = true;
    bool m_importing = false;
    bool m_resultOk = false;
    std::optional<QString> m_error;
    std::optional<QString> m_resultText;
    QPushButton *m_export = nullptr;
    QPushButton *m_template = nullptr;
    QPushButton *m_import = nullptr;
    QLabel *m_result = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Contact form

QLabel *contactGroupIcon(QWidget *parent, int size)
{
    auto *icon = new QLabel(parent);
    icon->setFixedSize(size, size);
    icon->setAlignment(Qt::AlignCenter);
    VandoTheme::follow(icon, [icon, size] {
        const VandoTheme::ChipColors tone = VandoTheme::chipColors(kNotifBlue);
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(notifCss(tone.fill)).arg(size / 2));
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("group"), size * 3 / 5, tone.text));
    });
    return icon;
}

// The groups a contact may join, one option each; choosing one closes the dialog with it.
class GroupChoiceDialog : public QDialog {
public:
    GroupChoiceDialog(const QList<Json> &offered, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("addToGroupDialog"));
        setWindowTitle(tr3("Add to Group", "Ajouter au groupe", "Ongeza kwenye Kundi"));
        auto *v = new QVBoxLayout(this);
        auto *title = new QLabel(windowTitle(), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(notifLarger(f, 2));
        v->addWidget(title);
        for (const Json &g : offered) {
            const QString id = json::text(g, "id");
            auto *option = new QPushButton(this);
            option->setObjectName(QStringLiteral("addToGroupOption_") + id);
            option->setFlat(true);
            option->setCursor(Qt::PointingHandCursor);
            option->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px; }"));
            auto *h = new QHBoxLayout(option);
            h->addWidget(contactGroupIcon(option, 32));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto *name = new QLabel(json::text(g, "name"), option);
            name->setTextFormat(Qt::PlainText);
            QFont nf = name->font();
            nf.setWeight(QFont::DemiBold);
            name->setFont(nf);
            texts->addWidget(name);
            if (const QString description = json::text(g, "description"); !description.isEmpty()) {
                auto *sub = new QLabel(description, option);
                sub->setTextFormat(Qt::PlainText);
                notifHint(sub, QStringLiteral("font-size: 12px;"));
                texts->addWidget(sub);
            }
            h->addLayout(texts, 1);
            auto *count = new QLabel(QStringLiteral("%1 members").arg(json::integer(g, "member_count").value_or(0)), option);
            count->setObjectName(QStringLiteral("addToGroupCount"));
            notifHint(count);
            h->addWidget(count);
            for (auto *child : option->findChildren<QLabel *>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            option->setMinimumHeight(h->sizeHint().height());
            connect(option, &QPushButton::clicked, this, [this, id] {
                m_chosen = id;
                accept();
            });
            v->addWidget(option);
        }
    }
    QString chosenId() const { return m_chosen; }

private:
    QString m_chosen;
};

class ContactForm : public QWidget {
public:
    ContactForm(std::optional<QString> id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
    {
        setObjectName(QStringLiteral("contactFormPage"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        auto *cancel = new QPushButton(kCtCancel.text(), this);
        cancel->setObjectName(QStringLiteral("contactCancel"));
        connect(cancel, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/contacts")); });
        col->addWidget(new VandoPageHeader({.title = m_id ? tr3("Edit Contact", "Modifier le contact", "Hariri Anwani")
                                                          : tr3("Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"),
                                            .actions = {cancel},
                                            .breadcrumbs = QStringList{kCtComms.text(), kCtContacts.text(),
                                                                       m_id ? tr3("Edit", "Modifier", "Hariri") : tr3("Add", "Ajouter", "Ongeza")}},
                                           this));
        m_spinner = new VandoSpinner(32, 3, this);
        col->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_card = new QWidget(this);
        auto *form = new QVBoxLayout(m_card);
        m_error = notifErrorLabel(m_card, QStringLiteral("contactError"));
        form->addWidget(m_error);
        m_retry = new QPushButton(tr3("Retry", "Réessayer", "Jaribu tena"), m_card);
        m_retry->setObjectName(QStringLiteral("contactRetry"));
        connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
        form->addWidget(m_retry, 0, Qt::AlignLeft);
        form->addWidget(new QLabel(tr3("Name *", "Nom *", "Jina *"), m_card));
        m_name = new QLineEdit(m_card);
        m_name->setObjectName(QStringLiteral("contactName"));
        form->addWidget(m_name);
        m_nameError = new QLabel(tr3("Name is required", "Le nom est obligatoire", "Jina linahitajika"), m_card);
        m_nameError->setObjectName(QStringLiteral("contactNameError"));
        notifErrorText(m_nameError, QStringLiteral("font-size: 11px;"));
        m_nameError->hide();
        form->addWidget(m_nameError);
        form->addWidget(new QLabel(tr3("Email", "E-mail", "Barua pepe"), m_card));
        m_email = new QLineEdit(m_card);
        m_email->setObjectName(QStringLiteral("contactEmail"));
        form->addWidget(m_email);
        m_phone = new TextController(this);
        m_phoneField = new PhoneField(PhoneFieldConfig{.controller = m_phone, .label = tr3("Phone", "Téléphone", "Simu")}, m_card);
        m_phoneField->setObjectName(QStringLiteral("contactPhone"));
        form->addWidget(m_phoneField);
        m_active = new QCheckBox(tr3("Active", "Actif", "Hai"), m_card);
        m_active->setObjectName(QStringLiteral("contactActive"));
        m_active->setChecked(true);
        form->addWidget(m_active);
        m_save = new QPushButton(m_id ? tr3("Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko")
                                      : tr3("Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"),
                                 m_card);
        m_save->setObjectName(QStringLiteral("contactSave"));
        connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
        form->addWidget(m_save);
        notifAddCapped(col, m_card, 560);
        if (m_id) {
            m_groupsCard = new QWidget(this);
            auto *gv = new QVBoxLayout(m_groupsCard);
            auto *head = new QHBoxLayout;
            auto *heading = new QLabel(tr3("Groups", "Groupes", "Makundi"), m_groupsCard);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            auto *addToGroup = new QPushButton(tr3("Add to Group", "Ajouter au groupe", "Ongeza kwenye Kundi"), m_groupsCard);
            addToGroup->setFlat(true);
            notifIcon(addToGroup, QStringLiteral("add"), 18, NotifInk::primary);
            addToGroup->setObjectName(QStringLiteral("contactAddToGroup"));
            connect(addToGroup, &QPushButton::clicked, this, [this] { addToGroupFlow(); });
            head->addWidget(heading, 1);
            head->addWidget(addToGroup);
            gv->addLayout(head);
            m_groupsHost = new QWidget(m_groupsCard);
            m_groups = new QVBoxLayout(m_groupsHost);
            gv->addWidget(m_groupsHost);
            notifAddCapped(col, m_groupsCard, 560);
            load();
            loadGroups();
        }
        col->addStretch(1);
        render();
    }

private:
    QCoro::Task<> load()
    {
        QPointer<ContactForm> self(this);
        m_loading = true;
        m_loaded = false;
        m_errorText.reset();
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contacts"), *m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_loading = false;
        if (res && res->isSuccess() && res->body().is_object()) {
            const Json &b = res->body();
            const Json *data = json::find(b, "data");
            const Json &record = data && data->is_object() ? *data : b;
            m_name->setText(json::text(record, "name"));
            m_email->setText(json::text(record, "email"));
            m_phone->setText(json::text(record, "phone"));
            m_active->setChecked(json::find(record, "is_active") && record["is_active"] == true);
            m_loaded = true;
        } else {
            // Saving the form's empty starting values would wipe the stored contact.
            m_errorText = res ? notifMessage(*res, QStringLiteral("Failed to load contact")) : failure;
        }
        render();
    }

    QCoro::Task<> loadGroups()
    {
        QPointer<ContactForm> self(this);
        m_groupsLoading = true;
        renderGroups();
        std::optional<ApiResponse> res;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contacts"), *m_id, QStringLiteral("/groups"));
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (res && res->isSuccess())
            m_contactGroups = notifRows(res->list());
        m_groupsLoading = false;
        renderGroups();
    }

    QCoro::Task<> submit()
    {
        if (m_saving || (m_id && !m_loaded))
            co_return;
        const bool nameOk = !m_name->text().trimmed().isEmpty();
        m_nameError->setVisible(!nameOk);
        if (!nameOk)
            co_return;
        QPointer<ContactForm> self(this);
        m_saving = true;
        m_errorText.reset();
        render();
        const Json body{{"name", m_name->text().trimmed()},
                        {"email", m_email->text().trimmed()},
                        {"phone", m_phone->text().trimmed()},
                        {"is_active", m_active->isChecked()}};
        std::optional<ApiResponse> res;
        QString failure;
        try {
            if (m_id) {
                const QString path = notifPath(QStringLiteral("/notifications/contacts"), *m_id);
                res = co_await ApiClient::instance().put(path, body);
            } else {
                const QString path = QStringLiteral("/notifications/contacts");
                res = co_await ApiClient::instance().post(path, body);
            }
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_saving = false;
        if (res && res->isSuccess())
            notifGo(QStringLiteral("/notifications/contacts"));
        else
            m_errorText = res ? notifMessage(*res, QStringLiteral("Save failed")) : failure;
        render();
    }

    QCoro::Task<> addToGroupFlow()
    {
        QPointer<ContactForm> self(this);
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/contact-groups");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (!res || !res->isSuccess()) {
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Failed to load groups")) : failure);
            co_return;
        }
        QStringList mine;
        for (const Json &g : std::as_const(m_contactGroups))
            mine << json::text(g, "id");
        QList<Json> offered;
        for (const Json &g : notifRows(res->list()))
            if (!mine.contains(json::text(g, "id")))
                offered.append(g);
        if (offered.isEmpty()) {
            VandoSnack::info(this, tr3("This contact is already in all groups", "Ce contact est déjà dans tous les groupes",
                                       "Anwani hii tayari iko kwenye vikundi vyote"));
            co_return;
        }
        auto *dialog = new GroupChoiceDialog(offered, this);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        const QString groupId = dialog->chosenId();
        dialog->deleteLater();
        if (result != QDialog::Accepted || !self)
            co_return;
        std::optional<ApiResponse> added;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/contact-groups"), groupId, QStringLiteral("/members"));
            const Json body{{"contact_ids", QStringList{*m_id}}};
            added = co_await ApiClient::instance().post(path, body);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (added && added->isSuccess())
            co_await self->loadGroups();
        else
            VandoSnack::error(this, added ? notifMessage(*added, QStringLiteral("Failed to add")) : failure);
    }

    QCoro::Task<> removeFromGroup(QString groupId, QString name)
    {
        QPointer<ContactForm> self(this);
        const QString title = tr3("Remove from \"%1\"", "Retirer de « %1 »", "Ondoa kwenye \"%1\"").arg(name);
        const QString text = tr3("Remove this contact from the group?", "Retirer ce contact du groupe ?", "Ondoa anwani hii kwenye kikundi?");
        const QString cancel = kCtCancel.text();
        const QString yesText = tr3("Remove", "Supprimer", "Ondoa");
        const bool yes = co_await askConfirmation(this, title, text, cancel, yesText, true);
        if (!yes || !self)
            co_return;
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(notifPath(QStringLiteral("/notifications/contact-groups"), groupId) + QStringLiteral("/members"), *m_id);
            res = co_await ApiClient::instance().del(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (res && res->isSuccess())
            co_await self->loadGroups();
        else
            VandoSnack::error(this, res ? notifMessage(*res, QStringLiteral("Remove failed")) : failure);
    }

    void renderGroups()
    {
        if (!m_groups)
            return;
        contactClear(m_groups);
        if (m_groupsLoading) {
            m_groups->addWidget(new VandoSpinner(20, 3, m_groupsHost), 0, Qt::AlignLeft);
            return;
        }
        if (m_contactGroups.isEmpty()) {
            auto *none = new QLabel(tr3("Not in any group", "Dans aucun groupe", "Haiko kwenye kikundi chochote"), m_groupsHost);
            none->setObjectName(QStringLiteral("contactNoGroups"));
            notifHint(none);
            m_groups->addWidget(none);
            return;
        }
        for (const Json &g : std::as_const(m_contactGroups)) {
            const QString id = json::text(g, "id");
            const QString name = json::text(g, "name");
            auto *row = new QWidget(m_groupsHost);
            row->setObjectName(QStringLiteral("contactGroup_") + id);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(contactGroupIcon(row, 32));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto *title = new QLabel(name, row);
            title->setObjectName(QStringLiteral("contactGroupName"));
            title->setTextFormat(Qt::PlainText);
            texts->addWidget(title);
            if (const QString description = json::text(g, "description"); !description.isEmpty()) {
                auto *sub = new QLabel(description, row);
                sub->setObjectName(QStringLiteral("contactGroupDescription"));
                sub->setTextFormat(Qt::PlainText);
                notifHint(sub, QStringLiteral("font-size: 12px;"));
                texts->addWidget(sub);
            }
            h->addLayout(texts, 1);
            auto *remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("contactGroupRemove"));
            remove->setAutoRaise(true);
            remove->setToolTip(tr3("Remove from group", "Retirer du groupe", "Ondoa kwenye kikundi"));
            notifIcon(remove, QStringLiteral("remove_circle_outline"), 18, NotifInk::error);
            connect(remove, &QToolButton::clicked, this, [this, id, name] { removeFromGroup(id, name); });
            h->addWidget(remove);
            m_groups->addWidget(row);
        }
    }

    void render()
    {
        m_spinner->setVisible(m_loading);
        m_card->setVisible(!m_loading);
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
        m_retry->setVisible(m_id && !m_loaded && !m_loading);
        m_save->setEnabled(!m_saving && (!m_id || m_loaded));
        renderGroups();
    }

    std::optional<QString> m_id;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_groupsLoading = false;
    std::optional<QString> m_errorText;
    QList<Json> m_contactGroups;
    VandoSpinner *m_spinner = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QLineEdit *m_email = nullptr;
    TextController *m_phone = nullptr;
    PhoneField *m_phoneField = nullptr;
    QCheckBox *m_active = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_groupsCard = nullptr;
    QWidget *m_groupsHost = nullptr;
    QVBoxLayout *m_groups = nullptr;
};

} // namespace

QWidget *createContactsListPage(QWidget *parent)
{
    return new ContactsListPage(parent);
}

QWidget *createContactForm(std::optional<QString> id, QWidget *parent)
{
    return new ContactForm(std::move(id), parent);
}

} // namespace vando::notifications
