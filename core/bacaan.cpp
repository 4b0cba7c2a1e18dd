#include "core/bacaan.h"

#include <array>
#include <utility>

namespace kr {

namespace {

constexpr std::array<std::string_view, 10> satuan{"nol",  "satu", "dua",   "tiga",    "empat",
                                                  "lima", "enam", "tujuh", "delapan", "sembilan"};

struct kelompok {
    std::int64_t besar;
    std::string_view nama;
};
constexpr std::array<kelompok, 4> kelompok_besar{
    {{1'000'000'000'000, "triliun"}, {1'000'000'000, "miliar"}, {1'000'000, "juta"}, {1'000, "ribu"}}};
constexpr std::int64_t batas_bilangan = 1'000'000'000'000'000;

void tambah(std::string& ke, std::string_view kata) {
    if (!ke.empty()) {
        ke += ' ';
    }
    ke += kata;
}

// 1 to 999.
void ratusan(std::string& ke, std::int64_t n) {
    const std::int64_t ratus = n / 100;
    const std::int64_t sisa = n % 100;
    if (ratus == 1) {
        tambah(ke, "seratus");
    } else if (ratus > 1) {
        tambah(ke, satuan[static_cast<std::size_t>(ratus)]);
        tambah(ke, "ratus");
    }
    if (sisa == 0) {
        return;
    }
    if (sisa == 10) {
        tambah(ke, "sepuluh");
    } else if (sisa == 11) {
        tambah(ke, "sebelas");
    } else if (sisa < 10) {
        tambah(ke, satuan[static_cast<std::size_t>(sisa)]);
    } else if (sisa < 20) {
        tambah(ke, satuan[static_cast<std::size_t>(sisa - 10)]);
        tambah(ke, "belas");
    } else {
        tambah(ke, satuan[static_cast<std::size_t>(sisa / 10)]);
        tambah(ke, "puluh");
        if (sisa % 10 != 0) {
            tambah(ke, satuan[static_cast<std::size_t>(sisa % 10)]);
        }
    }
}

std::string digit_demi_digit(std::string_view angka) {
    std::string hasil;
    for (const char c : angka) {
        tambah(hasil, satuan[static_cast<std::size_t>(c - '0')]);
    }
    return hasil;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool huruf_ascii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The code point of a UTF-8 sequence at `i`, and its length; a broken sequence is one byte of U+FFFD.
std::pair<char32_t, std::size_t> kode(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) {
        return {b < 0x80 ? b : 0xfffd, 1};
    }
    char32_t c = b & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto lanjut = static_cast<unsigned char>(s[i + k]);
        if ((lanjut & 0xc0) != 0x80) {
            return {0xfffd, 1};
        }
        c = (c << 6) | (lanjut & 0x3f);
    }
    return {c, n};
}

// Latin letters with accents (é, ñ): read as letters; every other character beyond ASCII is left out.
bool huruf_latin(char32_t c) {
    return c >= 0xc0 && c <= 0x24f && c != 0xd7 && c != 0xf7;
}

bool tanda_kalimat(char c) {
    return c == '.' || c == ',' || c == '?' || c == '!' || c == ';' || c == ':';
}

// What the reader has said last, for a "-" that may mean minus.
enum class jenis { awal, kata, angka };

class pembaca {
  public:
    explicit pembaca(std::string_view teks) : s_(teks) {}

    std::string baca() {
        while (i_ < s_.size()) {
            langkah();
        }
        return std::move(hasil_);
    }

  private:
    char at(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
    std::size_t lewati_spasi(std::size_t k) const {
        while (at(k) == ' ') {
            ++k;
        }
        return k;
    }
    bool kata_mulai() const { return i_ == 0 || !huruf_ascii(s_[i_ - 1]); }
    bool mulai_dengan(std::size_t k, std::string_view awal) const {
        return s_.substr(k, awal.size()) == awal;
    }

    void kata(std::string_view k, jenis j) {
        tambah(hasil_, k);
        terakhir_ = j;
    }
    void tanda(char c) {
        const char tanda = c == ';' || c == ':' ? ',' : c;
        if (hasil_.empty()) {
            return;
        }
        // Marks in a row are one pause, the strongest of them.
        if (tanda_kalimat(hasil_.back())) {
            if (hasil_.back() == ',' && tanda != ',') {
                hasil_.back() = tanda;
            }
            return;
        }
        hasil_ += tanda;
    }

    // Digits with "." between groups of three: the value, or nothing past fifteen digits.
    struct angka_dibaca {
        std::string digit;
        std::size_t akhir;
    };
    angka_dibaca baca_digit(std::size_t k) const {
        angka_dibaca a{{}, k};
        while (digit(at(a.akhir))) {
            a.digit += s_[a.akhir++];
        }
        while (at(a.akhir) == '.' && digit(at(a.akhir + 1)) && digit(at(a.akhir + 2)) &&
               digit(at(a.akhir + 3)) && !digit(at(a.akhir + 4))) {
            a.digit.append(s_.substr(a.akhir + 1, 3));
            a.akhir += 4;
        }
        return a;
    }
    static std::string kata_angka(const std::string& d, bool minus) {
        std::size_t awal = d.find_first_not_of('0');
        const std::string_view inti =
            awal == std::string::npos ? std::string_view("0") : std::string_view(d).substr(awal);
        std::string kata =
            inti.size() > 15 ? digit_demi_digit(inti) : kata_bilangan(std::stoll(std::string(inti)));
        return minus && kata != "nol" ? "minus " + kata : kata;
    }

    // A number at i_ (after "Rp" when `rupiah`), with its decimals and a ",-" that marks money.
    void angka(bool rupiah) {
        const bool minus = minus_;
        minus_ = false;
        const angka_dibaca a = baca_digit(i_);
        i_ = a.akhir;
        std::string ucapan = kata_angka(a.digit, minus);
        if (at(i_) == ',' && at(i_ + 1) == '-') {
            rupiah = true;
            i_ += 2;
        } else if (at(i_) == ',' && digit(at(i_ + 1))) {
            std::size_t akhir = i_ + 1;
            while (digit(at(akhir))) {
                ++akhir;
            }
            ucapan += " koma " + digit_demi_digit(s_.substr(i_ + 1, akhir - i_ - 1));
            i_ = akhir;
        }
        if (rupiah) {
            ucapan += " rupiah";
        }
        kata(ucapan, jenis::angka);
    }

    // "MM : SS" of a countdown.
    bool jam() {
        std::size_t k = i_;
        while (k < i_ + 2 && digit(at(k))) {
            ++k;
        }
        if (k == i_ || digit(at(k))) {
            return false;
        }
        const std::size_t titik_dua = lewati_spasi(k);
        if (at(titik_dua) != ':') {
            return false;
        }
        const std::size_t d = lewati_spasi(titik_dua + 1);
        if (!digit(at(d)) || !digit(at(d + 1)) || digit(at(d + 2))) {
            return false;
        }
        const std::int64_t menit = std::stoll(std::string(s_.substr(i_, k - i_)));
        const std::int64_t detik = std::stoll(std::string(s_.substr(d, 2)));
        std::string ucapan;
        if (menit > 0) {
            ucapan = kata_bilangan(menit) + " menit";
        }
        if (detik > 0 || menit == 0) {
            tambah(ucapan, kata_bilangan(detik) + " detik");
        }
        kata(ucapan, jenis::angka);
        i_ = d + 2;
        return true;
    }

    // The length of the letter at k (ASCII or an accented Latin one), else 0.
    std::size_t huruf(std::size_t k) const {
        if (k >= s_.size()) {
            return 0;
        }
        if (huruf_ascii(s_[k])) {
            return 1;
        }
        const auto [kp, n] = kode(s_, k);
        return huruf_latin(kp) ? n : 0;
    }
    // The end of the word starting at k: letters, joined by "-" or "'" ("kupu-kupu"); k when none starts
    // there.
    std::size_t akhir_kata(const std::size_t awal) const {
        std::size_t k = awal;
        while (true) {
            if (const std::size_t n = huruf(k); n > 0) {
                k += n;
            } else if (k > awal && (at(k) == '-' || at(k) == '\'') && huruf(k + 1) > 0) {
                ++k;
            } else {
                return k;
            }
        }
    }

    // The length of a quantity mark at i_ ("x" or "×" standing alone), else 0.
    std::size_t tanda_kali() const {
        if ((s_[i_] == 'x' || s_[i_] == 'X') && !huruf_ascii(at(i_ + 1))) {
            return 1;
        }
        return mulai_dengan(i_, "\xc3\x97") ? 2 : 0;
    }

    // Whether an amount starts at k: digits, or "Rp" and digits.
    bool amount_at(std::size_t k) const {
        if (mulai_dengan(k, "Rp")) {
            k = lewati_spasi(k + 2);
        }
        return digit(at(k));
    }

    void langkah() {
        const char c = s_[i_];
        if (c == '<' && (mulai_dengan(i_, "<color=") || mulai_dengan(i_, "</color>"))) {
            const std::size_t tutup = s_.find('>', i_);
            if (tutup != std::string_view::npos) {
                i_ = tutup + 1;
                return;
            }
        }
        if (c == 'R' && at(i_ + 1) == 'p' && kata_mulai()) {
            std::size_t k = lewati_spasi(i_ + 2);
            if (at(k) == '-' && digit(at(k + 1))) {
                minus_ = true;
                ++k;
            }
            if (digit(at(k))) {
                i_ = k;
                angka(true);
                return;
            }
            if (!huruf_ascii(at(i_ + 2))) {
                minus_ = false;
                // The symbol itself, as a teacher spells it out.
                kata("er pe", jenis::kata);
                i_ += 2;
                return;
            }
        }
        if (digit(c)) {
            if (!jam()) {
                angka(false);
            }
            return;
        }
        if (const std::size_t kali = tanda_kali(); kali > 0 && kata_mulai()) {
            const std::size_t k = lewati_spasi(i_ + kali);
            if (digit(at(k))) {
                const angka_dibaca a = baca_digit(k);
                i_ = a.akhir;
                kata(kata_angka(a.digit, false) + " buah", jenis::angka);
                return;
            }
        }
        if (const std::size_t akhir = akhir_kata(i_); akhir > i_) {
            kata(s_.substr(i_, akhir - i_), jenis::kata);
            i_ = akhir;
            return;
        }
        if (c == '-') {
            const std::size_t k = lewati_spasi(i_ + 1);
            if (amount_at(k)) {
                if (terakhir_ == jenis::angka) {
                    kata("dikurangi", jenis::kata);
                } else {
                    minus_ = true;
                }
                i_ = k;
                return;
            }
            ++i_;
            return;
        }
        ++i_;
        if (tanda_kalimat(c)) {
            tanda(c);
        } else if (c == '+') {
            kata("ditambah", jenis::kata);
        } else if (c == '=') {
            kata("sama dengan", jenis::kata);
        } else if (c == '%') {
            kata("persen", jenis::kata);
        } else if (c == '&') {
            kata("dan", jenis::kata);
        } else if (c == '/' && terakhir_ == jenis::angka && digit(at(lewati_spasi(i_)))) {
            kata("dari", jenis::kata);
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            i_ += kode(s_, i_ - 1).second - 1;
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::string hasil_;
    jenis terakhir_ = jenis::awal;
    bool minus_ = false;
};

} // namespace

std::string kata_bilangan(std::int64_t nilai) {
    if (nilai == 0) {
        return "nol";
    }
    std::string hasil;
    // The magnitude as unsigned, so that the lowest 64-bit value has one too.
    std::uint64_t sisa =
        nilai < 0 ? 0 - static_cast<std::uint64_t>(nilai) : static_cast<std::uint64_t>(nilai);
    if (nilai < 0) {
        hasil = "minus";
    }
    if (sisa >= static_cast<std::uint64_t>(batas_bilangan)) {
        tambah(hasil, digit_demi_digit(std::to_string(sisa)));
        return hasil;
    }
    auto n = static_cast<std::int64_t>(sisa);
    for (const kelompok& k : kelompok_besar) {
        const std::int64_t bagian = n / k.besar;
        n %= k.besar;
        if (bagian == 0) {
            continue;
        }
        if (bagian == 1 && k.nama == "ribu") {
            tambah(hasil, "seribu");
        } else {
            ratusan(hasil, bagian);
            tambah(hasil, k.nama);
        }
    }
    if (n > 0) {
        ratusan(hasil, n);
    }
    return hasil;
}

std::string bacaan(std::string_view teks) {
    std::string hasil = pembaca(teks).baca();
    if (hasil.size() > panjang_bacaan) {
        const std::size_t potong = hasil.rfind(' ', panjang_bacaan);
        hasil.resize(potong == std::string::npos ? 0 : potong);
    }
    if (!hasil.empty() && hasil.back() == ',') {
        hasil.pop_back();
    }
    return hasil;
}

} // namespace kr
