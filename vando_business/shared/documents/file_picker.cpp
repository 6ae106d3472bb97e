#include "vando_business/shared/documents/file_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QCoro/QCoroSignal>

namespace vando {

namespace {

FilePicker::PickFn &installedPicker()
{
    static FilePicker::PickFn picker;
    return picker;
}

QCoro::Task<std::optional<QList<PickedFile>>> systemDialog(QWidget *parent, FilePickRequest request)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (request.imagesOnly)
        dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    else if (!request.extensions.isEmpty())
        dialog->setNameFilter(QStringLiteral("*.") + request.extensions.join(QStringLiteral(" *.")));
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    const QStringList paths = result == QDialog::Accepted ? guard->selectedFiles() : QStringList{};
    guard->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    QList<PickedFile> files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        files.append(PickedFile{.name = info.fileName(), .size = info.size(), .path = path, .bytes = std::nullopt});
    }
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files;
}

} // namespace

std::optional<QByteArray> PickedFile::content() const
{
    if (bytes)
        return bytes;
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePicker::pick(QWidget *parent, FilePickRequest request)
{
    if (installedPicker())
        return installedPicker()(parent, request);
    return systemDialog(parent, request);
}

void FilePicker::setPicker(PickFn picker)
{
    installedPicker() = std::move(picker);
}

} // namespace vando
