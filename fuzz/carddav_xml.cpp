// The CardDAV client's reader of WebDAV answers on any bytes: a body that is no
// multistatus gives nothing; otherwise every response has an href, made absolute
// against the URL the answer came from, and reading the same bytes twice gives the
// same responses.

#include "FuzzSupport.h"

#include "exchange/CardDavXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv::exchange::carddav;
    const std::string base = "https://h.example/dav/book/";
    const std::string_view body = lv::fuzz::asText(data, size);
    const Multistatus m = parseMultistatus(body, base);
    (void)davErrorNames(body, "valid-sync-token");
    if (!m.ok) {
        FUZZ_CHECK(m.responses.empty() && m.syncToken.empty());
        return 0;
    }
    for (const DavResponse& r : m.responses) {
        FUZZ_CHECK(!r.href.empty());
        FUZZ_CHECK(r.status >= 0 && r.status <= 999);
        FUZZ_CHECK(!(r.found && r.missingOnly));
        FUZZ_CHECK(r.url == resolveHref(base, r.href));
        if (r.href.front() == '/' && !r.href.starts_with("//"))
            FUZZ_CHECK(r.url == "https://h.example" + r.href);
        FUZZ_CHECK(!comparablePath(r.url).empty());
        for (const std::string& url : r.principal)
            FUZZ_CHECK(url.find(':') != std::string::npos);
        FUZZ_CHECK(!r.offersSyncCollection || r.hasReportSet);
    }
    const Multistatus again = parseMultistatus(body, base);
    FUZZ_CHECK(again.responses.size() == m.responses.size() && again.syncToken == m.syncToken);
    for (std::size_t i = 0; i < m.responses.size(); ++i)
        FUZZ_CHECK(again.responses[i].href == m.responses[i].href && again.responses[i].etag == m.responses[i].etag &&
                   again.responses[i].addressData == m.responses[i].addressData);
    return 0;
}
