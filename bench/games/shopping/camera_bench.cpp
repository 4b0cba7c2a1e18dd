// The banknote recogniser on a labelled set of camera frames (tools/uang_kamera.py set): how many
// banknotes it names rightly, by print, size and tilt; how often it names one where there is none; the
// milliseconds a 640x480 frame takes on one core; the memory it holds.
//
//   camera_bench SET_FOLDER
#include "games/shopping/uang_mainan.h"
#include "platform/camera/feature_recognizer.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>

namespace {

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct tally {
    int frames = 0;
    int right = 0;
    void add(bool ok) {
        ++frames;
        right += ok ? 1 : 0;
    }
    std::string text() const {
        char out[64];
        std::snprintf(out, sizeof out, "%5d frames, %6.2f %%", frames, frames ? 100.0 * right / frames : 0.0);
        return out;
    }
};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        out.push_back(f);
    }
    while (out.size() < 6) {
        out.emplace_back();
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: camera_bench SET_FOLDER (made by tools/uang_kamera.py set)\n";
        return 2;
    }
    const std::string folder = argv[1];
    cv::setNumThreads(1);
    const long before = resident_kb();
    kr::feature_recognizer recognizer;
    for (const kr::camera_reference& r : kr::referensi_uang_mainan(kr::resources(KR_SOURCE_DIR))) {
        const cv::Mat picture(r.height, r.width, CV_8UC3, const_cast<std::uint8_t*>(r.bgr.data()));
        recognizer.add_reference(r.value_text, picture);
    }
    std::ifstream labels(folder + "/labels.csv");
    std::string line;
    std::getline(labels, line);
    std::map<std::string, tally> by_print, by_width, by_tilt;
    tally with_note, wrong_value, without_note;
    std::vector<double> millis;
    std::vector<double> cpu_millis;
    long peak = 0;
    while (std::getline(labels, line)) {
        const std::vector<std::string> f = fields(line);
        const cv::Mat frame = cv::imread(folder + "/" + f[0]);
        if (frame.empty()) {
            std::cerr << "cannot read " << f[0] << "\n";
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_ms();
        const std::vector<kr::sighting> seen = recognizer.recognise(frame);
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu_millis.push_back(thread_cpu_ms() - cpu_start);
        peak = std::max(peak, resident_kb());
        if (f[1].empty()) {
            without_note.add(!seen.empty());
            continue;
        }
        const bool right = std::any_of(seen.begin(), seen.end(),
                                       [&](const kr::sighting& s) { return s.value_text == f[1]; });
        const bool wrong = std::any_of(seen.begin(), seen.end(),
                                       [&](const kr::sighting& s) { return s.value_text != f[1]; });
        with_note.add(right);
        wrong_value.add(wrong);
        by_print[f[2]].add(right);
        const int width = static_cast<int>(std::stod(f[3]) * 10);
        by_width[std::to_string(width * 10) + "-" + std::to_string(width * 10 + 10) + " % wide"].add(right);
        const int tilt = static_cast<int>(std::stod(f[4]) / 15);
        by_tilt[std::to_string(tilt * 15) + "-" + std::to_string(tilt * 15 + 15) + " deg tilt"].add(right);
    }
    std::sort(millis.begin(), millis.end());
    std::sort(cpu_millis.begin(), cpu_millis.end());
    auto at = [](const std::vector<double>& sorted, double q) {
        return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))];
    };
    std::cout << "with a banknote, named rightly:   " << with_note.text() << "\n"
              << "with a banknote, another named:   " << wrong_value.text() << "\n"
              << "without a banknote, one named:    " << without_note.text() << "\n";
    for (const auto* group : {&by_print, &by_width, &by_tilt}) {
        for (const auto& [name, t] : *group) {
            std::cout << "  " << name << ": " << t.text() << "\n";
        }
    }
    std::printf("ms per frame (one core): median %.1f, p95 %.1f, max %.1f\n", at(millis, 0.5),
                at(millis, 0.95), at(millis, 1.0));
    // On a machine busy with other work a frame also waits for the core; the time the recogniser itself
    // ran is the thread's.
    std::printf("ms of the thread's own CPU time per frame: median %.1f, p95 %.1f, max %.1f\n",
                at(cpu_millis, 0.5), at(cpu_millis, 0.95), at(cpu_millis, 1.0));
    std::printf("resident memory: %.1f MB before the recogniser, %.1f MB at most while recognising\n",
                static_cast<double>(before) / 1024, static_cast<double>(peak) / 1024);
    return 0;
}
