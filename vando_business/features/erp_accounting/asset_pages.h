#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace vando {
struct ErpDetailConfig;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
class VandoSpinner;
} // namespace vando

namespace vando::accounting {

// The fixed-asset register "/accounting/assets": the nine fields shared by the forms and the
// detail page, and the four page configurations.
QList<ErpField> _assetFields();
ErpListConfig assetsListConfig();
// Absent id: the add form; else the edit form of that asset.
ErpFormConfig assetFormConfig(std::optional<QString> id);
ErpDetailConfig assetDetailConfig(const QString &id);

// The asset detail's section that registers the asset in the asset-management module, and once
// linked shows that module's lifecycle card of the linked asset instead of the button.
class AccountingAssetEamAction : public QWidget {
public:
    explicit AccountingAssetEamAction(QString assetId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isRegistering() const { return m_registering; }
    const std::optional<QString> &linkedId() const { return m_linkedId; }

    // What the register button does; a second press while one runs does nothing.
    void registerAsset();

private:
    QCoro::Task<> _loadLink();
    QCoro::Task<> _register();
    void render();

    QString m_assetId;
    std::optional<QString> m_linkedId;
    bool m_loading = true;
    bool m_registering = false;
    QVBoxLayout *m_layout = nullptr;
    VandoSpinner *m_progress = nullptr;
    QPushButton *m_button = nullptr;
    VandoSpinner *m_buttonSpinner = nullptr;
    QWidget *m_panel = nullptr;
};

void registerAssetPages(PageRegistry &registry);

} // namespace vando::accounting
