#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace vando {

// One file as the file dialog gave it: its name with extension, size, path and, when the picker
// delivers it, its content.
struct PickedFile {
    QString name;
    qint64 size = 0;
    QString path;
    std::optional<QByteArray> bytes;

    // The delivered bytes, else the file read from its path; absent when neither gives content
    // or the file has grown past the picker's limit since it was picked.
    std::optional<QByteArray> content() const;
};

struct FilePickRequest {
    bool multiple = false;
    bool imagesOnly = false;
    // Extensions offered (without the dot); empty offers every file.
    QStringList extensions{};
};

// Where every view gets its files from. The application uses the system file dialog; tests
// install a fake that answers scripted files.
class FilePicker {
public:
    // Files go up whole, Base64 inside one JSON body: a larger file is refused when picked, and
    // never read. The one limit of every view that takes files.
    static constexpr qint64 kMaxFileBytes = 50LL * 1024 * 1024;
    // What the user is told about files refused for their size: a line for each.
    static QString tooLargeMessage(const QStringList &names);
    static bool isTooLarge(qint64 bytes) { return bytes > kMaxFileBytes; }

    // Absent when the user cancelled or every chosen file was too large (the user is told which).
    using PickFn = std::function<QCoro::Task<std::optional<QList<PickedFile>>>(QWidget *parent, FilePickRequest request)>;

    static QCoro::Task<std::optional<QList<PickedFile>>> pick(QWidget *parent, FilePickRequest request);
    // Replaces the picker (tests); an empty function restores the system dialog.
    static void setPicker(PickFn picker);
};

} // namespace vando
