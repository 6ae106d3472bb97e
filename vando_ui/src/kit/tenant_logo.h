#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vando {

// What tenant logos show by default: the tenant brand's word mark and logo URL. The tenant
// brand feeds it (apply() on every change, and its URL resolver); every TenantLogo on screen
// redraws when it changes.
class TenantLogoBrand : public QObject {
    Q_OBJECT
public:
    static TenantLogoBrand *instance();

    QString wordmark() const { return m_wordmark; }
    QString logoUrl() const { return m_logoUrl; }
    // An empty word mark falls back to "Vando"; the URL is taken as already resolved.
    void apply(const QString &wordmark, const QString &logoUrl);

    // Turns a logo reference into an absolute usable URL or the empty text. Until the brand
    // installs its own, only http(s) addresses with a host and no user information pass.
    QString resolveLogoUrl(const QString &raw) const;
    void setLogoUrlResolver(std::function<QString(const QString &)> resolver);

    // Downloads of http(s) logos go through this manager (the application's one, once set).
    QNetworkAccessManager *network();
    void setNetwork(QNetworkAccessManager *network);

Q_SIGNALS:
    void changed();

private:
    TenantLogoBrand() = default;

    QString m_wordmark = QStringLiteral("Vando");
    QString m_logoUrl;
    std::function<QString(const QString &)> m_resolver;
    QPointer<QNetworkAccessManager> m_network;
};

// The tenant's logo in a square frame, or a tile with the tenant's initials.
class TenantLogo : public QWidget {
    Q_OBJECT
public:
    enum class ImageState { none, loading, loaded, failed };
    Q_ENUM(ImageState)

    explicit TenantLogo(int size = 40, const std::optional<QString> &logoUrl = std::nullopt,
                        const std::optional<QString> &name = std::nullopt,
                        QWidget *parent = nullptr);

    void setLogoUrl(const std::optional<QString> &logoUrl);
    void setName(const std::optional<QString> &name);

    QString effectiveName() const;
    QString effectiveUrl() const;
    QString initials() const { return initialsOf(effectiveName()); }
    ImageState imageState() const { return m_state; }

    // The first character (as the user sees it) of the first two words, upper-cased; "V" when
    // the name has no words.
    static QString initialsOf(const QString &name);

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageStateChanged(vando::TenantLogo::ImageState state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void setState(ImageState state);
    void loadImage(const QString &url);

    int m_size;
    std::optional<QString> m_logoUrl;
    std::optional<QString> m_name;
    QString m_loadedUrl;
    QImage m_image;
    ImageState m_state = ImageState::none;
    QPointer<QNetworkReply> m_reply;
};

} // namespace vando
