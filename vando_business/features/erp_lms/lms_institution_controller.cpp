#include "vando_business/features/erp_lms/lms_institution_controller.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_localizations.h"

namespace vando::lms {

namespace {

QStringList lmsKeys(std::initializer_list<const char *> keys)
{
    QStringList out;
    for (const char *k : keys)
        out << QString::fromLatin1(k);
    return out;
}

// Built-in words by education level and by category, English; a key missing from a row leaves
// the choice to the next table.
using LmsTermRow = QHash<QString, QString>;

LmsTermRow lmsRow(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    LmsTermRow row;
    for (const auto &[key, value] : entries)
        row.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return row;
}

const QHash<QString, LmsTermRow> &lmsLevelTerms()
{
    static const QHash<QString, LmsTermRow> table{
        {QStringLiteral("pre_primary"),
         lmsRow({{"academic_unit", "Class"}, {"academic_unit_plural", "Classes"}, {"student", "Pupil"}, {"student_plural", "Pupils"},
                 {"instructor", "Teacher"}, {"instructor_plural", "Teachers"}, {"class_teacher", "Head Teacher"},
                 {"course", "Activity"}, {"course_plural", "Activities"}, {"module", "Lesson"}, {"module_plural", "Lessons"}})},
        {QStringLiteral("primary"),
         lmsRow({{"academic_unit", "Grade / Class"}, {"academic_unit_plural", "Grades / Classes"}, {"student", "Pupil"},
                 {"student_plural", "Pupils"}, {"instructor", "Teacher"}, {"instructor_plural", "Teachers"},
                 {"class_teacher", "Class Teacher"}, {"module", "Lesson"}, {"module_plural", "Lessons"}})},
        {QStringLiteral("junior_secondary"),
         lmsRow({{"academic_unit", "Form / Class"}, {"academic_unit_plural", "Forms / Classes"}, {"instructor", "Teacher"},
                 {"instructor_plural", "Teachers"}, {"class_teacher", "Form Teacher"}})},
        {QStringLiteral("senior_secondary"),
         lmsRow({{"academic_unit", "Form / Class"}, {"academic_unit_plural", "Forms / Classes"}, {"instructor", "Teacher"},
                 {"instructor_plural", "Teachers"}, {"class_teacher", "Form Teacher"}})},
        {QStringLiteral("tertiary_tvet"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Trainee"},
                 {"student_plural", "Trainees"}, {"instructor", "Trainer"}, {"instructor_plural", "Trainers"},
                 {"course", "Programme"}, {"course_plural", "Programmes"}})},
        {QStringLiteral("undergraduate"),
         lmsRow({{"academic_unit", "Faculty / Department"}, {"academic_unit_plural", "Faculties / Departments"},
                 {"instructor", "Lecturer"}, {"instructor_plural", "Lecturers"}, {"course", "Unit"}, {"course_plural", "Units"},
                 {"module", "Topic"}, {"module_plural", "Topics"}})},
        {QStringLiteral("postgraduate"),
         lmsRow({{"academic_unit", "Department / School"}, {"academic_unit_plural", "Departments / Schools"},
                 {"instructor", "Supervisor"}, {"instructor_plural", "Supervisors"}, {"course", "Unit"}, {"course_plural", "Units"},
                 {"module", "Topic"}, {"module_plural", "Topics"}})},
        {QStringLiteral("professional"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Participant"},
                 {"student_plural", "Participants"}, {"instructor", "Facilitator"}, {"instructor_plural", "Facilitators"},
                 {"course", "Programme"}, {"course_plural", "Programmes"}})},
        {QStringLiteral("adult_continuing"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Learner"},
                 {"student_plural", "Learners"}, {"instructor", "Facilitator"}, {"instructor_plural", "Facilitators"}})},
    };
    return table;
}

const QHash<QString, LmsTermRow> &lmsCategoryTerms()
{
    static const QHash<QString, LmsTermRow> table{
        {QStringLiteral("k12"),
         lmsRow({{"academic_unit", "Grade / Class"}, {"academic_unit_plural", "Grades / Classes"}, {"student", "Pupil"},
                 {"student_plural", "Pupils"}, {"instructor", "Teacher"}, {"instructor_plural", "Teachers"},
                 {"class_teacher", "Class Teacher"}, {"module", "Lesson"}, {"module_plural", "Lessons"}})},
        {QStringLiteral("higher_education"),
         lmsRow({{"academic_unit", "Faculty / Department"}, {"academic_unit_plural", "Faculties / Departments"},
                 {"instructor", "Lecturer"}, {"instructor_plural", "Lecturers"}, {"course", "Unit"}, {"course_plural", "Units"},
                 {"module", "Topic"}, {"module_plural", "Topics"}})},
        {QStringLiteral("vocational"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Trainee"},
                 {"student_plural", "Trainees"}, {"instructor", "Trainer"}, {"instructor_plural", "Trainers"},
                 {"course", "Programme"}, {"course_plural", "Programmes"}})},
        {QStringLiteral("corporate"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Learner"},
                 {"student_plural", "Learners"}, {"instructor", "Facilitator"}, {"instructor_plural", "Facilitators"},
                 {"course", "Training"}, {"course_plural", "Trainings"}, {"module", "Module"}, {"module_plural", "Modules"}})},
        {QStringLiteral("online"),
         lmsRow({{"academic_unit", "Department"}, {"academic_unit_plural", "Departments"}, {"student", "Learner"},
                 {"student_plural", "Learners"}, {"instructor", "Instructor"}, {"instructor_plural", "Instructors"}})},
    };
    return table;
}

// French and Swahili forms of the built-in words.
const QHash<QString, std::pair<QString, QString>> &lmsTermTranslations()
{
    static const QHash<QString, std::pair<QString, QString>> table = [] {
        QHash<QString, std::pair<QString, QString>> t;
        const char *rows[][3] = {
            {"Class", "Classe", "Darasa"},
            {"Classes", "Classes", "Madarasa"},
            {"Pupil", "Élève", "Mwanafunzi"},
            {"Pupils", "Élèves", "Wanafunzi"},
            {"Teacher", "Enseignant", "Mwalimu"},
            {"Teachers", "Enseignants", "Walimu"},
            {"Head Teacher", "Directeur d’école", "Mwalimu mkuu"},
            {"Activity", "Activité", "Shughuli"},
            {"Activities", "Activités", "Shughuli"},
            {"Lesson", "Leçon", "Somo"},
            {"Lessons", "Leçons", "Masomo"},
            {"Grade / Class", "Niveau / Classe", "Daraja / Darasa"},
            {"Grades / Classes", "Niveaux / Classes", "Madaraja / Madarasa"},
            {"Class Teacher", "Enseignant principal", "Mwalimu wa Darasa"},
            {"Form / Class", "Niveau secondaire / Classe", "Kidato / Darasa"},
            {"Forms / Classes", "Niveaux secondaires / Classes", "Vidato / Madarasa"},
            {"Form Teacher", "Professeur principal", "Mwalimu wa darasa"},
            {"Department", "Département", "Idara"},
            {"Departments", "Départements", "Idara"},
            {"Trainee", "Stagiaire", "Mwanafunzi wa mafunzo"},
            {"Trainees", "Stagiaires", "Wanafunzi wa mafunzo"},
            {"Trainer", "Formateur", "Mkufunzi"},
            {"Trainers", "Formateurs", "Wakufunzi"},
            {"Programme", "Programme", "Programu ya masomo"},
            {"Programmes", "Programmes", "Programu za masomo"},
            {"Faculty / Department", "Faculté / Département", "Kitivo / Idara"},
            {"Faculties / Departments", "Facultés / Départements", "Vitivo / Idara"},
            {"Lecturer", "Enseignant universitaire", "Mhadhiri"},
            {"Lecturers", "Enseignants universitaires", "Wahadhiri"},
            {"Unit", "Unité", "Kitengo"},
            {"Units", "Unités", "Vitengo"},
            {"Topic", "Sujet", "Mada"},
            {"Topics", "Sujets", "Mada"},
            {"Department / School", "Département / École", "Idara / Shule"},
            {"Departments / Schools", "Départements / Écoles", "Idara / Shule"},
            {"Supervisor", "Superviseur", "Msimamizi"},
            {"Supervisors", "Superviseurs", "Wasimamizi"},
            {"Facilitator", "Animateur", "Mwezeshaji"},
            {"Facilitators", "Animateurs", "Wawezeshaji"},
            {"Participant", "Participant", "Mshiriki"},
            {"Participants", "Participants", "Washiriki"},
            {"Learner", "Apprenant", "Mwanafunzi"},
            {"Learners", "Apprenants", "Wanafunzi"},
            {"Training", "Formation", "Mafunzo"},
            {"Trainings", "Formations", "Mafunzo"},
            {"Module", "Module", "Moduli"},
            {"Modules", "Modules", "Moduli"},
            {"Instructor", "Formateur", "Mkufunzi"},
            {"Instructors", "Instructeurs", "Wakufunzi"},
        };
        for (const auto &r : rows)
            t.insert(QString::fromUtf8(r[0]), {QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        return t;
    }();
    return table;
}

QString lmsLocalize(const QString &english, const VandoLocalizations *catalogue)
{
    if (!catalogue || catalogue->language() == VandoLocalizations::Language::English)
        return english;
    const auto &t = lmsTermTranslations();
    const auto it = t.constFind(english);
    if (it == t.constEnd())
        return english;
    return catalogue->language() == VandoLocalizations::Language::French ? it->first : it->second;
}

QString lmsIdOf(const Json &record)
{
    return json::textForm(json::find(record, "id") ? *json::find(record, "id") : Json()).value_or(QString());
}

} // namespace

LmsInstitutionController::LmsInstitutionController(QObject *parent) : QObject(parent) {}

const QHash<QString, QStringList> &LmsInstitutionController::hiddenByCategory()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("k12"), lmsKeys({"course", "enrollment", "certificate", "gamification", "live_session", "community", "attendance"})},
        {QStringLiteral("higher_education"),
         lmsKeys({"school_subject", "school_homework", "exam_result", "prefect", "school_attendance"})},
        {QStringLiteral("vocational"),
         lmsKeys({"parent", "gamification", "community", "hostel", "school_subject", "school_homework", "exam_result", "prefect",
                  "school_attendance"})},
        {QStringLiteral("corporate"),
         lmsKeys({"parent", "exam", "grade", "attendance", "academic_unit", "billing", "promotion", "hostel", "transport", "discipline",
                  "medical", "library", "school_subject", "school_homework", "exam_result", "prefect", "school_attendance"})},
        {QStringLiteral("online"),
         lmsKeys({"parent", "attendance", "hostel", "transport", "medical", "discipline", "timetable", "school_subject",
                  "school_homework", "exam_result", "prefect", "school_attendance"})},
    };
    return table;
}

const QHash<QString, QStringList> &LmsInstitutionController::hiddenByLevel()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("pre_primary"),
         lmsKeys({"course", "exam", "grade", "grading_scale", "promotion", "certificate", "enrollment", "live_session", "gamification",
                  "community", "hostel", "discipline", "attendance"})},
        {QStringLiteral("primary"), lmsKeys({"live_session", "gamification", "hostel", "attendance"})},
        {QStringLiteral("junior_secondary"), lmsKeys({"gamification", "attendance"})},
        {QStringLiteral("senior_secondary"), lmsKeys({"attendance"})},
        {QStringLiteral("tertiary_tvet"), lmsKeys({"parent", "prefect", "school_homework", "exam_result", "hostel", "school_attendance"})},
        {QStringLiteral("undergraduate"),
         lmsKeys({"parent", "attendance", "discipline", "prefect", "school_homework", "exam_result", "school_attendance"})},
        {QStringLiteral("postgraduate"),
         lmsKeys({"parent", "attendance", "discipline", "prefect", "school_homework", "exam_result", "transport", "medical",
                  "school_attendance"})},
        {QStringLiteral("professional"),
         lmsKeys({"parent", "hostel", "transport", "medical", "discipline", "prefect", "school_homework", "exam_result", "promotion",
                  "school_attendance"})},
        {QStringLiteral("adult_continuing"),
         lmsKeys({"parent", "prefect", "school_homework", "exam_result", "hostel", "transport", "discipline", "medical", "promotion",
                  "school_attendance"})},
    };
    return table;
}

QString LmsInstitutionController::levelPrefKey(const QString &id)
{
    return QStringLiteral("lms_active_level_") + id;
}

void LmsInstitutionController::onRegistered()
{
    const PrefsStore &prefs = PrefsStore::instance();
    const QString institution = prefs.getStringNow(kInstitutionKey).value_or(QString());
    const QString category = prefs.getStringNow(kCategoryKey).value_or(QString());
    const QString level = prefs.getStringNow(kLevelKey).value_or(QString());
    if (institution.isEmpty() || category.isEmpty())
        return;
    m_active = Json{{"id", institution}, {"category", category}, {"level", level}};
    // The stored level is taken as it is; the first list from the server settles it.
    m_chosenLevel = prefs.getStringNow(levelPrefKey(institution)).value_or(QString());
    Q_EMIT changed();
}

QString LmsInstitutionController::activeInstitutionId() const
{
    return hasActiveInstitution() ? lmsIdOf(m_active) : QString();
}

QString LmsInstitutionController::activeCategory() const
{
    return hasActiveInstitution() ? json::text(m_active, "category") : QString();
}

QString LmsInstitutionController::level() const
{
    if (!m_chosenLevel.isEmpty())
        return m_chosenLevel;
    return hasActiveInstitution() ? json::text(m_active, "level") : QString();
}

QStringList LmsInstitutionController::levels() const
{
    if (!hasActiveInstitution())
        return {};
    if (const Json *list = json::find(m_active, "levels"); list && list->is_array()) {
        QStringList out;
        for (const Json &v : *list) {
            const QString code = json::textForm(v).value_or(QString());
            if (!code.isEmpty())
                out << code;
        }
        return out;
    }
    const QString own = json::text(m_active, "level");
    return own.isEmpty() ? QStringList() : QStringList{own};
}

bool LmsInstitutionController::isModuleVisible(const QString &moduleKey) const
{
    if (!hasActiveInstitution())
        return true;
    if (hiddenByCategory().value(activeCategory()).contains(moduleKey))
        return false;
    const QStringList offered = levels();
    if (m_chosenLevel.isEmpty() && offered.size() > 1) {
        // Visible while any offered level shows it.
        for (const QString &code : offered) {
            const auto it = hiddenByLevel().constFind(code);
            if (it == hiddenByLevel().constEnd() || !it->contains(moduleKey))
                return true;
        }
        return false;
    }
    return !hiddenByLevel().value(level()).contains(moduleKey);
}

std::optional<QString> LmsInstitutionController::staticDefault(const QString &key, const VandoLocalizations *catalogue) const
{
    const QString lvl = level();
    if (!lvl.isEmpty()) {
        const QString word = lmsLevelTerms().value(lvl).value(key);
        if (!word.isEmpty())
            return lmsLocalize(word, catalogue);
    }
    const QString cat = activeCategory();
    if (!cat.isEmpty()) {
        const QString word = lmsCategoryTerms().value(cat).value(key);
        if (!word.isEmpty())
            return lmsLocalize(word, catalogue);
    }
    return std::nullopt;
}

QString LmsInstitutionController::label(const QString &key, const QString &fallback, const VandoLocalizations *catalogue) const
{
    const QString own = m_terminology.value(QStringLiteral("term.") + key);
    if (!own.isEmpty())
        return own;
    if (hasActiveInstitution()) {
        if (const auto word = staticDefault(key, catalogue))
            return *word;
    }
    return fallback;
}

QString LmsInstitutionController::labelP(const QString &key, const QString &fallback, const VandoLocalizations *catalogue) const
{
    const QString plural = key + QStringLiteral("_plural");
    const QString ownPlural = m_terminology.value(QStringLiteral("term.") + plural);
    if (!ownPlural.isEmpty())
        return ownPlural;
    if (hasActiveInstitution()) {
        if (const auto word = staticDefault(plural, catalogue))
            return *word;
    }
    const QString own = m_terminology.value(QStringLiteral("term.") + key);
    if (!own.isEmpty())
        return own + QLatin1Char('s');
    if (hasActiveInstitution()) {
        if (const auto word = staticDefault(key, catalogue))
            return *word + QLatin1Char('s');
    }
    return fallback;
}

QString LmsInstitutionController::levelLabel(const QString &code, const VandoLocalizations *catalogue)
{
    static const QHash<QString, Tr3> labels{
        {QStringLiteral("pre_primary"), {QStringLiteral("Pre-Primary"), QStringLiteral("Préscolaire"), QStringLiteral("Elimu ya awali")}},
        {QStringLiteral("primary"), {QStringLiteral("Primary"), QStringLiteral("Primary"), QStringLiteral("Primary")}},
        {QStringLiteral("junior_secondary"),
         {QStringLiteral("Junior Secondary"), QStringLiteral("Premier cycle du secondaire"), QStringLiteral("Sekondari ya chini")}},
        {QStringLiteral("senior_secondary"),
         {QStringLiteral("Senior Secondary"), QStringLiteral("Second cycle du secondaire"), QStringLiteral("Sekondari ya juu")}},
        {QStringLiteral("tertiary_tvet"),
         {QStringLiteral("TVET / Tertiary"), QStringLiteral("TVET / Enseignement supérieur"),
          QStringLiteral("TVET / Elimu ya baada ya sekondari")}},
        {QStringLiteral("undergraduate"),
         {QStringLiteral("Undergraduate"), QStringLiteral("Premier cycle universitaire"), QStringLiteral("Shahada ya kwanza")}},
        {QStringLiteral("postgraduate"),
         {QStringLiteral("Postgraduate"), QStringLiteral("Cycles universitaires supérieurs"), QStringLiteral("Uzamili na uzamivu")}},
        {QStringLiteral("professional"),
         {QStringLiteral("Professional"), QStringLiteral("Formation professionnelle"), QStringLiteral("Kitaaluma")}},
        {QStringLiteral("adult_continuing"),
         {QStringLiteral("Adult / Continuing"), QStringLiteral("Formation des adultes / Continue"),
          QStringLiteral("Elimu ya watu wazima / Endelevu")}},
    };
    const auto it = labels.constFind(code);
    if (it == labels.constEnd())
        return code;
    return catalogue ? it->text(*catalogue) : it->text();
}

void LmsInstitutionController::saveActive(const Json &record)
{
    PrefsStore &prefs = PrefsStore::instance();
    const QString id = lmsIdOf(record);
    const QString category = json::text(record, "category");
    const QString own = json::text(record, "level");
    if (!id.isEmpty())
        prefs.setStringNow(kInstitutionKey, id);
    if (!category.isEmpty())
        prefs.setStringNow(kCategoryKey, category);
    if (!own.isEmpty())
        prefs.setStringNow(kLevelKey, own);
    else
        prefs.removeNow(kLevelKey);
}

void LmsInstitutionController::clearSavedId()
{
    PrefsStore &prefs = PrefsStore::instance();
    prefs.removeNow(kInstitutionKey);
    prefs.removeNow(kCategoryKey);
    prefs.removeNow(kLevelKey);
}

void LmsInstitutionController::restoreActiveLevel()
{
    const QString id = lmsIdOf(m_active);
    const QStringList offered = levels();
    if (id.isEmpty() || offered.isEmpty())
        return;
    PrefsStore &prefs = PrefsStore::instance();
    const std::optional<QString> stored = prefs.getStringNow(levelPrefKey(id));
    if (stored && !stored->isEmpty() && offered.contains(*stored)) {
        m_chosenLevel = *stored;
        return;
    }
    if (stored)
        prefs.removeNow(levelPrefKey(id));
}

QCoro::Task<> LmsInstitutionController::selectInstitution(Json record)
{
    m_active = record.is_object() ? record : Json();
    m_terminology.clear();
    m_chosenLevel.clear();
    if (hasActiveInstitution()) {
        saveActive(m_active);
        restoreActiveLevel();
    }
    Q_EMIT changed();
    const QString id = activeInstitutionId();
    co_await loadTerminology(id);
}

void LmsInstitutionController::clearSelection()
{
    m_active = Json();
    m_terminology.clear();
    m_chosenLevel.clear();
    clearSavedId();
    Q_EMIT changed();
}

void LmsInstitutionController::selectLevel(const QString &code)
{
    if (!hasActiveInstitution())
        return;
    if (!code.isEmpty() && !levels().contains(code))
        return;
    m_chosenLevel = code;
    const QString id = activeInstitutionId();
    if (!id.isEmpty()) {
        if (code.isEmpty())
            PrefsStore::instance().removeNow(levelPrefKey(id));
        else
            PrefsStore::instance().setStringNow(levelPrefKey(id), code);
    }
    Q_EMIT changed();
}

QCoro::Task<> LmsInstitutionController::ensureLoaded()
{
    if (m_loaded || m_loading)
        co_return;
    co_await loadInstitutions();
}

QCoro::Task<> LmsInstitutionController::loadInstitutions()
{
    if (m_loading)
        co_return;
    m_loading = true;
    try {
        const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/lms/institutions"));
        if (response.isSuccess()) {
            m_institutions.clear();
            for (const Json &row : response.list()) {
                if (row.is_object())
                    m_institutions.append(row);
            }
            std::optional<Json> toSelect;
            if (!hasActiveInstitution() && m_institutions.size() == 1) {
                toSelect = m_institutions.first();
            } else if (!hasActiveInstitution()) {
                const QString saved = PrefsStore::instance().getStringNow(kInstitutionKey).value_or(QString());
                if (!saved.isEmpty()) {
                    for (const Json &row : std::as_const(m_institutions)) {
                        if (lmsIdOf(row) == saved) {
                            toSelect = row;
                            break;
                        }
                    }
                    if (!toSelect)
                        clearSavedId();
                }
            } else {
                const QString active = activeInstitutionId();
                bool found = false;
                for (const Json &row : std::as_const(m_institutions)) {
                    if (lmsIdOf(row) == active) {
                        m_active = row; // the full record replaces the remembered short one
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    m_active = Json();
                    m_terminology.clear();
                    clearSavedId();
                }
            }
            m_loaded = true;
            Q_EMIT changed();
            if (toSelect) {
                Json record = *toSelect;
                co_await selectInstitution(std::move(record));
            }
        }
    } catch (...) {
        // A failed list leaves everything as it was; the next call tries again.
    }
    m_loading = false;
}

QCoro::Task<> LmsInstitutionController::loadTerminology(QString institutionId)
{
    try {
        const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/lms/lms-settings"));
        // A newer choice of institution owns the terminology now.
        if (!response.isSuccess() || activeInstitutionId() != institutionId)
            co_return;
        bool stored = false;
        for (const Json &row : response.list()) {
            const Json *key = json::find(row, "key");
            const Json *value = json::find(row, "value");
            if ((key && !key->is_null() && !key->is_string()) || (value && !value->is_null() && !value->is_string()))
                break;
            const QString k = json::text(row, "key");
            const QString v = json::text(row, "value");
            if (k.startsWith(QLatin1String("term.")) && !v.isEmpty()) {
                m_terminology.insert(k, v);
                stored = true;
            }
        }
        if (stored)
            Q_EMIT changed();
    } catch (...) {
        // Labels fall back to the built-in words.
    }
}

} // namespace vando::lms
