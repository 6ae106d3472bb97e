#include "vando_business/features/erp_scm/barcode.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRandomGenerator>

#include <array>

namespace vando::scm {

namespace {

// Widths of bar, space, bar, space, bar, space (and a last bar for the stop) of each value.
constexpr std::array<const char *, 107> kScmCode128Widths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kScmCode128StartB = 104;
constexpr int kScmCode128Stop = 106;
// Blank modules either side, so that a scanner finds where the symbol starts.
constexpr int kScmCode128QuietModules = 10;

} // namespace

std::optional<int> ean13CheckDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = twelveDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return (10 - sum % 10) % 10;
}

QString generateEan13()
{
    QRandomGenerator random(QRandomGenerator::global()->generate());
    QString digits;
    for (int i = 0; i < 12; ++i)
        digits.append(QChar(u'0' + int(random.bounded(10))));
    return digits + QString::number(*ean13CheckDigit(digits));
}

QList<int> code128Symbols(const QString &text)
{
    if (text.isEmpty())
        return {};
    QList<int> symbols{kScmCode128StartB};
    int sum = kScmCode128StartB;
    int position = 1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u > 126)
            return {};
        const int value = u - 32;
        symbols.append(value);
        sum += value * position++;
    }
    symbols.append(sum % 103);
    return symbols;
}

QString code128Widths(int value)
{
    if (value < 0 || value >= int(kScmCode128Widths.size()))
        return {};
    return QString::fromLatin1(kScmCode128Widths[size_t(value)]);
}

QString code128Modules(const QString &text)
{
    QList<int> symbols = code128Symbols(text);
    if (symbols.isEmpty())
        return {};
    symbols.append(kScmCode128Stop);
    QString modules;
    for (int value : symbols) {
        const QString widths = code128Widths(value);
        for (int i = 0; i < widths.size(); ++i)
            modules.append(QString(widths.at(i).unicode() - '0', i % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0')));
    }
    return modules;
}

bool paintCode128(QPainter &painter, const QRectF &area, const QString &text)
{
    const QString modules = code128Modules(text);
    if (modules.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return false;
    painter.save();
    painter.fillRect(area, Qt::white);
    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    const qreal textHeight = QFontMetricsF(font, painter.device()).height();
    const qreal barHeight = std::max<qreal>(area.height() - textHeight - 2, area.height() / 2);
    const qreal module = area.width() / qreal(modules.size() + 2 * kScmCode128QuietModules);
    qreal x = area.left() + module * kScmCode128QuietModules;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QChar m : modules) {
        if (m == QLatin1Char('1'))
            painter.drawRect(QRectF(x, area.top(), module, barHeight));
        x += module;
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top() + barHeight + 1, area.width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignTop, text);
    painter.restore();
    return true;
}

Code128View::Code128View(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(80);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Code128View::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void Code128View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintCode128(painter, QRectF(rect()), m_text);
}

namespace {

// A label 50 mm by 25 mm: the common size of a shelf or product sticker.
QPageSize scmBarcodeLabelSize()
{
    return QPageSize(QSizeF(50, 25), QPageSize::Millimeter, QStringLiteral("Barcode label"));
}

bool scmPaintLabel(QPagedPaintDevice &device, const QString &text)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    const bool drawn = paintCode128(painter, QRectF(page).adjusted(page.width() * 0.04, page.height() * 0.08,
                                                                   -page.width() * 0.04, -page.height() * 0.08),
                                    text);
    painter.end();
    return drawn;
}

} // namespace

bool printBarcodeLabel(QWidget *parent, const QString &text)
{
    if (code128Symbols(text).isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(scmBarcodeLabelSize());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return scmPaintLabel(printer, text);
}

bool writeBarcodePdf(const QString &filePath, const QString &text)
{
    if (code128Symbols(text).isEmpty())
        return false;
    QPdfWriter writer(filePath);
    writer.setPageSize(scmBarcodeLabelSize());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(text);
    return scmPaintLabel(writer, text);
}

} // namespace vando::scm
