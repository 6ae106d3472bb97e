#pragma once

#include "vando_business/shared/erp/erp_field.h"
#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QStackedWidget;

namespace vando {

class VandoSpinner;

// The searchable list of an API dropdown's choices; closes with the chosen value.
class ErpSearchablePickerDialog : public QDialog {
    Q_OBJECT
public:
    ErpSearchablePickerDialog(QString label, QList<ErpChoice> options, std::optional<QString> current,
                              QWidget *parent = nullptr);

    // The choices whose label holds the lower-cased query, in their order.
    static QList<ErpChoice> filter(const QList<ErpChoice> &options, const QString &query);

    const QList<ErpChoice> &filtered() const { return m_filtered; }
    std::optional<QString> chosen() const { return m_chosen; }
    void setSearch(const QString &text);
    // As a tap on the row does.
    void choose(int row);

private:
    void render();

    QString m_label;
    QList<ErpChoice> m_options;
    std::optional<QString> m_current;
    QList<ErpChoice> m_filtered;
    std::optional<QString> m_chosen;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

// The asset library of a module: its first 100 assets, searchable; closes with the chosen item.
class ErpAssetPickerDialog : public QDialog {
    Q_OBJECT
public:
    ErpAssetPickerDialog(QString module, QString resource, QWidget *parent = nullptr);

    static QList<Json> filter(const QList<Json> &items, const QString &query);
    // "image", ".jpg" and the like anywhere in the address (as written, case-sensitive).
    static bool isImageAddress(const QString &url);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &items() const { return m_items; }
    std::optional<Json> chosen() const { return m_chosen; }
    void setSearch(const QString &text);
    void choose(int row);

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<> load();
    void render();

    QString m_module;
    QString m_resource;
    QList<Json> m_items;
    QList<Json> m_shown;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<Json> m_chosen;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_body = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_message = nullptr;
};

// What a finished upload hands to its field.
struct ErpUploadResult {
    QString url;
    QString mimeType;
    qint64 size = 0;
    QString kind; // "image", "video" or "document"
    QString baseName;
};

// Picks a file, stores it with the documents service and hands back its address. The file
// content travels Base64-encoded in one JSON body.
class ErpUploadButton : public QPushButton {
    Q_OBJECT
public:
    ErpUploadButton(Tr3 label, std::function<void(ErpUploadResult)> onUploaded, QWidget *parent = nullptr);

    bool isUploading() const { return m_uploading; }
    void setLocked(bool locked);

    // What the file-open dialog answered: a path, or nothing when cancelled. Tests install
    // their own picker; the default is the platform's dialog.
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent)>;
    static void setFilePickerForTests(FilePicker picker);

    static QString mimeTypeFor(const QString &fileName);
    static QString kindFor(const QString &mimeType);
    static QString baseNameOf(const QString &fileName);

    QCoro::Task<> pick();

private:
    void render();

    Tr3 m_label;
    std::function<void(ErpUploadResult)> m_onUploaded;
    bool m_uploading = false;
    bool m_locked = false;
    VandoSpinner *m_spinner = nullptr;
};

// A small picture fetched from an address: the image cropped to fill, or a broken-image sign.
class ErpNetworkThumb : public QLabel {
    Q_OBJECT
public:
    explicit ErpNetworkThumb(int size, QWidget *parent = nullptr);
    void setUrl(const QString &url);
    const QString &url() const { return m_url; }
    bool isBroken() const { return m_broken; }

private:
    void showPlaceholder(const QString &icon, bool blank);
    QCoro::Task<> fetch(QString url, quint64 generation);
    void showImage(const QImage &image);

    int m_size;
    QString m_url;
    bool m_broken = false;
    quint64 m_generation = 0;
};

} // namespace vando
