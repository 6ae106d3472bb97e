#include "vando_business/features/erp_party/party_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_party/committee_detail_page.h"
#include "vando_business/features/erp_party/committee_form_page.h"
#include "vando_business/features/erp_party/organization_form_page.h"
#include "vando_business/features/erp_party/persons_pages.h"

namespace vando::party {

void registerPartyPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("party/PersonsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new PartyListPage(personsListConfig(), parent);
    });
    registry.add(QStringLiteral("party/OrganizationsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new PartyListPage(organizationsListConfig(), parent);
    });
    registry.add(QStringLiteral("party/CommitteesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new PartyListPage(committeesListConfig(), parent);
    });
    registry.add(QStringLiteral("party/OrganizationCreatePage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new OrganizationFormPage(std::nullopt, parent);
    });
    registry.add(QStringLiteral("party/OrganizationEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new OrganizationFormPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("party/CommitteeCreatePage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new CommitteeFormPage(std::nullopt, parent);
    });
    registry.add(QStringLiteral("party/CommitteeEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CommitteeFormPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("party/CommitteeDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CommitteeDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("party/PersonCreatePage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new PersonFormPage(std::nullopt, parent);
    });
    registry.add(QStringLiteral("party/PersonEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new PersonFormPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("party/PersonDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new PartyDetailPage(args.textOr(QStringLiteral("id")), PartyDetailPage::Kind::Person, parent);
    });
    registry.add(QStringLiteral("party/OrganizationDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new PartyDetailPage(args.textOr(QStringLiteral("id")), PartyDetailPage::Kind::Organization, parent);
    });
}

} // namespace vando::party
