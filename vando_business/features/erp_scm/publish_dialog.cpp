#include "vando_business/features/erp_scm/publish_dialog.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <exception>

namespace vando::scm {

namespace publish_text {
const Tr3 title{"Publish to Storefront", "Publier sur la vitrine", "Chapisha kwenye Duka"};
const Tr3 storefront{"Storefront", "Vitrine", "Duka"};
const Tr3 pickStorefront{"Pick a storefront", "Sélectionner une boutique", "Chagua duka"};
const Tr3 unnamed{"(unnamed)", "(sans nom)", "(bila jina)"};
const QString alreadyPublished =
    QStringLiteral("This product is already published on this storefront. Submitting will update the existing publication.");
const Tr3 price{"Price", "Prix", "Bei"};
const Tr3 badPrice{"Enter a valid price", "Saisissez un prix valide", "Weka bei halali"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 badCurrency{"3-letter code", "Code à 3 lettres", "Msimbo wa herufi 3"};
const Tr3 warehouse{"Fulfil from warehouse (optional)", "Livrer depuis entrepôt (optionnel)", "Timiza kutoka ghala (hiari)"};
const Tr3 any{"— any —", "— tout —", "— Yoyote —"};
const Tr3 categories{"Ecommerce categories (optional)", "Catégories e-commerce (optionnel)", "Jamii za biashara mtandaoni (hiari)"};
const Tr3 noCategories{"This storefront has no categories yet.", "Cette boutique n'a pas encore de catégories.",
                       "Duka hili bado halina kategoria."};
const Tr3 visibility{"Visibility", "Visibilité", "Uonekano"};
const Tr3 published{"Published", "Publié", "Imechapishwa"};
const Tr3 hidden{"Hidden (draft)", "Masqué (brouillon)", "Imefichwa (rasimu)"};
const QString noStorefronts = QStringLiteral(
    "No storefronts found. Create a storefront under Ecommerce first, then come back to publish this product.");
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 publish{"Publish", "Publier", "Chapisha"};
const Tr3 update{"Update", "Mettre à jour", "Sasisha"};
const Tr3 publishedDone{"Product published to storefront", "Produit publié sur la boutique", "Bidhaa imechapishwa kwenye duka"};
const Tr3 updatedDone{"Publication updated", "Publication mise à jour", "Uchapishaji umesasishwa"};
const Tr3 publishFailed{"Publish failed: ", "Échec de la publication : ", "Uchapishaji umeshindwa: "};
const Tr3 loadFailed{"Failed to load: ", "Échec du chargement : ", "Imeshindwa kupakia: "};
} // namespace publish_text

namespace {

namespace pubt = publish_text;

constexpr QRgb kPublishOrange = 0xFFFF9800;
constexpr QRgb kPublishGreen = 0xFF4CAF50;

QList<Json> publishRows(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess())
        return rows;
    for (const Json &item : answer.list())
        if (item.is_object())
            rows << item;
    return rows;
}

QString publishId(const Json &record)
{
    const Json *id = json::find(record, "id");
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

QString publishName(const Json &record)
{
    const std::optional<QString> name = json::optText(record, "name");
    return name ? *name : pubt::unnamed.text();
}

QString publishFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Refusal &refusal) {
        return refusal.text();
    } catch (...) {
        return userFacingConnectionError(std::current_exception());
    }
}

// A plain decimal (no grouping, no sign) that the currency can hold.
std::optional<Money> publishPrice(const QString &text, const QString &currency)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return Money::parse(text, currencyDecimals(currency));
}

void publishColour(QWidget *widget, std::function<QColor()> colour)
{
    VandoTheme::follow(widget, [widget, colour] { widget->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(colour()))); });
}

} // namespace

struct PublishToStorefrontDialog::State {
    PublishDialogInput input;
    QList<Json> storefronts;
    QList<Json> warehouses;
    QList<Json> categories;
    std::optional<QString> storefrontId;
    std::optional<QString> warehouseId;
    QStringList ticked;
    QString visibility = QStringLiteral("published");
    bool loading = true;
    bool submitting = false;
    bool cancelled = false;
    QString error;
    quint64 categoryRead = 0;

    QLabel *title = nullptr;
    QWidget *loadingBox = nullptr;
    QLabel *noStorefronts = nullptr;
    QScrollArea *form = nullptr;
    QLabel *storefrontLabel = nullptr;
    QComboBox *storefrontChoice = nullptr;
    QLabel *storefrontError = nullptr;
    QLabel *notice = nullptr;
    QLabel *priceLabel = nullptr;
    QLineEdit *price = nullptr;
    QLabel *priceError = nullptr;
    QLabel *currencyLabel = nullptr;
    QLineEdit *currency = nullptr;
    QLabel *currencyError = nullptr;
    QLabel *warehouseLabel = nullptr;
    QComboBox *warehouseChoice = nullptr;
    QLabel *categoriesLabel = nullptr;
    QFrame *categoriesBox = nullptr;
    QWidget *categoriesBody = nullptr;
    QLabel *visibilityLabel = nullptr;
    QPushButton *publishedButton = nullptr;
    QPushButton *hiddenButton = nullptr;
    QLabel *error_ = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *submit = nullptr;
    VandoSpinner *submitSpinner = nullptr;
};

PublishToStorefrontDialog::PublishToStorefrontDialog(PublishDialogInput input, QWidget *parent)
    : QDialog(parent), d(std::make_unique<State>())
{
    setObjectName(QStringLiteral("publishDialog"));
    setModal(true);
    setMinimumWidth(540);
    d->input = std::move(input);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    d->title = new QLabel(this);
    QFont tf = d->title->font();
    tf.setPointSize(tf.pointSize() + 4);
    tf.setWeight(QFont::DemiBold);
    d->title->setFont(tf);
    outer->addWidget(d->title);

    d->loadingBox = new QWidget(this);
    d->loadingBox->setObjectName(QStringLiteral("publishLoading"));
    d->loadingBox->setFixedHeight(120);
    auto *loadingColumn = new QVBoxLayout(d->loadingBox);
    loadingColumn->addWidget(new VandoSpinner(32, 3, d->loadingBox), 0, Qt::AlignCenter);
    outer->addWidget(d->loadingBox);

    d->noStorefronts = new QLabel(pubt::noStorefronts, this);
    d->noStorefronts->setObjectName(QStringLiteral("publishNoStorefronts"));
    d->noStorefronts->setWordWrap(true);
    QFont nf = d->noStorefronts->font();
    nf.setPointSize(13);
    d->noStorefronts->setFont(nf);
    outer->addWidget(d->noStorefronts);

    d->form = new QScrollArea(this);
    d->form->setWidgetResizable(true);
    d->form->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(d->form);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    d->storefrontLabel = new QLabel(body);
    d->storefrontChoice = new QComboBox(body);
    d->storefrontChoice->setObjectName(QStringLiteral("publishStorefront"));
    connect(d->storefrontChoice, &QComboBox::activated, this, [this](int index) {
        chooseStorefront(d->storefrontChoice->itemData(index).toString());
    });
    d->storefrontError = new QLabel(body);
    d->storefrontError->setObjectName(QStringLiteral("publishStorefrontError"));
    publishColour(d->storefrontError, [] { return erptone::error(); });
    column->addWidget(d->storefrontLabel);
    column->addWidget(d->storefrontChoice);
    column->addWidget(d->storefrontError);

    d->notice = new QLabel(pubt::alreadyPublished, body);
    d->notice->setObjectName(QStringLiteral("publishAlreadyNotice"));
    d->notice->setWordWrap(true);
    QFont small = d->notice->font();
    small.setPointSize(12);
    d->notice->setFont(small);
    publishColour(d->notice, [] { return erptone::on(QColor::fromRgba(kPublishOrange)); });
    column->addWidget(d->notice);

    auto *priceRow = new QHBoxLayout();
    auto *priceColumn = new QVBoxLayout();
    d->priceLabel = new QLabel(body);
    d->price = new QLineEdit(d->input.initialPrice, body);
    d->price->setObjectName(QStringLiteral("publishPrice"));
    d->priceError = new QLabel(body);
    d->priceError->setObjectName(QStringLiteral("publishPriceError"));
    publishColour(d->priceError, [] { return erptone::error(); });
    priceColumn->addWidget(d->priceLabel);
    priceColumn->addWidget(d->price);
    priceColumn->addWidget(d->priceError);
    auto *currencyColumn = new QVBoxLayout();
    d->currencyLabel = new QLabel(body);
    d->currency = new QLineEdit(QStringLiteral("KES"), body);
    d->currency->setObjectName(QStringLiteral("publishCurrency"));
    d->currencyError = new QLabel(body);
    d->currencyError->setObjectName(QStringLiteral("publishCurrencyError"));
    publishColour(d->currencyError, [] { return erptone::error(); });
    currencyColumn->addWidget(d->currencyLabel);
    currencyColumn->addWidget(d->currency);
    currencyColumn->addWidget(d->currencyError);
    priceRow->addLayout(priceColumn, 2);
    priceRow->addLayout(currencyColumn, 1);
    column->addLayout(priceRow);

    d->warehouseLabel = new QLabel(body);
    d->warehouseChoice = new QComboBox(body);
    d->warehouseChoice->setObjectName(QStringLiteral("publishWarehouse"));
    connect(d->warehouseChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant id = d->warehouseChoice->itemData(index);
        d->warehouseId = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    column->addWidget(d->warehouseLabel);
    column->addWidget(d->warehouseChoice);

    d->categoriesLabel = new QLabel(body);
    d->categoriesBox = new QFrame(body);
    d->categoriesBox->setObjectName(QStringLiteral("publishCategories"));
    d->categoriesBox->setFrameShape(QFrame::StyledPanel);
    d->categoriesBox->setMaximumHeight(160);
    auto *boxLayout = new QVBoxLayout(d->categoriesBox);
    boxLayout->setContentsMargins(8, 6, 8, 6);
    column->addWidget(d->categoriesLabel);
    column->addWidget(d->categoriesBox);

    d->visibilityLabel = new QLabel(body);
    d->visibilityLabel->setFont(small);
    publishColour(d->visibilityLabel, [] { return erptone::hint(); });
    column->addWidget(d->visibilityLabel);
    auto *visibilityRow = new QHBoxLayout();
    visibilityRow->setSpacing(0);
    d->publishedButton = new QPushButton(body);
    d->publishedButton->setObjectName(QStringLiteral("publishVisibilityPublished"));
    d->hiddenButton = new QPushButton(body);
    d->hiddenButton->setObjectName(QStringLiteral("publishVisibilityHidden"));
    auto *group = new QButtonGroup(this);
    for (QPushButton *b : {d->publishedButton, d->hiddenButton}) {
        b->setCheckable(true);
        VandoTheme::setStyleProperty(b, "vandoVariant", QStringLiteral("outlined"));
        group->addButton(b);
        visibilityRow->addWidget(b);
    }
    d->publishedButton->setChecked(true);
    VandoTheme::follow(d->publishedButton, [p = d->publishedButton, h = d->hiddenButton] {
        const QColor ink = VandoTheme::current().palette.primaryText;
        p->setIcon(VandoIcons::icon(QStringLiteral("visibility"), ink, 18));
        h->setIcon(VandoIcons::icon(QStringLiteral("visibility_off"), ink, 18));
    });
    connect(d->publishedButton, &QPushButton::clicked, this, [this] { d->visibility = QStringLiteral("published"); });
    connect(d->hiddenButton, &QPushButton::clicked, this, [this] { d->visibility = QStringLiteral("hidden"); });
    visibilityRow->addStretch(1);
    column->addLayout(visibilityRow);

    d->error_ = new QLabel(body);
    d->error_->setObjectName(QStringLiteral("publishError"));
    d->error_->setTextFormat(Qt::PlainText);
    d->error_->setWordWrap(true);
    publishColour(d->error_, [] { return erptone::error(); });
    column->addWidget(d->error_);
    column->addStretch(1);
    d->form->setWidget(body);
    outer->addWidget(d->form, 1);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    d->cancel = new QPushButton(this);
    d->cancel->setObjectName(QStringLiteral("publishCancel"));
    VandoTheme::setStyleProperty(d->cancel, "vandoVariant", QStringLiteral("text"));
    connect(d->cancel, &QPushButton::clicked, this, [this] {
        d->cancelled = true;
        QDialog::reject();
    });
    d->submit = new QPushButton(this);
    d->submit->setObjectName(QStringLiteral("publishSubmit"));
    d->submit->setDefault(true);
    auto *submitBox = new QHBoxLayout(d->submit);
    submitBox->setContentsMargins(0, 0, 0, 0);
    d->submitSpinner = new VandoSpinner(16, 2, d->submit);
    d->submitSpinner->setColor(Qt::white);
    submitBox->addWidget(d->submitSpinner, 0, Qt::AlignCenter);
    connect(d->submit, &QPushButton::clicked, this, [this] { _submit(); });
    actions->addWidget(d->cancel);
    actions->addWidget(d->submit);
    outer->addLayout(actions);

    retranslate();
    refresh();
    loadInitial();
}

PublishToStorefrontDialog::~PublishToStorefrontDialog() = default;

bool PublishToStorefrontDialog::isLoading() const
{
    return d->loading;
}

bool PublishToStorefrontDialog::isSubmitting() const
{
    return d->submitting;
}

bool PublishToStorefrontDialog::wasCancelled() const
{
    return d->cancelled;
}

QString PublishToStorefrontDialog::chosenStorefrontId() const
{
    return d->storefrontId.value_or(QString());
}

bool PublishToStorefrontDialog::_alreadyPublishedHere() const
{
    if (!d->storefrontId)
        return false;
    for (const Json &publication : std::as_const(d->input.publications)) {
        const Json *id = json::find(publication, "storefront_id");
        if (id && json::textForm(*id).value_or(QString()) == *d->storefrontId)
            return true;
    }
    return false;
}

QCoro::Task<> PublishToStorefrontDialog::loadInitial()
{
    QPointer<PublishToStorefrontDialog> self(this);
    std::exception_ptr failure;
    try {
        ApiClient &api = ApiClient::instance();
        const ApiResponse storefronts = co_await api.get(QStringLiteral("/ecommerce/merchant/storefronts"));
        const ApiResponse warehouses = co_await api.get(QStringLiteral("/scm/warehouses"));
        if (!self)
            co_return;
        self->applyInitial(publishRows(storefronts), publishRows(warehouses));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->d->error = pubt::loadFailed.text() + publishFailureText(failure);
    } else if (self->d->storefrontId) {
        const QString chosen = *self->d->storefrontId;
        co_await self->loadCategories(chosen);
        if (!self)
            co_return;
    }
    self->d->loading = false;
    self->refresh();
}

void PublishToStorefrontDialog::applyInitial(QList<Json> storefronts, QList<Json> warehouses)
{
    d->storefronts = std::move(storefronts);
    d->warehouses = std::move(warehouses);
    QSet<QString> taken;
    for (const Json &publication : std::as_const(d->input.publications)) {
        const Json *id = json::find(publication, "storefront_id");
        if (id)
            taken.insert(json::textForm(*id).value_or(QString()));
    }
    d->storefrontId.reset();
    for (const Json &storefront : std::as_const(d->storefronts)) {
        const QString id = publishId(storefront);
        if (!id.isEmpty() && !taken.contains(id)) {
            d->storefrontId = id;
            break;
        }
    }
    if (!d->storefrontId && !d->storefronts.isEmpty()) {
        const QString first = publishId(d->storefronts.first());
        if (!first.isEmpty())
            d->storefrontId = first;
    }
    fillChoices();
}

void PublishToStorefrontDialog::fillChoices()
{
    d->storefrontChoice->clear();
    for (const Json &storefront : std::as_const(d->storefronts))
        d->storefrontChoice->addItem(publishName(storefront), publishId(storefront));
    d->storefrontChoice->setCurrentIndex(d->storefrontId ? d->storefrontChoice->findData(*d->storefrontId) : -1);
    d->warehouseChoice->clear();
    d->warehouseChoice->addItem(pubt::any.text(), QVariant());
    for (const Json &warehouse : std::as_const(d->warehouses))
        d->warehouseChoice->addItem(publishName(warehouse), publishId(warehouse));
    d->warehouseChoice->setCurrentIndex(d->warehouseId ? std::max(0, d->warehouseChoice->findData(*d->warehouseId)) : 0);
}

QCoro::Task<> PublishToStorefrontDialog::loadCategories(QString storefrontId)
{
    QPointer<PublishToStorefrontDialog> self(this);
    // Only the read for the storefront chosen last may set the categories.
    const quint64 read = ++d->categoryRead;
    std::optional<ApiResponse> answer;
    try {
        QueryParams query{{QStringLiteral("storefront_id"), storefrontId}};
        answer = co_await ApiClient::instance().get(QStringLiteral("/ecommerce/categories"), std::move(query));
    } catch (...) {
    }
    if (!self || self->d->categoryRead != read)
        co_return;
    if (!answer) {
        self->d->categories.clear();
        self->renderCategories();
        co_return;
    }
    self->d->categories = publishRows(*answer);
    QSet<QString> present;
    for (const Json &category : std::as_const(self->d->categories))
        present.insert(publishId(category));
    self->d->ticked.removeIf([&present](const QString &id) { return !present.contains(id); });
    self->renderCategories();
}

void PublishToStorefrontDialog::chooseStorefront(const QString &storefrontId)
{
    d->storefrontId = storefrontId;
    const int index = d->storefrontChoice->findData(storefrontId);
    if (index >= 0 && d->storefrontChoice->currentIndex() != index)
        d->storefrontChoice->setCurrentIndex(index);
    d->storefrontError->hide();
    refresh();
    loadCategories(storefrontId);
}

void PublishToStorefrontDialog::renderCategories()
{
    if (d->categoriesBody) {
        d->categoriesBody->hide();
        d->categoriesBody->deleteLater();
    }
    if (d->categories.isEmpty()) {
        auto *none = new QLabel(pubt::noCategories.text(), d->categoriesBox);
        none->setObjectName(QStringLiteral("publishNoCategories"));
        QFont f = none->font();
        f.setPointSize(12);
        none->setFont(f);
        publishColour(none, [] { return erptone::hint(); });
        d->categoriesBody = none;
    } else {
        auto *scroll = new QScrollArea(d->categoriesBox);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget(scroll);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const Json &category : std::as_const(d->categories)) {
            const QString id = publishId(category);
            auto *box = new QCheckBox(publishName(category), list);
            box->setObjectName(QStringLiteral("publishCategory_") + id);
            box->setChecked(d->ticked.contains(id));
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                if (on && !d->ticked.contains(id))
                    d->ticked << id;
                else if (!on)
                    d->ticked.removeAll(id);
            });
            rows->addWidget(box);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        d->categoriesBody = scroll;
    }
    d->categoriesBox->layout()->addWidget(d->categoriesBody);
    d->categoriesBody->setVisible(!d->loading);
}

void PublishToStorefrontDialog::refresh()
{
    const bool ready = !d->loading;
    d->loadingBox->setVisible(d->loading);
    d->noStorefronts->setVisible(ready && d->storefronts.isEmpty());
    d->form->setVisible(ready && (!d->storefronts.isEmpty() || !d->error.isEmpty()));
    const bool formFields = !d->storefronts.isEmpty();
    for (QWidget *w : d->form->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != d->error_)
            w->setVisible(formFields);
    d->storefrontError->setVisible(formFields && !d->storefrontError->text().isEmpty() && !d->storefrontId);
    d->priceError->setVisible(formFields && d->priceError->property("shown").toBool());
    d->currencyError->setVisible(formFields && d->currencyError->property("shown").toBool());
    d->notice->setVisible(formFields && _alreadyPublishedHere());
    d->error_->setText(d->error);
    d->error_->setVisible(!d->error.isEmpty());
    d->cancel->setEnabled(!d->submitting);
    d->submit->setEnabled(!d->submitting && !d->loading && !d->storefronts.isEmpty());
    d->submit->setText(d->submitting ? QString() : (_alreadyPublishedHere() ? pubt::update : pubt::publish).text());
    d->submitSpinner->setVisible(d->submitting);
    if (ready && !d->categoriesBody)
        renderCategories();
}

void PublishToStorefrontDialog::retranslate()
{
    setWindowTitle(pubt::title.text());
    d->title->setText(pubt::title.text());
    d->storefrontLabel->setText(pubt::storefront.text());
    d->storefrontError->setText(pubt::pickStorefront.text());
    d->priceLabel->setText(pubt::price.text());
    d->priceError->setText(pubt::badPrice.text());
    d->currencyLabel->setText(pubt::currency.text());
    d->currencyError->setText(pubt::badCurrency.text());
    d->warehouseLabel->setText(pubt::warehouse.text());
    if (d->warehouseChoice->count() > 0)
        d->warehouseChoice->setItemText(0, pubt::any.text());
    d->categoriesLabel->setText(pubt::categories.text());
    d->visibilityLabel->setText(pubt::visibility.text());
    d->publishedButton->setText(pubt::published.text());
    d->hiddenButton->setText(pubt::hidden.text());
    d->cancel->setText(pubt::cancel.text());
}

void PublishToStorefrontDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && d && d->title) {
        retranslate();
        refresh();
        // The category rows are rebuilt once the change has reached the ones shown now.
        QTimer::singleShot(0, this, [this] {
            if (!d->loading)
                renderCategories();
        });
    }
}

void PublishToStorefrontDialog::reject()
{
    if (!d->submitting)
        QDialog::reject();
}

void PublishToStorefrontDialog::_submit()
{
    if (d->submitting || d->loading || d->storefronts.isEmpty())
        return;
    const QString priceText = d->price->text().trimmed();
    const QString currencyText = d->currency->text().trimmed();
    const std::optional<Money> price = publishPrice(priceText, currencyText.toUpper());
    const bool priceOk = price && !price->isNegative();
    const bool currencyOk = currencyText.size() == 3;
    d->priceError->setProperty("shown", !priceOk);
    d->currencyError->setProperty("shown", !currencyOk);
    d->storefrontError->setVisible(!d->storefrontId);
    refresh();
    if (!priceOk || !currencyOk || !d->storefrontId)
        return;

    Json body = Json::object();
    body["storefront_id"] = d->storefrontId->toStdString();
    body["product_id"] = d->input.productId.toStdString();
    body["title"] = d->input.title.toStdString();
    body["short_description"] = d->input.shortDescription.toStdString();
    body["price"] = price->toJson();
    body["currency"] = currencyText.toUpper().toStdString();
    body["visibility"] = d->visibility.toStdString();
    body["published_at"] = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
    if (d->warehouseId)
        body["warehouse_id"] = d->warehouseId->toStdString();
    if (!d->ticked.isEmpty()) {
        Json ids = Json::array();
        for (const QString &id : std::as_const(d->ticked))
            ids.push_back(id.toStdString());
        body["category_ids"] = std::move(ids);
    }
    d->submitting = true;
    d->error.clear();
    refresh();
    post(std::move(body), _alreadyPublishedHere());
}

QCoro::Task<> PublishToStorefrontDialog::post(Json body, bool updating)
{
    QPointer<PublishToStorefrontDialog> self(this);
    std::optional<ApiResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await ApiClient::instance().post(QStringLiteral("/ecommerce/product-publications"), std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->d->submitting = false;
    if (answer && answer->isSuccess()) {
        QWidget *host = self->parentWidget() ? self->parentWidget() : self.data();
        const QString done = (updating ? pubt::updatedDone : pubt::publishedDone).text();
        self->accept();
        if (VandoSnackHost *snacks = VandoSnackHost::of(host))
            snacks->showBar({.tone = SnackTone::success, .message = done, .background = QColor::fromRgba(kPublishGreen)});
        co_return;
    }
    self->d->error = answer ? answer->message() : pubt::publishFailed.text() + publishFailureText(failure);
    self->refresh();
}

QCoro::Task<std::optional<bool>> _openPublishDialog(QWidget *parent, PublishDialogInput input)
{
    QPointer<PublishToStorefrontDialog> dialog = new PublishToStorefrontDialog(std::move(input), parent);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<bool> answer;
    if (result == QDialog::Accepted)
        answer = true;
    else if (dialog && dialog->wasCancelled())
        answer = false;
    if (dialog)
        dialog->deleteLater();
    co_return answer;
}

} // namespace vando::scm
