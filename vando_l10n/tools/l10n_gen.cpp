// Builds the message catalogue's C++ sources from messages.tsv. Runs at build time, so it uses
// the standard library only and refuses a table that would give a language a missing or broken
// message: better a failed build than a blank label or a lost placeholder on screen.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Language {
    const char *suffix;    // file and class suffix
    const char *className; // concrete catalogue class
    const char *code;      // localeName of the class
    const char *enumName;  // VandoLocalizations::Language value
};

const Language kLanguages[] = {
    {"en", "VandoLocalizationsEn", "en", "English"},
    {"fr", "VandoLocalizationsFr", "fr", "French"},
    {"sw", "VandoLocalizationsSw", "sw", "Swahili"},
};

struct Message {
    std::string key;
    std::string texts[3];
    std::vector<std::string> placeholders; // in order of first appearance in English
    bool isPlural = false;
    int line = 0;
};

[[noreturn]] void fail(const std::string &file, int line, const std::string &what)
{
    std::cerr << file << ":" << line << ": error: " << what << "\n";
    std::exit(1);
}

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto pos = s.find(sep, start);
        parts.push_back(s.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}

bool isIdentifier(const std::string &s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Placeholder names in order of first appearance; a '{' without a closing name is an error.
std::vector<std::string> placeholdersOf(const std::string &text, bool &ok)
{
    std::vector<std::string> names;
    ok = true;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '{')
            continue;
        const auto close = text.find('}', i);
        if (close == std::string::npos) {
            ok = false;
            return names;
        }
        const std::string name = text.substr(i + 1, close - i - 1);
        if (!isIdentifier(name)) {
            ok = false;
            return names;
        }
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        i = close;
    }
    return names;
}

std::string cppLiteral(const std::string &utf8)
{
    std::string out = "u\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '?': out += "\\?"; break; // no trigraph surprises
        default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string unescape(const std::string &field, const std::string &file, int line)
{
    std::string out;
    for (std::string::size_type i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (i + 1 >= field.size())
            fail(file, line, "a backslash ends the field");
        const char next = field[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
            fail(file, line, std::string("unknown escape \\") + next);
    }
    return out;
}

std::vector<Message> readTable(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, 0, "cannot open the message table");
    std::vector<Message> messages;
    std::set<std::string> keys;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            raw.erase(0, 3);
        if (raw.empty() || raw[0] == '#')
            continue;
        const auto fields = split(raw, '\t');
        if (fields.size() != 4)
            fail(path, line, "expected 4 tab-separated columns (key, English, French, Swahili), found "
                                 + std::to_string(fields.size()));
        Message m;
        m.line = line;
        m.key = fields[0];
        if (!isIdentifier(m.key))
            fail(path, line, "the key \"" + m.key + "\" is not an identifier");
        if (!keys.insert(m.key).second)
            fail(path, line, "the key " + m.key + " appears twice");
        for (int i = 0; i < 3; ++i) {
            m.texts[i] = unescape(fields[i + 1], path, line);
            if (m.texts[i].find_first_not_of(" ") == std::string::npos)
                fail(path, line, m.key + " has no " + kLanguages[i].suffix + " text");
        }
        m.isPlural = m.texts[0].find('|') != std::string::npos;
        bool ok = true;
        m.placeholders = placeholdersOf(m.texts[0], ok);
        if (!ok)
            fail(path, line, m.key + ": a placeholder must read {name}");
        std::set<std::string> expected(m.placeholders.begin(), m.placeholders.end());
        for (int i = 0; i < 3; ++i) {
            const auto forms = split(m.texts[i], '|');
            if (m.isPlural && forms.size() != 2)
                fail(path, line, m.key + ": a plural message has exactly two forms, one|other, in every language");
            if (!m.isPlural && forms.size() != 1)
                fail(path, line, m.key + ": '|' only separates the forms of a plural message");
            for (const auto &form : forms) {
                const auto names = placeholdersOf(form, ok);
                if (!ok || std::set<std::string>(names.begin(), names.end()) != expected)
                    fail(path, line, m.key + ": every form in every language must carry the placeholders of the English text");
            }
        }
        if (m.isPlural && std::find(m.placeholders.begin(), m.placeholders.end(), "count") == m.placeholders.end())
            fail(path, line, m.key + ": a plural message needs the {count} placeholder");
        messages.push_back(std::move(m));
    }
    if (messages.empty())
        fail(path, line, "the table holds no message");
    return messages;
}

void writeFile(const std::filesystem::path &path, const std::string &content)
{
    // Left untouched when unchanged, so that a table edit recompiles only what it must.
    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::stringstream current;
            current << old.rdbuf();
            if (current.str() == content)
                return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail(path.string(), 0, "cannot write the generated file");
}

std::string signatureOf(const Message &m)
{
    std::string params;
    for (const auto &name : m.placeholders) {
        if (!params.empty())
            params += ", ";
        params += (m.isPlural && name == "count") ? "int count" : "const QString &" + name;
    }
    return m.key + "(" + params + ") const";
}

std::string accessorOf(const Message &m)
{
    if (m.placeholders.empty())
        return "    QString " + m.key + "() const { return text(Key::" + m.key + "); }\n";
    std::string args;
    for (const auto &name : m.placeholders) {
        if (!args.empty())
            args += ", ";
        const std::string value = (m.isPlural && name == "count") ? "QString::number(count)" : name;
        args += "{u\"" + name + "\", " + value + "}";
    }
    const std::string form = m.isPlural ? "pluralForm(Key::" + m.key + ", count)" : "text(Key::" + m.key + ")";
    return "    QString " + signatureOf(m) + " { return fill(" + form + ", {" + args + "}); }\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: vando_l10n_gen <messages.tsv> <output folder>\n";
        return 2;
    }
    const std::string table = argv[1];
    const std::filesystem::path outDir = argv[2];
    const auto messages = readTable(table);
    std::filesystem::create_directories(outDir);
    const std::string notice = "// Generated from vando_l10n/messages/messages.tsv by vando_l10n_gen; edit the table.\n";

    std::string inc = notice;
    inc += "// Included inside the body of class VandoLocalizations.\n";
    inc += "public:\n    static constexpr int kMessageCount = " + std::to_string(messages.size()) + ";\n";
    inc += "    enum class Key : int {\n";
    for (const auto &m : messages)
        inc += "        " + m.key + ",\n";
    inc += "    };\n\n";
    for (const auto &m : messages)
        inc += accessorOf(m);
    writeFile(outDir / "vando_localizations_messages.inc", inc);

    std::string keysCpp = notice;
    keysCpp += "#include \"vando_l10n/src/vando_localizations.h\"\n\nnamespace vando {\n\n";
    keysCpp += "QStringView VandoLocalizations::keyName(Key key)\n{\n    static constexpr QStringView kNames[] = {\n";
    for (const auto &m : messages)
        keysCpp += "        u\"" + m.key + "\",\n";
    keysCpp += "    };\n    return kNames[static_cast<int>(key)];\n}\n\n";
    std::string pluralTest;
    for (const auto &m : messages)
        if (m.isPlural)
            pluralTest += (pluralTest.empty() ? "" : "\n        || ") + std::string("key == Key::") + m.key;
    keysCpp += "bool VandoLocalizations::isPlural(Key key)\n{\n    return " + (pluralTest.empty() ? std::string("(static_cast<void>(key), false)") : pluralTest)
               + ";\n}\n\n} // namespace vando\n";
    writeFile(outDir / "vando_localizations_keys.cpp", keysCpp);

    for (int i = 0; i < 3; ++i) {
        const Language &lang = kLanguages[i];
        const std::string base = std::string("vando_localizations_") + lang.suffix;
        std::string h = notice;
        h += "#pragma once\n\n#include \"vando_l10n/src/vando_localizations.h\"\n\nnamespace vando {\n\n";
        h += "class " + std::string(lang.className) + " final : public VandoLocalizations {\npublic:\n";
        h += "    explicit " + std::string(lang.className) + "(QString localeName = QStringLiteral(\"" + lang.code
             + "\"))\n        : VandoLocalizations(std::move(localeName))\n    {\n    }\n";
        h += "    Language language() const override { return Language::" + std::string(lang.enumName) + "; }\n\n";
        h += "protected:\n    QStringView rawText(int index) const override;\n};\n\n} // namespace vando\n";
        writeFile(outDir / (base + ".h"), h);

        std::string cpp = notice;
        cpp += "#include \"" + base + ".h\"\n\nnamespace vando {\n\n";
        cpp += "QStringView " + std::string(lang.className) + "::rawText(int index) const\n{\n";
        cpp += "    static constexpr QStringView kTexts[] = {\n";
        for (const auto &m : messages)
            cpp += "        " + cppLiteral(m.texts[i]) + ",\n";
        cpp += "    };\n    static_assert(std::size(kTexts) == kMessageCount);\n    return kTexts[index];\n}\n\n} // namespace vando\n";
        writeFile(outDir / (base + ".cpp"), cpp);
    }
    return 0;
}
