#pragma once

#include "vando_core/src/json/json.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {
class VandoLocalizations;
}

namespace vando::lms {

// The school the user works in: the tenant's institutions, the active one with its category and
// levels, the level the school screens are scoped to and the tenant's own words for school
// terms. The active institution and level are remembered across starts.
class LmsInstitutionController : public QObject {
    Q_OBJECT
public:
    static inline const QString kInstitutionKey = QStringLiteral("lms_active_institution_id");
    static inline const QString kCategoryKey = QStringLiteral("lms_active_category");
    static inline const QString kLevelKey = QStringLiteral("lms_active_inst_level");

    explicit LmsInstitutionController(QObject *parent = nullptr);

    // Restores the remembered institution (a short record: id, category, level) and its chosen
    // level; called when the controller is registered app-wide.
    void onRegistered();

    // Fetches the institutions and settles the active one; never fails towards the caller. A
    // call while one runs returns at once.
    QCoro::Task<> loadInstitutions();
    // Loads only when no list has arrived yet and none is loading.
    QCoro::Task<> ensureLoaded();
    // Makes the record active, remembers it, restores its level and reloads the terminology.
    QCoro::Task<> selectInstitution(Json record);
    void clearSelection();
    // Scopes the school screens to one offered level; empty for all levels. A level the
    // institution does not offer changes nothing.
    void selectLevel(const QString &code);

    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    const QList<Json> &institutions() const { return m_institutions; }
    // The active institution record; null when none is active.
    const Json &activeInstitution() const { return m_active; }
    bool hasActiveInstitution() const { return m_active.is_object(); }
    // The active institution's id; empty when none is active.
    QString activeInstitutionId() const;
    QString activeCategory() const;
    // The level chosen in the level switcher; empty for all levels.
    const QString &chosenLevel() const { return m_chosenLevel; }
    // The chosen level, else the institution's own level, else empty.
    QString level() const;
    // The levels the active institution offers.
    QStringList levels() const;
    const QHash<QString, QString> &terminology() const { return m_terminology; }

    // Whether the sidebar shows the school module of that key for the active institution.
    bool isModuleVisible(const QString &moduleKey) const;

    // The word for a term key: the tenant's wording, else the default of the active
    // institution's level or category, else the fallback. Without a catalogue the defaults are
    // the English ones.
    QString label(const QString &key, const QString &fallback, const VandoLocalizations *catalogue = nullptr) const;
    // The plural of the same.
    QString labelP(const QString &key, const QString &fallback, const VandoLocalizations *catalogue = nullptr) const;
    static QString levelLabel(const QString &code, const VandoLocalizations *catalogue = nullptr);
    static QString levelLabel(const QString &code, const VandoLocalizations &catalogue) { return levelLabel(code, &catalogue); }

    // The hidden-module tables (tests read them).
    static const QHash<QString, QStringList> &hiddenByCategory();
    static const QHash<QString, QStringList> &hiddenByLevel();

Q_SIGNALS:
    // The institution, the level, the list or the terminology changed.
    void changed();

private:
    QCoro::Task<> loadTerminology(QString institutionId);
    std::optional<QString> staticDefault(const QString &key, const VandoLocalizations *catalogue) const;
    void saveActive(const Json &record);
    void clearSavedId();
    void restoreActiveLevel();
    static QString levelPrefKey(const QString &id);

    QList<Json> m_institutions;
    Json m_active; // null when none is active
    QString m_chosenLevel;
    QHash<QString, QString> m_terminology;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace vando::lms
