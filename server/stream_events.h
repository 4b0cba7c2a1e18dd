#pragma once

#include "server/tree_keys.h"
#include "server/tree_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace kr {

// The events of a REST stream (text/event-stream) as Firebase sends them: "event: NAME", "data: JSON"
// and a blank line. put and patch carry {"path": ..., "data": ...}, the path relative to the place
// listened to ("/" for that place itself).
std::string stream_event(std::string_view name, std::string_view data_json);
std::string put_event(const tree_path& relative, std::string_view data_json);
constexpr std::string_view keep_alive_event = "event: keep-alive\ndata: null\n\n";
constexpr std::string_view cancel_event = "event: cancel\ndata: null\n\n";
// Sent, before the stream is closed, to a listener whose auth no longer holds.
constexpr std::string_view auth_revoked_event =
    "event: auth_revoked\ndata: \"the database secret has changed\"\n\n";

// The events that a listener at listened is sent for one committed write: a put for each part at or
// below it, a put of "/" with its part of a value written above it, one patch for an update (PATCH) made
// at or below it; none when the write touched nothing there.
std::vector<std::string> events_for(const tree_path& listened, const committed_write& write);

// Whether a write touches the place listened to (at it, above it or below it).
bool touches(const tree_path& listened, const committed_write& write);

// The events that take a query's listener from one answer (a JSON object of the children the query
// holds) to the next: a put of null for each child that left it, a put for each that came or changed.
std::vector<std::string> query_changes(std::string_view before, std::string_view after);

} // namespace kr
