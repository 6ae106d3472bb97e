#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/tests/core_fixture.h"
#include "vando_ui/src/kit/vando_snack.h"


#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vando::test {
namespace {

using doctest::ScriptedPicker;

const QString kSpecPath = QStringLiteral("/api/v1/party/persons/import/spec");
const QString kRunPath = QStringLiteral("/api/v1/party/persons/import");

Json twoFields()
{
    return Json{{"data",
                 {{"fields",
                   Json::array({Json{{"header", "first_name"}, {"type", "string"}, {"required", true}},
                                Json{{"header", "gender"},
                                     {"type", "enum"},
                                     {"enum_values", Json::array({"male", "female"})},
                                     {"description", "as on the ID"}}})},
                  {"default_conflict_mode", "skip"}}}};
}

class ErpBulkImportTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        host = VandoSnackHost::install(window.get());
        window->show();
    }

    void TearDown() override
    {
        if (dialog)
            delete dialog.data();
        window.reset();
        CoreTest::TearDown();
    }

    // Callers wrap this in ASSERT_NO_FATAL_FAILURE: nothing after it works without the import columns.
    void open(QStringList modes = {"skip", "update", "error"}, QString module = "party", QString resource = "persons")
    {
        dialog = new ErpBulkImportDialog(ErpBulkImportOptions{.module = module,
                                                              .resource = resource,
                                                              .title = {"Persons", "Personnes", "Watu"},
                                                              .onDone = {},
                                                              .conflictModes = modes},
                                         window.get());
        dialog->open();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoadingSpec(); }));
    }

    void pick(const QString &name, const QByteArray &bytes)
    {
        ScriptedPicker picker(QList<PickedFile>{doctest::file(name, bytes)});
        runTask(dialog->pickFile());
    }

    QString snackText() const { return host && host->current() ? host->current()->message() : QString(); }

    // Once the queued work has run: for checks that something is absent.
    template <typename T = QWidget>
    T *shown(const QString &name) const
    {
        return doctest::shown<T>(dialog.data(), name);
    }
    // As it is now, with no event processed: for the state while a request is on its way, which
    // its answer would end.
    template <typename T = QWidget>
    T *shownNow(const QString &name) const
    {
        return doctest::shownNow<T>(dialog.data(), name);
    }
    template <typename T = QWidget>
    T *waitShown(const QString &name) const
    {
        return doctest::waitShown<T>(dialog.data(), name);
    }
    // Waits for it when it is expected, else checks it is absent once the queued work has run.
    template <typename T = QWidget>
    T *shownIf(bool expected, const QString &name) const
    {
        return expected ? waitShown<T>(name) : shown<T>(name);
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    VandoSnackHost *host = nullptr;
    QPointer<ErpBulkImportDialog> dialog;
};

// --- what the server says an import takes: columns and conflict modes ---------------------------

struct SpecCase {
    const char *name;
    QStringList modes;
    FakeReply reply;
    QString modeBeforeSpec;
    QString mode;
    QStringList offered;
    int fields;
    QString error; // empty: no banner
};

TEST_F(ErpBulkImportTest, SpecDecidesColumnsAndConflictMode)
{
    const Json noDefault{{"data", {{"fields", Json::array({Json{{"header", "name"}}})}}}};
    const SpecCase cases[] = {
        {"offered default wins", {"skip", "update", "error"},
         FakeReply::json(200, Json{{"data", {{"fields", Json::array({Json{{"header", "a"}}})}, {"default_conflict_mode", "update"}}}}),
         "skip", "update", {"skip", "update", "error"}, 1, ""},
        {"default not offered falls back to the first mode", {"skip", "error"},
         FakeReply::json(200, Json{{"data", {{"fields", Json::array({Json{{"header", "a"}}})}, {"default_conflict_mode", "update"}}}}),
         "skip", "skip", {"skip", "error"}, 1, ""},
        {"no default: skip when offered, listed skip first", {"error", "skip"}, FakeReply::json(200, noDefault), "error", "skip",
         {"skip", "error"}, 1, ""},
        {"no default and skip not offered", {"update", "error"}, FakeReply::json(200, noDefault), "update", "update",
         {"update", "error"}, 1, ""},
        {"failed answer with a message", {"error", "skip"}, FakeReply::json(404, Json{{"message", "No importer for persons"}}),
         "error", "error", {"skip", "error"}, 0, "Could not load import spec: Bad state: No importer for persons"},
        {"field that is not a map", {"skip"}, FakeReply::json(200, Json{{"data", {{"fields", Json::array({"name"})}}}}), "skip",
         "skip", {"skip"}, 0, "Could not load import spec: Expected a map for every import field"},
        {"fields that are not a list", {"skip"}, FakeReply::json(200, Json{{"data", {{"fields", "name"}}}}), "skip", "skip",
         {"skip"}, 0, "Could not load import spec: Expected a list of import fields"},
        {"no fields at all", {"skip", "update"}, FakeReply::json(200, Json{{"data", Json::object()}}), "skip", "skip",
         {"skip", "update"}, 0, ""},
        {"connection lost", {"skip"}, FakeReply::dropped(), "skip", "skip", {"skip"}, 0,
         "Could not load import spec: We couldn't connect to the server. Check your connection and try again."},
    };
    for (const SpecCase &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kSpecPath, FakeReply(c.reply).after(150));
        dialog = new ErpBulkImportDialog(ErpBulkImportOptions{.module = "party", .resource = "persons", .title = {"Persons", "", ""},
                                                              .onDone = {}, .conflictModes = c.modes},
                                         window.get());
        dialog->open();
        EXPECT_TRUE(dialog->isLoadingSpec());
        EXPECT_EQ(dialog->conflictMode(), c.modeBeforeSpec);
        EXPECT_TRUE(shownNow(QStringLiteral("bulkImportSpecSpinner")));
        EXPECT_FALSE(shownNow(QStringLiteral("bulkImportBody")));
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoadingSpec(); }));
        EXPECT_EQ(dialog->conflictMode(), c.mode);
        EXPECT_EQ(dialog->offeredModes(), c.offered);
        auto *combo = waitShown<QComboBox>(QStringLiteral("bulk-import-conflict-mode"));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->count(), c.offered.size());
        EXPECT_EQ(combo->currentData().toString(), c.mode);
        EXPECT_EQ(dialog->specFields().size(), c.fields);
        EXPECT_EQ(shownIf(c.fields > 0, QStringLiteral("bulkImportFieldsHint")) != nullptr, c.fields > 0);
        EXPECT_EQ(dialog->errorText().value_or(QString()), c.error);
        EXPECT_EQ(shownIf(!c.error.isEmpty(), QStringLiteral("bulkImportErrorBanner")) != nullptr, !c.error.isEmpty());
        // Without columns nothing can run, whatever file is picked.
        pick(QStringLiteral("people.csv"), "first_name\nAmina\n");
        auto *dryRun = waitShown<QPushButton>(QStringLiteral("bulkImportDryRun"));
        auto *run = waitShown<QPushButton>(QStringLiteral("bulkImportRun"));
        ASSERT_TRUE(dryRun && run);
        EXPECT_EQ(dryRun->isEnabled(), c.fields > 0);
        EXPECT_EQ(run->isEnabled(), c.fields > 0);
        // A dropped connection may be tried again by the transport.
        const auto sent = gw.requests("GET", kSpecPath);
        ASSERT_GE(sent.size(), 1);
        EXPECT_EQ(sent[0].target, QByteArray("/api/v1/party/persons/import/spec?entity_type=party.persons"));
        delete dialog.data();
    }
}

TEST_F(ErpBulkImportTest, ResourceWithSegmentsKeepsItsPathAndEncodesTheRecordType)
{
    gw.on("GET", "/api/v1/pm/projects/12/tasks/import/spec", FakeReply::json(200, twoFields()));
    gw.on("GET", "/api/v1/pm/projects/12/tasks/import/template", FakeReply::text(200, "a,b\r\n"));
    gw.on("POST", "/api/v1/pm/projects/12/tasks/import", FakeReply::json(200, Json{{"data", {{"total", 1}, {"failed", 1}}}}));
    ASSERT_NO_FATAL_FAILURE(open({"skip"}, "pm", "projects/12/tasks"));
    runTask(dialog->downloadTemplate(QStringLiteral("csv")));
    pick(QStringLiteral("tasks.csv"), "a,b\r\n1,2\r\n");
    runTask(dialog->runImport(true));
    const QList<RecordedRequest> sent = gw.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].target, QByteArray("/api/v1/pm/projects/12/tasks/import/spec?entity_type=pm.projects%2F_%2Ftasks"));
    EXPECT_EQ(sent[1].target,
              QByteArray("/api/v1/pm/projects/12/tasks/import/template?format=csv&entity_type=pm.projects%2F_%2Ftasks"));
    EXPECT_EQ(sent[2].target,
              QByteArray("/api/v1/pm/projects/12/tasks/import?dry_run=true&on_conflict=skip&entity_type=pm.projects%2F_%2Ftasks"));
}

TEST_F(ErpBulkImportTest, ExpectedColumnsListEveryFieldWithItsNotes)
{
    gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
    ASSERT_NO_FATAL_FAILURE(open());
    auto *toggle = waitShown<QToolButton>(QStringLiteral("bulkImportFieldsToggle"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(shown(QStringLiteral("bulkImportFieldsBody"))) << "closed at first";
    toggle->click();
    auto *table = waitShown<QTableWidget>(QStringLiteral("bulkImportFieldsTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first{table->item(0, 0)->text(), table->item(0, 1)->text(), table->item(0, 2)->text(),
                            table->item(0, 3)->text()};
    EXPECT_EQ(first, (QStringList{"first_name", "string", "yes", ""}));
    EXPECT_EQ(table->item(1, 2)->text(), "no");
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("One of: male, female · as on the ID"));

    const struct {
        Json field;
        QString notes;
    } notes[] = {
        {Json{{"enum_values", Json::array({"a", 2})}}, "One of: a, 2"},
        {Json{{"enum_values", Json::array()}, {"description", "free"}}, "free"},
        {Json{{"description", "free"}}, "free"},
        {Json::object(), ""},
    };
    for (const auto &c : notes)
        EXPECT_EQ(ErpBulkImportDialog::fieldNotes(c.field), c.notes) << c.field.dump();
}

// --- runs ----------------------------------------------------------------------------------------

Json errorsOf(int n)
{
    Json errors = Json::array();
    for (int i = 0; i < n; ++i)
        errors.push_back(Json{{"row", i + 2}, {"column", "email"}, {"message", "bad e-mail"}});
    return errors;
}

struct RunCase {
    const char *name;
    bool dryRun;
    FakeReply reply;
    bool closes;
    QString heading; // empty: no result panel
    QString tone;
    QStringList firstLines;
    int lines;
    QString more; // empty: hidden
    QString error;
};

TEST_F(ErpBulkImportTest, RunsShowTheServersCountersAndCloseOnlyAfterACleanImport)
{
    const RunCase cases[] = {
        {"clean dry run", true,
         FakeReply::json(200, Json{{"data", {{"total", 3}, {"imported", 3}, {"updated", 0}, {"skipped", 0}, {"failed", 0}}}}), false,
         "Dry run preview", "green", {}, 0, "", ""},
        {"import with failed rows", false,
         FakeReply::json(200, Json{{"data",
                                    {{"total", 4},
                                     {"imported", 2},
                                     {"failed", 2},
                                     {"errors", Json::array({Json{{"row", 3}, {"column", "email"}, {"message", "invalid"}},
                                                             Json{{"row", 4}, {"message", "duplicate"}}})}}}}),
         false, "Import result", "orange", {"• Row 3 [email]: invalid", "• Row 4: duplicate"}, 2, "", ""},
        {"dry run with 25 errors", true, FakeReply::json(200, Json{{"data", {{"total", 25}, {"failed", 25}, {"errors", errorsOf(25)}}}}),
         false, "Dry run preview", "orange", {"• Row 2 [email]: bad e-mail"}, 20, "… and 5 more", ""},
        {"server refusal with results keeps them, no banner", false,
         FakeReply::json(422, Json{{"data", {{"total", 1}, {"failed", 1}, {"errors", errorsOf(1)}}}}), false, "Import result", "orange",
         {"• Row 2 [email]: bad e-mail"}, 1, "", ""},
        {"500 with an empty body", false, FakeReply::empty(500), false, "", "", {}, 0, "", "Import failed (HTTP 500)"},
        {"502 in plain text", false, FakeReply::text(502, "Bad gateway upstream"), false, "", "", {}, 0, "", "Bad gateway upstream"},
        {"400 with a message", true, FakeReply::json(400, Json{{"message", "Unsupported file type"}}), false, "", "", {}, 0, "",
         "Unsupported file type"},
        {"data that is not a map", false, FakeReply::json(200, Json{{"data", "done"}}), false, "", "", {}, 0, "",
         "Import failed: Expected a map of import results"},
        {"connection lost", false, FakeReply::dropped(), false, "", "", {}, 0, "",
         "Import failed: We couldn't connect to the server. Check your connection and try again."},
        {"2xx without data: neither result nor error", false, FakeReply::json(200, Json{{"ok", true}}), false, "", "", {}, 0, "", ""},
        {"clean import closes", false, FakeReply::json(201, Json{{"data", {{"total", 2}, {"imported", 2}, {"failed", 0}}}}), true,
         "Import result", "green", {}, 0, "", ""},
        {"import without a failed count closes", false, FakeReply::json(200, Json{{"data", {{"total", 2}, {"imported", 2}}}}), true,
         "Import result", "green", {}, 0, "", ""},
    };
    const QByteArray csv = "first_name,gender\r\nAmina,female\r\n";
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's dialog is deleted later: finding it again would leave a dangling pointer.
        dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return window->findChildren<ErpBulkImportDialog *>().isEmpty(); }));
        gw.reset();
        gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
        gw.on("POST", kRunPath, c.reply);
        int done = 0;
        auto *button = new ErpBulkImportButton(
            ErpBulkImportOptions{.module = "party", .resource = "persons", .title = {"Persons", "", ""}, .onDone = [&] { ++done; },
                                 .conflictModes = {"skip", "update", "error"}},
            window.get());
        bool closedWithImport = false;
        bool finished = false;
        [](ErpBulkImportButton *b, bool *out, bool *fin) -> QCoro::Task<> {
            *out = co_await b->openDialog();
            *fin = true;
        }(button, &closedWithImport, &finished);
        ASSERT_TRUE(waitUntil([&] {
            dialog = window->findChild<ErpBulkImportDialog *>();
            return dialog && !dialog->isLoadingSpec();
        }));
        pick(QStringLiteral("people.csv"), csv);
        auto *run = waitShown<QPushButton>(QString::fromLatin1(c.dryRun ? "bulkImportDryRun" : "bulkImportRun"));
        ASSERT_TRUE(run && run->isEnabled());
        run->click();
        EXPECT_TRUE(dialog->isRunning());
        auto *closeWhileRunning = shownNow<QPushButton>(QStringLiteral("bulkImportClose"));
        ASSERT_TRUE(closeWhileRunning);
        EXPECT_FALSE(closeWhileRunning->isEnabled());
        EXPECT_TRUE(shownNow(QStringLiteral("bulkImportRunSpinner")));
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isRunning(); }));
        pumpEvents(10);

        const auto sent = gw.requests("POST", kRunPath);
        ASSERT_GE(sent.size(), 1);
        EXPECT_EQ(sent[0].target, QByteArray("/api/v1/party/persons/import?dry_run=") + (c.dryRun ? "true" : "false")
                                      + "&on_conflict=skip&entity_type=party.persons");
        EXPECT_TRUE(sent[0].header("Content-Type").startsWith("multipart/form-data"));
        EXPECT_TRUE(sent[0].body.contains("name=\"file\"; filename=\"people.csv\""));
        EXPECT_TRUE(sent[0].body.contains(csv));

        if (c.closes) {
            ASSERT_TRUE(waitUntil([&] { return finished; }));
            EXPECT_TRUE(closedWithImport);
            EXPECT_EQ(done, 1);
            delete button;
            continue;
        }
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_EQ(dialog->lastRunWasDry(), c.dryRun);
        auto *panel = shownIf<QFrame>(!c.heading.isEmpty(), QStringLiteral("bulkImportResult"));
        EXPECT_EQ(panel != nullptr, !c.heading.isEmpty());
        if (panel) {
            auto *heading = waitShown<QLabel>(QStringLiteral("bulkImportResultHeading"));
            ASSERT_TRUE(heading);
            EXPECT_EQ(heading->text(), c.heading);
            EXPECT_EQ(panel->property("tone").toString(), c.tone);
        }
        auto *list = shownIf<QListWidget>(c.lines > 0, QStringLiteral("bulkImportErrorList"));
        EXPECT_EQ(list ? list->count() : 0, c.lines);
        for (int i = 0; i < c.firstLines.size() && list; ++i)
            EXPECT_EQ(list->item(i)->text(), c.firstLines[i]);
        auto *more = shownIf<QLabel>(!c.more.isEmpty(), QStringLiteral("bulkImportMoreErrors"));
        EXPECT_EQ(more ? more->text() : QString(), c.more);
        EXPECT_EQ(dialog->errorText().value_or(QString()), c.error);
        EXPECT_TRUE(dialog->hasFile()) << "a failed run keeps the picked file";
        // Leaving with "Close" never reports an import.
        auto *close = waitShown<QPushButton>(QStringLiteral("bulkImportClose"));
        ASSERT_TRUE(close);
        close->click();
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_FALSE(closedWithImport);
        EXPECT_EQ(done, 0);
        delete button;
    }
}

TEST_F(ErpBulkImportTest, ChosenModeIsSentAndAClearedChoiceFallsBackToTheDefault)
{
    gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
    gw.on("POST", kRunPath, FakeReply::json(200, Json{{"data", {{"failed", 1}}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    pick(QStringLiteral("people.xlsx"), "PK\x03\x04 not really");
    auto *combo = waitShown<QComboBox>(QStringLiteral("bulk-import-conflict-mode"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->itemText(1), "Update existing");
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    EXPECT_EQ(dialog->conflictMode(), "error");
    runTask(dialog->runImport(true));
    dialog->chooseConflictMode(QString());
    EXPECT_EQ(dialog->conflictMode(), "skip");
    runTask(dialog->runImport(false));
    const auto sent = gw.requests("POST", kRunPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].query.queryItemValue("on_conflict"), "error");
    EXPECT_EQ(sent[1].query.queryItemValue("on_conflict"), "skip");
}

TEST_F(ErpBulkImportTest, NoFileMeansNoRequestAndANewFileClearsTheShownResult)
{
    gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
    gw.on("POST", kRunPath, FakeReply::json(200, Json{{"data", {{"total", 1}, {"failed", 0}}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(runTask(dialog->runImport(true)));
    EXPECT_EQ(snackText(), "Pick a CSV or XLSX file first");
    EXPECT_EQ(gw.count("POST", kRunPath), 0);

    // A file whose content cannot be read counts as no file.
    {
        ScriptedPicker picker(QList<PickedFile>{PickedFile{.name = "gone.csv", .size = 10, .path = "/nonexistent/gone.csv"}});
        runTask(dialog->pickFile());
    }
    EXPECT_FALSE(runTask(dialog->runImport(true)));
    EXPECT_EQ(gw.count("POST", kRunPath), 0);

    pick(QStringLiteral("people.csv"), QByteArray(1536, 'x'));
    auto *fileName = waitShown<QLabel>(QStringLiteral("bulkImportFileName"));
    ASSERT_TRUE(fileName);
    EXPECT_EQ(fileName->text(), QStringLiteral("people.csv · 1.5 KB"));
    EXPECT_TRUE(runTask(dialog->runImport(true)));
    EXPECT_TRUE(dialog->result().has_value());
    EXPECT_TRUE(waitShown(QStringLiteral("bulkImportResult")));

    // Cancelling the picker changes nothing; a new file hides the result until the next run.
    {
        ScriptedPicker cancel(std::nullopt);
        runTask(dialog->pickFile());
    }
    EXPECT_TRUE(dialog->result().has_value());
    pick(QStringLiteral("other.csv"), "first_name\r\n");
    EXPECT_FALSE(dialog->result().has_value());
    EXPECT_FALSE(shown(QStringLiteral("bulkImportResult")));
}

TEST_F(ErpBulkImportTest, TemplateDownloadSavesTheFileOrSaysWhyNot)
{
    gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
    gw.on("GET", "/api/v1/party/persons/import/template", FakeReply::text(200, QByteArray(2048, 'a'), "text/csv"));
    ASSERT_NO_FATAL_FAILURE(open());
    runTask(dialog->downloadTemplate(QStringLiteral("csv")));
    const auto sent = gw.requests("GET", "/api/v1/party/persons/import/template");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].target, QByteArray("/api/v1/party/persons/import/template?format=csv&entity_type=party.persons"));
    const QString saved = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/persons_template.csv";
    EXPECT_EQ(snackText(), QStringLiteral("Template saved (2.0 KB) → ") + saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(2048, 'a'));

    const struct {
        FakeReply reply;
        QString snack;
    } failures[] = {
        {FakeReply::json(201, Json::object()), "Template download failed (201)"},
        {FakeReply::json(404, Json{{"message", "no template"}}), "Template download failed (404)"},
        {FakeReply::dropped(), "Template download failed: We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : failures) {
        gw.reset();
        gw.on("GET", "/api/v1/party/persons/import/template", c.reply);
        runTask(dialog->downloadTemplate(QStringLiteral("xlsx")));
        EXPECT_EQ(snackText(), c.snack);
        EXPECT_FALSE(dialog->errorText().has_value()) << "a template failure leaves the dialog's state alone";
    }
}

TEST_F(ErpBulkImportTest, AnswersArrivingAfterTheDialogClosedChangeNothing)
{
    gw.on("GET", kSpecPath, FakeReply::json(404, Json{{"message", "late"}}).after(300));
    dialog = new ErpBulkImportDialog(ErpBulkImportOptions{.module = "party", .resource = "persons", .title = {"Persons", "", ""},
                                                          .onDone = {}, .conflictModes = {"skip"}},
                                     window.get());
    dialog->open();
    ASSERT_TRUE(gw.waitForRequests(1));
    delete dialog.data();
    // Time for the late answer to arrive, which must show nothing.
    pumpEvents(450);
    EXPECT_EQ(snackText(), QString());
}

TEST_F(ErpBulkImportTest, ListWithItsImportFlagOnReloadsAfterACleanImport)
{
    gw.on("GET", "/api/v1/party/persons", FakeReply::json(200, Json{{"data", Json::array({Json{{"id", "1"}, {"name", "Amina"}}})}}));
    gw.on("GET", "/api/v1/custom-fields/definitions", FakeReply::json(200, Json{{"data", Json::array()}}));
    gw.on("GET", kSpecPath, FakeReply::json(200, twoFields()));
    gw.on("POST", kRunPath, FakeReply::json(200, Json{{"data", {{"total", 1}, {"imported", 1}, {"failed", 0}}}}));
    for (const bool showImport : {false, true}) {
        SCOPED_TRACE(showImport);
        auto *list = new ErpListPage({.module = "party", .resource = "persons", .title = {"Persons", "", ""},
                                      .columns = {{.label = {"NAME"}, .key = "name"}}, .showImport = showImport},
                                     window.get());
        window->layout() ? void() : void(new QVBoxLayout(window.get()));
        window->layout()->addWidget(list);
        ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
        auto *button = showImport ? doctest::waitShown<ErpBulkImportButton>(list, QStringLiteral("erpBulkImportButton"))
                                  : doctest::shown<ErpBulkImportButton>(list, QStringLiteral("erpBulkImportButton"));
        ASSERT_EQ(button != nullptr, showImport);
        if (!button) {
            delete list;
            continue;
        }
        EXPECT_EQ(button->options().conflictModes, (QStringList{"skip", "update", "error"}));
        const int loads = gw.count("GET", "/api/v1/party/persons");
        button->click();
        ASSERT_TRUE(waitUntil([&] {
            dialog = window->findChild<ErpBulkImportDialog *>();
            return dialog && !dialog->isLoadingSpec();
        }));
        EXPECT_EQ(dialog->windowTitle(), "Import Persons");
        auto *heading = waitShown<QLabel>(QStringLiteral("bulkImportHeading"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), "Import Persons");
        pick(QStringLiteral("people.csv"), "first_name\r\nAmina\r\n");
        auto *run = waitShown<QPushButton>(QStringLiteral("bulkImportRun"));
        ASSERT_TRUE(run);
        run->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/party/persons") > loads; }));
        delete list;
    }
}

} // namespace
} // namespace vando::test
