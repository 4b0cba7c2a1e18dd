#pragma once

#include <string>

namespace kr {

class settings_store;
class random_source;
class resources;
class device;
class audio_output;
class http_client;
class ad_sdk;
class banknote_recognizer;
class camera_service;
class video_backend;
class speech;
class answer_log;

// The device services a scene's components reach through the runtime. The app fills them in;
// a missing service is null, and the components that need it say so in their own terms.
struct services {
    settings_store* settings = nullptr;
    random_source* random = nullptr;
    resources* assets = nullptr;
    device* platform_device = nullptr;
    audio_output* audio = nullptr;
    http_client* http = nullptr;
    ad_sdk* ads = nullptr;
    banknote_recognizer* recognizer = nullptr;
    // Started by the scene that watches for banknotes; off with --camera none.
    camera_service* camera = nullptr;
    video_backend* video = nullptr;
    // Null when there is no voice (no engine, or no Indonesian voice data).
    speech* voice = nullptr;
    answer_log* answers = nullptr;
    // The score server's base address, ending in "/" (a setting of the app); empty when there is none.
    std::string score_url;
};

} // namespace kr
