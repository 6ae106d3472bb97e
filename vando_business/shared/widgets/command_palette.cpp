#include "vando_business/shared/widgets/command_palette.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vando {

namespace {

bool g_paletteOpen = false;

DataQuestionOpener &dataQuestionOpenerSlot()
{
    static DataQuestionOpener opener;
    return opener;
}

bool paletteIsSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('&') || c == QLatin1Char('(')
        || c == QLatin1Char(')') || c == QLatin1Char('-');
}

// Whether a word of the label (pieces between separators) starts with the token.
bool paletteWordStartsWith(const QString &label, const QString &token)
{
    const int n = label.size();
    for (int i = 0; i < n; ++i) {
        if (paletteIsSeparator(label[i]))
            continue;
        if (i == 0 || paletteIsSeparator(label[i - 1])) {
            if (QStringView(label).mid(i).startsWith(token))
                return true;
        }
    }
    return false;
}

QString paletteLocationPath(const QString &location)
{
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

QString paletteHint(bool canAsk)
{
    return canAsk ? tr3(QStringLiteral("Search pages or ask about your data…"),
                        QStringLiteral("Recherchez des pages ou posez une question sur vos données…"),
                        QStringLiteral("Tafuta kurasa au uliza kuhusu data zako…"))
                  : tr3(QStringLiteral("Search pages…"), QStringLiteral("Rechercher des pages…"),
                        QStringLiteral("Tafuta kurasa…"));
}

void paletteReportAskFailure()
{
    qWarning("vando.shell: the data-question dialog ended with an error");
}

// The palette stays marked open for as long as the dialog it handed the question to: a Ctrl+K
// meanwhile opens no second palette behind that dialog. The flag is cleared on every way out.
QCoro::Task<> paletteAsk(QPointer<QWidget> where, QString question)
{
    struct ClearFlag {
        ~ClearFlag() { g_paletteOpen = false; }
    } clear;
    const DataQuestionOpener opener = dataQuestionOpenerSlot();
    if (!where || !opener)
        co_return;
    try {
        QCoro::Task<> asking = opener(where.data(), std::move(question));
        co_await std::move(asking);
    } catch (...) {
        paletteReportAskFailure();
    }
}

QWidget *paletteRow(const QString &icon, const QColor &iconColor, const QString &title, const QString &subtitle,
                    bool highlighted, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("paletteRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    QColor hl = VandoTheme::current().palette.primary;
    hl.setAlphaF(0.08);
    if (highlighted)
        row->setStyleSheet(QStringLiteral("QWidget#paletteRow { background: rgba(%1,%2,%3,0.08); border-radius: 6px; }")
                               .arg(hl.red()).arg(hl.green()).arg(hl.blue()));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 4, 12, 4);
    h->setSpacing(12);
    auto *glyph = new QLabel(row);
    glyph->setFixedSize(20, 20);
    glyph->setPixmap(VandoIcons::pixmap(icon, 20, iconColor));
    h->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *t = new QLabel(row);
    t->setObjectName(QStringLiteral("paletteRowTitle"));
    t->setTextFormat(Qt::PlainText);
    t->setText(t->fontMetrics().elidedText(title, Qt::ElideRight, 520));
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
        auto *s = new QLabel(row);
        s->setObjectName(QStringLiteral("paletteRowSubtitle"));
        s->setTextFormat(Qt::PlainText);
        QFont f = s->font();
        f.setPixelSize(11);
        s->setFont(f);
        s->setText(QFontMetrics(f).elidedText(subtitle, Qt::ElideRight, 520));
        s->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textSecondary.name()));
        texts->addWidget(s);
    }
    h->addLayout(texts, 1);
    return row;
}

const nav::NavItem *paletteFindItem(const QList<nav::NavItem> &items, const QString &route)
{
    for (const nav::NavItem &item : items) {
        if (item.route == route)
            return &item;
        if (const nav::NavItem *found = paletteFindItem(item.children, route))
            return found;
    }
    return nullptr;
}

// The entry's own page when the user may open it; else, as for a grouping entry, which has no
// page of its own, the first page below it she may open.
QString paletteTargetIn(const nav::NavItem &item, const nav::NavAccess &access)
{
    if (!item.isGrouping() && access.opens(item.route))
        return item.route;
    for (const nav::NavItem &child : item.children) {
        if (child.isSectionHeader() || !nav::navItemVisible(child, access))
            continue;
        const QString target = paletteTargetIn(child, access);
        if (!target.isEmpty())
            return target;
    }
    return QString();
}

QString paletteTargetOf(const QString &route)
{
    if (!route.startsWith(QLatin1Char('#')))
        return route;
    const nav::NavAccess access = nav::NavAccess::current();
    for (const nav::NavGroup &group : nav::orderedNavGroups()) {
        if (const nav::NavItem *item = paletteFindItem(group.items, route))
            return paletteTargetIn(*item, access);
    }
    return QString();
}

} // namespace

bool isCommandPaletteShortcut(const QKeyEvent *event)
{
    if (!event || event->type() != QEvent::KeyPress || event->isAutoRepeat() || event->key() != Qt::Key_K)
        return false;
    return event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
}

QList<nav::NavCommand> rankCommands(const QList<nav::NavCommand> &commands, const QString &query,
                                    const QStringList &recentRoutes)
{
    const QString q = query.trimmed().toLower();
    QHash<QString, int> recent;
    for (int i = 0; i < recentRoutes.size(); ++i) {
        if (!recent.contains(recentRoutes[i]))
            recent.insert(recentRoutes[i], i);
    }
    if (q.isEmpty()) {
        QList<QPair<int, int>> recents; // (recent position, command position)
        QList<nav::NavCommand> rest;
        for (int p = 0; p < commands.size(); ++p) {
            const auto it = recent.constFind(commands[p].route);
            if (it != recent.constEnd())
                recents.append({*it, p});
            else
                rest.append(commands[p]);
        }
        std::stable_sort(recents.begin(), recents.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<nav::NavCommand> out;
        out.reserve(commands.size());
        for (const auto &[pos, p] : recents)
            out.append(commands[p]);
        out.append(rest);
        return out;
    }
    const QStringList tokens = q.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<QPair<int, int>> scored; // (score, position)
    for (int p = 0; p < commands.size(); ++p) {
        const QString label = commands[p].label.toLower();
        int score = 0;
        bool kept = true;
        QString crumb;
        bool crumbReady = false;
        for (const QString &t : tokens) {
            if (paletteWordStartsWith(label, t)) {
                score += 20;
            } else if (label.contains(t)) {
                score += 10;
            } else {
                if (!crumbReady) {
                    crumb = commands[p].breadcrumb.toLower();
                    crumbReady = true;
                }
                if (crumb.contains(t)) {
                    score += 3;
                } else {
                    kept = false;
                    break;
                }
            }
        }
        if (!kept)
            continue;
        if (label == q)
            score += 100;
        else if (label.startsWith(q))
            score += 60;
        if (recent.contains(commands[p].route))
            score += 5;
        scored.append({score, p});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<nav::NavCommand> out;
    out.reserve(scored.size());
    for (const auto &[score, p] : scored)
        out.append(commands[p]);
    return out;
}

bool looksLikeQuestion(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.endsWith(QLatin1Char('?')))
        return true;
    const QStringList words = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() >= 4)
        return true;
    if (words.size() < 2)
        return false;
    static const QStringList starters = {
        QStringLiteral("what"), QStringLiteral("which"), QStringLiteral("how"), QStringLiteral("who"),
        QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("why"), QStringLiteral("top"),
        QStringLiteral("bottom"), QStringLiteral("best"), QStringLiteral("worst"), QStringLiteral("show"),
        QStringLiteral("list"), QStringLiteral("compare"), QStringLiteral("total"), QStringLiteral("average"),
    };
    return starters.contains(words.first());
}

QStringList loadRecentPaletteRoutes()
{
    const auto stored = PrefsStore::instance().getStringNow(QString::fromLatin1(kRecentPaletteRoutesKey));
    if (!stored)
        return {};
    QStringList routes;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    for (const QJsonValue &v : doc.array()) {
        if (v.isString())
            routes << v.toString();
    }
    return routes;
}

void saveRecentPaletteRoute(const QString &route, const QStringList &previous)
{
    QStringList next{route};
    for (const QString &r : previous) {
        if (r != route && next.size() < 6)
            next << r;
    }
    // A store that cannot be written leaves the list as it was; nothing to tell the user.
    PrefsStore::instance().setStringNow(QString::fromLatin1(kRecentPaletteRoutesKey),
                                        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(next)).toJson(QJsonDocument::Compact)));
}

void setDataQuestionOpener(DataQuestionOpener opener)
{
    dataQuestionOpenerSlot() = std::move(opener);
}

bool canAskDataQuestions()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    return auth && dataQuestionOpenerSlot() && auth->hasPermission(QStringLiteral("analytics_pro.ai_insight"));
}

CommandPaletteDialog::CommandPaletteDialog(Config config, QWidget *window) : QFrame(window), m_config(std::move(config))
{
    setObjectName(QStringLiteral("commandPalette"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#commandPalette { background: rgba(0,0,0,0.38); }"));
    const auto &pal = VandoTheme::current().palette;
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("commandPaletteCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("QFrame#commandPaletteCard { background: %1; border-radius: 14px; border: 1px solid %2; }")
                              .arg(pal.card.name(), pal.border.name()));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    m_query = new QLineEdit(m_card);
    m_query->setObjectName(QStringLiteral("paletteQuery"));
    m_query->setFrame(false);
    m_query->setPlaceholderText(paletteHint(m_config.canAsk));
    m_query->addAction(VandoIcons::icon(QStringLiteral("search"), pal.textSecondary, 20), QLineEdit::LeadingPosition);
    m_query->setMinimumHeight(48);
    m_query->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 15px; padding: 0 8px; }"));
    m_query->installEventFilter(this);
    connect(m_query, &QLineEdit::textChanged, this, &CommandPaletteDialog::onChanged);
    connect(m_query, &QLineEdit::returnPressed, this, [this] { open(m_selected); });
    column->addWidget(m_query);
    auto divider = [this, &pal] {
        auto *line = new QFrame(m_card);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(pal.border.name()));
        return line;
    };
    column->addWidget(divider());
    m_list = new QListWidget(m_card);
    m_list->setObjectName(QStringLiteral("paletteList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 0; }"
                                         "QListWidget::item:selected { background: transparent; }"));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { open(m_list->row(item)); });
    column->addWidget(m_list, 1);
    m_empty = new QLabel(m_card);
    m_empty->setObjectName(QStringLiteral("paletteEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(72);
    m_empty->setTextFormat(Qt::PlainText);
    column->addWidget(m_empty);
    column->addWidget(divider());
    auto *keys = new QLabel(tr3(QStringLiteral("↑↓ to move · Enter to open · Esc to close"),
                                QStringLiteral("↑↓ pour naviguer · Entrée pour ouvrir · Échap pour fermer"),
                                QStringLiteral("↑↓ kusogeza · Enter kufungua · Esc kufunga")),
                            m_card);
    keys->setObjectName(QStringLiteral("paletteKeys"));
    keys->setContentsMargins(16, 8, 16, 8);
    QFont kf = keys->font();
    kf.setPixelSize(11);
    keys->setFont(kf);
    keys->setStyleSheet(QStringLiteral("color: %1;").arg(pal.textSecondary.name()));
    column->addWidget(keys);

    m_results = rankCommands(m_config.commands, QString(), m_config.recentRoutes).mid(0, kMaxResults);
    renderRows();
    // The dimmed overlay covers the window however the window is resized while it is open.
    m_window = window;
    window->installEventFilter(this);
    setGeometry(window->rect());
    placeCard();
    show();
    raise();
    m_query->setFocus();
}

int CommandPaletteDialog::askIndex() const
{
    const QString q = m_query->text().trimmed();
    if (!m_config.canAsk || q.size() < 3)
        return -1;
    if (looksLikeQuestion(q))
        return 0;
    return m_results.isEmpty() ? 0 : m_results.size();
}

int CommandPaletteDialog::rowCount() const
{
    return m_results.size() + (askIndex() >= 0 ? 1 : 0);
}

void CommandPaletteDialog::setQuery(const QString &text)
{
    m_query->setText(text);
}

void CommandPaletteDialog::onChanged()
{
    m_results = rankCommands(m_config.commands, m_query->text(), m_config.recentRoutes).mid(0, kMaxResults);
    m_selected = 0;
    renderRows();
    m_list->scrollToTop();
}

void CommandPaletteDialog::renderRows()
{
    m_list->clear();
    const int ask = askIndex();
    const int rows = rowCount();
    const QString q = m_query->text().trimmed();
    const bool showHistory = q.isEmpty() && !m_config.recentRoutes.isEmpty();
    const auto &pal = VandoTheme::current().palette;
    for (int i = 0; i < rows; ++i) {
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, kRowHeight));
        QWidget *row = nullptr;
        if (i == ask) {
            const QString title = tr3(QStringLiteral("Ask about your data: \"") + q + QLatin1Char('"'),
                                      QStringLiteral("Question sur vos données : « ") + q + QStringLiteral(" »"),
                                      QStringLiteral("Uliza kuhusu data zako: \"") + q + QLatin1Char('"'));
            row = paletteRow(QStringLiteral("auto_awesome"), pal.primary, title,
                             tr3(QStringLiteral("Answered from live, read-only workspace data"),
                                 QStringLiteral("Réponse issue des données actuelles de l'espace de travail, en lecture seule"),
                                 QStringLiteral("Jibu kutoka data za sasa za eneo la kazi, kwa kusoma tu")),
                             i == m_selected, m_list);
            row->setProperty("paletteAsk", true);
        } else {
            const nav::NavCommand &c = m_results[ask >= 0 && ask < i ? i - 1 : i];
            const bool recent = showHistory && m_config.recentRoutes.contains(c.route);
            row = paletteRow(recent ? QStringLiteral("history") : c.icon, pal.textSecondary, c.label, c.breadcrumb,
                             i == m_selected, m_list);
            row->setProperty("paletteRoute", c.route);
        }
        m_list->setItemWidget(item, row);
    }
    const bool any = rows > 0;
    m_list->setVisible(any);
    m_empty->setVisible(!any);
    if (!any)
        m_empty->setText(tr3(QStringLiteral("No pages match \"") + q + QStringLiteral("\"."),
                             QStringLiteral("Aucune page ne correspond à « ") + q + QStringLiteral(" »."),
                             QStringLiteral("Hakuna kurasa zinazolingana na \"") + q + QStringLiteral("\".")));
    placeCard();
}

void CommandPaletteDialog::move(int step)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    m_selected = ((m_selected + step) % rows + rows) % rows;
    renderRows();
    // Keep the highlighted row in view.
    QScrollBar *bar = m_list->verticalScrollBar();
    const int top = m_selected * kRowHeight;
    const int visible = m_list->viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + kRowHeight > bar->value() + visible)
        bar->setValue(top + kRowHeight - visible);
}

void CommandPaletteDialog::open(int row)
{
    const int ask = askIndex();
    if (row == ask && ask >= 0) {
        finish(QVariant::fromValue(PaletteQuestion{m_query->text().trimmed()}));
        return;
    }
    const int index = ask >= 0 && ask < row ? row - 1 : row;
    if (index < 0 || index >= m_results.size())
        return; // Enter on an empty list
    finish(m_results[index].route);
}

void CommandPaletteDialog::dismiss()
{
    finish(QVariant());
}

void CommandPaletteDialog::finish(const QVariant &result)
{
    if (m_done)
        return;
    m_done = true;
    hide();
    Q_EMIT closed(result);
    deleteLater();
}

bool CommandPaletteDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
        return false;
    }
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            move(1);
            return true;
        case Qt::Key_Up:
            move(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            open(m_selected);
            return true;
        case Qt::Key_Escape:
            dismiss();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CommandPaletteDialog::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (!m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

void CommandPaletteDialog::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeCard();
}

void CommandPaletteDialog::placeCard()
{
    const int w = std::min(600, std::max(0, width() - 32));
    const int maxH = int(height() * 0.7);
    const int listH = m_list->isVisible() ? rowCount() * kRowHeight + 4 : m_empty->minimumHeight();
    const int h = std::min(maxH, 48 + 2 + listH + 2 + 34 + 8);
    const int x = (width() - w) / 2;
    const int y = int((height() - h) * 0.2);
    m_card->setGeometry(x, y, w, h);
}

bool isCommandPaletteOpen()
{
    return g_paletteOpen;
}

void showCommandPalette(QWidget *context)
{
    if (g_paletteOpen || !context)
        return;
    g_paletteOpen = true;
    CommandPaletteDialog::Config config{
        .commands = nav::visibleNavCommands(),
        .recentRoutes = loadRecentPaletteRoutes(),
        .canAsk = canAskDataQuestions(),
    };
    QWidget *window = context->window();
    auto *dialog = new CommandPaletteDialog(std::move(config), window);
    QPointer<QWidget> where(context);
    QObject::connect(dialog, &CommandPaletteDialog::closed, window, [where, recent = loadRecentPaletteRoutes()](const QVariant &result) {
        if (result.userType() == qMetaTypeId<PaletteQuestion>()) {
            paletteAsk(where, result.value<PaletteQuestion>().question);
            return;
        }
        g_paletteOpen = false;
        if (result.userType() != QMetaType::QString || !where)
            return;
        const QString route = result.toString();
        saveRecentPaletteRoute(route, recent);
        auto *router = AppServices::find<AppRouter>();
        const QString target = paletteTargetOf(route);
        if (router && !target.isEmpty() && paletteLocationPath(router->location()) != target)
            router->go(target);
    });
}

} // namespace vando
