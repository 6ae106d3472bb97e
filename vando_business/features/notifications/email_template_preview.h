#pragma once

#include <QList>
#include <QTextBrowser>
#include <QUrl>

namespace vando::notifications {

// Draws a rendered e-mail offline, sanitised first (email_html_sanitizer.h). Its document loads
// nothing at all, whatever the scheme or form of an address (a network share, "../", a device,
// file:, qrc:, data:, http:): every picture is a grey placeholder drawn here, every style sheet
// or other resource is empty, and a link opens nothing.
class EmailTemplatePreview : public QTextBrowser {
    Q_OBJECT
public:
    explicit EmailTemplatePreview(const QString &html, QWidget *parent = nullptr);

    // Every address the document asked for, in order (tests: each was answered here).
    const QList<QUrl> &requestedResources() const { return m_requested; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QList<QUrl> m_requested;
};

} // namespace vando::notifications
