#include "vando_business/features/erp_crm/customer_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/crm_conversion.h"
#include "vando_business/features/erp_crm/crm_record_settings.h"
#include "vando_business/features/erp_crm/lead_contact_pages.h"
#include "vando_business/features/erp_crm/opportunity_campaign_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace vando::crm {

namespace {

const Tr3 kCustomersTitle{"Customers", "Clients", "Wateja"};
const Tr3 kIndividualOption{"Individual", "Particulier", "Mtu Binafsi"};

// The label and the mode choices side by side from 420 pixels, the choices under the label below.
class CrmGuestFilterRow : public QWidget {
public:
    explicit CrmGuestFilterRow(QWidget *parent) : QWidget(parent)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
    }
    QBoxLayout *box() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const auto direction = event->size().width() >= 420 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

private:
    QBoxLayout *m_layout = nullptr;
};

QWidget *crmGuestFilter(const QString &mode, const std::function<void(QString)> &onMode, QWidget *parent)
{
    auto *row = new CrmGuestFilterRow(parent);
    row->setObjectName(QStringLiteral("crmGuestFilter"));
    auto *label = new QLabel(Tr3{"Guest customers:", "Clients invités :", "Wateja wageni:"}.text(), row);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->box()->addWidget(label, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto *choices = new QWidget(row);
    auto *h = new QHBoxLayout(choices);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    const struct {
        const char *value;
        Tr3 text;
    } modes[] = {
        {"hide", {"Hide", "Masquer", "Ficha"}},
        {"include", {"Include", "Inclure", "Jumuisha"}},
        {"only", {"Only", "Seulement", "Pekee"}},
    };
    for (const auto &m : modes) {
        const QString value = QString::fromLatin1(m.value);
        auto *button = new QPushButton(m.text.text(), choices);
        button->setObjectName(QStringLiteral("crmGuestMode_") + value);
        VandoTheme::setStyleProperty(button, "vandoChip", true);
        button->setCheckable(true);
        button->setChecked(value == mode);
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &QPushButton::clicked, row, [button, value, mode, onMode] {
            // Exactly one choice stays chosen: the chosen one again changes nothing.
            button->setChecked(value == mode);
            if (onMode && value != mode)
                onMode(value);
        });
        h->addWidget(button);
    }
    row->box()->addWidget(choices, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->box()->addStretch(1);
    return row;
}

} // namespace

QList<ErpField> _customerFields()
{
    return {
        {.key = "customer_type", .label = {"Customer Type", "Type de client", "Aina ya Mteja"}, .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = kIndividualOption, .value = "person"},
                     {.label = {"Organization", "Organisation", "Shirika"}, .value = "organization"}}},
        {.key = "person_party_id",
         .label = {"Linked Person (Party Master)", "Personne liée (Party Master)", "Mtu Aliyeunganishwa (Party Master)"},
         .type = ErpFieldType::partyPersonPicker, .required = true,
         .visibleWhen = ErpFieldRule{.key = "customer_type", .value = "person"}},
        {.key = "organization_party_id", .label = Tr3{"Linked Organization (Party Master)"}, .type = ErpFieldType::partyOrgPicker,
         .required = true, .visibleWhen = ErpFieldRule{.key = "customer_type", .value = "organization"}},
        {.key = "segment", .label = {"Segment", "Segment", "Sehemu"}, .type = ErpFieldType::staticDropdown,
         .options = {{.label = Tr3{"SME"}, .value = "sme"},
                     {.label = Tr3{"Enterprise"}, .value = "enterprise"},
                     {.label = kIndividualOption, .value = "individual"},
                     {.label = {"Government", "Gouvernement", "Serikali"}, .value = "government"}}},
        {.key = "address", .label = {"Address", "Adresse", "Anwani"}, .type = ErpFieldType::multiline, .maxLines = 2},
        {.key = "website", .label = {"Website", "Site Web", "Tovuti"}},
        {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

ErpCell crmCustomerNameCell(const Json &row)
{
    const Json *name = json::find(row, "display_name");
    if (!name || name->is_null()) {
        const Json *person = json::find(row, "person");
        if (person && person->is_object()) {
            name = json::find(*person, "full_name");
            if (!name || name->is_null())
                name = json::find(*person, "display_name");
        }
    }
    if (!name || name->is_null()) {
        const Json *organization = json::find(row, "organization");
        if (organization && organization->is_object())
            name = json::find(*organization, "display_name");
    }
    const std::optional<QString> text = name ? json::textForm(*name) : std::nullopt;
    ErpCell cell = crmTextCell(text.value_or(QStringLiteral("—")));
    const Json *guest = json::find(row, "is_guest_shadow");
    if (guest && guest->is_boolean() && guest->get<bool>()) {
        cell.tag = Tr3{"Guest", "Invité", "Mgeni"}.text();
        cell.tagColor = QColor(0xFFFF9800);
    }
    return cell;
}

std::optional<QueryParams> CrmCustomersListPage::_extraParams(const QString &guestMode)
{
    if (guestMode == QLatin1String("include"))
        return QueryParams{{QStringLiteral("include_guests"), QStringLiteral("true")}};
    if (guestMode == QLatin1String("only"))
        return QueryParams{{QStringLiteral("only_guests"), QStringLiteral("true")}};
    return std::nullopt;
}

ErpListConfig CrmCustomersListPage::config(const QString &guestMode, std::function<void(QString)> onMode)
{
    ErpListConfig config = crmListConfig(
        QStringLiteral("customers"), kCustomersTitle,
        {"Organizations or individuals that have purchased your products or services",
         "Organisations ou individus ayant acheté vos produits ou services", "Mashirika au watu wamenunua bidhaa au huduma zako"});
    config.columns = {
        {.label = {"Name", "Nom", "Jina"}, .key = "person",
         .cellBuilder = [](const Json &, const Json &row) { return crmCustomerNameCell(row); }},
        {.label = {"Segment", "Segment", "Sehemu"}, .key = "segment",
         .cellBuilder = [](const Json &value, const Json &) { return _optionCell(_customerFields(), QStringLiteral("segment"), value); }},
    };
    config.topContent = [guestMode, onMode](QWidget *parent) { return crmGuestFilter(guestMode, onMode, parent); };
    config.extraQuery = _extraParams(guestMode);
    return config;
}

CrmCustomersListPage::CrmCustomersListPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("crmCustomersListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<CrmCustomersListPage> self(this);
    m_list = new ErpListPage(config(_guestMode,
                                    [self](QString mode) {
                                        if (self)
                                            self->chooseGuestMode(mode);
                                    }),
                             this);
    layout->addWidget(m_list);
}

void CrmCustomersListPage::chooseGuestMode(const QString &mode)
{
    if (mode == _guestMode)
        return;
    _guestMode = mode;
    QPointer<CrmCustomersListPage> self(this);
    // Another extra query: the list loads its rows again for the new mode.
    m_list->setConfig(config(_guestMode, [self](QString next) {
        if (self)
            self->chooseGuestMode(next);
    }));
}

namespace {

const Tr3 kCustomerFormSubtitle{"A customer is an organization or individual that has purchased your products or services",
                                "Un client est une organisation ou un individu qui a acheté vos produits ou services",
                                "Mteja ni shirika au mtu ambaye amenunua bidhaa au huduma zako"};

} // namespace

ErpFormConfig CrmCustomerAddPage::config()
{
    ErpFormConfig config = crmFormConfig(QStringLiteral("customers"), kCustomersTitle,
                                         {"Add Customer", "Ajouter un client", "Ongeza Mteja"}, kCustomerFormSubtitle,
                                         _customerFields(), std::nullopt);
    config.initialValues = {{QStringLiteral("customer_type"), QStringLiteral("person")}};
    return config;
}

ErpFormConfig CrmCustomerEditPage::config(const QString &id)
{
    return crmFormConfig(QStringLiteral("customers"), kCustomersTitle, {"Edit Customer", "Modifier le client", "Hariri Mteja"},
                         kCustomerFormSubtitle, _customerFields(), id);
}

void registerCrmRecordPages(PageRegistry &registry)
{
    const auto id = [](const PageArgs &args) { return args.textOr(QStringLiteral("id")); };
    registry.add(QStringLiteral("crm/CrmCustomersListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new CrmCustomersListPage(parent);
    });
    registry.add(QStringLiteral("crm/CrmCustomerAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CrmCustomerAddPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/CrmCustomerEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CrmCustomerEditPage::config(id(args)), parent);
    });

    registry.add(QStringLiteral("crm/LeadsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return LeadsListPage::create(parent);
    });
    registry.add(QStringLiteral("crm/LeadAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(LeadAddPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/LeadEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ConvertablePage(LeadEditPage::config(id(args)), parent);
    });
    registry.add(QStringLiteral("crm/ContactsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return ContactsListPage::create(parent);
    });
    registry.add(QStringLiteral("crm/ContactAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(ContactAddPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/ContactEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ConvertablePage(ContactEditPage::config(id(args)), parent);
    });

    registry.add(QStringLiteral("crm/OpportunitiesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(OpportunitiesListPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/OpportunityAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(OpportunityAddPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/OpportunityEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(OpportunityEditPage::config(id(args)), parent);
    });
    registry.add(QStringLiteral("crm/CampaignsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(CampaignsListPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/CampaignAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CampaignAddPage::config(), parent);
    });
    registry.add(QStringLiteral("crm/CampaignDetailPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpDetailPage(CampaignDetailPage::config(id(args)), parent);
    });
    registry.add(QStringLiteral("crm/CampaignEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CampaignEditPage::config(id(args)), parent);
    });
}

} // namespace vando::crm
