#include "vando_business/features/erp_party/committee_form_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::party {

namespace committee_text {
const Tr3 newCommittee{"New Committee", "Nouveau comité", "Kamati Mpya"};
const Tr3 editCommittee{"Edit Committee", "Modifier le comité", "Hariri Kamati"};
const Tr3 masterData{"Master Data", "Données maîtres", "Data Kuu"};
const Tr3 committees{"Committees", "Comités", "Kamati"};
const Tr3 newCrumb{"New", "Nouveau", "Mpya"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 name{"Committee Name *", "Nom du comité *", "Jina la Kamati *"};
const Tr3 code{"Code", "Code", "Msimbo"};
const Tr3 type{"Committee Type", "Type de comité", "Aina ya Kamati"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 permanent{"Permanent Committee", "Comité permanent", "Kamati ya kudumu"};
const Tr3 startDate{"Start Date", "Date de début", "Tarehe ya kuanza"};
const Tr3 endDate{"End Date", "Date de fin", "Tarehe ya mwisho"};
const Tr3 selectDate{"Select date", "Sélectionner une date", "Chagua tarehe"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 create{"Create Committee", "Créer le comité", "Unda Kamati"};
const Tr3 save{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 nameRequired{"Committee name is required", "Le nom du comité est requis", "Jina la kamati linahitajika"};
const Tr3 failedToLoad{"Failed to load committee", "Échec du chargement du comité", "Imeshindwa kupakia kamati"};
const Tr3 failedToSave{"Failed to save committee", "Échec de l'enregistrement du comité", "Imeshindwa kuhifadhi kamati"};
} // namespace committee_text

const QStringList &committeeTypes()
{
    static const QStringList types{"committee", "board_committee", "executive_committee", "management_committee",
                                   "ad_hoc_committee", "steering_committee", "subcommittee", "working_group"};
    return types;
}

CommitteeFormPage::CommitteeFormPage(std::optional<QString> id, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(id))
{
    setObjectName(m_id ? QStringLiteral("committeeEditPage") : QStringLiteral("committeeCreatePage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    render();
    if (m_id)
        loadExisting();
}

void CommitteeFormPage::setText(const QString &key, const QString &value)
{
    m_values[key] = value;
}

void CommitteeFormPage::setType(const QString &type)
{
    if (!type.isEmpty())
        m_type = type;
}

void CommitteeFormPage::setPermanent(bool permanent)
{
    m_permanent = permanent;
    render();
}

void CommitteeFormPage::setDates(std::optional<QDate> start, std::optional<QDate> end)
{
    m_start = start;
    m_end = end;
    render();
}

QCoro::Task<> CommitteeFormPage::loadExisting()
{
    QPointer<CommitteeFormPage> self(this);
    const std::optional<QString> path = partyapi::recordPath(QStringLiteral("committees"), *m_id);
    std::optional<ApiResponse> response;
    if (path) {
        try {
            response = co_await m_api->get(*path);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (!response || !response->isSuccess() || !response->body().is_object()) {
        m_loadError = committee_text::failedToLoad.text();
    } else {
        const Json &c = json::object(response->body(), "committee");
        for (const char *key : {"name", "code", "description", "notes"})
            m_values[QString::fromLatin1(key)] = partyapi::textOf(c, key);
        m_type = json::has(c, "committee_type") ? partyapi::textOf(c, "committee_type") : QStringLiteral("committee");
        m_permanent = partyapi::isTrue(c, "is_permanent");
        const auto date = [&](const char *key) -> std::optional<QDate> {
            const QDate d = QDate::fromString(partyapi::textOf(c, key).left(10), Qt::ISODate);
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        m_start = date("start_date");
        m_end = date("end_date");
        m_loaded = true;
    }
    render();
    Q_EMIT loadFinished();
}

Json CommitteeFormPage::buildBody() const
{
    Json body{{"name", m_values.value(QStringLiteral("name")).trimmed()}, {"committee_type", m_type}, {"is_permanent", m_permanent}};
    for (const char *key : {"code", "description", "notes"})
        if (const QString v = m_values.value(QString::fromLatin1(key)).trimmed(); !v.isEmpty())
            body[key] = v;
    if (m_start)
        body["start_date"] = m_start->toString(QStringLiteral("yyyy-MM-dd"));
    if (m_end)
        body["end_date"] = m_end->toString(QStringLiteral("yyyy-MM-dd"));
    return body;
}

QCoro::Task<> CommitteeFormPage::submit()
{
    // Until the committee has loaded, the form holds the defaults, not the stored values.
    if (m_saving || (m_id && !m_loaded))
        co_return;
    if (m_custom && !m_custom->validate())
        co_return;
    if (m_values.value(QStringLiteral("name")).trimmed().isEmpty()) {
        VandoSnack::show(this, SnackTone::info, committee_text::nameRequired.text());
        co_return;
    }
    QPointer<CommitteeFormPage> self(this);
    m_saving = true;
    render();
    const Json body = buildBody();
    const std::optional<QString> path = m_id ? partyapi::recordPath(QStringLiteral("committees"), *m_id)
                                             : std::optional<QString>(QStringLiteral("/party/committees"));
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    if (path) {
        try {
            if (m_id)
                response = co_await m_api->patch(*path, body);
            else
                response = co_await m_api->post(*path, body);
        } catch (const ConnectionFailure &error) {
            failure = error.message();
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    render();
    if (response && response->isSuccess()) {
        const Json payload = response->body();
        const std::optional<QString> recordId = m_id ? m_id : partyapi::createdPartyId(payload);
        co_await saveCustomFieldsFor(m_custom, recordId, payload);
        if (!self)
            co_return;
        Q_EMIT saveFinished();
        close(true);
        co_return;
    }
    QString message = failure.value_or(committee_text::failedToSave.text());
    if (response && json::has(response->body(), "message"))
        message = partyapi::textOf(response->body(), "message");
    VandoSnack::show(this, SnackTone::error, message);
    Q_EMIT saveFinished();
}

void CommitteeFormPage::close(bool saved)
{
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->pop(saved ? QVariant(true) : QVariant());
        else
            router->go(QStringLiteral("/party/committees"));
    }
}

QCoro::Task<> CommitteeFormPage::pickDate(bool start)
{
    QPointer<CommitteeFormPage> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("committeeDatePicker"));
    auto *v = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setMinimumDate(QDate(1900, 1, 1));
    calendar->setMaximumDate(QDate(2100, 1, 1));
    calendar->setSelectedDate(start ? m_start.value_or(QDate::currentDate()) : m_end.value_or(m_start.value_or(QDate::currentDate())));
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
        m_start = picked;
    else
        m_end = picked;
    render();
}

void CommitteeFormPage::render()
{
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loadError) {
        auto *error = new QLabel(*m_loadError, body);
        error->setObjectName(QStringLiteral("committeeLoadError"));
        outer->addStretch(1);
        outer->addWidget(error, 0, Qt::AlignCenter);
        outer->addStretch(1);
    } else {
        auto *back = new QPushButton(committee_text::back.text(), body);
        back->setObjectName(QStringLiteral("committeeBack"));
        connect(back, &QPushButton::clicked, this, [this] { close(false); });
        outer->addWidget(buildVandoPageHeader((m_id ? committee_text::editCommittee : committee_text::newCommittee).text(), {back},
                                              QStringList{committee_text::masterData.text(), committee_text::committees.text(),
                                                          (m_id ? committee_text::edit : committee_text::newCrumb).text()},
                                              std::nullopt, body));
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *card = new QFrame(scroll);
        card->setMaximumWidth(720);
        auto *v = new QVBoxLayout(card);
        const auto line = [&](const char *key, const Tr3 &label, int lines) -> QWidget * {
            auto *box = new QWidget(card);
            auto *bv = new QVBoxLayout(box);
            bv->setContentsMargins(0, 0, 0, 0);
            bv->addWidget(new QLabel(label.text(), box));
            const QString k = QString::fromLatin1(key);
            if (lines > 1) {
                auto *edit = new QPlainTextEdit(m_values.value(k), box);
                edit->setObjectName(QStringLiteral("committee_") + k);
                edit->setFixedHeight(72);
                connect(edit, &QPlainTextEdit::textChanged, this, [this, k, edit] { m_values[k] = edit->toPlainText(); });
                bv->addWidget(edit);
            } else {
                auto *edit = new QLineEdit(m_values.value(k), box);
                edit->setObjectName(QStringLiteral("committee_") + k);
                connect(edit, &QLineEdit::textChanged, this, [this, k](const QString &t) { m_values[k] = t; });
                bv->addWidget(edit);
            }
            return box;
        };
        v->addWidget(line("name", committee_text::name, 1));
        auto *typeBox = new QWidget(card);
        auto *tv = new QVBoxLayout(typeBox);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->addWidget(new QLabel(committee_text::type.text(), typeBox));
        auto *type = new QComboBox(typeBox);
        type->setObjectName(QStringLiteral("committee_type"));
        for (const QString &value : committeeTypes())
            type->addItem(committeeTypeLabel(value), value);
        type->setCurrentIndex(type->findData(m_type));
        connect(type, &QComboBox::activated, this, [this, type](int index) { setType(type->itemData(index).toString()); });
        tv->addWidget(type);
        v->addWidget(new PartyFormFields({line("code", committee_text::code, 1), typeBox}, 2, card));
        v->addWidget(line("description", committee_text::description, 3));
        auto *permanent = new QCheckBox(committee_text::permanent.text(), card);
        permanent->setObjectName(QStringLiteral("committee_is_permanent"));
        permanent->setChecked(m_permanent);
        connect(permanent, &QCheckBox::toggled, this, [this](bool on) { setPermanent(on); });
        v->addWidget(permanent);
        if (!m_permanent) {
            const auto dateBox = [&](bool start) -> QWidget * {
                auto *box = new QWidget(card);
                auto *bv = new QVBoxLayout(box);
                bv->setContentsMargins(0, 0, 0, 0);
                bv->addWidget(new QLabel((start ? committee_text::startDate : committee_text::endDate).text(), box));
                const std::optional<QDate> &date = start ? m_start : m_end;
                auto *button = new QPushButton(date ? date->toString(QStringLiteral("yyyy-MM-dd")) : committee_text::selectDate.text(), box);
                button->setObjectName(start ? QStringLiteral("committee_start_date") : QStringLiteral("committee_end_date"));
                connect(button, &QPushButton::clicked, this, [this, start] { pickDate(start); });
                bv->addWidget(button);
                return box;
            };
            v->addWidget(new PartyFormFields({dateBox(true), dateBox(false)}, 2, card));
        }
        v->addWidget(line("notes", committee_text::notes, 3));
        if (!m_custom) {
            CustomFieldsSectionConfig custom{.module = QStringLiteral("party"), .resource = QStringLiteral("committees"), .recordId = m_id,
                                             .readOnly = false, .validating = true};
            m_custom = new CustomFieldsSection(custom, card);
        }
        v->addWidget(m_custom);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(committee_text::cancel.text(), card);
        cancel->setObjectName(QStringLiteral("committeeCancel"));
        cancel->setEnabled(!m_saving);
        connect(cancel, &QPushButton::clicked, this, [this] { close(false); });
        auto *submitButton = new QPushButton(m_saving ? QStringLiteral("…") : (m_id ? committee_text::save : committee_text::create).text(), card);
        submitButton->setObjectName(QStringLiteral("committeeSubmit"));
        submitButton->setEnabled(!m_saving && (!m_id || m_loaded));
        connect(submitButton, &QPushButton::clicked, this, [this] { submit(); });
        buttons->addWidget(cancel);
        buttons->addWidget(submitButton);
        v->addLayout(buttons);
        auto *holder = new QWidget(scroll);
        auto *hv = new QVBoxLayout(holder);
        hv->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
        hv->addStretch(1);
        scroll->setWidget(holder);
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
