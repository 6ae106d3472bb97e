#include "vando_business/shared/pickers/party_quick_create.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QCoro/QCoroSignal>

namespace vando {

namespace quick_create_detail {

const QColor kBrand(0x5F, 0x63, 0xF2);

bool isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

int digitCount(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        if (c.isDigit())
            ++n;
    return n;
}

QString requiredText()
{
    return tr3(QStringLiteral("Required"), QStringLiteral("Requis"), QStringLiteral("Inahitajika"));
}

QString badEmailText()
{
    return tr3(QStringLiteral("Enter a valid email"), QStringLiteral("Saisissez un e-mail valide"),
               QStringLiteral("Weka barua pepe halali"));
}

QString useDefaultText()
{
    return tr3(QStringLiteral("Use default"), QStringLiteral("Utiliser défaut"), QStringLiteral("Tumia chaguo-msingi"));
}

QString cancelText()
{
    return tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi"));
}

QLabel *errorLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name()));
    label->hide();
    return label;
}

QWidget *header(const QString &icon, QLabel *title, QToolButton **closeOut)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(VandoIcons::pixmap(icon, 22, kBrand));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setAutoRaise(true);
    close->setIcon(VandoIcons::icon(QStringLiteral("close"), QColor(0x61, 0x61, 0x61), 20));
    layout->addWidget(iconLabel);
    layout->addWidget(title, 1);
    layout->addWidget(close);
    *closeOut = close;
    return row;
}

// A labelled input: caption above, input, error line under it.
QWidget *labelled(QLabel *caption, QWidget *input, QLabel *error = nullptr, QWidget *extra = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(input);
    if (error)
        layout->addWidget(error);
    if (extra)
        layout->addWidget(extra, 0, Qt::AlignLeft);
    return box;
}

QCoro::Task<std::optional<Json>> awaitSheet(QPointer<QDialog> sheet, std::function<std::optional<Json>()> result)
{
    sheet->open();
    co_await qCoro(sheet.data(), &QDialog::finished);
    std::optional<Json> answer = sheet ? result() : std::nullopt;
    if (sheet)
        sheet->deleteLater();
    co_return answer;
}

} // namespace quick_create_detail

using namespace quick_create_detail;

// ---- person --------------------------------------------------------------------------------

struct IdentityKindText {
    QString code;
    Tr3 option;
    Tr3 numberLabel;
    Tr3 hint;
    bool checked;
};

static const QList<IdentityKindText> &identityKindTexts()
{
    static const QList<IdentityKindText> table = {
        {"national_id", {"National ID", "Carte d'identité nationale", "Kitambulisho cha Taifa"},
         {"ID Number", "Numéro d'ID", "Nambari ya kitambulisho"}, {"e.g. 12345678", "", ""}, true},
        {"passport", {"Passport", "Passeport", "Pasipoti"},
         {"Passport Number", "Numéro de passeport", "Nambari ya pasipoti"}, {"e.g. A1234567", "", ""}, true},
        {"drivers_license", {"Driver's Licence", "Permis de conduire", "Leseni ya udereva"},
         {"Driver's License Number", "Numéro de permis de conduire", "Nambari ya leseni ya udereva"},
         {"e.g. DL-123456", "", ""}, false},
        {"tax_id", {"Tax ID", "Numéro fiscal", "Nambari ya Kodi"},
         {"Tax ID Number", "Numéro d'identification fiscale", "Nambari ya utambulisho wa kodi"},
         {"e.g. TAX-123456", "", ""}, true},
        {"kra_pin", {"KRA PIN", "PIN KRA", "PIN ya KRA"}, {"KRA PIN", "KRA PIN", "KRA PIN"},
         {"e.g. A001234567Z", "", ""}, true},
        {"voter_id", {"Voter ID", "Carte d'électeur", "Kitambulisho cha Mpiga Kura"},
         {"Voter ID Number", "Numéro de carte d'électeur", "Nambari ya kitambulisho cha mpiga kura"},
         {"e.g. VOTER-000123", "", ""}, false},
        {"birth_certificate", {"Birth Certificate", "Acte de naissance", "Cheti cha Kuzaliwa"},
         {"Birth Certificate Number", "Numéro d'acte de naissance", "Nambari ya cheti cha kuzaliwa"},
         {"e.g. BC-2010-001234", "", ""}, false},
        {"other", {"Other", "Autre", "Nyingine"}, {"Identifier Number", "Numéro d'identifiant", "Nambari ya kitambulisho"},
         {"Enter identifier", "Saisissez un identifiant", "Weka kitambulisho"}, false},
    };
    return table;
}

static const IdentityKindText &identityKindText(const QString &code)
{
    for (const IdentityKindText &kind : identityKindTexts())
        if (kind.code == code)
            return kind;
    return identityKindTexts().first();
}

const QStringList &QuickCreatePersonSheet::identityKinds()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const IdentityKindText &kind : identityKindTexts())
            list.append(kind.code);
        return list;
    }();
    return codes;
}

QuickCreatePersonSheet::QuickCreatePersonSheet(QWidget *parent)
    : VandoBottomDialog(parent), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("quickCreatePersonSheet"));
    setMaxWidth(720);
    for (ChannelState &channel : m_channels) {
        channel.timer.setSingleShot(true);
        channel.timer.setInterval(450);
    }
    buildUi();
    retranslate();
    render();
}

QuickCreatePersonSheet::~QuickCreatePersonSheet()
{
    for (ChannelState &channel : m_channels)
        channel.timer.stop();
}

QCoro::Task<std::optional<Json>> QuickCreatePersonSheet::ask(QWidget *parent)
{
    QPointer<QuickCreatePersonSheet> sheet = new QuickCreatePersonSheet(parent);
    return awaitSheet(sheet.data(), [sheet] { return sheet ? sheet->result() : std::nullopt; });
}

void QuickCreatePersonSheet::setDebounceMsForTests(int ms)
{
    for (ChannelState &channel : m_channels)
        channel.timer.setInterval(ms);
}

void QuickCreatePersonSheet::buildUi()
{
    QVBoxLayout *content = contentLayout();
    content->setContentsMargins(0, 12, 0, 0);
    auto *handle = new QFrame;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #D0D0D0; border-radius: 2px;"));
    content->addWidget(handle, 0, Qt::AlignHCenter);
    m_title = new QLabel;
    QToolButton *close = nullptr;
    QWidget *head = header(QStringLiteral("person_add"), m_title, &close);
    head->setContentsMargins(20, 4, 20, 0);
    content->addWidget(head);
    connect(close, &QToolButton::clicked, this, [this] { finishWith(std::nullopt); });

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    m_scroll->setWidget(form);
    content->addWidget(m_scroll, 1);

    const auto caption = [this] {
        auto *label = new QLabel;
        m_labels.append(label);
        return label;
    };
    const auto line = [](const QString &name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        return edit;
    };
    const auto pair = [this](QWidget *a, QWidget *b) {
        auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
        row->setSpacing(12);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        m_pairs.append(row);
        return row;
    };

    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("sheetError"));
    m_banner->setWordWrap(true);
    m_banner->setStyleSheet(QStringLiteral("background: #FDECEA; border: 1px solid #E57373; border-radius: 6px;"
                                           " padding: 10px; color: #8E1B1B; font-size: 12px;"));
    layout->addWidget(m_banner);

    m_first = line(QStringLiteral("firstName"));
    m_last = line(QStringLiteral("lastName"));
    m_middle = line(QStringLiteral("middleName"));
    m_firstError = errorLabel(QStringLiteral("firstNameError"));
    layout->addLayout(pair(labelled(caption(), m_first, m_firstError), labelled(caption(), m_last)));
    layout->addWidget(labelled(caption(), m_middle));

    m_dob = line(QStringLiteral("dateOfBirth"));
    m_dob->setReadOnly(true);
    auto *calendar = m_dob->addAction(VandoIcons::icon(QStringLiteral("calendar_today"), QColor(0x61, 0x61, 0x61), 18),
                                      QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, &QuickCreatePersonSheet::pickDate);
    m_genderBox = new QComboBox;
    m_genderBox->setObjectName(QStringLiteral("gender"));
    layout->addLayout(pair(labelled(caption(), m_dob), labelled(caption(), m_genderBox)));
    connect(m_genderBox, &QComboBox::activated, this, [this](int index) {
        const QString code = m_genderBox->itemData(index).toString();
        m_gender = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    });

    const auto channelWidgets = [this](Channel channel) {
        m_channelMessage[channel] = errorLabel(QStringLiteral("duplicateMessage%1").arg(channel));
        m_useDefault[channel] = new QPushButton;
        m_useDefault[channel]->setObjectName(QStringLiteral("useDefault%1").arg(channel));
        m_useDefault[channel]->setFlat(true);
        m_useDefault[channel]->setIcon(VandoIcons::icon(QStringLiteral("person"), kBrand, 16));
        connect(m_useDefault[channel], &QPushButton::clicked, this, [this, channel] { useDefault(channel); });
    };
    channelWidgets(email);
    channelWidgets(phone);
    channelWidgets(identity);

    m_email = line(QStringLiteral("email"));
    m_emailError = errorLabel(QStringLiteral("emailError"));
    auto *emailBox = labelled(caption(), m_email, m_emailError, m_channelMessage[email]);
    emailBox->layout()->addWidget(m_useDefault[email]);
    layout->addWidget(emailBox);
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) { runChannel(email, text); });

    m_phoneField = new PhoneField({.controller = &m_phone,
                                   .label = QString(),
                                   .onChanged = [this](QString e164) { runChannel(phone, e164); }});
    auto *phoneBox = labelled(caption(), m_phoneField, m_channelMessage[phone]);
    phoneBox->layout()->addWidget(m_useDefault[phone]);
    layout->addWidget(phoneBox);

    m_country = new CountryPickerField({.onChanged = [this](std::optional<QString> value) {
                                            m_nationality = value;
                                            auto config = m_country->config();
                                            config.value = value;
                                            m_country->setConfig(config);
                                        },
                                        .valueIsName = true,
                                        .defaultToTenantCountry = true});
    layout->addWidget(m_country);

    m_kindBox = new QComboBox;
    m_kindBox->setObjectName(QStringLiteral("idType"));
    m_idNumber = line(QStringLiteral("idNumber"));
    m_idLabel = new QLabel;
    auto *idRow = new QBoxLayout(QBoxLayout::LeftToRight);
    idRow->setSpacing(12);
    auto *kindBox = labelled(caption(), m_kindBox);
    kindBox->setObjectName(QStringLiteral("idTypeBox"));
    auto *numberBox = labelled(m_idLabel, m_idNumber, m_channelMessage[identity], m_useDefault[identity]);
    idRow->addWidget(kindBox);
    idRow->addWidget(numberBox, 1);
    m_pairs.append(idRow);
    layout->addLayout(idRow);
    connect(m_kindBox, &QComboBox::activated, this, [this](int index) {
        setIdentityKind(m_kindBox->itemData(index).toString());
    });
    connect(m_idNumber, &QLineEdit::textChanged, this, [this](const QString &text) { runChannel(identity, text); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createPerson"));
    m_create->setDefault(true);
    auto *createLayout = new QHBoxLayout(m_create);
    createLayout->setContentsMargins(0, 0, 0, 0);
    m_createSpinner = new VandoSpinner(18, 2);
    m_createSpinner->setColor(Qt::white);
    createLayout->addWidget(m_createSpinner, 0, Qt::AlignCenter);
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_create, &QPushButton::clicked, this, &QuickCreatePersonSheet::submit);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finishWith(std::nullopt); });
}

void QuickCreatePersonSheet::retranslate()
{
    m_title->setText(tr3(QStringLiteral("New Person"), QStringLiteral("Nouvelle personne"), QStringLiteral("Mtu Mpya")));
    const QList<Tr3> captions = {
        {"First Name *", "Prénom *", "Jina la kwanza *"},  {"Last Name", "Nom", "Jina la ukoo"},
        {"Middle Name", "Deuxième prénom", "Jina la kati"}, {"Date of Birth", "Date de naissance", "Tarehe ya kuzaliwa"},
        {"Gender", "Genre", "Jinsia"},                      {"Email", "E-mail", "Barua pepe"},
        {"Phone", "Téléphone", "Simu"},                     {"ID Type", "Type d'ID", "Aina ya kitambulisho"},
    };
    for (int i = 0; i < m_labels.size() && i < captions.size(); ++i)
        m_labels[i]->setText(captions[i].text());
    auto countryConfig = m_country->config();
    countryConfig.label = tr3(QStringLiteral("Nationality"), QStringLiteral("Nationalité"), QStringLiteral("Utaifa"));
    m_country->setConfig(countryConfig);
    auto phoneConfig = m_phoneField->config();
    phoneConfig.label = tr3(QStringLiteral("Phone"), QStringLiteral("Téléphone"), QStringLiteral("Simu"));
    m_phoneField->setConfig(phoneConfig);

    m_genderBox->clear();
    m_genderBox->addItem(QString(), QString());
    const QList<QPair<QString, Tr3>> genders = {
        {"male", {"Male", "Homme", "Mume"}},
        {"female", {"Female", "Femme", "Mke"}},
        {"other", {"Other", "Autre", "Nyingine"}},
        {"prefer_not_to_say", {"Prefer not to say", "Préfère ne pas dire", "Sipendelei kusema"}},
    };
    for (const auto &[code, text] : genders)
        m_genderBox->addItem(text.text(), code);
    m_genderBox->setCurrentIndex(std::max(0, m_genderBox->findData(m_gender.value_or(QString()))));

    m_kindBox->clear();
    for (const IdentityKindText &kind : identityKindTexts())
        m_kindBox->addItem(kind.option.text(), kind.code);
    m_kindBox->setCurrentIndex(std::max(0, m_kindBox->findData(m_identityKind)));

    m_create->setText(tr3(QStringLiteral("Create Person"), QStringLiteral("Créer une personne"), QStringLiteral("Unda Mtu")));
    m_cancel->setText(cancelText());
    for (QPushButton *button : m_useDefault)
        button->setText(useDefaultText());
}

void QuickCreatePersonSheet::render()
{
    m_banner->setVisible(m_error.has_value());
    m_banner->setText(m_error.value_or(QString()));
    const IdentityKindText &kind = identityKindText(m_identityKind);
    m_idLabel->setText(kind.numberLabel.text());
    m_idNumber->setPlaceholderText(kind.hint.text());
    const QList<Tr3> messages = {
        {"A person with this email already exists.", "Une personne avec cette adresse e-mail existe déjà.",
         "Mtu mwenye barua pepe hii tayari yupo."},
        {"A person with this phone number already exists.", "Une personne avec ce numéro de téléphone existe déjà.",
         "Mtu mwenye nambari hii ya simu tayari yupo."},
        {"A person with this identity number already exists.", "Une personne avec ce numéro d'identité existe déjà.",
         "Mtu mwenye nambari hii ya kitambulisho tayari yupo."},
    };
    for (int c = 0; c < 3; ++c) {
        m_channelMessage[c]->setText(messages[c].text());
        m_channelMessage[c]->setVisible(m_channels[c].found);
        m_useDefault[c]->setVisible(!m_channels[c].partyId.value_or(QString()).isEmpty());
    }
    m_create->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_createSpinner->setVisible(m_saving);
    if (m_saving)
        m_create->setText(QString());
    else
        m_create->setText(tr3(QStringLiteral("Create Person"), QStringLiteral("Créer une personne"),
                              QStringLiteral("Unda Mtu")));
}

void QuickCreatePersonSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title) {
        retranslate();
        render();
    }
    VandoBottomDialog::changeEvent(event);
}

void QuickCreatePersonSheet::resizeEvent(QResizeEvent *event)
{
    VandoBottomDialog::resizeEvent(event);
    QWidget *window = parentWidget() ? parentWidget()->window() : this;
    const bool narrow = window->width() < 560;
    for (QBoxLayout *pair : m_pairs)
        pair->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (QWidget *kindBox = findChild<QWidget *>(QStringLiteral("idTypeBox")))
        kindBox->setFixedWidth(narrow ? QWIDGETSIZE_MAX : 160);
    m_scroll->setFixedHeight(std::clamp(int(window->height() * 0.7), 0, window->height()));
}

void QuickCreatePersonSheet::setField(const QString &objectName, const QString &text)
{
    if (auto *edit = findChild<QLineEdit *>(objectName))
        edit->setText(text);
}

void QuickCreatePersonSheet::setIdentityKind(const QString &kind)
{
    m_identityKind = kind.isEmpty() ? QStringLiteral("national_id") : kind;
    m_kindBox->setCurrentIndex(std::max(0, m_kindBox->findData(m_identityKind)));
    ChannelState &channel = m_channels[identity];
    channel.found = false;
    channel.partyId.reset();
    channel.displayName.reset();
    render();
    runChannel(identity, m_idNumber->text());
}

void QuickCreatePersonSheet::setGender(const QString &code)
{
    m_gender = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    m_genderBox->setCurrentIndex(std::max(0, m_genderBox->findData(code)));
}

void QuickCreatePersonSheet::setDateOfBirth(const QString &isoDate)
{
    m_dob->setText(isoDate);
}

void QuickCreatePersonSheet::setPhone(const QString &e164)
{
    m_phoneField->typeNumber(e164);
}

void QuickCreatePersonSheet::pickDate()
{
    QDate initial = QDate::fromString(m_dob->text().trimmed(), Qt::ISODate);
    if (!initial.isValid())
        initial = QDate(1990, 1, 1);
    auto *dialog = new DatePickerDialog(QDate(1900, 1, 1), QDate::currentDate(), initial,
                                        tr3(QStringLiteral("Date of Birth"), QStringLiteral("Date de naissance"),
                                            QStringLiteral("Tarehe ya kuzaliwa")),
                                        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        m_dob->setText(dialog->selectedDate().toString(Qt::ISODate).left(10));
    });
    dialog->open();
}

void QuickCreatePersonSheet::runChannel(Channel channel, QString text)
{
    ChannelState &state = m_channels[channel];
    state.timer.stop();
    disconnect(&state.timer, &QTimer::timeout, nullptr, nullptr);
    const QString trimmed = text.trimmed();
    const quint64 generation = ++state.generation;
    bool condition = false;
    Json body;
    switch (channel) {
    case email:
        condition = isEmail(trimmed);
        body = Json{{"email", trimmed}};
        break;
    case phone:
        condition = digitCount(trimmed) >= 7;
        body = Json{{"phone", trimmed}};
        break;
    case identity:
        condition = !trimmed.isEmpty() && identityKindText(m_identityKind).checked;
        body = Json{{"identification_kind", m_identityKind}, {"identification_value", trimmed}};
        break;
    }
    if (condition) {
        connect(&state.timer, &QTimer::timeout, this, [this, channel, body, generation] {
            sendCheck(channel, body, generation);
        });
        state.timer.start();
    } else if (state.found || state.partyId) {
        state.found = false;
        state.partyId.reset();
        state.displayName.reset();
        render();
    }
}

QCoro::Task<> QuickCreatePersonSheet::sendCheck(Channel channel, Json body, quint64 generation)
{
    callThen(this, [body] { return ApiClient::instance().post(QStringLiteral("/party/persons/duplicate-check"), body); },
             [this, channel, generation](CallOutcome outcome) {
                 ChannelState &state = m_channels[channel];
                 if (state.generation != generation || !outcome.ok())
                     return;
                 const ApiResponse &response = *outcome.response;
                 const Json &answer = response.body();
                 const bool found = response.isSuccess() && answer.is_object()
                                    && json::find(answer, "exists") && *json::find(answer, "exists") == true;
                 state.found = found;
                 state.partyId = found ? json::optText(answer, "party_id") : std::nullopt;
                 state.displayName = found ? json::optText(answer, "display_name") : std::nullopt;
                 render();
             });
    co_return;
}

void QuickCreatePersonSheet::useDefault(Channel channel)
{
    const ChannelState &state = m_channels[channel];
    if (state.partyId.value_or(QString()).isEmpty())
        return;
    Json result{{"party_id", *state.partyId}};
    if (!state.displayName.value_or(QString()).isEmpty())
        result["full_name"] = *state.displayName;
    finishWith(result);
}

bool QuickCreatePersonSheet::validateForm()
{
    bool valid = true;
    const bool firstMissing = m_first->text().trimmed().isEmpty();
    m_firstError->setText(requiredText());
    m_firstError->setVisible(firstMissing);
    valid &= !firstMissing;
    const QString mail = m_email->text().trimmed();
    const bool badMail = !mail.isEmpty() && !isEmail(mail);
    m_emailError->setText(badEmailText());
    m_emailError->setVisible(badMail);
    valid &= !badMail;
    valid &= !m_phoneField->validate().has_value();
    valid &= !m_country->validate().has_value();
    return valid;
}

Json QuickCreatePersonSheet::buildBody() const
{
    Json body = Json::object();
    body["first_name"] = m_first->text().trimmed();
    body["last_name"] = m_last->text().trimmed();
    const QString middle = m_middle->text().trimmed();
    if (!middle.isEmpty())
        body["middle_name"] = middle;
    const QString dob = m_dob->text().trimmed();
    if (!dob.isEmpty())
        body["date_of_birth"] = dob;
    if (m_gender)
        body["gender"] = *m_gender;
    if (!m_nationality.value_or(QString()).isEmpty())
        body["nationality"] = *m_nationality;
    const QString mail = m_email->text().trimmed();
    const QString phoneText = m_phone.text().trimmed();
    if (!mail.isEmpty() || !phoneText.isEmpty()) {
        Json points = Json::array();
        if (!mail.isEmpty())
            points.push_back({{"kind", "email"}, {"value", mail}, {"usage", "personal"}, {"is_primary", true}});
        if (!phoneText.isEmpty())
            points.push_back({{"kind", "phone_mobile"}, {"value", phoneText}, {"usage", "personal"},
                              {"is_primary", mail.isEmpty()}});
        body["contact_points"] = points;
    }
    const QString number = m_idNumber->text().trimmed();
    if (!number.isEmpty())
        body["identifications"] = Json::array({{{"kind", m_identityKind}, {"value", number}, {"is_primary", true}}});
    return body;
}

void QuickCreatePersonSheet::submit()
{
    if (m_saving || !validateForm())
        return;
    m_saving = true;
    m_error.reset();
    render();
    runSubmit(buildBody());
}

QCoro::Task<> QuickCreatePersonSheet::runSubmit(Json body)
{
    callThen(this, [body] { return ApiClient::instance().post(QStringLiteral("/party/persons"), body); },
             [this](CallOutcome outcome) {
                 if (!outcome.ok()) {
                     showError(outcome.failure);
                     return;
                 }
                 const ApiResponse &response = *outcome.response;
                 if (response.isSuccess() && response.body().is_object()) {
                     const Json &answer = response.body();
                     const Json *person = json::find(answer, "person");
                     const Json &record = (person && !person->is_null()) ? *person : answer;
                     if (!record.is_object()) {
                         showError(QStringLiteral("Unknown error"));
                         return;
                     }
                     if (json::has(record, "party_id")) {
                         finishWith(record);
                         return;
                     }
                 }
                 const QString message = response.message();
                 showError(message.isEmpty() ? tr3(QStringLiteral("Failed to create person"),
                                                   QStringLiteral("Échec de la création de la personne"),
                                                   QStringLiteral("Imeshindwa kuunda mtu"))
                                             : message);
             });
    co_return;
}

void QuickCreatePersonSheet::showError(const QString &text)
{
    m_saving = false;
    m_error = text;
    render();
    QTimer::singleShot(0, this, [this] {
        auto *animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        animation->setDuration(250);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void QuickCreatePersonSheet::finishWith(std::optional<Json> result)
{
    m_result = std::move(result);
    done(m_result ? QDialog::Accepted : QDialog::Rejected);
}

// ---- organisation ---------------------------------------------------------------------------

namespace quick_create_detail {
const QStringList kOrgKeys = {QStringLiteral("name"), QStringLiteral("registration_no"), QStringLiteral("email"),
                              QStringLiteral("phone")};
}

QuickCreateOrgSheet::QuickCreateOrgSheet(QWidget *parent)
    : VandoBottomDialog(parent), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("quickCreateOrgSheet"));
    setMaxWidth(720);
    for (QTimer *timer : {&m_regTimer, &m_emailTimer, &m_namePhoneTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(450);
    }
    buildUi();
    retranslate();
    render();
}

QuickCreateOrgSheet::~QuickCreateOrgSheet()
{
    for (QTimer *timer : {&m_regTimer, &m_emailTimer, &m_namePhoneTimer})
        timer->stop();
}

QCoro::Task<std::optional<Json>> QuickCreateOrgSheet::ask(QWidget *parent)
{
    QPointer<QuickCreateOrgSheet> sheet = new QuickCreateOrgSheet(parent);
    return awaitSheet(sheet.data(), [sheet] { return sheet ? sheet->result() : std::nullopt; });
}

void QuickCreateOrgSheet::setDebounceMsForTests(int ms)
{
    for (QTimer *timer : {&m_regTimer, &m_emailTimer, &m_namePhoneTimer})
        timer->setInterval(ms);
}

void QuickCreateOrgSheet::buildUi()
{
    QVBoxLayout *content = contentLayout();
    content->setContentsMargins(24, 24, 24, 24);
    m_title = new QLabel;
    QToolButton *close = nullptr;
    content->addWidget(header(QStringLiteral("business"), m_title, &close));
    connect(close, &QToolButton::clicked, this, [this] { finishWith(std::nullopt); });
    m_subtitle = new QLabel;
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
    content->addWidget(m_subtitle);
    content->addSpacing(8);

    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("sheetError"));
    m_banner->setWordWrap(true);
    m_banner->setStyleSheet(QStringLiteral("background: #FDECEA; border: 1px solid #E57373; border-radius: 6px;"
                                           " padding: 10px; color: #8E1B1B; font-size: 12px;"));
    content->addWidget(m_banner);

    const auto caption = [this] {
        auto *label = new QLabel;
        m_labels.append(label);
        return label;
    };
    const auto line = [](const QString &name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        return edit;
    };
    for (int i = 0; i < 4; ++i) {
        m_notes[i] = new QFrame;
        m_notes[i]->setObjectName(QStringLiteral("note_") + kOrgKeys[i]);
        m_notes[i]->setStyleSheet(QStringLiteral("QFrame#note_%1 { background: #FFF8E1; border: 1px solid #FFB300;"
                                                 " border-radius: 6px; }")
                                      .arg(kOrgKeys[i]));
        auto *row = new QHBoxLayout(m_notes[i]);
        auto *icon = new QLabel;
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("info_outline"), 16, QColor(0x8D, 0x5B, 0x00)));
        m_noteText[i] = new QLabel;
        m_noteText[i]->setWordWrap(true);
        m_noteText[i]->setStyleSheet(QStringLiteral("color: #8D5B00; font-size: 12px; border: none;"));
        m_noteButton[i] = new QPushButton;
        m_noteButton[i]->setObjectName(QStringLiteral("useDefault_") + kOrgKeys[i]);
        m_noteButton[i]->setFlat(true);
        row->addWidget(icon);
        row->addWidget(m_noteText[i], 1);
        row->addWidget(m_noteButton[i]);
        connect(m_noteButton[i], &QPushButton::clicked, this, &QuickCreateOrgSheet::useDefault);
    }

    m_legal = line(QStringLiteral("legalName"));
    m_legalError = errorLabel(QStringLiteral("legalNameError"));
    content->addWidget(labelled(caption(), m_legal, m_legalError, m_notes[0]));
    connect(m_legal, &QLineEdit::textChanged, this, [this](const QString &t) { runCheck(QStringLiteral("name"), t); });

    m_trading = line(QStringLiteral("tradingName"));
    m_tradingHelp = new QLabel;
    m_tradingHelp->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    m_reg = line(QStringLiteral("registrationNo"));
    auto *pairRow = new QBoxLayout(QBoxLayout::LeftToRight);
    pairRow->setSpacing(12);
    pairRow->addWidget(labelled(caption(), m_trading, m_tradingHelp), 1);
    pairRow->addWidget(labelled(caption(), m_reg), 1);
    m_pairs.append(pairRow);
    content->addLayout(pairRow);
    content->addWidget(m_notes[1]);
    connect(m_reg, &QLineEdit::textChanged, this,
            [this](const QString &t) { runCheck(QStringLiteral("registration_no"), t); });

    m_email = line(QStringLiteral("email"));
    m_emailError = errorLabel(QStringLiteral("emailError"));
    content->addWidget(labelled(caption(), m_email, m_emailError, m_notes[2]));
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &t) { runCheck(QStringLiteral("email"), t); });

    m_phoneField = new PhoneField({.controller = &m_phone,
                                   .label = QString(),
                                   .onChanged = [this](QString e164) { runCheck(QStringLiteral("phone"), e164); }});
    content->addWidget(labelled(caption(), m_phoneField, nullptr, m_notes[3]));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createOrganization"));
    m_create->setDefault(true);
    auto *createLayout = new QHBoxLayout(m_create);
    createLayout->setContentsMargins(0, 0, 0, 0);
    m_createSpinner = new VandoSpinner(18, 2);
    m_createSpinner->setColor(Qt::white);
    createLayout->addWidget(m_createSpinner, 0, Qt::AlignCenter);
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    content->addSpacing(12);
    content->addLayout(buttons);
    connect(m_create, &QPushButton::clicked, this, &QuickCreateOrgSheet::submit);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finishWith(std::nullopt); });
}

void QuickCreateOrgSheet::retranslate()
{
    m_title->setText(tr3(QStringLiteral("New Organization"), QStringLiteral("Nouvelle organisation"),
                         QStringLiteral("Shirika Jipya")));
    m_subtitle->setText(tr3(QStringLiteral("Register a new organization in the Party master"),
                            QStringLiteral("Enregistrer une nouvelle organisation dans le maître Partie"),
                            QStringLiteral("Sajili shirika jipya katika rekodi ya Chama")));
    const QList<Tr3> captions = {
        {"Legal Name *", "Raison sociale *", "Jina la kisheria *"},
        {"Trading Name", "Nom commercial", "Jina la biashara"},
        {"Reg. No.", "N° d'enregistrement", "Nambari ya usajili"},
        {"Email", "E-mail", "Barua pepe"},
        {"Phone", "Téléphone", "Simu"},
    };
    for (int i = 0; i < m_labels.size() && i < captions.size(); ++i)
        m_labels[i]->setText(captions[i].text());
    m_tradingHelp->setText(tr3(QStringLiteral("Display name (optional)"), QStringLiteral("Nom d'affichage (facultatif)"),
                               QStringLiteral("Jina la kuonyesha (hiari)")));
    auto phoneConfig = m_phoneField->config();
    phoneConfig.label = captions[4].text();
    m_phoneField->setConfig(phoneConfig);
    m_cancel->setText(cancelText());
    for (QPushButton *button : m_noteButton)
        button->setText(useDefaultText());
}

void QuickCreateOrgSheet::render()
{
    m_banner->setVisible(m_error.has_value());
    m_banner->setText(m_error.value_or(QString()));
    for (int i = 0; i < 4; ++i) {
        const bool shown = showsNote(kOrgKeys[i]);
        m_notes[i]->setVisible(shown);
        if (shown) {
            const QString name = m_findingName.value_or(QString()).isEmpty()
                                     ? tr3(QStringLiteral("Existing organization"), QStringLiteral("Organisation existante"),
                                           QStringLiteral("Shirika lililopo"))
                                     : *m_findingName;
            m_noteText[i]->setText(tr3(QStringLiteral("A possible matching organization already exists: "),
                                       QStringLiteral("Une organisation similaire existe peut-être déjà : "),
                                       QStringLiteral("Shirika linaloweza kulingana tayari lipo: "))
                                   + name);
        }
    }
    m_create->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_createSpinner->setVisible(m_busy);
    m_create->setText(m_busy ? QString()
                             : tr3(QStringLiteral("Create Organization"), QStringLiteral("Créer une organisation"),
                                   QStringLiteral("Unda Shirika")));
}

bool QuickCreateOrgSheet::showsNote(const QString &key) const
{
    return m_findingKey == key && !m_findingPartyId.value_or(QString()).isEmpty();
}

void QuickCreateOrgSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title) {
        retranslate();
        render();
    }
    VandoBottomDialog::changeEvent(event);
}

void QuickCreateOrgSheet::resizeEvent(QResizeEvent *event)
{
    VandoBottomDialog::resizeEvent(event);
    QWidget *window = parentWidget() ? parentWidget()->window() : this;
    const bool narrow = window->width() < 560;
    for (QBoxLayout *pair : m_pairs)
        pair->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void QuickCreateOrgSheet::setField(const QString &objectName, const QString &text)
{
    if (auto *edit = findChild<QLineEdit *>(objectName))
        edit->setText(text);
}

void QuickCreateOrgSheet::setPhone(const QString &e164)
{
    m_phoneField->typeNumber(e164);
}

void QuickCreateOrgSheet::runCheck(const QString &key, QString text)
{
    const QString trimmed = text.trimmed();
    const quint64 sequence = ++m_sequence;
    // The legal name and the phone share one timer, so a change of either cancels the other.
    QTimer *timer = key == QStringLiteral("registration_no") ? &m_regTimer
                    : key == QStringLiteral("email")         ? &m_emailTimer
                                                             : &m_namePhoneTimer;
    timer->stop();
    disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    bool condition = false;
    if (key == QStringLiteral("name"))
        condition = trimmed.size() >= 3;
    else if (key == QStringLiteral("registration_no"))
        condition = !trimmed.isEmpty();
    else if (key == QStringLiteral("email"))
        condition = isEmail(trimmed);
    else
        condition = digitCount(trimmed) >= 7;
    if (condition) {
        connect(timer, &QTimer::timeout, this, [this, key, trimmed, sequence] { sendCheck(key, trimmed, sequence); });
        timer->start();
    } else if (m_findingKey == key) {
        m_findingKey.reset();
        m_findingPartyId.reset();
        m_findingName.reset();
        render();
    }
}

QCoro::Task<> QuickCreateOrgSheet::sendCheck(QString key, QString text, quint64 sequence)
{
    Json body = Json::object();
    body[key.toStdString()] = text;
    callThen(this,
             [body] { return ApiClient::instance().post(QStringLiteral("/party/organizations/duplicate-check"), body); },
             [this, key, sequence](CallOutcome outcome) {
                 if (sequence != m_sequence || !outcome.ok())
                     return;
                 const ApiResponse &response = *outcome.response;
                 const Json &answer = response.body();
                 const bool found = response.isSuccess() && answer.is_object() && json::find(answer, "exists")
                                    && *json::find(answer, "exists") == true;
                 if (found) {
                     m_findingKey = key;
                     m_findingPartyId = json::optText(answer, "party_id");
                     m_findingName = json::optText(answer, "display_name");
                 } else {
                     m_findingKey.reset();
                     m_findingPartyId.reset();
                     m_findingName.reset();
                 }
                 render();
             });
    co_return;
}

void QuickCreateOrgSheet::useDefault()
{
    if (m_findingPartyId.value_or(QString()).isEmpty())
        return;
    Json result{{"party_id", *m_findingPartyId}};
    result["display_name"] = m_findingName ? Json(*m_findingName) : Json(nullptr);
    finishWith(result);
}

bool QuickCreateOrgSheet::validateForm()
{
    bool valid = true;
    const bool legalMissing = m_legal->text().trimmed().isEmpty();
    m_legalError->setText(requiredText());
    m_legalError->setVisible(legalMissing);
    valid &= !legalMissing;
    const QString mail = m_email->text().trimmed();
    const bool badMail = !mail.isEmpty() && !isEmail(mail);
    m_emailError->setText(badEmailText());
    m_emailError->setVisible(badMail);
    valid &= !badMail;
    valid &= !m_phoneField->validate().has_value();
    return valid;
}

Json QuickCreateOrgSheet::buildBody() const
{
    Json body = Json::object();
    body["legal_name"] = m_legal->text().trimmed();
    const QString trading = m_trading->text().trimmed();
    if (!trading.isEmpty())
        body["trading_name"] = trading;
    const QString reg = m_reg->text().trimmed();
    if (!reg.isEmpty())
        body["registration_no"] = reg;
    const QString mail = m_email->text().trimmed();
    const QString phoneText = m_phone.text().trimmed();
    if (!mail.isEmpty() || !phoneText.isEmpty()) {
        Json points = Json::array();
        if (!mail.isEmpty())
            points.push_back({{"kind", "email"}, {"usage", "work"}, {"value", mail}, {"is_primary", true}});
        if (!phoneText.isEmpty())
            points.push_back({{"kind", "phone_mobile"}, {"usage", "work"}, {"value", phoneText}, {"is_primary", true}});
        body["contact_points"] = points;
    }
    return body;
}

void QuickCreateOrgSheet::submit()
{
    if (m_busy || !validateForm())
        return;
    m_busy = true;
    m_error.reset();
    render();
    runSubmit(buildBody(), m_legal->text().trimmed(), m_trading->text().trimmed(), m_email->text().trimmed());
}

QCoro::Task<> QuickCreateOrgSheet::runSubmit(Json body, QString legal, QString trading, QString email)
{
    callThen(this, [body] { return ApiClient::instance().post(QStringLiteral("/party/organizations"), body); },
             [this, legal, trading, email](CallOutcome outcome) {
                 if (!outcome.ok()) {
                     showError(outcome.failure);
                     return;
                 }
                 const ApiResponse &response = *outcome.response;
                 if (response.isSuccess() && response.data().is_object()) {
                     const Json &answer = response.data();
                     const Json *data = json::find(answer, "data");
                     const Json &record = (data && !data->is_null()) ? *data : answer;
                     if (!record.is_object()) {
                         showError(QStringLiteral("Unknown error"));
                         return;
                     }
                     std::optional<QString> id = json::has(record, "party_id") ? json::optText(record, "party_id")
                                                                               : json::optText(record, "id");
                     if (id) {
                         Json result = Json::object();
                         result["party_id"] = *id;
                         result["legal_name"] = legal;
                         result["trading_name"] = trading.isEmpty() ? Json(nullptr) : Json(trading);
                         result["display_name"] = trading.isEmpty() ? legal : trading;
                         result["email_primary"] = email;
                         finishWith(result);
                         return;
                     }
                 }
                 const QString message = response.message();
                 showError(message.isEmpty() ? tr3(QStringLiteral("Failed to create organization"),
                                                   QStringLiteral("Échec de la création de l'organisation"),
                                                   QStringLiteral("Imeshindwa kuunda shirika"))
                                             : message);
             });
    co_return;
}

void QuickCreateOrgSheet::showError(const QString &text)
{
    m_busy = false;
    m_error = text;
    render();
}

void QuickCreateOrgSheet::finishWith(std::optional<Json> result)
{
    m_result = std::move(result);
    done(m_result ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace vando
