#pragma once

#include "vando_ui/src/capture/capture_models.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vando {

// The review form's text readers. _numText: "" for none, whole numbers without a decimal part,
// others in their shortest decimal form, never with separators. _parse: trims, drops every ",",
// and reads a decimal number; none for an empty or unreadable text.
QString _numText(std::optional<double> value);
std::optional<double> _parse(const QString &text);

// A labelled input of the review form with its check message under it (red for an error,
// orange for a warning or a hint to the user).
class CaptureFieldBox : public QWidget {
    Q_OBJECT
public:
    enum class Kind { text, number, date, multiLine, choice };

    CaptureFieldBox(const QString &key, Kind kind, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    Kind kind() const { return m_kind; }
    void setLabel(const QString &label);
    QString labelText() const;
    void setHint(const QString &hint);

    QString text() const;
    void setText(const QString &text);
    // A message shown under the input; error messages take the error colour.
    void setMessage(const std::optional<QString> &message, bool isError,
                    const QColor &color = QColor());
    std::optional<QString> message() const;
    bool messageIsError() const { return m_messageIsError; }
    void setEditable(bool editable);

    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *plainTextEdit() const { return m_multi; }
    QComboBox *comboBox() const { return m_combo; }

Q_SIGNALS:
    // A date field was pressed or its calendar icon used.
    void pickRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_key;
    Kind m_kind;
    bool m_editable = true;
    bool m_messageIsError = false;
    QLabel *m_label;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_message;
};

// Fields side by side in equal shares from 420 wide, one under the other when narrower.
class CaptureFieldRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideMinWidth = 420;

    explicit CaptureFieldRow(QWidget *parent = nullptr);
    void addField(QWidget *field, int stretch = 1);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);
    QBoxLayout *m_layout;
};

// The editable texts of one line item (_LineControllers) and the box that shows them. Released
// with the box whenever the line is removed or the form is refilled.
class CaptureLineEditor : public QFrame {
    Q_OBJECT
public:
    explicit CaptureLineEditor(const CaptureLine &line = {}, QWidget *parent = nullptr);

    CaptureLine toLine() const;
    const std::optional<double> &vatRate() const { return m_vatRate; }
    // Names the inputs after the line's position ("captureLine0Description", ...).
    void setIndex(int index);
    void setEditable(bool editable);
    void retranslate();

    QLineEdit *description() const { return m_description; }
    QLineEdit *quantity() const { return m_quantity; }
    QLineEdit *unitPrice() const { return m_unitPrice; }
    QLineEdit *amount() const { return m_amount; }
    QComboBox *vat() const { return m_vat; }
    QToolButton *removeButton() const { return m_remove; }

    static const QList<std::optional<double>> &vatChoices();

Q_SIGNALS:
    void removeRequested(vando::CaptureLineEditor *editor);

private:
    void showVatRate();

    std::optional<double> m_vatRate;
    CaptureFieldBox *m_descriptionBox;
    CaptureFieldBox *m_quantityBox;
    CaptureFieldBox *m_unitPriceBox;
    CaptureFieldBox *m_amountBox;
    CaptureFieldBox *m_vatBox;
    QLineEdit *m_description;
    QLineEdit *m_quantity;
    QLineEdit *m_unitPrice;
    QLineEdit *m_amount;
    QComboBox *m_vat;
    QToolButton *m_remove;
};

// A downloaded image fitted whole into the width; Ctrl+wheel zooms up to five times about the
// pointer, dragging pans a zoomed image, a double click fits it again.
class CaptureImagePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMaxZoom = 5.0;

    explicit CaptureImagePreview(const QPixmap &image, QWidget *parent = nullptr);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom, QPointF anchor = {});
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void clampOffset();

    QPixmap m_image;
    qreal m_zoom = 1.0;
    QPointF m_offset; // top-left of the zoomed image relative to the widget
    QPointF m_dragFrom;
};

} // namespace vando
