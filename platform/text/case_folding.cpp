#include "platform/text/case_folding.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kr {

namespace {

const utf8proc_uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

// The length of the stretch of well-formed UTF-8 at the start of the text.
std::size_t valid_prefix(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t code_point = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(
            bytes(text.substr(at)), static_cast<utf8proc_ssize_t>(text.size() - at), &code_point);
        if (length <= 0) {
            break;
        }
        at += static_cast<std::size_t>(length);
    }
    return at;
}

void append_folded(std::string& out, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Plain ASCII folds to its small letters and is already composed.
        for (const char c : text) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return;
    }
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(bytes(text), static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (length < 0) {
        // Only memory can run out here: the stretch was checked to be UTF-8.
        out.append(text);
        return;
    }
    out.append(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

} // namespace

std::string fold_case(std::string_view text) {
    std::string out;
    fold_case(text, out);
    return out;
}

void fold_case(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t valid = valid_prefix(text);
        append_folded(out, text.substr(0, valid));
        if (valid < text.size()) {
            out.push_back(text[valid]);
            text.remove_prefix(valid + 1);
        } else {
            text = {};
        }
    }
}

} // namespace kr
