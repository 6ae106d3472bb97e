#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addServiceDeskHotelScorecardRoutes(TableBuilder &b)
{
    b.block("service-desk-hotel-scorecard").guard(RouteGuard::Admin);
    // Service desk
    b.module("service-desk");
    b.page("/service-desk", "ServiceDeskDashboardPage");
    b.page("/service-desk/dashboard", "ServiceDeskDashboardPage");
    b.page("/service-desk/reports", "ServiceDeskReportPage");
    b.page("/service-desk/notifications", "ServiceDeskNotificationsPage");
    b.page("/service-desk/tickets/:id/notifications", "ServiceDeskNotificationsPage");
    b.crud("/service-desk/tickets", "TicketsListPage", {"TicketAddPage", {query("customer_id"), query("contact_id")}}, "TicketDetailPage", "TicketEditPage");
    b.crud("/service-desk/categories", "TicketCategoriesListPage", "TicketCategoryAddPage", "TicketCategoryDetailPage", "TicketCategoryEditPage");
    b.crud("/service-desk/sla-policies", "SLAPoliciesListPage", "SLAPolicyAddPage", "SLAPolicyDetailPage", "SLAPolicyEditPage");
    b.page("/service-desk/settings", "ServiceDeskSettingsPage");
    b.crud("/service-desk/surveys", "SurveysListPage", "SurveyAddPage", "SurveyDetailPage", "SurveyEditPage");
    // Hotel
    b.module("hotel");
    b.page("/hotel", "HotelDashboardPage");
    b.page("/hotel/dashboard", "HotelDashboardPage");
    b.page("/hotel/reports", "HotelReportPage");
    b.page("/hotel/settings", "HotelSettingsPage");
    b.page("/hotel/restaurant", Cell("HotelRestaurantMenuPage").permit("hotel_food.read"));
    b.page("/hotel/restaurant/categories", Cell("HotelRestaurantCategoriesPage").permit("hotel_restaurant_category.read"));
    b.page("/hotel/restaurant/sale", Cell("pos/PosSalePage", {flag("hotelRestaurant", true), flag("pharmacy", false)}).permit("hotel_restaurant_sale.read"));
    b.page("/hotel/restaurant/sales", Cell("HotelRestaurantSalesPage").permit("hotel_restaurant_sale.read"));
    b.crud("/hotel/room-types", "HotelRoomTypesListPage", "HotelRoomTypeAddPage", "HotelRoomTypeDetailPage", "HotelRoomTypeEditPage");
    b.crud("/hotel/rate-plans", "HotelRatePlansListPage", "HotelRatePlanAddPage", "HotelRatePlanDetailPage", "HotelRatePlanEditPage");
    b.crud("/hotel/rooms", "HotelRoomsListPage", "HotelRoomAddPage", "HotelRoomDetailPage", "HotelRoomEditPage");
    b.crud("/hotel/reservations", "HotelReservationsListPage", "HotelReservationAddPage", "HotelReservationDetailPage", "HotelReservationEditPage");
    b.page("/hotel/housekeeping", "HotelHousekeepingPage");
    // Balanced scorecard
    b.module("bsc");
    b.crud("/bsc/kpis", Cell("KPIsListPage", RouteGuard::Auth), "KPIAddPage", Cell("KPIDetailPage", RouteGuard::Auth), "KPIEditPage");
    b.page("/bsc/kpis/:id/readings", Cell("KPIReadingsListPage", RouteGuard::Auth));
    b.page("/bsc/kpis/:id/readings/add", Cell("KPIReadingAddPage", RouteGuard::Auth));
    b.page("/bsc/kpis/:id/comments", Cell("KPICommentsListPage", RouteGuard::Auth));
    b.page("/bsc/kpis/:id/comments/add", Cell("KPICommentAddPage", RouteGuard::Auth));
    b.page("/bsc/kpis/:id/initiatives/add", "InitiativeAddForKpiPage");
    b.crud("/bsc/initiatives", Cell("InitiativesListPage", RouteGuard::Auth), "InitiativeAddPage", Cell("InitiativeDetailPage", RouteGuard::Auth), "InitiativeEditPage");
    b.page("/bsc/settings", "BSCSettingsPage");
    b.crud("/bsc/perspectives", Cell("PerspectivesListPage", RouteGuard::Auth), "PerspectiveAddPage", Cell("PerspectiveDetailPage", RouteGuard::Auth), "PerspectiveEditPage");
    b.crud("/bsc/tiers", Cell("TiersListPage", RouteGuard::Auth), "TierAddPage", Cell("TierDetailPage", RouteGuard::Auth), "TierEditPage");
    b.crud("/bsc/org-units", Cell("BscOrgUnitsListPage", RouteGuard::Auth), "BscOrgUnitAddPage", Cell("BscOrgUnitDetailPage", RouteGuard::Auth), "BscOrgUnitEditPage");
    b.page("/bsc/periods", Cell("BscPeriodsListPage", RouteGuard::Auth));
    b.page("/bsc/periods/add", "BscPeriodAddPage");
    b.page("/bsc/periods/windows", Cell("BscScoreWindowsEntryPage", RouteGuard::Auth));
    b.page("/bsc/periods/:id", Cell("BscPeriodDetailPage", RouteGuard::Auth));
    b.page("/bsc/periods/:id/edit", "BscPeriodEditPage");
    b.page("/bsc/periods/:period_id/windows", Cell("ScoreWindowsListPage", RouteGuard::Auth));
    b.page("/bsc/periods/:period_id/windows/add", "ScoreWindowAddPage");
    b.page("/bsc/periods/:period_id/windows/:id", Cell("ScoreWindowDetailPage", RouteGuard::Auth));
    b.page("/bsc/periods/:period_id/windows/:id/edit", "ScoreWindowEditPage");
    b.page("/bsc/objectives", Cell("ObjectivesListPage", RouteGuard::Auth));
    b.page("/bsc/objectives/add", "ObjectiveAddPage");
    b.page("/bsc/objectives/:id/cascade", "CascadeObjectivePage");
    b.page("/bsc/objectives/:id/kpis/add", "KpiAddForObjectivePage");
    b.page("/bsc/objectives/:id/initiatives/add", "InitiativeAddForObjectivePage");
    b.page("/bsc/objectives/:id", Cell("ObjectiveDetailPage", RouteGuard::Auth));
    b.page("/bsc/objectives/:id/edit", "ObjectiveEditPage");
    b.crud("/bsc/performance-scales", Cell("PerformanceScalesPage", RouteGuard::Auth), "PerformanceScaleAddPage", Cell("PerformanceScaleDetailPage", RouteGuard::Auth), "PerformanceScaleEditPage");
    b.page("/bsc/data-intake", Cell("DataIntakePage", RouteGuard::Auth));
    b.page("/bsc/review-queue", Cell("ReviewQueuePage", RouteGuard::Auth));
    b.page("/bsc/dashboard", Cell("BSCDashboardPage", {constant("initialTab", 0)}, RouteGuard::Auth));
    b.page("/bsc/workspace", Cell("BSCDashboardPage", {constant("initialTab", 2)}, RouteGuard::Auth));
    b.crud("/bsc/snapshots", Cell("SnapshotsListPage", RouteGuard::Auth), dash, Cell("SnapshotDetailPage", RouteGuard::Auth), dash);
}

} // namespace vando::routes
