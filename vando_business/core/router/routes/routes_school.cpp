#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addSchoolRoutes(TableBuilder &b)
{
    b.block("school").guard(RouteGuard::Admin);
    // Dashboard, institutions, AI teaching, classes, people and coursework
    b.module("lms");
    b.page("/lms/dashboard", "LmsDashboardPageV2");
    b.page("/lms/reports", "LmsReportPage");
    b.page("/lms/syllabi", "LmsSyllabusPage");
    b.page("/lms/lesson-plans/:id", "LmsLessonWorkspacePage");
    b.crud("/lms/institutions", "InstitutionsListPage", "InstitutionAddPage", "InstitutionDetailPage", "InstitutionEditPage");
    b.page("/lms/ai-teaching/:inst", "AiTeachingPage");
    b.page("/lms/ai-teaching/:inst/exams", "AiExamSchedulesPage");
    b.page("/lms/ai-teaching/:inst/syllabi/:sid", "AiSyllabusPage");
    b.page("/lms/academic-units", "AcademicUnitsListPage");
    b.page("/lms/academic-units/add", "AcademicUnitAddPage");
    b.page("/lms/academic-units/bulk", "AcademicUnitBulkSeedPage");
    b.page("/lms/academic-units/:id", Cell("AcademicUnitDetailPage").keyedBy("id"));
    b.page("/lms/academic-units/:id/edit", "AcademicUnitEditPage");
    b.crud("/lms/courses", "CoursesListPage", "CourseAddPage", "CourseDetailPage", "CourseEditPage");
    b.crud("/lms/students", "StudentsListPage", "StudentAddPage", "StudentDetailPage", "StudentEditPage");
    b.crud("/lms/instructors", "InstructorsListPage", "InstructorAddPage", "InstructorDetailPage", "InstructorEditPage");
    b.crud("/lms/parents", "ParentsListPage", "ParentAddPage", "ParentDetailPage", "ParentEditPage");
    b.crud("/lms/enrollments", "EnrollmentsListPage", "EnrollmentAddPage", "EnrollmentDetailPage", "EnrollmentEditPage");
    b.crud("/lms/quizzes", "QuizzesListPage", "QuizAddPage", "QuizDetailPage", "QuizEditPage");
    b.crud("/lms/exams", "ExamsListPage", "ExamAddPage", "ExamDetailPage", "ExamEditPage");
    b.crud("/lms/grades", "LmsGradesListPage", "LmsGradeAddPage", "LmsGradeDetailPage", "LmsGradeEditPage");
    b.crud("/lms/attendance", "AttendanceSessionsListPage", "AttendanceSessionAddPage", "AttendanceSessionDetailPage", "AttendanceSessionEditPage");
    b.crud("/lms/promotions", "PromotionsListPage", "PromotionAddPage", "PromotionDetailPage", "PromotionEditPage");
    b.crud("/lms/assignments", "AssignmentsListPage", "AssignmentAddPage", "AssignmentDetailPage", "AssignmentEditPage");
    // Fee billing, certificates, gamification, community, live sessions, settings and registrations
    b.page("/lms/billing/invoices", "FeeInvoicesListPage");
    b.page("/lms/billing/generate", "GenerateInvoicesPage");
    b.page("/lms/billing/payments", "FeePaymentsListPage");
    b.redirect("/lms/billing/payments/:id", "/lms/billing/payments");
    b.redirect("/lms/billing/payments/:id/edit", "/lms/billing/payments");
    b.page("/lms/billing/balances", "StudentBalancesPage");
    b.page("/lms/billing/invoices/:id", "InvoiceDetailPage");
    b.redirect("/lms/billing/invoices/:id/edit", "/lms/billing/invoices/:id");
    b.crud("/lms/certificates", "CertificatesListPage", dash, "CertificateDetailPage", dash);
    b.crud("/lms/gamification/badges", "BadgesListPage", "BadgeAddPage", "BadgeDetailPage", "BadgeEditPage");
    b.page("/lms/gamification/leaderboard", "LeaderboardPage");
    b.crud("/lms/community/discussions", "DiscussionsListPage", "DiscussionAddPage", "DiscussionDetailPage", dash);
    b.crud("/lms/community/announcements", "AnnouncementsListPage", "AnnouncementAddPage", "AnnouncementDetailPage", "AnnouncementEditPage");
    b.crud("/lms/live-sessions", "LiveSessionsListPage", "LiveSessionAddPage", "LiveSessionDetailPage", "LiveSessionEditPage");
    b.page("/lms/settings", {"LmsSettingsPage", {queryIs("independentLearning", "independent_learning", "true")}});
    b.page("/lms/settings/independent-registration", "LearningRegistrationAdminPage");
    b.page("/lms/applications", "LmsOnlineRegistrationsPage");
    b.page("/lms/settings/transport", "TransportSettingsPage");
    b.page("/lms/curriculum-setup", "LmsCurriculumQuickSetupPage");
    // Academic calendar, timetable, grading, finance, scholarships and library
    b.crud("/lms/document-types", "DocumentTypesListPage", "DocumentTypeAddPage", "DocumentTypeDetailPage", "DocumentTypeEditPage");
    b.crud("/lms/academic-years", "AcademicYearsListPage", "AcademicYearAddPage", "AcademicYearDetailPage", "AcademicYearEditPage");
    b.crud("/lms/academic-terms", "AcademicTermsListPage", {"AcademicTermAddPage", {query("academic_year_id")}}, "AcademicTermDetailPage", "AcademicTermEditPage");
    b.page("/lms/timetable/schedule", "WeeklySchedulePage");
    b.page("/lms/timetable/teacher-view", "TeacherTimetablePage");
    b.crud("/lms/rooms", "RoomsListPage", "RoomAddPage", "RoomDetailPage", "RoomEditPage");
    b.crud("/lms/periods", "PeriodsListPage", "PeriodAddPage", "PeriodDetailPage", "PeriodEditPage");
    b.crud("/lms/timetable-entries", "TimetableEntriesListPage", "TimetableEntryAddPage", "TimetableEntryDetailPage", "TimetableEntryEditPage");
    b.crud("/lms/grading-scales", "GradingScalesListPage", "GradingScaleAddPage", "GradingScaleDetailPage", "GradingScaleEditPage");
    b.page("/lms/finance-analytics", "LmsFinanceAnalyticsPage");
    b.page("/lms/income", "LmsIncomePage");
    b.page("/lms/income/add", {"LmsExpenseFormPage", {flag("income", true)}});
    b.page("/lms/income/:id/edit", {"LmsExpenseFormPage", {flag("income", true)}});
    b.page("/lms/expenses", "LmsExpensesPage");
    b.page("/lms/expenses/add", {"LmsExpenseFormPage", {flag("income", false)}});
    b.page("/lms/expenses/:id/edit", {"LmsExpenseFormPage", {flag("income", false)}});
    b.crud("/lms/fee-structures", "FeeStructuresListPage", "FeeStructureAddPage", "FeeStructureDetailPage", "FeeStructureEditPage");
    b.page("/lms/fee-plan", "FeePlanPage");
    b.crud("/lms/scholarships", "ScholarshipsListPage", "ScholarshipAddPage", "ScholarshipDetailPage", "ScholarshipEditPage");
    b.crud("/lms/student-scholarships", "StudentScholarshipsListPage", "StudentScholarshipAddPage", "StudentScholarshipDetailPage", "StudentScholarshipEditPage");
    b.crud("/lms/book-categories", "BookCategoriesListPage", "BookCategoryAddPage", "BookCategoryDetailPage", "BookCategoryEditPage");
    b.crud("/lms/library-books", "LibraryBooksListPage", "LibraryBookAddPage", "LibraryBookDetailPage", "LibraryBookEditPage");
    b.crud("/lms/book-borrowings", "BookBorrowingsListPage", "BookBorrowingAddPage", "BookBorrowingDetailPage", "BookBorrowingEditPage");
    // School transport
    b.crud("/lms/vehicles", "LmsVehiclesListPage", "LmsVehicleAddPage", "LmsVehicleDetailPage", "LmsVehicleEditPage");
    b.crud("/lms/transport-routes", "TransportRoutesListPage", "TransportRouteAddPage", "TransportRouteDetailPage", "TransportRouteEditPage");
    b.crud("/lms/student-transport", "StudentTransportListPage", "StudentTransportAddPage", "StudentTransportDetailPage", "StudentTransportEditPage");
    b.crud("/lms/transport-drivers", "TransportDriversListPage", "TransportDriverAddPage", "TransportDriverDetailPage", "TransportDriverEditPage");
    b.crud("/lms/vehicle-maintenance", "VehicleMaintenanceListPage", "VehicleMaintenanceAddPage", "VehicleMaintenanceDetailPage", "VehicleMaintenanceEditPage");
    b.crud("/lms/vehicle-insurance", "VehicleInsuranceListPage", "VehicleInsuranceAddPage", "VehicleInsuranceDetailPage", "VehicleInsuranceEditPage");
    b.crud("/lms/vehicle-inspections", "VehicleInspectionsListPage", "VehicleInspectionAddPage", "VehicleInspectionDetailPage", "VehicleInspectionEditPage");
    b.crud("/lms/route-stops", "RouteStopsListPage", {"RouteStopAddPage", {query("route_id")}}, "RouteStopDetailPage", "RouteStopEditPage");
    b.crud("/lms/student-pickup-locations", "StudentPickupLocationsListPage", "StudentPickupLocationAddPage", "StudentPickupLocationDetailPage", "StudentPickupLocationEditPage");
    b.crud("/lms/transport-geofences", "TransportGeofencesListPage", "TransportGeofenceAddPage", "TransportGeofenceDetailPage", "TransportGeofenceEditPage");
    b.crud("/lms/transport-incidents", "TransportIncidentsListPage", dash, "TransportIncidentDetailPage", dash);
    b.crud("/lms/trips", "TransportTripsListPage", "TransportTripAddPage", "TransportTripDetailPage", dash);
    // Student life, notices, welfare, subjects, homework, class attendance and assessment
    b.crud("/lms/school-trips", "SchoolTripsListPage", "SchoolTripAddPage", "SchoolTripDetailPage", "SchoolTripEditPage");
    b.crud("/lms/dormitories", "DormitoriesListPage", "DormitoryAddPage", "DormitoryDetailPage", "DormitoryEditPage");
    b.crud("/lms/bed-allocations", "BedAllocationsListPage", "BedAllocationAddPage", "BedAllocationDetailPage", "BedAllocationEditPage");
    b.crud("/lms/hostel-visitors", "HostelVisitorsListPage", "HostelVisitorAddPage", "HostelVisitorDetailPage", "HostelVisitorEditPage");
    b.crud("/lms/discipline-incidents", "DisciplineIncidentsListPage", "DisciplineIncidentAddPage", "DisciplineIncidentDetailPage", "DisciplineIncidentEditPage");
    b.page("/lms/notify", "LmsNotifyPage");
    b.page("/lms/notify/history", "LmsNotifyHistoryPage");
    b.crud("/lms/counseling-records", "CounselingRecordsListPage", "CounselingRecordAddPage", "CounselingRecordDetailPage", "CounselingRecordEditPage");
    b.crud("/lms/student-medical", "StudentMedicalListPage", "StudentMedicalAddPage", "StudentMedicalDetailPage", "StudentMedicalEditPage");
    b.crud("/lms/clinic-visits", "ClinicVisitsListPage", "ClinicVisitAddPage", "ClinicVisitDetailPage", "ClinicVisitEditPage");
    b.crud("/lms/subjects", "SubjectsListPage", "SubjectAddPage", "SubjectDetailPage", "SubjectEditPage");
    b.crud("/lms/subject-assignments", "SubjectAssignmentsListPage", "SubjectAssignmentAddPage", dash, dash);
    b.crud("/lms/teacher-subject-assignments", "TeacherSubjectAssignmentsListPage", "TeacherSubjectAssignmentAddPage", dash, dash);
    b.crud("/lms/prefects", "PrefectsListPage", "PrefectAddPage", "PrefectDetailPage", "PrefectEditPage");
    b.crud("/lms/clubs", "ClubsListPage", "ClubAddPage", "ClubDetailPage", dash);
    b.crud("/lms/school-homeworks", "SchoolHomeworksListPage", {"SchoolHomeworkAddPage", {query("institution_id"), query("academic_unit_id")}}, "SchoolHomeworkDetailPage", "SchoolHomeworkEditPage");
    b.page("/lms/school-attendance", "SchoolAttendanceHistoryPage");
    b.page("/lms/school-attendance/take", {"SchoolAttendanceTakePage", {query("unit_id"), query("date")}});
    b.crud("/lms/exam-results", "ExamResultsListPage", "ExamResultAddPage", dash, dash);
    b.page("/lms/exam-results/bulk", "ExamResultBulkPage");
    b.page("/lms/exam-results/moderation", "ExamModerationPage");
    b.page("/lms/exam-definitions", "ExamDefinitionsListPage");
    b.page("/lms/exam-definitions/add", "ExamDefinitionAddPage");
    b.page("/lms/exam-definitions/seed", "ExamDefinitionsSeedPage");
    b.page("/lms/exam-definitions/:id", "ExamDefinitionDetailPage");
    b.page("/lms/exam-definitions/:id/edit", "ExamDefinitionEditPage");
    b.page("/lms/assessment-plan", "AssessmentPlanPage");
    b.page("/lms/competencies", "CompetenciesListPage");
    b.page("/lms/competencies/add", "CompetencyAddPage");
    b.page("/lms/competencies/assess", "CompetencyAssessmentPage");
    b.page("/lms/competencies/:id", "CompetencyDetailPage");
    b.page("/lms/competencies/:id/edit", "CompetencyEditPage");
    b.page("/lms/report-cards", "ReportCardsPage");
    b.page("/lms/report-cards/class/:id", {"ReportCardClassPage", {query("term_id"), query("academic_year_id")}});
    b.page("/lms/transcripts", "TranscriptsPage");
}

} // namespace vando::routes
