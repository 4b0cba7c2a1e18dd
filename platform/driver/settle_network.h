#pragma once

#include <chrono>
#include <functional>

namespace kr {

class scene_runtime;

// The headless run's wait for the network. Frames never wait on real time; this does instead: while a
// request of the runtime's HTTP service is in flight, it waits for an answer to arrive and then runs one
// frame (`run_frame`) to deliver it, until none is in flight, and then one frame more (also when nothing
// was in flight), in which what waited for an answer (a routine) goes on. Requests that answers or that
// frame start are waited for too. Bounded: it gives up after `limit` of real time or 600 frames, whichever
// comes first. Returns whether nothing is in flight any more.
bool settle_network(scene_runtime& runtime, const std::function<void()>& run_frame,
                    std::chrono::milliseconds limit = std::chrono::seconds(15));

// Waits (in real time, at most `limit`) until the network brings something: bytes of an open stream, or
// an answer; then settles as above. False when nothing came within the limit.
bool await_network(scene_runtime& runtime, const std::function<void()>& run_frame,
                   std::chrono::milliseconds limit = std::chrono::seconds(15));

} // namespace kr
