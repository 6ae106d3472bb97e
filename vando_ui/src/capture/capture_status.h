#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;

namespace vando {

class VandoSpinner;

// The Material palette's primary shades the capture views colour their states with.
namespace captureColors {
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor grey{0x9E, 0x9E, 0x9E};
} // namespace captureColors

// Label (in the active language) and colour of a capture status; an unknown status shows as
// itself in grey.
std::pair<QString, QColor> captureStatusStyle(const QString &status);

// "KES 1,234,567.50"; "—" without an amount; no currency and no blank when the code is empty.
QString formatCaptureMoney(std::optional<double> amount, const QString &currency);

// A compact chip for one capture status, as wide as its content.
class CaptureStatusChip : public QWidget {
    Q_OBJECT
public:
    explicit CaptureStatusChip(const QString &status, QWidget *parent = nullptr);

    void setStatus(const QString &status);
    const QString &status() const { return m_status; }
    QString label() const;
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_status;
    QColor m_color;
    VandoSpinner *m_spinner;
    QLabel *m_label;
};

} // namespace vando
