#include "vando_business/shared/documents/file_picker.h"

#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_snack.h"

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

// The files within the limit; the others are named to the user.
std::optional<QList<PickedFile>> withinLimit(QWidget *parent, std::optional<QList<PickedFile>> picked)
{
    if (!picked)
        return std::nullopt;
    QList<PickedFile> kept;
    QStringList refused;
    for (PickedFile &file : *picked) {
        if (FilePicker::isTooLarge(std::max(file.size, file.bytes ? qint64(file.bytes->size()) : qint64(0))))
            refused << file.name;
        else
            kept << std::move(file);
    }
    if (!refused.isEmpty()) {
        const QString message = FilePicker::tooLargeMessage(refused);
        if (parent)
            VandoSnack::error(parent, message);
        else if (VandoSnackHost *host = VandoSnackHost::appHost())
            host->showMessage(SnackTone::error, message);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

QCoro::Task<std::optional<QList<PickedFile>>> pickWithin(QPointer<QWidget> parent, FilePickRequest request)
{
    QCoro::Task<std::optional<QList<PickedFile>>> choosing =
        installedPicker() ? installedPicker()(parent.data(), request) : systemDialog(parent.data(), request);
    std::optional<QList<PickedFile>> picked = co_await std::move(choosing);
    co_return withinLimit(parent.data(), std::move(picked));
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
    // Read one byte past the limit at most: enough to tell a file that grew after it was picked.
    QByteArray read = file.read(FilePicker::kMaxFileBytes + 1);
    if (FilePicker::isTooLarge(read.size()))
        return std::nullopt;
    return read;
}

QString FilePicker::tooLargeMessage(const QStringList &names)
{
    const QString line = tr3(QStringLiteral("%1 is larger than %2 MB and was not added."),
                             QStringLiteral("%1 dépasse %2 Mo et n'a pas été ajouté."),
                             QStringLiteral("%1 ni kubwa kuliko MB %2 na haikuongezwa."));
    QStringList lines;
    for (const QString &name : names)
        lines << line.arg(name).arg(kMaxFileBytes / (1024 * 1024));
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<std::optional<QList<PickedFile>>> FilePicker::pick(QWidget *parent, FilePickRequest request)
{
    return pickWithin(QPointer<QWidget>(parent), std::move(request));
}

void FilePicker::setPicker(PickFn picker)
{
    installedPicker() = std::move(picker);
}

} // namespace vando
