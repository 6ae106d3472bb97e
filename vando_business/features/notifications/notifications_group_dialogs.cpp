#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_group_dialogs.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/features/notifications/notifications_pages.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::notifications {

namespace {

QHBoxLayout *groupDialogTitle(QDialog *dialog, const QString &text)
{
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(text, dialog);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(notifLarger(f, 2));
    auto *close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setAutoRaise(true);
    close->setToolTip(tr3("Close", "Fermer", "Funga"));
    notifIcon(close, QStringLiteral("close"), 18, NotifInk::secondary);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    head->addWidget(title, 1);
    head->addWidget(close);
    return head;
}

void capHeight(QDialog *dialog, QWidget *parent, double share)
{
    if (parent && parent->window())
        dialog->setMaximumHeight(int(parent->window()->height() * share));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Choosing the members

ManageGroupContactsDialog::ManageGroupContactsDialog(QList<Json> offered, QStringList selection, QWidget *parent)
    : QDialog(parent), m_offered(std::move(offered)), m_selection(std::move(selection)), m_selected(m_selection.cbegin(), m_selection.cend())
{
    setObjectName(QStringLiteral("manageGroupContactsDialog"));
    setMaximumWidth(520);
    capHeight(this, parent, 0.82);
    resize(500, 560);
    auto *v = new QVBoxLayout(this);
    v->addLayout(groupDialogTitle(this, tr3("Manage Group Contacts", "Manage Group Contacts", "Manage Group Contacts")));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("manageSearch"));
    m_search->setPlaceholderText(tr3("Search contacts…", "Rechercher des contacts…", "Tafuta anwani…"));
    QAction *searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    VandoTheme::follow(m_search, [searchIcon] { searchIcon->setIcon(VandoIcons::icon(QStringLiteral("search"), notifInkOf(NotifInk::secondary), 18)); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { applySearch(); });
    v->addWidget(m_search);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("manageCount"));
    notifHint(m_count);
    v->addWidget(m_count);
    auto *top = new QFrame(this);
    top->setFrameShape(QFrame::HLine);
    v->addWidget(top);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    scroll->setWidget(m_rowsHost);
    v->addWidget(scroll, 1);
    auto *bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::HLine);
    v->addWidget(bottom);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr3("Cancel", "Annuler", "Ghairi"), this);
    cancel->setObjectName(QStringLiteral("manageCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *save = new QPushButton(tr3("Save", "Enregistrer", "Hifadhi"), this);
    save->setObjectName(QStringLiteral("manageSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    buildRows();
    renderCount();
}

QList<Json> ManageGroupContactsDialog::shownContacts() const
{
    return filterContacts(m_offered, m_search->text());
}

// A tick changes only the count: the rows stay, so the box being clicked is not rebuilt.
void ManageGroupContactsDialog::toggle(const QString &id, bool on)
{
    if (on && !m_selected.contains(id)) {
        m_selected.insert(id);
        m_selection.append(id);
    } else if (!on && m_selected.remove(id)) {
        m_selection.removeAll(id);
    }
    renderCount();
}

void ManageGroupContactsDialog::renderCount()
{
    m_count->setText(tr3("%1 selected of %2 contacts", "%1 sélectionnés sur %2 contacts", "%1 wamechaguliwa kati ya anwani %2")
                         .arg(m_selection.size())
                         .arg(m_offered.size()));
}

// Every contact gets its row once; the search then only shows and hides rows, so a keystroke
// costs a look at each contact and builds nothing.
void ManageGroupContactsDialog::buildRows()
{
    m_none = new QLabel(tr3("No contacts found", "Aucun contact trouvé", "Hakuna anwani zilizopatikana"), m_rowsHost);
    m_none->setObjectName(QStringLiteral("manageNone"));
    notifHint(m_none);
    m_rows->addWidget(m_none, 0, Qt::AlignCenter);
    m_rowWidgets.reserve(m_offered.size());
    m_haystacks.reserve(m_offered.size());
    for (const Json &c : std::as_const(m_offered)) {
        const QString id = json::text(c, "id");
        const QString name = json::text(c, "name");
        const QString email = json::text(c, "email");
        const QString phone = json::text(c, "phone");
        auto *row = new QWidget(m_rowsHost);
        row->setObjectName(QStringLiteral("manageRow_") + id);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(4, 2, 4, 2);
        auto *box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("manageTick"));
        box->setChecked(m_selected.contains(id));
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { toggle(id, on); });
        h->addWidget(box);
        h->addWidget(notifAvatar(row, 28, name));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *title = new QLabel(name, row);
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        QStringList details;
        for (const QString &t : {email, phone})
            if (!t.isEmpty())
                details << t;
        if (!details.isEmpty()) {
            auto *sub = new QLabel(row);
            sub->setObjectName(QStringLiteral("manageDetails"));
            sub->setTextFormat(Qt::PlainText);
            notifHint(sub, QStringLiteral("font-size: 11px;"));
            sub->setText(sub->fontMetrics().elidedText(details.join(QStringLiteral(" · ")), Qt::ElideRight, 360));
            texts->addWidget(sub);
        }
        h->addLayout(texts, 1);
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
        m_haystacks.append({name.toLower(), email.toLower(), phone.toLower()});
    }
    m_rows->addStretch(1);
    applySearch();
}

void ManageGroupContactsDialog::applySearch()
{
    // The same rule as filterContacts: any of the three values holds the text, in any case.
    const QString needle = m_search->text().toLower();
    bool any = false;
    for (qsizetype i = 0; i < m_rowWidgets.size(); ++i) {
        const auto &hay = m_haystacks[i];
        const bool shown = needle.isEmpty() || hay[0].contains(needle) || hay[1].contains(needle) || hay[2].contains(needle);
        m_rowWidgets[i]->setVisible(shown);
        any |= shown;
    }
    m_none->setVisible(!any);
}

// ---------------------------------------------------------------------------------------------
// Creating a contact into the group

AddGroupContactDialog::AddGroupContactDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("addGroupContactDialog"));
    setMaximumWidth(460);
    resize(440, 420);
    auto *v = new QVBoxLayout(this);
    v->addLayout(groupDialogTitle(this, tr3("Add Contact", "Ajouter un contact", "Ongeza Mawasiliano")));
    m_error = notifErrorLabel(this, QStringLiteral("addContactError"));
    v->addWidget(m_error);
    v->addWidget(new QLabel(tr3("Name *", "Nom *", "Jina *"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("addContactName"));
    v->addWidget(m_name);
    m_nameError = new QLabel(tr3("Name is required", "Le nom est obligatoire", "Jina linahitajika"), this);
    m_nameError->setObjectName(QStringLiteral("addContactNameError"));
    notifErrorText(m_nameError, QStringLiteral("font-size: 11px;"));
    m_nameError->hide();
    v->addWidget(m_nameError);
    v->addWidget(new QLabel(tr3("Email", "E-mail", "Barua pepe"), this));
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("addContactEmail"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    v->addWidget(m_email);
    m_phone = new TextController(this);
    m_phoneField = new PhoneField(PhoneFieldConfig{.controller = m_phone, .label = tr3("Phone", "Téléphone", "Simu")}, this);
    m_phoneField->setObjectName(QStringLiteral("addContactPhone"));
    v->addWidget(m_phoneField);
    m_active = new QCheckBox(tr3("Active", "Actif", "Hai"), this);
    m_active->setObjectName(QStringLiteral("addContactActive"));
    m_active->setChecked(true);
    v->addWidget(m_active);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr3("Cancel", "Annuler", "Ghairi"), this);
    cancel->setObjectName(QStringLiteral("addContactCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_submit = new QPushButton(tr3("Save & Add to Group", "Enregistrer et ajouter au groupe", "Hifadhi na Ongeza kwenye Kundi"), this);
    m_submit->setObjectName(QStringLiteral("addContactSave"));
    m_submit->setDefault(true);
    connect(m_submit, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_submit);
    v->addLayout(buttons);
}

void AddGroupContactDialog::showError(const std::optional<QString> &text)
{
    m_error->setText(text.value_or(QString()));
    m_error->setVisible(text.has_value());
}

QCoro::Task<> AddGroupContactDialog::save()
{
    if (m_saving)
        co_return;
    const bool nameOk = !m_name->text().trimmed().isEmpty();
    m_nameError->setVisible(!nameOk);
    if (!nameOk)
        co_return;
    QPointer<AddGroupContactDialog> self(this);
    showError(std::nullopt);
    m_saving = true;
    m_submit->setEnabled(false);
    const Json body{{"name", m_name->text().trimmed()},
                    {"email", m_email->text().trimmed()},
                    {"phone", m_phone->text().trimmed()},
                    {"is_active", m_active->isChecked()}};
    std::optional<ApiResponse> res;
    QString failure;
    try {
        const QString path = QStringLiteral("/notifications/contacts");
        res = co_await ApiClient::instance().post(path, body);
    } catch (...) {
        failure = notificationFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    m_submit->setEnabled(true);
    if (!res || !res->isSuccess()) {
        // What was typed stays, so the user can correct it and save again.
        showError(res ? notifMessage(*res, QStringLiteral("Save failed")) : failure);
        co_return;
    }
    const Json &payload = res->body();
    const Json *data = json::find(payload, "data");
    const Json &record = data && !data->is_null() ? *data : payload;
    if (record.is_object()) {
        m_created = record;
        accept();
    } else {
        reject();
    }
}

} // namespace vando::notifications
