#pragma once

#include "tests/support/proses.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kr::testing {

// A conversation with a program that speaks the test driver's protocol over pipes (the headless game with
// `--script -`, the driver's probe): every command is answered with one line before the next is read.
class percakapan {
  public:
    explicit percakapan(std::vector<std::string> args, const std::vector<std::string>& env = {},
                        proses::galat err = proses::galat::diwarisi)
        : proses_(std::move(args), env, err) {}

    // Writes one command line without waiting for its answer (a comment, or a command that fails).
    void kirim(const std::string& perintah) { proses_.tulis(perintah + "\n"); }
    // Writes one command and returns its one-line answer.
    std::string tanya(const std::string& perintah) {
        kirim(perintah);
        return proses_.baris();
    }
    // The answer read as JSON (a text, a number, a flag, an object).
    nlohmann::json nilai(const std::string& perintah) {
        const std::string jawaban = tanya(perintah);
        nlohmann::json j = nlohmann::json::parse(jawaban, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << perintah << " -> " << jawaban;
        return j;
    }
    void lakukan(const std::string& perintah) { EXPECT_EQ(tanya(perintah), "ok") << perintah; }
    std::string teks(const std::string& jalur) { return nilai("text " + jalur).get<std::string>(); }
    bool aktif(const std::string& jalur) { return nilai("active " + jalur).get<bool>(); }
    // A game's first opening shows how to play (under the scene's root object `akar`); the child starts
    // from there with "Mulai". Later openings go straight to the game.
    void lewati_cara_bermain(const std::string& akar) {
        if (aktif(akar + "/cara_bermain")) {
            lakukan("tap " + akar + "/cara_bermain/panel/mulai");
        }
    }
    // Ends the script and returns the exit status, with what was left on the outputs.
    int selesai(std::string* sisa_keluaran = nullptr, std::string* sisa_galat = nullptr) {
        return proses_.tunggu_selesai(sisa_keluaran, sisa_galat);
    }

  private:
    proses proses_;
};

} // namespace kr::testing
