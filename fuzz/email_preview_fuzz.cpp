// The e-mail template preview: whatever the server's markup, with or without the sanitiser in
// front, showing it opens no file (every open() of the process is watched while it draws) and
// every address the document asks for is answered by the preview itself.
#include "fuzz/fuzz_input.h"
#include "vando_business/features/notifications/email_html_sanitizer.h"
#include "vando_business/features/notifications/email_template_preview.h"

#include <QApplication>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> g_watching{false};

// The preview is a widget: the application object must be a QApplication, made before the shared
// initializer would make a plain one.
const bool kWidgetsApplication = [] {
    static int argc = 1;
    static char name[] = "email_preview_fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return true;
}();

// Fonts are the one thing drawing may read from the disk, through the font configuration.
bool isFontFile(const char *path)
{
    for (const char *folder : {"/usr/share/fonts/", "/usr/local/share/fonts/", "/var/cache/fontconfig/", "/etc/fonts/"})
        if (std::strncmp(path, folder, std::strlen(folder)) == 0)
            return true;
    return false;
}

class Watching {
public:
    Watching() { g_watching = true; }
    ~Watching() { g_watching = false; }
};

void draw(vando::notifications::EmailTemplatePreview &view)
{
    view.resize(320, 240);
    view.document()->setTextWidth(300);
    (void)view.document()->size();
    QPixmap target(320, 240);
    view.render(&target);
}

// What the document made of sanitised markup links and shows only the harmless schemes.
bool anchorsAndImagesArePlain(const QTextDocument &document)
{
    const auto plain = [](const QString &address) {
        const QString scheme = QUrl(address).scheme().toLower();
        return scheme.isEmpty() || scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel"
            || scheme == u"cid";
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty() && !plain(format.anchorHref()))
                return false;
            if (format.isImageFormat() && !plain(format.toImageFormat().name()))
                return false;
        }
    return true;
}

} // namespace

// Every open of a file in the process comes here (Qt opens files with open64); while the preview
// draws, one that is not a font ends the run with the name.
extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (g_watching && path && !isFontFile(path)) {
        g_watching = false;
        std::fprintf(stderr, "the e-mail preview opened \"%s\"\n", path);
        std::abort();
    }
    using Open = int (*)(const char *, int, ...);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    return real(path, flags, mode);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using vando::notifications::EmailTemplatePreview;
    (void)kWidgetsApplication;
    // The first preview loads the style and the fonts it draws with before anything is watched.
    static const bool warm = [] {
        EmailTemplatePreview view(QStringLiteral("<h1>a</h1><p>b <b>c</b> <i>d</i> <tt>e</tt><img src=x></p>"));
        draw(view);
        return true;
    }();
    (void)warm;
    vando::fuzz::FuzzInput in(data, size);
    const QString html = QString::fromUtf8(in.rest());

    Watching watching;
    // As the page shows it: sanitised first.
    EmailTemplatePreview view(html);
    draw(view);
    VANDO_FUZZ_CHECK(anchorsAndImagesArePlain(*view.document()));
    // The markup as it came, straight into the document: the loading rule holds on its own.
    view.setHtml(html);
    draw(view);
    return 0;
}
