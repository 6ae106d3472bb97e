#include "vando_business/features/erp_payment_gateway/payout_batch_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/features/erp_payment_gateway/payout_batch_import.h"
#include "vando_business/features/erp_payment_gateway/payout_record.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/payment/provider_connection.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <vector>

namespace vando::gateway {

namespace batch_text {
const Tr3 gateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 payouts{"Payouts", "Versements", "Malipo ya nje"};
const Tr3 batchHistory{"Batch history", "Historique des lots", "Historia ya makundi"};
const Tr3 back{"Back to payouts", "Retour aux versements", "Rudi kwenye malipo"};
const Tr3 channel{"Payout channel", "Canal de versement", "Njia ya malipo"};
const Tr3 currency{"Batch currency", "Devise du lot", "Sarafu ya kundi"};
const Tr3 configure{"Configure a payout channel", "Configurer un canal de versement", "Sanidi njia ya malipo"};
const Tr3 csvTemplate{"CSV template", "Modèle CSV", "Kiolezo cha CSV"};
const Tr3 excelTemplate{"Excel template", "Modèle Excel", "Kiolezo cha Excel"};
const Tr3 chooseFile{"Choose file", "Choisir un fichier", "Chagua faili"};
const Tr3 file{"File: ", "Fichier : ", "Faili: "};
const Tr3 total{"Total: ", "Total : ", "Jumla: "};
const Tr3 ready{"Ready: ", "Prêts : ", "Tayari: "};
const Tr3 invalid{"Invalid: ", "Invalides : ", "Batili: "};
const Tr3 succeeded{"Succeeded: ", "Réussis : ", "Yamefaulu: "};
const Tr3 failed{"Failed: ", "Échoués : ", "Yameshindwa: "};
const Tr3 pending{"Pending: ", "En attente : ", "Yanasubiri: "};
const Tr3 submitting{"Submitting...", "Envoi...", "Inatuma..."};
const Tr3 retryUnresolved{"Retry unresolved (", "Réessayer les non résolus (", "Jaribu tena yasiyotatuliwa ("};
const Tr3 checkStatus{"Check status", "Vérifier l'état", "Angalia hali"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 newBatchQuestion{"Start a new batch?", "Démarrer un nouveau lot ?", "Anza kundi jipya?"};
const Tr3 newBatchExplanation{"The saved batch will remain in batch history.", "Le lot enregistré restera dans l'historique des lots.",
                              "Kundi lililohifadhiwa litabaki kwenye historia ya makundi."};
const Tr3 newBatch{"New batch", "Nouveau lot", "Kundi jipya"};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 noBatches{"No payout batches yet.", "Aucun lot de versement pour le moment.", "Hakuna makundi ya malipo bado."};
const Tr3 unknown{"Unknown", "Inconnue", "Haijulikani"};
} // namespace batch_text

namespace {

const QStringList kPayoutBatchCurrencies{QStringLiteral("KES"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                         QStringLiteral("TZS"), QStringLiteral("UGX"), QStringLiteral("NGN")};
constexpr int kPayoutBatchGroup = 5;
constexpr int kPayoutBatchWideRow = 650;

enum class BatchItemState { ready, sending, pending, checking, processed, failed, retryable };

struct BatchStateLook {
    const char *label;
    const char *icon;
    QColor tone;
};

BatchStateLook payoutBatchLook(BatchItemState state)
{
    const QColor indigo(0x5F, 0x63, 0xF2);
    const QColor orange(0xFF, 0x98, 0x00);
    switch (state) {
    case BatchItemState::ready: return {"Ready", "check_circle_outline", indigo};
    case BatchItemState::sending: return {"Sending", "sync", indigo};
    case BatchItemState::pending: return {"Pending confirmation", "schedule", orange};
    case BatchItemState::checking: return {"Checking", "sync", orange};
    case BatchItemState::processed: return {"Processed", "verified", QColor(0x4C, 0xAF, 0x50)};
    case BatchItemState::failed: return {"Failed", "error_outline", erptone::error()};
    case BatchItemState::retryable: return {"Outcome unknown", "help_outline", QColor(0xFF, 0x57, 0x22)};
    }
    return {"Ready", "check_circle_outline", indigo};
}

struct BatchItem {
    PayoutBatchRow row;
    BatchItemState state = BatchItemState::ready;
    std::optional<QString> payoutId;
    std::optional<QString> message;
    std::optional<int> batchRowNumber;
};

QString payoutBatchText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && !value->is_null() ? json::textForm(*value).value_or(QString()) : QString();
}

QString payoutBatchFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Refusal &refusal) {
        return refusal.text();
    } catch (const ConnectionFailure &) {
    } catch (const std::exception &other) {
        // The file dialog, the workbook writer and the file system carry their own words.
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return userFacingConnectionError(error);
}

// "PB-" + microseconds since the epoch + "-" + a draw of the system's secure generator in hex.
QString payoutBatchNewReference()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    return payoutReference(QStringLiteral("PB-"), qint64(micros.count()), securePayoutDraw());
}

BatchItemState payoutBatchStateForStatus(const QString &status)
{
    if (status == QLatin1String("processed"))
        return BatchItemState::processed;
    if (status == QLatin1String("failed"))
        return BatchItemState::failed;
    if (status == QLatin1String("unknown") || status == QLatin1String("queued") || status == QLatin1String("processing"))
        return BatchItemState::pending;
    return BatchItemState::ready;
}

QLabel *payoutBatchLabel(const QString &name, QWidget *parent, bool wrap = true)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // server and file text: never markup
    label->setWordWrap(wrap);
    return label;
}

// A change of theme or language reaches every widget of the application in one pass, which
// must not meet widgets made or dropped on the way: the rows are drawn again once it is over.
void payoutBatchLater(QWidget *page, std::function<void()> redraw)
{
    QTimer::singleShot(0, page, std::move(redraw));
}

// A row redrawn is out of the page at once (so nothing finds it any more), deleted once the
// event loop is back: the click that redraws may be running inside it.
void payoutBatchDrop(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QFrame *payoutBatchDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(erptone::css(erptone::border())));
    return line;
}

QPushButton *payoutBatchButton(const QString &name, const QString &icon, QWidget *parent, const char *variant = nullptr)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    if (!icon.isEmpty())
        button->setIcon(VandoIcons::icon(icon, erptone::text(), 18));
    if (variant)
        VandoTheme::setStyleProperty(button, "vandoVariant", QString::fromLatin1(variant));
    return button;
}

void payoutBatchColour(QLabel *label, const QColor &colour, int pixels = 0, bool bold = false)
{
    QString css = QStringLiteral("color: %1;").arg(erptone::css(colour));
    if (pixels)
        css += QStringLiteral(" font-size: %1px;").arg(pixels);
    if (bold)
        css += QStringLiteral(" font-weight: 600;");
    label->setStyleSheet(css);
}

// A row of the review: its data on the left and its state on the right, side by side (five parts
// to three) from 650 px, one above the other below.
class PayoutBatchRowBlock : public QWidget {
public:
    explicit PayoutBatchRowBlock(QWidget *parent) : QWidget(parent)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 8, 0, 8);
        m_left = new QWidget(this);
        m_right = new QWidget(this);
        new QVBoxLayout(m_left);
        new QVBoxLayout(m_right);
        m_left->layout()->setContentsMargins(0, 0, 0, 0);
        m_right->layout()->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(m_left, 5);
        m_layout->addWidget(m_right, 3);
    }
    QVBoxLayout *left() const { return static_cast<QVBoxLayout *>(m_left->layout()); }
    QVBoxLayout *right() const { return static_cast<QVBoxLayout *>(m_right->layout()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const bool wide = event->size().width() >= kPayoutBatchWideRow;
        m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        QWidget::resizeEvent(event);
    }

private:
    QBoxLayout *m_layout = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
};

class PayoutBatchPage : public QWidget {
public:
    PayoutBatchPage(const QString &batchId, QWidget *parent)
        : QWidget(parent), m_askedId(batchId.isEmpty() ? std::nullopt : std::optional<QString>(batchId)), m_batchId(m_askedId),
          m_channelsLoad(new PageAction(this)), m_batchLoad(new PageAction(this)), m_work(new PageAction(this, PageAction::Mode::Exclusive)),
          m_pick(new PageAction(this, PageAction::Mode::Exclusive)), m_template(new PageAction(this, PageAction::Mode::Exclusive))
    {
        setObjectName(QStringLiteral("payoutBatchPage"));
        for (PageAction *action : {m_channelsLoad, m_batchLoad, m_work, m_pick, m_template})
            action->setShowsFailures(false);
        build();
        connect(m_channelsLoad, &PageAction::failed, this, [this](const QString &text) {
            m_loadingChannels = false;
            m_channelsFailed = true;
            m_message = QStringLiteral("Could not load payout channels: ") + text;
            render();
        });
        connect(m_batchLoad, &PageAction::failed, this, [this](const QString &text) {
            m_batchFailed = true;
            m_message = QStringLiteral("Could not load this payout batch: ") + text;
            render();
        });
        // A failure no step caught itself (a dialog, a file): the message line says it.
        for (PageAction *action : {m_work, m_pick})
            connect(action, &PageAction::failed, this, [this](const QString &text) {
                m_message = text;
                render();
            });
        connect(m_template, &PageAction::failed, this,
                [this](const QString &text) { VandoSnack::error(this, QStringLiteral("Template download failed: ") + text); });
        VandoTheme::onChange(this, [this] { payoutBatchLater(this, [this] { render(); }); });
        load();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            payoutBatchLater(this, [this] { render(); });
        QWidget::changeEvent(event);
    }

private:
    // ---- derived values ----
    int countOf(BatchItemState state) const
    {
        return int(std::count_if(m_items.cbegin(), m_items.cend(), [state](const BatchItem &i) { return i.state == state; }));
    }
    int readyCount() const
    {
        return int(std::count_if(m_items.cbegin(), m_items.cend(),
                                 [](const BatchItem &i) { return i.state == BatchItemState::ready && i.row.isValid(); }));
    }
    int invalidCount() const
    {
        return int(std::count_if(m_items.cbegin(), m_items.cend(),
                                 [](const BatchItem &i) { return i.state == BatchItemState::ready && !i.row.isValid(); }));
    }
    bool hasSubmittedRows() const
    {
        return m_batchId || std::any_of(m_items.cbegin(), m_items.cend(), [](const BatchItem &i) { return i.state != BatchItemState::ready; });
    }
    const ProviderConnection *channel() const
    {
        if (!m_providerConnectionId)
            return nullptr;
        for (const ProviderConnection &c : m_channels)
            if (c.id == *m_providerConnectionId)
                return &c;
        return nullptr;
    }
    QString providerCode() const
    {
        const ProviderConnection *c = channel();
        return c ? c->providerCode : QString();
    }
    Money total() const
    {
        Money sum(2);
        for (const BatchItem &item : m_items)
            if (item.row.isValid())
                if (const std::optional<qint64> cents = item.row.amountCents())
                    sum += Money::fromMinor(*cents, 2);
        return sum;
    }
    int expected() const { return m_expectedRows.value_or(int(m_rowReferences.size())); }
    QString batchStatus() const
    {
        const int submitted = int(m_items.size()) - countOf(BatchItemState::ready);
        const int expectedRows = expected();
        const bool unresolved = countOf(BatchItemState::pending) > 0 || countOf(BatchItemState::retryable) > 0;
        const int failed = countOf(BatchItemState::failed);
        const int processed = countOf(BatchItemState::processed);
        if (submitted == 0)
            return QStringLiteral("Created");
        if (unresolved && submitted < expectedRows)
            return QStringLiteral("In progress");
        if (unresolved)
            return QStringLiteral("Needs reconciliation");
        if (submitted < expectedRows)
            return QStringLiteral("Partially submitted");
        if (failed > 0 && processed > 0)
            return QStringLiteral("Partially failed");
        if (failed > 0)
            return QStringLiteral("Failed");
        if (expectedRows == processed)
            return QStringLiteral("Processed");
        return QStringLiteral("In progress");
    }
    bool matchesExistingManifest() const
    {
        if (!m_batchId || m_rowReferences.isEmpty())
            return true;
        QStringList valid;
        for (const BatchItem &item : m_items)
            if (item.row.isValid())
                valid << item.row.reference;
        return valid == m_rowReferences;
    }
    BatchItem *itemWithRow(int rowNumber)
    {
        for (BatchItem &item : m_items)
            if (item.row.rowNumber == rowNumber)
                return &item;
        return nullptr;
    }

    // ---- loading ----
    // Loads what has not loaded yet: both at first, and on Retry only what failed.
    void load()
    {
        const bool channels = !m_channelsLoaded;
        const bool batch = m_askedId && !m_batchLoaded;
        m_channelsFailed = false;
        m_batchFailed = false;
        if (m_message && m_message->startsWith(QLatin1String("Could not load")))
            m_message.reset();
        m_loadingChannels = channels;
        render();
        if (channels)
            m_channelsLoad->run(
            [] {
                ApiClient &api = ApiClient::instance();
                return api.get(QStringLiteral("/payment-gateway/provider-connections"),
                               QueryParams{{QStringLiteral("supports_disbursement"), QStringLiteral("true")}});
            },
            [this](ApiResponse answer) { applyChannels(answer); });
        if (batch)
            m_batchLoad->run(
                [path = QStringLiteral("/payment-gateway/payout-batches/") + encodePathSegment(*m_askedId)] {
                    return ApiClient::instance().get(path);
                },
                [this](ApiResponse answer) { applyBatch(answer); });
    }

    void applyChannels(const ApiResponse &answer)
    {
        m_channels.clear();
        const Json &data = answer.data();
        const Json &list = data.is_object() ? json::list(data, "data") : data;
        if (list.is_array())
            for (const Json &record : list) {
                if (!record.is_object())
                    continue;
                const ProviderConnection connection = ProviderConnection::fromJson(record);
                if (connection.status == QLatin1String("active") && !connection.id.isEmpty())
                    m_channels.append(connection);
            }
        m_loadingChannels = false;
        m_channelsLoaded = answer.statusCode() <= 399;
        if (!m_channelsLoaded) {
            m_channelsFailed = true;
            m_message = QStringLiteral("Could not load payout channels (HTTP %1).").arg(answer.statusCode());
        }
        revalidate();
    }

    void applyBatch(const ApiResponse &answer)
    {
        const Json &batch = json::object(answer.data(), "data");
        if (answer.statusCode() >= 400 || batch.empty()) {
            m_batchFailed = true;
            m_message = QStringLiteral("Could not load this payout batch.");
            render();
            return;
        }
        QList<BatchItem> items;
        const Json &payouts = json::list(batch, "payouts");
        int position = 0;
        for (const Json &payout : payouts) {
            ++position;
            if (!payout.is_object())
                continue;
            BatchItem item;
            const std::optional<double> amount = json::number(payout, "amount");
            item.row.amount = amount.value_or(std::nan(""));
            const Json *number = json::find(payout, "batch_row_number");
            const int rowNumber = number && number->is_number() ? int(json::numberOf(*number).value_or(position)) : position;
            item.row.rowNumber = rowNumber;
            item.batchRowNumber = rowNumber;
            item.row.reference = payoutBatchText(payout, "reference");
            item.row.destinationType = payoutBatchText(payout, "destination_type");
            item.row.destinationReference = payoutBatchText(payout, "destination_reference");
            item.row.notes = payoutBatchText(payout, "notes");
            const QString status = payoutBatchText(payout, "status");
            item.state = payoutBatchStateForStatus(status);
            const QString id = payoutBatchText(payout, "id");
            item.payoutId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
            item.message = status;
            items.append(item);
        }
        const QString id = payoutBatchText(batch, "id");
        m_batchId = id.isEmpty() ? m_askedId : std::optional<QString>(id);
        const QString reference = payoutBatchText(batch, "batch_reference");
        m_batchReference = reference.isEmpty() ? std::nullopt : std::optional<QString>(reference);
        const std::optional<qint64> expectedRows = json::integer(batch, "expected_rows");
        m_expectedRows = expectedRows ? std::optional<int>(int(*expectedRows)) : std::nullopt;
        m_rowReferences = json::textList(json::list(batch, "row_references"));
        const QString connection = payoutBatchText(batch, "provider_connection_id");
        m_providerConnectionId = connection.isEmpty() ? std::nullopt : std::optional<QString>(connection);
        const QString code = payoutBatchText(batch, "currency");
        m_batchCurrency = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        m_items = items;
        m_message.reset();
        m_batchLoaded = true;
        revalidate();
    }

    // Runs the channel's rules again and numbers the valid rows for the manifest.
    void revalidate()
    {
        if (m_items.isEmpty() || !m_providerConnectionId || !m_batchCurrency) {
            render();
            return;
        }
        QList<PayoutBatchRow> rows;
        for (const BatchItem &item : std::as_const(m_items))
            rows.append(item.row);
        const QList<PayoutBatchRow> checked = validatePayoutBatchForChannel(rows, *m_batchCurrency, providerCode());
        int validNumber = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            BatchItem &item = m_items[i];
            item.row = checked[i];
            item.message.reset();
            if (item.row.isValid()) {
                ++validNumber;
                if (!(m_batchId && item.batchRowNumber))
                    item.batchRowNumber = validNumber;
            }
        }
        render();
    }

    // ---- user actions ----
    void chooseChannel(int index)
    {
        if (index < 0 || index >= m_channels.size())
            return;
        m_providerConnectionId = m_channels[index].id;
        for (BatchItem &item : m_items)
            item.message.reset();
        revalidate();
    }
    void chooseCurrency(int index)
    {
        if (index < 0)
            return;
        m_batchCurrency = kPayoutBatchCurrencies.value(index);
        revalidate();
    }

    void pickFile()
    {
        if (!channel() || !m_batchCurrency) {
            VandoSnack::info(this, QStringLiteral("Select a payout channel and currency first."));
            return;
        }
        if (m_busy)
            return;
        m_pick->run([self = QPointer<PayoutBatchPage>(this)] { return pickFlow(self); });
    }

    static QCoro::Task<> pickFlow(QPointer<PayoutBatchPage> self)
    {
        FilePickRequest request;
        request.extensions = {QStringLiteral("csv"), QStringLiteral("xlsx")};
        const std::optional<QList<PickedFile>> files = co_await FilePicker::pick(self, std::move(request));
        if (!self || !files || files->isEmpty())
            co_return;
        self->readFile(files->first());
    }

    void readFile(const PickedFile &picked)
    {
        if (picked.size > kPayoutBatchMaxFileBytes) {
            m_fileName = picked.name;
            m_items.clear();
            m_message = QStringLiteral("Files must be 5 MB or smaller.");
            render();
            return;
        }
        const std::optional<QByteArray> bytes = picked.content();
        if (!bytes) {
            m_message = QStringLiteral("Could not read the selected file.");
            render();
            return;
        }
        if (bytes->size() > kPayoutBatchMaxFileBytes) {
            m_fileName = picked.name;
            m_items.clear();
            m_message = QStringLiteral("Files must be 5 MB or smaller.");
            render();
            return;
        }
        PayoutBatchFile file;
        try {
            file = parsePayoutBatchFile(*bytes, picked.name);
        } catch (const std::exception &error) {
            file.failure = QStringLiteral("Could not read this file: ") + QString::fromUtf8(error.what());
        }
        m_fileName = picked.name;
        if (file.failure) {
            m_items.clear();
            m_message = *file.failure;
            render();
            return;
        }
        if (!m_batchId) {
            m_batchReference = payoutBatchNewReference();
            m_expectedRows.reset();
            m_rowReferences.clear();
        }
        QList<BatchItem> items;
        for (const PayoutBatchRow &row : std::as_const(file.rows)) {
            BatchItem item;
            item.row = row;
            // A row read again keeps where its payout stands, found by its reference.
            for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
                if (it->row.reference == row.reference) {
                    item.state = it->state;
                    item.payoutId = it->payoutId;
                    item.batchRowNumber = it->batchRowNumber;
                    break;
                }
            items.append(item);
        }
        m_items = items;
        m_message.reset();
        revalidate();
        m_manifestMismatch = !matchesExistingManifest();
        if (m_manifestMismatch)
            m_message = QStringLiteral("This file does not match the saved batch manifest. Start a new batch for a different file.");
        render();
    }

    void downloadTemplate(bool excel)
    {
        m_template->run([self = QPointer<PayoutBatchPage>(this), excel] { return templateFlow(self, excel); });
    }

    static QCoro::Task<> templateFlow(QPointer<PayoutBatchPage> self, bool excel)
    {
        QByteArray bytes;
        if (excel) {
            try {
                bytes = payoutBatchXlsxTemplate();
            } catch (const std::exception &) {
                if (self)
                    VandoSnack::error(self, QStringLiteral("Could not generate the Excel template."));
                co_return;
            }
        } else {
            bytes = payoutBatchCsvTemplate();
        }
        const QString name = QStringLiteral("payout_batch_template.") + (excel ? QStringLiteral("xlsx") : QStringLiteral("csv"));
        QString path;
        QString failure;
        try {
            path = co_await saveOrShareBytes(std::move(bytes), name);
        } catch (const std::exception &error) {
            // The file system's own reason, not the connection sentence: nothing went to the server.
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!failure.isEmpty())
            VandoSnack::error(self, QStringLiteral("Template download failed: ") + failure);
        else
            VandoSnack::success(self, path.isEmpty() ? QStringLiteral("Template saved") : QStringLiteral("Template saved: ") + path);
    }

    void submit(bool retry)
    {
        if (m_busy)
            return;
        m_work->run([self = QPointer<PayoutBatchPage>(this), retry] { return submitFlow(self, retry); });
    }

    // Clears the busy flag when a submission or a check ends, however it ends.
    struct PayoutBatchBusy {
        QPointer<PayoutBatchPage> page;
        explicit PayoutBatchBusy(QPointer<PayoutBatchPage> p) : page(std::move(p))
        {
            page->m_busy = true;
            page->render();
        }
        ~PayoutBatchBusy()
        {
            if (page) {
                page->m_busy = false;
                page->render();
            }
        }
    };

    static QCoro::Task<> submitFlow(QPointer<PayoutBatchPage> self, bool retry)
    {
        QList<int> rowNumbers;
        QStringList references;
        for (const BatchItem &item : std::as_const(self->m_items)) {
            const bool take = retry ? item.state == BatchItemState::retryable : (item.state == BatchItemState::ready && item.row.isValid());
            if (take) {
                rowNumbers << item.row.rowNumber;
                references << item.row.reference;
            }
        }
        if (rowNumbers.isEmpty() || !self->m_providerConnectionId || !self->m_batchCurrency)
            co_return;
        QString title;
        QString text;
        QString confirm;
        if (retry) {
            title = QStringLiteral("Retry unresolved payouts?");
            text = QStringLiteral("%1 unresolved payouts will be retried using their original references.").arg(rowNumbers.size());
            confirm = batch_text::retry.text();
        } else {
            const ProviderConnection *c = self->channel();
            const QString channelName = c && !c->name.isEmpty() ? c->name : self->providerCode();
            title = QStringLiteral("Submit payout batch?");
            text = QStringLiteral("This will send %1 valid payouts through %2. %3 invalid rows will be skipped.")
                       .arg(rowNumbers.size())
                       .arg(channelName)
                       .arg(self->invalidCount());
            confirm = QStringLiteral("Submit payouts");
        }
        const QString cancelText = batch_text::cancel.text();
        const bool confirmed = co_await askConfirmation(self, title, text, cancelText, confirm, false);
        if (!confirmed || !self)
            co_return;
        PayoutBatchBusy busy(self);
        if (!retry && !self->m_batchId) {
            const bool stored = co_await storeManifest(self, rowNumbers, references);
            if (!stored || !self)
                co_return;
        }
        // Five at a time, the next five once all of these have answered; a closed page sends no more.
        for (qsizetype start = 0; start < rowNumbers.size(); start += kPayoutBatchGroup) {
            if (!self)
                co_return;
            std::vector<QCoro::Task<>> group;
            for (qsizetype i = start; i < std::min<qsizetype>(start + kPayoutBatchGroup, rowNumbers.size()); ++i)
                group.push_back(sendRow(self, rowNumbers[i]));
            for (QCoro::Task<> &task : group)
                co_await std::move(task);
        }
    }

    // Stores the manifest before the first payout, so the batch can be resumed from the history.
    static QCoro::Task<bool> storeManifest(QPointer<PayoutBatchPage> self, QList<int> rowNumbers, QStringList references)
    {
        for (int i = 0; i < rowNumbers.size(); ++i)
            if (BatchItem *item = self->itemWithRow(rowNumbers[i])) {
                item->batchRowNumber = i + 1;
                item->message.reset();
            }
        // A failed attempt keeps its reference, so the next one stores the same batch.
        if (!self->m_batchReference)
            self->m_batchReference = payoutBatchNewReference();
        const QString reference = *self->m_batchReference;
        Json body = Json::object();
        body["batch_reference"] = reference.toStdString();
        body["provider_connection_id"] = self->m_providerConnectionId->toStdString();
        body["currency"] = self->m_batchCurrency->toStdString();
        body["expected_rows"] = rowNumbers.size();
        Json refs = Json::array();
        for (const QString &r : std::as_const(references))
            refs.push_back(r.toStdString());
        body["row_references"] = refs;
        const QString path = QStringLiteral("/payment-gateway/payout-batches");
        ApiResponse answer;
        std::exception_ptr failure;
        try {
            answer = co_await ApiClient::instance().post(path, std::move(body));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
        if (failure) {
            self->m_message = QStringLiteral("Could not create payout batch: ") + payoutBatchFailureText(failure);
            co_return false;
        }
        const QString id = payoutBatchText(json::object(answer.data(), "data"), "id");
        if (answer.statusCode() >= 300 || id.isEmpty()) {
            const QString message = payoutBatchText(answer.data(), "message");
            self->m_message = message.isEmpty() ? QStringLiteral("Could not create payout batch.") : message;
            co_return false;
        }
        self->m_batchId = id;
        self->m_expectedRows = int(rowNumbers.size());
        self->m_rowReferences = references;
        for (int i = 0; i < references.size(); ++i)
            for (BatchItem &item : self->m_items)
                if (item.row.reference == references[i])
                    item.batchRowNumber = i + 1;
        self->render();
        co_return true;
    }

    static QCoro::Task<> sendRow(QPointer<PayoutBatchPage> self, int rowNumber)
    {
        if (!self)
            co_return;
        BatchItem *item = self->itemWithRow(rowNumber);
        if (!item)
            co_return;
        item->state = BatchItemState::sending;
        item->message.reset();
        Json body = item->row.toRequest(self->m_batchId, item->batchRowNumber, *self->m_batchCurrency, *self->m_providerConnectionId);
        self->render();
        const QString path = QStringLiteral("/payment-gateway/payouts");
        ApiResponse answer;
        std::exception_ptr failure;
        try {
            answer = co_await ApiClient::instance().post(path, std::move(body));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        item = self->itemWithRow(rowNumber);
        if (!item)
            co_return;
        if (failure) {
            item->state = BatchItemState::retryable;
            item->message = QStringLiteral("Outcome unknown. Retry only with this same reference. ") + payoutBatchFailureText(failure);
            self->render();
            co_return;
        }
        const PayoutAnswer read = readPayoutAnswer(answer.statusCode(), answer.data());
        QString fallback;
        switch (read.outcome) {
        case PayoutOutcome::processed:
            item->state = BatchItemState::processed;
            fallback = QStringLiteral("Provider confirmed payment.");
            break;
        case PayoutOutcome::pending:
            item->state = BatchItemState::pending;
            fallback = QStringLiteral("Payout submitted; provider confirmation is pending.");
            break;
        case PayoutOutcome::rejected:
            item->state = BatchItemState::failed;
            fallback = QStringLiteral("Payout was rejected.");
            break;
        case PayoutOutcome::unknown:
            item->state = BatchItemState::retryable;
            fallback = QStringLiteral("Payout status could not be confirmed.");
            break;
        }
        if (!read.id.isEmpty())
            item->payoutId = read.id;
        item->message = read.message.isEmpty() ? fallback : read.message;
        self->render();
    }

    void checkStatus(int rowNumber)
    {
        const BatchItem *item = itemWithRow(rowNumber);
        if (!item || !item->payoutId || m_busy)
            return;
        m_work->run([self = QPointer<PayoutBatchPage>(this), rowNumber] { return checkFlow(self, rowNumber); });
    }

    static QCoro::Task<> checkFlow(QPointer<PayoutBatchPage> self, int rowNumber)
    {
        BatchItem *item = self->itemWithRow(rowNumber);
        if (!item || !item->payoutId)
            co_return;
        const QString path = payoutProcessPath(*item->payoutId);
        item->state = BatchItemState::checking;
        item->message.reset();
        PayoutBatchBusy busy(self);
        ApiResponse answer;
        std::exception_ptr failure;
        try {
            Json empty = Json::object();
            answer = co_await ApiClient::instance().post(path, std::move(empty));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        item = self->itemWithRow(rowNumber);
        if (!item)
            co_return;
        if (failure) {
            item->state = BatchItemState::pending;
            item->message = payoutBatchFailureText(failure);
            co_return;
        }
        const Json &body = answer.data();
        const QString status = payoutBatchText(processedPayout(body), "status");
        item->state = status == QLatin1String("processed") ? BatchItemState::processed
                      : status == QLatin1String("failed")  ? BatchItemState::failed
                                                           : BatchItemState::pending;
        const QString message = payoutBatchText(body, "message");
        item->message = message.isEmpty() ? QStringLiteral("Payout status: ") + status : message;
    }

    void startNewBatch()
    {
        if (m_busy)
            return;
        m_work->run([self = QPointer<PayoutBatchPage>(this)] { return newBatchFlow(self); });
    }

    static QCoro::Task<> newBatchFlow(QPointer<PayoutBatchPage> self)
    {
        const QString question = batch_text::newBatchQuestion.text();
        const QString explanation = batch_text::newBatchExplanation.text();
        const QString cancelText = batch_text::cancel.text();
        const QString confirmText = batch_text::newBatch.text();
        const bool confirmed = co_await askConfirmation(self, question, explanation, cancelText, confirmText, false);
        if (!confirmed || !self)
            co_return;
        self->m_batchId.reset();
        self->m_askedId.reset();
        self->m_batchReference.reset();
        self->m_expectedRows.reset();
        self->m_fileName.reset();
        self->m_message.reset();
        self->m_rowReferences.clear();
        self->m_items.clear();
        self->m_manifestMismatch = false;
        self->m_batchFailed = false;
        self->m_batchLoaded = false;
        self->render();
    }

    // ---- widgets ----
    void build()
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        outer->addWidget(scroll);
        auto *content = new QWidget(scroll);
        scroll->setWidget(content);
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(24, 16, 24, 24);
        v->setSpacing(12);

        m_newBatch = payoutBatchButton(QStringLiteral("payoutBatchNew"), QStringLiteral("add"), content, "outlined");
        m_back = payoutBatchButton(QStringLiteral("payoutBatchBack"), QStringLiteral("arrow_back"), content, "outlined");
        connect(m_newBatch, &QPushButton::clicked, this, [this] { startNewBatch(); });
        connect(m_back, &QPushButton::clicked, this, [] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(QStringLiteral("/payment-gateway/payouts"));
        });
        m_header = buildVandoPageHeader(QString(), {m_newBatch, m_back}, QStringList{}, std::nullopt, content);
        v->addWidget(m_header);

        m_channelHeading = new SectionLabel(QStringLiteral("Batch channel"), content);
        v->addWidget(m_channelHeading);
        auto *pickers = new QHBoxLayout;
        pickers->setSpacing(12);
        auto *channelBox = new QVBoxLayout;
        m_channelLabel = payoutBatchLabel(QStringLiteral("payoutBatchChannelLabel"), content, false);
        m_channelCombo = new QComboBox(content);
        m_channelCombo->setObjectName(QStringLiteral("payoutBatchChannel"));
        m_channelLoading = new QProgressBar(content);
        m_channelLoading->setObjectName(QStringLiteral("payoutBatchChannelLoading"));
        m_channelLoading->setRange(0, 0);
        m_channelLoading->setTextVisible(false);
        m_channelLoading->setFixedHeight(3);
        channelBox->addWidget(m_channelLabel);
        channelBox->addWidget(m_channelCombo);
        channelBox->addWidget(m_channelLoading);
        auto *currencyBox = new QVBoxLayout;
        m_currencyLabel = payoutBatchLabel(QStringLiteral("payoutBatchCurrencyLabel"), content, false);
        m_currencyCombo = new QComboBox(content);
        m_currencyCombo->setObjectName(QStringLiteral("payoutBatchCurrency"));
        m_currencyCombo->addItems(kPayoutBatchCurrencies);
        m_currencyCombo->setCurrentIndex(-1); // no default currency
        currencyBox->addWidget(m_currencyLabel);
        currencyBox->addWidget(m_currencyCombo);
        pickers->addLayout(channelBox, 1);
        pickers->addLayout(currencyBox, 1);
        v->addLayout(pickers);
        connect(m_channelCombo, &QComboBox::activated, this, [this](int index) { chooseChannel(index); });
        connect(m_currencyCombo, &QComboBox::activated, this, [this](int index) { chooseCurrency(index); });

        m_configure = payoutBatchButton(QStringLiteral("payoutBatchConfigure"), QString(), content, "text");
        connect(m_configure, &QPushButton::clicked, this, [] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(QStringLiteral("/payment-gateway/channels"));
        });
        v->addWidget(m_configure, 0, Qt::AlignLeft);
        v->addWidget(payoutBatchDivider(content));

        auto *files = new QHBoxLayout;
        files->setSpacing(8);
        m_csvTemplate = payoutBatchButton(QStringLiteral("payoutBatchCsvTemplate"), QStringLiteral("download"), content, "outlined");
        m_xlsxTemplate = payoutBatchButton(QStringLiteral("payoutBatchXlsxTemplate"), QStringLiteral("download"), content, "outlined");
        m_chooseFile = payoutBatchButton(QStringLiteral("payoutBatchChooseFile"), QStringLiteral("upload"), content);
        connect(m_csvTemplate, &QPushButton::clicked, this, [this] { downloadTemplate(false); });
        connect(m_xlsxTemplate, &QPushButton::clicked, this, [this] { downloadTemplate(true); });
        connect(m_chooseFile, &QPushButton::clicked, this, [this] { pickFile(); });
        files->addWidget(m_csvTemplate);
        files->addWidget(m_xlsxTemplate);
        files->addWidget(m_chooseFile);
        files->addStretch(1);
        v->addLayout(files);

        m_fileLabel = payoutBatchLabel(QStringLiteral("payoutBatchFile"), content);
        v->addWidget(m_fileLabel);
        auto *messageRow = new QHBoxLayout;
        m_messageLabel = payoutBatchLabel(QStringLiteral("payoutBatchMessage"), content);
        m_reload = payoutBatchButton(QStringLiteral("payoutBatchReload"), QStringLiteral("refresh"), content, "text");
        connect(m_reload, &QPushButton::clicked, this, [this] { load(); });
        messageRow->addWidget(m_messageLabel, 1);
        messageRow->addWidget(m_reload, 0, Qt::AlignTop);
        v->addLayout(messageRow);

        m_summary = payoutBatchLabel(QStringLiteral("payoutBatchSummary"), content);
        v->addWidget(m_summary);
        m_rows = new QWidget(content);
        m_rows->setObjectName(QStringLiteral("payoutBatchRows"));
        m_rowsLayout = new QVBoxLayout(m_rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
        v->addWidget(m_rows);
        auto *actions = new QHBoxLayout;
        m_submit = payoutBatchButton(QStringLiteral("payoutBatchSubmit"), QStringLiteral("send"), content);
        m_submitting = new QProgressBar(content);
        m_submitting->setObjectName(QStringLiteral("payoutBatchSubmitting"));
        m_submitting->setRange(0, 0);
        m_submitting->setTextVisible(false);
        m_submitting->setFixedSize(48, 4);
        m_retry = payoutBatchButton(QStringLiteral("payoutBatchRetry"), QStringLiteral("refresh"), content, "outlined");
        connect(m_submit, &QPushButton::clicked, this, [this] { submit(false); });
        connect(m_retry, &QPushButton::clicked, this, [this] { submit(true); });
        actions->addWidget(m_submit);
        actions->addWidget(m_submitting);
        actions->addWidget(m_retry);
        actions->addStretch(1);
        v->addLayout(actions);
        v->addStretch(1);
    }

    void render()
    {
        const bool busy = m_busy;
        const int ready = readyCount();
        const bool hasRows = !m_items.isEmpty();

        m_header->setTitle(m_batchReference ? QStringLiteral("Batch ") + *m_batchReference : QStringLiteral("Batch Payouts"));
        m_header->setSubtitle(m_batchId ? std::optional<QString>(QStringLiteral("%1 · %2 of %3 payout rows loaded")
                                                                     .arg(batchStatus())
                                                                     .arg(m_items.size())
                                                                     .arg(expected()))
                                        : std::nullopt);
        m_header->setBreadcrumbs(QStringList{batch_text::gateway.text(), batch_text::payouts.text(), QStringLiteral("Batch")});
        m_newBatch->setText(batch_text::newBatch.text());
        m_newBatch->setVisible(m_batchId.has_value());
        m_newBatch->setEnabled(!busy);
        m_back->setText(batch_text::back.text());

        m_channelLabel->setText(batch_text::channel.text());
        m_currencyLabel->setText(batch_text::currency.text());
        {
            const QSignalBlocker block(m_channelCombo);
            m_channelCombo->clear();
            for (const ProviderConnection &c : std::as_const(m_channels))
                m_channelCombo->addItem(c.pickerLabel(), c.id);
            m_channelCombo->setCurrentIndex(m_providerConnectionId ? m_channelCombo->findData(*m_providerConnectionId) : -1);
            m_channelCombo->setPlaceholderText(batch_text::channel.text());
        }
        {
            const QSignalBlocker block(m_currencyCombo);
            m_currencyCombo->setCurrentIndex(m_batchCurrency ? int(kPayoutBatchCurrencies.indexOf(*m_batchCurrency)) : -1);
            m_currencyCombo->setPlaceholderText(batch_text::currency.text());
        }
        m_channelCombo->setVisible(!m_loadingChannels);
        m_channelLoading->setVisible(m_loadingChannels);
        m_channelCombo->setEnabled(!busy && !m_channels.isEmpty() && !hasSubmittedRows());
        m_currencyCombo->setEnabled(!busy && !hasSubmittedRows());
        m_configure->setText(batch_text::configure.text());
        m_configure->setVisible(m_channels.isEmpty() && !m_loadingChannels);

        m_csvTemplate->setText(batch_text::csvTemplate.text());
        m_xlsxTemplate->setText(batch_text::excelTemplate.text());
        m_chooseFile->setText(batch_text::chooseFile.text());
        m_chooseFile->setEnabled(!busy && !m_loadingChannels && channel() && m_batchCurrency);

        m_fileLabel->setVisible(m_fileName.has_value());
        m_fileLabel->setText(batch_text::file.text() + m_fileName.value_or(QString()));
        payoutBatchColour(m_fileLabel, erptone::text());
        m_messageLabel->setVisible(m_message.has_value());
        m_messageLabel->setText(m_message.value_or(QString()));
        payoutBatchColour(m_messageLabel, erptone::error());
        // A failed load is never worked on: it is loaded again first.
        m_reload->setText(batch_text::retry.text());
        m_reload->setVisible((m_channelsFailed || m_batchFailed) && !busy);

        m_summary->setVisible(hasRows);
        m_rows->setVisible(hasRows);
        m_submit->setVisible(hasRows);
        m_submitting->setVisible(hasRows && busy);
        if (hasRows) {
            QStringList parts{QStringLiteral("%1 rows").arg(m_items.size()),
                              batch_text::total.text() + m_batchCurrency.value_or(QString()) + QLatin1Char(' ') +
                                  total().grouped(Money::Decimals::always),
                              batch_text::ready.text() + QString::number(ready)};
            if (invalidCount() > 0)
                parts << batch_text::invalid.text() + QString::number(invalidCount());
            parts << batch_text::succeeded.text() + QString::number(countOf(BatchItemState::processed))
                  << batch_text::failed.text() + QString::number(countOf(BatchItemState::failed))
                  << batch_text::pending.text() + QString::number(countOf(BatchItemState::pending));
            m_summary->setText(parts.join(QStringLiteral(" · ")));
            payoutBatchColour(m_summary, erptone::text(), 0, true);
        }
        m_submit->setText(busy ? batch_text::submitting.text() : QStringLiteral("Submit %1 payouts").arg(ready));
        m_submit->setEnabled(!busy && ready > 0 && m_providerConnectionId && m_batchCurrency && !m_manifestMismatch);
        const int retryable = countOf(BatchItemState::retryable);
        m_retry->setVisible(retryable > 0);
        m_retry->setText(batch_text::retryUnresolved.text() + QString::number(retryable) + QLatin1Char(')'));
        m_retry->setEnabled(!busy);
        renderRows();
    }

    void renderRows()
    {
        while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
            if (QWidget *w = item->widget())
                payoutBatchDrop(w);
            delete item;
        }
        const QString currency = m_batchCurrency.value_or(QString());
        for (int i = 0; i < m_items.size(); ++i) {
            const BatchItem &item = m_items[i];
            if (i > 0)
                m_rowsLayout->addWidget(payoutBatchDivider(m_rows));
            auto *block = new PayoutBatchRowBlock(m_rows);
            block->setObjectName(QStringLiteral("payoutBatchRow"));
            block->setProperty("rowNumber", item.row.rowNumber);
            block->setProperty("state", QString::fromLatin1(payoutBatchLook(item.state).label));
            auto *title = payoutBatchLabel(QStringLiteral("payoutBatchRowTitle"), block);
            title->setText(QStringLiteral("Row %1 · %2").arg(item.row.rowNumber).arg(item.row.reference));
            payoutBatchColour(title, erptone::text(), 0, true);
            block->left()->addWidget(title);
            auto *line = payoutBatchLabel(QStringLiteral("payoutBatchRowLine"), block);
            const QString amount = std::isfinite(item.row.amount) ? QString::number(item.row.amount, 'f', 2) : QStringLiteral("Invalid");
            line->setText(QStringLiteral("%1 %2 · %3 · %4").arg(currency, amount, item.row.destinationType, item.row.destinationReference));
            payoutBatchColour(line, erptone::text());
            block->left()->addWidget(line);
            if (!item.row.notes.isEmpty()) {
                auto *notes = payoutBatchLabel(QStringLiteral("payoutBatchRowNotes"), block);
                notes->setText(item.row.notes);
                payoutBatchColour(notes, erptone::hint());
                block->left()->addWidget(notes);
            }
            for (const QString &error : item.row.errors) {
                auto *label = payoutBatchLabel(QStringLiteral("payoutBatchRowError"), block);
                label->setText(error);
                payoutBatchColour(label, erptone::error());
                block->left()->addWidget(label);
            }
            const BatchStateLook look = payoutBatchLook(item.state);
            const QColor tone = erptone::on(look.tone);
            if (item.message) {
                auto *message = payoutBatchLabel(QStringLiteral("payoutBatchRowMessage"), block);
                message->setText(*item.message);
                payoutBatchColour(message, tone, 12);
                block->left()->addWidget(message);
            }
            auto *stateRow = new QHBoxLayout;
            auto *icon = new QLabel(block);
            icon->setPixmap(VandoIcons::pixmap(QString::fromLatin1(look.icon), 18, tone));
            auto *state = payoutBatchLabel(QStringLiteral("payoutBatchRowState"), block, false);
            state->setText(QString::fromLatin1(look.label));
            payoutBatchColour(state, tone, 0, true);
            stateRow->addWidget(icon);
            stateRow->addWidget(state);
            stateRow->addStretch(1);
            block->right()->addLayout(stateRow);
            if (item.state == BatchItemState::pending && item.payoutId) {
                auto *check = payoutBatchButton(QStringLiteral("payoutBatchCheck"), QStringLiteral("sync"), block, "text");
                check->setText(batch_text::checkStatus.text());
                check->setEnabled(!m_busy);
                const int rowNumber = item.row.rowNumber;
                connect(check, &QPushButton::clicked, this, [this, rowNumber] { checkStatus(rowNumber); });
                block->right()->addWidget(check, 0, Qt::AlignLeft);
            }
            block->left()->addStretch(1);
            block->right()->addStretch(1);
            m_rowsLayout->addWidget(block);
        }
    }

    std::optional<QString> m_askedId;
    QList<ProviderConnection> m_channels;
    std::optional<QString> m_providerConnectionId;
    std::optional<QString> m_batchCurrency;
    std::optional<QString> m_batchId;
    std::optional<QString> m_batchReference;
    std::optional<int> m_expectedRows;
    QStringList m_rowReferences;
    QList<BatchItem> m_items;
    std::optional<QString> m_fileName;
    std::optional<QString> m_message;
    bool m_loadingChannels = true;
    bool m_busy = false;
    bool m_manifestMismatch = false;
    bool m_channelsLoaded = false;
    bool m_channelsFailed = false;
    bool m_batchLoaded = false;
    bool m_batchFailed = false;

    PageAction *m_channelsLoad;
    PageAction *m_batchLoad;
    PageAction *m_work;
    PageAction *m_pick;
    PageAction *m_template;

    VandoPageHeader *m_header = nullptr;
    QPushButton *m_newBatch = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_channelHeading = nullptr;
    QLabel *m_channelLabel = nullptr;
    QComboBox *m_channelCombo = nullptr;
    QProgressBar *m_channelLoading = nullptr;
    QLabel *m_currencyLabel = nullptr;
    QComboBox *m_currencyCombo = nullptr;
    QPushButton *m_configure = nullptr;
    QPushButton *m_csvTemplate = nullptr;
    QPushButton *m_xlsxTemplate = nullptr;
    QPushButton *m_chooseFile = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_reload = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_submit = nullptr;
    QProgressBar *m_submitting = nullptr;
    QPushButton *m_retry = nullptr;
};

// ---- history ----

class PayoutBatchHistoryPage : public QWidget {
public:
    explicit PayoutBatchHistoryPage(QWidget *parent) : QWidget(parent), m_load(new PageAction(this))
    {
        setObjectName(QStringLiteral("payoutBatchHistoryPage"));
        m_load->setShowsFailures(false);
        build();
        connect(m_load, &PageAction::busyChanged, this, [this](bool busy) {
            m_loading = busy;
            render();
        });
        connect(m_load, &PageAction::failed, this, [this](const QString &text) {
            m_error = QStringLiteral("Could not load payout batch history: ") + text;
            render();
        });
        VandoTheme::onChange(this, [this] { payoutBatchLater(this, [this] { render(); }); });
        load();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            payoutBatchLater(this, [this] { render(); });
        QWidget::changeEvent(event);
    }

private:
    void load()
    {
        m_error.reset();
        m_load->run([] { return ApiClient::instance().get(QStringLiteral("/payment-gateway/payout-batches")); },
                    [this](ApiResponse answer) {
                        const Json &data = answer.data();
                        const Json &list = data.is_array() ? data : json::list(data, "data");
                        m_batches.clear();
                        for (const Json &batch : list)
                            if (batch.is_object())
                                m_batches.append(batch);
                        if (answer.statusCode() > 399)
                            m_error = QStringLiteral("Could not load payout batch history (HTTP %1).").arg(answer.statusCode());
                        render();
                    });
    }

    void build()
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        outer->addWidget(scroll);
        auto *content = new QWidget(scroll);
        scroll->setWidget(content);
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(24, 16, 24, 24);
        v->setSpacing(12);
        m_refresh = new QToolButton(content);
        m_refresh->setObjectName(QStringLiteral("payoutBatchHistoryRefresh"));
        m_refresh->setAutoRaise(true);
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        m_back = payoutBatchButton(QStringLiteral("payoutBatchHistoryBack"), QStringLiteral("arrow_back"), content, "outlined");
        connect(m_back, &QPushButton::clicked, this, [] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(QStringLiteral("/payment-gateway/payouts"));
        });
        m_header = buildVandoPageHeader(QStringLiteral("Payout Batch History"), {m_refresh, m_back}, QStringList{}, std::nullopt, content);
        v->addWidget(m_header);
        m_progress = new QProgressBar(content);
        m_progress->setObjectName(QStringLiteral("payoutBatchHistoryLoading"));
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(3);
        v->addWidget(m_progress);
        m_errorLabel = payoutBatchLabel(QStringLiteral("payoutBatchHistoryError"), content);
        v->addWidget(m_errorLabel);
        m_empty = payoutBatchLabel(QStringLiteral("payoutBatchHistoryEmpty"), content);
        m_empty->setAlignment(Qt::AlignCenter);
        v->addWidget(m_empty);
        m_list = new QWidget(content);
        m_listLayout = new QVBoxLayout(m_list);
        m_listLayout->setContentsMargins(0, 0, 0, 0);
        m_listLayout->setSpacing(0);
        v->addWidget(m_list);
        v->addStretch(1);
    }

    void render()
    {
        m_header->setBreadcrumbs(QStringList{batch_text::gateway.text(), batch_text::payouts.text(), batch_text::batchHistory.text()});
        m_refresh->setToolTip(batch_text::refresh.text());
        m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), erptone::text(), 20));
        m_refresh->setEnabled(!m_loading);
        m_back->setText(batch_text::back.text());
        m_progress->setVisible(m_loading);
        m_errorLabel->setVisible(m_error.has_value());
        m_errorLabel->setText(m_error.value_or(QString()));
        payoutBatchColour(m_errorLabel, erptone::error());
        m_empty->setVisible(!m_loading && !m_error && m_batches.isEmpty());
        m_empty->setText(batch_text::noBatches.text());
        payoutBatchColour(m_empty, erptone::hint());

        while (QLayoutItem *item = m_listLayout->takeAt(0)) {
            if (QWidget *w = item->widget())
                payoutBatchDrop(w);
            delete item;
        }
        const auto count = [](const Json &batch, std::string_view key) {
            const QString text = payoutBatchText(batch, key);
            return text.isEmpty() ? QStringLiteral("0") : text;
        };
        for (int i = 0; i < m_batches.size(); ++i) {
            const Json &batch = m_batches[i];
            if (i > 0)
                m_listLayout->addWidget(payoutBatchDivider(m_list));
            auto *row = new VandoCardButton(m_list);
            row->setObjectName(QStringLiteral("payoutBatchHistoryRow"));
            const QString id = payoutBatchText(batch, "id");
            row->setProperty("batchId", id);
            auto *h = new QHBoxLayout(row);
            // A push button sizes itself by its own text: the row's labels set its height.
            h->setSizeConstraint(QLayout::SetMinimumSize);
            h->setContentsMargins(12, 10, 12, 10);
            auto *icon = new QLabel(row);
            icon->setPixmap(VandoIcons::pixmap(QStringLiteral("playlist_add_check"), 22, erptone::hint()));
            h->addWidget(icon, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            const QString reference = payoutBatchText(batch, "batch_reference");
            auto *title = payoutBatchLabel(QStringLiteral("payoutBatchHistoryTitle"), row);
            title->setText(reference.isEmpty() ? QStringLiteral("Payout batch") : reference);
            payoutBatchColour(title, erptone::text(), 0, true);
            auto *counts = payoutBatchLabel(QStringLiteral("payoutBatchHistoryCounts"), row);
            counts->setText(QStringLiteral("%1 · %2/%3 rows")
                                .arg(payoutBatchText(batch, "currency"), count(batch, "submitted_rows"), count(batch, "expected_rows")));
            payoutBatchColour(counts, erptone::text());
            auto *progress = payoutBatchLabel(QStringLiteral("payoutBatchHistoryProgress"), row);
            progress->setText(QStringLiteral("Succeeded: %1 · Failed: %2 · Pending: %3 · %4")
                                  .arg(count(batch, "processed_rows"), count(batch, "failed_rows"), count(batch, "pending_rows"),
                                       payoutBatchText(batch, "created_at")));
            payoutBatchColour(progress, erptone::hint());
            texts->addWidget(title);
            texts->addWidget(counts);
            texts->addWidget(progress);
            h->addLayout(texts, 1);
            const QString status = payoutBatchText(batch, "status");
            auto *statusLabel = payoutBatchLabel(QStringLiteral("payoutBatchHistoryStatus"), row, false);
            statusLabel->setText(status.isEmpty() ? batch_text::unknown.text() : status);
            payoutBatchColour(statusLabel, erptone::text(), 0, true);
            h->addWidget(statusLabel);
            auto *chevron = new QLabel(row);
            chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 20, erptone::hint()));
            h->addWidget(chevron);
            connect(row, &QPushButton::clicked, this, [id] {
                AppRouter *router = AppServices::find<AppRouter>();
                if (!router)
                    return;
                // On top of the history; the list stays as it was when the batch page closes.
                QCoro::Task<QVariant> pushed = router->push(QStringLiteral("/payment-gateway/payouts/batch/") + encodePathSegment(id));
                Q_UNUSED(pushed);
            });
            m_listLayout->addWidget(row);
        }
    }

    QList<Json> m_batches;
    bool m_loading = true;
    std::optional<QString> m_error;
    PageAction *m_load;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_back = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace

QWidget *createPayoutBatchPage(const QString &batchId, QWidget *parent)
{
    return new PayoutBatchPage(batchId, parent);
}

QWidget *createPayoutBatchHistoryPage(QWidget *parent)
{
    return new PayoutBatchHistoryPage(parent);
}

void registerPayoutBatchPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("payment-gateway/PayoutBatchPage"),
                 [](const PageArgs &args, QWidget *parent) -> QWidget * { return createPayoutBatchPage(args.textOr(QStringLiteral("id")), parent); });
    registry.add(QStringLiteral("payment-gateway/PayoutBatchHistoryPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return createPayoutBatchHistoryPage(parent); });
}

} // namespace vando::gateway
