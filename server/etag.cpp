#include "server/etag.h"

#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/core/detail/sha1.hpp>

namespace kr {

std::string etag_of(std::string_view json) {
    namespace detail = boost::beast::detail;
    detail::sha1_context context;
    detail::init(context);
    detail::update(context, json.data(), json.size());
    unsigned char digest[detail::sha1_context::digest_size];
    detail::finish(context, digest);
    std::string out(detail::base64::encoded_size(sizeof digest), '\0');
    out.resize(detail::base64::encode(out.data(), digest, sizeof digest));
    return out;
}

} // namespace kr
