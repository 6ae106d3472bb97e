#include "vando_ui/src/kit/stat_card.h"

#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QPainter>

namespace vando {

namespace {

class StatIconTile : public QWidget {
public:
    StatIconTile(QString icon, QColor iconColor, QColor tileColor, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_iconColor(iconColor)
        , m_tileColor(tileColor)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_tileColor);
        p.drawRoundedRect(rect(), 10, 10);
        VandoIcons::paint(&p, rect(), m_icon, m_iconColor, 20);
    }

private:
    QString m_icon;
    QColor m_iconColor;
    QColor m_tileColor;
};

} // namespace

VandoStatCard::VandoStatCard(const Config &config, QWidget *parent)
    : QFrame(parent)
    , m_config(config)
{
    setObjectName(QStringLiteral("statCard"));
    setProperty("vandoCard", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_label = new ElidedLabel(config.label, 2, this);
    m_label->setObjectName(QStringLiteral("statCardLabel"));
    VandoTheme::setTextRole(m_label, VandoTextRole::bodyMedium);
    top->addWidget(m_label, 1, Qt::AlignTop);
    auto *tile = new StatIconTile(config.icon, config.iconColor, config.tileColor, this);
    tile->setObjectName(QStringLiteral("statCardIcon"));
    top->addWidget(tile, 0, Qt::AlignTop);
    column->addLayout(top);

    m_value = new ElidedLabel(config.value, 1, this);
    m_value->setObjectName(QStringLiteral("statCardValue"));
    VandoTheme::setTextRole(m_value, VandoTextRole::headlineSmall);
    column->addWidget(m_value);
}

void VandoStatCard::setLabel(const QString &label)
{
    m_config.label = label;
    m_label->setText(label);
}

void VandoStatCard::setValue(const QString &value)
{
    m_config.value = value;
    m_value->setText(value);
}

} // namespace vando
