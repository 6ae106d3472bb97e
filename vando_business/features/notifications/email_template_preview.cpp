#include "vando_business/features/notifications/email_template_preview.h"

#include "vando_business/features/notifications/email_html_sanitizer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextDocument>

#include <functional>

namespace vando::notifications {

namespace {

// Drawn rather than taken from the icon font, so that showing a preview reads no file either.
QPixmap emailImagePlaceholder()
{
    QPixmap pm(48, 48);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0x9e, 0x9e, 0x9e);
    p.setPen(QPen(grey, 2));
    p.drawRoundedRect(QRectF(4, 4, 40, 40), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawEllipse(QPointF(18, 18), 4, 4);
    QPainterPath hills;
    hills.moveTo(10, 36);
    hills.lineTo(20, 25);
    hills.lineTo(26, 31);
    hills.lineTo(31, 26);
    hills.lineTo(38, 36);
    hills.closeSubpath();
    p.drawPath(hills);
    return pm;
}

QVariant emailPreviewAnswer(int type)
{
    if (type == QTextDocument::ImageResource) {
        static const QPixmap placeholder = emailImagePlaceholder();
        return placeholder;
    }
    // Empty, yet not null: Qt takes a null answer as "not loaded" and goes on to read the address.
    return type == QTextDocument::StyleSheetResource ? QVariant(QString(QLatin1String(""))) : QVariant(QByteArray(""));
}

// Qt's own document answers what its owner leaves unanswered by reading the address as a file
// (after decoding a data: address), and a resource provider set for the whole program comes
// before either; this one answers every request itself.
class EmailPreviewDocument : public QTextDocument {
public:
    EmailPreviewDocument(std::function<void(const QUrl &)> record, QObject *parent)
        : QTextDocument(parent), m_record(std::move(record))
    {
        setResourceProvider([](const QUrl &) { return QVariant(); });
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        m_record(name);
        return emailPreviewAnswer(type);
    }

private:
    std::function<void(const QUrl &)> m_record;
};

} // namespace

EmailTemplatePreview::EmailTemplatePreview(const QString &html, QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("emailTemplatePreview"));
    setDocument(new EmailPreviewDocument([this](const QUrl &name) { m_requested.append(name); }, this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; }"));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    document()->setDefaultStyleSheet(QStringLiteral("body { color: black; background: white; }"));
    setHtml(sanitizeEmailHtml(html));
}

QVariant EmailTemplatePreview::loadResource(int type, const QUrl &name)
{
    // The browser's own loads (a source set on it) get the same answer as the document's.
    m_requested.append(name);
    return emailPreviewAnswer(type);
}

} // namespace vando::notifications
