#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace vando::scm {

// The check digit of the twelve digits of an EAN-13 number (weights 1 and 3 from the left);
// absent when the text is not twelve digits.
std::optional<int> ean13CheckDigit(const QString &twelveDigits);
// Twelve random digits and their check digit. Nothing checks that the number is unused: the
// back end decides on duplicates.
QString generateEan13();
// The product form's name for the generator.
inline QString _generateBarcode() { return generateEan13(); }

// Code 128 (character set B, which holds every printable ASCII character): the symbol values of
// a text, start and check symbols included, stop excluded. Empty when the text is empty or holds
// a character set B cannot write.
QList<int> code128Symbols(const QString &text);
// The bar and space widths (in modules) of one symbol value, 0 to 106 (106 is the stop).
QString code128Widths(int value);
// The whole symbol as modules, '1' for bar and '0' for space, quiet zones excluded.
QString code128Modules(const QString &text);

// Draws the symbol in black on white in the rectangle with its text in 10 pt under the bars.
// Answers false (and draws nothing) when the text cannot be written.
bool paintCode128(QPainter &painter, const QRectF &area, const QString &text);

// The drawn symbol of a barcode text.
class Code128View : public QWidget {
    Q_OBJECT
public:
    explicit Code128View(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QSize sizeHint() const override { return {220, 80}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A label of the symbol on the chosen printer, through the print dialog; false when cancelled.
bool printBarcodeLabel(QWidget *parent, const QString &text);
// A one-label PDF of the symbol written to the file; false when the file cannot be written.
bool writeBarcodePdf(const QString &filePath, const QString &text);

} // namespace vando::scm
