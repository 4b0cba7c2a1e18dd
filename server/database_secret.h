#pragma once

#include <string>
#include <string_view>

namespace kr {

// The database secret of a classroom server (Firebase's legacy database secret): a request whose auth
// parameter is this secret bypasses the security rules. It lives in a file that only its owner may read.
struct database_secret {
    std::string value;
    // The file did not exist and was made with a new secret now.
    bool created = false;
};

// Reads the secret from the file at path, or makes the file (mode 0600) with 40 random letters and digits
// from the kernel (getrandom) when it is missing. "" when that worked, otherwise why it did not: the file
// can be read or written by others than its owner, belongs to another user, is no regular file, is empty.
std::string load_database_secret(const std::string& path, database_secret& out);

// Reads the secret again from the file at path (which is never made here), for a server that changes
// its secret while it runs; out is changed only when that worked. "" or why not, as above, or that the
// file is missing.
std::string reload_database_secret(const std::string& path, std::string& out);

// Whether given is the secret, taking the same time wherever the two first differ.
bool is_database_secret(std::string_view given, std::string_view secret);

} // namespace kr
