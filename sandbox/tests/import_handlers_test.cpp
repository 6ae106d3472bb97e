#include "sandbox/src/handlers/spreadsheet_files.h"
#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"
#include "vando_core/src/tabular/xlsx_reader.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_import_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

struct Reply {
    int status = 0;
    QByteArray bytes;
    Json body;
};

QCoro::Task<Reply> finish(QNetworkReply *reply)
{
    co_await reply;
    const QByteArray bytes = reply->readAll();
    Reply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), bytes,
                 Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)};
    reply->deleteLater();
    co_return answer;
}

QByteArray workbookWith(const QByteArray &data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo("xl/worksheets/sheet1.xml"));
    file.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data
               + "</sheetData></worksheet>");
    file.close();
    zip.close();
    return bytes;
}

class ImportHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        QNetworkRequest request(QUrl(m_server->apiBase() + "/auth/user/login"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const Reply login = vando::test::runTask(finish(m_nam.post(request, R"({"username":"admin","password":"Admin#2024"})")));
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }

    QNetworkRequest request(const QString &path)
    {
        QNetworkRequest r(QUrl(m_server->apiBase() + path));
        r.setRawHeader("X-User-Token", "Bearer " + m_token);
        return r;
    }

    Reply get(const QString &path) { return vando::test::runTask(finish(m_nam.get(request(path)))); }

    Reply upload(const QString &query, const QString &fileName, const QByteArray &bytes, const QString &resource = "party/persons")
    {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        part.setBody(bytes);
        multipart->append(part);
        QNetworkReply *reply = m_nam.post(request("/" + resource + "/import?" + query), multipart);
        multipart->setParent(reply);
        return vando::test::runTask(finish(reply));
    }

    Json persons()
    {
        const Reply list = get("/party/persons?page_size=100");
        return list.body.contains("data") ? list.body["data"] : Json::array();
    }

    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

TEST_F(ImportHandlersTest, SpecAndTemplatesDescribeTheResourcesColumns)
{
    const Reply spec = get("/party/persons/import/spec?entity_type=party.persons");
    ASSERT_EQ(spec.status, 200);
    const Json &fields = spec.body["data"]["fields"];
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(fields[0]["header"], "first_name");
    EXPECT_EQ(fields[0]["required"], true);
    EXPECT_EQ(spec.body["data"]["default_conflict_mode"], "skip");

    const Reply csv = get("/party/persons/import/template?format=csv&entity_type=party.persons");
    ASSERT_EQ(csv.status, 200);
    EXPECT_TRUE(csv.bytes.startsWith("first_name,last_name,email,"));
    const Reply xlsx = get("/party/persons/import/template?format=xlsx&entity_type=party.persons");
    ASSERT_EQ(xlsx.status, 200);
    const auto rows = vando::XlsxReader::readFirstSheet(xlsx.bytes);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().join(','), QString::fromUtf8(csv.bytes).trimmed());
    EXPECT_EQ(get("/party/persons/import/template?format=pdf").status, 400);

    // A resource of its own: the fields its records use, the most telling one as its key.
    QNetworkRequest create = request("/lab/samples");
    create.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    vando::test::runTask(finish(m_nam.post(create, R"({"code":"S-1","volume":2.5,"meta":{"a":1}})")));
    const Reply generic = get("/lab/samples/import/spec");
    const Json expected = Json::parse(R"([{"header":"code","type":"string","required":false},
                                          {"header":"volume","type":"number","required":false}])");
    EXPECT_EQ(generic.body["data"]["fields"], expected);
}

TEST_F(ImportHandlersTest, DryRunChecksRealRunSavesAndDuplicatesFollowTheMode)
{
    const QByteArray csv = "first_name,last_name,email,gender\r\n"
                           "Amina,Odhiambo,amina@example.com,female\r\n"
                           "\r\n"
                           "\"Jean, Paul\",Kamau,jp@example.com,male\r\n"
                           ",Wanjiru,wanjiru@example,robot\r\n";
    // The demo register comes first; the imported people follow it.
    const size_t demo = persons().size();
    Reply dry = upload("dry_run=true&on_conflict=skip&entity_type=party.persons", "people.csv", csv);
    ASSERT_EQ(dry.status, 200) << dry.bytes.toStdString();
    const Json expectedErrors = Json::parse(R"([
        {"row":5,"column":"first_name","message":"first_name is required"},
        {"row":5,"column":"email","message":"is not a valid e-mail address"},
        {"row":5,"column":"gender","message":"must be one of: male, female, other"}])");
    EXPECT_EQ(dry.body["data"]["total"], 3);
    EXPECT_EQ(dry.body["data"]["imported"], 2);
    EXPECT_EQ(dry.body["data"]["failed"], 1);
    EXPECT_EQ(dry.body["data"]["errors"], expectedErrors);
    EXPECT_EQ(persons().size(), demo) << "a dry run saves nothing";

    Reply real = upload("dry_run=false&on_conflict=skip&entity_type=party.persons", "people.csv", csv);
    EXPECT_EQ(real.body["data"]["imported"], 2);
    const Json saved = persons();
    ASSERT_EQ(saved.size(), demo + 2);
    EXPECT_EQ(saved[demo + 1]["first_name"], "Jean, Paul");

    const QList<QStringList> again{{"first_name", "last_name", "email"},
                                   {"Amina", "Otieno", "AMINA@example.com"},
                                   {"Baraka", "Mwangi", "baraka@example.com"}};
    const struct {
        const char *mode;
        int imported, updated, skipped, failed;
    } modes[] = {{"skip", 1, 0, 1, 0}, {"error", 0, 0, 0, 2}, {"update", 0, 2, 0, 0}};
    for (const auto &m : modes) {
        const Reply run = upload(QStringLiteral("dry_run=false&on_conflict=%1").arg(m.mode), "again.xlsx", vando::sandbox::xlsxWorkbook(again, QStringLiteral("Sheet1")));
        ASSERT_EQ(run.status, 200) << m.mode << run.bytes.toStdString();
        const Json &d = run.body["data"];
        EXPECT_EQ(d["imported"], m.imported) << m.mode;
        EXPECT_EQ(d["updated"], m.updated) << m.mode;
        EXPECT_EQ(d["skipped"], m.skipped) << m.mode;
        EXPECT_EQ(d["failed"], m.failed) << m.mode;
    }
    const Json after = persons();
    ASSERT_EQ(after.size(), demo + 3);
    EXPECT_EQ(after[demo]["last_name"], "Otieno") << "update merged the row into the stored person";
}

TEST_F(ImportHandlersTest, UnreadableUploadsAreRefusedWithAReason)
{
    const struct {
        const char *name;
        QString fileName;
        QByteArray bytes;
        QString query;
        QString message;
    } cases[] = {
        {"missing required column", "p.csv", "email\r\na@b.co\r\n", "dry_run=true&on_conflict=skip",
         "Missing required column(s): first_name, last_name"},
        {"empty file", "p.csv", "", "dry_run=true&on_conflict=skip", "The file is empty"},
        {"not UTF-8", "p.csv", "first_name,last_name\r\n\xff\xfe,x\r\n", "dry_run=true&on_conflict=skip",
         "The CSV file is not UTF-8 text"},
        {"not a workbook", "p.xlsx", "first_name,last_name\r\n", "dry_run=true&on_conflict=skip", "The file is not an XLSX workbook"},
        {"unknown mode", "p.csv", "first_name,last_name\r\n", "dry_run=true&on_conflict=merge", "on_conflict must be skip, update or error"},
        // A value in the sheet's last column on every row: a few kilobytes that would expand to
        // millions of empty cells.
        {"far column", "p.xlsx",
         workbookWith("<row><c t=\"inlineStr\"><is><t>first_name</t></is></c></row>"
                      + QByteArray("<row><c r=\"XFD1\"><v>1</v></c></row>").repeated(300)),
         "dry_run=true&on_conflict=skip",
         "The worksheet spreads over more than 4000000 cells, counting the empty cells before the last filled one of "
         "each row: clear what stands far to the right of the table, or split the file"},
    };
    for (const auto &c : cases) {
        const Reply reply = upload(c.query, c.fileName, c.bytes);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(QString::fromStdString(reply.body.value("message", std::string())), c.message) << c.name;
    }
    // A JSON body is no upload.
    QNetworkRequest plain = request("/party/persons/import?dry_run=true&on_conflict=skip");
    plain.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const Reply json = vando::test::runTask(finish(m_nam.post(plain, "{}")));
    EXPECT_EQ(json.status, 400);
    EXPECT_EQ(json.body["message"], "Send the file as the multipart part \"file\"");
}

} // namespace sandbox_import_tests
