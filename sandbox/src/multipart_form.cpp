#include "sandbox/src/multipart_form.h"

#include <QByteArrayView>

namespace vando::sandbox {

namespace {

bool multipartBlank(char c)
{
    return c == ' ' || c == '\t';
}

// At most n bytes of the view from pos, nothing past its end (QByteArrayView has no mid()).
QByteArrayView multipartSlice(QByteArrayView view, qsizetype pos, qsizetype n = -1)
{
    if (pos < 0 || pos >= view.size())
        return {};
    const qsizetype rest = view.size() - pos;
    return view.sliced(pos, n < 0 || n > rest ? rest : n);
}

// The header's value before its parameters ("form-data", "multipart/form-data"), in lower case.
QByteArray multipartMainValue(const QByteArray &value)
{
    const qsizetype semi = value.indexOf(';');
    return (semi < 0 ? value : value.left(semi)).trimmed().toLower();
}

// The value of the header `name` (case-insensitive) among the part's header lines.
std::optional<QByteArray> multipartHeader(QByteArrayView headers, QByteArrayView name)
{
    qsizetype at = 0;
    while (at <= headers.size()) {
        qsizetype end = headers.indexOf(QByteArrayView("\r\n"), at);
        if (end < 0)
            end = headers.size();
        const QByteArrayView line = multipartSlice(headers, at, end - at);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && multipartSlice(line, 0, colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return multipartSlice(line, colon + 1).trimmed().toByteArray();
        at = end + 2;
    }
    return std::nullopt;
}

struct MultipartDelimiter {
    qsizetype at;   // where its "--" starts
    qsizetype next; // where the line after it starts
    bool close;     // the last one, "--boundary--"
};

// The first delimiter line at or after `from`: "--boundary" at the start of the body or after a
// line break, then blanks and a line break, or "--" for the last one. Text that only begins like
// one is content.
std::optional<MultipartDelimiter> multipartDelimiter(QByteArrayView body, QByteArrayView dashes, qsizetype from)
{
    const QByteArray lineStart = "\r\n" + dashes.toByteArray();
    qsizetype candidate = from == 0 && body.startsWith(dashes) ? 0 : body.indexOf(lineStart, from);
    while (candidate >= 0) {
        if (multipartSlice(body, candidate, 2) == QByteArrayView("\r\n"))
            candidate += 2;
        qsizetype i = candidate + dashes.size();
        if (multipartSlice(body, i, 2) == QByteArrayView("--"))
            return MultipartDelimiter{candidate, body.size(), true};
        while (i < body.size() && multipartBlank(body[i]))
            ++i;
        if (multipartSlice(body, i, 2) == QByteArrayView("\r\n"))
            return MultipartDelimiter{candidate, i + 2, false};
        candidate = body.indexOf(lineStart, candidate);
    }
    return std::nullopt;
}

} // namespace

QHash<QByteArray, QByteArray> headerParameters(const QByteArray &value)
{
    QHash<QByteArray, QByteArray> out;
    const qsizetype n = value.size();
    qsizetype i = value.indexOf(';');
    if (i < 0)
        return out;
    while (i < n) {
        ++i; // past the ";"
        while (i < n && multipartBlank(value[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        const QByteArray name = value.mid(nameStart, i - nameStart).trimmed().toLower();
        if (i >= n || value[i] == ';') {
            continue; // a parameter without a value
        }
        ++i; // past the "="
        while (i < n && multipartBlank(value[i]))
            ++i;
        QByteArray parameter;
        if (i < n && value[i] == '"') {
            for (++i; i < n && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < n)
                    ++i;
                parameter += value[i];
            }
            // Past the closing quote and anything up to the next parameter.
            while (i < n && value[i] != ';')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && value[i] != ';')
                ++i;
            parameter = value.mid(start, i - start).trimmed();
        }
        if (!name.isEmpty() && !out.contains(name))
            out.insert(name, parameter);
    }
    return out;
}

std::optional<FormFile> formDataFile(const QByteArray &contentType, const QByteArray &body, const QByteArray &field)
{
    if (multipartMainValue(contentType) != "multipart/form-data")
        return std::nullopt;
    const QByteArray boundary = headerParameters(contentType).value("boundary");
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray dashes = "--" + boundary;
    std::optional<MultipartDelimiter> delimiter = multipartDelimiter(body, dashes, 0);
    while (delimiter && !delimiter->close) {
        const qsizetype start = delimiter->next;
        delimiter = multipartDelimiter(body, dashes, start);
        if (!delimiter)
            return std::nullopt; // a part that never ends is no part
        // The line break before a delimiter belongs to it, not to the part.
        const QByteArrayView part = multipartSlice(QByteArrayView(body), start, delimiter->at - 2 - start);
        // Headers, an empty line, the content; a part without headers starts with the empty line.
        const qsizetype headerEnd = part.startsWith("\r\n") ? 0 : part.indexOf(QByteArrayView("\r\n\r\n"));
        if (headerEnd < 0)
            continue;
        const QByteArrayView headers = multipartSlice(part, 0, headerEnd);
        const qsizetype contentStart = headerEnd == 0 ? 2 : headerEnd + 4;
        if (const std::optional<QByteArray> disposition = multipartHeader(headers, "Content-Disposition");
            disposition && multipartMainValue(*disposition) == "form-data") {
            const QHash<QByteArray, QByteArray> parameters = headerParameters(*disposition);
            if (parameters.value("name") == field)
                return FormFile{QString::fromUtf8(parameters.value("filename")), multipartSlice(part, contentStart).toByteArray()};
        }
    }
    return std::nullopt;
}

} // namespace vando::sandbox
