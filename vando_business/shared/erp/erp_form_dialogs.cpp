#include "vando_business/shared/erp/erp_form_dialogs.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_form_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/media/image_loader.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <QCoro/QCoroSignal>

namespace vando {

namespace {

QString erpNoResultsText()
{
    return tr3(QStringLiteral("No results"), QStringLiteral("Aucun résultat"), QStringLiteral("Hakuna matokeo"));
}

QString erpUploadFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

ErpUploadButton::FilePicker &erpFilePickerSlot()
{
    static ErpUploadButton::FilePicker picker;
    return picker;
}

// The application's one file picker, with its size limit.
QCoro::Task<std::optional<QString>> erpPlatformFilePicker(QWidget *parent)
{
    QCoro::Task<std::optional<QList<PickedFile>>> choosing = FilePicker::pick(parent, FilePickRequest{});
    const std::optional<QList<PickedFile>> files = co_await std::move(choosing);
    if (!files || files->isEmpty())
        co_return std::nullopt;
    const QString path = files->first().path;
    co_return path;
}

} // namespace

// ---- searchable picker ----

ErpSearchablePickerDialog::ErpSearchablePickerDialog(QString label, QList<ErpChoice> options,
                                                     std::optional<QString> current, QWidget *parent)
    : QDialog(parent), m_label(std::move(label)), m_options(std::move(options)), m_current(std::move(current))
{
    setObjectName(QStringLiteral("erpSearchablePicker"));
    setModal(true);
    setWindowTitle(tr3(QStringLiteral("Select %1"), QStringLiteral("Sélectionner %1"), QStringLiteral("Chagua %1")).arg(m_label));
    setMaximumSize(480, 520);
    resize(480, 520);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x61, 0x61, 0x61), 20));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->setPlaceholderText(
        tr3(QStringLiteral("Search %1..."), QStringLiteral("Rechercher %1..."), QStringLiteral("Tafuta %1...")).arg(m_label));
    m_search->addAction(VandoIcons::icon(QStringLiteral("search"), QColor(0x75, 0x75, 0x75), 18), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &ErpSearchablePickerDialog::setSearch);
    layout->addWidget(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("pickerList"));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    layout->addWidget(m_list, 1);
    m_empty = new QLabel(erpNoResultsText(), this);
    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    layout->addWidget(m_empty, 1);
    m_filtered = m_options;
    render();
    m_search->setFocus();
}

QList<ErpChoice> ErpSearchablePickerDialog::filter(const QList<ErpChoice> &options, const QString &query)
{
    const QString needle = query.toLower();
    QList<ErpChoice> out;
    for (const ErpChoice &option : options)
        if (option.label.toLower().contains(needle))
            out.append(option);
    return out;
}

void ErpSearchablePickerDialog::setSearch(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    m_filtered = filter(m_options, text);
    render();
}

void ErpSearchablePickerDialog::choose(int row)
{
    if (row < 0 || row >= m_filtered.size())
        return;
    m_chosen = m_filtered.at(row).value;
    accept();
}

void ErpSearchablePickerDialog::render()
{
    m_list->clear();
    for (const ErpChoice &option : m_filtered) {
        auto *item = new QListWidgetItem(option.label.isEmpty() ? option.value : option.label, m_list);
        if (m_current && option.value == *m_current)
            item->setIcon(VandoIcons::icon(QStringLiteral("check"), QColor(0x2E, 0x7D, 0x32), 18));
    }
    m_list->setVisible(!m_filtered.isEmpty());
    m_empty->setVisible(m_filtered.isEmpty());
}

// ---- asset library ----

ErpAssetPickerDialog::ErpAssetPickerDialog(QString module, QString resource, QWidget *parent)
    : QDialog(parent), m_module(std::move(module)), m_resource(std::move(resource))
{
    setObjectName(QStringLiteral("erpAssetPicker"));
    setModal(true);
    setMaximumSize(640, 600);
    resize(640, 600);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("photo_library"), 20, VandoTheme::current().palette.primary));
    head->addWidget(icon);
    auto *title = new QLabel(tr3(QStringLiteral("Pick from Library"), QStringLiteral("Choisir dans la bibliothèque"),
                                 QStringLiteral("Chagua kutoka Maktaba")),
                             this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("assetPickerClose"));
    close->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x61, 0x61, 0x61), 20));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("assetSearch"));
    m_search->setPlaceholderText(tr3(QStringLiteral("Search by name or email"), QStringLiteral("Rechercher par nom ou e-mail"),
                                     QStringLiteral("Tafuta kwa jina au barua pepe")));
    connect(m_search, &QLineEdit::textChanged, this, &ErpAssetPickerDialog::setSearch);
    layout->addWidget(m_search);
    m_body = new QStackedWidget(this);
    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerLayout = new QHBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new VandoSpinner(32, 3, spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_message = new QLabel(m_body);
    m_message->setObjectName(QStringLiteral("assetMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_body->addWidget(m_message);
    m_list = new QListWidget(m_body);
    m_list->setObjectName(QStringLiteral("assetList"));
    m_list->setIconSize(QSize(48, 48));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);
    render();
    load();
}

bool ErpAssetPickerDialog::isImageAddress(const QString &url)
{
    for (const char *ending : {".jpg", ".jpeg", ".png", ".webp", ".gif"})
        if (url.contains(QLatin1String(ending)))
            return true;
    return false;
}

QList<Json> ErpAssetPickerDialog::filter(const QList<Json> &items, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return items;
    QList<Json> out;
    for (const Json &item : items) {
        const Json *name = json::find(item, "name");
        const Json *type = json::find(item, "type");
        if ((name && erp_values::textOf(*name).toLower().contains(needle))
            || (type && erp_values::textOf(*type).toLower().contains(needle)))
            out.append(item);
    }
    return out;
}

QCoro::Task<> ErpAssetPickerDialog::load()
{
    QPointer<ErpAssetPickerDialog> self(this);
    const QString path = QLatin1Char('/') + m_module + QLatin1Char('/') + m_resource;
    const QueryParams query{{QStringLiteral("page_size"), QStringLiteral("100")}};
    std::optional<QString> error;
    QList<Json> items;
    try {
        const ApiResponse answer = co_await ApiClient::instance().get(path, query);
        if (!answer.isSuccess()) {
            error = QStringLiteral("Exception: ") + answer.message();
        } else {
            for (const Json &item : answer.list())
                if (item.is_object() && items.size() < 100)
                    items.append(item);
        }
    } catch (...) {
        error = erpUploadFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_items = items;
    m_error = error;
    m_loading = false;
    render();
    Q_EMIT loaded();
}

void ErpAssetPickerDialog::setSearch(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    render();
}

void ErpAssetPickerDialog::choose(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    m_chosen = m_shown.at(row);
    accept();
}

void ErpAssetPickerDialog::render()
{
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_message->setText(*m_error);
        m_message->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        m_body->setCurrentIndex(1);
        return;
    }
    m_shown = filter(m_items, m_search->text());
    if (m_shown.isEmpty()) {
        m_message->setText(erpNoResultsText());
        m_message->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        m_body->setCurrentIndex(1);
        return;
    }
    m_list->clear();
    for (const Json &item : m_shown) {
        const Json *name = json::find(item, "name");
        const Json *type = json::find(item, "type");
        const Json *mime = json::find(item, "mime_type");
        const QString typeText = type && !erp_values::textOf(*type).isEmpty() ? erp_values::textOf(*type)
                                                                              : QStringLiteral("document");
        QString subtitle = typeText;
        if (mime && !erp_values::textOf(*mime).isEmpty())
            subtitle += QStringLiteral("  ") + erp_values::textOf(*mime);
        const QString title = name ? erp_values::textOf(*name) : QStringLiteral("—");
        auto *row = new QListWidgetItem(title + QLatin1Char('\n') + subtitle, m_list);
        row->setIcon(VandoIcons::icon(typeText == QLatin1String("image") ? QStringLiteral("image")
                                                                          : QStringLiteral("description"),
                                      VandoTheme::current().palette.primary, 36));
    }
    m_body->setCurrentIndex(2);
}

// ---- upload button ----

ErpUploadButton::ErpUploadButton(Tr3 label, std::function<void(ErpUploadResult)> onUploaded, QWidget *parent)
    : QPushButton(parent), m_label(std::move(label)), m_onUploaded(std::move(onUploaded))
{
    VandoTheme::setStyleProperty(this, "vandoVariant", QStringLiteral("primary"));
    m_spinner = new VandoSpinner(14, 2, this);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_uploading && !m_locked)
            pick();
    });
    render();
}

void ErpUploadButton::setFilePickerForTests(FilePicker picker)
{
    erpFilePickerSlot() = std::move(picker);
}

void ErpUploadButton::setLocked(bool locked)
{
    m_locked = locked;
    render();
}

QString ErpUploadButton::mimeTypeFor(const QString &fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

QString ErpUploadButton::kindFor(const QString &mimeType)
{
    if (mimeType.startsWith(QLatin1String("video/")))
        return QStringLiteral("video");
    if (mimeType.startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    return QStringLiteral("document");
}

QString ErpUploadButton::baseNameOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

void ErpUploadButton::render()
{
    setEnabled(!m_uploading && !m_locked);
    if (m_uploading) {
        setIcon(QIcon());
        setText(QStringLiteral("   ") + tr3(QStringLiteral("Uploading…"), QStringLiteral("Chargement…"), QStringLiteral("Inapakia…")));
        m_spinner->move(8, (height() - 14) / 2);
        m_spinner->show();
    } else {
        m_spinner->hide();
        setIcon(VandoIcons::icon(QStringLiteral("upload"), Qt::white, 16));
        setText(m_label.text());
    }
}

QCoro::Task<> ErpUploadButton::pick()
{
    QPointer<ErpUploadButton> self(this);
    const FilePicker picker = erpFilePickerSlot() ? erpFilePickerSlot() : FilePicker(erpPlatformFilePicker);
    QCoro::Task<std::optional<QString>> choosing = picker(window());
    const std::optional<QString> path = co_await std::move(choosing);
    if (!self || !path || path->isEmpty())
        co_return;
    const QFileInfo info(*path);
    const QString fileName = info.fileName();
    if (vando::FilePicker::isTooLarge(info.size())) {
        VandoSnack::error(this, vando::FilePicker::tooLargeMessage({fileName}));
        co_return;
    }
    const std::optional<QByteArray> read = PickedFile{.name = fileName, .size = info.size(), .path = *path, .bytes = std::nullopt}.content();
    if (!read || read->isEmpty())
        co_return;
    const QByteArray content = *read;
    m_uploading = true;
    render();

    QString uploader;
    if (auto *auth = AppServices::find<VandoAuthController>(); auth && auth->user() && auth->user()->username)
        uploader = *auth->user()->username;
    const QString mimeType = mimeTypeFor(fileName);
    std::optional<ErpUploadResult> result;
    std::optional<QString> failure;
    try {
        const Json body{{"file_name", fileName},
                        {"mime_type", mimeType},
                        {"base64", QString::fromLatin1(content.toBase64())},
                        {"uploaded_by", uploader},
                        {"title", fileName},
                        {"description", ""}};
        const QString uploadPath = QStringLiteral("/documents/documents/");
        const ApiResponse answer = co_await ApiClient::instance().post(uploadPath, body);
        QString documentId;
        if (!answer.isSuccess()) {
            failure = tr3(QStringLiteral("Upload failed: "), QStringLiteral("Echec du televersement : "),
                          QStringLiteral("Upakiaji umeshindwa: "))
                + answer.message();
        } else {
            if (answer.body().is_object())
                if (const Json *id = json::find(answer.body(), "id"))
                    documentId = erp_values::textOf(*id);
            // "." or ".." names no document: the address built from it would reach another one.
            if (!isAddressableSegment(documentId))
                failure = tr3(QStringLiteral("Upload failed: no document ID returned"),
                              QStringLiteral("Échec du téléversement : aucun identifiant de document retourné"),
                              QStringLiteral("Upakiaji umeshindwa: hakuna kitambulisho cha hati kilichorudishwa"));
        }
        if (!failure) {
            const QString addressPath = pathWithId(QStringLiteral("/documents/documents"), documentId)
                + QStringLiteral("/download-url");
            const ApiResponse address = co_await ApiClient::instance().get(addressPath);
            QString url;
            if (address.isSuccess() && address.body().is_object())
                if (const Json *value = json::find(address.body(), "url"))
                    url = erp_values::textOf(*value);
            if (url.isEmpty())
                url = DocumentsApi::mediaUrl(documentId).value_or(QString());
            result = ErpUploadResult{url, mimeType, qint64(content.size()), kindFor(mimeType), baseNameOf(fileName)};
        }
    } catch (...) {
        failure = tr3(QStringLiteral("Upload error: "), QStringLiteral("Erreur de televersement : "),
                      QStringLiteral("Hitilafu ya upakiaji: "))
            + erpUploadFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_uploading = false;
    render();
    if (failure) {
        VandoSnack::error(this, *failure);
        co_return;
    }
    if (m_onUploaded)
        m_onUploaded(*result);
    if (self)
        VandoSnack::success(this, tr3(QStringLiteral("File uploaded: "), QStringLiteral("Fichier téléversé: "),
                                      QStringLiteral("Faili imepakiwa: "))
                                      + fileName);
}

// ---- thumbnails ----

ErpNetworkThumb::ErpNetworkThumb(int size, QWidget *parent) : QLabel(parent), m_size(size)
{
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    showPlaceholder(QStringLiteral("image"), true);
}

void ErpNetworkThumb::showPlaceholder(const QString &icon, bool blank)
{
    setStyleSheet(blank ? QStringLiteral("background: #FAFAFA; border: 1px solid #E0E0E0; border-radius: 6px;")
                        : QStringLiteral("background: #EEEEEE; border-radius: 6px;"));
    setPixmap(VandoIcons::pixmap(icon, 22, QColor(0x9E, 0x9E, 0x9E)));
}

void ErpNetworkThumb::setUrl(const QString &url)
{
    if (url == m_url && !url.isEmpty())
        return;
    m_url = url;
    m_broken = false;
    const quint64 generation = ++m_generation;
    if (url.trimmed().isEmpty()) {
        showPlaceholder(QStringLiteral("image"), true);
        return;
    }
    const QUrl address(url);
    if (!address.isValid() || address.scheme().isEmpty()) {
        m_broken = true;
        showPlaceholder(QStringLiteral("broken_image"), false);
        return;
    }
    fetch(url, generation);
}

QCoro::Task<> ErpNetworkThumb::fetch(QString url, quint64 generation)
{
    // Through the image loader: http and https only, and the session only to the gateway itself.
    QPointer<ErpNetworkThumb> self(this);
    const std::optional<QByteArray> bytes = co_await ImageLoader::fetch(url);
    if (!self || generation != m_generation)
        co_return;
    QImage image;
    if (bytes)
        image.loadFromData(*bytes);
    showImage(image);
}

void ErpNetworkThumb::showImage(const QImage &image)
{
    if (image.isNull()) {
        m_broken = true;
        showPlaceholder(QStringLiteral("broken_image"), false);
        return;
    }
    const int side = m_size;
    const QImage cropped = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, side, side);
    QPixmap rounded(side, side);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, side, side, 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, cropped);
    painter.end();
    setStyleSheet(QString());
    setPixmap(rounded);
}

} // namespace vando
