#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace vando {

class FlowLayout;

// The title block at the top of a page: title, optional subtitle, actions and breadcrumb trail,
// laid out by the width it is given (wide from 720, narrow from 260, compact below).
class VandoPageHeader : public QWidget {
    Q_OBJECT
public:
    enum class Layout { wide, narrow, compact };
    Q_ENUM(Layout)

    static constexpr int wideMinWidth = 720;
    static constexpr int narrowMinWidth = 260;

    struct Config {
        QString title{};
        std::optional<QString> subtitle{};
        QList<QWidget *> actions{};
        // An empty list still adds the gap before the trail; absent adds nothing.
        std::optional<QStringList> breadcrumbs{};
    };

    explicit VandoPageHeader(const Config &config, QWidget *parent = nullptr);

    // Texts can be replaced when the language changes; the header re-renders them in place.
    void setTitle(const QString &title);
    void setSubtitle(const std::optional<QString> &subtitle);
    void setBreadcrumbs(const std::optional<QStringList> &breadcrumbs);
    QString title() const { return m_config.title; }

    // A fixed-width gap between actions; it turns into an 8-high gap when the actions stack.
    static QWidget *actionSpacer(int width);

    static Layout layoutForWidth(int width);
    Layout currentLayout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCrumbs();
    // The trail's colours, from the current theme.
    void paintCrumbs();
    void arrange(Layout layout);

    Config m_config;
    Layout m_layout = Layout::wide;
    bool m_arranged = false;
    QWidget *m_top = nullptr;
    QWidget *m_titleBlock = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_crumbs = nullptr;
    QWidget *m_crumbGap = nullptr;
};

VandoPageHeader *buildVandoPageHeader(const QString &title, const QList<QWidget *> &actions = {},
                                      const std::optional<QStringList> &breadcrumbs = std::nullopt,
                                      const std::optional<QString> &subtitle = std::nullopt,
                                      QWidget *parent = nullptr);

} // namespace vando
