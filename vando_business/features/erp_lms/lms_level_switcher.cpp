#include "vando_business/features/erp_lms/lms_level_switcher.h"

#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::lms {

namespace {

QToolButton *levelChip(QWidget *parent, bool selected, const QString &text, bool dark)
{
    auto *chip = new QToolButton(parent);
    chip->setObjectName(QStringLiteral("lmsLevelChip"));
    chip->setText(text);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setCursor(Qt::PointingHandCursor);
    QString style;
    if (selected)
        style = QStringLiteral("background: #5F63F2; color: white; border: 1px solid #5F63F2;");
    else if (dark)
        style = QStringLiteral("background: rgba(255,255,255,0.06); color: #E3E6EF; border: 1px solid rgba(255,255,255,0.18);");
    else
        style = QStringLiteral("background: #F4F4FF; color: #5F63F2; border: 1px solid rgba(95,99,242,0.35);");
    chip->setStyleSheet(QStringLiteral("QToolButton#lmsLevelChip { %1 border-radius: 10px; padding: 2px 8px; font-size: 11px; }").arg(style));
    return chip;
}

} // namespace

LmsLevelSwitcher::LmsLevelSwitcher(bool collapsed, QWidget *parent) : QFrame(parent), m_collapsed(collapsed)
{
    setObjectName(QStringLiteral("lmsLevelSwitcher"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (auto *school = AppServices::find<LmsInstitutionController>()) {
        connect(school, &LmsInstitutionController::changed, this, &LmsLevelSwitcher::render);
        // A remembered institution is only a short record until the list arrives with its levels.
        school->ensureLoaded();
    }
    render();
}

void LmsLevelSwitcher::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    render();
}

void LmsLevelSwitcher::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void LmsLevelSwitcher::render()
{
    delete m_body;
    m_body = nullptr;
    auto *school = AppServices::find<LmsInstitutionController>();
    const QStringList levels = school ? school->levels() : QStringList();
    m_hasContent = school && school->hasActiveInstitution() && levels.size() >= 2;
    setVisible(m_hasContent);
    if (!m_hasContent)
        return;
    const auto *theme = AppServices::find<ThemeController>();
    const bool dark = theme && theme->isDark();
    const QString chosen = school->chosenLevel();
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    if (m_collapsed) {
        auto *row = new QVBoxLayout(m_body);
        row->setContentsMargins(0, 4, 0, 4);
        auto *badge = new QLabel(m_body);
        badge->setObjectName(QStringLiteral("lmsLevelBadge"));
        badge->setFixedSize(32, 32);
        badge->setAlignment(Qt::AlignCenter);
        const QString name = chosen.isEmpty() ? QString() : LmsInstitutionController::levelLabel(chosen);
        badge->setText(chosen.isEmpty() ? QStringLiteral("*") : name.left(1).toUpper());
        badge->setToolTip(chosen.isEmpty()
                              ? tr3(QStringLiteral("All levels — tap a chip in the expanded sidebar to scope"),
                                    QStringLiteral("Tous les niveaux : touchez une étiquette dans la barre latérale déployée pour filtrer"),
                                    QStringLiteral("Ngazi zote — gusa kichujio kwenye upau wa pembeni uliopanuliwa kuchagua ngazi"))
                              : name);
        badge->setStyleSheet(QStringLiteral("QLabel#lmsLevelBadge { background: %1; color: #5F63F2; border-radius: 8px; font-weight: bold; }")
                                 .arg(dark ? QStringLiteral("rgba(255,255,255,0.08)") : QStringLiteral("#EEEEFF")));
        row->addWidget(badge, 0, Qt::AlignHCenter);
        return;
    }
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(20, 4, 12, 6);
    column->setSpacing(6);
    auto *heading = new QLabel(tr3(QStringLiteral("LEVEL SCOPE"), QStringLiteral("PÉRIMÈTRE DES NIVEAUX"),
                                   QStringLiteral("NGAZI ZINAZOONYESHWA")),
                               m_body);
    heading->setObjectName(QStringLiteral("lmsLevelHeading"));
    QFont f = heading->font();
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: #5A607F;"));
    column->addWidget(heading);
    auto *chips = new QWidget(m_body);
    auto *flow = new FlowLayout(chips, 4, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<LmsInstitutionController> guard(school);
    auto addChip = [&](const QString &code, const QString &text) {
        QToolButton *chip = levelChip(chips, chosen == code, text, dark);
        chip->setProperty("levelCode", code);
        // Through a queued call: the choice re-renders this view, and the chip must not be
        // deleted inside its own click.
        connect(chip, &QToolButton::clicked, this, [guard, code] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, code] {
                    if (guard)
                        guard->selectLevel(code);
                },
                Qt::QueuedConnection);
        });
        flow->addWidget(chip);
    };
    addChip(QString(), tr3(QStringLiteral("All"), QStringLiteral("Tout"), QStringLiteral("Zote")));
    for (const QString &code : levels)
        addChip(code, LmsInstitutionController::levelLabel(code));
    column->addWidget(chips);
}

} // namespace vando::lms
