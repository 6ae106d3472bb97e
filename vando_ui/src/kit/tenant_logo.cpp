#include "vando_ui/src/kit/tenant_logo.h"

#include "vando_ui/src/theme/vando_fonts.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace vando {

namespace {

// A logo larger than this is not a logo; the download stops rather than filling memory.
constexpr qint64 maxLogoBytes = 8 * 1024 * 1024;

QHash<QString, QImage> &logoCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

QString defaultResolveLogoUrl(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty() && url.userInfo().isEmpty())
        return trimmed;
    return QString();
}

bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// ---- brand source ----

TenantLogoBrand *TenantLogoBrand::instance()
{
    static TenantLogoBrand *brand = new TenantLogoBrand;
    return brand;
}

void TenantLogoBrand::apply(const QString &wordmark, const QString &logoUrl)
{
    const QString mark = wordmark.trimmed().isEmpty() ? QStringLiteral("Vando") : wordmark;
    m_wordmark = mark;
    m_logoUrl = logoUrl;
    Q_EMIT changed();
}

QString TenantLogoBrand::resolveLogoUrl(const QString &raw) const
{
    return m_resolver ? m_resolver(raw) : defaultResolveLogoUrl(raw);
}

void TenantLogoBrand::setLogoUrlResolver(std::function<QString(const QString &)> resolver)
{
    m_resolver = std::move(resolver);
    Q_EMIT changed();
}

QNetworkAccessManager *TenantLogoBrand::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(QCoreApplication::instance());
    return m_network;
}

void TenantLogoBrand::setNetwork(QNetworkAccessManager *network)
{
    m_network = network;
}

// ---- the logo ----

TenantLogo::TenantLogo(int size, const std::optional<QString> &logoUrl,
                       const std::optional<QString> &name, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_logoUrl(logoUrl)
    , m_name(name)
{
    setObjectName(QStringLiteral("tenantLogo"));
    setFixedSize(size, size);
    connect(TenantLogoBrand::instance(), &TenantLogoBrand::changed, this, &TenantLogo::rebuild);
    rebuild();
}

void TenantLogo::setLogoUrl(const std::optional<QString> &logoUrl)
{
    m_logoUrl = logoUrl;
    rebuild();
}

void TenantLogo::setName(const std::optional<QString> &name)
{
    m_name = name;
    rebuild();
}

QString TenantLogo::effectiveName() const
{
    return m_name ? *m_name : TenantLogoBrand::instance()->wordmark();
}

QString TenantLogo::effectiveUrl() const
{
    auto *brand = TenantLogoBrand::instance();
    return m_logoUrl ? brand->resolveLogoUrl(*m_logoUrl) : brand->logoUrl();
}

QString TenantLogo::initialsOf(const QString &name)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(spaces, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString &word = words.at(i);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        initials += word.left(end > 0 ? end : word.size()).toUpper();
    }
    return initials.isEmpty() ? QStringLiteral("V") : initials;
}

QSize TenantLogo::sizeHint() const
{
    return QSize(m_size, m_size);
}

void TenantLogo::rebuild()
{
    setAccessibleName(effectiveName());
    const QString url = effectiveUrl();
    if (url != m_loadedUrl) {
        m_loadedUrl = url;
        m_image = QImage();
        if (m_reply)
            m_reply->abort();
        if (url.isEmpty())
            setState(ImageState::none);
        else
            loadImage(url);
    }
    update();
}

void TenantLogo::setState(ImageState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
    Q_EMIT imageStateChanged(state);
}

void TenantLogo::loadImage(const QString &urlText)
{
    const auto cached = logoCache().constFind(urlText);
    if (cached != logoCache().constEnd()) {
        m_image = *cached;
        setState(ImageState::loaded);
        return;
    }
    const QUrl url(urlText);
    // Only web addresses are fetched; anything else is not a usable logo here.
    if (!isHttpUrl(url)) {
        setState(ImageState::failed);
        return;
    }
    setState(ImageState::loading);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = TenantLogoBrand::instance()->network()->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxLogoBytes)
            reply->abort();
    });
    QPointer<TenantLogo> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, urlText] {
        reply->deleteLater();
        if (!self || self->m_loadedUrl != urlText)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QImage image;
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            image.loadFromData(reply->readAll());
        if (image.isNull()) {
            self->setState(ImageState::failed);
            return;
        }
        logoCache().insert(urlText, image);
        self->m_image = image;
        self->setState(ImageState::loaded);
    });
}

void TenantLogo::paintEvent(QPaintEvent *)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    p.setClipPath(clip);
    p.fillRect(frame, m_loadedUrl.isEmpty() ? palette.primaryContainer : QColor(Qt::white));

    const qreal pad = 0.08 * m_size;
    const QRectF inner = frame.adjusted(pad, pad, -pad, -pad);
    if (m_state == ImageState::loaded && !m_image.isNull()) {
        QSizeF fitted = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(inner.center());
        p.drawImage(target, m_image);
        return;
    }
    if (m_state == ImageState::loading)
        return;
    p.fillRect(inner, palette.primaryContainer);
    p.setPen(palette.onPrimaryContainer);
    QFont font = VandoFonts::font(1, 700);
    font.setPixelSize(qMax(1, qRound(0.35 * m_size)));
    p.setFont(font);
    p.drawText(inner, Qt::AlignCenter, initials());
}

} // namespace vando
