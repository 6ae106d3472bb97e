#include "vando_business/testing/page_checks.h"

#include "vando_business/core/pages/placeholder_page.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace vando::testing {

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QString describe(const QWidget *w)
{
    QStringList names;
    for (const QWidget *at = w; at && names.size() < 3; at = at->parentWidget()) {
        const QString name = at->objectName();
        names.prepend(QString::fromLatin1(at->metaObject()->className())
                      + (name.isEmpty() ? QString() : QLatin1Char('#') + name));
    }
    return names.join(QLatin1String(" > "));
}

QString plain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text.simplified();
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText().simplified();
}

// A widget's rectangle (in its own coordinates) in window coordinates, when the whole of it is on
// screen; empty otherwise: a text that a scroll edge cuts shows only slivers of its glyphs, which
// say nothing of how it reads once scrolled into view.
QRect onScreen(const QWidget *w, const QWidget *window, QRect local)
{
    if (local.isEmpty() || !w->visibleRegion().boundingRect().contains(local))
        return {};
    const QRect inWindow(w->mapTo(window, local.topLeft()), local.size());
    return window->rect().contains(inWindow) ? inWindow : QRect();
}

// Where the text itself stands inside an area, by the widget's font and alignment, with a pixel
// to spare: measuring that box rather than the whole widget keeps the text's pixels a fair share
// of what is measured, even for small type in a wide cell.
QRect textBox(const QWidget *w, const QFont &font, const QRect &area, int alignment, const QString &text, bool wrap = false)
{
    if (area.isEmpty())
        return area;
    const QFontMetrics metrics(font);
    const int flags = alignment | (wrap ? int(Qt::TextWordWrap) : 0);
    const QRect box = metrics.boundingRect(area, flags, text).adjusted(-1, -1, 1, 1) & area;
    Q_UNUSED(w);
    return box.isEmpty() ? area : box;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<InkOnGround> measureInk(const QImage &source, const QRect &area)
{
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const QRect r = area & image.rect();
    if (r.width() < 2 || r.height() < 2)
        return std::nullopt;
    // Colours are pooled in buckets of 8 levels per channel, so that one colour drawn with a
    // little dithering or rounding counts once; each bucket keeps the sum of its true colours.
    struct Bucket {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
        QColor mean() const { return QColor(int(r / count), int(g / count), int(b / count)); }
    };
    QHash<quint32, Bucket> buckets;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = line[x];
            const quint32 key = (quint32(qRed(px)) >> 3) << 10 | (quint32(qGreen(px)) >> 3) << 5 | (quint32(qBlue(px)) >> 3);
            Bucket &bk = buckets[key];
            ++bk.count;
            bk.r += qRed(px);
            bk.g += qGreen(px);
            bk.b += qBlue(px);
        }
    }
    const Bucket *ground = nullptr;
    int total = 0;
    for (const Bucket &bk : std::as_const(buckets)) {
        total += bk.count;
        if (!ground || bk.count > ground->count)
            ground = &bk;
    }
    const int others = total - ground->count;
    if (others < 3)
        return std::nullopt;
    // Glyph cores, not the blended fringe: a colour must make up a fair share of what is not
    // background before it counts as the text's own.
    const int enough = std::max(3, others / 25);
    const QColor groundColour = ground->mean();
    std::optional<InkOnGround> best;
    for (const Bucket &bk : std::as_const(buckets)) {
        if (&bk == ground || bk.count < enough)
            continue;
        const QColor ink = bk.mean();
        const double ratio = contrastRatio(ink, groundColour);
        if (!best || ratio > best->ratio)
            best = InkOnGround{ink, groundColour, ratio};
    }
    return best;
}

QList<ShownText> measureTexts(QWidget *window, const QImage &shot)
{
    QList<ShownText> texts;
    const auto add = [&](const QWidget *w, const QString &text, const QRect &area) {
        if (text.trimmed().isEmpty() || area.width() < 4 || area.height() < 4)
            return;
        if (const auto ink = measureInk(shot, area))
            texts.append({describe(w), text.left(60), area, *ink});
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->pixmap().isNull())
                continue;
            const QString text = plain(label->text());
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            add(w, text, onScreen(w, window, rich ? area : textBox(w, label->font(), area, int(label->alignment()), text, label->wordWrap())));
        } else if (auto *check = qobject_cast<QCheckBox *>(w); check || qobject_cast<QRadioButton *>(w)) {
            // The text beside the indicator.
            auto *button = static_cast<QAbstractButton *>(w);
            add(w, button->text(), onScreen(w, window, w->rect().adjusted(24, 0, 0, 0)));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Inside the padding: a rounded fill's corners show what lies behind the button.
            const int inset = std::min(6, w->height() / 4);
            add(w, button->text(), onScreen(w, window, w->rect().adjusted(inset, inset, -inset, -inset)));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            if (edit->echoMode() == QLineEdit::Normal || edit->text().isEmpty())
                add(w, text, onScreen(w, window, w->rect().adjusted(8, 6, -8, -6)));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            add(w, combo->currentText(), onScreen(w, window, w->rect().adjusted(8, 6, -30, -6)));
        } else if (auto *plainEdit = qobject_cast<QPlainTextEdit *>(w)) {
            const QString text = plainEdit->toPlainText().isEmpty() ? plainEdit->placeholderText() : plainEdit->toPlainText();
            QWidget *viewport = plainEdit->viewport();
            add(w, text, onScreen(viewport, window, viewport->rect().adjusted(4, 4, -4, -4)));
        } else if (auto *textEdit = qobject_cast<QTextEdit *>(w)) {
            const QString text = textEdit->toPlainText().isEmpty() ? textEdit->placeholderText() : textEdit->toPlainText();
            QWidget *viewport = textEdit->viewport();
            add(w, text, onScreen(viewport, window, viewport->rect().adjusted(4, 4, -4, -4)));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i))
                    add(w, tabs->tabText(i), onScreen(w, window, tabs->tabRect(i).adjusted(4, 4, -4, -4)));
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (!header->model())
                continue;
            const bool across = header->orientation() == Qt::Horizontal;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const int at = header->sectionViewportPosition(i);
                const int size = header->sectionSize(i);
                const QRect section = across ? QRect(at, 0, size, header->height()) : QRect(0, at, header->width(), size);
                const QString text = header->model()->headerData(i, header->orientation()).toString();
                const QVariant align = header->model()->headerData(i, header->orientation(), Qt::TextAlignmentRole);
                const int alignment = align.isValid() ? align.toInt() : int(header->defaultAlignment());
                add(w, text, onScreen(header->viewport(), window,
                                      textBox(w, header->font(), section.adjusted(4, 2, -4, -2), alignment, text)));
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            QAbstractItemModel *model = view->model();
            QWidget *viewport = view->viewport();
            if (!model)
                continue;
            const int columns = model->columnCount(view->rootIndex());
            for (int row = 0, shown = 0; row < model->rowCount(view->rootIndex()) && shown < 15; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QRect cell = view->visualRect(index);
                    if (!cell.intersects(viewport->rect()))
                        continue;
                    if (column == 0)
                        ++shown;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    const QVariant align = index.data(Qt::TextAlignmentRole);
                    const int alignment = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
                    const QVariant font = index.data(Qt::FontRole);
                    add(viewport, text, onScreen(viewport, window,
                                                 textBox(viewport, font.isValid() ? font.value<QFont>() : view->font(),
                                                         cell.adjusted(3, 2, -3, -2), alignment, text)));
                }
            }
        }
    }
    return texts;
}

QStringList errorStates(QWidget *window)
{
    static const QRegularExpression failure(
        QStringLiteral(R"(\b(failed to load|not found|method not allowed|HTTP [1-5]\d\d|not yet available|unscripted|)"
                       R"(internal server error|unknown error|something went wrong|(could not|couldn't|unable to) (load|reach|connect))\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // A label that builds markup of its own but reads it as plain text shows the tags themselves.
    static const QRegularExpression markup(QStringLiteral(R"(</?(b|i|u|a|span|br|p|font|small|strong)\b[^>]*>|&(nbsp|amp|lt|gt|quot);)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression errorName(QStringLiteral(R"((^error|Error)[A-Za-z]*(_.*)?$)"));
    QStringList found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (qobject_cast<PlaceholderPage *>(w)) {
            found << QStringLiteral("the \"not yet available\" page");
            continue;
        }
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->textFormat() == Qt::PlainText && markup.match(label->text()).hasMatch()) {
                found << QStringLiteral("markup shown as text: \"%1\" (%2)").arg(label->text().left(120), describe(w));
                continue;
            }
            text = plain(label->text());
        }
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text().simplified();
        if (qobject_cast<QAbstractButton *>(w) && (text == QLatin1String("Retry") || text == QLatin1String("Try again"))) {
            found << QStringLiteral("a Retry button (%1)").arg(describe(w));
            continue;
        }
        if (!text.isEmpty() && failure.match(text).hasMatch()) {
            found << QStringLiteral("\"%1\" (%2)").arg(text.left(120), describe(w));
            continue;
        }
        // The caption of a record form's field keyed "error" (an eTIMS transmission's) is named
        // after its key, like an error box, but says only what the field holds.
        const QString name = w->objectName();
        const bool fieldCaption = name.endsWith(QLatin1String("_label")) && w->parentWidget()
                                  && w->parentWidget()->objectName() == QStringLiteral("field_") + name.chopped(6);
        if (!fieldCaption && errorName.match(name).hasMatch()) {
            // An error box shows when it, or a label inside it, has something to say.
            QString said = text;
            for (const QLabel *inside : w->findChildren<QLabel *>())
                if (said.isEmpty() && inside->isVisible())
                    said = plain(inside->text());
            if (!said.isEmpty())
                found << QStringLiteral("error box %1: \"%2\"").arg(describe(w), said.left(120));
        }
    }
    found.removeDuplicates();
    return found;
}

} // namespace vando::testing
