#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// Addresses on the score server, made by plain concatenation onto its base address.

// A base address as a setting gives it, with the final "/" added when it is missing.
std::string alamat_dasar(std::string_view alamat);

// One player's record: base + table + "/" + the name as exactly one path segment + ".json". The name is
// percent-encoded, so no name can add a segment, a query or a fragment ("Budi S?" -> "Budi%20S%3F").
std::string alamat_rekaman(std::string_view dasar, std::string_view tabel, std::string_view nama);

// A game's whole table: base + table + ".json".
std::string alamat_tabel(std::string_view dasar, std::string_view tabel);

// Queries of a table ordered by "userScore" (Firebase answers them only with an ".indexOn" for it), kept
// to scores a record can show: at most the largest 32-bit integer.
// The `jumlah` records that end that order, the best scores:
// base + table + ".json?orderBy=%22userScore%22&endAt=2147483647&limitToLast=" + jumlah.
std::string alamat_teratas(std::string_view dasar, std::string_view tabel, std::size_t jumlah);
// The `jumlah` records that begin that order from the score `skor` up: those of score `skor` with the
// first keys, then higher scores (startAt=skor, limitToFirst=jumlah).
std::string alamat_mulai_skor(std::string_view dasar, std::string_view tabel, std::int32_t skor,
                              std::size_t jumlah);

// Whether reaching the score server at that base address needs a network: false for no address and for a
// server on this computer (localhost, 127.x.x.x, [::1]), such as the one the game starts for itself.
bool alamat_jauh(std::string_view dasar);

} // namespace kr
