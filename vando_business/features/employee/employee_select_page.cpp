#include "vando_business/features/employee/employee_select_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::employee {

namespace {

QCoro::Task<std::optional<QString>> recordChoice(QPointer<AuthController> auth, QString employeeId)
{
    if (!auth)
        co_return std::nullopt;
    std::optional<QString> result = co_await auth->selectEmployee(std::move(employeeId));
    co_return result;
}

QCoro::Task<> signOutOf(QPointer<AuthController> auth)
{
    if (auth)
        co_await auth->logout();
}

QString employeeName(const Json &row)
{
    QString name = json::text(row, "full_name").trimmed();
    if (name.isEmpty())
        name = QString(json::text(row, "first_name") + QLatin1Char(' ') + json::text(row, "last_name")).trimmed();
    if (name.isEmpty())
        name = json::text(row, "name").trimmed();
    return name;
}

QPushButton *employeeRow(const Json &row)
{
    const VandoPalette &p = VandoTheme::current().palette;
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("employee_") + json::textForm(json::find(row, "id") ? *json::find(row, "id") : Json()).value_or(QString()));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 12px;"
                                         " padding: 0; text-align: left; }"
                                         "QPushButton:hover { border-color: %3; }")
                              .arg(p.card.name(QColor::HexArgb), p.border.name(QColor::HexArgb), p.primary.name()));
    button->setMinimumHeight(68);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *icon = new QLabel;
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("badge"), 28, p.primary));
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(employeeName(row));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; background: transparent; border: none;"));
    texts->addWidget(name);
    QStringList details;
    for (const char *key : {"job_title", "department", "employee_number"}) {
        const QString v = json::text(row, key).trimmed();
        if (!v.isEmpty())
            details << v;
    }
    if (!details.isEmpty()) {
        auto *line = new QLabel(details.join(QStringLiteral(" · ")));
        line->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent; border: none;")
                                .arg(p.textSecondary.name()));
        texts->addWidget(line);
    }
    auto *chevron = new QLabel;
    chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 22, p.textSecondary));
    chevron->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addWidget(chevron);
    return button;
}

} // namespace

EmployeeSelectPage::EmployeeSelectPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("employeeSelectPage"));
    m_auth = AppServices::find<AuthController>();
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new auth::AuthPageLayout({.columnWidth = auth::kWideFormColumnWidth});
    outer->addWidget(page);
    QVBoxLayout *col = page->column();
    col->addWidget(new auth::AuthBrandMark({.tenantBrand = true, .title = {"VandoERP", "VandoERP", "VandoERP"}}));
    col->addSpacing(16);
    m_heading = auth::headingLabel();
    col->addWidget(m_heading);
    m_line = auth::subtitleLabel();
    col->addWidget(m_line);
    col->addSpacing(8);
    m_empty = auth::subtitleLabel();
    m_empty->setObjectName(QStringLiteral("noEmployees"));
    col->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    col->addLayout(m_list);
    m_signOut = auth::linkButton();
    m_signOut->setObjectName(QStringLiteral("signOut"));
    col->addWidget(m_signOut, 0, Qt::AlignHCenter);

    connect(m_signOut, &QPushButton::clicked, this, [this] {
        QPointer<AuthController> a = m_auth;
        m_action->run([a] { return signOutOf(a); }, [] { auth::goTo(QStringLiteral("/login")); });
    });
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) { VandoSnack::error(this, sentence); });
    connect(m_action, &PageAction::busyChanged, this, [this](bool busy) {
        for (int i = 0; i < m_list->count(); ++i)
            if (QWidget *w = m_list->itemAt(i)->widget())
                w->setEnabled(!busy);
        m_signOut->setEnabled(!busy);
    });
    if (m_auth)
        connect(m_auth, &VandoAuthController::changed, this, &EmployeeSelectPage::rebuild);
    retranslate();
    rebuild();
}

bool EmployeeSelectPage::isChoosing() const { return m_action->isBusy(); }

void EmployeeSelectPage::rebuild()
{
    const QList<Json> rows = m_auth ? m_auth->employees() : QList<Json>();
    if (m_list->count() == rows.size() && !rows.isEmpty())
        return;
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Json &row : rows) {
        const Json *idValue = json::find(row, "id");
        const QString id = idValue ? json::textForm(*idValue).value_or(QString()) : QString();
        if (id.isEmpty())
            continue;
        QPushButton *button = employeeRow(row);
        m_list->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, id] { choose(id); });
    }
    m_empty->setVisible(m_list->count() == 0);
}

void EmployeeSelectPage::choose(const QString &employeeId)
{
    QPointer<EmployeeSelectPage> self(this);
    QPointer<AuthController> a = m_auth;
    m_action->run([a, employeeId] { return recordChoice(a, employeeId); },
                  [self](std::optional<QString> refusal) {
                      if (!self)
                          return;
                      if (refusal) {
                          VandoSnack::error(self, *refusal);
                          return;
                      }
                      const bool admin = self->m_auth && self->m_auth->activeRoleIsAdmin();
                      auth::goTo(admin ? QStringLiteral("/dashboard") : QStringLiteral("/employee/dashboard"));
                  });
}

void EmployeeSelectPage::retranslate()
{
    m_heading->setText(tr3(QStringLiteral("Choose your employee profile"), QStringLiteral("Choisissez votre profil d’employé"),
                           QStringLiteral("Chagua wasifu wako wa mfanyakazi")));
    m_line->setText(tr3(QStringLiteral("Your account is linked to several employee records."),
                        QStringLiteral("Votre compte est lié à plusieurs fiches d’employé."),
                        QStringLiteral("Akaunti yako imeunganishwa na rekodi kadhaa za wafanyakazi.")));
    m_empty->setText(tr3(QStringLiteral("No employee records found."), QStringLiteral("Aucune fiche d’employé trouvée."),
                         QStringLiteral("Hakuna rekodi za wafanyakazi zilizopatikana.")));
    m_signOut->setText(tr3(QStringLiteral("Sign out"), QStringLiteral("Se déconnecter"), QStringLiteral("Toka")));
}

void EmployeeSelectPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void registerEmployeePages(PageRegistry &registry)
{
    registry.add(QStringLiteral("employee/EmployeeSelectPage"),
                 [](const PageArgs &, QWidget *parent) { return new EmployeeSelectPage(parent); });
}

} // namespace vando::employee
