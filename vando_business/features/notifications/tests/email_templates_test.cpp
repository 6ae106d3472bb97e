#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/features/notifications/email_template_preview.h"
#include "vando_business/features/notifications/email_templates_page.h"
#include "vando_business/tests/router_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace vando::notiftest {

using notifications::EmailTemplatePreview;
using notifications::EmailTemplatesPage;

const QString kTpl = kApi + "/notifications/email-templates";

Json tpl(const QString &key, bool copy = false, bool active = false, const QString &category = "billing")
{
    return Json{{"key", key},       {"name", QString("Name " + key)},   {"category", category},
                {"subject", QString("Hi " + key)}, {"body", "<p>Body</p>"}, {"variables", Json::array({"name", "link"})},
                {"sample_data", {{"name", "Ada"}}}, {"has_override", copy}, {"active", active}, {"enabled", true}};
}

QDialog *openDialog(const QString &name)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}

bool answer(const QString &button)
{
    QDialog *d = openDialog(QStringLiteral("confirmDialog"));
    if (!d)
        return false;
    d->findChild<QPushButton *>(button)->click();
    test::pumpEvents(10);
    return true;
}

TEST(EmailPreviewView, FetchesNothingAndFollowsNoLink)
{
    test::FakeGateway gw;
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("secret");
    local.flush();
    const QString html = QStringLiteral("<p>Hello</p><img src='%1/api/v1/pixel.png'><img src='file://%2'>"
                                        "<link rel='stylesheet' href='%1/style.css'>"
                                        "<a href='https://example.org/x' id='l'>link</a>")
                             .arg(gw.origin(), local.fileName());
    EmailTemplatePreview view(html);
    view.resize(600, 400);
    view.show();
    test::pumpEvents(100);
    EXPECT_EQ(gw.requests().size(), 0) << "nothing goes to the network";
    EXPECT_FALSE(view.toPlainText().contains("secret"));
    EXPECT_TRUE(view.toPlainText().contains("Hello"));
    EXPECT_FALSE(view.openLinks());
    EXPECT_FALSE(view.openExternalLinks());
    // A click on the link leaves the document where it is.
    const QUrl before = view.source();
    Q_EMIT view.anchorClicked(QUrl("https://example.org/x"));
    EXPECT_EQ(view.source(), before);
    EXPECT_TRUE(view.toPlainText().contains("Hello"));

    EmailTemplatePreview empty(QString{});
    EXPECT_TRUE(empty.toPlainText().isEmpty());
}

// Opens of files inside one folder, as the kernel reports them (Linux; elsewhere nothing is counted
// and the rendering checks stand alone).
class FolderOpenWatch {
public:
    explicit FolderOpenWatch(const QString &folder)
    {
#ifdef Q_OS_LINUX
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
#else
        Q_UNUSED(folder);
#endif
    }
    ~FolderOpenWatch()
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    // The names of the files opened since the last call.
    QStringList opened()
    {
        QStringList names;
#ifdef Q_OS_LINUX
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0)
                    names.append(QFile::decodeName(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
#endif
        return names;
    }

private:
    int m_fd = -1;
};

TEST(EmailPreviewView, LoadsNoAddressInAnyForm)
{
    // A style sheet and a picture beside a working folder, named every way a server's markup may
    // name them; the preview is given the markup as it is, without the sanitiser in between.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("bait") && QDir(root.path()).mkpath("work"));
    const QString bait = root.path() + "/bait";
    QFile css(bait + "/style.css");
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { color: #ff0000; }");
    css.close();
    QImage picture(77, 33, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(bait + "/pic.png"));
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    picture.save(&pngBuffer, "PNG");
    const QString pngData = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path() + "/work"));
    FolderOpenWatch watch(bait);

    const auto filled = [&](QString text) { return text.replace("{bait}", bait).replace("{png}", pngData); };
    const struct {
        QString markup;
        QStringList addresses; // each must reach the preview's own answer
    } cases[] = {
        {"<link rel='stylesheet' type='text/css' href='{bait}/style.css'>", {"{bait}/style.css"}},
        {"<link rel=stylesheet type=text/css href='file://{bait}/style.css'>", {"file://{bait}/style.css"}},
        {"<style>@import url('{bait}/style.css');</style>", {"{bait}/style.css"}},
        {"<style>@import 'file:{bait}/style.css';</style>", {"file:{bait}/style.css"}},
        {"<link rel=stylesheet type=text/css href='../bait/style.css'><style>@import './../bait//style.css';</style>",
         {"../bait/style.css", "./../bait//style.css"}},
        {"<link rel=stylesheet type=text/css href='data:text/css,p%7Bcolor:%23ff0000%7D'>",
         {"data:text/css,p%7Bcolor:%23ff0000%7D"}},
        {"<style>@import 'qrc:/style.css'; @import '//host/share/style.css'; @import 'http://127.0.0.1:9/style.css';</style>",
         {"qrc:/style.css", "//host/share/style.css", "http://127.0.0.1:9/style.css"}},
        {"<img src='{bait}/pic.png'><img src='../bait/pic.png'><table background='file://{bait}/pic.png'><tr><td>t</td></tr></table>",
         {"{bait}/pic.png", "../bait/pic.png", "file://{bait}/pic.png"}},
        {"<img src='{png}'>", {"{png}"}},
    };
    for (const auto &c : cases) {
        const QString markup = filled(c.markup) + "<p>Body text</p>";
        const std::string shown = c.markup.toStdString();
        EmailTemplatePreview view(QString{});
        view.setHtml(markup);
        view.resize(600, 400);
        view.show();
        (void)view.viewport()->grab();
        test::pumpEvents();
        QSet<QString> asked;
        for (const QUrl &url : view.requestedResources())
            asked.insert(url.toString());
        for (const QString &address : c.addresses)
            EXPECT_TRUE(asked.contains(QUrl(filled(address)).toString())) << shown << " did not ask for " << address.toStdString();
        EXPECT_EQ(watch.opened(), QStringList()) << shown;
        // What would have come from the files shows nowhere: the text keeps its colour and every
        // picture is the placeholder.
        QTextCursor cursor(view.document()->findBlock(view.document()->characterCount() - 2));
        EXPECT_NE(cursor.charFormat().foreground().color(), QColor(Qt::red)) << shown;
        for (const QString &address : c.addresses) {
            const QVariant image = view.document()->resource(QTextDocument::ImageResource, QUrl(filled(address)));
            if (image.isValid()) {
                EXPECT_NE(qvariant_cast<QPixmap>(image).size(), QSize(77, 33)) << address.toStdString();
            }
        }
    }
    QDir::setCurrent(previous);
}

class EmailTemplatesTest : public NotifTest {
protected:
    EmailTemplatesPage *open(const Json &catalogue)
    {
        gw.on("GET", kTpl, FakeReply::json(200, catalogue));
        auto *page = new EmailTemplatesPage(&host);
        page->resize(1100, 800);
        host.show();
        EXPECT_TRUE(waitUntil([page] { return !page->isBusy() && !page->templates().isEmpty(); }));
        return page;
    }
};

TEST_F(EmailTemplatesTest, CatalogueShapes)
{
    const struct {
        const char *body;
        int status;
        const char *error;
        int count;
    } cases[] = {
        {R"([{"key":"a","subject":"s","body":"b","has_override":false,"active":false,"enabled":true}])", 200, "", 1},
        {R"({"data":[{"key":"a","subject":"s","body":"b","has_override":false,"active":false,"enabled":true}]})", 200, "", 1},
        {R"({"data":{"items":[]}})", 200, "Invalid email template catalog", 0},
        {R"([{"key":"a","subject":"s","body":"b","has_override":false,"active":"true","enabled":true}])", 200,
         "Invalid email template response", 0},
        {R"({"message":"Nope"})", 403, "Nope", 0},
    };
    for (const auto &c : cases) {
        gw.on("GET", kTpl, FakeReply::rawJson(c.status, c.body));
        auto page = std::make_unique<EmailTemplatesPage>(&host);
        ASSERT_TRUE(waitUntil([&page] { return !page->isBusy(); }));
        EXPECT_EQ(page->errorText().value_or(""), c.error) << c.body;
        EXPECT_EQ(page->templates().size(), c.count) << c.body;
        EXPECT_EQ(page->findChild<QPushButton *>("templatesRetry")->isVisibleTo(page.get()), c.count == 0) << c.body;
    }
}

TEST_F(EmailTemplatesTest, CopyEditSaveRestoreWithEncodedKey)
{
    auto *page = open(Json::array({tpl("inv/ due now"), tpl("welcome", false, false, "Accounts")}));
    ASSERT_EQ(page->selectedKey(), "inv/ due now");
    auto *subject = find<QLineEdit>("templateSubject");
    EXPECT_TRUE(subject->isReadOnly()) << "a default cannot be edited";
    EXPECT_FALSE(find<QPushButton>("templateSave")->isVisibleTo(&host));
    EXPECT_FALSE(find<QCheckBox>("templateActive")->isEnabled());

    const QString path = kTpl + "/inv%2F%20due%20now";
    gw.on("POST", path + "/copy", FakeReply::json(201, {{"data", tpl("inv/ due now", true)}}));
    ASSERT_TRUE(click("templateCopy"));
    ASSERT_TRUE(waitUntil([&] {
        return !page->isBusy() && page->templates().first()["has_override"] == true && !subject->isReadOnly()
            && find<QPushButton>("templateSave")->isVisibleTo(&host);
    }));
    EXPECT_FALSE(subject->isReadOnly());
    EXPECT_TRUE(find<QPushButton>("templateSave")->isVisibleTo(&host));

    subject->setText("  Edited ");
    Q_EMIT subject->textEdited(subject->text());
    find<QCheckBox>("templateActive")->setChecked(true);
    EXPECT_TRUE(page->isDirty());
    Json saved = tpl("inv/ due now", true, true);
    saved["subject"] = "Stored";
    gw.on("PUT", path, FakeReply::json(200, saved));
    ASSERT_TRUE(click("templateSave"));
    ASSERT_TRUE(waitUntil([subject] { return subject->text() == "Stored"; }));
    const Json sent = gw.requests("PUT", path).last().json();
    EXPECT_EQ(sent["subject"], "  Edited ") << "sent as typed";
    EXPECT_EQ(sent["active"], true);
    EXPECT_FALSE(page->isDirty());
    EXPECT_TRUE(test::runTask(page->confirmLeave()));

    // A failed save keeps the edits and shows the message, without "Retry".
    subject->setText("Again");
    Q_EMIT subject->textEdited(subject->text());
    gw.on("PUT", path, FakeReply::json(422, {{"message", "Too long"}}));
    ASSERT_TRUE(click("templateSave"));
    ASSERT_TRUE(waitUntil([page] { return !page->isBusy() && page->errorText(); }));
    EXPECT_EQ(*page->errorText(), "Too long");
    EXPECT_EQ(subject->text(), "Again");
    EXPECT_FALSE(find<QPushButton>("templatesRetry")->isVisibleTo(&host));

    // Choosing another template with edits asks first; Cancel keeps everything.
    QWidget *card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = visible("templateCard_welcome")) != nullptr; }));
    tap(card);
    ASSERT_TRUE(answer("confirmCancel"));
    EXPECT_EQ(page->selectedKey(), "inv/ due now");
    EXPECT_EQ(subject->text(), "Again");

    gw.on("DELETE", path, FakeReply::json(200, tpl("inv/ due now")));
    ASSERT_TRUE(click("templateRestore"));
    ASSERT_TRUE(answer("confirmOk"));
    ASSERT_TRUE(waitUntil([page] { return !page->isBusy() && page->templates().first()["has_override"] == false; }));
    EXPECT_EQ(subject->text(), "Hi inv/ due now");

    // Search by category in any letter case.
    find<QLineEdit>("templatesSearch")->setText("ACCOUNTS");
    ASSERT_TRUE(waitUntil([this] {
        return visible("templateCard_welcome") != nullptr && visible("templateCard_inv/ due now") == nullptr;
    }));
    EXPECT_FALSE(visible("templateCard_inv/ due now"));
}

TEST_F(EmailTemplatesTest, BackWithUnsavedEditsAsksBeforeLeaving)
{
    StaticSignInSource signIn{test::adminState()};
    AppRouter router{appRouteTable(), &signIn};
    PageRegistry pages;
    QPointer<EmailTemplatesPage> page;
    pages.add("notifications/EmailTemplatesPage", [&](const PageArgs &, QWidget *parent) { return page = new EmailTemplatesPage(parent); });
    RouterView view(&router, pages, [](QWidget *parent) -> ShellHost * { return new PlainShellHost(parent); }, &host);
    host.show();
    gw.on("GET", kTpl, FakeReply::json(200, Json::array({tpl("welcome", true)})));
    router.go("/notifications");
    auto pushed = router.push("/notifications/email-templates");
    ASSERT_TRUE(waitUntil([&page] { return page && !page->isBusy() && page->selectedKey(); }));

    // Without edits the page goes at once.
    EXPECT_TRUE(test::runTask(router.maybePop()));
    EXPECT_EQ(router.location(), "/notifications");

    auto again = router.push("/notifications/email-templates");
    ASSERT_TRUE(waitUntil([&page] { return page && !page->isBusy() && page->selectedKey(); }));
    auto *subject = page->findChild<QLineEdit *>("templateSubject");
    subject->setText("Half written");
    Q_EMIT subject->textEdited(subject->text());
    ASSERT_TRUE(page->isDirty());

    const struct {
        const char *button;
        bool leaves;
    } cases[] = {{"confirmCancel", false}, {"confirmOk", true}};
    for (const auto &c : cases) {
        std::optional<bool> popped;
        auto back = [&]() -> QCoro::Task<> { popped = co_await router.maybePop(); };
        auto task = back();
        ASSERT_TRUE(answer(c.button)) << c.button;
        ASSERT_TRUE(waitUntil([&] { return popped.has_value(); })) << c.button;
        EXPECT_EQ(*popped, c.leaves) << c.button;
        EXPECT_EQ(router.location(), c.leaves ? "/notifications" : "/notifications/email-templates") << c.button;
        if (!c.leaves) {
            EXPECT_EQ(subject->text(), "Half written");
            EXPECT_TRUE(page->isDirty());
        }
    }
}

TEST_F(EmailTemplatesTest, PreviewShowsTheSanitisedAnswer)
{
    auto *page = open(Json::array({tpl("welcome")}));
    gw.on("POST", kTpl + "/welcome/preview",
          FakeReply::json(200, {{"data", {{"subject", "Welcome Ada"}, {"html", "<h1>Hello Ada</h1><script>bad()</script>"}}}}));
    ASSERT_TRUE(click("templatePreview"));
    QDialog *dialog = openDialog("templatePreviewDialog");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(page->isBusy()) << "the page is not busy while the dialog is open";
    const Json sent = gw.requests("POST", kTpl + "/welcome/preview").last().json();
    EXPECT_EQ(sent["subject"], "Hi welcome");
    EXPECT_EQ(sent["data"]["name"], "Ada");
    auto *view = dialog->findChild<EmailTemplatePreview *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->toPlainText().contains("Hello Ada"));
    EXPECT_FALSE(view->toPlainText().contains("bad"));
    EXPECT_EQ(dialog->findChild<QLabel *>("previewSubject")->text(), "Welcome Ada");
    dialog->findChild<QPushButton *>("previewClose")->click();
    settle();

    gw.on("POST", kTpl + "/welcome/preview", FakeReply::json(200, {{"html", 3}}));
    ASSERT_TRUE(click("templatePreview"));
    ASSERT_TRUE(waitUntil([page] { return !page->isBusy() && page->errorText(); }));
    EXPECT_EQ(*page->errorText(), "Invalid email template preview");
}

} // namespace vando::notiftest
