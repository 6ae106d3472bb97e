#include "vando_business/features/chat/chat_views_input.h"

#include "vando_business/features/chat/chat_views_common.h"
#include "vando_business/features/chat/chat_views_conversations.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/chat_input.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::chat {

namespace {

const QColor kChatGreen(0x25D366);
const QColor kChatYellow(0xFFCD3C);

} // namespace

ChatInputBar::ChatInputBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatInputBar"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 8);
    row->setSpacing(6);

    m_emoji = new QToolButton(this);
    m_emoji->setObjectName(QStringLiteral("chatEmoji"));
    m_emoji->setAutoRaise(true);
    m_emoji->setIconSize(QSize(24, 24));

    m_fieldBox = new QWidget(this);
    m_fieldBox->setObjectName(QStringLiteral("chatFieldBox"));
    auto *boxRow = new QHBoxLayout(m_fieldBox);
    boxRow->setContentsMargins(12, 4, 4, 4);
    boxRow->setSpacing(2);
    m_field = new QPlainTextEdit(m_fieldBox);
    m_field->setObjectName(QStringLiteral("chatMessageField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setTabChangesFocus(true);
    m_field->setFont(VandoFonts::font(14));
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Enter submits and the focus stays in the field.
    m_keys = new VandoChatInput(m_field, [this](const QString &) { Q_EMIT sendRequested(); }, m_fieldBox);
    m_attach = new QToolButton(m_fieldBox);
    m_attach->setObjectName(QStringLiteral("chatAttach"));
    m_attach->setAutoRaise(true);
    m_attach->setIconSize(QSize(22, 22));
    m_spinner = new VandoSpinner(20, 2.5, m_fieldBox);
    m_spinner->setObjectName(QStringLiteral("chatUploadSpinner"));
    m_spinner->hide();
    boxRow->addWidget(m_keys, 1);
    boxRow->addWidget(m_attach, 0, Qt::AlignBottom);
    boxRow->addWidget(m_spinner, 0, Qt::AlignBottom);

    m_send = new QToolButton(this);
    m_send->setObjectName(QStringLiteral("chatSend"));
    m_send->setFixedSize(44, 44);
    m_send->setIconSize(QSize(22, 22));
    m_send->setCursor(Qt::PointingHandCursor);

    row->addWidget(m_emoji, 0, Qt::AlignBottom);
    row->addWidget(m_fieldBox, 1);
    row->addWidget(m_send, 0, Qt::AlignBottom);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_settingText)
            Q_EMIT typingChanged(m_field->toPlainText());
    });
    connect(m_attach, &QToolButton::clicked, this, &ChatInputBar::attachRequested);
    connect(m_send, &QToolButton::clicked, this, &ChatInputBar::sendRequested);
    setDark(false);
    retranslate();
    fitHeight();
}

QString ChatInputBar::text() const
{
    return m_field->toPlainText();
}

void ChatInputBar::setText(const QString &text)
{
    if (text == m_field->toPlainText())
        return;
    m_settingText = true;
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
    m_settingText = false;
}

void ChatInputBar::fitHeight()
{
    // One line at first, growing to four, then the field scrolls.
    const QFontMetrics fm(m_field->font());
    int lines = 0;
    const int width = std::max(40, m_field->viewport()->width() - 8);
    for (QTextBlock b = m_field->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, b.text()).height() / fm.lineSpacing());
    const bool scrolls = lines > 4;
    lines = std::clamp(lines, 1, 4);
    // The field's own frame and padding (from the style) come on top of its lines.
    const int chrome = std::max(0, m_field->height() - m_field->viewport()->height());
    const int h = lines * fm.lineSpacing() + 2 * int(m_field->document()->documentMargin()) + chrome + 2;
    m_field->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (m_field->height() != h)
        m_field->setFixedHeight(h);
}

void ChatInputBar::setEditing(bool editing)
{
    m_editing = editing;
    setDark(m_dark);
    retranslate();
}

void ChatInputBar::setUploading(bool uploading)
{
    m_attach->setVisible(!uploading);
    m_spinner->setVisible(uploading);
}

void ChatInputBar::setDark(bool dark)
{
    m_dark = dark;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x202C33) : QColor(0xF0F2F5));
    setPalette(pal);
    m_fieldBox->setStyleSheet(QStringLiteral("#chatFieldBox { background: %1; border-radius: 22px; }")
                                  .arg(dark ? QStringLiteral("#2A3942") : QStringLiteral("#FFFFFF")));
    QPalette fp = m_field->palette();
    fp.setColor(QPalette::Text, chatTextColor(dark));
    fp.setColor(QPalette::PlaceholderText, chatMutedColor(dark));
    m_field->setPalette(fp);
    m_emoji->setIcon(VandoIcons::icon(QStringLiteral("insert_emoticon"), chatMutedColor(dark), 24));
    m_attach->setIcon(VandoIcons::icon(QStringLiteral("attach_file"), chatMutedColor(dark), 22));
    const QColor sendColor = m_editing ? kChatYellow : kChatGreen;
    m_send->setStyleSheet(QStringLiteral("QToolButton#chatSend { background: %1; border: none; border-radius: 22px; }")
                              .arg(sendColor.name()));
    m_send->setIcon(VandoIcons::icon(m_editing ? QStringLiteral("check") : QStringLiteral("send"), Qt::white, 22));
}

void ChatInputBar::retranslate()
{
    m_emoji->setToolTip(tr3("Emoji", "Émoji", "Emoji"));
    m_attach->setToolTip(tr3("Attach file", "Joindre un fichier", "Ambatisha faili"));
    m_field->setPlaceholderText(m_editing ? tr3("Edit message...", "Modifier le message...", "Hariri ujumbe...")
                                          : tr3("Type a message", "Saisir un message", "Andika ujumbe"));
}

void ChatInputBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void ChatInputBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------

ChatTypingBar::ChatTypingBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatTypingBar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE8F8EE));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 3, 14, 3);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("chatTypingText"));
    QFont f = VandoFonts::font(12);
    f.setItalic(true);
    m_label->setFont(f);
    QPalette lp = m_label->palette();
    lp.setColor(QPalette::WindowText, QColor(0x1FA855));
    m_label->setPalette(lp);
    row->addWidget(m_label, 1);
}

void ChatTypingBar::setNames(const QStringList &names)
{
    m_label->setText(typingText(names));
}

void ChatTypingBar::setDark(bool dark)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x1D3A2C) : QColor(0xE8F8EE));
    setPalette(pal);
}

QString ChatTypingBar::text() const
{
    return m_label->text();
}

// ---------------------------------------------------------------------------------------------

ChatComposeBanner::ChatComposeBanner(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind == Kind::Reply ? QStringLiteral("chatReplyBanner") : QStringLiteral("chatEditBanner"));
    const QColor accent = kind == Kind::Reply ? kChatGreen : kChatYellow;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setPixmap(VandoIcons::pixmap(kind == Kind::Reply ? QStringLiteral("reply") : QStringLiteral("edit"), 18, accent));
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(objectName() + QStringLiteral("Title"));
    m_title->setFont(VandoFonts::font(13, 700));
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, kind == Kind::Reply ? QColor(0x1FA855) : QColor(0xC99400));
    m_title->setPalette(tp);
    m_content = new QLabel(this);
    m_content->setObjectName(objectName() + QStringLiteral("Content"));
    m_content->setFont(VandoFonts::font(13));
    m_content->setMinimumWidth(20);
    m_content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(m_title);
    col->addWidget(m_content);
    m_close = new QToolButton(this);
    m_close->setObjectName(objectName() + QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    m_close->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x8696A0), 20));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(col, 1);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &QToolButton::clicked, this, &ChatComposeBanner::cancelRequested);
}

void ChatComposeBanner::setMessage(const QString &title, const QString &content)
{
    m_title->setText(title);
    m_fullContent = content;
    elide();
}

QString ChatComposeBanner::titleText() const
{
    return m_title->text();
}

QString ChatComposeBanner::contentText() const
{
    return m_fullContent;
}

void ChatComposeBanner::setDark(bool dark)
{
    m_dark = dark;
    QPalette cp = m_content->palette();
    cp.setColor(QPalette::WindowText, chatTextColor(dark));
    m_content->setPalette(cp);
    update();
}

void ChatComposeBanner::elide()
{
    const QString oneLine = QString(m_fullContent).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_content->setText(m_content->fontMetrics().elidedText(oneLine, Qt::ElideRight, std::max(20, m_content->width())));
}

void ChatComposeBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void ChatComposeBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool reply = m_kind == Kind::Reply;
    QColor strip = reply ? QColor(0xE8F8EE) : QColor(0xFFF8E1);
    if (m_dark)
        strip = reply ? QColor(0x1D3A2C) : QColor(0x3A3420);
    p.fillRect(rect(), strip);
    p.fillRect(QRect(0, 0, 4, height()), reply ? kChatGreen : kChatYellow);
}

} // namespace vando::chat
