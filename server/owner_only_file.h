#pragma once

#include <cstddef>
#include <string>

namespace kr {

// Reads a file that must be its owner's alone (a database secret, a TLS private key), as ssh treats its
// keys: the file must be a regular file of this process's user that neither its group nor others may
// read or write, of at most max_bytes. "" and the text in out when that holds, otherwise why not, naming
// the file as "the <what> <path>" ("the secret file /srv/secret has mode 0644: ..."); out is then
// unchanged. Never follows a symbolic link at path.
std::string read_owner_only_file(const std::string& path, const std::string& what, std::size_t max_bytes,
                                 std::string& out);

} // namespace kr
