#include "vando_business/features/chat/chat_views_dialogs.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_tasks.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::chat {

namespace {

int &chatSearchDelayMs()
{
    static int ms = 400;
    return ms;
}

// A failure of the new-conversation requests: a plain bar after the one showing.
void chatDialogsSnack(QWidget *page, const QString &text)
{
    if (VandoSnackHost *host = VandoSnackHost::of(page))
        host->enqueue(SnackBarSpec{.tone = SnackTone::info, .message = text});
}

QIcon chatLetterIcon(const QString &name)
{
    const qreal dpr = 2.0;
    QPixmap px(int(32 * dpr), int(32 * dpr));
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5F63F2));
    p.drawEllipse(QRectF(0, 0, 32, 32));
    p.setPen(Qt::white);
    p.setFont(VandoFonts::font(14, 700));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, chatUserInitial(name));
    p.end();
    return QIcon(px);
}

void chatFillResults(QListWidget *list, const QList<ChatUserEntry> &results, const QString &trailingIcon = {})
{
    list->clear();
    for (const ChatUserEntry &e : results) {
        auto *item = new QListWidgetItem(chatLetterIcon(e.displayName), e.displayName + QLatin1Char('\n') + e.email, list);
        item->setData(Qt::UserRole, e.id);
        if (!trailingIcon.isEmpty())
            item->setToolTip(e.email);
    }
}

} // namespace

void setChatSearchDelayForTests(int ms)
{
    chatSearchDelayMs() = ms;
}

int chatSearchDelay()
{
    return chatSearchDelayMs();
}

QString chatUserInitial(const QString &displayName)
{
    return displayName.isEmpty() ? QStringLiteral("?") : displayName.left(1).toUpper();
}

// ---------------------------------------------------------------------------------------------

ChatUserSearch::ChatUserSearch(Search search, QObject *parent)
    : QObject(parent)
    , m_search(std::move(search))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(chatSearchDelayMs());
    connect(&m_timer, &QTimer::timeout, this, [this] { chatDetached(run(m_pendingText, ++m_seq)); });
}

void ChatUserSearch::setExcluded(std::function<bool(const QString &)> excluded)
{
    m_excluded = std::move(excluded);
}

void ChatUserSearch::textChanged(const QString &text)
{
    m_timer.stop();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        ++m_seq; // an answer still on its way belongs to an older text
        m_results.clear();
        m_searching = false;
        Q_EMIT changed();
        return;
    }
    m_pendingText = trimmed;
    m_searching = true;
    m_timer.start();
    Q_EMIT changed();
}

void ChatUserSearch::clear()
{
    m_results.clear();
    Q_EMIT changed();
}

QCoro::Task<> ChatUserSearch::run(QString text, quint64 seq)
{
    QPointer<ChatUserSearch> self(this);
    QCoro::Task<QList<ChatUserEntry>> call = m_search(text);
    // A transport failure leaves the searching state until the next change of the text.
    const QList<ChatUserEntry> users = co_await std::move(call);
    if (!self || seq != m_seq)
        co_return;
    m_searching = false;
    m_results.clear();
    for (const ChatUserEntry &e : users) {
        if (e.id.isEmpty() || (m_excluded && m_excluded(e.id)))
            continue;
        m_results.append(e);
    }
    Q_EMIT changed();
}

ChatUserSearch::Search chatDirectorySearch(ChatPageState *state)
{
    QPointer<ChatPageState> st(state);
    return [st](QString text) -> QCoro::Task<QList<ChatUserEntry>> {
        if (!st)
            co_return QList<ChatUserEntry>{};
        QCoro::Task<ApiResponse> call = st->api().searchUsers(text);
        const ApiResponse answer = co_await std::move(call);
        co_return ChatApi::usersFrom(answer);
    };
}

// ---------------------------------------------------------------------------------------------

ChatNewConvChooser::ChatNewConvChooser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("chatNewConvChooser"));
    const QString title = tr3("New Conversation", "Nouvelle conversation", "Mazungumzo Mapya");
    setWindowTitle(title);
    setMinimumWidth(340);
    auto *col = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setFont(VandoFonts::font(18, 600));
    col->addWidget(heading);
    const auto option = [this, col](const QString &name, const QString &icon, const QString &label, const QString &sub,
                                    const QString &value) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(VandoIcons::icon(icon, QColor(0x5F63F2), 28));
        b->setIconSize(QSize(28, 28));
        b->setText(label + QLatin1Char('\n') + sub);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px; } QPushButton:hover { background: rgba(0,0,0,0.05); }"));
        col->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, value] { choose(value); });
    };
    option(QStringLiteral("chatChooseDirect"), QStringLiteral("person"), tr3("Direct Message", "Message Direct", "Ujumbe wa Moja kwa Moja"),
           tr3("1-on-1 chat", "Discussion en tête-à-tête", "Mazungumzo ya moja kwa moja"), QStringLiteral("direct"));
    option(QStringLiteral("chatChooseGroup"), QStringLiteral("group"), tr3("Group Chat", "Discussion de groupe", "Mazungumzo ya Kikundi"),
           tr3("Multiple participants", "Plusieurs participants", "Washiriki wengi"), QStringLiteral("group"));
}

void ChatNewConvChooser::choose(const QString &choice)
{
    m_choice = choice;
    accept();
}

// ---------------------------------------------------------------------------------------------

ChatUserSearchField::ChatUserSearchField(const QString &label, const QString &icon, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("chatUserSearch"));
    m_edit->setPlaceholderText(label);
    m_edit->addAction(VandoIcons::icon(icon, QColor(0x8696A0), 18), QLineEdit::LeadingPosition);
    m_spinner = new VandoSpinner(18, 2, this);
    m_spinner->setObjectName(QStringLiteral("chatUserSearchSpinner"));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("chatUserSearchClear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x8696A0), 18));
    row->addWidget(m_edit, 1);
    row->addWidget(m_spinner);
    row->addWidget(m_clear);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        updateEnd();
        Q_EMIT textEdited(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        updateEnd();
        Q_EMIT textEdited(QString());
    });
    updateEnd();
}

void ChatUserSearchField::setSearching(bool searching)
{
    m_searching = searching;
    updateEnd();
}

void ChatUserSearchField::updateEnd()
{
    m_spinner->setVisible(m_searching);
    m_clear->setVisible(!m_searching && !m_edit->text().isEmpty());
}

// ---------------------------------------------------------------------------------------------

ChatPickUserDialog::ChatPickUserDialog(ChatUserSearch *search, const Look &look, QWidget *parent)
    : QDialog(parent)
    , m_search(search)
{
    search->setParent(this);
    setObjectName(look.names + QStringLiteral("Dialog"));
    setWindowTitle(look.title);
    setMinimumWidth(400);
    auto *col = new QVBoxLayout(this);
    auto *heading = new QLabel(look.title, this);
    heading->setFont(VandoFonts::font(18, 600));
    m_field = new ChatUserSearchField(tr3("Search by name or email", "Rechercher par nom ou e-mail", "Tafuta kwa jina au barua pepe"),
                                      QStringLiteral("search"), this);
    m_results = new QListWidget(this);
    m_results->setObjectName(look.names + QStringLiteral("Results"));
    m_results->setMaximumHeight(look.resultsHeight);
    m_results->setIconSize(look.denseResults ? QSize(28, 28) : QSize(32, 32));
    if (look.saysNoUsers) {
        m_noUsers = new QLabel(tr3("No users found", "Aucun utilisateur trouvé", "Hakuna watumiaji waliopatikana"), this);
        m_noUsers->setObjectName(QStringLiteral("chatNoUsers"));
        m_noUsers->setStyleSheet(QStringLiteral("color: grey;"));
    }
    m_pickedLine = new QLabel(this);
    m_pickedLine->setObjectName(look.names + QStringLiteral("Picked"));
    m_pickedLine->setStyleSheet(QStringLiteral("background: rgba(37,211,102,0.12); border-radius: 6px; padding: 8px;"));
    auto *cancel = new QPushButton(cancelText(), this);
    cancel->setObjectName(look.names + QStringLiteral("Cancel"));
    m_confirm = new QPushButton(look.confirmText, this);
    m_confirm->setObjectName(look.names + look.confirmName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    col->addWidget(heading);
    col->addWidget(m_field);
    col->addWidget(m_results);
    if (m_noUsers)
        col->addWidget(m_noUsers);
    col->addWidget(m_pickedLine);
    col->addStretch(1);
    col->addLayout(buttons);
    connect(m_field, &ChatUserSearchField::textEdited, this, [this](const QString &text) {
        m_picked.reset();
        m_search->textChanged(text);
    });
    connect(m_search, &ChatUserSearch::changed, this, &ChatPickUserDialog::refresh);
    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pick(m_results->row(item)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    m_field->edit()->setFocus();
    refresh();
}

void ChatPickUserDialog::pick(int row)
{
    if (row < 0 || row >= m_search->results().size())
        return;
    m_picked = m_search->results().at(row);
    // The e-mail goes into the field without starting a search.
    m_field->edit()->setText(m_picked->email);
    m_search->clear();
    refresh();
}

QString ChatPickUserDialog::pickedLine() const
{
    return m_picked ? m_pickedLine->text() : QString();
}

bool ChatPickUserDialog::showsNoUsers() const
{
    return m_noUsers && !m_noUsers->isHidden();
}

void ChatPickUserDialog::refresh()
{
    m_field->setSearching(m_search->isSearching());
    const bool picked = m_picked.has_value();
    const QList<ChatUserEntry> shown = picked ? QList<ChatUserEntry>{} : m_search->results();
    chatFillResults(m_results, shown);
    m_results->setVisible(!picked && !m_search->results().isEmpty());
    if (m_noUsers)
        m_noUsers->setVisible(!picked && m_search->results().isEmpty() && !m_search->isSearching() &&
                              !m_field->edit()->text().isEmpty());
    m_pickedLine->setVisible(picked);
    if (picked)
        m_pickedLine->setText(QStringLiteral("✔ ") + m_picked->displayName + QStringLiteral("  •  ") + m_picked->email);
    m_confirm->setEnabled(picked);
}

ChatDirectDialog::ChatDirectDialog(ChatUserSearch::Search search, QWidget *parent)
    : ChatPickUserDialog(new ChatUserSearch(std::move(search), nullptr),
                         Look{.names = QStringLiteral("chatDirect"),
                              .title = tr3("New Direct Message", "Nouveau message direct", "Ujumbe Mpya wa Moja kwa Moja"),
                              .confirmText = tr3("Start", "Démarrer", "Anza"),
                              .confirmName = QStringLiteral("Start")},
                         parent)
{
}

// ---------------------------------------------------------------------------------------------

ChatGroupDialog::ChatGroupDialog(ChatUserSearch::Search search, QWidget *parent)
    : QDialog(parent)
    , m_search(new ChatUserSearch(std::move(search), this))
{
    setObjectName(QStringLiteral("chatGroupDialog"));
    const QString title = tr3("Create Group", "Créer un groupe", "Unda Kikundi");
    setWindowTitle(title);
    setMinimumWidth(420);
    auto *col = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setFont(VandoFonts::font(18, 600));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("chatGroupName"));
    m_name->setPlaceholderText(tr3("Group name *", "Nom du groupe *", "Jina la kikundi *"));
    m_name->addAction(VandoIcons::icon(QStringLiteral("group"), QColor(0x8696A0), 18), QLineEdit::LeadingPosition);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("chatGroupChips"));
    m_chipLayout = new FlowLayout(m_chips);
    m_field = new ChatUserSearchField(tr3("Add member by name or email", "Ajouter un membre par nom ou e-mail",
                                          "Ongeza mwanachama kwa jina au barua pepe"),
                                      QStringLiteral("person_search"), this);
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("chatGroupResults"));
    m_results->setMaximumHeight(180);
    m_results->setIconSize(QSize(32, 32));
    auto *cancel = new QPushButton(cancelText(), this);
    cancel->setObjectName(QStringLiteral("chatGroupCancel"));
    m_create = new QPushButton(this);
    m_create->setObjectName(QStringLiteral("chatGroupCreate"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    col->addWidget(heading);
    col->addWidget(m_name);
    col->addWidget(m_chips);
    col->addWidget(m_field);
    col->addWidget(m_results);
    col->addStretch(1);
    col->addLayout(buttons);
    m_search->setExcluded([this](const QString &id) {
        for (const ChatUserEntry &e : m_chosen)
            if (e.id == id)
                return true;
        return false;
    });
    connect(m_name, &QLineEdit::textChanged, this, &ChatGroupDialog::refresh);
    connect(m_field, &ChatUserSearchField::textEdited, m_search, &ChatUserSearch::textChanged);
    connect(m_search, &ChatUserSearch::changed, this, &ChatGroupDialog::refresh);
    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { addResult(m_results->row(item)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
    m_name->setFocus();
    refresh();
}

void ChatGroupDialog::addResult(int row)
{
    if (row < 0 || row >= m_search->results().size())
        return;
    m_chosen.append(m_search->results().at(row));
    m_field->edit()->clear();
    m_search->textChanged(QString());
    refresh();
}

void ChatGroupDialog::removeChosen(const QString &id)
{
    m_chosen.removeIf([&](const ChatUserEntry &e) { return e.id == id; });
    refresh();
}

QStringList ChatGroupDialog::chipNames() const
{
    QStringList out;
    for (const ChatUserEntry &e : m_chosen)
        out.append(e.displayName);
    return out;
}

void ChatGroupDialog::refresh()
{
    m_field->setSearching(m_search->isSearching());
    chatFillResults(m_results, m_search->results(), QStringLiteral("add"));
    m_results->setVisible(!m_search->results().isEmpty());

    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const ChatUserEntry &e : m_chosen) {
        auto *chip = new QToolButton(m_chips);
        chip->setObjectName(QStringLiteral("chatGroupChip_") + e.id);
        chip->setText(chatUserInitial(e.displayName) + QStringLiteral("  ") + e.displayName + QStringLiteral("  ✕"));
        chip->setStyleSheet(QStringLiteral("QToolButton { background: rgba(95,99,242,0.12); border-radius: 12px; padding: 4px 8px; }"));
        const QString id = e.id;
        connect(chip, &QToolButton::clicked, this, [this, id] { removeChosen(id); });
        m_chipLayout->addWidget(chip);
    }
    m_chips->setVisible(!m_chosen.isEmpty());

    m_create->setText(m_chosen.isEmpty() ? tr3("Create", "Créer", "Unda")
                                         : tr3("Create (", "Créer (", "Unda (") + QString::number(m_chosen.size() + 1) +
                                               QLatin1Char(')'));
    m_create->setEnabled(!m_name->text().trimmed().isEmpty());
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> showNewConvDialog(QWidget *page, ChatPageState *state)
{
    QPointer<QWidget> guard(page);
    auto *chooser = new ChatNewConvChooser(page);
    co_await chatAwaitDialog(chooser);
    const QString choice = chooser->choice();
    if (!guard)
        co_return;
    if (choice == QLatin1String("direct")) {
        QCoro::Task<> direct = directDialog(page, state);
        co_await std::move(direct);
    } else if (choice == QLatin1String("group")) {
        QCoro::Task<> group = groupDialog(page, state);
        co_await std::move(group);
    }
}

namespace {

// Awaits the creation of a conversation, then reloads the list; a refusal or a failure shows as
// a notice on the page.
QCoro::Task<> chatCreateConversation(QWidget *page, ChatPageState *state, QCoro::Task<ApiResponse> call)
{
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    QString failure;
    try {
        const ApiResponse answer = co_await std::move(call);
        if (!guard || !st)
            co_return;
        if (!answer.isSuccess()) {
            failure = answer.message();
        } else {
            QCoro::Task<bool> reload = st->loadConversations();
            co_await std::move(reload);
        }
    } catch (const std::exception &error) {
        failure = tr3("Error: ", "Erreur : ", "Kosa: ") + QString::fromUtf8(error.what());
    }
    if (guard && !failure.isEmpty())
        chatDialogsSnack(page, failure);
}

} // namespace

QCoro::Task<> directDialog(QWidget *page, ChatPageState *state)
{
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    auto *dialog = new ChatDirectDialog(chatDirectorySearch(state), page);
    const int result = co_await chatAwaitDialog(dialog);
    const std::optional<ChatUserEntry> picked = dialog->picked();
    if (result != QDialog::Accepted || !picked || !guard || !st)
        co_return;
    QCoro::Task<> creating = chatCreateConversation(page, st, st->api().createDirect(picked->id, picked->displayName));
    co_await std::move(creating);
}

QCoro::Task<> groupDialog(QWidget *page, ChatPageState *state)
{
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    auto *dialog = new ChatGroupDialog(chatDirectorySearch(state), page);
    const int result = co_await chatAwaitDialog(dialog);
    const QString name = dialog->nameField()->text().trimmed();
    QStringList ids;
    for (const ChatUserEntry &e : dialog->chosen())
        ids.append(e.id);
    if (result != QDialog::Accepted || name.isEmpty() || !guard || !st)
        co_return;
    QCoro::Task<> creating = chatCreateConversation(page, st, st->api().createGroup(name, ids));
    co_await std::move(creating);
}

} // namespace vando::chat
