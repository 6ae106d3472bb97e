#include "vando_language_picker.h"

#include "vando_l10n/src/locale_controller.h"
#include "vando_core/src/services/app_services.h"

#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace vando {

namespace {

// The "language" glyph of the Material icon font.
constexpr char16_t kLanguageGlyph = 0xE894;

} // namespace

VandoLanguagePicker::VandoLanguagePicker(QWidget *parent)
    : QWidget(parent)
    , m_controller(AppServices::find<LocaleController>())
{
    setObjectName(QStringLiteral("languagePicker"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_icon = new QLabel(this);
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(20);
    m_icon->setFont(iconFont);
    m_icon->setText(QString(QChar(kLanguageGlyph)));
    // Without the icon font the glyph would be a blank box; the drop-down speaks for itself.
    m_icon->setVisible(QFontInfo(iconFont).family() == iconFont.family());
    layout->addWidget(m_icon);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("languagePickerCombo"));
    m_combo->setFrame(false);
    for (const QString &tag : LocaleController::supported())
        m_combo->addItem(languageLabel(tag), tag);
    layout->addWidget(m_combo);

    if (m_controller) {
        connect(m_controller, &LocaleController::localeChanged, this, &VandoLanguagePicker::render);
        // activated, not currentIndexChanged: only the user's own choice switches the language.
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            const QString tag = m_combo->itemData(index).toString();
            if (m_controller && !tag.isEmpty())
                m_controller->setLocale(tag);
        });
    } else {
        m_combo->setEnabled(false);
    }
    render();
}

void VandoLanguagePicker::render()
{
    const QString tag = m_controller ? m_controller->tag() : QString();
    const int index = m_combo->findData(tag);
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace vando
