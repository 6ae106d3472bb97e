// The sandbox's multipart/form-data reader. Any content type and body: the file it finds is a
// slice of the body. Any file name, content and boundary, sent as the API client sends an upload:
// the reader gives back the name and the bytes unchanged, and a name that no header can carry is
// refused by the client rather than sent (a line break in a name once broke the body).
// Input: a flags byte, then NUL-separated pieces: content type and body for the first property;
// file name, boundary and content for the second.
#include "fuzz/fuzz_input.h"
#include "sandbox/src/multipart_form.h"
#include "vando_core/src/api/api_client.h"

namespace {

bool multipartFuzzHasControl(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    using namespace vando::sandbox;
    fuzz::FuzzInput in(data, size);
    const quint8 flags = in.byte();
    const QByteArray contentType = in.piece();
    const QByteArray body = in.piece();
    if (const std::optional<FormFile> found = formDataFile(contentType, body))
        VANDO_FUZZ_CHECK(body.contains(found->bytes));
    (void)headerParameters(contentType);

    const QString fileName = in.text();
    QByteArray boundary = in.piece();
    const QByteArray content = in.rest();
    const std::optional<QByteArray> disposition = formDataDisposition(fileName);
    VANDO_FUZZ_CHECK(disposition.has_value() == !multipartFuzzHasControl(fileName));
    if (!disposition)
        return 0;
    // A boundary is 1 to 70 characters that the content does not hold (RFC 2046); the client's
    // are random.
    boundary = boundary.left(50).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (boundary.isEmpty() || boundary.size() > 70 || content.contains(QByteArray("--" + boundary)))
        boundary = "boundary_.oOo._MjQ1NTU2MjAxMzE0MDM3NTcyMg";
    if (content.contains(QByteArray("--" + boundary)))
        return 0;
    QByteArray sent = flags & 1 ? QByteArray("preamble\r\n") : QByteArray();
    if (flags & 2)
        sent += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nnot the file\r\n";
    sent += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: " + *disposition
            + "\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
    const QByteArray type = flags & 4 ? QByteArray("multipart/form-data; boundary=\"" + boundary + "\"")
                                      : QByteArray("multipart/form-data; boundary=" + boundary);
    const std::optional<FormFile> file = formDataFile(type, sent);
    VANDO_FUZZ_CHECK(file.has_value());
    VANDO_FUZZ_CHECK(file->bytes == content);
    VANDO_FUZZ_CHECK(file->name == QString::fromUtf8(fileName.toUtf8()));
    return 0;
}
