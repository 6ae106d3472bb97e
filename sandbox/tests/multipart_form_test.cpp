#include "sandbox/src/multipart_form.h"
#include "vando_core/src/api/api_client.h"

#include <gtest/gtest.h>

namespace sandbox_multipart_tests {

using vando::sandbox::formDataFile;
using vando::sandbox::headerParameters;

TEST(MultipartForm, HeaderParametersAreReadAsQuotedStrings)
{
    using Parameters = QHash<QByteArray, QByteArray>;
    const struct {
        const char *value;
        Parameters parameters;
    } cases[] = {
        {R"(form-data; name="file"; filename="a.csv")", {{"name", "file"}, {"filename", "a.csv"}}},
        {R"(form-data;name=file;FILENAME = "x y.csv" )", {{"name", "file"}, {"filename", "x y.csv"}}},
        {R"(form-data; name="file"; filename="a\"; name=\"other")", {{"name", "file"}, {"filename", R"(a"; name="other)"}}},
        {R"(form-data; filename="back\\slash\"q"; name="file")", {{"filename", R"(back\slash"q)"}, {"name", "file"}}},
        {R"(form-data; name="first"; name="second")", {{"name", "first"}}},
        {R"(form-data; flag; name="unterminated)", {{"name", "unterminated"}}},
        {R"(multipart/form-data; boundary="a;b")", {{"boundary", "a;b"}}},
        {"form-data", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(headerParameters(c.value), c.parameters) << c.value;
}

TEST(MultipartForm, FindsTheFilePartWhereverItStands)
{
    const QByteArray filePart = "Content-Disposition: form-data; name=\"file\"; filename=\"p.csv\"\r\n"
                                "Content-Type: text/csv\r\n\r\n";
    const struct {
        const char *name;
        QByteArray contentType;
        QByteArray body;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"the only part", "multipart/form-data; boundary=xyz", "--xyz\r\n" + filePart + "a,b\r\n--xyz--\r\n", "a,b"},
        {"after another part and a preamble", "Multipart/Form-Data; boundary=\"x y\"",
         "ignored\r\n--x y\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n--x y  \r\n" + filePart
             + "line\r\n\r\n--x y--",
         "line\r\n"},
        {"content that holds the boundary without its line start", "multipart/form-data; boundary=b",
         "--b\r\n" + filePart + "--b in the text\r\n--b--\r\n", "--b in the text"},
        {"empty content", "multipart/form-data; boundary=b", "--b\r\n" + filePart + "\r\n--b--\r\n", ""},
        {"no file part", "multipart/form-data; boundary=b",
         "--b\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n--b--\r\n", std::nullopt},
        {"a part that never ends", "multipart/form-data; boundary=b", "--b\r\n" + filePart + "a,b", std::nullopt},
        {"a part without headers", "multipart/form-data; boundary=b", "--b\r\n\r\nx\r\n--b--\r\n", std::nullopt},
        {"not form data", "multipart/mixed; boundary=b", "--b\r\n" + filePart + "a\r\n--b--\r\n", std::nullopt},
        {"no boundary", "multipart/form-data", "--\r\n" + filePart + "a\r\n----\r\n", std::nullopt},
        {"the delimiter line goes on", "multipart/form-data; boundary=b", "--bc\r\n" + filePart + "a\r\n--b--\r\n",
         std::nullopt},
        {"nothing", "multipart/form-data; boundary=b", "", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto file = formDataFile(c.contentType, c.body);
        ASSERT_EQ(file.has_value(), c.bytes.has_value()) << c.name;
        if (file) {
            EXPECT_EQ(file->bytes, *c.bytes) << c.name;
            EXPECT_EQ(file->name, "p.csv") << c.name;
        }
    }
}

// What the client writes for a file name, the reader gives back.
TEST(MultipartForm, ReadsBackEveryNameTheClientSends)
{
    const QString names[] = {"plain.csv", R"(say "hi"\.csv)", R"(a\"; name="other)", R"(\\)", R"(")",
                             QString::fromUtf8("ünï ✓ 名前.xlsx"), "semi;colon=.csv", ""};
    for (const QString &name : names) {
        const std::optional<QByteArray> disposition = vando::formDataDisposition(name);
        ASSERT_TRUE(disposition) << name.toStdString();
        const QByteArray body = "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: " + *disposition
                                + "\r\n\r\nbytes\r\n--b--\r\n";
        const auto file = formDataFile("multipart/form-data; boundary=b", body);
        ASSERT_TRUE(file) << name.toStdString();
        EXPECT_EQ(file->name, name);
        EXPECT_EQ(file->bytes, "bytes");
    }
}

} // namespace sandbox_multipart_tests
