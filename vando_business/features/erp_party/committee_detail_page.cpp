#include "vando_business/features/erp_party/committee_detail_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/features/erp_party/party_widgets.h"
#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/party_picker_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::party {

namespace member_text {
const Tr3 committee{"Committee", "Comité", "Kamati"};
const Tr3 masterData{"Master Data", "Données maîtres", "Data Kuu"};
const Tr3 committees{"Committees", "Comités", "Kamati"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 partyId{"Party ID", "ID Party", "Kitambulisho cha Party"};
const Tr3 members{"Members", "Membres", "Wanachama"};
const Tr3 contact{"Contact", "Contact", "Mawasiliano"};
const Tr3 details{"Committee Details", "Détails du comité", "Maelezo ya Kamati"};
const Tr3 yes{"Yes", "Oui", "Ndiyo"};
const Tr3 no{"No", "Non", "Hapana"};
const Tr3 addMember{"Add member", "Ajouter un membre", "Ongeza mwanachama"};
const Tr3 noMembers{"No members yet", "Aucun membre pour l'instant", "Bado hakuna wanachama"};
const Tr3 from{"From", "De", "Kutoka"};
const Tr3 to{"To", "À", "Hadi"};
const Tr3 editMember{"Edit committee member", "Modifier le membre du comité", "Hariri mwanachama wa kamati"};
const Tr3 memberType{"Member Type", "Type de membre", "Aina ya mwanachama"};
const Tr3 member{"Member", "Membre", "Mwanachama"};
const Tr3 memberOrg{"Member Organization", "Organisation membre", "Shirika la mwanachama"};
const Tr3 role{"Role", "Rôle", "Jukumu"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 termStart{"Term Start", "Début du mandat", "Mwanzo wa muhula"};
const Tr3 termEnd{"Term End", "Fin du mandat", "Mwisho wa muhula"};
const Tr3 selectDate{"Select date", "Sélectionner une date", "Chagua tarehe"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 saveChanges{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 removeTitle{"Remove committee member", "Retirer le membre du comité", "Ondoa mwanachama wa kamati"};
const Tr3 thisMember{"this member", "ce membre", "mwanachama huyu"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 notFound{"Committee not found", "Comité introuvable", "Kamati haijapatikana"};
const Tr3 failedAdd{"Failed to add member", "Échec de l'ajout du membre", "Imeshindwa kuongeza mwanachama"};
const Tr3 failedUpdate{"Failed to update member", "Échec de la mise à jour du membre", "Imeshindwa kusasisha mwanachama"};
const Tr3 failedRemove{"Failed to remove member", "Échec de la suppression du membre", "Imeshindwa kuondoa mwanachama"};
const Tr3 selectMember{"Please select a member", "Veuillez sélectionner un membre", "Tafadhali chagua mwanachama"};
} // namespace member_text

namespace {

const QStringList kRoles{"chair", "vice_chair", "secretary", "treasurer", "member", "observer"};
const QStringList kStatuses{"active", "inactive", "resigned", "removed"};

QString memberMessage(const ApiResponse &response, const Tr3 &fallback)
{
    return json::has(response.body(), "message") ? partyapi::textOf(response.body(), "message") : fallback.text();
}

} // namespace

QString committeeMemberRoleLabel(const QString &role)
{
    static const QHash<QString, Tr3> labels{{"chair", {"Chair", "Président", "Mwenyekiti"}},
                                            {"vice_chair", {"Vice Chair", "Vice-président", "Makamu Mwenyekiti"}},
                                            {"secretary", {"Secretary", "Secrétaire", "Katibu"}},
                                            {"treasurer", {"Treasurer", "Trésorier", "Mweka Hazina"}},
                                            {"observer", {"Observer", "Observateur", "Mtazamaji"}}};
    return labels.value(role, Tr3{"Member", "Membre", "Mwanachama"}).text();
}

QString committeeMemberStatusLabel(const QString &status)
{
    static const QHash<QString, Tr3> labels{{"inactive", {"Inactive", "Inactif", "Isiyotumika"}},
                                            {"resigned", {"Resigned", "Démissionné", "Amejiuzulu"}},
                                            {"removed", {"Removed", "Retiré", "Ameondolewa"}}};
    return labels.value(status, Tr3{"Active", "Actif", "Hai"}).text();
}

// ---------------------------------------------------------------------------------------------
// Member dialog

CommitteeMemberDialog::CommitteeMemberDialog(std::optional<Json> member, QWidget *parent)
    : QDialog(parent), m_editing(member.has_value())
{
    setObjectName(QStringLiteral("committeeMemberDialog"));
    setMinimumWidth(560);
    if (member) {
        const Json &m = *member;
        m_type = partyapi::textOf(m, "member_party_type") == QLatin1String("organization") ? QStringLiteral("organization") : QStringLiteral("person");
        const QString id = partyapi::textOf(m, "member_party_id");
        const QString name = partyapi::textOf(m, "member_display_name");
        m_memberId = json::has(m, "member_party_id") ? std::optional<QString>(id) : std::nullopt;
        m_memberName = json::has(m, "member_display_name") ? std::optional<QString>(name) : std::nullopt;
        m_role = json::has(m, "member_role") ? partyapi::textOf(m, "member_role") : QStringLiteral("member");
        m_status = json::has(m, "status") ? partyapi::textOf(m, "status") : QStringLiteral("active");
        m_notes = partyapi::textOf(m, "notes");
        const auto date = [&](const char *key) -> std::optional<QDate> {
            const QDate d = QDate::fromString(partyapi::textOf(m, key).left(10), Qt::ISODate);
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        m_termStart = date("term_start");
        m_termEnd = date("term_end");
    }
    m_layout = new QVBoxLayout(this);
    render();
}

void CommitteeMemberDialog::setMemberType(const QString &type)
{
    m_type = type;
    m_memberId.reset();
    m_memberName.reset();
    render();
}

void CommitteeMemberDialog::chooseMember(const std::optional<QString> &id, const std::optional<QString> &name)
{
    m_memberId = id;
    m_memberName = name;
}

void CommitteeMemberDialog::setTerms(std::optional<QDate> start, std::optional<QDate> end)
{
    m_termStart = start;
    m_termEnd = end;
    render();
}

void CommitteeMemberDialog::trySave()
{
    if (!m_memberId || m_memberId->isEmpty()) {
        VandoSnack::show(parentWidget() ? parentWidget() : this, SnackTone::info, member_text::selectMember.text());
        return;
    }
    Json body = Json::object();
    if (!m_editing)
        body["member_party_id"] = *m_memberId;
    body["member_role"] = m_role;
    body["status"] = m_status;
    if (m_termStart)
        body["term_start"] = m_termStart->toString(QStringLiteral("yyyy-MM-dd"));
    if (m_termEnd)
        body["term_end"] = m_termEnd->toString(QStringLiteral("yyyy-MM-dd"));
    if (const QString notes = m_notes.trimmed(); !notes.isEmpty())
        body["notes"] = notes;
    m_result = body;
    accept();
}

QCoro::Task<> CommitteeMemberDialog::pickDate(bool start)
{
    QPointer<CommitteeMemberDialog> self(this);
    auto *dialog = new QDialog(this);
    auto *v = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setMinimumDate(QDate(1900, 1, 1));
    calendar->setMaximumDate(QDate(2100, 1, 1));
    calendar->setSelectedDate(start ? m_termStart.value_or(QDate::currentDate()) : m_termEnd.value_or(m_termStart.value_or(QDate::currentDate())));
    v->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QDate picked = calendar->selectedDate();
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    if (start)
        m_termStart = picked;
    else
        m_termEnd = picked;
    render();
}

void CommitteeMemberDialog::render()
{
    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel((m_editing ? member_text::editMember : member_text::addMember).text(), body);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    v->addWidget(title);
    const auto choice = [&](const QString &name, const Tr3 &label, const QStringList &values, const QStringList &labels, const QString &current,
                            std::function<void(QString)> onChosen) {
        v->addWidget(new QLabel(label.text(), body));
        auto *box = new QComboBox(body);
        box->setObjectName(name);
        for (int i = 0; i < values.size(); ++i)
            box->addItem(labels[i], values[i]);
        box->setCurrentIndex(box->findData(current));
        connect(box, &QComboBox::activated, this, [box, onChosen](int index) { onChosen(box->itemData(index).toString()); });
        v->addWidget(box);
    };
    choice(QStringLiteral("memberType"), member_text::memberType, {"person", "organization"},
           {Tr3{"Person", "Personne", "Mtu"}.text(), Tr3{"Organization", "Organisation", "Shirika"}.text()}, m_type,
           [this](QString t) { setMemberType(t); });
    PartyPickerConfig picker;
    picker.label = (m_type == QLatin1String("organization") ? member_text::memberOrg : member_text::member).text();
    picker.initialPartyId = m_memberId;
    picker.initialDisplayName = m_memberName;
    picker.onChanged = [this](std::optional<QString> id, std::optional<QString> name) { chooseMember(id, name); };
    QWidget *pickerField = m_type == QLatin1String("organization") ? static_cast<QWidget *>(new PartyOrgPickerField(picker, body))
                                                                   : static_cast<QWidget *>(new PartyPersonPickerField(picker, body));
    pickerField->setObjectName(QStringLiteral("memberPicker"));
    v->addWidget(pickerField);
    QStringList roleLabels, statusLabels;
    for (const QString &r : kRoles)
        roleLabels << committeeMemberRoleLabel(r);
    for (const QString &s : kStatuses)
        statusLabels << committeeMemberStatusLabel(s);
    choice(QStringLiteral("memberRole"), member_text::role, kRoles, roleLabels, m_role, [this](QString r) { m_role = r; });
    choice(QStringLiteral("memberStatus"), member_text::status, kStatuses, statusLabels, m_status, [this](QString s) { m_status = s; });
    const auto dateBox = [&](bool start) -> QWidget * {
        auto *box = new QWidget(body);
        auto *bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->addWidget(new QLabel((start ? member_text::termStart : member_text::termEnd).text(), box));
        const std::optional<QDate> &date = start ? m_termStart : m_termEnd;
        auto *button = new QPushButton(VandoIcons::icon(QStringLiteral("calendar_today"), erptone::onFilled(), 16),
                                       date ? date->toString(QStringLiteral("yyyy-MM-dd")) : member_text::selectDate.text(), box);
        button->setObjectName(start ? QStringLiteral("memberTermStart") : QStringLiteral("memberTermEnd"));
        connect(button, &QPushButton::clicked, this, [this, start] { pickDate(start); });
        bv->addWidget(button);
        return box;
    };
    v->addWidget(new PartyFormFields({dateBox(true), dateBox(false)}, 2, body));
    v->addWidget(new QLabel(member_text::notes.text(), body));
    auto *notes = new QPlainTextEdit(m_notes, body);
    notes->setObjectName(QStringLiteral("memberNotes"));
    notes->setFixedHeight(72);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_notes = notes->toPlainText(); });
    v->addWidget(notes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(member_text::cancel.text(), body);
    cancel->setObjectName(QStringLiteral("memberCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *save = new QPushButton((m_editing ? member_text::saveChanges : member_text::addMember).text(), body);
    save->setObjectName(QStringLiteral("memberSave"));
    connect(save, &QPushButton::clicked, this, &CommitteeMemberDialog::trySave);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body);
}

// ---------------------------------------------------------------------------------------------
// Detail page

CommitteeDetailPage::CommitteeDetailPage(QString id, QWidget *parent) : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(id))
{
    setObjectName(QStringLiteral("committeeDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    load();
}

QCoro::Task<> CommitteeDetailPage::load()
{
    QPointer<CommitteeDetailPage> self(this);
    const std::optional<QString> path = partyapi::recordPath(QStringLiteral("committees"), m_id);
    std::optional<ApiResponse> response;
    if (path) {
        try {
            response = co_await m_api->get(*path);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    m_loading = false;
    if (response && response->isSuccess() && response->body().is_object()) {
        m_data = response->body();
        m_error.reset();
    } else {
        m_error = member_text::notFound.text();
    }
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> CommitteeDetailPage::sendMember(Json body, std::optional<QString> memberId)
{
    QPointer<CommitteeDetailPage> self(this);
    std::optional<QString> path = partyapi::recordPath(QStringLiteral("committees"), m_id);
    if (path)
        path = *path + QStringLiteral("/members");
    if (path && memberId)
        path = isAddressableSegment(*memberId) ? std::optional<QString>(pathWithId(*path, *memberId)) : std::nullopt;
    std::optional<ApiResponse> response;
    if (path) {
        try {
            if (memberId)
                response = co_await m_api->patch(*path, body);
            else
                response = co_await m_api->post(*path, body);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (response && response->isSuccess()) {
        co_await self->load();
    } else {
        const Tr3 &fallback = memberId ? member_text::failedUpdate : member_text::failedAdd;
        VandoSnack::show(this, SnackTone::error, response ? memberMessage(*response, fallback) : fallback.text());
    }
    if (self)
        Q_EMIT self->memberFinished();
}

QCoro::Task<> CommitteeDetailPage::editCommittee()
{
    QPointer<CommitteeDetailPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    const QString location = partyapi::route(QStringLiteral("committees"), m_id, QStringLiteral("/edit"));
    const QVariant result = co_await router->push(location);
    if (self && result.toBool())
        co_await self->load();
}

QCoro::Task<> CommitteeDetailPage::addMember()
{
    QPointer<CommitteeDetailPage> self(this);
    auto *dialog = new CommitteeMemberDialog(std::nullopt, this);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    const std::optional<Json> body = dialog->result();
    dialog->deleteLater();
    if (!self || !body)
        co_return;
    co_await self->sendMember(*body, std::nullopt);
}

QCoro::Task<> CommitteeDetailPage::editMember(Json member)
{
    QPointer<CommitteeDetailPage> self(this);
    auto *dialog = new CommitteeMemberDialog(member, this);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    const std::optional<Json> body = dialog->result();
    dialog->deleteLater();
    if (!self || !body)
        co_return;
    const QString memberId = partyapi::textOf(member, "id");
    co_await self->sendMember(*body, memberId);
}

QCoro::Task<> CommitteeDetailPage::deleteMember(Json member)
{
    QPointer<CommitteeDetailPage> self(this);
    const QString shown = partyapi::textOf(member, "member_display_name");
    const QString name = shown.isEmpty() ? member_text::thisMember.text() : shown;
    const QString title = member_text::removeTitle.text();
    const QString question = Tr3{"Remove " + name + " from the committee?", "Retirer " + name + " du comité ?", "Ondoa " + name + " kutoka kwenye kamati?"}.text();
    const QString cancelText = member_text::cancel.text();
    const QString confirmText = member_text::remove.text();
    const bool yes = co_await askConfirmation(this, title, question, cancelText, confirmText);
    if (!self || !yes)
        co_return;
    const QString memberId = partyapi::textOf(member, "id");
    std::optional<QString> path = partyapi::recordPath(QStringLiteral("committees"), m_id);
    std::optional<ApiResponse> response;
    if (path && isAddressableSegment(memberId)) {
        const QString target = pathWithId(*path + QStringLiteral("/members"), memberId);
        try {
            response = co_await m_api->del(target);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (response && response->isSuccess())
        co_await self->load();
    else
        VandoSnack::show(this, SnackTone::error, response ? memberMessage(*response, member_text::failedRemove) : member_text::failedRemove.text());
    if (self)
        Q_EMIT self->memberFinished();
}

void CommitteeDetailPage::render()
{
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading || m_error) {
        outer->addStretch(1);
        if (m_loading) {
            outer->addWidget(new VandoSpinner(36, 4, body), 0, Qt::AlignCenter);
        } else {
            auto *error = new QLabel(*m_error, body);
            error->setObjectName(QStringLiteral("committeeDetailError"));
            outer->addWidget(error, 0, Qt::AlignCenter);
        }
        outer->addStretch(1);
    } else {
        const Json data = m_data.value_or(Json::object());
        const Json &found = json::object(data, "committee");
        const Json committee = found.is_object() ? found : Json::object();
        QList<Json> members;
        for (const Json &m : json::list(data, "members"))
            if (m.is_object())
                members << m;
        const int contacts = int(json::list(data, "contact_points").size());
        const QString status = json::has(data, "status") ? partyapi::textOf(data, "status") : QStringLiteral("active");
        const QString name = json::has(committee, "name") ? partyapi::textOf(committee, "name") : member_text::committee.text();
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        auto *v = new QVBoxLayout(content);
        auto *editButton = new QPushButton(VandoIcons::icon(QStringLiteral("edit"), erptone::onFilled(), 18), member_text::edit.text(), content);
        editButton->setObjectName(QStringLiteral("committeeEdit"));
        connect(editButton, &QPushButton::clicked, this, [this] { editCommittee(); });
        auto *back = new QPushButton(VandoIcons::icon(QStringLiteral("arrow_back"), erptone::onFilled(), 18), QString(), content);
        back->setObjectName(QStringLiteral("committeeBack"));
        connect(back, &QPushButton::clicked, this, [] {
            if (AppRouter *router = AppServices::find<AppRouter>(); router && router->canPop())
                router->pop();
            else if (router)
                router->go(QStringLiteral("/party/committees"));
        });
        auto *header = buildVandoPageHeader(name, {editButton, back}, QStringList{member_text::masterData.text(), member_text::committees.text()},
                                            std::nullopt, content);
        header->setObjectName(QStringLiteral("committeeHeader"));
        v->addWidget(header);
        const auto card = [&](const QString &objectName) {
            auto *frame = new QFrame(content);
            frame->setObjectName(objectName);
            frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }")
                                     .arg(objectName, erptone::border().name(), VandoTheme::current().palette.card.name()));
            v->addWidget(frame);
            return frame;
        };
        QFrame *summary = card(QStringLiteral("committeeSummary"));
        auto *sh = new QHBoxLayout(summary);
        auto *mark = new QLabel(summary);
        mark->setPixmap(VandoIcons::pixmap(QStringLiteral("groups"), 32, erptone::on(QColor(0xFF1565C0))));
        sh->addWidget(mark);
        auto *st = new QVBoxLayout;
        auto *nameLabel = new QLabel(name, summary);
        nameLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
        st->addWidget(nameLabel);
        st->addWidget(tabs::statusChip(status, summary));
        QString partyId = partyapi::textOf(committee, "party_id");
        if (!json::has(committee, "party_id"))
            partyId = m_id;
        auto *idLabel = new QLabel(member_text::partyId.text() + QStringLiteral(": ") + partyId, summary);
        idLabel->setObjectName(QStringLiteral("committeePartyId"));
        idLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        st->addWidget(idLabel);
        sh->addLayout(st, 1);
        QWidget *memberChip = tabs::infoChip(QStringLiteral("groups"), QString::number(members.size()) + QLatin1Char(' ') + member_text::members.text(), summary);
        memberChip->setObjectName(QStringLiteral("committeeMemberCount"));
        sh->addWidget(memberChip);
        sh->addWidget(tabs::infoChip(QStringLiteral("contact_phone"), QString::number(contacts) + QLatin1Char(' ') + member_text::contact.text(), summary));

        QFrame *detailCard = card(QStringLiteral("committeeDetails"));
        auto *dv = new QVBoxLayout(detailCard);
        auto *dt = new QLabel(member_text::details.text(), detailCard);
        dt->setStyleSheet(QStringLiteral("font-weight: 700;"));
        dv->addWidget(dt);
        const QList<std::pair<Tr3, QString>> rows{
            {{"Code", "Code", "Msimbo"}, partyapi::textOf(committee, "code")},
            {{"Type", "Type", "Aina"}, committeeTypeLabel(partyapi::textOf(committee, "committee_type"))},
            {{"Description", "Description", "Maelezo"}, partyapi::textOf(committee, "description")},
            {{"Chair Party ID", "ID Party du président", "Kitambulisho cha Party cha Mwenyekiti"}, partyapi::textOf(committee, "chair_party_id")},
            {{"Parent Party ID", "ID Party parent", "Kitambulisho cha Party mzazi"}, partyapi::textOf(committee, "parent_party_id")},
            {{"Start Date", "Date de début", "Tarehe ya kuanza"}, partyapi::textOf(committee, "start_date")},
            {{"End Date", "Date de fin", "Tarehe ya mwisho"}, partyapi::textOf(committee, "end_date")},
            {{"Permanent Committee", "Comité permanent", "Kamati ya kudumu"},
             (partyapi::isTrue(committee, "is_permanent") ? member_text::yes : member_text::no).text()},
            {member_text::notes, partyapi::textOf(committee, "notes")},
        };
        for (const auto &[label, value] : rows)
            if (!value.isEmpty()) {
                auto *row = new tabs::FieldRow(label.text(), value, 130, detailCard);
                row->setObjectName(QStringLiteral("committeeRow"));
                dv->addWidget(row);
            }
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("party"), QStringLiteral("committees"), m_id, content));

        QFrame *memberCard = card(QStringLiteral("committeeMembers"));
        auto *mv = new QVBoxLayout(memberCard);
        auto *mh = new QHBoxLayout;
        auto *mt = new QLabel(member_text::members.text(), memberCard);
        mt->setStyleSheet(QStringLiteral("font-weight: 700;"));
        mh->addWidget(mt, 1);
        auto *add = new QPushButton(VandoIcons::icon(QStringLiteral("add"), erptone::onFilled(), 18), member_text::addMember.text(), memberCard);
        add->setObjectName(QStringLiteral("committeeAddMember"));
        connect(add, &QPushButton::clicked, this, [this] { addMember(); });
        mh->addWidget(add);
        mv->addLayout(mh);
        if (members.isEmpty()) {
            auto *none = new QLabel(member_text::noMembers.text(), memberCard);
            none->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
            mv->addWidget(none);
        }
        for (int i = 0; i < members.size(); ++i) {
            const Json m = members[i];
            auto *row = new QWidget(memberCard);
            row->setObjectName(QStringLiteral("memberRow_") + QString::number(i));
            auto *h = new QHBoxLayout(row);
            auto *icon = new QLabel(row);
            icon->setPixmap(VandoIcons::pixmap(partyapi::textOf(m, "member_party_type") == QLatin1String("organization") ? QStringLiteral("business")
                                                                                                                          : QStringLiteral("person"),
                                               20, erptone::on(QColor(0xFF607D8B))));
            h->addWidget(icon);
            auto *texts = new QVBoxLayout;
            texts->addWidget(new QLabel(partyapi::textOf(m, "member_display_name"), row));
            QStringList parts{committeeMemberRoleLabel(partyapi::textOf(m, "member_role")), committeeMemberStatusLabel(partyapi::textOf(m, "status"))};
            if (const QString s = partyapi::textOf(m, "term_start"); !s.isEmpty())
                parts << member_text::from.text() + QLatin1Char(' ') + s;
            if (const QString e = partyapi::textOf(m, "term_end"); !e.isEmpty())
                parts << member_text::to.text() + QLatin1Char(' ') + e;
            auto *sub = new QLabel(parts.join(QStringLiteral(" · ")), row);
            sub->setObjectName(QStringLiteral("memberSubtitle"));
            sub->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
            texts->addWidget(sub);
            h->addLayout(texts, 1);
            auto *editMemberButton = new QToolButton(row);
            editMemberButton->setObjectName(QStringLiteral("memberEdit_") + QString::number(i));
            editMemberButton->setToolTip(member_text::edit.text());
            editMemberButton->setIcon(VandoIcons::icon(QStringLiteral("edit"), erptone::hint(), 18));
            connect(editMemberButton, &QToolButton::clicked, this, [this, m] { editMember(m); });
            h->addWidget(editMemberButton);
            auto *deleteButton = new QToolButton(row);
            deleteButton->setObjectName(QStringLiteral("memberDelete_") + QString::number(i));
            deleteButton->setToolTip(Tr3{"Delete", "Supprimer", "Futa"}.text());
            deleteButton->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::on(QColor(0xFFE53935)), 18));
            connect(deleteButton, &QToolButton::clicked, this, [this, m] { deleteMember(m); });
            h->addWidget(deleteButton);
            mv->addWidget(row);
        }
        v->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

} // namespace vando::party
