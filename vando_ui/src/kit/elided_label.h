#pragma once

#include <QWidget>

namespace vando {

// Text that wraps over at most maxLines lines and ends in an ellipsis when it needs more
// (QLabel can only elide a single line, and only by hand).
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), int maxLines = 1,
                         QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);

    // The text as drawn at the current width, line by line; the last line carries the ellipsis
    // when the text was cut.
    QStringList visibleLines() const;
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout {
        QStringList lines;
        bool elided = false;
    };
    Layout layoutFor(int width) const;

    QString m_text;
    int m_maxLines;
};

} // namespace vando
