#include "shell/set_perf.h"

#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <algorithm>

namespace kr {

namespace {

// Writes the pairs that both lists hold, in list order.
template <class V, class Tulis>
void tulis_pasangan(const std::vector<std::string>& kunci, const std::vector<V>& nilai, Tulis&& tulis) {
    const std::size_t n = std::min(kunci.size(), nilai.size());
    for (std::size_t i = 0; i < n; ++i) {
        tulis(kunci[i], nilai[i]);
    }
}

// A field the scene left empty names nothing to store, so its key keeps what it holds.
void tulis_teks_field(settings_store& s, const std::string& kunci, const input_field* field) {
    if (field != nullptr) {
        s.write_text(kunci, field->text);
    }
}

} // namespace

void set_perf::start() {
    if (onstart) {
        set_float();
        set_int();
        set_string();
    }
}

void set_perf::on_press() {
    if (ondown) {
        tulis_semua();
    }
}

void set_perf::on_release() {
    if (onup) {
        tulis_semua();
    }
}

void set_perf::tulis_semua() {
    set_float();
    set_int();
    set_string();
    set_string_field();
    set_string_tmp_field();
}

void set_perf::set_float() {
    if (settings_store* s = setelan(*this)) {
        tulis_pasangan(perf_float, value_float, [s](const std::string& k, float v) { s->write_float(k, v); });
    }
}

void set_perf::set_int() {
    if (settings_store* s = setelan(*this)) {
        tulis_pasangan(perf_int, value_int,
                       [s](const std::string& k, std::int32_t v) { s->write_int(k, v); });
    }
}

void set_perf::set_string() {
    if (settings_store* s = setelan(*this)) {
        tulis_pasangan(perf_string, value_string,
                       [s](const std::string& k, const std::string& v) { s->write_text(k, v); });
    }
}

void set_perf::set_string_field() {
    if (settings_store* s = setelan(*this)) {
        tulis_pasangan(perf_string_field, value_field,
                       [s](const std::string& k, const input_field* f) { tulis_teks_field(*s, k, f); });
    }
}

void set_perf::set_string_tmp_field() {
    if (settings_store* s = setelan(*this)) {
        tulis_pasangan(perf_string_tmp_field, value_tmp_field,
                       [s](const std::string& k, const input_field* f) { tulis_teks_field(*s, k, f); });
    }
}

} // namespace kr
