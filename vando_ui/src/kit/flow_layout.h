#pragma once

#include <QLayout>
#include <QList>

namespace vando {

// Lays items out in a row and wraps them onto further rows when the width runs out (chip rows,
// action rows). Rows are aligned to the left or right edge by the layout's alignment.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8,
                        int verticalSpacing = 8);
    ~FlowLayout() override;

    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);
    int horizontalSpacing() const { return m_hSpace; }
    int verticalSpacing() const { return m_vSpace; }
    // Rows align to this edge; Qt::AlignLeft unless set.
    void setRowAlignment(Qt::Alignment alignment);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // How many rows the items take at the given width (for tests and callers that care).
    int rowCount(int width) const;

private:
    int doLayout(const QRect &rect, bool testOnly, int *rows = nullptr) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
};

} // namespace vando
